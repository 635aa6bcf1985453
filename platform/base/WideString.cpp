/*
 * Implements the wide-character C runtime calls and the platform's lstr family for 16-bit char16_t
 * strings. Case mapping works on single units through fixed ranges, and the case-insensitive
 * comparisons, the character classes and the in-place case conversions all rest on it. Number
 * parsing splits into a shared magnitude reader and templates that apply sign and range;
 * formatting goes the other way through one digit writer. Apart from the calls that take a count,
 * strings must be terminated, and destination buffers must be large enough because their size is
 * not known here.
 */
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/text.h"
#include "platform/wstring.h"

// ---- Character classes and case mapping -------------------------------------------------

char16_t towupper(char16_t c) {
  // Plain ASCII is settled first, ahead of the range tests for other scripts.
  if (c >= u'a' && c <= u'z') return c - 0x20;
  if (c < 0xB5) return c;
  // The micro sign maps out of Latin-1, to the Greek capital mu.
  if (c == 0xB5) return 0x39C;
  // 0xF7 is the division sign, which sits among the letters but has no case.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    // Latin Extended-A alternates upper/lower in pairs, with the block 0x139..0x148 and
    // 0x179..0x17E shifted by one.
    if (c == 0x131) return u'I';
    // These two have no partner in the block and would otherwise be paired with a neighbour.
    if (c == 0x138 || c == 0x149) return c;
    // In the shifted ranges the odd code is the capital: 0x13A becomes 0x139, while elsewhere
    // 0x101 becomes 0x100.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c : c - 1;
    if (c == 0x17F) return u'S';
    return (c & 1) ? c - 1 : c;
  }
  if (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) return c - 0x20;
  // Final sigma shares the capital of the ordinary sigma; subtracting 0x20 would give the
  // unassigned 0x3A2.
  if (c == 0x3C2) return 0x3A3;
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

char16_t towlower(char16_t c) {
  if (c >= u'A' && c <= u'Z') return c + 0x20;
  if (c < 0xC0) return c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  // Must precede the pair rule below, which would turn the even 0x178 into 0x179.
  if (c == 0x178) return 0xFF;
  if (c >= 0x100 && c <= 0x17F) {
    // Dotted capital I; the pair rule would give the dotless 0x131 instead.
    if (c == 0x130) return u'i';
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    if (c == 0x149 || c == 0x138 || c == 0x17F) return c;
    return (c & 1) ? c : c + 1;
  }
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  // This Cyrillic row lies 0x50 below its small letters, not 0x20: 0x401 becomes 0x451.
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  return c;
}

int iswdigit(char16_t c) { return c >= u'0' && c <= u'9'; }
int iswxdigit(char16_t c) { return iswdigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
int iswspace(char16_t c) {
  return c == u' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0x2000 || c == 0x3000 || c == 0xFEFF;
}
int iswupper(char16_t c) { return towlower(c) != c; }
// 0xDF is a small letter without a single-unit capital, so the mapping test alone would miss it.
int iswlower(char16_t c) { return towupper(c) != c || c == 0xDF; }
// Letters: the cased ones, the uncased Latin-1 letters, and for the scripts beyond the mapped
// ranges everything below General Punctuation and the East Asian syllabaries and ideographs.
int iswalpha(char16_t c) {
  return iswupper(c) || iswlower(c) || c == 0xAA || c == 0xBA || (c >= 0x100 && c < 0x2000) ||
         (c >= 0x3040 && c <= 0xD7A3);
}
int iswalnum(char16_t c) { return iswalpha(c) || iswdigit(c); }

// ---- Length, copy, compare ---------------------------------------------------------------

std::size_t wcslen(const char16_t* s) { return vyn::WideLength(s); }

// The count is tested before the read, so the unit at s[max] is never touched.
std::size_t wcsnlen(const char16_t* s, std::size_t max) {
  std::size_t n = 0;
  while (n < max && s[n]) ++n;
  return n;
}

char16_t* wcscpy(char16_t* dst, const char16_t* src) {
  // The + 1 takes the terminator along, and memmove allows the two strings to overlap.
  std::memmove(dst, src, (wcslen(src) + 1) * sizeof(char16_t));
  return dst;
}

char16_t* wcsncpy(char16_t* dst, const char16_t* src, std::size_t n) {
  std::size_t i = 0;
  for (; i < n && src[i]; ++i) dst[i] = src[i];
  // Zero-fills the rest of the n units. If src has n or more units, no terminator is written.
  for (; i < n; ++i) dst[i] = 0;
  return dst;
}

char16_t* wcscat(char16_t* dst, const char16_t* src) {
  wcscpy(dst + wcslen(dst), src);
  return dst;
}

char16_t* wcsncat(char16_t* dst, const char16_t* src, std::size_t n) {
  char16_t* end = dst + wcslen(dst);
  std::size_t i = 0;
  for (; i < n && src[i]; ++i) end[i] = src[i];
  // The terminator comes on top of the n units, so dst needs room for its text plus n + 1.
  end[i] = 0;
  return dst;
}

namespace {
// Compares unit by unit after mapping both sides, and stops at the first difference, at a shared
// terminator or after n units. Units are compared as numbers, not by locale order.
template <class Map>
int compareUnits(const char16_t* a, const char16_t* b, std::size_t n, Map map) {
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = map(a[i]), cb = map(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
  return 0;
}
int same(char16_t c) { return c; }
// The case-insensitive comparisons compare lower-case forms, as the C runtime does.
int folded(char16_t c) { return towlower(c); }
}  // namespace

// SIZE_MAX leaves the terminator as the only end of the loop.
int wcscmp(const char16_t* a, const char16_t* b) { return compareUnits(a, b, SIZE_MAX, same); }
int wcsncmp(const char16_t* a, const char16_t* b, std::size_t n) { return compareUnits(a, b, n, same); }
int _wcsicmp(const char16_t* a, const char16_t* b) { return compareUnits(a, b, SIZE_MAX, folded); }
int _wcsnicmp(const char16_t* a, const char16_t* b, std::size_t n) { return compareUnits(a, b, n, folded); }

// ---- Searching ---------------------------------------------------------------------------

const char16_t* wcschr(const char16_t* s, char16_t c) {
  for (;; ++s) {
    // Tested before the end check, so searching for 0 returns the terminator's address.
    if (*s == c) return s;
    if (!*s) return nullptr;
  }
}
char16_t* wcschr(char16_t* s, char16_t c) { return const_cast<char16_t*>(wcschr(static_cast<const char16_t*>(s), c)); }

const char16_t* wcsrchr(const char16_t* s, char16_t c) {
  const char16_t* found = nullptr;
  for (;; ++s) {
    // Also runs on the terminator, so a search for 0 finds the end of the string.
    if (*s == c) found = s;
    if (!*s) return found;
  }
}
char16_t* wcsrchr(char16_t* s, char16_t c) { return const_cast<char16_t*>(wcsrchr(static_cast<const char16_t*>(s), c)); }

const char16_t* wcsstr(const char16_t* s, const char16_t* sub) {
  const std::size_t n = wcslen(sub);
  // An empty search string matches at the start, even when s is empty too.
  if (n == 0) return s;
  for (; *s; ++s)
    if (*s == *sub && wcsncmp(s, sub, n) == 0) return s;
  return nullptr;
}
char16_t* wcsstr(char16_t* s, const char16_t* sub) { return const_cast<char16_t*>(wcsstr(static_cast<const char16_t*>(s), sub)); }

std::size_t wcsspn(const char16_t* s, const char16_t* accept) {
  // The s[n] test is essential: wcschr finds the terminator of accept as well, so without it the
  // count would run past the end of s.
  std::size_t n = 0;
  while (s[n] && wcschr(accept, s[n])) ++n;
  return n;
}

std::size_t wcscspn(const char16_t* s, const char16_t* reject) {
  std::size_t n = 0;
  while (s[n] && !wcschr(reject, s[n])) ++n;
  return n;
}

const char16_t* wcspbrk(const char16_t* s, const char16_t* accept) {
  s += wcscspn(s, accept);
  return *s ? s : nullptr;
}
char16_t* wcspbrk(char16_t* s, const char16_t* accept) { return const_cast<char16_t*>(wcspbrk(static_cast<const char16_t*>(s), accept)); }

// Splits s in place and keeps its position in *context, so separate strings can be split at the
// same time. Pass s on the first call and null afterwards. With "a,,b" and "," the first call
// returns "a", the second skips the extra comma and returns "b", and the third returns null.
char16_t* wcstok(char16_t* s, const char16_t* delim, char16_t** context) {
  if (!s) s = *context;
  if (!s) return nullptr;
  s += wcsspn(s, delim);
  if (!*s) {
    *context = s;
    return nullptr;
  }
  char16_t* end = s + wcscspn(s, delim);
  // Steps past the delimiter it overwrites, but stays on the terminator when the token ends the
  // string.
  if (*end) *end++ = 0;
  *context = end;
  return s;
}

// ---- Modifying ---------------------------------------------------------------------------

char16_t* _wcsdup(const char16_t* s) {
  // The copy comes from malloc, so the caller releases it with free; a failed allocation returns
  // null.
  const std::size_t bytes = (wcslen(s) + 1) * sizeof(char16_t);
  auto* copy = static_cast<char16_t*>(std::malloc(bytes));
  if (copy) std::memcpy(copy, s, bytes);
  return copy;
}

char16_t* _wcslwr(char16_t* s) {
  for (char16_t* p = s; *p; ++p) *p = towlower(*p);
  return s;
}

char16_t* _wcsupr(char16_t* s) {
  for (char16_t* p = s; *p; ++p) *p = towupper(*p);
  return s;
}

char16_t* _wcsrev(char16_t* s) {
  std::size_t n = wcslen(s);
  // Swaps inwards from both ends; with an odd length the middle unit stays put.
  for (std::size_t i = 0; i < n / 2; ++i) std::swap(s[i], s[n - 1 - i]);
  return s;
}

char16_t* _wcsset(char16_t* s, char16_t c) {
  for (char16_t* p = s; *p; ++p) *p = c;
  return s;
}

// ---- Number parsing ----------------------------------------------------------------------

namespace {

int digitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  // Larger than any permitted base, so the digit loop stops at such a character.
  return 99;
}

// Parses the magnitude like strtoull: white space, sign, base prefix. `overflow` reports a
// magnitude beyond 64 bits. `end` is left at s when no digit was read.
ULONGLONG parseMagnitude(const char16_t* s, char16_t** end, int base, bool& negative, bool& overflow) {
  const char16_t* p = s;
  negative = overflow = false;
  while (iswspace(*p)) ++p;
  if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
  // The prefix counts only when a hex digit follows: "0x1F" reads as 31, but "0xg" reads just the
  // 0 and leaves end at the x.
  if ((base == 0 || base == 16) && p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && digitValue(p[2]) < 16) {
    p += 2;
    base = 16;
  } else if (base == 0) {
    // A leading 0 selects octal, so "012" gives 10. The 0 itself stays in the input and counts as
    // a digit.
    base = p[0] == u'0' ? 8 : 10;
  }
  if (base < 2 || base > 36) {
    if (end) *end = const_cast<char16_t*>(s);
    return 0;
  }
  ULONGLONG value = 0;
  const char16_t* digits = p;
  for (int d; (d = digitValue(*p)) < base; ++p) {
    // Asks beforehand whether value * base + d would pass 64 bits. The loop carries on after an
    // overflow so that end still lands behind the last digit.
    if (value > (ULLONG_MAX - d) / base) overflow = true;
    value = value * base + d;
  }
  // Without digits end returns to s, not to the place after the skipped blanks and sign.
  if (end) *end = const_cast<char16_t*>(p == digits ? s : p);
  return value;
}

// Applies sign and range to the magnitude. Out-of-range input sets errno to ERANGE and returns the
// nearer limit; errno is not cleared on success, so a caller must zero it before the call to test
// it.
template <class T>
T parseSigned(const char16_t* s, char16_t** end, int base, T min, T max) {
  bool negative, overflow;
  const ULONGLONG m = parseMagnitude(s, end, base, negative, overflow);
  // The negative side reaches one further: for 32 bits "-2147483648" is accepted, while
  // "2147483648" is out of range.
  const ULONGLONG limit = negative ? static_cast<ULONGLONG>(max) + 1 : static_cast<ULONGLONG>(max);
  if (overflow || m > limit) {
    errno = ERANGE;
    return negative ? min : max;
  }
  // Negates in unsigned arithmetic, which is defined even for the magnitude of min, where negating
  // the signed value would overflow.
  return negative ? static_cast<T>(0 - m) : static_cast<T>(m);
}

template <class T>
T parseUnsigned(const char16_t* s, char16_t** end, int base, T max) {
  bool negative, overflow;
  const ULONGLONG m = parseMagnitude(s, end, base, negative, overflow);
  // The range test looks at the magnitude alone. A minus sign is accepted and wraps, so "-1" gives
  // the largest value, as strtoul does.
  if (overflow || m > max) {
    errno = ERANGE;
    return max;
  }
  return negative ? static_cast<T>(0 - m) : static_cast<T>(m);
}

}  // namespace

LONG wcstol(const char16_t* s, char16_t** end, int base) { return parseSigned<LONG>(s, end, base, INT32_MIN, INT32_MAX); }
ULONG wcstoul(const char16_t* s, char16_t** end, int base) { return parseUnsigned<ULONG>(s, end, base, UINT32_MAX); }
LONGLONG _wcstoi64(const char16_t* s, char16_t** end, int base) {
  return parseSigned<LONGLONG>(s, end, base, INT64_MIN, INT64_MAX);
}
ULONGLONG _wcstoui64(const char16_t* s, char16_t** end, int base) {
  return parseUnsigned<ULONGLONG>(s, end, base, UINT64_MAX);
}

double wcstod(const char16_t* s, char16_t** end) {
  // Only ASCII can form a number, so the 8-bit C library parses a narrowed copy in the
  // "C" locale form ('.' as decimal point).
  std::string narrow;
  // Stops at the first non-ASCII unit, which ends the number just as any other foreign character
  // would.
  for (const char16_t* p = s; *p && *p < 0x80; ++p) narrow += static_cast<char>(*p);
  char* narrowEnd = nullptr;
  const double value = std::strtod(narrow.c_str(), &narrowEnd);
  // Each unit became exactly one char, so the offset in the copy is also the offset in s.
  if (end) *end = const_cast<char16_t*>(s) + (narrowEnd - narrow.c_str());
  return value;
}

// These four give no sign of where parsing stopped: text without a number yields 0, and trailing
// characters are ignored.
int _wtoi(const char16_t* s) { return static_cast<int>(wcstol(s, nullptr, 10)); }
LONG _wtol(const char16_t* s) { return wcstol(s, nullptr, 10); }
LONGLONG _wtoi64(const char16_t* s) { return _wcstoi64(s, nullptr, 10); }
double _wtof(const char16_t* s) { return wcstod(s, nullptr); }

// ---- Number to text ----------------------------------------------------------------------

namespace {

// Writes the sign, digits and terminator into buf, whose size the caller must get right. An
// unsupported radix yields an empty string.
char16_t* formatNumber(ULONGLONG magnitude, bool negative, char16_t* buf, int radix) {
  if (radix < 2 || radix > 36) {
    buf[0] = 0;
    return buf;
  }
  // Radix 2 needs the most room, 64 digits for a full 64-bit value.
  char16_t digits[66];
  int n = 0;
  // Runs at least once so that 0 gives "0". The digits come out lowest first and are copied in
  // reverse below.
  do {
    const int d = static_cast<int>(magnitude % radix);
    digits[n++] = static_cast<char16_t>(d < 10 ? u'0' + d : u'a' + d - 10);
    magnitude /= radix;
  } while (magnitude);
  char16_t* p = buf;
  if (negative) *p++ = u'-';
  while (n) *p++ = digits[--n];
  *p = 0;
  return buf;
}

// Only radix 10 shows a minus sign. Other radixes print the two's complement bits, and the mask
// drops the sign extension to 64 bits: an int of -1 in radix 16 gives "ffffffff", not sixteen
// digits.
char16_t* formatSigned(LONGLONG value, char16_t* buf, int radix, ULONGLONG unsignedWidthMask) {
  // Subtracting from 0 as unsigned also gives the right magnitude for the most negative value.
  if (radix == 10 && value < 0) return formatNumber(0 - static_cast<ULONGLONG>(value), true, buf, radix);
  return formatNumber(static_cast<ULONGLONG>(value) & unsignedWidthMask, false, buf, radix);
}

}  // namespace

char16_t* _itow(int value, char16_t* buf, int radix) { return formatSigned(value, buf, radix, 0xFFFFFFFFull); }
char16_t* _ltow(LONG value, char16_t* buf, int radix) { return formatSigned(value, buf, radix, 0xFFFFFFFFull); }
char16_t* _ultow(ULONG value, char16_t* buf, int radix) { return formatNumber(value, false, buf, radix); }
char16_t* _i64tow(LONGLONG value, char16_t* buf, int radix) { return formatSigned(value, buf, radix, ~0ull); }
char16_t* _ui64tow(ULONGLONG value, char16_t* buf, int radix) { return formatNumber(value, false, buf, radix); }

// ---- The platform's lstr family ------------------------------------------------------------

LPWSTR lstrcpyW(LPWSTR dst, LPCWSTR src) { return wcscpy(dst, src); }

// max counts the terminator, so at most max - 1 units are copied: "hello" with 4 gives "hel".
// Unlike wcsncpy it terminates whenever max is positive and does not pad.
LPWSTR lstrcpynW(LPWSTR dst, LPCWSTR src, int max) {
  if (max <= 0) return dst;
  int i = 0;
  for (; i < max - 1 && src[i]; ++i) dst[i] = src[i];
  dst[i] = 0;
  return dst;
}

LPWSTR lstrcatW(LPWSTR dst, LPCWSTR src) { return wcscat(dst, src); }
// Null gives 0, because the length count underneath accepts it.
int lstrlenW(LPCWSTR s) { return static_cast<int>(wcslen(s)); }
// Null compares as an empty string, so null and "" are equal.
int lstrcmpW(LPCWSTR a, LPCWSTR b) { return wcscmp(a ? a : u"", b ? b : u""); }
int lstrcmpiW(LPCWSTR a, LPCWSTR b) { return _wcsicmp(a ? a : u"", b ? b : u""); }
// Converts the caller's buffer in place, so it must be a writable, terminated string.
LPWSTR CharUpperW(LPWSTR s) { return _wcsupr(s); }
LPWSTR CharLowerW(LPWSTR s) { return _wcslwr(s); }
