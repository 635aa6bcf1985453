#include "vynor/Prop/PropEntryColor.h"

#include <algorithm>

#include "platform/afx_gdi.h"
#include "platform/ui.h"
#include "vynor/Prop/PropServices.h"

IMPLEMENT_DYNCREATE(CPropEntryZT_COLOR, CPropEntryVT_UI4)
IMPLEMENT_DYNCREATE(CPropEntryZT_PREVIEW, CPropEntryVT_UI4)

namespace {

// The language text of the automatic colour, "Automatical".
constexpr UINT IDS_COLOR_AUTOMATIC = 5542;
// The swatch's width in the property cell, and the gap to the text.
constexpr LONG kSwatchWidth = 21;
constexpr LONG kTextGap = 5;

bool IsRgb(DWORD dwColor) { return (dwColor & (PROP_COLOR_AUTOMATIC | PROP_COLOR_PALETTE)) == 0; }

void Deflate(RECT& rc, LONG n) {
  rc.left += n;
  rc.top += n;
  rc.right = std::max(rc.left, rc.right - n);
  rc.bottom -= n;
}

}  // namespace

void CPropEntryZT_COLOR::GetText(CPropBase* pHolder, CString& strText) {
  const DWORD dwColor = ReadValue(pHolder, 0);
  strText.Format(u"%06X", IsRgb(dwColor) ? PropSwapRedBlue(dwColor) : dwColor);
}

DWORD CPropEntryZT_COLOR::ParseText(const CString& strText) {
  const DWORD dwColor = wcstoul(strText.GetString(), nullptr, 16);
  return IsRgb(dwColor) ? PropSwapRedBlue(dwColor) : dwColor;
}

void CPropEntryZT_COLOR::GetDisplayText(CPropBase* pHolder, CString& strText) {
  const DWORD dwColor = ReadValue(pHolder, 0);
  if (dwColor & PROP_COLOR_AUTOMATIC)
    strText.LoadString(IDS_COLOR_AUTOMATIC);
  else
    GetColorText(strText, pHolder ? pHolder->GetPropProject() : nullptr, dwColor);
}

bool CPropEntryZT_COLOR::DrawValue(CPropBase* pHolder, CDC* pDC, const RECT& rcCell) {
  CPropStateGuard guard(pHolder, CPropStateGuard::DRAWING);
  CPropParam state;
  const DWORD dwColor = ReadValue(pHolder, 1, &state);
  CProjekt* pProjekt = pHolder ? pHolder->GetPropProject() : nullptr;

  RECT rcSwatch = rcCell;
  rcSwatch.right = rcCell.left + kSwatchWidth;
  Deflate(rcSwatch, 2);
  CGdiObject* pOldPen = pDC->SelectStockObject(BLACK_PEN);
  CGdiObject* pOldBrush = pDC->SelectStockObject(NULL_BRUSH);
  pDC->Rectangle(&rcSwatch);
  pDC->SelectObject(pOldBrush);
  pDC->SelectObject(pOldPen);
  Deflate(rcSwatch, 1);

  RECT rcText = rcCell;
  rcText.left = rcSwatch.right + 1 + kTextGap;
  const bool bDisabled = (state.GetFlags() & CPropParam::FLAG_ENABLED) && !state.GetEnabledValue();
  const COLORREF oldColor = bDisabled ? pDC->SetTextColor(GetSysColor(COLOR_GRAYTEXT)) : pDC->GetTextColor();

  CString strText;
  if (dwColor & PROP_COLOR_AUTOMATIC)
    strText.LoadString(IDS_COLOR_AUTOMATIC);
  else
    GetColorText(strText, pProjekt, dwColor);
  pDC->FillSolidRect(&rcSwatch, GetRGBValue(pProjekt, dwColor));
  pDC->DrawText(strText, strText.GetLength(), &rcText, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  pDC->SetTextColor(oldColor);
  return true;
}

LONG CPropEntryZT_PREVIEW::DrawPreview(CPropBase* pHolder, CDC* pDC, const RECT& rc) {
  if (pHolder == nullptr) return 0;
  CPropStateGuard guard(pHolder, CPropStateGuard::DRAWING);
  return pHolder->DrawPropPreview(pDC, rc);
}
