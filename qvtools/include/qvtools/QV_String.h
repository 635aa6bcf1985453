// Text functions on caller-owned wide buffers: checked copies, comparison and wildcard match,
// 8-bit conversions (Windows-1252), trimming, character search and removal, umlaut repair and
// numbered names. Targets must be large enough for the result.
#pragma once

#include <cstddef>

#include "platform/types.h"

extern "C" {

// The copies take the caller's source file and line for a diagnostic about the target; the
// diagnostic output is silent in this system, so they copy as their plain forms do.
// At most count characters, the rest of count filled with zeros; no terminator when the source
// has count characters or more.
LPWSTR qv_tcsncpy(LPWSTR target, LPCWSTR source, std::size_t count, LPCWSTR file, int line);
// At most count - 1 characters and always a terminator; null (and no copy) for a count below 1
// or a null target or source.
LPWSTR qv_lstrcpyn(LPWSTR target, LPCWSTR source, int count, LPCWSTR file, int line);
LPWSTR qv_lstrcat(LPWSTR target, LPCWSTR source, LPCWSTR file, int line);
LPWSTR qv_lstrcpy(LPWSTR target, LPCWSTR source, LPCWSTR file, int line);
void* qv_memcpy(void* target, const void* source, std::size_t byteCount, LPCWSTR file, int line);

// Compares both texts in upper case: negative, 0 or positive.
int QV_CompareNoCase(LPCWSTR a, LPCWSTR b);
// Case-sensitive wildcard match: "*" any run of characters (also none), "?" one character.
BOOL c_funktionCompString(LPCWSTR pattern, LPCWSTR text);

// 8-bit text (Windows-1252) to wide text and back, terminator included.
void c_funktionA2T(LPWSTR target, LPCSTR source);
// Replaces the narrow text *ppText (allocated with the library's allocation functions) by a
// wide copy made with c_qvtoolsAllocPtr, freeing the narrow one; *ppText then points to
// the wide text, or is null when the allocation failed. Always returns null.
void* c_funktionA2TP(char** ppText);
void c_funktionT2A(LPSTR target, LPCWSTR source);

// Removes trailing blanks (character 32); FALSE for a null text.
BOOL c_qvtoolsRTrim(LPWSTR text);
// Removes every leading and trailing occurrence of character; keeps at most 98 characters.
void c_funktionZeichen(LPWSTR text, WCHAR character);
// The position (from 1) of the first occurrence of character, 0 when none; with remove, that
// occurrence is taken out.
UINT ZeichenInStr(LPWSTR text, WCHAR character, BOOL remove);
// Turns the sign-extended 8-bit forms of Ä Ö Ü ß ä ö ü (U+FFC4 …) into their Latin-1 codes.
LPWSTR c_ReinUmlaut(LPWSTR text);
// Cuts the name at its first "-" and appends "-" and the number, padded to three digits.
void c_qvtoolsNameKreieren(LPWSTR name, int number);
}
