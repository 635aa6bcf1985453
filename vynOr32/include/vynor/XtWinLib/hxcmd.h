// The table's commands: one executor for the 24 numbered commands (clear, copy, cut, paste,
// fill, insert, delete, recalculate, save, new and the edit commands) started by the operator
// or by a program, moving columns and rows, opening and saving table files, and the table
// clipboard (a private format whose cells travel in a temporary table file, and tab-separated
// text).
#pragma once

#include "platform/ui.h"
#include "vynor/XtWinLib/hxwin.h"

// Command numbers.
enum XTCommandNo {
  XTC_ENDEDIT = 0,
  XTC_VETO = 1,
  XTC_CANCELEDIT = 2,
  XTC_CLEARALL = 3,
  XTC_CLEARCONTENTS = 4,
  XTC_CLEARFORMATS = 5,
  XTC_COPY = 6,
  XTC_CUT = 7,
  XTC_DELETE = 8,
  XTC_CALCRANGE = 9,
  XTC_FILLDOWN = 10,
  XTC_FILLRIGHT = 11,
  XTC_INSERT = 12,
  XTC_SAVE = 13,
  XTC_PASTE = 14,
  XTC_PASTEFORMATS = 15,
  XTC_PASTEFORMULAS = 16,
  XTC_PASTECONTENTS = 17,
  XTC_CALC = 18,
  XTC_CALCALL = 19,
  XTC_RELAYOUT = 20,
  XTC_NONE = 21,
  XTC_BEGINEDIT = 22,
  XTC_NEW = 23,
};

// Notifications the operator's commands send first (the parent refuses with command 1).
constexpr int XTN_CLEARALL = 12;
constexpr int XTN_CLEARCONTENTS = 13;
constexpr int XTN_CLEARFORMATS = 14;
constexpr int XTN_MOVECOLS = 17;
constexpr int XTN_MOVEROWS = 18;
constexpr int XTN_FILLDOWN = 28;
constexpr int XTN_FILLRIGHT = 29;
constexpr int XTN_PASTE = 37;
constexpr int XTN_PASTEFORMATS = 38;
constexpr int XTN_PASTEFORMULAS = 39;
constexpr int XTN_PASTECONTENTS = 40;
constexpr int XTN_CUT = 43;
constexpr int XTN_COPY = 44;
constexpr int XTN_INSERTED = 45;

// Permission bits of the table: save and new, and copy, while protection applies.
constexpr WORD kHXPermitSave = 0x0001;
constexpr WORD kHXPermitCopy = 0x0002;
// Table flags: inserting and deleting columns (rows) while protection applies.
constexpr DWORD kHXTColInsDel = 0x00040000;
constexpr DWORD kHXTRowInsDel = 0x00080000;
constexpr DWORD kHXTAutoCalc = 0x00000100;

// Runs the command on the command range: the selection (operator) or the interface's range
// (program). An operator's command is checked against protection first (-1 when refused) and
// announced to the parent, whose veto abandons it (0).
int HXTblCommand(HXTblInfo* lpI, int command, BOOL byOperator);
// The same for a program; the result is kept as the last error.
int XTCommand(HWND hwnd, int command);
int XTCmdEndEdit(HWND hwnd);
int XTCmdVeto(HWND hwnd);
int XTCmdCancelEdit(HWND hwnd);
int XTCmdClearAll(HWND hwnd);
int XTCmdClearContents(HWND hwnd);
int XTCmdClearFormats(HWND hwnd);
int XTCmdCopy(HWND hwnd);
int XTCmdCut(HWND hwnd);
int XTCmdDelete(HWND hwnd);
int XTCmdCalcRange(HWND hwnd);
int XTCmdFillDown(HWND hwnd);
int XTCmdFillRight(HWND hwnd);
int XTCmdInsert(HWND hwnd);
int XTCmdSave(HWND hwnd);
int XTCmdPaste(HWND hwnd);
int XTCmdPasteFormats(HWND hwnd);
int XTCmdPasteFormulas(HWND hwnd);
int XTCmdPasteContents(HWND hwnd);
int XTCmdCalc(HWND hwnd);
int XTCmdCalcAll(HWND hwnd);
int XTCmdRelayout(HWND hwnd);
int XTCmdNone(HWND hwnd);
int XTCmdBeginEdit(HWND hwnd);
int XTCmdNew(HWND hwnd);

// The command range's columns (rows): first and last, all of them when it names whole rows
// (columns) or the table; trim leaves trailing hidden lines out. 1 when more than one.
int HXTblColSpan(HXTblInfo* lpI, int* first, int* last, BOOL trim);
int HXTblRowSpan(HXTblInfo* lpI, int* first, int* last, BOOL trim);
// The next line after index that is not hidden (-1 is a start); the count at the end.
int HXTblNextCol(HXTblInfo* lpI, int index);
int HXTblNextRow(HXTblInfo* lpI, int index);

// Gathers the dependents of the command range's formula cells; recalculates what is pending.
void HXTblMarkRange(HXTblInfo* lpI);
int HXTblRecalc(HXTblInfo* lpI, BOOL all);

// Moves the columns (rows) of the selection (operator) or of the range (program) so that the
// block starts at to; -1 for a target inside the block or a refused notification.
int HXTblMoveCols(HXTblInfo* lpI, int to, BOOL byOperator);
int HXTblMoveRows(HXTblInfo* lpI, int to, BOOL byOperator);
int XTMoveCols(HWND hwnd, int to);
int XTMoveRows(HWND hwnd, int to);

// A path without a "." gets ".XRS". The file's table replaces the window's: the answer of
// attaching it, -14 when nothing was loaded, -1 when a stop was asked meanwhile.
int HXTblLoadFile(HXTblInfo* lpI, LPCWSTR path, DWORD firstOption, DWORD secondOption);
// Writes the window's table; a table titled "Untitled" or after its file takes the new file's
// name. The writer's result, -14 when the file cannot be created.
int HXTblSaveFile(HXTblInfo* lpI, LPCWSTR path);
int XTOpen(HWND hwnd, LPCWSTR path, DWORD option);
int XTOpenEx(HWND hwnd, LPCWSTR path, DWORD firstOption, DWORD secondOption);
int XTSave(HWND hwnd, LPCWSTR path);

// ---- the clipboard ----
// Copies the command range: the table format at once, the text when asked for. 0.
int HXTblCopy(HXTblInfo* lpI);
// Writes one format (CF_UNICODETEXT or the table format) from the command range; 1 when done.
int HXTblRenderClipboard(HXTblInfo* lpI, UINT format);
// Commands 14 to 17: the clipboard's cells into the command range, sized and repeated to fit;
// -1 without the table file, -13 when it cannot be read, -8 when the block does not fit.
int HXTblPaste(HXTblInfo* lpI, int command, BOOL byOperator);
// The table file of the clipboard: "~XTCB.TMP" in the user's own folder (mode 0700, under
// $XDG_RUNTIME_DIR or else the temporary folder with the user's id in its name). Empty when
// the folder cannot be made safe.
LPWSTR XTClipFileName(WCHAR buffer[MAX_PATH]);
BOOL XTClipFileExists();
BOOL XTClipFileDelete();
