/*
 * Drives a command bar with a menu through injected clicks and keys and looks at what its parent
 * window receives. The fixture builds the parent, the menu and an empty bar; each test inserts the
 * menu itself. Commands and opened pop-ups are recorded by the parent's handler, and a one-time
 * callback feeds keys to a pop-up while its menu loop is running.
 */
#include <gtest/gtest.h>

#include <vector>

#include "../ui/MenuDraw.h"
#include "platform/ui_menu.h"
#include "uictl_cc_test_util.h"

namespace {

using uictl_cc_test::Click;

// A main window with a command bar whose menu bar has a pop-up, a plain command and a grayed
// command; it records its commands and opened pop-ups.
struct Fixture {
  Fixture() {
    // Captures this, so a Fixture must stay where it was built. It is assigned before MakeWindow
    // because the window starts sending messages during creation.
    handler = [this](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == WM_COMMAND) commands.push_back(LOWORD(wp));
      if (m == WM_INITMENUPOPUP) popups.push_back(reinterpret_cast<HMENU>(wp));
      if (m == WM_ENTERIDLE && onIdle) {
        // The callback is moved out and cleared before it runs, so another WM_ENTERIDLE, even one
        // that arrives during the call, cannot inject the keys twice.
        auto once = std::move(onIdle);
        onIdle = nullptr;
        once();
      }
      return DefWindowProc(h, m, wp, lp);
    };
    main = uiwin_test::MakeWindow(&handler, WS_POPUP | WS_VISIBLE, {0, 0, 320, 200});
    file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 101, u"&Open");
    AppendMenu(file, MF_STRING, 102, u"&Close");
    menu = CreateMenu();
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
    AppendMenu(menu, MF_STRING, 200, u"&Run");
    AppendMenu(menu, MF_STRING | MF_GRAYED, 300, u"&Locked");
    bar = CommandBar_Create(nullptr, main, -1);
  }
  ~Fixture() {
    DestroyWindow(main);
    // Destroys the pop-up as well, since it is attached as a submenu; destroying file separately
    // would free it twice.
    DestroyMenu(menu);
  }
  // The centre of a top-level item in the bar.
  POINT ItemCentre(int index) const {
    RECT client;
    GetClientRect(bar, &client);
    client.bottom -= 1;
    // Asks the layout function for the rectangles instead of fixing coordinates, so the clicks
    // follow the widths of the item texts.
    const RECT r = vyn::LayoutBar(vyn::MenuSnapshot(menu), client)[index];
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }

  uiwin_test::Handler handler;
  std::function<void()> onIdle;
  std::vector<WORD> commands;
  std::vector<HMENU> popups;
  HWND main = nullptr;
  HWND bar = nullptr;
  HMENU menu = nullptr;
  HMENU file = nullptr;
};

TEST(UiCtlCcCommandBar, SpansTheTopOfItsParentAndHoldsTheMenu) {
  Fixture f;
  ASSERT_NE(f.bar, nullptr);
  EXPECT_EQ(GetDlgCtrlID(f.bar), -1);
  EXPECT_EQ(CommandBar_Height(f.bar), CMDBAR_HEIGHT);
  RECT r;
  GetWindowRect(f.bar, &r);
  EXPECT_EQ(r.right - r.left, 320);
  EXPECT_EQ(CommandBar_GetMenu(f.bar, 0), nullptr);
  // With a null instance the name parameter carries a menu handle, hence the cast.
  EXPECT_TRUE(CommandBar_InsertMenubarEx(f.bar, nullptr, reinterpret_cast<LPTSTR>(f.menu), 0));
  EXPECT_EQ(CommandBar_GetMenu(f.bar, 0), f.menu);
  EXPECT_TRUE(CommandBar_DrawMenuBar(f.bar, 0));
  // Not a menu, a menu from a module, another button index, not a command bar: refused.
  EXPECT_FALSE(CommandBar_InsertMenubarEx(f.bar, nullptr, reinterpret_cast<LPTSTR>(f.main), 0));
  EXPECT_FALSE(CommandBar_InsertMenubarEx(f.bar, reinterpret_cast<HINSTANCE>(0x10000), nullptr, 0));
  EXPECT_FALSE(CommandBar_InsertMenubarEx(f.bar, nullptr, reinterpret_cast<LPTSTR>(f.menu), 1));
  EXPECT_FALSE(CommandBar_InsertMenubarEx(f.main, nullptr, reinterpret_cast<LPTSTR>(f.menu), 0));
  // The four refused calls must have left the inserted menu in place.
  EXPECT_EQ(CommandBar_GetMenu(f.bar, 0), f.menu);
  // An empty menu bar.
  EXPECT_TRUE(CommandBar_InsertMenubarEx(f.bar, nullptr, nullptr, 0));
  EXPECT_EQ(CommandBar_GetMenu(f.bar, 0), nullptr);
  EXPECT_TRUE(CommandBar_Show(f.bar, FALSE));
  EXPECT_FALSE(CommandBar_IsVisible(f.bar));
  CommandBar_Destroy(f.bar);
  EXPECT_FALSE(IsWindow(f.bar));
}

TEST(UiCtlCcCommandBar, ClickingItemsSendsTheirCommandsToTheParent) {
  Fixture f;
  CommandBar_InsertMenubarEx(f.bar, nullptr, reinterpret_cast<LPTSTR>(f.menu), 0);
  uiwin_test::Drain();
  const POINT run = f.ItemCentre(1);
  Click(f.bar, run.x, run.y);
  const POINT locked = f.ItemCentre(2);
  Click(f.bar, locked.x, locked.y);
  // Only the plain command arrives; the click on the grayed item sends nothing.
  EXPECT_EQ(f.commands, std::vector<WORD>{200});

  // The pop-up opens below its item; the second entry is chosen with the keys.
  f.onIdle = [] {
    vyn::InjectKey(VK_DOWN, true);
    vyn::InjectKey(VK_DOWN, false);
    vyn::InjectKey(VK_DOWN, true);
    vyn::InjectKey(VK_DOWN, false);
    vyn::InjectKey(VK_RETURN, true);
    vyn::InjectKey(VK_RETURN, false);
  };
  const POINT file = f.ItemCentre(0);
  Click(f.bar, file.x, file.y);
  uiwin_test::Drain();
  EXPECT_EQ(f.popups, std::vector<HMENU>{f.file});
  EXPECT_EQ(f.commands, (std::vector<WORD>{200, 102}));
}

}  // namespace
