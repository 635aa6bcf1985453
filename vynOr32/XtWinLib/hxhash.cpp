#include "vynor/XtWinLib/hxhash.h"

#include "qvtools/QV_Thread.h"
#include "vynor/App/Vynor.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/hxprpmgr.h"

namespace {

constexpr const char* kTag = "HashTable (hxhash)";
constexpr DWORD kIdMapGrowth = 32;
// Buckets walked between two message pumps of a long walk.
constexpr int kPumpEvery = 50;

constexpr DWORD kPositions = kHXIdMapLastPos - kHXIdMapFirstPos + 1;

bool Holds(int pos) { return pos >= kHXIdMapFirstPos && pos <= kHXIdMapLastPos; }

WORD Element(const HArray* array, DWORD index) {
  WORD value = 0;
  if (index < array->count) HAGet(array, index, &value);
  return value;
}

// Grows the array with zero elements up to index, then sets it; FALSE when it cannot hold it.
bool Put(HArray* array, DWORD index, WORD value) {
  const WORD zero = 0;
  while (array->count <= index) {
    if (!HAAppend(array, &zero)) return false;
  }
  return HASet(array, index, &value) == 0;
}

DWORD KeyOf(WORD col, WORD row) { return DWORD{col} | DWORD{row} << 16; }

HashLink** BucketOf(const HashTable* table, WORD col, WORD row) {
  return &table->buckets[(DWORD{col} * 73 + DWORD{row} * 67) % table->size];
}

// The place of the first link whose key is not smaller than key.
HashLink** Find(HashLink** head, DWORD key) {
  while (*head && (*head)->key < key) head = &(*head)->next;
  return head;
}

bool Aborted(HXTblInfo* instance) { return instance && instance->bAbort; }

bool IsRuntime() {
  const CVynor* app = CVynor::Get();
  const VYN_STARTUPINFO* info = app ? app->GetStartupInfo() : nullptr;
  return info && info->cAppKind == kAppKindRuntime;
}

}  // namespace

int HXIdMapInit(HXIdMap* map) {
  *map = HXIdMap{};
  map->nextId = 1;
  if (HAInit(&map->ids, sizeof(WORD), 0, kIdMapGrowth, 0) != 0) return -1;
  return HAInit(&map->positions, sizeof(WORD), 0, kIdMapGrowth, 0);
}

void HXIdMapFree(HXIdMap* map) {
  HAEmpty(&map->ids);
  HAEmpty(&map->positions);
}

int HXIdMapLimit(const HXIdMap* map) { return static_cast<int>(map->ids.count) + 1; }

WORD HXIdMapGetId(HXIdMap* map, int pos) {
  const WORD id = HXIdMapFindId(map, pos);
  return id ? id : HXIdMapNewId(map, pos);
}

WORD HXIdMapFindId(const HXIdMap* map, int pos) { return Holds(pos) ? Element(&map->ids, static_cast<DWORD>(pos + 2)) : 0; }

WORD HXIdMapNewId(HXIdMap* map, int pos) {
  if (!Holds(pos)) return 0;
  while (Element(&map->positions, map->nextId - 1u) != 0) ++map->nextId;
  const WORD id = map->nextId;
  if (!Put(&map->positions, id - 1u, static_cast<WORD>(pos + 3))) return 0;
  if (!Put(&map->ids, static_cast<DWORD>(pos + 2), id)) {
    Put(&map->positions, id - 1u, 0);
    return 0;
  }
  return id;
}

int HXIdMapPosOf(const HXIdMap* map, WORD id) {
  const WORD stored = id ? Element(&map->positions, id - 1u) : 0;
  return stored ? stored - 3 : -3;
}

WORD HXIdMapInsert(HXIdMap* map, int pos) {
  if (!Holds(pos)) return 0;
  const DWORD index = static_cast<DWORD>(pos + 2);
  if (index < map->ids.count) {
    // A full map takes the insert only when its last position has no identifier.
    if (map->ids.count >= kPositions) {
      if (Element(&map->ids, map->ids.count - 1) != 0) return 0;
      HADelete(&map->ids, map->ids.count - 1);
    }
    const WORD zero = 0;
    if (HAInsert(&map->ids, index, &zero) != 0) return 0;
  }
  const WORD id = HXIdMapNewId(map, pos);
  HXIdMapRebuild(map);
  return id;
}

WORD HXIdMapDelete(HXIdMap* map, int pos) {
  const WORD id = HXIdMapFindId(map, pos);
  if (Holds(pos) && static_cast<DWORD>(pos + 2) < map->ids.count) HADelete(&map->ids, static_cast<DWORD>(pos + 2));
  if (id && id < map->nextId) map->nextId = id;
  HXIdMapRebuild(map);
  return id;
}

int HXIdMapMove(HXIdMap* map, int from, int to) {
  const WORD id = HXIdMapDelete(map, from);
  const WORD afterDelete = map->nextId;
  if (id) map->nextId = id;
  HXIdMapInsert(map, to);
  if (map->nextId > afterDelete) map->nextId = afterDelete;
  return 1;
}

void HXIdMapRebuild(HXIdMap* map) {
  map->positions.count = 0;
  for (DWORD index = 0; index < map->ids.count; ++index) {
    const WORD id = Element(&map->ids, index);
    if (id) Put(&map->positions, id - 1u, static_cast<WORD>(index + 1));
  }
}

int HashCreate(HashTable* table, WORD size) {
  if (size == 0) return -13;
  auto** buckets = static_cast<HashLink**>(XTAlloc((size + 1u) * sizeof(HashLink*), 0, kTag));
  if (!buckets) return -13;
  table->buckets = buckets;
  table->size = size;
  table->count = 0;
  return 0;
}

UINT_PTR HashPut(HashTable* table, WORD col, WORD row, UINT_PTR value, int* error) {
  if (error) *error = 0;
  if (!table->buckets) {
    if (error) *error = -13;
    return 0;
  }
  const DWORD key = KeyOf(col, row);
  HashLink** place = Find(BucketOf(table, col, row), key);
  HashLink* link = *place;
  const bool found = link && link->key == key;
  if (value == 0) {
    if (!found) return 0;
    *place = link->next;
    const UINT_PTR old = link->value;
    XTFree(link, kTag);
    --table->count;
    return old;
  }
  if (found) {
    const UINT_PTR old = link->value;
    link->value = value;
    return old;
  }
  HashLink* added = HashCreateLink(value, key);
  if (!added) {
    if (error) *error = -13;
    return 0;
  }
  added->next = link;
  *place = added;
  ++table->count;
  return 0;
}

UINT_PTR HashGet(const HashTable* table, WORD col, WORD row) {
  if (!table->buckets) return 0;
  const DWORD key = KeyOf(col, row);
  HashLink* link = *Find(BucketOf(table, col, row), key);
  return link && link->key == key ? link->value : 0;
}

void HashDestroy(HashTable* table) {
  if (table->buckets) {
    while (table->size > 0) {
      --table->size;
      HashDestroyList(table->buckets[table->size]);
      table->buckets[table->size] = nullptr;
    }
    XTFree(table->buckets, kTag);
  }
  table->size = 0;
  table->count = 0;
  table->buckets = nullptr;
}

int HashEnum(HWND window, HashTable* table, HashEnumFn callback, void* user, BOOL pump) {
  HXTblInfo* instance = HXTGetInfo(window);
  if (Aborted(instance) || !table->buckets) return -1;
  int pumped = 0;
  for (WORD bucket = 0; bucket < table->size; ++bucket) {
    for (HashLink* link = table->buckets[bucket]; link;) {
      HashLink* next = link->next;
      if (Aborted(instance)) return -1;
      const int result = callback(instance, table, user, static_cast<WORD>(link->key & 0xFFFF),
                                  static_cast<WORD>(link->key >> 16), link->value);
      if (result != 0) return result;
      if (Aborted(instance)) return -1;
      link = next;
    }
    if (Aborted(instance)) return -1;
    if (pump) {
      if (pumped == kPumpEvery) {
        pumped = 0;
        if (IsRuntime() && !c_qvtoolsMultitasking(0, 0)) return 0;
      }
      ++pumped;
    }
  }
  return 0;
}

HashLink* HashCreateLink(UINT_PTR value, DWORD key) {
  auto* link = static_cast<HashLink*>(XTAlloc(sizeof(HashLink), 0, kTag));
  if (link) {
    link->key = key;
    link->value = value;
  }
  return link;
}

void HashDestroyList(HashLink* link) {
  while (link) {
    HashLink* next = link->next;
    XTFree(link, kTag);
    link = next;
  }
}
