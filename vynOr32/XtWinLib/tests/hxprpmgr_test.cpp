/*
 * Checks the table: creation with its defaults, property writes and the reads that resolve them,
 * display texts, fonts, formula nodes and change marks. Positions are mapped to identifiers, and a
 * cell's sack is found by its column and row identifiers. Position -2 addresses the defaults and
 * -1 the titles; a read falls back from the cell to its column and row defaults and then to the
 * table default. Writes keep this layering consistent by dropping or adding cell properties, so
 * many tests compare the resolved value with what the cell itself stores.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "vynor/XtWinLib/HMem.h"
#include "vynor/XtWinLib/HStrings.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxlist.h"
#include "vynor/XtWinLib/hxprpmgr.h"

namespace {

struct Table {
  HXTable* t;
  // Tables have 50 columns unless a test calls HXTCreate itself. Without defaults there is no
  // table default to fall back on, so unset properties stay absent.
  explicit Table(SHORT rows = 70, BOOL defaults = TRUE, SHORT fixedCols = 0, SHORT fixedRows = 0)
      : t(HXTCreate(kHXTVersion, nullptr, nullptr, u"Test", kHXTNewFlags, 50, rows, fixedCols, fixedRows, defaults)) {}
  Table(const Table&) = delete;
  ~Table() { HXTDestroy(t); }
  int Set(int col, int row, int prop, const void* value) { return HXTSetProp(nullptr, t, col, row, prop, value); }
  WORD Word(int col, int row, int prop) const { return HXTGetPropWord(t, col, row, prop); }
  std::u16string Text(int col, int row) const {
    LPWSTR text = nullptr;
    HXTGetProp(t, col, row, kHXPropText, &text);
    // A null text becomes "(none)" so that it can be told from an empty one.
    return text ? std::u16string(text) : u"(none)";
  }
  // Looks only at what the cell itself stores, while Word and Text also see inherited defaults.
  bool Own(int col, int row, int prop) const {
    WORD c, r;
    HXTFindIds(t, col, row, &c, &r);
    return HXTHasOwnPropId(t, c, r, prop) != 0;
  }
};

HXVal Number(double x, SHORT type = HXV_NUMBER) {
  HXVal v{};
  v.type = type;
  v.data.number = x;
  return v;
}

TEST(HXTable, CellStoreBucketsFollowTheRowCount) {
  for (auto [rows, buckets] : {std::pair<SHORT, WORD>{70, 560}, {10, 128}, {1000, 5000}}) {
    Table table(rows);
    // 70 rows give 560 buckets, eight per row. 10 rows get 128 rather than 80, and 1000 rows get
    // 5000 rather than 8000, so the ratio does not hold for small and large tables.
    EXPECT_EQ(table.t->cells.size, buckets);
  }
}

TEST(HXTable, FrozenCountsAreLimitedToTheTable) {
  Table table(70, FALSE, -3, 80);
  // The requested -3 columns are raised to 0 and the 80 rows cut to the table's 70.
  EXPECT_EQ(table.t->nFixedCols, 0);
  EXPECT_EQ(table.t->nFixedRows, 70);
  EXPECT_EQ(table.t->wPermit, 0x03FF);
  EXPECT_EQ(std::u16string(table.t->Title), u"Test");
}

TEST(HXTable, TheMakersChainIsSplitIntoItsBlocks) {
  HXTable source{};
  // (100, 20 bytes), (300, 12 bytes), then an element that runs beyond the chain.
  const DWORD chain[] = {20, 100, 1, 2, 3, 12, 300, 4, 40, 400};
  // Each element is its size in bytes, its type and its data, with the size counting all of it: 20
  // bytes are the first five numbers. The last element claims 40 bytes where only 8 remain.
  source.cbVynorData = sizeof chain;
  source.lpVynorData = XTLocalAlloc(sizeof chain);
  std::memcpy(source.lpVynorData, chain, sizeof chain);
  HXTable* table =
      HXTCreate(kHXTVersion34917, nullptr, &source, u"", 0, 3, 3, 0, 0, FALSE);
  ASSERT_NE(table, nullptr);
  // The source gives up its chain, so pointer and size must both be cleared or a later use would
  // find a block it no longer owns.
  EXPECT_EQ(source.lpVynorData, nullptr);
  EXPECT_EQ(source.cbVynorData, 0u);
  ASSERT_NE(table->lpWasser, nullptr);
  EXPECT_EQ(std::memcmp(table->lpWasser, chain, 20), 0);
  ASSERT_NE(table->lpSeiten, nullptr);
  DWORD size = 0;
  std::memcpy(&size, table->lpSeiten, 4);
  // The element of type 300 has only 12 bytes, yet the block's size field reads 400, so the
  // element's own size is not simply carried over.
  EXPECT_EQ(size, 400u);
  EXPECT_EQ(table->lpObject, nullptr);
  EXPECT_EQ(table->dwVersion, kHXTVersion);
  HXTDestroy(table);
}

TEST(HXTable, ANewTableHasItsDefaultsAndTitles) {
  Table table;
  HXTable* t = table.t;
  // The default position -2 gets identifier 1 and the title position -1 gets 2. Hence sack (1, 1)
  // is the table default, (2, 1) the title column's default and (1, 2) the title row's.
  EXPECT_EQ(HXIdMapFindId(&t->colIds, -2), 1);
  EXPECT_EQ(HXIdMapFindId(&t->rowIds, -1), 2);
  EXPECT_NE(HXTGetSack(t, 1, 1), nullptr);
  EXPECT_NE(HXTGetSack(t, 2, 1), nullptr);
  EXPECT_NE(HXTGetSack(t, 1, 2), nullptr);
  EXPECT_EQ(table.Text(-1, -1), u" ");

  // The table default brings no text, but it does supply the colour, the sizes and the control
  // read below.
  EXPECT_EQ(table.Text(0, 0), u"(none)");
  EXPECT_EQ(table.Word(0, 0, kHXPropBackground), 15);
  EXPECT_EQ(table.Word(0, 0, kHXPropWidth), 80);
  EXPECT_EQ(table.Word(0, 0, kHXPropHeight), 17);
  HXCtlRef control{};
  ASSERT_EQ(HXTGetProp(t, 0, 0, kHXPropControl, &control), 0);
  EXPECT_EQ(control.kind, kHXKindStandard);

  // Nothing was stored for column 3 or row 4; these texts come from the defaults of the title row
  // and the title column.
  EXPECT_EQ(table.Text(3, -1), u"$C");
  EXPECT_EQ(table.Text(-1, 4), u"$R");
  EXPECT_EQ(table.Word(3, -1, kHXPropBackground), 8);
  EXPECT_EQ(table.Word(3, -1, kHXPropHAlign), 2);
  EXPECT_EQ(table.Word(3, -1, kHXPropBorderTop), 0x3F);
  EXPECT_EQ(table.Word(3, -1, kHXPropBorderBottom), 0x30);
  EXPECT_EQ(table.Word(-1, 3, kHXPropLocked), 1);
  EXPECT_EQ(HXTGetColPropWord(t, -1, kHXPropWidth), 25);

  const WORD font = table.Word(0, 0, kHXPropFont);
  // Font ids count from 1, so the slot is id - 1 and an id of 0 must be ruled out before indexing.
  ASSERT_GE(font, 1);
  EXPECT_EQ(std::u16string(t->fontMgr.fonts[font - 1].lf.lfFaceName), u"Arial Unicode MS");
  EXPECT_EQ(t->fontMgr.fonts[font - 1].lf.lfWeight, 400);
}

TEST(HXTable, TheDefaultFontFollowsTheScreenResolution) {
  // Both heights agree with 8 points cut to whole pixels: 8 * 96 / 72 = 10.67 gives 10, and 8 *
  // 144 / 72 gives 16. A negative lfHeight asks for the character height without internal leading.
  EXPECT_EQ(HXTDefaultFont(96).lfHeight, -10);
  EXPECT_EQ(HXTDefaultFont(144).lfHeight, -16);
}

TEST(HXTable, ACellKeepsOnlyWhatDiffersFromItsColumn) {
  Table table;
  const HXVal five = Number(5), six = Number(6);
  ASSERT_EQ(HXTSetColProp(table.t, 2, kHXPropValue, &five), 0);
  ASSERT_EQ(table.Set(2, 3, kHXPropValue, &five), 0);
  EXPECT_FALSE(table.Own(2, 3, kHXPropValue));
  ASSERT_EQ(table.Set(2, 3, kHXPropValue, &six), 0);
  EXPECT_TRUE(table.Own(2, 3, kHXPropValue));
  // Writing the column's 5 again has to remove the stored 6; merely not storing the 5 would leave
  // the cell showing 6.
  ASSERT_EQ(table.Set(2, 3, kHXPropValue, &five), 0);
  EXPECT_FALSE(table.Own(2, 3, kHXPropValue));
}

TEST(HXTable, PrecedenceDecidesBetweenRowAndColumnDefaults) {
  Table table;
  const WORD three = 3, five = 5, seven = 7, on = 1, off = 0;
  HXTSetRowProp(table.t, 4, kHXPropBackground, &three);
  HXTSetRowProp(table.t, 4, kHXPropTextColour, &seven);
  HXTSetColProp(table.t, 6, kHXPropBackground, &five);
  // With no precedence on either line the column's 5 beats the row's 3, while the text colour,
  // which only the row sets, still comes through.
  EXPECT_EQ(table.Word(6, 4, kHXPropBackground), 5);
  EXPECT_EQ(table.Word(6, 4, kHXPropTextColour), 7);
  HXTSetRowProp(table.t, 4, kHXPropPrecedence, &on);
  EXPECT_EQ(table.Word(6, 4, kHXPropBackground), 3);
  HXTSetRowProp(table.t, 4, kHXPropPrecedence, &off);
  // Precedence on the column alone shuts the row out entirely: even the text colour, which the
  // column does not set, falls to the table default instead of the row's 7.
  HXTSetColProp(table.t, 6, kHXPropPrecedence, &on);
  EXPECT_EQ(table.Word(6, 4, kHXPropBackground), 5);
  EXPECT_EQ(table.Word(6, 4, kHXPropTextColour), 0);  // the table default's
  HXTSetRowProp(table.t, 4, kHXPropPrecedence, &on);
  // With precedence on both lines neither one's colour is used, and the table default's 15 shows.
  EXPECT_EQ(table.Word(6, 4, kHXPropBackground), 15);

  // The cell set merges the same way; the title column takes its column default.
  HXSet* set = HXTGetCellSet(table.t, 6, 4);
  EXPECT_EQ(SetSubProp(set, kHXPropBackground), 15);
  SetDestroy(set);
  HXTSetColProp(table.t, 6, kHXPropPrecedence, &off);
  set = HXTGetCellSet(table.t, 6, 4);
  EXPECT_EQ(SetSubProp(set, kHXPropBackground), 3);
  SetDestroy(set);
  // Row 4 still has precedence and colour 3, yet the title column's own default 8 is taken.
  set = HXTGetCellSet(table.t, -1, 4);
  EXPECT_EQ(SetSubProp(set, kHXPropBackground), 8);
  SetDestroy(set);
}

TEST(HXTable, DefaultWritesReachTheCellsOfTheLine) {
  Table table;
  const WORD two = 2, four = 4, nine = 9;
  table.Set(1, 0, kHXPropBackground, &two);
  table.Set(1, 1, kHXPropBackground, &two);
  ASSERT_EQ(HXTSetColProp(table.t, 1, kHXPropBackground, &four), 0);
  // The cells' own 2 must go when the column changes, or it would hide the new 4.
  EXPECT_FALSE(table.Own(1, 0, kHXPropBackground));
  EXPECT_EQ(table.Word(1, 1, kHXPropBackground), 4);

  // A column with its own colour gets the row's colour on its cell.
  ASSERT_EQ(HXTSetRowProp(table.t, 0, kHXPropBackground, &nine), 0);
  // The column's 4 would beat the row's 9 when the cell is read, so the row write has to store 9
  // on the cell itself.
  EXPECT_TRUE(table.Own(1, 0, kHXPropBackground));
  EXPECT_EQ(table.Word(1, 0, kHXPropBackground), 9);
}

TEST(HXTable, LinePropertiesAndPositionsAreRefused) {
  Table table;
  const WORD value = 10;
  // Width belongs to a column and height to a row, so a cell or the other kind of line refuses
  // them. The cell setter also refuses the default position -2.
  EXPECT_EQ(table.Set(0, 0, kHXPropWidth, &value), kHXTRefused);
  EXPECT_EQ(HXTSetColProp(table.t, 0, kHXPropHeight, &value), kHXTRefused);
  EXPECT_EQ(HXTSetRowProp(table.t, 0, kHXPropWidth, &value), kHXTRefused);
  EXPECT_EQ(table.Set(-2, 0, kHXPropBackground, &value), kHXTRefused);
  // A position the identifier map cannot hold stores nothing.
  const std::size_t stored = table.t->cells.count;
  EXPECT_EQ(table.Set(kHXIdMapLastPos + 1, 0, kHXPropBackground, &value), kHXTNoId);
  EXPECT_EQ(HXTSetColProp(table.t, 40000, kHXPropBackground, &value), kHXTNoId);
  // A refused position must not leave a sack behind, so the number of stored cells is unchanged.
  EXPECT_EQ(table.t->cells.count, stored);
}

TEST(HXTable, AStoredValueGetsItsDisplayTextAndADirectTextDropsTheValue) {
  Table table;
  const HXVal seven = Number(7);
  // The format goes in first, so the text is built with it as soon as the value is stored.
  ASSERT_EQ(table.Set(0, 0, kHXPropFormat, u"*0.######"), 0);
  ASSERT_EQ(table.Set(0, 0, kHXPropValue, &seven), 0);
  const std::u16string shown = table.Text(0, 0);
  EXPECT_EQ(shown, u"7");
  HXSack sack = HXTGetCellSack(table.t, 0, 0);
  // This flag tells a text built from the value from a typed one. The formula flag stays off
  // because the value was set directly.
  EXPECT_TRUE(SackHas(sack, kHXFlagDerivedText));
  EXPECT_FALSE(SackHas(sack, kHXFlagFormulaResult));

  ASSERT_EQ(table.Set(0, 0, kHXPropText, u"typed"), 0);
  sack = HXTGetCellSack(table.t, 0, 0);
  EXPECT_FALSE(SackHas(sack, kHXFlagDerivedText));
  // A value left beside the typed text would contradict what the cell shows.
  EXPECT_FALSE(SackHas(sack, kHXPropValue));
  EXPECT_EQ(table.Text(0, 0), u"typed");
}

TEST(HXTable, ANewFormatRebuildsTheText) {
  Table table;
  const HXVal x = Number(2.5);
  table.Set(0, 0, kHXPropValue, &x);
  table.Set(0, 0, kHXPropFormat, u"0.00");
  EXPECT_EQ(table.Text(0, 0), u"2.50");
  WCHAR buffer[32];
  // The returned length leaves out the terminator: "2.50" gives 4.
  EXPECT_EQ(HXTGetCellText(table.t, 0, 0, buffer, 32, FALSE), 4);
  EXPECT_EQ(std::u16string(buffer), u"2.50");
}

TEST(HXTable, ClearingAnEntryCellKeepsItsValuesType) {
  Table table;
  const HXCtlRef entry{kHXKindEntry, 0, nullptr};
  HXVal text{};
  HXValSetText(&text, u"abc");
  const HXVal number = Number(4);
  table.Set(0, 0, kHXPropControl, &entry);
  table.Set(0, 0, kHXPropValue, &text);
  table.Set(0, 1, kHXPropControl, &entry);
  table.Set(0, 1, kHXPropValue, &number);
  table.Set(0, 2, kHXPropValue, &number);
  HXValEmpty(&text);
  // Mask 0x6 clears value (bit 1) and text (bit 2). The entry cells keep their type, row 0 with an
  // empty string and row 1 with 0; row 2 has no entry control and becomes empty.
  for (int row : {0, 1, 2}) ASSERT_EQ(HXTClearProps(nullptr, table.t, 0, row, 0x6), 0);
  HXVal v{};
  HXTGetProp(table.t, 0, 0, kHXPropValue, &v);
  EXPECT_EQ(v.type, HXV_TEXT);
  ASSERT_NE(LPCWSTR{v.data.text}, nullptr);
  EXPECT_EQ(v.data.text[0], 0);
  HXTGetProp(table.t, 0, 1, kHXPropValue, &v);
  EXPECT_EQ(v.type, HXV_NUMBER);
  EXPECT_EQ(double{v.data.number}, 0.0);
  HXTGetProp(table.t, 0, 2, kHXPropValue, &v);
  EXPECT_EQ(v.type, HXV_EMPTY);
}

TEST(HXTable, ControlPropertiesGoToTheCellsKind) {
  Table table;
  const WORD height = 150;
  // The cell's standard control has no property 60, so there is nowhere to store it.
  EXPECT_EQ(table.Set(0, 0, 60, &height), kHXTNoSuchProp);
  const HXCtlRef drop{kHXKindDrop, 0, nullptr};
  ASSERT_EQ(HXTSetColProp(table.t, 0, kHXPropControl, &drop), 0);
  // The cell takes its drop kind from the column, and the write changes only this cell: row 4
  // keeps the default 100. Property 64 belongs to the entry kind and is refused.
  ASSERT_EQ(table.Set(0, 3, 60, &height), 0);
  EXPECT_EQ(table.Word(0, 3, 60), 150);
  EXPECT_EQ(table.Word(0, 4, 60), 100);
  EXPECT_EQ(table.Set(0, 3, 64, &height), kHXTNoSuchProp);
}

TEST(HXTable, RangeReadsGiveTheCommonValue) {
  Table table;
  const WORD one = 1, two = 2;
  for (int col : {0, 1, 2}) table.Set(col, 0, kHXPropBackground, &one);
  WORD out = 0;
  EXPECT_EQ(HXTGetRangeProp(table.t, MAKELONG(0, 0), MAKELONG(2, 0), kHXPropBackground, &out, 0), 0);
  EXPECT_EQ(out, 1);
  table.Set(1, 0, kHXPropBackground, &two);
  // The corners, each with the column in the low word and the row in the high word, may come in
  // either order. One differing cell is enough for kHXTDiffers.
  EXPECT_EQ(HXTGetRangeProp(table.t, MAKELONG(2, 0), MAKELONG(0, 0), kHXPropBackground, &out, 0), kHXTDiffers);

  // The first cell without the property is passed over (a table default would give it one).
  Table plain(70, FALSE);
  const HXVal v = Number(3);
  plain.Set(1, 5, kHXPropValue, &v);
  plain.Set(2, 5, kHXPropValue, &v);
  LPWSTR text = nullptr;
  // Cell (0, 5) has no text and does not count as a difference; the other two share the text "3"
  // derived from their value.
  EXPECT_EQ(HXTGetRangeProp(plain.t, MAKELONG(0, 5), MAKELONG(2, 5), kHXPropText, &text, 0), 0);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), u"3");
}

TEST(HXTable, StoreNewValueRefusesFormulasAndConvertsForEntryCells) {
  Table table;
  const HXVal four = Number(4);
  table.Set(0, 0, kHXPropValue, &four);
  HXValSetFormula(&table.t->newValue, u"=1+1");
  // The pending formula is refused and the cell keeps its former 4.
  EXPECT_EQ(HXTStoreNewValue(table.t, 0, 0), HXV_INVALID);
  HXVal v{};
  HXTGetProp(table.t, 0, 0, kHXPropValue, &v);
  EXPECT_EQ(double{v.data.number}, 4.0);

  const HXCtlRef entry{kHXKindEntry, 0, nullptr};
  table.Set(0, 0, kHXPropControl, &entry);
  HXValSetText(&table.t->newValue, u"12.5");
  table.t->lpNewFmt = hstrdup(u"0.0");
  // For the entry control the pending text "12.5" is stored as a number, and the pending format
  // 0.0 shapes its display text.
  ASSERT_EQ(HXTStoreNewValue(table.t, 0, 0), 0);
  HXTGetProp(table.t, 0, 0, kHXPropValue, &v);
  EXPECT_EQ(v.type, HXV_NUMBER);
  EXPECT_EQ(double{v.data.number}, 12.5);
  EXPECT_EQ(table.Text(0, 0), u"12.5");
}

TEST(HXTable, FontsAreCountedPerCellAndCopiedIntoTheTargetsManager) {
  Table source, target;
  LOGFONTW font = HXTDefaultFont(96);
  font.lfWeight = 700;
  const WORD id = HXFontPut(&source.t->fontMgr, &font);
  source.Set(0, 0, kHXPropFont, &id);
  EXPECT_EQ(source.t->fontMgr.fonts[id - 1].refs, 2u);
  const HXVal v = Number(1);
  const WORD colour = 4;
  source.Set(0, 0, kHXPropValue, &v);
  source.Set(0, 0, kHXPropBackground, &colour);

  // Mask 0x10806 selects value, text, font and background (bits 1, 2, 11 and 16). A font id means
  // something only in its own table's manager, so the copy has to enter the font in the target;
  // the test therefore compares the weight and not the id.
  ASSERT_EQ(HXTCopyCellProps(nullptr, target.t, 3, 3, source.t, 0, 0, 0x10806, FALSE), 0);
  const WORD copied = target.Word(3, 3, kHXPropFont);
  ASSERT_GE(copied, 1);
  EXPECT_EQ(target.t->fontMgr.fonts[copied - 1].lf.lfWeight, 700);
  EXPECT_EQ(target.Word(3, 3, kHXPropBackground), 4);
  EXPECT_EQ(target.Text(3, 3), u"1");

  // Another font releases the cell's reference: the slot goes.
  const WORD normal = HXTGetOwnPropWord(source.t, -2, -2, kHXPropFont);
  source.Set(0, 0, kHXPropFont, &normal);
  EXPECT_EQ(source.t->fontMgr.fonts[id - 1].refs, 0u);
}

TEST(HXTable, FormulaBookkeepingWithoutAFormulaLanguage) {
  Table table;
  // A deliberately bogus pointer, never followed, shows that a failed compile still resets the
  // output to null.
  HXNodeList* precedents = reinterpret_cast<HXNodeList*>(1);
  EXPECT_EQ(HXTCompileFormula(table.t, nullptr, &precedents), -1);
  EXPECT_EQ(precedents, nullptr);
  EXPECT_EQ(HXTEvalCell(table.t, 3, 3), 0);
  // A node that neither refers nor is referred to leaves the cell again.
  HXNode* node = HXTGetCellNode(table.t, 0, 0);
  ASSERT_NE(node, nullptr);
  // Callers must go on with the returned pointer, since the node passed in may have left its cell.
  EXPECT_EQ(HXTUpdatePrecedents(table.t, node), nullptr);
  EXPECT_FALSE(table.Own(0, 0, kHXPropNode));
}

TEST(HXTable, MarksGoOnTheCellAndItsDefaults) {
  Table table;
  const HXVal v = Number(1);
  // Storing a value also gives column 1 and row 2 their identifiers, without which the mark below
  // would be passed over.
  table.Set(1, 2, kHXPropValue, &v);
  HXTSetMark(nullptr, table.t, 1, 2);
  EXPECT_EQ(HXTGetOwnPropWord(table.t, 1, 2, kHXPropChanged), 1);
  EXPECT_EQ(HXTGetOwnPropWord(table.t, 1, -2, kHXPropChanged), 1);
  EXPECT_EQ(HXTGetOwnPropWord(table.t, -2, 2, kHXPropChanged), 1);
  EXPECT_EQ(HXTGetOwnPropWord(table.t, -2, -2, kHXPropChanged), 1);
  // The own-property read does not fall back, so the mark on column 1's default does not show on
  // its other cells.
  EXPECT_EQ(HXTGetOwnPropWord(table.t, 1, 3, kHXPropChanged), 0);
  // A position without identifiers is passed over.
  HXTSetMark(nullptr, table.t, 7, 8);
  WORD c = 0, r = 0;
  // Marking must not assign identifiers to a position that has none.
  EXPECT_EQ(HXTFindIds(table.t, 7, 8, &c, &r), 0);
}

TEST(HXTable, ANewPropertyStackStartsAtTheTableDefault) {
  Table plain(70, FALSE);
  // Without a table default there is nothing to start from, so no stack is made.
  EXPECT_EQ(HXTNewPropStack(plain.t), nullptr);
  Table table;
  HXPropStack* stack = HXTNewPropStack(table.t);
  ASSERT_NE(stack, nullptr);
  // The table default already takes the first level, which leaves fewer pushes before the stack is
  // full. The caller destroys the stack.
  EXPECT_EQ(stack->depth, 1);
  EXPECT_EQ(SetSubProp(HXStackTop(stack), kHXPropBackground), 15);
  StackDestroy(stack);
}

}  // namespace
