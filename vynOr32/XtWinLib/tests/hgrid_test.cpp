// The grid's record data: field changes keep every cell's value and flag word, with and
// without the storage map, and grids copy with their records.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "vynor/XtWinLib/HGrid.h"

namespace {

// Lets a unique_ptr end a grid through HGridDestroy, so tests that stop early release it too.
struct GridFree {
  void operator()(HGrid* grid) const { HGridDestroy(grid); }
};
using GridPtr = std::unique_ptr<HGrid, GridFree>;

HGField* LongField(const char16_t* name) {
  return HGFieldCreate(name, 0, 40, 0, 'n', 'l', 0, 0, 0, 'e', 0, nullptr);
}
// The size is in bytes: 20 gives room for nine characters and a terminator.
HGField* TextField(const char16_t* name, int size) {
  return HGFieldCreate(name, 0, 40, 0, 's', 's', 0, 0, size, 'e', 0, nullptr);
}

// A grid with a 4-byte and a 20-byte field and records whose first value is its index + 100
// and whose text is "r<index>"; record 1's text cell is empty.
GridPtr TwoFieldGrid(DWORD flags = 0, int records = 3) {
  // The fields must come before the records, because they fix the record size. Here the number
  // takes bytes 0 to 3, the text 4 to 23, and the two flag words start at 24 and 26, 28 bytes in
  // all.
  GridPtr grid(HGridCreate(u"G", flags, 0, 0, 20, 35, 20, 0));
  HGAddField(grid.get(), LongField(u"Wert"));
  HGAddField(grid.get(), TextField(u"Name", 20));
  for (int r = 0; r < records; ++r) {
    // Starts as zeros, so flag words that are not set below read as 0.
    std::vector<BYTE> data(static_cast<size_t>(HGRecordSize(grid.get())));
    const LONG value = 100 + r;
    std::memcpy(data.data(), &value, 4);
    // Builds a single digit, so the record count must not exceed ten.
    const char16_t text[3] = {u'r', static_cast<char16_t>(u'0' + r), 0};
    std::memcpy(data.data() + 4, text, sizeof text);
    // Marks the cell as empty by its flag alone; the text "r1" stays in the slot and is still
    // compared later.
    if (r == 1) HGPutFlagWord(data.data() + 26, kHGCellEmpty);
    HLListAppend(grid->Recs, data.data());
  }
  return grid;
}

// Expects a valid field and record, since HGCellAddr gives null for others. The copy avoids
// reading a LONG straight out of a byte buffer.
LONG LongAt(HGrid* grid, int field, int record) {
  LONG value = 0;
  std::memcpy(&value, HGCellAddr(grid, field, record), sizeof value);
  return value;
}
std::u16string TextAt(HGrid* grid, int field, int record) {
  return reinterpret_cast<const char16_t*>(HGCellAddr(grid, field, record));
}
WORD FlagAt(HGrid* grid, int field, int record) { return HGGetFlagWord(HGCellFlags(grid, field, record)); }

// Field f of every record still holds the values TwoFieldGrid gave it.
void ExpectOriginalCells(HGrid* grid, int wert, int name) {
  // wert and name are the present indexes of the two fields, so callers pass the new ones after
  // each insert or move.
  for (int r = 0; r < HGRecordCount(grid); ++r) {
    EXPECT_EQ(LongAt(grid, wert, r), 100 + r) << r;
    EXPECT_EQ(TextAt(grid, name, r), std::u16string(u"r") + static_cast<char16_t>(u'0' + r)) << r;
    EXPECT_EQ(FlagAt(grid, wert, r), 0) << r;
    EXPECT_EQ(FlagAt(grid, name, r), r == 1 ? kHGCellEmpty : 0) << r;
  }
}

TEST(HGrid, RecordLayoutPutsTheFlagWordsBehindTheValueSlots) {
  GridPtr grid = TwoFieldGrid();
  EXPECT_EQ(HGRecordSize(grid.get()), 28);
  EXPECT_EQ(HGCellFlags(grid.get(), 1, 0) - HGGetRecData(grid.get(), 0), 26);
  EXPECT_EQ(HGCellAddr(grid.get(), 1, 0) - HGGetRecData(grid.get(), 0), 4);
  // Both indexes are one past the last, and either one alone is enough for a null address.
  EXPECT_EQ(HGCellAddr(grid.get(), 2, 0), nullptr);
  EXPECT_EQ(HGCellAddr(grid.get(), 0, 3), nullptr);
  ExpectOriginalCells(grid.get(), 0, 1);
}

TEST(HGrid, AddingAndInsertingFieldsKeepsEveryCell) {
  for (DWORD flags : {0u, kHGridReorder}) {
    GridPtr grid = TwoFieldGrid(flags);
    // Inserted at 0: the old field 0 value moves from 0 to 8 and its flag word from 24 to 34.
    ASSERT_EQ(HGInsertField(grid.get(), HGFieldCreate(u"D", 0, 40, 0, 'n', 'd', 0, 0, 0, 'e', 0, nullptr), 0), 0);
    // Value slots of 8 + 4 + 20 bytes plus three flag words of 2 bytes make 38.
    EXPECT_EQ(HGRecordSize(grid.get()), 38);
    EXPECT_EQ(HGCellAddr(grid.get(), 1, 0) - HGGetRecData(grid.get(), 0), 8);
    EXPECT_EQ(HGCellFlags(grid.get(), 1, 0) - HGGetRecData(grid.get(), 0), 34);
    ExpectOriginalCells(grid.get(), 1, 2);
    ASSERT_EQ(HGAddField(grid.get(), LongField(u"E")), 3);
    ExpectOriginalCells(grid.get(), 1, 2);
    for (int r = 0; r < 3; ++r)
      for (int f : {0, 3}) {
        // The new cells start out as zeros. Field 0 is a double, of which this reads the first
        // four bytes.
        EXPECT_EQ(LongAt(grid.get(), f, r), 0);
        EXPECT_EQ(FlagAt(grid.get(), f, r), 0);
      }
  }
}

TEST(HGrid, MovingFieldsTakesTheirCellsAlong) {
  for (DWORD flags : {0u, kHGridReorder}) {
    GridPtr grid = TwoFieldGrid(flags);
    HGAddField(grid.get(), LongField(u"Z"));
    // The order becomes Name, Z, Wert, and the result is the field's new index.
    ASSERT_EQ(HGMoveField(grid.get(), 0, 2), 2);
    EXPECT_EQ(HGGetField(grid.get(), 2)->lpName, std::u16string(u"Wert"));
    ExpectOriginalCells(grid.get(), 2, 0);
    // Now Name, Wert, Z. Wert is field 1 again, but with the map its value never left slot 0,
    // which is what the last check tells apart.
    ASSERT_EQ(HGMoveField(grid.get(), 2, 1), 1);
    ExpectOriginalCells(grid.get(), 1, 0);
    // A move to the same place and a move past the last field both give -1.
    EXPECT_EQ(HGMoveField(grid.get(), 1, 1), -1);
    EXPECT_EQ(HGMoveField(grid.get(), 0, 3), -1);
    // The map names the field of each slot; without it the slots follow the fields.
    EXPECT_EQ(HGFieldPos(grid.get(), 1), flags ? 0 : 1);
  }
}

TEST(HGrid, RemovingAFieldRemovesItsOwnFlagWord) {
  for (DWORD flags : {0u, kHGridReorder}) {
    GridPtr grid = TwoFieldGrid(flags);
    ASSERT_EQ(HGRemoveField(grid.get(), 0), 1);
    // 28 less the 4 byte value and its 2 byte flag word.
    EXPECT_EQ(HGRecordSize(grid.get()), 22);
    // Name is field 0 now and must have kept its own flag word. Had the wrong one been removed,
    // record 1 would no longer read as empty.
    for (int r = 0; r < 3; ++r) EXPECT_EQ(FlagAt(grid.get(), 0, r), r == 1 ? kHGCellEmpty : 0);
    EXPECT_EQ(TextAt(grid.get(), 0, 2), u"r2");
    EXPECT_EQ(HGRemoveField(grid.get(), 1), 0);
  }
}

TEST(HGrid, ACloneCarriesRecordsAndTheirFlags) {
  GridPtr grid = TwoFieldGrid(kHGridReorder);
  *HGRecFlags(HGGetRecord(grid.get(), 2)) = kHGRecNew;
  GridPtr clone(HGridClone(grid.get()));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(HGridCompare(grid.get(), clone.get()), 0);
  ASSERT_EQ(HGRecordCount(clone.get()), 3);
  ExpectOriginalCells(clone.get(), 0, 1);
  // The record's own flags are kept apart from the cell flags, so they need a check of their own.
  EXPECT_EQ(*HGRecFlags(HGGetRecord(clone.get(), 2)), kHGRecNew);
  EXPECT_EQ(clone->storageMap->count, 2);
}

// A field list that takes its first field only.
HLLCreateFn g_fieldCreate = nullptr;
// A create function gets no context of its own, so the real one is reached through the global.
// Null for index 1 acts as a failed creation.
HLLNode* TakeFirstOnly(HLList* list, const void* data, int index) {
  return index == 0 ? g_fieldCreate(list, data, index) : nullptr;
}

TEST(HGrid, ACopyMissingAFieldLeavesTheDestinationEmpty) {
  GridPtr source = TwoFieldGrid();
  GridPtr destination(HGridCreate(u"D", 0, 0, 0, 20, 35, 20, 0));
  // Saved before it is replaced, since TakeFirstOnly calls it for the first field.
  g_fieldCreate = destination->fields->create;
  destination->fields->create = TakeFirstOnly;
  // The first field is copied and the second fails. The result is 0, and the field already copied
  // must be gone as well.
  EXPECT_EQ(HGridCopy(destination.get(), source.get()), 0);
  EXPECT_EQ(HGFieldCount(destination.get()), 0);
  EXPECT_EQ(HGRecordCount(destination.get()), 0);
  EXPECT_EQ(HGRecordSize(destination.get()), 0);
}

TEST(HGrid, RecDataCopiesTheValueSlotsOnly) {
  GridPtr grid = TwoFieldGrid();
  // The filler shows what was written: the values end at byte 23, so byte 24, where the flag words
  // would start, must still be 0xAA.
  std::vector<BYTE> buffer(28, 0xAA);
  ASSERT_EQ(HGRecData(grid.get(), 2, buffer.data(), 0), 1);
  EXPECT_EQ(buffer[0], 102);
  EXPECT_EQ(buffer[24], 0xAA);
  // The other three bytes of the value are 0, because 102 fits into one, so the LONG written back
  // is 7.
  buffer[0] = 7;
  ASSERT_EQ(HGRecData(grid.get(), 2, buffer.data(), 1), 1);
  EXPECT_EQ(LongAt(grid.get(), 0, 2), 7);
  EXPECT_EQ(HGRecData(grid.get(), 3, buffer.data(), 0), 0);
  EXPECT_EQ(HGRecData(grid.get(), 0, nullptr, 0), 0);
}

TEST(HGrid, TheStashFindsGridsByKindAndNameWithoutRegardToCase) {
  const BYTE block[136] = {7};
  // release() hands the grid over to the stash, so no GridPtr may still own it.
  ASSERT_GE(HGStash(TwoFieldGrid().release(), 2, u"Rezepte", block), 0);
  ASSERT_GE(HGStash(TwoFieldGrid().release(), 3, u"Rezepte", nullptr), 0);
  int index = -1;
  GridLink* found = GetStashed(3, u"REZEPTE", &index);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->kind, 3u);
  EXPECT_EQ(GetStashed(2, u"rezepte", nullptr)->block[0], 7);
  EXPECT_EQ(GetStashed(2, u"Plan", nullptr), nullptr);
  // The list's data is a copy of the entry's grid.
  GridPtr copy(static_cast<HGrid*>(HLListGet(HGStashList(), index)));
  EXPECT_EQ(HGridCompare(copy.get(), found->grid), 0);
  EXPECT_NE(copy.get(), found->grid);
  EXPECT_EQ(HGUnstash(2, u"Rezepte"), 1);
  // The entry is gone, so a second removal finds nothing. The grid of kind 3 with the same name is
  // not affected.
  EXPECT_EQ(HGUnstash(2, u"Rezepte"), 0);
  EXPECT_EQ(HGUnstash(3, u"Rezepte"), 1);
  // The stash is shared by the whole program, so the test leaves it empty for others.
  EXPECT_EQ(HGStashList()->count, 0);
}

}  // namespace
