// Search and replace of the table wrapper on the headless display: the one-call form over the
// whole table or the selected block, and the search dialog's find next, replace, replace all
// and closing. The dialog and its texts come from the language library in the resource chain.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MsgBoxTesting.h"
#include "platform/kernel.h"
#include "uictl_std_util.h"
#include "vynor/XtWinLib/XtWinLibTexts.h"
#include "vynor/XtWinLib/chxapi.h"
#include "vynor/XtWinLib/chxfind.h"
#include "vynor/XtWinLib/hxlayout.h"
#include "vynor/XtWinLib/hxval.h"

namespace {

// A cell's content as the test lays it out: a text, or a number of type 4 or 6.
struct Content {
  int col, row;
  std::u16string text;
  // Selects which of text and number Put stores; the other one is ignored, so a text entry needs
  // only its first three fields.
  int type = HXV_TEXT;
  double number = 0;
};

// Gives each test a fresh 4 by 4 table in a frame on its own display. The helpers write and read
// single cells and drive the selection, so that tests can state a search by its cells before and
// after.
class FindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 640, 480));
    HXTblRegister(GetModuleHandle(nullptr));
    HWidgetStartup();
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr));
    ASSERT_TRUE(table.Create(u"T", WS_CHILD | WS_VISIBLE, RECT{0, 0, 400, 300}, &frame, 12));
    // Columns and rows then run from 0 to 3, which makes (3,3) the last cell a search can reach.
    ASSERT_EQ(table.SetCols(4), 0);
    ASSERT_EQ(table.SetRows(4), 0);
    uiwin_test::Drain();
  }
  void TearDown() override {
    // The table is a child of the frame and would lose its window with it, so it is destroyed
    // first.
    if (table.GetSafeHwnd()) table.DestroyWindow();
    frame.DestroyWindow();
    uiwin_test::Drain();
    vyn::CloseDisplay();
  }

  // A failed ASSERT leaves only this helper, not the test that called it.
  void Put(const Content& c) {
    ASSERT_EQ(table.SelectCell(c.col, c.row), 0);
    if (c.type == HXV_TEXT) {
      ASSERT_EQ(table.SetValue(HXV_TEXT, c.text.c_str()), 0);
    } else if (c.type == HXV_INTEGER) {
      // SetValue takes an untyped pointer, so the number has to be stored in the type that the
      // kind names before its address is passed.
      const INT n = static_cast<INT>(c.number);
      ASSERT_EQ(table.SetValue(HXV_INTEGER, &n), 0);
    } else {
      ASSERT_EQ(table.SetValue(HXV_NUMBER, &c.number), 0);
    }
  }
  void PutAll(const std::vector<Content>& contents) {
    for (const Content& c : contents) Put(c);
  }
  // SelectCell chooses the cell that GetValue reads but does not move the cell that Current()
  // reports: tests call Text between two presses and still find the dialog's match current. A
  // failed read gives "?", which differs from an empty cell.
  std::u16string Text(int col, int row) {
    table.SelectCell(col, row);
    WCHAR text[64] = {};
    if (table.GetValue(HXV_TEXT, text, 64) != 0) return u"?";
    return text;
  }
  // An integer cell is read as a double as well, 1 as 1.0. The result of GetValue is not checked;
  // a value that was never written shows as -1.
  double Number(int col, int row) {
    table.SelectCell(col, row);
    double value = -1;
    table.GetValue(HXV_NUMBER, &value, sizeof value);
    return value;
  }
  DWORD Current() {
    DWORD cell = 0;
    table.GetCurrentCell(&cell);
    return cell;
  }
  // The anchor is the end where a selection began, Current() the end it was extended to.
  DWORD AnchorCell() {
    DWORD cell = 0;
    table.GetAnchor(&cell);
    return cell;
  }
  // Selects from the first cell to the second, as a drag would.
  void Select(int col1, int row1, int col2, int row2) {
    // FALSE starts a new selection at the first cell, TRUE extends it to the second, so the second
    // may lie above or to the left of the first.
    ASSERT_EQ(table.GoToCell(col1, row1, FALSE), 0);
    ASSERT_EQ(table.GoToCell(col2, row2, TRUE), 0);
  }

  CWnd frame;
  CXTable table;
};

// Listed row by row, the order in which the dialog visits matches; the expected lists below use
// the same order.
const std::vector<Content> kTexts = {
    {0, 0, u"ABC"}, {1, 0, u"abc"}, {2, 0, u"abcd"}, {0, 1, u"xAbCd"}, {1, 1, u"abc"}, {3, 3, u"ABC"},
};

TEST_F(FindTest, TextsAreReplacedWholeOrInPartWithAndWithoutCase) {
  struct Case {
    const char* name;
    BOOL matchCase, partial;
    std::u16string find;
    std::u16string findAfter;
    std::vector<std::u16string> expected;  // (0,0) (1,0) (2,0) (0,1) (1,1) (3,3)
  } cases[] = {
      {"whole, any case", FALSE, FALSE, u"abc", u"ABC", {u"Z", u"Z", u"abcd", u"xAbCd", u"Z", u"Z"}},
      {"whole, own case", TRUE, FALSE, u"abc", u"abc", {u"ABC", u"Z", u"abcd", u"xAbCd", u"Z", u"ABC"}},
      {"part, any case", FALSE, TRUE, u"abc", u"ABC", {u"Z", u"Z", u"Zd", u"xZd", u"Z", u"Z"}},
      {"part, own case", TRUE, TRUE, u"bc", u"bc", {u"ABC", u"aZ", u"aZd", u"xAbCd", u"aZ", u"ABC"}},
      {"no match", FALSE, TRUE, u"q", u"Q", {u"ABC", u"abc", u"abcd", u"xAbCd", u"abc", u"ABC"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Writes all six cells again, since the case before has replaced some of them.
    PutAll(kTexts);
    // The search text is also an output: without case it comes back in upper case, even when
    // nothing matches ("q" becomes "Q"). With case it is unchanged, and "bc" turns "abcd" into
    // "aZd" but misses the "bC" in "xAbCd".
    CString find(c.find.c_str());
    EXPECT_TRUE(table.FindReplace(0, 0, find, u"Z", HXV_TEXT, c.matchCase, FALSE, c.partial));
    EXPECT_EQ(std::u16string(find.GetString()), c.findAfter);
    for (std::size_t i = 0; i < kTexts.size(); ++i)
      EXPECT_EQ(Text(kTexts[i].col, kTexts[i].row), c.expected[i]) << i;
  }
}

TEST_F(FindTest, ANumberSearchFindsNumbersAndWholeNumbersButNoTexts) {
  PutAll({{0, 0, u"", HXV_NUMBER, 1.0}, {1, 0, u"", HXV_INTEGER, 1}, {2, 0, u"1"}, {3, 0, u"", HXV_NUMBER, 1.5}});
  for (int kind : {HXV_NUMBER, HXV_INTEGER}) {
    CString unused;
    // For the number kinds the first two arguments are the value sought and its replacement. Both
    // passes run before the checks: 1.0 and the integer 1 end as 7, while 1.5 and the text "1"
    // stay.
    EXPECT_TRUE(table.FindReplace(1, 7, unused, u"", kind, TRUE, FALSE, FALSE));
  }
  EXPECT_EQ(Number(0, 0), 7.0);
  EXPECT_EQ(Number(1, 0), 7.0);
  EXPECT_EQ(Text(2, 0), u"1");
  EXPECT_EQ(Number(3, 0), 1.5);
  // A number search never changes a text, a formula search finds no formula in a table
  // without a formula language, and an unknown kind does nothing.
  for (int kind : {static_cast<int>(HXV_FORMULA), 99}) {
    CString find(u"1");
    // The arguments would hit if the kind were mistaken: 7 now stands in two cells and the text
    // "1" in a third.
    EXPECT_TRUE(table.FindReplace(7, 8, find, u"2", kind, TRUE, FALSE, TRUE));
  }
  EXPECT_EQ(Text(2, 0), u"1");
  EXPECT_EQ(Number(0, 0), 7.0);
}

TEST_F(FindTest, TheSelectionLimitsTheSearchWhicheverWayItWasDrawn) {
  PutAll(kTexts);
  // Drawn from bottom right to top left, the block covers columns 0 and 1 of rows 0 and 1. The
  // "ABC" at (3,3) would match too, but lies outside.
  Select(1, 1, 0, 0);
  CString find(u"abc");
  EXPECT_TRUE(table.FindReplace(0, 0, find, u"Z", HXV_TEXT, FALSE, TRUE, FALSE));
  EXPECT_EQ(Text(0, 0), u"Z");
  EXPECT_EQ(Text(1, 0), u"Z");
  EXPECT_EQ(Text(1, 1), u"Z");
  EXPECT_EQ(Text(3, 3), u"ABC");
}

// The search dialog, made modeless so that the test presses its buttons itself.
class FindDlgTest : public FindTest {
 protected:
  void Open() {
    dialog = std::make_unique<CXTableFindDlg>(&table);
    ASSERT_TRUE(dialog->Create(IDD_XTABLE_FIND, &table));
  }
  void TearDown() override {
    // The closing test has already destroyed the window, hence the check. The dialog was given a
    // pointer to the table, so it goes before the base class destroys the table.
    if (dialog && dialog->GetSafeHwnd()) dialog->DestroyWindow();
    dialog.reset();
    FindTest::TearDown();
  }
  void Type(int id, const char16_t* text) { ::SetDlgItemText(dialog->m_hWnd, id, text); }
  void Check(int id, BOOL on) { ::CheckDlgButton(dialog->m_hWnd, id, on ? BST_CHECKED : BST_UNCHECKED); }
  void Kind(int position) { ::SendDlgItemMessage(dialog->m_hWnd, IDC_XTFIND_KIND, CB_SETCURSEL, position, 0); }
  void Press(int id) {
    // SendMessage returns only when the dialog has handled the click, so a test can check the
    // outcome at once.
    dialog->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                        reinterpret_cast<LPARAM>(::GetDlgItem(dialog->m_hWnd, id)));
  }
  // Kind is a position in the list: 0 formula, 1 number, 2 text. It must be set, because the
  // dialog opens on 0.
  void Search(const char16_t* find, const char16_t* replace, int kind = 2) {
    Type(IDC_XTFIND_TEXT, find);
    Type(IDC_XTFIND_REPLACE_TEXT, replace);
    Kind(kind);
  }

  std::unique_ptr<CXTableFindDlg> dialog;
};

TEST_F(FindDlgTest, OpeningListsTheKindsHidesTheSecondBoxAndStartsAtTheFirstCell) {
  // Starts away from the first cell, so that the last check proves that opening moved the current
  // cell.
  ASSERT_EQ(table.GoToCell(2, 2, FALSE), 0);
  Open();
  HWND list = ::GetDlgItem(dialog->m_hWnd, IDC_XTFIND_KIND);
  ASSERT_EQ(::SendMessage(list, CB_GETCOUNT, 0, 0), 3);
  const std::u16string names[3] = {u"Formula", u"Number", u"Text"};
  for (int i = 0; i < 3; ++i) {
    WCHAR text[32] = {};
    ::SendMessage(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    EXPECT_EQ(std::u16string(text), names[i]);
    EXPECT_EQ(::SendMessage(list, CB_GETITEMDATA, i, 0), i);
  }
  EXPECT_EQ(::SendMessage(list, CB_GETCURSEL, 0, 0), 0);
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog->m_hWnd, IDC_XTFIND_UNUSED)));
  EXPECT_EQ(::IsDlgButtonChecked(dialog->m_hWnd, IDC_XTFIND_MATCH_CASE), BST_CHECKED);
  EXPECT_EQ(::IsDlgButtonChecked(dialog->m_hWnd, IDC_XTFIND_PARTIAL), BST_UNCHECKED);
  // One selected cell: the whole table from the first cell.
  EXPECT_EQ(Current(), HXCell(0, 0));
}

TEST_F(FindDlgTest, FindNextSelectsEachMatchInTurnAndStartsAgainAfterTheLast) {
  PutAll(kTexts);
  Open();
  Search(u"abc", u"Z");
  // The box is ticked on opening; left so, the two "ABC" cells would be passed over.
  Check(IDC_XTFIND_MATCH_CASE, FALSE);
  // After the last match a search finds nothing: the selection stays, the next one starts over.
  for (DWORD expected : {HXCell(0, 0), HXCell(1, 0), HXCell(1, 1), HXCell(3, 3), HXCell(3, 3), HXCell(0, 0)}) {
    Press(IDC_XTFIND_NEXT);
    EXPECT_EQ(Current(), expected);
  }
  // Finding changes nothing; the edit keeps what was typed.
  EXPECT_EQ(Text(0, 0), u"ABC");
  // The one-call form hands its search text back in upper case; the dialog's edit must not show
  // that.
  WCHAR typed[16] = {};
  ::GetDlgItemText(dialog->m_hWnd, IDC_XTFIND_TEXT, typed, 16);
  EXPECT_EQ(std::u16string(typed), u"abc");
}

TEST_F(FindDlgTest, ReplaceReplacesTheSelectedMatchAndSelectsTheNext) {
  PutAll(kTexts);
  Open();
  Search(u"abc", u"Z");
  // Case still counts here, so "ABC" at (0,0) is skipped and (1,0) is the first match.
  Press(IDC_XTFIND_NEXT);
  EXPECT_EQ(Current(), HXCell(1, 0));
  Press(IDC_XTFIND_REPLACE);
  EXPECT_EQ(Text(1, 0), u"Z");
  EXPECT_EQ(Current(), HXCell(1, 1));
  EXPECT_EQ(CXTableFindDlg::ReplacedCount(), 1);
  // A match in the block's last column is replaced too, not the one after it.
  table.SelectCell(3, 1);
  // Written while (1,1) is the selected match, so the next press replaces (1,1) and only then
  // moves on to this cell.
  table.SetValue(HXV_TEXT, u"abc");
  Press(IDC_XTFIND_REPLACE);
  EXPECT_EQ(Text(1, 1), u"Z");
  EXPECT_EQ(Current(), HXCell(3, 1));
  Press(IDC_XTFIND_REPLACE);
  EXPECT_EQ(Text(3, 1), u"Z");
  EXPECT_EQ(Text(3, 3), u"ABC");
  // Single replacements add up in the count, whereas each run of replace all counts from zero.
  EXPECT_EQ(CXTableFindDlg::ReplacedCount(), 3);
}

TEST_F(FindDlgTest, NumbersAreSearchedAsNumbersAndATextThatIsNoNumberFindsNothing) {
  PutAll({{1, 0, u"", HXV_INTEGER, 1}, {2, 0, u"1"}, {0, 2, u"", HXV_NUMBER, 1.0}});
  Open();
  Search(u"x", u"2", 1);
  Press(IDC_XTFIND_NEXT);
  // "x" is no number, so the selection stays on the cell where opening put it.
  EXPECT_EQ(Current(), HXCell(0, 0));
  Search(u"1", u"2", 1);
  Press(IDC_XTFIND_NEXT);
  EXPECT_EQ(Current(), HXCell(1, 0));
  Press(IDC_XTFIND_NEXT);
  // The text "1" at (2,0) is passed over on the way from the integer to the 1.0.
  EXPECT_EQ(Current(), HXCell(0, 2));
  Press(IDC_XTFIND_REPLACE);
  EXPECT_EQ(Number(0, 2), 2.0);
  EXPECT_EQ(Number(1, 0), 1.0);
  EXPECT_EQ(Text(2, 0), u"1");
}

TEST_F(FindDlgTest, ReplaceAllReplacesEveryMatchOfTheBlockAndTellsTheCount) {
  PutAll(kTexts);
  Select(1, 1, 0, 0);
  Open();
  EXPECT_EQ(Current(), HXCell(0, 0));
  Search(u"ABC", u"Z");
  Check(IDC_XTFIND_MATCH_CASE, FALSE);
  Check(IDC_XTFIND_PARTIAL, TRUE);
  {
    // The operator must exist before the press, which returns only once the message box is closed.
    // The four are (0,0), (1,0), (1,1) and "xAbCd", which becomes "xZd".
    msgbox_test::Operator op(u"4 links have been replaced!", nullptr, msgbox_test::PressKey(VK_RETURN));
    Press(IDC_XTFIND_REPLACE_ALL);
    EXPECT_TRUE(op.found());
  }
  EXPECT_EQ(CXTableFindDlg::ReplacedCount(), 4);
  EXPECT_EQ(Text(0, 0), u"Z");
  EXPECT_EQ(Text(1, 0), u"Z");
  EXPECT_EQ(Text(0, 1), u"xZd");
  EXPECT_EQ(Text(1, 1), u"Z");
  EXPECT_EQ(Text(2, 0), u"abcd");
  EXPECT_EQ(Text(3, 3), u"ABC");
  {
    // The zero also shows that the search still keeps to the block: "abcd" and the "ABC" at (3,3)
    // outside it would match.
    msgbox_test::Operator op(u"0 links have been replaced!", nullptr, msgbox_test::PressKey(VK_RETURN));
    Press(IDC_XTFIND_REPLACE_ALL);
    EXPECT_TRUE(op.found());
  }
  EXPECT_EQ(CXTableFindDlg::ReplacedCount(), 0);
}

TEST_F(FindDlgTest, ClosingSelectsABlockAgainUnlessItBeginsAtTheFirstCell) {
  PutAll(kTexts);
  struct Case {
    int col1, row1, col2, row2;
    // The match after one find next, then both ends of the selection after closing. The first
    // block comes back from top left to bottom right, not in the direction it was drawn.
    DWORD found, anchor, current;
  } cases[] = {
      // drawn upwards: searched from its top-left corner, selected again on closing
      {3, 3, 1, 1, HXCell(1, 1), HXCell(1, 1), HXCell(3, 3)},
      // begins at the first cell: the last match stays selected
      {0, 0, 1, 1, HXCell(1, 0), HXCell(1, 0), HXCell(1, 0)},
  };
  for (const Case& c : cases) {
    Select(c.col1, c.row1, c.col2, c.row2);
    Open();
    Search(u"abc", u"Z");
    Press(IDC_XTFIND_NEXT);
    EXPECT_EQ(Current(), c.found);
    Press(IDCANCEL);
    EXPECT_EQ(AnchorCell(), c.anchor);
    EXPECT_EQ(Current(), c.current);
    // The next case's Open replaces the dialog object, so its window is destroyed before that.
    dialog->DestroyWindow();
  }
}

TEST_F(FindDlgTest, TheWrapperRunsTheDialogModally) {
  // Set up first, because the modal call returns only after the dialog is closed. Cancelling still
  // counts as success.
  msgbox_test::Operator op(u"Find &next", nullptr, msgbox_test::ClickButton(IDCANCEL));
  EXPECT_TRUE(table.DoFindReplaceDialog());
  EXPECT_TRUE(op.found());
}

}  // namespace
