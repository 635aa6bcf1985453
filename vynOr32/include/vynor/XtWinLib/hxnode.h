// Formula dependency nodes of the spreadsheet table: per cell, the nodes its formula refers to
// (precedents) and the nodes whose formulas refer to it (dependents). Storing precedents
// refuses circular references; the dependent walk gathers the cells to recalculate.
#pragma once

#include "platform/types.h"

struct HXNodeList;
struct HXTblInfo;

struct HXNode {
  WORD col;  // internal column index (behind the column map)
  WORD row;
  WORD flags;  // bit 0: visited by the dependent walk
  HXNodeList* dependents;
  HXNodeList* precedents;
};

// One element of a node list; a list is held by the address of its head.
struct HXNodeList {
  HXNodeList* next;
  HXNode* node;
};

constexpr WORD kHXNodeVisited = 0x0001;

HXNode* HXNodeNew(WORD col, WORD row);
int HXNodeFree(HXNode* node);
int HXNodeListFree(HXNodeList** head);
// 0 when added (at the front) or already present; -13 when memory is short.
int HXNodeListAdd(HXNodeList** head, HXNode* node);
int HXNodeListRemove(HXNodeList** head, HXNode* node);
HXNodeList* HXNodeListFind(HXNodeList* first, HXNode* node);
int HXNodeListContains(HXNodeList** head, HXNode* node);
// 1 when other is node or can be reached from node through dependents.
int HXNodeIsDependent(HXNode* node, HXNode* other);
// Makes the node's precedents the nodes of the list; a circular one beeps and is skipped.
int HXNodeSetPrecedents(HXNode* node, HXNodeList* first);
// Adds the end points of the dependent chains from node to the list; -13 without a stack.
int HXNodeCollectDependents(HXTblInfo* instance, HXNode* node, HXNodeList** pending);
int HXNodeUnlinkDependents(HXTblInfo* instance, HXNode* node, HXNodeList** pending);
// Unlinks the node of a cell and writes 0 into the sack's property 6 (in place).
int HXNodeDetach(BYTE* sack, HXTblInfo* instance, HXNode* node, HXNodeList** pending);
