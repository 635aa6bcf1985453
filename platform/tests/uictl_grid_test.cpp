/*
 * Drives a grid control through simulated mouse and keyboard input and direct calls, then compares
 * its pixels, cell contents, selection and notifications with expected values. The fixture creates
 * the grid on a host window, and the host's message hook records each grid notification in a list
 * and returns the result that a test has chosen for it. Tests clear that list after their
 * preparation and before the action under test, so that the list can be compared as a whole.
 * Positions come from a fixed layout of cell sizes, which holds until a test resizes or scrolls.
 * The last two tests use the date-time and numeric cell classes without any window.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/afx_gridctrl.h"
#include "uictl_cc_test_util.h"
#include "uictl_std_util.h"

using uictl_std::Host;

namespace {

constexpr int kWidth = 50;
constexpr int kHeight = 20;
// The host's hook compares this with `idFrom` and ignores notifications from other controls.
constexpr UINT kGridId = 7;

// What the host saw of one grid notification.
struct Event {
  UINT code;
  int row;
  int col;
  // Memberwise equality lets a test compare a whole recorded sequence, including its order, with
  // one EXPECT_EQ.
  bool operator==(const Event&) const = default;
};

// A grid on a host window: one fixed row and column, every column 50 and every row 20 pixels,
// no border, so that cell (r, c) lies at (50c, 20r); the host records the notifications and
// answers them through `answer`.
class UiCtlGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    // Installed before the grid is created, so notifications sent from its creation onwards pass
    // through here. Messages other than WM_NOTIFY get the default handling.
    host.extra = [this](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m != WM_NOTIFY) return DefWindowProc(h, m, wp, lp);
      const auto* nm = reinterpret_cast<const NM_GRIDVIEW*>(lp);
      if (nm->hdr.idFrom != kGridId) return 0;
      events.push_back({nm->hdr.code, nm->iRow, nm->iColumn});
      // With no `answer` set the host returns 0, which the edit tests below treat as consent; -1
      // refuses.
      return answer ? answer(nm->hdr.code) : 0;
    };
    ASSERT_TRUE(grid.Create(CRect(0, 0, 400, 200), CWnd::FromHandle(host.hwnd), kGridId,
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP));
    Layout(5, 6);
  }

  // The counts come first because the two loops then address rows and columns by index. Callers
  // that need another shape call this again, as the week plan does with 6 rows and 9 columns.
  void Layout(int rows, int cols) {
    grid.SetRowCount(rows);
    grid.SetColumnCount(cols);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    for (int c = 0; c < cols; ++c) grid.SetColumnWidth(c, kWidth);
    for (int r = 0; r < rows; ++r) grid.SetRowHeight(r, kHeight);
  }

  // Client coordinates worked out from the layout alone: cell (2, 3) gives x = 3 * 50 + 25 = 175
  // and y = 2 * 20 + 10 = 50. After a column is resized or the grid is scrolled, the result can
  // fall in another cell.
  static POINT Centre(int row, int col) { return POINT{col * kWidth + kWidth / 2, row * kHeight + kHeight / 2}; }
  COLORREF PixelOf(int row, int col) const { return uictl_std::PixelAt(grid.GetSafeHwnd(), Centre(row, col)); }
  void ClickCell(int row, int col) { uictl_std::Click(grid.GetSafeHwnd(), Centre(row, col)); }

  // Picks out one kind of notification in recorded order, for tests where selection or click
  // events are mixed in with the ones of interest.
  std::vector<Event> Of(UINT code) const {
    std::vector<Event> out;
    for (const Event& e : events)
      if (e.code == code) out.push_back(e);
    return out;
  }

  // Members are destroyed in reverse order, so the grid object goes before the host whose window
  // is its parent.
  Host host;
  CGridCtrl grid;
  std::vector<Event> events;
  std::function<LRESULT(UINT)> answer;
};

// The height of a line of text in the default font.
int LineHeight() {
  HDC screen = GetDC(nullptr);
  // The old font is selected back before the release, since a device context should not be given
  // back with a changed selection.
  HGDIOBJ old = SelectObject(screen, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRIC tm{};
  GetTextMetrics(screen, &tm);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return tm.tmHeight;
}

// ---- drawing ----

TEST_F(UiCtlGrid, FixedCellsNormalCellsAndCellColoursAreDrawnInTheirPlaces) {
  // The colour set on the default cell reaches cells without a colour of their own, such as (1,
  // 1); the colour set on (2, 3) in the next line takes precedence there.
  grid.GetDefaultCell(FALSE, FALSE)->SetBackClr(RGB(255, 255, 224));
  grid.SetItemBkColour(2, 3, RGB(200, 100, 255));
  grid.SetSelectedRange(3, 1, 3, 1);
  EXPECT_EQ(PixelOf(0, 2), GetSysColor(COLOR_BTNFACE));   // fixed row
  EXPECT_EQ(PixelOf(2, 0), GetSysColor(COLOR_BTNFACE));   // fixed column
  EXPECT_EQ(PixelOf(1, 1), RGB(255, 255, 224));           // the default cell's colour
  EXPECT_EQ(PixelOf(2, 3), RGB(200, 100, 255));           // the cell's own colour
  EXPECT_EQ(PixelOf(3, 1), GetSysColor(COLOR_HIGHLIGHT));  // selected
  // The grid lines take the last pixel column and row of each normal cell.
  const HWND h = grid.GetSafeHwnd();
  // Cell (2, 3) covers x 150 to 199 and y 40 to 59. The probes at (199, 45) and (155, 59)
  // therefore hit its last pixel column and its last pixel row.
  EXPECT_EQ(uictl_std::PixelAt(h, POINT{4 * kWidth - 1, 2 * kHeight + 5}), RGB(192, 192, 192));
  EXPECT_EQ(uictl_std::PixelAt(h, POINT{3 * kWidth + 5, 3 * kHeight - 1}), RGB(192, 192, 192));
  grid.SetGridLines(GVL_NONE);
  // The same pixel as before now belongs to the cell's background, because no line is drawn over
  // it.
  EXPECT_EQ(uictl_std::PixelAt(h, POINT{4 * kWidth - 1, 2 * kHeight + 5}), RGB(200, 100, 255));
  // Beyond the last column the grid shows the window colour.
  EXPECT_EQ(uictl_std::PixelAt(h, POINT{6 * kWidth + 20, 30}), GetSysColor(COLOR_WINDOW));
}

TEST_F(UiCtlGrid, ACheckCellShowsItsTickAndAScrolledGridKeepsItsHeadings) {
  ASSERT_TRUE(grid.SetCellType(1, 2, RUNTIME_CLASS(CGridCellCheck)));
  auto* check = dynamic_cast<CGridCellCheck*>(grid.GetCell(1, 2));
  ASSERT_NE(check, nullptr);
  // The rectangle is that of cell (1, 2) less its grid lines: 100, 20 to 149, 39.
  const CRect box = check->GetCheckPlacement(CRect(2 * kWidth, kHeight, 3 * kWidth - 1, 2 * kHeight - 1));
  const HWND h = grid.GetSafeHwnd();
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  // Shrunk by one pixel on each side to leave out the frame of the box. An unticked box must then
  // have no ink inside, while its leftmost pixel column is ink over the full height.
  const RECT inside{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
  EXPECT_EQ(uictl_std::CountPixels(h, inside, ink), 0);
  EXPECT_EQ(uictl_std::CountPixels(h, RECT{box.left, box.top, box.left + 1, box.bottom}, ink), box.Height());
  check->SetCheck(TRUE);
  // The cell is redrawn explicitly after the change of state, so that the next pixel count sees
  // the new tick.
  grid.RedrawCell(1, 2);
  // A loose lower bound, so that the exact shape of the tick does not matter.
  EXPECT_GT(uictl_std::CountPixels(h, inside, ink), 10);

  // Scrolled by one column, the fixed column stays and column 2 takes column 1's place.
  grid.SetItemBkColour(1, 1, RGB(255, 0, 0));
  grid.SetColumnCount(20);
  // Columns 0 to 5 already have their width from the layout; the added ones, 6 to 19, need it too
  // for the scroll range below to come out.
  for (int c = 6; c < 20; ++c) grid.SetColumnWidth(c, kWidth);
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(h, SB_HORZ, &si));
  // The range covers the 19 columns that scroll and leaves out the fixed one: 19 * 50 = 950
  // pixels, numbered 0 to 949.
  EXPECT_EQ(si.nMax, 19 * kWidth - 1);
  SetScrollPos(h, SB_HORZ, kWidth, FALSE);
  // SB_LINEDOWN has the same value as SB_LINERIGHT, so on the horizontal bar this is one step to
  // the right. The check that follows asks only that column 2 has moved left of its unscrolled
  // position at x = 100.
  grid.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0));
  CRect cell;
  ASSERT_TRUE(grid.GetCellRect(1, 2, cell));
  EXPECT_LT(cell.left, 2 * kWidth);
  EXPECT_EQ(PixelOf(1, 0), GetSysColor(COLOR_BTNFACE));
  // The point lies in the fixed column, where hit testing must ignore the scroll position: x = 10
  // is column 0 and y = 30 is row 1.
  EXPECT_EQ(grid.GetCellFromPt(CPoint(10, 30)), CCellID(1, 0));
}

// ---- editing ----

TEST_F(UiCtlGrid, AnEditEndsWithItsNotificationAndTheParentsAnswerDecides) {
  struct Case {
    const char* name;
    LRESULT beginAnswer;
    LRESULT endAnswer;
    BYTE endKey;
    const char16_t* textAfter;
    std::vector<UINT> codes;
  };
  // An accepted edit and one refused at the end send the same two notifications and differ in the
  // text that remains. A refusal at the start opens no edit, and Escape ends one without an end
  // notification.
  const Case cases[] = {
      {"accepted", 0, 0, VK_RETURN, u"42", {GVN_BEGINLABELEDIT, GVN_ENDLABELEDIT}},
      {"refused at the end", 0, -1, VK_RETURN, u"old", {GVN_BEGINLABELEDIT, GVN_ENDLABELEDIT}},
      {"refused at the start", -1, 0, VK_RETURN, u"old", {GVN_BEGINLABELEDIT}},
      {"cancelled", 0, 0, VK_ESCAPE, u"old", {GVN_BEGINLABELEDIT}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    grid.SetItemText(2, 2, u"old");
    events.clear();
    // Set anew for each case, because it reads the answers from the current table row. Codes other
    // than the two edit notifications get 0.
    answer = [&](UINT code) -> LRESULT {
      return code == GVN_BEGINLABELEDIT ? c.beginAnswer : code == GVN_ENDLABELEDIT ? c.endAnswer : 0;
    };
    grid.SetFocus();
    grid.SetFocusCell(2, 2);
    uictl_std::Key(VK_F2);
    // When the parent refuses the start there is no edit window, so neither the text nor the end
    // key is sent.
    if (HWND edit = grid.GetEditWindow()) {
      EXPECT_EQ(uictl_std::Text(edit), u"old");
      SetWindowText(edit, u"42");
      uictl_std::Key(c.endKey);
    }
    EXPECT_FALSE(grid.IsEditing());
    EXPECT_EQ(grid.GetItemText(2, 2), CString(c.textAfter));
    // Setting the focus and the focus cell may record other events, so the two edit codes are
    // picked out before the comparison.
    std::vector<UINT> codes;
    for (const Event& e : events)
      if (e.code == GVN_BEGINLABELEDIT || e.code == GVN_ENDLABELEDIT) {
        codes.push_back(e.code);
        EXPECT_EQ(e.row, 2);
        EXPECT_EQ(e.col, 2);
      }
    EXPECT_EQ(codes, c.codes);
  }
}

TEST_F(UiCtlGrid, TypingStartsAnEditWithTheCharacterAndReadOnlyOrFixedCellsAreNotEdited) {
  grid.SetItemText(1, 1, u"old");
  ClickCell(1, 1);
  // The first character opens the edit and replaces the old text; the second goes into the open
  // edit. The result is therefore "xy" and not "oldxy".
  uictl_std::Type(u"x");
  HWND edit = grid.GetEditWindow();
  ASSERT_NE(edit, nullptr);
  uictl_std::Type(u"y");
  EXPECT_EQ(uictl_std::Text(edit), u"xy");
  uictl_std::Key(VK_RETURN);
  EXPECT_EQ(grid.GetItemText(1, 1), CString(u"xy"));
  EXPECT_TRUE(grid.GetItemState(1, 1) & GVIS_MODIFIED);

  // The flag is added to the existing state, since SetItemState is given the complete set of bits.
  // The refusals that follow cover a read-only cell, a fixed cell and a grid that is not editable
  // as a whole.
  grid.SetItemState(1, 2, grid.GetItemState(1, 2) | GVIS_READONLY);
  EXPECT_FALSE(grid.EditCell(1, 2));
  EXPECT_FALSE(grid.EditCell(0, 2));
  grid.SetEditable(FALSE);
  EXPECT_FALSE(grid.EditCell(1, 1));
  // A double click on an editable cell edits it.
  grid.SetEditable(TRUE);
  events.clear();
  // Sent as a finished double-click message, so the outcome does not depend on the timing or
  // distance of two clicks.
  SendMessage(grid.GetSafeHwnd(), WM_LBUTTONDBLCLK, 0, MAKELPARAM(Centre(3, 3).x, Centre(3, 3).y));
  EXPECT_TRUE(grid.IsEditing());
  EXPECT_EQ(Of(NM_DBLCLK), (std::vector<Event>{{NM_DBLCLK, 3, 3}}));
  // Closes the edit that the double click opened, so that the test does not end in the middle of
  // one.
  grid.EndEditing(FALSE);
}

TEST_F(UiCtlGrid, NumericAndTimeCellsTakeOnlyWhatTheyReadAndACheckCellToggles) {
  ASSERT_TRUE(grid.SetCellType(1, 1, RUNTIME_CLASS(CGridCellNumeric)));
  grid.SetItemText(1, 1, u"7");
  // Text that the cell cannot read leaves "7" in place and sends no end notification; "12.5" is
  // stored and reported once.
  for (const auto& [typed, after, ended] : {std::tuple{u"abc", u"7", false}, std::tuple{u"12.5", u"12.5", true}}) {
    events.clear();
    ASSERT_TRUE(grid.EditCell(1, 1));
    SetWindowText(grid.GetEditWindow(), typed);
    uictl_std::Key(VK_RETURN);
    EXPECT_EQ(grid.GetItemText(1, 1), CString(after));
    EXPECT_EQ(Of(GVN_ENDLABELEDIT).size(), ended ? 1u : 0u);
  }

  // A time cell shows what it read in its own format.
  ASSERT_TRUE(grid.SetCellType(3, 3, RUNTIME_CLASS(CGridCellDateTime)));
  auto* time = static_cast<CGridCellDateTime*>(grid.GetCell(3, 3));
  time->Init(DTS_TIMEFORMAT);
  time->SetTime(CTime(2027, 1, 1, 8, 0, 0));
  ASSERT_TRUE(grid.EditCell(3, 3));
  // Typed without seconds and in lower case. The cell reads it as hour 7 + 12 = 19 and writes it
  // back in full as "7:05:00 PM".
  SetWindowText(grid.GetEditWindow(), u"7:05 pm");
  uictl_std::Key(VK_RETURN);
  EXPECT_EQ(time->GetTime()->GetHour(), 19);
  EXPECT_EQ(grid.GetItemText(3, 3), CString(u"7:05:00 PM"));

  ASSERT_TRUE(grid.SetCellType(2, 2, RUNTIME_CLASS(CGridCellCheck)));
  auto* check = static_cast<CGridCellCheck*>(grid.GetCell(2, 2));
  CRect cell;
  grid.GetCellRect(2, 2, cell);
  // The point comes from the cell's own placement of the box, so the click hits it wherever the
  // box is drawn.
  const CPoint inBox = check->GetCheckPlacement(cell).CenterPoint();
  events.clear();
  uictl_std::Click(grid.GetSafeHwnd(), inBox);
  EXPECT_TRUE(check->GetCheck());
  // A toggle is reported as a finished edit of the cell, which gives the parent the same right to
  // refuse it.
  EXPECT_EQ(Of(GVN_ENDLABELEDIT), (std::vector<Event>{{GVN_ENDLABELEDIT, 2, 2}}));
  // A click beside the box does not toggle; the space key does; a refused edit toggles back.
  uictl_std::Click(grid.GetSafeHwnd(), CPoint(cell.right - 5, inBox.y));
  EXPECT_TRUE(check->GetCheck());
  uictl_std::Key(VK_SPACE);
  EXPECT_FALSE(check->GetCheck());
  // The box is now unticked. The space key would tick it, but the parent's -1 undoes that, so the
  // box must read unticked again.
  answer = [](UINT code) -> LRESULT { return code == GVN_ENDLABELEDIT ? -1 : 0; };
  uictl_std::Key(VK_SPACE);
  EXPECT_FALSE(check->GetCheck());
}

// ---- selection ----

TEST_F(UiCtlGrid, AMouseDragSelectsARangeAndReportsWhereItBeganAndEnded) {
  const HWND h = grid.GetSafeHwnd();
  uictl_std::Press(h, Centre(1, 1));
  // The stop on the way must leave no event of its own: the full list below holds one start, one
  // end and the click.
  uictl_std::MoveTo(h, Centre(2, 2));
  uictl_std::MoveTo(h, Centre(3, 4));
  uictl_std::Release(h, Centre(3, 4));
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 3, 4));
  // Rows 1 to 3 by columns 1 to 4 make 3 * 4 = 12 cells.
  EXPECT_EQ(grid.GetSelectedCount(), 12);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 4));
  EXPECT_EQ(events, (std::vector<Event>{{GVN_SELCHANGING, 1, 1}, {GVN_SELCHANGED, 3, 4}, {NM_CLICK, 3, 4}}));

  // Shift extends from the cell where the selection began, Ctrl adds a cell.
  uictl_std::KeyDown(VK_SHIFT);
  // The anchor stays at (1, 1), so the range loses row 3 and gains column 5.
  ClickCell(2, 5);
  uictl_std::KeyUp(VK_SHIFT);
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 2, 5));
  uictl_std::KeyDown(VK_CONTROL);
  ClickCell(4, 1);
  uictl_std::KeyUp(VK_CONTROL);
  // The selection is no longer one rectangle, so single cells are checked. Cell (4, 2) shows that
  // Ctrl added one cell and not the block between.
  EXPECT_TRUE(grid.IsCellSelected(4, 1));
  EXPECT_TRUE(grid.IsCellSelected(1, 1));
  EXPECT_FALSE(grid.IsCellSelected(4, 2));

  // A heading selects its column, a row heading its row, the corner every cell.
  events.clear();
  ClickCell(0, 3);
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 3, 4, 3));
  // The selection events name the first and last normal cell of the column, rows 1 and 4, while
  // the click event names the heading itself.
  EXPECT_EQ(events, (std::vector<Event>{{GVN_SELCHANGING, 1, 3}, {GVN_SELCHANGED, 4, 3}, {NM_CLICK, 0, 3}}));
  ClickCell(2, 0);
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 1, 2, 5));
  // With row headings switched off for selection, the click on row 3 must leave row 2 selected.
  // The corner still selects all normal cells.
  grid.SetFixedColumnSelection(FALSE);
  ClickCell(3, 0);
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 1, 2, 5));
  ClickCell(0, 0);
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 4, 5));
}

TEST_F(UiCtlGrid, SelectionRulesBoundWhatTheOperatorSelects) {
  struct Case {
    const char* name;
    BOOL singleRow;
    BOOL singleCol;
    BOOL listMode;
    CCellRange expected;
  };
  // Each case makes the same drag from (1, 2) to (3, 4). A single row keeps the row where the drag
  // began, a single column keeps its column, and list mode widens the range to whole rows, columns
  // 1 to 5.
  const Case cases[] = {
      {"free", FALSE, FALSE, FALSE, CCellRange(1, 2, 3, 4)},
      {"single row", TRUE, FALSE, FALSE, CCellRange(1, 2, 1, 4)},
      {"single column", FALSE, TRUE, FALSE, CCellRange(1, 2, 3, 2)},
      {"list mode", FALSE, FALSE, TRUE, CCellRange(1, 1, 3, 5)},
  };
  const HWND h = grid.GetSafeHwnd();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All three switches are set in each case, so nothing carries over from the case before.
    grid.SetSingleRowSelection(c.singleRow);
    grid.SetSingleColSelection(c.singleCol);
    grid.SetListMode(c.listMode);
    // A press beside the previous case's, so that the two do not make a double click.
    const POINT from{Centre(1, 2).x + 8 * static_cast<int>(&c - cases) - 12, Centre(1, 2).y};
    uictl_std::Press(h, from);
    uictl_std::MoveTo(h, Centre(3, 4));
    uictl_std::Release(h, Centre(3, 4));
    EXPECT_EQ(grid.GetSelectedCellRange(), c.expected);
  }
  // Without selection a click only moves the focus.
  grid.SetListMode(FALSE);
  grid.EnableSelection(FALSE);
  ClickCell(2, 2);
  EXPECT_EQ(grid.GetSelectedCount(), 0);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 2));
}

TEST_F(UiCtlGrid, KeysMoveTheFocusAndShiftExtendsTheSelection) {
  ClickCell(1, 1);
  events.clear();
  // Shift is held for both arrows, so the cell clicked first stays the anchor while the focus
  // moves away from it.
  uictl_std::Chord(VK_RIGHT, true);
  uictl_std::Chord(VK_DOWN, true);
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 2, 2));
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 2));
  // Unlike a mouse drag, each key press is a complete change: it sends its own start and end, both
  // naming the new focus cell.
  EXPECT_EQ(events, (std::vector<Event>{{GVN_SELCHANGING, 1, 2},
                                        {GVN_SELCHANGED, 1, 2},
                                        {GVN_SELCHANGING, 2, 2},
                                        {GVN_SELCHANGED, 2, 2}}));
  // Without Shift the range collapses to the cell the focus moves to.
  uictl_std::Key(VK_RIGHT);
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 3, 2, 3));
  // The focus stays inside the normal cells and steps over a hidden column.
  grid.SetColumnWidth(4, 0);
  uictl_std::Key(VK_RIGHT);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 5));
  uictl_std::Key(VK_RIGHT);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 5));
  // Home stops at column 1, the first normal one, and not at the fixed column 0.
  uictl_std::Key(VK_HOME);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1));
  uictl_std::Chord(VK_END, false, true);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 5));
  // Three presses go from row 4 to row 1; the fourth must stop there and not enter the fixed row.
  uictl_std::Key(VK_UP);
  uictl_std::Key(VK_UP);
  uictl_std::Key(VK_UP);
  uictl_std::Key(VK_UP);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 5));
  uictl_std::Chord('A', false, true);
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 4, 5));
}

// ---- structure ----

TEST_F(UiCtlGrid, RowsColumnsAndCellClassesFollowTheCountsAndTheDefaultCellType) {
  EXPECT_EQ(grid.GetItemState(0, 3) & (GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL), UINT(GVIS_FIXED | GVIS_FIXEDROW));
  EXPECT_EQ(grid.GetItemState(3, 0) & (GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL), UINT(GVIS_FIXED | GVIS_FIXEDCOL));
  EXPECT_EQ(grid.GetItemState(3, 3) & GVIS_FIXED, 0u);

  // The default type applies to cells created from now on: row 5, inserted below, is numeric,
  // while row 4 keeps its old class. The refused CObject must not disturb that default.
  ASSERT_TRUE(grid.SetDefaultCellType(RUNTIME_CLASS(CGridCellNumeric)));
  EXPECT_FALSE(grid.SetDefaultCellType(RUNTIME_CLASS(CObject)));
  // Called without a position, it appends the row, so the index returned equals the old count of
  // 5. The text goes into column 0.
  const int row = grid.InsertRow(u"new");
  EXPECT_EQ(row, 5);
  EXPECT_EQ(grid.GetItemText(5, 0), CString(u"new"));
  EXPECT_TRUE(grid.GetCell(5, 3)->IsKindOf(RUNTIME_CLASS(CGridCellNumeric)));
  EXPECT_FALSE(grid.GetCell(4, 3)->IsKindOf(RUNTIME_CLASS(CGridCellNumeric)));

  // A new cell type keeps the cell's text, data and state.
  grid.SetItemText(2, 2, u"kept");
  grid.SetItemData(2, 2, 99);
  grid.SetItemState(2, 2, GVIS_READONLY);
  ASSERT_TRUE(grid.SetCellType(2, 2, RUNTIME_CLASS(CGridCellCheck)));
  EXPECT_EQ(grid.GetItemText(2, 2), CString(u"kept"));
  EXPECT_EQ(grid.GetItemData(2, 2), 99);
  EXPECT_TRUE(grid.GetItemState(2, 2) & GVIS_READONLY);
  // The grid has 6 rows and 6 columns here, so (9, 9) does not exist and the call fails.
  EXPECT_FALSE(grid.SetCellType(9, 9, RUNTIME_CLASS(CGridCell)));

  // Deleting a row moves the focus with the rows below it.
  grid.SetFocusCell(4, 2);
  EXPECT_TRUE(grid.DeleteRow(2));
  // The focus stays on the same cell, whose row number drops from 4 to 3 when row 2 disappears.
  EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 2));
  EXPECT_EQ(grid.GetRowCount(), 5);
  EXPECT_TRUE(grid.DeleteAllItems());
  EXPECT_EQ(grid.GetRowCount(), 0);
  EXPECT_EQ(grid.GetColumnCount(), 0);
  EXPECT_EQ(grid.GetFixedRowCount(), 0);
  EXPECT_FALSE(grid.GetFocusCell().IsValid());
  EXPECT_FALSE(grid.GetCellFromPt(CPoint(5, 5)).IsValid());
}

TEST_F(UiCtlGrid, AutoSizeMeasuresTheHeadingsTheDataOrBothAndKeepsHiddenColumnsHidden) {
  CFont* font = CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  // Text is measured on the grid's own device context with the default GUI font, so the expected
  // widths follow the font of the machine and are not written down as numbers.
  CClientDC dc(&grid);
  dc.SelectObject(font);
  auto width = [&](const char16_t* text) { return static_cast<int>(dc.GetTextExtent(text, static_cast<int>(std::char_traits<char16_t>::length(text))).cx); };
  // The margins either side, and the grid line.
  const int margins = 2 * static_cast<int>(grid.GetCell(1, 1)->GetMargin()) + 1;
  grid.SetItemText(0, 2, u"A long heading");
  grid.SetItemText(1, 2, u"x");
  grid.SetItemText(3, 2, u"Some longer data text");
  struct Case {
    UINT style;
    int expected;
  };
  // The data text is the wider of the two, so measuring both must give the same width as measuring
  // the data alone.
  for (const Case& c : {Case{GVS_HEADER, width(u"A long heading") + margins}, Case{GVS_DATA, width(u"Some longer data text") + margins},
                        Case{GVS_BOTH, width(u"Some longer data text") + margins}}) {
    grid.AutoSizeColumn(2, c.style);
    EXPECT_EQ(grid.GetColumnWidth(2), c.expected) << c.style;
  }
  // Without a style argument the call uses the style stored in the grid. The column still has the
  // wider data width from the loop, so a change to the heading's width is visible.
  grid.SetAutoSizeStyle(GVS_HEADER);
  grid.AutoSizeColumn(2);
  EXPECT_EQ(grid.GetColumnWidth(2), width(u"A long heading") + margins);

  // Two lines make a row twice as tall; a hidden column stays hidden.
  grid.SetItemFormat(2, 3, DT_LEFT | DT_NOPREFIX);
  grid.SetItemText(2, 3, u"one\ntwo");
  grid.AutoSizeRow(1);
  grid.AutoSizeRow(2);
  // The margins and grid line occur once per row, however many lines it has, so they are taken off
  // before doubling. With 13 pixel lines and margins of 7, for example, the rows would be 20 and
  // 33 high.
  EXPECT_EQ(grid.GetRowHeight(2) - margins, 2 * (grid.GetRowHeight(1) - margins));
  grid.SetColumnWidth(4, 0);
  grid.AutoSize();
  EXPECT_EQ(grid.GetColumnWidth(4), 0);
}

TEST_F(UiCtlGrid, DraggingAColumnEdgeInTheHeadingsResizesItAndADoubleClickFitsIt) {
  const HWND h = grid.GetSafeHwnd();
  // Column 1 covers x 50 to 99, so the press takes its last pixel. Moving from 99 to 130 adds 31
  // pixels to its width.
  uictl_std::Press(h, POINT{2 * kWidth - 1, 5});
  uictl_std::MoveTo(h, POINT{2 * kWidth + 30, 5});
  uictl_std::Release(h, POINT{2 * kWidth + 30, 5});
  EXPECT_EQ(grid.GetColumnWidth(1), kWidth + 31);
  // A double click on the edge gives the column the width that auto-size gives it.
  grid.SetItemText(0, 1, u"Heading");
  // The edge after the drag: 50 for the fixed column plus 81 for column 1. This is already the
  // first pixel of column 2, so the grip reaches to both sides of the edge.
  const int edge = 2 * kWidth + 31;
  SendMessage(h, WM_LBUTTONDBLCLK, 0, MAKELPARAM(edge, 5));
  const int fitted = grid.GetColumnWidth(1);
  // If the fitted width happened to equal the dragged one, the comparison below would prove
  // nothing.
  EXPECT_NE(fitted, kWidth + 31);
  // Back to the dragged width, so that AutoSizeColumn has to arrive at the fitted width by itself.
  grid.SetColumnWidth(1, kWidth + 31);
  grid.AutoSizeColumn(1);
  EXPECT_EQ(grid.GetColumnWidth(1), fitted);
  // Without resizing the edge is a heading like the rest.
  grid.SetColumnResize(FALSE);
  const int fittedEdge = kWidth + fitted;
  uictl_std::Press(h, POINT{fittedEdge - 1, 5});
  uictl_std::MoveTo(h, POINT{fittedEdge + 30, 5});
  uictl_std::Release(h, POINT{fittedEdge + 30, 5});
  EXPECT_EQ(grid.GetColumnWidth(1), fitted);
}

TEST_F(UiCtlGrid, AHiddenColumnIsPulledOpenOnlyWhereUnhidingIsAllowed) {
  const HWND h = grid.GetSafeHwnd();
  struct Case {
    BOOL unhide;
    int widened;
  };
  // Hidden column 2 has no width, so its edge coincides with that of column 1 at x = 100. The same
  // drag opens column 2 if unhiding is allowed and otherwise widens column 1.
  for (const Case& c : {Case{TRUE, 2}, Case{FALSE, 1}}) {
    SCOPED_TRACE(c.unhide);
    // Both widths are set again because the first case leaves column 2 open.
    grid.SetColumnWidth(1, kWidth);
    grid.SetColumnWidth(2, 0);
    grid.EnableHiddenColUnhide(c.unhide);
    const int edge = 2 * kWidth + (c.unhide ? -2 : 2);  // apart, so that the presses make no double click
    uictl_std::Press(h, POINT{edge, 5});
    uictl_std::MoveTo(h, POINT{edge + 20, 5});
    uictl_std::Release(h, POINT{edge + 20, 5});
    EXPECT_GT(grid.GetColumnWidth(c.widened), c.widened == 2 ? 0 : kWidth);
    // 3 minus the widened column is the other one of columns 1 and 2, which must keep its width:
    // 50 for column 1, 0 for the hidden column 2.
    EXPECT_EQ(grid.GetColumnWidth(3 - c.widened), c.widened == 2 ? kWidth : 0);
  }
  // Row edges are dragged in the fixed column.
  uictl_std::Press(h, POINT{10, 2 * kHeight - 1});
  uictl_std::MoveTo(h, POINT{10, 2 * kHeight + 10});
  uictl_std::Release(h, POINT{10, 2 * kHeight + 10});
  EXPECT_EQ(grid.GetRowHeight(1), kHeight + 11);
}

TEST_F(UiCtlGrid, AHeadingClickSortsTheRowsWhenHeaderSortIsOn) {
  // The capital D shows that case is ignored: comparing character codes would put it first,
  // whereas the expected order is a, b, c, D.
  const char16_t* texts[] = {u"b", u"D", u"a", u"c"};
  for (int r = 1; r <= 4; ++r) {
    grid.SetItemText(r, 2, texts[r - 1]);
    grid.SetItemText(r, 0, CString(texts[r - 1]) + u"!");
  }
  // Row 3 holds "a", which sorts to the top, so its height must turn up at row 1.
  grid.SetRowHeight(3, 30);
  grid.SetHeaderSort(TRUE);
  auto column = [&] {
    CString all;
    for (int r = 1; r <= 4; ++r) all += grid.GetItemText(r, 2);
    return all;
  };
  uictl_std::Click(grid.GetSafeHwnd(), Centre(0, 2));
  EXPECT_EQ(column(), CString(u"abcD"));
  EXPECT_EQ(grid.GetItemText(1, 0), CString(u"a!"));  // whole rows move
  EXPECT_EQ(grid.GetRowHeight(1), 30);
  // A second click on the same heading reverses the order. It lands 10 pixels to the side so that
  // the two clicks do not count as a double click.
  uictl_std::Click(grid.GetSafeHwnd(), POINT{Centre(0, 2).x + 10, Centre(0, 2).y});
  EXPECT_EQ(column(), CString(u"Dcba"));
  EXPECT_EQ(grid.GetItemText(0, 2), CString());  // the heading row stays
}

TEST_F(UiCtlGrid, ASelectionDraggedOntoAnotherCellCopiesItsTextsAsEdits) {
  const HWND h = grid.GetSafeHwnd();
  grid.SetItemText(1, 1, u"p");
  grid.SetItemText(1, 2, u"q");
  grid.SetItemState(3, 4, GVIS_READONLY);
  grid.EnableDragAndDrop(TRUE);
  grid.SetSelectedRange(1, 1, 1, 2);
  events.clear();
  // The press lands inside the selection, so it starts a drag of the selected cells and not a new
  // selection.
  uictl_std::Press(h, Centre(1, 1));
  uictl_std::MoveTo(h, Centre(2, 2));
  // The upper left cell of the selection lands on the cell under the pointer, so (1, 1) and (1, 2)
  // go to (3, 3) and (3, 4).
  uictl_std::Release(h, Centre(3, 3));
  EXPECT_EQ(grid.GetItemText(3, 3), CString(u"p"));
  EXPECT_EQ(grid.GetItemText(3, 4), CString());  // read-only
  EXPECT_EQ(grid.GetItemText(1, 1), CString(u"p"));
  // The read-only target is skipped without a notification, although it still becomes part of the
  // new selection.
  EXPECT_EQ(Of(GVN_ENDLABELEDIT), (std::vector<Event>{{GVN_ENDLABELEDIT, 3, 3}}));
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(3, 3, 3, 4));
  // In a grid that cannot be edited a press on the selection selects the cell.
  grid.SetEditable(FALSE);
  // This press is on the selection as well, but it starts an ordinary drag upwards from (3, 4),
  // and the resulting range is given with its smaller row first.
  uictl_std::Press(h, Centre(3, 4));
  uictl_std::MoveTo(h, Centre(1, 4));
  uictl_std::Release(h, Centre(1, 4));
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 4, 3, 4));
}

TEST_F(UiCtlGrid, TheFocusCellHasAFrameAndItsHeadingsLookPressedWhereTheGridSaysSo) {
  const HWND h = grid.GetSafeHwnd();
  grid.SetFocusCell(2, 2);
  // A strip one pixel high along the top of cell (2, 2), just inside it: x 101 to 147 at y 41.
  const RECT frameLine{2 * kWidth + 1, 2 * kHeight + 1, 3 * kWidth - 2, 2 * kHeight + 2};
  const COLORREF back = GetSysColor(COLOR_WINDOW);
  const int lineLength = frameLine.right - frameLine.left;
  // Fewer background pixels than the length of the strip means that part of a frame is there,
  // whatever its pattern.
  EXPECT_LT(uictl_std::CountPixels(h, frameLine, back), lineLength);
  // The first pixel column of a heading shows its state: shadow colour at the focus column,
  // highlight colour at its neighbour.
  EXPECT_EQ(uictl_std::PixelAt(h, POINT{2 * kWidth, 5}), GetSysColor(COLOR_3DSHADOW));     // pressed
  EXPECT_EQ(uictl_std::PixelAt(h, POINT{3 * kWidth, 5}), GetSysColor(COLOR_3DHIGHLIGHT));  // raised
  EXPECT_EQ(uictl_std::PixelAt(h, POINT{5, 2 * kHeight}), GetSysColor(COLOR_3DSHADOW));
  grid.SetFrameFocusCell(FALSE);
  grid.SetTrackFocusCell(FALSE);
  // Repaints the grid after both switches, before the pixels are read again.
  grid.Refresh();
  EXPECT_EQ(uictl_std::CountPixels(h, frameLine, back), lineLength);
  EXPECT_EQ(uictl_std::PixelAt(h, POINT{2 * kWidth, 5}), GetSysColor(COLOR_3DHIGHLIGHT));
}

// ---- title tips ----

}  // namespace

// A cell whose tip is its own text below the cell, as a derived cell class may show it.
class CTipBelowCell : public CGridCell {
  // SetCellType receives a runtime class, and dynamic creation lets an object of this class be
  // made from it.
  DECLARE_DYNCREATE(CTipBelowCell)
 public:
  LPCTSTR GetTipText() override { return u"first line\nsecond line"; }
  BOOL GetTipTextRect(LPRECT pRect) override {
    // Moves the rectangle down by its own height plus one pixel. For cell (2, 3), 20 pixels high
    // from y = 40, the tip begins at y = 61, which the test below expects.
    OffsetRect(pRect, 0, pRect->bottom - pRect->top + 1);
    return TRUE;
  }
};
IMPLEMENT_DYNCREATE(CTipBelowCell, CGridCell)

namespace {

TEST_F(UiCtlGrid, ATitleTipShowsATextThatDoesNotFitAndACellsOwnTipWhereTheCellPutsIt) {
  const HWND h = grid.GetSafeHwnd();
  grid.SetItemText(1, 1, u"short");
  grid.SetItemText(1, 2, u"a text far too long for the cell");
  uictl_std::MoveTo(h, Centre(1, 1));
  // The text fits into its cell, so moving over it brings up no tip.
  EXPECT_EQ(grid.GetTitleTipWindow(), nullptr);
  uictl_std::MoveTo(h, Centre(1, 2));
  ASSERT_NE(grid.GetTitleTipWindow(), nullptr);
  EXPECT_EQ(uictl_std::Text(grid.GetTitleTipWindow()), u"a text far too long for the cell");
  RECT tip;
  GetWindowRect(grid.GetTitleTipWindow(), &tip);
  // The tip begins at the left edge of its cell, x = 100 in the grid, which is converted because
  // GetWindowRect gives screen coordinates.
  EXPECT_EQ(tip.left, uictl_std::ScreenPoint(h, POINT{2 * kWidth, 0}).x);
  EXPECT_GT(tip.right - tip.left, kWidth);

  ASSERT_TRUE(grid.SetCellType(2, 3, RUNTIME_CLASS(CTipBelowCell)));
  uictl_std::MoveTo(h, Centre(2, 3));
  ASSERT_NE(grid.GetTitleTipWindow(), nullptr);
  GetWindowRect(grid.GetTitleTipWindow(), &tip);
  EXPECT_EQ(tip.top, uictl_std::ScreenPoint(h, POINT{0, 3 * kHeight + 1}).y);
  // Two lines high.
  EXPECT_GE(tip.bottom - tip.top, 2 * LineHeight());
  // A press hides it; without title tips none appears.
  uictl_std::Press(h, Centre(2, 3));
  uictl_std::Release(h, Centre(2, 3));
  EXPECT_EQ(grid.GetTitleTipWindow(), nullptr);
  grid.EnableTitleTips(FALSE);
  // The same cell brought up a tip earlier in this test, so its absence now comes from the switch.
  uictl_std::MoveTo(h, Centre(1, 2));
  EXPECT_EQ(grid.GetTitleTipWindow(), nullptr);
}

// ---- a picture of the grid ----

TEST_F(UiCtlGrid, AWeekPlanWithTimeCheckAndNumberCells) {
  ::MoveWindow(host.hwnd, 0, 0, 600, 180, TRUE);
  grid.MoveWindow(0, 0, 600, 180);
  Layout(6, 9);
  const char16_t* headings[] = {u"", u"Start", u"Active", u"Link", u"Value", u"End", u"Active", u"Link", u"Value"};
  for (int c = 0; c < 9; ++c) grid.SetItemText(0, c, headings[c]);
  const char16_t* days[] = {u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday"};
  for (int r = 1; r <= 5; ++r) {
    grid.SetItemText(r, 0, days[r - 1]);
    for (int c : {1, 5}) {
      grid.SetCellType(r, c, RUNTIME_CLASS(CGridCellDateTime));
      // Fetched after SetCellType, so that the pointer refers to a cell of the new type; the cast
      // relies on that.
      auto* time = static_cast<CGridCellDateTime*>(grid.GetCell(r, c));
      time->Init(DTS_TIMEFORMAT);
      time->SetTime(CTime(2027, 1, 4, c == 1 ? 7 : 19, r * 5, 0));
    }
    for (int c : {2, 6}) {
      grid.SetCellType(r, c, RUNTIME_CLASS(CGridCellCheck));
      static_cast<CGridCellCheck*>(grid.GetCell(r, c))->SetCheck(r % 2 == 1);
    }
    for (int c : {3, 7}) grid.SetItemText(r, c, u"Lamp");
    for (int c : {4, 8}) {
      grid.SetCellType(r, c, RUNTIME_CLASS(CGridCellNumeric));
      static_cast<CGridCellNumeric*>(grid.GetCell(r, c))->SetNumber(c == 4 ? 1 : 0);
    }
  }
  grid.SetItemBkColour(2, 1, RGB(125, 100, 255));
  grid.SetItemBkColour(2, 5, RGB(125, 50, 255));
  // Fits the columns once all contents are in place. The layout positions no longer hold from here
  // on, so the probe below takes its rectangle from the grid.
  grid.AutoSize(GVS_BOTH);
  grid.SetFocusCell(4, 3);
  grid.SetSelectedRange(4, 3, 5, 4);
  uiwin_test::Drain();
  // Paints any pending area at once, so that the probed pixel and the saved picture show the final
  // state.
  UpdateWindow(grid.GetSafeHwnd());
  CRect selected;
  grid.GetCellRect(5, 4, selected);
  // Cell (5, 4) is selected without being the focus cell, and a point 2 pixels in from its corner
  // keeps clear of the edge.
  EXPECT_EQ(uictl_std::PixelAt(grid.GetSafeHwnd(), POINT{selected.left + 2, selected.top + 2}), GetSysColor(COLOR_HIGHLIGHT));
  // The test asks only that the picture could be saved; it does not compare it with another.
  ASSERT_TRUE(vyn::SaveFramePng(uictl_cc_test::ScreenshotPath("uictl_grid.png").c_str()));
}

// ---- the date-time and numeric cells ----

TEST(UiCtlGridCells, ADateTimeCellReadsTimesAndDatesInTheLocaleOrder) {
  CGridCellDateTime cell(DTS_TIMEFORMAT);
  cell.SetTime(CTime(2027, 1, 1, 14, 30, 5));
  EXPECT_EQ(CString(cell.GetText()), CString(u"2:30:05 PM"));
  struct Case {
    const char16_t* text;
    bool valid;
    int hour, minute, second;
  };
  // The refused texts cover an hour and a minute out of range, an hour above 12 with PM, letters,
  // a fourth part and an empty text. 12:00:30 AM is read as hour 0.
  const Case times[] = {
      {u"7:05", true, 7, 5, 0},       {u"7:05 PM", true, 19, 5, 0}, {u"12:00:30 AM", true, 0, 0, 30},
      {u"23:59:59", true, 23, 59, 59}, {u"25:00", false, 0, 0, 0},  {u"7:60", false, 0, 0, 0},
      {u"13:00 PM", false, 0, 0, 0},  {u"abc", false, 0, 0, 0},    {u"1:2:3:4", false, 0, 0, 0},
      {u"", false, 0, 0, 0},
  };
  for (const Case& c : times) {
    SCOPED_TRACE(&c - times);
    CGridCellDateTime t(DTS_TIMEFORMAT);
    // A known starting time shows whether a refused text changed anything: the cell must still
    // hold 14:30:05 after SetText.
    t.SetTime(CTime(2027, 1, 1, 14, 30, 5));
    EXPECT_EQ(t.ValidateEdit(c.text) != FALSE, c.valid);
    t.SetText(c.text);
    const CTime* time = t.GetTime();
    EXPECT_EQ(time->GetDay(), 1);  // the date is kept
    EXPECT_EQ(time->GetHour(), c.valid ? c.hour : 14);
    EXPECT_EQ(time->GetMinute(), c.valid ? c.minute : 30);
    EXPECT_EQ(time->GetSecond(), c.valid ? c.second : 5);
  }

  struct DateCase {
    const char16_t* text;
    bool valid;
    int year, month, day;
  };
  // Read as month, day, year, so 13/1/2009 fails. 2028 is a leap year and 2027 is not; a year of
  // 27 means 2027; a date without a year is refused, and so is 1960, which lies before the
  // earliest date a CTime can hold.
  const DateCase dates[] = {
      {u"12/24/2009", true, 2009, 12, 24}, {u"2/29/2028", true, 2028, 2, 29}, {u"1/2/27", true, 2027, 1, 2},
      {u"2/29/2027", false, 0, 0, 0},      {u"13/1/2009", false, 0, 0, 0},   {u"12/24", false, 0, 0, 0},
      {u"1/1/1960", false, 0, 0, 0},
  };
  for (const DateCase& c : dates) {
    SCOPED_TRACE(&c - dates);
    CGridCellDateTime d(0);
    d.SetTime(CTime(2027, 3, 4, 8, 9, 10));
    EXPECT_EQ(d.ValidateEdit(c.text) != FALSE, c.valid);
    d.SetText(c.text);
    const CTime* time = d.GetTime();
    EXPECT_EQ(time->GetYear(), c.valid ? c.year : 2027);
    EXPECT_EQ(time->GetMonth(), c.valid ? c.month : 3);
    EXPECT_EQ(time->GetDay(), c.valid ? c.day : 4);
    EXPECT_EQ(time->GetHour(), 8);  // the time of day is kept
    if (c.valid) {
      // An accepted date reads back as it was typed, except that a two-digit year is written out
      // in full. The std::u16string makes this a comparison of contents and not of pointers.
      EXPECT_EQ(CString(d.GetText()), CString(c.text == std::u16string(u"1/2/27") ? u"1/2/2027" : c.text));
    }
  }
}

TEST(UiCtlGridCells, ANumericCellReadsPlainDecimalNumbersOnly) {
  struct Case {
    const char16_t* text;
    bool valid;
    double value;
  };
  // Spaces around the number, a sign, a leading point and an exponent are accepted. Hexadecimal,
  // infinity, a value too large for a double, trailing characters and a decimal comma are not.
  const Case cases[] = {
      {u"12.5", true, 12.5}, {u" -3 ", true, -3},    {u"1e3", true, 1000},    {u"+.5", true, 0.5},
      {u"abc", false, 0},    {u"", false, 0},        {u"1.2.3", false, 0},    {u"0x10", false, 0},
      {u"inf", false, 0},    {u"1e999", false, 0},   {u"12a", false, 0},      {u"1,5", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    // Starting at -1 shows that a failed parse sets the value to 0 and does not leave it
    // untouched.
    double value = -1;
    EXPECT_EQ(CGridCellNumeric::ParseNumber(c.text, value) != FALSE, c.valid);
    EXPECT_DOUBLE_EQ(value, c.value);
    CGridCellNumeric cell;
    cell.SetText(c.text);
    EXPECT_EQ(cell.ValidateEdit(c.text) != FALSE, c.valid);
  }
  CGridCellNumeric cell;
  cell.SetNumber(0.25);
  double value = 0;
  ASSERT_TRUE(cell.GetNumber(value));
  EXPECT_DOUBLE_EQ(value, 0.25);
}

}  // namespace
