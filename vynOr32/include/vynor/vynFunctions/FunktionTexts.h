// Numbers of the texts that function links show. They are texts of the language library;
// the runtime library carries them in its own resources.
#pragma once

#define IDS_FUNKTION_NOT_LINKED 1983
#define IDS_FUNKTION_DELETED 5637
// A rename in edit mode to a name that another function has.
#define IDS_FUNKTION_NAME_USED 5848
// The dBase read function's file choice that names no dBase file.
#define IDS_FKT_DBASE_FILE_NEEDED 2387
// The display names of the function types: 21000 + type.
#define IDS_FUNKTION_TYPE_BASE 21000

// The palette dialog: the palette's name and whether it is asked at run time.
#define IDD_PALETTE_SWITCH 500
#define IDC_PALETTE_NAME 1649
#define IDC_PALETTE_SHOW_AT_RUNTIME 1831

// The choice of the online printing switch: on, off or switch over.
#define IDD_ONLINE_PRINT_CHOICE 96
#define IDC_ONLINE_PRINT_ON 1061
#define IDC_ONLINE_PRINT_OFF 1062
#define IDC_ONLINE_PRINT_TOGGLE 1063

// The dialog "Language change": the language table, the font list and the four folders.
#define IDD_LANGUAGE_CHANGE 234
#define IDC_LANGUAGE_FILE 1796
#define IDC_LANGUAGE_FILE_BROWSE 1783
#define IDC_LANGUAGE_TEXTS_FOLDER 1749
#define IDC_LANGUAGE_MEDIA_FOLDER 1750
#define IDC_LANGUAGE_HELP_FOLDER 1751
#define IDC_LANGUAGE_GRAPHICS_FOLDER 1752
#define IDC_LANGUAGE_FONT_LIST 1649

// The menu function's dialog: the main menu, the action and whether it is asked at run time.
#define IDD_BILD_MENU 78
#define IDC_BILD_MENU_NAME 1649
#define IDC_BILD_MENU_NAME_LABEL 1650
#define IDC_BILD_MENU_ACTION 1749
#define IDC_BILD_MENU_ACTION_LABEL 1748
#define IDC_BILD_MENU_ASK 1210
#define IDS_BILD_MENU_ACTION_FIRST 5491

// The scripts: their kind names and the name of a new script ("Script %d").
#define IDS_SCRIPTS 3305
#define IDS_SCRIPT 8634
#define IDS_SCRIPT_NEW_NAME 8569
// The value that the scripts' command properties ("DeleteScript", "NewScript") read as.
#define IDS_SCRIPT_COMMAND 4112
// A script's new name: too long (formatted with the longest length), or taken.
#define IDS_SCRIPT_NAME_TOO_LONG 4113
#define IDS_SCRIPT_NAME_TAKEN 3283

// The dialog "Select script" of the select-script function.
#define IDD_SCRIPT_SELECT 329
#define IDC_SCRIPT_SELECT_LIST 1472
#define IDC_SCRIPT_SELECT_HELP 9
#define IDC_SCRIPT_SELECT_NEW 1120
#define IDC_SCRIPT_SELECT_DELETE 1475
#define IDC_SCRIPT_SELECT_CHANGE 1474
#define IDC_SCRIPT_SELECT_EDIT 1135
