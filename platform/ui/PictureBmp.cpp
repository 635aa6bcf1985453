// BMP files: reading the platform's layouts field by field, writing 24-bit files.
#include <algorithm>
#include <climits>

#include "PicturePrivate.h"

namespace vyn {
namespace {

// A channel taken out of a pixel by a bit mask, scaled to 8 bits.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  // Finds the lowest set bit and the length of the run above it: 0x03E0 gives shift 5 and bits 5.
  // The early return for zero is needed because the search for a set bit would not end.
  explicit Channel(uint32_t m = 0) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (bits < 32 - shift && ((m >> (shift + bits)) & 1)) ++bits;
  }
  uint32_t Get(uint32_t v) const {
    // A channel without a mask reads as 0; this also keeps `max` below from being zero as a
    // divisor.
    if (!bits) return 0;
    const uint32_t raw = (v & mask) >> shift;
    // Shifting a 32-bit value by 32 is undefined, so a full-width mask gets its maximum directly.
    const uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    // Adding half of `max` rounds to nearest: for 5 bits, 16 becomes (16 * 255 + 15) / 31 = 132
    // and 31 becomes 255. The product needs 64 bits for wide masks.
    return static_cast<uint32_t>((static_cast<uint64_t>(raw) * 255 + max / 2) / max);
  }
};

}  // namespace

bool DecodeBmp(const BYTE* data, size_t size, Picture& out) {
  // Cleared first, and filled only after the last check, so a failed call leaves an empty picture.
  out = {};
  ByteReader r(data, size);
  // 26 bytes are the file header of 14 and the smallest info header of 12.
  if (size < 26 || data[0] != 'B' || data[1] != 'M') return false;
  const uint32_t offBits = r.U32(10);
  const uint32_t headerSize = r.U32(14);
  int64_t width, height;
  uint32_t bitCount, compression = BI_RGB, colorsUsed = 0;
  bool core = headerSize == 12;
  // The 12-byte header has 16-bit dimensions and no fields for compression or colour count, so
  // those keep their defaults.
  if (core) {
    width = r.U16(18);
    height = static_cast<int16_t>(r.U16(20));
    if (r.U16(22) != 1) return false;
    bitCount = r.U16(24);
  } else {
    if (headerSize < 40 || !r.Has(14, headerSize)) return false;
    width = static_cast<int32_t>(r.U32(18));
    height = static_cast<int32_t>(r.U32(22));
    if (r.U16(26) != 1) return false;
    bitCount = r.U16(28);
    compression = r.U32(30);
    colorsUsed = r.U32(46);
  }
  if (!r.Ok()) return false;
  // A negative height marks rows stored from the top down. In 64 bits even the lowest 32-bit value
  // can be negated.
  const bool topDown = height < 0;
  height = topDown ? -height : height;
  if (!ValidPictureSize(width, height)) return false;
  // Run-length and embedded formats are refused; bit masks make sense only for 16 and 32 bits.
  if (compression != BI_RGB && !(compression == BI_BITFIELDS && (bitCount == 16 || bitCount == 32))) return false;

  // Bit fields: inside V4/V5 headers, or three masks after an info header.
  Channel red, green, blue, alpha;
  if (bitCount == 16 || bitCount == 32) {
    if (compression == BI_BITFIELDS) {
      const size_t at = 54;  // after an info header, or the mask fields of a larger header
      red = Channel(r.U32(at));
      green = Channel(r.U32(at + 4));
      blue = Channel(r.U32(at + 8));
      // The fourth mask ends at offset 70, which a header of 56 bytes just reaches. After a
      // shorter header those bytes may already belong to the pixels.
      if (headerSize >= 56) alpha = Channel(r.U32(54 + 12));
      if (!r.Ok()) return false;
    } else if (bitCount == 16) {
      // Without masks 16 bits mean five per channel, and the top bit is ignored.
      red = Channel(0x7C00), green = Channel(0x03E0), blue = Channel(0x001F);
    } else {
      red = Channel(0xFF0000), green = Channel(0xFF00), blue = Channel(0xFF);
    }
  }

  std::vector<uint32_t> palette;
  if (bitCount <= 8) {
    if (bitCount != 1 && bitCount != 4 && bitCount != 8) return false;
    const uint32_t max = 1u << bitCount;
    // Zero stands for a full palette: 16 entries at 4 bits.
    const uint32_t count = colorsUsed ? colorsUsed : max;
    if (count > max) return false;
    const size_t entry = core ? 3 : 4;
    const size_t at = 14 + headerSize;
    // The loop below indexes `data` directly and relies on this check.
    if (!r.Has(at, count * entry)) return false;
    for (uint32_t i = 0; i < count; ++i)
      palette.push_back(0xFF000000u | (data[at + i * entry + 2] << 16) | (data[at + i * entry + 1] << 8) |
                        data[at + i * entry]);
  } else if (bitCount != 16 && bitCount != 24 && bitCount != 32) {
    return false;
  }

  // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, rounded up to 12
  // bytes.
  const uint64_t stride = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
  // Covers every row at once; the pixel loops read without further checks.
  if (!r.Has(offBits, stride * static_cast<uint64_t>(height))) return false;
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.assign(static_cast<size_t>(width * height), 0);
  for (int64_t y = 0; y < height; ++y) {
    // In a bottom-up file the first output row comes from the last stored one.
    const BYTE* row = data + offBits + stride * static_cast<uint64_t>(topDown ? y : height - 1 - y);
    uint32_t* dst = out.pixels.data() + y * width;
    for (int64_t x = 0; x < width; ++x) {
      uint32_t pixel;
      if (bitCount <= 8) {
        const uint32_t bitPos = static_cast<uint32_t>(x) * bitCount;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0, both within the first byte.
        const uint32_t index = (row[bitPos / 8] >> (8 - bitCount - bitPos % 8)) & ((1u << bitCount) - 1);
        // A palette may be shorter than the index range; indices past its end become opaque black.
        pixel = index < palette.size() ? palette[index] : 0xFF000000u;
      } else if (bitCount == 24) {
        pixel = 0xFF000000u | (row[3 * x + 2] << 16) | (row[3 * x + 1] << 8) | row[3 * x];
      } else {
        const uint32_t v = bitCount == 16 ? row[2 * x] | (row[2 * x + 1] << 8)
                                          : row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16) |
                                                (static_cast<uint32_t>(row[4 * x + 3]) << 24);
        // Without an alpha mask the pixel is opaque, whatever its spare bits hold.
        const uint32_t a = alpha.mask ? alpha.Get(v) : 255;
        pixel = Premultiply((a << 24) | (red.Get(v) << 16) | (green.Get(v) << 8) | blue.Get(v));
      }
      dst[x] = pixel;
    }
  }
  return true;
}

std::vector<BYTE> EncodeBmp(const Picture& picture) {
  // The same rounding to 4 bytes as in DecodeBmp.
  const uint32_t stride = (static_cast<uint32_t>(picture.width) * 24 + 31) / 32 * 4;
  const uint32_t imageSize = stride * static_cast<uint32_t>(picture.height);
  ByteWriter w;
  w.U8('B');
  w.U8('M');
  // The pixels follow directly after the 14 and 40 bytes of headers, as 24 bits need no palette.
  w.U32(54 + imageSize);
  w.U32(0);
  w.U32(54);
  w.U32(40);
  w.U32(static_cast<uint32_t>(picture.width));
  w.U32(static_cast<uint32_t>(picture.height));
  w.U16(1);
  w.U16(24);
  w.U32(BI_RGB);
  w.U32(imageSize);
  w.U32(3780);  // 96 dots per inch
  w.U32(3780);
  w.U32(0);
  w.U32(0);
  // The height is written as positive, which means bottom-up, so the last row goes first.
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t p = picture.pixels[static_cast<size_t>(y) * picture.width + x];
      // Bytes go out as blue, green, red; alpha is dropped.
      w.U8(p & 0xFF);
      w.U8((p >> 8) & 0xFF);
      w.U8((p >> 16) & 0xFF);
    }
    // Three pixels use 9 of 12 bytes, so three zeros follow.
    for (uint32_t pad = static_cast<uint32_t>(picture.width) * 3; pad < stride; ++pad) w.U8(0);
  }
  return w.Take();
}

}  // namespace vyn
