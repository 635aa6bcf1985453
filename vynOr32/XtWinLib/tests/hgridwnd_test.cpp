// The grid window "HGrid" on the headless display: attaching a grid, layout and hit tests,
// scrolling and the record window, cells and their editors, keys routed from the editors,
// the painted selection, and the mouse's resizing, field moves and record selection.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "uictl_std_util.h"
#include "vynor/XtWinLib/HButt.h"
#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/HEdit.h"
#include "vynor/XtWinLib/HGrid.h"
#include "vynor/XtWinLib/HGridWnd.h"
#include "vynor/XtWinLib/HList.h"

namespace {

using uictl_std::Host;

// The size is passed as 0 because the pair 'n', 'l' already fixes it at 4 bytes. Grid relies on
// this when it writes field f at byte 4 * f.
HGField* LongField(const char16_t* name, WCHAR kind = u'e', int width = 50) {
  return HGFieldCreate(name, 0, width, 0, 'n', 'l', 0, 0, 0, kind, 0, nullptr);
}
// The size counts bytes, not characters: 20 bytes hold 9 characters and the terminator.
HGField* TextField(const char16_t* name, int size) {
  return HGFieldCreate(name, 0, 80, 0, 's', 's', 0, 0, size, 'e', 0, nullptr);
}

// Each test gets a fresh host and registers the widgets and the grid class anew. Tests then call
// Attach, act through the HG functions or injected input, and read the result from info, from
// Value and from the notification codes that the host recorded. The owner's static members are the
// exception: they keep their values from one test to the next.
class HGridWndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<Host>(RECT{0, 0, 600, 400});
    HWidgetStartup();
    HGridRegister();
  }
  void TearDown() override {
    // The window has to go before its class is unregistered, and Drain works off the messages that
    // remain. The host, its parent, goes last.
    if (window) DestroyWindow(window);
    uiwin_test::Drain();
    HGridUnregister();
    HWidgetShutdown();
    host.reset();
  }

  // A grid of `fields` long fields and `records` records whose field f holds 10 * r + f.
  static HGrid* Grid(DWORD flags, int fields, int records, int initial = 0) {
    HGrid* grid = HGridCreate(u"Plan", flags, 0, 0, 20, 35, 20, initial);
    for (int f = 0; f < fields; ++f) HGAddField(grid, LongField(u"F"));
    for (int r = 0; r < records; ++r) {
      // The buffer is as large as HGRecordSize says, which is more than 4 bytes per field; what
      // the loop does not fill stays zero.
      std::vector<BYTE> data(static_cast<size_t>(HGRecordSize(grid)));
      for (int f = 0; f < fields; ++f) {
        const LONG v = 10 * r + f;
        std::memcpy(data.data() + 4 * f, &v, 4);
      }
      // Appending to the list directly goes past the window functions, so the records exist before
      // the grid is attached.
      HLListAppend(grid->Recs, data.data());
    }
    return grid;
  }
  // Attaches a grid to a new window and returns its info. An earlier window is destroyed first, so
  // tests can call this in a loop with one grid per case. The default rectangle is 205 pixels
  // high. Codes raised while attaching are cleared at the end, and a test that wants to see them
  // has to build the window itself.
  HGridInfo* Attach(HGrid* grid, RECT r = {10, 10, 410, 215}, BOOL recordWindow = FALSE) {
    if (window) DestroyWindow(window);
    window = host->Add(u"HGrid", u"", 0, r, 9);
    info = HGInfo(window);
    // Flag and owner must be set before HGridSetGrid, because the first records are fetched from
    // the owner during that call.
    if (recordWindow) {
      info->flags |= kHGRecordWindow;
      info->owner = Owner;
    }
    EXPECT_EQ(HGridSetGrid(info, grid), 1);
    uiwin_test::Drain();
    host->Clear();
    return info;
  }
  std::vector<int> Codes() const { return host->Codes(window); }
  LONG Value(int field, int record) const {
    // A result of -1 shows that the cell was not written into v at all; an empty cell gives 0.
    LONG v = -1;
    HGGetCellData(window, field, record, &v);
    return v;
  }
  // The point is in client coordinates and goes straight to functions such as HGMouseUp, while
  // injected pointer input needs it converted by ScreenPoint. Record -1 gives the header row and
  // field -1 the record-number column.
  POINT CellCentre(int field, int record) const {
    RECT r;
    HGCellRect(info, &r, field, record, FALSE);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  // Record window owner: record n of a set of `setSize` holds n in field 0.
  static int Owner(HWND, int code, DWORD index, void* data) {
    // Logged before the answer is formed, so refused calls and fetches past the end appear in
    // calls as well.
    calls.push_back({code, index});
    if (code == kHGFetch) {
      // The answer 0 to a fetch marks the end of the set. This is how the grid learns that there
      // are no more records to buffer.
      if (index >= setSize) return 0;
      const LONG v = static_cast<LONG>(index);
      std::memcpy(data, &v, 4);
      return 1;
    }
    // One value answers every other code, but its meaning differs: for kHGValidate 0 accepts and 1
    // refuses, while for kHGChanged, kHGAdd and kHGSave 1 means that the owner has taken the
    // record.
    return ownerAnswer;
  }

  std::unique_ptr<Host> host;
  HWND window = nullptr;
  HGridInfo* info = nullptr;
  // Static because Owner is a plain function without a context pointer. Nothing resets these three
  // between tests, so a test sets setSize, clears calls before counting them, and puts ownerAnswer
  // back to 1.
  static inline std::vector<std::pair<int, DWORD>> calls;
  static inline DWORD setSize = 0;
  static inline int ownerAnswer = 1;
};

TEST_F(HGridWndTest, AttachingAddsTheInitialRecordsAndOneBlankRecord) {
  HGrid* grid = Grid(kHGridBlankRecord | kHGridNumbers | kHGridHeader, 2, 0, 3);
  HGAddField(grid, LongField(u"X", u'x'));
  // Built by hand instead of through Attach, which would clear the codes that attaching raises.
  window = host->Add(u"HGrid", u"", 0, {10, 10, 410, 215}, 9);
  info = HGInfo(window);
  host->Clear();
  ASSERT_EQ(HGridSetGrid(info, grid), 1);
  // Three initial records and the blank one, which comes last at index 3.
  ASSERT_EQ(HGRecordCount(grid), 4);
  EXPECT_EQ(*HGRecFlags(HGGetRecord(grid, 3)) & kHGRecNew, kHGRecNew);
  EXPECT_EQ(*HGRecFlags(HGGetRecord(grid, 2)) & kHGRecNew, 0);
  const std::vector<int> codes = Codes();
  // Four records were added but only one notification arrived.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), HGN_RECADDED), 1);
  // The window text is the title; the toolbar carries the editors; a kind without editor gets none.
  WCHAR title[16] = {};
  GetWindowText(window, title, 16);
  EXPECT_EQ(std::u16string(title), u"Plan");
  ASSERT_NE(info->toolbar, nullptr);
  EXPECT_NE(GetDlgItem(info->toolbar, kHGToolEditorPlace), nullptr);
  auto* editor = static_cast<HCtlHeader*>(HGGetField(grid, 0)->editor);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(GetParent(editor->window), info->toolbar);
  EXPECT_EQ(GetDlgCtrlID(editor->window), kHGEditorIds);
  EXPECT_EQ(HGGetField(grid, 2)->editor, nullptr);
  WCHAR text[8] = {u'?'};
  EXPECT_EQ(HGGetCellText(info, 2, 0, text, 8, FALSE), 0);
  EXPECT_EQ(text[0], 0);
  HDC dc = GetDC(window);
  EXPECT_EQ(HGDrawCell(info, dc, 2, 0), 0);
  EXPECT_EQ(HGDrawCell(info, dc, 0, 0), 1);
  EXPECT_EQ(HGDrawCell(info, dc, 0, 4), 0);  // past the records
  ReleaseDC(window, dc);
  // Without notify a record goes before the blank one; with notify none is added.
  EXPECT_EQ(HGAddRec(window, nullptr, TRUE), -1);
  // Four records become five, and the blank one moves from index 3 to 4.
  EXPECT_EQ(HGAddRec(window, nullptr, FALSE), 5);
  EXPECT_EQ(*HGRecFlags(HGGetRecord(grid, 4)) & kHGRecNew, kHGRecNew);
  // The blank record cannot be removed; another can, with notification 20.
  EXPECT_EQ(HGRemoveRec(window, 4, TRUE), 0);
  host->Clear();
  EXPECT_EQ(HGRemoveRec(window, 0, TRUE), 1);
  EXPECT_EQ(Codes().front(), HGN_RECREMOVE);
}

TEST_F(HGridWndTest, VisibleRowsCountAPartialRow) {
  // Rows are 20 pixels high: 205 pixels hold ten whole rows and 5 pixels of an eleventh, which
  // counts as visible and sets kHGPartialRow. 200 pixels hold exactly ten.
  struct Case {
    int height;
    int rows;
    bool partial;
  } cases[] = {{205, 11, true}, {200, 10, false}};
  for (const Case& c : cases) {
    // Edit in place: no toolbar; no header row.
    Attach(Grid(kHGridInPlace, 2, 30), {10, 10, 410, 10 + c.height});
    EXPECT_EQ(info->visibleRows, c.rows) << c.height;
    EXPECT_EQ((info->flags & kHGPartialRow) != 0, c.partial) << c.height;
  }
}

TEST_F(HGridWndTest, ALargeSetDividesTheVerticalScrollRange) {
  setSize = 100000;
  Attach(Grid(kHGridInPlace | kHGridVScroll, 1, 0), {10, 10, 410, 210}, TRUE);
  // The total is set by hand, so the layout has to run again before the range and the divisor
  // follow from it.
  info->total = 100000;
  HGLayout(info);
  // 100000 records less the 10 visible ones. Divided by 4 this gives 24997, the fraction dropped;
  // divided by 3 it would still be 33330, above the signed 16-bit maximum of 32767.
  EXPECT_EQ(HGRowsRange(info), 99990);
  EXPECT_EQ(info->vScrollDivisor, 4);
  int lo = -1, hi = -1;
  GetScrollRange(window, SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 24997);
}

TEST_F(HGridWndTest, HitTestsAboveAndLeftOfTheData) {
  struct Case {
    DWORD flags;
    POINT cell;
  } cases[] = {{kHGridHeader | kHGridNumbers, {-1, -1}}, {0, {0, 0}}};
  for (const Case& c : cases) {
    Attach(Grid(kHGridInPlace | c.flags, 3, 5));
    RECT data;
    HGDataArea(info, &data);
    POINT cell{};
    // Three pixels above and left of the data lie in the corner of header and number column, hence
    // -1 for both parts.
    HGHitTest(info, {data.left - 3, data.top - 3}, &cell);
    // Without those two there is nothing above or left to hit, so the point is taken inside the
    // data and replaces the first answer with cell 0, 0.
    if (!(c.flags & kHGridNumbers)) HGHitTest(info, {data.left + 3, data.top + 3}, &cell);
    EXPECT_EQ(cell.x, c.cell.x) << c.flags;
    EXPECT_EQ(cell.y, c.cell.y) << c.flags;
  }
  // Beyond the last record: the last record.
  POINT cell{};
  // The last case has no header, so y 190 would be row 9. Only five records exist, and the answer
  // stops at index 4.
  HGHitTest(info, {60, 190}, &cell);
  EXPECT_EQ(cell.y, 4);
}

TEST_F(HGridWndTest, ScrollingPastTheEndReportsItAndScrollsWhatIsLeft) {
  Attach(Grid(kHGridInPlace, 2, 12), {10, 10, 410, 210});  // 10 rows visible
  ASSERT_EQ(HGRowsRange(info), 2);
  // Five rows are asked for while only 12 - 10 = 2 remain. Both codes must come: one for reaching
  // the end and one for the two rows that did scroll.
  HGScroll(info, 0, 5, TRUE);
  EXPECT_EQ(info->topRow, 2);
  const std::vector<int> codes = Codes();
  EXPECT_NE(std::find(codes.begin(), codes.end(), HGN_AFTERLAST), codes.end());
  EXPECT_NE(std::find(codes.begin(), codes.end(), HGN_VSCROLLED), codes.end());
}

TEST_F(HGridWndTest, TheRecordWindowMovesUpByRefetchingAtTheFront) {
  setSize = 1000;
  calls.clear();
  Attach(Grid(kHGridInPlace, 1, 0), {10, 10, 410, 210}, TRUE);
  ASSERT_EQ(HGRecordCount(info->grid), 20);  // two screens
  // Raising bufferSize does nothing by itself; HGFillBuffer then fetches up to the new size.
  info->bufferSize = 40;
  HGFillBuffer(info, FALSE);
  // The buffer leaves 0 to 39 for 100 to 139. Index 0 in the grid now stands for record 100 of the
  // set, so a set position is base plus index.
  HGMoveRecordWindow(info, 100);
  ASSERT_EQ(info->base, 100u);
  ASSERT_EQ(HGRecordCount(info->grid), 40);
  EXPECT_EQ(Value(0, 0), 100);
  calls.clear();
  HGMoveRecordWindow(info, 50);
  EXPECT_EQ(info->base, 50u);
  ASSERT_EQ(HGRecordCount(info->grid), 40);
  for (int r = 0; r < 40; ++r) EXPECT_EQ(Value(0, r), 50 + r) << r;
  // The new range 50 to 89 shares nothing with 100 to 139, so each of the 40 records is fetched
  // once, with 50 first and 89 last.
  ASSERT_EQ(calls.size(), 40u);
  EXPECT_EQ(calls.front().second, 50u);
  EXPECT_EQ(calls.back().second, 89u);
}

TEST_F(HGridWndTest, TextCellsKeepWhatTheirSizeHolds) {
  HGrid* grid = HGridCreate(nullptr, kHGridInPlace, 0, 0, 20, 35, 20, 1);
  HGAddField(grid, TextField(u"Name", 20));
  Attach(grid);
  // Twelve characters go in. The field's 20 bytes hold ten 16-bit units, one of them the
  // terminator, so nine stay, and the editor is limited to the same nine.
  ASSERT_EQ(HGSetCellText(window, 0, 0, u"abcdefghijkl"), 1);
  WCHAR text[32] = {};
  EXPECT_EQ(HGCellText(window, 0, 0, text, 32), 9);
  EXPECT_EQ(std::u16string(text), u"abcdefghi");
  auto* editor = static_cast<HCtlHeader*>(HGGetField(grid, 0)->editor);
  EXPECT_EQ(SendMessage(editor->window, HEM_GETLIMITTEXT, 0, 0), 9);
  // A null value empties the cell and zero-fills it.
  ASSERT_EQ(HGSetCellData(window, 0, 0, nullptr), 1);
  BYTE slot[20];
  // Filled with a pattern first, because otherwise zeros in slot would not prove that the call
  // wrote them. The buffer must hold the field's whole size, since the call is given no length.
  std::memset(slot, 0xAA, sizeof slot);
  EXPECT_EQ(HGGetCellData(window, 0, 0, slot), 0);
  EXPECT_EQ(std::count(slot, slot + 20, 0), 20);
  EXPECT_TRUE(HGCellIsEmpty(info, 0, 0));
}

TEST_F(HGridWndTest, StoringIntoTheBlankRecordAddsTheNextOne) {
  Attach(Grid(kHGridInPlace | kHGridBlankRecord, 1, 0));
  ASSERT_EQ(HGRecordCount(info->grid), 1);
  const LONG v = 7;
  // The blank record turns into an ordinary one, and the grid adds a new blank one behind it. The
  // notification for the stored cell comes before the one for the added record.
  ASSERT_EQ(HGSetCellData(window, 0, 0, &v), 1);
  ASSERT_EQ(HGRecordCount(info->grid), 2);
  EXPECT_EQ(*HGRecFlags(HGGetRecord(info->grid, 1)) & (kHGRecNew | kHGRecModified), kHGRecNew);
  const std::vector<int> codes = Codes();
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(std::vector<int>(codes.begin(), codes.begin() + 2), (std::vector<int>{HGN_CELLSTORED, HGN_RECADDED}));
  EXPECT_EQ(Value(0, 0), 7);
}

TEST_F(HGridWndTest, ARecordWindowOwnerCanRefuseACellChange) {
  setSize = 5;
  Attach(Grid(kHGridInPlace, 1, 0), {10, 10, 410, 210}, TRUE);
  ownerAnswer = 1;  // code 5: refused
  // A refused change leaves no trace: the call answers 0, the cell keeps the fetched value 2, and
  // the notified window hears nothing.
  const LONG v = 99;
  EXPECT_EQ(HGSetCellData(window, 0, 2, &v), 0);
  EXPECT_EQ(Value(0, 2), 2);
  EXPECT_FALSE(HGCellIsEmpty(info, 0, 2));
  EXPECT_TRUE(Codes().empty());
  ownerAnswer = 0;
  EXPECT_EQ(HGSetCellData(window, 0, 2, &v), 1);
  EXPECT_EQ(Value(0, 2), 99);
  // The member is static, so the usual answer is restored for the tests that follow.
  ownerAnswer = 1;
}

TEST_F(HGridWndTest, TheCurrentCellIsPaintedInvertedWithoutInPlaceEditing) {
  // Without kHGridInPlace the editor sits on the toolbar, so the cell itself stays uncovered and
  // has to show that it is current.
  Attach(Grid(kHGridHeader | kHGridNumbers, 3, 4));
  SetFocus(window);
  ASSERT_EQ(HGSetCurrent(info, 1, 2, FALSE, TRUE), 1);
  UpdateWindow(window);
  uiwin_test::Drain();
  RECT r;
  HGCellRect(info, &r, 1, 2, FALSE);
  // A corner pixel of the cell: the edit's white background, inverted.
  const COLORREF current = uictl_std::PixelAt(window, {r.left + 1, r.bottom - 2});
  // The neighbour in the same row gives the normal background to compare with. Inverting subtracts
  // each colour part from 255, so white turns into black.
  HGCellRect(info, &r, 2, 2, FALSE);
  const COLORREF other = uictl_std::PixelAt(window, {r.left + 1, r.bottom - 2});
  EXPECT_EQ(current, RGB(255 - GetRValue(other), 255 - GetGValue(other), 255 - GetBValue(other)));
  EXPECT_NE(current, other);
}

TEST_F(HGridWndTest, EditorKeysGoWhereTheirKindSends) {
  HGrid* grid = Grid(kHGridInPlace, 0, 0);
  HGAddField(grid, LongField(u"E", u'e'));
  HGAddField(grid, HGFieldCreate(u"L", 0, 50, 80, 's', 's', 0, 0, 20, 'l', 0, nullptr));
  HGAddField(grid, LongField(u"E2", u'e'));
  HGAddField(grid, HGFieldCreate(u"C", 0, 50, 80, 's', 's', 0, 0, 40, 'c', 0, nullptr));
  HGAddField(grid, HGFieldCreate(u"D", 0, 50, 80, 's', 's', 0, 0, 40, 'd', 0, nullptr));
  // Five records without data are enough here, since only the current cell is checked and not the
  // values.
  for (int r = 0; r < 5; ++r) HLListAppend(grid->Recs, nullptr);
  Attach(grid, {10, 10, 560, 215});
  // The two combos need items, so that Down has something to move through inside the editor.
  for (int f : {3, 4}) {
    HWND combo = static_cast<HCtlHeader*>(HGGetField(grid, f)->editor)->window;
    for (const char16_t* item : {u"One", u"Two", u"Three"})
      SendMessage(combo, HLM_ADDITEM, 0, reinterpret_cast<LPARAM>(item));
  }
  SetFocus(window);
  struct Case {
    int field;
    BYTE key;
    bool ctrl;
    POINT after;  // the current cell after the key
  } cases[] = {
      {0, VK_RIGHT, false, {0, 2}}, {0, VK_DOWN, false, {0, 3}}, {0, VK_RIGHT, true, {1, 2}},
      {1, VK_RIGHT, false, {2, 2}}, {1, VK_DOWN, false, {1, 2}}, {1, VK_DOWN, true, {1, 3}},
      // The combos' keys come from their edit and list parts.
      {3, VK_DOWN, false, {3, 2}}, {3, VK_LEFT, false, {3, 2}}, {3, VK_DOWN, true, {3, 3}},
      {3, VK_TAB, false, {4, 2}}, {4, VK_LEFT, false, {3, 2}}, {4, VK_DOWN, false, {4, 2}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(HGSetCurrent(info, c.field, 2, FALSE, TRUE), 1);
    ASSERT_NE(info->editor, nullptr);
    SetFocus(info->editor);
    uiwin_test::Drain();
    uictl_std::Chord(c.key, false, c.ctrl);
    EXPECT_EQ(info->currentField, c.after.x) << c.field << " " << int(c.key) << " " << c.ctrl;
    EXPECT_EQ(info->currentRecord, c.after.y) << c.field << " " << int(c.key) << " " << c.ctrl;
    // Takes the focus out of the editor before the next case selects another cell.
    SetFocus(window);
  }
  // A double click in an editor is reported as the grid's.
  host->Clear();
  SendMessage(info->editor, WM_LBUTTONDBLCLK, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(Codes(), std::vector<int>{HGN_DBLCLK});
}

TEST_F(HGridWndTest, TypingIntoTheEditorStoresTheValueOnReturn) {
  Attach(Grid(kHGridInPlace, 2, 3));
  SetFocus(window);
  ASSERT_EQ(HGSetCurrent(info, 1, 1, FALSE, TRUE), 1);
  uiwin_test::Drain();
  ASSERT_TRUE(IsWindowVisible(info->editor));
  SetFocus(info->editor);
  // The cell holds 11. End puts the caret behind it, so typing 5 makes 115.
  uictl_std::Key(VK_END);
  uictl_std::Type(u"5");
  EXPECT_TRUE(info->flags & kHGEditPending);
  // Cleared after typing, so that the first code seen belongs to the Return key.
  host->Clear();
  uictl_std::Key(VK_RETURN);
  EXPECT_EQ(Value(1, 1), 115);
  EXPECT_FALSE(info->flags & kHGEditPending);
  EXPECT_EQ(Codes().front(), HGN_CELLSTORED);
  // Escape drops what was typed: the cell keeps its value and the editor shows it again.
  SetFocus(info->editor);
  uictl_std::Key(VK_END);
  uictl_std::Type(u"9");
  ASSERT_TRUE(info->flags & kHGEditPending);
  uictl_std::Key(VK_ESCAPE);
  EXPECT_FALSE(info->flags & kHGEditPending);
  EXPECT_EQ(Value(1, 1), 115);
  LONG shown = 0;
  // Reads the editor's own value, because an unchanged cell alone would not show that the typed 9
  // is gone from the screen.
  SendMessage(info->editor, HEM_GETDATA, 4, reinterpret_cast<LPARAM>(&shown));
  EXPECT_EQ(shown, 115);
}

TEST_F(HGridWndTest, DeletingAFieldKeepsThePendingEditWithItsField) {
  struct Case {
    int deleted;
    int current;  // the current field afterwards
  } cases[] = {{0, 1}, {2, 2}, {3, 2}};
  for (const Case& c : cases) {
    Attach(Grid(kHGridInPlace, 4, 3));
    SetFocus(window);
    ASSERT_EQ(HGSetCurrent(info, 2, 1, FALSE, TRUE), 1);
    SetFocus(info->editor);
    uictl_std::Key(VK_END);
    uictl_std::Type(u"5");
    ASSERT_TRUE(info->flags & kHGEditPending);
    ASSERT_EQ(HGDeleteField(window, c.deleted), 1);
    // Ends the edit after the deletion, when the indexes have already shifted. The value must
    // follow its field: with field 0 deleted, 125 has to arrive at index 1.
    HGEndEdit(info, TRUE);
    EXPECT_EQ(info->currentField, c.current) << c.deleted;
    EXPECT_EQ(info->anchorField, c.current) << c.deleted;
    // Every field that is left holds its own value; the edited one the typed value.
    for (int f = 0; f < 3; ++f) {
      // Maps an index after the deletion back to the old field. With field 2 deleted, index 2 is
      // old field 3 and must hold 13, so the typed value is not stored in the field that moved
      // into its place.
      const int old = f < c.deleted ? f : f + 1;
      EXPECT_EQ(Value(f, 1), old == 2 ? 125 : 10 + old) << c.deleted << " " << f;
    }
  }
}

TEST_F(HGridWndTest, TheToolbarNamesTheCurrentCellAndCarriesItsEditor) {
  // Flags 0 mean neither in-place editing nor read-only, the combination in which the window has a
  // toolbar.
  HGrid* grid = Grid(0, 0, 0);
  HGAddField(grid, LongField(u"Wert"));
  HGAddField(grid, LongField(u"Menge"));
  for (int r = 0; r < 4; ++r) HLListAppend(grid->Recs, nullptr);
  Attach(grid);
  SetFocus(window);
  ASSERT_EQ(HGSetCurrent(info, 1, 2, FALSE, TRUE), 1);
  WCHAR text[16] = {};
  GetDlgItemText(info->toolbar, kHGToolFieldName, text, 16);
  EXPECT_EQ(std::u16string(text), u"Menge");
  GetDlgItemText(info->toolbar, kHGToolRecordNumber, text, 16);
  // The toolbar counts records from 1, so index 2 is shown as 3.
  EXPECT_EQ(std::u16string(text), u"3");
  ASSERT_TRUE(IsWindowVisible(info->editor));
  RECT place, editor, toolbar;
  GetWindowRect(GetDlgItem(info->toolbar, kHGToolEditorPlace), &place);
  GetWindowRect(info->editor, &editor);
  GetClientRect(info->toolbar, &toolbar);
  EXPECT_EQ(editor.left, place.left);
  EXPECT_EQ(editor.top, place.top);
  // GetWindowRect gives screen coordinates, so the right edge is converted before it is compared
  // with the toolbar's client width. The editor stretches to 2 pixels before that edge.
  POINT right{editor.right, 0};
  ScreenToClient(info->toolbar, &right);
  EXPECT_EQ(right.x, toolbar.right - 2);
  // The grid's data begin below the toolbar; the commit and cancel buttons show only while editing.
  RECT client;
  HGClientArea(info, &client);
  EXPECT_GT(client.top, 0);
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(info->toolbar, 1)));
  // The toolbar's texts are drawn on its own grey.
  HDC dc = GetDC(info->toolbar);
  // The returned brush paints the background, and the transparent mode keeps the texts from
  // drawing a box of another colour over it.
  EXPECT_EQ(SendMessage(info->toolbar, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), 0),
            reinterpret_cast<LRESULT>(GetStockObject(LTGRAY_BRUSH)));
  EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
  ReleaseDC(info->toolbar, dc);
}

TEST_F(HGridWndTest, AttachingTheGridAgainMovesTheEditorsOnOrOffTheToolbar) {
  HGrid* grid = Grid(0, 2, 3);
  Attach(grid);
  SetFocus(window);
  ASSERT_EQ(HGSetCurrent(info, 1, 1, FALSE, TRUE), 1);
  struct Case {
    DWORD flags;
    bool toolbar;
  } cases[] = {{kHGridReadOnly, false}, {0, true}, {kHGridInPlace, false}};
  for (const Case& c : cases) {
    grid->flags = c.flags;
    // Called directly with the same window and grid, because Attach would destroy the window and
    // there would be nothing to move.
    ASSERT_EQ(HGridSetGrid(info, grid), 1) << c.flags;
    EXPECT_EQ(info->toolbar != nullptr, c.toolbar) << c.flags;
    for (int f = 0; f < 2; ++f) {
      auto* editor = static_cast<HCtlHeader*>(HGGetField(grid, f)->editor);
      ASSERT_NE(editor, nullptr) << c.flags << " " << f;
      EXPECT_EQ(GetParent(editor->window), c.toolbar ? info->toolbar : window) << c.flags << " " << f;
    }
    // Either no editor is current or its window still exists; a handle from before the change must
    // not be left behind.
    EXPECT_TRUE(!info->editor || IsWindow(info->editor)) << c.flags;
  }
}

// --- current cell, selection and mouse ---

TEST_F(HGridWndTest, RowBorderZonesAndColumnWidthLimits) {
  Attach(Grid(kHGridInPlace | kHGridHeader | kHGridRowSizing | kHGridFieldSizing, 4, 8));
  RECT data;
  HGDataArea(info, &data);
  // The border under record 0 lies at data top + 20.
  for (int dy = -6; dy <= 5; ++dy) {
    const bool zone = dy >= -4 && dy <= 3;
    EXPECT_EQ(HGSetCursor(info, {data.left + 1, data.top + 20 + dy}, HTCLIENT), zone ? 1 : 0) << dy;
  }
  struct Case {
    int dragTo;
    int width;
  } cases[] = {{1, 2}, {2500, 2000}};
  for (const Case& c : cases) {
    // Measured again for each case, because the first drag left the field only 2 pixels wide and
    // so moved its right border.
    RECT column;
    HGColumnRect(info, &column, 1);
    const POINT border{column.right, data.top - 5};
    // The button is pressed at this same point, and the check makes sure that it counts as a
    // border.
    ASSERT_EQ(HGSetCursor(info, border, HTCLIENT), 1);
    host->Clear();
    HGMouseDown(info, border);
    HGMouseUp(info, {column.left + c.dragTo, data.top - 5});
    EXPECT_EQ(HGGetField(info->grid, 1)->width, c.width);
    const std::vector<int> codes = Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), HGN_WIDTHSIZED), codes.end());
  }
}

TEST_F(HGridWndTest, ResizingOneOfTheSelectedFieldsResizesThemAll) {
  Attach(Grid(kHGridInPlace | kHGridHeader | kHGridFieldSizing, 6, 3));
  // Record -1 selects whole fields, and the second call extends the selection from field 2 to
  // field 4.
  ASSERT_EQ(HGSetCurrent(info, 2, -1, FALSE, FALSE), 1);
  ASSERT_EQ(HGSetCurrent(info, 4, -1, TRUE, FALSE), 1);
  RECT data, column;
  HGDataArea(info, &data);
  HGColumnRect(info, &column, 3);
  const POINT border{column.right, data.top - 5};
  // The border belongs to field 3, the middle of the selection. Dragging it to 30 pixels sets
  // fields 2, 3 and 4 to 30, while the others keep 50.
  ASSERT_EQ(HGSetCursor(info, border, HTCLIENT), 1);
  HGMouseDown(info, border);
  HGMouseUp(info, {column.left + 30, data.top - 5});
  for (int f = 0; f < 6; ++f) EXPECT_EQ(HGGetField(info->grid, f)->width, f >= 2 && f <= 4 ? 30 : 50) << f;
}

TEST_F(HGridWndTest, DroppedFieldsMoveAndBecomeTheSelection) {
  HGrid* grid = Grid(kHGridInPlace | kHGridHeader | kHGridReorder, 8, 2);
  Attach(grid, {10, 10, 560, 215});
  ASSERT_EQ(HGSetCurrent(info, 2, -1, FALSE, FALSE), 1);
  ASSERT_EQ(HGSetCurrent(info, 3, -1, TRUE, FALSE), 1);
  host->Clear();
  // Sets the state of a drag that is under way, so the release can be tested without the input
  // queue. The test with Shift held runs through the whole drag.
  info->flags |= kHGMovingFields | kHGButtonDown;
  HGMouseUp(info, CellCentre(6, 0));
  const std::vector<int> codes = Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), HGN_FIELDSMOVED), 1);
  // The cells moved with their fields: field 2 held 10r + 2 and now sits at 5.
  EXPECT_EQ(Value(5, 1), 12);
  EXPECT_EQ(Value(6, 1), 13);
  EXPECT_EQ(Value(2, 1), 14);
  EXPECT_EQ(info->anchorField, 5);
  EXPECT_EQ(info->currentField, 6);
  EXPECT_EQ(info->currentRecord, -1);
}

TEST_F(HGridWndTest, RecordClicksSelectAndToggleRecords) {
  Attach(Grid(kHGridInPlace | kHGridRecordSel | kHGridNumbers, 2, 6));
  auto selected = [&] {
    std::vector<int> out;
    for (int r = 0; r < 6; ++r)
      if (HGIsRecSelected(info, r)) out.push_back(r);
    return out;
  };
  // The last two arguments extend and toggle. The first click sets the anchor at record 1, from
  // which the second one extends to 3.
  HGRecordClick(info, 0, 1, FALSE, FALSE);
  HGRecordClick(info, 0, 3, TRUE, FALSE);
  EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3}));
  HGRecordClick(info, 0, 5, FALSE, TRUE);
  EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3, 5}));
  // Toggling a record that is already selected takes only that one out and leaves 1, 3 and 5.
  HGRecordClick(info, 0, 2, FALSE, TRUE);
  EXPECT_EQ(selected(), (std::vector<int>{1, 3, 5}));
  HGRecordClick(info, 0, 4, FALSE, FALSE);
  EXPECT_EQ(selected(), (std::vector<int>{4}));
  EXPECT_EQ(info->currentField, -1);
}

TEST_F(HGridWndTest, SingleSelectionDoesNotExtend) {
  Attach(Grid(kHGridInPlace | kHGridSingleSel, 3, 5));
  ASSERT_EQ(HGSetCurrent(info, 0, 1, FALSE, FALSE), 1);
  // Asks for an extension, but with kHGridSingleSel the anchor moves along to the new cell, so the
  // selection stays one cell.
  ASSERT_EQ(HGSetCurrent(info, 2, 3, TRUE, FALSE), 1);
  EXPECT_EQ(info->anchorField, 2);
  EXPECT_EQ(info->anchorRecord, 3);
}

TEST_F(HGridWndTest, ANotifiedWindowCanRedirectTheMove) {
  Attach(Grid(kHGridInPlace, 3, 5));
  uiwin_test::Handler handler = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_COMMAND && HIWORD(wp) == HGN_MOVING) {
      // The target is changed while HGN_MOVING is being handled. The grid reads both members
      // afterwards and goes to 2, 4 instead of 1, 1.
      info->notifyField = 2;
      info->notifyRecord = 4;
      return 0;
    }
    return DefWindowProc(h, m, wp, lp);
  };
  HWND notified = uiwin_test::MakeWindow(&handler, WS_POPUP);
  SendMessage(window, HCM_SETNOTIFY, reinterpret_cast<WPARAM>(notified), 0);
  ASSERT_EQ(HGSetCurrent(info, 1, 1, FALSE, FALSE), 1);
  EXPECT_EQ(info->currentField, 2);
  EXPECT_EQ(info->currentRecord, 4);
  // Notifications go back to the host before the other window is destroyed, because the grid
  // window lives on until TearDown and the handler is local to this test.
  SendMessage(window, HCM_SETNOTIFY, reinterpret_cast<WPARAM>(host->hwnd), 0);
  DestroyWindow(notified);
}

TEST_F(HGridWndTest, StepsSkipHiddenFields) {
  HGrid* grid = Grid(kHGridInPlace, 5, 3);
  // Fields 0 and 1 are fixed, and 2 and 3 are hidden. A step from 1 must pass over both hidden
  // fields to 4, and the step back must return to 1 across the same gap.
  grid->fixedFields = 2;
  HGGetField(grid, 2)->flags |= kHGFieldHidden;
  HGGetField(grid, 3)->flags |= kHGFieldHidden;
  Attach(grid);
  ASSERT_EQ(HGSetCurrent(info, 1, 0, FALSE, FALSE), 1);
  HGMoveCurrent(info, 1, 0, FALSE);
  EXPECT_EQ(info->currentField, 4);
  HGMoveCurrent(info, -1, 0, FALSE);
  EXPECT_EQ(info->currentField, 1);
}

TEST_F(HGridWndTest, ADropListFieldStoresTheItemDataOfTheTextShown) {
  HGrid* grid = HGridCreate(nullptr, kHGridInPlace, 0, 0, 20, 35, 20, 2);
  HGAddField(grid, HGFieldCreate(u"S", kHGFieldSecondType, 80, 60, 's', 's', 'n', 'l', 40, 'd', 0, nullptr));
  // Size 40 was passed, but with kHGFieldSecondType the cell stores the second type 'n', 'l',
  // which takes 4 bytes.
  ASSERT_EQ(HGGetField(grid, 0)->size, 4);
  Attach(grid);
  HWND combo = static_cast<HCtlHeader*>(HGGetField(grid, 0)->editor)->window;
  EXPECT_EQ(GetDlgCtrlID(combo), kHGEditorIds + 3);
  for (const auto& [text, data] : {std::pair{u"One", 1}, std::pair{u"Two", 2}}) {
    const LRESULT index = SendMessage(combo, HLM_ADDITEM, 0, reinterpret_cast<LPARAM>(text));
    LONG value = data;
    // The message takes the address of the value. The item's text is what the cell shows, and this
    // number is what the record stores.
    SendMessage(combo, HLM_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&value));
  }
  ASSERT_EQ(HGSetCellText(window, 0, 1, u"Two"), 1);
  EXPECT_EQ(Value(0, 1), 2);
  WCHAR text[16] = {};
  EXPECT_EQ(HGCellText(window, 0, 1, text, 16), 3);
  EXPECT_EQ(std::u16string(text), u"Two");
  // A text without item stores nothing.
  EXPECT_EQ(HGSetCellText(window, 0, 0, u"Three"), 0);
  // The cell is still empty, so the read gives 0 and not the -1 that Value starts with.
  EXPECT_EQ(Value(0, 0), 0);
  // Item texts of any length are shown and found.
  const std::u16string longText(700, u'x');
  const LRESULT index = SendMessage(combo, HLM_ADDITEM, 0, reinterpret_cast<LPARAM>(longText.c_str()));
  LONG three = 3;
  SendMessage(combo, HLM_SETITEMDATA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&three));
  ASSERT_EQ(HGSetCellData(window, 0, 0, &three), 1);
  std::vector<WCHAR> shownText(1024);
  EXPECT_EQ(HGCellText(window, 0, 0, shownText.data(), 1024), 700);
  EXPECT_EQ(std::u16string(shownText.data()), longText);
  ASSERT_EQ(HGSetCellText(window, 0, 1, longText.c_str()), 1);
  EXPECT_EQ(Value(0, 1), 3);
  const LONG two = 2;
  // Sets the cell back from 3 to 2, so that the editor has to show the short item.
  ASSERT_EQ(HGSetCellData(window, 0, 1, &two), 1);
  // The editor shows the current cell's item and gives its data back.
  ASSERT_EQ(HGSetCurrent(info, 0, 1, FALSE, FALSE), 1);
  EXPECT_EQ(info->editor, combo);
  LONG shown = 0;
  EXPECT_NE(SendMessage(combo, HLM_GETCURDATA, 4, reinterpret_cast<LPARAM>(&shown)), 0);
  EXPECT_EQ(shown, 2);
}

TEST_F(HGridWndTest, AFieldBeyondTheRightEdgeIsScrolledInWhole) {
  Attach(Grid(kHGridInPlace | kHGridNumbers | kHGridHScroll, 10, 3), {10, 10, 410, 215});
  // The number column takes 35 of the 400 pixels. The remaining 365 hold seven whole fields of 50,
  // so 10 - 7 = 3 steps bring the last one in.
  EXPECT_EQ(info->hScrollRange, 3);
  ASSERT_EQ(HGSetCurrent(info, 9, 0, FALSE, TRUE), 1);
  // Fields 3 to 9 take 350 pixels and fit, which makes 3 the first position where field 9 shows in
  // full.
  EXPECT_EQ(info->firstScrolled, 3);
  EXPECT_EQ(info->hScrollPos, 3);
  RECT column, scroll;
  HGColumnRect(info, &column, 9);
  HGScrollArea(info, &scroll);
  EXPECT_LE(column.right, scroll.right);
  EXPECT_EQ(GetScrollPos(window, SB_HORZ), 3);
  const std::vector<int> codes = Codes();
  EXPECT_NE(std::find(codes.begin(), codes.end(), HGN_HSCROLLED), codes.end());
  // Back to field 0, which lies left of the scrolled fields.
  ASSERT_EQ(HGSetCurrent(info, 1, 0, FALSE, TRUE), 1);
  // Scrolling back goes only as far as the current field 1 needs and does not return to 0.
  EXPECT_EQ(info->firstScrolled, 1);
}

TEST_F(HGridWndTest, ADroppedChangedRecordIsHandedToTheOwner) {
  setSize = 100;
  Attach(Grid(kHGridInPlace, 1, 0), {10, 10, 410, 210}, TRUE);
  // The answer 0 accepts the value at kHGValidate, and given again at kHGChanged it leaves the
  // record marked as modified. Deleting such a record has to hand it over first.
  ownerAnswer = 0;  // accept the change, do not take it as changed
  const LONG v = 55;
  ASSERT_EQ(HGSetCellData(window, 0, 3, &v), 1);
  ownerAnswer = 1;
  calls.clear();
  ASSERT_EQ(HGDeleteRec(window, 3), 1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], (std::pair<int, DWORD>{kHGSave, 3u}));
  // Record 4 has moved up into index 3.
  EXPECT_EQ(Value(0, 3), 4);
}

TEST_F(HGridWndTest, RecordsDroppedFromTheRecordWindowKeepTheCurrentRecord) {
  struct Case {
    BOOL atFront;
    DWORD base, saved;
    int current;
    const char16_t* number;  // the toolbar's record number
  } cases[] = {{TRUE, 10, 3, 5, u"16"}, {FALSE, 0, 12, 9, u"10"}};
  for (const Case& c : cases) {
    setSize = 1000;
    Attach(Grid(0, 1, 0), {10, 10, 410, 210}, TRUE);
    info->bufferSize = 20;
    HGFillBuffer(info, FALSE);
    ASSERT_EQ(HGRecordCount(info->grid), 20);
    ownerAnswer = 0;  // accept the changes, do not take them as changed
    const LONG v = 55;
    // One changed record in each half, so either direction drops exactly one of them and must save
    // that one alone.
    ASSERT_EQ(HGSetCellData(window, 0, 3, &v), 1);
    ASSERT_EQ(HGSetCellData(window, 0, 12, &v), 1);
    ownerAnswer = 1;
    ASSERT_EQ(HGSetCurrent(info, 0, 15, FALSE, FALSE), 1);
    calls.clear();
    info->bufferSize = 10;
    EXPECT_EQ(HGFillBuffer(info, c.atFront), -10) << c.atFront;
    EXPECT_EQ(info->base, c.base) << c.atFront;
    ASSERT_EQ(calls.size(), 1u) << c.atFront;
    EXPECT_EQ(calls[0], (std::pair<int, DWORD>{kHGSave, c.saved})) << c.atFront;
    EXPECT_EQ(info->currentRecord, c.current) << c.atFront;
    EXPECT_EQ(info->anchorRecord, c.current) << c.atFront;
    WCHAR text[16] = {};
    GetDlgItemText(info->toolbar, kHGToolRecordNumber, text, 16);
    EXPECT_EQ(std::u16string(text), c.number) << c.atFront;
  }
}

TEST_F(HGridWndTest, AFullGridTakesNoMoreRecords) {
  Attach(Grid(kHGridInPlace, 1, 0));
  // Fills the list directly, which is quicker than the window functions and raises no
  // notifications.
  for (int r = 0; r < kHGridMaxRecords; ++r) HLListAppend(info->grid->Recs, nullptr);
  EXPECT_EQ(HGAddRec(window, nullptr, FALSE), -1);
  EXPECT_EQ(HGInsertRec(window, nullptr, 0, FALSE), -1);
  EXPECT_EQ(HGAppendRec(window, nullptr), -1);
  EXPECT_EQ(HGRecordCount(info->grid), kHGridMaxRecords);
  HGDeleteAllRecs(info->grid);
  // An emptied grid takes records again, and the answer is the index of the new record.
  EXPECT_EQ(HGInsertRec(window, nullptr, 0, TRUE), 0);
  EXPECT_EQ(*HGRecFlags(HGGetRecord(info->grid, 0)), kHGRecNew);
}

TEST_F(HGridWndTest, AButtonFieldsEditorIsACheckButtonOfTheFieldsSubtype) {
  HGrid* grid = HGridCreate(nullptr, kHGridInPlace, 0, 0, 20, 35, 20, 1);
  HGAddField(grid, HGFieldCreate(u"B", 0, 40, 0, 'b', 'b', 0, 0, 0, 'k', 0, nullptr));
  Attach(grid);
  auto* button = static_cast<HButtInfo*>(HGGetField(grid, 0)->editor);
  ASSERT_NE(button, nullptr);
  // The low four bits of the style hold the button kind.
  EXPECT_EQ(button->style & 0x000F, static_cast<DWORD>(kHBCheck));
  EXPECT_EQ(button->valueSub, u'b');
  EXPECT_EQ(button->textPos, 3);
  EXPECT_EQ(button->picPos, 4);
}

// Dark pixels of a cell as painted: its text.
int CellInk(HWND window, HGridInfo* info, int field, int record) {
  // Paints what is still invalid first, since the pixels are read from the window as it stands.
  UpdateWindow(window);
  RECT r;
  HGCellRect(info, &r, field, record, FALSE);
  return uictl_std::CountPixels(window, r, RGB(0, 0, 0), 100);
}

TEST_F(HGridWndTest, OlderGridsBracketTheNamesOfReadOnlyFields) {
  int ink[2] = {};
  for (int i = 0; i < 2; ++i) {
    HGrid* grid = HGridCreate(nullptr, kHGridInPlace | kHGridHeader, 0, 0, 20, 35, 20, 1);
    HGAddField(grid, HGFieldCreate(u"Menge", kHGFieldReadOnly, 120, 0, 'n', 'l', 0, 0, 0, 'e', 0, nullptr));
    // Set before attaching, so the header is laid out and painted with it. At 0x4848 the read-only
    // field's name is drawn in brackets, which gives more dark pixels than the same name at
    // 0x484A.
    grid->version = i == 0 ? 0x4848 : 0x484A;
    Attach(grid);
    ink[i] = CellInk(window, info, 0, -1);
  }
  EXPECT_GT(ink[1], 0);
  EXPECT_GT(ink[0], ink[1]);
}

TEST_F(HGridWndTest, TheBlankRecordIsNumberedWithAStarUntilItIsStored) {
  Attach(Grid(kHGridInPlace | kHGridNumbers | kHGridBlankRecord, 1, 0, 1));
  // One initial record and the blank one, whose number cell at index 1 shows the star.
  ASSERT_EQ(HGRecordCount(info->grid), 2);
  const int star = CellInk(window, info, -1, 1);
  const LONG v = 3;
  ASSERT_EQ(HGSetCellData(window, 0, 1, &v), 1);
  InvalidateRect(window, nullptr, FALSE);
  const int two = CellInk(window, info, -1, 1);
  EXPECT_GT(star, 0);
  EXPECT_NE(star, two);
  // The star has moved on to the new blank record at index 2. The same sign in another row must
  // give exactly the same count.
  EXPECT_EQ(CellInk(window, info, -1, 2), star);
}

TEST_F(HGridWndTest, ClickingAndDraggingSelectCells) {
  Attach(Grid(kHGridHeader | kHGridNumbers, 4, 6));
  // Press and release queued together: the capture loop meets the release.
  const POINT at = uictl_std::ScreenPoint(window, CellCentre(2, 3));
  vyn::InjectPointer(at, MOUSEEVENTF_LEFTDOWN);
  vyn::InjectPointer(at, MOUSEEVENTF_LEFTUP);
  uiwin_test::Drain();
  EXPECT_EQ(GetFocus(), window);
  EXPECT_EQ(info->currentField, 2);
  EXPECT_EQ(info->currentRecord, 3);
  EXPECT_FALSE(info->flags & kHGButtonDown);
  const POINT from = uictl_std::ScreenPoint(window, CellCentre(1, 1));
  const POINT to = uictl_std::ScreenPoint(window, CellCentre(3, 4));
  // Pressing sets the anchor at 1, 1, and the move carries the current cell to 3, 4 while the
  // anchor stays, which makes a range.
  vyn::InjectPointer(from, MOUSEEVENTF_LEFTDOWN);
  vyn::InjectPointer(to, MOUSEEVENTF_MOVE);
  vyn::InjectPointer(to, MOUSEEVENTF_LEFTUP);
  uiwin_test::Drain();
  EXPECT_EQ(info->anchorField, 1);
  EXPECT_EQ(info->anchorRecord, 1);
  EXPECT_EQ(info->currentField, 3);
  EXPECT_EQ(info->currentRecord, 4);
  EXPECT_TRUE(info->flags & kHGRange);
}

TEST_F(HGridWndTest, SteppingDownARecordWindowFetchesTheRecordsAhead) {
  setSize = 1000;
  Attach(Grid(kHGridInPlace, 1, 0), {10, 10, 410, 210}, TRUE);  // 10 rows visible
  ASSERT_EQ(HGSetCurrent(info, 0, 0, FALSE, TRUE), 1);
  for (int step = 1; step <= 35; ++step) {
    HGMoveCurrent(info, 0, 1, FALSE);
    // Base and index may both change when the window is refilled; only their sum, the position in
    // the set, has to grow by one with each step.
    ASSERT_EQ(static_cast<LONG>(info->base) + info->currentRecord, step) << step;
    ASSERT_EQ(Value(0, info->currentRecord), step) << step;
  }
  // The window holds two screens, not the records passed over, and the current row shows.
  EXPECT_GT(info->base, 0u);
  // Two screens of 10 rows and 2 records more, so 22 at the most after 35 steps.
  EXPECT_LE(HGRecordCount(info->grid), 2 * info->visibleRows + 2);
  RECT row, data;
  HGRowRect(info, &row, info->currentRecord);
  HGDataArea(info, &data);
  EXPECT_GE(row.top, data.top);
  EXPECT_LE(row.bottom, data.bottom);
  // Back up past the first buffered record: the records before are fetched again.
  for (int step = 34; step >= 0; --step) {
    HGMoveCurrent(info, 0, -1, FALSE);
    ASSERT_EQ(static_cast<LONG>(info->base) + info->currentRecord, step) << step;
    ASSERT_EQ(Value(0, info->currentRecord), step) << step;
  }
  EXPECT_EQ(info->base, 0u);
}

TEST_F(HGridWndTest, ANewRecordStoredInARecordWindowIsAddedByTheOwner) {
  setSize = 3;
  calls.clear();
  Attach(Grid(kHGridInPlace | kHGridBlankRecord, 1, 0), {10, 10, 410, 210}, TRUE);
  // Three records of the owner and the blank new one.
  ASSERT_EQ(HGRecordCount(info->grid), 4);
  ASSERT_EQ(*HGRecFlags(HGGetRecord(info->grid, 3)) & kHGRecNew, kHGRecNew);
  struct Case {
    int record;
    int answer;  // the owner's answer to codes 5 (0: accept), 4 and 6
    int code;    // the owner's code after the validation
    WORD flags;  // the record's new and modified bits afterwards
  } cases[] = {
      {1, 0, kHGChanged, kHGRecModified},
      {3, 0, kHGAdd, kHGRecNew | kHGRecModified},
  };
  for (const Case& c : cases) {
    ownerAnswer = c.answer;
    calls.clear();
    const LONG v = 40 + c.record;
    ASSERT_EQ(HGSetCellData(window, 0, c.record, &v), 1);
    ASSERT_EQ(calls.size(), 2u) << c.record;
    // Validation gets the cell in one value, with the record in the high word and the field in the
    // low word: record 1, field 0 is 65536. The code that follows gets the record's index alone.
    EXPECT_EQ(calls[0], (std::pair<int, DWORD>{kHGValidate, static_cast<DWORD>(c.record) << 16})) << c.record;
    EXPECT_EQ(calls[1], (std::pair<int, DWORD>{c.code, static_cast<DWORD>(c.record)})) << c.record;
    EXPECT_EQ(*HGRecFlags(HGGetRecord(info->grid, c.record)) & (kHGRecNew | kHGRecModified), c.flags) << c.record;
  }
  // An owner that takes the records clears the bits: validation is answered 0 first.
  info->owner = [](HWND, int code, DWORD, void*) { return code == kHGValidate ? 0 : 1; };
  const LONG v = 9;
  ASSERT_EQ(HGSetCellData(window, 0, 3, &v), 1);
  EXPECT_EQ(*HGRecFlags(HGGetRecord(info->grid, 3)) & (kHGRecNew | kHGRecModified), 0);
  ASSERT_EQ(HGSetCellData(window, 0, 1, &v), 1);
  EXPECT_EQ(*HGRecFlags(HGGetRecord(info->grid, 1)) & kHGRecModified, 0);
  ownerAnswer = 1;
}

TEST_F(HGridWndTest, SelectedRecordsArePaintedInverted) {
  // The test never gives the window the focus, so the selection must also be painted without it.
  Attach(Grid(kHGridInPlace | kHGridRecordSel | kHGridNumbers | kHGridSelectAlways, 2, 6));
  HGRecordClick(info, 0, 1, FALSE, FALSE);
  HGRecordClick(info, 0, 2, TRUE, FALSE);
  HGRecordClick(info, 0, 4, FALSE, TRUE);
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
  // A pixel inside field 1 of each record: the cell's background, inverted for selected records.
  auto pixel = [&](int record) {
    RECT r;
    HGCellRect(info, &r, 1, record, FALSE);
    return uictl_std::PixelAt(window, {r.left + 2, r.bottom - 2});
  };
  const COLORREF plain = pixel(0);
  const COLORREF inverted = RGB(255 - GetRValue(plain), 255 - GetGValue(plain), 255 - GetBValue(plain));
  // Records 1 and 2 come from the extended click and 4 from the toggling one.
  const COLORREF expected[] = {plain, inverted, inverted, plain, inverted, plain};
  for (int r = 0; r < 6; ++r) EXPECT_EQ(pixel(r), expected[r]) << r;
  // The record-number column stays as it is.
  RECT number;
  HGCellRect(info, &number, -1, 1, FALSE);
  // Record 1 is selected and record 0 is not, so equal pixels show that the number column is left
  // out of the inversion. The point lies near the left edge.
  const COLORREF face = uictl_std::PixelAt(window, {number.left + 3, (number.top + number.bottom) / 2});
  HGCellRect(info, &number, -1, 0, FALSE);
  EXPECT_EQ(face, uictl_std::PixelAt(window, {number.left + 3, (number.top + number.bottom) / 2}));
}

TEST_F(HGridWndTest, RangeRectanglesCoverCellsRowsFieldsOrTheClientArea) {
  Attach(Grid(kHGridInPlace | kHGridHeader | kHGridNumbers, 4, 12));
  RECT client, data;
  HGClientArea(info, &client);
  HGDataArea(info, &data);
  // The 35 pixels of the number column and the 20 of the header row are checked first, since all
  // expected rectangles are built on them.
  ASSERT_EQ(data.left - client.left, 35);
  ASSERT_EQ(data.top - client.top, 20);
  const int x = data.left, y = data.top;  // fields 50 wide, rows 20 high
  // The record goes into the high word and the field into the low one. The casts to WORD keep a -1
  // within its own half: field -1 with record 1 gives 0x0001FFFF.
  auto pack = [](int field, int record) {
    return static_cast<DWORD>(static_cast<WORD>(record)) << 16 | static_cast<WORD>(field);
  };
  struct Case {
    DWORD a, b;
    RECT rect;
    int answer;
  } cases[] = {
      // Two cells: both cells, each one pixel short at right and bottom.
      {pack(1, 1), pack(2, 3), {x + 50, y + 20, x + 149, y + 79}, 1},
      {pack(2, 3), pack(2, 3), {x + 100, y + 60, x + 149, y + 79}, 0},
      // Whole records and whole fields reach across the data area.
      {pack(-1, 1), pack(-1, 3), {x, y + 20, data.right, y + 80}, 1},
      {pack(1, -1), pack(2, -1), {x + 50, y, x + 150, data.bottom}, 1},
      {pack(-1, -1), pack(-1, -1), client, 1},
  };
  for (const Case& c : cases) {
    RECT r{};
    EXPECT_EQ(HGRangeRect(info, &r, c.a, c.b), c.answer) << std::hex << c.a << " " << c.b;
    EXPECT_TRUE(EqualRect(&r, &c.rect)) << std::hex << c.a << " " << c.b << std::dec << ": " << r.left << ","
                                        << r.top << "," << r.right << "," << r.bottom;
  }
  // A record scrolled out of view: its clipped cell is parked off the window.
  HGScroll(info, 0, 2, FALSE);
  RECT r{};
  EXPECT_EQ(HGCellRect(info, &r, 1, 0, TRUE), 0);
  const RECT parked{-50, -50, -50, -50};
  EXPECT_TRUE(EqualRect(&r, &parked));
  EXPECT_EQ(HGCellRect(info, &r, 1, 2, TRUE), 1);
  EXPECT_EQ(r.top, y);
}

TEST_F(HGridWndTest, AClickedButtonEditorStoresItsValueWhenTheCellIsLeft) {
  HGrid* grid = HGridCreate(nullptr, kHGridInPlace, 0, 0, 20, 35, 20, 2);
  HGAddField(grid, HGFieldCreate(u"B", 0, 40, 0, 'b', 'b', 0, 0, 0, 'k', 0, nullptr));
  Attach(grid);
  ASSERT_GT(HGGetField(grid, 0)->size, 0);
  SetFocus(window);
  ASSERT_EQ(HGSetCurrent(info, 0, 0, FALSE, TRUE), 1);
  ASSERT_TRUE(IsWindowVisible(info->editor));
  // The editor covers the cell in place, so a click at the cell's centre lands on the button and
  // switches it from 0 to 1.
  const POINT at = uictl_std::ScreenPoint(window, CellCentre(0, 0));
  vyn::InjectPointer(at, MOUSEEVENTF_LEFTDOWN);
  vyn::InjectPointer(at, MOUSEEVENTF_LEFTUP);
  uiwin_test::Drain();
  ASSERT_TRUE(info->flags & kHGEditPending);
  host->Clear();
  // The click alone only marks the edit as pending; leaving the cell stores it.
  HGMoveCurrent(info, 0, 1, FALSE);
  EXPECT_EQ(info->currentRecord, 1);
  EXPECT_FALSE(info->flags & kHGEditPending);
  BYTE value = 0;
  EXPECT_EQ(HGGetCellData(window, 0, 0, &value), 1);
  EXPECT_EQ(value, 1);
  const std::vector<int> codes = Codes();
  EXPECT_NE(std::find(codes.begin(), codes.end(), HGN_CELLSTORED), codes.end());
}

TEST_F(HGridWndTest, ANewRecordBelowTheVisibleRowsGrowsTheRecordWindowAndScrolls) {
  setSize = 15;
  Attach(Grid(kHGridInPlace | kHGridBlankRecord, 1, 0), {10, 10, 410, 210}, TRUE);  // 10 rows visible
  ASSERT_EQ(HGRecordCount(info->grid), 16);
  ASSERT_EQ(info->topRow, 0);
  // The owner adds the record to its set.
  info->owner = [](HWND window, int code, DWORD index, void* data) {
    if (code == kHGAdd) setSize = index + 1;
    return code == kHGValidate ? 0 : Owner(window, code, index, data);
  };
  const LONG v = 77;
  // Index 15 is the blank record, five rows below the last visible one at index 9. After the store
  // it counts as an ordinary record, a new blank one follows, and the total goes from 16 to 17.
  ASSERT_EQ(HGSetCellData(window, 0, 15, &v), 1);
  uiwin_test::Drain();
  // Another blank record follows the added one, and the view moved down a row.
  ASSERT_EQ(HGRecordCount(info->grid), 17);
  EXPECT_EQ(*HGRecFlags(HGGetRecord(info->grid, 15)) & (kHGRecNew | kHGRecModified), 0);
  EXPECT_EQ(*HGRecFlags(HGGetRecord(info->grid, 16)) & kHGRecNew, kHGRecNew);
  EXPECT_EQ(Value(0, 15), 77);
  EXPECT_EQ(info->topRow, 1);
}

TEST_F(HGridWndTest, ShiftDraggingTheHeadersOfSelectedFieldsMovesThem) {
  Attach(Grid(kHGridInPlace | kHGridHeader | kHGridReorder, 8, 2), {10, 10, 560, 215});
  // The fields are selected before the drag, because pressing Shift on a selected header is what
  // starts the move.
  ASSERT_EQ(HGSetCurrent(info, 2, -1, FALSE, FALSE), 1);
  ASSERT_EQ(HGSetCurrent(info, 3, -1, TRUE, FALSE), 1);
  host->Clear();
  const POINT from = uictl_std::ScreenPoint(window, CellCentre(2, -1));
  const POINT over = uictl_std::ScreenPoint(window, CellCentre(5, 0));
  const POINT to = uictl_std::ScreenPoint(window, CellCentre(6, 0));
  uictl_std::KeyDown(VK_SHIFT);
  vyn::InjectPointer(from, MOUSEEVENTF_LEFTDOWN);
  vyn::InjectPointer(over, MOUSEEVENTF_MOVE);
  vyn::InjectPointer(to, MOUSEEVENTF_MOVE);
  vyn::InjectPointer(to, MOUSEEVENTF_LEFTUP);
  uiwin_test::Drain();
  // Released so that the key does not stay down for later input.
  uictl_std::KeyUp(VK_SHIFT);
  EXPECT_FALSE(info->flags & (kHGMovingFields | kHGButtonDown | kHGMarker));
  const std::vector<int> codes = Codes();
  EXPECT_EQ(std::count(codes.begin(), codes.end(), HGN_FIELDSMOVED), 1);
  // The result is the same order as in the test that drops the fields directly: old fields 2 and 3
  // now stand at 5 and 6.
  EXPECT_EQ(Value(5, 1), 12);
  EXPECT_EQ(Value(6, 1), 13);
  EXPECT_EQ(info->anchorField, 5);
  EXPECT_EQ(info->currentField, 6);
  EXPECT_EQ(info->currentRecord, -1);
}

TEST_F(HGridWndTest, HomeAndEndGoToTheFirstAndLastShownField) {
  HGrid* grid = Grid(kHGridInPlace | kHGridNumbers, 5, 3);
  // The last field is hidden, so End has to stop at 3.
  HGGetField(grid, 4)->flags |= kHGFieldHidden;
  Attach(grid, {10, 10, 560, 215});
  SetFocus(window);
  ASSERT_EQ(HGSetCurrent(info, 2, 1, FALSE, TRUE), 1);
  SetFocus(window);
  struct Case {
    BYTE key;
    bool shift;
    POINT current, anchor;
  } cases[] = {
      {VK_END, false, {3, 1}, {3, 1}},
      {VK_HOME, false, {0, 1}, {0, 1}},  // not the record-number column
      {VK_END, true, {3, 1}, {0, 1}},
  };
  for (const Case& c : cases) {
    uictl_std::Chord(c.key, c.shift);
    EXPECT_EQ(info->currentField, c.current.x) << int(c.key) << c.shift;
    EXPECT_EQ(info->currentRecord, c.current.y) << int(c.key) << c.shift;
    EXPECT_EQ(info->anchorField, c.anchor.x) << int(c.key) << c.shift;
    EXPECT_EQ(info->anchorRecord, c.anchor.y) << int(c.key) << c.shift;
    SetFocus(window);
  }
}

TEST_F(HGridWndTest, ScrollBarStepsMoveRowsAndFields) {
  Attach(Grid(kHGridInPlace | kHGridVScroll | kHGridHScroll, 12, 40), {10, 10, 410, 210});  // 10 rows
  struct Case {
    UINT message;
    int code;
    int topRow, firstScrolled;
  } cases[] = {
      {WM_VSCROLL, SB_LINEDOWN, 1, 0}, {WM_VSCROLL, SB_PAGEDOWN, 10, 0}, {WM_VSCROLL, SB_LINEUP, 9, 0},
      {WM_HSCROLL, SB_LINEDOWN, 9, 1}, {WM_HSCROLL, SB_LINEUP, 9, 0},    {WM_VSCROLL, SB_PAGEUP, 0, 0},
  };
  for (const Case& c : cases) {
    SendMessage(window, c.message, static_cast<WPARAM>(c.code), 0);
    EXPECT_EQ(info->topRow, c.topRow) << c.message << " " << c.code;
    EXPECT_EQ(info->firstScrolled, c.firstScrolled) << c.message << " " << c.code;
    // With 40 records the vertical range is only 30, so the bar's position is the top row itself,
    // without a divisor.
    EXPECT_EQ(GetScrollPos(window, c.message == WM_VSCROLL ? SB_VERT : SB_HORZ),
              c.message == WM_VSCROLL ? c.topRow : c.firstScrolled);
  }
}

TEST_F(HGridWndTest, TheToolbarButtonsCommitOrCancelAPendingEdit) {
  struct Case {
    int button;
    LONG value;  // the cell's value afterwards
  } cases[] = {{1, 115}, {2, 11}};
  for (const Case& c : cases) {
    Attach(Grid(0, 2, 3));
    SetFocus(window);
    ASSERT_EQ(HGSetCurrent(info, 1, 1, FALSE, TRUE), 1);
    HWND button = GetDlgItem(info->toolbar, c.button);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(IsWindowVisible(button));
    SetFocus(info->editor);
    uictl_std::Key(VK_END);
    uictl_std::Type(u"5");
    ASSERT_TRUE(info->flags & kHGEditPending);
    ASSERT_TRUE(IsWindowVisible(button));
    RECT r;
    // This rectangle is already in screen coordinates, so the point is injected without
    // conversion.
    GetWindowRect(button, &r);
    const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    vyn::InjectPointer(at, MOUSEEVENTF_LEFTDOWN);
    vyn::InjectPointer(at, MOUSEEVENTF_LEFTUP);
    uiwin_test::Drain();
    EXPECT_FALSE(info->flags & kHGEditPending) << c.button;
    EXPECT_EQ(Value(1, 1), c.value) << c.button;
    EXPECT_FALSE(IsWindowVisible(button)) << c.button;
  }
}

}  // namespace
