// The table window's record buffer: the lines after the frozen ones (rows, or columns when so
// set) are a sliding window of at most nSize records of the owner's source. The owner's
// callback fills the lines it is given, learns of changed, inserted and deleted records, and
// stores changed records as they leave the buffer.
#pragma once

#include "platform/ui.h"
#include "vynor/XtWinLib/hxwin.h"

// The owner's callback: its value, the table window, the code and the code's data.
using HXRecBufProc = INT (*)(void* user, HWND table, WORD code, WPARAM wParam, LPARAM lParam);

struct HXRecBuffer {
  WORD wFlags;
  HXRecBufProc lpfnCallback;
  void* lpUser;
  INT nFirst;  // the record of the first record line
  INT nTotal;  // records known: the highest reached plus one, or the count the owner set
  SHORT nSize;
  SHORT nCount;  // records held, in the lines frozen .. frozen + nCount - 1
};

constexpr WORD kHXRBColumns = 0x0001;
constexpr WORD kHXRBActive = 0x0004;
constexpr WORD kHXRBEndKnown = 0x0008;

// Callback codes; a position is the place inside the record (low word) and the record line.
constexpr WORD XTRB_START = 71;
constexpr WORD XTRB_CHANGED = 72;     // record, position
constexpr WORD XTRB_DELETE = 73;      // record; 0 takes it out of the counts
constexpr WORD XTRB_INSERTING = 74;   // record
constexpr WORD XTRB_FETCH = 75;       // record, line; 0 when the line was filled
constexpr WORD XTRB_STORE = 76;       // record, line
constexpr WORD XTRB_CHANGING = 77;    // record, position; nonzero refuses the value

inline HXRecBuffer* HXRecBuf(const HXTblInfo* lpI) { return static_cast<HXRecBuffer*>(lpI->lpRecBuffer); }

// Installs (100 records) or removes the callback; -13 when the buffer cannot be made.
int HXSetRecBuffer(HXTblInfo* lpI, HXRecBufProc callback, void* user);
// Frees the buffer with the window.
void HXRecBufFree(HXTblInfo* lpI);
// Offered every table notification first: 1 when the buffer answered it (the answer in
// *result), 0 when it goes on to the parent.
int HXRecBufHook(HXTblInfo* lpI, int code, int* result);
// The record in the first shown record line; 0 without a buffer.
INT HXRecBufCurrent(HXTblInfo* lpI);
// Brings the record into the first shown record line; -1 without a buffer.
int HXRecBufGoto(HXTblInfo* lpI, INT target, BOOL exact);
// Drops every record, storing changed ones; -1 without a buffer.
int HXRecBufReset(HXTblInfo* lpI);
// 1 and the record when the cell's line holds one.
int HXRecBufIndexOf(HXTblInfo* lpI, DWORD cell, INT* record);
// 1 when the cell's line is frozen or among the fully shown record lines.
int HXRecBufIsVisible(HXTblInfo* lpI, DWORD cell);
// Loads records after the held ones (forward) or before them; the number loaded.
int HXRecBufFill(HXTblInfo* lpI, BOOL forward);
// Drops the held records from the index on: the last ones (tail) or as many from the front.
int HXRecBufDrop(HXTblInfo* lpI, SHORT from, BOOL tail);
// The corners of the held record lines.
void HXRecBufRect(HXTblInfo* lpI, DWORD* first, DWORD* last);
