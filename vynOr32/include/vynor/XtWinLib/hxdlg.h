// The table's dialog requests: the numbered dialogs that programs and the save command ask for
// (open a table file, save it under a new name, the property pages), the file dialog that
// chooses a table or export file in the project's reports folder, and the property-page request.
#pragma once

#include "platform/ui.h"
#include "vynor/XtWinLib/hxwin.h"

class CProjekt;

// Dialog codes: 0 opens a table file into the window (1 when cancelled, else the open's
// result), 1 saves under a chosen name (-1 when cancelled, else the save's result), 2 to 20
// are property-page requests (0); any other code gives -1. The project is the window's user
// data.
int HXTblDialog(HXTblInfo* lpI, int code);
int XTDialog(HWND hwnd, int code);

// Runs the runtime file dialog (save when save is not 0) with the filter of the string
// filterId, starting in the project's "\vynor\custom\reports" folder, which it creates. 1 with
// the chosen full path in the buffer, terminated; 0 when cancelled or when the path does not fit
// in length - 1 characters; the buffer then stays as it was.
int XTFileDialog(HWND parent, CProjekt* project, LPCWSTR defaultExtension, LPWSTR buffer, int length, int save,
                 UINT filterId);

// Property-page groups: cells, rows, columns, the table. A page of -1 is the group's first.
constexpr int kHXPropGroupCells = 0;
constexpr int kHXPropGroupRows = 1;
constexpr int kHXPropGroupCols = 2;
constexpr int kHXPropGroupTable = 3;

// The table has no property pages: the request shows the selection again when it was hidden,
// renews an open cell control and, for the table's group, redraws the whole table. Always 0.
int HXTblPropDialog(HXTblInfo* lpI, int group, int page);
