// The spreadsheet table's cell value: an 18-byte record of a type code and its data, moved by
// copying its bytes; its creation, copying and release, its stream form, its conversions
// between types, to text and to and from the typed data items of the edit controls.
#pragma once

#include "platform/types.h"

struct HStream;

// Value types; the same numbers are conversion targets.
constexpr SHORT HXV_EMPTY = 0;
constexpr SHORT HXV_ERROR = 1;
constexpr SHORT HXV_ANY = 2;  // as a target: keep the value's own type
constexpr SHORT HXV_TEXT = 3;
constexpr SHORT HXV_NUMBER = 4;
constexpr SHORT HXV_DATE = 5;  // days from 1899-12-30, the time of day as the fraction
constexpr SHORT HXV_INTEGER = 6;
constexpr SHORT HXV_BOOL = 7;
constexpr SHORT HXV_ARRAY = 8;
constexpr SHORT HXV_RANGE = 9;
constexpr SHORT HXV_CELL = 10;
constexpr SHORT HXV_FORMULA = 11;

#pragma pack(push, 1)
struct HXVal {
  SHORT type;
  SHORT param;  // decimals (4), element count (8), absolute flags (9, 10)
  union {
    LPWSTR text;     // 3, 11: owned
    HXVal* values;   // 8: owned block of param records
    double number;   // 4 to 7
    SHORT error[3];  // 1
    SHORT ref[4];    // 10: column, row; 9: first and last corner
    BYTE bytes[8];
  } data;
  SHORT col;  // the cell an array element was taken from
  SHORT row;
  SHORT extra;  // travels with the value, never interpreted
};
#pragma pack(pop)
static_assert(sizeof(HXVal) == 18);

// A cell reference handed to HXValSetCell and HXValSetRange.
struct HXCellRef {
  SHORT col;
  SHORT row;
  INT colAbsolute;
  INT rowAbsolute;
};

// Result codes.
constexpr int HXV_NO_TEXT = -1;
constexpr int HXV_INVALID = -6;
constexpr int HXV_UNSUPPORTED = -11;
constexpr int HXV_NO_MEMORY = -13;

HXVal* HXValNew();
void HXValFree(HXVal* value);
void HXValEmpty(HXVal* value);
void HXValCopy(HXVal* destination, const HXVal* source);
HXVal* HXValDup(const HXVal* source);
int HXValMakeArray(HXVal* value, SHORT count);

int HXValSetText(HXVal* value, LPCWSTR text);
int HXValSetFormula(HXVal* value, LPCWSTR text);
int HXValSetError(HXVal* value, SHORT code, SHORT second, SHORT third);
int HXValSetCell(HXVal* value, const HXCellRef* cell);
int HXValSetRange(HXVal* value, const HXCellRef* first, const HXCellRef* last);
HXVal* HXValCreate(SHORT type, const void* datum);

// Converts in place; the window names the table a reference points into (null: none).
int HXValConvert(HWND table, HXVal* value, SHORT type);
int HXValGetAs(HWND table, HXVal* value, SHORT type, void* buffer, INT size);
INT HXValCompare(const HXVal* a, const HXVal* b, DWORD flags);
int HXValNeedsConversion(SHORT from, SHORT to);

LPCWSTR HXValFormat(const HXVal* value, LPCWSTR format, INT option, LPWSTR buffer, INT size);
LPCWSTR HXValDefaultFormat(const HXVal* value);

int HXValWrite(HStream* stream, const HXVal* value);
// Reads one value; a cut record fails with -6, a type the reader refuses with -11; the given
// value is changed only on success.
int HXValRead(HStream* stream, HXVal* value);
int HXValWriteText(const HXVal* value, HStream* stream);

void* HXValToData(const HXVal* value, WCHAR* kind, WCHAR* storage);
HXVal* HXValFromData(WCHAR kind, WCHAR storage, const void* datum);

// Resolves a cell reference to a copy of the cell's value, or a range to an array of the
// values of its cells (column by column), in the table of the window; 0 or a negative code.
int HXTResolveRef(HWND table, const HXVal* reference, HXVal* result);
