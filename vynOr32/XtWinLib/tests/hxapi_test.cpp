// The table's programming interface on a headless table window: the range, properties of the
// range, titles, values, drop lists, numbered settings, flags, options, handles, recipe column
// slots and the record buffer controls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "HXTblFixture.h"
#include "vynor/XtWinLib/HDList.h"
#include "vynor/XtWinLib/RecipeTableFuncProps.h"
#include "vynor/XtWinLib/hxapi.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxlist.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxval.h"

namespace {

using namespace hxtbl_test;

class XTApiTest : public HXTblTest {
 protected:
  void SetUp() override {
    HXTblTest::SetUp();
    Make();
    Attach(5, 6);
    parent->codes.clear();
  }
  std::u16string Text(int (*read)(HWND, LPWSTR, int)) {
    WCHAR buffer[64] = {};
    read(table, buffer, 64);
    return buffer;
  }
};

TEST(XTApi, AWindowWithoutARecordAnswersMinusOneOrZero) {
  EXPECT_EQ(XTSetRange(nullptr, 0, 0, 0, 0), -1);
  EXPECT_EQ(XTSetValue(nullptr, HXV_INTEGER, nullptr), -1);
  EXPECT_EQ(XTGetBkColor(nullptr), 0);
  EXPECT_EQ(XTGetCols(nullptr), 0);
  EXPECT_EQ(XTSetSetting(nullptr, 0, 3), -1);
  EXPECT_EQ(XTSetTableFlag(nullptr, 0x20, TRUE), -1);
  EXPECT_EQ(XTSetOption(nullptr, 1000, 1), 0);
  EXPECT_EQ(XTGetUserData(nullptr), nullptr);
}

TEST_F(XTApiTest, RangeCoordinatesAreCheckedAndARefusalKeepsTheRange) {
  struct Case {
    int col1, row1, col2, row2, result;
  } cases[] = {
      {0, 0, 4, 5, 0}, {-2, -2, -2, -2, 0}, {-1, -1, 0, 0, 0}, {5, 3, 5, 3, -8},
      {0, 6, 0, 6, -8}, {-3, 0, 0, 0, -8}, {0, 0, 0, 0x10000 + 2, 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(XTSelectBlock(table, 1, 1, 2, 2), 0);
    EXPECT_EQ(XTSetRange(table, c.col1, c.row1, c.col2, c.row2), c.result) << c.col1 << "," << c.row1;
    const SHORT* r = I()->rcRange;
    if (c.result == 0) {
      EXPECT_EQ(r[0], c.col1);
      EXPECT_EQ(r[3], static_cast<SHORT>(c.row2));
    } else {
      EXPECT_EQ(r[0], 1);
      EXPECT_EQ(r[3], 2);
    }
  }
  // The range functions keep their code out of the last error.
  EXPECT_EQ(parent->Count(XTN_ERROR), 0);
}

TEST_F(XTApiTest, TheSelectMembersFillTheRange) {
  const auto range = [this] {
    const SHORT* r = I()->rcRange;
    return std::to_string(r[0]) + "," + std::to_string(r[1]) + "," + std::to_string(r[2]) + "," + std::to_string(r[3]);
  };
  XTSelectAll(table);
  EXPECT_EQ(range(), "-2,-2,-2,-2");
  XTSelectCol(table, 3);
  EXPECT_EQ(range(), "3,-2,3,-2");
  XTSelectRow(table, 4);
  EXPECT_EQ(range(), "-2,4,-2,4");
  XTSelectCell(table, 2, 1);
  EXPECT_EQ(range(), "2,1,2,1");
  EXPECT_EQ(XTSelectCell(table, 5, 3), -8);
  EXPECT_EQ(range(), "2,1,2,1");
  XTSelectCol(table, -2);
  EXPECT_EQ(range(), "-2,-2,-2,-2");
  I()->ptAnchor[0] = 1, I()->ptAnchor[1] = 2, I()->ptCur[0] = 3, I()->ptCur[1] = 4;
  EXPECT_EQ(XTSelectCurrent(table), 0);
  EXPECT_EQ(range(), "1,2,3,4");
}

TEST_F(XTApiTest, ScalarPropertiesAreWrittenAndReadBackOverTheRange) {
  struct Case {
    int (*set)(HWND, int);
    WORD (*get)(HWND);
    int prop;
    int value;
  } cases[] = {
      {XTSetBkColor, XTGetBkColor, kHXPropBackground, 7},   {XTSetPatternColor, XTGetPatternColor, kHXPropPatternColour, 3},
      {XTSetPattern, XTGetPattern, kHXPropPattern, 2},      {XTSetTextColor, XTGetTextColor, kHXPropTextColour, 9},
      {XTSetLocked, XTGetLocked, kHXPropLocked, 1},         {XTSetHAlign, XTGetHAlign, kHXPropHAlign, 2},
      {XTSetVAlign, XTGetVAlign, kHXPropVAlign, 1},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(XTSelectBlock(table, 1, 1, 2, 3), 0);
    EXPECT_EQ(c.set(table, c.value), 0) << c.prop;
    EXPECT_EQ(c.get(table), c.value) << c.prop;
    // Each cell of the block holds it, and only the property named.
    EXPECT_EQ(HXTGetOwnPropWord(T(), 2, 3, c.prop), c.value) << c.prop;
    EXPECT_EQ(HXTGetOwnPropWord(T(), 0, 0, c.prop), 0) << c.prop;
  }
  EXPECT_EQ(HXTGetOwnPropWord(T(), 1, 1, kHXPropVAlign), 1);
  EXPECT_EQ(HXTGetOwnPropWord(T(), 1, 1, kHXPropHAlign), 2);
  // Cells that differ give -2 as the last error and 0.
  XTSelectBlock(table, 0, 0, 1, 1);
  EXPECT_EQ(XTGetBkColor(table), 0);
  EXPECT_EQ(I()->nLastError, -2);
  EXPECT_GE(parent->Count(XTN_ERROR), 1);
}

TEST_F(XTApiTest, BordersSplitStyleAndColour) {
  XTSelectCell(table, 1, 1);
  EXPECT_EQ(XTSetBorder(table, 2, 0x35), 0);
  EXPECT_EQ(HXTGetOwnPropWord(T(), 1, 1, kHXPropBorderTop), 0x35);
  EXPECT_EQ(XTGetBorderStyle(table, 2), 0x30);
  EXPECT_EQ(XTGetBorderColor(table, 2), 5);
  EXPECT_EQ(XTGetBorderStyle(table, 4), -1);
  EXPECT_EQ(XTGetBorderColor(table, 4), -1);
  EXPECT_EQ(XTSetBorder(table, -1, 0x35), -1);
}

TEST_F(XTApiTest, CellKindKeepsOnlyTheKindNumber) {
  XTSelectCell(table, 0, 1);
  EXPECT_EQ(XTSetCellKind(table, kHXKindButton), 0);
  EXPECT_EQ(XTGetCellKind(table), kHXKindButton);
}

TEST_F(XTApiTest, ValuesAreSetAndReadInTheAskedType) {
  XTSelectCell(table, 1, 2);
  const double number = 12.5;
  ASSERT_EQ(XTSetValue(table, HXV_NUMBER, &number), 0);
  EXPECT_EQ(XTGetValueType(table), HXV_NUMBER);
  WCHAR text[32] = {};
  EXPECT_EQ(XTGetValue(table, HXV_TEXT, text, 32), 0);
  EXPECT_EQ(std::u16string(text), u"12.5");
  INT whole = 0;
  EXPECT_EQ(XTGetValue(table, HXV_INTEGER, &whole, sizeof whole), 0);
  EXPECT_EQ(whole, 12);
  ASSERT_EQ(XTSetValue(table, HXV_TEXT, u"abc"), 0);
  EXPECT_EQ(XTGetValueType(table), HXV_TEXT);
  EXPECT_EQ(XTGetValue(table, HXV_TEXT, text, 32), 0);
  EXPECT_EQ(std::u16string(text), u"abc");
  // The table's new-value record.
  const INT seven = 7;
  EXPECT_EQ(XTSetNewValue(table, HXV_INTEGER, &seven), 0);
  EXPECT_EQ(XTGetNewValueType(table), HXV_INTEGER);
  double back = 0;
  EXPECT_EQ(XTGetNewValue(table, HXV_NUMBER, &back, sizeof back), 0);
  EXPECT_EQ(back, 7.0);
}

TEST_F(XTApiTest, ReadingTheValueTakesWhatIsTypedIntoTheCellFirst) {
  XTSelectCell(table, 0, 0);
  ASSERT_NE(I()->hWndCtl, nullptr);
  ASSERT_EQ(HXCtlSetState(I(), 5, TRUE), 0);
  for (char16_t c : std::u16string(u"42")) SendMessage(table, WM_CHAR, c, 0);
  EXPECT_EQ(XTGetValueType(table), HXV_INTEGER);
  EXPECT_EQ(HXTGetOwnPropWord(T(), 0, 0, kHXPropChanged), 1);
  // The control had the focus and has it again.
  EXPECT_EQ(GetFocus(), I()->hWndCtl);
  INT value = 0;
  XTGetValue(table, HXV_INTEGER, &value, sizeof value);
  EXPECT_EQ(value, 42);
}

TEST_F(XTApiTest, FormulasAreRefusedWithoutAFormulaLanguage) {
  XTSelectCell(table, 1, 1);
  WCHAR buffer[8] = {u'x'};
  EXPECT_EQ(XTGetFormula(table, buffer, 8), 0);
  EXPECT_EQ(I()->nLastError, 0);
  EXPECT_EQ(buffer[0], u'x');
  EXPECT_EQ(XTSetFormula(table, u"=A1"), -6);
  EXPECT_EQ(I()->nLastError, -6);
  EXPECT_EQ(parent->Count(XTN_ERROR), 1);
  XTSelectBlock(table, 0, 0, 1, 1);
  EXPECT_EQ(XTGetFormula(table, buffer, 8), 0);
  EXPECT_EQ(I()->nLastError, -2);
}

TEST_F(XTApiTest, TextsTitlesAndTheSpecialDisplayText) {
  XTSelectCell(table, 2, 2);
  ASSERT_EQ(XTSetFormat(table, u"0.00"), 0);
  EXPECT_EQ(Text(XTGetFormat), u"0.00");
  HXTSetProp(I(), T(), 2, 3, kHXPropText, u"$Pic");
  HXTSetProp(I(), T(), 3, 3, kHXPropText, u"shown");
  WCHAR buffer[16] = {u'q', 0};
  const SHORT special[2] = {2, 3}, plain[2] = {3, 3};
  EXPECT_EQ(XTGetCellText(table, buffer, 16, special), 0);
  EXPECT_EQ(buffer[0], u'q');
  EXPECT_EQ(XTGetCellText(table, buffer, 3, plain), 2);
  EXPECT_EQ(std::u16string(buffer), u"sh");

  EXPECT_EQ(XTSetColTitle(table, 1, u"Menge"), 0);
  EXPECT_EQ(XTSetRowTitle(table, 4, u"Zeile"), 0);
  EXPECT_EQ(XTGetColTitle(table, 1, buffer, 16), 5);
  EXPECT_EQ(std::u16string(buffer), u"Menge");
  EXPECT_EQ(std::u16string(XTGetColTitlePtr(table, 1)), u"Menge");
  EXPECT_EQ(XTGetRowTitle(table, 4, buffer, 16), 5);
  EXPECT_EQ(std::u16string(buffer), u"Zeile");
  EXPECT_EQ(XTSetColTitle(table, -3, u"x"), -7);
}

TEST_F(XTApiTest, LinePropertiesWidthsHeightsAndHiding) {
  EXPECT_EQ(XTSetColWidth(table, 2, 33), 0);
  EXPECT_EQ(XTGetColWidth(table, 2), 33);
  EXPECT_EQ(HXColWidth(I(), 2), 33);
  EXPECT_EQ(XTSetRowHeight(table, 1, 21), 0);
  EXPECT_EQ(XTGetRowHeight(table, 1), 21);
  EXPECT_TRUE(XTIsColVisible(table, 3));
  EXPECT_EQ(XTShowCol(table, 3, FALSE), 0);
  EXPECT_FALSE(XTIsColVisible(table, 3));
  EXPECT_NE(HXColHidden(I(), 3), 0);
  EXPECT_EQ(XTShowRow(table, 2, FALSE), 0);
  EXPECT_FALSE(XTIsRowVisible(table, 2));
  EXPECT_EQ(XTShowRow(table, 2, TRUE), 0);
  EXPECT_TRUE(XTIsRowVisible(table, 2));
}

TEST_F(XTApiTest, DropListsByName) {
  EXPECT_EQ(XTAddListItem(table, u"a", 0, -1), -8);
  EXPECT_EQ(XTCreateDropList(table, u"Farben", TRUE, 0), 0);
  EXPECT_EQ(XTSelectDropList(table, u"Keine"), -3);
  ASSERT_EQ(XTSelectDropList(table, u"Farben"), 0);
  EXPECT_EQ(XTAddListItem(table, u"rot", 10, -1), 0);
  EXPECT_EQ(XTAddListItem(table, u"blau", 20, -1), 0);
  EXPECT_EQ(XTGetListItemIndex(table), 1);
  EXPECT_EQ(XTGetListItemCount(table), 2);
  WCHAR buffer[16] = {};
  EXPECT_EQ(XTGetListItemText(table, 1, buffer, 16), 4);
  EXPECT_EQ(std::u16string(buffer), u"blau");
  EXPECT_EQ(XTGetListItemData(table, 0), 10);
  EXPECT_EQ(XTGetListItemText(table, 5, buffer, 16), -7);
  EXPECT_EQ(XTSetListItem(table, 0, 11), 0);
  EXPECT_EQ(XTGetListItemData(table, 0), 11);
  // The order changes only while the list is empty.
  EXPECT_EQ(XTSetListSort(table, 1), -4);
  EXPECT_EQ(XTGetListSort(table), 0);
  EXPECT_EQ(XTDeleteListItem(table, 0), 0);
  EXPECT_EQ(XTGetListItemCount(table), 1);
  EXPECT_EQ(XTClearList(table), 0);
  EXPECT_EQ(XTSetListSort(table, 1), 0);
  EXPECT_EQ(XTGetListSort(table), 1);
  // Cells name the list.
  XTSelectCell(table, 1, 1);
  EXPECT_EQ(XTSetCellKind(table, kHXKindDrop), 0);
  EXPECT_EQ(XTSetDropList(table, u"Keine"), -3);
  EXPECT_EQ(XTSetDropList(table, u"Farben"), 0);
  EXPECT_EQ(XTGetDropList(table, buffer, 16), 6);
  EXPECT_EQ(std::u16string(buffer), u"Farben");
  EXPECT_EQ(XTDeleteDropList(table, u"Keine"), -3);
  EXPECT_EQ(XTDeleteDropList(table, u"Farben"), 0);
  EXPECT_EQ(XTSelectDropList(table, u"Farben"), -3);
  EXPECT_EQ(XTGetListItemCount(table), 0);
  EXPECT_EQ(I()->nLastError, -8);
}

TEST_F(XTApiTest, ANewTableEndsTheListSelection) {
  ASSERT_EQ(XTCreateDropList(table, u"A", FALSE, 0), 0);
  ASSERT_EQ(XTSelectDropList(table, u"A"), 0);
  // More lists may move the manager's records; the selection follows.
  for (LPCWSTR name : {u"B", u"C", u"D", u"E", u"F"}) ASSERT_EQ(XTCreateDropList(table, name, FALSE, 0), 0);
  EXPECT_EQ(XTAddListItem(table, u"x", 0, -1), 0);
  Attach(5, 6);
  EXPECT_EQ(XTAddListItem(table, u"y", 0, -1), -8);
}

TEST_F(XTApiTest, FontsEnterTheTablesFontManager) {
  LOGFONTW lf{};
  lf.lfHeight = -17;
  lf.lfWeight = FW_BOLD;
  std::memcpy(lf.lfFaceName, u"Arial", 12);
  HFONT font = CreateFontIndirect(&lf);
  XTSelectCell(table, 2, 2);
  EXPECT_EQ(XTSetFont(table, font), 0);
  const WORD id = HXTGetOwnPropWord(T(), 2, 2, kHXPropFont);
  ASSERT_NE(id, 0);
  WORD same = 0;
  EXPECT_EQ(XTGetFontId(table, font, &same), 0);
  EXPECT_EQ(same, id);
  LOGFONTW back{};
  ASSERT_NE(GetObjectW(XTGetFont(table), sizeof back, &back), 0);
  EXPECT_EQ(back.lfHeight, -17);
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  EXPECT_EQ(XTGetFontById(table, id), XTGetFont(table));
  DeleteObject(font);
}

TEST_F(XTApiTest, NumberedSettings) {
  Attach(5, 6);
  XTSetSetting(table, 0, 5);
  // Smaller counts delete from the last line down; larger ones are stored as they are.
  XTSelectCell(table, 4, 0);
  XTSetValue(table, HXV_TEXT, u"last");
  EXPECT_EQ(XTSetCols(table, 3), 0);
  EXPECT_EQ(XTGetCols(table), 3);
  EXPECT_EQ(XTSetCols(table, 8), 0);
  EXPECT_EQ(XTGetCols(table), 8);
  WCHAR buffer[8] = {};
  const SHORT gone[2] = {4, 0};
  EXPECT_EQ(XTGetCellText(table, buffer, 8, gone), 0);
  EXPECT_EQ(XTSetRows(table, 4), 0);
  EXPECT_EQ(XTGetRows(table), 4);
  EXPECT_EQ(XTSetFixedCols(table, 10), 0);
  EXPECT_EQ(XTGetFixedCols(table), 8);
  EXPECT_EQ(XTSetFixedRows(table, 1), 0);
  EXPECT_EQ(XTGetFixedRows(table), 1);
  EXPECT_NE(HXTGetOwnPropWord(T(), -2, -2, kHXPropChanged), 0);
  EXPECT_EQ(XTSetHScrollMax(table, 9), 0);
  EXPECT_EQ(XTGetHScrollMax(table), 9);
  EXPECT_EQ(XTSetNotifyCell(table, 3, -1), 0);
  DWORD cell = 0;
  EXPECT_EQ(XTGetNotifyCell(table, &cell), 0);
  EXPECT_EQ(cell, HXCell(3, -1));
  XTGetCurrentCell(table, &cell);
  EXPECT_EQ(cell, HXCell(I()->ptCur));
  EXPECT_EQ(XTSetTitle(table, u"Rezept"), 0);
  EXPECT_EQ(Text(XTGetTitle), u"Rezept");
  WCHAR caption[16] = {};
  GetWindowText(table, caption, 16);
  EXPECT_EQ(std::u16string(caption), u"Rezept");
  // Unknown numbers: -10 to the parent; reading the last error clears it.
  parent->codes.clear();
  EXPECT_EQ(XTSetSetting(table, 3, 1), -10);
  EXPECT_EQ(parent->Count(XTN_ERROR), 1);
  EXPECT_EQ(static_cast<INT>(XTGetSetting(table, 2)), -10);
  EXPECT_EQ(XTGetLastError(table), 0);
  EXPECT_EQ(XTSetSetting(table, 23, 1), -10);
}

TEST_F(XTApiTest, TableFlagsAndTheirEffects) {
  EXPECT_TRUE(XTGetGridLines(table));
  EXPECT_EQ(XTSetGridLines(table, FALSE), 0);
  EXPECT_NE(T()->dwFlags & kHXTNoGrid, 0u);
  EXPECT_FALSE(XTGetGridLines(table));
  struct Case {
    int (*set)(HWND, BOOL);
    BOOL (*get)(HWND);
    DWORD mask;
  } cases[] = {
      {XTSetTableFlag9, XTGetTableFlag9, 0x200},       {XTSetDialogKeys, XTGetDialogKeys, 0x1000},
      {XTSetColSizing, XTGetColSizing, 0x10000},       {XTSetRowSizing, XTGetRowSizing, 0x20000},
      {XTSetColInsDel, XTGetColInsDel, 0x40000},       {XTSetRowInsDel, XTGetRowInsDel, 0x80000},
      {XTSetColMoving, XTGetColMoving, 0x100000},      {XTSetRowMoving, XTGetRowMoving, 0x200000},
      {XTSetWholeRowSelect, XTGetWholeRowSelect, 0x400}, {XTSetSingleCellSelect, XTGetSingleCellSelect, 0x800},
      {XTSetAutoCalc, XTGetAutoCalc, 0x100},           {XTSetKeepVScrollBar, XTGetKeepVScrollBar, 0x80},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.set(table, TRUE), 0) << c.mask;
    EXPECT_TRUE(c.get(table)) << c.mask;
    EXPECT_NE(T()->dwFlags & c.mask, 0u) << c.mask;
    EXPECT_EQ(c.set(table, FALSE), 0) << c.mask;
    EXPECT_FALSE(c.get(table)) << c.mask;
  }
  // The scroll bar flags carry the window style with them (a table taller than the window).
  Attach(5, 60);
  EXPECT_EQ(XTSetVScrollBar(table, FALSE), 0);
  EXPECT_EQ(GetWindowLong(table, GWL_STYLE) & WS_VSCROLL, 0);
  EXPECT_EQ(XTSetVScrollBar(table, TRUE), 0);
  EXPECT_NE(GetWindowLong(table, GWL_STYLE) & WS_VSCROLL, 0);
  // Whole-row selection makes the current cell's row current whole.
  EXPECT_EQ(XTSetWholeRowSelect(table, TRUE), 0);
  EXPECT_EQ(I()->ptCur[0], -1);
}

TEST_F(XTApiTest, PermitAndWindowFlags) {
  T()->wPermit = 0;
  parent->codes.clear();
  // The menu builder builds nothing at run time and answers 1.
  EXPECT_EQ(XTSetPermit(table, 0x10002, TRUE), 1);
  EXPECT_EQ(T()->wPermit, 0x2);
  EXPECT_TRUE(XTGetPermit(table, 0x3));
  EXPECT_EQ(parent->Count(XTN_ERROR), 1);
  EXPECT_EQ(XTSetPermit9(table, TRUE), 0);
  EXPECT_TRUE(XTGetPermit9(table));
  EXPECT_EQ(XTSetNotifyOff(table, TRUE), 0);
  EXPECT_TRUE(XTGetNotifyOff(table));
  parent->codes.clear();
  XTSetSetting(table, 3, 0);
  EXPECT_EQ(parent->Count(XTN_ERROR), 0);
  EXPECT_EQ(XTSetNotifyOff(table, FALSE), 0);
}

TEST_F(XTApiTest, OptionsAndHandles) {
  EXPECT_NE(XTSetOption(table, 4000, 3), 0);
  EXPECT_NE(T()->dwFlags & kHXTSaveValues, 0u);
  EXPECT_EQ(XTGetOption(table, 4000), 1u);
  XTSetOption(table, 4000, 2);
  EXPECT_EQ(XTGetOption(table, 4000), 0u);
  struct Case {
    int code;
    DWORD value;
  } options[] = {{1000, 1}, {2000, 22}, {3000, 33}, {5000, 55}, {6000, 1}, {7000, 77}, {8000, 88}};
  for (const Case& c : options) {
    XTSetOption(table, c.code, c.value);
    EXPECT_EQ(XTGetOption(table, c.code), c.value) << c.code;
  }
  XTSetOption(table, 6000, 0);
  EXPECT_EQ(XTGetOption(table, 9999), 0u);

  EXPECT_EQ(XTSetHandle(table, 200, 5), 0);
  EXPECT_EQ(XTGetHandle(table, 200), 0u);
  EXPECT_EQ(XTSetHandle(table, 900, 9), 1);
  EXPECT_EQ(T()->dwHandle900, 9u);
  EXPECT_EQ(XTGetHandle(table, 700), reinterpret_cast<DWORD_PTR>(&I()->dwHostWord));
  EXPECT_EQ(XTGetHandle(table, 1000), reinterpret_cast<DWORD_PTR>(&T()->wHandle1000));
  EXPECT_EQ(XTGetHandle(table, 900), reinterpret_cast<DWORD_PTR>(T()->ptHandle900));
}

TEST_F(XTApiTest, SmallStateAndQueries) {
  int owner = 0;
  EXPECT_EQ(XTSetUserData(table, &owner), I());
  EXPECT_EQ(XTGetUserData(table), &owner);
  XTSetUserData(table, nullptr);
  EXPECT_NE(XTSetModified(table, 1), 0);
  EXPECT_EQ(XTGetModified(table), 1u);
  XTSetReadOnly(table, 1);
  EXPECT_EQ(XTGetReadOnly(table), 1u);
  EXPECT_EQ(XTGoToCell(table, 2, 3, FALSE), 0);
  EXPECT_EQ(I()->ptCur[0], 2);
  EXPECT_EQ(I()->ptCur[1], 3);
  EXPECT_FALSE(XTIsMultiColSelection(table));
  EXPECT_EQ(XTGoToCell(table, 4, 3, TRUE), 0);
  EXPECT_TRUE(XTIsMultiColSelection(table));
  EXPECT_FALSE(XTIsMultiRowSelection(table));
  EXPECT_FALSE(XTIsHeaderSelection(table));
  RECT r{};
  EXPECT_EQ(XTGetCellRect(table, &r, 4, 3, FALSE), 1);
  EXPECT_GT(r.right, r.left);
}

TEST_F(XTApiTest, RecipeColumnSlots) {
  DWORD function = 0, value = 0, param = 0;
  EXPECT_EQ(XTGetColFunction(table, 2, &function, &value), 0);
  EXPECT_EQ(XTSetColFunctionParam(table, 2, 44), 1);
  EXPECT_EQ(XTGetColFunctionParam(table, 2, &param), 0);
  EXPECT_EQ(XTSetColFunction(table, 2, 3, 4), 1);
  EXPECT_EQ(XTGetColFunction(table, 2, &function, &value), 1);
  EXPECT_EQ(function, 3u);
  EXPECT_EQ(value, 4u);
  EXPECT_EQ(XTGetColFunctionParam(table, 2, &param), 1);
  EXPECT_EQ(param, 44u);
  // Columns past the slots have none.
  EXPECT_EQ(XTSetColFunction(table, 23, 1, 1), 0);
  EXPECT_EQ(XTGetColFunction(table, 23, &function, &value), 0);
  CRecipeTableFuncPropsList* list = nullptr;
  EXPECT_EQ(XTGetColFunctionProps(table, 2, &list), 1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(XTAddColFunctionProps(table, 2, u"V", -1, 0), 0);
  EXPECT_EQ(XTAddColFunctionProps(table, 2, u"V", 1, 2), 1);
  ASSERT_EQ(list->GetCount(), 1);
  EXPECT_EQ(list->GetHead()->nCol, 1);
  EXPECT_EQ(list->GetHead()->nRow, 2);
}

// A source of endless records.
INT CountingSource(void*, HWND, WORD, WPARAM, LPARAM) { return 0; }

TEST_F(XTApiTest, RecordBufferControls) {
  EXPECT_EQ(XTGetRecBufferProc(table), nullptr);
  ASSERT_EQ(XTSetRecBuffer(table, CountingSource, nullptr), 0);
  EXPECT_EQ(XTGetRecBufferProc(table), CountingSource);
  EXPECT_GT(XTGetRecLoaded(table), 0);
  // The orientation changes only while no record is held.
  EXPECT_EQ(XTSetRecByColumn(table, TRUE), -4);
  EXPECT_EQ(XTSetRecBufferSize(table, -1), -1);
  EXPECT_EQ(XTSetRecCount(table, 2), 0);
  EXPECT_EQ(XTGetRecCount(table), 2);
  EXPECT_EQ(XTGetRecLoaded(table), 2);
  EXPECT_NE(HXRecBuf(I())->wFlags & kHXRBEndKnown, 0);
  EXPECT_EQ(HXRecBuf(I())->nSize, 2);
  // No count: the end is unknown again and the held records are what is known.
  EXPECT_EQ(XTSetRecCount(table, -3), 0);
  EXPECT_EQ(XTGetRecCount(table), 2);
  EXPECT_EQ(HXRecBuf(I())->wFlags & kHXRBEndKnown, 0);
}

}  // namespace
