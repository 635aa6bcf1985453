#include "vynor/Screens/BildView.h"

#include <algorithm>

#include "qvtools/QV_Thread.h"
#include "vynor/Screens/BildDoc.h"

BEGIN_MESSAGE_MAP(CBildView, CWnd)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CBildView::CBildView(CProjekt* pProjekt) : m_pDestroyedCell(new DWORD(0)), m_Projekt(pProjekt) {}

CBildView::~CBildView() {
  if (m_pDestroyedCell) {
    // The caller of a running modal step holds the cell and frees it.
    if (m_bInModal)
      *m_pDestroyedCell = 1;
    else
      delete m_pDestroyedCell;
  }
  if (m_pDoc && AfxGetApp()) m_pDoc->DeleteOrDefer();
  m_pDoc = nullptr;
}

BOOL CBildView::GetZoom(float& fX, float& fY) const {
  fX = m_fZoomX;
  fY = m_fZoomY;
  return m_fZoomX != 1.0F || m_fZoomY != 1.0F;
}

namespace {

LONG Scaled(LONG v, float fFactor) { return static_cast<LONG>(static_cast<float>(v) * fFactor); }
LONG Unscaled(LONG v, float fFactor) { return static_cast<LONG>(static_cast<float>(v) / fFactor); }

constexpr DWORD kMinDrawingWait = 100;
constexpr DWORD kMaxDrawingWait = 500;

DWORD BlinkPeriod(LONG nBlinkCount) { return static_cast<DWORD>(std::max<LONG>(nBlinkCount, 1)) * 100; }

}  // namespace

DWORD CBildView::DrawingWait(LONG nBlinkCount, DWORD dwNow, BOOL bMilliSek) {
  const DWORD dwMax = bMilliSek ? kMinDrawingWait : kMaxDrawingWait;
  const DWORD dwPeriod = BlinkPeriod(nBlinkCount);
  const DWORD dwToBoundary = std::max(dwPeriod - dwNow % dwPeriod, kMinDrawingWait);
  return std::min(dwToBoundary, dwMax);
}

int CBildView::BlinkPhase(LONG nBlinkCount, DWORD dwNow) { return static_cast<int>(dwNow / BlinkPeriod(nBlinkCount) % 2); }

void CBildView::ZoomPoint(POINT& pt) const {
  pt.x = Scaled(pt.x, m_fZoomX);
  pt.y = Scaled(pt.y, m_fZoomY);
}

void CBildView::ZoomRect(RECT& rect) const {
  rect.left = Scaled(rect.left, m_fZoomX);
  rect.right = Scaled(rect.right, m_fZoomX);
  rect.top = Scaled(rect.top, m_fZoomY);
  rect.bottom = Scaled(rect.bottom, m_fZoomY);
}

void CBildView::UnzoomPoint(POINT& pt) const {
  pt.x = Unscaled(pt.x, m_fZoomX);
  pt.y = Unscaled(pt.y, m_fZoomY);
}

void CBildView::CloseFrame() {
  if (m_pFrameWnd) m_pFrameWnd->SendMessage(WM_CLOSE);
}

void CBildView::NotifyFrameClosing() {
  if (m_pFrameWnd) m_pFrameWnd->SendMessage(WM_FRAME_VIEW_NOTIFY, FRAME_VIEW_CLOSING);
}

void CBildView::ReleaseBusy() {
  if (m_nBusy > 0) --m_nBusy;
  if (m_nBusy == 0 && m_bDestroyPending) DestroyWindow();
}

BOOL CBildView::DestroyWindow() {
  if (!IsBusy()) {
    NotifyFrameClosing();
    return CWnd::DestroyWindow();
  }
  if (m_bDestroyPending) return FALSE;
  NotifyFrameClosing();
  ShowWindow(SW_HIDE);
  SetParent(nullptr);
  m_pFrameWnd = nullptr;
  m_bDestroyPending = TRUE;
  return FALSE;
}

void CBildView::OnDestroy() {
  if (m_pDoc) m_pDoc->DeleteOrDefer();
  m_pDoc = nullptr;
  CWnd::OnDestroy();
}

void CBildView::PostNcDestroy() {
  CWnd::PostNcDestroy();
  delete this;
}

BOOL CBildView::WasDestroyedDuringModal(DWORD* pCell) {
  if (!c_qvtoolsMultitasking(0, 0)) return TRUE;
  if (pCell && *pCell != 0) {
    delete pCell;
    return TRUE;
  }
  return FALSE;
}
