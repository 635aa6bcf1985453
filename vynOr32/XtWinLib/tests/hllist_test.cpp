/*
 * Checks the linked list of HLList.h, a ring whose tail points back to the head and which
 * remembers the node last visited as a cursor. IntList and an owning pointer build the lists, and
 * Ints and Texts read them back by index so that a whole order can be compared at once. Since
 * reading by index moves the cursor, a check on the cursor has to come before such a read. Many
 * cases also look at head, tail and the empty flag, because an edit at either end has to keep them
 * in step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vynor/XtWinLib/HLList.h"
#include "vynor/XtWinLib/HTypes.h"

namespace {

struct ListFree {
  void operator()(HLList* list) const { HLListDestroy(list); }
};
using ListPtr = std::unique_ptr<HLList, ListFree>;

// Elements are handed over by address with the size of an int. With sorted set, HLListAdd places
// each value by comparison instead of at the end, so 9, 1, 5, 3 reads back as 1, 3, 5, 9.
ListPtr IntList(std::initializer_list<int> values, bool sorted = false) {
  ListPtr list(HLListCreate(sizeof(int), nullptr, nullptr, HCmpLong, nullptr, nullptr, sorted));
  for (int v : values) HLListAdd(list.get(), &v);
  return list;
}

// Leaves the cursor on the last element; an empty list gives an empty vector.
std::vector<int> Ints(HLList* list) {
  std::vector<int> out;
  for (int i = 0; i < list->count; ++i) out.push_back(*static_cast<int*>(HLListGet(list, i)));
  return out;
}

// For lists of texts, where the element data is itself the zero-terminated string. The strings are
// copied, so the result does not depend on the list's lifetime.
std::vector<std::u16string> Texts(HLList* list) {
  std::vector<std::u16string> out;
  for (int i = 0; i < list->count; ++i) out.emplace_back(static_cast<char16_t*>(HLListGet(list, i)));
  return out;
}

TEST(HLList, PositionsWalkFromTheCursorAndMinusOneIsTheTail) {
  ListPtr list = IntList({10, 11, 12, 13, 14});
  // With five elements the valid positions are 0 to 4, plus -1 for the tail; 5 and -2 are the
  // nearest values outside.
  EXPECT_EQ(HLListGetNode(list.get(), 5), nullptr);
  EXPECT_EQ(HLListGetNode(list.get(), -2), nullptr);
  EXPECT_EQ(HLListGetNode(list.get(), -1), list->tail);
  EXPECT_EQ(list->cursorIndex, 4);
  EXPECT_EQ(*static_cast<int*>(HLListGet(list.get(), 1)), 11);  // behind the cursor: from the head
  EXPECT_EQ(list->cursorIndex, 1);
  // Position 3 lies ahead of the cursor at 1, so this covers the walk onwards, after the restart
  // from the head above.
  EXPECT_EQ(*static_cast<int*>(HLListGet(list.get(), 3)), 13);
  EXPECT_EQ(list->tail->next, list->head);
}

TEST(HLList, InsertBeforeAnIndexOrAppend) {
  ListPtr list = IntList({1, 2, 3});
  const int four = 4, zero = 0, half = 5;
  // An index equal to the count appends, and the result is the index of the new element.
  EXPECT_EQ(HLListInsert(list.get(), 3, &four), 3);
  EXPECT_EQ(HLListInsert(list.get(), 0, &zero), 0);
  EXPECT_EQ(list->tail->next, list->head);
  EXPECT_EQ(*static_cast<int*>(DefLinkData(list.get(), list->head)), 0);
  // The list is 0, 1, 2, 3, 4 by now; the 5 goes in front of the 2 and everything from there moves
  // up by one.
  EXPECT_EQ(HLListInsert(list.get(), 2, &half), 2);
  EXPECT_EQ(Ints(list.get()), (std::vector<int>{0, 1, 5, 2, 3, 4}));
  EXPECT_EQ(HLListInsert(nullptr, 0, &zero), -1);
  EXPECT_EQ(HLListAppend(nullptr, &zero), -1);
}

TEST(HLList, DeletingTheLastNodeEmptiesTheList) {
  ListPtr list = IntList({7});
  // Index 1 is one past the single element, so nothing is deleted and the answer is 0, unlike the
  // -1 of a failed insert.
  EXPECT_EQ(HLListDelete(list.get(), 1), 0);
  EXPECT_EQ(HLListDelete(list.get(), 0), 1);
  EXPECT_EQ(list->head, nullptr);
  EXPECT_EQ(list->tail, nullptr);
  EXPECT_TRUE(list->flags & kHLListEmpty);
  const int key = 3;
  // In an empty list the place for a new key is index 0, found without a node to compare with.
  EXPECT_EQ(HLListInsertPos(list.get(), &key), 0);

  ListPtr three = IntList({1, 2, 3});
  EXPECT_EQ(HLListDelete(three.get(), 2), 1);  // the tail goes back to its predecessor
  EXPECT_EQ(*static_cast<int*>(DefLinkData(three.get(), three->tail)), 2);
  EXPECT_EQ(HLListDelete(three.get(), 0), 1);  // the head moves on
  EXPECT_EQ(Ints(three.get()), (std::vector<int>{2}));
  EXPECT_EQ(three->tail->next, three->head);
  EXPECT_FALSE(three->flags & kHLListEmpty);
}

TEST(HLList, ASortedStringListPutsEqualTextsBeforeTheOlderOnes) {
  ListPtr list(HLListCreate(kHLListStrings, nullptr, nullptr, nullptr, nullptr, nullptr, TRUE));
  // Texts are passed directly, not by the address of a pointer. Case is ignored in the order, so
  // "ABC" equals "abc" and, being added later, lands in front of it.
  for (const char16_t* text : {u"mid", u"abc", u"zulu", u"ABC"}) HLListAdd(list.get(), text);
  EXPECT_EQ(Texts(list.get()), (std::vector<std::u16string>{u"ABC", u"abc", u"mid", u"zulu"}));
  int index = -1;
  HLLNode* node = HLListFind(list.get(), u"MID", 0, &index);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(index, 2);
  // "aaa" sorts before the whole list. The search fails, yet the index is set to 0, the place
  // where the key would belong.
  EXPECT_EQ(HLListFind(list.get(), u"aaa", 3, &index), nullptr);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(DefLinkCompare(list.get(), nullptr, node), -1);
}

TEST(HLList, FindWrapsFromTheStartAndOnAnEmptyListAnswersNull) {
  ListPtr list = IntList({5, 6, 5, 8});
  const int five = 5, eight = 8;
  int index = -1;
  // The search starts at index 1, so it passes over the 5 at index 0 and finds the one at index 2.
  EXPECT_NE(HLListFind(list.get(), &five, 1, &index), nullptr);
  EXPECT_EQ(index, 2);
  EXPECT_NE(HLListFind(list.get(), &five, 7, &index), nullptr);  // 7 mod 4 = 3, wraps to 0
  EXPECT_EQ(index, 0);
  EXPECT_NE(HLListFind(list.get(), &eight, -3, &index), nullptr);
  EXPECT_EQ(index, 3);

  ListPtr empty = IntList({});
  index = -1;
  EXPECT_EQ(HLListFind(empty.get(), &five, 0, &index), nullptr);
  EXPECT_EQ(index, 0);
  // A start other than 0 cannot be reduced modulo a count of 0, so the empty list must be answered
  // before the wrap. The index pointer may be null.
  EXPECT_EQ(HLListFind(empty.get(), &five, 3, nullptr), nullptr);
}

TEST(HLList, ASortedSearchRestartsAtTheHeadWhenTheKeyLiesBefore) {
  ListPtr list = IntList({9, 1, 5, 3}, true);
  EXPECT_EQ(Ints(list.get()), (std::vector<int>{1, 3, 5, 9}));
  const int three = 3, four = 4;
  int index = -1;
  // The start, index 2, holds 5, which is already greater than 3; without going back to the head
  // the 3 at index 1 would be missed.
  EXPECT_NE(HLListFind(list.get(), &three, 2, &index), nullptr);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(HLListFind(list.get(), &four, 0, &index), nullptr);
}

TEST(HLList, MovesEndAtTheTargetIndex) {
  // The target is the index in the finished order: moving 1 to 3 takes out the 2 and leaves it at
  // index 3, giving 1, 3, 4, 2, 5. Equal or out-of-range indexes answer -1 and change nothing.
  struct Case {
    int from, to, result;
    std::vector<int> order;
  } cases[] = {
      {0, 4, 4, {2, 3, 4, 5, 1}},  // the old head ends last
      {4, 0, 0, {5, 1, 2, 3, 4}},
      {1, 3, 3, {1, 3, 4, 2, 5}},
      {3, 1, 1, {1, 4, 2, 3, 5}},
      {2, 2, -1, {1, 2, 3, 4, 5}},
      {0, 5, -1, {1, 2, 3, 4, 5}},
      {-1, 2, -1, {1, 2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    ListPtr list = IntList({1, 2, 3, 4, 5});
    // Puts the cursor in the middle before the move, so that a cursor left with a stale index
    // would show in the reads that follow.
    HLListGet(list.get(), 3);
    EXPECT_EQ(HLListMove(list.get(), c.from, c.to), c.result) << c.from << "→" << c.to;
    EXPECT_EQ(Ints(list.get()), c.order) << c.from << "→" << c.to;
    EXPECT_EQ(list->tail->next, list->head);
    EXPECT_EQ(HLListGetNode(list.get(), 4), list->tail);
  }
}

TEST(HLList, CopyCloneAndCompare) {
  ListPtr a = IntList({1, 2, 3});
  ListPtr clone(HLListClone(a.get()));
  EXPECT_EQ(Ints(clone.get()), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(clone->elemCompare, a->elemCompare);

  // Lists are compared node by node through a node-to-node compare callback.
  auto nodes = [](HLList* list, const void* key, HLLNode* node) {
    // The key is a node here, not element data, so both sides are unwrapped before the values are
    // compared.
    return HCmpLong(DefLinkData(list, static_cast<HLLNode*>(const_cast<void*>(key))), DefLinkData(list, node));
  };
  a->compare = nodes;
  EXPECT_EQ(HLListCompare(a.get(), clone.get()), 0);
  const int four = 4;
  HLListAppend(clone.get(), &four);
  // The first three values match and the shorter list counts as less.
  EXPECT_EQ(HLListCompare(a.get(), clone.get()), -1);
  ListPtr b = IntList({1, 0});
  EXPECT_EQ(HLListCompare(a.get(), b.get()), 1);

  // The first argument is the target, and the copy is appended to the elements it already has.
  EXPECT_EQ(HLListCopy(b.get(), a.get()), 1);
  EXPECT_EQ(Ints(b.get()), (std::vector<int>{1, 0, 1, 2, 3}));
  EXPECT_EQ(HLListCopy(nullptr, a.get()), 0);
  EXPECT_EQ(HLListEmpty(b.get()), 1);
  EXPECT_EQ(b->count, 0);
  EXPECT_EQ(HLListDestroy(nullptr), 0);
}

TEST(HLList, RefusesElementSizesBelowMinusOne) {
  // The refusal is a null result, so there is no list to destroy.
  EXPECT_EQ(HLListCreate(-2, nullptr, nullptr, nullptr, nullptr, nullptr, FALSE), nullptr);
}

}  // namespace
