// Process values as texts and texts as values, by data type (QV_TYPES) and display format:
// the display and entry of numbers in number elements, set-value dialogs and lists. All
// functions are stateless and report problems only through their results.
#pragma once

#include <cstddef>

#include "platform/framework.h"

// Display formats.
inline constexpr WORD QV_FORMAT_DECIMAL = 0;      // "%.*f"
inline constexpr WORD QV_FORMAT_HEX = 1;          // "%X", suffix " h"
inline constexpr WORD QV_FORMAT_BINARY = 2;       // suffix " b"
inline constexpr WORD QV_FORMAT_OCTAL = 3;        // "%o", suffix " o"
inline constexpr WORD QV_FORMAT_EXPONENTIAL = 4;  // "%.*E"

// Units that c_wgcvtUnb's output must hold: a sign, the integer part of any double (309
// digits), the point, the longest fraction a double yields (1075 digits) and the terminator.
inline constexpr std::size_t QV_WGCVT_CHARS = 1400;
// Units that FunktionFlotostr's output must hold for a decimals count.
constexpr std::size_t QV_FlotostrChars(int nDecimals) { return 32 + static_cast<std::size_t>(nDecimals > 1 ? nDecimals : 1); }

// The value as text: BOOL as "0" or "1"; integer formats on the value prepared by the
// type's width; bSuffix adds " h", " o" or " b"; bPad puts zeros in front up to the width of
// the type (not for format 4).
void ValueToString(double dValue, BYTE byType, WORD wFormat, CString& strOut, BOOL bSuffix, bool bPad, WORD wDecimals);
// The text as value; formats 0 and 4 by QV_strtod, others as an integer in the format's base.
// The result tells whether the value fits the data type; *pValue is always set.
BOOL StringToValue(double* pValue, BYTE byType, WORD wFormat, CString strText);
// The value rounded to nDecimals and written with them ("%.15g" beyond 1e20); pOut holds at
// least QV_FlotostrChars(nDecimals) units. False for a null output.
BOOL FunktionFlotostr(double dValue, TCHAR* pszOut, int nDecimals);
// Cuts the text nDecimals characters after its first '.' or ',' (at it for 0 or fewer),
// writing '0' for NUL characters within those places: the buffer holds them. False when the
// text has no separator (it is left unchanged).
BOOL FunktionStringab(TCHAR* pszText, int nDecimals);
// The number of characters after the first '.' or ','; 0 without one.
int c_FktAnzstellen(const TCHAR* pszText);
// The value in full decimal without exponent; pszOut holds QV_WGCVT_CHARS units. Always TRUE.
BOOL c_wgcvtUnb(double dValue, TCHAR* pszOut);
