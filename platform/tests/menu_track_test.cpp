// Pop-up menus and the menu bar driven by injected input on the headless display.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/kernel_threads.h"
#include "platform/ui.h"
#include "uiwin_test_util.h"

using uiwin_test::Handler;

namespace {

// A window that records the menu messages it gets; the menu loop's idle notification tells
// the input thread that the menu is up and waiting.
struct Owner {
  std::mutex lock;
  std::vector<std::pair<UINT, WPARAM>> log;  // WM_INITMENUPOPUP (menu), WM_COMMAND (id)
  std::atomic<int> idles{0};
  Handler handler = [this](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == WM_ENTERIDLE && wp == MSGF_MENU) ++idles;
    if (msg == WM_INITMENUPOPUP || msg == WM_COMMAND) {
      std::lock_guard<std::mutex> guard(lock);
      log.emplace_back(msg, msg == WM_COMMAND ? LOWORD(wp) : wp);
    }
    return DefWindowProc(hwnd, msg, wp, lp);
  };
  HWND hwnd = nullptr;

  explicit Owner(DWORD style = WS_POPUP | WS_VISIBLE, RECT r = {20, 20, 300, 220}) {
    hwnd = uiwin_test::MakeWindow(&handler, style, r, nullptr, 0, u"Menu owner");
    uiwin_test::Drain();
    SetFocus(hwnd);
  }
  ~Owner() { DestroyWindow(hwnd); }
  std::vector<std::pair<UINT, WPARAM>> Log() {
    std::lock_guard<std::mutex> guard(lock);
    return log;
  }
  // Waits (on the input thread) until the menu loop has gone idle after `seen` idles.
  bool IdleAfter(int seen) {
    return uiwin_test::Eventually([&] { return idles.load() > seen; });
  }
};

// "&Open" 101, separator, "&Save" 102 (grayed), "&Recent" pop-up {"&First" 201, "S&econd" 202},
// "E&xit" 103.
struct Sample {
  HMENU menu = CreatePopupMenu();
  HMENU recent = CreatePopupMenu();
  Sample() {
    AppendMenu(recent, MF_STRING, 201, u"&First");
    AppendMenu(recent, MF_STRING, 202, u"S&econd");
    AppendMenu(menu, MF_STRING, 101, u"&Open\tCtrl+O");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING | MF_GRAYED, 102, u"&Save");
    AppendMenu(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), u"&Recent");
    AppendMenu(menu, MF_STRING, 103, u"E&xit");
  }
  ~Sample() { DestroyMenu(menu); }
};

// Whether this program has a pop-up menu window; other programs (tests running beside this
// one) may have theirs.
bool HasOwnPopupMenuWindow() {
  bool found = false;
  EnumWindows(
      [](HWND hwnd, LPARAM lParam) -> BOOL {
        WCHAR name[16] = {};
        DWORD process = 0;
        GetWindowThreadProcessId(hwnd, &process);
        if (process == GetCurrentProcessId() && GetClassName(hwnd, name, 16) && std::u16string(name) == u"#32768")
          *reinterpret_cast<bool*>(lParam) = true;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

POINT Center(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Moves to the item of a shown menu (or menu bar) and clicks it.
bool ClickItem(HWND bar, HMENU menu, UINT position) {
  RECT r;
  if (!GetMenuItemRect(bar, menu, position, &r)) return false;
  const POINT p = Center(r);
  vyn::InjectPointer(p, MOUSEEVENTF_MOVE);
  vyn::InjectPointer(p, MOUSEEVENTF_LEFTDOWN);
  vyn::InjectPointer(p, MOUSEEVENTF_LEFTUP);
  return true;
}

void Key(BYTE vk) {
  vyn::InjectKey(vk, true);
  vyn::InjectKey(vk, false);
}

class MenuTrack : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 640, 480)); }
  void TearDown() override {
    if (input.joinable()) input.join();
    vyn::CloseDisplay();
  }
  std::thread input;
};

}  // namespace

TEST_F(MenuTrack, ClickReturnsTheCommandAfterInitMenuPopup) {
  Owner owner;
  Sample s;
  input = std::thread([&] {
    ASSERT_TRUE(owner.IdleAfter(0));
    // Hover the first item, keep a picture of the open menu, then choose "Exit".
    RECT first;
    ASSERT_TRUE(GetMenuItemRect(nullptr, s.menu, 0, &first));
    const int idles = owner.idles;
    vyn::InjectPointer(Center(first), MOUSEEVENTF_MOVE);
    ASSERT_TRUE(owner.IdleAfter(idles));
    EXPECT_EQ(vyn::FramePixel(first.left + 4, first.top + 2), GetSysColor(COLOR_HIGHLIGHT));
    const auto build = std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path();
    EXPECT_TRUE(vyn::SaveFramePng((build / "menu_popup.png").c_str()));
    EXPECT_TRUE(ClickItem(nullptr, s.menu, 4));
  });
  const BOOL chosen = TrackPopupMenu(s.menu, TPM_LEFTALIGN | TPM_RETURNCMD, 100, 60, 0, owner.hwnd, nullptr);
  input.join();
  EXPECT_EQ(chosen, 103);
  // The menu was prepared before it showed; with TPM_RETURNCMD no WM_COMMAND follows.
  uiwin_test::Drain();
  EXPECT_EQ(owner.Log(), (std::vector<std::pair<UINT, WPARAM>>{{WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(s.menu)}}));
  EXPECT_FALSE(HasOwnPopupMenuWindow());  // the pop-up is gone
}

TEST_F(MenuTrack, ChosenItemArrivesAsWmCommand) {
  Owner owner;
  Sample s;
  input = std::thread([&] {
    ASSERT_TRUE(owner.IdleAfter(0));
    EXPECT_TRUE(ClickItem(nullptr, s.menu, 2));  // grayed: nothing happens
    EXPECT_TRUE(ClickItem(nullptr, s.menu, 0));
  });
  EXPECT_TRUE(TrackPopupMenu(s.menu, TPM_LEFTALIGN, 100, 60, 0, owner.hwnd, nullptr));
  input.join();
  ASSERT_TRUE(uiwin_test::PumpUntil([&] { return owner.Log().size() == 2; }));
  EXPECT_EQ(owner.Log(), (std::vector<std::pair<UINT, WPARAM>>{{WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(s.menu)},
                                                                {WM_COMMAND, 101}}));
}

TEST_F(MenuTrack, KeyboardWalksIntoTheSubMenu) {
  Owner owner;
  Sample s;
  input = std::thread([&] {
    ASSERT_TRUE(owner.IdleAfter(0));
    int idles = owner.idles;
    // Down: "Open"; down: the separator is skipped and the grayed "Save" is highlighted; down:
    // "Recent"; right opens it on its first item; down, enter: "Second".
    for (BYTE vk : {VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT}) Key(vk);
    ASSERT_TRUE(owner.IdleAfter(idles));
    ASSERT_TRUE(uiwin_test::Eventually([&] { RECT r; return GetMenuItemRect(nullptr, s.recent, 0, &r) != 0; }));
    Key(VK_DOWN);
    Key(VK_RETURN);
  });
  const BOOL chosen = TrackPopupMenu(s.menu, TPM_RETURNCMD, 100, 60, 0, owner.hwnd, nullptr);
  input.join();
  EXPECT_EQ(chosen, 202);
  EXPECT_EQ(owner.Log(), (std::vector<std::pair<UINT, WPARAM>>{{WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(s.menu)},
                                                                {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(s.recent)}}));
}

TEST_F(MenuTrack, MnemonicChoosesAndEscapeOrAClickOutsideDismisses) {
  Owner owner;
  Sample s;
  struct Case {
    const char* what;
    std::function<void()> act;
    BOOL expected;
  } cases[] = {
      {"mnemonic", [] { Key('X'); }, 103},
      {"escape", [] { Key(VK_ESCAPE); }, 0},
      {"click outside", [] {
         vyn::InjectPointer(POINT{600, 460}, MOUSEEVENTF_LEFTDOWN);
         vyn::InjectPointer(POINT{600, 460}, MOUSEEVENTF_LEFTUP);
       }, 0},
  };
  for (const Case& c : cases) {
    const int idles = owner.idles;
    input = std::thread([&] {
      ASSERT_TRUE(owner.IdleAfter(idles));
      c.act();
    });
    EXPECT_EQ(TrackPopupMenu(s.menu, TPM_RETURNCMD, 100, 60, 0, owner.hwnd, nullptr), c.expected) << c.what;
    input.join();
  }
  uiwin_test::Drain();
  for (const auto& entry : owner.Log()) EXPECT_NE(entry.first, static_cast<UINT>(WM_COMMAND));
}

TEST_F(MenuTrack, NoNotifySendsTheOwnerNothing) {
  Owner owner;
  Sample s;
  input = std::thread([&] {
    RECT r;
    ASSERT_TRUE(uiwin_test::Eventually([&] { return GetMenuItemRect(nullptr, s.menu, 0, &r) != 0; }));
    EXPECT_TRUE(ClickItem(nullptr, s.menu, 0));
  });
  EXPECT_EQ(TrackPopupMenu(s.menu, TPM_RETURNCMD | TPM_NONOTIFY, 100, 60, 0, owner.hwnd, nullptr), 101);
  input.join();
  uiwin_test::Drain();
  EXPECT_TRUE(owner.Log().empty());
  EXPECT_EQ(owner.idles.load(), 0);
}

TEST_F(MenuTrack, MenuBarClickReachesWmCommand) {
  Owner owner(WS_OVERLAPPEDWINDOW | WS_VISIBLE, {20, 20, 320, 220});
  RECT before;
  GetClientRect(owner.hwnd, &before);
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 101, u"&Open");
  AppendMenu(file, MF_STRING, 102, u"E&xit");
  AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
  AppendMenu(bar, MF_STRING, 300, u"&About");
  ASSERT_TRUE(SetMenu(owner.hwnd, bar));
  EXPECT_EQ(GetMenu(owner.hwnd), bar);
  RECT after;
  GetClientRect(owner.hwnd, &after);
  EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));  // the bar takes from the client area
  uiwin_test::Drain();
  RECT item;
  ASSERT_TRUE(GetMenuItemRect(owner.hwnd, bar, 1, &item));
  EXPECT_EQ(vyn::FramePixel(item.right + 5, item.top + 2), GetSysColor(COLOR_MENU));

  // Click "File", then "Exit" in its pop-up.
  input = std::thread([&] {
    EXPECT_TRUE(ClickItem(owner.hwnd, bar, 0));
    ASSERT_TRUE(owner.IdleAfter(0));
    EXPECT_TRUE(ClickItem(nullptr, file, 1));
  });
  ASSERT_TRUE(uiwin_test::PumpUntil([&] { return owner.Log().size() == 2; }));
  input.join();
  EXPECT_EQ(owner.Log(), (std::vector<std::pair<UINT, WPARAM>>{{WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file)},
                                                                {WM_COMMAND, 102}}));

  // A command item on the bar itself, and F10 with the keyboard.
  EXPECT_TRUE(ClickItem(owner.hwnd, bar, 1));
  ASSERT_TRUE(uiwin_test::PumpUntil([&] { return owner.Log().size() == 3; }));
  EXPECT_EQ(owner.Log().back(), (std::pair<UINT, WPARAM>{WM_COMMAND, 300}));
  const int idles = owner.idles;
  input = std::thread([&] {
    Key(VK_F10);
    ASSERT_TRUE(owner.IdleAfter(idles));
    for (BYTE vk : {VK_DOWN, VK_RETURN}) Key(vk);  // opens "File" on "Open", then chooses it
  });
  ASSERT_TRUE(uiwin_test::PumpUntil([&] { return owner.Log().size() == 5; }));
  EXPECT_EQ(owner.Log().back(), (std::pair<UINT, WPARAM>{WM_COMMAND, 101}));
  // The menu bar goes with its window.
  DestroyWindow(owner.hwnd);
  EXPECT_FALSE(IsMenu(bar));
  EXPECT_FALSE(IsMenu(file));
}
