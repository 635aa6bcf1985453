// The widget library's dynamic array: elements of one size, copied in and out by value, in
// one block that grows in steps of 32 elements and never exceeds 64000 bytes.
#pragma once

#include "platform/types.h"

struct HArray {
  DWORD capacity;  // element slots in values
  DWORD growBy;    // step given at creation (0 means 32); growth always uses 32
  DWORD count;     // elements in use
  DWORD elemSize;  // bytes per element, never 0
  DWORD flag;      // 1 when the creator asked for it; kept for the array's users
  BYTE* values;    // capacity × elemSize bytes, null while capacity is 0
};

// The largest values block an array may have.
constexpr DWORD kHArrayLimit = 64000;

HArray* HANew(DWORD elemSize, DWORD initialCount, DWORD growBy, DWORD flag);
int HAInit(HArray* array, DWORD elemSize, DWORD initialCount, DWORD growBy, DWORD flag);
// Capacity at least n; 0, or -1 when the limit or memory forbids it (the array unchanged).
int HASetSize(HArray* array, DWORD n);
// The address of the new last element (a null element appends zero bytes), null on failure.
void* HAAppend(HArray* array, const void* element);
// Removes the last element and answers its address (valid until the next growth); null when empty.
void* HAPop(HArray* array);
void* HALast(HArray* array);
void* HAGetPtr(HArray* array, DWORD index);
void* HASlotPtr(HArray* array, DWORD index);
int HAGet(const HArray* array, DWORD index, void* destination);
// Stores at index (zero bytes for a null element), growing the array; -1 writes nothing.
int HASet(HArray* array, DWORD index, const void* element);
int HAInsert(HArray* array, DWORD index, const void* element);
int HADelete(HArray* array, DWORD index);
int HAEmpty(HArray* array);
int HAFree(HArray* array);

// The name the spreadsheet table calls.
inline void* HAPush(HArray* array, const void* element) { return HAAppend(array, element); }
