// Numbers of the texts, icons and cursors that the application object and the main frame ask
// for. The product title, the soft-PLC name and the program icon are the OEM library's; the rest
// are texts of the language library.
#pragma once

// OEM library.
#define IDS_OEM_TITLE 7332
#define IDS_OEM_SOFTPLC 5622
#define IDS_OEM_SOFTPLC2 7652
#define IDI_OEM_PROGRAM 7331

// "@System was started", "@System was stopped": the system events of the start and the stop.
#define IDS_SYSTEM_STARTED 4066
#define IDS_SYSTEM_STOPPED 4067
#define IDS_NO_START_PROJECT 4348
#define IDS_ALREADY_STARTED 6955
#define IDS_ADMIN_SERVICE_UNREACHABLE 7384
#define IDS_STOP_BUSY 6247
#define IDS_STOP_FORCED 6248
// The number of slots of the additional-library list, as decimal text.
#define IDS_LIBRARY_SLOTS 20800
// The splash window: the version line, the rights notice and the two application kinds.
#define IDS_SPLASH_VERSION 2455
#define IDS_SPLASH_RIGHTS 2487
#define IDS_SPLASH_EDITOR 2488
#define IDS_SPLASH_RUNTIME 2489
// Display names of the screen types: 20760 + type.
#define IDS_SCREEN_TYPE_FIRST 20760
// Display names of the function types: 21000 + type.
#define IDS_FUNCTION_TYPE_FIRST 21000
#define APP_FUNCTION_TYPE_COUNT 148

// The fonts and font lists: their kind names, the name of a new list, their property texts.
#define IDS_FONT 8635
#define IDS_FONTS 8636
#define IDS_FONT_LIST 8637
#define IDS_FONT_LISTS 5407
#define IDS_FONT_LIST_NAME 5409
#define IDS_FONT_GROUP 24000
#define IDS_FONT_NUMBER 24001
#define IDS_FONT_NAME 24002
#define IDS_FONT_FONT 24003
#define IDS_FONT_LIST_GROUP 24004
#define IDS_FONT_LIST_LISTNAME 24005

// The palettes: a colour without a name and a project without palettes, the names of new
// colours and palettes, the property texts.
#define IDS_COLOR_NO_NAME 8074
#define IDS_COLOR_NO_PALETTE 8075
#define IDS_COLOR_NAME_NEW 8556
#define IDS_PALETTE_NAME_NEW 8557
#define IDS_PALETTE_GROUP 25529
#define IDS_PALETTE_COLOR_GROUP 25530
#define IDS_PALETTE_COLOR_NAME 25531
#define IDS_PALETTE_COLOR_VALUE 25532
#define IDS_PALETTE_PALETTES 25533
#define IDS_PALETTE_COLOR_NAMES 25534
#define IDS_PALETTE_NAME 25535
#define IDS_PALETTE_COLORS 25536

// The HTML screen's filter page and its controls.
#define IDD_HTML_FILTER 138
#define IDC_HTML_SPIN_BROWSE 1741
#define IDC_HTML_SPIN_SEARCH 1740
#define IDC_HTML_BROWSE 1749
#define IDC_HTML_SEARCH 1649
#define IDC_HTML_SEARCH_COUNT 1796
#define IDC_HTML_BROWSE_COUNT 1797
#define IDC_HTML_FILTER_RT 1210
#define IDS_HTML_FILTER_CAPTION 2987

// The language change dialog and its controls.
#define IDD_LANGUAGE_CHANGE 234
#define IDC_LANGUAGE_FILE 1796
#define IDC_LANGUAGE_FILE_BROWSE 1783
#define IDC_LANGUAGE_LISTS 1749
#define IDC_LANGUAGE_MEDIA 1750
#define IDC_LANGUAGE_HELP 1751
#define IDC_LANGUAGE_GRAPHICS 1752
#define IDC_LANGUAGE_FONT_LIST 1649
