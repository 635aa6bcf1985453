// The edit control "HEdit" (and "HEdit_SS"): a single-line field holding a typed value with a
// format. Without the focus it shows the value's display form, with the focus its edit form;
// what the user types is parsed back into the value when the focus leaves or when asked,
// clamped to optional limits and offered to an optional validator. The combo, spin and grid
// controls build on it.
#pragma once

#include "vynor/XtWinLib/HCtlBase.h"

// Answers nonzero to refuse the value.
using HEditValidator = int (*)(HWND window, int id, void* value);

struct HEditInfo : HCtlHeader {
  HBRUSH hBrush;       // null: asked with WM_CTLCOLOREDIT
  HBRUSH hFocusBrush;  // used while focused with kHEditFocusColour
  COLORREF crText;
  COLORREF crAltText;  // while kHEditAltColour is set
  RECT rcFormat;       // the text area, client coordinates
  int nLineHeight;
  int nVisibleChars;
  WCHAR cType;
  WCHAR cSubType;
  int nDataSize;  // bytes of lpData
  int nMaxLen;    // characters of a string
  int nTextSize;  // bytes of lpText
  int nAnchor;
  int nCaret;
  int nScrollPos;  // first visible character; in right layout the characters hidden at the end
  int nScrollLimit;
  WCHAR cPassword;
  LPWSTR lpFmt;
  LPWSTR lpNullText;
  void* lpData;
  void* lpBound;  // not owned
  LPWSTR lpText;
  HEditValidator validator;
  double dMin;
  double dMax;
  WORD wLimitFlags;
};

// State flags of the edit (the head's flags).
constexpr WORD kHEditDisplayForm = 0x0002;
constexpr WORD kHEditRightNow = 0x0004;
constexpr WORD kHEditCentredNow = 0x0008;
constexpr WORD kHEditReplacing = 0x0010;
constexpr WORD kHEditFixedLength = 0x0020;
constexpr WORD kHEditModified = 0x0040;
constexpr WORD kHEditAltColour = 0x0080;
constexpr WORD kHEditSwallowChar = 0x0100;
constexpr WORD kHEditThumbDrag = 0x0200;
constexpr WORD kHEditFocused = 0x0400;
constexpr WORD kHEditChanged = kHCtlByUser;
constexpr WORD kHEditNull = kHCtlStateBit;

// Style bits (the low half of the style).
constexpr DWORD kHEditCentre = 0x0001;
constexpr DWORD kHEditRight = 0x0002;
constexpr DWORD kHEditUpper = 0x0008;
constexpr DWORD kHEditLower = 0x0010;
constexpr DWORD kHEditPassword = 0x0020;
constexpr DWORD kHEditNoWidthLimit = 0x0080;
constexpr DWORD kHEditKeepSelection = 0x0100;
constexpr DWORD kHEditNcFrame = 0x0200;
constexpr DWORD kHEditFocusColour = 0x0400;
constexpr DWORD kHEditRightEdit = 0x0800;
constexpr DWORD kHEditWantAllKeys = 0x1000;
constexpr DWORD kHEditReadOnly = 0x2000;

// Limit flags.
constexpr WORD kHEditHasMin = 0x0001;
constexpr WORD kHEditHasMax = 0x0002;

// Messages of the edit control.
constexpr UINT HEM_GETDATA = 0x428;
constexpr UINT HEM_SETDATA = 0x429;
constexpr UINT HEM_GETRECT = 0x42A;
constexpr UINT HEM_SETRECT = 0x42B;
constexpr UINT HEM_GETLIMITTEXT = 0x42C;
constexpr UINT HEM_GETOVERWRITE = 0x42D;
constexpr UINT HEM_SETOVERWRITE = 0x42E;
constexpr UINT HEM_GETPASSWORDCHAR = 0x42F;
constexpr UINT HEM_SETPASSWORDCHAR = 0x430;
constexpr UINT HEM_GETFIRSTVISIBLE = 0x431;
constexpr UINT HEM_SETFIRSTVISIBLE = 0x432;
constexpr UINT HEM_COMMIT = 0x435;
constexpr UINT HEM_GETVALIDATOR = 0x436;
constexpr UINT HEM_SETVALIDATOR = 0x437;
constexpr UINT HEM_VALIDATE = 0x438;
constexpr UINT HEM_GETSELTEXT = 0x439;
constexpr UINT HEM_REPLACESEL = 0x43A;
constexpr UINT HEM_GETMAX = 0x43B;
constexpr UINT HEM_SETMAX = 0x43C;
constexpr UINT HEM_GETMIN = 0x43D;
constexpr UINT HEM_SETMIN = 0x43E;
constexpr UINT HEM_REFOCUS = 0x43F;
constexpr UINT HEM_GETBRUSH = 0x464;
constexpr UINT HEM_SETBRUSH = 0x465;
constexpr UINT HEM_GETFORMAT = 0x466;
constexpr UINT HEM_SETFORMAT = 0x467;
constexpr UINT HEM_GETFOCUSBRUSH = 0x468;
constexpr UINT HEM_SETFOCUSBRUSH = 0x469;
constexpr UINT HEM_GETTEXTCOLOR = 0x46A;
constexpr UINT HEM_SETTEXTCOLOR = 0x46B;
constexpr UINT HEM_GETTYPE = 0x46C;
constexpr UINT HEM_GETDATASIZE = 0x46D;
constexpr UINT HEM_GETSUBTYPE = 0x46E;
constexpr UINT HEM_BINDDATA = 0x470;
constexpr UINT HEM_GETFLAGS = 0x475;
constexpr UINT HEM_SETFLAGS = 0x476;
constexpr UINT HEM_GETTEXTPTR = 0x481;
constexpr UINT HEM_GETFORMATPTR = 0x482;

// Notifications (WM_COMMAND codes).
constexpr int HEN_RETURN = 0x101;
constexpr int HEN_ESCAPE = 0x102;
constexpr int HEN_TAB = 0x107;
constexpr int HEN_BACKTAB = 0x108;
constexpr int HEN_DBLCLK = 0x10C;
constexpr int HEN_HELP = 0x10D;
constexpr int HEN_SCROLL = 0x601;
constexpr int HEN_INVALID = 0x602;
constexpr int HEN_BELOWMIN = 0x603;
constexpr int HEN_ABOVEMAX = 0x604;

void HEditRegister();
void HEditUnregister();
LRESULT CALLBACK HEditWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HEditMsgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault, HCtlHeader* info);

// Value and forms.
// Reads "%cs", the limits "|min;max|", a string's length digits and the text or format.
BOOL HEParseWinText(HEditInfo* info, LPCWSTR text);
void HEParseLimits(HEditInfo* info, LPCWSTR limits);
LPCWSTR HEditDefaultFormat(WCHAR cls, WCHAR sub);
void HEClampValue(HEditInfo* info);
// Shows the value in edit form (focused) or display form.
void HEDisplay(HEditInfo* info, BOOL editForm);
// Commits the shown text into the value when it was modified; 0 on success.
int HEParseText(HEditInfo* info);
// The value from a buffer (null: the null value); 1, -2 without record, -5 when memory is short.
int HEditSetData(HEditInfo* info, const void* source);
void HEFreeInfo(HEditInfo* info);

// Input and drawing.
// Sets the selection; mode bit 0 moves the caret, bit 1 the anchor, 0 both; a negative
// position is the end of the text.
void HESetSel(HEditInfo* info, int anchor, int caret, int mode);
void HECreateCaret(HEditInfo* info);
void HEPlaceCaret(HEditInfo* info);
int HEGetCharLoc(HEditInfo* info, int index);
int HEGetClosestChar(HEditInfo* info, int x);
void HEScrollLimit(HEditInfo* info);
int HEScroll(HEditInfo* info, int count);
void HEHandleChar(HEditInfo* info, WCHAR character);
void HEDeleteSel(HEditInfo* info);
void HEReplaceSel(HEditInfo* info, LPCWSTR text);
// Handles the keyboard, mouse, scroll, clipboard and paint messages; FALSE for others.
BOOL HEInputMsg(HEditInfo* info, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
void HEEraseBackground(HEditInfo* info, HDC dc, const RECT& rect);
// Draws a text into a rectangle: 0 left, 1 right, 2 centred; masked with the password character.
void HEpaint(HDC dc, LPCWSTR text, const RECT& rect, int align, WCHAR password);
// Draws the edit's value (or its null text for a null value) into a cell of another control.
int HEditDrawCell(HEditInfo* info, HDC dc, const RECT& rect, const void* value, int align);

// The name the spreadsheet table calls.
inline void HEditShow(HEditInfo* info, BOOL editForm) { HEDisplay(info, editForm); }
