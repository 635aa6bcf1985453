// Reads arbitrary bytes as a trend diagram's record, as a screen-switch function reads it
// (without a class tag); the first byte picks the layout's project version (6500 or 6400).
// Whatever the bytes, the reader must refuse them or give a diagram that stores again, copies
// and prepares its curves; never crash, leak or allocate absurdly.
#include <cstddef>
#include <cstdint>

#include "platform/afx_file.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Ew_Trend/Diagram.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1 << 20) return 0;
  const WORD wVersion = (data[0] & 1) != 0 ? 6500 : 6400;
  CMemFile file;
  file.Write(data + 1, static_cast<UINT>(size - 1));
  file.SeekToBegin();
  CDiagram diagram;
  try {
    {
      CArchive ar(&file, CArchive::load, 128);
      QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, wVersion, nullptr, nullptr);
      diagram.Serialize(ar);
    }
    const CDiagram copy(&diagram);
    diagram.PrepKurven(RECT{0, 0, 640, 480});
    CMemFile stored;
    CArchive out(&stored, CArchive::store);
    QV_CSerialize context(&out, nullptr, QV_CSerialize::NilUuid, wVersion, nullptr, nullptr);
    diagram.Serialize(out);
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}
