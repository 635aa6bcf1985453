// The grid's data model: a grid record with its layout (title, flags, metrics) and its ordered
// fields, each with a value type, a size, a format and an editor kind. Records are fixed-size
// blocks of one value slot and one flag word per field; adding, inserting, moving and deleting
// a field rewrites every record so that each cell keeps its value and flag word.
#pragma once

#include "platform/types.h"
#include "vynor/XtWinLib/HLList.h"

struct HGField {
  WORD flags;
  SHORT width;
  SHORT height;
  SHORT size;
  WORD class1, sub1;
  WORD class2, sub2;
  WORD kind;
  DWORD style;
  LPWSTR lpName;
  LPWSTR lpFmt;  // never null
  SHORT offset;
  void* editor;
};

struct HGrid {
  WORD version;
  DWORD flags;
  DWORD metricsFlags;
  SHORT fixedFields;
  SHORT rowHeight;
  SHORT numberWidth;
  SHORT headerHeight;
  SHORT initialRecords;
  LPWSTR lpTitle;
  HLList* fields;      // elements: HGField*, owned
  HLList* Recs;        // its element size is the record size
  HLList* storageMap;  // SHORT field indices, with flags bit 12
};

// Grid flags.
constexpr DWORD kHGridReadOnly = 1u << 0;
constexpr DWORD kHGridFillCells = 1u << 1;
constexpr DWORD kHGridInPlace = 1u << 3;
constexpr DWORD kHGridBlankRecord = 1u << 4;
constexpr DWORD kHGridRowSizing = 1u << 5;
constexpr DWORD kHGridFieldSizing = 1u << 6;
constexpr DWORD kHGridNumbers = 1u << 7;
constexpr DWORD kHGridHeader = 1u << 8;
constexpr DWORD kHGridSelectAlways = 1u << 11;
constexpr DWORD kHGridReorder = 1u << 12;
constexpr DWORD kHGridRecordSel = 1u << 13;
constexpr DWORD kHGridSingleSel = 1u << 14;
constexpr DWORD kHGridMinVRange = 1u << 15;
constexpr DWORD kHGridHScroll = 1u << 20;
constexpr DWORD kHGridVScroll = 1u << 21;
constexpr DWORD kHGridNoNotifyWindow = 1u << 31;
// Field flags.
constexpr WORD kHGFieldHidden = 0x0001;
constexpr WORD kHGFieldReadOnly = 0x0004;
constexpr WORD kHGFieldSecondType = 0x0008;  // the cells store the second type
// Record flag word.
constexpr WORD kHGRecModified = 0x0001;
constexpr WORD kHGRecNew = 0x0002;
constexpr WORD kHGRecSelected = 0x0008;
// Cell flag word.
constexpr WORD kHGCellEmpty = 0x0001;
// An add or insert is refused at this many records.
constexpr int kHGridMaxRecords = 32760;
// The version of grids made here.
constexpr WORD kHGridVersion = 0x484A;

HGrid* HGridCreate(LPCWSTR title, DWORD flags, DWORD metricsFlags, int fixedFields, int rowHeight, int numberWidth,
                   int headerHeight, int initialRecords);
int HGridDestroy(HGrid* grid);
HGField* HGFieldCreate(LPCWSTR name, WORD flags, int width, int height, WCHAR class1, WCHAR sub1, WCHAR class2,
                       WCHAR sub2, int size, WCHAR kind, DWORD style, LPCWSTR format);
int HGFieldDestroy(HGField* field);
// Appends the field, which the grid then owns; its index, or -1 (also when the record size
// would pass 32767 bytes: the field then stays the caller's).
int HGAddField(HGrid* grid, HGField* field);
HGField* HGGetField(HGrid* grid, int index);
int HGFieldCount(const HGrid* grid);
// The bytes of one record: the value slots and a flag word per field.
int HGRecordSize(const HGrid* grid);
// A new field with the same members and offset, without editor.
HGField* HGFieldCopy(const HGField* field);
// 0 when names, formats (case-sensitive) and all other members are equal.
int HGFieldCompare(const HGField* a, const HGField* b);
// 0 when version, flags, metrics, titles and fields are equal, else 1.
int HGridCompare(HGrid* a, HGrid* b);
// Converts the metrics and the fields' widths and heights between two fonts' average
// character sizes; a font of -1 means the dialog-unit base (4 wide, 8 high). 0 when a source
// size is 0.
int HGridScale(HGrid* grid, HFONT from, HFONT to);

// Inserts the field before index (appends at index >= count); its index, or -1.
int HGInsertField(HGrid* grid, HGField* field, int index);
// Moves field from to position to; to, or -1 for an index out of range or from = to.
int HGMoveField(HGrid* grid, int from, int to);
// Deletes field index and its cells from every record; 1, or 0 for an index out of range.
int HGRemoveField(HGrid* grid, int index);
// The storage slot that holds the field; -1 when none.
int HGFieldPos(HGrid* grid, int field);
// Creates the storage map 0 ... n - 1; 1, or 0 when it existed.
int HGCreateStorageMap(HGrid* grid);

// A record link: the list's next pointer, the record flag word, the record data (record size
// bytes), 4 spare bytes.
constexpr int kHGRecFlagsOffset = sizeof(HLLNode);
constexpr int kHGRecDataOffset = kHGRecFlagsOffset + 2;
inline WORD* HGRecFlags(HLLNode* link) {
  return reinterpret_cast<WORD*>(reinterpret_cast<BYTE*>(link) + kHGRecFlagsOffset);
}
inline BYTE* HGRecLinkData(HLLNode* link) { return reinterpret_cast<BYTE*>(link) + kHGRecDataOffset; }

int HGRecordCount(const HGrid* grid);
// A zeroed block of record size bytes (freed with HFree); null for record size 0.
BYTE* HGRecordCreate(HGrid* grid);
HLLNode* HGGetRecord(HGrid* grid, int index);
BYTE* HGGetRecData(HGrid* grid, int index);
// Copies the value slots from the record into the buffer (direction 0) or back; 0 for a null
// buffer or an index out of range.
int HGRecData(HGrid* grid, int index, void* buffer, int direction);
int HGMoveRec(HGrid* grid, int from, int to);
void HGDeleteAllRecs(HGrid* grid);
// Gives every record link the new size; 0 when memory is short (nothing changed then).
int ReAllocRecs(HGrid* grid, int recordSize);
// Moves a segment of length bytes from source to destination inside every record's data.
void ShiftRecSeg(HGrid* grid, int destination, int source, int length);
// Moves length bytes; when destination > source the bytes opened from source on are zeroed.
void ShiftRecData(HGrid* grid, int destination, int source, int length);
// The address of the cell's value slot and of its flag word (which may lie at an odd
// address: read and write it with HGGetFlagWord and HGPutFlagWord); null out of range.
BYTE* HGCellAddr(HGrid* grid, int field, int record);
BYTE* HGCellFlags(HGrid* grid, int field, int record);
WORD HGGetFlagWord(const BYTE* at);
void HGPutFlagWord(BYTE* at, WORD value);

// Appends copies of the source's fields, records and map to the destination and copies its
// layout; 0 when either is null.
int HGridCopy(HGrid* destination, HGrid* source);
HGrid* HGridClone(HGrid* grid);

// The stash: a process-wide list of named grids. An entry is its own list node.
struct GridLink {
  HLLNode link;
  DWORD kind;
  WCHAR name[13];  // at most 12 characters
  HGrid* grid;     // owned
  BYTE block[136];  // the caller's, kept and never read
};

// A new entry holding the grid; the block (or zeros) is copied. Null when memory is short.
GridLink* CreateGridLink(DWORD kind, LPCWSTR name, HGrid* grid, const void* block);
int GridLinkDestroy(HLList* list, HLLNode* node, int place);
// Appends an entry to the stash, which then owns the grid; its index, or -1.
int HGStash(HGrid* grid, DWORD kind, LPCWSTR name, const void* block);
// The entry of that kind and name (compared without regard to case), or null.
GridLink* GetStashed(DWORD kind, LPCWSTR name, int* index);
// Deletes the entry and its grid; 1, or 0 when there is none.
int HGUnstash(DWORD kind, LPCWSTR name);
// The stash list, made on first use.
HLList* HGStashList();
void* HGGetGlobal();
void HGSetGlobal(void* pointer);
