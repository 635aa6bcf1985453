/*
 * Writes the demo report table to a temporary folder, loads it back through a stream and compares
 * it cell by cell with the constants it was made from. Row 0 holds the titles; each later row has
 * an item name, a formatted number and a drop-down control.
 */
#include <gtest/gtest.h>

#include <string>

#include "QvTempFolder.h"
#include "demo/ReportTable.h"
#include "vynor/XtWinLib/HStream.h"
#include "vynor/XtWinLib/hxlist.h"
#include "vynor/XtWinLib/hxprpmgr.h"

namespace {

// Gives "(none)" when the cell has no text pointer, so a missing text differs from an empty one.
std::u16string Text(HXTable* table, int col, int row) {
  LPWSTR text = nullptr;
  HXTGetProp(table, col, row, kHXPropText, &text);
  return text ? std::u16string(text) : u"(none)";
}

TEST(DemoReportTable, TheWrittenFileLoadsWithEveryCell) {
  QvTempFolder root;
  ASSERT_TRUE(WriteDemoReportTable(u"\\DEMO.XRS"));
  HStream* file = SOpenFile(u"\\DEMO.XRS");
  ASSERT_NE(file, nullptr);
  HXTable* table = HXTLoad(nullptr, file, FALSE, 0);
  SClose(file);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->nCols, DEMO_REPORT_COLS);
  EXPECT_EQ(table->nRows, DEMO_REPORT_ROWS);
  // Lists are found by name, with 0 for not found; the drop-down cells below must refer to this
  // same list.
  const WORD modes = HXListFind(table->lpLists, DEMO_REPORT_MODES);
  ASSERT_NE(modes, 0);
  EXPECT_EQ(HXListGet(table->lpLists, modes)->items.list1->count, 3);
  for (int col = 0; col < DEMO_REPORT_COLS; ++col) {
    EXPECT_EQ(Text(table, col, 0), DEMO_REPORT_TITLES[col]);
    EXPECT_EQ(HXTGetPropWord(table, col, 0, kHXPropBackground), DEMO_REPORT_TITLE_COLOUR);
  }
  const std::u16string shown[] = {u"12.50", u"3.25", u"100.00"};
  for (int row = 1; row < DEMO_REPORT_ROWS; ++row) {
    SCOPED_TRACE(row);
    // Data rows start below the title row, so table row 1 is data entry 0.
    const CDemoReportRow& data = DEMO_REPORT_DATA[row - 1];
    EXPECT_EQ(Text(table, 0, row), data.item);
    HXVal value{};
    ASSERT_EQ(HXTGetProp(table, 1, row, kHXPropValue, &value), 0);
    EXPECT_EQ(value.type, HXV_NUMBER);
    EXPECT_EQ(double{value.data.number}, data.value);
    EXPECT_EQ(Text(table, 1, row), shown[row - 1]);
    HXCtlRef control{};
    ASSERT_EQ(HXTGetProp(table, 2, row, kHXPropControl, &control), 0);
    EXPECT_EQ(control.kind, kHXKindDrop);
    EXPECT_EQ(HXTGetPropWord(table, 2, row, 62), modes);
    EXPECT_EQ(Text(table, 2, row), data.mode);
    EXPECT_EQ(HXTGetPropWord(table, 1, row, kHXPropBackground), 0);
  }
  HXTDestroy(table);
}

}  // namespace
