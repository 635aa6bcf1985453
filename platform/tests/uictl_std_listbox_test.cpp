/*
 * Drives the LISTBOX control through messages and simulated mouse and keyboard input, then
 * compares its answers, the parent's notifications and the screen's pixels with expected values.
 * Each test builds its own Host, which adds the list as a child and collects what the parent
 * receives, so no state passes between tests. Tests that need the parent to answer install
 * callbacks on the host, and these must be in place before the message that triggers them.
 * Recorded notifications pile up until the host is cleared, so tests clear them before the step
 * they want to judge.
 */
#include <gtest/gtest.h>

#include "uictl_std_util.h"

using namespace uictl_std;

namespace {

// Return values are dropped, so tests that check positions send LB_ADDSTRING themselves. In an
// LBS_SORT list the final order differs from the order given here.
void AddAll(HWND lb, std::initializer_list<const char16_t*> items) {
  for (const char16_t* s : items) SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
}

// LB_GETTEXT takes no buffer size, so test items must stay within 63 characters plus the
// terminator. A bad index gives "<err>", which keeps it distinct from an item whose text is empty.
std::u16string ItemText(HWND lb, int i) {
  TCHAR buffer[64] = {};
  LRESULT n = SendMessage(lb, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
  return n == LB_ERR ? u"<err>" : std::u16string(buffer, static_cast<size_t>(n));
}

// Reads the items from top to bottom, so one comparison checks count, text and order together.
std::vector<std::u16string> Items(HWND lb) {
  std::vector<std::u16string> out;
  for (int i = 0; i < SendMessage(lb, LB_GETCOUNT, 0, 0); ++i) out.push_back(ItemText(lb, i));
  return out;
}

// Reports at most 64 indices, in list order. LB_GETSELITEMS fails on a single-selection list, and
// the -99 returned then can match no real index, while an empty vector means that nothing is
// selected.
std::vector<int> Selected(HWND lb) {
  INT buffer[64];
  LRESULT n = SendMessage(lb, LB_GETSELITEMS, 64, reinterpret_cast<LPARAM>(buffer));
  return n == LB_ERR ? std::vector<int>{-99} : std::vector<int>(buffer, buffer + n);
}

// The centre of an item, in the list's client coordinates.
POINT ItemPoint(HWND lb, int i) {
  // The rectangle follows the scroll position, so an item must be in view before its centre can be
  // clicked.
  RECT rc{};
  SendMessage(lb, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rc));
  return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

// Left, top, right, bottom in the parent: 150 wide and 200 high, enough to show the handful of
// items most tests add.
constexpr RECT kListRect{10, 10, 160, 210};

TEST(StdListBox, ItemsAreAddedFoundAndRemovedThroughMessages) {
  Host host;
  HWND lb = host.Add(u"LISTBOX", u"", LBS_NOTIFY, kListRect, 4);
  EXPECT_EQ(SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Pump")), 0);
  EXPECT_EQ(SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Valve")), 1);
  // Inserting at 0 pushes Pump and Valve down to 1 and 2. The -1 that follows means the end, hence
  // 3, and index 9 lies beyond the four items, so it fails and adds nothing.
  EXPECT_EQ(SendMessage(lb, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"Motor")), 0);
  EXPECT_EQ(SendMessage(lb, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"pumpe")), 3);
  EXPECT_EQ(SendMessage(lb, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"x")), LB_ERR);
  EXPECT_EQ(Items(lb), (std::vector<std::u16string>{u"Motor", u"Pump", u"Valve", u"pumpe"}));
  EXPECT_EQ(SendMessage(lb, LB_GETTEXTLEN, 2, 0), 5);
  EXPECT_EQ(SendMessage(lb, LB_GETTEXTLEN, 4, 0), LB_ERR);
  EXPECT_EQ(ItemText(lb, 7), u"<err>");
  // A search begins after the start index and wraps round, ignoring case. From 1, "PU" passes
  // Valve and finds pumpe at 3; from 3 it wraps past Motor to Pump at 1. The exact search for
  // "pump" from 1 goes all the way round and ends on the start item itself.
  struct Find {
    UINT message;
    INT start;
    const char16_t* text;
    LRESULT found;
  } finds[] = {
      {LB_FINDSTRING, -1, u"pu", 1},      {LB_FINDSTRING, 1, u"PU", 3},        {LB_FINDSTRING, 3, u"pu", 1},
      {LB_FINDSTRING, -1, u"z", LB_ERR},  {LB_FINDSTRINGEXACT, -1, u"pump", 1}, {LB_FINDSTRINGEXACT, 1, u"pump", 1},
      {LB_FINDSTRINGEXACT, -1, u"pu", LB_ERR},
  };
  for (const Find& f : finds)
    EXPECT_EQ(SendMessage(lb, f.message, static_cast<WPARAM>(f.start), reinterpret_cast<LPARAM>(f.text)), f.found)
        << f.message << " " << f.start;
  // Selects as well as finds: the prefix "va" matches Valve at 2, which becomes the current
  // selection.
  EXPECT_EQ(SendMessage(lb, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"va")), 2);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
  // The value is attached to Pump, not to position 1, so after Motor is deleted it is read back at
  // position 0.
  EXPECT_EQ(SendMessage(lb, LB_SETITEMDATA, 1, 0x1234), 0);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 1, 0), 0x1234);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 9, 0), LB_ERR);
  // The answer is the number of items left, 3 of 4, and a failed delete leaves the list as it was.
  EXPECT_EQ(SendMessage(lb, LB_DELETESTRING, 0, 0), 3);
  EXPECT_EQ(SendMessage(lb, LB_DELETESTRING, 5, 0), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);  // the selection moves with its item
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 0, 0), 0x1234);
  EXPECT_TRUE(host.notes.empty());  // the program's own changes are not notified
  SendMessage(lb, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessage(lb, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
}

TEST(StdListBox, SortedListsKeepTheirOrderWithoutCase) {
  Host host;
  HWND lb = host.Add(u"LISTBOX", u"", LBS_SORT, kListRect, 1);
  AddAll(lb, {u"delta", u"Alpha", u"charlie", u"Bravo"});
  EXPECT_EQ(Items(lb), (std::vector<std::u16string>{u"Alpha", u"Bravo", u"charlie", u"delta"}));
  // This is the case that tells the two orders apart: by character code "beta" would follow
  // "Bravo" and land at 2, but without case it precedes it and lands at 1.
  EXPECT_EQ(SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"beta")), 1);
  // Inserting at a place is the program's own order.
  EXPECT_EQ(SendMessage(lb, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"zulu")), 0);
}

TEST(StdListBox, ClickingAndKeysSelectInASingleSelectionList) {
  Host host;
  HWND lb = host.Add(u"LISTBOX", u"", LBS_NOTIFY, kListRect, 6);
  AddAll(lb, {u"one", u"two", u"three", u"four", u"five", u"six"});
  // A click first takes the focus and then selects, and the order of the recorded codes depends on
  // that.
  Click(lb, ItemPoint(lb, 2));
  EXPECT_EQ(GetFocus(), lb);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(host.Codes(lb), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE}));
  host.Clear();
  struct Case {
    BYTE vk;
    // The keys build on each other, starting from the clicked item 2: 3, 2, 5, 0, 0, 5. Reordering
    // the rows changes the expected values.
    LRESULT sel;
  } keys[] = {{VK_DOWN, 3}, {VK_UP, 2}, {VK_END, 5}, {VK_HOME, 0}, {VK_UP, 0}, {VK_NEXT, 5}};
  for (const Case& k : keys) {
    host.Clear();
    Key(k.vk);
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), k.sel) << int(k.vk);
  }
  // Only a change is notified: Up on the first item changes nothing.
  host.Clear();
  // The table left item 5 selected, so Home is the one real change here.
  Key(VK_HOME);
  Key(VK_UP);
  EXPECT_EQ(host.Codes(lb), std::vector<int>{LBN_SELCHANGE});
  host.Clear();
  // The first click moves the selection from 0 to 1. The second falls on the same spot soon enough
  // to count as a double click, and as the selection is already there it sends no further
  // LBN_SELCHANGE.
  Click(lb, ItemPoint(lb, 1));
  Click(lb, ItemPoint(lb, 1));
  EXPECT_EQ(host.Codes(lb), (std::vector<int>{LBN_SELCHANGE, LBN_DBLCLK}));
  // Dragging with the button held moves the selection.
  host.Clear();
  // The list holds the mouse capture while the button is down, so the release has to give it up;
  // the check on GetCapture would catch a list that kept it.
  Press(lb, ItemPoint(lb, 1));
  MoveTo(lb, ItemPoint(lb, 4));
  Release(lb, ItemPoint(lb, 4));
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 4);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST(StdListBox, WithoutTheNotifyStyleOnlyFocusIsReported) {
  Host host;
  HWND lb = host.Add(u"LISTBOX", u"", 0, kListRect, 6);
  AddAll(lb, {u"one", u"two"});
  // The same pair of clicks yields LBN_SELCHANGE and LBN_DBLCLK in a list with LBS_NOTIFY. Here
  // the selection still changes, but the parent hears only of the focus.
  Click(lb, ItemPoint(lb, 1));
  Click(lb, ItemPoint(lb, 1));
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(host.Codes(lb), std::vector<int>{LBN_SETFOCUS});
}

TEST(StdListBox, TypingFindsTheItemByItsBeginning) {
  Host host;
  HWND lb = host.Add(u"LISTBOX", u"", LBS_NOTIFY, kListRect, 1);
  AddAll(lb, {u"apple", u"banana", u"blueberry", u"cherry", u"bean"});
  SetFocus(lb);
  Type(u"b");
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
  Type(u"l");  // "bl" within the time
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
  Type(u"z");  // nothing starts with "blz" or "z": the selection stays
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
  // The unmatched letters typed before do not block a new one: "c" still finds cherry at 3.
  Type(u"c");
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 3);
}

TEST(StdListBox, MultipleSelectionTogglesItems) {
  Host host;
  HWND lb = host.Add(u"LISTBOX", u"", LBS_NOTIFY | LBS_MULTIPLESEL, kListRect, 1);
  AddAll(lb, {u"a", u"b", u"c", u"d"});
  Click(lb, ItemPoint(lb, 1));
  Click(lb, ItemPoint(lb, 3));
  EXPECT_EQ(Selected(lb), (std::vector<int>{1, 3}));
  Click(lb, ItemPoint(lb, 1));
  EXPECT_EQ(Selected(lb), (std::vector<int>{3}));
  // The last click left the caret on item 1, so Up takes it to 0, and Space then toggles the item
  // under the caret.
  Key(VK_UP);  // moves the focus only
  EXPECT_EQ(Selected(lb), (std::vector<int>{3}));
  EXPECT_EQ(SendMessage(lb, LB_GETCARETINDEX, 0, 0), 0);
  Key(VK_SPACE);
  EXPECT_EQ(Selected(lb), (std::vector<int>{0, 3}));
  EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 2);
  // LB_SETCURSEL belongs to single-selection lists and is refused here; LB_SETSEL is the
  // counterpart, with -1 addressing all items at once.
  EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_SETSEL, TRUE, -1), 0);
  EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 4);
  EXPECT_EQ(SendMessage(lb, LB_SETSEL, FALSE, 0), 0);
  EXPECT_EQ(SendMessage(lb, LB_GETSEL, 0, 0), 0);
  EXPECT_EQ(SendMessage(lb, LB_GETSEL, 1, 0), 1);
  EXPECT_EQ(SendMessage(lb, LB_GETSEL, 9, 0), LB_ERR);
  EXPECT_EQ(host.Codes(lb).back(), LBN_SELCHANGE);
}

TEST(StdListBox, ExtendedSelectionTakesRangesWithShiftAndSinglesWithControl) {
  Host host;
  HWND lb = host.Add(u"LISTBOX", u"", LBS_NOTIFY | LBS_EXTENDEDSEL, kListRect, 1);
  AddAll(lb, {u"a", u"b", u"c", u"d", u"e", u"f"});
  // A plain click also sets the anchor, so the Shift click on 3 selects everything from 1 to 3.
  Click(lb, ItemPoint(lb, 1));
  EXPECT_EQ(Selected(lb), (std::vector<int>{1}));
  KeyDown(VK_SHIFT);
  Click(lb, ItemPoint(lb, 3));
  KeyUp(VK_SHIFT);
  EXPECT_EQ(Selected(lb), (std::vector<int>{1, 2, 3}));
  KeyDown(VK_CONTROL);
  // Control toggles one item and leaves the others: 5 joins {1, 2, 3}, then 2 drops out, which
  // gives {1, 3, 5}.
  Click(lb, ItemPoint(lb, 5));
  Click(lb, ItemPoint(lb, 2));
  KeyUp(VK_CONTROL);
  EXPECT_EQ(Selected(lb), (std::vector<int>{1, 3, 5}));
  Click(lb, ItemPoint(lb, 0));
  EXPECT_EQ(Selected(lb), (std::vector<int>{0}));
  // The plain click made 0 the anchor, and two extending steps carry the caret to 2. The
  // unmodified Down afterwards collapses the range and selects only 3.
  Chord(VK_DOWN, true);
  Chord(VK_DOWN, true);
  EXPECT_EQ(Selected(lb), (std::vector<int>{0, 1, 2}));
  Key(VK_DOWN);
  EXPECT_EQ(Selected(lb), (std::vector<int>{3}));
}

TEST(StdListBox, OwnerDrawnItemsAreMeasuredAndDrawnByTheParent) {
  Host host;
  std::vector<MEASUREITEMSTRUCT> measured;
  // The request is copied before the height is filled in, so the vector holds what the list sent.
  // Heights differ by item: 20 for item 0, 21 for item 1.
  host.measureItem = [&](MEASUREITEMSTRUCT& m) {
    measured.push_back(m);
    m.itemHeight = 20 + m.itemID;
  };
  // A fixed-height list asks for its height once, while it is being created, so the callback must
  // already be set.
  HWND fixed = host.Add(u"LISTBOX", u"", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, kListRect, 7);
  ASSERT_EQ(measured.size(), 1u);
  EXPECT_EQ(measured[0].CtlType, static_cast<UINT>(ODT_LISTBOX));
  EXPECT_EQ(measured[0].CtlID, 7u);
  EXPECT_EQ(SendMessage(fixed, LB_GETITEMHEIGHT, 0, 0), 20);
  AddAll(fixed, {u"x", u"y"});
  SendMessage(fixed, LB_SETITEMDATA, 1, 77);
  SendMessage(fixed, LB_SETCURSEL, 1, 0);
  // Drops earlier drawing requests so that the repaint leaves exactly one entry per item, with the
  // index matching the item.
  host.Clear();
  InvalidateRect(fixed, nullptr, FALSE);
  uiwin_test::Drain();
  ASSERT_EQ(host.drawn.size(), 2u);
  EXPECT_EQ(host.drawn[1].CtlType, static_cast<UINT>(ODT_LISTBOX));
  EXPECT_EQ(host.drawn[1].itemID, 1u);
  EXPECT_EQ(host.drawn[1].itemData, 77u);
  EXPECT_TRUE(host.drawn[1].itemState & ODS_SELECTED);
  EXPECT_FALSE(host.drawn[0].itemState & ODS_SELECTED);
  EXPECT_EQ(host.drawn[1].rcItem.top, 20);
  EXPECT_EQ(host.drawn[1].rcItem.bottom, 40);
  EXPECT_EQ(host.drawn[1].hwndItem, fixed);

  measured.clear();
  // With variable heights there is nothing to measure at creation; one request comes with each
  // added item instead.
  HWND variable = host.Add(u"LISTBOX", u"", LBS_OWNERDRAWVARIABLE | LBS_NOINTEGRALHEIGHT, {170, 10, 300, 210}, 8);
  EXPECT_TRUE(measured.empty());
  // Without strings an item is its data.
  EXPECT_EQ(SendMessage(variable, LB_ADDSTRING, 0, 1000), 0);
  EXPECT_EQ(SendMessage(variable, LB_ADDSTRING, 0, 2000), 1);
  ASSERT_EQ(measured.size(), 2u);
  EXPECT_EQ(measured[1].itemData, 2000u);
  EXPECT_EQ(SendMessage(variable, LB_GETITEMHEIGHT, 1, 0), 21);
  EXPECT_EQ(SendMessage(variable, LB_GETITEMDATA, 1, 0), 2000);
  // The list keeps no strings, so the search compares the stored value and finds 2000 at item 1.
  EXPECT_EQ(SendMessage(variable, LB_FINDSTRING, static_cast<WPARAM>(-1), 2000), 1);
  RECT second{};
  SendMessage(variable, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
  // Item 1 starts below item 0's 20 pixels and is 21 high, so it ends at 41.
  EXPECT_EQ(second.top, 20);
  EXPECT_EQ(second.bottom, 41);
  std::vector<DELETEITEMSTRUCT> deleted;
  host.extra = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_DELETEITEM) deleted.push_back(*reinterpret_cast<DELETEITEMSTRUCT*>(lp));
    return DefWindowProc(h, m, wp, lp);
  };
  SendMessage(variable, LB_DELETESTRING, 0, 0);
  ASSERT_EQ(deleted.size(), 1u);
  EXPECT_EQ(deleted[0].itemData, 1000u);
  EXPECT_EQ(deleted[0].CtlType, static_cast<UINT>(ODT_LISTBOX));
  DestroyWindow(variable);
  EXPECT_EQ(deleted.size(), 2u);  // the rest goes with the window
  // The callback refers to `deleted`, which is destroyed before the host. The fixed list is still
  // alive and goes with the host, so its messages must no longer reach the vector.
  host.extra = nullptr;
}

TEST(StdListBox, SortingItemsWithoutStringsAsksTheParent) {
  Host host;
  int asked = 0;
  host.extra = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_COMPAREITEM) {
      ++asked;
      auto* c = reinterpret_cast<COMPAREITEMSTRUCT*>(lp);
      EXPECT_EQ(c->CtlType, static_cast<UINT>(ODT_LISTBOX));
      // The sign alone decides the order: negative places the first item ahead, which sorts the
      // values upwards.
      return c->itemData1 < c->itemData2 ? -1 : c->itemData1 > c->itemData2 ? 1 : 0;
    }
    return DefWindowProc(h, m, wp, lp);
  };
  HWND lb = host.Add(u"LISTBOX", u"", LBS_OWNERDRAWFIXED | LBS_SORT, kListRect, 1);
  for (LPARAM v : {30, 10, 20}) SendMessage(lb, LB_ADDSTRING, 0, v);
  // How many comparisons are needed depends on how the list searches for the place, so only their
  // presence is required.
  EXPECT_GT(asked, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 0, 0), 10);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 1, 0), 20);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 2, 0), 30);
}

TEST(StdListBox, ALongListScrollsToTheCaretAndThroughItsBar) {
  Host host;
  HWND lb = host.Add(u"LISTBOX", u"", LBS_NOTIFY | WS_VSCROLL, {10, 10, 160, 110}, 1);
  // GetScrollInfo needs the size and the mask filled in beforehand; the other fields are its
  // output.
  SCROLLINFO si{sizeof(si), SIF_ALL, 0, 0, 0, 0, 0};
  for (int i = 0; i < 30; ++i) {
    std::u16string s = u"item " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
    SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  }
  ASSERT_TRUE(GetWindowLong(lb, GWL_STYLE) & WS_VSCROLL);
  ASSERT_TRUE(GetScrollInfo(lb, SB_VERT, &si));
  EXPECT_EQ(si.nMax, 29);
  const int page = static_cast<int>(si.nPage);
  EXPECT_GT(page, 2);
  SetFocus(lb);
  Key(VK_END);
  // The last item sits at the bottom of the view, so the top index is the count less one page:
  // with a page of 6 it would be 24.
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 30 - page);
  EXPECT_EQ(GetScrollPos(lb, SB_VERT), 30 - page);
  Key(VK_HOME);
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 0);
  // The bar's lower arrow, in the frame.
  RECT client;
  GetClientRect(lb, &client);
  // The bar lies outside the client area, so x goes half a bar's width beyond the right edge, and
  // y stays just above the bottom to hit the arrow. Injected input is queued, hence the drain
  // before the result is read.
  POINT arrow{client.right + GetSystemMetrics(SM_CXVSCROLL) / 2, client.bottom - 3};
  vyn::InjectPointer(ScreenPoint(lb, arrow), MOUSEEVENTF_LEFTDOWN);
  vyn::InjectPointer(ScreenPoint(lb, arrow), MOUSEEVENTF_LEFTUP);
  uiwin_test::Drain();
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 1);
  EXPECT_EQ(SendMessage(lb, LB_SETTOPINDEX, 10, 0), 0);
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 10);
  // Index 99 is past the 30 items; the call fails and the top stays at 10, on which the next check
  // relies.
  EXPECT_EQ(SendMessage(lb, LB_SETTOPINDEX, 99, 0), LB_ERR);
  // The low word is the nearest item and the high word tells whether the point lies outside the
  // client area. Row 0 shows item 10, and x = 500 is beyond the 150-wide list.
  EXPECT_EQ(SendMessage(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 2)), MAKELRESULT(10, 0));
  EXPECT_EQ(HIWORD(SendMessage(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(500, 2))), 1);
  // A few items need no bar.
  SendMessage(lb, LB_RESETCONTENT, 0, 0);
  AddAll(lb, {u"only"});
  EXPECT_FALSE(GetWindowLong(lb, GWL_STYLE) & WS_VSCROLL);
}

TEST(StdListBox, TheHeightIsAWholeNumberOfItemsUnlessAskedNot) {
  Host host;
  HWND integral = host.Add(u"LISTBOX", u"", 0, {10, 10, 160, 115}, 1);
  HWND exact = host.Add(u"LISTBOX", u"", LBS_NOINTEGRALHEIGHT, {170, 10, 300, 115}, 2);
  RECT a, b;
  GetClientRect(integral, &a);
  GetClientRect(exact, &b);
  const LRESULT h = SendMessage(integral, LB_GETITEMHEIGHT, 0, 0);
  // Both lists ask for 105 pixels. The first is cut to whole rows, so items 16 high, say, would
  // leave 96, while the second keeps all 105.
  EXPECT_EQ(a.bottom % h, 0);
  EXPECT_EQ(b.bottom, 105);
}

TEST(StdListBox, TheSelectedItemIsHighlightedInTheParentsColours) {
  Host host;
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  host.ctlColor = [&](UINT m, HDC, HWND) -> LRESULT {
    return m == WM_CTLCOLORLISTBOX ? reinterpret_cast<LRESULT>(yellow) : 0;
  };
  HWND lb = host.Add(u"LISTBOX", u"", 0, kListRect, 1);
  AddAll(lb, {u"first", u"second"});
  RECT second{};
  SendMessage(lb, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_EQ(CountPixels(lb, second, highlight), 0);
  // This point is below the two items, so it shows the parent's brush on the empty part of the
  // list.
  EXPECT_EQ(PixelAt(lb, POINT{140, 150}), RGB(255, 255, 0));
  SendMessage(lb, LB_SETCURSEL, 1, 0);
  // The text covers some of the highlight, so more than half of the item's area is asked for
  // rather than all of it.
  EXPECT_GT(CountPixels(lb, second, highlight), (second.right - second.left) * (second.bottom - second.top) / 2);
  // The list paints with the brush, so it goes first and the brush after it.
  DestroyWindow(lb);
  DeleteObject(yellow);
}

TEST(StdListBox, TabStopsPlaceTheColumns) {
  Host host;
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  HWND narrow = host.Add(u"LISTBOX", u"", LBS_USETABSTOPS, {10, 10, 300, 40}, 1);
  HWND wide = host.Add(u"LISTBOX", u"", LBS_USETABSTOPS, {10, 50, 300, 80}, 2);
  // Tab stops are in dialog units, a quarter of an average character width each: 20 is 5
  // characters and 120 is 30. The "b" therefore moves about 25 characters to the right, well over
  // 50 pixels.
  INT few = 20, many = 120;
  SendMessage(narrow, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&few));
  SendMessage(wide, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&many));
  AddAll(narrow, {u"a\tb"});
  AddAll(wide, {u"a\tb"});
  RECT a = InkBox(narrow, window), b = InkBox(wide, window);
  EXPECT_GT(b.right - a.right, 50);
}

TEST(StdListBox, AParentThatWantsTheKeysGetsThemFirst) {
  Host host;
  std::vector<WORD> keys;
  // The parent's reply to WM_VKEYTOITEM: -1 lets the list do its usual action. The callback reads
  // the variable by reference, so the test can change the reply between two keys.
  LRESULT answer = -1;
  host.extra = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_VKEYTOITEM) {
      keys.push_back(LOWORD(wp));
      return answer;
    }
    return DefWindowProc(h, m, wp, lp);
  };
  HWND lb = host.Add(u"LISTBOX", u"", LBS_WANTKEYBOARDINPUT, kListRect, 1);
  AddAll(lb, {u"a", u"b", u"c"});
  SetFocus(lb);
  Key(VK_DOWN);
  // Nothing was selected before, so the list's own handling of Down starts at item 0.
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 0);
  answer = -2;  // handled: the list does nothing
  Key(VK_DOWN);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(keys, (std::vector<WORD>{VK_DOWN, VK_DOWN}));
}

}  // namespace
