// Linked lists: positions, insertion and removal, search, and whole lists added to lists.
#include <gtest/gtest.h>

#include <vector>

#include "fwcoll_test_util.h"

namespace {

using IntList = CList<int, int>;

// GetNext returns the element at pos and then moves pos on, to null after the tail. An empty list
// starts with null, so the loop doesn't run.
template <class LIST>
auto Forward(const LIST& list) {
  std::vector<typename LIST::BASE_TYPE> out;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) out.push_back(list.GetNext(pos));
  return out;
}

// The same walk over the backward links. Comparing both directions finds a node that an insertion
// or removal has linked on one side only.
template <class LIST>
auto Backward(const LIST& list) {
  std::vector<typename LIST::BASE_TYPE> out;
  for (POSITION pos = list.GetTailPosition(); pos != nullptr;) out.push_back(list.GetPrev(pos));
  return out;
}

TEST(FwcollList, PositionsInsertAndRemove) {
  IntList list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
  POSITION p2 = list.AddTail(2);
  POSITION p1 = list.AddHead(1);
  POSITION p4 = list.AddTail(4);
  POSITION p3 = list.InsertBefore(p4, 3);
  POSITION p5 = list.InsertAfter(p4, 5);
  POSITION p0 = list.InsertBefore(nullptr, 0);  // null: at the head
  POSITION p6 = list.InsertAfter(nullptr, 6);   // null: at the tail
  EXPECT_EQ(Forward(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Backward(list), (std::vector<int>{6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(list.GetCount(), 7);
  EXPECT_EQ(list.GetSize(), 7);
  EXPECT_EQ(list.GetHeadPosition(), p0);
  EXPECT_EQ(list.GetTailPosition(), p6);
  // Positions stay valid while other nodes are inserted around them: p3 was obtained before three
  // of the insertions.
  EXPECT_EQ(list.GetAt(p3), 3);
  list.SetAt(p3, 33);
  // On a non-const list GetAt returns a reference, so the element can be changed in place.
  list.GetAt(p5) = 55;

  // The three removals cover the cases with different links to repair: no predecessor, no
  // successor, and neighbours on both sides. p0, p6 and p2 must not be used afterwards.
  list.RemoveAt(p0);  // head
  list.RemoveAt(p6);  // tail
  list.RemoveAt(p2);  // inside
  EXPECT_EQ(Forward(list), (std::vector<int>{1, 33, 4, 55}));
  EXPECT_EQ(Backward(list), (std::vector<int>{55, 4, 33, 1}));
  EXPECT_EQ(list.GetHead(), 1);
  EXPECT_EQ(list.GetTail(), 55);
  EXPECT_EQ(list.RemoveHead(), 1);
  EXPECT_EQ(list.RemoveTail(), 55);
  EXPECT_EQ(Forward(list), (std::vector<int>{33, 4}));
  // p3 still names its node after its neighbours were removed. A copy is walked because GetNext
  // changes the variable it is given.
  POSITION walk = p3;
  EXPECT_EQ(list.GetNext(walk), 33);
  EXPECT_EQ(walk, p4);
  EXPECT_EQ(list.GetNext(walk), 4);
  EXPECT_EQ(walk, nullptr);
  (void)p1;
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetTailPosition(), nullptr);
}

TEST(FwcollList, FindAndFindIndex) {
  IntList list;
  for (int v : {7, 8, 7, 9}) list.AddTail(v);
  const POSITION first = list.Find(7);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, list.GetHeadPosition());
  // The search starts after the given position, not at it; otherwise a loop over the matches would
  // find the first one forever.
  const POSITION second = list.Find(7, first);
  EXPECT_EQ(second, list.FindIndex(2));
  EXPECT_EQ(list.Find(7, second), nullptr);
  EXPECT_EQ(list.Find(5), nullptr);
  // Nothing follows the tail, so its own value 9 isn't found.
  EXPECT_EQ(list.Find(9, list.GetTailPosition()), nullptr);
  EXPECT_EQ(list.GetAt(list.FindIndex(3)), 9);
  // An index outside the list gives a null position instead of an exception, so callers have to
  // test for it before they use it.
  EXPECT_EQ(list.FindIndex(4), nullptr);
  EXPECT_EQ(list.FindIndex(-1), nullptr);

  CStringList texts;
  texts.AddTail(u"a");
  texts.AddTail(CString(u"b"));
  // Strings are compared by their text, with case, not by address.
  EXPECT_EQ(texts.Find(u"b"), texts.GetTailPosition());
  EXPECT_EQ(texts.Find(u"B"), nullptr);
}

TEST(FwcollList, WholeListsKeepTheirOrderAndMayBeTheListItself) {
  IntList list, other;
  for (int v : {1, 2}) list.AddTail(v);
  for (int v : {8, 9}) other.AddTail(v);
  // The other list goes in front as a block: 8, 9 stay in that order and aren't reversed, as
  // adding each to the head in turn would do.
  list.AddHead(&other);
  EXPECT_EQ(Forward(list), (std::vector<int>{8, 9, 1, 2}));
  list.AddTail(&other);
  EXPECT_EQ(Forward(list), (std::vector<int>{8, 9, 1, 2, 8, 9}));
  // The source grows while it is being copied, so the walk must stop at the original tail or
  // count. Going on until the position is null would never end.
  other.AddTail(&other);
  EXPECT_EQ(Forward(other), (std::vector<int>{8, 9, 8, 9}));
  IntList single;
  single.AddTail(5);
  // The same rule at the head: one element becomes two, not an endless row.
  single.AddHead(&single);
  EXPECT_EQ(Forward(single), (std::vector<int>{5, 5}));
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { list.AddTail(static_cast<IntList*>(nullptr)); }));
}

TEST(FwcollList, EmptyListsAndNullPositionsThrow) {
  IntList list;
  const IntList& c = list;
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { list.GetHead(); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { c.GetTail(); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { list.RemoveHead(); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { list.RemoveTail(); }));
  // GetNext takes its position by reference, so a variable is needed even for null.
  POSITION pos = nullptr;
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { list.GetNext(pos); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { list.GetAt(nullptr); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { list.RemoveAt(nullptr); }));
  EXPECT_TRUE(Throws<CInvalidArgException>([&] { list.SetAt(nullptr, 1); }));
  EXPECT_TRUE(list.IsEmpty());
}

TEST(FwcollList, NodesAreReusedAcrossManyOperations) {
  // The argument is the number of nodes allocated at a time. With 2, each round of 100 strings
  // needs many blocks, so allocation and reuse are both exercised.
  CStringList list(2);
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 100; ++i) list.AddTail(CString(u"text that needs its own storage, number ") + CString(u"x"));
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
      // The position is moved on before the node is removed, because a removed node can't be asked
      // for its successor. The last node is kept, as pos is null by then, which leaves a count of
      // 1.
      POSITION here = pos;
      list.GetNext(pos);
      if (pos != nullptr) list.RemoveAt(here);
    }
    EXPECT_EQ(list.GetCount(), 1);
    // Takes out the remaining node, so the next round starts with an empty list and can reuse the
    // nodes released here.
    list.RemoveHead();
  }
  EXPECT_TRUE(list.IsEmpty());
}

TEST(FwcollList, ObjectAndTypedPointerLists) {
  struct Item : CObject {};
  Item a, b;
  CObList obs;
  obs.AddTail(&a);
  obs.AddHead(&b);
  EXPECT_EQ(obs.Find(&a), obs.GetTailPosition());
  EXPECT_EQ(obs.GetHead(), &b);

  CTypedPtrList<CObList, Item*> items;
  items.AddTail(&a);
  items.AddTail(&b);
  POSITION pos = items.GetHeadPosition();
  Item* first = items.GetNext(pos);
  EXPECT_EQ(first, &a);
  // GetNext has moved pos on to the second node, so GetAt now gives b.
  EXPECT_EQ(items.GetAt(pos), &b);
  // Replaces the pointer held in the second node; the node stays and the count doesn't change.
  // Both nodes now hold the same object, and RemoveHead below takes out just one of them.
  items.SetAt(pos, &a);
  EXPECT_EQ(items.GetTail(), &a);
  EXPECT_EQ(items.RemoveHead(), &a);
  CTypedPtrList<CPtrList, Item*> ptrs;
  ptrs.AddHead(&b);
  EXPECT_EQ(ptrs.GetHead(), &b);
  // With one element the head is also the tail, so removing at the other end returns the same
  // pointer.
  EXPECT_EQ(ptrs.RemoveTail(), &b);
}

}  // namespace
