// GIF files through giflib, record by record, so that sizes are checked before anything is
// allocated and only the first frame is read.
#include <gif_lib.h>

#include <cstring>

#include "PicturePrivate.h"

namespace vyn {
namespace {

// The bytes being read and the position in them; `at` never passes `size`, because readInput moves
// it by no more than what is left.
struct Input {
  const BYTE* data;
  size_t size;
  size_t at;
};

int readInput(GifFileType* gif, GifByteType* buffer, int length) {
  Input* in = static_cast<Input*>(gif->UserData);
  // At the end of the data this comes to fewer bytes than asked for, or none, and the count
  // returned tells giflib so.
  const size_t n = std::min(static_cast<size_t>(length < 0 ? 0 : length), in->size - in->at);
  if (n) std::memcpy(buffer, in->data + in->at, n);
  in->at += n;
  return static_cast<int>(n);
}

// Reads the first frame into `out`, whose logical screen is already allocated.
bool readFirstFrame(GifFileType* gif, Picture& out) {
  // -1 equals no pixel index, so without a control extension nothing is transparent.
  int transparent = -1;
  GifRecordType type;
  do {
    if (DGifGetRecordType(gif, &type) != GIF_OK) return false;
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) != GIF_OK) return false;
      // ext[0] is the block's length; the low bit of ext[1] says whether the index in ext[4] is in
      // use.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4 && (ext[1] & 1)) transparent = ext[4];
      // The remaining blocks have to be read through before the next record can be.
      while (ext)
        if (DGifGetExtensionNext(gif, &ext) != GIF_OK) return false;
    } else if (type == IMAGE_DESC_RECORD_TYPE) {
      if (DGifGetImageDesc(gif) != GIF_OK) return false;
      const GifImageDesc& d = gif->Image;
      // The frame's own colours take precedence over the shared ones.
      const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
      if (!map || d.Width <= 0 || d.Height <= 0 || !ValidPictureSize(d.Width, d.Height)) return false;
      std::vector<GifPixelType> line(static_cast<size_t>(d.Width));
      // Interlaced frames come in four passes.
      static const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
      // With 10 interlaced rows the passes deliver 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
      const int passes = d.Interlace ? 4 : 1;
      for (int pass = 0; pass < passes; ++pass)
        for (int y = d.Interlace ? starts[pass] : 0; y < d.Height; y += d.Interlace ? steps[pass] : 1) {
          // Lines come in sequence, so one that falls off the screen must still be read.
          if (DGifGetLine(gif, line.data(), d.Width) != GIF_OK) return false;
          const int sy = d.Top + y;
          if (sy < 0 || sy >= out.height) continue;
          for (int x = 0; x < d.Width; ++x) {
            const int sx = d.Left + x;
            // Skipped pixels keep the zero they were allocated with, which is transparent.
            if (sx < 0 || sx >= out.width || line[x] == transparent || line[x] >= map->ColorCount) continue;
            const GifColorType& c = map->Colors[line[x]];
            out.pixels[static_cast<size_t>(sy) * out.width + sx] = 0xFF000000u | (c.Red << 16) | (c.Green << 8) | c.Blue;
          }
        }
      return true;
    }
  } while (type != TERMINATE_RECORD_TYPE);
  // The file ended without an image.
  return false;
}

}  // namespace

bool DecodeGif(const BYTE* data, size_t size, Picture& out) {
  out = {};
  // readInput reaches this local through UserData, so it must outlive `gif`.
  Input in{data, size, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&in, readInput, &error);
  if (!gif) return false;
  // The screen size comes from the file, so it is checked before memory is taken for it.
  bool ok = ValidPictureSize(gif->SWidth, gif->SHeight);
  if (ok) {
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    out.pixels.assign(static_cast<size_t>(out.width) * out.height, 0);
    ok = readFirstFrame(gif, out);
  }
  DGifCloseFile(gif, &error);
  // A frame that broke off may have drawn some rows; they are discarded.
  if (!ok) out = {};
  return ok;
}

}  // namespace vyn
