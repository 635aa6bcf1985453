// Bitmaps: 32-bit pixels in memory; monochrome bitmaps keep black or white pixels.
#include <cstring>
#include <limits>

#include "GdiPrivate.h"
#include "platform/winerror.h"

namespace vyn::gdi {
namespace {

// Bitmaps up to 2^28 pixels (1 GiB); larger sizes are refused.
bool validSize(int width, int height) {
  // Widened before multiplying, because 65536 by 65536 would overflow an int. 16384 by 16384 is
  // exactly 2^28 and still passes.
  return width > 0 && height > 0 && static_cast<int64_t>(width) * height <= (int64_t{1} << 28);
}

HBITMAP registerBitmap(const std::shared_ptr<Bitmap>& bitmap) { return static_cast<HBITMAP>(Register(bitmap)); }

}  // namespace

// Every pixel takes 32 bits here, even at a depth of 1, and starts as black. Rows follow each
// other without padding, so pixel (x, y) is at y * width + x.
Bitmap::Bitmap(int w, int h, WORD bpp, bool up)
    : width(w), height(h), bitsPixel(bpp), bottomUp(up), pixels(static_cast<size_t>(w) * h, 0) {}

// Returns the number of bytes written, or the size needed when pv is null, or 0 when the buffer is
// too small. A DIB section fills the larger record if there is room and otherwise falls back to
// the plain one. The row size reported for monochrome is rounded up to 16 bits, so a width of 17
// gives 4 bytes, whatever the storage uses.
int Bitmap::Describe(int size, void* pv) const {
  BITMAP bm{0, width, height, bitsPixel == 1 ? (width + 15) / 16 * 2 : width * 4, 1, bitsPixel,
            dibSection ? const_cast<uint32_t*>(pixels.data()) : nullptr};
  if (dibSection && (size >= static_cast<int>(sizeof(DIBSECTION)) || (!pv && size == 0))) {
    if (!pv) return sizeof(DIBSECTION);
    DIBSECTION ds{};
    ds.dsBm = bm;
    // A positive height tells of bottom-up rows, a negative one of top-down rows. With at most
    // 2^28 pixels the byte count is at most 2^30 and fits an int.
    ds.dsBmih = {sizeof(BITMAPINFOHEADER), width, bottomUp ? height : -height, 1, 32, BI_RGB,
                 static_cast<DWORD>(width * 4 * height), 0, 0, 0, 0};
    std::memcpy(pv, &ds, sizeof(ds));
    return sizeof(ds);
  }
  if (!pv) return sizeof(BITMAP);
  if (size < static_cast<int>(sizeof(BITMAP))) return 0;
  std::memcpy(pv, &bm, sizeof(bm));
  return sizeof(bm);
}

std::shared_ptr<Bitmap> StockBitmap() {
  // The static makes this run once, even with several threads, and keeps a reference for the rest
  // of the program.
  static const std::shared_ptr<Bitmap> bitmap = [] {
    auto b = std::make_shared<Bitmap>(1, 1, WORD{1}, false);
    b->stock = true;
    Register(b);
    return b;
  }();
  return bitmap;
}

}  // namespace vyn::gdi

using namespace vyn::gdi;

// 24-bit input is widened, so the new bitmap reports a depth of 1 or 32 only. Without lpBits it
// stays black.
HBITMAP CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void* lpBits) {
  if (!validSize(nWidth, nHeight) || nPlanes != 1 || (nBitCount != 1 && nBitCount != 24 && nBitCount != 32)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto bitmap = std::make_shared<Bitmap>(nWidth, nHeight, static_cast<WORD>(nBitCount == 1 ? 1 : 32), false);
  if (lpBits) {
    const BYTE* bits = static_cast<const BYTE*>(lpBits);
    // Source rows are padded to 16 bits: three 24-bit pixels take 72 bits, which gives 10 bytes,
    // the last one unused.
    const size_t rowBytes = (static_cast<size_t>(nWidth) * nBitCount + 15) / 16 * 2;
    for (int y = 0; y < nHeight; ++y) {
      const BYTE* row = bits + rowBytes * y;
      uint32_t* out = bitmap->pixels.data() + static_cast<size_t>(y) * nWidth;
      for (int x = 0; x < nWidth; ++x) {
        // The leftmost pixel is the highest bit, so x = 10 tests 0x20 in byte 1. The 32-bit case
        // copies bytes because the caller's data may not be aligned.
        if (nBitCount == 1) out[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 0x00FFFFFF : 0;
        else if (nBitCount == 24) out[x] = row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
        else std::memcpy(&out[x], row + 4 * x, 4);
      }
    }
  }
  return registerBitmap(bitmap);
}

HBITMAP CreateBitmapIndirect(const BITMAP* pbm) {
  if (!pbm) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateBitmap(pbm->bmWidth, pbm->bmHeight, pbm->bmPlanes, pbm->bmBitsPixel, pbm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  auto dc = LookupDc(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  bool mono;
  {
    // The selected bitmap can change, so its depth is read under the lock, which is released again
    // before the new bitmap is made.
    std::lock_guard<std::recursive_mutex> guard(dc->lock);
    mono = dc->IsMemory() && dc->state.bitmap->bitsPixel == 1;
  }
  return CreateBitmap(cx, cy, 1, mono ? 1 : 32, nullptr);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection, DWORD) {
  // Cleared first, so the caller sees null on every failure below.
  if (ppvBits) *ppvBits = nullptr;
  // The smallest LONG must be ruled out before the height is negated, since its negation does not
  // fit. A height of -100 means 100 rows stored top-down.
  if (!pbmi || usage != DIB_RGB_COLORS || hSection || pbmi->bmiHeader.biBitCount != 32 ||
      pbmi->bmiHeader.biCompression != BI_RGB ||
      pbmi->bmiHeader.biHeight == std::numeric_limits<LONG>::min() ||
      !validSize(pbmi->bmiHeader.biWidth, pbmi->bmiHeader.biHeight < 0 ? -pbmi->bmiHeader.biHeight
                                                                       : pbmi->bmiHeader.biHeight)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const LONG h = pbmi->bmiHeader.biHeight;
  auto bitmap = std::make_shared<Bitmap>(pbmi->bmiHeader.biWidth, h < 0 ? -h : h, WORD{32}, h > 0);
  bitmap->dibSection = true;
  HBITMAP result = registerBitmap(bitmap);
  // The caller writes straight into the bitmap's own pixels, so the pointer holds only as long as
  // the bitmap lives and its vector is not resized.
  if (result && ppvBits) *ppvBits = bitmap->pixels.data();
  return result;
}
