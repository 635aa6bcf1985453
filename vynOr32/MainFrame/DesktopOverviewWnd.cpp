/*
 * Shows the desktop reduced to a small window, with the part visible in the main frame and the
 * outlines of the frames on it. VisiblePartChanged stores the visible part and brings the open
 * overviews up to date. Dragging with the right button scrolls the main frame, and releasing the
 * left button on a frame scrolls to that frame. Rectangles are kept in desktop pixels and scaled
 * to the client area for painting and hit testing; m_rcView alone is kept scaled. A created window
 * enters a shared list and deletes itself when it is destroyed.
 */
#include "vynor/MainFrame/DesktopOverviewWnd.h"

#include <algorithm>

#include "platform/ui.h"
#include "vynor/MainFrame/MainFrameTexts.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/MonitorRT.h"
#include "vynor/Screens/SchablonenPrototyp.h"
#include "vynor/Screens/TemplateList.h"

namespace {

constexpr DWORD kOverviewStyle = 0x54000000;  // child, visible, clip siblings

// The open overviews, newest first. The list doesn't own them: OnCreate adds a window and
// PostNcDestroy takes it out.
std::vector<CDesktopOverviewWnd*>& Overviews() {
  static std::vector<CDesktopOverviewWnd*> overviews;
  return overviews;
}

// Lives apart from the windows, so an overview opened later starts with the last reported part.
CRect& VisiblePart() {
  static CRect visible(0, 0, 0, 0);
  return visible;
}

CRect DesktopRect() {
  CRect rect;
  GetMonitorAdmin().GetDesktopRect(rect);
  return rect;
}

// The rectangles of the current project's frames, in pixels.
std::vector<CRect> ProjectFrameRects() {
  std::vector<CRect> rects;
  CProjekt* pProjekt = CProjektListe::Get().GetCurrentProjekt();
  const CTemplateList* pTemplates = pProjekt != nullptr ? pProjekt->GetTemplateList() : nullptr;
  if (pTemplates == nullptr) return rects;
  for (INT_PTR n = 0; n < pTemplates->GetCount(); ++n) {
    CRect rect;
    pTemplates->GetAt(n)->GetDesignRect(rect);
    CMonitorAdmin::ToDevice(pProjekt, rect);
    rects.push_back(rect);
  }
  return rects;
}

void Outline(CDC& dc, const CRect& rect, COLORREF color) {
  HBRUSH hBrush = CreateSolidBrush(color);
  FrameRectByFill(dc.GetSafeHdc(), &rect, hBrush);
  DeleteObject(hBrush);
}

}  // namespace

// Builds the frame from four strips one pixel thick. Right and bottom are exclusive: for 0, 0, 10,
// 5 the right strip covers x = 9 and the bottom strip y = 4. The first strip that fails ends the
// drawing with 0.
int FrameRectByFill(HDC hDC, const RECT* pRect, HBRUSH hBrush) {
  const RECT& r = *pRect;
  const RECT strips[] = {{r.left, r.top, r.right, r.top + 1},
                         {r.right - 1, r.top, r.right, r.bottom},
                         {r.left, r.bottom - 1, r.right, r.bottom},
                         {r.left, r.top, r.left + 1, r.bottom}};
  int nResult = 0;
  for (const RECT& strip : strips) {
    nResult = FillRect(hDC, &strip, hBrush);
    if (nResult == 0) return 0;
  }
  return nResult;
}

BEGIN_MESSAGE_MAP(CDesktopOverviewWnd, CWnd)
ON_WM_CREATE()
ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgnd)
ON_WM_PAINT()
ON_MESSAGE(WM_SETCURSOR, OnSetCursor)
ON_WM_SIZE()
ON_WM_RBUTTONDOWN()
ON_WM_RBUTTONUP()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

// ---- the command and the visible part ----

const std::vector<CDesktopOverviewWnd*>& CDesktopOverviewWnd::GetOverviews() { return Overviews(); }

const CRect& CDesktopOverviewWnd::GetVisiblePart() { return VisiblePart(); }

void CDesktopOverviewWnd::VisiblePartChanged(const CRect& visible) {
  // Has to be stored before the loop, since UpdateViewRect reads it from there.
  VisiblePart() = visible;
  for (CDesktopOverviewWnd* pOverview : Overviews()) pOverview->UpdateViewRect();
}

void CDesktopOverviewWnd::CloseAll() {
  // Works on a copy, because each DestroyWindow makes PostNcDestroy erase an entry from the real
  // list.
  const std::vector<CDesktopOverviewWnd*> overviews = Overviews();
  for (CDesktopOverviewWnd* pOverview : overviews) pOverview->DestroyWindow();
}

LRESULT CDesktopOverviewWnd::Command(const DESKTOP_OVERVIEW_PARAMS& params, CWnd* pMainFrame, CWnd* pClient) {
  // Mode 0 replaces the open overviews by a new one, mode 1 switches between open and closed, mode
  // 2 just closes. Other modes open a further overview beside those that exist.
  switch (params.dwMode) {
    case 0:
      CloseAll();
      break;
    case 1:
      if (!Overviews().empty()) {
        CloseAll();
        return 1;
      }
      break;
    case 2:
      CloseAll();
      return 1;
    default:
      break;
  }
  return Open(params, pMainFrame, pClient) != nullptr ? 1 : 0;
}

CDesktopOverviewWnd* CDesktopOverviewWnd::Open(const DESKTOP_OVERVIEW_PARAMS& params, CWnd* pMainFrame,
                                               CWnd* pClient) {
  auto* pOverview = new CDesktopOverviewWnd;
  // The desktop size and the project's frames are taken once, at opening. With dwStoredRects at 0
  // the frames are instead read from the client's child windows whenever they are needed.
  pOverview->m_rcDesktop = DesktopRect();
  pOverview->m_frames = ProjectFrameRects();
  pOverview->m_bLive = params.dwStoredRects == 0;
  pOverview->m_background = params.background;
  pOverview->m_view = params.view;
  pOverview->m_frame = params.frame;
  pOverview->m_highlight = params.highlight;
  pOverview->m_pClient = pClient;
  pOverview->m_pMainFrame = pMainFrame;
  CString title;
  title.LoadString(IDS_DESKTOP_OVERVIEW_TITLE);
  if (!pOverview->CreateEx(0, nullptr, title, params.dwStyle | kOverviewStyle, params.rect, pMainFrame, 0)) {
    // A window that was created went with its destruction already.
    if (!pOverview->m_bCreated) delete pOverview;
    return nullptr;
  }
  pOverview->UpdateViewRect();
  ::SetWindowPos(pOverview->GetSafeHwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return pOverview;
}

int CDesktopOverviewWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // From here on PostNcDestroy deletes the object, so its owner is now the window.
  m_bCreated = TRUE;
  Overviews().insert(Overviews().begin(), this);
  GetMonitorRTMap().AddRepaintWindow(GetSafeHwnd());
  return 0;
}

void CDesktopOverviewWnd::PostNcDestroy() {
  auto& overviews = Overviews();
  overviews.erase(std::remove(overviews.begin(), overviews.end(), this), overviews.end());
  GetMonitorRTMap().RemoveRepaintWindow(m_hWnd);
  // Has to stay last: the list and the repaint map must have let go of the window, and no member
  // may be used afterwards.
  if (m_bCreated) delete this;
}

// ---- scale ----

BOOL CDesktopOverviewWnd::CanScale() const {
  // Callers check this before they scale, since desktop and client sizes serve as divisors.
  if (GetSafeHwnd() == nullptr || m_rcDesktop.right <= 0 || m_rcDesktop.bottom <= 0) return FALSE;
  CRect client;
  GetClientRect(&client);
  return client.Width() > 0 && client.Height() > 0;
}

CRect CDesktopOverviewWnd::Scaled(const CRect& desktop) const {
  CRect client;
  GetClientRect(&client);
  // Measures from desktop origin 0, with right and bottom as the full extent. A client 480 wide
  // for a desktop 1920 wide gives 0.25, so x = 800 lands at 200.
  const float fX = static_cast<float>(client.Width()) / static_cast<float>(m_rcDesktop.right);
  const float fY = static_cast<float>(client.Height()) / static_cast<float>(m_rcDesktop.bottom);
  return CRect(static_cast<int>(static_cast<float>(desktop.left) * fX),
               static_cast<int>(static_cast<float>(desktop.top) * fY),
               static_cast<int>(static_cast<float>(desktop.right) * fX),
               static_cast<int>(static_cast<float>(desktop.bottom) * fY));
}

void CDesktopOverviewWnd::UpdateViewRect() {
  // Without a usable scale the view becomes empty, and OnPaint then fills just the background.
  m_rcView = CanScale() ? Scaled(VisiblePart()) : CRect(0, 0, 0, 0);
  if (GetSafeHwnd() != nullptr) {
    Invalidate(FALSE);
    // Paints at once, so the view keeps up while the main frame is being scrolled.
    UpdateWindow();
  }
}

void CDesktopOverviewWnd::OnSize(UINT, int, int) { UpdateViewRect(); }

// ---- painting ----

LRESULT CDesktopOverviewWnd::OnEraseBkgnd(WPARAM, LPARAM) { return TRUE; }

std::vector<CRect> CDesktopOverviewWnd::Frames() const {
  if (!m_bLive) return m_frames;
  std::vector<CRect> frames;
  if (m_pClient == nullptr || m_pClient->GetSafeHwnd() == nullptr) return frames;
  // Windows lists child windows from the top of the stacking order down. Painting and hit testing
  // rely on this order.
  for (HWND hChild = ::GetWindow(m_pClient->GetSafeHwnd(), GW_CHILD); hChild != nullptr;
       hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    CRect rect;
    ::GetWindowRect(hChild, &rect);
    m_pClient->ScreenToClient(&rect);
    frames.push_back(rect);
  }
  return frames;
}

void CDesktopOverviewWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  if (!CanScale()) {
    dc.FillSolidRect(&client, m_background);
    return;
  }
  // Background erasing is switched off, so these fills have to cover the whole client. View and
  // background are filled without overlap, which avoids flicker, and restoring the context lifts
  // the clipping so that frames can be drawn across the view.
  const int nSaved = dc.SaveDC();
  dc.FillSolidRect(&m_rcView, m_view);
  dc.ExcludeClipRect(&m_rcView);
  dc.FillSolidRect(&client, m_background);
  dc.RestoreDC(nSaved);
  if (!m_rcHighlight.IsRectEmpty()) {
    const CRect highlight = Scaled(m_rcHighlight);
    Outline(dc, highlight, m_highlight);
    // Keeps the outlines that follow from painting over the highlighted frame.
    dc.ExcludeClipRect(&highlight);
  }
  for (const CRect& frame : Frames()) {
    const CRect scaled = Scaled(frame);
    Outline(dc, scaled, m_frame);
    // Live frames come topmost first, so cutting each out hides what lies behind it. Stored frames
    // are outlined in full.
    if (m_bLive) dc.ExcludeClipRect(&scaled);
  }
}

LRESULT CDesktopOverviewWnd::OnSetCursor(WPARAM, LPARAM lParam) {
  // Outside the client area the default handling picks the cursor.
  if (LOWORD(lParam) != HTCLIENT) return Default();
  CPoint point;
  ::GetCursorPos(&point);
  ScreenToClient(&point);
  ::SetCursor(::LoadCursor(nullptr, m_rcView.PtInRect(point) ? IDC_SIZEALL : IDC_ARROW));
  return TRUE;
}

// ---- dragging and clicking ----

CRect CDesktopOverviewWnd::HitTest(POINT point) const {
  if (!CanScale()) return CRect(0, 0, 0, 0);
  // The first match wins, which is the topmost window for live frames. The result is in desktop
  // pixels, ready for scrolling, and an empty rectangle means no hit.
  for (const CRect& frame : Frames())
    if (Scaled(frame).PtInRect(point)) return frame;
  return CRect(0, 0, 0, 0);
}

// The scroll range is what doesn't fit the main frame: a desktop 3840 wide and a frame 1920 wide
// leave 1920. It never goes below 0, as the clamping in ScrollMainFrame needs, and it has to be
// computed before that call.
void CDesktopOverviewWnd::ComputeRanges() {
  CRect main(0, 0, 0, 0);
  if (m_pMainFrame != nullptr) m_pMainFrame->GetClientRect(&main);
  m_nRangeX = std::max<int>(0, m_rcDesktop.Width() - main.Width());
  m_nRangeY = std::max<int>(0, m_rcDesktop.Height() - main.Height());
}

void CDesktopOverviewWnd::ScrollMainFrame(int x, int y) {
  if (m_pMainFrame == nullptr) return;
  x = std::clamp(x, 0, m_nRangeX);
  y = std::clamp(y, 0, m_nRangeY);
  // Sends the messages a scroll bar would send when its thumb is dropped at the position, so the
  // main frame scrolls in its usual way.
  m_pMainFrame->SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, x));
  m_pMainFrame->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, y));
}

void CDesktopOverviewWnd::OnRButtonDown(UINT, POINT point) {
  // A drag starts just on the rectangle of the visible part.
  if (!CanScale() || !m_rcView.PtInRect(point)) return;
  SetCapture();
  m_bRightDrag = TRUE;
  m_ptStart = point;
  m_ptOrigin = CPoint(0, 0);
  if (m_pClient != nullptr && m_pMainFrame != nullptr) {
    CRect client;
    m_pClient->GetWindowRect(&client);
    m_pMainFrame->ScreenToClient(&client);
    // The scroll position at the start, with its sign reversed: a client lying 300 pixels left of
    // the main frame's edge gives -300. Subtracting it in OnMouseMove yields 300 plus the distance
    // dragged.
    m_ptOrigin = client.TopLeft();
  }
  ComputeRanges();
  CRect area;
  GetClientRect(&area);
  // Confines the pointer so that the view can't be dragged out of the overview. With the pointer
  // at 50, the view from 40 to 80 and a client width of 200, x may go from 10 to 170, which puts
  // the view at the left and right edge.
  CRect clip(point.x - m_rcView.left, point.y - m_rcView.top, point.x + area.right - m_rcView.right + 1,
             point.y + area.bottom - m_rcView.bottom + 1);
  ClientToScreen(&clip);
  ::ClipCursor(&clip);
}

void CDesktopOverviewWnd::OnRButtonUp(UINT, POINT) {
  // Cursor clipping holds for the whole screen, so a drag begun here must lift it again; other
  // releases pass by.
  if (!m_bRightDrag) return;
  ::ClipCursor(nullptr);
  ReleaseCapture();
  m_bRightDrag = FALSE;
}

void CDesktopOverviewWnd::OnLButtonDown(UINT, POINT point) {
  SetCapture();
  m_bLeftDrag = TRUE;
  // The capture is taken even when no frame is hit, so the button can go down beside a frame and
  // be moved onto it.
  m_rcHighlight = HitTest(point);
  if (!m_rcHighlight.IsRectEmpty()) Invalidate(FALSE);
}

void CDesktopOverviewWnd::OnMouseMove(UINT, POINT point) {
  if (m_bRightDrag && CanScale()) {
    CRect client;
    GetClientRect(&client);
    // Converts the distance from the start of the drag to desktop pixels: 5 pixels in a client 192
    // wide are 50 on a desktop 1920 wide. Measuring from the start keeps rounding errors from
    // adding up, and the 64-bit product can't overflow.
    const int dx = static_cast<int>(static_cast<LONGLONG>(point.x - m_ptStart.x) * m_rcDesktop.right / client.Width());
    const int dy = static_cast<int>(static_cast<LONGLONG>(point.y - m_ptStart.y) * m_rcDesktop.bottom / client.Height());
    ScrollMainFrame(dx - m_ptOrigin.x, dy - m_ptOrigin.y);
  } else if (m_bLeftDrag) {
    const CRect hit = HitTest(point);
    // Repaints just when the pointer reaches another frame or leaves one.
    if (hit != m_rcHighlight) {
      m_rcHighlight = hit;
      Invalidate(FALSE);
    }
  }
}

void CDesktopOverviewWnd::OnLButtonUp(UINT, POINT point) {
  if (!m_bLeftDrag) return;
  m_rcHighlight.SetRectEmpty();
  ReleaseCapture();
  m_bLeftDrag = FALSE;
  Invalidate(FALSE);
  // The place of the release decides, not that of the press. Letting go beside the frames scrolls
  // nothing.
  const CRect hit = HitTest(point);
  if (hit.IsRectEmpty()) return;
  ComputeRanges();
  // Brings the frame's upper left corner to the main frame's corner, as far as the range allows.
  ScrollMainFrame(hit.left, hit.top);
}
