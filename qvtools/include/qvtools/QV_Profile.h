// The settings-file engine: INI-style files read and written by section and key.
//
// Files are 8-bit text with CR LF line ends. Each byte is one character, sign-extended on
// reading (0xC4 reads as U+FFC4) and cut to its low byte on writing, so bytes come back
// unchanged. A section runs from its header "[NAME]" to the next "[" anywhere in the text; an
// entry is "KEY=value" directly behind a CR LF, its value running to the next CR. Section and
// key names match without regard to case. A bare file name (without "\" and "/") lies in the
// settings directory (QV_DirManager::GetIniPath).
//
// Texts are cached per file and read again only when the file's modification time changes.
// Files are never created: a write changes only a file that exists and is not empty, and
// replaces it as a whole through a temporary file and a rename. All calls of a process are
// serialised by one lock.
#pragma once

#include "platform/types.h"

extern "C" {

// Copies the value of section/key into buffer (size characters) and returns the value's length
// before its trailing white space was trimmed. Missing entries, empty values and values that
// do not fit give the default (when it fits, else an empty text) and the result 0.
DWORD QV_GetPrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                                 LPCWSTR fileName);
// The value as a signed decimal number (leading blanks and a sign accepted, up to the first
// non-digit); the default when the value is missing, empty or 32 characters or longer.
INT QV_GetPrivateProfileInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName);
// Sets section/key to value (a null value writes an empty one), appending the key or the
// section when missing. TRUE at once when the entry already holds the value; FALSE for a
// missing, empty or unwritable file and for a value with CR or LF in it.
BOOL QV_WritePrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);
// The value written as signed decimal text.
BOOL QV_WritePrivateProfileInt(LPCWSTR section, LPCWSTR key, INT value, LPCWSTR fileName);
}
