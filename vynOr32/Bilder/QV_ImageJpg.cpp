// JPEG through libjpeg, in the byte order of device-independent bitmaps (blue first). The
// codec's fatal errors jump back to the calling frame, which holds no object with a destructor.
#include "vynor/Bilder/QV_ImageJpg.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// INT32 is the platform's; jpeglib's own definition is kept out (its interface does not use it).
#define XMD_H
#include <jpeglib.h>
#include <jerror.h>

namespace {

// Size of both the read and the write buffer; DestinationTerm also uses it to work out how much is
// still unwritten.
constexpr size_t kBlockBytes = 4096;

struct JpegErrors {
  // Has to stay the first member: the codec knows only this part, and OnFatal casts its address
  // back to the whole structure.
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// The codec requires that this handler never returns. The value 1 makes setjmp report failure, so
// Encode and ReadFormat go straight on to destroying the codec object.
void OnFatal(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
void OnMessage(j_common_ptr info, int level) {
  if (level < 0) ++info->err->num_warnings;  // counted, shown nowhere
}

// jpeg_std_error fills in the complete handler table, so the two replacements have to come after
// it.
void InstallErrors(JpegErrors& errors) {
  jpeg_std_error(&errors.base);
  errors.base.error_exit = OnFatal;
  errors.base.emit_message = OnMessage;
}

// Reads the file object in blocks; at its end the codec's usual end-of-image handling applies.
struct FileSource {
  // First member for the same reason as in JpegErrors: the callbacks cast info->src back to
  // FileSource.
  jpeg_source_mgr pub;
  CFile* file;
  bool started;
  JOCTET buffer[kBlockBytes];
};

void SourceInit(j_decompress_ptr info) { reinterpret_cast<FileSource*>(info->src)->started = false; }

// Refills the buffer from its start. Exceptions from the file end here and become codec errors,
// since they must not travel through the C frames of the codec.
boolean SourceFill(j_decompress_ptr info) {
  FileSource* src = reinterpret_cast<FileSource*>(info->src);
  UINT got = 0;
  bool failed = false;
  try {
    got = src->file->Read(src->buffer, kBlockBytes);
  } catch (CException* e) {
    e->Delete();
    failed = true;
  }
  // Raised only after the catch block has ended, because a longjmp out of a handler would leave
  // the exception unfinished.
  if (failed) ERREXIT(info, JERR_FILE_READ);
  // An empty file is a fatal error, but a file that breaks off later gets an artificial
  // end-of-image marker. The codec then finishes with a warning, and the rows read so far survive.
  if (got == 0) {
    if (!src->started) ERREXIT(info, JERR_INPUT_EMPTY);
    WARNMS(info, JWRN_JPEG_EOF);
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    got = 2;
  }
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = got;
  src->started = true;
  return TRUE;
}

// Skips across as many blocks as needed. With 1000 bytes buffered and 5000 to skip, the first 1000
// are used up, a full refill brings 4096, and advancing by 4000 leaves 96. Past the end of the
// file each refill still supplies two bytes, so the loop ends.
void SourceSkip(j_decompress_ptr info, long count) {  // the codec's own signature
  jpeg_source_mgr* src = info->src;
  while (count > static_cast<long>(src->bytes_in_buffer)) {
    count -= static_cast<long>(src->bytes_in_buffer);
    SourceFill(info);
  }
  if (count > 0) {
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<size_t>(count);
  }
}

void SourceTerm(j_decompress_ptr) {}

// Stores only pointers, so source and file must outlive every use of info; ReadFormat keeps the
// source in its own frame.
void InstallSource(jpeg_decompress_struct& info, FileSource& source, CFile* file) {
  source.pub.init_source = SourceInit;
  source.pub.fill_input_buffer = SourceFill;
  source.pub.skip_input_data = SourceSkip;
  source.pub.resync_to_restart = jpeg_resync_to_restart;
  source.pub.term_source = SourceTerm;
  source.file = file;
  info.src = &source.pub;
}

// Writes through the file object in blocks.
struct FileDestination {
  jpeg_destination_mgr pub;
  CFile* file;
  JOCTET buffer[kBlockBytes];
};

void WriteBlock(j_compress_ptr info, size_t count) {
  FileDestination* dst = reinterpret_cast<FileDestination*>(info->dest);
  bool failed = false;
  try {
    dst->file->Write(dst->buffer, static_cast<UINT>(count));
  } catch (CException* e) {
    e->Delete();
    failed = true;
  }
  if (failed) ERREXIT(info, JERR_FILE_WRITE);
}

void DestinationInit(j_compress_ptr info) {
  FileDestination* dst = reinterpret_cast<FileDestination*>(info->dest);
  dst->pub.next_output_byte = dst->buffer;
  dst->pub.free_in_buffer = kBlockBytes;
}

// Called when the buffer is full. The codec's contract is to write the entire buffer whatever
// free_in_buffer says, and then to start again at its beginning.
boolean DestinationEmpty(j_compress_ptr info) {
  WriteBlock(info, kBlockBytes);
  DestinationInit(info);
  return TRUE;
}

// Writes the remainder of the last block: with 96 bytes still free, 4096 - 96 = 4000 bytes go out.
void DestinationTerm(j_compress_ptr info) { WriteBlock(info, kBlockBytes - info->dest->free_in_buffer); }

// Encodes top-down 0xAARRGGBB rows; FALSE after a fatal codec error.
bool Encode(CFile* file, const uint32_t* pixels, JDIMENSION width, JDIMENSION height, int quality) {
  jpeg_compress_struct info{};
  JpegErrors errors{};
  FileDestination destination{};
  InstallErrors(errors);
  // Has to be set before jpeg_create_compress, which keeps this pointer while clearing the
  // structure. The destination is set afterwards for the same reason.
  info.err = &errors.base;
  jpeg_create_compress(&info);
  destination.pub.init_destination = DestinationInit;
  destination.pub.empty_output_buffer = DestinationEmpty;
  destination.pub.term_destination = DestinationTerm;
  destination.file = file;
  info.dest = &destination.pub;
  // Changes only after the last codec call that can jump, so its value is still well defined when
  // setjmp returns a second time.
  bool ok = false;
  if (setjmp(errors.jump) == 0) {
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    // Needs the input colour space set beforehand, and resets the quality, so jpeg_set_quality has
    // to follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // The row belongs to the codec's image pool, which is released with the codec object even
    // after a fatal error.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, width * 3, 1);
    while (info.next_scanline < height) {
      const uint32_t* src = pixels + static_cast<size_t>(info.next_scanline) * width;
      // Takes the channels from the low byte upwards and drops alpha: 0xFF102030 becomes the bytes
      // 30, 20, 10 in hexadecimal.
      for (JDIMENSION x = 0; x < width; ++x) {
        row[0][3 * x] = static_cast<JSAMPLE>(src[x]);
        row[0][3 * x + 1] = static_cast<JSAMPLE>(src[x] >> 8);
        row[0][3 * x + 2] = static_cast<JSAMPLE>(src[x] >> 16);
      }
      jpeg_write_scanlines(&info, row, 1);
    }
    jpeg_finish_compress(&info);
    ok = true;
  }
  jpeg_destroy_compress(&info);
  return ok;
}

}  // namespace

IMPLEMENT_SERIAL(QV_CImageJpg, CObject, 1)

QV_CImageJpg::QV_CImageJpg() { m_bQuantize = m_wDisplayColors > 0; }

// The base call comes first because the flag is derived from the display colours it may have
// changed.
void QV_CImageJpg::InitDisplay(int nBitsPixel, int nPlanes) {
  QV_CImage::InitDisplay(nBitsPixel, nPlanes);
  m_bQuantize = m_wDisplayColors > 0;
}

void QV_CImageJpg::Serialize(CArchive& ar) { QV_CImage::Serialize(ar); }

// Sets up the fields, header and pixel buffer before any row is decoded. A palette display gets 8
// bits and a header of 40 + 4 * 256 = 1064 bytes; other displays get 24 bits and a header without
// palette.
BOOL QV_CImageJpg::PrepareDecode(DWORD dwWidth, DWORD dwHeight) {
  m_dwWidth = dwWidth;
  m_dwHeight = dwHeight;
  m_dwBitsPerPixel = m_wDisplayColors > 0 ? 8 : 24;
  m_wPaletteColors = m_wDisplayColors > 0 ? 256 : 0;
  QV_CImageBuffer header;
  if (!header.Allocate(40 + 4u * m_wPaletteColors)) return FALSE;
  BITMAPINFOHEADER* h = reinterpret_cast<BITMAPINFOHEADER*>(header.Get());
  *h = {40, static_cast<LONG>(dwWidth), static_cast<LONG>(dwHeight), 1, static_cast<WORD>(m_dwBitsPerPixel),
        BI_RGB, 0, 0, 0, 0, 0};
  SetHeaderBuffer(header);
  m_dwRowLength = RowLengthOf(dwWidth);
  // Row length times bytes per pixel covers the padded rows of both depths.
  m_dwPixelBufferSize = m_dwRowLength * dwHeight * (m_dwBitsPerPixel / 8);
  return m_pixels.Allocate(m_dwPixelBufferSize);
}

// Runs under the setjmp of ReadFormat, so a fatal codec error leaves it at any codec call. The
// early returns need no clean-up either, as ReadFormat destroys the codec object on every path.
BOOL QV_CImageJpg::DecodeInto(jpeg_decompress_struct* pInfo) {
  if (jpeg_read_header(pInfo, TRUE) != JPEG_HEADER_OK) return FALSE;
  // Checked before PrepareDecode multiplies the dimensions into buffer sizes.
  if (!vyn::ValidPictureSize(pInfo->image_width, pInfo->image_height)) return FALSE;
  const bool grey = pInfo->num_components == 1;
  if (!PrepareDecode(pInfo->image_width, pInfo->image_height)) return FALSE;
  if (m_wDisplayColors > 0 && m_bQuantize) {
    pInfo->quantize_colors = TRUE;
    pInfo->desired_number_of_colors = 256;
  }
  pInfo->out_color_space = grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
  jpeg_start_decompress(pInfo);
  // The output fields are valid only after jpeg_start_decompress; a quantized picture has one
  // component per pixel, a palette index.
  const size_t rowSize = static_cast<size_t>(pInfo->output_width) * pInfo->output_components;
  JSAMPARRAY row = (*pInfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(pInfo), JPOOL_IMAGE,
                                               static_cast<JDIMENSION>(rowSize), 1);
  // A grey picture in a 24-bit buffer needs each sample three times: i / 3 turns the samples 10,
  // 200 into 10, 10, 10, 200, 200, 200.
  const bool expand = m_dwBitsPerPixel == 24 && grey;
  const size_t stored = expand ? rowSize * 3 : rowSize;
  BYTE* out = m_pixels.Get();
  size_t filled = 0;
  while (pInfo->output_scanline < pInfo->output_height) {
    jpeg_read_scanlines(pInfo, row, 1);
    // Limits the copy to the space left in the buffer; a row that no longer fits is cut off and
    // ends the loop.
    const size_t n = std::min(stored, m_pixels.Size() - filled);
    if (expand)
      for (size_t i = 0; i < n; ++i) out[filled + i] = row[0][i / 3];
    else
      std::memcpy(out + filled, row[0], n);
    filled += n;
    if (n < stored) break;
  }
  // Must be read before the decompression is finished, which frees the colour map. The map holds
  // one array per component in output order, blue first; a grey map has a single array, which then
  // serves all three channels.
  if (pInfo->colormap) {
    const int colours = std::min(pInfo->actual_number_of_colors, 256);
    for (int i = 0; i < colours; ++i) {
      const bool three = pInfo->out_color_components == 3;
      m_pPalette[i] = {pInfo->colormap[0][i], pInfo->colormap[three ? 1 : 0][i], pInfo->colormap[three ? 2 : 0][i],
                       0};
    }
  }
  // Finishing with rows still unread is a fatal error in the codec, so a loop that stopped early
  // has to abort instead.
  if (pInfo->output_scanline < pInfo->output_height)
    jpeg_abort_decompress(pInfo);
  else
    jpeg_finish_decompress(pInfo);
  // The rows were stored without padding and from the top. The flag makes FlipVertical pad them
  // before it turns them into the bottom-up order that the positive header height declares.
  m_bRowsPadded = FALSE;
  return FlipVertical();
}

BOOL QV_CImageJpg::ReadFormat(CFile* pFile) {
  jpeg_decompress_struct info{};
  JpegErrors errors{};
  FileSource source{};
  InstallErrors(errors);
  info.err = &errors.base;
  jpeg_create_decompress(&info);
  InstallSource(info, source, pFile);
  BOOL ok = FALSE;
  if (setjmp(errors.jump) == 0) ok = DecodeInto(&info);
  jpeg_destroy_decompress(&info);
  return ok;
}

// The picture lives in this frame rather than in Encode, so a jump inside Encode does not bypass
// its destruction.
BOOL QV_CImageJpg::WriteFormat(CFile* pFile) {
  vyn::Picture picture;
  return DecodeToPixels(picture) &&
         Encode(pFile, picture.pixels.data(), static_cast<JDIMENSION>(picture.width),
                static_cast<JDIMENSION>(picture.height), m_nQuality);
}
