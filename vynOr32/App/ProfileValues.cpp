/*
 * Reads a comma-separated list of numbers from a profile file into 32-bit cells, one item per
 * format letter, with ParseLongValue converting the integers.
 */
#include "vynor/App/ProfileValues.h"

#include <cstring>

#include "platform/afx_coll.h"
#include "platform/afx_string.h"
#include "qvtools/QV_NumberParse.h"
#include "qvtools/QV_Profile.h"

namespace {

constexpr DWORD kValueListChars = 2000;

LPCTSTR SkipBlanks(LPCTSTR psz) {
  while (*psz == u' ' || *psz == u'\t') ++psz;
  return psz;
}

int HexDigit(TCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

}  // namespace

// Takes one optional sign, then decimal digits or hexadecimal ones after 0x, with blanks around
// them. Other text behind the digits gives FALSE, though lValue is already set: "12 kg" leaves 12
// there.
BOOL ParseLongValue(LPCTSTR pszText, LONG& lValue) {
  lValue = 0;
  if (pszText == nullptr) return FALSE;
  LPCTSTR p = SkipBlanks(pszText);
  const bool bNegative = *p == u'-';
  if (*p == u'-' || *p == u'+') p = SkipBlanks(p + 1);
  // Unsigned arithmetic wraps instead of overflowing, so 0xFFFFFFFF ends as -1.
  DWORD dwValue = 0;
  if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X')) {
    for (p += 2; HexDigit(*p) >= 0; ++p) dwValue = dwValue * 16 + static_cast<DWORD>(HexDigit(*p));
  } else {
    if (*p < u'0' || *p > u'9') return FALSE;
    for (; *p >= u'0' && *p <= u'9'; ++p) dwValue = dwValue * 10 + static_cast<DWORD>(*p - u'0');
  }
  if (bNegative) dwValue = 0u - dwValue;
  lValue = static_cast<LONG>(dwValue);
  return *SkipBlanks(p) == 0;
}

BOOL GetProfileValueList(LPCTSTR pszSection, LPCTSTR pszKey, LPCTSTR pszFile, LPCTSTR pszFormat, DWORD* pCells) {
  TCHAR szValue[kValueListChars] = {};
  QV_GetPrivateProfileString(pszSection, pszKey, u"", szValue, kValueListChars, pszFile);
  // The items between commas; like a tokeniser, empty ones are passed over.
  CStringArray items;
  const CString text(szValue);
  for (int nStart = 0; nStart <= text.GetLength();) {
    int nEnd = text.Find(u',', nStart);
    if (nEnd < 0) nEnd = text.GetLength();
    // "1,,3" gives two items, so the 3 belongs to the second format letter.
    if (nEnd > nStart) items.Add(text.Mid(nStart, nEnd - nStart));
    nStart = nEnd + 1;
  }
  // Letter, item and cell share one index, so pCells needs a cell for each letter. A cell keeps
  // the caller's value when its item is missing, is no valid integer or has an unknown letter.
  for (INT_PTR nCell = 0; pszFormat != nullptr && pszFormat[nCell] != 0 && nCell < items.GetSize(); ++nCell) {
    const CString& item = items[nCell];
    switch (pszFormat[nCell]) {
      case u'f':
      case u'F': {
        const float fValue = static_cast<float>(QV_strtod(item.GetString(), nullptr));
        // The cell takes the float's bit pattern, not its rounded value: 1.0 is stored as
        // 0x3F800000.
        std::memcpy(&pCells[nCell], &fValue, sizeof fValue);
        break;
      }
      case u'l':
      case u'L':
      case u'x':
      case u'X': {
        LONG lValue = 0;
        if (ParseLongValue(item, lValue)) pCells[nCell] = static_cast<DWORD>(lValue);
        break;
      }
      default:
        break;
    }
  }
  return TRUE;
}
