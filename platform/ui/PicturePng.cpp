// PNG files through libpng's simplified interface, which reports damaged data as failure.
#include <png.h>

#include "PicturePrivate.h"

namespace vyn {

// Converts between PNG bytes and the premultiplied 0xAARRGGBB words of a Picture. Decoding checks
// the header's size before it makes room for pixels, reads them with straight colour and
// premultiplies them; encoding turns a copy back to straight colour first, since PNG stores it so.
// A failure gives an empty picture or an empty vector.
bool DecodePng(const BYTE* data, size_t size, Picture& out) {
  out = {};
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return false;
  if (!ValidPictureSize(image.width, image.height)) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_BGRA;  // bytes B, G, R, A: the 0xAARRGGBB words of a picture
  // A local buffer, so that a read that fails halfway leaves out empty.
  std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), static_cast<png_int_32>(image.width * 4), nullptr)) {
    png_image_free(&image);
    return false;
  }
  for (uint32_t& p : pixels) p = Premultiply(p);
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels = std::move(pixels);
  return true;
}

std::vector<BYTE> EncodePng(const Picture& picture) {
  if (!ValidPictureSize(picture.width, picture.height) ||
      picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height)
    return {};
  std::vector<uint32_t> straight(picture.pixels.size());
  for (size_t i = 0; i < straight.size(); ++i) straight[i] = Unpremultiply(picture.pixels[i]);
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(picture.width);
  image.height = static_cast<png_uint_32>(picture.height);
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  // Without a buffer this call just works out the size needed; the second call compresses again
  // and sets size to the bytes written.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, straight.data(), picture.width * 4, nullptr)) return {};
  std::vector<BYTE> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, straight.data(), picture.width * 4, nullptr)) return {};
  bytes.resize(size);
  return bytes;
}

}  // namespace vyn
