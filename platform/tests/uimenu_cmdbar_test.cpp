// The command bar on the headless display: its place and menus, and its menu opened and chosen
// with injected pointer and key input, drawn where the pixels are read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "../ui/MenuDraw.h"
#include "data/resource_ids.h"
#include "platform/kernel_module.h"
#include "platform/ui.h"
#include "uictl_cc_test_util.h"

namespace {

using uictl_cc_test::ScreenshotPath;

constexpr COLORREF kOwnerDrawn = RGB(200, 30, 40);

// A main window with a command bar whose menu has the pop-up "File" {"Open" 101, "Close" 102},
// the command "Run" 200 and the grayed command "Locked" 300. It records the menu messages it
// gets; each time the menu loop goes idle it runs the next step of `steps` (and closes the
// menu when none is left, so that a test never hangs on an open menu).
struct Main {
  Main() {
    handler = [this](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      switch (m) {
        case WM_COMMAND:
          log.push_back("command " + std::to_string(LOWORD(wp)));
          return 0;
        case WM_INITMENUPOPUP:
          log.push_back(reinterpret_cast<HMENU>(wp) == file ? "init File" : "init other");
          return 0;
        case WM_MEASUREITEM: {
          auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
          if (!ownerDraw || mis->CtlType != ODT_MENU) break;
          log.push_back("measure " + std::to_string(mis->itemID));
          mis->itemWidth = 60;
          mis->itemHeight = 22;
          return TRUE;
        }
        case WM_DRAWITEM: {
          auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
          if (!ownerDraw || dis->CtlType != ODT_MENU) break;
          HBRUSH brush = CreateSolidBrush(kOwnerDrawn);
          FillRect(dis->hDC, &dis->rcItem, brush);
          DeleteObject(brush);
          return TRUE;
        }
        case WM_ENTERIDLE:
          if (wp != MSGF_MENU) break;
          if (next < steps.size()) {
            steps[next++]();
          } else {
            leftOpen = true;
            EndMenu();
          }
          return 0;
        default:
          break;
      }
      return DefWindowProc(h, m, wp, lp);
    };
    hwnd = uiwin_test::MakeWindow(&handler, WS_POPUP | WS_VISIBLE, {20, 30, 340, 230});
    file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 101, u"&Open");
    AppendMenu(file, MF_STRING, 102, u"&Close");
    menu = CreateMenu();
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
    AppendMenu(menu, MF_STRING, 200, u"&Run");
    AppendMenu(menu, MF_STRING | MF_GRAYED, 300, u"&Locked");
    bar = CommandBar_Create(nullptr, hwnd, -1);
    uiwin_test::Drain();
    SetFocus(hwnd);
  }
  ~Main() {
    DestroyWindow(hwnd);
    DestroyMenu(menu);
  }
  void Install() {
    ASSERT_TRUE(CommandBar_InsertMenubarEx(bar, nullptr, reinterpret_cast<LPTSTR>(menu), 0));
    uiwin_test::Drain();
  }
  // A top-level item's rectangle on the screen.
  RECT Item(int index) const {
    RECT client;
    GetClientRect(bar, &client);
    client.bottom -= 1;  // the line under the bar
    RECT r = vyn::LayoutBar(hwnd, menu, vyn::MenuSnapshot(menu), client)[index];
    MapWindowPoints(bar, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
  // Whether the bar shows the item highlighted (a corner of it in the highlight colour).
  bool Hot(int index) const {
    const RECT r = Item(index);
    return vyn::FramePixel(r.left + 2, r.top + 2) == GetSysColor(COLOR_HIGHLIGHT);
  }

  uiwin_test::Handler handler;
  std::vector<std::function<void()>> steps;
  std::size_t next = 0;
  bool leftOpen = false;
  bool ownerDraw = false;
  std::vector<std::string> log;
  HWND hwnd = nullptr;
  HWND bar = nullptr;
  HMENU menu = nullptr;
  HMENU file = nullptr;
};

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// A click at a screen point, queued whole: the menu loop that the press starts reads the
// release.
void Click(POINT p) {
  vyn::InjectPointer(p, MOUSEEVENTF_MOVE);
  vyn::InjectPointer(p, MOUSEEVENTF_LEFTDOWN);
  vyn::InjectPointer(p, MOUSEEVENTF_LEFTUP);
}

void Key(BYTE vk) {
  vyn::InjectKey(vk, true);
  vyn::InjectKey(vk, false);
}

class CommandBarTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 640, 480)); }
  void TearDown() override { vyn::CloseDisplay(); }
};

TEST_F(CommandBarTest, SpansTheTopOfItsParentAndHoldsTheMenu) {
  Main m;
  ASSERT_NE(m.bar, nullptr);
  EXPECT_EQ(GetParent(m.bar), m.hwnd);
  EXPECT_EQ(GetDlgCtrlID(m.bar), -1);
  EXPECT_EQ(CommandBar_Height(m.bar), CMDBAR_HEIGHT);
  RECT r, parent;
  GetWindowRect(m.bar, &r);
  GetWindowRect(m.hwnd, &parent);
  EXPECT_EQ(r.left, parent.left);
  EXPECT_EQ(r.top, parent.top);
  EXPECT_EQ(r.right - r.left, 320);
  EXPECT_TRUE(CommandBar_IsVisible(m.bar));
  EXPECT_EQ(CommandBar_GetMenu(m.bar, 0), nullptr);

  m.Install();
  EXPECT_EQ(CommandBar_GetMenu(m.bar, 0), m.menu);
  EXPECT_TRUE(CommandBar_DrawMenuBar(m.bar, 0));
  // Not a menu, another button index, not a command bar: refused, the menu stays.
  EXPECT_FALSE(CommandBar_InsertMenubarEx(m.bar, nullptr, reinterpret_cast<LPTSTR>(m.hwnd), 0));
  EXPECT_FALSE(CommandBar_InsertMenubarEx(m.bar, nullptr, reinterpret_cast<LPTSTR>(m.menu), 1));
  EXPECT_FALSE(CommandBar_InsertMenubarEx(m.hwnd, nullptr, reinterpret_cast<LPTSTR>(m.menu), 0));
  EXPECT_FALSE(CommandBar_DrawMenuBar(m.bar, 1));
  EXPECT_EQ(CommandBar_GetMenu(m.bar, 1), nullptr);
  EXPECT_EQ(CommandBar_GetMenu(m.bar, 0), m.menu);
  // Null leaves an empty bar; installing again brings the menu back.
  EXPECT_TRUE(CommandBar_InsertMenubarEx(m.bar, nullptr, nullptr, 0));
  EXPECT_EQ(CommandBar_GetMenu(m.bar, 0), nullptr);
  m.Install();
  EXPECT_EQ(CommandBar_GetMenu(m.bar, 0), m.menu);

  EXPECT_TRUE(CommandBar_Show(m.bar, FALSE));
  EXPECT_FALSE(CommandBar_IsVisible(m.bar));
  CommandBar_Destroy(m.bar);
  EXPECT_FALSE(IsWindow(m.bar));
  EXPECT_TRUE(IsMenu(m.menu));  // the caller's menu outlives the bar
  EXPECT_EQ(CommandBar_Height(m.bar), 0);
}

// Menus from a module's resources belong to the bar: replaced or with the bar, they go.
TEST_F(CommandBarTest, LoadsMenusFromAModulesResources) {
  HMODULE library = LoadLibraryW(u"RESOURCELIBA.DLL");
  ASSERT_NE(library, nullptr);
  Main m;
  struct Case {
    std::function<BOOL()> insert;
    std::u16string first;  // the first top-level item's text
  } cases[] = {
      {[&] { return CommandBar_InsertMenubar(m.bar, library, IDR_SAMPLE_MENU, 0); }, u"&File"},
      {[&] { return CommandBar_InsertMenubarEx(m.bar, library, const_cast<LPTSTR>(u"dialog_menu"), 0); }, u"&Run"},
      {[&] {
         return CommandBar_InsertMenubarEx(m.bar, library, const_cast<LPTSTR>(MAKEINTRESOURCE(IDR_SAMPLE_MENU)), 0);
       },
       u"&File"},
  };
  HMENU before = nullptr;
  for (const Case& c : cases) {
    ASSERT_TRUE(c.insert());
    HMENU loaded = CommandBar_GetMenu(m.bar, 0);
    ASSERT_NE(loaded, nullptr);
    char16_t text[32] = {};
    GetMenuString(loaded, 0, text, 32, MF_BYPOSITION);
    EXPECT_EQ(std::u16string(text), c.first);
    if (before) {
      EXPECT_FALSE(IsMenu(before));  // the bar's earlier menu is gone
    }
    before = loaded;
  }
  // A menu the module does not have: refused, the bar keeps its menu.
  EXPECT_FALSE(CommandBar_InsertMenubar(m.bar, library, 999, 0));
  EXPECT_EQ(CommandBar_GetMenu(m.bar, 0), before);
  // A caller's menu takes the place of the bar's own, which goes.
  m.Install();
  EXPECT_FALSE(IsMenu(before));
  ASSERT_TRUE(CommandBar_InsertMenubar(m.bar, library, IDR_SAMPLE_MENU, 0));
  before = CommandBar_GetMenu(m.bar, 0);
  EXPECT_TRUE(IsMenu(m.menu));
  CommandBar_Destroy(m.bar);
  EXPECT_FALSE(IsMenu(before));
  FreeLibrary(library);
}

TEST_F(CommandBarTest, ClicksOpenPopupsAndSendCommandsToTheParent) {
  Main m;
  m.Install();
  EXPECT_EQ(vyn::FramePixel(m.Item(0).left + 2, m.Item(0).top + 2), GetSysColor(COLOR_BTNFACE));
  // A command on the bar itself; a grayed one sends nothing (Esc leaves the menu).
  Click(Centre(m.Item(1)));
  uiwin_test::Drain();
  m.steps = {[] { Key(VK_ESCAPE); }};
  Click(Centre(m.Item(2)));
  uiwin_test::Drain();
  EXPECT_EQ(m.log, std::vector<std::string>{"command 200"});

  // The pop-up opens below its item, which the bar shows highlighted; a click chooses "Close".
  m.log.clear();
  m.next = 0;
  m.steps = {[&] {
    EXPECT_TRUE(m.Hot(0));
    EXPECT_FALSE(m.Hot(1));
    RECT open, close;
    ASSERT_TRUE(GetMenuItemRect(nullptr, m.file, 0, &open));
    ASSERT_TRUE(GetMenuItemRect(nullptr, m.file, 1, &close));
    EXPECT_GE(open.top, m.Item(0).bottom);
    EXPECT_LE(open.left - m.Item(0).left, 4);
    vyn::InjectPointer(Centre(open), MOUSEEVENTF_MOVE);
  }, [&] {
    RECT open;
    ASSERT_TRUE(GetMenuItemRect(nullptr, m.file, 0, &open));
    EXPECT_EQ(vyn::FramePixel(open.left + 4, open.top + 2), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_TRUE(vyn::SaveFramePng(ScreenshotPath("command_bar.png").c_str()));
    RECT close;
    ASSERT_TRUE(GetMenuItemRect(nullptr, m.file, 1, &close));
    Click(Centre(close));
  }};
  Click(Centre(m.Item(0)));
  uiwin_test::Drain();
  EXPECT_FALSE(m.leftOpen);
  EXPECT_EQ(m.log, (std::vector<std::string>{"init File", "command 102"}));
  EXPECT_FALSE(m.Hot(0));  // the bar is plain again
}

TEST_F(CommandBarTest, TheKeyboardOpensTheMenuFromTheParent) {
  Main m;
  m.Install();
  // F10 highlights the first item; the arrows walk the bar and open the pop-up on its first
  // item; Enter chooses the one below it.
  m.steps = {[&] {
               EXPECT_TRUE(m.Hot(0));
               Key(VK_RIGHT);
             },
             [&] {
               EXPECT_TRUE(m.Hot(1));
               EXPECT_FALSE(m.Hot(0));
               Key(VK_LEFT);
             },
             [&] {
               EXPECT_TRUE(m.Hot(0));
               Key(VK_DOWN);
             },
             [&] {
               Key(VK_DOWN);
               Key(VK_RETURN);
             }};
  Key(VK_F10);
  uiwin_test::Drain();
  EXPECT_FALSE(m.leftOpen);
  EXPECT_EQ(m.log, (std::vector<std::string>{"init File", "command 102"}));

  // Alt alone, then Enter on "Run" after a step to the right.
  m.log.clear();
  m.next = 0;
  m.steps = {[] {
    Key(VK_RIGHT);
    Key(VK_RETURN);
  }};
  Key(VK_MENU);
  uiwin_test::Drain();
  EXPECT_FALSE(m.leftOpen);
  EXPECT_EQ(m.log, std::vector<std::string>{"command 200"});

  // Without a menu, or with the bar hidden, the keys open nothing.
  for (const auto& hide : std::vector<std::function<void()>>{
           [&] { CommandBar_InsertMenubarEx(m.bar, nullptr, nullptr, 0); },
           [&] {
             m.Install();
             CommandBar_Show(m.bar, FALSE);
           }}) {
    hide();
    m.next = 0;
    m.steps.clear();
    Key(VK_F10);
    uiwin_test::Drain();
    EXPECT_FALSE(m.leftOpen);
  }
}

// The parent measures and draws owner-drawn items, in the bar and in the pop-up, which
// WM_INITMENUPOPUP prepares before they are measured.
TEST_F(CommandBarTest, OwnerDrawnItemsGoToTheParent) {
  Main m;
  m.ownerDraw = true;
  ModifyMenu(m.menu, 0, MF_BYPOSITION | MF_POPUP | MF_OWNERDRAW, reinterpret_cast<UINT_PTR>(m.file), nullptr);
  m.Install();
  const RECT item = m.Item(0);
  EXPECT_EQ(item.right - item.left, 60);
  EXPECT_EQ(vyn::FramePixel(item.left + 1, item.top + 1), kOwnerDrawn);
  EXPECT_EQ(vyn::FramePixel(item.right + 1, item.top + 1), GetSysColor(COLOR_BTNFACE));
  m.steps = {[&] {
    RECT open;
    ASSERT_TRUE(GetMenuItemRect(nullptr, m.file, 0, &open));
    EXPECT_EQ(vyn::FramePixel(open.left + 4, open.top + 4), kOwnerDrawn);
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  }};
  m.log.clear();
  // The init message fills the pop-up with an owner-drawn item before it is measured.
  m.handler = [old = m.handler, &m](HWND h, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == WM_INITMENUPOPUP && GetMenuItemCount(m.file) == 2)
      InsertMenu(m.file, 0, MF_BYPOSITION | MF_OWNERDRAW, 150, nullptr);
    return old(h, msg, wp, lp);
  };
  Click(Centre(item));
  uiwin_test::Drain();
  EXPECT_FALSE(m.leftOpen);
  const auto init = std::find(m.log.begin(), m.log.end(), "init File");
  const auto measure = std::find(m.log.begin(), m.log.end(), "measure 150");
  EXPECT_TRUE(init < measure && measure != m.log.end());
}

}  // namespace
