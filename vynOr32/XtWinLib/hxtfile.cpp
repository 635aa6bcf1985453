// The table file: header, font block, drop-list block and one record per property sack.
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/kernel_fileapi.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStream.h"
#include "vynor/XtWinLib/hxlist.h"
#include "vynor/XtWinLib/hxprpmgr.h"

namespace {

constexpr const char* kTag = "HXTable (hxtfile)";
// The chain is read in pieces of at most this many bytes.
constexpr DWORD kChainPiece = 32000;
constexpr DWORD kBlockSlack = 100;
constexpr int kHeaderItems = 8;
// The most a table file read whole into memory holds, and so the longest chain a table takes
// from a stream whose size is unknown.
constexpr std::int64_t kMaxBuffered = std::int64_t{1} << 30;

bool KnownVersion(DWORD version) {
  return version == kHXTVersion0 || version == kHXTVersion34917 || version == kHXTVersion34918 ||
         version == kHXTVersion;
}

bool Write(HStream* stream, const void* data, DWORD size) { return SWrite(stream, data, size) == static_cast<int>(size); }

template <typename T>
bool WriteField(HStream* stream, T field) {
  return Write(stream, &field, sizeof field);
}

template <typename T>
bool ReadField(HStream* stream, T* field) {
  return SReadAll(stream, field, sizeof *field);
}

// A 16-bit count of the header into a 32-bit field of the record.
bool ReadShort(HStream* stream, INT* field) {
  SHORT value = 0;
  if (!ReadField(stream, &value)) return false;
  *field = value;
  return true;
}

// A chain length that the stream can hold; for a stream of unknown size, one that a table
// file can hold.
bool Fits(HStream* stream, DWORD length) {
  const std::int64_t left = SBytesLeft(stream);
  return length <= (left < 0 ? kMaxBuffered : left);
}

bool ReadChain(HXTable* scratch, HStream* stream) {
  const DWORD length = scratch->cbVynorData;
  if (!Fits(stream, length) || length > 0xFFFFFFFFu - kBlockSlack) return false;
  scratch->lpVynorData = XTLocalAlloc(length + kBlockSlack);
  if (!scratch->lpVynorData) return false;
  for (DWORD done = 0; done < length;) {
    const DWORD piece = length - done < kChainPiece ? length - done : kChainPiece;
    if (!SReadAll(stream, scratch->lpVynorData + done, piece)) return false;
    done += piece;
  }
  return true;
}

DWORD BlockSize(const BYTE* block) {
  DWORD size = 0;
  if (block) std::memcpy(&size, block, sizeof size);
  return size;
}

bool WriteChain(const HXTable* table, HStream* stream) {
  const BYTE* blocks[] = {table->lpWasser, table->lpSeiten, table->lpObject};
  DWORD length = 0;
  for (const BYTE* block : blocks) length += BlockSize(block);
  if (!WriteField(stream, length)) return false;
  for (const BYTE* block : blocks) {
    if (block && !Write(stream, block, BlockSize(block))) return false;
  }
  return true;
}

struct Loader {
  HXTblInfo* instance;
  HXTable* table;

  bool Aborted() const { return instance && instance->bAbort; }
};

int FixUp(HXTblInfo*, HashTable*, void* user, WORD c, WORD r, UINT_PTR value) {
  auto* loader = static_cast<Loader*>(user);
  HXTable* table = loader->table;
  if (loader->Aborted()) return -1;
  auto sack = reinterpret_cast<HXSack>(value);
  WORD font = 0;
  if (SackGet(sack, kHXPropFont, &font) == 0) HXFontAddRef(&table->fontMgr, font);
  if (table->dwVersion == kHXTVersion0 || SackHas(sack, kHXPropText)) return 0;
  if (SackHas(sack, kHXPropFormula)) {
    HStream* formula = nullptr;
    SackGet(sack, kHXPropFormula, &formula);
    return HXTAfterSetProp(loader->instance, table, c, r, kHXPropFormula, formula, kHXModeReload) == 0 ? 0 : -1;
  }
  if (SackHas(sack, kHXPropValue)) {
    HXVal stored{};
    SackGet(sack, kHXPropValue, &stored);
    return HXTAfterSetProp(loader->instance, table, c, r, kHXPropValue, &stored, kHXModeNormal) == 0 ? 0 : -1;
  }
  return 0;
}

// The cell records; false for a cut or refused record or an abort request.
bool ReadCells(Loader& loader, HStream* stream, DWORD version) {
  DWORD count = 0;
  if (!ReadField(stream, &count)) return false;
  // The smallest record is a position and a mask: 8 bytes.
  const std::int64_t left = SBytesLeft(stream);
  if (left >= 0 && count > left / 8) return false;
  for (DWORD n = 0; n < count; ++n) {
    SHORT col = 0, row = 0;
    if (loader.Aborted() || !ReadField(stream, &col) || !ReadField(stream, &row)) return false;
    HXSack sack = SackLoad(loader.instance, stream, reinterpret_cast<void*>(static_cast<UINT_PTR>(version)));
    if (!sack || loader.Aborted()) {
      SackDestroy(&sack);
      return false;
    }
    if (col < -2 || row < -2) {
      SackDestroy(&sack);
      continue;
    }
    if (HXTPutCellSack(loader.table, col, row, sack) != 0) {
      SackDestroy(&sack);
      return false;
    }
  }
  return true;
}

// Fonts, lists and cells into the new table; false when any of them is refused.
bool ReadBody(Loader& loader, HStream* stream, DWORD version) {
  HXTable* table = loader.table;
  if (HXFontMgrLoad(&table->fontMgr, stream) != 0) return false;
  if (!table->lpLists || HXListMgrLoad(table->lpLists, stream) != 0) return false;
  if (!table->cells.buckets) return false;
  HXTable* previous = loader.instance ? loader.instance->lpT : nullptr;
  if (loader.instance) loader.instance->lpT = table;
  bool ok = ReadCells(loader, stream, version);
  ok = ok && HashEnum(nullptr, &table->cells, FixUp, &loader, FALSE) == 0 && !loader.Aborted();
  if (ok) HXTRecalcPending(loader.instance, table, FALSE);
  if (loader.instance) loader.instance->lpT = previous;
  return ok;
}

void FreeScratch(HXTable* scratch) {
  XTFree(scratch->Title, kTag);
  XTLocalFree(scratch->lpVynorData);
}

struct Saver {
  HXTable* table;
  HStream* stream;
  DWORD version;
};

int WriteCell(HXTblInfo*, HashTable*, void* user, WORD c, WORD r, UINT_PTR value) {
  const auto* saver = static_cast<const Saver*>(user);
  const SHORT col = static_cast<SHORT>(HXIdMapPosOf(&saver->table->colIds, c));
  const SHORT row = static_cast<SHORT>(HXIdMapPosOf(&saver->table->rowIds, r));
  if (!WriteField(saver->stream, col) || !WriteField(saver->stream, row)) return -1;
  return SackSave(saver->table, reinterpret_cast<HXSack>(value), saver->stream,
                  reinterpret_cast<void*>(static_cast<UINT_PTR>(saver->version)), col, row);
}

}  // namespace

int HXTLoadHeader(HXTable* scratch, HStream* stream, int items) {
  const DWORD version = scratch->dwVersion;
  std::memset(scratch, 0, sizeof *scratch);
  scratch->dwVersion = version;
  const auto step = [&](int item) -> bool {
    switch (item) {
      case 0: return ReadField(stream, &scratch->dwFlags);
      case 1: return ReadField(stream, &scratch->wPermit);
      case 2: return ReadShort(stream, &scratch->nCols);
      case 3: return ReadShort(stream, &scratch->nRows);
      case 4: return ReadShort(stream, &scratch->nFixedCols);
      case 5: return ReadShort(stream, &scratch->nFixedRows);
      case 6: return ReadField(stream, &scratch->cbVynorData);
      case 7: return scratch->cbVynorData == 0 || ReadChain(scratch, stream);
      case 8: return SReadStringRecord(stream, &scratch->Title);
      default: return true;
    }
  };
  for (int item = 0; item <= items; ++item) {
    if (!step(item)) return -1;
  }
  return 0;
}

int HXTSaveHeader(const HXTable* table, HStream* stream, int, DWORD) {
  const bool ok = WriteField(stream, table->dwFlags) && WriteField(stream, table->wPermit) &&
                  WriteField(stream, static_cast<SHORT>(table->nCols)) &&
                  WriteField(stream, static_cast<SHORT>(table->nRows)) &&
                  WriteField(stream, static_cast<SHORT>(table->nFixedCols)) &&
                  WriteField(stream, static_cast<SHORT>(table->nFixedRows)) && WriteChain(table, stream) &&
                  SWriteString(stream, table->Title) >= 0;
  return ok ? 0 : -1;
}

namespace {

// A file is read and written through memory: one system call for the table instead of one per
// field.
constexpr DWORD kBufferGrowth = 1 << 16;

bool IsFile(HStream* stream) { return stream && stream->kind == kHStreamFile; }

// Moves the file back by the bytes read ahead that the table did not take.
void GiveBack(HStream* file, std::int64_t bytes) {
  if (bytes <= 0) return;
  const std::int64_t back = -bytes;
  LONG high = static_cast<LONG>(back >> 32);
  SetFilePointer(static_cast<HFileStream*>(file)->file, static_cast<LONG>(back & 0xFFFFFFFF), &high, FILE_CURRENT);
}

// What is left of the file in a new memory stream at its start; null when it cannot be read
// (the file then stays where it was).
HStream* RestInMemory(HStream* file) {
  const std::int64_t left = SBytesLeft(file);
  if (left < 0 || left > kMaxBuffered) return nullptr;
  std::vector<BYTE> bytes(static_cast<std::size_t>(left));
  const int read = left ? SRead(file, bytes.data(), static_cast<DWORD>(left)) : 0;
  if (read < 0) return nullptr;
  HStream* memory = SNewMem(static_cast<DWORD>(read), kBufferGrowth);
  if (memory && read > 0 && SWrite(memory, bytes.data(), static_cast<DWORD>(read)) != read) {
    SClose(memory);
    memory = nullptr;
  }
  if (!memory) {
    GiveBack(file, read);
    return nullptr;
  }
  SSeek(memory, 0);
  return memory;
}

HXTable* LoadTable(HXTblInfo* instance, HStream* stream, BOOL headerOnly, DWORD keepFormulas) {
  Loader loader{instance, nullptr};
  DWORD version = 0;
  if (loader.Aborted() || !ReadField(stream, &version) || !KnownVersion(version)) return nullptr;
  HXTable scratch{};
  scratch.dwVersion = version;
  if (HXTLoadHeader(&scratch, stream, kHeaderItems) != 0) {
    FreeScratch(&scratch);
    return nullptr;
  }
  // Counts beyond what the identifier maps hold name no table this system can show.
  const bool sane = scratch.nCols >= 0 && scratch.nRows >= 0 && scratch.nCols <= kHXIdMapLastPos + 1 &&
                    scratch.nRows <= kHXIdMapLastPos + 1;
  HXTable* table = sane ? HXTCreate(version, instance, &scratch, scratch.Title, scratch.dwFlags,
                                    static_cast<SHORT>(scratch.nCols), static_cast<SHORT>(scratch.nRows),
                                    static_cast<SHORT>(scratch.nFixedCols), static_cast<SHORT>(scratch.nFixedRows), FALSE)
                        : nullptr;
  const WORD permit = scratch.wPermit;
  FreeScratch(&scratch);
  if (!table || headerOnly) return table;
  loader.table = table;
  table->dwVersion = version;
  table->wPermit = permit;
  table->bModified = 0;
  table->dwHandle900 = keepFormulas;
  table->bKeepFormulas = keepFormulas ? 1 : 0;
  if (loader.Aborted() || !ReadBody(loader, stream, version)) {
    HXTDestroy(table);
    return nullptr;
  }
  return table;
}

int SaveTable(HXTable* table, HStream* stream, DWORD version) {
  if (!KnownVersion(version) || !WriteField(stream, version)) return -1;
  int result = HXTSaveHeader(table, stream, kHeaderItems, version);
  if (result == 0) result = HXFontMgrSave(&table->fontMgr, stream);
  if (result == 0) result = table->lpLists ? HXListMgrSave(table->lpLists, stream) : -1;
  if (result == 0) result = WriteField(stream, table->cells.count) ? 0 : -1;
  if (result == 0 && table->cells.buckets) {
    Saver saver{table, stream, version};
    result = HashEnum(nullptr, &table->cells, WriteCell, &saver, FALSE);
  }
  XTLocalFree(table->lpVynorData);
  table->lpVynorData = nullptr;
  table->cbVynorData = 0;
  return result;
}

}  // namespace

HXTable* HXTLoad(HXTblInfo* instance, HStream* stream, BOOL headerOnly, DWORD keepFormulas) {
  HStream* memory = IsFile(stream) ? RestInMemory(stream) : nullptr;
  if (!memory) return LoadTable(instance, stream, headerOnly, keepFormulas);
  HXTable* table = LoadTable(instance, memory, headerOnly, keepFormulas);
  // The file stands behind what was read, as if it had been read field by field.
  GiveBack(stream, SBytesLeft(memory));
  SClose(memory);
  return table;
}

int HXTSave(HXTable* table, HStream* stream, DWORD version) {
  if (!IsFile(stream)) return SaveTable(table, stream, version);
  HStream* memory = SNewMem(0, kBufferGrowth);
  if (!memory) return -1;
  int result = SaveTable(table, memory, version);
  const int size = SGetMemSize(memory);
  if (result == 0 && size > 0 && SWrite(stream, SGetMemPtr(memory), static_cast<DWORD>(size)) != size) result = -1;
  SClose(memory);
  return result;
}
