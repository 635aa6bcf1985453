// Picture formats, bitmaps from and to pictures, and picture files.
#include <cstring>

#include "GdiPrivate.h"
#include "PicturePrivate.h"
#include "platform/kernel_fileapi.h"
#include "platform/ui_shell.h"
#include "platform/winerror.h"

namespace vyn {
namespace {

// Picture files larger than this are refused before reading.
constexpr DWORD kMaxPictureFile = 256u << 20;

// On false the vector may already have been resized, so callers must not use its contents.
bool readFile(LPCWSTR path, std::vector<BYTE>& bytes) {
  HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  const DWORD size = GetFileSize(file, &high);
  // A high part other than zero means 4 GiB or more, and 0xFFFFFFFF is how GetFileSize reports
  // failure. Checking here keeps the resize below within the limit.
  bool ok = high == 0 && size != 0xFFFFFFFFu && size <= kMaxPictureFile;
  if (ok) {
    bytes.resize(size);
    DWORD read = 0;
    // A read that ends early counts as failure, so decoders get the whole file or nothing.
    ok = ReadFile(file, bytes.data(), size, &read, nullptr) && read == size;
  }
  CloseHandle(file);
  return ok;
}

bool writeFile(LPCWSTR path, const std::vector<BYTE>& bytes) {
  // CREATE_ALWAYS empties a file that already exists, so the old contents are gone before the
  // first byte is written.
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(file);
  return ok;
}

}  // namespace

// Decides by the leading bytes alone, never by a file name. Each length test stands before its
// comparison, so data shorter than a signature is not read past its end.
PictureFormat DetectPictureFormat(const BYTE* data, size_t size) {
  if (!data) return PictureFormat::Unknown;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return PictureFormat::Bmp;
  if (size >= 8 && std::memcmp(data, "\x89PNG\r\n\x1a\n", 8) == 0) return PictureFormat::Png;
  if (size >= 6 && (std::memcmp(data, "GIF87a", 6) == 0 || std::memcmp(data, "GIF89a", 6) == 0))
    return PictureFormat::Gif;
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return PictureFormat::Jpeg;
  return PictureFormat::Unknown;
}

bool DecodePicture(const BYTE* data, size_t size, Picture& out) {
  switch (DetectPictureFormat(data, size)) {
    case PictureFormat::Bmp: return DecodeBmp(data, size, out);
    case PictureFormat::Png: return DecodePng(data, size, out);
    case PictureFormat::Gif: return DecodeGif(data, size, out);
    case PictureFormat::Jpeg: return DecodeJpeg(data, size, out);
    case PictureFormat::Unknown: break;
  }
  // Leaves no old picture behind in `out` when the format isn't recognised.
  out = {};
  return false;
}

HBITMAP CreateBitmapFromPicture(const Picture& picture) {
  // The pixel count must match the dimensions exactly, because the copy below takes its length
  // from the vector while the bitmap takes its size from width and height.
  if (!ValidPictureSize(picture.width, picture.height) ||
      picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  BITMAPINFO info{};
  // The negative height asks for rows from the top down, the order a Picture keeps. At 32 bits a
  // row needs no padding, so a single copy fills the bitmap.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), picture.width, -picture.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap) std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * 4);
  return bitmap;
}

HBITMAP LoadPictureFile(LPCWSTR path) {
  std::vector<BYTE> bytes;
  Picture picture;
  if (!readFile(path, bytes) || !DecodePicture(bytes.data(), bytes.size(), picture)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  // Errors from here on are those of CreateBitmapFromPicture, not ERROR_INVALID_DATA.
  return CreateBitmapFromPicture(picture);
}

}  // namespace vyn

// Takes BMP files only: a PNG that LoadPictureFile would open is refused here with
// ERROR_INVALID_DATA.
HBITMAP SHLoadDIBitmap(LPCTSTR szFileName) {
  std::vector<BYTE> bytes;
  vyn::Picture picture;
  if (!szFileName || !vyn::readFile(szFileName, bytes) ||
      vyn::DetectPictureFormat(bytes.data(), bytes.size()) != vyn::PictureFormat::Bmp ||
      !vyn::DecodeBmp(bytes.data(), bytes.size(), picture)) {
    SetLastError(ERROR_INVALID_DATA);
    return nullptr;
  }
  return vyn::CreateBitmapFromPicture(picture);
}

namespace vyn {

bool PictureFromBitmap(HBITMAP bitmap, Picture& out) {
  auto object = gdi::Lookup<gdi::Bitmap>(bitmap);
  // `out` is left untouched when the handle is not a bitmap.
  if (!object) return false;
  // Held for the whole copy, so code that takes the same lock can't change the bitmap between two
  // rows.
  std::lock_guard<std::recursive_mutex> guard(object->lock);
  const gdi::PixelView view = object->View();
  out.width = view.width;
  out.height = view.height;
  out.pixels.resize(static_cast<size_t>(view.width) * view.height);
  // The top byte of each pixel is replaced with 0xFF, so the picture is fully opaque whatever the
  // bitmap held there.
  for (int y = 0; y < view.height; ++y)
    for (int x = 0; x < view.width; ++x)
      out.pixels[static_cast<size_t>(y) * view.width + x] = 0xFF000000u | (view.Row(y)[x] & 0xFFFFFF);
  return true;
}

bool SaveBitmapFile(HBITMAP bitmap, LPCWSTR path, PictureFormat format) {
  Picture picture;
  // An unknown handle and a format without an encoder here, such as Gif or Jpeg, end in the same
  // error.
  if (!PictureFromBitmap(bitmap, picture) || (format != PictureFormat::Bmp && format != PictureFormat::Png)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  const std::vector<BYTE> bytes = format == PictureFormat::Bmp ? EncodeBmp(picture) : EncodePng(picture);
  // An empty result from the encoder stops before writeFile, so an existing file at the path is
  // kept.
  return !bytes.empty() && writeFile(path, bytes);
}

}  // namespace vyn
