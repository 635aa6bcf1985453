// The button control "HButt": push, check and radio buttons with a state, flat or 3D faces,
// text placed on a 3 × 3 grid, a bindable value and an optional sound on press.
#pragma once

#include "vynor/XtWinLib/HArray.h"
#include "vynor/XtWinLib/HCtlBase.h"

// Button types (style & 0x000F).
enum HButtType { kHBPush = 0, kHBDefPush = 1, kHBCheck = 2, kHBRadio = 3, kHBToggle = 4, kHBToggle2 = 5, kHBRadio2 = 6 };

// Style bits.
constexpr DWORD kHBDirect = 0x0010;
constexpr DWORD kHBLeft = 0x0020;
constexpr DWORD kHBRight = 0x0040;
constexpr DWORD kHBNoFocus = 0x0080;
constexpr DWORD kHBOwnerDraw = 0x0100;
constexpr DWORD kHBDoubled = 0x0400;
constexpr DWORD kHBAuto = 0x0800;
constexpr DWORD kHBFlat = 0x1000;
constexpr DWORD kHBEngraved = 0x2000;
constexpr DWORD kHBFrame = 0x4000;
constexpr DWORD kHBAsyncSound = 0x8000;

// State flags (the head's flags).
constexpr WORD kHBKeyPressed = 0x0001;
constexpr WORD kHBPressedLook = 0x0004;
constexpr WORD kHBFocusDrawn = 0x0010;
constexpr WORD kHBSoundFile = 0x0020;
constexpr WORD kHBRadioPosition = 0x0040;
constexpr WORD kHBNull = 0x4000;

// Button messages.
constexpr UINT HBM_GETPICPOS = 0x41E;
constexpr UINT HBM_GETPICDATA1 = 0x41F;
constexpr UINT HBM_GETPICCOUNT = 0x420;
constexpr UINT HBM_GETCOLOR = 0x421;
constexpr UINT HBM_GETTEXTPLACE = 0x422;
constexpr UINT HBM_GETSOUND = 0x423;
constexpr UINT HBM_GETTEXTPOS = 0x424;
constexpr UINT HBM_GETTYPE = 0x427;
constexpr UINT HBM_SETPICPOS = 0x432;
constexpr UINT HBM_SETCOLOR = 0x434;
constexpr UINT HBM_SETTEXTPLACE = 0x435;
constexpr UINT HBM_SETSOUND = 0x436;
constexpr UINT HBM_SETTEXTPOS = 0x437;
constexpr UINT HBM_GETVALUE = 0x438;
constexpr UINT HBM_SETVALUE = 0x439;
constexpr UINT HBM_GETBOUND = 0x43A;
constexpr UINT HBM_BIND = 0x43B;
constexpr UINT HBM_GETVALUESIZE = 0x43C;
constexpr UINT HBM_GETSTATECOUNT = 0x43D;
constexpr UINT HBM_ISLASTINGROUP = 0x43E;
constexpr UINT HBM_SETPICCOUNT = 0x43F;
constexpr UINT HBM_GETPICDATA2 = 0x440;
constexpr UINT HBM_CLICK = 0x463;
constexpr UINT HBM_GETBRUSH = 0x464;
constexpr UINT HBM_SETBRUSH = 0x465;
constexpr UINT HBM_GETTEXTCOLOR = 0x46A;
constexpr UINT HBM_SETTEXTCOLOR = 0x46B;

struct HButtPicture {
  DWORD data0, data1, data2;
};

struct HButtInfo : HCtlHeader {
  LPWSTR text;
  COLORREF textColour;
  COLORREF storedColour;
  HBRUSH brush;
  BYTE picPos;
  BYTE textPos;
  BYTE textPlace;
  BYTE state;
  BYTE stateCount;
  BYTE picCount;
  WCHAR valueSub;
  RECT textRect;
  void* bound;
  HArray* Pics;
  HANDLE sound;
  LPWSTR lpSnd;
};

ATOM HButtRegister();
void HButtUnregister();
LRESULT CALLBACK HButtWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HButtMsgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault, HCtlHeader* info);
// Reads a window text that begins with position digits.
void HBInit(HButtInfo* info, LPCWSTR text);
// The sound file name (".WAV" added when it has no extension); 1 when the file exists and
// a playback function is at hand.
int HBSetSoundFileName(HButtInfo* info, LPCWSTR name);
// Draws the button into a rectangle of another device context with the value's state.
int HBDrawCell(HWND window, HDC dc, const RECT* rect, const void* value);
// The default window text of button type 0 ... 6 with the given text as caption (null or
// empty: the type's own caption), copied as hstrncpy does; its length, 0 for a type without
// a default text.
int HCtlDescriptor(int kind, LPWSTR buffer, int size, LPCWSTR text);
