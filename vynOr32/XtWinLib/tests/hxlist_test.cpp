/*
 * Tests the list manager, an array of named lists whose ids are positions counting from 1, and the
 * stored data of the drop and entry cell kinds. Lists are added by name, found, deleted, saved to
 * a memory stream and loaded again. The expected blocks are laid out by hand except for the items,
 * whose bytes come from HDLSave through ItemBytes. These tests therefore fix the order and framing
 * of the lists, not the item format.
 */
#include <gtest/gtest.h>

#include <string>

#include "XtWinLibTesting.h"
#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxlist.h"

namespace {

using namespace xtwinlib_test;

struct Manager {
  HArray* lists = HXListMgrNew();
  Manager() = default;
  Manager(const Manager&) = delete;
  // The lists are purged first because they are reached through the array that HAFree then
  // releases.
  ~Manager() {
    HXListPurge(lists);
    HAFree(lists);
  }
  // Adds a list of the items; the manager takes them over.
  WORD Add(LPCWSTR name, std::initializer_list<LPCWSTR> items) {
    HXList* list = HXListCreate(name, FALSE, 0);
    for (LPCWSTR item : items) HDLAdd(&list->items, -1, item, nullptr);
    const WORD id = HXListAdd(lists, list);
    // When the name already exists, HXListAdd returns the older list's id and does not take the
    // new items. The stored list1 pointer then differs from ours, and the items must be destroyed
    // here; otherwise they belong to the manager. The HXList itself is freed in both cases.
    if (HXListGet(lists, id)->items.list1 != list->items.list1) HDLDestroy(&list->items);
    XTFree(list);
    return id;
  }
};

// The stored items of a list without data, as the double list writes them.
Bytes ItemBytes(std::initializer_list<LPCWSTR> items) {
  HXList* list = HXListCreate(u"", FALSE, 0);
  for (LPCWSTR item : items) HDLAdd(&list->items, -1, item, nullptr);
  StreamPtr out(SNewMem(0, 64));
  HDLSave(&list->items, out.get());
  HDLDestroy(&list->items);
  XTFree(list);
  return BytesOf(out.get());
}

TEST(HXList, AnExistingNameGivesItsIdAndKeepsItsItems) {
  Manager manager;
  EXPECT_EQ(manager.Add(u"Modes", {u"Auto", u"Hand"}), 1);
  EXPECT_EQ(manager.Add(u"Modes", {u"Other"}), 1);
  EXPECT_EQ(HXListGet(manager.lists, 1)->items.list1->count, 2);
  EXPECT_EQ(HXListFind(manager.lists, u"Modes"), 1);
  // Names are matched by exact letter case.
  EXPECT_EQ(HXListFind(manager.lists, u"modes"), 0);
}

TEST(HXList, AFreedPositionIsTakenAgainAndTheBlockKeepsPositionOrder) {
  Manager manager;
  manager.Add(u"A", {u"a"});
  manager.Add(u"B", {u"b"});
  manager.Add(u"C", {u"c"});
  EXPECT_EQ(HXListDelete(manager.lists, 1), 1);
  // The position is already free, so there is nothing left to delete.
  EXPECT_EQ(HXListDelete(manager.lists, 1), 0);
  EXPECT_EQ(manager.Add(u"D", {u"d"}), 1);

  StreamPtr out(SNewMem(0, 64));
  ASSERT_EQ(HXListMgrSave(manager.lists, out.get()), 0);
  Lay expected;
  // Three lists follow, each as id, name and items. D was added last but took the freed position
  // 1, so it is written first.
  expected.w(3);
  WideString(expected.w(1), u"D").bytes(ItemBytes({u"d"}));
  WideString(expected.w(2), u"B").bytes(ItemBytes({u"b"}));
  WideString(expected.w(3), u"C").bytes(ItemBytes({u"c"}));
  EXPECT_EQ(BytesOf(out.get()), Bytes(expected));

  Manager loaded;
  SSeek(out.get(), 0);
  ASSERT_EQ(HXListMgrLoad(loaded.lists, out.get()), 0);
  EXPECT_EQ(HXListFind(loaded.lists, u"C"), 3);
  EXPECT_EQ(HXListFind(loaded.lists, u"D"), 1);
}

TEST(HXList, LoadKeepsSkippedPositionsFreeAndCutsLongNames) {
  Lay block;
  block.w(1);
  WideString(block.w(4), u"A name of more than thirty-one characters").bytes(ItemBytes({u"x"}));
  auto stream = StreamOf(block);
  Manager manager;
  ASSERT_EQ(HXListMgrLoad(manager.lists, stream.get()), 0);
  // Id 4 alone creates four positions; 1 to 3 stay free, with empty names.
  EXPECT_EQ(manager.lists->count, 4u);
  EXPECT_EQ(HXListGet(manager.lists, 1)->name[0], 0);
  // The name is cut to 31 characters, the last of them the space after "thirty-one".
  EXPECT_EQ(std::u16string(HXListGet(manager.lists, 4)->name), u"A name of more than thirty-one ");
}

TEST(HXList, LoadRefusesBadIdsAndCutLists) {
  const auto list = [](WORD id, LPCWSTR name) {
    Lay lay;
    WideString(lay.w(id), name).bytes(ItemBytes({u"i"}));
    return Bytes(lay);
  };
  // Two lists claim id 1.
  Bytes twice = Lay().w(2).bytes(list(1, u"A")).bytes(list(1, u"B"));
  Bytes cut = Lay().w(1).bytes(list(1, u"A"));
  cut.pop_back();
  // The others are id 0, an id one past the capacity, a list without its last byte, and a count of
  // two with one list behind it.
  const Bytes cases[] = {
      Lay().w(1).bytes(list(0, u"Zero")),
      Lay().w(1).bytes(list(static_cast<WORD>(HXListMgrCapacity() + 1), u"Far")),
      twice,
      cut,
      Lay().w(2).bytes(list(1, u"A")),
  };
  for (const Bytes& bytes : cases) {
    auto stream = StreamOf(bytes);
    Manager manager;
    EXPECT_NE(HXListMgrLoad(manager.lists, stream.get()), 0);
  }
}

TEST(HXList, EntryAndDropDataForms) {
  // Kind 100 stores listId, dropHeight, dropWidth, mode; a new cell drops 100 pixels.
  const HXCtlOps* drop = HXCtlGetOps(kHXKindDrop);
  ASSERT_NE(drop, nullptr);
  // Copying from nullptr gives the data of a new cell, which FreeData must release.
  auto* fresh = static_cast<HXDropData*>(drop->CopyData(nullptr));
  EXPECT_EQ(fresh->dropHeight, 100);
  EXPECT_EQ(fresh->listId, 0);
  fresh->listId = 7;
  fresh->mode = 2;
  StreamPtr out(SNewMem(0, 64));
  drop->SaveData(out.get(), fresh);
  EXPECT_EQ(BytesOf(out.get()), Bytes(Lay().w(7).w(100).w(0).w(2)));
  WORD value = 0;
  EXPECT_EQ(drop->GetProp(fresh, 64, &value), -10);
  drop->FreeData(fresh);

  const HXCtlOps* entry = HXCtlGetOps(kHXKindEntry);
  auto* data = static_cast<HXEntryData*>(entry->CopyData(nullptr));
  // A new entry cell has the largest WORD value as its length limit.
  EXPECT_EQ(data->maxLen, 65535);
  entry->FreeData(data);
}

}  // namespace
