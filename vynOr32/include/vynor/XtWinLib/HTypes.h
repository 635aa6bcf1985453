// Value types of the widget library: a class letter (how a value is shown and edited) and a
// subtype letter (how it is stored), their storage sizes, orderings and the "%cs" prefixes
// that item texts carry.
#pragma once

#include "platform/types.h"
#include "vynor/XtWinLib/HLList.h"

// Storage size of a NUL-terminated wide string of any length.
constexpr int kHTypeString = -1;

// Orders two stored values: -1, 0 or 1; the list node is not used. Lists install these as
// their element comparators.
using HTypeCompare = HLLElemCompareFn;

BOOL HTypeIsClass(WCHAR cls);
BOOL HTypeIsValid(WCHAR cls, WCHAR sub);
// Bytes of a stored value, -1 for strings, 0 for an invalid pair.
int HTypeSize(WCHAR cls, WCHAR sub);
HTypeCompare HTypeCompareFn(WCHAR cls, WCHAR sub);
int HCmpLong(const void* a, const void* b, HLLNode* node = nullptr);
// Copies a stored value; strings are limited to destinationSize ÷ 2 characters (-1: no limit).
// Answers the bytes (or, for strings, the characters) copied; 0 for a null pointer.
int HTypeCopy(void* destination, const void* source, WCHAR cls, WCHAR sub, int destinationSize);
int HTypeDiffers(const void* a, const void* b, WCHAR cls, WCHAR sub);
// Reads "%cs" and a second "%cs" from the start of text; answers the text after them. The
// first pair defaults to (s, s), the second to (0, 0); null outputs are skipped.
LPCWSTR HTypeParsePrefix(LPCWSTR text, WCHAR* cls1, WCHAR* sub1, WCHAR* cls2, WCHAR* sub2);

// The names the spreadsheet table calls.
inline LPCWSTR HDLParseType(LPCWSTR text, WCHAR* cls1, WCHAR* sub1, WCHAR* cls2, WCHAR* sub2) {
  return HTypeParsePrefix(text, cls1, sub1, cls2, sub2);
}
inline int HDLTypeSize(WCHAR cls, WCHAR sub) { return HTypeSize(cls, sub); }
