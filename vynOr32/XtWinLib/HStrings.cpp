/*
 * Copies, replaces, edits, splits and compares UTF-16 strings. Copies come from HAlloc and belong
 * to the caller, whereas hstrnext returns one shared static buffer.
 */
#include "vynor/XtWinLib/HStrings.h"

#include <cstring>

#include "platform/text.h"
#include "platform/wstring.h"
#include "vynor/XtWinLib/HMem.h"

namespace {

WCHAR g_itemBuffer[kHItemBufferSize];

// Refuses lengths whose byte count would pass 0x7FFFFFFF. Callers write no terminator and rely on
// zeroed memory for it.
LPWSTR AllocString(std::size_t length, const char* tag) {
  if (length + 1 > 0x7FFFFFFFu / sizeof(WCHAR)) return nullptr;
  return static_cast<LPWSTR>(HAlloc(static_cast<UINT>((length + 1) * sizeof(WCHAR)), 0, tag));
}

}  // namespace

LPWSTR hstrdup(LPCWSTR text) {
  if (!text) return nullptr;
  const std::size_t length = vyn::WideLength(text);
  LPWSTR copy = AllocString(length, "hstrdup,s (h_utils)");
  if (copy) std::memcpy(copy, text, length * sizeof(WCHAR));
  return copy;
}

LPWSTR hstrcdup(LPCWSTR text, WCHAR character) {
  if (!text) return nullptr;
  const std::size_t length = vyn::WideLength(text);
  LPWSTR copy = AllocString(length, "hstrcdup,s (h_utils)");
  if (copy)
    for (std::size_t i = 0; i < length; ++i) copy[i] = character;
  return copy;
}

// The size includes the terminator: 1 gives an empty string, and a negative size means no limit.
int hstrncpy(LPWSTR destination, LPCWSTR source, int size) {
  if (!destination || size == 0) return 0;
  int copied = 0;
  if (source)
    while (source[copied] && (size < 0 || copied < size - 1)) {
      destination[copied] = source[copied];
      ++copied;
    }
  destination[copied] = 0;
  return copied;
}

LPWSTR hstrrepl(LPWSTR* string, LPCWSTR text) {
  if (!string) return nullptr;
  // Freed before the copy, so text must not point into the old string.
  HFree(*string, "hstrrepl,old (h_utils)");
  *string = hstrdup(text);
  return *string;
}

LPWSTR hstrinsch(LPWSTR string, WCHAR character, int count, int position) {
  if (!string || count <= 0 || position < 0) return string;
  const int length = static_cast<int>(vyn::WideLength(string));
  if (position > length) position = length;
  // The caller's buffer must hold count more characters. The extra 1 moves the terminator along.
  std::memmove(string + position + count, string + position, (length - position + 1) * sizeof(WCHAR));
  for (int i = 0; i < count; ++i) string[position + i] = character;
  return string;
}

// With stop ';' and escape '\', the text "a\;b;c" returns "a;b" and leaves rest at "c". The next
// call overwrites the result.
LPWSTR hstrnext(LPCWSTR text, WCHAR stop, WCHAR escape, WCHAR replace, WCHAR replacement, LPCWSTR* rest) {
  int length = 0;
  LPCWSTR p = text ? text : u"";
  for (; *p && *p != stop; ++p) {
    WCHAR c = *p;
    if (escape && c == escape && p[1]) {
      c = *++p;
    } else if (replace && c == replace) {
      if (!replacement) continue;
      c = replacement;
    }
    if (length < kHItemBufferSize - 1) g_itemBuffer[length++] = c;
  }
  g_itemBuffer[length] = 0;
  if (*p == stop && *p) ++p;
  if (rest) *rest = p;
  return g_itemBuffer;
}

// Ignores case; 0 means that text starts with prefix.
int HStrPrefixCmp(LPCWSTR prefix, LPCWSTR text) {
  if (!prefix || !text) return 1;
  const std::size_t length = vyn::WideLength(prefix);
  if (vyn::WideLength(text) < length) return 1;
  return _wcsnicmp(prefix, text, length);
}
