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
