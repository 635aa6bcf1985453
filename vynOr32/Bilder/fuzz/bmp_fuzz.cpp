// Reads arbitrary bytes as a BMP file and as the BMP form in an archive (the first byte picks
// which). Whatever the bytes, the reader must refuse them or give a picture whose buffers every
// transform, writer and the display bitmap stay inside; never crash, leak or allocate absurdly.
#include <cstddef>
#include <cstdint>

#include "platform/afx_file.h"
#include "vynor/Bilder/QV_Dib.h"

namespace {

void Exercise(QV_CDib& dib) {
  CMemFile out;
  dib.Write(&out);
  dib.MirrorHorizontal();
  dib.Rotate90(TRUE);
  dib.Crop(1, 1, 3, 2);
  dib.AdjustContrast(1);
  dib.FlipVertical();
  CMemFile archived;
  {
    CArchive ar(&archived, CArchive::store);
    dib.Serialize(ar);
  }
  dib.GetBitmap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1 << 20) return 0;
  CMemFile file;
  file.Write(data + 1, static_cast<UINT>(size - 1));
  file.SeekToBegin();
  QV_CDib dib;
  try {
    if (data[0] & 1) {
      CArchive ar(&file, CArchive::load, 128);
      dib.Serialize(ar);
    } else if (!dib.Read(&file)) {
      return 0;
    }
    Exercise(dib);
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}
