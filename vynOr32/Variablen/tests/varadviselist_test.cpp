// The variable's advise list: order, positions that outlive the removal of other entries, the
// walk that removes entries behind it, the node held in the list itself, and the lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "vynor/Variablen/VarAdviseList.h"

namespace {

// Stand-ins for the connections; the list only compares and hands back their addresses.
class Entry : public CObject {};
Entry g_entries[5];
CObject* const A = &g_entries[0];
CObject* const B = &g_entries[1];
CObject* const C = &g_entries[2];
CObject* const D = &g_entries[3];
CObject* const E = &g_entries[4];

std::vector<CObject*> Entries(const CVarAdviseList& list) {
  std::vector<CObject*> entries;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) entries.push_back(list.GetNext(pos));
  return entries;
}

CVarAdviseList& Fill(CVarAdviseList& list, const std::vector<CObject*>& entries) {
  for (CObject* pEntry : entries) list.AddTail(pEntry);
  return list;
}

bool ThrowsInvalidArgument(const std::function<void()>& fn) {
  try {
    fn();
  } catch (CException* pException) {
    const bool bInvalidArgument = pException->IsKindOf(RUNTIME_CLASS(CInvalidArgException));
    pException->Delete();
    return bInvalidArgument;
  }
  return false;
}

TEST(VarAdviseList, EntriesWalkInTheOrderTheyWereAdded) {
  CVarAdviseList list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  EXPECT_EQ(list.Find(A), nullptr);
  const POSITION posA = list.AddTail(A);
  EXPECT_EQ(list.GetHeadPosition(), posA);
  EXPECT_EQ(list.GetHead(), A);
  const POSITION posB = list.AddTail(B);
  list.AddTail(nullptr);
  const POSITION posC = list.AddTail(C);
  EXPECT_EQ(list.GetCount(), 4);
  EXPECT_FALSE(list.IsEmpty());
  EXPECT_EQ(Entries(list), (std::vector<CObject*>{A, B, nullptr, C}));
  EXPECT_EQ(list.Find(A), posA);
  EXPECT_EQ(list.Find(B), posB);
  EXPECT_EQ(list.Find(C), posC);
  EXPECT_EQ(list.Find(D), nullptr);
  list.SetAt(posB, D);
  EXPECT_EQ(Entries(list), (std::vector<CObject*>{A, D, nullptr, C}));
  EXPECT_EQ(list.Find(B), nullptr);
  // The first of equal entries.
  list.AddTail(D);
  EXPECT_EQ(list.Find(D), posB);
}

TEST(VarAdviseList, RemovingAnEntryKeepsTheOthersPositionsAndOrder) {
  struct Case {
    std::vector<CObject*> entries;
    size_t nRemoved;
    std::vector<CObject*> left;
  } cases[] = {
      {{A}, 0, {}},
      {{A, B}, 0, {B}},
      {{A, B}, 1, {A}},
      {{A, B, C}, 0, {B, C}},
      {{A, B, C}, 1, {A, C}},
      {{A, B, C}, 2, {A, B}},
  };
  for (const Case& c : cases) {
    CVarAdviseList list;
    std::vector<POSITION> positions;
    for (CObject* pEntry : c.entries) positions.push_back(list.AddTail(pEntry));
    list.RemoveAt(positions[c.nRemoved]);
    EXPECT_EQ(Entries(list), c.left) << c.nRemoved << " of " << c.entries.size();
    EXPECT_EQ(list.GetCount(), static_cast<INT_PTR>(c.left.size()));
    for (size_t n = 0; n < c.entries.size(); ++n) {
      if (n == c.nRemoved) continue;
      POSITION pos = positions[n];
      EXPECT_EQ(list.GetNext(pos), c.entries[n]) << "position " << n << " after removing " << c.nRemoved;
    }
  }
}

// A walk that removes the entries it has just passed, as the delivery's purge does, sees every
// entry once whichever of them go.
TEST(VarAdviseList, AWalkRemovesTheEntriesBehindIt) {
  const std::vector<std::vector<CObject*>> cases = {
      {nullptr},
      {A, nullptr},
      {nullptr, A},
      {nullptr, nullptr, A},
      {A, nullptr, B, nullptr},
      {nullptr, A, nullptr, B, nullptr},
  };
  for (const std::vector<CObject*>& entries : cases) {
    CVarAdviseList list;
    Fill(list, entries);
    std::vector<CObject*> seen;
    std::vector<CObject*> kept;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
      const POSITION current = pos;
      CObject* pEntry = list.GetNext(pos);
      seen.push_back(pEntry);
      if (pEntry == nullptr)
        list.RemoveAt(current);
      else
        kept.push_back(pEntry);
    }
    EXPECT_EQ(seen, entries);
    EXPECT_EQ(Entries(list), kept);
    EXPECT_EQ(list.GetCount(), static_cast<INT_PTR>(kept.size()));
  }
}

// The node in the list itself takes an entry again once its own went: the order stays the
// order of adding, and the entries added meanwhile keep their positions.
TEST(VarAdviseList, TheListsOwnNodeTakesTheNextEntryOnceItIsFree) {
  CVarAdviseList list;
  const POSITION posA = list.AddTail(A);
  const POSITION posB = list.AddTail(B);
  list.RemoveAt(posA);
  const POSITION posC = list.AddTail(C);
  EXPECT_EQ(posC, posA);  // the node in the list
  EXPECT_EQ(Entries(list), (std::vector<CObject*>{B, C}));
  EXPECT_EQ(list.GetHead(), B);
  list.AddTail(D);
  list.RemoveAt(posB);
  list.AddTail(E);
  EXPECT_EQ(Entries(list), (std::vector<CObject*>{C, D, E}));
  list.RemoveAt(posC);
  EXPECT_EQ(Entries(list), (std::vector<CObject*>{D, E}));
  list.AddTail(A);
  EXPECT_EQ(Entries(list), (std::vector<CObject*>{D, E, A}));
  EXPECT_EQ(list.Find(A), posA);
}

TEST(VarAdviseList, AnEmptyListsHeadAndANullPositionAreRefused) {
  CVarAdviseList list;
  EXPECT_TRUE(ThrowsInvalidArgument([&] { list.GetHead(); }));
  POSITION pos = nullptr;
  EXPECT_TRUE(ThrowsInvalidArgument([&] { list.GetNext(pos); }));
  EXPECT_TRUE(ThrowsInvalidArgument([&] { list.RemoveAt(nullptr); }));
  CVarAdviseList other;
  const POSITION posOther = other.AddTail(A);
  list.AddTail(A);
  EXPECT_TRUE(ThrowsInvalidArgument([&] { list.RemoveAt(posOther); }));
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(other.GetCount(), 1);
}

// A one-way signal between the test's threads, waited for with a generous bound.
class Signal {
 public:
  void Set() { m_bSet = true; }
  bool IsSet() const { return m_bSet; }
  // Whether it was set within ten seconds.
  bool Wait() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_bSet) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

 private:
  std::atomic<bool> m_bSet{false};
};

// Takes the list on another thread, within a delivery of its own or not, and tells when it is
// about to and when it has: a Hold taken again by its own thread included.
std::jthread HoldElsewhere(const CVarAdviseList& list, bool bDelivering, Signal& aboutToHold, Signal& holds) {
  return std::jthread([&list, bDelivering, &aboutToHold, &holds] {
    std::optional<CVarAdviseList::DeliveryScope> delivery;
    if (bDelivering) delivery.emplace();
    aboutToHold.Set();
    const CVarAdviseList::Hold hold(list);
    const CVarAdviseList::Hold again(list);
    holds.Set();
  });
}

// The threads' checks of "not yet" pass also when the other thread has not come to its Hold.

// A held list, taken again by its holder, keeps another thread out until the holder lets it go,
// also a thread that delivers values and would otherwise take a free list without its lock.
TEST(VarAdviseList, AHeldListKeepsAnotherThreadOutUntilItIsLetGo) {
  for (const bool bDelivering : {false, true}) {
    CVarAdviseList list;
    Signal aboutToHold;
    Signal holds;
    std::jthread other;
    std::optional<CVarAdviseList::Hold> held(std::in_place, list);
    {
      const CVarAdviseList::Hold again(list);
    }
    other = HoldElsewhere(list, bDelivering, aboutToHold, holds);
    ASSERT_TRUE(aboutToHold.Wait()) << bDelivering;
    EXPECT_FALSE(holds.IsSet()) << bDelivering;
    held.reset();
    EXPECT_TRUE(holds.Wait()) << bDelivering;
  }
}

// While a thread delivers, another thread's Hold of a list waits until the delivery ends, also
// when that thread opened a delivery of its own, and also when the delivering thread's nested
// scope has ended. The delivering thread meanwhile holds that list and others, nested.
TEST(VarAdviseList, ADeliveryKeepsOtherThreadsOutUntilItEnds) {
  for (const bool bOtherDelivers : {false, true}) {
    CVarAdviseList list;
    CVarAdviseList another;
    Signal aboutToHold;
    Signal holds;
    std::jthread other;
    std::optional<CVarAdviseList::DeliveryScope> delivery(std::in_place);
    {
      const CVarAdviseList::DeliveryScope nested;
    }
    other = HoldElsewhere(list, bOtherDelivers, aboutToHold, holds);
    ASSERT_TRUE(aboutToHold.Wait()) << bOtherDelivers;
    {
      const CVarAdviseList::Hold hold(list);
      const CVarAdviseList::Hold again(list);
      const CVarAdviseList::Hold holdAnother(another);
    }
    EXPECT_FALSE(holds.IsSet()) << bOtherDelivers;
    delivery.reset();
    EXPECT_TRUE(holds.Wait()) << bOtherDelivers;
  }
}

// Deliveries one right after the other leave a thread that waits for one's end its turn.
TEST(VarAdviseList, AThreadWaitingForADeliveryGetsItsTurnBeforeTheNextOne) {
  CVarAdviseList list;
  Signal aboutToHold;
  Signal holds;
  std::jthread other;
  std::optional<CVarAdviseList::DeliveryScope> delivery(std::in_place);
  other = HoldElsewhere(list, false, aboutToHold, holds);
  ASSERT_TRUE(aboutToHold.Wait());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!holds.IsSet() && std::chrono::steady_clock::now() < deadline) {
    delivery.reset();
    delivery.emplace();
    const CVarAdviseList::Hold hold(list);
  }
  EXPECT_TRUE(holds.IsSet());
}

// A thread that held a list before a delivery began takes it again without waiting for the
// delivery's end.
TEST(VarAdviseList, AThreadTakesAgainAListItHeldBeforeADelivery) {
  CVarAdviseList list;
  Signal holds;
  Signal takeAgain;
  Signal tookAgain;
  Signal letGo;
  std::jthread other([&] {
    const CVarAdviseList::Hold hold(list);
    holds.Set();
    if (!takeAgain.Wait()) return;
    {
      const CVarAdviseList::Hold again(list);
    }
    tookAgain.Set();
    letGo.Wait();
  });
  ASSERT_TRUE(holds.Wait());
  const CVarAdviseList::DeliveryScope delivery;
  takeAgain.Set();
  EXPECT_TRUE(tookAgain.Wait());
  letGo.Set();
}

}  // namespace
