/*
 * Checks how dependency nodes are linked and walked. The tests link nodes through Depends and read
 * both directions back as sets, so element order does not matter. The collecting walk also needs
 * the instance, whose haRecalc array it must leave empty.
 */
#include <gtest/gtest.h>

#include <set>

#include "vynor/XtWinLib/HArray.h"
#include "vynor/XtWinLib/hxnode.h"
#include "vynor/XtWinLib/hxwin.h"

namespace {

// Nodes A to E and an instance record with the walk's stack.
struct Nodes {
  HXNode* n[5];
  HXTblInfo instance{};
  Nodes() {
    for (WORD i = 0; i < 5; ++i) n[i] = HXNodeNew(i, 0);
    instance.haRecalc = HANew(sizeof(UINT_PTR), 0, 32, 1);
  }
  // A copy would free the same nodes and array twice.
  Nodes(const Nodes&) = delete;
  ~Nodes() {
    for (HXNode* node : n) HXNodeFree(node);
    HAFree(instance.haRecalc);
  }
  // Makes the node depend on the given precedents.
  int Depends(HXNode* node, std::initializer_list<HXNode*> precedents) {
    // A temporary list: it is freed right after the call, so the node's own precedents must not
    // rest on it.
    HXNodeList* list = nullptr;
    for (HXNode* p : precedents) HXNodeListAdd(&list, p);
    const int result = HXNodeSetPrecedents(node, list);
    HXNodeListFree(&list);
    return result;
  }
};

std::set<HXNode*> Members(HXNodeList* list) {
  std::set<HXNode*> nodes;
  for (; list; list = list->next) nodes.insert(list->node);
  return nodes;
}

TEST(HXNode, ListAddKeepsOneElementPerNode) {
  Nodes nodes;
  HXNodeList* list = nullptr;
  EXPECT_EQ(HXNodeListAdd(&list, nodes.n[0]), 0);
  EXPECT_EQ(HXNodeListAdd(&list, nodes.n[0]), 0);
  EXPECT_EQ(Members(list).size(), 1u);
  EXPECT_EQ(HXNodeListContains(&list, nodes.n[0]), 1);
  HXNodeListRemove(&list, nodes.n[0]);
  EXPECT_EQ(list, nullptr);
}

TEST(HXNode, CircularPrecedentsAreSkipped) {
  Nodes nodes;
  HXNode *a = nodes.n[0], *b = nodes.n[1];
  nodes.Depends(a, {a});
  EXPECT_EQ(a->precedents, nullptr);
  // B = A * 2, then A = B + 1.
  nodes.Depends(b, {a});
  // B already depends on A, so linking A to B would close a loop. B is left out, A ends with no
  // precedents, and the earlier link from B to A stays.
  nodes.Depends(a, {b});
  EXPECT_EQ(a->precedents, nullptr);
  EXPECT_EQ(Members(b->precedents), std::set<HXNode*>{a});
  EXPECT_EQ(Members(a->dependents), std::set<HXNode*>{b});
}

TEST(HXNode, AnEmptyPrecedentListUnlinksTheFormerPrecedents) {
  Nodes nodes;
  HXNode *a = nodes.n[0], *b = nodes.n[1], *c = nodes.n[2];
  nodes.Depends(c, {a, b});
  EXPECT_EQ(Members(a->dependents), std::set<HXNode*>{c});
  HXNodeSetPrecedents(c, nullptr);
  EXPECT_EQ(a->dependents, nullptr);
  EXPECT_EQ(b->dependents, nullptr);
  EXPECT_EQ(c->precedents, nullptr);
}

TEST(HXNode, CollectGathersTheEndsOfTheDependentChainsOnce) {
  Nodes nodes;
  HXNode *a = nodes.n[0], *b = nodes.n[1], *c = nodes.n[2], *d = nodes.n[3];
  // A -> B -> C and A -> D.
  nodes.Depends(b, {a});
  nodes.Depends(c, {b});
  nodes.Depends(d, {a});
  HXNodeList* pending = nullptr;
  // C has no dependents, so nothing is collected, not even C itself.
  EXPECT_EQ(HXNodeCollectDependents(&nodes.instance, c, &pending), 0);
  EXPECT_EQ(pending, nullptr);
  // B is passed through because C depends on it; only C and D end a chain.
  EXPECT_EQ(HXNodeCollectDependents(&nodes.instance, a, &pending), 0);
  EXPECT_EQ(Members(pending), (std::set<HXNode*>{c, d}));
  EXPECT_EQ(nodes.instance.haRecalc->count, 0u);
  HXNodeListFree(&pending);
  // A second walk over unchanged links succeeds but finds nothing new, although the first list has
  // been freed.
  EXPECT_EQ(HXNodeCollectDependents(&nodes.instance, a, &pending), 0);
  EXPECT_EQ(pending, nullptr);
  EXPECT_EQ(HXNodeCollectDependents(nullptr, a, &pending), -13);
}

}  // namespace
