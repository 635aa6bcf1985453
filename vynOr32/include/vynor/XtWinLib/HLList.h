// The widget library's circular singly linked list with replaceable per-list callbacks. The
// list remembers the last node a lookup reached, so an index loop costs one step per index.
#pragma once

#include "platform/types.h"

struct HLList;

// A node: the next link, then the element (elemSize bytes, or a string with its terminator).
struct HLLNode {
  HLLNode* next;
};

using HLLCreateFn = HLLNode* (*)(HLList* list, const void* data, int index);
using HLLCompareFn = int (*)(HLList* list, const void* key, HLLNode* node);
using HLLDestroyFn = int (*)(HLList* list, HLLNode* node, int place);
using HLLDataFn = void* (*)(HLList* list, HLLNode* node);
using HLLElemCompareFn = int (*)(const void* a, const void* b, HLLNode* node);

// Flags of a list.
constexpr WORD kHLListSorted = 0x0001;
constexpr WORD kHLListEmpty = 0x0002;

// Element size of a list of NUL-terminated wide strings.
constexpr int kHLListStrings = -1;

struct HLList {
  int elemSize;
  int count;
  int cursorIndex;
  HLLCreateFn create;
  HLLCompareFn compare;
  HLLDestroyFn destroy;
  HLLDataFn data;
  HLLElemCompareFn elemCompare;
  DWORD reserved;
  WORD flags;
  HLLNode* head;
  HLLNode* tail;
  HLLNode* cursorNode;
};

// Null callbacks take the defaults; null when elemSize < -1 or memory is short.
HLList* HLListCreate(int elemSize, HLLCreateFn create, HLLCompareFn compare, HLLElemCompareFn elemCompare,
                     HLLDestroyFn destroy, HLLDataFn data, BOOL sorted);
int HLListDestroy(HLList* list);
int HLListEmpty(HLList* list);
int HLListAppend(HLList* list, const void* data);
int HLListInsert(HLList* list, int index, const void* data);
int HLListAdd(HLList* list, const void* data);
int HLListDelete(HLList* list, int index);
// Index -1 is the tail.
HLLNode* HLListGetNode(HLList* list, int index);
int HLListInsertPos(HLList* list, const void* key);
HLLNode* HLListFind(HLList* list, const void* key, int start, int* index);
int HLListMove(HLList* list, int from, int to);
int HLListCopy(HLList* destination, HLList* source);
int HLListCompare(HLList* a, HLList* b);
HLList* HLListClone(HLList* list);

HLLNode* DefLinkCreate(HLList* list, const void* data, int index);
int DefLinkCompare(HLList* list, const void* key, HLLNode* node);
int DefLinkDestroy(HLList* list, HLLNode* node, int place = 0);
void* DefLinkData(HLList* list, HLLNode* node);

// The element of node index (-1 the tail), or null.
void* HLListGet(HLList* list, int index);
// The name the spreadsheet table calls.
inline int HLListRemoveAll(HLList* list) { return HLListEmpty(list); }
