/*
 * Converts GUIDs between the struct, their text form and a 16-byte layout, and makes random ones.
 * The functions in vyn do the work; the global platform calls after them check pointers and
 * lengths and turn failures into result codes. Parsing fills a local GUID and copies it out only
 * at the end, so text that fails to parse leaves the caller's GUID as it was.
 */
#include "platform/guid.h"

#include <cstring>
#include <random>

#include "platform/text.h"

namespace vyn {
namespace {

int hexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Reads `digits` hex digits at text[pos]; false when one is not a hex digit.
bool readHex(std::u16string_view text, std::size_t pos, int digits, DWORD& value) {
  // There is no bounds check here: GuidFromString has already fixed the length at 36 before it
  // asks for any digits.
  value = 0;
  for (int i = 0; i < digits; ++i) {
    const int v = hexValue(text[pos + i]);
    if (v < 0) return false;
    // Each digit moves the earlier ones up four bits: "1F" gives 1, then (1 << 4) | 15 = 31. Eight
    // digits exactly fill the DWORD.
    value = (value << 4) | static_cast<DWORD>(v);
  }
  return true;
}

void appendHex(std::u16string& out, DWORD value, int digits) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  // Runs from the highest digit down and keeps leading zeros, so 0x2A with 4 digits gives 002A.
  for (int i = digits - 1; i >= 0; --i) out += kDigits[(value >> (i * 4)) & 0xF];
}

}  // namespace

std::u16string GuidToString(const GUID& guid) {
  std::u16string out;
  // 32 digits, 4 hyphens and 2 braces.
  out.reserve(38);
  out += u'{';
  appendHex(out, guid.Data1, 8);
  out += u'-';
  appendHex(out, guid.Data2, 4);
  out += u'-';
  appendHex(out, guid.Data3, 4);
  out += u'-';
  for (int i = 0; i < 8; ++i) {
    if (i == 2) out += u'-';
    appendHex(out, guid.Data4[i], 2);
  }
  out += u'}';
  return out;
}

bool GuidFromString(std::u16string_view text, GUID& guid) {
  if (text.size() == 38) {
    if (text.front() != u'{' || text.back() != u'}') return false;
    text = text.substr(1, 36);
  }
  // The length test must come first, because it keeps the fixed indexes after it in range.
  if (text.size() != 36 || text[8] != u'-' || text[13] != u'-' || text[18] != u'-' || text[23] != u'-') return false;
  DWORD d1, d2, d3, b;
  if (!readHex(text, 0, 8, d1) || !readHex(text, 9, 4, d2) || !readHex(text, 14, 4, d3)) return false;
  GUID parsed{d1, static_cast<WORD>(d2), static_cast<WORD>(d3), {}};
  for (int i = 0; i < 8; ++i) {
    // Skips the hyphen at 23: bytes 0 and 1 start at 19 and 21, byte 2 at 24 and byte 7 at 34.
    const std::size_t pos = i < 2 ? 19 + 2 * i : 24 + 2 * (i - 2);
    if (!readHex(text, pos, 2, b)) return false;
    parsed.Data4[i] = static_cast<BYTE>(b);
  }
  guid = parsed;
  return true;
}

void GuidToBytes(const GUID& guid, BYTE bytes[16]) {
  // Shifting puts the low byte first whatever the host's byte order: 0x11223344 is stored as 44 33
  // 22 11.
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<BYTE>(guid.Data1 >> (8 * i));
  for (int i = 0; i < 2; ++i) bytes[4 + i] = static_cast<BYTE>(guid.Data2 >> (8 * i));
  for (int i = 0; i < 2; ++i) bytes[6 + i] = static_cast<BYTE>(guid.Data3 >> (8 * i));
  std::memcpy(bytes + 8, guid.Data4, 8);
}

GUID GuidFromBytes(const BYTE bytes[16]) {
  GUID guid{};
  // The cast comes before the shift, since a byte promoted to int could be shifted into the sign
  // bit.
  for (int i = 0; i < 4; ++i) guid.Data1 |= static_cast<DWORD>(bytes[i]) << (8 * i);
  guid.Data2 = static_cast<WORD>(bytes[4] | (bytes[5] << 8));
  guid.Data3 = static_cast<WORD>(bytes[6] | (bytes[7] << 8));
  std::memcpy(guid.Data4, bytes + 8, 8);
  return guid;
}

GUID NewGuid() {
  BYTE bytes[16];
  std::random_device random;  // the kernel's entropy source
  for (int i = 0; i < 16; i += 4) {
    const unsigned r = random();
    std::memcpy(bytes + i, &r, 4);
  }
  GUID guid = GuidFromBytes(bytes);
  guid.Data3 = static_cast<WORD>((guid.Data3 & 0x0FFF) | 0x4000);  // version 4
  // Keeps the low six bits and forces the top two to 10, so 0xFF becomes 0xBF.
  guid.Data4[0] = static_cast<BYTE>((guid.Data4[0] & 0x3F) | 0x80);  // RFC 4122 variant
  return guid;
}

}  // namespace vyn

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
  // 39 is the 38 characters plus the terminator; a smaller buffer is left untouched.
  if (!lpsz || cchMax < 39) return 0;
  const std::u16string text = vyn::GuidToString(rguid);
  std::memcpy(lpsz, text.c_str(), (text.size() + 1) * sizeof(char16_t));
  return 39;
}

// The registry form with braces is required here, as the platform does.
HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid) {
  if (!pclsid) return E_INVALIDARG;
  if (!lpsz || !*lpsz) {
    *pclsid = GUID_NULL;
    return S_OK;
  }
  const std::u16string_view text = vyn::WideView(lpsz);
  // The length test turns away the 36-character form without braces, which GuidFromString alone
  // would accept.
  if (text.size() != 38 || !vyn::GuidFromString(text, *pclsid)) return CO_E_CLASSSTRING;
  return S_OK;
}

HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid) {
  const HRESULT hr = CLSIDFromString(lpsz, lpiid);
  // Only the code for malformed text is translated; other results pass through.
  return hr == CO_E_CLASSSTRING ? E_INVALIDARG : hr;
}

HRESULT CoCreateGuid(GUID* pguid) {
  if (!pguid) return E_INVALIDARG;
  *pguid = vyn::NewGuid();
  return S_OK;
}
