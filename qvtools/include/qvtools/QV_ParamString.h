// Parameter strings: several named values in one text, "key=value;key=value;".
//
// A key is found only as a whole key: at the start of the text or right behind a ";", and
// followed by "=". Keys are compared with case. Every value must be closed by ";".
#pragma once

#include "platform/afx_string.h"
#include "platform/types.h"

// The value of the key; the default when the key is missing, its value is empty or not closed.
CString c_toolsGetStringStr(LPCWSTR text, LPCWSTR key, LPCWSTR defaultValue);
// The value as a signed decimal number (leading blanks and a sign accepted, up to the first
// non-digit; no digits give 0); the default when the value is missing.
INT c_toolsGetStringInt(LPCWSTR text, LPCWSTR key, INT defaultValue);
// Replaces the key's value, or appends ";key=value;" behind the text without its final ";"s.
// A found key whose value is not closed gets its value up to the end of the text replaced and
// closed.
void c_toolsSetStringStr(CString& text, LPCWSTR key, LPCWSTR value);
