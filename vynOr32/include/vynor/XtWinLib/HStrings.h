// The widget library's string functions (h_utils) on NUL-terminated wide strings. Copies
// are allocated with HAlloc and released with HFree.
#pragma once

#include "platform/types.h"

// The item buffer of hstrnext holds this many characters with the terminator.
constexpr int kHItemBufferSize = 256;

LPWSTR hstrdup(LPCWSTR text);
// A string of the text's length made of the character (for hidden input); null for null.
LPWSTR hstrcdup(LPCWSTR text, WCHAR character);
// Copies at most size − 1 characters and a terminator; size 0 copies nothing, a negative size
// has no limit. Answers the characters copied.
int hstrncpy(LPWSTR destination, LPCWSTR source, int size);
// Frees *string and stores a copy of text there; answers the new string.
LPWSTR hstrrepl(LPWSTR* string, LPCWSTR text);
// Inserts count copies of the character before position (the rest, terminator included, moves).
LPWSTR hstrinsch(LPWSTR string, WCHAR character, int count, int position);
// The next item of a list text, up to the stop character, into the shared item buffer: an
// escape character takes the next character as it stands, a replace character becomes the
// replacement (dropped when it is 0). An item longer than the buffer is cut and its rest
// skipped up to the stop. *rest receives the position after the stop (or the terminator).
LPWSTR hstrnext(LPCWSTR text, WCHAR stop, WCHAR escape, WCHAR replace, WCHAR replacement, LPCWSTR* rest);
// 0 when text begins with prefix, compared without regard to case; else non-zero.
int HStrPrefixCmp(LPCWSTR prefix, LPCWSTR text);

// The names the spreadsheet table calls.
inline int hstrcpyn(LPWSTR destination, LPCWSTR source, int size) { return hstrncpy(destination, source, size); }
inline LPWSTR hstrset(LPWSTR* string, LPCWSTR text) { return hstrrepl(string, text); }
inline LPWSTR HStrTranslateChars(LPCWSTR text, WCHAR stop, WCHAR escape, WCHAR replace, WCHAR replacement,
                                 LPCWSTR* rest) {
  return hstrnext(text, stop, escape, replace, replacement, rest);
}
