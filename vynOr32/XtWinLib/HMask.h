// Format helpers shared by the conversions and the keystroke rules: bracketed parts, and the
// mask characters ("#" digit, "@" letter, "&" letter or digit, "!" punctuation, "*" anything;
// "\" makes the next character a literal).
#pragma once

#include <vector>

#include "platform/text.h"
#include "platform/wstring.h"

namespace xtwinlib {

// At a "[", the position after the next "]" (or the end): formats skip bracketed parts.
inline LPCWSTR SkipBracketed(LPCWSTR p) {
  if (*p != u'[') return p;
  const char16_t* close = wcschr(p, u']');
  return close ? close + 1 : p + vyn::WideLength(p);
}

inline bool IsMaskPlace(WCHAR c) { return c == u'#' || c == u'@' || c == u'&' || c == u'!' || c == u'*'; }

inline bool FitsMaskPlace(WCHAR place, WCHAR c) {
  switch (place) {
    case u'#': return c >= u'0' && c <= u'9';
    case u'@': return iswalpha(c);
    case u'&': return iswalnum(c);
    case u'!': return c > u' ' && !iswalnum(c);
    case u'*': return true;
    default: return false;
  }
}

// How an empty place shows.
inline WCHAR EmptyMaskPlace(WCHAR place) { return place == u'#' ? u'_' : place == u'!' ? u'-' : u' '; }

struct MaskChar {
  WCHAR c;
  bool place;
};

// The mask's positions in order, brackets skipped and escapes resolved.
inline std::vector<MaskChar> MaskChars(LPCWSTR mask) {
  std::vector<MaskChar> chars;
  for (LPCWSTR m = mask ? mask : u""; *m;) {
    if (*m == u'[') {
      m = SkipBracketed(m);
    } else if (*m == u'\\' && m[1]) {
      chars.push_back({m[1], false});
      m += 2;
    } else {
      chars.push_back({*m, IsMaskPlace(*m)});
      ++m;
    }
  }
  return chars;
}

}  // namespace xtwinlib
