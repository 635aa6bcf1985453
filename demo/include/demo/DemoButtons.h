// Adds a button of the demo project's screens that runs a function.
#pragma once

#include "platform/framework.h"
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
