/*
 * Stateless helpers that decide whether value text is hidden, turn layout bits into DrawText flags
 * and serialize a flag as one byte.
 */
#include "vynor/Dynele32/EleValueText.h"

#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Variablen/VariableRT.h"

BOOL EleValueTextHidden(CEleDyn& element, CVariableRT* pVariable) {
  if (pVariable == nullptr || !pVariable->HasValue()) return TRUE;
  CBildDoc* pDoc = element.GetDocument();
  // A blinking variable is hidden only during phase 0 of the view.
  return pVariable->IsBlinking() && pDoc != nullptr && pDoc->GetViewBlinkPhase() == 0;
}

UINT EleHorizontalLayout(WORD wLayout) {
  // Neither bit or both bits give centred text.
  switch (wLayout & 0x06) {
    case 0x02: return DT_LEFT;
    case 0x04: return DT_RIGHT;
    default: return DT_CENTER;
  }
}

UINT EleVerticalLayout(WORD wLayout) {
  switch (wLayout & 0x18) {
    case 0x08: return DT_TOP;
    case 0x10: return DT_BOTTOM;
    default: return DT_VCENTER;
  }
}

void SerializeBoolByte(CArchive& ar, BOOL& bFlag) {
  SerializeFlagByte(ar, bFlag);
  // Reduces any nonzero byte to 1.
  bFlag = bFlag != 0;
}
