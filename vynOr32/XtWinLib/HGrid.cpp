#include "vynor/XtWinLib/HGrid.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/text.h"
#include "platform/wstring.h"
#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/HDraw.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/HTypes.h"

namespace {

constexpr int kLargestRecord = 0x7FFF;

HGField* FieldOf(HLList* list, HLLNode* node) {
  HGField* field = nullptr;
  std::memcpy(&field, DefLinkData(list, node), sizeof field);
  return field;
}

int FldLinkDestroy(HLList* list, HLLNode* node, int place) {
  if (!node) return 0;
  HGFieldDestroy(FieldOf(list, node));
  return DefLinkDestroy(list, node, place);
}

// A record link: next pointer, flag word 0, the record data (a copy, or zeros), 4 spare bytes.
HLLNode* RecLinkCreate(HLList* list, const void* data, int) {
  if (!list || list->elemSize <= 0) return nullptr;
  auto* link = static_cast<HLLNode*>(
      HAlloc(static_cast<UINT>(kHGRecDataOffset + list->elemSize + 4), 0, "RecLinkCreate,link (hgrec)"));
  if (link && data) std::memcpy(HGRecLinkData(link), data, static_cast<size_t>(list->elemSize));
  return link;
}

void* RecLinkData(HLList*, HLLNode* node) { return node ? HGRecLinkData(node) : nullptr; }

int RecLinkCompare(HLList* list, const void* key, HLLNode* node) {
  return list->elemCompare ? list->elemCompare(key, HGRecLinkData(node), node) : 0;
}

// Metrics given in dialog units: a default turned into them with the default font.
int DialogDefault(int value, bool dialogUnits, bool height) {
  if (!dialogUnits) return value;
  const DWORD size = HAvgCharSize(nullptr);
  const int unit = height ? HIWORD(size) : LOWORD(size);
  return unit ? value * (height ? 8 : 4) / unit : value;
}

}  // namespace

HGrid* HGridCreate(LPCWSTR title, DWORD flags, DWORD metricsFlags, int fixedFields, int rowHeight, int numberWidth,
                   int headerHeight, int initialRecords) {
  auto* grid = static_cast<HGrid*>(HAlloc(sizeof(HGrid), 0, "HGridCreate,lpG (hggrid)"));
  if (!grid) return nullptr;
  const bool dialogUnits = (metricsFlags & 3) == 1;
  grid->version = kHGridVersion;
  grid->flags = flags;
  grid->metricsFlags = metricsFlags;
  grid->fixedFields = static_cast<SHORT>(fixedFields < 1 ? 0 : fixedFields);
  grid->rowHeight = static_cast<SHORT>(rowHeight < 0 ? DialogDefault(20, dialogUnits, true) : rowHeight);
  grid->numberWidth = static_cast<SHORT>(numberWidth < 0 ? DialogDefault(35, dialogUnits, false) : numberWidth);
  grid->headerHeight = static_cast<SHORT>(headerHeight < 0 ? DialogDefault(20, dialogUnits, true) : headerHeight);
  grid->initialRecords = static_cast<SHORT>(initialRecords);
  grid->lpTitle = hstrdup(title);
  grid->fields = HLListCreate(sizeof(HGField*), nullptr, nullptr, nullptr, FldLinkDestroy, nullptr, FALSE);
  grid->Recs = HLListCreate(0, RecLinkCreate, RecLinkCompare, nullptr, nullptr, RecLinkData, FALSE);
  if (flags & kHGridReorder)
    grid->storageMap = HLListCreate(sizeof(SHORT), nullptr, nullptr, nullptr, nullptr, nullptr, FALSE);
  if (!grid->fields || !grid->Recs || ((flags & kHGridReorder) && !grid->storageMap) || (title && !grid->lpTitle)) {
    HGridDestroy(grid);
    return nullptr;
  }
  return grid;
}

int HGridDestroy(HGrid* grid) {
  if (!grid) return 0;
  HLListDestroy(grid->fields);
  HLListDestroy(grid->Recs);
  HLListDestroy(grid->storageMap);
  HFree(grid->lpTitle, "HGridDestroy,title (hggrid)");
  HFree(grid, "HGridDestroy,lpG (hggrid)");
  return 1;
}

HGField* HGFieldCreate(LPCWSTR name, WORD flags, int width, int height, WCHAR class1, WCHAR sub1, WCHAR class2,
                       WCHAR sub2, int size, WCHAR kind, DWORD style, LPCWSTR format) {
  auto* field = static_cast<HGField*>(HAlloc(sizeof(HGField), 0, "HGFieldCreate,lpF (hgfld)"));
  if (!field) return nullptr;
  if (kind != u'd' && kind != u'l') flags &= static_cast<WORD>(~kHGFieldSecondType);
  const bool second = (flags & kHGFieldSecondType) != 0;
  const WCHAR storedClass = second ? class2 : class1, storedSub = second ? sub2 : sub1;
  int stored = storedClass == u's' ? size : HTypeSize(storedClass, storedSub);
  if (stored < 0) stored = static_cast<int>((vyn::WideLength(format) + 1) * 2);
  field->flags = flags;
  field->width = static_cast<SHORT>(width < 2 ? 2 : width);
  field->height = static_cast<SHORT>(height);
  field->size = static_cast<SHORT>(std::min(stored, kLargestRecord));
  field->class1 = class1;
  field->sub1 = sub1;
  field->class2 = class2;
  field->sub2 = sub2;
  field->kind = kind;
  field->style = style;
  field->lpName = hstrdup(name);
  field->lpFmt = hstrdup(format ? format : u"");
  if ((name && !field->lpName) || !field->lpFmt) {
    HGFieldDestroy(field);
    return nullptr;
  }
  return field;
}

int HGFieldDestroy(HGField* field) {
  if (!field) return 0;
  if (auto* editor = static_cast<HCtlHeader*>(field->editor); editor && IsWindow(editor->window))
    DestroyWindow(editor->window);
  HFree(field->lpName, "HGFieldDestroy,name (hgfld)");
  HFree(field->lpFmt, "HGFieldDestroy,fmt (hgfld)");
  HFree(field, "HGFieldDestroy,lpF (hgfld)");
  return 1;
}

int HGAddField(HGrid* grid, HGField* field) {
  if (!grid) return -1;
  return HGInsertField(grid, field, HGFieldCount(grid));
}

HGField* HGGetField(HGrid* grid, int index) {
  if (!grid || index < 0) return nullptr;
  HLLNode* node = HLListGetNode(grid->fields, index);
  return node ? FieldOf(grid->fields, node) : nullptr;
}

int HGFieldCount(const HGrid* grid) { return grid ? grid->fields->count : 0; }

int HGRecordSize(const HGrid* grid) { return grid && grid->Recs->elemSize > 0 ? grid->Recs->elemSize : 0; }

namespace {

// Character size of a font, or the dialog-unit base for the font -1.
DWORD CharSize(HFONT font) {
  if (font == reinterpret_cast<HFONT>(static_cast<INT_PTR>(-1))) return 8u << 16 | 4u;
  return HAvgCharSize(font);
}

SHORT Scaled(int value, int to, int from) { return static_cast<SHORT>(value * static_cast<double>(to) / from + 0.5); }

int CompareTexts(LPCWSTR a, LPCWSTR b) {
  const int r = wcscmp(a ? a : u"", b ? b : u"");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

}  // namespace

HGField* HGFieldCopy(const HGField* f) {
  if (!f) return nullptr;
  HGField* copy = HGFieldCreate(f->lpName, f->flags, f->width, f->height, f->class1, f->sub1, f->class2, f->sub2,
                                f->size, f->kind, f->style, f->lpFmt);
  if (copy) {
    copy->size = f->size;
    copy->offset = f->offset;
  }
  return copy;
}

int HGFieldCompare(const HGField* a, const HGField* b) {
  if (!a || !b) return 1;
  if (int r = CompareTexts(a->lpName, b->lpName)) return r;
  if (int r = CompareTexts(a->lpFmt, b->lpFmt)) return r;
  const bool same = a->flags == b->flags && a->width == b->width && a->height == b->height && a->size == b->size &&
                    a->class1 == b->class1 && a->sub1 == b->sub1 && a->class2 == b->class2 && a->sub2 == b->sub2 &&
                    a->kind == b->kind && a->style == b->style;
  return same ? 0 : 1;
}

int HGridCompare(HGrid* a, HGrid* b) {
  if (!a || !b) return 1;
  if (a->version != b->version || a->flags != b->flags || a->metricsFlags != b->metricsFlags ||
      a->fixedFields != b->fixedFields || a->rowHeight != b->rowHeight || a->numberWidth != b->numberWidth ||
      a->headerHeight != b->headerHeight || a->initialRecords != b->initialRecords ||
      CompareTexts(a->lpTitle, b->lpTitle) != 0 || HGFieldCount(a) != HGFieldCount(b))
    return 1;
  for (int i = 0; i < HGFieldCount(a); ++i)
    if (HGFieldCompare(HGGetField(a, i), HGGetField(b, i)) != 0) return 1;
  return 0;
}

int HGridScale(HGrid* grid, HFONT from, HFONT to) {
  if (!grid) return 0;
  const DWORD source = CharSize(from), target = CharSize(to);
  const int sw = LOWORD(source), sh = HIWORD(source), tw = LOWORD(target), th = HIWORD(target);
  if (!sw || !sh) return 0;
  grid->numberWidth = Scaled(grid->numberWidth, tw, sw);
  grid->headerHeight = Scaled(grid->headerHeight, th, sh);
  grid->rowHeight = Scaled(grid->rowHeight, th, sh);
  for (int i = 0; i < HGFieldCount(grid); ++i) {
    HGField* field = HGGetField(grid, i);
    field->width = Scaled(field->width, tw, sw);
    field->height = Scaled(field->height, th, sh);
  }
  return 1;
}

// --- record data ---

namespace {

SHORT MapEntry(HGrid* grid, int slot) {
  SHORT field = 0;
  std::memcpy(&field, HLListGet(grid->storageMap, slot), sizeof field);
  return field;
}

void SetMapEntry(HGrid* grid, int slot, SHORT field) {
  std::memcpy(HLListGet(grid->storageMap, slot), &field, sizeof field);
}

// The field in storage slot s.
HGField* FieldInSlot(HGrid* grid, int slot) {
  return HGGetField(grid, grid->storageMap ? MapEntry(grid, slot) : slot);
}

// Gives every field the offset of its slot: the sizes of the slots before it.
void SetOffsets(HGrid* grid) {
  int offset = 0;
  for (int slot = 0; slot < HGFieldCount(grid); ++slot) {
    HGField* field = FieldInSlot(grid, slot);
    if (!field) continue;
    field->offset = static_cast<SHORT>(offset);
    offset += field->size;
  }
}

// Offset of the flag word of field f in a record of n fields.
int FlagOffset(const HGrid* grid, int field) { return HGRecordSize(grid) - (HGFieldCount(grid) - field) * 2; }

template <class F>
void ForEachRecord(HGrid* grid, F&& f) {
  HLList* recs = grid->Recs;
  HLLNode* link = recs->head;
  for (int i = 0; i < recs->count; ++i, link = link->next) f(HGRecLinkData(link));
}

}  // namespace

WORD HGGetFlagWord(const BYTE* at) {
  WORD value = 0;
  if (at) std::memcpy(&value, at, sizeof value);
  return value;
}

void HGPutFlagWord(BYTE* at, WORD value) {
  if (at) std::memcpy(at, &value, sizeof value);
}

int HGRecordCount(const HGrid* grid) { return grid ? grid->Recs->count : 0; }

int ReAllocRecs(HGrid* grid, int recordSize) {
  if (!grid || recordSize < 0) return 0;
  HLList* recs = grid->Recs;
  const int old = HGRecordSize(grid);
  if (recs->count == 0) {
    recs->elemSize = recordSize;
    return 1;
  }
  // Every new block is had before any old one goes, so that a shortage changes nothing.
  std::vector<HLLNode*> blocks(static_cast<size_t>(recs->count));
  const UINT blockSize = static_cast<UINT>(kHGRecDataOffset + recordSize + 4);
  for (HLLNode*& block : blocks) {
    block = static_cast<HLLNode*>(HAlloc(blockSize, 0, "ReAllocRecs,link (hgrec)"));
    if (!block) {
      for (HLLNode* made : blocks) HFree(made, "ReAllocRecs,link (hgrec)");
      return 0;
    }
  }
  HLLNode* link = recs->head;
  for (size_t i = 0; i < blocks.size(); ++i) {
    HLLNode* next = link->next;
    std::memcpy(blocks[i], link, static_cast<size_t>(kHGRecDataOffset + std::min(old, recordSize)));
    blocks[i]->next = i + 1 < blocks.size() ? blocks[i + 1] : blocks[0];
    HFree(link, "ReAllocRecs,link (hgrec)");
    link = next;
  }
  recs->head = blocks.front();
  recs->tail = blocks.back();
  recs->cursorNode = recs->tail;
  recs->cursorIndex = recs->count - 1;
  recs->elemSize = recordSize;
  return 1;
}

void ShiftRecSeg(HGrid* grid, int destination, int source, int length) {
  if (!grid || length <= 0) return;
  std::vector<BYTE> saved(static_cast<size_t>(length));
  const int size = HGRecordSize(grid);
  if (source < 0 || destination < 0 || source + length > size || destination > size) return;
  const int insertAt = destination > source ? destination - length : destination;
  ForEachRecord(grid, [&](BYTE* data) {
    std::memcpy(saved.data(), data + source, saved.size());
    std::memmove(data + source, data + source + length, static_cast<size_t>(size - source - length));
    std::memmove(data + insertAt + length, data + insertAt, static_cast<size_t>(size - insertAt - length));
    std::memcpy(data + insertAt, saved.data(), saved.size());
  });
}

void ShiftRecData(HGrid* grid, int destination, int source, int length) {
  if (!grid || length <= 0 || destination < 0 || source < 0) return;
  const int size = HGRecordSize(grid);
  if (destination + length > size || source + length > size) return;
  ForEachRecord(grid, [&](BYTE* data) {
    std::memmove(data + destination, data + source, static_cast<size_t>(length));
    if (destination > source) std::memset(data + source, 0, static_cast<size_t>(destination - source));
  });
}

int HGInsertField(HGrid* grid, HGField* field, int index) {
  if (!grid || !field || field->size < 0) return -1;
  const int n = HGFieldCount(grid);
  if (index < 0 || index > n) index = n;
  const int oldSize = n ? HGRecordSize(grid) : 0;
  const int newSize = oldSize + field->size + 2;
  // Record sizes and offsets are signed 16-bit.
  if (newSize > kLargestRecord) return -1;
  if (!ReAllocRecs(grid, newSize)) return -1;
  if (HLListInsert(grid->fields, index, &field) != index) {
    ReAllocRecs(grid, oldSize);
    return -1;
  }
  // The slot of the new field: the end of the slots without map, its map position with one.
  if (grid->storageMap) {
    for (int s = 0; s < n; ++s)
      if (MapEntry(grid, s) >= index) SetMapEntry(grid, s, static_cast<SHORT>(MapEntry(grid, s) + 1));
    const SHORT entry = static_cast<SHORT>(index);
    HLListInsert(grid->storageMap, index, &entry);
  }
  SetOffsets(grid);
  const int slotsEnd = oldSize - 2 * n;
  const int at = field->offset;
  ForEachRecord(grid, [&](BYTE* data) {
    // The later slots and the old flag words move up by the new slot, which is zeroed.
    std::memmove(data + at + field->size, data + at, static_cast<size_t>(oldSize - at));
    std::memset(data + at, 0, static_cast<size_t>(field->size));
    // The flag words of the fields from index on move up by one word; the new one is zeroed.
    BYTE* flags = data + slotsEnd + field->size;
    std::memmove(flags + 2 * (index + 1), flags + 2 * index, static_cast<size_t>(2 * (n - index)));
    HGPutFlagWord(flags + 2 * index, 0);
  });
  return index;
}

int HGMoveField(HGrid* grid, int from, int to) {
  const int n = HGFieldCount(grid);
  if (!grid || from == to || from < 0 || to < 0 || from >= n || to >= n) return -1;
  HGField* moved = HGGetField(grid, from);
  if (grid->storageMap) {
    for (int s = 0; s < n; ++s) {
      int e = MapEntry(grid, s);
      if (e == from) {
        e = to;
      } else {
        if (e > from) --e;
        if (e >= to) ++e;
      }
      SetMapEntry(grid, s, static_cast<SHORT>(e));
    }
  } else {
    HGField* target = HGGetField(grid, to);
    ShiftRecSeg(grid, target->offset + (from < to ? target->size : 0), moved->offset, moved->size);
  }
  // Flag words stay in field-index order: the moved field's word goes with it.
  ShiftRecSeg(grid, FlagOffset(grid, to) + (from < to ? 2 : 0), FlagOffset(grid, from), 2);
  HLListMove(grid->fields, from, to);
  SetOffsets(grid);
  return to;
}

int HGRemoveField(HGrid* grid, int index) {
  const int n = HGFieldCount(grid);
  if (!grid || index < 0 || index >= n) return 0;
  HGField* field = HGGetField(grid, index);
  const int size = HGRecordSize(grid), flagAt = FlagOffset(grid, index);
  const int offset = field->offset, length = field->size;
  ForEachRecord(grid, [&](BYTE* data) {
    std::memmove(data + flagAt, data + flagAt + 2, static_cast<size_t>(size - flagAt - 2));
    std::memmove(data + offset, data + offset + length, static_cast<size_t>(size - 2 - offset - length));
  });
  if (grid->storageMap) {
    int slot = HGFieldPos(grid, index);
    HLListDelete(grid->storageMap, slot);
    for (int s = 0; s < n - 1; ++s)
      if (MapEntry(grid, s) > index) SetMapEntry(grid, s, static_cast<SHORT>(MapEntry(grid, s) - 1));
  }
  HLListDelete(grid->fields, index);
  // A smaller block that cannot be had leaves the larger one, which still holds the record.
  if (!ReAllocRecs(grid, size - length - 2)) grid->Recs->elemSize = size - length - 2;
  SetOffsets(grid);
  return 1;
}

int HGFieldPos(HGrid* grid, int field) {
  if (!grid || field < 0 || field >= HGFieldCount(grid)) return -1;
  if (!grid->storageMap) return field;
  for (int s = 0; s < grid->storageMap->count; ++s)
    if (MapEntry(grid, s) == field) return s;
  return -1;
}

int HGCreateStorageMap(HGrid* grid) {
  if (!grid || grid->storageMap) return 0;
  grid->storageMap = HLListCreate(sizeof(SHORT), nullptr, nullptr, nullptr, nullptr, nullptr, FALSE);
  if (!grid->storageMap) return 0;
  for (int i = 0; i < HGFieldCount(grid); ++i) {
    const SHORT entry = static_cast<SHORT>(i);
    HLListAppend(grid->storageMap, &entry);
  }
  return 1;
}

BYTE* HGRecordCreate(HGrid* grid) {
  const int size = HGRecordSize(grid);
  return size > 0 ? static_cast<BYTE*>(HAlloc(static_cast<UINT>(size), 0, "HGRecordCreate,rec (hgrec)")) : nullptr;
}

HLLNode* HGGetRecord(HGrid* grid, int index) {
  return grid && index >= 0 ? HLListGetNode(grid->Recs, index) : nullptr;
}

BYTE* HGGetRecData(HGrid* grid, int index) {
  HLLNode* link = HGGetRecord(grid, index);
  return link ? HGRecLinkData(link) : nullptr;
}

int HGRecData(HGrid* grid, int index, void* buffer, int direction) {
  BYTE* data = HGGetRecData(grid, index);
  if (!buffer || !data) return 0;
  const size_t slots = static_cast<size_t>(HGRecordSize(grid) - 2 * HGFieldCount(grid));
  if (direction == 0)
    std::memcpy(buffer, data, slots);
  else
    std::memcpy(data, buffer, slots);
  return 1;
}

int HGMoveRec(HGrid* grid, int from, int to) { return grid ? HLListMove(grid->Recs, from, to) : -1; }

void HGDeleteAllRecs(HGrid* grid) {
  if (grid) HLListEmpty(grid->Recs);
}

BYTE* HGCellAddr(HGrid* grid, int field, int record) {
  HGField* f = HGGetField(grid, field);
  BYTE* data = HGGetRecData(grid, record);
  return f && data ? data + f->offset : nullptr;
}

BYTE* HGCellFlags(HGrid* grid, int field, int record) {
  BYTE* data = HGGetRecData(grid, record);
  return data && field >= 0 && field < HGFieldCount(grid) ? data + FlagOffset(grid, field) : nullptr;
}

int HGridCopy(HGrid* destination, HGrid* source) {
  if (!destination || !source) return 0;
  // The destination takes the source's record layout: its records and fields are replaced.
  HLListEmpty(destination->Recs);
  HLListEmpty(destination->fields);
  if (destination->storageMap) HLListEmpty(destination->storageMap);
  for (int i = 0; i < HGFieldCount(source); ++i) {
    HGField* copy = HGFieldCopy(HGGetField(source, i));
    if (copy && HLListAppend(destination->fields, &copy) != i) HGFieldDestroy(copy);
  }
  // Records laid out for fields the destination lacks would be read at the wrong offsets.
  if (HGFieldCount(destination) != HGFieldCount(source)) {
    HLListEmpty(destination->fields);
    destination->Recs->elemSize = 0;
    return 0;
  }
  destination->Recs->elemSize = source->Recs->elemSize;
  HLListCopy(destination->Recs, source->Recs);
  for (int i = 0; i < HGRecordCount(destination); ++i)
    *HGRecFlags(HGGetRecord(destination, i)) = *HGRecFlags(HGGetRecord(source, i));
  if (source->storageMap) {
    if (!destination->storageMap)
      destination->storageMap = HLListCreate(sizeof(SHORT), nullptr, nullptr, nullptr, nullptr, nullptr, FALSE);
    HLListCopy(destination->storageMap, source->storageMap);
  }
  hstrrepl(&destination->lpTitle, source->lpTitle);
  destination->version = source->version;
  destination->flags = source->flags;
  destination->metricsFlags = source->metricsFlags;
  destination->fixedFields = source->fixedFields;
  destination->rowHeight = source->rowHeight;
  destination->numberWidth = source->numberWidth;
  destination->headerHeight = source->headerHeight;
  destination->initialRecords = source->initialRecords;
  return 1;
}

HGrid* HGridClone(HGrid* grid) {
  if (!grid) return nullptr;
  HGrid* clone = HGridCreate(nullptr, grid->flags, grid->metricsFlags, 0, -1, -1, -1, 0);
  if (clone && !HGridCopy(clone, grid)) {
    HGridDestroy(clone);
    return nullptr;
  }
  return clone;
}

// --- the stash ---

namespace {

HLList* g_stash = nullptr;
void* g_global = nullptr;

HLLNode* GridLinkCreate(HLList*, const void* data, int) {
  return static_cast<HLLNode*>(const_cast<void*>(data));
}

int GridLinkCompare(HLList*, const void* key, HLLNode* node) {
  const auto* a = static_cast<const GridLink*>(key);
  const auto* b = reinterpret_cast<const GridLink*>(node);
  if (a->kind != b->kind) return a->kind < b->kind ? -1 : 1;
  return _wcsicmp(a->name, b->name);
}

void* GridLinkData(HLList*, HLLNode* node) {
  return node ? HGridClone(reinterpret_cast<GridLink*>(node)->grid) : nullptr;
}

}  // namespace

GridLink* CreateGridLink(DWORD kind, LPCWSTR name, HGrid* grid, const void* block) {
  auto* entry = static_cast<GridLink*>(HAlloc(sizeof(GridLink), 0, "CreateGridLink,lpL (hggrid)"));
  if (!entry) return nullptr;
  entry->kind = kind;
  hstrncpy(entry->name, name ? name : u"", 13);
  entry->grid = grid;
  if (block) std::memcpy(entry->block, block, sizeof entry->block);
  return entry;
}

int GridLinkDestroy(HLList*, HLLNode* node, int) {
  if (!node) return 0;
  auto* entry = reinterpret_cast<GridLink*>(node);
  HGridDestroy(entry->grid);
  HFree(entry, "GridLinkDestroy,lpL (hggrid)");
  return 1;
}

HLList* HGStashList() {
  if (!g_stash)
    g_stash = HLListCreate(sizeof(GridLink), GridLinkCreate, GridLinkCompare, nullptr, GridLinkDestroy, GridLinkData,
                           FALSE);
  return g_stash;
}

int HGStash(HGrid* grid, DWORD kind, LPCWSTR name, const void* block) {
  HLList* stash = HGStashList();
  GridLink* entry = stash ? CreateGridLink(kind, name, grid, block) : nullptr;
  if (!entry) return -1;
  const int before = stash->count;
  const int index = HLListAppend(stash, entry);
  if (stash->count == before) {
    HFree(entry, "HGStash,lpL (hggrid)");
    return -1;
  }
  return index;
}

GridLink* GetStashed(DWORD kind, LPCWSTR name, int* index) {
  GridLink* probe = CreateGridLink(kind, name, nullptr, nullptr);
  if (!probe) return nullptr;
  HLLNode* found = HLListFind(HGStashList(), probe, 0, index);
  HFree(probe, "GetStashed,lpL (hggrid)");
  return reinterpret_cast<GridLink*>(found);
}

int HGUnstash(DWORD kind, LPCWSTR name) {
  int index = 0;
  return GetStashed(kind, name, &index) ? HLListDelete(g_stash, index) : 0;
}

void* HGGetGlobal() { return g_global; }
void HGSetGlobal(void* pointer) { g_global = pointer; }
