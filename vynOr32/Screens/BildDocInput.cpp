// The screen document's pointer and key input: which element gets a press, move or release,
// the elements holding the left and the right button, the selection rectangle, dragging
// elements between screen windows, and the focus mark with its two navigation orders.
#include "platform/afx_resource.h"
#include "platform/ui.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/App/StatusWnd.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildView.h"

namespace {

// Input kinds of the element hit test.
constexpr int kHitLeft = 1;
// Also used to look for the drop target during a drag.
constexpr int kHitHover = -1;
constexpr int kHitRight = 2;
constexpr int kHitRightDouble = 3;
constexpr int kHitLeftDouble = 4;
// Cursors of the language library: drop allowed, drop refused.
constexpr WORD kCursorDropAllowed = 1080;
constexpr WORD kCursorDropRefused = 2385;
constexpr int kMarkOn = 1;
// The main window's focus-frame request: wParam 4021, lParam 0 asks, a frame sets it.
constexpr WPARAM kFocusFrameRequest = 4021;
constexpr int kMarkOff = -1;

// One pointer for all screen documents, so that a drag can begin in one window and end in another.
// Not null means that a drag is running; the element is not owned here.
CEleObj* g_pDragElement = nullptr;

HCURSOR DropCursor(BOOL bAllowed) {
  const WORD wId = bAllowed ? kCursorDropAllowed : kCursorDropRefused;
  // If the resource lacks the cursor, a system cursor stands in for it.
  if (HCURSOR hCursor = LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(wId))) return hCursor;
  return LoadCursor(nullptr, bAllowed ? IDC_ARROW : IDC_NO);
}

// Makes the screen's frame the main window's focus frame, when it is not.
void MakeFocusFrame(CWnd* pFrame) {
  CWnd* pMain = AfxGetMainWnd();
  if (pMain == nullptr || pFrame == nullptr) return;
  // Asking first avoids setting a frame that already is the focus frame.
  if (pMain->SendMessage(WM_USER, kFocusFrameRequest, 0) != reinterpret_cast<LRESULT>(pFrame))
    pMain->SendMessage(WM_USER, kFocusFrameRequest, reinterpret_cast<LPARAM>(pFrame));
}

// An element that offers no cursor cannot take the focus, even when it is visible.
BOOL IsFocusable(CEleObj& element) { return element.GetCursor() != nullptr && element.IsVisible(); }

}  // namespace

CEleObj* GetBildDragElement() { return g_pDragElement; }
void SetBildDragElement(CEleObj* pElement) { g_pDragElement = pElement; }

// Id 0 stands for none, both as input and as result. The order wraps: in 5, 8, 3 the id after 3 is
// 5 and the one before 5 is 3. Coming from 0, the search starts at the first or last entry; an id
// that is not in the order gives 0. Ids should be unique, since the first match decides.
LONG CEleOrderArray::NextId(LONG nCurrent, BOOL bForward) const {
  const INT_PTR nCount = GetSize();
  if (nCount == 0) return 0;
  if (nCurrent == 0) return bForward ? GetAt(0) : GetAt(nCount - 1);
  for (INT_PTR i = 0; i < nCount; ++i) {
    if (GetAt(i) != nCurrent) continue;
    if (bForward) return GetAt(i + 1 < nCount ? i + 1 : 0);
    return GetAt(i > 0 ? i - 1 : nCount - 1);
  }
  return 0;
}

CEleObj* CBildDoc::HitTest(CPoint point, int nKind) const {
  // The search runs from the tail, so where elements overlap the later list entry gets the input.
  for (POSITION pos = m_DynEleList.GetTailPosition(); pos != nullptr;)
    if (CEleObj* pHit = m_DynEleList.GetPrev(pos)->HitTest(point, nKind)) return pHit;
  return nullptr;
}

// ---- the left button, the selection rectangle and dragging ----

CEleObj* CBildDoc::DropTarget(CPoint point) const {
  // Takes a point in this view's client coordinates. Inside the own window this document is
  // searched; outside it, the document of the screen view under the pointer. Null means that there
  // is no element or no such view.
  if (m_pView == nullptr) return nullptr;
  CRect own;
  m_pView->GetWindowRect(&own);
  m_pView->ScreenToClient(&own);
  if (own.PtInRect(point)) return HitTest(point, kHitHover);
  CPoint screen = point;
  m_pView->ClientToScreen(&screen);
  CWnd* pUnder = CWnd::FromHandle(WindowFromPoint(screen));
  // FromHandle may return a temporary wrapper, on which the cast to CBildView would fail; the
  // permanent map yields the real view object.
  auto* pTarget = dynamic_cast<CBildView*>(CWnd::FromHandlePermanent(pUnder != nullptr ? pUnder->GetSafeHwnd() : nullptr));
  // The pointer may be over a child window of a view, so the direct parent is tried as well.
  if (pTarget == nullptr && pUnder != nullptr)
    pTarget = dynamic_cast<CBildView*>(CWnd::FromHandlePermanent(::GetParent(pUnder->GetSafeHwnd())));
  if (pTarget == nullptr || pTarget->GetDoc() == nullptr) return nullptr;
  pTarget->ScreenToClient(&screen);
  pTarget->UnzoomPoint(screen);
  return pTarget->GetDoc()->HitTest(screen, kHitHover);
}

// DrawFocusRect inverts pixels, so a second call with the same corners erases the frame. Each
// drawing therefore needs a matching call before a corner changes.
void CBildDoc::DrawRubber() const {
  if (m_pView == nullptr || m_pView->GetSafeHwnd() == nullptr) return;
  CRect rect(m_ptRubberStart, m_ptRubberEnd);
  // A drag up or to the left gives reversed corners.
  rect.NormalizeRect();
  CClientDC dc(m_pView);
  dc.DrawFocusRect(&rect);
}

void CBildDoc::TrackRubber(CPoint point) {
  // Erases the old frame while m_ptRubberEnd still holds the old corner; setting the new corner
  // first would leave the old frame on the screen.
  DrawRubber();
  m_ptRubberEnd = point;
  DrawRubber();
  CRect lasso(m_ptRubberStart, m_ptRubberEnd);
  lasso.NormalizeRect();
  // The selection is rebuilt on each move, so elements the rectangle has left drop out again.
  m_Selection.RemoveAll();
  for (POSITION pos = m_DynEleList.GetTailPosition(); pos != nullptr;) {
    CEleObj* pElement = m_DynEleList.GetPrev(pos);
    // Elements that cannot be operated are passed over with their mark untouched, while hidden or
    // locked ones lose it.
    if (!pElement->IsOperable()) continue;
    if (!pElement->IsVisible() || IsElementLocked(pElement)) {
      pElement->SetElementFocus(kMarkOff);
      continue;
    }
    CRect rect;
    pElement->GetRect(rect, TRUE, FALSE, TRUE);
    // The element must lie wholly inside. PtInRect excludes the right and bottom edges: a
    // rectangle of 0,0,100,100 does not take in an element of 10,10,100,50.
    if (lasso.PtInRect(rect.TopLeft()) && lasso.PtInRect(rect.BottomRight())) {
      pElement->SetElementFocus(kMarkOn);
      // Adding at the head while walking from the tail gives the selection the same order as the
      // element list.
      m_Selection.AddHead(pElement);
    } else {
      pElement->SetElementFocus(kMarkOff);
    }
  }
}

// Hovered elements and drop targets get screen coordinates through DoMouseMove, whereas the holder
// of the left button gets the view's own point, even when the pointer has left it.
void CBildDoc::OnMouseMove(UINT nFlags, CPoint point) {
  CProjekt* pProjekt = GetProjekt();
  const BOOL bCursorOn = pProjekt == nullptr || (pProjekt->GetDisplayFlags() & PROJEKT_DISPLAY_CURSOR) != 0;
  CPoint screen = point;
  if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr) m_pView->ClientToScreen(&screen);
  // Stays null when the project switches the cursor off and no drag is running; SetCursor then
  // hides the pointer.
  HCURSOR hCursor = nullptr;
  if (bCursorOn && GetBildDragElement() == nullptr) {
    if (CEleObj* pHit = HitTest(point, kHitLeft)) hCursor = pHit->GetCursor();
    if (CEleObj* pHover = HitTest(point, kHitHover)) pHover->DoMouseMove(nFlags, screen, 0);
    if (hCursor == nullptr) hCursor = LoadCursor(nullptr, IDC_ARROW);
  }
  if (m_pCapture != nullptr) m_pCapture->OnMouseMove(nFlags, point);
  if (m_bRubber) TrackRubber(point);
  // During a drag the usual hover step above is skipped; the element under the pointer gets the
  // move here and decides whether it accepts the drop.
  if (GetBildDragElement() != nullptr) {
    CEleObj* pTarget = DropTarget(point);
    BOOL bAllowed = FALSE;
    if (pTarget != nullptr) {
      pTarget->DoMouseMove(nFlags, screen, 0);
      bAllowed = pTarget->CanDrop(nFlags, screen);
    }
    hCursor = DropCursor(bAllowed);
  }
  SetCursor(hCursor);
}

void CBildDoc::OnLButtonDown(UINT nFlags, CPoint point) {
  CProjekt* pProjekt = GetProjekt();
  const BOOL bMouseFocus = pProjekt != nullptr && (pProjekt->GetDisplayFlags() & PROJEKT_DISPLAY_MOUSE_FOCUS) != 0;
  if (bMouseFocus && m_pView != nullptr) MakeFocusFrame(m_pView->GetFrameWnd());
  // A button that is already held keeps its element, and the press is not passed on a second time.
  if (m_pCapture == nullptr) {
    m_pCapture = HitTest(point, kHitLeft);
    // An element may refuse the press by returning FALSE. It then holds nothing, and the selection
    // rectangle may start below.
    if (m_pCapture != nullptr && !m_pCapture->DoLButtonDown(nFlags, point, 0)) m_pCapture = nullptr;
    if (m_pCapture != nullptr && bMouseFocus) SetFocusElement(m_pCapture);
  }
  if (m_pCapture != nullptr || pProjekt == nullptr || !pProjekt->IsLassoFlag()) return;
  m_bRubber = TRUE;
  // Both corners start at the press, and this first drawing is the one that the next TrackRubber
  // call erases.
  m_ptRubberStart = m_ptRubberEnd = point;
  DrawRubber();
}

void CBildDoc::OnLButtonUp(UINT nFlags, CPoint point) {
  if (GetBildDragElement() != nullptr) {
    SetBildDragElement(nullptr);
    // A target is found only when there is a view, so m_pView can be used inside the block.
    if (CEleObj* pTarget = DropTarget(point)) {
      CPoint screen = point;
      m_pView->ClientToScreen(&screen);
      pTarget->OnDrop(nFlags, screen);
    }
  }
  if (CEleObj* pHolder = m_pCapture) {
    // Cleared before the call, so that input arriving while the element handles its release finds
    // the button free.
    m_pCapture = nullptr;
    pHolder->DoLButtonUp(nFlags, point, 0);
  }
  if (m_bRubber) {
    // Drawn a second time at the same place, which removes the frame; the selection itself stays.
    DrawRubber();
    m_bRubber = FALSE;
  }
}

void CBildDoc::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (m_pCapture != nullptr) return;
  // Windows sends the double click in place of the second press, so the element must take the
  // button here for the following release to reach it. Unlike for a press, the handler's result is
  // not looked at.
  m_pCapture = HitTest(point, kHitLeftDouble);
  if (m_pCapture != nullptr) m_pCapture->DoLButtonDblClk(nFlags, point, 0);
}

// ---- the right button ----

void CBildDoc::OnRButtonDown(UINT nFlags, CPoint point) {
  // While a status popup is open or an element holds the right button, a further press does
  // nothing.
  if (m_pStatusWnd != nullptr || m_pRightCapture != nullptr) return;
  m_pRightCapture = HitTest(point, kHitRight);
  if (m_pRightCapture != nullptr) {
    if (!m_pRightCapture->DoRButtonDown(nFlags, point, 0)) m_pRightCapture = nullptr;
    // Returns even if the element refused the press: the screen's own status opens only where no
    // element was hit.
    return;
  }
  OpenScreenStatus(point);
}

void CBildDoc::OnRButtonUp(UINT nFlags, CPoint point) {
  // The release goes either to the holding element or to the popup. The screen's status is
  // therefore shown only while the button is down.
  if (CEleObj* pHolder = m_pRightCapture) {
    m_pRightCapture = nullptr;
    pHolder->DoRButtonUp(nFlags, point, 0);
    return;
  }
  CloseStatusWindow();
}

// ---- the status popups ----

void CBildDoc::OpenScreenStatus(CPoint point) {
  if (m_pView == nullptr) return;
  CString text = GetBildName();
  auto* pRT = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pRT != nullptr && pRT->GetPictureInfos() != nullptr) pRT->GetPictureInfos()->GetSecondNameOf(GetBildName(), text);
  m_pView->ClientToScreen(&point);
  OpenStatus(std::make_unique<CBildStatusWnd>(GetProjekt(), m_pView, point, text));
}

// The popup becomes the document's own only after its window has been created; on failure the
// object is destroyed on return and m_pStatusWnd stays as it was.
BOOL CBildDoc::OpenStatus(std::unique_ptr<CInfoStatusWnd> pWnd) {
  if (!pWnd->CreateStatus()) return FALSE;
  m_pStatusWnd = std::move(pWnd);
  return TRUE;
}

BOOL CBildDoc::ShowVariableStatus(const RECT& rect, CVariableRT* pVariable, BOOL bShowStatus) {
  // Only one status popup can be open at a time, so a second request is refused instead of
  // replacing the first.
  if (m_pStatusWnd != nullptr || m_pView == nullptr) return FALSE;
  CRect anchor(rect);
  m_pView->ClientToScreen(&anchor);
  return OpenStatus(std::make_unique<CKnlStatusWnd>(GetProjekt(), m_pView, anchor, pVariable, bShowStatus));
}

BOOL CBildDoc::ShowFunctionStatus(const RECT& rect, CFktBase* pFunction) {
  if (m_pStatusWnd != nullptr || m_pView == nullptr) return FALSE;
  CRect anchor(rect);
  m_pView->ClientToScreen(&anchor);
  return OpenStatus(std::make_unique<CFktStatusWnd>(GetProjekt(), m_pView, anchor, pFunction));
}

void CBildDoc::CloseStatusWindow() {
  // Moved out first, so m_pStatusWnd is already null while the window is being destroyed and a
  // nested call finds nothing to close. The object is deleted at the end of this method.
  std::unique_ptr<CInfoStatusWnd> pWnd = std::move(m_pStatusWnd);
  if (pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr) pWnd->DestroyWindow();
}

void CBildDoc::OnRButtonDblClk(UINT nFlags, CPoint point) {
  if (CEleObj* pHit = HitTest(point, kHitRightDouble)) pHit->DoRButtonDblClk(nFlags, point, 0);
}

// ---- the focus mark ----

BOOL CBildDoc::MarkFocus(POSITION pos) {
  // The position must be valid. The old mark is not removed here, so callers that change the focus
  // call UnmarkFocus first.
  m_posFocus = pos;
  m_EleList.GetAt(pos)->SetElementFocus(kMarkOn);
  return TRUE;
}

// Only the visible mark goes; m_posFocus is kept as the starting point for the next move.
void CBildDoc::UnmarkFocus() {
  if (m_posFocus != nullptr) m_EleList.GetAt(m_posFocus)->SetElementFocus(kMarkOff);
}

void CBildDoc::SetFocusElement(CEleObj* pElement) {
  const POSITION pos = m_EleList.Find(pElement);
  // An element outside the list, or the one that already has the focus, changes nothing.
  if (pos == nullptr || pos == m_posFocus) return;
  UnmarkFocus();
  MarkFocus(pos);
}

BOOL CBildDoc::ActivateFocus() {
  if (m_posFocus == nullptr) return FALSE;
  CEleObj* pElement = m_EleList.GetAt(m_posFocus);
  // Press and release follow directly on each other, so one key acts as a complete operation.
  pElement->ActivateByKey();
  pElement->ReleaseByKey();
  return TRUE;
}

// Without wrapping, the start itself is tested and the search ends at the end of the list. With
// wrapping, it begins behind the start and goes round once: in A, B, C with the start at C,
// forward tests A, then B, and gives null on reaching C.
POSITION CBildDoc::FindFocusable(POSITION start, BOOL bForward, BOOL bWrap) const {
  const auto step = [this, bForward](POSITION& pos) {
    if (bForward)
      m_EleList.GetNext(pos);
    else
      m_EleList.GetPrev(pos);
  };
  POSITION pos = start;
  if (bWrap) {
    step(pos);
    // In a list of one element this leads straight back to the start, and the loop below does not
    // run.
    if (pos == nullptr) pos = bForward ? m_EleList.GetHeadPosition() : m_EleList.GetTailPosition();
  }
  while (pos != nullptr && pos != (bWrap ? start : nullptr)) {
    if (IsFocusable(*m_EleList.GetAt(pos))) return pos;
    step(pos);
    if (pos == nullptr && bWrap) pos = bForward ? m_EleList.GetHeadPosition() : m_EleList.GetTailPosition();
  }
  return nullptr;
}

BOOL CBildDoc::MoveFocus(int nDirection) {
  switch (nDirection) {
    case -1:
      UnmarkFocus();
      return FALSE;
    case 0:
    case 1: {
      // Here 0 means forward and 1 backward; without a focus yet, the search starts at the
      // matching end of the list and includes it.
      const BOOL bForward = nDirection == 0;
      if (m_posFocus == nullptr) {
        const POSITION found =
            FindFocusable(bForward ? m_EleList.GetHeadPosition() : m_EleList.GetTailPosition(), bForward, FALSE);
        return found != nullptr ? MarkFocus(found) : FALSE;
      }
      UnmarkFocus();
      const POSITION found = FindFocusable(m_posFocus, bForward, TRUE);
      // Back at the old focus without another: it keeps the focus, untested.
      return MarkFocus(found != nullptr ? found : m_posFocus);
    }
    case 4:
      // Direction 4 puts the mark back on the remembered element, for instance after direction -1
      // has taken it off.
      if (m_posFocus != nullptr) return MarkFocus(m_posFocus);
      NavigateFocus(0, FALSE, u"");
      return FALSE;
    default:
      return FALSE;
  }
}

// Walks the order from the focused element and marks the first one that is focusable and also
// operable, a condition MoveFocus does not have. With order 5, 8, 3 and the focus on 8, forward
// tries 3, 5 and 8 and stops when 3 comes up again.
BOOL CBildDoc::NavigateOrder(const CEleOrderArray& order, BOOL bForward) {
  const LONG nCurrent = m_posFocus != nullptr ? static_cast<LONG>(m_EleList.GetAt(m_posFocus)->m_dwId) : 0;
  const LONG nFirst = order.NextId(nCurrent, bForward);
  if (nFirst == 0) return FALSE;
  LONG nCandidate = nFirst;
  do {
    POSITION pos = nullptr;
    CEleObj* pElement = FindElementByOrderId(nCandidate, &pos);
    // Ids without an element in this document are skipped like unsuitable elements.
    if (pElement != nullptr && IsFocusable(*pElement) && pElement->IsOperable()) return MarkFocus(pos);
    nCandidate = order.NextId(nCandidate, bForward);
  } while (nCandidate != nFirst && nCandidate != 0);
  // After a full round without a match the old position is dropped, so the next navigation starts
  // at an end of the order.
  m_posFocus = nullptr;
  return FALSE;
}

void CBildDoc::NavigateFocus(int nDirection, BOOL bByName, LPCWSTR pszName) {
  UnmarkFocus();
  if (bByName) {
    POSITION pos = nullptr;
    CEleObj* pElement = FindElementByName(pszName);
    if (pElement != nullptr) pos = m_EleList.Find(pElement);
    // The named element exists but cannot take the focus: the user hears a beep, and the old focus
    // gets its mark back below.
    if (pElement != nullptr && !IsFocusable(*pElement)) {
      MessageBeep(MB_OK);
      pos = nullptr;
    }
    if (pos != nullptr)
      MarkFocus(pos);
    else if (m_posFocus != nullptr)
      MarkFocus(m_posFocus);
    return;
  }
  if (nDirection < 0 || nDirection > 3) return;
  // Directions 0 and 1 go forward and back in m_OrderH, 3 and 2 forward and back in m_OrderV.
  const CEleOrderArray& order = nDirection <= 1 ? m_OrderH : m_OrderV;
  const BOOL bForward = nDirection == 0 || nDirection == 3;
  // Without a configured order the plain sequence of the element list is used.
  if (order.GetSize() == 0) {
    MoveFocus(bForward ? 0 : 1);
    return;
  }
  NavigateOrder(order, bForward);
}

// ---- commands and colours ----

void CBildDoc::OnBlinkAcknowledge() {
  for (POSITION pos = m_DynEleList.GetHeadPosition(); pos != nullptr;) {
    CEleObj* pElement = m_DynEleList.GetNext(pos);
    CPoint point;
    pElement->GetOriginPoint(point);
    // The command goes to all dynamic elements, hidden ones included, with a point one unit inside
    // the origin: 40,20 becomes 41,21.
    pElement->OnCommand(2, point + CPoint(1, 1));
  }
}

BOOL CBildDoc::OnCtlColor(HWND hControl, COLORREF& text, COLORREF& back) {
  for (POSITION pos = m_EleList.GetHeadPosition(); pos != nullptr;) {
    CEleObj* pElement = m_EleList.GetNext(pos);
    // The first element that owns the control supplies both colours. If none does, FALSE is
    // returned and text and back keep the caller's values.
    if (!pElement->OwnsWindow(hControl)) continue;
    pElement->GetWindowColors(text, back);
    return TRUE;
  }
  return FALSE;
}
