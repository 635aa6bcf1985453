// Ids of the runtime's control dialogs in the language library: templates, their controls and texts.
#pragma once

// The selection list: a list of choices with an optional count-down entry.
#define IDD_SELECT_LIST 2542
#define IDC_SELECT_LIST 1794

// The confirmations with answers for all further objects.
#define IDD_DEL_CONFIRM 360
#define IDD_TEXT_CONFIRM 361
#define IDC_CONFIRM_OBJECT_NAME 1553
#define IDC_CONFIRM_OBJECT_TYPE 1554
#define IDC_CONFIRM_QUESTION 1555
#define IDC_CONFIRM_INTRO 1556
#define IDC_CONFIRM_NO_ALL 2493
#define IDC_CONFIRM_YES_ALL 2494

// The configuration of a difference (math kind 133): unit, interval count and samples.
#define IDD_DIFFERENZ 148
#define IDC_DIFFERENZ_QUELLE 1796
#define IDC_DIFFERENZ_EINHEIT 1649
#define IDC_DIFFERENZ_ANZAHL 1797
#define IDC_DIFFERENZ_WERTE 1798
#define IDS_DIFFERENZ_UNGUELTIG 2282
#define IDS_DIFFERENZ_TITEL 3645
#define IDS_DIFFERENZ_SEKUNDEN 3646
#define IDS_DIFFERENZ_MINUTEN 3647
#define IDS_DIFFERENZ_STUNDEN 3648
#define IDS_DIFFERENZ_TAGE 3649

// The file tree: the device's folders and files to pick, open or delete.
#define IDD_FILE_TREE 80
#define IDB_FILE_TREE 6440
#define IDC_FILE_TREE 1764
#define IDC_FILE_TREE_OPEN 1783
#define IDC_FILE_TREE_EXPAND 1784
#define IDC_FILE_TREE_UP 1785
#define IDC_FILE_TREE_DOWN 1786
#define IDC_FILE_TREE_DELETE 1787
#define IDS_FILE_TREE_DELETE 4678

// The OK and Cancel buttons the runtime's property sheets add.
#define IDS_SHEET_OK 3046
#define IDS_SHEET_CANCEL 3047

// The font page: a project font by number or an own font.
#define IDD_FONT_PAGE 328
#define IDC_FONT_PAGE_LIST 1829
#define IDC_FONT_PAGE_BUTTON 1830
#define IDC_FONT_PAGE_USE 1831
#define IDC_FONT_PAGE_PROJECT 1754
#define IDC_FONT_PAGE_OWN 1755
#define IDS_FONT_PAGE_COLLISION 2054

// The program-start dialog: the program, its parameters, each with a browse button.
#define IDD_PROGRAM_START 237
#define IDC_PROGRAM_NAME 1121
#define IDC_PROGRAM_NAME_BROWSE 1469
#define IDC_PROGRAM_PARAMETERS 1470
#define IDC_PROGRAM_PARAMETERS_BROWSE 1122
#define IDC_PROGRAM_SHOW_AT_RUNTIME 1210
