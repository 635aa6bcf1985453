#include "platform/afx_view.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNAMIC(CView, CWnd)

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  m_pViewActive = pViewNew;
  if (pViewNew && bNotify) pViewNew->SetFocus();
}

namespace vyn {

CFrameWnd* ParentFrameOf(const CWnd* pWnd) {
  for (CWnd* parent = pWnd ? pWnd->GetParent() : nullptr; parent; parent = parent->GetParent()) {
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) return frame;
  }
  return nullptr;
}

}  // namespace vyn

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_PAINT()
ON_WM_DESTROY()
ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
END_MESSAGE_MAP()

CFrameWnd* CView::GetParentFrame() const { return vyn::ParentFrameOf(this); }

void CView::OnInitialUpdate() { Invalidate(); }

void CView::PostNcDestroy() { delete this; }

void CView::OnPaint() {
  CPaintDC dc(this);
  OnDraw(&dc);
}

void CView::OnDestroy() {
  // A frame never keeps a view that is gone as its active one.
  CFrameWnd* frame = GetParentFrame();
  if (frame && frame->m_pViewActive == this) frame->m_pViewActive = nullptr;
  CWnd::OnDestroy();
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}
