// The combo control "HComb": an edit part ("HEdit_SS" when editable, else a one-line "HList"
// showing the selected item) over a list part of class "HDrop", a list control that is either
// always shown (simple combo) or dropped down under the combo on request. The combo keeps the
// two parts in step, answers the standard combo-box messages through the list's own messages
// and serves the spreadsheet table and the grid as a cell editor.
#pragma once

#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/HDList.h"
#include "vynor/XtWinLib/HList.h"

struct HCombInfo : HCtlHeader {
  WNDPROC lpEditProc;  // the edit part's own procedure, replaced by the combo's subclass
  int nListHeight;     // pixels of the list part
  int nListWidth;      // pixels of a dropped list; 0: as wide as the combo
  HWND hEdit;          // "HEdit_SS" (id 1) or the one-line "HList" (id 2)
  HWND hList;          // "HDrop", id 3
  void* lpEditInfo;    // HEditInfo of the edit, or HListInfo of the one-line list
  HListInfo* lpListInfo;
};

// State flags (the head's flags).
constexpr WORD kHCombDropped = 0x0001;
constexpr WORD kHCombButtonDown = 0x0002;  // the left button went down on the drop button
constexpr WORD kHCombButtonPressed = 0x0004;

// Style bits (the low half of the style).
constexpr DWORD kHCombDropDown = 0x0001;
constexpr DWORD kHCombEditable = 0x0008;
constexpr DWORD kHCombEditFrame = 0x0010;
constexpr DWORD kHCombFocusColour = 0x0020;
constexpr DWORD kHCombTabEnds = 0x0080;  // a Tab ends the item text copied into the edit
constexpr DWORD kHCombWantAllKeys = 0x1000;

// Child ids of the parts.
constexpr int kHCombEditId = 1;
constexpr int kHCombLineId = 2;
constexpr int kHCombListId = 3;

// Messages of the combo.
constexpr UINT HCBM_SYSKEY = 0x4FB;
constexpr UINT HCBM_GETLISTHEIGHT = 0x511;
constexpr UINT HCBM_SETLISTHEIGHT = 0x512;
constexpr UINT HCBM_GETLISTWIDTH = 0x513;
constexpr UINT HCBM_SETLISTWIDTH = 0x514;

// Notifications (WM_COMMAND codes).
constexpr int HCBN_SELCHANGE = 1;
constexpr int HCBN_DBLCLK = 2;
constexpr int HCBN_SETFOCUS = 4;
constexpr int HCBN_KILLFOCUS = 5;
constexpr int HCBN_EDITUPDATE = 6;
constexpr int HCBN_DROPDOWN = 7;
constexpr int HCBN_EDITCHANGE = 8;
constexpr int HCBN_RETURN = 0x101;
constexpr int HCBN_ESCAPE = 0x102;
constexpr int HCBN_TAB = 0x107;
constexpr int HCBN_BACKTAB = 0x108;

void HCombRegister();
void HCombUnregister();
LRESULT CALLBACK HCombWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HCombMsgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault, HCtlHeader* info);
// The list part: a list control that closes its dropped combo when the left button is released.
LRESULT CALLBACK HDropWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The list operations on a combo's list part; the edit part follows the list without
// notification. -1 (HCombRemove: 0) without a list part.
int HCombAddPairs(HWND combo, int count, const void* keys, const void* values);
int HCombAddPair(HWND combo, const void* key, const void* value);
int HCombAddTextPair(HWND combo, int index, LPCWSTR key, LPCWSTR value);
int HCombRemove(HWND combo, int kind, int count, const void* keys);
int HCombFind(HWND combo, int start, const void* value);
// Draws a value into a cell of another control as the combo's edit part shows it.
int HCombDrawCell(HWND combo, HDC dc, RECT* rect, const void* value, int kind);
// The item table whose items the combo shows, or null.
HDList* HCombGetList(HWND combo);
// The list part and a drop list's one-line part show the table's items without owning them.
int HCombSetList(HWND combo, const HDList* table);
