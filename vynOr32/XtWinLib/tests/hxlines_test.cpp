/*
 * Tests inserting, deleting and moving the lines of a HXTable, then cell blankness and the last
 * used row and column. No window is needed, so the info argument is nullptr throughout. Cells are
 * stored under line identifiers, not positions: an insert or move changes which position leads to
 * a cell, while a delete really removes cells and the references they hold. Table wraps one
 * seven-column table and reads it back by position.
 */
#include <gtest/gtest.h>

#include <string>

#include "vynor/XtWinLib/hxprpmgr.h"

namespace {

struct Table {
  HXTable* t = HXTCreate(kHXTVersion, nullptr, nullptr, u"", kHXTNewFlags, 7, 20, 0, 0, FALSE);
  Table() = default;
  Table(const Table&) = delete;
  ~Table() { HXTDestroy(t); }
  int Set(int col, int row, int prop, const void* value) { return HXTSetProp(nullptr, t, col, row, prop, value); }
  // Gives "(none)" when no text comes back, which keeps a missing text apart from an empty one.
  std::u16string Text(int col, int row) const {
    LPWSTR text = nullptr;
    HXTGetProp(t, col, row, kHXPropText, &text);
    return text ? std::u16string(text) : u"(none)";
  }
  // HXTIsCellBlank takes identifiers, so the position is translated first.
  int Blank(int col, int row) const {
    WORD c = 0, r = 0;
    HXTFindIds(t, col, row, &c, &r);
    return HXTIsCellBlank(t, c, r);
  }
};

// The caller owns the value: storing it in a table does not end that, so each user calls
// HXValEmpty afterwards.
HXVal Text(LPCWSTR text) {
  HXVal v{};
  HXValSetText(&v, text);
  return v;
}

TEST(HXTableLines, InsertsMoveTheCellsWithoutTouchingTheStore) {
  Table table;
  table.Set(3, 0, kHXPropText, u"three");
  const DWORD cells = table.t->cells.count;
  ASSERT_EQ(HXTInsertCol(table.t, 3), 0);
  EXPECT_EQ(table.t->nCols, 8);
  EXPECT_EQ(table.Text(4, 0), u"three");
  EXPECT_EQ(table.Text(3, 0), u"(none)");
  EXPECT_EQ(table.t->cells.count, cells);
  ASSERT_EQ(HXTInsertRow(table.t, 0), 0);
  EXPECT_EQ(table.Text(4, 1), u"three");
}

TEST(HXTableLines, DeletingAColumnRemovesItsDefaultItsCellsAndTheirFonts) {
  Table table;
  // Columns run from 0 to 6, so 7 is refused.
  EXPECT_EQ(HXTDeleteCol(nullptr, table.t, 7), -1);
  LOGFONTW font = HXTDefaultFont(96);
  const WORD id = HXFontPut(&table.t->fontMgr, &font);
  const WORD background = 4;
  HXTSetColProp(table.t, 2, kHXPropBackground, &background);
  table.Set(2, 5, kHXPropFont, &id);
  table.Set(3, 5, kHXPropText, u"right");
  // One reference comes from HXFontPut and one from cell (2, 5).
  EXPECT_EQ(table.t->fontMgr.fonts[id - 1].refs, 2u);
  ASSERT_EQ(HXTDeleteCol(nullptr, table.t, 2), 0);
  EXPECT_EQ(table.t->nCols, 6);
  // The only cell with the font is gone: so is the font.
  EXPECT_EQ(table.t->fontMgr.fonts[id - 1].refs, 0u);
  // The old column 3 is now column 2. It brings its text but had no background, so the deleted
  // column's default must not show here.
  EXPECT_EQ(table.Text(2, 5), u"right");
  EXPECT_EQ(HXTGetColPropWord(table.t, 2, kHXPropBackground), 0);
  EXPECT_EQ(table.t->cells.count, 1u);
}

TEST(HXTableLines, AMovedRowKeepsItsDefaultAndCells) {
  Table table;
  const WORD background = 6;
  HXTSetRowProp(table.t, 0, kHXPropBackground, &background);
  table.Set(1, 0, kHXPropText, u"first");
  ASSERT_EQ(HXTMoveRow(table.t, 0, 5), 0);
  EXPECT_EQ(table.Text(1, 5), u"first");
  EXPECT_EQ(HXTGetRowPropWord(table.t, 5, kHXPropBackground), 6);
  // The line that moved up into position 0 has no default of its own.
  EXPECT_EQ(HXTGetRowPropWord(table.t, 0, kHXPropBackground), 0);
}

TEST(HXTableLines, BlankCells) {
  Table table;
  const WORD colour = 3;
  table.Set(0, 0, kHXPropBackground, &colour);
  EXPECT_EQ(table.Blank(0, 0), 0);
  // An empty text counts as blank even though a value is stored, whereas a background colour alone
  // does not.
  HXVal empty = Text(u"");
  table.Set(1, 0, kHXPropValue, &empty);
  HXValEmpty(&empty);
  EXPECT_EQ(table.Blank(1, 0), 1);
  const HXCtlRef picture{112, 0, nullptr};
  table.Set(2, 0, kHXPropControl, &picture);
  table.Set(2, 0, kHXPropFormat, u"PUMP");
  EXPECT_EQ(table.Blank(2, 0), 0);
  // A text written directly shows, though no value lies behind it.
  table.Set(3, 0, kHXPropText, u"title");
  EXPECT_EQ(table.Blank(3, 0), 0);
  const WORD width = 40;
  HXTSetColProp(table.t, 4, kHXPropWidth, &width);
  // Neither a column width nor a lock shows anything in the cell, so it stays blank.
  table.Set(4, 1, kHXPropLocked, &colour);
  EXPECT_EQ(table.Blank(4, 1), 1);
}

TEST(HXTableLines, TheLastUsedRowFollowsDeletes) {
  Table table;
  EXPECT_EQ(HXTGetLastRow(table.t), -1);
  HXVal nine = Text(u"nine");
  table.Set(2, 9, kHXPropValue, &nine);
  HXValEmpty(&nine);
  EXPECT_EQ(HXTGetLastRow(table.t), 9);
  EXPECT_EQ(HXTGetLastCol(table.t), 2);
  ASSERT_EQ(HXTDeleteRow(nullptr, table.t, 9), 0);
  // The only value was in row 9, so both limits fall back to -1, the answer for an empty table.
  EXPECT_EQ(HXTGetLastRow(table.t), -1);
  EXPECT_EQ(HXTGetLastCol(table.t), -1);
}

}  // namespace
