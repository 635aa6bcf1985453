// Grid files (".GRS"): a grid's version, flags, metrics, title and field definitions, no
// records, read and written through a byte source or sink callback.
//
// Layout: version (2: 0x4847 … 0x484A), flags (4), fixedFields, rowHeight, numberWidth,
// headerHeight (2 each), the title as string item (its characters only with 0x4848),
// headerHeight again (2), for 0x4849 and 0x484A metricsFlags (4) and initialRecords (2), a
// signed field count (2) and the field entries: flags, width, height, size (2 each), class1,
// sub1, class2, sub2 (character items), kind (2), style (4), name and format (string items
// with their characters). Grids of 0x4849 and 0x484A keep titles without characters.
#pragma once

#include "vynor/XtWinLib/HGrid.h"

// 0 when count bytes were delivered or taken.
using HGReadFn = int (*)(void* context, void* buffer, DWORD count);
using HGWriteFn = int (*)(void* context, const void* bytes, DWORD count);

constexpr WORD kHGridFileOldest = 0x4847;
constexpr WORD kHGridFileTexts = 0x4848;
constexpr WORD kHGridFileNewest = 0x484A;
// The resource type of grid layouts.
constexpr WORD kHGridResourceType = 300;

// A new grid, or null. A file that fails in its fields gives the grid with the fields before.
HGrid* HGridLoad(HGReadFn read, void* context);
HGrid* HGridLoadFile(LPCWSTR fileName);
HGrid* HGridLoadRes(HMODULE module, LPCWSTR name);
// 1 when every write succeeded; 0, writing nothing, for a version outside the four.
int HGridSave(HGWriteFn write, void* context, WORD version, HGrid* grid);
// A string item: null for an empty one; FALSE in *ok when the source failed.
LPWSTR HGReadString(HGReadFn read, void* context, WORD textVersion, BOOL* ok);
int HGWriteString(HGWriteFn write, void* context, LPCWSTR text, WORD textVersion);
BOOL HGReadChar(HGReadFn read, void* context, WCHAR* character);
int HGWriteChar(HGWriteFn write, void* context, WCHAR character);
