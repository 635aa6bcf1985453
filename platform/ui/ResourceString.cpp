// String tables: block n (name n + 1) holds strings 16 n to 16 n + 15, each a WORD length and
// that many UTF-16 units, without terminators.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/ui_resource.h"
#include "platform/winerror.h"

namespace vyn {

bool FindResourceString(HMODULE module, UINT uID, std::u16string_view& text) {
  const BYTE* bytes = nullptr;
  DWORD size = 0;
  if (!FindResourceData(module, MAKEINTRESOURCEW((uID >> 4) + 1), RT_STRING, bytes, size) || !bytes) return false;
  DWORD pos = 0;
  for (UINT i = 0;; ++i) {
    if (size - pos < 2) return false;
    const DWORD length = bytes[pos] | (bytes[pos + 1] << 8);
    pos += 2;
    if (i == (uID & 15)) {
      if (length == 0 || length > (size - pos) / 2) return false;
      // Units are read in place: a block that does not start on an even address is refused.
      if (reinterpret_cast<std::uintptr_t>(bytes) & 1) return false;
      text = std::u16string_view(reinterpret_cast<const char16_t*>(bytes + pos), length);
      return true;
    }
    if (length > (size - pos) / 2) return false;
    pos += 2 * length;
  }
}

}  // namespace vyn

int LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int cchBufferMax) {
  if (!lpBuffer || cchBufferMax < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::u16string_view text;
  const bool found = vyn::FindResourceString(hInstance, uID, text);
  if (cchBufferMax == 0) {
    *reinterpret_cast<LPCWSTR*>(lpBuffer) = found ? text.data() : nullptr;
    return static_cast<int>(text.size());
  }
  if (!found) {
    lpBuffer[0] = 0;
    return 0;
  }
  const std::size_t copied = std::min<std::size_t>(text.size(), static_cast<std::size_t>(cchBufferMax) - 1);
  std::memcpy(lpBuffer, text.data(), copied * sizeof(char16_t));
  lpBuffer[copied] = 0;
  return static_cast<int>(copied);
}
