/*
 * Turns text into numbers and rounds doubles. The parsers treat bad input differently: one skips
 * bad characters and reports them, the hex reader stops at the first one, and the strict integer
 * parser rejects the whole text. The Funktion roundings add 0.5 and the c_qvtools ones 0.49999, so
 * they part at exact halves.
 */
#include "qvtools/QV_NumberParse.h"

#include <climits>
#include <cmath>
#include <string>

double QV_strtod(const TCHAR* text, TCHAR** end) {
  std::u16string copy(text);
  const std::size_t comma = copy.find(u',');
  if (comma != std::u16string::npos) copy[comma] = u'.';
  TCHAR* copyEnd = nullptr;
  const double value = wcstod(copy.c_str(), &copyEnd);
  // The copy has the same length as the text, so an offset in one holds in the other.
  if (end) *end = const_cast<TCHAR*>(text) + (copyEnd - copy.c_str());
  return value;
}

namespace {

// The digit value of an upper-case character, or -1.
int digitOf(TCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  return -1;
}

bool isBlank(TCHAR c) { return c == u' ' || c == u'\t'; }
bool isBlankOrLineFeed(TCHAR c) { return isBlank(c) || c == u'\n'; }

double powerOfTen(int decimals) { return std::pow(10.0, decimals); }

}  // namespace

ULONGLONG StringWithBaseToULONGLONG(CString text, int base, BOOL* ok) {
  BOOL valid = TRUE;
  text.MakeUpper();
  const int dot = text.Find(u'.');
  // "12.7" gives 12. A leading dot is kept, so ".5" returns 5 but is marked invalid.
  if (dot > 0) text = text.Left(dot);
  ULONGLONG value = 0;
  for (int i = 0; i < text.GetLength(); ++i) {
    const int digit = digitOf(text[i]);
    if (digit >= 0 && digit < base)
      value = value * static_cast<ULONGLONG>(base) + static_cast<ULONGLONG>(digit);
    else
      valid = FALSE;
  }
  if (ok) *ok = valid;
  return value;
}

double FunktionStellen(double value, int decimals) {
  const double scale = powerOfTen(decimals);
  // Halves go up: with one decimal 1.25 becomes 1.3, and -1.25 becomes -1.2.
  const double r = std::floor(value * scale + 0.5);
  return r == 0 ? 0.0 : r / scale;
}

double FunktionRound(double value) { return std::floor(value + 0.5); }

LONG FunktionRoundLong(double value) {
  // NaN would pass both range checks below, and casting it to LONG is undefined.
  if (std::isnan(value)) return 0;
  const double r = std::floor(value + 0.5);
  if (r <= INT32_MIN) return INT32_MIN;
  if (r >= INT32_MAX) return INT32_MAX;
  return static_cast<LONG>(r);
}

SHORT c_qvtoolsRound(double value) { return static_cast<SHORT>(c_qvtoolsRoundLong(value)); }

// Values beyond the 32-bit range saturate instead of being undefined.
LONG c_qvtoolsRoundLong(double value) {
  // An exact half goes down: 2.5 gives 2 and -2.5 gives -3, where FunktionRoundLong gives 3 and
  // -2.
  const double r = std::floor(value + 0.49999);
  if (!(r >= INT32_MIN)) return INT32_MIN;  // also NaN
  if (r > INT32_MAX) return INT32_MAX;
  return static_cast<LONG>(r);
}

double c_qvtoolsRoundAfter(double value, int decimals) {
  const double scale = powerOfTen(decimals);
  return std::floor(value * scale + 0.49999) / scale;
}

// Reading starts behind the last "x", so "0x1F" and "1F" both give 31. Blanks between digits are
// skipped, and of more than eight digits the last eight count.
BOOL c_qvtoolsReadHex(const TCHAR* text, DWORD* out) {
  if (!text || !*text) return FALSE;
  const TCHAR* p = text;
  for (const TCHAR* q = text; *q; ++q)
    if (*q == u'x' || *q == u'X') p = q + 1;
  if (!*p) return FALSE;
  DWORD value = 0;
  bool anyDigit = false;
  for (; *p; ++p) {
    if (isBlank(*p)) continue;
    const int digit = digitOf(towupper(*p));
    if (digit < 0 || digit > 15) break;
    value = value * 16 + static_cast<DWORD>(digit);
    anyDigit = true;
  }
  *out = value;
  // Without a digit, as in "0xZZ", the result is FALSE with 0 stored; the early returns leave the
  // target untouched.
  return anyDigit;
}

BOOL c_qvtoolsWIsDouble(const TCHAR* text) {
  const TCHAR* p = text;
  while (isBlankOrLineFeed(*p)) ++p;
  if (*p == u'+' || *p == u'-') ++p;
  while (isBlankOrLineFeed(*p)) ++p;
  if (iswdigit(*p)) return TRUE;
  // Only the start is judged: ",5abc" passes, a lone "." does not.
  return (*p == u'.' || *p == u',') && iswdigit(p[1]);
}

// Blanks may follow the number but not split it: "12 " is 12, "1 2" fails. Text behind a line feed
// is ignored. Failure returns 0, so only the flag tells it from a real zero.
int c_qvtoolsWatoiOK(const TCHAR* text, BOOL* ok, BOOL signedShort) {
  *ok = FALSE;
  const TCHAR* p = text;
  while (isBlankOrLineFeed(*p)) ++p;
  if (!*p) return 0;
  bool negative = false;
  if (*p == u'-') {
    if (!signedShort) return 0;
    negative = true;
    ++p;
  } else if (*p == u'+') {
    ++p;
  }
  while (isBlank(*p)) ++p;
  if (!*p) return 0;

  LONGLONG value = 0;
  bool blankSeen = false;
  for (; *p && *p != u'\n'; ++p) {
    if (isBlank(*p)) {
      blankSeen = true;
    } else if (iswdigit(*p) && !blankSeen) {
      value = value * 10 + (*p - u'0');
      // Checking after each digit keeps the 64-bit value from overflowing, however long the text
      // is.
      if (value > INT_MAX) return 0;  // beyond what the result can hold
    } else {
      return 0;
    }
  }
  if (negative) value = -value;
  if (signedShort && (value < SHRT_MIN || value > SHRT_MAX)) return 0;
  *ok = TRUE;
  return static_cast<int>(value);
}
