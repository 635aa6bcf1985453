// The keys of the on-screen keyboards: scan codes to virtual keys by keyboard language, the key
// captions, and a keyboard screen's key presses as the key messages that reach the focus window,
// with the latches, the application's Caps flag, the numeric pad and the keyboard-state message.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "../../Projekt/tests/TestMainWindow.h"
#include "platform/ui.h"
#include "vynor/App/VynorApp.h"
#include "vynor/MainFrame/KeyboardKeys.h"
#include "vynor/MainFrame/KeyboardWnd.h"

namespace {

// The language id picks the table, so one scan code can give different keys: 0x1E is 'A' for 1033
// but 'Q' for 3084, and 1036 has its 'A' on 0x10. Language 0 answers like 1033 for 0x1E, and
// 0x0413 gives 0 for that key.
TEST(KeyboardKeys, ScanCodesGiveTheVirtualKeysOfTheKeyboardLanguage) {
  struct Fall {
    UINT nScan;
    WORD wLanguage;
    BYTE byKey;
  } cases[] = {
      {0x1E, 1033, 'A'},  {0x1E, 0, 'A'},     {0x1E, 1031, 'A'},  {0x1E, 1049, 'A'},  {0x1C, 2057, VK_RETURN},
      {0x10, 1036, 'A'},  {0x1E, 3084, 'Q'},  {0x35, 1036, 0xDF}, {0x1A, 1040, 0xBA}, {0x35, 3082, 0xBD},
      {0x29, 20490, 0xDC}, {0x0D, 1033, 0xBB}, {0x0D, 1034, 0xDD},
      // Numeric-pad minus in every language; keys the press handles itself are in no table.
      {0x4A, 1033, 0xBD}, {0x4A, 0x0413, 0xBD}, {0x1E, 0x0413, 0}, {0x1D, 1033, 0}, {0x60, 1033, 0},
  };
  for (const Fall& c : cases) {
    // The stream is switched to hex for the scan code and back to decimal for the language, so the
    // trace reads like the table above.
    SCOPED_TRACE(testing::Message() << std::hex << c.nScan << " " << std::dec << c.wLanguage);
    EXPECT_EQ(ScanCodeToVirtualKey(c.nScan, c.wLanguage), c.byKey);
  }
}

// Ctrl turns a letter into its control character, 'A' into 0x01, and Backspace into 0x7F.
// Combinations without a character give 0: Ctrl with '1', Ctrl and Shift with 'A', an arrow key,
// or a key number above 0xFF such as 0x100. Alt alone leaves 'a' as it is.
TEST(KeyboardKeys, CaptionsAreTheUsCharactersWithoutModifierWithShiftAndWithCtrl) {
  struct Fall {
    UINT nKey;
    BOOL bShift, bCtrl, bAlt;
    WCHAR ch;
  } cases[] = {
      {'A', FALSE, FALSE, FALSE, u'a'}, {'A', TRUE, FALSE, FALSE, u'A'}, {'A', FALSE, TRUE, FALSE, 0x01},
      {'A', FALSE, FALSE, TRUE, u'a'},  {'1', TRUE, FALSE, FALSE, u'!'}, {'0', TRUE, FALSE, FALSE, u')'},
      {0xBA, FALSE, FALSE, FALSE, u';'}, {0xBA, TRUE, FALSE, FALSE, u':'}, {0xDE, TRUE, FALSE, FALSE, u'"'},
      {0x6E, FALSE, FALSE, FALSE, u'.'}, {VK_BACK, FALSE, TRUE, FALSE, 0x7F}, {VK_RETURN, FALSE, TRUE, FALSE, 0x0A},
      {'1', FALSE, TRUE, FALSE, 0},     {'6', TRUE, TRUE, FALSE, 0x1E},  {'A', TRUE, TRUE, FALSE, 0},
      {0x100, FALSE, FALSE, FALSE, 0},  {VK_LEFT, FALSE, FALSE, FALSE, 0},
  };
  for (const Fall& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.nKey << " " << c.bShift << c.bCtrl << c.bAlt);
    EXPECT_EQ(GetKeyLabelChar(c.nKey, 0, c.bShift, c.bCtrl, c.bAlt), c.ch);
  }
}

TEST(KeyboardWindow, IsCreatedByClassNameWithoutScreenAndWithTheCurrentLayout) {
  // The unique_ptr owns the object; the cast below only looks at it under its real type, so
  // nothing else may delete it.
  std::unique_ptr<CObject> pObject(CRuntimeClass::FromName("CKeyboardWnd")->CreateObject());
  auto* pKeyboard = dynamic_cast<CKeyboardWnd*>(pObject.get());
  ASSERT_NE(pKeyboard, nullptr);
  EXPECT_EQ(pKeyboard->GetLayout(), GetKeyboardLayout(0));
  EXPECT_FALSE(pKeyboard->IsDialogKeyboard());
  EXPECT_EQ(pKeyboard->GetEntryField(), nullptr);
}

// The counter is global because MainProc is a plain callback without access to the fixture; the
// fixture's constructor sets it back to 0 for each test.
int g_nStateMessages = 0;

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYBOARD_STATE) ++g_nStateMessages;
  return DefWindowProc(hwnd, msg, wp, lp);
}

// Scan code 1 has the first command id, so 0x1E (30) gives ID_KEYBOARD_KEY_FIRST + 29.
UINT Key(UINT nScan) { return ID_KEYBOARD_KEY_FIRST - 1 + nScan; }

// A keyboard screen window (without a screen) pressing keys for a focus window of its own.
class KeyPressTest : public ::testing::Test {
 protected:
  using Event = std::pair<bool, BYTE>;  // down, virtual key

  KeyPressTest() {
    g_nStateMessages = 0;
    // MainProc belongs to this window, so a keyboard-state message is counted only when it is
    // delivered here.
    m_app.m_pMainWnd = &m_main.wnd();
    m_hFocus = CreateWindowEx(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr,
                              nullptr);
    SetFocus(m_hFocus);
    // Empties the queue once the focus is set, so that a test starts without leftover key
    // messages.
    Events();
  }
  ~KeyPressTest() override {
    m_app.m_pMainWnd = nullptr;
    DestroyWindow(m_hFocus);
    // One test activates another layout; going back to the saved one keeps the tests that follow
    // independent of it.
    ActivateKeyboardLayout(m_hLayout, 0);
  }

  // The key messages queued for the focus window since the last call.
  std::vector<Event> Events() {
    std::vector<Event> events;
    MSG msg;
    // Messages are removed without being translated or dispatched, so no characters arise from
    // them and the list holds bare presses and releases in their queued order.
    while (PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
      EXPECT_EQ(msg.hwnd, m_hFocus);
      // While Alt is down Windows uses the WM_SYSKEY messages; both kinds count alike, otherwise
      // the AltGr sequence would have gaps.
      if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) events.emplace_back(true, msg.wParam);
      if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) events.emplace_back(false, msg.wParam);
    }
    return events;
  }
  void SetNumLock(bool bOn) {
    // The low bit of GetKeyState is the toggle state. Each press flips it, so the key is pressed
    // only when the state differs from the wanted one.
    if (((GetKeyState(VK_NUMLOCK) & 1) != 0) != bOn) {
      keybd_event(VK_NUMLOCK, 0, 0, 0);
      keybd_event(VK_NUMLOCK, 0, KEYEVENTF_KEYUP, 0);
    }
    // The NumLock press itself may be queued for the focus window and would otherwise show up
    // among the events of the next key.
    Events();
  }

  projekt_test::TestMainWindow m_main{u"KeyPressMain", MainProc};
  CVynorApp m_app;
  HWND m_hFocus = nullptr;
  // Read while the fixture is constructed, before a test body can change the layout.
  HKL m_hLayout = GetKeyboardLayout(0);
  CKeyboardWnd m_keyboard;
};

const std::vector<std::pair<bool, BYTE>> kPlainA = {{true, 'A'}, {false, 'A'}};
// Shift goes down before the key and up after it, so the focus window sees the whole key press as
// shifted.
const std::vector<std::pair<bool, BYTE>> kShiftedA = {{true, VK_SHIFT}, {true, 'A'}, {false, 'A'}, {false, VK_SHIFT}};

TEST_F(KeyPressTest, ALatchedShiftHoldsForOneKeyAndModifiersPostNothing) {
  m_keyboard.PressKey(Key(0x1E));
  EXPECT_EQ(Events(), kPlainA);
  EXPECT_EQ(g_nStateMessages, 0);
  // Both Shift scan codes have to drive the same latch, with the same outcome in each round.
  for (UINT nShift : {0x2A, 0x36}) {
    SCOPED_TRACE(nShift);
    m_keyboard.PressKey(Key(nShift));
    EXPECT_TRUE(Events().empty());
    EXPECT_TRUE(m_keyboard.GetShift());
    m_keyboard.PressKey(Key(0x1E));
    EXPECT_EQ(Events(), kShiftedA);
    EXPECT_FALSE(m_keyboard.GetShift());
    m_keyboard.PressKey(Key(0x1E));
    // The third press is plain again, which shows that the latch was used up by one key.
    EXPECT_EQ(Events(), kPlainA);
  }
  // Two latch changes and two clearings per Shift key.
  EXPECT_EQ(g_nStateMessages, 4);
  // Ctrl latched twice is off again; Alt and AltGr latch.
  m_keyboard.PressKey(Key(0x1D));
  // A different scan code from the one before, yet it releases the latch that 0x1D set: both stand
  // for the same Ctrl.
  m_keyboard.PressKey(Key(0x5E));
  EXPECT_FALSE(m_keyboard.GetCtrl());
  m_keyboard.PressKey(Key(0x5A));
  EXPECT_TRUE(Events().empty());
  m_keyboard.PressKey(Key(0x1E));
  // AltGr is sent as Ctrl plus Alt. The releases come in the order of the presses, Ctrl before
  // Alt, and the comparison depends on that order.
  const std::vector<std::pair<bool, BYTE>> altGr = {{true, VK_CONTROL}, {true, VK_MENU}, {true, 'A'},
                                                    {false, 'A'},       {false, VK_CONTROL}, {false, VK_MENU}};
  EXPECT_EQ(Events(), altGr);
  EXPECT_FALSE(m_keyboard.GetAltGr());
}

TEST_F(KeyPressTest, TheApplicationsCapsFlagShiftsEveryKeyAndALatchedShiftCancelsIt) {
  // This keyboard never gets the Caps key itself, so any shift it sends must come from the
  // application's flag.
  CKeyboardWnd second;
  m_keyboard.PressKey(Key(0x3A));
  EXPECT_TRUE(m_app.GetCapsFlag());
  EXPECT_TRUE(Events().empty());
  EXPECT_EQ(g_nStateMessages, 1);
  // The flag is the application's: another keyboard screen shifts as well, digits too.
  second.PressKey(Key(0x1E));
  EXPECT_EQ(Events(), kShiftedA);
  second.PressKey(Key(0x02));
  const std::vector<std::pair<bool, BYTE>> shifted1 = {{true, VK_SHIFT}, {true, '1'}, {false, '1'}, {false, VK_SHIFT}};
  EXPECT_EQ(Events(), shifted1);
  m_keyboard.PressKey(Key(0x2A));
  m_keyboard.PressKey(Key(0x1E));
  // Caps and a latched Shift cancel each other, so the letter arrives without Shift although both
  // are on.
  EXPECT_EQ(Events(), kPlainA);
  m_keyboard.PressKey(Key(0x3A));
  EXPECT_FALSE(m_app.GetCapsFlag());
}

TEST_F(KeyPressTest, TheNumericPadFollowsNumLockAndOtherLanguagesGiveNoKey) {
  struct Fall {
    UINT nScan;
    // The key expected with NumLock on and with it off: scan 0x60 gives the pad's 7 (0x67) or
    // Home, scan 0x69 the pad's 0 (0x60) or Insert.
    BYTE byOn, byOff;
  } cases[] = {{0x60, 0x67, VK_HOME}, {0x64, 0x65, VK_CLEAR}, {0x69, 0x60, VK_INSERT}, {0x6A, VK_DECIMAL, VK_DELETE}};
  for (bool bNumLock : {true, false}) {
    SetNumLock(bNumLock);
    for (const Fall& c : cases) {
      SCOPED_TRACE(testing::Message() << bNumLock << " " << c.nScan);
      m_keyboard.PressKey(Key(c.nScan));
      const BYTE byKey = bNumLock ? c.byOn : c.byOff;
      const std::vector<std::pair<bool, BYTE>> expected = {{true, byKey}, {false, byKey}};
      EXPECT_EQ(Events(), expected);
    }
  }
  // The low word of a layout handle is the language id, here 0x0413, for which the letter's scan
  // code has no key.
  ActivateKeyboardLayout(reinterpret_cast<HKL>(static_cast<std::uintptr_t>(0x04130413)), 0);
  m_keyboard.PressKey(Key(0x1E));
  // A scan code without a virtual key is still posted as a press and a release, with key 0.
  const std::vector<std::pair<bool, BYTE>> none = {{true, 0}, {false, 0}};
  EXPECT_EQ(Events(), none);
  m_keyboard.PressKey(Key(0x4A));
  // Minus and Enter do not depend on the language tables, so they work under this layout too.
  const std::vector<std::pair<bool, BYTE>> minus = {{true, VK_OEM_MINUS}, {false, VK_OEM_MINUS}};
  EXPECT_EQ(Events(), minus);
  m_keyboard.PressKey(Key(0x5F));
  const std::vector<std::pair<bool, BYTE>> enter = {{true, VK_RETURN}, {false, VK_RETURN}};
  EXPECT_EQ(Events(), enter);
}

}  // namespace
