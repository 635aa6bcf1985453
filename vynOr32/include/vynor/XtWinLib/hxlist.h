// The spreadsheet table's drop lists: named lists of item texts (and, for lists with data,
// a data number per item) kept by the table record and stored with the table file; and the
// drop-list cells (kind 100: a drop-list combo of the cell's list, the display text of the item
// the value names) and the entry cells (kind 101: an edit with a length limit), with their
// per-cell data.
#pragma once

#include "platform/types.h"
#include "vynor/XtWinLib/HArray.h"
#include "vynor/XtWinLib/HDList.h"

struct HStream;

constexpr int kHXListNameSize = 32;
constexpr WORD kHXKindDrop = 100;
constexpr WORD kHXKindEntry = 101;

struct HXList {
  WORD id;  // position in the manager + 1
  DWORD refs;
  WCHAR name[kHXListNameSize];  // empty: a free position
  HDList items;
};

// Per-cell data of a drop-list cell (properties 62, 63, 60, 61).
struct HXDropData {
  WORD listId;
  WORD mode;  // the value is 0 the item's text, 1 its data number, 2 its index
  WORD dropHeight;
  WORD dropWidth;
};

// Per-cell data of an entry cell (property 64).
struct HXEntryData {
  WORD maxLen;
};

struct HXCtlOps;
// The operations of the drop-list and the entry cells: their controls and per-cell data.
const HXCtlOps* HXDropOps();
const HXCtlOps* HXEntryOps();

// A new manager array; null when memory is short.
HArray* HXListMgrNew();
// The most lists a manager holds.
int HXListMgrCapacity();
HXList* HXListCreate(LPCWSTR name, BOOL withData, int sortMode);
// Stores the record (its items then belong to the manager) or gives the id of the list of that
// name; 0 when the manager is full.
WORD HXListAdd(HArray* manager, const HXList* list);
WORD HXListFind(HArray* manager, LPCWSTR name);
HXList* HXListGet(HArray* manager, WORD id);
int HXListDelete(HArray* manager, WORD id);
void HXListPurge(HArray* manager);
int HXListAddRef(HArray* manager, WORD id);
int HXListRelease(HArray* manager, WORD id);
int HXListMgrSave(HArray* manager, HStream* stream);
// Reads the block; -1 for a cut block, an id of 0 or beyond the capacity.
int HXListMgrLoad(HArray* manager, HStream* stream);
int HXListSave(const HXList* list, HStream* stream);
int ListLoad(HXList* list, HStream* stream);
