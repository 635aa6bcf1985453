// Pieces that the elements showing a value as text share: whether the main variable's text is
// hidden (blinking in the off phase, or no value received yet), the layout flags of the text
// layout word, and their flags stored as bytes.
#pragma once

#include "platform/afx_gdi.h"
#include "platform/framework.h"

class CEleDyn;
class CVariableRT;

// Bits of the text layout word (the process-linked base's second flags word).
inline constexpr WORD ELETEXT_SHOW_UNIT = 0x0001;
inline constexpr WORD ELETEXT_WORD_WRAP = 0x0020;

// TRUE when the variable's text is not drawn: it is blinking while the screen's blink phase is
// off, or it has received no value yet. TRUE without a variable.
BOOL EleValueTextHidden(CEleDyn& element, CVariableRT* pVariable);
// A flag stored as one byte, 0 or 1; any other byte reads as TRUE.
void SerializeBoolByte(CArchive& ar, BOOL& bFlag);
// Horizontal flag of layout bits 1 and 2: bit 1 alone left, bit 2 alone right, else centred.
UINT EleHorizontalLayout(WORD wLayout);
// Vertical flag of layout bits 3 and 4: bit 3 alone top, bit 4 alone bottom, else centred.
UINT EleVerticalLayout(WORD wLayout);
