// Adds a button of the demo project's screens that runs a function, and a window element.
#pragma once

#include "platform/framework.h"
#include "vynor/Dynele32/EleFenst.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/vynFunctions/ProjektFunktion.h"

// A button of the class with black text on light grey that runs the function of that number.
template <class Button>
Button* AddDemoButton(CBildDoc& doc, const CRect& rect, const char16_t* pszLabel, DWORD dwFunction) {
  auto* pButton = new Button;
  pButton->m_rect = rect;
  pButton->m_strLabel1 = pszLabel;
  pButton->SetForeColor(RGB(0, 0, 0));
  pButton->SetBackColor(RGB(210, 210, 210));
  pButton->m_function = CProjektFunktion(nullptr, dwFunction, nullptr);
  doc.m_EleList.AddTail(pButton);
  return pButton;
}

// A window element with the id, of the window class (ELEFENST_...) and style, black on white.
inline CEleFenst* AddDemoWindowElement(CBildDoc& doc, DWORD dwId, const CRect& rect, int nClass, DWORD dwStyle) {
  auto* pElement = new CEleFenst;
  pElement->m_rect = rect;
  pElement->m_dwControlId = dwId;
  pElement->m_nShortF = static_cast<SHORT>(nClass);
  pElement->m_dwWindowStyle = dwStyle;
  pElement->m_strWindowText = u"";
  pElement->SetForeColor(RGB(0, 0, 0));
  pElement->SetBackColor(RGB(255, 255, 255));
  doc.m_EleList.AddTail(pElement);
  return pElement;
}

// A window element whose own window carries the element's id, with its window text.
inline CEleFenst* AddDemoControl(CBildDoc& doc, DWORD dwId, const CRect& rect, int nClass, DWORD dwStyle,
                                 const char16_t* pszText = u"") {
  CEleFenst* pElement = AddDemoWindowElement(doc, dwId, rect, nClass, dwStyle);
  pElement->m_dwWordC = dwId;
  pElement->m_strWindowText = pszText;
  return pElement;
}
