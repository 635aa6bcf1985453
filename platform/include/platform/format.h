// The device's printf rules for wide (UTF-16) and 8-bit (Windows-1252) formats, and the
// platform's sprintf family on top of them.
//
// In a wide format %s and %c take wide text, %S and %C 8-bit text; in an 8-bit format the
// reverse. %hs/%hc are always 8-bit, %ls/%lc/%ws/%wc always wide. Conversions: d i u o x X
// e E f g G c C s S p %; flags - + space # 0; width and precision, also as *; sizes h hh l ll
// L I I32 I64 z. l is 32 bits wide as on the device; I and z are the width of a pointer.
// Floating point is printed from the number's 17 significant digits, rounded half away
// from zero, with at least three exponent digits, as the device prints it; infinity and NaN
// print as inf and nan (INF, NAN for E and G). The 0 flag pads texts and characters with
// zeros too, as on the device. A null %s prints "(null)". %n is refused: it consumes its
// pointer and writes nothing. An unknown conversion is copied to the output as it stands
// and consumes no argument.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#include "platform/types.h"

namespace vyn {

std::u16string FormatV(const char16_t* format, va_list args);
std::u16string Format(const char16_t* format, ...);
std::string FormatVA(const char* format, va_list args);
std::string FormatA(const char* format, ...);

}  // namespace vyn

// wsprintf writes into a buffer assumed to hold 1024 characters: at most 1023 characters
// and the terminator; the result is the number of characters written.
int wsprintfW(LPWSTR buffer, LPCWSTR format, ...);
int wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list args);
#define wsprintf wsprintfW
#define wvsprintf wvsprintfW

// Unbounded forms: the caller's buffer must hold the whole text and its terminator.
int _swprintf(char16_t* buffer, const char16_t* format, ...);
int _vswprintf(char16_t* buffer, const char16_t* format, va_list args);
int swprintf(char16_t* buffer, const char16_t* format, ...);

// Counted forms that always terminate: on truncation count - 1 characters and the
// terminator are written and the result is -1.
int swprintf(char16_t* buffer, std::size_t count, const char16_t* format, ...);
int vswprintf(char16_t* buffer, std::size_t count, const char16_t* format, va_list args);

// The platform's counted forms: a text of exactly count characters is stored without a
// terminator; a longer one is cut at count characters, unterminated, and the result is -1.
// A null buffer with count 0 asks for the length.
int _snwprintf(char16_t* buffer, std::size_t count, const char16_t* format, ...);
int _vsnwprintf(char16_t* buffer, std::size_t count, const char16_t* format, va_list args);

#define _stprintf _swprintf
#define _vstprintf _vswprintf
#define _sntprintf _snwprintf
#define _vsntprintf _vsnwprintf
