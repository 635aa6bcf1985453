/*
 * Keeps typed values in one list, or in two parallel lists where equal positions belong together.
 * At most one of them is sorted; its order decides the position, and the other list takes the
 * partner at the same index. Adding, deleting and replacing must therefore keep both lists in
 * step. The record also holds the display format for the first value, and it can be saved to a
 * stream and loaded again with its types, sort mode and contents.
 */
#include "vynor/XtWinLib/HDList.h"

#include <cstring>

#include "platform/text.h"
#include "vynor/XtWinLib/HConvert.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/HTypes.h"

namespace {

// The largest fixed-size element, in bytes, that LoadElement can read.
constexpr std::size_t kElementBuffer = 2048;

// The types supply both the element size and the comparison the list is created with.
HLList* NewList(WCHAR cls, WCHAR sub, BOOL sorted) {
  return HLListCreate(HTypeSize(cls, sub), nullptr, nullptr, HTypeCompareFn(cls, sub), nullptr, nullptr, sorted);
}

// Turns the found flag and the separate index into one answer, with -1 for no list, no key or no
// match.
int IndexOf(HLList* list, int start, const void* key) {
  if (!list || !key) return -1;
  int index = 0;
  return HLListFind(list, key, start, &index) ? index : -1;
}

int CopyOut(HLList* list, int index, WCHAR cls, WCHAR sub, void* destination) {
  void* element = HLListGet(list, index);
  if (!element || !destination) return 0;
  HTypeCopy(destination, element, cls, sub, -1);
  return 1;
}

// Counts bytes. A string is measured by its own length without the terminator, so "abc" gives 6.
int SizeOf(HLList* list, int index, WCHAR cls, WCHAR sub) {
  const int size = HTypeSize(cls, sub);
  if (size != kHTypeString) return size;
  void* element = HLListGet(list, index);
  return element ? static_cast<int>(vyn::WideLength(static_cast<LPCWSTR>(element)) * sizeof(WCHAR)) : 0;
}

// Writes the class, the subtype, a two-byte count with the low byte first, and then the elements.
// A count of 300 is stored as 44 and 1. HDLLoadList reads the same order.
void SaveList(HLList* list, WCHAR cls, WCHAR sub, HStream* stream) {
  SWriteChar(stream, cls);
  SWriteChar(stream, sub);
  // The loader reads the count as a signed 16-bit number and refuses negative ones, so at most
  // 32767 elements are written.
  const int count = list->count > 0x7FFF ? 0x7FFF : list->count;
  const BYTE countBytes[2] = {static_cast<BYTE>(count), static_cast<BYTE>(count >> 8)};
  SWrite(stream, countBytes, 2);
  const int size = HTypeSize(cls, sub);
  for (int i = 0; i < count; ++i) {
    void* element = HLListGet(list, i);
    if (size == kHTypeString) {
      SWriteString(stream, static_cast<LPCWSTR>(element));
    } else if (sub == u'h') {
      WCHAR c;
      std::memcpy(&c, element, sizeof c);
      SWriteChar(stream, c);
    } else {
      SWrite(stream, element, static_cast<DWORD>(size));
    }
  }
}

// Reads one element into the list; false when the stream ends inside it.
bool LoadElement(HStream* stream, HLList* list, WCHAR sub, int size) {
  if (size == kHTypeString) {
    LPWSTR text = nullptr;
    if (!SReadStringRecord(stream, &text)) return false;
    // The text is freed right after this call, which relies on the list keeping its own copy. A
    // null string comes back as an empty one.
    HLListAdd(list, text ? text : u"");
    HFree(text, "HDLLoadList,s (h_dlist)");
    return true;
  }
  if (sub == u'h') {
    WCHAR c = 0;
    if (SReadChar(stream, &c) != 2) return false;
    HLListAdd(list, &c);
    return true;
  }
  BYTE buffer[kElementBuffer];
  // The size is tested first, so that the read cannot run past the buffer.
  if (static_cast<std::size_t>(size) > sizeof buffer ||
      SRead(stream, buffer, static_cast<DWORD>(size)) != size)
    return false;
  HLListAdd(list, buffer);
  return true;
}

}  // namespace

// The mode sits in bits 1 and 2 of the flags, beside the bit for a second list; mode 2 is stored
// as 4.
int HDLSortMode(const HDList* record) { return record ? (record->flags >> 1) & 3 : 0; }

// Allocates the record and sets it up, freeing it again when that fails, so the caller gets a
// usable record or null.
HDList* HDLCreate(int sortMode, WCHAR class1, WCHAR sub1, WCHAR class2, WCHAR sub2, LPCWSTR format) {
  auto* record = static_cast<HDList*>(HAlloc(sizeof(HDList), 0, "HDLCreate,dl (h_dlist)"));
  if (record && !HDLInit(record, sortMode, class1, sub1, class2, sub2, format)) {
    HFree(record, "HDLCreate,dl (h_dlist)");
    return nullptr;
  }
  return record;
}

// Clears the record without releasing what it held, so a record in use must go through HDLDestroy
// first. An invalid second type is no error: it means a record with one list.
int HDLInit(HDList* record, int sortMode, WCHAR class1, WCHAR sub1, WCHAR class2, WCHAR sub2, LPCWSTR format) {
  if (!record || !HTypeIsValid(class1, sub1)) return 0;
  *record = HDList{};
  record->flags = static_cast<WORD>((sortMode & 3) << 1);
  record->class1 = class1;
  record->sub1 = sub1;
  record->list1 = NewList(class1, sub1, sortMode == kHDListByFirst);
  if (!record->list1) return 0;
  if (HTypeIsValid(class2, sub2)) {
    record->list2 = NewList(class2, sub2, sortMode == kHDListBySecond);
    if (!record->list2) {
      HDLDestroy(record);
      return 0;
    }
    record->class2 = class2;
    record->sub2 = sub2;
    // Set after the list exists. It is saved with the record and tells HDLLoad to expect a second
    // list.
    record->flags |= kHDListSecond;
  }
  if (format) record->format = hstrdup(format);
  return 1;
}

// Releases the lists and the format and clears the record, but not the record's own block; one
// from HDLCreate must still be freed.
int HDLDestroy(HDList* record) {
  if (!record) return 0;
  HLListDestroy(record->list1);
  HLListDestroy(record->list2);
  HFree(record->format, "HDLDestroy,fmt (h_dlist)");
  *record = HDList{};
  return 1;
}

// Removes the elements but keeps the types, sort mode and format, so the record can be filled
// again.
int HDLEmpty(HDList* record) {
  if (!record) return 0;
  HLListEmpty(record->list1);
  HLListEmpty(record->list2);
  return 1;
}

// Answers the position of the new pair. A sorted record ignores the index passed in: the value
// goes to the sorted list first, and the position found there places its partner in the other
// list.
int HDLAdd(HDList* record, int index, const void* value1, const void* value2) {
  if (!record || !value1 || !record->list1) return -1;
  switch (HDLSortMode(record)) {
    case kHDListByFirst: index = HLListAdd(record->list1, value1); break;
    case kHDListBySecond:
      if (!record->list2) return index;
      index = HLListAdd(record->list2, value2);
      if (index >= 0) HLListInsert(record->list1, index, value1);
      return index;
    default: index = HLListInsert(record->list1, index, value1); break;
  }
  if (index >= 0 && record->list2) HLListInsert(record->list2, index, value2);
  return index;
}

// The first list decides whether the index is valid; the second is then cut at the same place to
// stay parallel.
int HDLDelete(HDList* record, int index) {
  if (!record || !HLListDelete(record->list1, index)) return 0;
  HLListDelete(record->list2, index);
  return 1;
}

int HDLFind1(HDList* record, int start, const void* key) { return record ? IndexOf(record->list1, start, key) : -1; }
int HDLFind2(HDList* record, int start, const void* key) { return record ? IndexOf(record->list2, start, key) : -1; }

int HDLGetValue1(HDList* record, int index, void* destination) {
  return record ? CopyOut(record->list1, index, record->class1, record->sub1, destination) : 0;
}

int HDLGetValue2(HDList* record, int index, void* destination) {
  return record ? CopyOut(record->list2, index, record->class2, record->sub2, destination) : 0;
}

// Gives the stored element itself rather than a copy. Writing through it to the sorted list could
// break that list's order.
void* HDLGetPtr1(HDList* record, int index) { return record ? HLListGet(record->list1, index) : nullptr; }
void* HDLGetPtr2(HDList* record, int index) { return record ? HLListGet(record->list2, index) : nullptr; }

// Refused when the second value is the sort key, since a change in place would leave the list out
// of order.
int HDLSetValue2(HDList* record, int index, const void* value) {
  if (!record || !value || HDLSortMode(record) == kHDListBySecond) return 0;
  void* element = HLListGet(record->list2, index);
  if (!element) return 0;
  if (HTypeSize(record->class2, record->sub2) == kHTypeString) {
    // The new text may be longer than the stored one: it gets a node of its own.
    if (index == -1) index = record->list2->count - 1;
    // An index of -1, the last element, has become a real position by now. With three elements it
    // is 2, so the new node goes back where the old one stood.
    HLListDelete(record->list2, index);
    HLListInsert(record->list2, index, value);
    return 1;
  }
  HTypeCopy(element, value, record->class2, record->sub2, -1);
  return 1;
}

// The buffer is emptied first, so a missing element leaves an empty text rather than old contents.
int HDLGetText(HDList* record, int index, LPWSTR buffer, int size, int* negative, BOOL edit) {
  if (buffer && size > 0) buffer[0] = 0;
  void* element = record ? HLListGet(record->list1, index) : nullptr;
  if (!element) return 0;
  return HValueToText(element, record->class1, record->sub1, record->format, buffer, size, negative, edit);
}

int HDLGetFormat(const HDList* record, LPWSTR buffer, int size) {
  return record ? hstrncpy(buffer, record->format, size) : 0;
}

// Refused for plain strings, whose text HValueToText copies without looking at a format.
int HDLSetFormat(HDList* record, LPCWSTR format) {
  if (!record || !format || record->class1 == u's') return 0;
  hstrrepl(&record->format, format);
  return 1;
}

int HDLGetSize1(HDList* record, int index) {
  return record ? SizeOf(record->list1, index, record->class1, record->sub1) : 0;
}

int HDLGetSize2(HDList* record, int index) {
  return record && record->list2 ? SizeOf(record->list2, index, record->class2, record->sub2) : 0;
}

// Writes the flags, the format, the first list and, if there is one, the second. Answers 0 on
// success and -1 without a first list; HDLLoad must read in the same order.
int HDLSave(const HDList* record, HStream* stream) {
  if (!record || !record->list1) return -1;
  const BYTE flags[2] = {static_cast<BYTE>(record->flags), static_cast<BYTE>(record->flags >> 8)};
  SWrite(stream, flags, 2);
  SWriteString(stream, record->format);
  SaveList(record->list1, record->class1, record->sub1, stream);
  if ((record->flags & kHDListSecond) && record->list2)
    SaveList(record->list2, record->class2, record->sub2, stream);
  return 0;
}

// The caller owns the list returned. The type letters are handed out as soon as the header has
// been read, so they may be set even when the answer is null.
HLList* HDLLoadList(HStream* stream, WCHAR* cls, WCHAR* sub, BOOL sorted) {
  WCHAR c = 0, s = 0;
  BYTE countBytes[2];
  if (SReadChar(stream, &c) != 2 || SReadChar(stream, &s) != 2 || SRead(stream, countBytes, 2) != 2) return nullptr;
  if (cls) *cls = c;
  if (sub) *sub = s;
  // Read as signed, so a count with the top bit set turns negative and is refused below.
  const int count = static_cast<std::int16_t>(countBytes[0] | countBytes[1] << 8);
  if (!HTypeIsValid(c, s) || count < 0) return nullptr;
  HLList* list = NewList(c, s, sorted);
  if (!list) return nullptr;
  const int size = HTypeSize(c, s);
  for (int i = 0; i < count; ++i)
    if (!LoadElement(stream, list, s, size)) {
      // A stream that ends early gives no list at all rather than a shortened one.
      HLListDestroy(list);
      return nullptr;
    }
  return list;
}

// Answers 0 on success and -1 on failure, unlike HDLInit. The record is overwritten without being
// released, so it must hold nothing on entry.
int HDLLoad(HDList* record, HStream* stream) {
  if (!record) return -1;
  *record = HDList{};
  BYTE flags[2];
  if (SRead(stream, flags, 2) != 2) return -1;
  // The flags must be restored before the lists are read, because they say which list is created
  // sorted and whether a second one follows.
  record->flags = static_cast<WORD>(flags[0] | flags[1] << 8);
  const int mode = HDLSortMode(record);
  WCHAR c = 0, s = 0;
  if (!SReadStringRecord(stream, &record->format) ||
      !(record->list1 = HDLLoadList(stream, &c, &s, mode == kHDListByFirst))) {
    // Also releases a format that was read before the first list failed, and leaves the record
    // cleared.
    HDLDestroy(record);
    return -1;
  }
  record->class1 = c;
  record->sub1 = s;
  if (record->flags & kHDListSecond) {
    record->list2 = HDLLoadList(stream, &c, &s, mode == kHDListBySecond);
    // The two lists are parallel: a second list of another length is damaged.
    if (!record->list2 || record->list2->count != record->list1->count) {
      HDLDestroy(record);
      return -1;
    }
    record->class2 = c;
    record->sub2 = s;
  }
  return 0;
}
