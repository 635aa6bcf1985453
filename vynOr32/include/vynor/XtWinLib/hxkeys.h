// The table window's keyboard, command identifiers and scroll bars: typing into the current
// cell opens its control, the navigation keys move the current cell, the OK and Cancel
// identifiers end an edit, and the scroll-bar actions scroll by lines and pages.
#pragma once

#include "platform/ui.h"
#include "vynor/XtWinLib/hxwin.h"

// The keys the window wants from a dialog.
LRESULT HXTblOnGetDlgCode(HXTblInfo* lpI);
// A key pressed on the table; useDefault is set when the key is not the table's own.
LRESULT HXTblOnKeyDown(HXTblInfo* lpI, WPARAM key, LPARAM lParam, BOOL* useDefault);
// Moves the current cell for Tab, Return, Escape, the page keys, End, Home and the arrows; 1.
int HXTblOnNavKey(HXTblInfo* lpI, WPARAM key);
// Carries out a command identifier (the low word of WM_COMMAND's wParam); 0.
int HXTblOnCommand(HXTblInfo* lpI, WORD id);
void HXTblOnHScroll(HXTblInfo* lpI, WPARAM wParam);
void HXTblOnVScroll(HXTblInfo* lpI, WPARAM wParam);
