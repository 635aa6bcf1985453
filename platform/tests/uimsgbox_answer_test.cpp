/*
 * Checks MessageBox on a headless display: which buttons it shows, which clicks and keys answer
 * it, and what happens to its owner meanwhile. Tests hand Ask a list of steps, which run as a
 * script while MessageBox blocks. Shown has to come first, because it stores the box's handle in
 * the member that later steps use to find controls. Some step has to close the box, or the call
 * would not return.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "uishell_test_util.h"

using uishell_test::Click;
using uishell_test::Key;
using uishell_test::ModalScript;
using uishell_test::TextOf;

namespace {

constexpr const char16_t* kCaption = u"Plant question";

class MessageBoxAnswer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 640, 480));
    owner = uiwin_test::MakeWindow(&ownerHandler, WS_POPUP | WS_VISIBLE, {0, 0, 640, 480}, nullptr, 0, u"Owner");
    SetForegroundWindow(owner);
    uiwin_test::Drain();
  }
  void TearDown() override {
    DestroyWindow(owner);
    uiwin_test::Drain();
    vyn::CloseDisplay();
  }

  // MessageBox does not return until the box closes, so the script is started before the call.
  // Afterwards the script must have run to its end without giving up, the owner must be enabled
  // again and the box's window must be gone. The dead handle stays in box until the next Shown
  // replaces it.
  int Ask(UINT type, std::vector<ModalScript::Step> steps, const char16_t* caption = kCaption) {
    ModalScript script(std::move(steps));
    script.Start();
    const int answer = MessageBox(owner, u"Stop the pump?", caption, type);
    script.Stop();
    EXPECT_FALSE(script.GaveUp());
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindow(box));
    return answer;
  }

  // Returns false until the box exists and is visible. The search goes by dialog class and
  // caption, so the caption must be the one the box displays, which can differ from the one passed
  // to MessageBox.
  ModalScript::Step Shown(const char16_t* caption = kCaption) {
    return [this, caption] {
      box = uiwin_test::FindOwnWindow(WC_DIALOG, caption);
      return box && IsWindowVisible(box);
    };
  }
  static ModalScript::Step Press(BYTE vk) {
    return [vk] {
      Key(vk);
      return true;
    };
  }
  // The button is looked up when the step runs; while the list of steps is being built, box is
  // still null or left from an earlier call.
  ModalScript::Step ClickButton(int id) {
    return [this, id] {
      HWND button = GetDlgItem(box, id);
      EXPECT_NE(button, nullptr) << id;
      Click(button);
      return true;
    };
  }
  // Takes a function returning void, so the check may use ASSERT macros; a failed one leaves only
  // the check, and the step still reports itself done.
  ModalScript::Step Check(std::function<void()> check) {
    return [check] {
      check();
      return true;
    };
  }

  uiwin_test::Handler ownerHandler;
  HWND owner = nullptr;
  HWND box = nullptr;
};

TEST_F(MessageBoxAnswer, EachButtonClickedAnswersItsId) {
  struct Case {
    UINT type;
    std::vector<std::pair<int, std::u16string>> buttons;
  };
  const std::vector<Case> cases = {
      {MB_OK, {{IDOK, u"OK"}}},
      {MB_OKCANCEL, {{IDOK, u"OK"}, {IDCANCEL, u"Cancel"}}},
      {MB_YESNO, {{IDYES, u"&Yes"}, {IDNO, u"&No"}}},
      {MB_YESNOCANCEL, {{IDYES, u"&Yes"}, {IDNO, u"&No"}, {IDCANCEL, u"Cancel"}}},
      {MB_RETRYCANCEL, {{IDRETRY, u"&Retry"}, {IDCANCEL, u"Cancel"}}},
      {MB_ABORTRETRYIGNORE, {{IDABORT, u"&Abort"}, {IDRETRY, u"&Retry"}, {IDIGNORE, u"&Ignore"}}},
  };
  for (const Case& c : cases) {
    for (const auto& [id, text] : c.buttons) {
      SCOPED_TRACE(testing::Message() << "type " << c.type << " button " << id);
      const int answer = Ask(c.type | MB_ICONQUESTION, {Shown(), Check([&] {
                                                          EXPECT_FALSE(IsWindowEnabled(owner));
                                                          EXPECT_EQ(GetWindow(box, GW_OWNER), owner);
                                                          EXPECT_EQ(TextOf(GetDlgItem(box, id)), text);
                                                          // Left to right in the order of the type.
                                                          HWND prev = nullptr;
                                                          for (const auto& b : c.buttons) {
                                                            HWND h = GetDlgItem(box, b.first);
                                                            ASSERT_NE(h, nullptr);
                                                            if (prev) {
                                                              RECT a, r;
                                                              GetWindowRect(prev, &a);
                                                              GetWindowRect(h, &r);
                                                              // Strictly less, so neighbours may not even touch;
                                                              // equal tops put them in one row.
                                                              EXPECT_LT(a.right, r.left);
                                                              EXPECT_EQ(a.top, r.top);
                                                            }
                                                            prev = h;
                                                          }
                                                        }),
                                                        ClickButton(id)});
      EXPECT_EQ(answer, id);
    }
  }
}

TEST_F(MessageBoxAnswer, KeysAnswer) {
  struct Case {
    const char* what;
    UINT type;
    std::vector<BYTE> keys;
    int answer;
  };
  // The answers follow from where the focus starts and moves. MB_OKCANCEL has no third button, so
  // MB_DEFBUTTON3 leaves OK as the default; two Tabs there go from OK to Cancel and back to OK.
  // Esc gives IDCANCEL where there is a Cancel button and IDOK where OK stands alone.
  const std::vector<Case> cases = {
      {"Enter presses the first button", MB_YESNO, {VK_RETURN}, IDYES},
      {"Enter presses the second default button", MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
      {"Enter presses the third default button", MB_YESNOCANCEL | MB_DEFBUTTON3, {VK_RETURN}, IDCANCEL},
      {"a default beyond the buttons falls back to the first", MB_OKCANCEL | MB_DEFBUTTON3, {VK_RETURN}, IDOK},
      {"Space presses the focused default button", MB_OKCANCEL | MB_DEFBUTTON2, {VK_SPACE}, IDCANCEL},
      {"Tab moves on to the next button", MB_YESNOCANCEL, {VK_TAB, VK_RETURN}, IDNO},
      {"Tab wraps round", MB_OKCANCEL, {VK_TAB, VK_TAB, VK_RETURN}, IDOK},
      {"Right arrow moves within the buttons", MB_YESNO, {VK_RIGHT, VK_SPACE}, IDNO},
      {"Esc cancels", MB_YESNOCANCEL, {VK_ESCAPE}, IDCANCEL},
      {"Esc cancels whatever the default", MB_OKCANCEL | MB_DEFBUTTON1, {VK_ESCAPE}, IDCANCEL},
      {"Esc answers OK for OK alone", MB_OK, {VK_ESCAPE}, IDOK},
      {"mnemonic N", MB_YESNO, {'N'}, IDNO},
      {"mnemonic Y", MB_YESNOCANCEL | MB_DEFBUTTON2, {'Y'}, IDYES},
      {"mnemonic I", MB_ABORTRETRYIGNORE, {'I'}, IDIGNORE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<ModalScript::Step> steps = {Shown()};
    for (BYTE k : c.keys) steps.push_back(Press(k));
    EXPECT_EQ(Ask(c.type, steps), c.answer);
  }
}

TEST_F(MessageBoxAnswer, EscWithoutCancelLeavesAYesNoBoxOpen) {
  // Without a Cancel button Esc has nothing to answer with. The check proves that the box survived
  // it, and the click on No then ends the call.
  EXPECT_EQ(Ask(MB_YESNO | MB_ICONEXCLAMATION,
                {Shown(), Press(VK_ESCAPE), Check([this] { EXPECT_TRUE(IsWindowVisible(box)); }), ClickButton(IDNO)}),
            IDNO);
}

// The default is No but the script clicks Yes, so the answer also shows that a click counts for
// its own button. Masking the style with 0x0F keeps just the button type and drops bits such as
// WS_VISIBLE.
TEST_F(MessageBoxAnswer, TheDefaultButtonHasTheFocus) {
  EXPECT_EQ(Ask(MB_YESNOCANCEL | MB_DEFBUTTON2, {Shown(), Check([this] {
                                                   EXPECT_EQ(GetFocus(), GetDlgItem(box, IDNO));
                                                   EXPECT_EQ(LOWORD(SendMessage(box, DM_GETDEFID, 0, 0)), IDNO);
                                                   // Only the default button has the default look.
                                                   for (int id : {IDYES, IDNO, IDCANCEL})
                                                     EXPECT_EQ(GetWindowLong(GetDlgItem(box, id), GWL_STYLE) & 0x0F,
                                                               id == IDNO ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)
                                                         << id;
                                                 }),
                                                 ClickButton(IDYES)}),
            IDYES);
}

TEST_F(MessageBoxAnswer, WithoutACaptionTheBoxSaysError) {
  // The caption passed is null, so Shown has to look for the text the box puts in its place.
  EXPECT_EQ(Ask(MB_OK, {Shown(u"Error"), Press(VK_RETURN)}, nullptr), IDOK);
}

TEST_F(MessageBoxAnswer, AnUnknownTypeMakesNoBox) {
  // Cleared first, so an error left by an earlier call cannot pass for this one's.
  SetLastError(0);
  // Called without a script, since the call has to fail before a box opens; a box here would wait
  // with nothing to answer it.
  EXPECT_EQ(MessageBox(owner, u"x", kCaption, 0x0000000Eu), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(uiwin_test::FindOwnWindow(WC_DIALOG, kCaption), nullptr);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(MessageBoxAnswer, Screenshot) {
  const std::string path = uishell_test::ScreenshotPath("message_box.png");
  // A picture from an earlier run would satisfy the checks below.
  std::filesystem::remove(path);
  EXPECT_EQ(Ask(MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2,
                {Shown(), Check([&] { EXPECT_TRUE(vyn::SaveFramePng(path.c_str())); }), Press(VK_ESCAPE)}),
            IDCANCEL);
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

}  // namespace
