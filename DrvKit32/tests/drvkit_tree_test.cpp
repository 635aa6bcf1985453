// The request tree's nodes: a node makes its children's map on first use, once, also when the
// main thread's advise and the driver thread's reads ask for it at the same moment; its first
// child is the one that a walk meets first. A resolved path makes the node of a maker only when
// asked for; advised values hang under their station and block whatever order they come in, and
// carry their station's state.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "DrvKit32/DrvNodes.h"
#include "TestDriver.h"

namespace {

using drvtest::kArea;
using drvtest::TestDriver;

// Counts the nodes made and deleted.
int g_nMade = 0;
int g_nDeleted = 0;
class CountedNode : public CDrvNode {
 public:
  explicit CountedNode(DWORD dwKey) : CDrvNode(DRV_NODE_BLOCK), m_dwKey(dwKey) { ++g_nMade; }
  ~CountedNode() override { ++g_nDeleted; }
  DWORD m_dwKey;
};
CDrvNode* MakeCounted(DWORD dwKey) { return new CountedNode(dwKey); }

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

TEST(DrvKitTree, APathMakesTheNodeOfAMakerOnlyWhenAskedFor) {
  g_nMade = g_nDeleted = 0;
  {
    CDrvNodePath path;
    path.AppendMaker(7, &MakeCounted);
    path.AppendMaker(8, &MakeCounted);
    path.AppendMaker(9, &MakeCounted);
    path.Append(10, nullptr);
    ASSERT_EQ(path.GetCount(), 4);
    EXPECT_EQ(path.GetKey(0), 7u);
    EXPECT_EQ(path.GetKey(2), 9u);
    EXPECT_EQ(g_nMade, 0);
    EXPECT_EQ(path.GetNode(3), nullptr);

    // Asked for: made from the level's key, once.
    auto* pFirst = dynamic_cast<CountedNode*>(path.GetNode(0));
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pFirst->m_dwKey, 7u);
    EXPECT_EQ(path.GetNode(0), pFirst);
    EXPECT_EQ(g_nMade, 1);

    // Taken: made now and handed over; the level is empty afterwards.
    std::unique_ptr<CDrvNode> pTaken(path.TakeNode(1));
    ASSERT_NE(pTaken, nullptr);
    EXPECT_EQ(static_cast<CountedNode*>(pTaken.get())->m_dwKey, 8u);
    EXPECT_EQ(path.GetNode(1), nullptr);
    EXPECT_EQ(g_nMade, 2);

    // A level set over a maker forgets it.
    path.SetLevel(2, 11, nullptr);
    EXPECT_EQ(path.GetNode(2), nullptr);
    EXPECT_EQ(path.GetKey(2), 11u);
    EXPECT_EQ(g_nMade, 2);
    EXPECT_EQ(g_nDeleted, 0);
  }
  // The path deletes what it made and still holds; the taken node is the taker's.
  EXPECT_EQ(g_nDeleted, 2);
}

// A data type's set of values walks its values as a map of them would, with values far apart
// and close together in memory and some added twice; asked for its map, it hands them over in
// that order and keeps adding there.
TEST(DrvKitTree, AValueSetWalksAsAMapOfItsValuesWouldAndHandsThemOver) {
  for (size_t nCount : {1u, 17u, 40u, 300u, 1500u}) {
    SCOPED_TRACE(nCount);
    std::vector<std::unique_ptr<WS>> apart;
    std::vector<WS> together(nCount);
    std::vector<WS*> values;
    for (size_t n = 0; n < nCount; ++n) {
      apart.push_back(std::make_unique<WS>());
      values.push_back(n % 2 == 0 ? apart.back().get() : &together[n]);
    }
    CDrvValueSet set;
    CMapPtrToPtrSync map;
    auto addBoth = [&](WS* pValue) {
      const bool bNew = map.Find(pValue) == nullptr;
      EXPECT_EQ(set.AddValue(pValue), bNew);
      map.SetAt(pValue, CDrvNode::ValueLeaf());
    };
    auto walked = [](CDrvValueSet& from) {
      std::vector<WS*> met;
      from.AppendValues(met);
      return met;
    };
    auto expected = [&map] {
      std::vector<WS*> met;
      for (const auto& entry : map.Snapshot()) met.push_back(static_cast<WS*>(entry.first));
      return met;
    };
    for (size_t n = 0; n < nCount; ++n) {
      addBoth(values[n]);
      if (n % 3 == 0) addBoth(values[n / 2]);
    }
    EXPECT_EQ(walked(set), expected());
    CMapPtrToPtrSync& children = set.Children();
    EXPECT_EQ(&set.Children(), &children);
    EXPECT_EQ(children.GetCount(), map.GetCount());
    EXPECT_EQ(children.Snapshot(), map.Snapshot());
    WS later;
    addBoth(&later);
    addBoth(values[0]);
    EXPECT_EQ(walked(set), expected());
    EXPECT_EQ(children.Find(&later), CDrvNode::ValueLeaf());
  }
}

// The station, block and data-type node under which an advised channel hangs, or null.
CDrvNode* ValueParent(TestDriver& driver, DWORD dwStation, DWORD dwOffset) {
  CDrvArea* pArea = driver.FindArea(dwStation, kArea);
  CDrvNode* pBlock = pArea ? pArea->Child(dwOffset) : nullptr;
  return pBlock ? pBlock->Child(QV_TYPE_UINT) : nullptr;
}

TEST(DrvKitTree, AdvisedValuesHangUnderTheirStationAndBlockWhateverTheOrder) {
  struct Case {
    const char* pszName;
    std::vector<std::pair<DWORD, DWORD>> values;  // station, offset
  };
  const Case cases[] = {
      {"one block", {{4, 10}, {4, 10}, {4, 10}}},
      {"rising blocks", {{4, 10}, {4, 11}, {4, 12}}},
      {"blocks back and forth", {{4, 12}, {4, 10}, {4, 12}, {4, 11}, {4, 10}}},
      {"stations in turn", {{4, 10}, {5, 10}, {4, 10}, {5, 11}, {4, 11}}},
      {"station after station", {{4, 10}, {4, 11}, {5, 10}, {5, 11}, {6, 10}}},
  };
  for (const bool bMakers : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.pszName << (bMakers ? " with makers" : " with nodes"));
      TestDriver driver(2, 32);
      driver.m_bMakers = bMakers;
      std::set<DWORD> stations;
      std::set<std::pair<DWORD, DWORD>> blocks;
      DWORD dwChannel = 1;
      for (const auto& [dwStation, dwOffset] : c.values) {
        driver.AdviseWords(1, {dwOffset}, dwChannel++, 1, false, dwStation);
        stations.insert(dwStation);
        blocks.insert({dwStation, dwOffset});
      }
      // Only the nodes the tree lacked were made (the area is the framework's own).
      EXPECT_EQ(driver.m_nMade, bMakers ? static_cast<int>(stations.size() + blocks.size()) : 0);
      CSingleLock lock(&driver.ChannelSection(), TRUE);
      dwChannel = 1;
      for (const auto& [dwStation, dwOffset] : c.values) {
        WS* pValue = driver.FindChannel(dwChannel++);
        ASSERT_NE(pValue, nullptr);
        CDrvNode* pParent = ValueParent(driver, dwStation, dwOffset);
        ASSERT_NE(pParent, nullptr) << dwStation << "/" << dwOffset;
        // Its place holds the shared leaf, which the tree's end leaves alone (ASan watches).
        EXPECT_EQ(pParent->Children().Find(pValue), CDrvNode::ValueLeaf()) << dwStation << "/" << dwOffset;
        // In its own place only.
        for (const auto& [dwOtherStation, dwOtherOffset] : blocks) {
          if (dwOtherStation == dwStation && dwOtherOffset == dwOffset) continue;
          CDrvNode* pOther = ValueParent(driver, dwOtherStation, dwOtherOffset);
          ASSERT_NE(pOther, nullptr) << dwOtherStation << "/" << dwOtherOffset;
          EXPECT_EQ(pOther->Children().Find(pValue), nullptr);
        }
        // Advised again, the value is in the tree already and nothing is made.
        EXPECT_TRUE(driver.AdviseInTree(pValue, TRUE));
      }
      EXPECT_EQ(driver.m_nMade, bMakers ? static_cast<int>(stations.size() + blocks.size()) : 0);
      for (DWORD dwStation : stations) EXPECT_EQ(driver.FindStation(dwStation)->Children().GetCount(), 1);
    }
  }
}

// Values of two stations in turn, advised by two clients: switching one station off marks its
// values only, and back on clears them again.
TEST(DrvKitTree, AdvisedValuesCarryTheStateOfTheirStation) {
  for (const bool bMakers : {false, true}) {
    SCOPED_TRACE(bMakers ? "with makers" : "with nodes");
    TestDriver driver(2, 32);
    driver.m_bMakers = bMakers;
    for (DWORD dwCookie : {1u, 2u}) {
      driver.AdviseWords(dwCookie, {10}, 1, 1, false, 4);
      driver.AdviseWords(dwCookie, {10}, 2, 1, false, 5);
      driver.AdviseWords(dwCookie, {11}, 3, 1, false, 4);
      driver.AdviseWords(dwCookie, {11}, 4, 1, false, 5);
    }
    auto isOff = [&](DWORD dwChannel) {
      WS value;
      EXPECT_TRUE(driver.CopyChannel(dwChannel, value));
      return (value.GetStatus() & DrvBit(DRV_BIT_OFF)) != 0;
    };
    driver.SetStationActive(5, FALSE);
    driver.UpdateCycle();
    EXPECT_FALSE(isOff(1));
    EXPECT_TRUE(isOff(2));
    EXPECT_FALSE(isOff(3));
    EXPECT_TRUE(isOff(4));
    driver.SetStationActive(5, TRUE);
    driver.UpdateCycle();
    for (DWORD dwChannel : {1u, 2u, 3u, 4u}) EXPECT_FALSE(isOff(dwChannel)) << dwChannel;
  }
}

// The main thread advises new values, in new blocks of three stations, while the hardware thread
// reads the tree (ThreadSanitizer watches the pair): every value arrives in its place and is read.
TEST(DrvKitTree, ValuesAdvisedWhileTheHardwareThreadReadsAllArrive) {
  constexpr DWORD kValues = 120;
  for (const bool bMakers : {false, true}) {
    SCOPED_TRACE(bMakers ? "with makers" : "with nodes");
    TestDriver driver(2, 32);
    driver.m_bMakers = bMakers;
    std::atomic<bool> bDone{false};
    std::thread hardware([&] {
      while (!bDone) driver.UpdateCycle();
    });
    for (DWORD i = 0; i < kValues; ++i) driver.AdviseWords(1, {10 + i / 3}, i + 1, 1, false, 4 + i % 3);
    bDone = true;
    hardware.join();
    driver.UpdateCycle();
    for (DWORD i = 0; i < kValues; ++i) {
      const DWORD dwOffset = 10 + i / 3;
      WS value;
      ASSERT_TRUE(driver.CopyChannel(i + 1, value));
      EXPECT_EQ(value.COleVariantToDouble(), (dwOffset & 0xFF) | (dwOffset & 0xFF) << 8) << i;
      CSingleLock lock(&driver.ChannelSection(), TRUE);
      CDrvNode* pParent = ValueParent(driver, 4 + i % 3, dwOffset);
      ASSERT_NE(pParent, nullptr) << i;
      EXPECT_EQ(pParent->Children().Find(driver.FindChannel(i + 1)), CDrvNode::ValueLeaf()) << i;
    }
  }
}

}  // namespace
