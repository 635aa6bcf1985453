// Reads arbitrary bytes as a table file. Whatever the bytes, the reader must refuse them or
// give a table that saves again; never crash, leak or read past the input.
#include <cstddef>
#include <cstdint>

#include "vynor/XtWinLib/HStream.h"
#include "vynor/XtWinLib/hxprpmgr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1 << 16) return 0;
  HStream* in = SNewMem(0, 256);
  SWrite(in, data, static_cast<DWORD>(size));
  SSeek(in, 0);
  if (HXTable* table = HXTLoad(nullptr, in, FALSE, 0)) {
    HStream* out = SNewMem(0, 256);
    HXTSave(table, out, table->dwVersion);
    SClose(out);
    HXTDestroy(table);
  }
  SClose(in);
  return 0;
}
