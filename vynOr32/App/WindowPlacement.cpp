#include "vynor/App/WindowPlacement.h"

#include "platform/afx_gdi.h"
#include "platform/afx_wnd.h"
#include "platform/ui.h"
#include "vynor/App/Vynor.h"

namespace {

constexpr int kOffset = 10;

}  // namespace

SIZE ScreenSize() {
  if (const CVynor* pApp = CVynor::Get()) return {pApp->GetScreenWidth(), pApp->GetScreenHeight()};
  return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

void MoveWindowNearPoint(CWnd* pWnd, POINT point) {
  if (pWnd == nullptr || pWnd->m_hWnd == nullptr) return;
  CRect rect;
  pWnd->GetWindowRect(&rect);
  const int nWidth = rect.Width();
  const int nHeight = rect.Height();
  const SIZE screen = ScreenSize();
  int x = point.x + kOffset;
  int y = point.y + kOffset;
  if (x + nWidth > screen.cx) x = screen.cx - nWidth;
  if (y + nHeight > screen.cy) y = screen.cy - nHeight;
  pWnd->MoveWindow(x, y, nWidth, nHeight, TRUE);
}

BOOL ForEachChildWindow(HWND hWnd, CHILD_WINDOW_VISITOR pfnVisit, LPARAM lParam) {
  if (pfnVisit == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  HWND hChild = ::GetWindow(hWnd, GW_CHILD);
  if (hChild == nullptr) return FALSE;
  for (; hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    pfnVisit(hChild, lParam);
    ForEachChildWindow(hChild, pfnVisit, lParam);
  }
  return TRUE;
}

BOOL ScaleChildWindow(HWND hWnd, LPARAM lParam) {
  const auto& scale = *reinterpret_cast<const CWindowScale*>(lParam);
  RECT rect{};
  ::GetWindowRect(hWnd, &rect);
  ::MapWindowPoints(nullptr, ::GetParent(hWnd), reinterpret_cast<POINT*>(&rect), 2);
  const int nLeft = static_cast<int>(static_cast<float>(rect.left) * scale.x);
  const int nRight = static_cast<int>(static_cast<float>(rect.right) * scale.x);
  const int nTop = static_cast<int>(static_cast<float>(rect.top) * scale.y);
  const int nBottom = static_cast<int>(static_cast<float>(rect.bottom) * scale.y);
  ::MoveWindow(hWnd, nLeft, nTop, nRight - nLeft, nBottom - nTop, FALSE);
  return TRUE;
}

BOOL PlaceWindowByFractions(HWND hWnd, float fLeft, float fRight, float fTop, float fBottom) {
  RECT old{};
  ::GetWindowRect(hWnd, &old);
  const SIZE screen = ScreenSize();
  const auto part = [](LONG nWhole, float fFraction) { return static_cast<int>(static_cast<float>(nWhole) * fFraction); };
  const RECT placed = {part(screen.cx, fLeft), part(screen.cy, fTop), part(screen.cx, fRight),
                       part(screen.cy, fBottom)};
  ::MoveWindow(hWnd, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top, FALSE);
  const LONG nOldWidth = old.right - old.left;
  const LONG nOldHeight = old.bottom - old.top;
  // Without an old size there is no ratio to scale the children by.
  if (nOldWidth == 0 || nOldHeight == 0) return FALSE;
  CWindowScale scale;
  scale.x = static_cast<float>(placed.right - placed.left) / static_cast<float>(nOldWidth);
  scale.y = static_cast<float>(placed.bottom - placed.top) / static_cast<float>(nOldHeight);
  return ForEachChildWindow(hWnd, &ScaleChildWindow, reinterpret_cast<LPARAM>(&scale));
}
