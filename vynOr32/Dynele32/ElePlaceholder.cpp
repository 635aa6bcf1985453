/*
 * Fills the element's rectangle with its back colour, edges it with one-pixel lines in its fore
 * colour and writes the name centred on one line.
 */
#include "vynor/Dynele32/ElePlaceholder.h"

#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Prop/PropServices.h"

void DrawControlPlaceholder(CEleDyn& element, CDC* pDC, const CString& name) {
  CRect rect;
  element.GetRect(rect, TRUE, FALSE, TRUE);
  const COLORREF fore = GetRGBValue(element.GetProjekt(), element.GetForeColor());
  pDC->FillSolidRect(rect, GetRGBValue(element.GetProjekt(), element.GetBackColor()));
  pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, fore);
  // The right and bottom edges lie outside the rectangle, so these lines start one pixel further
  // in.
  pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, fore);
  pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), fore);
  pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), fore);
  // Must stay a named object: its destructor restores the old font after the text is drawn.
  const CEleFontScope font(pDC, element);
  const COLORREF oldColor = pDC->SetTextColor(fore);
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  CRect area = rect;
  pDC->DrawText(name, area, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
  pDC->SetBkMode(nOldMode);
  pDC->SetTextColor(oldColor);
}
