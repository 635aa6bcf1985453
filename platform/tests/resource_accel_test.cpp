// Accelerator tables from a resource library, turning keys into WM_COMMAND.
#include <gtest/gtest.h>

#include <vector>

#include "data/resource_ids.h"
#include "platform/kernel_module.h"
#include "platform/ui.h"
#include "uiwin_test_util.h"

namespace {

// Checks how key messages become WM_COMMAND through an accelerator table. Each test gets a freshly
// loaded library, its table and a window whose handler records the wParam of every command in
// m_commands. Keys are injected to set the modifier state, then messages go through
// TranslateAcceleratorW, either built by hand or taken from the queue. The window goes before the
// table and the library in the teardown.
class ResourceAccel : public ::testing::Test {
 protected:
  void SetUp() override {
    m_module = LoadLibraryW(u"RESOURCELIBA.DLL");
    ASSERT_NE(m_module, nullptr);
    m_table = LoadAcceleratorsW(m_module, MAKEINTRESOURCEW(IDR_SAMPLE_ACCEL));
    ASSERT_NE(m_table, nullptr);
    m_window = uiwin_test::MakeWindow(&m_handler);
    ASSERT_NE(m_window, nullptr);
  }
  void TearDown() override {
    // Injected keys stay down until they are released. A test that stopped halfway would otherwise
    // leave a modifier held for the next one.
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU, int('O'), int('S')}) vyn::InjectKey(static_cast<BYTE>(vk), false);
    DestroyWindow(m_window);
    uiwin_test::Drain();
    DestroyAcceleratorTable(m_table);
    FreeLibrary(m_module);
  }

  HMODULE m_module = nullptr;
  HACCEL m_table = nullptr;
  std::vector<WPARAM> m_commands;
  uiwin_test::Handler m_handler = [this](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == WM_COMMAND) {
      m_commands.push_back(wp);
      // A command from an accelerator has no control behind it, so lParam is zero.
      EXPECT_EQ(lp, 0);
      return 0;
    }
    return DefWindowProc(hwnd, msg, wp, lp);
  };
  HWND m_window = nullptr;
};

TEST_F(ResourceAccel, KeysMatchWithExactlyTheirModifiers) {
  struct Case {
    std::vector<BYTE> held;
    UINT message;
    WPARAM key;
    WORD command;  // 0: no match
  };
  const Case cases[] = {
      {{VK_CONTROL}, WM_KEYDOWN, 'O', ID_SAMPLE_OPEN},
      {{}, WM_KEYDOWN, 'O', 0},
      {{VK_CONTROL, VK_SHIFT}, WM_KEYDOWN, 'O', 0},
      {{VK_CONTROL, VK_SHIFT}, WM_KEYDOWN, 'S', ID_SAMPLE_SAVE},
      {{VK_CONTROL}, WM_KEYDOWN, 'S', 0},
      {{VK_CONTROL, VK_MENU}, WM_SYSKEYDOWN, 'O', 0},
      {{VK_CONTROL}, WM_KEYUP, 'O', 0},
      {{}, WM_CHAR, 'q', ID_SAMPLE_QUIT},
      {{VK_SHIFT}, WM_CHAR, 'q', ID_SAMPLE_QUIT},  // a character entry ignores shift and control
      {{}, WM_CHAR, 'Q', 0},
      {{VK_MENU}, WM_SYSCHAR, 'q', 0},  // but not alt
      {{}, WM_KEYDOWN, 'q', 0},         // a character entry is no virtual key
  };
  for (const Case& c : cases) {
    for (BYTE vk : c.held) vyn::InjectKey(vk, true);
    m_commands.clear();
    // This message is never posted. The table is matched against its type and key, together with
    // the modifiers injected above.
    MSG msg{m_window, c.message, c.key, 1, 0, {}};
    EXPECT_EQ(TranslateAcceleratorW(m_window, m_table, &msg), c.command ? 1 : 0) << c.key;
    // The high word 1 marks a command that comes from an accelerator; a menu would send 0.
    EXPECT_EQ(m_commands, c.command ? std::vector<WPARAM>{MAKEWPARAM(c.command, 1)} : std::vector<WPARAM>{})
        << c.key;
    for (BYTE vk : c.held) vyn::InjectKey(static_cast<BYTE>(vk), false);
    // The injected keys also queued messages of their own, which must not reach the next case.
    uiwin_test::Drain();
  }
}

TEST_F(ResourceAccel, AnInjectedKeyReachesTheWindowAsACommand) {
  // Keyboard messages go to the window with the focus; without it the injected keys would not
  // arrive here.
  SetFocus(m_window);
  vyn::InjectKey(VK_CONTROL, true);
  vyn::InjectKey('O', true);
  std::vector<UINT> dispatched;  // the key messages that were not translated
  MSG msg;
  ASSERT_TRUE(uiwin_test::Eventually([&] {
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // A translated message is finished. Passing it on as well would let the window handle the
      // same key twice.
      if (TranslateAcceleratorW(m_window, m_table, &msg)) continue;
      if (msg.message >= WM_KEYDOWN && msg.message <= WM_SYSCHAR) dispatched.push_back(msg.message);
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    return !m_commands.empty();
  }));
  EXPECT_EQ(m_commands, std::vector<WPARAM>{MAKEWPARAM(ID_SAMPLE_OPEN, 1)});
  // The control key went through; the key that made the command did not.
  EXPECT_EQ(dispatched, std::vector<UINT>{WM_KEYDOWN});
}

TEST_F(ResourceAccel, TablesAreSharedUntilDestroyed) {
  EXPECT_EQ(LoadAcceleratorsW(m_module, MAKEINTRESOURCEW(IDR_SAMPLE_ACCEL)), m_table);
  EXPECT_EQ(LoadAcceleratorsW(m_module, MAKEINTRESOURCEW(999)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  // The table has been loaded twice by now, in SetUp and above, yet a single destroy ends it: the
  // handle then translates nothing and cannot be destroyed again.
  ASSERT_TRUE(DestroyAcceleratorTable(m_table));
  MSG msg{m_window, WM_CHAR, 'q', 1, 0, {}};
  EXPECT_EQ(TranslateAcceleratorW(m_window, m_table, &msg), 0);
  EXPECT_FALSE(DestroyAcceleratorTable(m_table));
  HACCEL again = LoadAcceleratorsW(m_module, MAKEINTRESOURCEW(IDR_SAMPLE_ACCEL));
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, m_table);
  // Hands the new table to TearDown, which destroys whatever m_table holds.
  m_table = again;
}

}  // namespace
