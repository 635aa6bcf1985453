/*
 * Drives a tab control by messages and by injected clicks and keys, then checks the answers, the
 * selection, the tab rectangles and what the parent was told. Each test builds its own Parent,
 * whose record of notifications starts empty, and fills the control through Insert. Clicks are
 * aimed with rectangles read from the control after the tabs exist, so no tab width is written
 * into the tests. A selection moved by the user must be put to the parent first, which can refuse
 * it.
 */
#include <gtest/gtest.h>

#include <string>

#include "uictl_cc_test_util.h"

namespace {

using uictl_cc_test::Click;
using uictl_cc_test::Parent;

// Answers the index the item really got, which differs from the one asked for when that lies
// beyond the end. A negative index is widened to WPARAM and must come back as -1.
int Insert(HWND tab, int index, const char16_t* text, LPARAM param = 0) {
  TCITEM item{};
  item.mask = TCIF_TEXT | TCIF_PARAM;
  item.pszText = const_cast<LPWSTR>(text);
  item.lParam = param;
  return static_cast<int>(SendMessage(tab, TCM_INSERTITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

std::u16string TextOf(HWND tab, int index, int room = 64) {
  char16_t text[64] = {};
  TCITEM item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = room;
  if (!SendMessage(tab, TCM_GETITEM, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item))) return u"<none>";
  return text;
}

int CurSel(HWND tab) { return static_cast<int>(SendMessage(tab, TCM_GETCURSEL, 0, 0)); }

// The rectangle is in client coordinates and can be handed to Click as it is; it stays all zero if
// the control does not fill it.
RECT ItemRect(HWND tab, int index) {
  RECT r{};
  SendMessage(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  return r;
}

TEST(UiCtlCcTab, ItemsAreInsertedReadChangedAndDeleted) {
  Parent parent;
  HWND tab = parent.Child(WC_TABCONTROL, 0, {0, 0, 300, 200}, 1);
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(CurSel(tab), -1);
  EXPECT_EQ(Insert(tab, 0, u"Second", 2), 0);
  EXPECT_EQ(CurSel(tab), 0);  // the first item is selected
  EXPECT_EQ(Insert(tab, 0, u"First", 1), 0);
  EXPECT_EQ(CurSel(tab), 1);  // the selection stays with its item
  EXPECT_EQ(Insert(tab, 99, u"Third", 3), 2);  // beyond the end: appended
  EXPECT_EQ(Insert(tab, -1, u"Bad"), -1);
  EXPECT_EQ(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(TextOf(tab, 0), u"First");
  EXPECT_EQ(TextOf(tab, 2), u"Third");
  EXPECT_EQ(TextOf(tab, 2, 4), u"Thi");  // cut to the room given
  EXPECT_EQ(TextOf(tab, 3), u"<none>");

  TCITEM item{};
  item.mask = TCIF_PARAM;
  // Index 1 is the item inserted first, pushed up by "First", so its parameter 2 shows that the
  // data moved along with the text.
  SendMessage(tab, TCM_GETITEM, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.lParam, 2);
  item.mask = TCIF_TEXT;
  item.pszText = const_cast<LPWSTR>(u"Renamed");
  EXPECT_TRUE(SendMessage(tab, TCM_SETITEM, 1, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(TextOf(tab, 1), u"Renamed");

  // The answer is the previous selection, here 1. The index 5 on the next line is out of range: it
  // answers -1 and must leave tab 2 selected.
  EXPECT_EQ(SendMessage(tab, TCM_SETCURSEL, 2, 0), 1);
  EXPECT_EQ(SendMessage(tab, TCM_SETCURSEL, 5, 0), -1);
  EXPECT_EQ(CurSel(tab), 2);
  EXPECT_TRUE(parent.Codes(WM_NOTIFY).empty());  // selecting by message notifies nobody

  // Removing a tab before the selected one shifts the selection from 2 to 1, so the same item
  // stays selected. Removing the selected tab itself leaves none selected.
  EXPECT_TRUE(SendMessage(tab, TCM_DELETEITEM, 0, 0));
  EXPECT_EQ(CurSel(tab), 1);
  EXPECT_EQ(TextOf(tab, 0), u"Renamed");
  EXPECT_TRUE(SendMessage(tab, TCM_DELETEITEM, 1, 0));  // the selected one
  EXPECT_EQ(CurSel(tab), -1);
  EXPECT_FALSE(SendMessage(tab, TCM_DELETEITEM, 4, 0));
  EXPECT_TRUE(SendMessage(tab, TCM_DELETEALLITEMS, 0, 0));
  EXPECT_EQ(SendMessage(tab, TCM_GETITEMCOUNT, 0, 0), 0);
}

TEST(UiCtlCcTab, ClickingATabAsksTheParentAndSwitches) {
  Parent parent;
  HWND tab = parent.Child(WC_TABCONTROL, 0, {10, 10, 310, 210}, 4);
  // The index 9 is past the end at each call, so the tabs are appended in the order of the list.
  for (const char16_t* t : {u"One", u"Two", u"Three"}) Insert(tab, 9, t);
  const RECT third = ItemRect(tab, 2);
  // Starts at -2, which is neither an index nor the -1 of no selection, so the check below also
  // fails if the notification never comes.
  int selectionSeenBySelChanging = -2;
  parent.onNotify = [&](NMHDR* h) -> LRESULT {
    if (h->code == TCN_SELCHANGING) selectionSeenBySelChanging = CurSel(tab);
    return 0;
  };
  Click(tab, (third.left + third.right) / 2, (third.top + third.bottom) / 2);
  EXPECT_EQ(CurSel(tab), 2);
  EXPECT_EQ(selectionSeenBySelChanging, 0);
  EXPECT_EQ(parent.Codes(WM_NOTIFY), (std::vector<UINT>{NM_CLICK, TCN_SELCHANGING, TCN_SELCHANGE}));
  EXPECT_EQ(parent.received.back().from, tab);

  // A parent that refuses keeps the selection where it is.
  parent.received.clear();
  // TRUE as the answer to TCN_SELCHANGING forbids the change. The click itself is still reported,
  // but TCN_SELCHANGE must not follow.
  parent.onNotify = [](NMHDR* h) -> LRESULT { return h->code == TCN_SELCHANGING ? TRUE : 0; };
  const RECT first = ItemRect(tab, 0);
  Click(tab, first.left + 3, first.top + 3);
  EXPECT_EQ(CurSel(tab), 2);
  EXPECT_EQ(parent.Codes(WM_NOTIFY), (std::vector<UINT>{NM_CLICK, TCN_SELCHANGING}));
}

TEST(UiCtlCcTab, ArrowKeysMoveTheSelection) {
  Parent parent;
  HWND tab = parent.Child(WC_TABCONTROL, 0, {0, 0, 300, 200}, 1);
  for (const char16_t* t : {u"One", u"Two", u"Three"}) Insert(tab, 9, t);
  // Key sends to whichever window has the focus, so the control needs it before the first key.
  SetFocus(tab);
  uictl_cc_test::Key(VK_RIGHT);
  uictl_cc_test::Key(VK_RIGHT);
  uictl_cc_test::Key(VK_RIGHT);  // stays on the last
  EXPECT_EQ(CurSel(tab), 2);
  uictl_cc_test::Key(VK_HOME);
  EXPECT_EQ(CurSel(tab), 0);
  // The third VK_RIGHT finds no further tab and leaves a lone TCN_KEYDOWN; the other three keys
  // each give the full group of three, ten codes in all.
  EXPECT_EQ(parent.Codes(WM_NOTIFY),
            (std::vector<UINT>{TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE, TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE,
                               TCN_KEYDOWN, TCN_KEYDOWN, TCN_SELCHANGING, TCN_SELCHANGE}));
  EXPECT_EQ(SendMessage(tab, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST(UiCtlCcTab, DisplayAreaLiesBelowTheTabsAndHitTestingFindsThem) {
  Parent parent;
  HWND tab = parent.Child(WC_TABCONTROL, 0, {0, 0, 300, 200}, 1);
  Insert(tab, 0, u"Alpha");
  Insert(tab, 1, u"Beta");
  const RECT a = ItemRect(tab, 0);
  const RECT b = ItemRect(tab, 1);
  EXPECT_EQ(a.right, b.left);
  EXPECT_GT(b.right - b.left, 0);

  RECT display{0, 0, 300, 200};
  // FALSE turns the window rectangle into the display area, and TRUE below turns that area back
  // into the window rectangle. The round trip must restore all four edges exactly.
  SendMessage(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
  EXPECT_GT(display.top, a.bottom);
  EXPECT_GT(display.left, 0);
  EXPECT_LT(display.right, 300);
  EXPECT_LT(display.bottom, 200);
  SendMessage(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&display));
  EXPECT_EQ(display.left, 0);
  EXPECT_EQ(display.top, 0);
  EXPECT_EQ(display.right, 300);
  EXPECT_EQ(display.bottom, 200);

  TCHITTESTINFO hit{{b.left + 2, b.top + 2}, 0};
  EXPECT_EQ(SendMessage(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
  EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_ONITEMLABEL));
  // The point lies in the page area below the tabs, so no index is found.
  hit = {{150, 150}, 0};
  EXPECT_EQ(SendMessage(tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
  EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_NOWHERE));

  EXPECT_EQ(SendMessage(tab, TCM_SETITEMSIZE, 0, MAKELPARAM(0, 30)), 0);
  EXPECT_EQ(ItemRect(tab, 0).bottom - ItemRect(tab, 0).top, 30);
}

TEST(UiCtlCcTab, TabsThatDoNotFitScrollWithTheSelection) {
  Parent parent;
  HWND tab = parent.Child(WC_TABCONTROL, 0, {0, 0, 120, 100}, 1);
  for (int i = 0; i < 8; ++i) Insert(tab, i, u"Page title");
  const int firstLeft = ItemRect(tab, 0).left;
  SetFocus(tab);
  // Seven steps lead from tab 0, selected by the first insertion, to tab 7.
  for (int i = 0; i < 7; ++i) uictl_cc_test::Key(VK_RIGHT);
  EXPECT_EQ(CurSel(tab), 7);
  EXPECT_LT(ItemRect(tab, 0).left, firstLeft);  // scrolled to show the last tab
  EXPECT_GE(ItemRect(tab, 7).left, 0);
  // The left scroll arrow brings the first tabs back.
  RECT client;
  GetClientRect(tab, &client);
  // The click lands near the right end of the tab row, at a height taken from the last tab.
  // Scrolling back must end exactly at the starting offset and leave the selection alone, even
  // though the selected tab may move out of view.
  for (int i = 0; i < 8; ++i) Click(tab, client.right - 24, ItemRect(tab, 7).top + 5);
  EXPECT_EQ(ItemRect(tab, 0).left, firstLeft);
  EXPECT_EQ(CurSel(tab), 7);
}

}  // namespace
