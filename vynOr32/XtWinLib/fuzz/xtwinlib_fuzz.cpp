// Reads arbitrary bytes as a double-list stream or as a grid file (the first byte picks which).
// Whatever the bytes, the reader must refuse them or give a record that saves and formats
// again; never crash, leak or read past the input.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "vynor/XtWinLib/HDList.h"
#include "vynor/XtWinLib/HGridFile.h"

namespace {

struct Source {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t position;
};

int Deliver(void* context, void* buffer, DWORD count) {
  auto* source = static_cast<Source*>(context);
  if (count > source->size - source->position) return -1;
  std::memcpy(buffer, source->data + source->position, count);
  source->position += count;
  return 0;
}

int Discard(void*, const void*, DWORD) { return 0; }

void DoubleList(const std::uint8_t* data, std::size_t size) {
  HStream* in = SNewMem(0, 256);
  SWrite(in, data, static_cast<DWORD>(size));
  SSeek(in, 0);
  HDList record{};
  if (HDLLoad(&record, in) == 0) {
    WCHAR text[64];
    for (int i = 0; record.list1 && i < record.list1->count && i < 64; ++i)
      HDLGetText(&record, i, text, 64, nullptr, FALSE);
    HStream* out = SNewMem(0, 256);
    HDLSave(&record, out);
    SClose(out);
    HDLDestroy(&record);
  }
  SClose(in);
}

void GridFile(const std::uint8_t* data, std::size_t size) {
  Source source{data, size, 0};
  HGrid* grid = HGridLoad(Deliver, &source);
  if (!grid) return;
  int sink = 0;
  HGridSave(Discard, &sink, grid->version, grid);
  HGridDestroy(grid);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 1 << 16) return 0;
  if (data[0] & 1)
    GridFile(data + 1, size - 1);
  else
    DoubleList(data + 1, size - 1);
  return 0;
}
