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
