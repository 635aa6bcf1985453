/*
 * Replaces the literal part of a "?" and "*" pattern inside a source text and keeps the text
 * around it. One function handles a single pattern; the other tries pairs from two ";"-separated
 * lists until one fits.
 */
#include "vynor/Dynele32/WildcardReplace.h"

namespace {

bool IsWildcard(char16_t c) { return c == u'?' || c == u'*'; }

// The pattern's literal part: after its leading wildcards, up to the next wildcard.
CString LiteralPart(const CString& pattern) {
  int nStart = 0;
  while (nStart < pattern.GetLength() && IsWildcard(pattern[nStart])) ++nStart;
  int nEnd = nStart;
  while (nEnd < pattern.GetLength() && !IsWildcard(pattern[nEnd])) ++nEnd;
  return pattern.Mid(nStart, nEnd - nStart);
}

bool PrefixFits(const CString& pattern, int nPrefix) {
  if (nPrefix > 0) {
    if (pattern.IsEmpty()) return false;
    if (pattern[0] == u'?') {
      for (int i = 0; i < nPrefix; ++i)
        if (i >= pattern.GetLength() || pattern[i] != u'?') return false;
    } else if (pattern[0] != u'*') {
      return false;
    }
  }
  return nPrefix >= pattern.GetLength() || pattern[nPrefix] != u'?';
}

bool SuffixFits(const CString& pattern, int nSuffix) {
  if (pattern.IsEmpty() || pattern[pattern.GetLength() - 1] != u'?') return true;
  int nAt = pattern.GetLength() - 1;
  for (int i = 0; i < nSuffix; ++i, --nAt)
    if (nAt < 0 || pattern[nAt] != u'?') return false;
  return nAt < 0 || pattern[nAt] != u'?';
}

// The next ";"-separated item of the list, cut off it.
CString TakeItem(CString& list) {
  const int nAt = list.Find(u';');
  // The last item empties the list, which ends the caller's loop.
  if (nAt < 0) {
    CString item = list;
    list.Empty();
    return item;
  }
  CString item = list.Left(nAt);
  list = list.Mid(nAt + 1);
  return item;
}

}  // namespace

BOOL ReplaceWildcardPart(LPCWSTR pszPattern, LPCWSTR pszReplacement, LPCWSTR pszSource, CString& result,
                         BOOL bCaseSensitive) {
  const CString pattern(pszPattern), source(pszSource);
  CString literal = LiteralPart(pattern);
  CString searched = source;
  if (!bCaseSensitive) {
    // Upper case serves the search alone; the result is cut from the unchanged source.
    literal.MakeUpper();
    searched.MakeUpper();
  }
  const int nAt = literal.IsEmpty() ? 0 : searched.Find(literal);
  if (nAt < 0 || !PrefixFits(pattern, nAt)) return FALSE;
  const int nSuffixStart = nAt + literal.GetLength();
  if (!SuffixFits(pattern, source.GetLength() - nSuffixStart)) return FALSE;
  // Appends to result: "*ab*" with "X" turns "12ab34" into "12X34". On FALSE result stays
  // untouched.
  result += source.Left(nAt);
  result += pszReplacement;
  result += source.Mid(nSuffixStart);
  return TRUE;
}

BOOL ReplaceWildcardPartList(LPCWSTR pszPatterns, LPCWSTR pszReplacements, LPCWSTR pszSource, CString& result,
                             BOOL bCaseSensitive) {
  CString patterns(pszPatterns), replacements(pszReplacements);
  while (!patterns.IsEmpty() && !replacements.IsEmpty()) {
    const CString pattern = TakeItem(patterns), replacement = TakeItem(replacements);
    // Both items are already taken, so later pairs stay aligned.
    if (pattern.IsEmpty() || replacement.IsEmpty()) continue;
    CString text;
    if (ReplaceWildcardPart(pattern, replacement, pszSource, text, bCaseSensitive)) {
      result = text;
      return TRUE;
    }
  }
  return FALSE;
}
