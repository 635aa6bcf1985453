#include "vynor/XtWinLib/hxlist.h"

#include <cstring>

#include "platform/wstring.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStream.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/hxctlmgr.h"

namespace {

constexpr const char* kTag = "HXList (hxlist)";
constexpr int kBadProp = -10;
constexpr DWORD kManagerBytes = 64000;

bool Write(HStream* stream, const void* data, DWORD size) { return SWrite(stream, data, size) == static_cast<int>(size); }

void FreeList(HXList* list) {
  HDLDestroy(&list->items);
  *list = HXList{};
}

template <typename T>
void* CopyOr(const void* data, T fresh) {
  auto* copy = static_cast<T*>(XTAlloc(sizeof(T), 0, kTag));
  if (copy) *copy = data ? *static_cast<const T*>(data) : fresh;
  return copy;
}

void FreeData(void* data) { XTFree(data, kTag); }

// Reads count words into a new block of T.
template <typename T>
int LoadWords(HStream* stream, void** data, T* fields) {
  if (!SReadAll(stream, fields, sizeof *fields)) return -1;
  *data = CopyOr(fields, T{});
  return *data ? 0 : -13;
}

// Kind 100: the four words in the stored order listId, dropHeight, dropWidth, mode.
int DropLoad(HStream* stream, void** data) {
  WORD words[4];
  if (!SReadAll(stream, words, sizeof words)) return -1;
  const HXDropData fields{words[0], words[3], words[1], words[2]};
  *data = CopyOr(&fields, HXDropData{});
  return *data ? 0 : -13;
}

int DropSave(HStream* stream, const void* data) {
  const HXDropData fields = data ? *static_cast<const HXDropData*>(data) : HXDropData{0, 0, 100, 0};
  const WORD words[4] = {fields.listId, fields.dropHeight, fields.dropWidth, fields.mode};
  return Write(stream, words, sizeof words) ? 0 : -1;
}

WORD* DropField(HXDropData* data, int id) {
  switch (id) {
    case 60: return &data->dropHeight;
    case 61: return &data->dropWidth;
    case 62: return &data->listId;
    case 63: return &data->mode;
    default: return nullptr;
  }
}

int DropHas(const void*, int id) { return id >= 60 && id <= 63; }

int DropGet(const void* data, int id, void* out) {
  const WORD* field = data ? DropField(static_cast<HXDropData*>(const_cast<void*>(data)), id) : nullptr;
  if (!field) return kBadProp;
  std::memcpy(out, field, sizeof *field);
  return 0;
}

int DropSet(void** data, int id, const void* value) {
  WORD* field = *data ? DropField(static_cast<HXDropData*>(*data), id) : nullptr;
  if (!field) return kBadProp;
  std::memcpy(field, value, sizeof *field);
  return 0;
}

int EntryLoad(HStream* stream, void** data) {
  HXEntryData fields{};
  return LoadWords(stream, data, &fields);
}

int EntrySave(HStream* stream, const void* data) {
  const WORD maxLen = data ? static_cast<const HXEntryData*>(data)->maxLen : 65535;
  return Write(stream, &maxLen, 2) ? 0 : -1;
}

int EntryHas(const void*, int id) { return id == 64; }

int EntryGet(const void* data, int id, void* out) {
  if (id != 64 || !data) return kBadProp;
  std::memcpy(out, &static_cast<const HXEntryData*>(data)->maxLen, 2);
  return 0;
}

int EntrySet(void** data, int id, const void* value) {
  if (id != 64 || !*data) return kBadProp;
  std::memcpy(&static_cast<HXEntryData*>(*data)->maxLen, value, 2);
  return 0;
}

const HXCtlOps kDropOps{.CopyData = [](const void* d) { return CopyOr(d, HXDropData{0, 0, 100, 0}); },
                        .FreeData = FreeData,
                        .LoadData = DropLoad,
                        .SaveData = DropSave,
                        .HasProp = DropHas,
                        .GetProp = DropGet,
                        .SetProp = DropSet};
const HXCtlOps kEntryOps{.CopyData = [](const void* d) { return CopyOr(d, HXEntryData{65535}); },
                         .FreeData = FreeData,
                         .LoadData = EntryLoad,
                         .SaveData = EntrySave,
                         .HasProp = EntryHas,
                         .GetProp = EntryGet,
                         .SetProp = EntrySet};

}  // namespace

const HXCtlOps* HXDropOps() { return &kDropOps; }
const HXCtlOps* HXEntryOps() { return &kEntryOps; }

HArray* HXListMgrNew() { return HANew(sizeof(HXList), 0, 0, 0); }

int HXListMgrCapacity() { return static_cast<int>(kManagerBytes / sizeof(HXList)); }

HXList* HXListCreate(LPCWSTR name, BOOL withData, int sortMode) {
  auto* list = static_cast<HXList*>(XTAlloc(sizeof(HXList), 0, kTag));
  if (!list) return nullptr;
  hstrcpyn(list->name, name ? name : u"", kHXListNameSize);
  if (!HDLInit(&list->items, sortMode, u's', u's', withData ? u'n' : 0, withData ? u'W' : 0, u"")) {
    XTFree(list, kTag);
    return nullptr;
  }
  return list;
}

WORD HXListAdd(HArray* manager, const HXList* list) {
  const WORD existing = HXListFind(manager, list->name);
  if (existing) return existing;
  DWORD index = 0;
  while (index < manager->count && static_cast<const HXList*>(HAGetPtr(manager, index))->name[0]) ++index;
  if (index >= static_cast<DWORD>(HXListMgrCapacity())) return 0;
  HXList stored = *list;
  stored.id = static_cast<WORD>(index + 1);
  if (index < manager->count) return HASet(manager, index, &stored) == 0 ? stored.id : 0;
  return HAAppend(manager, &stored) ? stored.id : 0;
}

WORD HXListFind(HArray* manager, LPCWSTR name) {
  for (DWORD i = 0; name && i < manager->count; ++i) {
    const auto* list = static_cast<const HXList*>(HAGetPtr(manager, i));
    if (list->name[0] && wcscmp(list->name, name) == 0) return static_cast<WORD>(i + 1);
  }
  return 0;
}

HXList* HXListGet(HArray* manager, WORD id) {
  return manager && id >= 1 && id <= manager->count ? static_cast<HXList*>(HAGetPtr(manager, id - 1u)) : nullptr;
}

int HXListDelete(HArray* manager, WORD id) {
  HXList* list = HXListGet(manager, id);
  if (!list || !list->name[0] || list->refs) return 0;
  FreeList(list);
  return 1;
}

void HXListPurge(HArray* manager) {
  for (DWORD i = 0; i < manager->count; ++i) {
    auto* list = static_cast<HXList*>(HAGetPtr(manager, i));
    if (list->refs == 0) FreeList(list);
  }
}

int HXListAddRef(HArray* manager, WORD id) {
  HXList* list = HXListGet(manager, id);
  if (!list) return 0;
  ++list->refs;
  return 1;
}

int HXListRelease(HArray* manager, WORD id) {
  HXList* list = HXListGet(manager, id);
  if (!list || list->refs == 0) return 0;
  --list->refs;
  return 1;
}

int HXListMgrSave(HArray* manager, HStream* stream) {
  WORD count = 0;
  for (DWORD i = 0; i < manager->count; ++i) count += static_cast<const HXList*>(HAGetPtr(manager, i))->name[0] != 0;
  if (!Write(stream, &count, 2)) return -1;
  for (DWORD i = 0; i < manager->count; ++i) {
    const auto* list = static_cast<const HXList*>(HAGetPtr(manager, i));
    if (!list->name[0]) continue;
    const int result = HXListSave(list, stream);
    if (result != 0) return result;
  }
  return 0;
}

int HXListMgrLoad(HArray* manager, HStream* stream) {
  WORD count = 0;
  if (!SReadAll(stream, &count, 2)) return -1;
  for (int n = 0; n < count; ++n) {
    HXList list{};
    if (ListLoad(&list, stream) != 0) return -1;
    // An id the manager cannot hold, or one that names a list read already.
    const HXList* there = HXListGet(manager, list.id);
    if (list.id == 0 || list.id > HXListMgrCapacity() || (there && there->name[0])) {
      FreeList(&list);
      return -1;
    }
    const HXList empty{};
    while (manager->count < list.id) {
      if (!HAAppend(manager, &empty)) {
        FreeList(&list);
        return -13;
      }
    }
    HASet(manager, list.id - 1u, &list);
  }
  return 0;
}

int HXListSave(const HXList* list, HStream* stream) {
  if (!Write(stream, &list->id, 2) || SWriteString(stream, list->name) < 0) return -1;
  return HDLSave(&list->items, stream);
}

int ListLoad(HXList* list, HStream* stream) {
  LPWSTR name = nullptr;
  if (!SReadAll(stream, &list->id, 2) || !SReadStringRecord(stream, &name)) {
    XTFree(name, kTag);
    return -1;
  }
  hstrcpyn(list->name, name ? name : u"", kHXListNameSize);
  XTFree(name, kTag);
  return HDLLoad(&list->items, stream) == 0 ? 0 : -1;
}
