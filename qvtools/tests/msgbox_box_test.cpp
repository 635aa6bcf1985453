// The message box: translation through the project, the busy count, the progress windows
// hidden while it is up, and where it shows; every box is answered by injected input.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>

#include "../../platform/tests/uiwin_test_util.h"
#include "MsgBoxTesting.h"
#include "platform/afx_string.h"
#include "platform/framework_threads.h"
#include "platform/ui_display.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_Progress.h"
#include "qvtools/QV_ProgressIds.h"
#include "qvtools/QV_Thread.h"

namespace {

// The project object lives in a library above this one: the tests hand a dictionary in its
// place and translate with it as the project library's translator does.
struct Dictionary {
  // Maps the text between two "@" signs to its translation.
  std::map<std::u16string, std::u16string> words;
};
// The pointer is only passed through the message box to FakeTranslate, which casts it back. No
// object of the project class exists behind it, so nothing on the way may use it as one.
CProjekt* AsProjekt(Dictionary& dictionary) { return reinterpret_cast<CProjekt*>(&dictionary); }

using msgbox_test::ClickButton;
using msgbox_test::Operator;
using msgbox_test::PressKey;
using msgbox_test::Text;

// Counts the translator's calls and starts at 0 in each test, so a test can also prove that no
// translation took place.
std::atomic<int> g_translations{0};
CProjekt* g_translatedFor = nullptr;

// Every part from an "@" to the next "@" or the end becomes its word from the dictionary;
// "@@" gives one "@".
void FakeTranslate(CProjekt* pProjekt, LPCWSTR pszText, CString& result) {
  ++g_translations;
  g_translatedFor = pProjekt;
  const std::u16string text = pszText;
  std::u16string out;
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] != u'@') {
      out += text[i++];
      continue;
    }
    // The search starts behind the opening "@", so for "@@" the end is the very next character and
    // the key is empty.
    const std::size_t end = text.find(u'@', i + 1);
    const std::u16string key = text.substr(i + 1, end == std::u16string::npos ? std::u16string::npos : end - i - 1);
    const auto& words = reinterpret_cast<Dictionary*>(pProjekt)->words;
    const auto found = words.find(key);
    // A word missing from the dictionary stands for itself, without its "@" signs.
    out += key.empty() ? u"@" : (found != words.end() ? found->second : key);
    // Going past the closing "@" keeps it from opening another key. In "@Tank@ level" the key ends
    // at index 5 and copying resumes at 6. Without a closing sign the rest was the key and the
    // loop ends.
    i = end == std::u16string::npos ? text.size() : end + 1;
  }
  result = out.c_str();
}

// Gives each test a fresh headless display of 800 by 600 and the same two-word dictionary. The
// translator is left for the test to set.
class MsgBox : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 800, 600));
    g_translations = 0;
    g_translatedFor = nullptr;
    project.words = {{u"Tank", u"Behälter"}, {u"high", u"hoch"}};
  }
  void TearDown() override {
    // The translator is shared by the whole process and would otherwise still be set in the next
    // test.
    qv_SetProjektTranslator(nullptr);
    vyn::CloseDisplay();
  }
  Dictionary project;
};

TEST_F(MsgBox, ProgressWindowsHideWhileTheBoxIsUpAndComeBackAfter) {
  constexpr char16_t kTitle[] = u"Loading the message box data";
  // Holds the worker in its loop, and with it the progress window, until the main thread has made
  // its last check.
  std::atomic<bool> release{false};
  std::thread worker([&] {
    CProgress progress(true, kTitle, u"Records", 0, 100);
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  });
  // Looks the window up afresh at each call and counts a missing one as not visible.
  auto progressVisible = [&] {
    HWND dlg = uiwin_test::FindOwnWindow(nullptr, kTitle);
    return dlg && IsWindowVisible(dlg);
  };
  ASSERT_TRUE(msgbox_test::WaitFor(progressVisible));
  ASSERT_EQ(QV_CGlobalLockCounter::GetLockCount(), 0);

  bool progressShownWithBox = true;
  int busyWithBox = 0;
  std::u16string caption;
  // Must exist before the box is opened, because QV_MessageBox returns only once the box is
  // answered. The lambda notes what it sees while the box is up, and the checks follow afterwards.
  Operator op(
      u"Stop loading?",
      [&](HWND box) {
        progressShownWithBox = progressVisible();
        busyWithBox = QV_CGlobalLockCounter::GetLockCount();
        caption = Text(box);
      },
      ClickButton(IDNO));
  EXPECT_EQ(QV_MessageBox(nullptr, u"Stop loading?", MB_YESNO | MB_ICONQUESTION, 0, nullptr), IDNO);
  EXPECT_TRUE(op.found());
  EXPECT_FALSE(progressShownWithBox);
  // The box itself raises the busy count from 0 to 1 and lowers it again before returning.
  EXPECT_EQ(busyWithBox, 1);
  EXPECT_EQ(QV_CGlobalLockCounter::GetLockCount(), 0);
  // Polled rather than checked once, since the window belongs to the worker's thread.
  EXPECT_TRUE(msgbox_test::WaitFor(progressVisible));

  release = true;
  worker.join();
}

TEST_F(MsgBox, WithoutAProjectOrATranslatorTheTextStaysAsItIs) {
  constexpr char16_t kText[] = u"@Tank@ level @high@";
  qv_SetProjektTranslator(&FakeTranslate);
  {
    // The inner scope finishes this operator before the second one starts to look for the same
    // text.
    Operator op(kText, nullptr, PressKey(VK_RETURN));
    EXPECT_EQ(QV_MessageBox(nullptr, kText, MB_OK, 0, nullptr), IDOK);
    EXPECT_TRUE(op.found());
  }
  // A translator was set, but without a project it is not called.
  EXPECT_EQ(g_translations, 0);

  // The opposite case: a project is given and the translator is missing.
  qv_SetProjektTranslator(nullptr);
  Operator op(kText, nullptr, PressKey(VK_RETURN));
  EXPECT_EQ(QV_MessageBox(AsProjekt(project), kText, MB_OK, 0, nullptr), IDOK);
  EXPECT_TRUE(op.found());
}

TEST_F(MsgBox, TheProjectTranslatesTheText) {
  qv_SetProjektTranslator(&FakeTranslate);
  // Starts as true, so only a look at the open box that finds no untranslated text can clear it.
  bool originalShown = true;
  Operator op(
      u"Behälter level hoch, 5 @ 2 bar",
      [&](HWND box) { originalShown = msgbox_test::HasChildText(box, u"@Tank@ level @high@, 5 @@ 2 bar"); },
      ClickButton(IDCANCEL));
  EXPECT_EQ(QV_MessageBox(AsProjekt(project), u"@Tank@ level @high@, 5 @@ 2 bar", MB_OKCANCEL, 0, nullptr), IDCANCEL);
  EXPECT_TRUE(op.found());
  EXPECT_FALSE(originalShown);
  EXPECT_EQ(g_translations, 1);
  EXPECT_EQ(g_translatedFor, AsProjekt(project));
}

// A string of a test library in front of the resource chain.
constexpr UINT kTestStringID = 4711;
// Keeps the loader that was installed before, both to pass on unknown IDs and to put it back at
// the end.
vyn::StringLoader g_chainedLoader = nullptr;
bool LoadTestString(UINT nID, std::u16string& text) {
  if (nID == kTestStringID) {
    text = u"@Tank@ is empty";
    return true;
  }
  // The framework's and the other libraries' strings must stay reachable while the test's loader
  // is in front.
  return g_chainedLoader && g_chainedLoader(nID, text);
}

TEST_F(MsgBox, AStringIdCountsWithItsLowSixteenBits) {
  {
    Operator op(u"Action is stopped...", nullptr, PressKey(VK_RETURN));
    // The bits above the low sixteen are dropped before the lookup, so the 3 in the upper half has
    // no effect.
    EXPECT_EQ(QV_MessageBox(nullptr, 0x00030000u | IDS_QV_WAIT_STOPPED, MB_OK, 0, nullptr), IDOK);
    EXPECT_TRUE(op.found());
  }

  g_chainedLoader = vyn::SetStringLoader(&LoadTestString);
  qv_SetProjektTranslator(&FakeTranslate);
  Operator op(u"Behälter is empty", nullptr, ClickButton(IDYES));
  // 4711 is 0x1267, so the argument is 0x12341267 and its low half gives the ID back. The loaded
  // "@Tank@ is empty" then goes through the translator like a text passed directly.
  EXPECT_EQ(QV_MessageBox(AsProjekt(project), 0x12340000u | kTestStringID, MB_YESNO, 0, nullptr), IDYES);
  EXPECT_TRUE(op.found());
  vyn::SetStringLoader(g_chainedLoader);
}

TEST_F(MsgBox, WithAParentTheBoxIsOwnedByAPopupAtItsCentreAndHasNoCaption) {
  CWinApp app(u"MsgBoxTests");
  CWnd parent;
  ASSERT_TRUE(parent.Attach(CreateWindowEx(0, u"STATIC", u"Parent", WS_POPUP | WS_VISIBLE, 100, 60, 400, 300,
                                           nullptr, nullptr, nullptr, nullptr)));
  HWND owner = nullptr;
  RECT ownerRect{}, boxRect{};
  HWND ownersOwner = nullptr;
  // The caption starts with a filler text, so an empty one can only have been read from the box.
  std::u16string ownerClass, caption = u"(not seen)";
  bool ownerVisible = false;
  Operator op(
      u"Valve 3 open",
      [&](HWND box) {
        // All of this is read while the box is up, because the owner window is destroyed together
        // with it.
        owner = GetWindow(box, GW_OWNER);
        GetWindowRect(owner, &ownerRect);
        GetWindowRect(box, &boxRect);
        ownersOwner = GetWindow(owner, GW_OWNER);
        ownerClass = msgbox_test::ClassOf(owner);
        ownerVisible = IsWindowVisible(owner);
        caption = Text(box);
      },
      PressKey(VK_ESCAPE));
  EXPECT_EQ(QV_MessageBox(nullptr, u"Valve 3 open", MB_OKCANCEL, 77, &parent), IDCANCEL);
  ASSERT_TRUE(op.found());

  EXPECT_EQ(ownersOwner, parent.m_hWnd);
  EXPECT_EQ(ownerClass, u"STATIC");
  EXPECT_TRUE(ownerVisible);
  // The parent's centre: 100 + 400 / 2 = 300 across and 60 + 300 / 2 = 210 down.
  EXPECT_EQ(ownerRect.left, 300);
  EXPECT_EQ(ownerRect.top, 210);
  EXPECT_EQ(ownerRect.right - ownerRect.left, 1);
  EXPECT_EQ(ownerRect.bottom - ownerRect.top, 1);
  // The owner covers one pixel from 300 to 301, so its middle is 300.5. The tolerance of 1 leaves
  // room for rounding when the box is centred.
  EXPECT_NEAR((boxRect.left + boxRect.right) / 2.0, 300.5, 1.0);
  EXPECT_NEAR((boxRect.top + boxRect.bottom) / 2.0, 210.5, 1.0);
  EXPECT_EQ(caption, u"");
  EXPECT_FALSE(IsWindow(owner));  // gone with the box

  parent.DestroyWindow();
}

TEST_F(MsgBox, WithoutAParentItIsTheFrameworksBox) {
  CWinApp app(u"MsgBoxTests");
  std::u16string caption;
  // Starts as a non-null dummy, so a null owner can only be the answer read from the box.
  HWND owner = reinterpret_cast<HWND>(1);
  Operator op(
      u"Recipe saved",
      [&](HWND box) {
        caption = Text(box);
        owner = GetWindow(box, GW_OWNER);
      },
      PressKey(VK_RETURN));
  EXPECT_EQ(QV_MessageBox(nullptr, u"Recipe saved", MB_OK | MB_ICONINFORMATION, 0, nullptr), IDOK);
  ASSERT_TRUE(op.found());
  // Without a parent the caption is the application's name, while the box with a parent has none.
  EXPECT_EQ(caption, u"MsgBoxTests");
  // The box may have no owner or some other window as owner, but not the STATIC popup used when a
  // parent is given.
  EXPECT_TRUE(owner == nullptr || msgbox_test::ClassOf(owner) != u"STATIC");
}

}  // namespace
