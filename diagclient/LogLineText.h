// Number columns of a log line, written without the C library's formatting, which would be
// the writer's largest cost per line.
#pragma once

#include <string>

#include "platform/framework.h"

namespace vyn {

// The value in upper-case hexadecimal, at least nDigits digits ("%0*X").
inline void AppendHex(std::string& text, ULONGLONG qwValue, int nDigits) {
  char digits[16];
  int n = 0;
  do {
    digits[n++] = "0123456789ABCDEF"[qwValue & 0xF];
    qwValue >>= 4;
  } while (qwValue != 0);
  while (n < nDigits) digits[n++] = '0';
  while (n > 0) text.push_back(digits[--n]);
}

// The value's last nDigits decimal digits, with leading zeros ("%0*u" for a value that fits).
inline void AppendDecimal(std::string& text, UINT nValue, int nDigits) {
  const std::size_t at = text.size();
  text.append(static_cast<std::size_t>(nDigits), '0');
  for (int i = nDigits - 1; i >= 0; --i, nValue /= 10)
    text[at + static_cast<std::size_t>(i)] = static_cast<char>('0' + nValue % 10);
}

}  // namespace vyn
