// Pictures: BMP, PNG, GIF and JPEG files decoded into bitmaps, and bitmaps written as BMP or
// PNG. Decoders check every size against the data and refuse damaged input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace vyn {

// Decoded pixels, rows top-down, as 0xAARRGGBB words with the colour premultiplied by alpha.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
};

enum class PictureFormat { Unknown, Bmp, Png, Gif, Jpeg };

// The largest picture the decoders accept, in pixels.
constexpr int64_t kMaxPicturePixels = int64_t{1} << 26;
// Sizes the decoders accept: both above 0, at most 65535, and at most kMaxPicturePixels in all.
inline bool ValidPictureSize(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= 65535 && height <= 65535 && width * height <= kMaxPicturePixels;
}

PictureFormat DetectPictureFormat(const BYTE* data, size_t size);
// Each decoder returns false, leaving `out` empty, for data it cannot read completely.
// BMP: the platform's file layout (file header, then a core, info, V4 or V5 header), 1, 4, 8,
// 16, 24 or 32 bits per pixel, uncompressed or with bit fields, bottom-up or top-down.
bool DecodeBmp(const BYTE* data, size_t size, Picture& out);
bool DecodePng(const BYTE* data, size_t size, Picture& out);
// GIF: the first frame on the logical screen; its transparent colour and the area outside
// the frame are transparent.
bool DecodeGif(const BYTE* data, size_t size, Picture& out);
// JPEG: greyscale or colour; data that the decoder has to guess (truncated) is refused.
bool DecodeJpeg(const BYTE* data, size_t size, Picture& out);
// Chooses the decoder by the data's signature.
bool DecodePicture(const BYTE* data, size_t size, Picture& out);

// A 32-bit top-down DIB section with the picture's pixels (alpha in the fourth byte, as
// AlphaBlend expects it).
HBITMAP CreateBitmapFromPicture(const Picture& picture);
// Reads and decodes a picture file (device or Linux path); null when it cannot.
HBITMAP LoadPictureFile(LPCWSTR path);

// A bitmap's pixels as an opaque picture; false for a bad handle.
bool PictureFromBitmap(HBITMAP bitmap, Picture& out);
// A 24-bit bottom-up BMP file of the picture's colours.
std::vector<BYTE> EncodeBmp(const Picture& picture);
// A PNG file with the picture's alpha; empty on failure.
std::vector<BYTE> EncodePng(const Picture& picture);
// Writes the bitmap as a BMP or PNG file.
bool SaveBitmapFile(HBITMAP bitmap, LPCWSTR path, PictureFormat format);

}  // namespace vyn
