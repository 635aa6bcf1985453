// In-place transforms of a picture's pixel buffer: flip, mirror, quarter turn, crop, contrast.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "qvtools/QV_MessageBox.h"
#include "vynor/Bilder/QV_Image.h"

namespace {

// Pixel index of a 1- or 4-bit row, most significant bits first.
DWORD GetIndexed(const BYTE* row, DWORD x, DWORD bits) {
  // For 4 bits and x = 3, bit is 12: byte 1, shifted by 8 - 4 - 4 = 0, the low half. For 1 bit and
  // x = 10 it is byte 1, shifted by 5.
  const DWORD bit = x * bits;
  return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

// Replaces one index and leaves its neighbours in the byte alone. For 4 bits and x = 2 the shift
// is 4 and the mask 0xF0, so the low half of byte 1 stays.
void SetIndexed(BYTE* row, DWORD x, DWORD bits, DWORD value) {
  const DWORD bit = x * bits;
  const int shift = static_cast<int>(8 - bits - bit % 8);
  const BYTE mask = static_cast<BYTE>(((1u << bits) - 1) << shift);
  row[bit / 8] = static_cast<BYTE>((row[bit / 8] & ~mask) | ((value << shift) & mask));
}

// Copies pixel sx of src to pixel dx of dst, whole pixels at any depth.
void CopyPixel(const BYTE* src, DWORD sx, BYTE* dst, DWORD dx, DWORD bits) {
  if (bits < 8) {
    SetIndexed(dst, dx, bits, GetIndexed(src, sx, bits));
  } else {
    const DWORD bytes = bits / 8;
    std::memcpy(dst + dx * bytes, src + sx * bytes, bytes);
  }
}

// Mirroring, turning and cropping move single pixels and refuse other depths; FlipVertical swaps
// whole rows and does not need the check.
bool SupportedDepth(DWORD bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

BOOL QV_CImage::FlipVertical() {
  if (!HasPixelData()) return FALSE;
  // Row addresses below are multiples of the padded stride, so the rows must be padded first.
  PadRows();
  const DWORD stride = GetRowStride(m_dwBitsPerPixel, m_dwWidth);
  std::vector<BYTE> temp(stride);
  BYTE* pixels = m_pixels.Get();
  // Stops before the middle row: with height 5, rows 0 and 4 and rows 1 and 3 are swapped, and row
  // 2 stays. Written this way, the unsigned arithmetic also holds for a height of 0 or 1.
  for (DWORD i = 0; i + 1 < m_dwHeight - i; ++i) {
    BYTE* a = pixels + static_cast<size_t>(i) * stride;
    BYTE* b = pixels + static_cast<size_t>(m_dwHeight - 1 - i) * stride;
    std::memcpy(temp.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, temp.data(), stride);
  }
  return TRUE;
}

BOOL QV_CImage::MirrorHorizontal() {
  if (!HasPixelData() || !SupportedDepth(m_dwBitsPerPixel)) return FALSE;
  PadRows();
  const DWORD stride = GetRowStride(m_dwBitsPerPixel, m_dwWidth);
  std::vector<BYTE> temp(stride);
  for (DWORD y = 0; y < m_dwHeight; ++y) {
    BYTE* row = m_pixels.Get() + static_cast<size_t>(y) * stride;
    // Clears what the previous row left, since SetIndexed changes only the bits of its own pixel
    // and the last byte may be partly unused.
    std::fill(temp.begin(), temp.end(), 0);
    for (DWORD x = 0; x < m_dwWidth; ++x) CopyPixel(row, m_dwWidth - 1 - x, temp.data(), x, m_dwBitsPerPixel);
    std::memcpy(row, temp.data(), GetRowBytes(m_dwBitsPerPixel, m_dwWidth));
  }
  return TRUE;
}

// Builds the turned picture in a second buffer and changes the fields only once that allocation
// has succeeded.
BOOL QV_CImage::Rotate90(BOOL bClockwise) {
  if (!HasPixelData()) return FALSE;
  if (!SupportedDepth(m_dwBitsPerPixel)) {
    QV_MessageBox(nullptr, u"Image Error!");
    return FALSE;
  }
  PadRows();
  const DWORD bits = m_dwBitsPerPixel;
  const DWORD oldWidth = m_dwWidth, oldHeight = m_dwHeight;
  const DWORD oldStride = GetRowStride(bits, oldWidth);
  const DWORD newStride = GetRowStride(bits, oldHeight);
  QV_CImageBuffer turned;
  if (!turned.Allocate(newStride * oldWidth)) return FALSE;
  for (DWORD r = 0; r < oldHeight; ++r) {
    const BYTE* src = m_pixels.Get() + static_cast<size_t>(r) * oldStride;
    for (DWORD c = 0; c < oldWidth; ++c) {
      // Rows count from the bottom. In a picture 3 wide and 2 high, the bottom left pixel (r = 0,
      // c = 0) goes to row 2, column 0 when turned clockwise, which is the top left corner.
      const DWORD newRow = bClockwise ? oldWidth - 1 - c : c;
      const DWORD newColumn = bClockwise ? r : oldHeight - 1 - r;
      CopyPixel(src, c, turned.Get() + static_cast<size_t>(newRow) * newStride, newColumn, bits);
    }
  }
  m_dwWidth = oldHeight;
  m_dwHeight = oldWidth;
  m_dwRowLength = newStride;
  GetHeader()->biWidth = static_cast<LONG>(m_dwWidth);
  GetHeader()->biHeight = static_cast<LONG>(m_dwHeight);
  // The old pixels move into the local buffer and are released with it.
  m_pixels.Swap(turned);
  return TRUE;
}

BOOL QV_CImage::Crop(int x, int y, int w, int h) {
  if (!HasPixelData() || !SupportedDepth(m_dwBitsPerPixel)) return FALSE;
  // The rectangle limited to the picture; nothing left of it leaves the picture as it is.
  const LONGLONG left = std::max<LONGLONG>(x, 0), top = std::max<LONGLONG>(y, 0);
  // Calculated in 64 bits so that x + w cannot overflow. For x = -2 and w = 5, left is 0 and right
  // is 3, which leaves a width of 3.
  const LONGLONG right = std::min<LONGLONG>(static_cast<LONGLONG>(x) + w, m_dwWidth);
  const LONGLONG bottom = std::min<LONGLONG>(static_cast<LONGLONG>(y) + h, m_dwHeight);
  if (w <= 0 || h <= 0 || left >= right || top >= bottom) return FALSE;
  const DWORD bits = m_dwBitsPerPixel;
  const DWORD newWidth = static_cast<DWORD>(right - left), newHeight = static_cast<DWORD>(bottom - top);
  const DWORD oldStride = GetRowStride(bits, m_dwWidth), newStride = GetRowStride(bits, newWidth);
  QV_CImageBuffer cropped;
  // Allocated before the first flip, so a failure returns with the rows still in their stored
  // order.
  if (!cropped.Allocate(newStride * newHeight)) return FALSE;
  FlipVertical();  // row 0 is now the top row
  for (DWORD k = 0; k < newHeight; ++k) {
    const BYTE* src = m_pixels.Get() + static_cast<size_t>(top + k) * oldStride;
    BYTE* dst = cropped.Get() + static_cast<size_t>(k) * newStride;
    for (DWORD i = 0; i < newWidth; ++i) CopyPixel(src, static_cast<DWORD>(left) + i, dst, i, bits);
  }
  m_pixels.Swap(cropped);
  m_dwWidth = newWidth;
  m_dwHeight = newHeight;
  m_dwRowLength = newStride;
  // Restores the bottom-up order. It works on the member buffer and dimensions, so it has to
  // follow the swap and the new sizes.
  FlipVertical();
  GetHeader()->biWidth = static_cast<LONG>(newWidth);
  GetHeader()->biHeight = static_cast<LONG>(newHeight);
  return TRUE;
}

// Converts a blue, green, red triple to hue, saturation and value, moves only the value along a
// sine curve and converts back, so hue and saturation are kept apart from rounding.
void QV_CImage::AdjustPixelContrast(int nStep, BYTE pixel[3]) {
  const double b = pixel[0] / 255.0, g = pixel[1] / 255.0, r = pixel[2] / 255.0;
  const double v = std::max({r, g, b}), m = std::min({r, g, b});
  const double s = v != 0 ? (v - m) / v : 0;
  // Stays -1 for grey and black pixels, which have no hue. A saturation above 0 guarantees v > m,
  // so the divisions below are defined.
  double hue = -1;
  if (s != 0) {
    hue = r == v ? (g - b) / (v - m) : g == v ? 2 + (b - r) / (v - m) : 4 + (r - g) / (v - m);
    hue *= 60;
    // Reds leaning towards blue come out negative: red 1, green 0, blue 0.5 gives -30, which
    // becomes 330.
    if (hue < 0) hue += 360;
  }
  // The values 0, 0.5 and 1 stay fixed. With step 1, 0.25 falls to about 0.198 and 0.75 rises to
  // about 0.802; step -1 moves them the opposite way.
  double value = v + nStep * 0.5 * ((std::sin((v - 0.5) * std::numbers::pi) + 1) * 0.5 - v);
  value = std::clamp(value, 0.0, 1.0);
  double red = value, green = value, blue = value;
  if (hue != -1 && s != 0) {
    if (hue == 360) hue = 0;
    const double sector = hue / 60;
    // The sector chooses which channel gets the full value, and f is the position inside it: hue
    // 90 gives sector 1 and f = 0.5, so green is the largest.
    const int i = std::max(0, static_cast<int>(std::floor(sector)));
    const double f = sector - i;
    const double p = value * (1 - s), q = value * (1 - s * f), t = value * (1 - s * (1 - f));
    switch (i) {
      case 0: red = value, green = t, blue = p; break;
      case 1: red = q, green = value, blue = p; break;
      case 2: red = p, green = value, blue = t; break;
      case 3: red = p, green = q, blue = value; break;
      case 4: red = t, green = p, blue = value; break;
      default: red = value, green = p, blue = q; break;
    }
  }
  // Rounds to the nearest byte, 0.5 becoming 128; the clamp above keeps the result within 0 to
  // 255.
  auto channel = [](double c) { return static_cast<BYTE>(std::floor(c * 255 + 0.5)); };
  pixel[0] = channel(blue);
  pixel[1] = channel(green);
  pixel[2] = channel(red);
}

// Changes the pixels at 24 and 32 bits and the palette at 4 and 8 bits; the remaining depths
// return TRUE unchanged. A direction of 0 counts as a decrease.
BOOL QV_CImage::AdjustContrast(short nDirection) {
  if (!HasPixelData()) return FALSE;
  const int step = nDirection > 0 ? 1 : -1;
  const BOOL padded = m_bRowsPadded;
  // Without padding the pixels lie back to back, so one running index reaches all of them. The
  // rows are padded again at the end if they were before.
  if (padded) UnpadRows();
  const size_t count = static_cast<size_t>(m_dwWidth) * m_dwHeight;
  switch (m_dwBitsPerPixel) {
    case 24:
    case 32: {
      const size_t bytes = m_dwBitsPerPixel / 8;
      for (size_t i = 0; i < count; ++i) AdjustPixelContrast(step, m_pixels.Get() + i * bytes);
      break;
    }
    case 4:
    case 8:
      // Palette entries start with blue, green and red, the order the pixel routine expects; their
      // fourth byte is left alone.
      for (WORD i = 0; i < m_wPaletteColors && m_pPalette; ++i)
        AdjustPixelContrast(step, reinterpret_cast<BYTE*>(m_pPalette + i));
      OnPaletteChanged();
      break;
    default: break;
  }
  if (padded) PadRows();
  return TRUE;
}
