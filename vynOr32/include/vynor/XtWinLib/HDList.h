// The double list (h_dlist): two parallel linked lists of typed values (an item and its
// data) with a display format for the items, sorting by either list and a stream form.
//
// Stream form: the flags word, the format as string record, then per list a block: class and
// subtype as character records, a signed 16-bit count and the elements (string records for
// strings, character records for subtype "h", the stored bytes otherwise).
#pragma once

#include "platform/types.h"
#include "vynor/XtWinLib/HLList.h"
#include "vynor/XtWinLib/HStream.h"

// flags bit 0: the second list exists; bits 1–2: the sort mode.
constexpr WORD kHDListSecond = 0x0001;

struct HDList {
  WORD flags;
  WORD class1, sub1;
  WORD class2, sub2;  // both 0 without a second list
  LPWSTR format;      // owned, or null
  HLList* list1;
  HLList* list2;  // null without a second list
};

// Sort modes.
constexpr int kHDListUnsorted = 0;
constexpr int kHDListByFirst = 1;
constexpr int kHDListBySecond = 2;

int HDLSortMode(const HDList* record);

HDList* HDLCreate(int sortMode, WCHAR class1, WCHAR sub1, WCHAR class2, WCHAR sub2, LPCWSTR format);
// 1, or 0 when the record is null, the first pair is invalid or a list cannot be made. An
// invalid second pair means there is no second list.
int HDLInit(HDList* record, int sortMode, WCHAR class1, WCHAR sub1, WCHAR class2, WCHAR sub2, LPCWSTR format);
// Releases what the record owns and zeroes it; the record stays with its owner.
int HDLDestroy(HDList* record);
int HDLEmpty(HDList* record);
int HDLAdd(HDList* record, int index, const void* value1, const void* value2);
int HDLDelete(HDList* record, int index);
int HDLFind1(HDList* record, int start, const void* key);
int HDLFind2(HDList* record, int start, const void* key);
int HDLGetValue1(HDList* record, int index, void* destination);
int HDLGetValue2(HDList* record, int index, void* destination);
void* HDLGetPtr1(HDList* record, int index);
void* HDLGetPtr2(HDList* record, int index);
// Replaces element index of the second list (a string element gets a node of its own size).
int HDLSetValue2(HDList* record, int index, const void* value);
int HDLGetText(HDList* record, int index, LPWSTR buffer, int size, int* negative, BOOL edit);
int HDLGetFormat(const HDList* record, LPWSTR buffer, int size);
int HDLSetFormat(HDList* record, LPCWSTR format);
int HDLGetSize1(HDList* record, int index);
int HDLGetSize2(HDList* record, int index);
int HDLSave(const HDList* record, HStream* stream);
// 0, or -1 with the record destroyed (a cut or invalid stream).
int HDLLoad(HDList* record, HStream* stream);
HLList* HDLLoadList(HStream* stream, WCHAR* cls, WCHAR* sub, BOOL sorted);

// The names the spreadsheet table calls.
inline int HDLInsert(HDList* r, int index, const void* value, const void* data) { return HDLAdd(r, index, value, data); }
inline int HDLItemText(HDList* r, int index, LPWSTR buffer, int size, int* negative, BOOL edit) {
  return HDLGetText(r, index, buffer, size, negative, edit);
}
inline int HDLRemoveAll(HDList* r) { return HDLEmpty(r); }
inline int HDLGetItem(HDList* r, int index, void* out) { return HDLGetValue1(r, index, out); }
inline int HDLGetData(HDList* r, int index, void* out) { return HDLGetValue2(r, index, out); }
inline int HDLFindItem(HDList* r, int start, const void* key) { return HDLFind1(r, start, key); }
inline int HDLFindData(HDList* r, int start, const void* key) { return HDLFind2(r, start, key); }
inline int HDLSetData(HDList* r, int index, const void* value) { return HDLSetValue2(r, index, value); }
inline int HDLItemSize(HDList* r, int index) { return HDLGetSize1(r, index); }
inline int HDLDataSize(HDList* r, int index) { return HDLGetSize2(r, index); }
inline void* HDLItemPtr(HDList* r, int index) { return HDLGetPtr1(r, index); }
inline void* HDLDataPtr(HDList* r, int index) { return HDLGetPtr2(r, index); }
