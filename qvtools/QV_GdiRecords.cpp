#include "qvtools/QV_GdiRecords.h"

#include <cstdint>
#include <cstring>

#include "qvtools/QV_String.h"

namespace {

constexpr size_t kFaceBytes = 32;
constexpr size_t kFaceOffset = QV_LOGFONT16_SIZE - kFaceBytes;

LONG Get16(const BYTE* p) { return static_cast<int16_t>(p[0] | (p[1] << 8)); }

void Put16(BYTE* p, LONG value) {
  const auto v = static_cast<uint16_t>(value);
  p[0] = static_cast<BYTE>(v & 0xFF);
  p[1] = static_cast<BYTE>(v >> 8);
}

LONG Scaled(LONG value, int to, int from) {
  return from ? static_cast<LONG>(static_cast<double>(value) * to / from) : value;
}

}  // namespace

extern "C" void c_rechneSmallToRect(void* pBuffer16) {
  const auto* bytes = static_cast<const BYTE*>(pBuffer16);
  const RECT r{Get16(bytes), Get16(bytes + 2), Get16(bytes + 4), Get16(bytes + 6)};
  std::memcpy(pBuffer16, &r, sizeof r);
}

extern "C" void c_rechneRectToSmall(RECT* pRect) {
  const RECT r = *pRect;
  auto* bytes = reinterpret_cast<BYTE*>(pRect);
  Put16(bytes, r.left);
  Put16(bytes + 2, r.top);
  Put16(bytes + 4, r.right);
  Put16(bytes + 6, r.bottom);
}

extern "C" void c_rechneCopyLogfontTo32Bit(LOGFONTW* pTarget, const void* pSource16) {
  const auto* src = static_cast<const BYTE*>(pSource16);
  pTarget->lfHeight = Get16(src);
  pTarget->lfWidth = Get16(src + 2);
  pTarget->lfEscapement = Get16(src + 4);
  pTarget->lfOrientation = Get16(src + 6);
  pTarget->lfWeight = Get16(src + 8);
  std::memcpy(&pTarget->lfItalic, src + 10, 8);
  // The record's face name need not be terminated; the description's always is.
  char face[kFaceBytes + 1] = {};
  std::memcpy(face, src + kFaceOffset, kFaceBytes);
  face[LF_FACESIZE - 1] = 0;
  c_funktionA2T(pTarget->lfFaceName, face);
}

extern "C" void c_rechneCopyLogfontTo16Bit(LOGFONTW* pFont) {
  BYTE record[QV_LOGFONT16_SIZE] = {};
  Put16(record, pFont->lfHeight);
  Put16(record + 2, pFont->lfWidth);
  Put16(record + 4, pFont->lfEscapement);
  Put16(record + 6, pFont->lfOrientation);
  Put16(record + 8, pFont->lfWeight);
  std::memcpy(record + 10, &pFont->lfItalic, 8);
  WCHAR face[LF_FACESIZE] = {};
  std::memcpy(face, pFont->lfFaceName, sizeof face);
  face[LF_FACESIZE - 1] = 0;
  char narrow[2 * LF_FACESIZE] = {};  // room for the terminator of any conversion
  c_funktionT2A(narrow, face);
  std::memcpy(record + kFaceOffset, narrow, kFaceBytes);
  std::memcpy(pFont, record, sizeof record);
}

extern "C" LONG c_FunktionCreatLogfontPrinter(LOGFONTW* pFont, HDC hScreenDC, HDC hPrinterDC) {
  pFont->lfHeight = Scaled(pFont->lfHeight, GetDeviceCaps(hPrinterDC, LOGPIXELSY), GetDeviceCaps(hScreenDC, LOGPIXELSY));
  pFont->lfWidth = Scaled(pFont->lfWidth, GetDeviceCaps(hPrinterDC, LOGPIXELSX), GetDeviceCaps(hScreenDC, LOGPIXELSX));
  return pFont->lfWidth;
}
