// The settings-file engine: INI-style files read and written by section and key.
//
// Files are 8-bit text with CR LF line ends. Each byte is one character, sign-extended on
// reading (0xC4 reads as U+FFC4); writing puts each character in the Windows-1252 code page,
// a sign-extended byte as that byte again, so bytes come back unchanged, and a character the
// code page lacks becomes "?". A section runs from its header "[NAME]" to the next "["
// anywhere in the text; an entry is "KEY=value" directly behind a CR LF, its value running to
// the next CR. Section and key names match without regard to case. A bare file name (without
// "\" and "/") lies in the settings directory (QV_DirManager::GetIniPath).
//
// Each file is parsed once and kept until the file changes (its time, size or inode); a write
// updates the kept text and the file. Files are never created: a write changes only a file
// that exists and is not empty, and replaces it as a whole through a temporary file and a
// rename. All calls of a process are serialised by one lock.
#pragma once

#include "platform/types.h"

extern "C" {

// Copies the value of section/key into buffer (size characters) and returns the value's length
// before its trailing white space was trimmed. A value or default longer than the buffer is
// cut to size - 1 characters, and the result is then that count. Missing entries and empty
// values give the default; a missing file gives the default and the result 0.
DWORD QV_GetPrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                                 LPCWSTR fileName);
// The value as a signed decimal number (leading blanks and a sign accepted, up to the first
// non-digit); the default when the value is missing, empty or 32 characters or longer.
INT QV_GetPrivateProfileInt(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName);
// Sets section/key to value (a null value writes an empty one), appending the key or the
// section when missing. TRUE at once when the entry already holds the value. FALSE, writing
// nothing, for a missing, empty or unwritable file, for a name or value holding CR, LF or a
// zero in the file's code page, for a section or key name holding "[", "]" or "=" and for a
// value holding "[" (it would end the section).
BOOL QV_WritePrivateProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName);
// Whether the value, once written, reads back as the same text. Characters from 0x80 on come
// back sign-extended (an umlaut) or as "?" (outside the code page), so only ASCII and the
// sign-extended bytes that reading itself gives (U+FF80 to U+FFFF) do.
BOOL QV_ProfileReadsBackSame(LPCWSTR value);
// The value written as signed decimal text.
BOOL QV_WritePrivateProfileInt(LPCWSTR section, LPCWSTR key, INT value, LPCWSTR fileName);
}
