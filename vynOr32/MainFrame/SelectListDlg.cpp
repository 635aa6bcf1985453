/*
 * Shows a popup pick list at the mouse pointer and returns the ID of the entry chosen. AddItem and
 * SetLastItem have to be called before GetSelection, because OnInitDialog fills, measures and
 * places the list once. The list box selects whatever lies under the pointer and turns a button
 * release into IDOK for the dialog, whose OnOK reads the result from the item data. An optional
 * countdown ends the dialog with the last entry's value.
 */
#include "vynor/MainFrame/SelectListDlg.h"

#include "platform/ui.h"
#include "vynor/App/WindowPlacement.h"
#include "vynor/MainFrame/ControlTexts.h"

namespace {

constexpr UINT_PTR kCountdownTimer = 1;
constexpr LONG kMaxSekunden = 3600;
// Room around the texts: items grow by 5 pixels, the list is 30 wider than its widest text
// and 15 higher than its items.
constexpr int kItemExtra = 5, kWidthExtra = 30, kHeightExtra = 15;

}  // namespace

// ---- CHoverListBox ----

BEGIN_MESSAGE_MAP(CHoverListBox, CListBox)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

void CHoverListBox::OnMouseMove(UINT, CPoint point) {
  BOOL bOutside = TRUE;
  // ItemFromPoint gives the nearest item even for a point in the empty space below the last one,
  // so the item's rectangle is checked too.
  const UINT nItem = ItemFromPoint(point, bOutside);
  CRect item;
  const bool bOnItem = !bOutside && GetItemRect(static_cast<int>(nItem), &item) != LB_ERR && item.PtInRect(point);
  if (!bOnItem) {
    // With nothing selected, a button release here reaches OnOK but leaves the dialog open.
    SetCurSel(-1);
    if (m_bTracking) {
      m_bTracking = FALSE;
      ReleaseCapture();
    }
    return;
  }
  if (GetCurSel() != static_cast<int>(nItem)) SetCurSel(static_cast<int>(nItem));
  if (!m_bTracking) {
    m_bTracking = TRUE;
    // The capture keeps mouse moves coming after the pointer has left the list; without it the
    // last item would stay highlighted.
    SetCapture();
  }
}

void CHoverListBox::OnLButtonUp(UINT, CPoint) {
  if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_COMMAND, IDOK, 0);
}

HBRUSH CHoverListBox::CtlColor(CDC* pDC, UINT) {
  // Static because the brush is used after this function has returned; a local one would be
  // deleted by then.
  static CBrush s_menu(::GetSysColor(COLOR_MENU));
  pDC->SetTextColor(::GetSysColor(COLOR_MENUTEXT));
  pDC->SetBkColor(::GetSysColor(COLOR_MENU));
  return s_menu;
}

void CHoverListBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  const CRect item(lpDrawItemStruct->rcItem);
  // A change of selection is not painted here: the item is invalidated and drawn in its new
  // colours by the next paint.
  if (lpDrawItemStruct->itemAction & ODA_SELECT) {
    InvalidateRect(&item, TRUE);
    return;
  }
  // An empty list with the focus asks for item -1, which has no text to fetch.
  if (static_cast<int>(lpDrawItemStruct->itemID) < 0) return;
  CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
  const bool bSelected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
  const COLORREF oldText = pDC->SetTextColor(::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
  const COLORREF oldBk = pDC->SetBkColor(::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_MENU));
  CString text;
  GetText(static_cast<int>(lpDrawItemStruct->itemID), text);
  // ETO_OPAQUE fills the whole item with the background colour in the same call, so no separate
  // erase is needed.
  pDC->ExtTextOut(item.left + 3, item.top + 3, ETO_OPAQUE, &item, text, nullptr);
  pDC->SetTextColor(oldText);
  pDC->SetBkColor(oldBk);
}

// ---- CSelectListDlg ----

BEGIN_MESSAGE_MAP(CSelectListDlg, CVynDlg)
  ON_WM_TIMER()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CSelectListDlg::CSelectListDlg(CProjekt* pProjekt, CWnd* pParentWnd)
    : CVynDlg(pProjekt, IDD_SELECT_LIST, pParentWnd) {}

// Entries are keyed by ID, so a second name for the same nId replaces the first.
void CSelectListDlg::AddItem(const CString& name, LONG nId) { m_entries.SetAt(nId, name); }

void CSelectListDlg::SetLastItem(const CString& text, LONG, LONG nSekunden, BOOL bLastOnCancel) {
  m_strLastText = text;
  // The same value GetSelection returns when the dialog ends without IDOK, so callers cannot tell
  // the two apart.
  m_nLastData = -1;
  m_nRemaining = nSekunden < 0 ? 0 : nSekunden > kMaxSekunden ? kMaxSekunden : nSekunden;
  m_bLastOnCancel = bLastOnCancel;
  const int nPercent = text.Find(u'%');
  // With "Close in #% s" and 5 seconds, the prefix becomes "Close in " and the suffix " s", shown
  // as "Close in   5 s". With 0 seconds the text stays whole, "%" included.
  m_bCountdownText = m_nRemaining != 0 && nPercent >= 0;
  if (!m_bCountdownText) return;
  m_strSuffix = text.Mid(nPercent + 1);
  // The character ahead of the "%" goes as well.
  m_strLastText = nPercent > 0 ? text.Left(nPercent - 1) : CString();
}

LONG CSelectListDlg::GetSelection() { return DoModal() == IDOK ? m_nResult : -1; }

void CSelectListDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SELECT_LIST, m_list);
}

CString CSelectListDlg::LastEntryText() const {
  if (!m_bCountdownText) return m_strLastText;
  CString text;
  text.Format(u"%s%3i%s", m_strLastText.GetString(), m_nRemaining, m_strSuffix.GetString());
  return text;
}

void CSelectListDlg::AddMeasured(CDC& dc, const CString& text, LONG nData, int& nWidest) {
  const int nItem = m_list.AddString(text);
  // The detour over INT_PTR keeps the sign, and OnOK casts back the same way, so -1 survives.
  m_list.SetItemData(nItem, static_cast<DWORD_PTR>(static_cast<INT_PTR>(nData)));
  const CSize extent = dc.GetTextExtent(text);
  if (extent.cx > nWidest) nWidest = extent.cx;
}

BOOL CSelectListDlg::OnInitDialog() {
  const BOOL bResult = CVynDlg::OnInitDialog();
  CClientDC dc(&m_list);
  const HFONT hFont = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  // A fresh DC holds the system font; measuring with it would give widths that do not match the
  // dialog's font.
  CFont* pOldFont = hFont != nullptr ? dc.SelectObject(CFont::FromHandle(hFont)) : nullptr;
  int nWidest = 0;
  for (POSITION pos = m_entries.GetStartPosition(); pos != nullptr;) {
    LONG nId = 0;
    CString name;
    m_entries.GetNextAssoc(pos, nId, name);
    AddMeasured(dc, name, nId, nWidest);
  }
  if (m_nRemaining != 0) {
    m_nInitial = m_nRemaining;
    m_nTimer = SetTimer(kCountdownTimer, 1000, nullptr);
  }
  const CString last = LastEntryText();
  // Added after the others because OnTimer takes the countdown entry to be the last item.
  if (!last.IsEmpty()) AddMeasured(dc, last, m_nLastData, nWidest);
  if (pOldFont != nullptr) dc.SelectObject(pOldFont);

  const int nItemHeight = m_list.GetItemHeight(0) + kItemExtra;
  m_list.SetItemHeight(0, static_cast<UINT>(nItemHeight));
  const int nWidth = nWidest + kWidthExtra;
  const int nHeight = nItemHeight * m_list.GetCount() + kHeightExtra;
  // The dialog opens at the pointer, moved left and up until it fits on the screen.
  ::GetCursorPos(&m_position);
  const SIZE screen = ScreenSize();
  // On a screen 1920 wide, a pointer at 1900 and a dialog 150 wide give x = 1770.
  const int x = m_position.x < screen.cx - nWidth ? m_position.x : screen.cx - nWidth;
  const int y = m_position.y < screen.cy - nHeight ? m_position.y : screen.cy - nHeight;
  MoveWindow(x, y, nWidth, nHeight);
  m_list.MoveWindow(5, 5, nWidth - 20, nHeight - 10);
  return bResult;
}

void CSelectListDlg::OnTimer(UINT_PTR) {
  --m_nRemaining;
  if (m_nRemaining == 0) {
    m_nResult = m_nLastData;
    EndDialog(IDOK);
    return;
  }
  if (!m_bCountdownText) return;
  const int nSelected = m_list.GetCurSel();
  // A list box cannot change an item's text in place, so the entry is deleted and added again with
  // the new number.
  m_list.DeleteString(static_cast<UINT>(m_list.GetCount() - 1));
  const int nItem = m_list.AddString(LastEntryText());
  m_list.SetItemData(nItem, static_cast<DWORD_PTR>(static_cast<INT_PTR>(m_nLastData)));
  // Deleting the selected item drops the selection, so it is put back; -1 simply leaves nothing
  // selected.
  m_list.SetCurSel(nSelected);
}

void CSelectListDlg::OnOK() {
  const int nSelected = m_list.GetCurSel();
  if (nSelected == LB_ERR) return;
  m_nResult = static_cast<LONG>(static_cast<INT_PTR>(m_list.GetItemData(nSelected)));
  EndDialog(IDOK);
}

void CSelectListDlg::OnCancel() {
  // Unless SetLastItem allowed it, cancelling is ignored and the dialog stays open. Otherwise it
  // counts as choosing the last entry and ends with IDOK.
  if (!m_bLastOnCancel) return;
  m_nResult = m_nLastData;
  EndDialog(IDOK);
}

void CSelectListDlg::OnDestroy() {
  if (m_nTimer != 0) {
    KillTimer(m_nTimer);
    m_nTimer = 0;
  }
  CVynDlg::OnDestroy();
}
