/*
 * Implements the frame window, with its menu, accelerator table and active view, and the view base
 * class that paints through OnDraw. The frame's pointer to its active view does not own it: the
 * view clears that pointer while its window is being destroyed and deletes itself afterwards in
 * PostNcDestroy. Views must therefore be created with new.
 */
#include "platform/afx_view.h"
#include "platform/afx_resource.h"
#include "platform/ui_accelerator.h"
#include "platform/ui_display.h"
#include "platform/ui_menu.h"
#include "platform/ui_resource.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNAMIC(CView, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_WM_CLOSE()
END_MESSAGE_MAP()

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  HMENU hMenu = nullptr;
  if (lpszMenuName && !(hMenu = ::LoadMenu(AfxFindResourceHandle(lpszMenuName, RT_MENU), lpszMenuName)))
    return FALSE;
  // CW_USEDEFAULT is the smallest int, so subtracting it from the 0 in rectDefault would overflow.
  const bool bDefault = rect.left == CW_USEDEFAULT && rect.top == CW_USEDEFAULT;
  const int cx = bDefault ? 0 : rect.right - rect.left;
  const int cy = bDefault ? 0 : rect.bottom - rect.top;
  if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, cx, cy,
                pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr, pContext)) {
    // A window destroys the menu attached to it; one that never got a window must be freed here.
    if (hMenu) ::DestroyMenu(hMenu);
    return FALSE;
  }
  if (hMenu) ::SetMenu(m_hWnd, hMenu);
  return TRUE;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // A frame without a given position covers the primary screen.
  if (cs.x == CW_USEDEFAULT && cs.y == CW_USEDEFAULT) {
    cs.x = 0;
    cs.y = 0;
    cs.cx = GetSystemMetrics(SM_CXSCREEN);
    cs.cy = GetSystemMetrics(SM_CYSCREEN);
  }
  return CWnd::PreCreateWindow(cs);
}

BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName) {
  m_hAccelTable = ::LoadAccelerators(AfxFindResourceHandle(lpszResourceName, RT_ACCELERATOR), lpszResourceName);
  return m_hAccelTable != nullptr;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  // TRUE means the keystroke became a command and must not be dispatched as well.
  if (m_hAccelTable && pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST &&
      ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg))
    return TRUE;
  return CWnd::PreTranslateMessage(pMsg);
}

void CFrameWnd::OnClose() { DestroyWindow(); }

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  m_pViewActive = pViewNew;
  if (pViewNew && bNotify) pViewNew->SetFocus();
}

namespace vyn {

CFrameWnd* ParentFrameOf(const CWnd* pWnd) {
  // The search starts at the parent, so a frame is never its own answer, and the nearest enclosing
  // frame wins.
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
  // Constructing the paint DC validates the update region; without it WM_PAINT would keep coming,
  // even for a view that draws nothing.
  CPaintDC dc(this);
  OnDraw(&dc);
}

void CView::OnDestroy() {
  // A frame never keeps a view that is gone as its active one.
  CFrameWnd* frame = GetParentFrame();
  // A frame that has since activated another view keeps that one.
  if (frame && frame->m_pViewActive == this) frame->m_pViewActive = nullptr;
  CWnd::OnDestroy();
}

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}
