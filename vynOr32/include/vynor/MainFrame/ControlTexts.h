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
