/*
 * Shows the full text of a list item in a popup laid over it when the item needs more room than it
 * has. Mouse moves and selection changes lead to UpdateTip, which compares the needed rectangle
 * with the item's own and shows or hides the tip. GetItemNeededRect returns the item's own
 * rectangle here, so a tip appears only with an override that reports a different one. The tip
 * stores an item index and fetches text and font from the list when painting, so it is hidden
 * before the list's content changes.
 */
#include "vynor/App/TipListBox.h"

#include "platform/afx_gdi.h"
#include "platform/framework_threads.h"
#include "platform/ui.h"

BEGIN_MESSAGE_MAP(CListItemTip, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CTipListBox, CListBox)
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_KILLFOCUS()
ON_WM_DESTROY()
ON_CONTROL_REFLECT(LBN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

namespace {

// The static registers the class on the first call and keeps the name alive for the returned
// pointer.
LPCTSTR TipWindowClass() {
  static const CString name = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW);
  return name;
}

int ScreenWidth() {
  CWnd* pMain = AfxGetMainWnd();
  CClientDC dc(pMain != nullptr && pMain->GetSafeHwnd() != nullptr ? pMain : nullptr);
  return dc.GetDeviceCaps(HORZRES);
}

}  // namespace

// ---- CListItemTip ----

BOOL CListItemTip::Create(CTipListBox* pOwner) {
  // Set before the window is created, because OnPaint asks the owner for font and text.
  m_pOwner = pOwner;
  return CreateEx(0, TipWindowClass(), u"", WS_POPUP | WS_BORDER, 0, 0, 0, 0, pOwner->GetSafeHwnd(), nullptr);
}

void CListItemTip::Show(const CRect& rect, int nItem) {
  // The text is repainted only for another item, which avoids flicker while the mouse moves within
  // one.
  if (nItem != m_nItem) {
    m_nItem = nItem;
    Invalidate(TRUE);
  }
  CRect current;
  GetWindowRect(&current);
  // The tip is shown without activation so that the list keeps the focus; losing it would hide the
  // tip again.
  UINT nFlags = SWP_SHOWWINDOW | SWP_NOACTIVATE;
  if (current == rect) nFlags |= SWP_NOMOVE | SWP_NOSIZE;
  ::SetWindowPos(m_hWnd, HWND_TOPMOST, rect.left, rect.top, rect.Width(), rect.Height(), nFlags);
}

void CListItemTip::OnPaint() {
  CPaintDC dc(this);
  if (m_pOwner == nullptr) return;
  // The list's own font makes the tip line up with the item. A null result means the system font,
  // and the DC then keeps its default.
  const auto hFont = reinterpret_cast<HFONT>(m_pOwner->SendMessage(WM_GETFONT));
  HGDIOBJ hOld = hFont != nullptr ? ::SelectObject(dc.m_hDC, hFont) : nullptr;
  dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
  CRect client;
  GetClientRect(&client);
  dc.FillRect(&client, CBrush::FromHandle(GetSysColorBrush(COLOR_INFOBK)));
  CString text;
  if (m_nItem >= 0) m_pOwner->GetText(m_nItem, text);
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(1, -1, text);
  if (hOld != nullptr) ::SelectObject(dc.m_hDC, hOld);
}

// ---- CTipListBox ----

void CTipListBox::GetItemNeededRect(int nItem, CRect& rect) { GetItemRect(nItem, &rect); }

// Item rectangles can reach beyond the visible part of the list, so the point must first lie in
// the client area. The items are then tested in turn, which takes longer the further down the hit
// is.
int CTipListBox::ItemAt(CPoint point) const {
  CRect client;
  GetClientRect(&client);
  if (!client.PtInRect(point)) return kNoItem;
  for (int nItem = 0; nItem < GetCount(); ++nItem) {
    CRect item;
    GetItemRect(nItem, &item);
    if (item.PtInRect(point)) return nItem;
  }
  return kNoItem;
}

void CTipListBox::UpdateTip(int nItem) {
  // The popup is created on first need; if that fails, the list goes on without a tip.
  if (m_tip.GetSafeHwnd() == nullptr && !m_tip.Create(this)) return;
  if (nItem == kNoItem) {
    m_tip.Hide();
  } else {
    CRect needed, item;
    GetItemNeededRect(nItem, needed);
    GetItemRect(nItem, &item);
    if (needed == item) {
      m_tip.Hide();
    } else {
      ClientToScreen(&needed);
      const int nScreen = ScreenWidth();
      // On a screen 1024 wide, a tip from 900 to 1100 moves by -76 to 824 to 1024. The left edge
      // is checked last, so a tip wider than the screen shows the start of its text.
      if (needed.right > nScreen) needed.OffsetRect(nScreen - needed.right, 0);
      if (needed.left < 0) needed.OffsetRect(-needed.left, 0);
      m_tip.Show(needed, nItem);
    }
  }
  if (!m_tip.IsWindowVisible() && m_bCaptured) {
    ReleaseCapture();
    m_bCaptured = FALSE;
  }
}

void CTipListBox::HideTip() {
  if (m_tip.GetSafeHwnd() != nullptr) m_tip.Hide();
}

void CTipListBox::OnMouseMove(UINT nFlags, CPoint point) {
  // Windows also sends mouse moves when the pointer has not moved, for example after a window
  // appears below it. Without this test they could bring back a tip that was just hidden.
  if (point != m_ptLastMouse) {
    m_ptLastMouse = point;
    UpdateTip(ItemAt(point));
  }
  CListBox::OnMouseMove(nFlags, point);
}

void CTipListBox::OnSelChange() {
  // With multiple selection there is no single selected item, so the caret item, the one last
  // worked on, is used.
  UpdateTip((GetStyle() & LBS_MULTIPLESEL) != 0 ? GetCaretIndex() : GetCurSel());
  if (m_tip.GetSafeHwnd() != nullptr) {
    // Show skips the repaint when the index is the same, so it is forced here.
    m_tip.Invalidate(TRUE);
    m_tip.UpdateWindow();
  }
}

LRESULT CTipListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_DELETESTRING:
    case LB_RESETCONTENT:
    case LB_SETCARETINDEX:
      // Hidden before the base class acts, since the stored index may afterwards mean another item
      // or none.
      HideTip();
      break;
    default:
      break;
  }
  return CListBox::WindowProc(message, wParam, lParam);
}

void CTipListBox::OnKillFocus(CWnd* pNewWnd) {
  CListBox::OnKillFocus(pNewWnd);
  // The tip stays if the focus went to the tip itself.
  if (pNewWnd == nullptr || pNewWnd->GetSafeHwnd() != m_tip.GetSafeHwnd()) HideTip();
}

void CTipListBox::OnDestroy() {
  HideTip();
  // The popup is destroyed while the list window, its owner, still exists.
  if (m_tip.GetSafeHwnd() != nullptr) m_tip.DestroyWindow();
  CListBox::OnDestroy();
}

void CTipListBox::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_bCaptured) {
    ReleaseCapture();
    m_bCaptured = FALSE;
  }
  CListBox::OnLButtonDown(nFlags, point);
  if (m_tip.GetSafeHwnd() != nullptr && m_tip.IsWindowVisible()) m_tip.Invalidate(TRUE);
}

void CTipListBox::OnLButtonUp(UINT nFlags, CPoint point) { CListBox::OnLButtonUp(nFlags, point); }

// Seen before the message is dispatched, these clicks hide the tip and then go on to their normal
// handling.
BOOL CTipListBox::PreTranslateMessage(MSG* pMsg) {
  switch (pMsg->message) {
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
      HideTip();
      break;
    default:
      break;
  }
  return CListBox::PreTranslateMessage(pMsg);
}
