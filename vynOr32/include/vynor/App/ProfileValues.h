// Numbers read out of settings texts: a comma-separated list of a settings key into typed
// 32-bit cells, and one integer in decimal or "0x" hexadecimal notation.
#pragma once

#include "platform/types.h"

// One cell per format letter, filled by the caller with defaults: 'f'/'F' take the item as a
// float (its bits), 'l', 'L', 'x', 'X' as an integer of either notation; 's'/'S' and other
// letters leave their cell, as do the letters beyond the last item. Always TRUE.
BOOL GetProfileValueList(LPCTSTR pszSection, LPCTSTR pszKey, LPCTSTR pszFile, LPCTSTR pszFormat, DWORD* pCells);

// TRUE when the whole text, blanks and tabs around it allowed, is one signed integer; the
// value is written in any case and wraps around in 32 bits.
BOOL ParseLongValue(LPCTSTR pszText, LONG& lValue);
