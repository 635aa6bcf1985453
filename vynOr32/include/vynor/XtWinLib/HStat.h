// The static control "HStat": a text, a caption band, a 3D frame or an etched line. It never
// keeps the focus.
#pragma once

#include "vynor/XtWinLib/HCtlBase.h"

// Low word of the style.
constexpr DWORD kHStatKindMask = 0x000F;
enum HStatKind { kHStatText = 0, kHStatCaption = 1, kHStatFrame = 2, kHStatImage = 3, kHStatLineH = 4, kHStatLineV = 5 };
constexpr DWORD kHStat3D = 0x0010;
constexpr DWORD kHStatDouble3D = 0x0020;
constexpr DWORD kHStatLeft = 0x0040;
constexpr DWORD kHStatRight = 0x0080;
constexpr DWORD kHStatShadow = 0x0100;
constexpr DWORD kHStatTransparent = 0x0200;

// Messages of the static control.
constexpr UINT HSM_GETALIGN = 1424;
constexpr UINT HSM_SETALIGN = 1425;
constexpr UINT HSM_GETBKCOLOR = 1426;
constexpr UINT HSM_SETBKCOLOR = 1427;
constexpr UINT HSM_GETTEXTCOLOR = 1428;
constexpr UINT HSM_SETTEXTCOLOR = 1429;
constexpr UINT HSM_GETIMAGE = 1430;
constexpr UINT HSM_SETIMAGE = 1431;
constexpr UINT HSM_GETKIND = 1432;
constexpr UINT HSM_SETKIND = 1433;
constexpr UINT HSM_GETVALUE = 1434;

struct HStatInfo : HCtlHeader {
  LPWSTR lpText;
  WORD wImageExtra;
  HANDLE hImage;
  int nValue;
  COLORREF crText;
  COLORREF crBack;
};

ATOM HStatRegister();
void HStatUnregister();
LRESULT CALLBACK HStatWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HStatMsgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault, HCtlHeader* info);
// The text at creation: after the first ";" (and after a second one), "^" a line break.
void HStatSetText(HStatInfo* info, LPCWSTR text);
void HStatPaint(HStatInfo* info, HDC dc);
