// Reads arbitrary bytes as an archive value file and its string file (the first two bytes give
// the string file's share of the rest; 0 means no string file). Whatever the bytes, the reading
// must refuse them or give channels and records that the stream form stores and reads back;
// never crash, leak or allocate absurdly.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/afx_archive.h"
#include "platform/afx_file.h"
#include "vynor/Archiv/ArchDat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || size > 1 << 20) return 0;
  const std::size_t nRest = size - 2;
  const std::size_t nStrings = std::min<std::size_t>(nRest, data[0] | data[1] << 8);
  CMemFile valueFile;
  CMemFile stringFile;
  valueFile.Write(data + 2, static_cast<UINT>(nRest - nStrings));
  stringFile.Write(data + 2 + nRest - nStrings, static_cast<UINT>(nStrings));
  valueFile.SeekToBegin();
  stringFile.SeekToBegin();
  CArchDat data_;
  try {
    if (data_.ParseArchivFile(valueFile, nStrings != 0 ? &stringFile : nullptr) != CArchDat::kRead) return 0;
    CMemFile stream;
    {
      CArchive ar(&stream, CArchive::store);
      data_.Serialize(ar);
    }
    stream.SeekToBegin();
    CArchDat copy;
    CArchive ar(&stream, CArchive::load);
    copy.Serialize(ar);
  } catch (CException* e) {
    e->Delete();
  }
  return 0;
}
