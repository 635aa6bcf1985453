// Ids of the runtime's control dialogs in the language library: templates, their controls and texts.
#pragma once

// The selection list: a list of choices with an optional count-down entry.
#define IDD_SELECT_LIST 2542
#define IDC_SELECT_LIST 1794
