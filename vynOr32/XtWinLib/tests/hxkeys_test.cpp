// The table window's keyboard on the headless display: typing into a cell and ending the edit
// with Return, Escape and the OK and Cancel identifiers, the navigation keys, the dialog code
// and the scroll-bar actions.
#include <gtest/gtest.h>

#include <string>

#include "HXTblFixture.h"
#include "vynor/XtWinLib/HEdit.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxkeys.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxval.h"
#include "vynor/XtWinLib/hxview.h"

namespace {

using namespace hxtbl_test;
using uictl_std::Chord;
using uictl_std::Key;

// Adds to the table fixture a focused window and readers for stored values, the text being edited
// and the current cell. The tests compare HXEditState with 5 while an edit is open and with 4 once
// it has ended.
class HXKeysTest : public HXTblTest {
 protected:
  void Focused(RECT r = {0, 0, 400, 300}) {
    Make(r);
    SetFocus(table);
    uiwin_test::Drain();
  }
  HXVal Value(int col, int row) const {
    // Starts zeroed, so a read that writes nothing still gives a defined value.
    HXVal value{};
    HXTGetProp(T(), col, row, kHXPropValue, &value);
    return value;
  }
  double Number(int col, int row) const {
    const double number = Value(col, row).data.number;
    return number;
  }
  // Asks the edit control itself for its text, which is not yet in the table during an edit. A
  // missing control and an empty one both give an empty string, so check HXEditState where the
  // difference matters.
  std::u16string ControlText() const {
    const auto* info = reinterpret_cast<HEditInfo*>(SendMessage(I()->hWndCtl, HCM_GETINFO, 0, 0));
    return info && info->lpText ? info->lpText : u"";
  }
  void ExpectCurrent(SHORT col, SHORT row) const {
    EXPECT_EQ(I()->ptCur[0], col);
    EXPECT_EQ(I()->ptCur[1], row);
  }
};

TEST_F(HXKeysTest, TypingOnACellEditsItAndReturnStoresTheValueAndMovesDown) {
  Focused();
  // Drops the codes recorded while the window was made, so the counts below cover this edit alone.
  parent->codes.clear();
  uictl_std::Type(u"42");
  EXPECT_EQ(HXEditState(I()), 5);
  EXPECT_EQ(ControlText(), u"42");
  Key(VK_RETURN);
  EXPECT_EQ(Value(0, 0).type, HXV_INTEGER);
  EXPECT_EQ(Number(0, 0), 42.0);
  // The stored value also sets the cell's own changed mark.
  EXPECT_EQ(HXTGetOwnPropWord(T(), 0, 0, kHXPropChanged), 1);
  ExpectCurrent(0, 1);
  EXPECT_EQ(HXEditState(I()), 4);
  EXPECT_EQ(GetFocus(), table);
  EXPECT_EQ(parent->Count(XTN_VALUECHANGING), 1);
  EXPECT_EQ(parent->Count(XTN_VALUECHANGED), 1);
}

TEST_F(HXKeysTest, ARefusedChangeKeepsTheCellCurrentAndTheEditOpen) {
  Focused();
  // Returning true refuses the notification. XTN_VALUECHANGING comes before the value is stored,
  // so a refusal leaves the cell empty, the typed text in the control and the current cell in
  // place, and XTN_VALUECHANGED is not sent.
  parent->veto = [](int code) { return code == XTN_VALUECHANGING; };
  uictl_std::Type(u"7");
  Key(VK_RETURN);
  EXPECT_EQ(Value(0, 0).type, HXV_EMPTY);
  ExpectCurrent(0, 0);
  EXPECT_EQ(HXEditState(I()), 5);
  EXPECT_EQ(ControlText(), u"7");
  EXPECT_EQ(parent->Count(XTN_VALUECHANGED), 0);
}

TEST_F(HXKeysTest, EscapeDiscardsTheEditAndMovesDown) {
  Focused();
  parent->codes.clear();
  uictl_std::Type(u"9");
  Key(VK_ESCAPE);
  EXPECT_EQ(Value(0, 0).type, HXV_EMPTY);
  // A discarded edit has no value to offer, so the parent is not asked, though the current cell
  // still moves down as after Return.
  EXPECT_EQ(parent->Count(XTN_VALUECHANGING), 0);
  ExpectCurrent(0, 1);
  EXPECT_EQ(HXEditState(I()), 4);
}

TEST_F(HXKeysTest, AFormulaEndedWithReturnStaysInTheCell) {
  Focused();
  ASSERT_EQ(HXCtlSetState(I(), 5, TRUE), 0);
  // The characters are sent to the table window, which hands them on to the open edit control.
  for (char16_t c : std::u16string(u"=A1")) SendMessage(table, WM_CHAR, c, 0);
  parent->codes.clear();
  // The formula is not accepted: the parent gets one XTN_ERROR, nLastError becomes HXV_INVALID,
  // and the edit stays open with its text so that it can be corrected.
  Key(VK_RETURN);
  ExpectCurrent(0, 0);
  EXPECT_EQ(HXEditState(I()), 5);
  EXPECT_EQ(ControlText(), u"=A1");
  EXPECT_EQ(parent->Count(XTN_ERROR), 1);
  EXPECT_EQ(I()->nLastError, HXV_INVALID);
}

TEST_F(HXKeysTest, TheOkAndCancelIdentifiersEndTheEdit) {
  Focused();
  ASSERT_EQ(HXCtlSetState(I(), 5, TRUE), 0);
  SendMessage(table, WM_CHAR, u'3', 0);
  EXPECT_EQ(SendMessage(table, WM_COMMAND, IDCANCEL, 0), 0);
  EXPECT_EQ(HXEditState(I()), 4);
  EXPECT_EQ(Value(0, 0).type, HXV_EMPTY);
  // Cancel closed the edit, so it has to be opened again before IDOK can be tried.
  ASSERT_EQ(HXCtlSetState(I(), 5, TRUE), 0);
  SendMessage(table, WM_CHAR, u'4', 0);
  EXPECT_EQ(SendMessage(table, WM_COMMAND, IDOK, 0), 0);
  EXPECT_EQ(HXEditState(I()), 4);
  EXPECT_EQ(Number(0, 0), 4.0);
  // Unlike Return, IDOK stores the value without moving down.
  ExpectCurrent(0, 0);
}

TEST_F(HXKeysTest, ALetterWithCtrlStartsNoEdit) {
  Focused();
  // The arguments after the key are shift and then ctrl, so this is Ctrl+A.
  Chord('A', false, true);
  EXPECT_EQ(HXEditState(I()), 4);
  EXPECT_EQ(GetFocus(), table);
}

TEST_F(HXKeysTest, NavigationKeys) {
  Focused(RECT{0, 0, 480, 400});
  Attach(10, 10);
  // A page is one row less than the visible rows, but at least 1 so that a very low window still
  // moves.
  const int page = std::max(HXVisibleRows(I()) - 1, 1);
  // Where the anchor equals the current cell, the key moved the selection. In the last two cases
  // Shift with an arrow keeps the anchor at (3, 3) and extends it, while Shift+Tab moves both one
  // column left.
  struct Case {
    BYTE key;
    bool shift;
    bool ctrl;
    SHORT col, row;        // the current cell after the key, from (3, 3)
    SHORT anchorCol, anchorRow;
  } cases[] = {
      {VK_TAB, false, false, 4, 3, 4, 3},
      {VK_TAB, true, false, 2, 3, 2, 3},
      {VK_RETURN, false, false, 3, 4, 3, 4},
      {VK_LEFT, false, false, 2, 3, 2, 3},
      {VK_RIGHT, false, false, 4, 3, 4, 3},
      {VK_UP, false, false, 3, 2, 3, 2},
      {VK_DOWN, false, false, 3, 4, 3, 4},
      {VK_HOME, false, false, 0, 3, 0, 3},
      {VK_HOME, false, true, 0, 0, 0, 0},
      {VK_END, false, false, 9, 3, 9, 3},
      {VK_END, false, true, 9, 9, 9, 9},
      {VK_PRIOR, false, true, 3, 0, 3, 0},
      {VK_NEXT, false, true, 3, 9, 3, 9},
      {VK_NEXT, false, false, 3, static_cast<SHORT>(std::min(3 + page, 9)), 3, static_cast<SHORT>(std::min(3 + page, 9))},
      {VK_DOWN, false, true, 3, static_cast<SHORT>(std::min(3 + page, 9)), 3, static_cast<SHORT>(std::min(3 + page, 9))},
      // A page up beyond the first row reaches the title row: the whole column.
      {VK_UP, false, true, 3, static_cast<SHORT>(std::max(3 - page, -1)), 3, static_cast<SHORT>(std::max(3 - page, -1))},
      {VK_RIGHT, true, false, 4, 3, 3, 3},
      {VK_DOWN, true, false, 3, 4, 3, 3},
  };
  for (const Case& c : cases) {
    // Puts the current cell and anchor back at (3, 3), so no case depends on the one before it.
    HXSetCurrent(I(), 3, 3, FALSE, FALSE, TRUE);
    Chord(c.key, c.shift, c.ctrl);
    EXPECT_EQ(I()->ptCur[0], c.col) << int(c.key) << " shift " << c.shift << " ctrl " << c.ctrl;
    EXPECT_EQ(I()->ptCur[1], c.row) << int(c.key) << " shift " << c.shift << " ctrl " << c.ctrl;
    EXPECT_EQ(I()->ptAnchor[0], c.anchorCol) << int(c.key) << " shift " << c.shift << " ctrl " << c.ctrl;
    EXPECT_EQ(I()->ptAnchor[1], c.anchorRow) << int(c.key) << " shift " << c.shift << " ctrl " << c.ctrl;
  }
}

TEST_F(HXKeysTest, DialogCodes) {
  Focused();
  EXPECT_EQ(SendMessage(table, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
  // With this flag the table asks for arrows and characters but no longer for all keys, so the
  // dialog can use Tab, Return and Escape for itself.
  T()->dwFlags |= kHXTDialogKeys;
  EXPECT_EQ(SendMessage(table, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
  // While editing the table wants every key, dialog keys or not.
  ASSERT_EQ(HXCtlSetState(I(), 5, TRUE), 0);
  EXPECT_EQ(SendMessage(table, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
}

TEST_F(HXKeysTest, ScrollBarActions) {
  Make(RECT{0, 0, 300, 200});
  Attach(10, 100);
  const int page = std::max(HXVisibleRows(I()) - 1, 1);
  // The range must be longer than the largest step below, or a position such as 1 + page would be
  // cut off at the end and the case would fail for the wrong reason.
  ASSERT_GT(I()->nVScrollMax, page + 5);
  // The cases run in order and each starts where the last one ended, so they can't be reordered:
  // 0, 1, 1 + page, 1, 0, and 0 again at the upper end. SB_TOP and SB_BOTTOM leave the position at
  // 3, and a thumb position of 30000 is limited to the maximum.
  struct Case {
    WPARAM wParam;
    int pos;  // the position afterwards
  } cases[] = {
      {SB_LINEDOWN, 1},
      {SB_PAGEDOWN, 1 + page},
      {SB_PAGEUP, 1},
      {SB_LINEUP, 0},
      {SB_LINEUP, 0},
      {MAKEWPARAM(SB_THUMBTRACK, 5), 5},
      {MAKEWPARAM(SB_THUMBPOSITION, 3), 3},
      {SB_TOP, 3},
      {SB_BOTTOM, 3},
      {MAKEWPARAM(SB_THUMBTRACK, 30000), I()->nVScrollMax},
  };
  for (const Case& c : cases) {
    SendMessage(table, WM_VSCROLL, c.wParam, 0);
    EXPECT_EQ(I()->nVScrollPos, c.pos) << LOWORD(c.wParam);
  }
  // Tracking the thumb to where the view already is tells nobody.
  parent->codes.clear();
  SendMessage(table, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, I()->nVScrollPos), 0);
  EXPECT_EQ(parent->Count(XTN_VSCROLL), 0);
  SendMessage(table, WM_HSCROLL, SB_LINERIGHT, 0);
  // Where the columns all fit, the maximum is 0 and the view stays put.
  EXPECT_EQ(I()->nHScrollPos, std::min<int>(1, I()->nHScrollMax));
}

}  // namespace
