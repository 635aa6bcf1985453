// The spreadsheet table window "HXTbl" on the headless display: creation and destruction,
// layout and hit tests, the current cell, scrolling and the scroll ranges, and painting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "platform/afx_resource.h"
#include "platform/kernel.h"
#include "HXTblFixture.h"
#include "uictl_std_util.h"
#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/hxlayout.h"
#include "vynor/XtWinLib/hxpaint.h"
#include "vynor/XtWinLib/hxprpmgr.h"
#include "vynor/XtWinLib/hxview.h"
#include "vynor/XtWinLib/hxwin.h"

namespace {

using namespace hxtbl_test;

// ---- creation and destruction ----

TEST_F(HXTblTest, CreationAttachesANewTableAndTellsTheParentTwice) {
  Make();
  ASSERT_NE(I(), nullptr);
  ASSERT_NE(T(), nullptr);
  EXPECT_EQ(T()->nCols, 50);
  EXPECT_EQ(T()->nRows, 70);
  EXPECT_EQ(T()->dwFlags, kHXTNewFlags);
  EXPECT_EQ(T()->lpI, I());
  EXPECT_EQ(parent->Count(XTN_TABLESET), 2);
  EXPECT_EQ(I()->head.id, kId);
  // The template of the tool bar is not shipped: the table has none.
  EXPECT_EQ(I()->hWndTool, nullptr);
  EXPECT_EQ(I()->ptCur[0], 0);
  EXPECT_EQ(I()->ptCur[1], 0);
  // The current cell's control, the standard cell's, lies over the cell.
  EXPECT_EQ(HXEditState(I()), 4);
  // In state 4 the active control is the cached one in slot 0, so the window is created once and
  // both fields name the same handle.
  ASSERT_NE(I()->hWndCtl, nullptr);
  EXPECT_EQ(I()->hWndCtl, I()->hWndCtls[0]);
  EXPECT_TRUE(IsWindowVisible(I()->hWndCtl));
}

TEST_F(HXTblTest, StyleBitsProtectionAndKeepingTheRecord) {
  Make(RECT{0, 0, 200, 100}, kHXStyleKeepTable | kHXStyleProtectOff);
  EXPECT_NE(I()->head.flags & kHXKeepTable, 0);
  EXPECT_NE(I()->head.flags & kHXProtectOff, 0);
  // The pointer is taken while the window still exists, because afterwards it is the test's sole
  // way to the record. The keep style leaves the record to the owner, so the test has to destroy
  // it at the end.
  HXTable* kept = T();
  parent->codes.clear();
  DestroyWindow(table);
  table = nullptr;
  EXPECT_EQ(parent->Count(XTN_DESTROYING), 1);
  // The record outlived its window.
  EXPECT_EQ(kept->nCols, 50);
  HXTDestroy(kept);
}

TEST_F(HXTblTest, TheClassCountsItsWindows) {
  // The counts are compared with the starting value, so table windows that exist elsewhere in the
  // process do not disturb the test.
  const int before = HXTblCount();
  Make();
  HWND second = CreateWindowEx(0, u"HXTbl", u"", WS_CHILD, 0, 0, 50, 50, parent->hwnd, nullptr, nullptr, nullptr);
  EXPECT_EQ(HXTblCount(), before + 2);
  DestroyWindow(table);
  table = nullptr;
  EXPECT_EQ(HXTblCount(), before + 1);
  DestroyWindow(second);
  EXPECT_EQ(HXTblCount(), before);
}

TEST_F(HXTblTest, TheFirstWindowLoadsTheCursorsAndTheLastFreesThem) {
  HMODULE resources = LoadLibrary(u"RENGLICE.DLL");
  ASSERT_NE(resources, nullptr);
  const HINSTANCE before = AfxGetResourceHandle();
  AfxSetResourceHandle(resources);
  // The cursors are loaded by the first window of the class, so none may exist yet and the
  // resource handle must already point at the library when Make runs.
  ASSERT_EQ(HXTblCount(), 0);
  EXPECT_EQ(HXTblCursor(0), nullptr);
  Make();
  const HCURSOR cursors[3] = {HXTblCursor(0), HXTblCursor(1), HXTblCursor(2)};
  for (HCURSOR c : cursors) EXPECT_NE(c, nullptr);
  EXPECT_NE(cursors[0], cursors[1]);
  HWND second = CreateWindowEx(0, u"HXTbl", u"", WS_CHILD, 0, 0, 50, 50, parent->hwnd, nullptr, nullptr, nullptr);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(HXTblCursor(i), cursors[i]);
  DestroyWindow(table);
  table = nullptr;
  // The first window is gone but the second still counts, so the shared cursors must keep their
  // handles. They are dropped with the second one.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(HXTblCursor(i), cursors[i]);
  DestroyWindow(second);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(HXTblCursor(i), nullptr);
  // The former resource handle returns before the library is freed, so that no later lookup goes
  // to an unloaded module.
  AfxSetResourceHandle(before);
  FreeLibrary(resources);
}

TEST_F(HXTblTest, AttachingLimitsTheFrozenLinesAndStartsAtTheFirstCell) {
  Make();
  HXTable* t = HXTCreate(kHXTVersion, I(), nullptr, u"", kHXTNewFlags | kHXTWholeRows, 4, 6, 0, 0, TRUE);
  // Nine frozen columns exceed the table's four and are cut to 4 on attaching. The scrolled part
  // starts behind the frozen lines, at column 4 and row 2, and whole-row selection makes the
  // current column -1.
  t->nFixedCols = 9;
  t->nFixedRows = 2;
  EXPECT_EQ(SendMessage(table, XTM_SETTABLE, 0, reinterpret_cast<LPARAM>(t)), 0);
  EXPECT_EQ(T(), t);
  EXPECT_EQ(t->nFixedCols, 4);
  EXPECT_EQ(I()->nLeftCol, 4);
  EXPECT_EQ(I()->nTopRow, 2);
  EXPECT_EQ(I()->ptCur[0], -1);
  EXPECT_EQ(I()->ptAnchor[0], -1);
  // A null table is refused with -1 and the window keeps the one it shows.
  EXPECT_EQ(SendMessage(table, XTM_SETTABLE, 0, 0), -1);
  EXPECT_EQ(T(), t);

  // With no columns there is no cell for a control to lie on, so the edit state drops to 0, the
  // value a table with cells refuses.
  HXTable* empty = HXTCreate(kHXTVersion, I(), nullptr, u"", kHXTNewFlags, 0, 5, 0, 0, TRUE);
  SendMessage(table, XTM_SETTABLE, 0, reinterpret_cast<LPARAM>(empty));
  EXPECT_EQ(HXEditState(I()), 0);
}

// ---- layout ----

// Default sizes: the title column 25 wide, columns 80, rows 17 high.
TEST_F(HXTblTest, SpansWalkTheShownColumnsAndRows) {
  Make();
  RECT client, r;
  GetClientRect(table, &client);
  struct Case {
    SHORT col;
    int shown;
    LONG left, right;
  } cases[] = {{-1, 1, 0, 25}, {0, 1, 25, 105}, {1, 1, 105, 185}, {4, 1, 345, 425}, {5, 0, client.right, client.right}};
  // Column c starts at 25 + 80 * c: column 4 covers 345 to 425 and still counts as shown though
  // the client ends at 400. Column 5 would start at 425, so it gets an empty span at the client's
  // right edge.
  for (const Case& c : cases) {
    EXPECT_EQ(HXColSpan(I(), &r, c.col), c.shown) << c.col;
    EXPECT_EQ(r.left, c.left) << c.col;
    EXPECT_EQ(r.right, c.right) << c.col;
    EXPECT_EQ(r.bottom, client.bottom + 28672);
  }
  EXPECT_EQ(HXRowSpan(I(), &r, 2), 1);
  // Row 2 lies below the title row and two data rows, which makes its top 3 * 17 = 51.
  EXPECT_EQ(r.top, 17 * 3);
  EXPECT_EQ(r.bottom, 17 * 4);

  Hide(FALSE, 2);
  Hide(FALSE, 3);
  HXColSpan(I(), &r, 4);
  // With columns 2 and 3 hidden, column 4 follows column 1 directly: 25 + 2 * 80 = 185. A hidden
  // column itself answers 0.
  EXPECT_EQ(r.left, 185);
  EXPECT_EQ(HXColSpan(I(), &r, 2), 0);
}

TEST_F(HXTblTest, CellAndRangeRectangles) {
  Make();
  // Column 3 now comes first after the title column, so columns 0 to 2 are scrolled away. With
  // TRUE such a cell answers 0 and a rectangle of -50s outside the client; with FALSE it answers 1
  // and a rectangle without width.
  HXScrollToCol(I(), 3, FALSE);
  RECT client, r;
  GetClientRect(table, &client);
  EXPECT_EQ(HXCellRect(I(), &r, 1, 0, TRUE), 0);
  EXPECT_TRUE(Equal(r, RECT{-50, -50, -50, -50})) << Show(r);
  EXPECT_EQ(HXCellRect(I(), &r, 1, 0, FALSE), 1);
  EXPECT_EQ(r.left, r.right);
  EXPECT_EQ(HXCellRect(I(), &r, 3, 0, TRUE), 1);
  EXPECT_TRUE(Equal(r, RECT{25, 17, 105, 34})) << Show(r);

  // A range of one cell answers 0 and a larger one 1, but the rectangle is filled in both cases.
  // Column 4 is the second one shown: 25 + 80 = 105 to 185.
  EXPECT_EQ(HXRangeRect(I(), &r, HXCell(4, 1), HXCell(4, 1)), 0);
  EXPECT_TRUE(Equal(r, RECT{105, 34, 185, 51})) << Show(r);
  EXPECT_EQ(HXRangeRect(I(), &r, HXCell(3, 0), HXCell(4, 2)), 1);
  EXPECT_TRUE(Equal(r, RECT{25, 17, 185, 68})) << Show(r);
  // Whole columns reach down to the end of the last row, whole rows across to the last column.
  HXRangeRect(I(), &r, HXCell(3, -1), HXCell(4, -1));
  EXPECT_TRUE(Equal(r, RECT{25, 0, 185, client.bottom})) << Show(r);
  HXRangeRect(I(), &r, HXCell(-1, 2), HXCell(-1, 2));
  EXPECT_TRUE(Equal(r, RECT{0, 51, client.right, 68})) << Show(r);
  HXRangeRect(I(), &r, HXCell(-1, -1), HXCell(-1, -1));
  EXPECT_TRUE(Equal(r, client)) << Show(r);
}

TEST_F(HXTblTest, HitTests) {
  Make();
  Attach(3, 4);
  struct Case {
    int x, y;
    int result;
    SHORT col, row;
  } cases[] = {
      {30, 20, 1, 0, 0},     {10, 5, 1, -1, -1},  {300, 90, 1, 2, 3},  // right of and below the last lines
      {-5, 20, 0, -1, 0},    {110, 18, 1, 1, 0},  {105, 17, 1, 1, 0},  // edges belong to the next line
  };
  // The three columns end at 25 + 240 = 265 and the four rows at 17 + 68 = 85, so point (300, 90)
  // is drawn back to the last cell (2, 3). Left of the client the answer is 0, yet the cell is
  // written; the 99s would show if it were not.
  for (const Case& c : cases) {
    SHORT cell[2] = {99, 99};
    EXPECT_EQ(HXHitTest(I(), HXCell(c.x, c.y), cell), c.result) << c.x << "," << c.y;
    EXPECT_EQ(cell[0], c.col) << c.x << "," << c.y;
    EXPECT_EQ(cell[1], c.row) << c.x << "," << c.y;
  }
}

TEST_F(HXTblTest, CountsOfFittingLines) {
  Make(RECT{0, 0, 200, 100});
  int more = 0;
  // 175 pixels for 80-pixel columns: two and a part.
  EXPECT_EQ(HXFullCols(I(), &more), 3);
  EXPECT_EQ(more, 1);
  // 83 pixels for rows of 17: four and a part.
  EXPECT_EQ(HXFullRows(I(), &more), 5);
  // At 20 by 10 pixels even the title column and title row do not fit. The row count then stays at
  // 1, while the column count falls to 0, so callers must expect zero columns.
  MoveWindow(table, 0, 0, 20, 10, TRUE);
  EXPECT_EQ(HXFullRows(I(), nullptr), 1);
  EXPECT_EQ(HXFullCols(I(), nullptr), 0);
}

TEST_F(HXTblTest, LeadingLinesAndRangeSizes) {
  Make();
  Hide(TRUE, 1);
  RECT r{0, 100, 10, 200};
  HXAdjustLeadRows(I(), &r, TRUE);
  // Three leading rows with row 1 hidden take 2 * 17 = 34 pixels, so TRUE moves the top from 100
  // to 134. FALSE goes the other way: three columns of 80 move the left edge from 0 to -240.
  EXPECT_EQ(r.top, 134);
  EXPECT_EQ(T()->nLeadRows, 3);
  HXAdjustLeadCols(I(), &r, FALSE);
  EXPECT_EQ(r.left, -240);
  // The end cell is not counted: columns 0 and 1 give 160, and rows 0 to 2 without the hidden row
  // 1 give 34.
  HXRangeSize(I(), &r, HXCell(0, 0), HXCell(2, 3));
  EXPECT_TRUE(Equal(r, RECT{0, 0, 160, 34})) << Show(r);
  // The two corners may come in either order; here the lower right one is given first.
  EXPECT_EQ(HXCellInRange(HXCell(2, 1), HXCell(3, 3), HXCell(1, 0)), 1);
  EXPECT_EQ(HXCellInRange(HXCell(4, 1), HXCell(3, 3), HXCell(1, 0)), 0);
}

TEST_F(HXTblTest, NextShownSkipsHiddenAndScrolledAwayLines) {
  Make();
  T()->nFixedCols = 2;
  I()->nLeftCol = 5;
  Hide(FALSE, 1);
  Hide(FALSE, 6);
  std::vector<int> forward;
  // Starting at -2 makes the title column -1 the first result. Column 1 is hidden, 2 to 4 lie
  // between the two frozen columns and the first scrolled one, and 6 is hidden, which leaves -1,
  // 0, 5, 7, 8.
  for (int i = -2; HXNextShown(I(), FALSE, TRUE, &i) && forward.size() < 5;) forward.push_back(i);
  EXPECT_EQ(forward, (std::vector<int>{-1, 0, 5, 7, 8}));
  std::vector<int> backward;
  for (int i = 8; HXNextShown(I(), FALSE, FALSE, &i);) backward.push_back(i);
  EXPECT_EQ(backward, (std::vector<int>{7, 5, 0, -1}));
  int i = 0;
  // HXNextVisible leaves out hidden columns but not scrolled-away ones, so 0 leads to 2, where
  // HXNextShown would go on to 5. At the last column it answers 0 and leaves the index as it was.
  EXPECT_EQ(HXNextVisible(I(), FALSE, TRUE, &i), 1);
  EXPECT_EQ(i, 2);
  i = 49;
  EXPECT_EQ(HXNextVisible(I(), FALSE, TRUE, &i), 0);
  EXPECT_EQ(i, 49);
}

// ---- scroll ranges ----

// The rows area: 100 pixels below the 17-pixel title row.
TEST_F(HXTblTest, VerticalScrollMaxima) {
  Make(RECT{0, 0, 300, 117});
  struct Case {
    SHORT rows;
    SHORT max;
    int range;
  } cases[] = {{10, 6, 6}, {5, 1, 1}, {3, 0, 1}};
  for (const Case& c : cases) {
    Attach(4, c.rows);
    // At 20 pixels a row, five rows fill the 100 pixels exactly. The maximum is one more than the
    // rows that do not fit: 10 - 5 + 1 = 6 and 5 - 5 + 1 = 1. Three rows give 0, but the keep bit
    // holds the bar's range at 1.
    for (int r = 0; r < c.rows; ++r) SetRowHeight(r, 20);
    HXUpdateScrollBars(I());
    EXPECT_EQ(I()->nVScrollMax, c.max) << c.rows;
    int low = -1, high = -1;
    GetScrollRange(table, SB_VERT, &low, &high);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, c.range) << c.rows;
  }
  // Without the keep bit a table that fits gets no range.
  Attach(4, 3, kHXTNewFlags & ~kHXTKeepVScroll);
  HXUpdateScrollBars(I());
  int low = -1, high = -1;
  GetScrollRange(table, SB_VERT, &low, &high);
  EXPECT_EQ(high, 0);
}

TEST_F(HXTblTest, ScrollingMovesTheFirstShownColumnAndTellsTheParent) {
  Make();
  parent->codes.clear();
  HXSetHScroll(I(), 4, TRUE);
  EXPECT_EQ(I()->nHScrollPos, 4);
  EXPECT_EQ(I()->nLeftCol, 4);
  EXPECT_EQ(parent->codes, (std::vector<int>{XTN_HSCROLL}));
  // A position past the end is cut to the maximum. With FALSE just the bar's position moves, so
  // position and first column may differ until a notifying call.
  HXSetHScroll(I(), 9999, FALSE);
  EXPECT_EQ(I()->nHScrollPos, I()->nHScrollMax);
  EXPECT_EQ(I()->nLeftCol, 4);  // without notification the view stays

  parent->codes.clear();
  HXScrollToRow(I(), 10, TRUE);
  EXPECT_EQ(I()->nTopRow, 10);
  EXPECT_EQ(I()->nVScrollPos, 10);
  EXPECT_EQ(parent->codes, (std::vector<int>{XTN_TOPROW}));
}

// ---- current cell ----

TEST_F(HXTblTest, SetCurrentNotifiesAndAParentMayRefuse) {
  Make();
  parent->codes.clear();
  EXPECT_EQ(HXSetCurrent(I(), 2, 3, TRUE, FALSE, TRUE), 1);
  EXPECT_EQ(I()->ptCur[0], 2);
  EXPECT_EQ(I()->ptCur[1], 3);
  EXPECT_EQ(I()->ptAnchor[0], 2);
  // The order matters to the owner: XTN_MOVECURRENT comes first and can be refused, and
  // XTN_SELCHANGED follows once the cell has moved.
  EXPECT_EQ(parent->codes, (std::vector<int>{XTN_MOVECURRENT, XTN_SELCHANGED}));

  parent->codes.clear();
  // A refusal makes HXSetCurrent answer 0, leaves the cell at (2, 3) and sends no XTN_SELCHANGED.
  // The hook is cleared afterwards so that the later steps are not refused too.
  parent->veto = [](int code) { return code == XTN_MOVECURRENT; };
  EXPECT_EQ(HXSetCurrent(I(), 4, 4, TRUE, FALSE, TRUE), 0);
  EXPECT_EQ(I()->ptCur[0], 2);
  EXPECT_EQ(parent->Count(XTN_SELCHANGED), 0);
  parent->veto = nullptr;

  // The same cell again in state 3 changes nothing.
  parent->codes.clear();
  EXPECT_EQ(HXEditState(I()), 3);
  HXSetCurrent(I(), 2, 3, TRUE, FALSE, TRUE);
  EXPECT_EQ(parent->Count(XTN_SELCHANGED), 0);

  // Extending makes a range: the anchor stays, the state marks it.
  parent->codes.clear();
  HXSetCurrent(I(), 5, 6, TRUE, TRUE, TRUE);
  EXPECT_EQ(I()->ptAnchor[0], 2);
  EXPECT_EQ(I()->ptCur[0], 5);
  EXPECT_EQ(HXEditState(I()), 2);
  // An extension announces itself with XTN_EXTENDSEL in front, not with the code of a plain move.
  EXPECT_EQ(parent->codes.front(), XTN_EXTENDSEL);
}

TEST_F(HXTblTest, WholeRowsAndSingleCells) {
  Make();
  T()->dwFlags |= kHXTWholeRows;
  HXSetCurrent(I(), 5, 7, TRUE, FALSE, FALSE);
  // The requested column 5 is dropped for -1, which stands for the whole row. Such a selection
  // counts as a range, hence state 2.
  EXPECT_EQ(I()->ptCur[0], -1);
  EXPECT_EQ(I()->ptCur[1], 7);
  EXPECT_EQ(HXEditState(I()), 2);

  T()->dwFlags = (T()->dwFlags & ~kHXTWholeRows) | kHXTSingleCells;
  HXSetCurrent(I(), 1, 1, TRUE, FALSE, FALSE);
  // The fifth argument asks to extend from (1, 1), but in a table of single cells the anchor
  // follows to the new cell and no range arises.
  HXSetCurrent(I(), 3, 3, TRUE, TRUE, FALSE);
  EXPECT_EQ(I()->ptAnchor[0], 3);
}

TEST_F(HXTblTest, TheParentMayMoveTheNotifiedCell) {
  Make();
  parent->veto = [this](int code) {
    if (code == XTN_MOVECURRENT) I()->ptNotify[0] = 200;  // limited to the last column
    return false;
  };
  // The move reads ptNotify again after the notification, so the parent's column 200 replaces the
  // requested 1. It is then limited to 49, the last of 50 columns.
  HXSetCurrent(I(), 1, 1, TRUE, FALSE, FALSE);
  EXPECT_EQ(I()->ptCur[0], 49);
}

TEST_F(HXTblTest, MoveCurrentSkipsHiddenColumnsAndStopsAtTheEdge) {
  Make();
  Attach(5, 5);
  Hide(FALSE, 1);
  // One step right from column 0 passes the hidden column 1 and lands on 2. Five more steps stop
  // at the last column, 4, while the row part of the same move still counts. A step at the edge
  // changes nothing.
  HXMoveCurrent(I(), 1, 0, FALSE);
  EXPECT_EQ(I()->ptCur[0], 2);
  HXMoveCurrent(I(), 5, 2, FALSE);
  EXPECT_EQ(I()->ptCur[0], 4);
  EXPECT_EQ(I()->ptCur[1], 2);
  HXMoveCurrent(I(), 1, 0, FALSE);
  EXPECT_EQ(I()->ptCur[0], 4);
}

TEST_F(HXTblTest, MovingOutOfViewScrolls) {
  Make();
  // 375 pixels of columns: four whole ones and a part.
  HXSetCurrent(I(), 6, 0, TRUE, FALSE, TRUE);
  RECT r;
  EXPECT_EQ(HXColSpan(I(), &r, 6), 1);
  EXPECT_LE(r.right, 400);
  // The view scrolls no further than needed: columns 3 to 6 end at 25 + 4 * 80 = 345, while a
  // start at column 2 would push the right edge of column 6 to 425, past 400.
  EXPECT_EQ(I()->nLeftCol, 3);
  HXSetCurrent(I(), 1, 0, TRUE, FALSE, TRUE);
  // Going back to a column left of the view makes it the first one shown.
  EXPECT_EQ(I()->nLeftCol, 1);
  HXSetCurrent(I(), 0, 40, TRUE, FALSE, TRUE);
  RECT client;
  GetClientRect(table, &client);
  EXPECT_EQ(HXRowSpan(I(), &r, 40), 1);
  EXPECT_LE(r.bottom, client.bottom);
  // Row 40 ends within one row height of the client's bottom, so it became the last whole row and
  // the view did not jump further.
  EXPECT_GT(r.bottom, client.bottom - 17);
}

TEST_F(HXTblTest, InsertedAndDeletedRowsMoveTheSelection) {
  Make();
  HXSetCurrent(I(), 1, 4, FALSE, FALSE, FALSE);
  // A row inserted at 2 lies above the current row 4, so the selection moves with its content to
  // row 5.
  EXPECT_EQ(HXInsertRowView(I(), 2), 0);
  EXPECT_EQ(I()->ptCur[1], 5);
  EXPECT_EQ(T()->nRows, 71);
  // Deleting the current row itself ends its selection: the state falls to 1 and the position
  // stays at 5, now the row that moved up. Deleting column 0 shifts the current column from 1 to
  // 0.
  EXPECT_EQ(HXDeleteRowView(I(), 5), 0);
  EXPECT_EQ(HXEditState(I()), 1);
  EXPECT_EQ(I()->ptCur[1], 5);
  EXPECT_EQ(HXDeleteColView(I(), 0), 0);
  EXPECT_EQ(I()->ptCur[0], 0);
}

TEST_F(HXTblTest, FocusHidesAndShowsTheSelection) {
  Make();
  // Without the keep bit the selection is drawn only while the window has the focus. The flag is
  // cleared first because the hiding depends on it when the focus leaves.
  T()->dwFlags &= ~kHXTKeepSelection;
  SetFocus(table);
  uiwin_test::Drain();
  EXPECT_EQ(I()->head.flags & kHXSelHidden, 0);
  parent->codes.clear();
  SetFocus(parent->hwnd);
  uiwin_test::Drain();
  EXPECT_NE(I()->head.flags & kHXSelHidden, 0);
  EXPECT_EQ(parent->Count(XTN_KILLFOCUS), 1);
  SetFocus(table);
  uiwin_test::Drain();
  EXPECT_EQ(I()->head.flags & kHXSelHidden, 0);
  EXPECT_EQ(parent->Count(XTN_SETFOCUS), 1);
}

// ---- painting ----

// A white memory bitmap to paint single cells into.
class Canvas {
 public:
  // The bitmap is made compatible with the screen and not with the new memory DC, which holds a
  // monochrome bitmap at first and would yield one without colours.
  Canvas(int w, int h) {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    m_bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    m_old = SelectObject(dc, m_bitmap);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  // The old bitmap is selected back first, since GDI does not delete a bitmap that is still
  // selected into a DC.
  ~Canvas() {
    SelectObject(dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(dc);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  // The mask turns GetPixel's CLR_INVALID into white, so a point outside the bitmap reads as no
  // ink.
  COLORREF at(int x, int y) const { return GetPixel(dc, x, y) & 0xFFFFFF; }
  // The rows of column x whose pixel is not white.
  std::vector<int> InkRows(int x, int h) const {
    std::vector<int> rows;
    for (int y = 0; y < h; ++y)
      if (at(x, y) != 0xFFFFFF) rows.push_back(y);
    return rows;
  }
  HDC dc;

 private:
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

struct SetPtr {
  void operator()(HXSet* set) const { SetDestroy(set); }
};

// A property set of a cell with the sub-properties given.
std::unique_ptr<HXSet, SetPtr> CellSet(std::initializer_list<std::pair<int, WORD>> subs) {
  // The values are gathered in a sack and merged into a fresh set, and the sack is destroyed
  // before the return. The caller owns the set; in a call such as CellSet(...).get() it lives
  // until the full expression ends, long enough for the painting.
  HXSack sack = SackNew();
  for (const auto& [id, value] : subs) SackSet(&sack, id, &value);
  std::unique_ptr<HXSet, SetPtr> set(SetCreate());
  SetMerge(set.get(), sack);
  SackDestroy(&sack);
  return set;
}

TEST(HXPaintTables, ColoursPatternsAndLineStyles) {
  // The values are COLORREFs with blue in the high byte: number 9 is red, 0x0000FF, and number 12
  // is blue, 0xFF0000.
  EXPECT_EQ(HXGetColor(0), 0x000000u);
  EXPECT_EQ(HXGetColor(8), 0xCED3D6u);
  EXPECT_EQ(HXGetColor(9), 0x0000FFu);
  EXPECT_EQ(HXGetColor(12), 0xFF0000u);
  EXPECT_EQ(HXGetColor(15), 0xFFFFFFu);
  const BYTE pattern2[16] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};
  EXPECT_EQ(std::memcmp(HXGetPatternBits(2), pattern2, 16), 0);
  const BYTE pattern14[16] = {0x77, 0, 0x77, 0, 0x77, 0, 0, 0, 0x77, 0, 0x77, 0, 0x77, 0, 0, 0};
  EXPECT_EQ(std::memcmp(HXGetPatternBits(14), pattern14, 16), 0);
  HXLineStyle style{};
  HXGetLineStyle(7, &style);
  EXPECT_EQ(style.inset, 3);
  EXPECT_EQ(style.width, 1);
  EXPECT_EQ(style.passes, 3);
  EXPECT_EQ(style.pen, 0);
  HXGetLineStyle(0, &style);
  EXPECT_EQ(style.pen, 5);
}

TEST(HXPaintTables, HeaderLabels) {
  struct Case {
    const char16_t* text;
    SHORT col, row;
    const char16_t* shown;
  } cases[] = {
      {u"$R", -1, 4, u"5"},     {u"$R", -1, 9999, u"10000"}, {u"$C", 0, -1, u"A"},   {u"$C", 27, -1, u"AB"},
      {u"$C", 675, -1, u"YZ"},  {u"$C", 676, -1, u"ZA"},     {u"$C", 701, -1, u"ZZ"}, {u"$C", 702, -1, u"AAA"},
      {u"$R", 3, -1, u"$R"},  // no row number for the header row
      {u"$X", 1, 1, u"$X"},
  };
  for (const Case& c : cases) {
    HXSet set{};
    std::u16string text = c.text;
    // The label is read back through set.text, which covers both replaced and untouched texts. The
    // string and the buffer must outlive that read, as the pointer may lead into either. Column
    // letters have no zero digit: 675 is YZ, 701 is ZZ and 702 goes on with AAA.
    set.text = text.data();
    WCHAR buffer[16];
    HXFormatHeaderLabel(&set, c.col, c.row, buffer);
    EXPECT_EQ(std::u16string(set.text), std::u16string(c.shown)) << c.col << "," << c.row;
  }
}

TEST_F(HXTblTest, BordersOfStyle4And7) {
  Make();
  // A border value holds the style in its upper four bits and the colour number in the lower four:
  // 0x49 is style 4 in colour 9, red. The canvas is ten rows higher than the cell, so ink below
  // the cell would show up in InkRows.
  Canvas canvas(40, 30);
  const RECT cell{0, 0, 40, 20};
  // Style 4 in red on the bottom edge: one line of width 2 along the bottom.
  HXPaintCell(I(), canvas.dc, &cell, 0, 0, CellSet({{kHXPropBorderBottom, 0x49}}).get());
  EXPECT_EQ(canvas.at(20, 19), 0x0000FFu);
  EXPECT_EQ(canvas.InkRows(20, 30), (std::vector<int>{18, 19}));

  Canvas seven(40, 30);
  // Style 7 in black: the first and third pass, the second drawn with the null pen.
  HXPaintCell(I(), seven.dc, &cell, 0, 0, CellSet({{kHXPropBorderBottom, 0x70}}).get());
  EXPECT_EQ(seven.InkRows(20, 30), (std::vector<int>{17, 19}));
}

TEST_F(HXTblTest, MeetingBordersOfOneStyleGiveWayByColourPrecedence) {
  Make();
  Canvas canvas(40, 30);
  const RECT cell{0, 0, 40, 20};
  // Solid style 3, bottom black (precedence 15) and right red (precedence 12): the black one runs
  // through the corner, the red one, drawn after it, stops short by the style's inset.
  HXPaintCell(I(), canvas.dc, &cell, 0, 0, CellSet({{kHXPropBorderBottom, 0x30}, {kHXPropBorderRight, 0x39}}).get());
  EXPECT_EQ(canvas.at(39, 19), 0x000000u);
  EXPECT_EQ(canvas.at(39, 18), 0x0000FFu);
  EXPECT_EQ(canvas.at(39, 0), 0x0000FFu);
  EXPECT_EQ(canvas.at(0, 19), 0x000000u);

  // With the colours swapped the red bottom gives way and the black right border runs through.
  Canvas swapped(40, 30);
  HXPaintCell(I(), swapped.dc, &cell, 0, 0, CellSet({{kHXPropBorderBottom, 0x39}, {kHXPropBorderRight, 0x30}}).get());
  // The corner pixel goes to the black border, and the red one ends a single pixel before it at x
  // 38.
  EXPECT_EQ(swapped.at(39, 19), 0x000000u);
  EXPECT_EQ(swapped.at(38, 19), 0x0000FFu);
}

TEST_F(HXTblTest, DollarTextsInDataCellsShowNothing) {
  Make();
  Canvas canvas(80, 20);
  auto set = CellSet({});
  std::u16string text = u"$hidden";
  set->text = text.data();
  const RECT cell{0, 0, 80, 20};
  HXPaintCell(I(), canvas.dc, &cell, 0, 0, set.get());
  int ink = 0;
  // ink adds up the pixels of all columns that are not white. It must be 0 here because the second
  // painting goes on counting from it.
  for (int x = 0; x < 80; ++x) ink += static_cast<int>(canvas.InkRows(x, 20).size());
  EXPECT_EQ(ink, 0);
  text = u"shown";
  // The pointer is set again because assigning to the string may move its characters.
  set->text = text.data();
  HXPaintCell(I(), canvas.dc, &cell, 0, 0, set.get());
  for (int x = 0; x < 80; ++x) ink += static_cast<int>(canvas.InkRows(x, 20).size());
  EXPECT_GT(ink, 0);
}

// The window's own painting, read from the headless display.
TEST_F(HXTblTest, GridLinesUnlessSwitchedOff) {
  Make();
  RECT client{0, 0, 400, 300};
  // 0xC8C8C8 is the colour of the grid lines. The flag set next has no effect on the screen by
  // itself, so the window is invalidated before the second count.
  EXPECT_GT(uictl_std::CountPixels(table, client, 0xC8C8C8), 1000);
  T()->dwFlags |= kHXTNoGrid;
  InvalidateRect(table, nullptr, TRUE);
  EXPECT_EQ(uictl_std::CountPixels(table, client, 0xC8C8C8), 0);
}

TEST_F(HXTblTest, BackgroundsFromTheCellsFillPatterns) {
  Make();
  const WORD blue = 12, green = 10, plain = 0, solid = 1, checker = 2;
  // Pattern 0 shows the background colour, pattern 1 covers it with the pattern colour, and
  // pattern 2 mixes both pixel by pixel.
  const auto fill = [&](int col, WORD background, WORD pattern) {
    HXTSetProp(I(), T(), col, 1, kHXPropBackground, &background);
    HXTSetProp(I(), T(), col, 1, kHXPropPatternColour, &green);
    HXTSetProp(I(), T(), col, 1, kHXPropPattern, &pattern);
  };
  fill(0, blue, plain);
  fill(1, blue, solid);
  fill(2, blue, checker);
  InvalidateRect(table, nullptr, TRUE);
  // Inside the cells of row 1 (y 34 to 50), away from the grid lines.
  EXPECT_EQ(uictl_std::PixelAt(table, {50, 40}), HXGetColor(blue));
  EXPECT_EQ(uictl_std::PixelAt(table, {130, 40}), HXGetColor(green));
  // Two neighbouring pixels of the checker must differ, but which one is blue depends on where the
  // pattern starts, so both orders are accepted.
  const COLORREF a = uictl_std::PixelAt(table, {200, 40}), b = uictl_std::PixelAt(table, {201, 40});
  EXPECT_NE(a, b);
  EXPECT_TRUE((a == HXGetColor(blue) && b == HXGetColor(green)) || (a == HXGetColor(green) && b == HXGetColor(blue)));
  // The table default's white elsewhere.
  EXPECT_EQ(uictl_std::PixelAt(table, {50, 60}), 0xFFFFFFu);
}

TEST_F(HXTblTest, HeaderCellsShowRowNumbersAndColumnLetters) {
  Make();
  // The title cells carry ink on their grey (their labels), the empty data cells none on white.
  const auto ink = [&](RECT r, COLORREF background) {
    return (r.right - r.left) * (r.bottom - r.top) - uictl_std::CountPixels(table, r, background);
  };
  EXPECT_GT(ink(RECT{4, 22, 22, 30}, HXGetColor(8)), 0);  // "1"
  EXPECT_GT(ink(RECT{40, 3, 90, 14}, HXGetColor(8)), 0);  // "A"
  EXPECT_EQ(ink(RECT{110, 38, 180, 48}, 0xFFFFFF), 0);    // cell (1, 1)
}

TEST_F(HXTblTest, LongTextsRunOnIntoEmptyNeighbours) {
  Make();
  HXVal value{};
  HXValSetText(&value, u"a long text that runs on over two more columns");
  HXTSetProp(I(), T(), 0, 0, kHXPropValue, &value);
  // The local value is emptied before anything is painted. The text still appears, so the table
  // must hold it on its own.
  HXValEmpty(&value);
  InvalidateRect(table, nullptr, TRUE);
  const RECT col1{110, 19, 180, 32}, col2{190, 19, 260, 32};
  const auto inked = [&](RECT r) {
    return (r.right - r.left) * (r.bottom - r.top) - uictl_std::CountPixels(table, r, 0xFFFFFF);
  };
  EXPECT_GT(inked(col1), 0);
  EXPECT_GT(inked(col2), 0);
  HXValSetText(&value, u"x");
  HXTSetProp(I(), T(), 2, 0, kHXPropValue, &value);
  HXValEmpty(&value);
  InvalidateRect(table, nullptr, TRUE);
  EXPECT_GT(inked(col1), 0);
  // The text of column 0 now ends at column 2, which has a value. The rectangle starts at 200 and
  // not at 190 as before, to leave out the "x" itself.
  EXPECT_EQ(inked(RECT{200, 19, 260, 32}), 0);
}

}  // namespace

namespace {

// Pixels of a client rectangle that are clearly red (text ink, smoothed).
int RedPixels(HWND hwnd, RECT r) {
  // Pending paint messages are handled first, otherwise the composed frame would show the old
  // content. The limits of 150 and 100 let smoothed edges of red letters count, while black and
  // grey ones do not.
  uiwin_test::Drain();
  vyn::SurfacePtr frame = vyn::ComposeFrame();
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const POINT p = uictl_std::ScreenPoint(hwnd, POINT{x, y});
      const COLORREF c = frame->GetPixel(p.x, p.y);
      if (GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100) ++count;
    }
  return count;
}

// Each pixel that differs from the background counts as ink, grid lines included, so callers pass
// rectangles that lie inside the cell.
int Ink(HWND hwnd, RECT r, COLORREF background = 0xFFFFFF) {
  return (r.right - r.left) * (r.bottom - r.top) - uictl_std::CountPixels(hwnd, r, background);
}

void SetValue(HXTblInfo* lpI, int col, int row, const char16_t* text) {
  HXVal value{};
  HXValSetText(&value, text);
  HXTSetProp(lpI, lpI->lpT, col, row, kHXPropValue, &value);
  HXValEmpty(&value);
}

TEST_F(HXTblTest, APlaceholderCellRepaintsItsAnchor) {
  Make();
  // The current cell moves away so that neither its control nor its marking lies over the cells
  // being measured. Several tests below do the same.
  HXSetCurrent(I(), 5, 10, FALSE, FALSE, FALSE);
  SetValue(I(), 0, 2, u"anchor text running over the span");
  InvalidateRect(table, nullptr, TRUE);
  uiwin_test::Drain();
  RECT cell;
  HXCellRect(I(), &cell, 1, 2, TRUE);
  const RECT inside{cell.left + 2, cell.top + 2, cell.right - 2, cell.bottom - 3};
  ASSERT_GT(Ink(table, inside), 0);
  // Repainting only the neighbour leaves it blank: its left neighbour is not painted again.
  InvalidateRect(table, &cell, TRUE);
  EXPECT_EQ(Ink(table, inside), 0);
  // As a placeholder of the anchor it shows the anchor's text.
  HXTSetProp(I(), T(), 1, 2, kHXPropText, u"$P0:2");
  // The text "$P0:2" names the anchor as column 0, row 2. Again only the neighbour's rectangle is
  // invalidated, so the ink found in it must come from the painting of the placeholder.
  InvalidateRect(table, &cell, TRUE);
  EXPECT_GT(Ink(table, inside), 0);
}

TEST_F(HXTblTest, ARowWithPrecedenceKeepsColumnDefaultsOut) {
  Make();
  HXSetCurrent(I(), 5, 10, FALSE, FALSE, FALSE);
  const WORD red = 9, on = 1;
  HXTSetColProp(T(), 1, kHXPropTextColour, &red);
  SetValue(I(), 1, 3, u"XXXX");
  SetValue(I(), 1, 4, u"XXXX");
  // Column 1 has red text as its default, which row 3 takes over. Row 4 has the precedence
  // property, so it does not take the column's colour although it sets none itself.
  HXTSetRowProp(T(), 4, kHXPropPrecedence, &on);
  InvalidateRect(table, nullptr, TRUE);
  RECT row3, row4;
  HXCellRect(I(), &row3, 1, 3, TRUE);
  HXCellRect(I(), &row4, 1, 4, TRUE);
  EXPECT_GT(RedPixels(table, row3), 5);
  EXPECT_EQ(RedPixels(table, row4), 0);
  // The text of row 4 must still be there, otherwise the missing red would prove nothing. The last
  // pixel row is left out because the grid line runs there.
  EXPECT_GT(Ink(table, RECT{row4.left, row4.top, row4.right, row4.bottom - 1}), 5);
}

TEST_F(HXTblTest, ScrollingRepaintsWhatAFullPaintShows) {
  Make();
  // Row 30 stays below the view even after scrolling by four rows, since about 17 rows fit, so the
  // current cell plays no part in the comparison.
  HXSetCurrent(I(), 5, 30, FALSE, FALSE, FALSE);
  for (int r = 0; r < 20; ++r) SetValue(I(), r % 3, r, u"cell");
  InvalidateRect(table, nullptr, TRUE);
  uiwin_test::Drain();
  HXSetVScroll(I(), 4, TRUE);
  HXSetHScroll(I(), 1, TRUE);
  // The scrolled content must be finished on the display before it is recorded. The whole window
  // is then invalidated and recorded again, so strips left stale or shifted by the scrolling would
  // show as a difference.
  uiwin_test::Drain();
  RECT client;
  GetClientRect(table, &client);
  std::vector<COLORREF> scrolled, repainted;
  const auto grab = [&](std::vector<COLORREF>& out) {
    uiwin_test::Drain();
    vyn::SurfacePtr frame = vyn::ComposeFrame();
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x) {
        const POINT p = uictl_std::ScreenPoint(table, POINT{x, y});
        out.push_back(frame->GetPixel(p.x, p.y));
      }
  };
  grab(scrolled);
  InvalidateRect(table, nullptr, TRUE);
  grab(repainted);
  EXPECT_EQ(I()->nTopRow, 4);
  EXPECT_EQ(I()->nLeftCol, 1);
  EXPECT_TRUE(scrolled == repainted);
}

TEST_F(HXTblTest, TheEditStateFollowsTheSelection) {
  Make();
  EXPECT_EQ(HXEditState(I()), 4);
  EXPECT_EQ(HXCtlSetState(I(), 1, TRUE), 0);
  EXPECT_EQ(HXEditState(I()), 1);
  // Below state 4 no control is active, and the cached one is hidden.
  EXPECT_EQ(I()->hWndCtl, nullptr);
  EXPECT_FALSE(IsWindowVisible(I()->hWndCtls[0]));
  // A table with cells does not go down to 0.
  EXPECT_EQ(HXCtlSetState(I(), 0, TRUE), -1);
  EXPECT_EQ(HXEditState(I()), 1);
  // A range is marked in state 2 and cannot become a single selected cell.
  I()->ptAnchor[0] = 3;
  // The anchor at column 3 and the current column 0 form a range. The request for state 3 is
  // refused with -15, yet the state does not stay at 1 but settles on 2.
  EXPECT_EQ(HXCtlSetState(I(), 3, TRUE), -15);
  EXPECT_EQ(HXEditState(I()), 2);
}

TEST_F(HXTblTest, PensBeyondTheCacheAreNotKept) {
  Make();
  Canvas canvas(40, 20);
  const RECT cell{0, 0, 40, 20};
  // Emptying the cache first gives the 16 colours of style 3, values 0x30 to 0x3F, room for their
  // pens. The pen for 0x49 comes as the 17th and is not stored, and none of the earlier ones is
  // dropped for it.
  HXFreePens();
  for (WORD colour = 0; colour < 16; ++colour)
    HXPaintCell(I(), canvas.dc, &cell, 0, 0, CellSet({{kHXPropBorderBottom, static_cast<WORD>(0x30 | colour)}}).get());
  HXPaintCell(I(), canvas.dc, &cell, 0, 0, CellSet({{kHXPropBorderBottom, 0x49}}).get());
  EXPECT_NE(HXPenCacheFind(0x30), nullptr);
  EXPECT_NE(HXPenCacheFind(0x3F), nullptr);
  EXPECT_EQ(HXPenCacheFind(0x49), nullptr);
  EXPECT_EQ(canvas.at(20, 19), 0x0000FFu);  // drawn all the same
}

TEST_F(HXTblTest, APopupTableDisablesItsParentAndATopLevelOneEndsTheLoop) {
  HWND popup = CreateWindowEx(0, u"HXTbl", u"", WS_POPUP, 0, 0, 100, 100, parent->hwnd, nullptr, nullptr, nullptr);
  // The popup acts like a modal window: its parent is disabled while it exists and enabled again
  // when it goes.
  EXPECT_FALSE(IsWindowEnabled(parent->hwnd));
  DestroyWindow(popup);
  EXPECT_TRUE(IsWindowEnabled(parent->hwnd));

  HWND top = CreateWindowEx(0, u"HXTbl", u"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(top);
  MSG msg;
  // PeekMessage reports WM_QUIT like another message, so the loop runs until the queue is empty.
  // Taking the request out also keeps it from ending a message loop of a later test.
  bool quit = false;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) quit = quit || msg.message == WM_QUIT;
  EXPECT_TRUE(quit);
}

}  // namespace

namespace {

TEST_F(HXTblTest, VerticalTextRunsUpOverEmptyCellsAbove) {
  Make();
  HXSetCurrent(I(), 5, 20, FALSE, FALSE, FALSE);
  LOGFONTW lf = HXTDefaultFont(96);
  // Angles are in tenths of a degree, so 900 turns the text by 90 degrees and it runs upwards.
  // Both fields are set alike to turn the letters with the line.
  lf.lfEscapement = lf.lfOrientation = 900;
  const WORD font = HXFontPut(&T()->fontMgr, &lf);
  HXTSetProp(I(), T(), 2, 6, kHXPropFont, &font);
  SetValue(I(), 2, 6, u"a vertical text taller than its cell");
  InvalidateRect(table, nullptr, TRUE);
  RECT own, above, twoAbove;
  HXCellRect(I(), &own, 2, 6, TRUE);
  HXCellRect(I(), &above, 2, 5, TRUE);
  HXCellRect(I(), &twoAbove, 2, 3, TRUE);
  const auto inside = [](RECT r) { return RECT{r.left + 1, r.top + 1, r.right - 2, r.bottom - 2}; };
  EXPECT_GT(Ink(table, inside(own)), 0);
  EXPECT_GT(Ink(table, inside(above)), 0);
  // The text starts in row 6 and must reach through row 5 as far as row 3.
  EXPECT_GT(Ink(table, inside(twoAbove)), 0);
  // A value above cuts the text at its own cell.
  SetValue(I(), 2, 5, u"");
  HXVal number{};
  number.type = HXV_INTEGER;
  number.data.number = 1;
  HXTSetProp(I(), T(), 2, 5, kHXPropValue, &number);
  InvalidateRect(table, nullptr, TRUE);
  EXPECT_GT(Ink(table, inside(own)), 0);
  EXPECT_EQ(Ink(table, inside(twoAbove)), 0);
}

}  // namespace

namespace {

using hxtbl_test::HXTblTest;

// This process's top-level table window "Untitled", or none.
HWND OwnView() {
  HWND found = nullptr;
  // The callback has no captures, so that it converts to a plain function pointer, and the result
  // travels through the LPARAM. The process check leaves out tables of other programs. Returning
  // FALSE ends the enumeration at the first match.
  EnumWindows(
      [](HWND hwnd, LPARAM param) {
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        char16_t name[16] = {}, text[16] = {};
        GetClassName(hwnd, name, 16);
        GetWindowText(hwnd, text, 16);
        if (pid != GetCurrentProcessId() || std::u16string(name) != u"HXTbl" || std::u16string(text) != u"Untitled")
          return TRUE;
        *reinterpret_cast<HWND*>(param) = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Looks at the second window while its loop runs, then closes it; gives up after many ticks.
struct ViewWatch {
  // A timer callback gets no pointer of its own, so the running watch is found through this
  // static. One watch can run at a time.
  static ViewWatch* s_current;
  HXTable* shared = nullptr;
  RECT rect{};
  LONG style = 0;
  bool seen = false;
  int ticks = 0;
  // What is done with the view once it is seen; by default it is closed.
  std::function<void(HWND)> act = [](HWND view) { DestroyWindow(view); };
  // Runs from the message loop inside HXTblOpenView. At 5 ms a tick, more than 2000 ticks without
  // a view take at least ten seconds; then a quit request ends the loop, and the test fails on
  // seen instead of hanging.
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    ViewWatch* w = s_current;
    if (!w || w->seen) return;
    HWND view = OwnView();
    if (!view) {
      if (++w->ticks > 2000) PostQuitMessage(0);
      return;
    }
    // seen is set before act runs, because act may handle messages and so reach Tick again. The
    // table, place and style are read beforehand too, as act normally destroys the view.
    w->seen = true;
    w->shared = HXTGetInfo(view)->lpT;
    GetWindowRect(view, &w->rect);
    w->style = GetWindowLong(view, GWL_STYLE);
    w->act(view);
  }
  // Opens the view on the window and runs the watch over it.
  int Run(HWND window) {
    // HXTblOpenView returns after the view is gone, so the timer must be running before the call.
    // A tick already queued can still arrive after KillTimer, which is why Tick checks for a null
    // s_current.
    s_current = this;
    const UINT_PTR timer = SetTimer(nullptr, 0, 5, &ViewWatch::Tick);
    const int result = HXTblOpenView(window);
    KillTimer(nullptr, timer);
    s_current = nullptr;
    return result;
  }
};
ViewWatch* ViewWatch::s_current = nullptr;

TEST_F(HXTblTest, ASecondViewShowsTheSameTableAndLeavesItToTheFirstWindow) {
  Make(RECT{40, 60, 240, 200});
  HXTable* table = T();
  ViewWatch watch;
  EXPECT_EQ(watch.Run(this->table), 0);
  ASSERT_TRUE(watch.seen);
  EXPECT_EQ(watch.shared, table);
  RECT place{};
  GetWindowRect(this->table, &place);
  // The view is larger than the first window by its own frame, caption and menu, so that its
  // client area lies over that window. Left, right and bottom grow by the frame alone, the top by
  // all three.
  const int frameX = GetSystemMetrics(SM_CXFIXEDFRAME), frameY = GetSystemMetrics(SM_CYFIXEDFRAME);
  EXPECT_EQ(watch.rect.left, place.left - frameX);
  EXPECT_EQ(watch.rect.right, place.right + frameX);
  EXPECT_EQ(watch.rect.bottom, place.bottom + frameY);
  EXPECT_EQ(watch.rect.top, place.top - frameY - GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(watch.style & (kHXStyleProtectOff | kHXStyleKeepTable), static_cast<LONG>(kHXStyleProtectOff | kHXStyleKeepTable));
  // The record outlived the view and belongs to the first window again.
  EXPECT_EQ(T(), table);
  EXPECT_EQ(T()->lpI, I());
  // Without a window there is nothing to show, and the call answers -1 at once.
  EXPECT_EQ(HXTblOpenView(nullptr), -1);
}

TEST_F(HXTblTest, TheTableOutlivesTheFirstWindowWhileTheViewShowsIt) {
  Make();
  WORD shownCols = 0;
  ViewWatch watch;
  watch.act = [&](HWND view) {
    // The first window goes while the view's loop is running. The column count and the forced
    // repaint then read the shared table, which must still be alive for the view.
    DestroyWindow(table);
    table = nullptr;
    HXTblInfo* viewInfo = HXTGetInfo(view);
    shownCols = static_cast<WORD>(viewInfo->lpT->nCols);
    HXTblRefresh(viewInfo, TRUE);
    UpdateWindow(view);
    DestroyWindow(view);
  };
  EXPECT_EQ(watch.Run(this->table), 0);
  ASSERT_TRUE(watch.seen);
  EXPECT_EQ(shownCols, 50);
  EXPECT_EQ(OwnView(), nullptr);
}

TEST_F(HXTblTest, TheViewEndsOnAQuitRequestAndLeavesItToTheLoopOutside) {
  struct Case {
    const char* what;
    bool postQuit;
    bool closeView;
  };
  const Case cases[] = {
      {"the view closes", false, true},
      {"a quit request arrives while the view is open", true, false},
      {"a quit request waits as the view closes", true, true},
  };
  Make();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ViewWatch watch;
    watch.act = [&](HWND view) {
      // The code 7 lets the test recognise its own request after the view's loop has taken it and
      // posted it again.
      if (c.postQuit) PostQuitMessage(7);
      if (c.closeView) DestroyWindow(view);
    };
    EXPECT_EQ(watch.Run(this->table), 0);
    ASSERT_TRUE(watch.seen);
    // The view is gone in all three cases, also where nothing but the quit request ended its loop.
    EXPECT_EQ(OwnView(), nullptr);
    EXPECT_EQ(T()->lpI, I());
    MSG quit{};
    // The filter takes WM_QUIT alone. Removing it matters as well: a request left behind would end
    // the view of the next case at once.
    EXPECT_EQ(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE, c.postQuit);
    if (c.postQuit) {
      EXPECT_EQ(quit.wParam, 7u);
    }
  }
}

}  // namespace

namespace {

// While the view is open, either window may take another table. Both go on painting what they
// show; the shared table ends once neither shows it, and only when the first window owned it.
TEST_F(HXTblTest, EitherWindowMayTakeAnotherTableWhileTheViewIsOpen) {
  struct Case {
    const char* what;
    bool firstKeeps;  // the first window does not own its table (style bit 1)
    bool firstTakes;
    bool viewTakes;
  };
  const Case cases[] = {
      {"the first window takes another table", false, true, false},
      {"the view takes another table", false, false, true},
      {"both take other tables", false, true, true},
      {"a first window that keeps its table takes another one", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Make(RECT{0, 0, 400, 300}, c.firstKeeps ? kHXStyleKeepTable : 0);
    HXTable* shared = T();
    HXTable* firstsNew = nullptr;
    int firstCols = 0, viewCols = 0;
    // Stays null when both windows take other tables, because the shared record may be freed by
    // then and must not be read.
    HXTblInfo* sharedReportsTo = nullptr;
    HXTblInfo* viewInfo = nullptr;
    ViewWatch watch;
    watch.act = [&](HWND view) {
      viewInfo = HXTGetInfo(view);
      if (c.firstTakes) {
        // The new tables have 4 and 3 columns against the shared table's 50, so the column count
        // tells which table a window shows.
        firstsNew = HXTCreate(kHXTVersion, I(), nullptr, u"", kHXTNewFlags, 4, 6, 0, 0, TRUE);
        SendMessage(table, XTM_SETTABLE, 0, reinterpret_cast<LPARAM>(firstsNew));
      }
      if (c.viewTakes) {
        HXTable* own = HXTCreate(kHXTVersion, viewInfo, nullptr, u"", kHXTNewFlags, 3, 2, 0, 0, TRUE);
        SendMessage(view, XTM_SETTABLE, 0, reinterpret_cast<LPARAM>(own));
      }
      firstCols = T()->nCols;
      viewCols = viewInfo->lpT->nCols;
      if (!c.firstTakes || !c.viewTakes) sharedReportsTo = shared->lpI;
      // Refreshing and updating both windows at once makes them paint from their tables here,
      // where a record freed too early would be read.
      HXTblRefresh(I(), TRUE);
      UpdateWindow(table);
      HXTblRefresh(viewInfo, TRUE);
      UpdateWindow(view);
      DestroyWindow(view);
    };
    EXPECT_EQ(watch.Run(table), 0);
    ASSERT_TRUE(watch.seen);
    EXPECT_EQ(firstCols, c.firstTakes ? 4 : 50);
    EXPECT_EQ(viewCols, c.viewTakes ? 3 : 50);
    if (!c.firstTakes) { EXPECT_EQ(sharedReportsTo, I()); }
    // The shared table reports to the first window as long as that one shows it, and to the view
    // once the first has taken another. The view is destroyed by now, so viewInfo is compared as
    // an address and not followed.
    if (c.firstTakes && !c.viewTakes) { EXPECT_EQ(sharedReportsTo, viewInfo); }
    // The first window shows its own table and hears of it.
    EXPECT_EQ(T(), c.firstTakes ? firstsNew : shared);
    EXPECT_EQ(T()->lpI, I());
    DestroyWindow(table);
    table = nullptr;
    uiwin_test::Drain();
    // A keeping window's tables are its owner's to free.
    if (c.firstKeeps) {
      // The one case with a keeping window also lets it take another table, so firstsNew is set
      // here and both records are left to free.
      HXTDestroy(shared);
      HXTDestroy(firstsNew);
    }
  }
}

TEST_F(HXTblTest, AttachingTheTableAWindowShowsKeepsIt) {
  Make();
  HXTable* shown = T();
  // Replacing a table normally ends the old one. Here old and new are the same record, so it must
  // not be destroyed; reading its columns and owner afterwards checks that.
  EXPECT_EQ(SendMessage(table, XTM_SETTABLE, 0, reinterpret_cast<LPARAM>(shown)), 0);
  EXPECT_EQ(T(), shown);
  EXPECT_EQ(T()->nCols, 50);
  EXPECT_EQ(T()->lpI, I());
}

// A top-level table window's own menu gives back its items before it goes, its menu bar is
// replaced and the former bar destroyed; a child window's menu goes whole and it has no bar.
TEST_F(HXTblTest, TheTablesMenuAndATopLevelWindowsMenuBar) {
  HWND top = CreateWindowEx(0, u"HXTbl", u"", WS_OVERLAPPED, 0, 0, 200, 150, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(top, nullptr);
  HXTblInfo* info = HXTGetInfo(top);
  HMENU popup = CreatePopupMenu();
  AppendMenu(popup, MF_STRING, 1, u"Cut");
  HMENU own = CreateMenu();
  AppendMenu(own, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), u"Edit");
  HMENU bar = CreateMenu();
  ASSERT_TRUE(SetMenu(top, bar));
  info->hMenu = own;
  HMENU next = CreateMenu(), replacement = CreateMenu();
  // The second argument is the new menu bar and the third the table's new menu. Destroying a menu
  // takes its submenus along, so the popup survives only because its item was removed from the old
  // menu first.
  HXSetMenu(info, replacement, next);
  EXPECT_FALSE(IsMenu(own));
  EXPECT_TRUE(IsMenu(popup));
  EXPECT_EQ(info->hMenu, next);
  EXPECT_EQ(GetMenu(top), replacement);
  EXPECT_FALSE(IsMenu(bar));
  // Going, the window destroys its menu and its bar.
  DestroyWindow(top);
  EXPECT_FALSE(IsMenu(next));
  EXPECT_FALSE(IsMenu(replacement));
  // The popup was given back and belongs to no menu any more, so the test has to destroy it.
  DestroyMenu(popup);
  MSG quit;
  // Destroying the top-level table posted a quit request, which is removed here before it can end
  // a later loop.
  while (PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }

  Make();
  HMENU childPopup = CreatePopupMenu();
  HMENU childOwn = CreateMenu();
  AppendMenu(childOwn, MF_POPUP, reinterpret_cast<UINT_PTR>(childPopup), u"Edit");
  I()->hMenu = childOwn;
  HMENU untouched = CreateMenu();
  // A child window has no menu bar, so the menu passed for it is neither attached nor destroyed
  // and stays with the caller. The old table menu goes together with its popup, unlike in the
  // top-level case.
  HXSetMenu(I(), untouched, nullptr);
  EXPECT_FALSE(IsMenu(childOwn));
  EXPECT_FALSE(IsMenu(childPopup));
  EXPECT_EQ(I()->hMenu, nullptr);
  EXPECT_TRUE(IsMenu(untouched));
  EXPECT_EQ(GetMenu(table), nullptr);
  DestroyMenu(untouched);
}

}  // namespace
