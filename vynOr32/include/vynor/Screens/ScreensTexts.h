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
// The monitor profile editor: its templates, controls and texts.
#define IDD_MONITOR_PROFILE 4
#define IDD_NAME_COUNT 46
#define IDD_MONITOR_PROFILES 135
#define IDD_MONITOR_EDIT 136
#define IDC_MP_LIST_A 1794
#define IDC_MP_LIST_B 1793
#define IDC_MP_CHOSEN 1649
#define IDC_MP_EDIT_1 1796
#define IDC_MP_EDIT_2 1797
#define IDC_MP_EDIT_3 1798
#define IDC_MP_EDIT_4 1799
#define IDC_MP_EDIT_5 1800
#define IDC_MP_EDIT_6 1801
#define IDC_MP_MONITOR_COUNT 1783
#define IDC_MP_SCREEN_COUNT 1784
#define IDC_MP_RENAME_SCREEN 1785
#define IDC_MP_DELETE 1787
#define IDC_MP_NEW 1788
#define IDC_MP_RENAME 1789
#define IDC_MP_MAIN_SIZE 1790
#define IDC_MP_CHECK_1 1831
#define IDC_MP_CHECK_2 1832
#define IDC_MP_CHECK_3 1833
#define IDC_MP_CHECK_4 1834
#define IDC_MP_CHECK_5 1835
#define IDC_MP_CHECK_6 1836
#define IDC_MP_CHECK_7 1837
#define IDS_MP_READ_ERROR 2742
#define IDS_MP_DEFAULT_PROFILE 2749
#define IDS_MP_CAPTION 3276
#define IDS_MP_PROFILE_NAME 3277
#define IDS_MP_SCREEN_NAME 3278
#define IDS_MP_SCREEN_HEADERS 3279
#define IDS_MP_MONITOR_HEADERS 3280
#define IDS_MP_YES 3281
#define IDS_MP_NO 3282
#define IDS_MP_NAME_TAKEN 3283
#define IDS_MP_NAME_RESERVED 3284
#define IDS_MP_FEWER 3285
