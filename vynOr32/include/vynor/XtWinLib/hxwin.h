// The spreadsheet table window's instance record: the common control head, the view state and
// the table record it shows. The window keeps it in its first window word and answers the
// library's info request (HCM_GETINFO) with it.
#pragma once

#include "platform/ui.h"
#include "vynor/XtWinLib/HArray.h"
#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/HDList.h"

struct HXTable;
struct HXList;

struct HXTblInfo {
  HCtlHeader head;
  DWORD bAbort;      // a load in progress stops while it is set
  DWORD dwHostWord;  // the owner's word, never read by the table
  INT nLeftCol;
  INT nTopRow;
  SHORT ptNotify[2];
  SHORT ptAnchor[2];
  SHORT ptCur[2];
  SHORT rcRange[4];
  INT nLastError;
  HXList* lpCurList;
  SHORT nListItem;
  HWND hWndTool;
  HWND hWndCtl;
  HMENU hMenu;
  HXTable* lpT;
  SHORT nVScrollPos;
  SHORT nVScrollMax;
  SHORT nHScrollPos;
  SHORT nHScrollMax;
  HArray* haRecalc;  // 32-bit words: the stack of the formula dependency walks
  HArray* haColWidths;
  HArray* haRowHeights;
  DWORD bSizesFixed;
  HWND hWndCtls[4];
  RECT rcUpdate;
  WCHAR szFile[256];
  void* lpRecBuffer;
  void* lpCreateParams;
  void* lpUserData;  // the owner's object: the project of text translation and the file dialog
};

// State bits of the instance record's flag word (head.flags); the library's own bits are in
// HCtlBase.h.
constexpr WORD kHXEditStateMask = 0x0007;
constexpr WORD kHXSelHidden = 0x0008;
constexpr WORD kHXCtlHidden = 0x0010;
constexpr WORD kHXCaptured = 0x0020;
constexpr WORD kHXColMove = 0x0080;
constexpr WORD kHXRowMove = 0x0100;
constexpr WORD kHXRecalcPending = 0x0200;
constexpr WORD kHXNoScroll = 0x0400;
constexpr WORD kHXKeepTable = 0x4000;  // the table record outlives the window
constexpr WORD kHXProtectOff = 0x8000;

// Bits of the table record's flag word that the window reads.
constexpr DWORD kHXTNoToolBar = 0x00000008;
constexpr DWORD kHXTNoGrid = 0x00000020;
constexpr DWORD kHXTKeepSelection = 0x00000040;
constexpr DWORD kHXTKeepVScroll = 0x00000080;
constexpr DWORD kHXTWholeRows = 0x00000400;
constexpr DWORD kHXTSingleCells = 0x00000800;
constexpr DWORD kHXTDialogKeys = 0x00001000;  // Tab, Return and Escape are left to a dialog
constexpr DWORD kHXTHScroll = 0x00400000;
constexpr DWORD kHXTVScroll = 0x00800000;

// Window style bits of the class.
constexpr DWORD kHXStyleProtectOff = 0x0001;
constexpr DWORD kHXStyleKeepTable = 0x0002;

// Messages of the table window.
constexpr UINT XTM_CTLSETFOCUS = WM_USER + 121;
constexpr UINT XTM_CTLKILLFOCUS = WM_USER + 122;
constexpr UINT XTM_SETTABLE = WM_USER + 500;

// Notification codes (WM_COMMAND to the parent, the code in the high word of wParam).
constexpr int XTN_VALUECHANGED = 11;
constexpr int XTN_DELETE = 21;
constexpr int XTN_DESTROYING = 22;
constexpr int XTN_ERROR = 23;
constexpr int XTN_EXTENDSEL = 24;
constexpr int XTN_MOVECURRENT = 25;
constexpr int XTN_LEFTCOL = 26;
constexpr int XTN_TOPROW = 27;
constexpr int XTN_SETFOCUS = 30;
constexpr int XTN_KILLFOCUS = 31;
constexpr int XTN_HSCROLL = 32;
constexpr int XTN_VSCROLL = 33;
constexpr int XTN_SCROLLRANGES = 34;
constexpr int XTN_TABLESET = 35;
constexpr int XTN_INSERT = 36;
constexpr int XTN_SELCHANGED = 41;
constexpr int XTN_VALUECHANGING = 42;

inline int HXEditState(const HXTblInfo* lpI) { return lpI->head.flags & kHXEditStateMask; }

// The window class "HXTbl".
LRESULT CALLBACK HXTblWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HXTblMsgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault,
                        HCtlHeader* info);
// Registers the widget library's classes and "HXTbl" with the module, once per process.
void HXTblRegister(HINSTANCE instance);
// Makes the record the window's table, destroying the one it had unless a window of an open
// second view still shows it; -1 for a null argument.
int HXTblAttach(HXTblInfo* lpI, HXTable* table);
// Switches the table's own tool bar on or off; 0.
int HXSetToolBar(HXTblInfo* lpI, BOOL noToolBar, BOOL refresh);
// Destroys the table's menu and takes the new one. A top-level table window also gets oldMenu as
// its menu bar, and the bar it had is destroyed; its table menu's items are removed before the
// menu goes, so pop-ups it shares stay.
void HXSetMenu(HXTblInfo* lpI, HMENU oldMenu, HMENU newMenu);
// The run time builds no menu for a table: the answer is always 1.
int HXBuildMenu(HXTblInfo* lpI, WORD permit);
// Opens a second, top-level window "Untitled" on the window's table, over the window's place
// enlarged by a frame, a caption and a menu bar, and runs its messages until it closes; the
// table stays the first window's. While the view is open, either window may go or take another
// table: the shared table ends when neither shows it any more, and only when the first window
// owned it. 0, or -1 for a window without an instance record.
int HXTblOpenView(HWND window);
// How many table windows exist.
int HXTblCount();
// Calls the operation for the window and for every other window of an open view that shows the
// same table.
void HXTblForEachShowing(HXTblInfo* lpI, void (*operation)(HXTblInfo*, const void*), const void* context);
// The shared cursors of sizing rows (0), sizing columns (1) and moving (2); null while no
// table window exists or when the language library has none.
HCURSOR HXTblCursor(int which);

// The instance record of a table window; null for a null window or one without a record.
inline HXTblInfo* HXTGetInfo(HWND window) {
  return window ? reinterpret_cast<HXTblInfo*>(SendMessage(window, HCM_GETINFO, 0, 0)) : nullptr;
}
