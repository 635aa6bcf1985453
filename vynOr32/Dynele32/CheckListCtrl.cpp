/*
 * Shows a one-column list with check boxes whose rows it paints itself, in the colours of an owner
 * element or, without an owner, in the system's. A window made by Create and an existing control
 * that is subclassed both get the list styles and the single column. Measure and draw requests
 * sent to the parent come back through OnChildNotify, which hands them to MeasureItem and
 * DrawItem. Row height and row layout share the same margins, so they have to change together.
 */
#include "vynor/Dynele32/CheckListCtrl.h"

#include "platform/ui.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Prop/PropServices.h"

namespace {

constexpr DWORD kDefaultStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER | WS_TABSTOP;

}  // namespace

BOOL CCheckListCtrl::Create(const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // An owner's style replaces the default entirely, so it must bring WS_CHILD itself.
  // LVS_OWNERDRAWFIXED is added in both cases, as the list requests no drawing of rows without it.
  const DWORD dwStyle = (m_pOwner != nullptr ? m_pOwner->m_dwWindowStyle : kDefaultStyle) | kListStyle | LVS_OWNERDRAWFIXED;
  if (!CListCtrl::Create(dwStyle, rect, pParentWnd, nID)) return FALSE;
  InsertColumn(0, u"", LVCFMT_LEFT, rect.right - rect.left);
  if (CHeaderCtrl* pHeader = GetHeaderCtrl(); pHeader != nullptr && pHeader->GetSafeHwnd() != nullptr)
    pHeader->ModifyStyle(0, HDS_HIDDEN);
  SetExtendedStyle(GetExtendedStyle() | kExtendedStyle);
  return TRUE;
}

void CCheckListCtrl::PreSubclassWindow() {
  ModifyStyle(0, kListStyle);
  SetExtendedStyle(GetExtendedStyle() | kExtendedStyle);
  CRect client;
  GetClientRect(&client);
  InsertColumn(0, u"", LVCFMT_LEFT, client.Width());
  UpdateItemHeight();
  CListCtrl::PreSubclassWindow();
}

// A list view asks for its row height when it handles WM_WINDOWPOSCHANGED. Sending that message
// with the present size triggers WM_MEASUREITEM again without moving anything, which a control
// created before it was subclassed needs.
void CCheckListCtrl::UpdateItemHeight() {
  CRect client;
  GetClientRect(&client);
  WINDOWPOS position{};
  position.hwnd = m_hWnd;
  position.cx = client.Width();
  position.cy = client.Height();
  position.flags = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
  SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
}

void CCheckListCtrl::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  CClientDC dc(this);
  const auto hFont = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT));
  // A fresh DC holds the system font, so the control's font must be selected before measuring. A
  // null font means the system font, and nothing has to be changed or restored.
  HGDIOBJ hOld = hFont != nullptr ? ::SelectObject(dc.GetSafeHdc(), hFont) : nullptr;
  TEXTMETRIC metrics{};
  dc.GetTextMetrics(&metrics);
  if (hOld != nullptr) ::SelectObject(dc.GetSafeHdc(), hOld);
  // The 4 extra pixels are the margins of 2 above and below the check box in DrawItem: a font 16
  // high gives rows of 20.
  lpMeasureItemStruct->itemHeight = static_cast<UINT>(metrics.tmHeight + 4);
}

COLORREF CCheckListCtrl::GetItemTextColor() {
  if (m_pOwner == nullptr) return GetSysColor(COLOR_WINDOWTEXT);
  COLORREF color = m_pOwner->GetForeColor();
  // The owner's fixed colour is the starting value, which GetDynLineColor can replace before
  // GetRGBValue converts it for the project.
  m_pOwner->GetDynLineColor(color);
  return GetRGBValue(m_pOwner->GetProjekt(), color);
}

COLORREF CCheckListCtrl::GetItemBackColor() {
  if (m_pOwner == nullptr) return GetSysColor(COLOR_WINDOW);
  COLORREF color = m_pOwner->GetBackColor();
  m_pOwner->GetDynFillColor(color);
  return GetRGBValue(m_pOwner->GetProjekt(), color);
}

BOOL CCheckListCtrl::OnEraseBkgnd(CDC* pDC) {
  CRect clip;
  pDC->GetClipBox(&clip);
  // The disabled colour matches the one in DrawItem, so rows and empty area look alike.
  pDC->FillSolidRect(clip, IsWindowEnabled() ? GetItemBackColor() : GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CCheckListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  const int nItem = static_cast<int>(lpDrawItemStruct->itemID);
  // An itemID of -1 stands for no item. Pure focus changes are skipped, since no focus mark is
  // drawn.
  if (nItem < 0 || (lpDrawItemStruct->itemAction != ODA_DRAWENTIRE && lpDrawItemStruct->itemAction != ODA_SELECT)) return;
  CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
  const CRect item(lpDrawItemStruct->rcItem);
  CRect box(item.left + 2, item.top + 2, item.right, item.bottom - 2);
  // The box is square: a row from 0 to 20 gives a box from 2 to 18 and text starting at 22.
  box.right = box.left + box.Height();
  CRect text = item;
  text.left = box.right + 4;
  COLORREF textColor = GetItemTextColor(), backColor = GetItemBackColor();
  const BOOL bEnabled = IsWindowEnabled();
  if (!bEnabled) {
    textColor = GetSysColor(COLOR_GRAYTEXT);
    backColor = GetSysColor(COLOR_BTNFACE);
  } else if ((lpDrawItemStruct->itemState & ODS_SELECTED) != 0) {
    // Without the focus, a selected row keeps its text colour and turns grey only under
    // LVS_SHOWSELALWAYS; otherwise it looks unselected.
    if (::GetFocus() == m_hWnd) {
      textColor = GetSysColor(COLOR_HIGHLIGHTTEXT);
      backColor = GetSysColor(COLOR_HIGHLIGHT);
    } else if ((GetStyle() & LVS_SHOWSELALWAYS) != 0) {
      backColor = GetSysColor(COLOR_BTNFACE);
    }
  }
  pDC->FillSolidRect(item, backColor);
  UINT nState = DFCS_BUTTONCHECK;
  if (GetCheck(nItem)) nState |= DFCS_CHECKED;
  if (!bEnabled) nState |= DFCS_INACTIVE;
  DrawFrameControl(pDC->GetSafeHdc(), &box, DFC_BUTTON, nState);
  const COLORREF oldText = pDC->SetTextColor(textColor);
  const COLORREF oldBack = pDC->SetBkColor(backColor);
  pDC->DrawText(GetItemText(nItem, 0), text, DT_SINGLELINE | DT_VCENTER);
  pDC->SetTextColor(oldText);
  pDC->SetBkColor(oldBack);
}

LRESULT CCheckListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
  return CListCtrl::WindowProc(message, wParam, lParam);
}

BOOL CCheckListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_MEASUREITEM) {
    MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
  } else if (message == WM_DRAWITEM) {
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  } else {
    return CListCtrl::OnChildNotify(message, wParam, lParam, pResult);
  }
  // TRUE tells the sender that the request was handled; the result pointer may be null.
  if (pResult != nullptr) *pResult = TRUE;
  return TRUE;
}
