// Numbers of the runtime texts that the screen classes use. They are texts of the language
// library; the runtime library carries them in its own resources.
#pragma once

// "Frames" and "Frame": the type names of frames.
#define IDS_TEMPLATE_FRAMES 5315
#define IDS_TEMPLATE_FRAME 8628
// "Frame": the base of new frame names.
#define IDS_TEMPLATE_NEW_NAME 8566
// "Runtime files for the project '%s' have to be rebuilt in editor!"
#define IDS_BILD_REBUILD 2180
// "Screen does not exist, screen switch not possible!"
#define IDS_BILD_SWITCH_MISSING 6946
// "Standard font": the first entry of a font choice list.
#define IDS_FONT_STANDARD 2732
// The monitor assignment dialog: its template, controls and the message asking for a choice.
#define IDD_MONITOR_ZUORDNEN 230
#define IDC_MZ_VIRTUAL_SCREEN 1749
#define IDC_MZ_MONITOR 1649
#define IDC_MZ_NO_MONITOR 1754
#define IDC_MZ_WITH_MONITOR 1755
#define IDS_MZ_CHOOSE 2000
// The screen and frame selection dialog: its template, controls, the monitor entries and the
// caption of the frame modes.
#define IDD_BILD_AUSWAHL 77
#define IDC_BA_MENU_LABEL 1555
#define IDC_BA_MENU 1750
#define IDC_BA_PROJECT_LABEL 1554
#define IDC_BA_PROJECT 1749
#define IDC_BA_LIST 1472
#define IDC_BA_MONITOR_LABEL 1553
#define IDC_BA_MONITOR 1649
#define IDC_BA_SCROLL 1831
#define IDC_BA_SHOW_RT 1832
#define IDS_BA_CALLER 4101
#define IDS_BA_ALL_MONITORS 4102
#define IDS_BA_SELECT_FRAME 4103
