// The item functions of menus and the states they report.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui.h"

namespace {

// A pop-up: "&Alpha" 1, a separator, "&Beta\tCtrl+B" 2 (grayed), a pop-up "Sub" holding
// "&Gamma" 3 (checked).
struct Sample {
  // Positions in menu are 0 for Alpha, 1 for the separator, 2 for Beta and 3 for Sub. Several
  // tests rely on this order.
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  Sample() {
    AppendMenu(sub, MF_STRING | MF_CHECKED, 3, u"&Gamma");
    AppendMenu(menu, MF_STRING, 1, u"&Alpha");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING | MF_GRAYED, 2, u"&Beta\tCtrl+B");
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"Sub");
  }
  // Destroying the outer menu also destroys the pop-up still attached to it, so sub needs no call
  // of its own.
  ~Sample() { DestroyMenu(menu); }
};

std::u16string String(HMENU menu, UINT item, UINT flags) {
  // If the call writes nothing, the result is "?", which matches none of the expected texts.
  char16_t buf[32] = u"?";
  GetMenuString(menu, item, buf, 32, flags);
  return buf;
}

}  // namespace

// The same number means different items in the two modes: 3 by command finds Gamma inside the
// pop-up, while 3 by position is the Sub item itself. For a pop-up the state carries its item
// count in bits 8 to 15, here one item, hence 1u << 8. An item that is not found gives -1.
TEST(MenuItems, StatesByPositionAndByCommand) {
  Sample s;
  struct Case {
    UINT item;
    UINT flags;
    UINT state;
  } cases[] = {
      {1, MF_BYCOMMAND, MF_ENABLED},
      {2, MF_BYCOMMAND, MF_GRAYED},
      {3, MF_BYCOMMAND, MF_CHECKED},  // inside the pop-up
      {1, MF_BYPOSITION, MF_SEPARATOR},
      {3, MF_BYPOSITION, MF_POPUP | (1u << 8)},
      {99, MF_BYCOMMAND, static_cast<UINT>(-1)},
      {4, MF_BYPOSITION, static_cast<UINT>(-1)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GetMenuState(s.menu, c.item, c.flags), c.state) << c.item << "/" << c.flags;
  EXPECT_EQ(GetMenuItemCount(s.menu), 4);
  EXPECT_EQ(GetMenuItemID(s.menu, 0), 1u);
  EXPECT_EQ(GetMenuItemID(s.menu, 1), 0u);
  EXPECT_EQ(GetMenuItemID(s.menu, 3), static_cast<UINT>(-1));  // a pop-up has no command
  EXPECT_EQ(GetSubMenu(s.menu, 3), s.sub);
  EXPECT_EQ(GetSubMenu(s.menu, 0), nullptr);
  EXPECT_EQ(String(s.menu, 2, MF_BYCOMMAND), u"&Beta\tCtrl+B");
  EXPECT_EQ(String(s.menu, 3, MF_BYCOMMAND), u"&Gamma");
  // Without a buffer the call returns the length of the text.
  EXPECT_EQ(GetMenuString(s.menu, 0, nullptr, 0, MF_BYPOSITION), 6);
  char16_t small[4];
  // The size includes the terminating null, so a buffer of 4 holds three characters.
  EXPECT_EQ(GetMenuString(s.menu, 0, small, 4, MF_BYPOSITION), 3);
  EXPECT_EQ(std::u16string(small), u"&Al");
}

TEST(MenuItems, EnableCheckAndRadioReturnThePreviousState) {
  Sample s;
  // Each call returns the state from before the change, so the next expected value follows from
  // the previous line: grayed, then enabled, then disabled.
  EXPECT_EQ(EnableMenuItem(s.menu, 2, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(s.menu, 2, MF_BYCOMMAND | MF_DISABLED), MF_ENABLED);
  EXPECT_EQ(GetMenuState(s.menu, 2, MF_BYCOMMAND), MF_DISABLED);
  EXPECT_EQ(EnableMenuItem(s.menu, 3, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);  // the pop-up item itself
  EXPECT_EQ(GetMenuState(s.menu, 3, MF_BYPOSITION) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(s.menu, 42, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(-1));

  EXPECT_EQ(CheckMenuItem(s.menu, 3, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(s.menu, 1, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(GetMenuState(s.menu, 1, MF_BYCOMMAND), MF_CHECKED);

  HMENU radio = CreatePopupMenu();
  for (UINT id = 10; id <= 13; ++id) AppendMenu(radio, MF_STRING, id, u"r");
  // A mark on 11 is set first, to show that choosing 12 clears the other items of the range.
  CheckMenuItem(radio, 11, MF_CHECKED);
  ASSERT_TRUE(CheckMenuRadioItem(radio, 10, 12, 12, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuState(radio, 11, MF_BYCOMMAND), MF_UNCHECKED);
  MENUITEMINFO mii{};
  // The structure's size has to be filled in before the call; a wrong size is refused.
  mii.cbSize = sizeof(mii);
  mii.fMask = MIIM_FTYPE | MIIM_STATE;
  ASSERT_TRUE(GetMenuItemInfo(radio, 12, FALSE, &mii));
  EXPECT_EQ(mii.fType, MFT_RADIOCHECK);
  EXPECT_EQ(mii.fState, MFS_CHECKED);
  EXPECT_FALSE(CheckMenuRadioItem(radio, 10, 11, 13, MF_BYCOMMAND));  // outside the range
  DestroyMenu(radio);
}

// Positions shift as the test goes on. The menu starts as 1, separator, 2, Sub; putting 7 in front
// and 8 before command 2 gives 7, 1, separator, 8, 2, Sub, so Sub is at position 5. The appended 9
// comes after it.
TEST(MenuItems, InsertModifyRemoveAndDelete) {
  Sample s;
  ASSERT_TRUE(InsertMenu(s.menu, 0, MF_BYPOSITION | MF_STRING, 7, u"First"));
  ASSERT_TRUE(InsertMenu(s.menu, 2, MF_BYCOMMAND | MF_STRING, 8, u"BeforeBeta"));
  EXPECT_EQ(GetMenuItemID(s.menu, 0), 7u);
  EXPECT_EQ(GetMenuItemID(s.menu, 3), 8u);
  EXPECT_EQ(GetMenuItemID(s.menu, 4), 2u);
  EXPECT_FALSE(InsertMenu(s.menu, 77, MF_BYCOMMAND | MF_STRING, 9, u"x"));  // no such command
  ASSERT_TRUE(InsertMenu(s.menu, 100, MF_BYPOSITION | MF_STRING, 9, u"Last"));  // past the end: appended
  EXPECT_EQ(GetMenuItemID(s.menu, GetMenuItemCount(s.menu) - 1), 9u);

  // The item is found by its old command 7 and gets a new command, text and state in one call, so
  // later lookups use 70.
  ASSERT_TRUE(ModifyMenu(s.menu, 7, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 70, u"Renamed"));
  EXPECT_EQ(String(s.menu, 70, MF_BYCOMMAND), u"Renamed");
  EXPECT_EQ(GetMenuState(s.menu, 70, MF_BYCOMMAND), MF_CHECKED);

  // RemoveMenu leaves the pop-up alive, DeleteMenu destroys it.
  const int subPos = 5;
  ASSERT_EQ(GetSubMenu(s.menu, subPos), s.sub);
  ASSERT_TRUE(RemoveMenu(s.menu, subPos, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(s.sub));
  // Once removed, the pop-up belongs to no menu. Attaching it again lets DeleteMenu, given the
  // last position, destroy it together with its item.
  ASSERT_TRUE(AppendMenu(s.menu, MF_POPUP, reinterpret_cast<UINT_PTR>(s.sub), u"Again"));
  ASSERT_TRUE(DeleteMenu(s.menu, GetMenuItemCount(s.menu) - 1, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(s.sub));
  EXPECT_FALSE(DeleteMenu(s.menu, 12345, MF_BYCOMMAND));
}

TEST(MenuItems, ItemInfoGetsAndSetsEveryMember) {
  Sample s;
  MENUITEMINFO set{};
  set.cbSize = sizeof(set);
  // The mask selects which members are read when setting and filled in when getting.
  set.fMask = MIIM_STRING | MIIM_DATA | MIIM_ID | MIIM_STATE;
  set.dwTypeData = const_cast<LPTSTR>(u"New text");
  set.dwItemData = 0x1234;
  set.wID = 55;
  set.fState = MFS_DEFAULT | MFS_CHECKED;
  // TRUE means that the number is a position. The item then carries command 55, and the calls
  // below find it by that command with FALSE.
  ASSERT_TRUE(SetMenuItemInfo(s.menu, 0, TRUE, &set));

  char16_t buf[5];
  MENUITEMINFO get{};
  get.cbSize = sizeof(get);
  get.fMask = MIIM_STRING | MIIM_DATA | MIIM_ID | MIIM_STATE;
  get.dwTypeData = nullptr;
  ASSERT_TRUE(GetMenuItemInfo(s.menu, 55, FALSE, &get));
  EXPECT_EQ(get.cch, 8u);  // without a buffer: the length
  get.dwTypeData = buf;
  // cch is the buffer size on the way in and the length copied on the way out, so it has to be set
  // before each call. Five units hold "New " and the terminating null.
  get.cch = 5;
  ASSERT_TRUE(GetMenuItemInfo(s.menu, 55, FALSE, &get));
  EXPECT_EQ(std::u16string(buf), u"New ");
  EXPECT_EQ(get.cch, 4u);
  EXPECT_EQ(get.dwItemData, 0x1234u);
  EXPECT_EQ(get.fState, MFS_DEFAULT | MFS_CHECKED);

  MENUITEMINFO insert{};
  insert.cbSize = sizeof(insert);
  // The item has a type, a command and data but no text, as its owner draws it.
  insert.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA;
  insert.fType = MFT_OWNERDRAW;
  insert.wID = 66;
  insert.dwItemData = 0xBEEF;
  ASSERT_TRUE(InsertMenuItem(s.menu, 1, TRUE, &insert));
  EXPECT_EQ(GetMenuState(s.menu, 66, MF_BYCOMMAND), MF_OWNERDRAW);

  // The copy differs from a request that just succeeded in its size member and is refused for
  // that.
  MENUITEMINFO wrong = get;
  wrong.cbSize = 7;
  EXPECT_FALSE(GetMenuItemInfo(s.menu, 0, TRUE, &wrong));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(MenuItems, DestroyedMenusAreStaleHandles) {
  HMENU menu = CreateMenu();
  HMENU sub = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"S"));
  ASSERT_TRUE(DestroyMenu(menu));
  // Destroying the outer menu took the pop-up with it, so both handles have to behave as stale.
  for (HMENU h : {menu, sub}) {
    EXPECT_FALSE(IsMenu(h));
    EXPECT_EQ(GetMenuItemCount(h), -1);
    EXPECT_FALSE(AppendMenu(h, MF_STRING, 1, u"x"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
  }
  EXPECT_FALSE(DestroyMenu(menu));
  HMENU other = CreateMenu();
  // A destroyed pop-up cannot be attached, and the refused call leaves no half-made item behind.
  EXPECT_FALSE(AppendMenu(other, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"gone"));
  EXPECT_EQ(GetMenuItemCount(other), 0);
  DestroyMenu(other);
}
