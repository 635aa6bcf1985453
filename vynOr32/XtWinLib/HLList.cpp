/*
 * Implements a singly linked list whose tail points back to its head, with each element stored
 * inline behind its node header. Creating, comparing, destroying and reading an element go through
 * function pointers in HLList; the DefLink functions serve where the caller gives none. Indexed
 * access runs through HLListGetNode, which keeps a cursor so that ascending access need not start
 * over from the head, and changes that move node positions reset it. HLListAdd honours the sorted
 * flag, while append, insert and move place the element where told and can break the order.
 */
#include "vynor/XtWinLib/HLList.h"

#include <cstring>

#include "platform/text.h"
#include "platform/wstring.h"
#include "vynor/XtWinLib/HMem.h"

namespace {

constexpr std::size_t kElementOffset = sizeof(HLLNode);
// Every node block has this many spare zero bytes behind its element.
constexpr std::size_t kNodeSpare = 8;

bool IsSorted(const HLList* list) { return (list->flags & kHLListSorted) != 0; }

void ResetCursor(HLList* list) {
  list->cursorNode = list->head;
  list->cursorIndex = 0;
}

void AfterCountChange(HLList* list) {
  if (list->count == 0)
    list->flags |= kHLListEmpty;
  else
    list->flags &= ~kHLListEmpty;
}

// Links node in front of position index (0 ≤ index < count) or behind the tail (index = count).
void Link(HLList* list, HLLNode* node, int index) {
  if (!list->head) {
    list->head = list->tail = node;
    node->next = node;
  } else if (index == 0) {
    node->next = list->head;
    list->head = node;
    list->tail->next = node;
  } else if (index >= list->count) {
    node->next = list->head;
    list->tail->next = node;
    list->tail = node;
  } else {
    HLLNode* before = HLListGetNode(list, index - 1);
    node->next = before->next;
    before->next = node;
  }
  ++list->count;
  AfterCountChange(list);
}

// Takes node index out of the circle without freeing it.
HLLNode* Unlink(HLList* list, int index) {
  // In the circle the tail precedes index 0. A node that is its own predecessor was the only one,
  // which leaves the list empty.
  HLLNode* before = index == 0 ? list->tail : HLListGetNode(list, index - 1);
  HLLNode* node = before->next;
  if (before == node) {
    list->head = list->tail = nullptr;
  } else {
    before->next = node->next;
    if (node == list->head) list->head = node->next;
    if (node == list->tail) list->tail = before;
  }
  --list->count;
  AfterCountChange(list);
  ResetCursor(list);
  return node;
}

}  // namespace

HLLNode* DefLinkCreate(HLList* list, const void* data, int) {
  if (!list) return nullptr;
  // Strings include their terminator: u"ab" takes 3 units, 6 bytes. Without data a string node
  // gets room for the terminator alone.
  std::size_t size = list->elemSize == kHLListStrings
                         ? (data ? vyn::WideLength(static_cast<const char16_t*>(data)) + 1 : 1) * sizeof(char16_t)
                         : static_cast<std::size_t>(list->elemSize);
  const std::size_t block = kElementOffset + size + kNodeSpare;
  // HAlloc takes a UINT, so the cast below would silently shorten a larger size.
  if (block > 0xFFFFFFFFu) return nullptr;
  auto* node = static_cast<HLLNode*>(HAlloc(static_cast<UINT>(block), 0, "DefLinkCreate,node (h_llist)"));
  if (node && data) std::memcpy(reinterpret_cast<BYTE*>(node) + kElementOffset, data, size);
  return node;
}

int DefLinkCompare(HLList* list, const void* key, HLLNode* node) {
  if (!key) return -1;
  void* element = list->data(list, node);
  if (list->elemCompare) return list->elemCompare(key, element, node);
  if (list->elemSize == kHLListStrings)
    return _wcsicmp(static_cast<const char16_t*>(key), static_cast<const char16_t*>(element));
  return std::memcmp(key, element, static_cast<std::size_t>(list->elemSize));
}

int DefLinkDestroy(HLList*, HLLNode* node, int) {
  if (!node) return 0;
  HFree(node, "DefLinkDestroy,node (h_llist)");
  return 1;
}

void* DefLinkData(HLList*, HLLNode* node) {
  return node ? reinterpret_cast<BYTE*>(node) + kElementOffset : nullptr;
}

HLList* HLListCreate(int elemSize, HLLCreateFn create, HLLCompareFn compare, HLLElemCompareFn elemCompare,
                     HLLDestroyFn destroy, HLLDataFn data, BOOL sorted) {
  if (elemSize < kHLListStrings) return nullptr;
  // Head, tail, count and cursor are not set here, so the list relies on HAlloc handing out zeroed
  // memory.
  auto* list = static_cast<HLList*>(HAlloc(sizeof(HLList), 0, "HLListCreate,list (h_llist)"));
  if (!list) return nullptr;
  list->elemSize = elemSize;
  list->create = create ? create : DefLinkCreate;
  list->compare = compare ? compare : DefLinkCompare;
  list->destroy = destroy ? destroy : DefLinkDestroy;
  list->data = data ? data : DefLinkData;
  list->elemCompare = elemCompare;
  list->flags = kHLListEmpty | (sorted ? kHLListSorted : 0);
  return list;
}

int HLListEmpty(HLList* list) {
  if (!list) return 0;
  if (list->head) {
    HLLNode* node = list->head;
    // Opening the circle lets the walk end at null. The successor is read before destroy, because
    // destroy may free the node.
    list->tail->next = nullptr;
    for (int place = 0; node; ++place) {
      HLLNode* next = node->next;
      list->destroy(list, node, place);
      node = next;
    }
  }
  list->head = list->tail = list->cursorNode = nullptr;
  list->count = 0;
  list->cursorIndex = 0;
  list->flags |= kHLListEmpty;
  return 1;
}

int HLListDestroy(HLList* list) {
  if (!list) return 0;
  HLListEmpty(list);
  HFree(list, "HLListDestroy,list (h_llist)");
  return 1;
}

int HLListAppend(HLList* list, const void* data) {
  if (!list) return -1;
  HLLNode* node = list->create(list, data, list->count);
  if (node) {
    const bool wasEmpty = list->head == nullptr;
    Link(list, node, list->count);
    // Appending moves no existing index, so the cursor needs setting only when the first node
    // arrives.
    if (wasEmpty) ResetCursor(list);
  }
  return list->count - 1;
}

int HLListInsert(HLList* list, int index, const void* data) {
  if (!list) return -1;
  // An index outside the list means append; this includes index = count, which HLListInsertPos
  // returns for a key beyond the tail.
  if (index < 0 || index >= list->count) return HLListAppend(list, data);
  HLLNode* node = list->create(list, data, index);
  if (!node) return -1;
  Link(list, node, index);
  ResetCursor(list);
  return index;
}

int HLListAdd(HLList* list, const void* data) {
  if (!list) return -1;
  if (!IsSorted(list)) return HLListAppend(list, data);
  return HLListInsert(list, HLListInsertPos(list, data), data);
}

int HLListDelete(HLList* list, int index) {
  if (!list || index < 0 || index >= list->count) return 0;
  // Unlinked first, so the destroy callback meets a consistent list that no longer holds the node.
  HLLNode* node = Unlink(list, index);
  list->destroy(list, node, index);
  return 1;
}

// Returns the node at index, or the tail for -1, and leaves the cursor there. With the cursor at
// 4, index 6 takes two steps; index 2 restarts from the head, since the links only run forward.
HLLNode* HLListGetNode(HLList* list, int index) {
  if (!list || index < -1 || index >= list->count || !list->head) return nullptr;
  if (index == -1) {
    list->cursorNode = list->tail;
    list->cursorIndex = list->count - 1;
    return list->tail;
  }
  if (!list->cursorNode || index < list->cursorIndex) ResetCursor(list);
  while (list->cursorIndex < index) {
    list->cursorNode = list->cursorNode->next;
    ++list->cursorIndex;
  }
  return list->cursorNode;
}

void* HLListGet(HLList* list, int index) {
  HLLNode* node = HLListGetNode(list, index);
  return node ? list->data(list, node) : nullptr;
}

// Gives the position of the first element not below the key, so a duplicate goes in front of its
// equals: in 3, 5, 5, 8 key 5 gives 1 and key 9 gives 4. Testing the tail first spares the walk
// when keys arrive in ascending order.
int HLListInsertPos(HLList* list, const void* key) {
  if (!list || !key || list->count == 0) return 0;
  if (list->compare(list, key, list->tail) > 0) return list->count;
  int index = 0;
  for (HLLNode* node = list->head; index < list->count; node = node->next, ++index)
    if (list->compare(list, key, node) <= 0) break;
  return index;
}

// Searches once round the circle from start, which wraps (start 7 of 5 nodes is 2). In sorted 10,
// 20, 30, 40, 50 with start 3 and key 20, the key is below 40, so node 4 is counted as visited and
// the search resumes at the head, finding index 1. A miss also leaves *index at 0, so only the
// returned node tells whether the key was found.
HLLNode* HLListFind(HLList* list, const void* key, int start, int* index) {
  if (index) *index = 0;
  // An empty list has no node to start from.
  if (!list || list->count == 0) return nullptr;
  int i = (start < 0 ? 0 : start) % list->count;
  HLLNode* node = HLListGetNode(list, i);
  for (int visited = 0; visited < list->count;) {
    const int result = list->compare(list, key, node);
    if (result == 0) {
      if (index) *index = i;
      return node;
    }
    ++visited;
    if (IsSorted(list) && result < 0) {
      // The key lies before this node: the rest up to the tail cannot hold it.
      visited += list->count - 1 - i;
      node = list->head;
      i = 0;
    } else {
      node = node->next;
      i = i + 1 == list->count ? 0 : i + 1;
    }
  }
  return nullptr;
}

// The target index counts positions after the removal: moving 0 to 2 in A, B, C, D gives B, C, A,
// D. A sorted list is not re-sorted.
int HLListMove(HLList* list, int from, int to) {
  if (!list || from == to || from < 0 || to < 0 || from >= list->count || to >= list->count) return -1;
  HLLNode* node = Unlink(list, from);
  Link(list, node, to);
  ResetCursor(list);
  return to;
}

// Appends even to a sorted destination, keeping the source order. The source nodes are read
// through the destination's data function, so both lists must lay out their nodes alike.
int HLListCopy(HLList* destination, HLList* source) {
  if (!destination || !source || !destination->data) return 0;
  HLLNode* node = source->head;
  for (int i = 0; i < source->count; ++i, node = node->next)
    HLListAppend(destination, destination->data(destination, node));
  return 1;
}

int HLListCompare(HLList* a, HLList* b) {
  if (!a || !b) return 0;
  const int shorter = a->count < b->count ? a->count : b->count;
  HLLNode* nodeA = a->head;
  HLLNode* nodeB = b->head;
  for (int i = 0; i < shorter; ++i, nodeA = nodeA->next, nodeB = nodeB->next)
    if (int result = a->compare(a, nodeA, nodeB)) return result;
  if (a->count == b->count) return 0;
  return a->count > b->count ? 1 : -1;
}

HLList* HLListClone(HLList* list) {
  if (!list) return nullptr;
  HLList* clone = HLListCreate(list->elemSize, list->create, list->compare, list->elemCompare, list->destroy,
                               list->data, IsSorted(list));
  if (clone) HLListCopy(clone, list);
  return clone;
}
