// The grid's data model: a grid record with its layout (title, flags, metrics) and its ordered
// fields, each with a value type, a size, a format and an editor kind. Records are fixed-size
// blocks of one value slot and one flag word per field; this build keeps no records (the
// record operations and the grid window are not built), so fields change no record data.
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

// Grid flags used here.
constexpr DWORD kHGridReorder = 1u << 12;
constexpr DWORD kHGridHScroll = 1u << 20;
constexpr DWORD kHGridVScroll = 1u << 21;
// Field flag: the cells store the second type.
constexpr WORD kHGFieldSecondType = 0x0008;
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
