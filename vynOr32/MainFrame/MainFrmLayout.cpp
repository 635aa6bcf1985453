// The main frame's layout: the client window spans the project's desktop (at least the main-frame
// size); when the desktop is larger than the frame, the frame scrolls it with its own scroll bars
// in the monitor administration's scroll mode, or keeps the client window's offsets otherwise.
#include <algorithm>

#include "platform/ui.h"
#include "vynor/App/Vynor.h"
#include "vynor/MainFrame/DesktopOverviewWnd.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Screens/MonitorAdmin.h"

namespace {

CRect DesktopRect() {
  CRect rect;
  GetMonitorAdmin().GetDesktopRect(rect);
  return rect;
}

// The new position of a bar for a scroll code; a line is a hundredth of the range and a page a
// tenth, each at least 1.
int ScrollTarget(UINT nCode, int nThumb, int nMin, int nMax, int nCurrent) {
  const int nLine = std::max(1, (nMax - nMin) / 100);
  const int nPage = std::max(1, (nMax - nMin) / 10);
  switch (nCode) {
    case SB_LINEUP:
      return std::max(nMin, nCurrent - nLine);
    case SB_LINEDOWN:
      return std::min(nMax, nCurrent + nLine);
    case SB_PAGEUP:
      return std::max(nMin, nCurrent - nPage);
    case SB_PAGEDOWN:
      return std::min(nMax, nCurrent + nPage);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
      return nThumb;
    case SB_TOP:
      return nMin;
    case SB_BOTTOM:
      return nMax;
    default:
      return nCurrent;
  }
}

// Tells the desktop overviews the part of the desktop that the frame's client area shows.
void ReportVisiblePart(CWnd& frame, CWnd& client) {
  if (!client.m_hWnd) return;
  CRect area;
  frame.GetClientRect(&area);
  CRect placed;
  client.GetWindowRect(&placed);
  frame.ScreenToClient(&placed);
  area.OffsetRect(-placed.left, -placed.top);
  CDesktopOverviewWnd::VisiblePartChanged(area);
}

}  // namespace

LRESULT CMainFrame::OnCreateClient(WPARAM, LPARAM) {
  if (m_pClient->m_hWnd) return 1;
  CRect rect = DesktopRect();
  if (CVynor* pApp = CVynor::Get()) {
    rect.right = std::max<LONG>(rect.right, rect.left + pApp->GetScreenWidth());
    rect.bottom = std::max<LONG>(rect.bottom, rect.top + pApp->GetScreenHeight());
  }
  m_pClient->CreateEx(0, u"MDICLIENT", nullptr, 0x56000000, rect, this, 0);
  ReportVisiblePart(*this, *m_pClient);
  return 1;
}

void CMainFrame::OnSize(UINT nType, int cx, int cy) {
  CFrameWnd::OnSize(nType, cx, cy);
  if (m_bLayoutBusy) return;
  m_bLayoutBusy = TRUE;
  const CRect desktop = DesktopRect();
  const BOOL bScroll = GetMonitorAdmin().IsScroll();
  int nWidth = cx, nHeight = cy, nOffsetX = 0, nOffsetY = 0;
  if (!bScroll) {
    if (m_pClient->m_hWnd) {
      CRect client;
      m_pClient->GetWindowRect(&client);
      ScreenToClient(&client);
      nOffsetX = -client.left;
      nOffsetY = -client.top;
    }
  } else {
    const int nBarWidth = GetSystemMetrics(SM_CXVSCROLL), nBarHeight = GetSystemMetrics(SM_CYHSCROLL);
    const DWORD dwStyle = GetStyle();
    if (dwStyle & WS_VSCROLL) nWidth += nBarWidth;
    if (dwStyle & WS_HSCROLL) nHeight += nBarHeight;
    // A horizontal bar is counted once: when the vertical bar's room makes it needed only then.
    const bool bHorizontal = nWidth < desktop.right;
    if (bHorizontal) nHeight -= nBarHeight;
    if (nHeight < desktop.bottom) nWidth -= nBarWidth;
    if (!bHorizontal && nWidth < desktop.right) nHeight -= nBarHeight;
    nOffsetX = ::GetScrollPos(m_hWnd, SB_HORZ);
    nOffsetY = ::GetScrollPos(m_hWnd, SB_VERT);
  }
  const int nRangeX = std::max<int>(0, desktop.right - nWidth), nRangeY = std::max<int>(0, desktop.bottom - nHeight);
  if (bScroll) {
    ::SetScrollRange(m_hWnd, SB_HORZ, 0, nRangeX, TRUE);
    ::SetScrollRange(m_hWnd, SB_VERT, 0, nRangeY, TRUE);
  }
  if (nOffsetX > nRangeX) ScrollClient(SB_HORZ, SB_THUMBPOSITION, nRangeX);
  if (nOffsetY > nRangeY) ScrollClient(SB_VERT, SB_THUMBPOSITION, nRangeY);
  ReportVisiblePart(*this, *m_pClient);
  m_bLayoutBusy = FALSE;
}

LRESULT CMainFrame::OnHScroll(WPARAM wParam, LPARAM) {
  ScrollClient(SB_HORZ, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
  return 0;
}

LRESULT CMainFrame::OnVScroll(WPARAM wParam, LPARAM) {
  ScrollClient(SB_VERT, LOWORD(wParam), static_cast<SHORT>(HIWORD(wParam)));
  return 0;
}

void CMainFrame::ScrollClient(int nBar, UINT nCode, int nThumb) {
  if (!m_pClient->m_hWnd) return;
  int nMin = 0, nMax = 0;
  ::GetScrollRange(m_hWnd, nBar, &nMin, &nMax);
  const int nPos = ScrollTarget(nCode, nThumb, nMin, nMax, ::GetScrollPos(m_hWnd, nBar));
  ::SetScrollPos(m_hWnd, nBar, nPos, TRUE);
  CRect client;
  m_pClient->GetWindowRect(&client);
  ScreenToClient(&client);
  const int x = nBar == SB_HORZ ? -nPos : client.left, y = nBar == SB_VERT ? -nPos : client.top;
  m_pClient->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_pClient->Invalidate();
  ReportVisiblePart(*this, *m_pClient);
}
