// Wildcard name substitution: the fixed part of a name that fits a pattern is replaced while the
// parts the wildcards stand for are kept ("*Pump" with "Motor" turns "Plant1.Pump" into
// "Plant1.Motor"). "?" stands for one character, "*" for any number; only the pattern's leading
// and trailing wildcards count, and its literal part is the first run of other characters.
#pragma once

#include "platform/framework.h"

// TRUE when the source fits the pattern; the new text is then appended to the result.
BOOL ReplaceWildcardPart(LPCWSTR pszPattern, LPCWSTR pszReplacement, LPCWSTR pszSource, CString& result,
                         BOOL bCaseSensitive);
// The ";"-separated pairs of both lists in order; TRUE with the first pair that fits, whose text
// alone the result then holds.
BOOL ReplaceWildcardPartList(LPCWSTR pszPatterns, LPCWSTR pszReplacements, LPCWSTR pszSource, CString& result,
                             BOOL bCaseSensitive);
