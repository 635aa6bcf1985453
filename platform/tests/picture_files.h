// PNG, GIF and JPEG files written with their own libraries, for the tests that decode them.
#pragma once

#include <gif_lib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

// INT32 is the platform's; jpeglib's own definition is kept out (its interface does not use it).
#ifndef XMD_H
#define XMD_H
#endif
#include <jpeglib.h>

namespace picture_files {

using Bytes = std::vector<unsigned char>;

// RGBA rows, top row first; empty when the library refuses.
inline Bytes Png(int width, int height, const Bytes& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), width * 4, nullptr);
  Bytes out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), width * 4, nullptr)) return {};
  out.resize(size);
  return out;
}

// Grey (1 component) or RGB (3) rows; fill(y, row) writes row y.
inline Bytes Jpeg(int width, int height, int components, int quality,
                  const std::function<void(int, unsigned char*)>& fill) {
  jpeg_compress_struct info{};
  jpeg_error_mgr err{};
  info.err = jpeg_std_error(&err);
  jpeg_create_compress(&info);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;  // the codec's own type
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = components;
  info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  Bytes row(static_cast<size_t>(width) * components);
  while (info.next_scanline < info.image_height) {
    fill(static_cast<int>(info.next_scanline), row.data());
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  Bytes out(buffer, buffer + size);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

// A GIF: a logical screen with a global colour map, then frames in order.
class Gif {
 public:
  Gif(int width, int height, std::vector<GifColorType> colours) {
    int error = 0;
    m_gif = EGifOpen(&m_out, Collect, &error);
    int bits = 1;
    while ((1 << bits) < static_cast<int>(colours.size())) ++bits;
    colours.resize(static_cast<size_t>(1) << bits, GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    EGifSetGifVersion(m_gif, true);
    EGifPutScreenDesc(m_gif, width, height, bits, 0, map);
    GifFreeMapObject(map);
  }
  ~Gif() { Finish(); }
  Gif(const Gif&) = delete;
  Gif& operator=(const Gif&) = delete;

  // The next frame's transparent colour.
  Gif& Transparent(int index) {
    GraphicsControlBlock gcb{};
    gcb.TransparentColor = index;
    GifByteType ext[4];
    EGifGCBToExtension(&gcb, ext);
    EGifPutExtension(m_gif, GRAPHICS_EXT_FUNC_CODE, 4, ext);
    return *this;
  }
  // Pixels row by row, top row first (also for an interlaced frame).
  Gif& Frame(int x, int y, int width, int height, bool interlace, std::vector<GifPixelType> pixels) {
    EGifPutImageDesc(m_gif, x, y, width, height, interlace, nullptr);
    for (int row = 0; row < height; ++row) EGifPutLine(m_gif, pixels.data() + row * width, width);
    return *this;
  }
  Bytes Finish() {
    if (m_gif) {
      int error = 0;
      EGifCloseFile(m_gif, &error);
      m_gif = nullptr;
    }
    return m_out;
  }

 private:
  static int Collect(GifFileType* gif, const GifByteType* data, int length) {
    Bytes* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
  }
  GifFileType* m_gif = nullptr;
  Bytes m_out;
};

}  // namespace picture_files
