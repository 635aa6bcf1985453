// The row painting of the alarm and event list controls: row height, background (selection,
// class colour, alternating colours), the column texts in their colours, grey for entries that
// are not available, the symbols of the status, group, class and time columns, the alarm list's
// acknowledgement marker, grid lines, selection frame and focus rectangle.
#include <algorithm>

#include "platform/ui.h"
#include "qvtools/QV_DrawHelp.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/App/Schrift.h"
#include "vynor/Bilder/QV_Image.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Listen/AmlCelListCtrl.h"
#include "vynor/Listen/ListenTexts.h"
#include "vynor/Listen/QV_AmlCelListInfo.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropServices.h"

namespace {

// Bit 8 of an alarm's flags with bit 0 of its list bits: the alarm was deleted.
constexpr DWORD kLoeschFlag = 0x100;

BOOL IsGeloescht(const CAlarm& alarm) {
  return (alarm.m_dwFlags & kLoeschFlag) != 0 && (alarm.m_dwListenBits & ALARM_LISTE_RAUS) != 0;
}

}  // namespace

// ---- CAmlCelListCtrl ----

void CAmlCelListCtrl::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  CClientDC dc(this);
  HGDIOBJ hOld = nullptr;
  CProjekt* pProjekt = GetProjekt();
  // Font number 0, or a font that cannot be found, leaves the device context's default font to be
  // measured.
  const WORD wFont = GetFontNumber();
  if (wFont != 0 && pProjekt != nullptr && pProjekt->GetSchriften() != nullptr) {
    if (HFONT hFont = pProjekt->GetSchriften()->GetFontHandle(wFont)) hOld = ::SelectObject(dc.GetSafeHdc(), hFont);
  }
  TEXTMETRIC metrics{};
  dc.GetTextMetrics(&metrics);
  // Kept for DrawRowContent, which centres the text with it.
  m_nZeilenHoehe = metrics.tmHeight;
  // A text height of 16 gives rows of 22 pixels, or 25 when selection is shown as a frame, which
  // needs room inside the row.
  lpMeasureItemStruct->itemHeight = static_cast<UINT>(m_nZeilenHoehe + (m_bSelectionNormal ? 6 : 9));
  if (hOld != nullptr) ::SelectObject(dc.GetSafeHdc(), hOld);
}

// Colours are chosen by rank: class colour first, then the two alternating colours, then the
// list's own background. An entry whose class yields no colour falls through to the alternating
// ones.
COLORREF CAmlCelListCtrl::RowBackground(const DRAWITEMSTRUCT& item) {
  CProjekt* pProjekt = GetProjekt();
  auto* pEntry = reinterpret_cast<CEintrag*>(item.itemData);
  LONG nFarbe = static_cast<LONG>(GetBkColor());
  BOOL bOhneKlassenFarbe = !m_bKlassenHintergrund;
  if (m_bKlassenHintergrund && pEntry != nullptr && m_pZeile != nullptr) {
    // Only the returned colour matters here; the text is thrown away.
    CString scratch;
    const LONG nKlasse = m_pZeile->GetColumnText(scratch, *pEntry, u'0', TRUE, TRUE);
    if (nKlasse != CZeile::kKeineFarbe) {
      nFarbe = nKlasse;
    } else {
      bOhneKlassenFarbe = TRUE;
    }
  }
  COLORREF farbe = GetRGBValue(pProjekt, static_cast<DWORD>(nFarbe));
  const QV_CAmlCelListInfo* pInfo = GetListInfo();
  if (bOhneKlassenFarbe && pInfo != nullptr && pInfo->m_bUseOptionalColors)
    farbe = GetRGBValue(pProjekt, (item.itemID % 2) != 0 ? pInfo->m_dwColor2 : pInfo->m_dwColor1);
  return farbe;
}

void CAmlCelListCtrl::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
  const DRAWITEMSTRUCT& item = *lpDrawItemStruct;
  CDC* pDC = CDC::FromHandle(item.hDC);
  const BOOL bAnzeige = m_pElement == nullptr || !m_pElement->IsSelectionHidden();
  const CRect row(item.rcItem);
  if (item.itemAction == ODA_SELECT) {
    // A selection change affects the colours of the whole row, so it is invalidated and painted by
    // a later ODA_DRAWENTIRE.
    InvalidateRect(&row, TRUE);
    return;
  }
  if (item.itemAction == ODA_FOCUS) {
    // DrawFocusRect inverts pixels, so the same call draws the rectangle when focus arrives and
    // removes it when focus leaves.
    if (bAnzeige) pDC->DrawFocusRect(&row);
    return;
  }
  if (item.itemAction != ODA_DRAWENTIRE) return;
  const BOOL bSelected = (item.itemState & ODS_SELECTED) != 0;
  const BOOL bHighlighted = bSelected && m_bSelectionNormal;
  COLORREF oldText = pDC->GetTextColor();
  COLORREF oldBack = 0;
  if (bHighlighted && bAnzeige) {
    oldBack = pDC->SetBkColor(GetSysColor(COLOR_HIGHLIGHT));
    oldText = pDC->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    // Sets the colour without filling anything: the opaque text output paints the cells with it,
    // and DrawRowMarker reads it back from the device context.
    oldBack = pDC->SetBkColor(RowBackground(item));
  }
  // The order counts: the marker covers the first column's content, and grid lines come last
  // because the opaque text would paint over them.
  DrawRowContent(pDC, item, bHighlighted);
  DrawRowMarker(item);
  DrawGridLines(item);
  if (bAnzeige) {
    if (bHighlighted) {
      pDC->SetTextColor(oldText);
    } else if (bSelected) {
      CPen pen(PS_SOLID, 2, GetSysColor(COLOR_HIGHLIGHT));
      CPen* pOldPen = pDC->SelectObject(&pen);
      // The empty brush keeps Rectangle from filling over the row just painted.
      CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
      pDC->Rectangle(row.left + 3, row.top + 3, row.right - 2, row.bottom - 2);
      pDC->SelectObject(pOldBrush);
      pDC->SelectObject(pOldPen);
    }
  }
  pDC->SetBkColor(oldBack);
  // Drawn last, since anything painted over the inverted pixels would stop the next ODA_FOCUS from
  // removing them.
  if (bAnzeige && (item.itemState & ODS_FOCUS) != 0) pDC->DrawFocusRect(&row);
}

void CAmlCelListCtrl::DrawRowContent(CDC* pDC, const DRAWITEMSTRUCT& item, BOOL bHighlighted) {
  if (m_pZeile == nullptr) return;
  const CRect row(item.rcItem);
  // Centres the text line: in a row of 22 pixels with a text height of 16, it starts 3 pixels
  // below the top.
  const int y = row.top + (row.Height() - m_nZeilenHoehe) / 2;
  auto* pEntry = reinterpret_cast<CEintrag*>(item.itemData);
  // A row without an entry shows one loading text across the row instead of columns.
  if (pEntry == nullptr) {
    CString text;
    text.LoadString(IDS_LISTE_AUFBAU);
    pDC->ExtTextOut(2, y, 0, nullptr, text, nullptr);
    return;
  }
  const int nZeile = static_cast<int>(item.itemID);
  const BOOL bVerfuegbar = pEntry->IsBereit();
  LVCOLUMN column{};
  column.mask = LVCF_SUBITEM;
  for (int c = 0; GetColumn(c, &column); ++c) {
    // The loop counts positions, while iSubItem names the data column behind each one; text, code
    // and rectangle all go by the latter.
    const int nSpalte = column.iSubItem;
    const TCHAR cCode = m_pZeile->GetColumnCode(nSpalte);
    CRect cell;
    GetSubItemRect(nZeile, nSpalte, LVIR_LABEL, cell);
    CRect textRect = cell;
    // This first call only measures, so the text starts to the right of the symbol.
    textRect.left += DrawColumnSymbol(pDC, cell, cCode, pEntry, TRUE);
    CString text;
    const LONG nFarbe = m_pZeile->GetColumnTextAt(text, *pEntry, nSpalte, !m_bKlassenHintergrund, TRUE);
    // SetItemText causes a repaint, so it runs only for changed text; writing on each pass would
    // keep the row painting itself again and again.
    if (GetItemText(nZeile, nSpalte) != text) SetItemText(nZeile, nSpalte, text);
    // A highlighted row keeps the highlight text colour, except for an unavailable entry, which
    // stays grey even when selected.
    const BOOL bEigeneFarbe = !bHighlighted || !bVerfuegbar;
    COLORREF oldText = 0;
    if (bEigeneFarbe) {
      const LONG nText = nFarbe != CZeile::kKeineFarbe ? nFarbe : m_pZeile->GetDefaultColour(*pEntry);
      oldText = pDC->SetTextColor(bVerfuegbar ? GetRGBValue(pEntry->GetProjekt(), static_cast<DWORD>(nText)) : LIST_GRAU);
    }
    pDC->ExtTextOut(textRect.left, y, ETO_CLIPPED | ETO_OPAQUE, &textRect, text, nullptr);
    if (bEigeneFarbe) pDC->SetTextColor(oldText);
    // Drawn after the text because a centred symbol reserves no width: the opaque text fills the
    // whole cell and would wipe it out.
    DrawColumnSymbol(pDC, cell, cCode, pEntry, FALSE);
  }
}

// Returns the width the symbol takes from the text, or 0 if there is none. Only the group column
// 'M' and the class column 'P' have symbols here, and one lookup serves both, with bKlasse
// choosing which number is used.
int CAmlCelListCtrl::DrawColumnSymbol(CDC* pDC, const CRect& cell, TCHAR cCode, CEintrag* pEntry, BOOL bMeasureOnly) {
  const QV_CAmlCelListInfo* pInfo = GetListInfo();
  if (m_pZeile == nullptr || pInfo == nullptr || pEntry == nullptr || (cCode != u'M' && cCode != u'P')) return 0;
  const BOOL bKlasse = cCode == u'P';
  CGruppe* pGruppe = FindeGruppeKlasse(pEntry->GetProjekt(), bKlasse ? pEntry->m_wKlasse : pEntry->m_wGruppe, bKlasse);
  if (pGruppe == nullptr) return 0;
  const LONG nStil = bKlasse ? pInfo->m_nClassSymbolStyle : pInfo->m_nGroupSymbolStyle;
  return DrawSymbol(cell, pDC, nStil, GetRGBValue(pEntry->GetProjekt(), pGruppe->m_dwFarbe), pGruppe->GetBild(),
                    bMeasureOnly, FALSE);
}

int CAmlCelListCtrl::DrawSymbol(const CRect& cell, CDC* pDC, LONG nStyle, COLORREF colour, QV_CImage* pPicture,
                                BOOL bMeasureOnly, BOOL bCentred) {
  if (nStyle == LIST_SYMBOL_PICTURE) {
    if (pPicture == nullptr) return 0;
    const auto w = static_cast<float>(pPicture->GetWidth()), h = static_cast<float>(pPicture->GetHeight());
    const float fx = w != 0.0f ? static_cast<float>(cell.Width()) / w : 1.0f;
    const float fy = h != 0.0f ? static_cast<float>(cell.Height()) / h : 1.0f;
    // The smaller factor keeps the proportions and fits both directions: a picture of 32 x 16 in a
    // cell of 100 x 20 has factors 3.125 and 1.25 and becomes 40 x 20.
    const float f = std::min(fx, fy);
    CRect symbol(cell.left, cell.top, cell.left + static_cast<int>(w * f), cell.top + static_cast<int>(h * f));
    if (symbol.Width() <= 0 || symbol.Height() <= 0) return 0;
    if (symbol.Height() <= cell.Height()) symbol.OffsetRect(0, cell.Height() / 2 - symbol.Height() / 2);
    int nResult = symbol.Width();
    // A centred symbol reports width 0, so the text is not moved aside.
    if (bCentred) {
      symbol.OffsetRect(cell.Width() / 2 - symbol.Width() / 2, 0);
      nResult = 0;
    }
    // Measuring and drawing share the calculation above, so the reserved width matches what is
    // painted.
    if (!bMeasureOnly && pDC != nullptr) {
      CRgn region;
      region.CreateRectRgnIndirect(&symbol);
      CClipState clip(pDC, &region);
      pPicture->Draw(pDC, symbol, 0, SRCCOPY);
    }
    return nResult;
  }
  if (nStyle == LIST_SYMBOL_CIRCLE) {
    if (cell.Width() <= 0 || cell.Height() <= 0) return 0;
    // The diameter follows the height alone: a cell 20 pixels high gets a circle of 18.
    const int nSeite = cell.Height() - 2;
    CRect symbol(cell.left, cell.top + 1, cell.left + nSeite, cell.bottom - 1);
    int nResult = nSeite;
    if (bCentred) {
      symbol.left = cell.left + cell.Width() / 2 - nSeite / 2;
      symbol.right = symbol.left + nSeite;
      nResult = 0;
    }
    if (!bMeasureOnly && pDC != nullptr) {
      CRgn region;
      // A column narrower than the circle would let it run into the next cell, so drawing is
      // clipped to this one.
      region.CreateRectRgnIndirect(&cell);
      CClipState clip(pDC, &region);
      CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
      CBrush brush(colour);
      CPen* pOldPen = pDC->SelectObject(&pen);
      CBrush* pOldBrush = pDC->SelectObject(&brush);
      const int nOldMode = pDC->SetBkMode(TRANSPARENT);
      pDC->Ellipse(symbol);
      pDC->SetBkMode(nOldMode);
      pDC->SelectObject(pOldBrush);
      pDC->SelectObject(pOldPen);
    }
    return nResult;
  }
  return 0;
}

void CAmlCelListCtrl::DrawGridLines(const DRAWITEMSTRUCT& item) {
  const QV_CAmlCelListInfo* pInfo = GetListInfo();
  if (pInfo == nullptr || !pInfo->m_bShowGrid || m_pZeile == nullptr || item.itemData == 0 || m_pElement == nullptr) return;
  CDC* pDC = CDC::FromHandle(item.hDC);
  const int nBreiteH = m_pElement->GetGridWidth(FALSE), nBreiteV = m_pElement->GetGridWidth(TRUE);
  CPen horizontal(static_cast<int>(m_pElement->GetGridStyle(FALSE)), nBreiteH, m_pElement->GetGridColor(FALSE));
  CPen vertikal(static_cast<int>(m_pElement->GetGridStyle(TRUE)), nBreiteV, m_pElement->GetGridColor(TRUE));
  LVCOLUMN column{};
  column.mask = LVCF_SUBITEM;
  for (int c = 0; GetColumn(c, &column); ++c) {
    CClipState clip(pDC);
    CRect cell;
    GetSubItemRect(static_cast<int>(item.itemID), column.iSubItem, LVIR_LABEL, cell);
    CRgn region;
    region.CreateRectRgnIndirect(&cell);
    clip.Set(&region);
    if (!cell.IsRectEmpty()) {
      CPen* pOld = pDC->SelectObject(&horizontal);
      // GDI draws a pen of width 0 one pixel wide, so the width is tested to make 0 mean no line.
      if (nBreiteH > 0) {
        pDC->MoveTo(cell.left - 1, cell.bottom - 1);
        pDC->LineTo(cell.right - 1, cell.bottom - 1);
      }
      pDC->SelectObject(&vertikal);
      if (nBreiteV > 0) {
        pDC->MoveTo(cell.right - 1, cell.top);
        pDC->LineTo(cell.right - 1, cell.bottom - 1);
      }
      // pOld is the pen from before the first selection, so both grid pens are out of the device
      // context before they are destroyed.
      pDC->SelectObject(pOld);
    }
    clip.Restore();
  }
}

// ---- CAmlListCtrl ----

int CAmlListCtrl::DrawColumnSymbol(CDC* pDC, const CRect& cell, TCHAR cCode, CEintrag* pEntry, BOOL bMeasureOnly) {
  if (m_pZeile == nullptr) return 0;
  const auto* pAlarm = dynamic_cast<const CAlarm*>(pEntry);
  // A prefix picture appears only beside an existing time; column '3' passes TRUE and does not
  // test for one.
  const auto prefix = [&](QV_CImage* pBild, BOOL bZeit) {
    return pBild != nullptr && bZeit ? DrawSymbol(cell, pDC, LIST_SYMBOL_PICTURE, 0, pBild, bMeasureOnly, FALSE) : 0;
  };
  switch (cCode) {
    case u'3':
      return prefix(m_pPrefixKommt, TRUE);
    case u'4':
      return prefix(m_pPrefixGeht, pAlarm != nullptr && pAlarm->m_tGeht != 0);
    case u'5':
      return prefix(m_pPrefixQuit, pAlarm != nullptr && pAlarm->m_tQuit != 0);
    case u'L': {
      const CAlaZeile& zeile = *GetAlaZeile();
      // Later conditions overrule earlier ones: an alarm with both m_tGeht and m_tQuit set shows
      // the m_tQuit picture and colour, and a deleted one shows the deleted state whatever its
      // times.
      QV_CImage* pBild = m_pBildKommt;
      LONG nFarbe = zeile.m_nFarbeKommt;
      if (pAlarm != nullptr && pAlarm->m_tGeht != 0) pBild = m_pBildGeht, nFarbe = zeile.m_nFarbeGeht;
      if (pAlarm != nullptr && pAlarm->m_tQuit != 0) pBild = m_pBildQuit, nFarbe = zeile.m_nFarbeQuit;
      if (pAlarm != nullptr && IsGeloescht(*pAlarm)) pBild = m_pBildDel, nFarbe = zeile.m_nFarbeGeloescht;
      const QV_CAmlCelListInfo* pInfo = GetListInfo();
      const LONG nStil = pInfo != nullptr ? pInfo->m_nStatusStyle : LIST_SYMBOL_CIRCLE;
      return DrawSymbol(cell, pDC, nStil, GetRGBValue(GetProjekt(), static_cast<DWORD>(nFarbe)), pBild, bMeasureOnly,
                        TRUE);
    }
    default:
      return CAmlCelListCtrl::DrawColumnSymbol(pDC, cell, cCode, pEntry, bMeasureOnly);
  }
}

void CAmlListCtrl::DrawRowMarker(const DRAWITEMSTRUCT& item) {
  const auto* pAlarm = reinterpret_cast<CEintrag*>(item.itemData);
  if (m_nMarkerFarbe == -1 || pAlarm == nullptr) return;
  CRect r;
  if (!GetItemRect(static_cast<int>(item.itemID), &r, LVIR_LABEL) || r.IsRectEmpty()) return;
  CDC* pDC = CDC::FromHandle(item.hDC);
  // Clears the first column, including its text, with the background that DrawItem set, so this
  // must run before that colour is restored.
  pDC->FillSolidRect(&r, pDC->GetBkColor());
  r.DeflateRect(2, 4);
  const auto* pBlinkend = dynamic_cast<const CAlarm*>(pAlarm);
  // In this phase a blinking alarm keeps only the cleared background; in the other phase the bars
  // are drawn, which makes the marker blink.
  if (m_bBlinkPhase != 0 && pBlinkend != nullptr && pBlinkend->m_bBlink != 0) return;
  // Splits the area into two bars with a gap of 2 pixels: at a width of 40, the first covers 0 to
  // 18 and the second 20 to 38.
  r.right = r.left + r.Width() / 2 - 2;
  const auto farbe = static_cast<COLORREF>(m_nMarkerFarbe);
  if (r.IsRectEmpty()) return;
  pDC->FillSolidRect(&r, farbe);
  r.OffsetRect(r.Width() + 2, 0);
  if (!r.IsRectEmpty()) pDC->FillSolidRect(&r, farbe);
}
