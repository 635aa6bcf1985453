// The command screens' push button: the notifications of mouse and keyboard, two-handed
// operation of a key-bound button, latching, disabling, the dialog answers and the face it
// paints.
#include "vynor/Energy/Torvbutton.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../Projekt/tests/TestMainWindow.h"
#include "platform/afx_gdi.h"

namespace {

constexpr int kId = 77;
// The window procedure is a plain function without access to the fixture, so what it receives goes
// into globals that SetUp empties.
std::vector<std::pair<WORD, WORD>> g_commands;  // (id, code)
std::vector<WPARAM> g_nextControl;

// Both messages are recorded and answered here, so neither reaches DefWindowProc. The command's
// low word is the control id, the high word the notification code.
LRESULT CALLBACK ParentProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg == WM_COMMAND) {
    g_commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
    return 0;
  }
  if (nMsg == WM_NEXTDLGCTL) {
    g_nextControl.push_back(wParam);
    return 0;
  }
  return DefWindowProc(hWnd, nMsg, wParam, lParam);
}

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

class TorvbuttonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs before each test, so registering has to succeed when the class is already there.
    // Without the class CreateWindowEx could not make a button.
    ASSERT_TRUE(RegisterTorvbutton(nullptr));
    g_commands.clear();
    g_nextControl.clear();
  }
  // The button is 60 by 30 pixels, so in its own coordinates (5, 5) lies inside and (100, 5)
  // outside. For a child window the menu argument carries the control id.
  HWND Button(DWORD dwStyle, const char16_t* pszText = u"&Go") {
    HWND hButton = CreateWindowEx(0, TORVBUTTON_CLASS, pszText, WS_CHILD | WS_VISIBLE | dwStyle, 10, 10, 60, 30,
                                  parent.wnd().GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(kId)),
                                  nullptr, nullptr);
    EXPECT_NE(hButton, nullptr);
    buttons.push_back(hButton);
    return hButton;
  }
  void TearDown() override {
    // The buttons are children of the parent window and are destroyed before the fixture's parent
    // member is.
    for (HWND hButton : buttons) DestroyWindow(hButton);
  }
  using Commands = std::vector<std::pair<WORD, WORD>>;

  projekt_test::TestMainWindow parent{u"TorvParent", ParentProc};
  std::vector<HWND> buttons;
};

}  // namespace

TEST_F(TorvbuttonTest, TheMouseGivesTheCommandsTheStyleAsksFor) {
  struct Case {
    const char* name;
    DWORD dwStyle;
    LPARAM moveTo;  // 0: no move
    // The codes 0x201 and 0x202 are the numbers of WM_LBUTTONDOWN and WM_LBUTTONUP, and code 0 is
    // the click. With both notifications on, the release is reported before the click.
    Commands commands;
  };
  const Case cases[] = {
      {"plain", 0, 0, {{kId, 0}}},
      {"press and release notified", TORVBUTTON_NOTIFY_PRESS | TORVBUTTON_NOTIFY_RELEASE, 0,
       {{kId, 0x201}, {kId, 0x202}, {kId, 0}}},
      {"release notified", TORVBUTTON_NOTIFY_RELEASE, 0, {{kId, 0x202}, {kId, 0}}},
      {"left while held", 0, At(100, 5), {}},
      {"left while held, both notified", TORVBUTTON_NOTIFY_PRESS | TORVBUTTON_NOTIFY_RELEASE, At(100, 5),
       {{kId, 0x201}, {kId, 0x202}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_commands.clear();
    HWND hButton = Button(c.dwStyle);
    SendMessage(hButton, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    if (c.moveTo != 0) SendMessage(hButton, WM_MOUSEMOVE, MK_LBUTTON, c.moveTo);
    // The mouse comes up inside the button in all cases. After the move to (100, 5) it is
    // therefore the leaving that loses the click, while a release notification is still due.
    SendMessage(hButton, WM_LBUTTONUP, 0, At(5, 5));
    EXPECT_EQ(g_commands, c.commands);
  }
}

TEST_F(TorvbuttonTest, AKeyBoundButtonGivesItsCommandOnlyWithTheKeyWhileTheMouseHoldsIt) {
  HWND hButton = Button(0);
  // From here on a click needs both hands: the mouse holding the button and the bound key.
  EXPECT_EQ(SendMessage(hButton, TORVBUTTON_BIND_KEY, 'K', 0), 1);
  // The mouse alone gives nothing.
  SendMessage(hButton, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  SendMessage(hButton, WM_LBUTTONUP, 0, At(5, 5));
  EXPECT_TRUE(g_commands.empty());
  // The key alone gives nothing either.
  SendMessage(hButton, WM_KEYDOWN, 'K', 0);
  SendMessage(hButton, WM_KEYUP, 'K', 0);
  EXPECT_TRUE(g_commands.empty());
  // Mouse down, then the key down and up: one command.
  SendMessage(hButton, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  SendMessage(hButton, WM_KEYDOWN, 'K', 0);
  SendMessage(hButton, WM_KEYUP, 'K', 0);
  SendMessage(hButton, WM_LBUTTONUP, 0, At(5, 5));
  EXPECT_EQ(g_commands, (Commands{{kId, 0}}));
  // Unbound, the mouse gives the command again.
  g_commands.clear();
  // Key 0 removes the binding.
  SendMessage(hButton, TORVBUTTON_BIND_KEY, 0, 0);
  SendMessage(hButton, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  SendMessage(hButton, WM_LBUTTONUP, 0, At(5, 5));
  EXPECT_EQ(g_commands, (Commands{{kId, 0}}));
}

TEST_F(TorvbuttonTest, TheKeyboardClicksUnlessTheButtonIsLatchedOrDisabled) {
  struct Case {
    const char* name;
    UINT nMsg;
    // The mnemonic G comes from the ampersand in the default text "&Go", and it works with and
    // without Alt.
    WPARAM wKey;
    bool bLatched, bDisabled;
    size_t nCommands;
  };
  const Case cases[] = {
      {"Enter", WM_KEYUP, VK_RETURN, false, false, 1},
      {"mnemonic", WM_KEYUP, 'G', false, false, 1},
      {"mnemonic with Alt", WM_SYSKEYUP, 'G', false, false, 1},
      {"another key", WM_KEYUP, 'X', false, false, 0},
      {"Enter on a latched button", WM_KEYUP, VK_RETURN, true, false, 0},
      {"mnemonic on a latched button", WM_SYSKEYUP, 'G', true, false, 0},
      {"Enter on a disabled button", WM_KEYUP, VK_RETURN, false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_commands.clear();
    HWND hButton = Button(0);
    // A wParam of 1 latches the button; the lParam is the text colour it then shows.
    if (c.bLatched) SendMessage(hButton, GetTorvbuttonRasterMessage(), 1, RGB(255, 0, 0));
    // The message is sent directly instead of calling EnableWindow, so the refusal of the key
    // comes from the button's own handling of WM_ENABLE.
    if (c.bDisabled) SendMessage(hButton, WM_ENABLE, FALSE, 0);
    SendMessage(hButton, c.nMsg, c.wKey, 0);
    EXPECT_EQ(g_commands.size(), c.nCommands);
  }
  // Space presses on the key going down and releases on it going up.
  g_commands.clear();
  HWND hButton = Button(0);
  SendMessage(hButton, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_TRUE(g_commands.empty());
  SendMessage(hButton, WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(g_commands, (Commands{{kId, 0}}));
}

TEST_F(TorvbuttonTest, TabAndTheArrowsMoveTheDialogFocusAndTheAnswersAreTheButtons) {
  HWND hButton = Button(0);
  SendMessage(hButton, WM_KEYDOWN, VK_TAB, 0);
  ASSERT_EQ(g_nextControl.size(), 1u);
  // A wParam of 0 asks the dialog for the next control.
  EXPECT_EQ(g_nextControl[0], 0u);
  SendMessage(hButton, WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(g_nextControl.size(), 2u);
  // 0x24 is DLGC_UNDEFPUSHBUTTON with DLGC_WANTALLKEYS. The second flag makes a dialog pass keys
  // such as Tab and the arrows to the button, which then has to move the focus itself.
  EXPECT_EQ(SendMessage(hButton, WM_GETDLGCODE, 0, 0), 0x24);
  EXPECT_EQ(SendMessage(hButton, TORVBUTTON_QUERY, 0, 0), 1);
  EXPECT_EQ(SendMessage(hButton, WM_SIZE, 0, 0), 1);
  EXPECT_NE(GetTorvbuttonColourMessage(), 0u);
  // Windows gives the same number for the same text, so these strings are the contract with
  // whoever sends the messages; changing one cuts the sender off.
  EXPECT_EQ(GetTorvbuttonColourMessage(), RegisterWindowMessage(u"TORVButtonFarbeinstellung"));
  EXPECT_EQ(GetTorvbuttonRasterMessage(), RegisterWindowMessage(u"TORVButtonRasterMsg"));
  EXPECT_TRUE(g_commands.empty());
}

TEST_F(TorvbuttonTest, TheFacePaintsInItsOwnColoursAndALatchedButtonInItsLatchedTextColour) {
  constexpr COLORREF kFace = RGB(0, 200, 0);
  constexpr COLORREF kText = RGB(0, 0, 255);
  constexpr COLORREF kLatchedText = RGB(255, 0, 0);
  struct Case {
    bool bLatched;
    COLORREF expected, absent;
  };
  for (const Case& c : {Case{false, kText, kLatchedText}, Case{true, kLatchedText, kText}}) {
    SCOPED_TRACE(c.bLatched);
    HWND hButton = Button(0, u"MMMM");
    // The wParam is the text colour and the lParam the face colour.
    SendMessage(hButton, GetTorvbuttonColourMessage(), kText, kFace);
    if (c.bLatched) SendMessage(hButton, GetTorvbuttonRasterMessage(), 1, kLatchedText);
    // The paint has to happen before the pixels are read, and UpdateWindow carries it out at once
    // instead of leaving it in the queue.
    UpdateWindow(hButton);
    HDC hdc = GetDC(hButton);
    int nExpected = 0, nAbsent = 0;
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 60; ++x) {
        const COLORREF pixel = GetPixel(hdc, x, y);
        // The comparison is exact, so blended pixels at the edges of the letters count for neither
        // colour.
        nExpected += pixel == c.expected;
        nAbsent += pixel == c.absent;
      }
    }
    EXPECT_EQ(GetPixel(hdc, 4, 4), kFace);
    ReleaseDC(hButton, hdc);
    EXPECT_GT(nExpected, 0);
    // The latched colour replaces the normal one entirely; a single pixel of the other colour
    // fails the test.
    EXPECT_EQ(nAbsent, 0);
  }
}
