// The tool pane "HTool": child controls from a dialog template, docked to one edge of its
// parent with a fixed thickness, or a small framed popup window. It passes its children's
// commands and colour requests on to its notify target and rescales them for a new font.
#pragma once

#include "vynor/XtWinLib/HCtlBase.h"

// Style bits (low word).
constexpr DWORD kHToolBottom = 0x0001;
constexpr DWORD kHToolLeft = 0x0002;
constexpr DWORD kHToolRight = 0x0004;
constexpr DWORD kHToolOwnLength = 0x0008;
constexpr DWORD kHToolForeignFont = 0x8000;

// Messages of the tool pane.
constexpr UINT HTLM_GETBRUSH = 1036;
constexpr UINT HTLM_SETBRUSH = 1037;
constexpr UINT HTLM_GETTHICKNESS = 1040;
constexpr UINT HTLM_SETTHICKNESS = 1041;

struct HToolInfo : HCtlHeader {
  int nThickness;
  int nParentWidth;
  int nParentHeight;
  HBRUSH hbrBack;
};

ATOM HToolRegister();
void HToolUnregister();
LRESULT CALLBACK HToolWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HToolMsgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault, HCtlHeader* info);
HWND HToolCreate(HINSTANCE instance, LPCWSTR templateName, HWND parent, HWND notify, DWORD style, int id, int x, int y);
void HToolLayout(HWND window);
