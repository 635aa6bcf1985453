// DIBs of resources, given to the BMP decoder behind a file header of their own.
#include "ResourceDib.h"

#include <vector>

#include "PicturePrivate.h"
#include "platform/ui_bitmap.h"
#include "platform/ui_cursor.h"
#include "platform/winerror.h"

namespace vyn {
namespace {

// The BMP decoder takes a whole file, while a resource holds only what follows the file header.
// The code therefore works out where the pixels begin, puts a 14-byte header before a copy of the
// DIB and decodes that. A plain bitmap needs only PixelOffset and AsBmpFile. An icon image is also
// measured for its colour and mask rows, searched for alpha and given half its height, and the
// mask clears pixels when no alpha was found. LoadBitmapW fetches the bytes through the resource
// functions and turns the decoded picture into a bitmap.
constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;

void PutU32(std::vector<BYTE>& bytes, std::size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(v >> (8 * i));
}

// The offset of the pixels behind the header and the colour table; 0 for a damaged header.
std::size_t PixelOffset(const BYTE* dib, std::size_t size) {
  ByteReader r(dib, size);
  const uint32_t headerSize = r.U32(0);
  if (!r.Ok() || headerSize > size) return 0;
  if (headerSize == 12) {
    const uint32_t bitCount = r.U16(10);
    // Core colour tables have 3-byte entries: at 4 bits per pixel the table takes 3 << 4 = 48
    // bytes, so the pixels start at 12 + 48 = 60.
    return r.Ok() ? headerSize + (bitCount <= 8 ? 3u << bitCount : 0) : 0;
  }
  if (headerSize < kInfoHeader) return 0;
  const uint32_t bitCount = r.U16(14);
  const uint32_t compression = r.U32(16);
  const uint32_t colorsUsed = r.U32(32);
  if (!r.Ok() || bitCount > 32) return 0;
  // Up to 8 bits a count of 0 means a full table: an 8-bit DIB has 256 entries and its pixels
  // start at 40 + 4 * 256 = 1064. Deeper images have a table only when they state a count.
  std::size_t colors = bitCount <= 8 ? (colorsUsed ? colorsUsed : 1u << bitCount) : colorsUsed;
  if (colors > 256) return 0;
  // Only the 40-byte header has its three masks behind it; longer headers include them.
  const std::size_t masks = compression == BI_BITFIELDS && headerSize == kInfoHeader ? 12 : 0;
  return headerSize + masks + 4 * colors;
}

// The DIB behind a file header, its height replaced when height is not 0.
std::vector<BYTE> AsBmpFile(const BYTE* dib, std::size_t size, std::size_t pixels, int32_t height) {
  std::vector<BYTE> file(kFileHeader + size);
  file[0] = 'B';
  file[1] = 'M';
  PutU32(file, 2, static_cast<uint32_t>(file.size()));
  PutU32(file, 10, static_cast<uint32_t>(kFileHeader + pixels));
  std::copy(dib, dib + size, file.begin() + kFileHeader);
  if (height) PutU32(file, kFileHeader + 8, static_cast<uint32_t>(height));
  return file;
}

// A 32-bit info-header DIB as a file whose header names the alpha channel.
std::vector<BYTE> AsAlphaBmpFile(const BYTE* dib, std::size_t size, int32_t height) {
  constexpr std::size_t kAlphaHeader = kInfoHeader + 16;
  std::vector<BYTE> file(kFileHeader + kAlphaHeader + (size - kInfoHeader));
  file[0] = 'B';
  file[1] = 'M';
  PutU32(file, 2, static_cast<uint32_t>(file.size()));
  PutU32(file, 10, static_cast<uint32_t>(kFileHeader + kAlphaHeader));
  // The copy comes before the patches below, which it would otherwise overwrite.
  std::copy(dib, dib + kInfoHeader, file.begin() + kFileHeader);
  PutU32(file, kFileHeader, kAlphaHeader);
  PutU32(file, kFileHeader + 8, static_cast<uint32_t>(height));
  PutU32(file, kFileHeader + 16, BI_BITFIELDS);
  PutU32(file, kFileHeader + 40, 0x00FF0000u);
  PutU32(file, kFileHeader + 44, 0x0000FF00u);
  PutU32(file, kFileHeader + 48, 0x000000FFu);
  PutU32(file, kFileHeader + 52, 0xFF000000u);
  std::copy(dib + kInfoHeader, dib + size, file.begin() + kFileHeader + kAlphaHeader);
  return file;
}

}  // namespace

bool DecodeDib(const BYTE* dib, std::size_t size, Picture& out) {
  out = {};
  const std::size_t pixels = PixelOffset(dib, size);
  if (!pixels) return false;
  const std::vector<BYTE> file = AsBmpFile(dib, size, pixels, 0);
  return DecodeBmp(file.data(), file.size(), out);
}

bool DecodeIconImage(const BYTE* image, std::size_t size, Picture& out) {
  out = {};
  if (DetectPictureFormat(image, size) == PictureFormat::Png) return DecodePng(image, size, out);
  const std::size_t pixels = PixelOffset(image, size);
  ByteReader r(image, size);
  const bool core = r.U32(0) == 12;
  const int32_t width = core ? static_cast<int32_t>(r.U16(4)) : static_cast<int32_t>(r.U32(4));
  const int32_t doubled = core ? static_cast<int16_t>(r.U16(6)) : static_cast<int32_t>(r.U32(8));
  const uint32_t bitCount = core ? r.U16(10) : r.U16(14);
  const uint32_t compression = core ? BI_RGB : r.U32(16);
  // Icon images are bottom-up, twice as high as the image; the mask follows the colours.
  if (!pixels || !r.Ok() || doubled <= 0 || doubled % 2 || !ValidPictureSize(width, doubled)) return false;
  const int32_t height = doubled / 2;
  // Rows are padded to 4 bytes: 17 pixels of 24 bits are 408 bits, which take 52 bytes.
  const uint64_t colorStride = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
  const uint64_t maskStride = (static_cast<uint64_t>(width) + 31) / 32 * 4;
  const uint64_t maskAt = pixels + colorStride * height;
  // The alpha search below indexes image directly up to maskAt, so the colour rows must be known
  // to lie inside the data first.
  if (!r.Has(pixels, colorStride * height)) return false;

  bool alpha = false;
  if (bitCount == 32 && compression == BI_RGB && !core)
    for (uint64_t at = pixels + 3; at < maskAt && !alpha; at += 4) alpha = image[at] != 0;
  const std::vector<BYTE> file =
      alpha ? AsAlphaBmpFile(image, size, height) : AsBmpFile(image, size, pixels, height);
  if (!DecodeBmp(file.data(), file.size(), out)) return false;
  // Returning here means that an image with alpha may lack its mask.
  if (alpha) return true;
  // Without alpha the mask decides.
  if (!r.Has(maskAt, maskStride * height)) {
    out = {};
    return false;
  }
  for (int32_t y = 0; y < height; ++y) {
    // Mask rows are stored bottom-up while y counts from the top, so y = 0 reads the last row. The
    // highest bit is the leftmost pixel: x = 10 tests bit 0x20 of byte 1.
    const BYTE* row = image + maskAt + maskStride * (height - 1 - y);
    for (int32_t x = 0; x < width; ++x)
      if (row[x / 8] & (0x80 >> (x % 8))) out.pixels[static_cast<std::size_t>(y) * width + x] = 0;
  }
  return true;
}

}  // namespace vyn

HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
  HRSRC found = FindResourceW(hInstance, lpBitmapName, RT_BITMAP);
  // FindResourceW has already set the error that tells a missing type from a missing name; later
  // failures all become ERROR_INVALID_DATA.
  if (!found) return nullptr;
  const BYTE* dib = static_cast<const BYTE*>(LockResource(LoadResource(hInstance, found)));
  vyn::Picture picture;
  if (!dib || !vyn::DecodeDib(dib, SizeofResource(hInstance, found), picture)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return vyn::CreateBitmapFromPicture(picture);
}
