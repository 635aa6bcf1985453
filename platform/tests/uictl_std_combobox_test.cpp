#include <gtest/gtest.h>

#include "uictl_std_util.h"

using namespace uictl_std;

namespace {

void AddAll(HWND cb, std::initializer_list<const char16_t*> items) {
  for (const char16_t* s : items) SendMessage(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
}

// The dropped list of a combo box: the visible list-box window that is not a child.
HWND DroppedList(HWND cb) {
  RECT rc{};
  SendMessage(cb, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&rc));
  RECT wr;
  GetWindowRect(cb, &wr);
  POINT below{(wr.left + wr.right) / 2, wr.bottom + 3};
  return WindowFromPoint(below);
}

TEST(StdComboBox, ItemsAndTheSelectionGoThroughTheList) {
  Host host;
  for (DWORD kind : {CBS_SIMPLE, CBS_DROPDOWN, CBS_DROPDOWNLIST}) {
    HWND cb = host.Add(u"COMBOBOX", u"", kind | CBS_SORT, {10, 10, 160, 160}, 3);
    AddAll(cb, {u"gamma", u"alpha", u"beta"});
    EXPECT_EQ(SendMessage(cb, CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessage(cb, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"BETA")), 1);
    EXPECT_EQ(SendMessage(cb, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"g")), 2);
    EXPECT_EQ(SendMessage(cb, CB_GETLBTEXTLEN, 0, 0), 5);
    TCHAR text[16] = {};
    EXPECT_EQ(SendMessage(cb, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text)), 5);
    EXPECT_EQ(std::u16string(text), u"alpha");
    EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessage(cb, CB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(Text(cb), u"gamma");
    EXPECT_EQ(SendMessage(cb, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"al")), 0);
    EXPECT_EQ(Text(cb), u"alpha");
    SendMessage(cb, CB_SETITEMDATA, 1, 42);
    EXPECT_EQ(SendMessage(cb, CB_GETITEMDATA, 1, 0), 42);
    EXPECT_EQ(SendMessage(cb, CB_DELETESTRING, 1, 0), 2);
    EXPECT_EQ(SendMessage(cb, CB_GETITEMDATA, 5, 0), CB_ERR);
    SendMessage(cb, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessage(cb, CB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(Text(cb), u"");
    DestroyWindow(cb);
  }
}

TEST(StdComboBox, ADropDownListOpensOnAClickAndClosesOnChoosing) {
  Host host;
  HWND cb = host.Add(u"COMBOBOX", u"", CBS_DROPDOWNLIST, {10, 10, 160, 160}, 5);
  AddAll(cb, {u"one", u"two", u"three"});
  RECT wr;
  GetWindowRect(cb, &wr);
  EXPECT_LT(wr.bottom - wr.top, 40);  // the field only; the list drops below
  Click(cb, POINT{20, 8});
  EXPECT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(host.Codes(cb), (std::vector<int>{CBN_SETFOCUS, CBN_DROPDOWN}));
  HWND list = DroppedList(cb);
  ASSERT_NE(list, nullptr);
  ASSERT_NE(list, cb);
  host.Clear();
  RECT item{};
  SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  MoveTo(list, at);
  Click(list, at);
  EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Text(cb), u"two");
  EXPECT_EQ(host.Codes(cb), (std::vector<int>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
  EXPECT_FALSE(IsWindowVisible(list));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST(StdComboBox, AClickOutsideTheDroppedListCancels) {
  Host host;
  HWND cb = host.Add(u"COMBOBOX", u"", CBS_DROPDOWNLIST, {10, 10, 160, 160}, 5);
  AddAll(cb, {u"one", u"two"});
  SendMessage(cb, CB_SETCURSEL, 0, 0);
  SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
  EXPECT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  HWND list = DroppedList(cb);
  RECT item{};
  SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  MoveTo(list, POINT{item.left + 5, item.top + 3});  // the pointer highlights another item
  host.Clear();
  Click(host.hwnd, POINT{350, 250});
  EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(host.Codes(cb), (std::vector<int>{CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST(StdComboBox, KeysChooseAndOpenTheList) {
  Host host;
  HWND cb = host.Add(u"COMBOBOX", u"", CBS_DROPDOWNLIST, {10, 10, 160, 160}, 5);
  AddAll(cb, {u"apple", u"banana", u"cherry"});
  SetFocus(cb);
  host.Clear();
  Key(VK_DOWN);
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 0);
  Key(VK_DOWN);
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(host.Codes(cb), (std::vector<int>{CBN_SELENDOK, CBN_SELCHANGE, CBN_SELENDOK, CBN_SELCHANGE}));
  Type(u"c");
  EXPECT_EQ(Text(cb), u"cherry");
  Key(VK_F4);
  EXPECT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  Key(VK_UP);
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);
  host.Clear();
  Key(VK_RETURN);
  EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(host.Codes(cb), (std::vector<int>{CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));
  // Alt+Down opens, Escape closes and goes back.
  KeyDown(VK_MENU);
  Key(VK_DOWN);
  KeyUp(VK_MENU);
  EXPECT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  Key(VK_DOWN);
  Key(VK_ESCAPE);
  EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  EXPECT_EQ(SendMessage(cb, CB_GETCURSEL, 0, 0), 1);
}

TEST(StdComboBox, TypingIntoTheEditIsReported) {
  Host host;
  HWND cb = host.Add(u"COMBOBOX", u"", CBS_DROPDOWN | CBS_AUTOHSCROLL, {10, 10, 160, 160}, 8);
  AddAll(cb, {u"red", u"green"});
  HWND edit = GetDlgItem(cb, 1001);
  ASSERT_NE(edit, nullptr);
  Click(edit, POINT{3, 3});
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(host.Codes(cb), std::vector<int>{CBN_SETFOCUS});
  host.Clear();
  Type(u"ab");
  EXPECT_EQ(Text(cb), u"ab");
  EXPECT_EQ(host.Codes(cb), (std::vector<int>{CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
  EXPECT_EQ(SendMessage(cb, CB_SETEDITSEL, 0, MAKELPARAM(0, 1)), TRUE);
  DWORD start = 9, end = 9;
  SendMessage(cb, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 1u);
  SendMessage(cb, CB_LIMITTEXT, 2, 0);
  SendMessage(cb, CB_SETEDITSEL, 0, MAKELPARAM(2, 2));
  Type(u"c");
  EXPECT_EQ(Text(cb), u"ab");
  // F4 from inside the edit opens the list.
  Key(VK_F4);
  EXPECT_TRUE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
  Key(VK_DOWN);  // no item was chosen: the first
  Key(VK_DOWN);
  Key(VK_RETURN);
  EXPECT_EQ(Text(cb), u"green");
  host.Clear();
  SetFocus(host.hwnd);
  EXPECT_EQ(host.Codes(cb), std::vector<int>{CBN_KILLFOCUS});
}

TEST(StdComboBox, ASimpleComboShowsItsListBelowTheEdit) {
  Host host;
  HWND cb = host.Add(u"COMBOBOX", u"", CBS_SIMPLE, {10, 10, 160, 160}, 9);
  AddAll(cb, {u"first", u"second"});
  HWND list = GetDlgItem(cb, 1000);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(IsWindowVisible(list));
  RECT item{};
  SendMessage(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  Click(list, POINT{item.left + 5, item.top + 3});
  EXPECT_EQ(Text(cb), u"second");
  EXPECT_EQ(host.Codes(cb).back(), CBN_SELCHANGE);
  Click(list, POINT{item.left + 5, item.top + 3});
  EXPECT_EQ(host.Codes(cb).back(), CBN_DBLCLK);
  EXPECT_EQ(SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0), TRUE);
  EXPECT_FALSE(SendMessage(cb, CB_GETDROPPEDSTATE, 0, 0));
}

TEST(StdComboBox, OwnerDrawnItemsAreDrawnByTheComboBoxesParent) {
  Host host;
  HWND cb = host.Add(u"COMBOBOX", u"", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, {10, 10, 160, 160}, 11);
  AddAll(cb, {u"x", u"y"});
  SendMessage(cb, CB_SETCURSEL, 1, 0);
  host.Clear();
  uiwin_test::Drain();
  ASSERT_FALSE(host.drawn.empty());
  const DRAWITEMSTRUCT& field = host.drawn.back();
  EXPECT_EQ(field.CtlType, static_cast<UINT>(ODT_COMBOBOX));
  EXPECT_EQ(field.CtlID, 11u);
  EXPECT_EQ(field.hwndItem, cb);
  EXPECT_EQ(field.itemID, 1u);
  EXPECT_TRUE(field.itemState & ODS_COMBOBOXEDIT);
  host.Clear();
  SendMessage(cb, CB_SHOWDROPDOWN, TRUE, 0);
  uiwin_test::Drain();
  bool listItem = false;
  for (const DRAWITEMSTRUCT& d : host.drawn)
    if (d.CtlType == ODT_COMBOBOX && d.hwndItem == cb && !(d.itemState & ODS_COMBOBOXEDIT)) listItem = true;
  EXPECT_TRUE(listItem);
  SendMessage(cb, CB_SHOWDROPDOWN, FALSE, 0);
}

}  // namespace
