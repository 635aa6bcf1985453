// The table window's mouse on the headless display: dividers and their tolerances, sizing
// columns and rows, selecting by clicks and drags, moving whole columns and rows by their
// titles, a click the parent refuses, and the cell names a click writes into a typed formula.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HXTblFixture.h"
#include "vynor/XtWinLib/HEdit.h"
#include "vynor/XtWinLib/hxcmd.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxmouse.h"
#include "vynor/XtWinLib/hxval.h"
#include "vynor/XtWinLib/hxview.h"

namespace {

using namespace hxtbl_test;

class HXMouseTest : public HXTblTest {
 protected:
  void SetUp() override {
    HXTblTest::SetUp();
    Make(RECT{0, 0, 480, 360});
    SetColWidth(0, 40);
    SetColWidth(1, 9);
    SetColWidth(2, 2);
    SetRowHeight(0, 9);
    SetRowHeight(1, 40);
    SetRowHeight(2, 2);
    HXTblRefresh(I(), TRUE);
    uiwin_test::Drain();
    titleWidth = HXColWidth(I(), -1);
    titleHeight = HXRowHeight(I(), -1);
  }
  // The divider under a client point, as the cursor finds it.
  int DividerAt(int x, int y) {
    POINT p{x, y};
    ClientToScreen(table, &p);
    SetCursorPos(p.x, p.y);
    HXTblOnSetCursor(I(), HTCLIENT);
    return HXTblDivider();
  }
  POINT Centre(SHORT col, SHORT row) const {
    RECT r;
    HXCellRect(I(), &r, col, row, FALSE);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  LONG ColLeft(SHORT col) const {
    RECT r;
    HXColRect(I(), &r, col);
    return r.left;
  }
  LONG ColRight(SHORT col) const {
    RECT r;
    HXColRect(I(), &r, col);
    return r.right;
  }
  // Grabs the column's right divider and lets it go at x.
  void DragColumnDivider(SHORT col, LONG x) {
    ASSERT_EQ(DividerAt(ColRight(col), titleHeight / 2), col + 2);
    SendMessage(table, WM_LBUTTONDOWN, 0, MAKELPARAM(ColRight(col), titleHeight / 2));
    SendMessage(table, WM_LBUTTONUP, 0, MAKELPARAM(x, titleHeight / 2));
  }
  void ExpectCurrent(SHORT col, SHORT row, SHORT anchorCol, SHORT anchorRow) const {
    EXPECT_EQ(I()->ptCur[0], col);
    EXPECT_EQ(I()->ptCur[1], row);
    EXPECT_EQ(I()->ptAnchor[0], anchorCol);
    EXPECT_EQ(I()->ptAnchor[1], anchorRow);
  }
  // Each line's number in row or column 0, to see where the lines went; the lines are made 30
  // pixels wide or high so that all ten are shown.
  void Number(BOOL rows) {
    for (int i = 2; i < 10; ++i) rows ? SetRowHeight(i, 30) : SetColWidth(i, 30);
    HXTblRefresh(I(), TRUE);
    for (int i = 0; i < 10; ++i) {
      HXVal value{};
      value.type = HXV_NUMBER;
      value.data.number = i;
      HXTSetProp(I(), T(), rows ? 0 : i, rows ? i : 0, kHXPropValue, &value);
    }
  }
  std::vector<int> Numbers(BOOL rows) const {
    std::vector<int> numbers;
    for (int i = 0; i < 10; ++i) {
      HXVal value{};
      HXTGetProp(T(), rows ? 0 : i, rows ? i : 0, kHXPropValue, &value);
      numbers.push_back(static_cast<int>(value.data.number));
    }
    return numbers;
  }
  POINT ColTitle(SHORT col) const {
    const POINT p = Centre(col, 0);
    return POINT{p.x, titleHeight / 2};
  }
  POINT RowTitle(SHORT row) const {
    const POINT p = Centre(0, row);
    return POINT{titleWidth / 2, p.y};
  }
  // A click whose release is queued with its press: the table's drag loop runs until it meets
  // the release.
  void Click(POINT at) {
    vyn::InjectPointer(uictl_std::ScreenPoint(table, at), MOUSEEVENTF_LEFTDOWN);
    vyn::InjectPointer(uictl_std::ScreenPoint(table, at), MOUSEEVENTF_LEFTUP);
    uiwin_test::Drain();
  }
  // Shift held, pressed at one point, dragged to another and released there.
  void ShiftDrag(POINT from, POINT to) {
    uictl_std::KeyDown(VK_SHIFT);
    vyn::InjectPointer(uictl_std::ScreenPoint(table, from), MOUSEEVENTF_LEFTDOWN);
    vyn::InjectPointer(uictl_std::ScreenPoint(table, to), MOUSEEVENTF_MOVE);
    vyn::InjectPointer(uictl_std::ScreenPoint(table, to), MOUSEEVENTF_LEFTUP);
    uiwin_test::Drain();
    uictl_std::KeyUp(VK_SHIFT);
  }
  int titleWidth = 0;
  int titleHeight = 0;
};

TEST_F(HXMouseTest, DividersAndTheirTolerances) {
  const int colEdge = titleWidth + 40;   // column 0, 40 wide: 6 either side, then column 1's 3
  const int rowEdge = titleHeight + 9;   // row 0, 9 high: 3 above, then row 1's 4 below
  const int inTitleRow = titleHeight / 2, inTitleCol = titleWidth / 2;
  struct Case {
    int x, y, divider;
  } cases[] = {
      {colEdge, inTitleRow, 2},
      {colEdge - 6, inTitleRow, 2},
      {colEdge - 7, inTitleRow, 0},
      {colEdge + 2, inTitleRow, 2},
      {colEdge + 3, inTitleRow, 0},
      {colEdge + 9, inTitleRow, 3},       // column 1's right edge
      {colEdge + 9 + 2, inTitleRow, 4},   // column 2, 2 wide, has 1 either side
      {titleWidth, inTitleRow, 1},        // the title column's edge
      {inTitleCol, rowEdge, -2},
      {inTitleCol, rowEdge - 3, -2},
      {inTitleCol, rowEdge - 4, 0},
      {inTitleCol, rowEdge + 3, -2},
      {inTitleCol, rowEdge + 4, 0},
      {inTitleCol, rowEdge + 40, -3},
      {inTitleCol, rowEdge + 40 - 4, -3},
      {inTitleCol, titleHeight, -1},      // the title row's edge
      {colEdge, titleHeight + 20, 0},     // dividers are found in the title lines only
  };
  for (const Case& c : cases) EXPECT_EQ(DividerAt(c.x, c.y), c.divider) << c.x << "," << c.y;
  T()->dwFlags &= ~kHXTColSizing;
  EXPECT_EQ(DividerAt(colEdge, inTitleRow), 0);
}

TEST_F(HXMouseTest, DroppingAColumnDividerSizesTheColumnWithinItsLimits) {
  struct Case {
    int offset;  // of the drop from the column's left edge
    WORD width;
  } cases[] = {{25, 25}, {3, 3}, {2, 2}, {1, 2}, {-5, 2}, {2600, 2000}};
  for (const Case& c : cases) {
    parent->codes.clear();
    DragColumnDivider(5, ColLeft(5) + c.offset);
    EXPECT_EQ(HXColWidth(I(), 5), c.width) << c.offset;
    EXPECT_EQ(parent->Count(XTN_COLWIDTH), 1);
    EXPECT_EQ(HXTblDivider(), 0);
  }
  EXPECT_EQ(T()->bModified, 1u);
}

TEST_F(HXMouseTest, ARowDividerSizesTheRow) {
  RECT row;
  HXRowRect(I(), &row, 4);
  ASSERT_EQ(DividerAt(titleWidth / 2, row.bottom), -6);
  SendMessage(table, WM_LBUTTONDOWN, 0, MAKELPARAM(titleWidth / 2, row.bottom));
  SendMessage(table, WM_LBUTTONUP, 0, MAKELPARAM(titleWidth / 2, row.top + 31));
  EXPECT_EQ(HXRowHeight(I(), 4), 31);
  EXPECT_EQ(parent->Count(XTN_ROWHEIGHT), 1);
}

TEST_F(HXMouseTest, SelectedWholeColumnsAreSizedTogether) {
  HXSetCurrent(I(), 4, -1, FALSE, FALSE, FALSE);
  HXSetCurrent(I(), 6, -1, FALSE, TRUE, FALSE);
  DragColumnDivider(5, ColLeft(5) + 33);
  for (SHORT col : {4, 5, 6}) EXPECT_EQ(HXColWidth(I(), col), 33) << col;
  const WORD seventh = HXColWidth(I(), 7);
  // A divider outside the selected columns sizes its own column only.
  DragColumnDivider(8, ColLeft(8) + 21);
  EXPECT_EQ(HXColWidth(I(), 8), 21);
  EXPECT_EQ(HXColWidth(I(), 7), seventh);
  EXPECT_EQ(HXColWidth(I(), 6), 33);
}

TEST_F(HXMouseTest, ClicksAndDragsSelect) {
  SetFocus(table);
  Click(Centre(3, 4));
  ExpectCurrent(3, 4, 3, 4);
  EXPECT_EQ(GetCapture(), nullptr);
  uictl_std::KeyDown(VK_SHIFT);
  Click(Centre(5, 6));
  uictl_std::KeyUp(VK_SHIFT);
  ExpectCurrent(5, 6, 3, 4);
  // Pressed on one cell and released on another: the drag extends the selection.
  vyn::InjectPointer(uictl_std::ScreenPoint(table, Centre(4, 3)), MOUSEEVENTF_LEFTDOWN);
  vyn::InjectPointer(uictl_std::ScreenPoint(table, Centre(6, 5)), MOUSEEVENTF_MOVE);
  vyn::InjectPointer(uictl_std::ScreenPoint(table, Centre(6, 5)), MOUSEEVENTF_LEFTUP);
  uiwin_test::Drain();
  ExpectCurrent(6, 5, 4, 3);
  EXPECT_EQ(I()->head.flags & kHXCaptured, 0);
}

TEST_F(HXMouseTest, AClickOnARowTitleSelectsTheRow) {
  POINT title = Centre(0, 5);
  title.x = titleWidth / 2;
  Click(title);
  ExpectCurrent(-1, 5, -1, 5);
}

TEST_F(HXMouseTest, AClickTheParentRefusesChangesNothing) {
  parent->veto = [](int code) { return code == XTN_CLICK; };
  Click(Centre(3, 4));
  ExpectCurrent(0, 0, 0, 0);
  EXPECT_EQ(parent->Count(XTN_CLICK), 1);
  const POINT p = Centre(2, 2);
  EXPECT_EQ(HXTblOnLButtonDblClk(I(), MAKELONG(p.x, p.y)), 1);  // XTN_DBLCLICK is not refused
  ExpectCurrent(2, 2, 2, 2);
  parent->veto = [](int code) { return code == XTN_DBLCLICK; };
  const POINT q = Centre(4, 4);
  EXPECT_EQ(HXTblOnLButtonDblClk(I(), MAKELONG(q.x, q.y)), 1);
  ExpectCurrent(2, 2, 2, 2);
}

TEST_F(HXMouseTest, AClickWritesTheCellsNameIntoATypedFormula) {
  T()->wPermit |= kHXPermitReferences;
  SetFocus(table);
  ASSERT_EQ(HXCtlSetState(I(), 5, TRUE), 0);
  for (char16_t c : std::u16string(u"=A")) SendMessage(table, WM_CHAR, c, 0);
  Click(Centre(2, 4));
  Click(Centre(3, 4));
  const auto* text = reinterpret_cast<LPCWSTR>(SendMessage(I()->hWndCtl, HEM_GETTEXTPTR, 0, 0));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text), u"=AC5:D5");
  ExpectCurrent(0, 0, 0, 0);
  EXPECT_EQ(HXEditState(I()), 5);
}

TEST_F(HXMouseTest, ShiftDraggingSelectedColumnTitlesMovesTheColumns) {
  T()->dwFlags |= kHXTColMoving;
  Number(FALSE);
  HXSetCurrent(I(), 4, -1, FALSE, FALSE, FALSE);
  HXSetCurrent(I(), 5, -1, FALSE, TRUE, FALSE);
  // Behind the block: it ends at the column dropped on.
  ShiftDrag(ColTitle(5), ColTitle(7));
  EXPECT_EQ(Numbers(FALSE), (std::vector<int>{0, 1, 2, 3, 6, 7, 4, 5, 8, 9}));
  ExpectCurrent(7, -1, 6, -1);
  EXPECT_EQ(parent->Count(XTN_MOVECOLS), 1);
  EXPECT_EQ(I()->head.flags & (kHXColMove | kHXCaptured), 0);
  // Before the block: it begins there.
  ShiftDrag(ColTitle(6), ColTitle(2));
  EXPECT_EQ(Numbers(FALSE), (std::vector<int>{0, 1, 4, 5, 2, 3, 6, 7, 8, 9}));
  ExpectCurrent(3, -1, 2, -1);
}

TEST_F(HXMouseTest, ShiftDraggingSelectedRowTitlesMovesTheRows) {
  T()->dwFlags |= kHXTRowMoving;
  Number(TRUE);
  HXSetCurrent(I(), -1, 5, FALSE, FALSE, FALSE);
  ShiftDrag(RowTitle(5), RowTitle(1));
  EXPECT_EQ(Numbers(TRUE), (std::vector<int>{0, 5, 1, 2, 3, 4, 6, 7, 8, 9}));
  ExpectCurrent(-1, 1, -1, 1);
}

TEST_F(HXMouseTest, AMoveNeedsItsPermissionAndMayBeRefused) {
  Number(FALSE);
  const std::vector<int> unmoved = Numbers(FALSE);
  // A new table lets the mouse move columns; this one does not.
  T()->dwFlags &= ~kHXTColMoving;
  HXSetCurrent(I(), 4, -1, FALSE, FALSE, FALSE);
  // Without the table's permission and with protection on, Shift extends the selection.
  ShiftDrag(ColTitle(4), ColTitle(7));
  EXPECT_EQ(Numbers(FALSE), unmoved);
  ExpectCurrent(7, -1, 4, -1);
  T()->dwFlags |= kHXTColMoving;
  parent->veto = [](int code) { return code == XTN_MOVECOLS; };
  ShiftDrag(ColTitle(5), ColTitle(2));
  EXPECT_EQ(Numbers(FALSE), unmoved);
  ExpectCurrent(7, -1, 4, -1);
  // A target inside the block moves nothing.
  I()->rcRange[0] = 4;
  I()->rcRange[2] = 7;
  EXPECT_EQ(XTMoveCols(table, 5), -1);
  EXPECT_EQ(I()->nLastError, -1);
  EXPECT_EQ(XTMoveCols(table, 0), 0);
  EXPECT_EQ(Numbers(FALSE), (std::vector<int>{4, 5, 6, 7, 0, 1, 2, 3, 8, 9}));
}

TEST(HXCellName, ColumnLettersAndRowNumbers) {
  const std::pair<DWORD, std::u16string> cases[] = {
      {HXCell(0, 0), u"A1"}, {HXCell(27, 9), u"AB10"}, {HXCell(25, 99), u"Z100"}, {HXCell(2, 4), u"C5"}};
  for (const auto& [cell, name] : cases) {
    WCHAR buffer[24];
    EXPECT_EQ(HXCellName(buffer, cell), static_cast<int>(name.size()));
    EXPECT_EQ(std::u16string(buffer), name);
  }
}

}  // namespace
