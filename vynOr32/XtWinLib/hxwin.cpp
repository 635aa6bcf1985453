#include "vynor/XtWinLib/hxwin.h"

#include <algorithm>
#include <string>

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
  if (!(lpI->head.flags & kHXKeepTable)) {
    if (lpI->lpT)
      HXTDestroy(lpI->lpT);
    else
      MessageBeep(0);
  }
  lpI->lpT = nullptr;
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
      return lpI->lpT ? HXPaint(lpI, nullptr) : 1;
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
  if (HXTable* old = lpI->lpT) {
    HXCtlSetState(lpI, 0, TRUE);
    lpI->lpT = nullptr;
    HXTDestroy(old);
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

void HXSetMenu(HXTblInfo* lpI, HMENU, HMENU newMenu) {
  if (lpI->hMenu) DestroyMenu(lpI->hMenu);
  lpI->hMenu = newMenu;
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

// After the view: the first window gets the record back if it still shows the table; a table the
// first window owned and no longer shows (it went meanwhile) is freed now.
void ReturnTable(HWND window, HXTblInfo* lpI, HXTable* table, bool firstKeeps) {
  const bool firstAlive = IsWindow(window) && HXTGetInfo(window) == lpI;
  if (firstAlive && !firstKeeps) lpI->head.flags &= static_cast<WORD>(~kHXKeepTable);
  if (!table) return;
  if (firstAlive && lpI->lpT == table) {
    table->lpI = lpI;
    HXTblRefresh(lpI, TRUE);
  } else if (!firstKeeps) {
    HXTDestroy(table);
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
  // The view shows the first window's table: the first window keeps it while the view runs,
  // even when it goes meanwhile.
  const bool firstKeeps = (lpI->head.flags & kHXKeepTable) != 0;
  lpI->head.flags |= kHXKeepTable;
  if (table) SendMessage(view, XTM_SETTABLE, 0, reinterpret_cast<LPARAM>(table));
  RunView(view);
  ReturnTable(window, lpI, table, firstKeeps);
  return 0;
}

int HXTblCount() { return g_windows; }

HCURSOR HXTblCursor(int which) { return which >= 0 && which < 3 ? g_cursors[which] : nullptr; }
