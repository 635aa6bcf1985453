// The variable's advise list: order, positions that outlive the removal of other entries, the
// walk that removes entries behind it, the node held in the list itself, and the lock.
#include <gtest/gtest.h>

#include <functional>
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

// The lock is taken again by the thread that holds it, and keeps another thread out meanwhile.
TEST(VarAdviseList, TheListsLockIsHeldByOneThreadAtATime) {
  CVarAdviseList list;
  CSingleLock outer(list, TRUE);
  {
    CSingleLock inner(list, TRUE);
    EXPECT_TRUE(inner.IsLocked());
  }
  bool bOtherGotIt = true;
  std::thread other([&] {
    CSingleLock attempt(list, FALSE);
    bOtherGotIt = attempt.Lock(0) != FALSE;
  });
  other.join();
  EXPECT_FALSE(bOtherGotIt);
  outer.Unlock();
  std::thread after([&] {
    CSingleLock attempt(list, FALSE);
    bOtherGotIt = attempt.Lock(0) != FALSE;
  });
  after.join();
  EXPECT_TRUE(bOtherGotIt);
}

// What another thread sees while the list is held directly or through CSingleLock, held by the
// ways in turn and nested: the two ways take one lock.
TEST(VarAdviseList, AHoldTakesTheLockThatCSingleLockTakes) {
  CVarAdviseList list;
  auto otherGetsIt = [&] {
    bool bGotIt = true;
    std::thread other([&] {
      CSingleLock attempt(list, FALSE);
      bGotIt = attempt.Lock(0) != FALSE;
    });
    other.join();
    return bGotIt;
  };
  {
    const CVarAdviseList::Hold hold(list);
    EXPECT_FALSE(otherGetsIt());
    CSingleLock inner(list, TRUE);
    EXPECT_TRUE(inner.IsLocked());
  }
  EXPECT_TRUE(otherGetsIt());
  {
    CSingleLock outer(list, TRUE);
    {
      const CVarAdviseList::Hold inner(list);
    }
    EXPECT_FALSE(otherGetsIt());
  }
  EXPECT_TRUE(otherGetsIt());
}

}  // namespace
