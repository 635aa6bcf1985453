/*
 * Shows the curves of a diagram as rows of an owner-drawn list with name, display mark, axis mark
 * and variable. FillCurves stores a curve pointer in each row, and GetCurve reads it back for
 * drawing and for callers. The rows do not own the curves, so the list has to be filled again
 * before a listed curve goes away.
 */
#include "vynor/Ew_Trend/KurvenListCtrl.h"

#include "platform/ui.h"
#include "vynor/App/Schrift.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Ew_Trend/Diagram.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropServices.h"

namespace {

constexpr DWORD kStyleMask = 0xbffffe69;
constexpr DWORD kDefaultStyle = 0x14b10000;
// Report view, owner-drawn fixed rows, one selected row, selection always shown.
constexpr DWORD kListStyle = LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
// The row text, never shown: the rows are drawn by the list.
constexpr const char16_t* kRowText = u"veni-vedi-vici";

}  // namespace

BEGIN_MESSAGE_MAP(CKurvenListCtrl, CListCtrl)
ON_MESSAGE(WM_ERASEBKGND, OnEraseBackground)
END_MESSAGE_MAP()

BOOL CKurvenListCtrl::Create(const RECT& rect, CWnd* pParent, UINT nId) {
  // A window element supplies its own style bits, otherwise the default applies; the list and
  // scroll bits are added in both cases because drawing relies on them.
  const auto* pFenst = dynamic_cast<const CEleFenst*>(m_pElement);
  const DWORD dwStyle = (pFenst != nullptr ? pFenst->m_dwWindowStyle & kStyleMask : kDefaultStyle) | kListStyle |
                        WS_HSCROLL | WS_VSCROLL | LVS_NOCOLUMNHEADER;
  if (!CListCtrl::Create(dwStyle, rect, pParent, nId)) return FALSE;
  // Report view needs a column to show rows, so a single one spans the width; DrawItem divides it
  // into cells.
  InsertColumn(0, u"Header 0", LVCFMT_LEFT, rect.right - rect.left);
  SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  SetBkColor(CLR_NONE);
  return TRUE;
}

// wParam carries the device context. TRUE reports the background as erased; without a brush the
// default handling takes over.
LRESULT CKurvenListCtrl::OnEraseBackground(WPARAM wParam, LPARAM) {
  CBrush brush;
  if (!brush.CreateSolidBrush(GetRGBValue(m_pProjekt, m_dwBackground))) return Default();
  CRect client;
  GetClientRect(&client);
  ::FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
  return TRUE;
}

void CKurvenListCtrl::FillCurves(CDiagram& diagram) {
  // Kept even when no window exists yet, so the colour is there once it is created.
  m_dwBackground = diagram.m_dwHGColor;
  if (GetSafeHwnd() == nullptr) return;
  DeleteAllItems();
  for (INT_PTR i = 0; CKurve* pKurve = diagram.GetKurve(i); ++i) {
    if (pKurve->m_bIsTrigger) continue;
    // Inserting at row 0 reverses the order: curves A, B, C appear as C, B, A. Trigger curves get
    // no row, so row numbers are not curve indices.
    InsertItem(LVIF_TEXT | LVIF_PARAM, 0, kRowText, 0, 0, 0, reinterpret_cast<LPARAM>(pKurve));
  }
  if (GetItemCount() > 0) SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int CKurvenListCtrl::GetSelectedRow() const {
  if (GetSafeHwnd() == nullptr) return -1;
  return GetNextItem(-1, LVNI_SELECTED);
}

CKurve* CKurvenListCtrl::GetCurve(int nRow) const {
  if (nRow < 0 || GetSafeHwnd() == nullptr || nRow >= GetItemCount()) return nullptr;
  return reinterpret_cast<CKurve*>(GetItemData(nRow));
}

// Row height is the font height plus 3, so 16 gives 19. Without a font or window the preset height
// stays.
void CKurvenListCtrl::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  CSchriften* pFonts = m_pProjekt != nullptr ? m_pProjekt->GetSchriften() : nullptr;
  const int nFont = m_pElement != nullptr ? m_pElement->GetFontNumber() : 0;
  const HFONT hFont = pFonts != nullptr && nFont != 0 ? pFonts->GetFontHandle(static_cast<WORD>(nFont)) : nullptr;
  if (hFont == nullptr || GetSafeHwnd() == nullptr) return;
  CClientDC dc(this);
  const HGDIOBJ hOld = ::SelectObject(dc.GetSafeHdc(), hFont);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  ::SelectObject(dc.GetSafeHdc(), hOld);
  lpMeasureItemStruct->itemHeight = static_cast<UINT>(tm.tmHeight + 3);
}

void CKurvenListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  const int nRow = static_cast<int>(lpDrawItemStruct->itemID);
  const CKurve* pKurve = GetCurve(nRow);
  if (pKurve == nullptr) return;
  CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
  const CRect row(lpDrawItemStruct->rcItem);
  const COLORREF background = GetRGBValue(m_pProjekt, m_dwBackground);
  const COLORREF oldText = pDC->SetTextColor(GetRGBValue(m_pProjekt, pKurve->m_dwColor));
  const COLORREF oldBk = pDC->SetBkColor(background);
  CString strVariable;
  if (const CKanal* pKanal = pKurve->GetKanal()) pKanal->m_ArchKanal.m_Variable.GetDisplayText(strVariable);
  const CString texts[] = {pKurve->GetKurvenName(), pKurve->m_bIsShow ? u"x" : u" ", pKurve->m_bHasYAxis ? u"x" : u" ",
                           strVariable};
  for (int i = 0; i < 4; ++i) {
    // The first three cells end where the next begins, and the last one runs to the row's right
    // edge.
    const CRect cell(row.left + kCellEdges[i], row.top, i < 3 ? row.left + kCellEdges[i + 1] : row.right, row.bottom);
    pDC->ExtTextOut(cell.left, cell.top, ETO_OPAQUE | ETO_CLIPPED, &cell, texts[i], nullptr);
  }
  pDC->SetTextColor(oldText);
  pDC->SetBkColor(oldBk);
  if (lpDrawItemStruct->itemState & ODS_SELECTED) {
    CBrush frame(::GetSysColor(COLOR_HIGHLIGHT));
    CRect inner = row;
    // One pixel inward, the selection frame leaves the outer edge to the focus rectangle.
    inner.DeflateRect(1, 1);
    pDC->FrameRect(&inner, &frame);
  }
  if (lpDrawItemStruct->itemState & ODS_FOCUS) pDC->DrawFocusRect(&row);
}
