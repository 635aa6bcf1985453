#include "vynor/XtWinLib/hxwin.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/afx_resource.h"
#include "platform/wstring.h"
#include "qvtools/QV_Profile.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HTool.h"
#include "vynor/XtWinLib/XtWinLibTexts.h"
#include "vynor/XtWinLib/hxcmd.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxkeys.h"
#include "vynor/XtWinLib/hxmouse.h"
#include "vynor/XtWinLib/hxpaint.h"
#include "vynor/XtWinLib/hxprpmgr.h"
#include "vynor/XtWinLib/hxrecbuf.h"
#include "vynor/XtWinLib/hxstd.h"
#include "vynor/XtWinLib/hxview.h"

namespace {

constexpr const char* kTag = "HXTblMsgHandler,lpI (hxwin)";
constexpr const char16_t* kClassName = u"HXTbl";
constexpr WORD kToolTemplate = 1075;
constexpr int kToolId = 65535;

// Shared by all table windows: their number and the cursors of sizing and moving.
int g_windows = 0;
HCURSOR g_cursors[3] = {};
bool g_registered = false;

void LoadClassCursors() {
  HINSTANCE resources = AfxGetResourceHandle();
  const WORD ids[3] = {IDC_XT_ROWSIZE, IDC_XT_COLSIZE, IDC_XT_MOVE};
  for (int i = 0; i < 3; ++i) g_cursors[i] = LoadCursor(resources, MAKEINTRESOURCE(ids[i]));
}

void FreeClassResources() {
  for (HCURSOR& cursor : g_cursors) {
    if (cursor) DestroyCursor(cursor);
    cursor = nullptr;
  }
  HXFreePatternBrushes();
  HXFreePens();
}

// The tool bar answers its labels' colour requests itself: transparent on light grey.
LRESULT CALLBACK ToolBarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC) {
    SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetStockObject(LTGRAY_BRUSH));
  }
  return HToolWndProc(window, message, wParam, lParam);
}

void LoseFocus(HXTblInfo* lpI) {
  if (!(lpI->lpT && (lpI->lpT->dwFlags & kHXTKeepSelection))) HXHideSelection(lpI);
  HXTNotify(lpI, XTN_KILLFOCUS, nullptr);
}

LRESULT OnSetFocus(HXTblInfo* lpI, HWND lost, BOOL* useDefault) {
  if (lost && IsChild(lpI->head.window, lost)) {
    *useDefault = TRUE;
    return 0;
  }
  if (HXTable* t = lpI->lpT) {
    if (!(t->dwFlags & kHXTKeepSelection)) HXShowSelection(lpI);
    if (HXEditState(lpI) == 6)
      HXCtlSetState(lpI, 5, TRUE);
    else if ((t->dwFlags & kHXTNoToolBar) && HXEditState(lpI) < 2)
      HXSetCurrent(lpI, lpI->ptCur[0], lpI->ptCur[1], FALSE, TRUE, FALSE);
  }
  HXTNotify(lpI, XTN_SETFOCUS, nullptr);
  return 1;
}

// A second view open on a first window's table. While it is open, the table ends only when
// neither window shows it any more, and then only when the first window owned it.
struct OpenView {
  HWND firstWindow;
  HXTblInfo* first;
  HWND viewWindow;
  HXTblInfo* view;
  HXTable* table;  // null once no window of the view shows it
  bool owned;      // the first window owned the table
};

// The open views, innermost last; they run on the windows' thread.
std::vector<OpenView*> g_views;

bool Shows(HWND window, const HXTblInfo* info, const HXTable* table) {
  return info && IsWindow(window) && HXTGetInfo(window) == info && info->lpT == table;
}

// A window of an open view other than the leaving one that still shows the table.
HXTblInfo* OtherShowing(const HXTable* table, const HXTblInfo* leaving) {
  for (const OpenView* v : g_views) {
    if (v->table != table) continue;
    if (v->first != leaving && Shows(v->firstWindow, v->first, table)) return v->first;
    if (v->view != leaving && Shows(v->viewWindow, v->view, table)) return v->view;
  }
  return nullptr;
}

// The window stops showing its table. A table that a window of an open view still shows
// reports to that window from now on; a shared table nobody shows any more ends when its first
// window owned it. Any other table ends when the window owns it.
void LetGo(HXTblInfo* lpI, bool owns) {
  HXTable* table = lpI->lpT;
  lpI->lpT = nullptr;
  const auto shared = [table](const OpenView* v) { return v->table == table; };
  if (std::none_of(g_views.begin(), g_views.end(), shared)) {
    if (owns) HXTDestroy(table);
    return;
  }
  if (HXTblInfo* other = OtherShowing(table, lpI)) {
    table->lpI = other;
    return;
  }
  const bool owned = std::any_of(g_views.begin(), g_views.end(), [&](const OpenView* v) { return shared(v) && v->owned; });
  for (OpenView* v : g_views)
    if (shared(v)) v->table = nullptr;
  if (owned) HXTDestroy(table);
}

LRESULT OnCreate(HWND window, const CREATESTRUCT* cs) {
  auto* lpI = static_cast<HXTblInfo*>(XTAlloc(sizeof(HXTblInfo), 0, kTag));
  if (!lpI) return 0;
  SendMessage(window, HCM_SETINFO, 0, reinterpret_cast<LPARAM>(lpI));
  if (cs->style & kHXStyleProtectOff) lpI->head.flags |= kHXProtectOff;
  if (cs->style & kHXStyleKeepTable) lpI->head.flags |= kHXKeepTable;
  lpI->bAbort = 0;
  if (g_windows == 0) LoadClassCursors();
  ++g_windows;
  lpI->head.window = window;
  lpI->head.notify = cs->hwndParent;
  lpI->head.id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(cs->hMenu));
  lpI->head.style = static_cast<DWORD>(cs->style);
  lpI->haColWidths = HANew(4, 0, 0, 0);
  lpI->haRowHeights = HANew(4, 0, 0, 0);
  lpI->haRecalc = HANew(4, 0, 0, 1);

  lpI->lpCreateParams = cs->lpCreateParams;
  HXTable* table = HXTCreate(kHXTVersion, lpI, nullptr, cs->lpszName, kHXTNewFlags, 50, 70, 0, 0, TRUE);
  lpI->lpCreateParams = nullptr;
  if (SendMessage(window, XTM_SETTABLE, 0, reinterpret_cast<LPARAM>(table)) != 0) return 0;
  HXTNotify(lpI, XTN_TABLESET, nullptr);
  if (cs->hwndParent && (cs->style & WS_POPUP)) EnableWindow(cs->hwndParent, FALSE);
  HXTblRefresh(lpI, TRUE);
  return 0;
}

// Records the window's rectangle for the dialog editor that hosts it.
void SaveCoordinates(HXTblInfo* lpI) {
  if ((lpI->head.flags & kHXProtectOff) || HHostKind(lpI->head.window) == 0) return;
  RECT r;
  GetWindowRect(lpI->head.window, &r);
  const std::string text = std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                           "," + std::to_string(r.bottom);
  const std::u16string value(text.begin(), text.end());
  QV_WritePrivateProfileString(u"DlgEditor", u"Coord", value.c_str(), u"XTEdit.ini");
}

void OnDestroy(HXTblInfo* lpI) {
  HWND window = lpI->head.window;
  const LONG style = GetWindowLong(window, GWL_STYLE);
  HWND parent = GetParent(window);
  if ((style & WS_POPUP) && parent) EnableWindow(parent, TRUE);
  if (!parent) PostQuitMessage(0);
  SaveCoordinates(lpI);
  if (HXEditState(lpI) == 6) lpI->head.flags = static_cast<WORD>((lpI->head.flags & ~kHXEditStateMask) | 5);
  HXCtlClose(lpI);
  HXTNotify(lpI, XTN_DESTROYING, nullptr);
  HXSetMenu(lpI, nullptr, nullptr);
  const bool owns = !(lpI->head.flags & kHXKeepTable);
  if (lpI->lpT)
    LetGo(lpI, owns);
  else if (owns)
    MessageBeep(0);
  if (--g_windows == 0) {
    FreeClassResources();
    // The clipboard's table file goes with the last table window.
    if (XTClipFileExists()) XTClipFileDelete();
  }
  SendMessage(window, HCM_SETINFO, 0, 0);
  HXRecBufFree(lpI);
  HAFree(lpI->haRecalc);
  HAFree(lpI->haColWidths);
  HAFree(lpI->haRowHeights);
  XTFree(lpI, kTag);
}

LRESULT OnCtlColor(HXTblInfo* lpI, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault) {
  HWND window = lpI->head.window;
  if (reinterpret_cast<HWND>(lParam) != window && IsWindow(lpI->head.notify))
    return SendMessage(window, message, wParam, reinterpret_cast<LPARAM>(window));
  *useDefault = TRUE;
  return 0;
}

}  // namespace

LRESULT CALLBACK HXTblWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return HDispatchMsg(window, message, wParam, lParam, HXTblMsgHandler, 0);
}

LRESULT HXTblMsgHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam, BOOL* useDefault,
                        HCtlHeader* info) {
  if (message == WM_CREATE) {
    *useDefault = TRUE;
    return OnCreate(window, reinterpret_cast<const CREATESTRUCT*>(lParam));
  }
  auto* lpI = reinterpret_cast<HXTblInfo*>(info);
  switch (message) {
    case WM_DESTROY:
      OnDestroy(lpI);
      break;
    case WM_SIZE:
      if (lpI->hWndTool) HToolLayout(lpI->hWndTool);
      if (lpI->lpT) {
        if (HXEditState(lpI) >= 4) HXCtlShowCtl(lpI);
        HXUpdateScrollBars(lpI);
      }
      break;
    case WM_SETFOCUS:
      return OnSetFocus(lpI, reinterpret_cast<HWND>(wParam), useDefault);
    case WM_KILLFOCUS:
      lpI->head.flags &= static_cast<WORD>(~kHXCaptured);
      LoseFocus(lpI);
      return 1;
    case WM_PAINT:
      // A framework view hands its paint context over in wParam.
      return lpI->lpT ? HXPaint(lpI, reinterpret_cast<HDC>(wParam)) : 1;
    case WM_ERASEBKGND:
      return lpI->lpT ? HXPaintBackground(lpI, reinterpret_cast<HDC>(wParam)) : 1;
    case WM_RENDERFORMAT:
      HXTblRenderClipboard(lpI, static_cast<UINT>(wParam));
      return 0;
    case WM_RENDERALLFORMATS:
      if (OpenClipboard(window)) {
        HXTblRenderClipboard(lpI, CF_UNICODETEXT);
        CloseClipboard();
      }
      return 0;
    case WM_SETCURSOR:
      if (HXTblOnSetCursor(lpI, LOWORD(lParam))) return 1;
      break;
    case WM_MOUSEMOVE:
      if (lpI->head.flags & kHXCaptured) HXTblOnMouseMove(lpI, static_cast<DWORD>(lParam));
      break;
    case WM_LBUTTONDOWN:
      HXTblOnLButtonDown(lpI, static_cast<DWORD>(lParam));
      return 0;
    case WM_LBUTTONUP:
      HXTblOnLButtonUp(lpI, static_cast<DWORD>(lParam));
      break;
    case WM_LBUTTONDBLCLK:
      HXTblOnLButtonDblClk(lpI, static_cast<DWORD>(lParam));
      break;
    case WM_GETDLGCODE:
      return HXTblOnGetDlgCode(lpI);
    case WM_KEYDOWN:
      return HXTblOnKeyDown(lpI, wParam, lParam, useDefault);
    case WM_COMMAND:
      return HXTblOnCommand(lpI, LOWORD(wParam));
    case WM_HSCROLL:
      HXTblOnHScroll(lpI, wParam);
      break;
    case WM_VSCROLL:
      HXTblOnVScroll(lpI, wParam);
      break;
    case WM_CHAR:
      if (lpI->lpT && lpI->hWndCtl) SendMessage(lpI->hWndCtl, WM_CHAR, wParam, lParam);
      break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      return OnCtlColor(lpI, message, wParam, lParam, useDefault);
    case XTM_CTLSETFOCUS:
      if (HXEditState(lpI) < 5) HXCtlStepState(lpI, 5);
      break;
    case XTM_CTLKILLFOCUS:
      HXCtlStepState(lpI, 4);
      if (GetFocus() != window) LoseFocus(lpI);
      break;
    case XTM_SETTABLE: {
      const int result = HXTblAttach(lpI, reinterpret_cast<HXTable*>(lParam));
      HXTNotify(lpI, XTN_TABLESET, nullptr);
      return result;
    }
    default:
      break;
  }
  *useDefault = TRUE;
  return 0;
}

void HXTblRegister(HINSTANCE instance) {
  if (g_registered) return;
  HSetLibInstance(instance);
  HWidgetStartup();
  HXStdRegister();
  HCURSOR cursor = LoadCursor(instance, MAKEINTRESOURCE(1077));
  HICON icon = LoadIcon(instance, MAKEINTRESOURCE(1077));
  HRegisterClass(CS_DBLCLKS | 0x4000, HXTblWndProc, 0, 4, instance, icon, cursor,
                 reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_WINDOW + 1)), nullptr, kClassName);
  g_registered = true;
}

int HXTblAttach(HXTblInfo* lpI, HXTable* table) {
  if (!lpI || !table) return -1;
  if (lpI->lpT && lpI->lpT != table) {
    HXCtlSetState(lpI, 0, TRUE);
    LetGo(lpI, true);
  }
  lpI->lpT = table;
  table->lpI = lpI;
  HXSetToolBar(lpI, (table->dwFlags & kHXTNoToolBar) != 0, FALSE);
  table->nFixedCols = std::min(table->nFixedCols, table->nCols);
  table->nFixedRows = std::min(table->nFixedRows, table->nRows);
  lpI->nLeftCol = table->nFixedCols;
  lpI->nTopRow = table->nFixedRows;
  lpI->nHScrollPos = lpI->nVScrollPos = 0;
  const int state = table->nCols > 0 && table->nRows > 0 ? 1 : 0;
  lpI->head.flags = static_cast<WORD>((lpI->head.flags & ~kHXEditStateMask) | state);
  const SHORT col = (table->dwFlags & kHXTWholeRows) ? -1 : 0;
  lpI->ptAnchor[0] = lpI->ptCur[0] = col;
  lpI->ptAnchor[1] = lpI->ptCur[1] = 0;
  HXBuildMenu(lpI, table->wPermit);
  HXTblRefresh(lpI, TRUE);
  return 0;
}

int HXSetToolBar(HXTblInfo* lpI, BOOL noToolBar, BOOL refresh) {
  const bool wasShown = lpI->hWndCtl && IsWindowVisible(lpI->hWndCtl);
  HXCtlClose(lpI);
  for (HWND& control : lpI->hWndCtls) {
    if (IsWindow(control)) DestroyWindow(control);
    control = nullptr;
  }
  lpI->hWndCtl = nullptr;
  if (noToolBar)
    lpI->lpT->dwFlags |= kHXTNoToolBar;
  else
    lpI->lpT->dwFlags &= ~kHXTNoToolBar;
  if (noToolBar) {
    if (lpI->hWndTool) DestroyWindow(lpI->hWndTool);
    lpI->hWndTool = nullptr;
  } else if (!lpI->hWndTool) {
    // The pane's template is optional: without it the table has no tool bar.
    HINSTANCE resources = AfxGetResourceHandle();
    if (FindResource(resources, MAKEINTRESOURCE(kToolTemplate), RT_DIALOG)) {
      lpI->hWndTool = HToolCreate(resources, MAKEINTRESOURCE(kToolTemplate), lpI->head.window, lpI->head.window,
                                  WS_CHILD | WS_VISIBLE, kToolId, 0, 0);
      if (lpI->hWndTool) HSubclass(lpI->hWndTool, ToolBarProc);
    }
  }
  if (wasShown) HXCtlSetState(lpI, 4, TRUE);
  if (refresh) HXTblRefresh(lpI, TRUE);
  return 0;
}

void HXSetMenu(HXTblInfo* lpI, HMENU oldMenu, HMENU newMenu) {
  HWND window = lpI->head.window;
  const bool topLevel = window && !(GetWindowLong(window, GWL_STYLE) & WS_CHILD);
  HMENU own = lpI->hMenu;
  if (own) {
    // A top-level window's table menu gives its items back first: its pop-ups may live on in
    // the window's menu bar.
    if (topLevel)
      while (RemoveMenu(own, 0, MF_BYPOSITION)) {
      }
    DestroyMenu(own);
  }
  lpI->hMenu = newMenu;
  if (!topLevel) return;
  HMENU bar = GetMenu(window);
  if (bar == oldMenu) return;
  SetMenu(window, oldMenu);
  if (bar && bar != own) DestroyMenu(bar);
}

int HXBuildMenu(HXTblInfo*, WORD) { return 1; }

namespace {

// The second view runs inside the caller's message loop: the quit request a parentless table
// window posts as it goes would end that loop too, so the view takes its own back and leaves one
// that was already waiting.
LRESULT CALLBACK ViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_DESTROY) return HXTblWndProc(window, message, wParam, lParam);
  MSG quit;
  const bool waiting = PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE);
  const LRESULT result = HXTblWndProc(window, message, wParam, lParam);
  if (waiting)
    PostQuitMessage(static_cast<int>(quit.wParam));
  else
    PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
  return result;
}

// Runs the messages while the view exists. A quit request ends the view and is posted again for
// the loop outside.
void RunView(HWND view) {
  MSG msg;
  while (IsWindow(view)) {
    if (!GetMessage(&msg, nullptr, 0, 0)) {
      DestroyWindow(view);
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

}  // namespace

int HXTblOpenView(HWND window) {
  HXTblInfo* lpI = HXTGetInfo(window);
  if (!lpI) return -1;
  HXTable* table = lpI->lpT;
  RECT r{};
  GetWindowRect(window, &r);
  InflateRect(&r, GetSystemMetrics(SM_CXFIXEDFRAME), GetSystemMetrics(SM_CYFIXEDFRAME));
  r.top -= GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU);
  // The creation parameter is read as a framework creation context: the record is attached
  // once the window exists.
  HWND view = CreateWindowEx(0, kClassName, u"Untitled",
                             WS_OVERLAPPEDWINDOW | WS_VISIBLE | kHXStyleProtectOff | kHXStyleKeepTable, r.left, r.top,
                             r.right - r.left, r.bottom - r.top, nullptr, nullptr, GetModuleHandle(nullptr), nullptr);
  if (!view) return 0;
  HSubclass(view, ViewProc);
  OpenView open{window, lpI, view, HXTGetInfo(view), table, !(lpI->head.flags & kHXKeepTable)};
  // The shared table's end is the open view's to decide; a table the view loads itself is the
  // view's own.
  if (open.view) open.view->head.flags &= static_cast<WORD>(~kHXKeepTable);
  if (table) SendMessage(view, XTM_SETTABLE, 0, reinterpret_cast<LPARAM>(table));
  g_views.push_back(&open);
  RunView(view);
  g_views.pop_back();
  if (open.table && Shows(window, lpI, open.table)) HXTblRefresh(lpI, TRUE);
  return 0;
}

int HXTblCount() { return g_windows; }

void HXTblForEachShowing(HXTblInfo* lpI, void (*operation)(HXTblInfo*, const void*), const void* context) {
  operation(lpI, context);
  for (const OpenView* v : g_views) {
    if (v->table != lpI->lpT) continue;
    if (v->first != lpI && Shows(v->firstWindow, v->first, lpI->lpT)) operation(v->first, context);
    if (v->view != lpI && Shows(v->viewWindow, v->view, lpI->lpT)) operation(v->view, context);
  }
}

HCURSOR HXTblCursor(int which) { return which >= 0 && which < 3 ? g_cursors[which] : nullptr; }
