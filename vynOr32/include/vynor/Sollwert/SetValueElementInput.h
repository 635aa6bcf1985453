// The set-value module's element input: what an operated process-linked element supplies to
// its set-value input, and the service that the element core calls to start it.
#pragma once

#include "vynor/Sollwert/ElementSetValueInput.h"
#include "vynor/Sollwert/SetValueInput.h"

// The element's first linked variable, its input mode (input flags bits 0-1), relative (bit 2)
// and direct (flag word bit 8) settings, lock word, password level, the set value and limits of
// its main link and its fixed text, its percent flag and number format, whether it may use a
// keyboard screen and which, and its set value program.
SETVALUE_ELEMENT_INPUT SetValueElementInputOf(CEleDyn& element);

// Runs ElementSetValueInput for the element, the point's coordinates as its position values.
class CSetValueElementInput : public CElementSetValueInput {
 public:
  BOOL StartSetValueWrite(CBildView* pView, CEleDyn* pElement, const CPoint* pPoint, const CRect* pRect) override;

  // Installs the module's input in the element core; Uninstall restores the default.
  static void Install();
  static void Uninstall();
};
