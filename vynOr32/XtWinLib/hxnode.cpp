/*
 * Keeps the graph of which cells depend on which, for recalculation. Each link is stored twice, in
 * the precedent's list of dependents and in the dependent's list of precedents, and both sides
 * have to change together. HXNodeSetPrecedents replaces a node's precedents and refuses links that
 * would close a circle. HXNodeDetach first gathers the cells at the ends of the dependency chains
 * and then takes the node out of its neighbours' lists.
 */
#include "vynor/XtWinLib/hxnode.h"

#include <cstring>

#include "platform/ui.h"
#include "vynor/XtWinLib/HArray.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxprpmgr.h"

namespace {

constexpr const char* kTag = "HXNode (hxnode)";

void Push(HArray* stack, void* word) {
  const UINT_PTR value = reinterpret_cast<UINT_PTR>(word);
  HAPush(stack, &value);
}

// Null stands for an empty stack as well as for a pushed null.
void* Pop(HArray* stack) {
  const auto* slot = static_cast<const UINT_PTR*>(HAPop(stack));
  return slot ? reinterpret_cast<void*>(*slot) : nullptr;
}

// Drops the precedents that the new list no longer names.
void DropOldPrecedents(HXNode* node, HXNodeList* wanted) {
  for (HXNodeList* element = node->precedents; element && element->node;) {
    // Read first, because the removal below frees this element.
    HXNodeList* next = element->next;
    HXNode* precedent = element->node;
    if (!HXNodeListFind(wanted, precedent)) {
      // Both sides of the link go, this one while the precedent is still at hand.
      HXNodeListRemove(&precedent->dependents, node);
      HXNodeListRemove(&node->precedents, precedent);
    }
    element = next;
  }
}

int AddNewPrecedents(HXNode* node, HXNodeList* wanted) {
  for (HXNodeList* element = wanted; element && element->node; element = element->next) {
    HXNode* precedent = element->node;
    if (HXNodeListFind(node->precedents, precedent)) continue;
    // The precedent already depends on the node, or is the node itself, so the link would close a
    // circle. If B depends on A, naming B as a precedent of A only beeps; the rest of the list is
    // still linked.
    if (HXNodeIsDependent(node, precedent)) {
      MessageBeep(0);
      continue;
    }
    int result = HXNodeListAdd(&precedent->dependents, node);
    if (result == 0) result = HXNodeListAdd(&node->precedents, precedent);
    // Links made before the failure stay.
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace

HXNode* HXNodeNew(WORD col, WORD row) {
  auto* node = static_cast<HXNode*>(XTAlloc(sizeof(HXNode), 0, kTag));
  if (!node) return nullptr;
  node->col = col;
  node->row = row;
  return node;
}

// Frees the node and its list elements, not the nodes they name. Neighbours that still list this
// node have to be unlinked before.
int HXNodeFree(HXNode* node) {
  if (!node) return 0;
  HXNodeListFree(&node->dependents);
  HXNodeListFree(&node->precedents);
  XTFree(node, kTag);
  return 0;
}

int HXNodeListFree(HXNodeList** head) {
  for (HXNodeList* element = *head; element;) {
    HXNodeList* next = element->next;
    XTFree(element, kTag);
    element = next;
  }
  *head = nullptr;
  return 0;
}

// A node already listed is left alone and counts as success. New elements go to the front; -13
// means no memory.
int HXNodeListAdd(HXNodeList** head, HXNode* node) {
  if (HXNodeListFind(*head, node)) return 0;
  auto* element = static_cast<HXNodeList*>(XTAlloc(sizeof(HXNodeList), 0, kTag));
  if (!element) return -13;
  element->node = node;
  element->next = *head;
  *head = element;
  return 0;
}

int HXNodeListRemove(HXNodeList** head, HXNode* node) {
  // Walks the links rather than the elements, so the head needs no case of its own. A node not
  // found also gives 0.
  for (HXNodeList** link = head; *link; link = &(*link)->next) {
    if ((*link)->node != node) continue;
    HXNodeList* element = *link;
    *link = element->next;
    XTFree(element, kTag);
    return 0;
  }
  return 0;
}

HXNodeList* HXNodeListFind(HXNodeList* first, HXNode* node) {
  for (HXNodeList* element = first; element; element = element->next) {
    if (element->node == node) return element;
  }
  return nullptr;
}

int HXNodeListContains(HXNodeList** head, HXNode* node) { return HXNodeListFind(*head, node) ? 1 : 0; }

// Searches depth first through the dependents, counting the node itself. It ends because
// AddNewPrecedents lets no circle in.
int HXNodeIsDependent(HXNode* node, HXNode* other) {
  if (node == other) return 1;
  for (HXNodeList* element = node->dependents; element; element = element->next) {
    if (element->node && HXNodeIsDependent(element->node, other)) return 1;
  }
  return 0;
}

// A null list removes all precedents.
int HXNodeSetPrecedents(HXNode* node, HXNodeList* first) {
  if (!node) return 0;
  DropOldPrecedents(node, first);
  return AddNewPrecedents(node, first);
}

// Walks all dependents without recursion, on the instance's recalculation stack, and adds to
// pending only those that have no dependents themselves. With B and D depending on A, and C on B,
// pending gets C and D. The visited marks are left set for the caller.
int HXNodeCollectDependents(HXTblInfo* instance, HXNode* start, HXNodeList** pending) {
  HArray* stack = instance ? instance->haRecalc : nullptr;
  if (!stack) return -13;
  if (!start->dependents) return 0;
  const DWORD depth = stack->count;
  // The two nulls end the walk: popping them makes current null.
  Push(stack, nullptr);
  Push(stack, nullptr);
  HXNode* current = start;
  HXNodeList* element = start->dependents;
  while (current) {
    if (!element || !element->node) {
      // Popped in the reverse order of the pushes below: first the next element, then its owner.
      element = static_cast<HXNodeList*>(Pop(stack));
      current = static_cast<HXNode*>(Pop(stack));
      continue;
    }
    HXNode* dependent = element->node;
    if (dependent->flags & kHXNodeVisited) {
      element = element->next;
      continue;
    }
    dependent->flags |= kHXNodeVisited;
    if (!dependent->dependents) {
      HXNodeListAdd(pending, dependent);
      element = element->next;
      continue;
    }
    Push(stack, current);
    Push(stack, element->next);
    current = dependent;
    element = dependent->dependents;
  }
  // Gives the stack back as it was found, for entries that others have on it.
  stack->count = depth;
  return 0;
}

int HXNodeUnlinkDependents(HXTblInfo* instance, HXNode* node, HXNodeList** pending) {
  HXNodeCollectDependents(instance, node, pending);
  int result = 0;
  // Only the dependents' lists change; the node's own list of dependents stays.
  for (HXNodeList* element = node->dependents; element && result == 0; element = element->next) {
    if (element->node) result = HXNodeListRemove(&element->node->precedents, node);
  }
  return result;
}

int HXNodeDetach(HXSack sack, HXTblInfo* instance, HXNode* node, HXNodeList** pending) {
  if (node->dependents) HXNodeUnlinkDependents(instance, node, pending);
  if (node->precedents) HXNodeSetPrecedents(node, nullptr);
  // The node is not freed here, so the field is cleared in place rather than through SackSet.
  if (sack && SackHas(sack, kHXPropNode)) std::memset(SackField(sack, kHXPropNode), 0, sizeof(HXNode*));
  return 0;
}
