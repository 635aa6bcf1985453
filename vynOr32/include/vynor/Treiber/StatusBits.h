// Status bits as text: a value's status written as the bits' short names, and one bit read
// back from such a text ("M1=1,TIMEOUT=0").
#pragma once

#include "platform/framework.h"

class CProjekt;

// The short names of the status bits that are set, separated by ","; bits 21 and 22 are never
// listed. With bWithValues the bits that a text can set (0 to 15, 20, 27) carry "=1".
void FormatStatusBits(CProjekt* pProjekt, ULONGLONG ullStatus, CString& strText, BOOL bWithValues);
// Whether a text can set the bit and so lists it with "=1": bits 0 to 15, 20 and 27.
BOOL StatusBitTakesValue(int nBit);
// Finds the bit's short name as a whole word, regardless of case, followed by one separator
// and a "0" or "1" that ends the word: TRUE with that digit in nValue. "M14=1,M1=0" gives M1
// = 0; "XM1=1" and "M1=10" give nothing (FALSE, nValue 0).
BOOL ParseStatusBit(CProjekt* pProjekt, int nBit, LPCWSTR pszText, int& nValue);
