// JPEG files through libjpeg; its errors jump back here instead of ending the program.
#include <csetjmp>
#include <cstdio>

#include "PicturePrivate.h"

// INT32 is the platform's; jpeglib's own definition is kept out (its interface does not use it).
#define XMD_H
#include <jpeglib.h>

namespace vyn {
namespace {

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

void onError(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1); }
void onMessage(j_common_ptr info, int level) {
  if (level < 0) ++info->err->num_warnings;  // counted, not printed
}

// Decodes under libjpeg's error jump; no object with a destructor lives in this frame.
bool decode(jpeg_decompress_struct& info, const BYTE* data, size_t size, Picture& out, std::vector<BYTE>& row) {
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
  if (!ValidPictureSize(info.image_width, info.image_height)) return false;
  if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) return false;
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (info.output_components != 3) return false;
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
  row.resize(static_cast<size_t>(out.width) * 3);
  while (info.output_scanline < info.output_height) {
    JSAMPROW rows[] = {row.data()};
    const int y = static_cast<int>(info.output_scanline);
    if (jpeg_read_scanlines(&info, rows, 1) != 1) return false;
    uint32_t* dst = out.pixels.data() + static_cast<size_t>(y) * out.width;
    for (int x = 0; x < out.width; ++x) dst[x] = 0xFF000000u | (row[3 * x] << 16) | (row[3 * x + 1] << 8) | row[3 * x + 2];
  }
  jpeg_finish_decompress(&info);
  return info.err->num_warnings == 0;  // a warning means the data was damaged or cut short
}

}  // namespace

bool DecodeJpeg(const BYTE* data, size_t size, Picture& out) {
  out = {};
  std::vector<BYTE> row;
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = onError;
  errors.base.emit_message = onMessage;
  jpeg_create_decompress(&info);
  bool ok = false;
  if (setjmp(errors.jump) == 0) ok = decode(info, data, size, out, row);
  jpeg_destroy_decompress(&info);
  if (!ok) out = {};
  return ok;
}

}  // namespace vyn
