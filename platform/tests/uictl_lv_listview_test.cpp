/*
 * Tests the list view control through raw LVM_ messages, simulated mouse and keyboard input and
 * the pixels it paints. Most tests start from MakeFilled, which builds a report list with known
 * column widths and item data, and then compare the control's answers with values that follow from
 * these. A ParentWindow stands in for the owner: it records notifications in seen, while its
 * answer and other callbacks decide the replies, by which a change is refused, callback data
 * supplied or drawing taken over. Since notifications pile up, a test clears seen before a step
 * whose messages it counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uictl_lv_util.h"

using uictl_lv::ParentWindow;
using uictl_lv::Seen;

namespace {

class UiCtlLvList : public uictl_lv::HeadlessDisplay {
 protected:
  // The list gets control id 7, which the owner-draw test expects back as CtlID. The default
  // rectangle gives it 300 x 200 pixels, and fixed test points such as y = 198 rely on that size.
  HWND Make(ParentWindow& parent, DWORD style, RECT r = {10, 10, 310, 210}) {
    HWND list = CreateWindowEx(0, WC_LISTVIEW, u"", WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, parent.hwnd(), reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(7)),
                               nullptr, nullptr);
    EXPECT_NE(list, nullptr);
    return list;
  }
  // The message returns the position actually used: with one column present, asking for 5 gives 1.
  static int AddColumn(HWND list, int index, const char16_t* text, int width, int fmt = LVCFMT_LEFT) {
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM;
    c.pszText = const_cast<LPWSTR>(text);
    c.cx = width;
    c.fmt = fmt;
    c.iSubItem = index;
    return static_cast<int>(SendMessage(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&c)));
  }
  // Returns the row the item landed in, which can differ from index: with two rows, asking for 50
  // gives 2.
  static int AddItem(HWND list, int index, const char16_t* text, LPARAM param = 0) {
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = index;
    item.pszText = const_cast<LPWSTR>(text);
    item.lParam = param;
    return static_cast<int>(SendMessage(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  }
  // The row travels in wParam and the message reads the sub-item and text from the structure, so
  // no mask is needed.
  static void SetText(HWND list, int index, int sub, const char16_t* text) {
    LVITEMW item{};
    item.iSubItem = sub;
    item.pszText = const_cast<LPWSTR>(text);
    SendMessage(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  }
  // The message copies at most 63 characters plus the terminator. A missing cell text comes back
  // empty, since the buffer starts zeroed.
  static std::u16string Text(HWND list, int index, int sub = 0) {
    char16_t buffer[64] = {};
    LVITEMW item{};
    item.iSubItem = sub;
    item.pszText = buffer;
    item.cchTextMax = 64;
    SendMessage(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return buffer;
  }
  static UINT State(HWND list, int index, UINT mask = 0xFFFF) {
    return static_cast<UINT>(SendMessage(list, LVM_GETITEMSTATE, static_cast<WPARAM>(index), mask));
  }
  // Bits outside mask keep their value, so state 0 with mask LVIS_SELECTED clears just the
  // selection. An index of -1 applies the change to every row.
  static BOOL SetState(HWND list, int index, UINT state, UINT mask) {
    LVITEMW item{};
    item.state = state;
    item.stateMask = mask;
    return static_cast<BOOL>(SendMessage(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
  }
  // The rectangle is input as well as output: its left member carries the LVIR_ code into the
  // message.
  static RECT ItemRect(HWND list, int index, int code) {
    RECT r{code, 0, 0, 0};
    SendMessage(list, LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // As with ItemRect, the code goes in by left; the sub-item goes in by top, and both are
  // overwritten by the result.
  static RECT SubItemRect(HWND list, int index, int sub, int code) {
    RECT r{code, sub, 0, 0};
    SendMessage(list, LVM_GETSUBITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // A report list with three columns and rows "Row 0".."Row n-1", lParam 100 + row.
  HWND MakeFilled(ParentWindow& parent, DWORD style, int rows, DWORD exStyle = 0) {
    HWND list = Make(parent, LVS_REPORT | style);
    // A zero mask in wParam makes exStyle replace the whole extended style.
    SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(exStyle));
    AddColumn(list, 0, u"Name", 100);
    AddColumn(list, 1, u"Value", 80, LVCFMT_RIGHT);
    AddColumn(list, 2, u"Unit", 60);
    for (int i = 0; i < rows; ++i) {
      const std::u16string text = u"Row " + std::u16string(1, static_cast<char16_t>(u'0' + i));
      AddItem(list, i, text.c_str(), 100 + i);
      SetText(list, i, 1, u"42");
    }
    uiwin_test::Drain();
    // Filling the list sends notifications of its own. Forgetting them here lets a test count from
    // zero.
    parent.seen.clear();
    return list;
  }
};

TEST_F(UiCtlLvList, ColumnsAndSubItemsThroughMessages) {
  ParentWindow parent;
  HWND list = Make(parent, LVS_REPORT);
  EXPECT_EQ(AddColumn(list, 0, u"Name", 100), 0);
  EXPECT_EQ(AddColumn(list, 5, u"Unit", 50), 1);  // past the end: appended
  // Inserting at 1 moves Unit from position 1 to 2, so the columns are now Name, Value, Unit.
  EXPECT_EQ(AddColumn(list, 1, u"Value", 70, LVCFMT_RIGHT), 1);
  HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(GetParent(header), list);
  EXPECT_EQ(GetDlgCtrlID(header), 0);
  EXPECT_EQ(SendMessage(header, HDM_GETITEMCOUNT, 0, 0), 3);

  char16_t buffer[32] = {};
  LVCOLUMNW c{};
  c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT | LVCF_SUBITEM | LVCF_ORDER;
  c.pszText = buffer;
  c.cchTextMax = 32;
  ASSERT_TRUE(SendMessage(list, LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&c)));
  EXPECT_EQ(std::u16string(buffer), u"Value");
  EXPECT_EQ(c.cx, 70);
  EXPECT_EQ(c.fmt, LVCFMT_RIGHT);
  EXPECT_EQ(c.iOrder, 1);
  // Three columns have the indexes 0 to 2, so 3 is refused.
  EXPECT_FALSE(SendMessage(list, LVM_GETCOLUMNW, 3, reinterpret_cast<LPARAM>(&c)));

  LVCOLUMNW rename{};
  rename.mask = LVCF_TEXT;
  rename.pszText = const_cast<LPWSTR>(u"Amount");
  ASSERT_TRUE(SendMessage(list, LVM_SETCOLUMNW, 1, reinterpret_cast<LPARAM>(&rename)));
  // c still points at buffer, so the renamed caption lands there.
  SendMessage(list, LVM_GETCOLUMNW, 1, reinterpret_cast<LPARAM>(&c));
  EXPECT_EQ(std::u16string(buffer), u"Amount");
  ASSERT_TRUE(SendMessage(list, LVM_SETCOLUMNWIDTH, 2, MAKELPARAM(33, 0)));
  EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 2, 0), 33);

  // Entry i names the column shown at position i: Unit first, then Name, then Value.
  int order[3] = {2, 0, 1};
  ASSERT_TRUE(SendMessage(list, LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(order)));
  int back[3] = {};
  ASSERT_TRUE(SendMessage(list, LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(back)));
  EXPECT_EQ(std::vector<int>(back, back + 3), (std::vector<int>{2, 0, 1}));
  // Column 2 is now drawn first: its cell starts at the left edge, column 0 after it.
  AddItem(list, 0, u"first");
  EXPECT_EQ(SubItemRect(list, 0, 2, LVIR_BOUNDS).left, 0);
  // Column 1 comes last, behind Unit with its new width 33 and Name with 100, so it starts at 133.
  EXPECT_EQ(SubItemRect(list, 0, 1, LVIR_BOUNDS).left, 133);

  // Sub-items follow their columns when a column is inserted or deleted.
  SetText(list, 0, 1, u"v1");
  SetText(list, 0, 2, u"u2");
  EXPECT_EQ(Text(list, 0, 0), u"first");
  EXPECT_EQ(Text(list, 0, 1), u"v1");
  // The new column takes sub-item 1 with no text. What was at 1 and 2 moves to 2 and 3, and
  // deleting column 2 below removes v1 and brings u2 back to 2.
  AddColumn(list, 1, u"New", 40);
  EXPECT_EQ(Text(list, 0, 1), u"");
  EXPECT_EQ(Text(list, 0, 2), u"v1");
  EXPECT_EQ(Text(list, 0, 3), u"u2");
  ASSERT_TRUE(SendMessage(list, LVM_DELETECOLUMN, 2, 0));
  EXPECT_EQ(Text(list, 0, 2), u"u2");
  EXPECT_FALSE(SendMessage(list, LVM_DELETECOLUMN, 7, 0));
  // Setting the text of a sub-item without a column fails.
  LVITEMW beyond{};
  beyond.mask = LVIF_TEXT;
  beyond.iSubItem = 5;
  beyond.pszText = const_cast<LPWSTR>(u"x");
  EXPECT_FALSE(SendMessage(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&beyond)));
}

TEST_F(UiCtlLvList, ItemsAreInsertedFoundSortedAndDeletedWithTheirNotifications) {
  ParentWindow parent;
  HWND list = MakeFilled(parent, 0, 0);
  EXPECT_EQ(AddItem(list, 0, u"beta", 2), 0);
  EXPECT_EQ(AddItem(list, 0, u"alpha", 1), 0);
  // The earlier two inserts at 0 left alpha before beta, and gamma is appended as row 2. Its
  // notification carries that final row, not the 50 asked for.
  EXPECT_EQ(AddItem(list, 50, u"gamma", 3), 2);
  EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 3);
  auto inserted = parent.Of(LVN_INSERTITEM);
  ASSERT_EQ(inserted.size(), 3u);
  EXPECT_EQ(inserted[2].item, 2);
  EXPECT_EQ(inserted[2].param, 3);
  EXPECT_EQ(Text(list, 1), u"beta");

  LVITEMW item{};
  item.mask = LVIF_PARAM | LVIF_TEXT;
  // Four characters hold "gam" and the terminator, so the rest of "gamma" is cut off.
  char16_t buffer[4] = {};
  item.pszText = buffer;
  item.cchTextMax = 4;
  item.iItem = 2;
  ASSERT_TRUE(SendMessage(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(item.lParam, 3);
  EXPECT_EQ(std::u16string(buffer), u"gam");  // truncated to the buffer
  item.iItem = 3;
  EXPECT_FALSE(SendMessage(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));

  // One search and the row it must find. The search begins after start, so -1 covers the whole
  // list, while 1 skips alpha in row 0 unless LVFI_WRAP lets it go round. Plain string matches
  // ignore case but need the full text: "BETA" finds beta, "alp" finds nothing.
  struct Find {
    int start;
    UINT flags;
    const char16_t* text;
    LPARAM param;
    int expected;
  } finds[] = {
      {-1, LVFI_PARAM, nullptr, 3, 2},      {-1, LVFI_STRING, u"BETA", 0, 1},
      {-1, LVFI_PARTIAL, u"gam", 0, 2},     {1, LVFI_STRING, u"alpha", 0, -1},
      {1, LVFI_STRING | LVFI_WRAP, u"alpha", 0, 0}, {-1, LVFI_STRING, u"alp", 0, -1},
  };
  for (const Find& f : finds) {
    LVFINDINFOW info{};
    info.flags = f.flags;
    info.psz = f.text;
    info.lParam = f.param;
    EXPECT_EQ(SendMessage(list, LVM_FINDITEMW, static_cast<WPARAM>(f.start), reinterpret_cast<LPARAM>(&info)),
              f.expected);
  }

  // Sorting by item data, descending; the selection mark follows its item.
  SetState(list, 0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  // The callback gets the lParam values of two rows, not their indexes, and the number from wParam
  // as its third argument. With -1 the result is negated: for 1 and 3 the comparison gives -1,
  // turned into 1, so 3 goes first.
  PFNLVCOMPARE descending = [](LPARAM a, LPARAM b, LPARAM sign) -> int {
    return static_cast<int>(sign * (a < b ? -1 : a > b ? 1 : 0));
  };
  ASSERT_TRUE(SendMessage(list, LVM_SORTITEMS, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(descending)));
  EXPECT_EQ(Text(list, 0), u"gamma");
  EXPECT_EQ(Text(list, 2), u"alpha");
  EXPECT_EQ(SendMessage(list, LVM_GETSELECTIONMARK, 0, 0), 2);
  EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 2);

  parent.seen.clear();
  // Row 1 is beta, lParam 2, in the order gamma, beta, alpha. Its removal moves the focused alpha
  // from row 2 to row 1.
  ASSERT_TRUE(SendMessage(list, LVM_DELETEITEM, 1, 0));
  auto deleted = parent.Of(LVN_DELETEITEM);
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].param, 2);
  EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 1);
  EXPECT_FALSE(SendMessage(list, LVM_DELETEITEM, 5, 0));

  // A parent answering TRUE to LVN_DELETEALLITEMS gets no LVN_DELETEITEM per item.
  parent.seen.clear();
  parent.answer = [](NMHDR* nm) -> LRESULT { return nm->code == LVN_DELETEALLITEMS; };
  ASSERT_TRUE(SendMessage(list, LVM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(parent.Of(LVN_DELETEALLITEMS).size(), 1u);
  EXPECT_TRUE(parent.Of(LVN_DELETEITEM).empty());
  EXPECT_EQ(SendMessage(list, LVM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(UiCtlLvList, StatesChangeThroughItemChangingAndItemChanged) {
  // Selects row 0 and then row 2 under one style and one parent reply. With single selection the
  // second step deselects row 0 as well, so three changes are reported: 0 on, 0 off, 2 on.
  struct Case {
    const char* name;
    DWORD style;
    bool refuse;
    std::vector<UINT> selectedAfter;  // LVIS_SELECTED of rows 0..2 after selecting 0 then 2
    size_t changedNotifications;
  } cases[] = {
      {"multiple selection", 0, false, {LVIS_SELECTED, 0, LVIS_SELECTED}, 2},
      {"single selection moves", LVS_SINGLESEL, false, {0, 0, LVIS_SELECTED}, 3},
      {"refused by the parent", 0, true, {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh parent for each case starts without recorded notifications and without the refusing
    // callback of an earlier one.
    ParentWindow parent;
    HWND list = MakeFilled(parent, c.style, 3);
    // A nonzero reply to LVN_ITEMCHANGING forbids the change. It is set after filling, so that it
    // affects just the two selections below.
    if (c.refuse) parent.answer = [](NMHDR* nm) -> LRESULT { return nm->code == LVN_ITEMCHANGING; };
    EXPECT_EQ(SetState(list, 0, LVIS_SELECTED, LVIS_SELECTED), !c.refuse);
    SetState(list, 2, LVIS_SELECTED, LVIS_SELECTED);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(State(list, i, LVIS_SELECTED), c.selectedAfter[i]) << i;
    EXPECT_EQ(parent.Of(LVN_ITEMCHANGED).size(), c.changedNotifications);
    // The question is asked even when the answer is no: two refused attempts give two
    // LVN_ITEMCHANGING and no LVN_ITEMCHANGED.
    EXPECT_EQ(parent.Of(LVN_ITEMCHANGING).size(), c.refuse ? 2u : c.changedNotifications);
    if (!c.refuse) {
      const Seen first = parent.Of(LVN_ITEMCHANGED)[0];
      EXPECT_EQ(first.item, 0);
      EXPECT_EQ(first.newState, static_cast<UINT>(LVIS_SELECTED));
      EXPECT_EQ(first.oldState, 0u);
      EXPECT_EQ(first.changed, static_cast<UINT>(LVIF_STATE));
      // MakeFilled gives row 0 the lParam 100, which the notification passes on.
      EXPECT_EQ(first.param, 100);
    }
    DestroyWindow(list);
  }

  ParentWindow parent;
  HWND list = MakeFilled(parent, 0, 4);
  SetState(list, -1, LVIS_SELECTED, LVIS_SELECTED);  // every item
  EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 4);
  // The search leaves out its starting row: from 1 downwards it finds 2, and from 2 with
  // LVNI_ABOVE it finds 1.
  EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, 1, LVNI_SELECTED), 2);
  EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, 2, LVNI_SELECTED | LVNI_ABOVE), 1);
  SetState(list, 1, LVIS_FOCUSED, LVIS_FOCUSED);
  SetState(list, 3, LVIS_FOCUSED, LVIS_FOCUSED);  // one focused item at a time
  EXPECT_EQ(State(list, 1, LVIS_FOCUSED), 0u);
  EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), 3);
  SetState(list, -1, 0, LVIS_SELECTED);
  EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
  // A text change reports LVIF_TEXT with no state change.
  parent.seen.clear();
  SetText(list, 2, 0, u"renamed");
  auto changed = parent.Of(LVN_ITEMCHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].changed, static_cast<UINT>(LVIF_TEXT));
  EXPECT_EQ(changed[0].newState | changed[0].oldState, 0u);
}

TEST_F(UiCtlLvList, CallbackTextsAndImagesAreAskedOfTheParent) {
  ParentWindow parent;
  HWND list = MakeFilled(parent, 0, 0);
  HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 4, 4);
  SendMessage(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessage(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0)), images);
  LVITEMW item{};
  item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
  // The item stores no text or image of its own; these values tell the control to request them
  // through LVN_GETDISPINFOW when they are needed.
  item.pszText = LPSTR_TEXTCALLBACKW;
  item.iImage = I_IMAGECALLBACK;
  item.lParam = 77;
  ASSERT_EQ(SendMessage(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
  // Static, so the pointer handed to the control stays valid after the callback returns, and the
  // lambda can use it without a capture.
  static const char16_t kAnswer[] = u"from parent";
  parent.answer = [](NMHDR* nm) -> LRESULT {
    if (nm->code != LVN_GETDISPINFOW) return 0;
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(nm);
    // The mask says what is being asked, and just those members are filled in. The text is
    // answered by pointing at the parent's string, not by copying.
    if (info->item.mask & LVIF_TEXT) info->item.pszText = const_cast<LPWSTR>(kAnswer);
    if (info->item.mask & LVIF_IMAGE) info->item.iImage = 3;
    return 0;
  };
  EXPECT_EQ(Text(list, 0), u"from parent");
  LVITEMW get{};
  get.mask = LVIF_IMAGE;
  ASSERT_TRUE(SendMessage(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&get)));
  EXPECT_EQ(get.iImage, 3);
  auto asked = parent.Of(LVN_GETDISPINFOW);
  // At least two requests: one for reading the text, one for reading the image.
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[0].item, 0);
  DestroyWindow(list);
  ImageList_Destroy(images);
}

TEST_F(UiCtlLvList, RectanglesHitTestsAndScrolling) {
  ParentWindow parent;
  HWND list = MakeFilled(parent, 0, 9, LVS_EX_CHECKBOXES);
  const RECT bounds = ItemRect(list, 1, LVIR_BOUNDS);
  const int rowHeight = bounds.bottom - bounds.top;
  ASSERT_GT(rowHeight, 10);
  const RECT row0 = ItemRect(list, 0, LVIR_BOUNDS);
  EXPECT_GT(row0.top, 10);  // below the header
  EXPECT_EQ(bounds.top, row0.bottom);
  EXPECT_EQ(bounds.right, 240);  // the columns' total width
  const RECT label = ItemRect(list, 1, LVIR_LABEL);
  EXPECT_GT(label.left, 16);  // after the check box
  EXPECT_EQ(label.right, 100);
  EXPECT_EQ(SubItemRect(list, 1, 1, LVIR_BOUNDS).left, 100);
  EXPECT_EQ(SubItemRect(list, 1, 2, LVIR_LABEL).right, 240);
  EXPECT_EQ(SubItemRect(list, 1, 0, LVIR_BOUNDS).right, 240);  // column 0's bounds are the row's

  // A point and what must be found there. The same point at x = 150 gives nothing with
  // LVM_HITTEST, as this list lacks full-row select, but gives row 1, column 1 with
  // LVM_SUBITEMHITTEST, since that column spans 100 to 180.
  struct Hit {
    int x, y;
    bool subItems;
    int item, sub;
    UINT flags;
  } hits[] = {
      {label.left + 5, bounds.top + 3, false, 1, 0, LVHT_ONITEMLABEL},
      {8, bounds.top + 3, false, 1, 0, LVHT_ONITEMSTATEICON},
      {150, bounds.top + 3, false, -1, 0, LVHT_NOWHERE},  // a sub-item without full-row select
      {150, bounds.top + 3, true, 1, 1, LVHT_ONITEMLABEL},
      {260, bounds.top + 3, true, -1, 0, LVHT_NOWHERE},
      {50, 198, false, -1, 0, LVHT_NOWHERE},  // below the last row
  };
  for (const Hit& h : hits) {
    LVHITTESTINFO info{};
    info.pt = {h.x, h.y};
    EXPECT_EQ(SendMessage(list, h.subItems ? LVM_SUBITEMHITTEST : LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)),
              h.item)
        << h.x << "," << h.y;
    EXPECT_EQ(info.flags, h.flags) << h.x << "," << h.y;
    // The sub value of the other cases isn't compared.
    if (h.subItems) {
      EXPECT_EQ(info.iSubItem, h.sub);
    }
  }

  const int perPage = static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
  RECT client;
  GetClientRect(list, &client);
  // Whole rows that fit below the header; the division drops a partly visible one.
  EXPECT_EQ(perPage, (client.bottom - row0.top) / rowHeight);
  EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 0);
  // Nine rows do not fit; making the last visible scrolls so that it is the bottom row.
  for (int i = 9; i < 20; ++i) AddItem(list, i, u"more");
  ASSERT_TRUE(SendMessage(list, LVM_ENSUREVISIBLE, 19, FALSE));
  // Scrolling goes just far enough. If ten rows fit, row 19 at the bottom puts row 20 - 10 = 10 at
  // the top.
  EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 20 - perPage);
  EXPECT_EQ(ItemRect(list, 19, LVIR_BOUNDS).bottom, row0.top + perPage * rowHeight);
  // Row 2 lies above the view now, so it becomes the top row, again by the shortest scroll.
  ASSERT_TRUE(SendMessage(list, LVM_ENSUREVISIBLE, 2, FALSE));
  EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 2);
  // The distance is in pixels. Five rows up from row 2 would pass the start, so the list stops at
  // row 0.
  SendMessage(list, LVM_SCROLL, 0, -rowHeight * 5);
  EXPECT_EQ(SendMessage(list, LVM_GETTOPINDEX, 0, 0), 0);

  // Without a column header the rows start at the top.
  HWND bare = Make(parent, LVS_REPORT | LVS_NOCOLUMNHEADER);
  AddColumn(bare, 0, u"Only", 100);
  AddItem(bare, 0, u"x");
  EXPECT_EQ(ItemRect(bare, 0, LVIR_BOUNDS).top, 0);
  // The header window still exists with this style; it is merely hidden.
  EXPECT_FALSE(IsWindowVisible(reinterpret_cast<HWND>(SendMessage(bare, LVM_GETHEADER, 0, 0))));
}

TEST_F(UiCtlLvList, ClicksSelectCheckAndActivate) {
  ParentWindow parent;
  HWND list = MakeFilled(parent, LVS_SHOWSELALWAYS, 5, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  const RECT row2 = ItemRect(list, 2, LVIR_BOUNDS);
  // State image 1 is the empty box and 2 the ticked one; INDEXTOSTATEIMAGEMASK shifts the number
  // into the state bits.
  EXPECT_EQ(State(list, 2, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));  // unchecked

  uictl_lv::Click(list, 150, row2.top + 4);  // on a sub-item: full-row select
  EXPECT_EQ(State(list, 2, LVIS_SELECTED | LVIS_FOCUSED), static_cast<UINT>(LVIS_SELECTED | LVIS_FOCUSED));
  EXPECT_EQ(GetFocus(), list);
  auto changed = parent.Of(LVN_ITEMCHANGED);
  ASSERT_FALSE(changed.empty());
  EXPECT_EQ(changed.back().item, 2);
  EXPECT_TRUE(changed.back().newState & LVIS_SELECTED);
  auto clicks = parent.Of(NM_CLICK);
  ASSERT_EQ(clicks.size(), 1u);
  // The selected row is drawn in the highlight colour.
  POINT cell{200, row2.top + 2};
  ClientToScreen(list, &cell);
  EXPECT_EQ(vyn::FramePixel(cell.x, cell.y), GetSysColor(COLOR_HIGHLIGHT));

  // The check box of row 4 toggles with a click, and back with the space bar.
  parent.seen.clear();
  const RECT row4 = ItemRect(list, 4, LVIR_BOUNDS);
  // The sum comes to the middle of the row: with a height of 17 it is top + 17 - 8 = top + 9. x =
  // 8 is over the box.
  uictl_lv::Click(list, 8, row4.top + row4.bottom - row4.top - (row4.bottom - row4.top) / 2);
  EXPECT_EQ(State(list, 4, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
  changed = parent.Of(LVN_ITEMCHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].item, 4);
  EXPECT_EQ(changed[0].oldState, INDEXTOSTATEIMAGEMASK(1));
  EXPECT_EQ(changed[0].newState, INDEXTOSTATEIMAGEMASK(2));
  EXPECT_EQ(State(list, 2, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));  // the check box leaves the selection
  // The space bar acts on the focused row. The click on the box left the focus where it was, so
  // row 4 is given it here.
  SetState(list, 4, LVIS_FOCUSED, LVIS_FOCUSED);
  uictl_lv::Key(VK_SPACE);
  EXPECT_EQ(State(list, 4, LVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));

  // Right click and double click.
  parent.seen.clear();
  uictl_lv::Click(list, 50, row2.top + 4, true);
  ASSERT_EQ(parent.Of(NM_RCLICK).size(), 1u);
  EXPECT_EQ(parent.Of(NM_RCLICK)[0].item, 2);
  uictl_lv::Click(list, 50, row2.top + 4);
  // The second press at the same place makes a double click, which also activates the item once.
  uictl_lv::Click(list, 50, row2.top + 4);
  ASSERT_EQ(parent.Of(NM_DBLCLK).size(), 1u);
  EXPECT_EQ(parent.Of(LVN_ITEMACTIVATE).size(), 1u);

  // A click below the rows clears the selection.
  uictl_lv::Click(list, 50, 180);
  EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 0);
}

TEST_F(UiCtlLvList, KeysMoveTheFocusAndTheSelection) {
  ParentWindow parent;
  HWND list = MakeFilled(parent, LVS_SINGLESEL, 9);
  // 30 rows leave room for two page steps: the furthest row, 2 * perPage - 2, exists as long as
  // perPage is at most 15.
  for (int i = 9; i < 30; ++i) AddItem(list, i, u"more");
  SetFocus(list);
  const int perPage = static_cast<int>(SendMessage(list, LVM_GETCOUNTPERPAGE, 0, 0));
  // A key and the row that must have the focus after it; the steps run in sequence, each starting
  // where the last one ended. The first Down takes row 0, as nothing had the focus before. A page
  // step moves by perPage - 1 rows, so one old row stays in view: with ten per page it goes 0, 9,
  // 18 and back to 9.
  struct Step {
    BYTE key;
    int focused;
  } steps[] = {
      {VK_DOWN, 0}, {VK_DOWN, 1}, {VK_END, 29}, {VK_UP, 28}, {VK_HOME, 0},
      {VK_NEXT, perPage - 1}, {VK_NEXT, 2 * perPage - 2}, {VK_PRIOR, 2 * perPage - 2 - (perPage - 1)},
  };
  for (const Step& s : steps) {
    uictl_lv::Key(s.key);
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED), s.focused) << int(s.key);
    // In a single-selection list the selection moves along with the focus.
    EXPECT_EQ(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), s.focused);
    EXPECT_EQ(SendMessage(list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    const RECT r = ItemRect(list, s.focused, LVIR_BOUNDS);
    RECT client;
    GetClientRect(list, &client);
    // The focused row must have been scrolled into view, between the top row and the lower edge of
    // the client area.
    EXPECT_GE(r.top, ItemRect(list, static_cast<int>(SendMessage(list, LVM_GETTOPINDEX, 0, 0)), LVIR_BOUNDS).top);
    EXPECT_LE(r.bottom, client.bottom);
  }
  auto keys = parent.Of(LVN_KEYDOWN);
  EXPECT_EQ(keys.size(), std::size(steps));
}

TEST_F(UiCtlLvList, TheHeaderSortsAndResizesTheColumns) {
  ParentWindow parent;
  HWND list = MakeFilled(parent, 0, 3);
  HWND header = reinterpret_cast<HWND>(SendMessage(list, LVM_GETHEADER, 0, 0));
  // x = 130 lies in column 1, between 100 and 180. The header's click reaches the parent as
  // LVN_COLUMNCLICK from the list, with the column in the sub-item and -1 for the item.
  uictl_lv::Click(header, 130, 5);
  auto clicks = parent.Of(LVN_COLUMNCLICK);
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].item, -1);
  EXPECT_EQ(clicks[0].sub, 1);
  EXPECT_EQ(clicks[0].from, list);

  // Dragging the divider of column 0 (at x = 100) to x = 140; the parent hears the header.
  parent.seen.clear();
  uictl_lv::Drag(header, {100, 5}, {140, 5});
  EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 0, 0), 140);
  auto ended = parent.Of(HDN_ENDTRACKW);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].from, header);
  EXPECT_EQ(ended[0].width, 140);
  EXPECT_EQ(SubItemRect(list, 0, 1, LVIR_BOUNDS).left, 140);
  EXPECT_TRUE(parent.Of(LVN_COLUMNCLICK).empty());

  // Columns are dragged only with LVS_EX_HEADERDRAGDROP.
  int before[3] = {};
  // Column 0 is now 140 wide, so Value spans 140 to 220 and x = 200 grips it. The same column is
  // dragged again at 180 once the style is set, and then it does move to the front.
  uictl_lv::Drag(header, {200, 5}, {10, 5});
  SendMessage(list, LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(before));
  EXPECT_EQ(std::vector<int>(before, before + 3), (std::vector<int>{0, 1, 2}));
  SendMessage(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_HEADERDRAGDROP, LVS_EX_HEADERDRAGDROP);
  uictl_lv::Drag(header, {180, 5}, {10, 5});  // away from the last press: not a double click
  int after[3] = {};
  SendMessage(list, LVM_GETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(after));
  EXPECT_EQ(std::vector<int>(after, after + 3), (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(SubItemRect(list, 0, 1, LVIR_BOUNDS).left, 0);

  // LVS_NOSORTHEADER: clicking a caption does nothing.
  ParentWindow other;
  // A parent of its own keeps this list's notifications apart from those of the first.
  HWND plain = MakeFilled(other, LVS_NOSORTHEADER, 1);
  uictl_lv::Click(reinterpret_cast<HWND>(SendMessage(plain, LVM_GETHEADER, 0, 0)), 130, 5);
  EXPECT_TRUE(other.Of(LVN_COLUMNCLICK).empty());
}

TEST_F(UiCtlLvList, OwnerDrawnRowsAreMeasuredAndDrawnByTheParent) {
  ParentWindow parent;
  std::vector<DRAWITEMSTRUCT> drawn;
  // Receives messages other than notifications. It returns whether it dealt with the message and
  // passes the reply back through result. It has to be set before the list is made, because the
  // row height is asked for early on.
  parent.other = [&](UINT m, WPARAM, LPARAM lp, LRESULT* result) {
    if (m == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      EXPECT_EQ(mis->CtlType, static_cast<UINT>(ODT_LISTVIEW));
      mis->itemHeight = 25;
      *result = TRUE;
      return true;
    }
    if (m == WM_DRAWITEM) {
      // The structure is copied because the pointer is good just for the duration of the message;
      // the checks run after painting.
      drawn.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lp));
      *result = TRUE;
      return true;
    }
    return false;
  };
  HWND list = MakeFilled(parent, LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS, 3);
  const RECT r = ItemRect(list, 1, LVIR_BOUNDS);
  EXPECT_EQ(r.bottom - r.top, 25);
  SetState(list, 1, LVIS_SELECTED, LVIS_SELECTED);
  // Filling and selecting may already have painted rows; clearing leaves the three draws of the
  // forced repaint.
  drawn.clear();
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[1].itemID, 1u);
  EXPECT_EQ(drawn[1].CtlID, 7u);
  EXPECT_EQ(drawn[1].hwndItem, list);
  // The row's lParam, 100 + 1.
  EXPECT_EQ(drawn[1].itemData, 101u);
  EXPECT_TRUE(drawn[1].itemState & ODS_SELECTED);
  EXPECT_FALSE(drawn[0].itemState & ODS_SELECTED);
  EXPECT_EQ(drawn[1].rcItem.top, r.top);
}

TEST_F(UiCtlLvList, CustomDrawReachesItemsAndSubItems) {
  ParentWindow parent;
  std::vector<std::pair<DWORD, int>> stages;
  // Each reply decides whether the next level is reported: CDRF_NOTIFYITEMDRAW opens the item
  // stage, CDRF_NOTIFYSUBITEMDRAW the cells, and CDRF_NOTIFYPOSTPAINT the closing call for the
  // item. Dropping one would shorten the expected sequence.
  parent.answer = [&](NMHDR* nm) -> LRESULT {
    // The NM_ codes are negative numbers while code is unsigned, hence the cast.
    if (nm->code != static_cast<UINT>(NM_CUSTOMDRAW)) return 0;
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(nm);
    stages.push_back({cd->nmcd.dwDrawStage, cd->iSubItem});
    if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) return CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    if (cd->nmcd.dwDrawStage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) && cd->iSubItem == 2)
      cd->clrTextBk = RGB(255, 0, 0);
    return CDRF_DODEFAULT;
  };
  HWND list = MakeFilled(parent, 0, 1);
  stages.clear();
  InvalidateRect(list, nullptr, TRUE);
  UpdateWindow(list);
  // One row with three cells: the control as a whole, the row, its cells from left to right, then
  // the row's end.
  const std::vector<std::pair<DWORD, int>> expected = {
      {CDDS_PREPAINT, 0},
      {CDDS_ITEMPREPAINT, 0},
      {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 0},
      {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 1},
      {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 2},
      {CDDS_ITEMPOSTPAINT, 0},
  };
  EXPECT_EQ(stages, expected);
  const RECT cell = SubItemRect(list, 0, 2, LVIR_BOUNDS);
  // Near the right edge of the empty Unit cell, where the background colour set in the callback
  // can be seen.
  POINT p{cell.right - 3, cell.top + 2};
  ClientToScreen(list, &p);
  EXPECT_EQ(vyn::FramePixel(p.x, p.y), RGB(255, 0, 0));
}

TEST_F(UiCtlLvList, PressingAndMovingBeginsADragWithTheRowsImage) {
  ParentWindow parent;
  HWND list = MakeFilled(parent, 0, 3);
  const RECT label = ItemRect(list, 1, LVIR_LABEL);
  // The pointer moves 36 pixels across and 27 down with the button held, enough to count as a
  // drag, so no NM_CLICK follows. The item reported is the one under the press.
  uictl_lv::Drag(list, {label.left + 4, label.top + 3}, {label.left + 40, label.top + 30});
  auto drags = parent.Of(LVN_BEGINDRAG);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].item, 1);
  EXPECT_TRUE(parent.Of(NM_CLICK).empty());
  POINT origin{};
  // The control makes a new one-image list that the caller must destroy, and writes the position
  // of the image's upper-left corner to origin.
  HIMAGELIST image = reinterpret_cast<HIMAGELIST>(SendMessage(list, LVM_CREATEDRAGIMAGE, 1, reinterpret_cast<LPARAM>(&origin)));
  ASSERT_NE(image, nullptr);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(image, &cx, &cy);
  EXPECT_GT(cx, 20);  // the label's text
  EXPECT_EQ(cy, label.bottom - label.top);
  EXPECT_EQ(origin.y, label.top);
  EXPECT_EQ(ImageList_GetImageCount(image), 1);
  ImageList_Destroy(image);
}

}  // namespace

namespace {

TEST_F(UiCtlLvList, LabelEditingEndsWithEnterOrEscape) {
  ParentWindow parent;
  HWND list = MakeFilled(parent, LVS_EDITLABELS | LVS_SHOWSELALWAYS, 3);
  // A nonzero reply to LVN_ENDLABELEDITW stores the new text; with zero the old label stays.
  parent.answer = [](NMHDR* nm) -> LRESULT { return nm->code == LVN_ENDLABELEDITW; };  // accept
  HWND edit = reinterpret_cast<HWND>(SendMessage(list, LVM_EDITLABELW, 1, 0));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(list, LVM_GETEDITCONTROL, 0, 0)), edit);
  EXPECT_EQ(GetParent(edit), list);
  EXPECT_EQ(GetFocus(), edit);
  ASSERT_EQ(parent.Of(LVN_BEGINLABELEDITW).size(), 1u);
  EXPECT_EQ(parent.Of(LVN_BEGINLABELEDITW)[0].item, 1);
  // Typing replaces the selected label; Enter ends the edit.
  uictl_lv::Key('H');
  uictl_lv::Key('I');
  uictl_lv::Key(VK_RETURN);
  auto ended = parent.Of(LVN_ENDLABELEDITW);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].item, 1);
  ASSERT_TRUE(ended[0].hasText);
  EXPECT_EQ(ended[0].text, u"hi");
  EXPECT_EQ(Text(list, 1), u"hi");
  // The edit window lives for one edit: it is destroyed at the end, the list reports no edit
  // control, and the focus returns to the list.
  EXPECT_FALSE(IsWindow(edit));
  EXPECT_EQ(SendMessage(list, LVM_GETEDITCONTROL, 0, 0), 0);
  EXPECT_EQ(GetFocus(), list);

  // Escape cancels: the notification has no text and the label stays.
  parent.seen.clear();
  edit = reinterpret_cast<HWND>(SendMessage(list, LVM_EDITLABELW, 2, 0));
  ASSERT_NE(edit, nullptr);
  uictl_lv::Key('X');
  uictl_lv::Key(VK_ESCAPE);
  ended = parent.Of(LVN_ENDLABELEDITW);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_FALSE(ended[0].hasText);
  EXPECT_EQ(Text(list, 2), u"Row 2");

  // A parent that refuses the beginning gets no edit; one that rejects the end keeps the label.
  parent.answer = [](NMHDR* nm) -> LRESULT { return nm->code == LVN_BEGINLABELEDITW; };
  EXPECT_EQ(SendMessage(list, LVM_EDITLABELW, 0, 0), 0);
  // Without a callback the beginning is allowed but the end isn't confirmed, so the typed text is
  // dropped and "Row 0" stays.
  parent.answer = nullptr;
  ASSERT_NE(SendMessage(list, LVM_EDITLABELW, 0, 0), 0);
  uictl_lv::Key('Z');
  uictl_lv::Key(VK_RETURN);
  EXPECT_EQ(Text(list, 0), u"Row 0");

  // A click on the label of the focused, selected row starts editing; a click elsewhere ends it.
  parent.seen.clear();
  // The list needs the focus and row 1 must already be selected and focused; otherwise the click
  // would merely select the row.
  SetFocus(list);
  SetState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  const RECT label = ItemRect(list, 1, LVIR_LABEL);
  uictl_lv::Click(list, label.left + 5, label.top + 3);
  edit = reinterpret_cast<HWND>(SendMessage(list, LVM_GETEDITCONTROL, 0, 0));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(parent.Of(LVN_BEGINLABELEDITW).size(), 1u);
  const RECT other = ItemRect(list, 2, LVIR_LABEL);
  // The click on another row takes the focus from the edit, which ends it with one notification
  // and destroys its window.
  uictl_lv::Click(list, other.left + 30, other.top + 3);
  EXPECT_EQ(parent.Of(LVN_ENDLABELEDITW).size(), 1u);
  EXPECT_FALSE(IsWindow(edit));
}

}  // namespace
