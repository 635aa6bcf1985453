// The spreadsheet table's stores by identifier: the row and column identifier maps, which give
// every position with data a stable 16-bit identifier, and the cell hash table, which keeps
// each cell's property sack under its (column identifier, row identifier) pair.
#pragma once

#include "platform/types.h"
#include "vynor/XtWinLib/HArray.h"

struct HXTblInfo;

// Positions run from -2 (the whole extent) and -1 (the header) to kHXIdMapLastPos.
constexpr int kHXIdMapFirstPos = -2;
constexpr int kHXIdMapLastPos = 31997;

struct HXIdMap {
  WORD nextId;
  HArray ids;        // element pos + 2: the identifier of pos, 0 = none
  HArray positions;  // element id - 1: pos + 3 of the position with the identifier, 0 = free
};

int HXIdMapInit(HXIdMap* map);
void HXIdMapFree(HXIdMap* map);
int HXIdMapLimit(const HXIdMap* map);
// Each answers 0 for a position the map cannot hold.
WORD HXIdMapGetId(HXIdMap* map, int pos);
WORD HXIdMapFindId(const HXIdMap* map, int pos);
WORD HXIdMapNewId(HXIdMap* map, int pos);
// -3 for a free identifier.
int HXIdMapPosOf(const HXIdMap* map, WORD id);
WORD HXIdMapInsert(HXIdMap* map, int pos);
WORD HXIdMapDelete(HXIdMap* map, int pos);
int HXIdMapMove(HXIdMap* map, int from, int to);
void HXIdMapRebuild(HXIdMap* map);

struct HashLink {
  HashLink* next;
  DWORD key;  // column identifier low, row identifier high
  UINT_PTR value;
};

struct HashTable {
  WORD size;
  DWORD count;
  HashLink** buckets;
};

// The walk's callback: a result other than 0 ends the walk.
using HashEnumFn = int (*)(HXTblInfo* instance, HashTable* table, void* user, WORD col, WORD row, UINT_PTR value);

int HashCreate(HashTable* table, WORD size);
// Stores value (0 removes the key); answers the value replaced. A link that cannot be
// allocated changes nothing and answers -13 through *error when given.
UINT_PTR HashPut(HashTable* table, WORD col, WORD row, UINT_PTR value, int* error = nullptr);
UINT_PTR HashGet(const HashTable* table, WORD col, WORD row);
void HashDestroy(HashTable* table);
// Walks every link; the window's instance record (may be null) gives the abort request, and
// with pump set waiting messages run every 50 buckets in the run time.
int HashEnum(HWND window, HashTable* table, HashEnumFn callback, void* user, BOOL pump);
HashLink* HashCreateLink(UINT_PTR value, DWORD key);
void HashDestroyList(HashLink* link);
