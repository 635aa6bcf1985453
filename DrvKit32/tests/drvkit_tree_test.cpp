// The request tree's nodes: a node makes its children's map on first use, once, also when the
// main thread's advise and the driver thread's reads ask for it at the same moment; its first
// child is the one that a walk meets first.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "DrvKit32/DrvNodes.h"

namespace {

TEST(DrvKitTree, TwoThreadsAskingForTheChildrenAtOnceGetTheSameMap) {
  for (int nRound = 0; nRound < 50; ++nRound) {
    CDrvNode node(DRV_NODE_AREA);
    std::atomic<bool> bGo{false};
    CMapPtrToPtrSync* pOther = nullptr;
    std::thread other([&] {
      while (!bGo.load()) std::this_thread::yield();
      pOther = &node.Children();
    });
    bGo = true;
    CMapPtrToPtrSync* pMine = &node.Children();
    other.join();
    ASSERT_EQ(pMine, pOther) << nRound;
    node.Children().SetAt(CDrvNode::KeyOf(5), new CDrvNode(DRV_NODE_VALUE));
    EXPECT_NE(node.Child(5), nullptr);
    EXPECT_EQ(node.Child(6), nullptr);
    EXPECT_EQ(node.FirstChild(), node.Child(5));
  }
}

// The first child is the one that a walk over the children meets first, in a big area too.
TEST(DrvKitTree, TheFirstChildIsTheFirstThatAWalkMeets) {
  for (DWORD dwCount : {1u, 63u, 64u, 10000u}) {
    CDrvNode area(DRV_NODE_AREA);
    for (DWORD dwKey = dwCount; dwKey > 0; --dwKey)
      area.Children().SetAt(CDrvNode::KeyOf(2 * dwKey), new CDrvNode(DRV_NODE_BLOCK));
    const auto entries = area.Children().Snapshot();
    ASSERT_EQ(entries.size(), dwCount);
    EXPECT_EQ(area.FirstChild(), static_cast<CDrvNode*>(entries.front().second)) << dwCount;
  }
}

TEST(DrvKitTree, ANodeWithoutChildrenFindsNone) {
  CDrvNode leaf(DRV_NODE_VALUE);
  EXPECT_EQ(leaf.Child(0), nullptr);
  EXPECT_EQ(leaf.FirstChild(), nullptr);
}

}  // namespace
