// The tab strip "HTabs": one or several stacked rows of labelled tabs above a page area.
// It selects tabs by mouse, keyboard and mnemonic and tells its notify window, which may
// veto; the owner shows whatever belongs to the selected tab.
#pragma once

#include "vynor/XtWinLib/HArray.h"
#include "vynor/XtWinLib/HCtlBase.h"

// Messages of the tab control.
constexpr UINT HTM_REPAINT = 1034;
constexpr UINT HTM_GETCURSEL = 1035;
constexpr UINT HTM_SETCURSEL = 1036;
constexpr UINT HTM_GETCOUNT = 1037;
constexpr UINT HTM_SETCOUNT = 1038;
constexpr UINT HTM_INSERT = 1039;
constexpr UINT HTM_DELETE = 1040;
constexpr UINT HTM_ISENABLED = 1041;
constexpr UINT HTM_ENABLE = 1042;
constexpr UINT HTM_ISVISIBLE = 1043;
constexpr UINT HTM_SHOW = 1044;
constexpr UINT HTM_GETALIGN = 1045;
constexpr UINT HTM_SETALIGN = 1046;
constexpr UINT HTM_GETBKCOLOR = 1047;
constexpr UINT HTM_SETBKCOLOR = 1048;
constexpr UINT HTM_SETTITLE = 1049;
constexpr UINT HTM_GETTITLELEN = 1050;
constexpr UINT HTM_GETTITLE = 1051;
constexpr UINT HTM_GETTEXTCOLOR = 1052;
constexpr UINT HTM_SETTEXTCOLOR = 1053;
constexpr UINT HTM_GETPAGECOLOR = 1054;
constexpr UINT HTM_SETPAGECOLOR = 1055;
constexpr UINT HTM_WASACTIVATED = 1056;
constexpr UINT HTM_GETEMBOSSED = 1057;
constexpr UINT HTM_SETEMBOSSED = 1058;
constexpr UINT HTM_GETDATA = 1074;
constexpr UINT HTM_SETDATA = 1075;
constexpr UINT HTM_GETPAGERECT = 1076;

// Notifications.
constexpr int HTN_ACTIVATED = 1;
constexpr int HTN_SELCHANGE = 2;
constexpr int HTN_SELCHANGING = 3;
constexpr int HTN_INSERTED = 4;

// Flags of a tab.
constexpr WORD kHTabDisabled = 0x0001;
constexpr WORD kHTabHidden = 0x0002;
constexpr WORD kHTabEmbossed = 0x0004;
constexpr WORD kHTabActivated = 0x0008;

struct HTabEntry {
  WORD flags;
  LPWSTR text;
  COLORREF textColour;
  COLORREF backColour;
  COLORREF pageColour;
  DWORD userData;
};

struct HTabsInfo : HCtlHeader {
  int count;
  int visibleCount;
  int lastVisible;
  int current;
  int rows;
  int currentRow;
  int perRow;
  int rowHeight;
  int tabWidth;
  COLORREF stripColour;
  HArray* tabs;
  int inserted;     // the new tab's index while HTN_INSERTED is sent, else -1
  BOOL layingOut;
};

// The strip's colour at creation.
constexpr COLORREF kHTabsStrip = RGB(214, 210, 206);

ATOM HTabsRegister();
void HTabsUnregister();
LRESULT CALLBACK HTabsWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HTabsMsgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault, HCtlHeader* info);
void GetPageRect(HTabsInfo* info, RECT* rect);
// The tab under a client point, or -1.
int HTabsHitTest(HTabsInfo* info, POINT at);
