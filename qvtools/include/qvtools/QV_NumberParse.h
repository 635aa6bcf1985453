// Reading numbers from wide texts and rounding doubles. Nothing here raises: problems show
// only in the results.
#pragma once

#include "platform/framework.h"

// Parses like wcstod, with the first ',' taken as the decimal point. *end (when given) is
// set to the same character index in the caller's text where the parse stopped.
double QV_strtod(const TCHAR* text, TCHAR** end);

// Accumulates the digits of `base` (2..36, letters from 'A' = 10 in either case), stopping
// at a '.' after the first character. A character that is not a digit of the base is
// skipped and clears *ok. The value wraps at 64 bits.
ULONGLONG StringWithBaseToULONGLONG(CString text, int base, BOOL* ok);

// floor(value * 10^decimals + 0.5) / 10^decimals, never -0.
double FunktionStellen(double value, int decimals);
// floor(value + 0.5)
double FunktionRound(double value);
// floor(value + 0.5) as a 32-bit integer: beyond the range saturates, NaN gives 0.
LONG FunktionRoundLong(double value);
// floor(value + 0.49999), as a 16-bit and as a 32-bit integer.
SHORT c_qvtoolsRound(double value);
LONG c_qvtoolsRoundLong(double value);
// floor(value * 10^decimals + 0.49999) / 10^decimals
double c_qvtoolsRoundAfter(double value, int decimals);

// Reads the hex digits after the last 'x' or 'X' (or from the start), skipping blanks and
// tabs, up to the first other character. FALSE when no digit was read; an empty text or
// nothing after the 'x' leaves *out unchanged.
BOOL c_qvtoolsReadHex(const TCHAR* text, DWORD* out);

// TRUE when the text starts (after blanks and one sign) like a number: a digit, or '.' or ','
// followed by a digit.
BOOL c_qvtoolsWIsDouble(const TCHAR* text);

// A whole decimal number with optional blanks around it and, when signedShort is TRUE, a
// '-' and the range -32768..32767. Anything else clears *ok and gives 0.
int c_qvtoolsWatoiOK(const TCHAR* text, BOOL* ok, BOOL signedShort);
