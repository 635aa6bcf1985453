#include "vynor/MainFrame/FontComboBox.h"

#include <algorithm>
#include <vector>

#include "platform/ui.h"
#include "vynor/App/Schrift.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Screens/ScreensTexts.h"

namespace {

const char16_t kProbe[] = u"ABCDEFG";

void AddFonts(CSchriften* pList, std::vector<CSchrift*>& fonts) {
  if (pList == nullptr) return;
  POSITION pos = pList->GetStartPosition();
  while (pos != nullptr) {
    WORD wNumber = 0;
    CSchrift* pFont = nullptr;
    pList->GetNextAssoc(pos, wNumber, pFont);
    if (pFont != nullptr) fonts.push_back(pFont);
  }
}

// The item's font handle, or null for the standard font.
HFONT HandleOf(CSchrift* pFont) { return pFont != nullptr ? pFont->GetHandle() : nullptr; }

}  // namespace

CString CFontComboBox::ItemText(CSchrift* pFont) {
  CString text;
  if (pFont == nullptr) {
    text.LoadString(IDS_FONT_STANDARD);
    return text;
  }
  const CString name = pFont->GetName().IsEmpty() ? CString(kProbe) : pFont->GetName();
  CProjekt* pGlobal = CProjektListe::Get().GetGlobalProjekt();
  const bool bGlobal = pGlobal != nullptr && pFont->GetProjekt() == pGlobal;
  text.Format(bGlobal ? u"g(%d) - %s" : u"%d - %s", static_cast<int>(pFont->GetNumber()), name.GetString());
  return text;
}

void CFontComboBox::FillFonts(CProjekt* pProjekt, const CString& strNone) {
  std::vector<CSchrift*> fonts;
  AddFonts(pProjekt != nullptr ? pProjekt->GetSchriften() : nullptr, fonts);
  CProjekt* pGlobal = CProjektListe::Get().GetGlobalProjekt();
  if (pGlobal != nullptr && pGlobal != pProjekt) AddFonts(pGlobal->GetSchriften(), fonts);
  // By number; at equal numbers the project's own font comes first.
  std::stable_sort(fonts.begin(), fonts.end(),
                   [](const CSchrift* a, const CSchrift* b) { return a->GetNumber() < b->GetNumber(); });
  ResetContent();
  AddString(strNone);
  for (CSchrift* pFont : fonts) SetItemDataPtr(AddString(ItemText(pFont)), pFont);
}

CSchrift* CFontComboBox::FontAt(int nIndex) const {
  if (nIndex <= 0 || nIndex >= GetCount()) return nullptr;
  return static_cast<CSchrift*>(GetItemDataPtr(nIndex));
}

void CFontComboBox::SelectNumber(WORD wNumber) {
  m_wNumber = wNumber;
  for (int i = 1; i < GetCount(); ++i) {
    CSchrift* pFont = FontAt(i);
    if (pFont != nullptr && pFont->GetNumber() == wNumber) {
      SetCurSel(i);
      return;
    }
  }
  SetCurSel(0);
}

CSchrift* CFontComboBox::GetSelectedFont() const { return FontAt(GetCurSel()); }

void CFontComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  CClientDC dc(this);
  auto* pFont = reinterpret_cast<CSchrift*>(lpMeasureItemStruct->itemData);
  const HFONT hFont = HandleOf(pFont);
  const HGDIOBJ hAlt = hFont != nullptr ? ::SelectObject(dc.m_hDC, hFont) : nullptr;
  lpMeasureItemStruct->itemHeight = static_cast<UINT>(dc.GetTextExtent(kProbe).cy + 4);
  if (hAlt != nullptr) ::SelectObject(dc.m_hDC, hAlt);
}

void CFontComboBox::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
  const CRect item(lpDrawItemStruct->rcItem);
  if (lpDrawItemStruct->itemAction == ODA_FOCUS) {
    pDC->DrawFocusRect(&item);
    return;
  }
  if (lpDrawItemStruct->itemAction == ODA_SELECT) {
    InvalidateRect(&item, FALSE);
    return;
  }
  const UINT nState = lpDrawItemStruct->itemState;
  const bool bDisabled = (nState & ODS_DISABLED) != 0, bSelected = (nState & ODS_SELECTED) != 0;
  const COLORREF back = ::GetSysColor(bSelected && !bDisabled ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  const COLORREF fore = ::GetSysColor(bDisabled ? COLOR_GRAYTEXT : bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
  const COLORREF oldBack = pDC->SetBkColor(back), oldFore = pDC->SetTextColor(fore);
  CSchrift* pFont = static_cast<int>(lpDrawItemStruct->itemID) > 0
                        ? reinterpret_cast<CSchrift*>(lpDrawItemStruct->itemData)
                        : nullptr;
  const HFONT hFont = HandleOf(pFont);
  const HGDIOBJ hAlt = hFont != nullptr ? ::SelectObject(pDC->m_hDC, hFont) : nullptr;
  pDC->ExtTextOut(item.left, item.top + 2, ETO_OPAQUE | ETO_CLIPPED, &item, ItemText(pFont), nullptr);
  if (hAlt != nullptr) ::SelectObject(pDC->m_hDC, hAlt);
  if ((nState & ODS_FOCUS) != 0) pDC->DrawFocusRect(&item);
  pDC->SetBkColor(oldBack);
  pDC->SetTextColor(oldFore);
}

int CFontComboBox::CompareItem(LPCOMPAREITEMSTRUCT lpCompareItemStruct) {
  auto number = [](ULONG_PTR data) {
    auto* pFont = reinterpret_cast<CSchrift*>(data);
    return pFont != nullptr ? static_cast<int>(pFont->GetNumber()) : -1;
  };
  const int a = number(lpCompareItemStruct->itemData1), b = number(lpCompareItemStruct->itemData2);
  return a < b ? -1 : a > b ? 1 : 0;
}
