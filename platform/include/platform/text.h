// Conversions between UTF-16 (the system's wide text), UTF-8 (Linux's file names, the
// terminal, pango) and Windows-1252 (the system's 8-bit text).
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace vyn {

// Unpaired surrogates become U+FFFD; invalid UTF-8 sequences become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);
std::u16string Utf8ToUtf16(std::string_view text);
// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF), so that converting them to UTF-16 and back gives the same bytes.
bool IsUtf8(std::string_view text);

// Windows-1252. Characters that the code page lacks become '?'.
std::string Utf16ToAnsi(std::u16string_view text);
std::u16string AnsiToUtf16(std::string_view text);
// One 8-bit character and back; AnsiFromChar returns 0 when the code page lacks it.
char16_t CharFromAnsi(unsigned char c);
int AnsiFromChar(char16_t c);

// Length of a null-terminated UTF-16 text; a null pointer has length 0.
std::size_t WideLength(const char16_t* text);
inline std::u16string_view WideView(const char16_t* text) { return {text ? text : u"", WideLength(text)}; }

}  // namespace vyn

// The code-page conversion functions of the platform, for CP_ACP (Windows-1252) and CP_UTF8.
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400

// cbMultiByte/cchWideChar -1 means null-terminated (the terminator is counted and written).
// A zero output size asks for the needed size. Fails with ERROR_INSUFFICIENT_BUFFER.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                        LPWSTR lpWideCharStr, int cchWideChar);
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr, int cchWideChar,
                        LPSTR lpMultiByteStr, int cbMultiByte, LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar);
