/*
 * Answers small questions about windows, converts and places rectangles, and exchanges the value
 * of a date picker with a CTime. The functions share no state and do not build on each other;
 * those that take a rectangle change it in place.
 */
#include "qvtools/QV_WndHelp.h"

#include <algorithm>

#include "platform/afx_exception.h"
#include "platform/ui.h"
#include "platform/wstring.h"
#include "qvtools/QV_DebugApp.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_ToolsStrings.h"

namespace {

// Longest class name compared, without the terminator.
constexpr int kClassNameMax = 78;

}  // namespace

// The comparison is case-sensitive; if the class name cannot be read, the zeroed buffer compares
// as an empty name.
extern "C" BOOL c_ToolsIsWndFromClass(HWND hWnd, LPCWSTR pszClassName) {
  WCHAR name[kClassNameMax + 1] = {};
  GetClassName(hWnd, name, kClassNameMax + 1);
  return pszClassName && wcscmp(name, pszClassName) == 0;
}

// Without a parent the result is FALSE, but pRect still holds the screen coordinates.
extern "C" BOOL FunktionGetChildRect(HWND hWnd, RECT* pRect) {
  GetWindowRect(hWnd, pRect);
  HWND parent = GetParent(hWnd);
  if (!parent) return FALSE;
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(pRect), 2);
  return TRUE;
}

extern "C" BOOL c_FunktionClitocli(HWND hWndFrom, HWND hWndTo, RECT* pRect) {
  auto* corners = reinterpret_cast<POINT*>(pRect);
  for (int i = 0; i < 2; ++i) {
    ClientToScreen(hWndFrom, &corners[i]);
    ScreenToClient(hWndTo, &corners[i]);
  }
  return TRUE;
}

extern "C" HWND FunktionFindewindow(void*) {
  CWinThread* thread = AfxGetThread();
  return thread && thread->m_pMainWnd ? thread->m_pMainWnd->GetSafeHwnd() : nullptr;
}

// Gives null on a thread whose own thread object is not a CWinDebugApp.
extern "C" void* c_FunktionGetLPHaupt(void*) {
  const auto* app = dynamic_cast<CWinDebugApp*>(AfxGetThread());
  return app ? app->GetLPHaupt() : nullptr;
}

extern "C" BOOL FunktionCursorwait(void*, void*) { return TRUE; }

extern "C" HANDLE CopyScreenToDIB(void*) { return nullptr; }

extern "C" void QV_ClipOrCenterRectToMonitor(RECT* pRect, UINT nFlags) {
  if (!pRect) return;
  const LONG w = pRect->right - pRect->left;
  const LONG h = pRect->bottom - pRect->top;
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  if (!GetMonitorInfo(MonitorFromRect(pRect, MONITOR_DEFAULTTONEAREST), &mi)) return;
  const RECT& target = (nFlags & QV_MONITOR_WORKAREA) ? mi.rcWork : mi.rcMonitor;
  if (nFlags & QV_MONITOR_CENTER) {
    pRect->left = target.left + (target.right - target.left - w) / 2;
    pRect->top = target.top + (target.bottom - target.top - h) / 2;
  } else {
    // The size is kept. On a target from 0 to 1920 a rectangle 300 wide at 1800 moves to 1620; one
    // 2000 wide gives -80, which the outer max raises to 0, so an oversized rectangle overhangs at
    // the right or bottom.
    pRect->left = std::max(target.left, std::min(target.right - w, pRect->left));
    pRect->top = std::max(target.top, std::min(target.bottom - h, pRect->top));
  }
  pRect->right = pRect->left + w;
  pRect->bottom = pRect->top + h;
}

void QV_DDX_DateTimeCtrl(CDataExchange* pDX, int nIDC, CTime& value) {
  HWND picker = pDX->PrepareCtrl(nIDC);
  SYSTEMTIME st{};
  if (!pDX->m_bSaveAndValidate) {
    if (value.GetAsSystemTime(st)) DateTime_SetSystemtime(picker, GDT_VALID, &st);
    return;
  }
  // A picker with its check box cleared reports GDT_NONE, and the value stays as it was.
  if (DateTime_GetSystemtime(picker, &st) != GDT_VALID) return;
  // The field-wise constructor throws for a date the value cannot hold; the SYSTEMTIME one
  // would quietly give time 0 for a year before 1900.
  try {
    value = CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
  } catch (CException* e) {
    // The constructor threw before the assignment, so the value keeps its old content.
    e->Delete();
    QV_MessageBox(nullptr, IDS_QV_DATE_RANGE);
  }
}
