// The cell controls of the spreadsheet table window: the kinds' registry, the edit state with
// the standard cell's control, taking a typed value back into its cell with the parent's
// notifications, and the keys and clicks a control hands back to its table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HXTblFixture.h"
#include "vynor/XtWinLib/HComb.h"
#include "vynor/XtWinLib/HEdit.h"
#include "vynor/XtWinLib/HList.h"
#include "vynor/XtWinLib/HTool.h"
#include "vynor/XtWinLib/hxapi.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxlist.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxview.h"

namespace {

using namespace hxtbl_test;

class HXCtlTest : public HXTblTest {
 protected:
  HWND Control() const { return I()->hWndCtl; }
  LPCWSTR ControlText() const {
    const auto* info = reinterpret_cast<HEditInfo*>(SendMessage(Control(), HCM_GETINFO, 0, 0));
    return info && info->lpText ? info->lpText : u"";
  }
  // Opens the current cell's control for editing and types the text into it through the table.
  void Type(const std::u16string& text) {
    ASSERT_EQ(HXCtlSetState(I(), 5, TRUE), 0);
    ASSERT_EQ(HXEditState(I()), 5);
    ASSERT_EQ(GetFocus(), Control());
    for (char16_t c : text) SendMessage(table, WM_CHAR, c, 0);
  }
  void Select(SHORT col, SHORT row) { HXSetCurrent(I(), col, row, FALSE, FALSE, FALSE); }
  HXVal Value(int col, int row) const {
    HXVal value{};
    HXTGetProp(T(), col, row, kHXPropValue, &value);
    return value;
  }
  double Number(int col, int row) const {
    const double number = Value(col, row).data.number;
    return number;
  }
  std::u16string OwnFormat(int col, int row) const {
    LPWSTR format = nullptr;
    HXTGetOwnProp(T(), col, row, kHXPropFormat, &format);
    return format ? format : u"";
  }
  // The position of the first notification of the code, or -1.
  int Position(int code) const {
    const auto found = std::find(parent->codes.begin(), parent->codes.end(), code);
    return found == parent->codes.end() ? -1 : static_cast<int>(found - parent->codes.begin());
  }
};

TEST_F(HXCtlTest, ATypedNumberIsStoredAfterTheParentWasAskedAndIsAnnounced) {
  Make();
  SetFocus(table);
  Select(2, 3);
  parent->codes.clear();
  Type(u"42");
  HXCtlAcceptEdit(I());
  EXPECT_EQ(HXEditState(I()), 4);
  EXPECT_EQ(GetFocus(), table);
  EXPECT_EQ(Value(2, 3).type, HXV_INTEGER);
  EXPECT_EQ(Number(2, 3), 42.0);
  // A cell without a format of its own gets the numbers' format.
  EXPECT_EQ(OwnFormat(2, 3), u"*0.00");
  ASSERT_GE(Position(XTN_VALUECHANGING), 0);
  EXPECT_GT(Position(XTN_VALUECHANGED), Position(XTN_VALUECHANGING));
  EXPECT_EQ(I()->ptNotify[0], 2);
  EXPECT_EQ(I()->ptNotify[1], 3);
  // The cell, its column and row defaults and the table default carry the changed mark.
  for (auto [col, row] : {std::pair{2, 3}, {2, -2}, {-2, 3}, {-2, -2}})
    EXPECT_EQ(HXTGetOwnPropWord(T(), col, row, kHXPropChanged), 1) << col << "," << row;
  EXPECT_EQ(T()->bModified, 1u);
}

TEST_F(HXCtlTest, TextsAndOwnFormatsOfTypedEntries) {
  Make();
  SetFocus(table);
  const LPCWSTR own = u"0.000";
  HXTSetProp(I(), T(), 3, 0, kHXPropFormat, own);
  HXTSetProp(I(), T(), 4, 0, kHXPropFormat, own);
  struct Case {
    SHORT col;
    std::u16string typed;
    SHORT type;
    std::u16string format;
  } cases[] = {
      {1, u"abc", HXV_TEXT, u""},
      {2, u"-2.5", HXV_NUMBER, u"*0.00"},
      {3, u"3", HXV_INTEGER, u"0.000"},
      {4, u"x", HXV_TEXT, u"0.000"},
  };
  for (const Case& c : cases) {
    Select(c.col, 0);
    Type(c.typed);
    HXCtlAcceptEdit(I());
    EXPECT_EQ(Value(c.col, 0).type, c.type) << c.col;
    EXPECT_EQ(OwnFormat(c.col, 0), c.format) << c.col;
  }
  EXPECT_EQ(std::u16string(Value(1, 0).data.text), u"abc");
  EXPECT_EQ(Number(2, 0), -2.5);
}

TEST_F(HXCtlTest, AParentRefusingTheChangeKeepsTheOldValueAndTheEditOpen) {
  Make();
  SetFocus(table);
  parent->veto = [](int code) { return code == XTN_VALUECHANGING; };
  Type(u"7");
  parent->codes.clear();
  EXPECT_EQ(HXCtlSetState(I(), 4, TRUE), -12);
  EXPECT_EQ(HXEditState(I()), 5);
  EXPECT_EQ(GetFocus(), Control());
  EXPECT_EQ(Value(0, 0).type, HXV_EMPTY);
  EXPECT_EQ(parent->Count(XTN_VALUECHANGED), 0);
  EXPECT_EQ(std::u16string(ControlText()), u"7");
  // Once the parent agrees the same text is stored.
  parent->veto = nullptr;
  HXCtlAcceptEdit(I());
  EXPECT_EQ(HXEditState(I()), 4);
  EXPECT_EQ(Number(0, 0), 7.0);
}

TEST_F(HXCtlTest, CancellingStoresNothingAndTheControlShowsTheStoredValueAgain) {
  Make();
  SetFocus(table);
  Type(u"5");
  HXCtlAcceptEdit(I());
  const std::u16string shown = ControlText();
  Type(u"9");
  parent->codes.clear();
  HXCtlCancelEdit(I());
  EXPECT_EQ(HXEditState(I()), 4);
  EXPECT_EQ(Number(0, 0), 5.0);
  EXPECT_EQ(parent->Count(XTN_VALUECHANGING), 0);
  EXPECT_EQ(std::u16string(ControlText()), shown);
  // An edit left without typing asks nothing and stores nothing.
  ASSERT_EQ(HXCtlSetState(I(), 5, TRUE), 0);
  EXPECT_EQ(std::u16string(ControlText()), u"");
  HXCtlAcceptEdit(I());
  EXPECT_EQ(parent->Count(XTN_VALUECHANGING), 0);
  EXPECT_EQ(Number(0, 0), 5.0);
}

TEST_F(HXCtlTest, ATypedFormulaIsRefusedAndStaysInTheOpenControl) {
  Make();
  SetFocus(table);
  Type(u"=A1");
  parent->codes.clear();
  EXPECT_EQ(HXCtlSetState(I(), 4, TRUE), HXV_INVALID);
  EXPECT_EQ(HXEditState(I()), 5);
  EXPECT_EQ(GetFocus(), Control());
  EXPECT_EQ(std::u16string(ControlText()), u"=A1");
  EXPECT_EQ(Value(0, 0).type, HXV_EMPTY);
  EXPECT_EQ(I()->nLastError, HXV_INVALID);
  EXPECT_EQ(parent->Count(XTN_ERROR), 1);
  EXPECT_EQ(parent->Count(XTN_VALUECHANGING), 0);
  // While formulas are kept, a typed one is refused as well.
  T()->bKeepFormulas = 1;
  EXPECT_EQ(HXCtlSetState(I(), 4, TRUE), -1);
  EXPECT_EQ(HXEditState(I()), 5);
  EXPECT_EQ(Value(0, 0).type, HXV_EMPTY);
}

TEST_F(HXCtlTest, WithFormulasKeptATypedValueGoesStraightIntoTheCell) {
  Make();
  SetFocus(table);
  T()->bKeepFormulas = 1;
  parent->codes.clear();
  Type(u"12");
  HXCtlAcceptEdit(I());
  EXPECT_EQ(HXEditState(I()), 4);
  EXPECT_EQ(Number(0, 0), 12.0);
  EXPECT_EQ(OwnFormat(0, 0), u"*0.00");
  EXPECT_EQ(parent->Count(XTN_VALUECHANGING), 0);
  EXPECT_EQ(parent->Count(XTN_VALUECHANGED), 0);
}

TEST_F(HXCtlTest, APictureCellHasNoControl) {
  Make();
  const HXCtlRef picture{kHXKindPicture, 0, nullptr};
  HXTSetProp(I(), T(), 1, 1, kHXPropControl, &picture);
  Select(1, 1);
  EXPECT_EQ(HXEditState(I()), 3);
  EXPECT_EQ(HXCtlSetState(I(), 4, TRUE), -15);
  EXPECT_EQ(HXEditState(I()), 3);
  EXPECT_EQ(Control(), nullptr);
}

TEST_F(HXCtlTest, EachWindowHasItsOwnControlAndReusesItFromCellToCell) {
  Make();
  HWND first = Control();
  ASSERT_NE(first, nullptr);
  Select(3, 2);
  EXPECT_EQ(Control(), first);
  RECT cell, placed;
  HXCellRect(I(), &cell, 3, 2, FALSE);
  GetWindowRect(first, &placed);
  MapWindowPoints(nullptr, table, reinterpret_cast<POINT*>(&placed), 2);
  // Over the cell, one pixel wider to the left and the top where the grid line is.
  EXPECT_TRUE(Equal(placed, RECT{cell.left - 1, cell.top - 1, cell.right, cell.bottom})) << Show(placed);
  HWND other = CreateWindowEx(0, u"HXTbl", u"U", WS_CHILD | WS_VISIBLE, 0, 0, 200, 100, parent->hwnd, nullptr,
                              nullptr, nullptr);
  HXTblInfo* otherInfo = HXTGetInfo(other);
  EXPECT_NE(otherInfo->hWndCtl, nullptr);
  EXPECT_NE(otherInfo->hWndCtl, first);
  EXPECT_EQ(GetParent(otherInfo->hWndCtl), other);
  DestroyWindow(other);
}

// A tool bar whose template has no input place shows the control over its whole client area.
TEST_F(HXCtlTest, AToolBarWithoutItsInputPlaceShowsTheControlAcrossIt) {
  Make();
  ASSERT_NE(Control(), nullptr);
  HWND tool = HToolCreate(nullptr, u"TOOLPANE", table, table, WS_VISIBLE, 65535, 0, 0);
  ASSERT_NE(tool, nullptr);
  ASSERT_EQ(GetDlgItem(tool, 1077), nullptr);
  I()->hWndTool = tool;
  EXPECT_EQ(HXCtlShowCtl(I()), 0);
  RECT client, placed;
  GetClientRect(tool, &client);
  GetWindowRect(Control(), &placed);
  MapWindowPoints(nullptr, tool, reinterpret_cast<POINT*>(&placed), 2);
  EXPECT_TRUE(Equal(placed, RECT{0, 0, client.right - 2, client.bottom})) << Show(placed);
  I()->hWndTool = nullptr;
  DestroyWindow(tool);
}

TEST(HXCtlMgr, KindsSlotsAndRegistration) {
  for (WORD kind : {kHXKindDrop, kHXKindEntry, kHXKindButton, kHXKindPicture, kHXKindStandard})
    EXPECT_NE(HXCtlGetOps(kind), nullptr) << kind;
  const std::pair<WORD, int> slots[] = {{120, 0}, {101, 1}, {107, 2}, {100, 3}, {112, -1}, {99, -1}};
  for (auto [kind, slot] : slots) EXPECT_EQ(HXCtlSlot(kind), slot) << kind;
  static const HXCtlOps added[5]{};
  EXPECT_EQ(HXCtlMgrRegister(kHXKindDrop, &added[0], 0), -6);
  EXPECT_EQ(HXCtlMgrRegister(kHXKindStandard, &added[0], 0), -6);
  EXPECT_EQ(HXCtlMgrRegister(400, nullptr, 0), -6);
  for (WORD i = 0; i < 5; ++i) EXPECT_EQ(HXCtlMgrRegister(static_cast<WORD>(300 + i), &added[i], i), 0);
  for (WORD i = 0; i < 5; ++i) EXPECT_EQ(HXCtlGetOps(static_cast<WORD>(300 + i)), &added[i]);
  EXPECT_EQ(HXCtlMgrRegister(302, &added[0], 0), -6);
  EXPECT_EQ(HXCtlGetOps(305), nullptr);
}

TEST(HXCtlMgr, PropertiesOfTheKindsPerCellData) {
  HXCtlRef drop{kHXKindDrop, 0, HXCtlGetOps(kHXKindDrop)->CopyData(nullptr)};
  const WORD height = 250;
  EXPECT_EQ(HXCtlSetProp(&drop, 60, &height), 0);
  WORD read = 0;
  EXPECT_EQ(HXCtlGetProp(&drop, 60, &read), 0);
  EXPECT_EQ(read, 250);
  EXPECT_TRUE(HXCtlHasProp(kHXKindDrop, 63));
  EXPECT_FALSE(HXCtlHasProp(kHXKindDrop, 64));
  EXPECT_FALSE(HXCtlHasProp(kHXKindStandard, 60));
  // A kind without property operations, a reference without data, an unknown kind.
  HXCtlRef standard{kHXKindStandard, 0, nullptr};
  HXCtlRef empty{kHXKindDrop, 0, nullptr};
  HXCtlRef unknown{999, 0, drop.data};
  EXPECT_EQ(HXCtlGetProp(&standard, 60, &read), -10);
  EXPECT_EQ(HXCtlGetProp(&empty, 60, &read), -10);
  EXPECT_EQ(HXCtlSetProp(&unknown, 60, &height), -10);
  HXCtlRefFree(&drop);
}

// The table window's keys and right clicks, as its procedure receives them.
std::vector<WPARAM> g_keys;
LPARAM g_click = -1;
WNDPROC g_tableProc = nullptr;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) g_keys.push_back(wParam);
  if (message == WM_RBUTTONDOWN) g_click = lParam;
  return CallWindowProc(g_tableProc, window, message, wParam, lParam);
}

TEST_F(HXCtlTest, TheStandardCellHandsTableKeysAndRightClicksToTheTable) {
  Make();
  Select(1, 1);
  g_keys.clear();
  g_tableProc = HSubclass(table, RecordingProc);
  const std::pair<BYTE, bool> keys[] = {{VK_RETURN, true}, {VK_TAB, true},   {VK_ESCAPE, true}, {VK_UP, true},
                                        {VK_NEXT, true},   {VK_LEFT, false}, {VK_HOME, false},  {VK_END, false},
                                        {'A', false}};
  for (auto [key, forwarded] : keys) {
    g_keys.clear();
    SendMessage(Control(), WM_KEYDOWN, key, 0);
    EXPECT_EQ(g_keys.size(), forwarded ? 1u : 0u) << int(key);
  }
  RECT placed;
  GetWindowRect(Control(), &placed);
  MapWindowPoints(nullptr, table, reinterpret_cast<POINT*>(&placed), 2);
  SendMessage(Control(), WM_RBUTTONDOWN, 0, MAKELPARAM(2, 3));
  EXPECT_EQ(g_click, MAKELPARAM(placed.left + 2, placed.top + 3));
  HSubclass(table, g_tableProc);
}

}  // namespace

// Drop-list cells: a table with the list "Farben" (texts with data numbers 10, 7, 3, 20, 30, 40,
// 50, 60) and drop cells in row 0 whose value the mode reads as text, data number or index.
class HXDropCellTest : public HXCtlTest {
 protected:
  void SetUp() override {
    HXCtlTest::SetUp();
    Make();
    Attach(5, 6);
    ASSERT_EQ(XTCreateDropList(table, u"Farben", TRUE, 0), 0);
    ASSERT_EQ(XTSelectDropList(table, u"Farben"), 0);
    const std::pair<LPCWSTR, DWORD> items[] = {{u"rot", 10},  {u"blau", 7},  {u"gelb", 3},  {u"weiss", 20},
                                               {u"grau", 30}, {u"lila", 40}, {u"gruen", 50}, {u"braun", 60}};
    for (const auto& [text, data] : items) ASSERT_EQ(XTAddListItem(table, text, data, -1), 0);
  }
  // A drop cell of the list in the mode.
  void DropCell(SHORT col, SHORT row, int mode) {
    XTSelectCell(table, col, row);
    ASSERT_EQ(XTSetCellKind(table, kHXKindDrop), 0);
    ASSERT_EQ(XTSetDropList(table, u"Farben"), 0);
    ASSERT_EQ(XTSetRangeValue(table, 63, mode), 0);
  }
  std::u16string Shown(int col, int row) const {
    LPWSTR text = nullptr;
    HXTGetProp(T(), col, row, kHXPropText, &text);
    return text ? text : u"";
  }
  int Caret() const { return static_cast<int>(SendMessage(Control(), HLM_GETCARET, 0, 0)); }
};

TEST_F(HXDropCellTest, ACellShowsTheItemItsValueNamesInItsMode) {
  const INT seven = 7, two = 2, ninety = 90;
  struct Case {
    int mode;
    int type;
    const void* datum;
    std::u16string shown;
  } cases[] = {
      {1, HXV_INTEGER, &seven, u"blau"},  // the item whose data number is 7
      {2, HXV_INTEGER, &seven, u"braun"},  // the eighth item
      {2, HXV_INTEGER, &two, u"gelb"},
      {1, HXV_INTEGER, &ninety, u"90"},  // no item: the number itself
      {1, HXV_TEXT, u"frei", u"frei"},
      {0, HXV_INTEGER, &two, u"2"},
  };
  for (const Case& c : cases) {
    DropCell(1, 0, c.mode);
    ASSERT_EQ(XTSetValue(table, c.type, c.datum), 0);
    EXPECT_EQ(Shown(1, 0), c.shown) << c.mode;
  }
}

TEST_F(HXDropCellTest, TheControlSelectsTheCellsItemAndStoresTheChosenOneInTheCellsMode) {
  const INT seven = 7;
  struct Case {
    int mode;
    int type;
    const void* datum;
    int selected;  // the item the opened control selects
    int chosen;    // the item the operator chooses
    SHORT storedType;
    double storedNumber;
    std::u16string storedText;
  } cases[] = {
      {1, HXV_INTEGER, &seven, 1, 3, HXV_INTEGER, 20, u"weiss"},
      {2, HXV_INTEGER, &seven, 7, 0, HXV_INTEGER, 0, u"rot"},
      {0, HXV_TEXT, u"gelb", 2, 4, HXV_TEXT, 0, u"grau"},
      {1, HXV_TEXT, u"gelb", -1, 5, HXV_INTEGER, 40, u"lila"},
  };
  SetFocus(table);
  for (const Case& c : cases) {
    DropCell(2, 1, c.mode);
    ASSERT_EQ(XTSetValue(table, c.type, c.datum), 0);
    Select(2, 1);
    ASSERT_EQ(HXCtlSetState(I(), 5, TRUE), 0) << c.mode;
    ASSERT_EQ(HXEditState(I()), 5);
    EXPECT_NE(HCombGetList(Control()), nullptr);
    EXPECT_EQ(Caret(), c.selected) << c.mode;
    EXPECT_EQ(SendMessage(Control(), HLM_GETCOUNT, 0, 0), 8);
    SendMessage(Control(), HLM_SETCARET, static_cast<WPARAM>(c.chosen), 0);
    SendMessage(Control(), HCM_SETBYUSER, 1, 0);
    parent->codes.clear();
    HXCtlAcceptEdit(I());
    EXPECT_EQ(HXEditState(I()), 4);
    EXPECT_EQ(Value(2, 1).type, c.storedType) << c.mode;
    if (c.storedType == HXV_INTEGER) {
      EXPECT_EQ(Number(2, 1), c.storedNumber) << c.mode;
    }
    EXPECT_EQ(Shown(2, 1), c.storedText) << c.mode;
    EXPECT_GE(Position(XTN_VALUECHANGED), 0);
    HXCtlSetState(I(), 1, TRUE);
  }
}

TEST_F(HXDropCellTest, NothingChosenStoresAnEmptyValue) {
  const INT seven = 7;
  DropCell(0, 2, 1);
  ASSERT_EQ(XTSetValue(table, HXV_INTEGER, &seven), 0);
  SetFocus(table);
  Select(0, 2);
  ASSERT_EQ(HXCtlSetState(I(), 5, TRUE), 0);
  SendMessage(Control(), HLM_SETCARET, static_cast<WPARAM>(-1), 0);
  SendMessage(Control(), HCM_SETBYUSER, 1, 0);
  HXCtlAcceptEdit(I());
  EXPECT_EQ(Value(0, 2).type, HXV_EMPTY);
  EXPECT_EQ(Shown(0, 2), u"");
}

// Reading the cell commits an open edit first; a parent that reads it while it hears of the
// change reads the stored value and does not store the control's content again.
TEST_F(HXDropCellTest, AParentReadingTheCellWhileItHearsOfTheChangeGetsTheStoredValue) {
  const INT seven = 7;
  DropCell(1, 1, 1);
  ASSERT_EQ(XTSetValue(table, HXV_INTEGER, &seven), 0);
  SetFocus(table);
  Select(1, 1);
  ASSERT_EQ(HXCtlSetState(I(), 5, TRUE), 0);
  std::vector<double> read;
  parent->veto = [&](int code) {
    if (code != XTN_VALUECHANGED) return false;
    XTSelectCell(table, 1, 1);
    INT number = -1;
    XTGetValue(table, HXV_INTEGER, &number, sizeof number);
    read.push_back(number);
    return false;
  };
  SendMessage(Control(), HLM_SETCARET, 2, 0);
  SendMessage(Control(), HCM_SETBYUSER, 1, 0);
  parent->codes.clear();
  HXCtlAcceptEdit(I());
  EXPECT_EQ(read, std::vector<double>{3});
  EXPECT_EQ(parent->Count(XTN_VALUECHANGING), 1);
}

// Entry cells: the control edits the cell's typed value, limited to the cell's length, and the
// typed value goes into the cell.
TEST_F(HXCtlTest, AnEntryCellEditsItsTypedValueWithinItsLength) {
  Make();
  Attach(5, 6);
  SetFocus(table);
  struct Case {
    SHORT col;
    int maxLen;  // -1: the kind's default (none)
    std::u16string typed;
    std::u16string stored;
  } cases[] = {
      {1, -1, u"abcdefghijkl", u"abcdefghijkl"},
      {2, 4, u"abcdefgh", u"abcd"},
  };
  for (const Case& c : cases) {
    XTSelectCell(table, c.col, 1);
    ASSERT_EQ(XTSetCellKind(table, kHXKindEntry), 0);
    if (c.maxLen >= 0) {
      ASSERT_EQ(XTSetRangeValue(table, 64, c.maxLen), 0);
    }
    ASSERT_EQ(XTSetValue(table, HXV_TEXT, u""), 0);
    Select(c.col, 1);
    Type(c.typed);
    EXPECT_EQ(GetDlgCtrlID(Control()), 101);
    HXCtlAcceptEdit(I());
    ASSERT_EQ(Value(c.col, 1).type, HXV_TEXT) << c.col;
    EXPECT_EQ(std::u16string(Value(c.col, 1).data.text), c.stored) << c.col;
    HXCtlSetState(I(), 1, TRUE);
  }
}

// Typing over an entry cell's number in its display format gives the typed number.
TEST_F(HXCtlTest, AnEntryCellTypedOverItsNumberTakesTheTypedNumber) {
  Make();
  Attach(5, 6);
  SetFocus(table);
  XTSelectCell(table, 1, 1);
  ASSERT_EQ(XTSetCellKind(table, kHXKindEntry), 0);
  XTSetFormat(table, u"*0.00");
  const double five = 5;
  ASSERT_EQ(XTSetValue(table, HXV_NUMBER, &five), 0);
  Select(1, 1);
  Type(u"42");
  HXCtlAcceptEdit(I());
  EXPECT_EQ(Value(1, 1).type, HXV_NUMBER);
  EXPECT_EQ(Number(1, 1), 42.0);
}

// The open control shows the list's items without owning them: lists added meanwhile leave it its
// items, and the deletion of its own list leaves it none, rather than freed ones to read.
TEST_F(HXDropCellTest, AnOpenControlOutlivesListsAddedOrItsListDeleted) {
  const INT two = 2;
  SetFocus(table);
  for (const bool bDelete : {false, true}) {
    SCOPED_TRACE(bDelete);
    DropCell(2, 1, 2);
    ASSERT_EQ(XTSetValue(table, HXV_INTEGER, &two), 0);
    Select(2, 1);
    ASSERT_EQ(HXCtlSetState(I(), 5, TRUE), 0);
    if (bDelete) {
      EXPECT_EQ(XTDeleteDropList(table, u"Farben"), 0);
    } else {
      for (char16_t c = u'A'; c < u'A' + 40; ++c) ASSERT_EQ(XTCreateDropList(table, std::u16string(1, c).c_str(), TRUE, 0), 0);
    }
    EXPECT_EQ(SendMessage(Control(), HLM_GETCOUNT, 0, 0), bDelete ? 0 : 8);
    UpdateWindow(Control());
    SendMessage(Control(), HLM_SETCARET, 4, 0);
    SendMessage(Control(), HCM_SETBYUSER, 1, 0);
    HXCtlAcceptEdit(I());
    EXPECT_EQ(Shown(2, 1), bDelete ? u"" : u"grau");
    HXCtlSetState(I(), 1, TRUE);
  }
}
