// The edit control "HEdit" on the headless display: window texts, values and commits with
// limits, vetoes and validators, typing, selection, clipboard and painting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "VetoWindow.h"
#include "uictl_std_util.h"
#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/HEdit.h"

namespace {

using uictl_std::Host;

// Holds one edit under test inside a host window that records its notifications. The host exists
// before HWidgetStartup and goes after HWidgetShutdown, and the edit is destroyed before either,
// so the control never outlives what it depends on.
class HEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = std::make_unique<Host>();
    HWidgetStartup();
  }
  void TearDown() override {
    if (edit) DestroyWindow(edit);
    uiwin_test::Drain();
    HWidgetShutdown();
    host.reset();
  }

  // The new handle replaces the old one without destroying it, so a test that calls this twice
  // must destroy the first edit itself. Notifications are looked up by this handle.
  HWND Make(LPCWSTR text, DWORD style = 0, RECT r = {10, 10, 210, 34}) {
    edit = host->Add(u"HEdit", text, style, r, 7);
    return edit;
  }
  // The record belongs to the control, so the pointer must not be used after the window is
  // destroyed.
  HEditInfo* Info() const { return reinterpret_cast<HEditInfo*>(SendMessage(edit, HCM_GETINFO, 0, 0)); }
  std::vector<int> Codes() const { return host->Codes(edit); }
  // Suits edits of type %nd only, since the size passed is that of a double. x starts at 0, so a
  // read that writes nothing gives 0.
  double Double() const {
    double x = 0;
    SendMessage(edit, HEM_GETDATA, sizeof x, reinterpret_cast<LPARAM>(&x));
    return x;
  }
  void Focus() {
    SetFocus(edit);
    uiwin_test::Drain();
  }

  std::unique_ptr<Host> host;
  HWND edit = nullptr;
};

// The window text is read as type and subtype letters, an optional length, limits between bars and
// then a format. Limit flag 1 stands for a minimum and 2 for a maximum, so "0;100" gives 3 and
// ";5" gives 2, with the absent limit left at 0. String sizes are in bytes and leave 32 characters
// beyond the initial text: "hello" gives (5 + 32) * 2 = 74, and its longest text is 36 because one
// place is for the terminator. A stated length, as in %ss10, caps the text instead.
TEST_F(HEditTest, TheWindowTextGivesTypeLimitsLengthAndFormat) {
  struct Case {
    const char16_t* text;
    WCHAR cls, sub;
    const char16_t* format;
    WORD limits;
    double min, max;
    int dataSize;
    int maxLength;
    bool fixed;
    const char16_t* shown;
  } cases[] = {
      {u"%nd|0;100|*0.0*", u'n', u'd', u"*0.0*", 3, 0, 100, 8, 0, false, u"0.0"},
      {u"%nd|;5|", u'n', u'd', u"*0.0*", 2, 0, 5, 8, 0, false, u"0.0"},
      {u"%ni|-3;|", u'n', u'i', u"*0", 1, -3, 0, 4, 0, false, u"0"},
      {u"%nf", u'n', u'f', u"*0.0*", 0, 0, 0, 4, 0, false, u"0.0"},
      {u"%ss10", u's', u's', u"", 0, 0, 0, 64, 10, true, u""},
      {u"hello", u's', u's', u"", 0, 0, 0, 74, 36, false, u"hello"},
      {u"%ss3abcdef", u's', u's', u"", 0, 0, 0, 76, 3, true, u"abc"},
  };
  for (const Case& c : cases) {
    Make(c.text);
    const HEditInfo* info = Info();
    ASSERT_NE(info, nullptr) << std::string(c.text, c.text + 3);
    EXPECT_EQ(info->cType, c.cls);
    EXPECT_EQ(info->cSubType, c.sub);
    EXPECT_EQ(std::u16string(info->lpFmt), c.format);
    EXPECT_EQ(info->wLimitFlags, c.limits);
    EXPECT_EQ(info->dMin, c.min);
    EXPECT_EQ(info->dMax, c.max);
    EXPECT_EQ(info->nDataSize, c.dataSize);
    // The longest text is compared for strings only; the numeric rows carry a 0 that is not
    // checked.
    if (c.cls == u's') {
      EXPECT_EQ(info->nMaxLen, c.maxLength);
    }
    EXPECT_EQ((info->flags & kHEditFixedLength) != 0, c.fixed);
    EXPECT_EQ(uictl_std::Text(edit), c.shown);
    DestroyWindow(edit);
    // Cleared so that TearDown does not destroy the same window again.
    edit = nullptr;
  }
}

// The text carries limits but no value, so the edit starts from 0, which the minimum of 5 raises
// both in the data and on display.
TEST_F(HEditTest, AValueBelowTheMinimumIsClampedAtCreation) {
  Make(u"%ni|5;9|");
  int v = 0;
  SendMessage(edit, HEM_GETDATA, sizeof v, reinterpret_cast<LPARAM>(&v));
  EXPECT_EQ(v, 5);
  EXPECT_EQ(uictl_std::Text(edit), u"5");
}

TEST_F(HEditTest, ACommitBeyondALimitIsClampedToIt) {
  Make(u"%nd|0;100|*0.0*");
  // Setting the window text also commits it: 150 is parsed, cut to 100 and written back through
  // the format as "100.0", and the parent hears of it once.
  SetWindowText(edit, u"150");
  EXPECT_EQ(Double(), 100.0);
  EXPECT_EQ(uictl_std::Text(edit), u"100.0");
  EXPECT_EQ(Codes(), std::vector<int>{HEN_ABOVEMAX});
  // Codes pile up in the host, so the first commit's code has to go before the second is checked.
  host->Clear();
  SetWindowText(edit, u"-4");
  EXPECT_EQ(Double(), 0.0);
  EXPECT_EQ(Codes(), std::vector<int>{HEN_BELOWMIN});
}

using xtwinlib_test::VetoWindow;

// Adds a second window that receives the edit's notifications and can veto one of them. It is
// created after the host and destroyed before it.
class HEditVetoTest : public HEditTest {
 protected:
  void SetUp() override {
    HEditTest::SetUp();
    vetoer = std::make_unique<VetoWindow>();
  }
  void TearDown() override {
    vetoer.reset();
    HEditTest::TearDown();
  }
  // Sends the edit's notifications to the veto window, which refuses the given code. With 0 it
  // still records codes but lets the failure stand.
  void NotifyVetoer(int code) { vetoer->Target(edit, code); }
  std::unique_ptr<VetoWindow> vetoer;
};

TEST_F(HEditVetoTest, AVetoedLimitKeepsTheValueUnclamped) {
  Make(u"%nd|0;100|*0.0*");
  NotifyVetoer(HEN_ABOVEMAX);
  SetWindowText(edit, u"150");
  EXPECT_EQ(Double(), 150.0);
  EXPECT_EQ(VetoWindow::codes, std::vector<int>{HEN_ABOVEMAX});
}

// A nonzero result from a validator refuses the value; this one refuses whatever it is given.
int Refuse(HWND, int, void*) { return 1; }

TEST_F(HEditVetoTest, ARefusingValidatorFailsTheCommitAndAVetoOfTheFailureKeepsTheOldValue) {
  Make(u"%ni");
  // Set before the validator is in place, so 12 is the accepted value that the refused 56 must not
  // replace.
  SetWindowText(edit, u"12");
  SendMessage(edit, HEM_SETVALIDATOR, 0, reinterpret_cast<LPARAM>(&Refuse));
  NotifyVetoer(HEN_INVALID);
  SetWindowText(edit, u"56");
  int v = 0;
  SendMessage(edit, HEM_GETDATA, sizeof v, reinterpret_cast<LPARAM>(&v));
  EXPECT_EQ(v, 12);
  EXPECT_EQ(Info()->flags & kHEditModified, 0) << "the vetoed failure counts as success";

  // Drops the codes of the vetoed attempt, so the count below covers only the commit of 34.
  VetoWindow::codes.clear();
  NotifyVetoer(0);
  SetWindowText(edit, u"34");
  EXPECT_EQ(std::count(VetoWindow::codes.begin(), VetoWindow::codes.end(), HEN_INVALID), 1);
  EXPECT_NE(Info()->flags & kHEditModified, 0) << "a failed commit keeps the text modified";
}

TEST_F(HEditTest, ARefusingValidatorTakesTheFocusBack) {
  Make(u"%ni");
  HWND other = host->Add(u"HEdit", u"%ni", 0, {10, 50, 100, 70}, 8);
  Focus();
  SendMessage(edit, HEM_SETVALIDATOR, 0, reinterpret_cast<LPARAM>(&Refuse));
  // Leaving the edit commits it. The validator refuses, and the focus is back on the edit once the
  // pending messages have been handled.
  SetFocus(other);
  uiwin_test::Drain();
  EXPECT_EQ(GetFocus(), edit);
  // The validator goes before the windows do, so that focus changes during destruction are not
  // refused as well.
  SendMessage(edit, HEM_SETVALIDATOR, 0, 0);
  // The fixture knows only its own edit, so a second control must be destroyed by the test before
  // TearDown shuts the library down.
  DestroyWindow(other);
}

TEST_F(HEditTest, TheNullValueShowsTheNullTextUntilTheFocusComes) {
  Make(u"%ni");
  // The third section of the format is the text for the null value, after those for positive and
  // negative numbers.
  EXPECT_EQ(SendMessage(edit, HEM_SETFORMAT, TRUE, reinterpret_cast<LPARAM>(u"*0;-*0;n/a")), 1);
  EXPECT_EQ(std::u16string(Info()->lpNullText), u"n/a");
  // A null data pointer makes the value null. Reading it then returns 0 to say that there is no
  // number.
  SendMessage(edit, HEM_SETDATA, 0, 0);
  EXPECT_EQ(uictl_std::Text(edit), u"n/a");
  int v = 99;
  EXPECT_EQ(SendMessage(edit, HEM_GETDATA, sizeof v, reinterpret_cast<LPARAM>(&v)), 0);
  Focus();
  // The null text is for display only: with the focus the edit offers a number to change.
  EXPECT_EQ(uictl_std::Text(edit), u"0");
  SetWindowText(edit, u"");
  // Emptying the text counts as a change and ends the null state, so an empty field and a null
  // value are different things.
  EXPECT_NE(Info()->flags & kHEditChanged, 0);
  EXPECT_EQ(Info()->flags & kHEditNull, 0);
}

TEST_F(HEditTest, SmallMessagesAnswerAsTheControlDefinesThem) {
  Make(u"abcdefghij");
  EXPECT_EQ(SendMessage(edit, HEM_SETPASSWORDCHAR, 0, 0), -3);
  EXPECT_EQ(SendMessage(edit, HEM_GETPASSWORDCHAR, 0, 0), u'*');
  // The low word is the start and the high word the end, which is not included: 3 to 7 selects the
  // four characters "defg".
  EXPECT_EQ(SendMessage(edit, 0x401, 0, 3 + 7 * 65536), 1);
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), 3 + 7 * 65536);
  WCHAR selected[8] = {};
  SendMessage(edit, HEM_GETSELTEXT, 8, reinterpret_cast<LPARAM>(selected));
  EXPECT_EQ(std::u16string(selected), u"defg");
  WCHAR cut[4] = {};
  // The size counts the terminator, so a buffer of 4 takes three characters, and 3 is returned.
  EXPECT_EQ(SendMessage(edit, WM_GETTEXT, 4, reinterpret_cast<LPARAM>(cut)), 3);
  EXPECT_EQ(std::u16string(cut), u"abc");
  EXPECT_EQ(SendMessage(edit, WM_SETTEXT, 0, 0), -2);
  EXPECT_EQ(SendMessage(edit, HEM_SETFORMAT, 0, reinterpret_cast<LPARAM>(u"x")), 0) << "strings have no format";
  // 0x89 is DLGC_WANTCHARS, DLGC_HASSETSEL and DLGC_WANTARROWS together, which keeps a dialog from
  // taking characters and arrow keys away from the edit.
  EXPECT_EQ(SendMessage(edit, WM_GETDLGCODE, 0, 0), 0x89);
  HWND numeric = host->Add(u"HEdit", u"%ni", 0, {10, 50, 100, 70}, 8);
  // A length limit applies to strings; a numeric edit answers -1.
  EXPECT_EQ(SendMessage(numeric, EM_LIMITTEXT, 5, 0), -1);
  DestroyWindow(numeric);
}

TEST_F(HEditTest, AFixedLengthStringRefusesTheEleventhCharacterAndCtrlCInsertsNothing) {
  Make(u"%ss10");
  Focus();
  uictl_std::Type(u"abcdefghijk");
  EXPECT_EQ(uictl_std::Text(edit), u"abcdefghij");
  const std::vector<int> codes = Codes();
  // Ten characters are accepted with one EN_CHANGE each. The "k" is refused with EN_MAXTEXT and
  // causes no change.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_MAXTEXT), 1);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), EN_CHANGE), 10);
  SendMessage(edit, EM_SETSEL, 2, 2);
  // The flags after the key are Shift and then Ctrl. With Ctrl held, C is a command and must not
  // end up in the text.
  uictl_std::Chord('C', false, true);
  EXPECT_EQ(uictl_std::Text(edit), u"abcdefghij");
}

TEST_F(HEditTest, AStringWithoutLengthGrowsBy32WhenFull) {
  Make(u"", kHEditNoWidthLimit);
  const int first = Info()->nMaxLen;
  EXPECT_EQ(first, 31);
  Focus();
  // 40 characters exceed the first 31, and a single step of 32 raises the limit to 63, which is
  // enough.
  const std::u16string text(40, u'x');
  SendMessage(edit, HEM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
  EXPECT_EQ(uictl_std::Text(edit), text);
  EXPECT_EQ(Info()->nMaxLen, first + 32);
}

TEST_F(HEditTest, AFieldWithoutScrollingRefusesWhatWouldNotFit) {
  // Without kHEditNoWidthLimit the 50 pixel wide field itself limits the text. How many characters
  // fit depends on the font, so the test only checks that some do and some do not.
  Make(u"", 0, {10, 10, 60, 34});
  Focus();
  const std::u16string text(40, u'w');
  SendMessage(edit, HEM_REPLACESEL, 0, reinterpret_cast<LPARAM>(text.c_str()));
  const std::u16string shown = uictl_std::Text(edit);
  EXPECT_GT(shown.size(), 0u);
  EXPECT_LT(shown.size(), text.size());
}

TEST_F(HEditTest, TypingOverASelectionInOverwriteModeInsertsTheCharacter) {
  Make(u"abcdef");
  Focus();
  HSetOverwrite(TRUE);
  SendMessage(edit, EM_SETSEL, 1, 3);
  // X takes the place of the selected "bc" and must not also overwrite the "d" behind it. With the
  // selection gone, Y then replaces that "d".
  SendMessage(edit, WM_CHAR, u'X', 0);
  EXPECT_EQ(uictl_std::Text(edit), u"aXdef");
  SendMessage(edit, WM_CHAR, u'Y', 0);
  EXPECT_EQ(uictl_std::Text(edit), u"aXYef") << "without a selection overwrite replaces";
  // Overwrite mode is set without naming a window, so it would carry over into later tests.
  HSetOverwrite(FALSE);
}

TEST_F(HEditTest, PasteIntoATypedEditPassesTheKeystrokeRules) {
  Make(u"%ni");
  Focus();
  ASSERT_TRUE(OpenClipboard(host->hwnd));
  EmptyClipboard();
  const std::u16string text = u"1a2";
  // The block is zeroed and one character longer than the text, which supplies the terminator that
  // the copy leaves out.
  HLOCAL block = LocalAlloc(LMEM_ZEROINIT, (text.size() + 1) * sizeof(WCHAR));
  std::memcpy(LocalLock(block), text.c_str(), text.size() * sizeof(WCHAR));
  LocalUnlock(block);
  // From here on the clipboard owns the block, so the test does not free it.
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
  // Selects the "0" shown at the start, so that the paste replaces it. Of "1a2" the letter is
  // dropped as if typed, which leaves "12".
  SendMessage(edit, EM_SETSEL, 0, -1);
  SendMessage(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(uictl_std::Text(edit), u"12");
  SendMessage(edit, HEM_COMMIT, 1, 1);
  int v = 0;
  SendMessage(edit, HEM_GETDATA, sizeof v, reinterpret_cast<LPARAM>(&v));
  EXPECT_EQ(v, 12);
}

TEST_F(HEditTest, WordKeysAndShiftExtendTheSelection) {
  Make(u"ab cd ef");
  Focus();
  SendMessage(edit, EM_SETSEL, 0, 0);
  // Ctrl+Right goes to the start of the next word, from 0 to 3, past the space. Shift+End then
  // keeps 3 as the anchor and extends to 8.
  uictl_std::Chord(VK_RIGHT, false, true);
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), 3 + 3 * 65536);
  uictl_std::Chord(VK_END, true);
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), 3 + 8 * 65536);
  uictl_std::Key(VK_DELETE);
  EXPECT_EQ(uictl_std::Text(edit), u"ab ");
  // From position 3, Ctrl+Left skips the space and the word before it and stops at 0.
  uictl_std::Chord(VK_LEFT, false, true);
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), 0);
}

TEST_F(HEditTest, HoldingF2ShowsTheDisplayFormAndIgnoresKeysUntilItIsReleased) {
  Make(u"%nd|0;100|*0.0*", kHEditRight);
  Focus();
  SendMessage(edit, EM_SETSEL, 0, -1);
  uictl_std::Type(u"150");
  // A selection that is neither empty nor the whole text, so that its return after the release can
  // be told from a default one.
  SendMessage(edit, EM_SETSEL, 1, 2);
  // Typing has sent its own change codes; without them the commit made by F2 stands alone.
  host->Clear();
  uictl_std::KeyDown(VK_F2);
  EXPECT_NE(Info()->flags & kHEditDisplayForm, 0);
  EXPECT_NE(Info()->flags & kHEditRightNow, 0) << "the display form takes the display alignment";
  EXPECT_EQ(Codes(), std::vector<int>{HEN_ABOVEMAX}) << "the typed text is committed";
  EXPECT_EQ(uictl_std::Text(edit), u"100.0");
  // Typing, deleting, moving and the key's own repeat change nothing while it is held.
  uictl_std::Key('5');
  uictl_std::Key(VK_DELETE);
  uictl_std::Key(VK_HOME);
  uictl_std::KeyDown(VK_F2);
  EXPECT_EQ(uictl_std::Text(edit), u"100.0");
  EXPECT_NE(Info()->flags & kHEditDisplayForm, 0);
  uictl_std::KeyUp(VK_F2);
  // The release clears both the display form and its alignment, but the clamped value stays.
  EXPECT_EQ(Info()->flags & (kHEditDisplayForm | kHEditRightNow), 0);
  EXPECT_EQ(uictl_std::Text(edit), u"100.0");
  EXPECT_EQ(SendMessage(edit, EM_GETSEL, 0, 0), 1 + 2 * 65536) << "the selection comes back";
  EXPECT_EQ(Double(), 100.0);
}

// A left-aligned field that scrolls (style 0x0080) with more text than it shows.
class HEditScrollTest : public HEditTest {
 protected:
  void SetUp() override {
    HEditTest::SetUp();
    Make(u"", kHEditNoWidthLimit, {10, 10, 110, 34});
    Focus();
    // Sixty equal digits have the same width, so scroll distances can be worked out in characters.
    SetWindowText(edit, std::u16string(60, u'0').c_str());
    ASSERT_EQ(GetWindowTextLength(edit), 60);
    SendMessage(edit, EM_SETSEL, 0, 0);
    ASSERT_EQ(FirstVisible(), 0);
    ASSERT_GE(Info()->nVisibleChars, 6) << "a third of the field is at least two characters";
  }
  int FirstVisible() const { return static_cast<int>(SendMessage(edit, HEM_GETFIRSTVISIBLE, 0, 0)); }
  // The strip at each side, an eighth of the text area wide, in which the caret sets off
  // scrolling.
  int Margin() const { return (Info()->rcFormat.right - Info()->rcFormat.left) / 8; }
  // The end of the selection, which is the caret as long as nothing is selected.
  int Caret() const { return HIWORD(SendMessage(edit, EM_GETSEL, 0, 0)); }
};

TEST_F(HEditScrollTest, ACaretNearTheRightEdgeScrollsAThirdOfTheVisibleCharactersFurther) {
  HEditInfo* info = Info();
  // Up to the margin the text stands still.
  while (HEGetCharLoc(info, Caret() + 1) <= info->rcFormat.right - Margin()) {
    // The loop looks one position ahead and stops when the next key press would bring the caret
    // into the margin.
    uictl_std::Key(VK_RIGHT);
    ASSERT_EQ(FirstVisible(), 0) << Caret();
  }
  ASSERT_GT(Caret(), 0);
  uictl_std::Key(VK_RIGHT);
  // One character for the step plus a third of the visible ones: with 12 visible the first shown
  // would be 1 + 4 = 5.
  EXPECT_EQ(FirstVisible(), 1 + info->nVisibleChars / 3);
  EXPECT_LE(HEGetCharLoc(info, Caret()), info->rcFormat.right - Margin()) << "the caret is out of the margin again";
  // A jump scrolls by its own length as well.
  const int before = FirstVisible(), from = Caret();
  // Near the end of the text the scroll would be cut short, and the sum below would not hold.
  ASSERT_LT(from + 20, 60 - info->nVisibleChars) << "the jump stays clear of the scroll limit";
  SendMessage(edit, EM_SETSEL, from + 20, from + 20);
  EXPECT_EQ(FirstVisible(), before + 20 + info->nVisibleChars / 3);
}

TEST_F(HEditScrollTest, ACaretNearTheLeftEdgeScrollsBackAThirdOfTheVisibleCharactersFurther) {
  HEditInfo* info = Info();
  uictl_std::Key(VK_END);
  const int scrolled = FirstVisible();
  // Makes sure there is enough hidden text on the left that the scroll back is not stopped at 0.
  ASSERT_GT(scrolled, 1 + info->nVisibleChars / 3);
  while (HEGetCharLoc(info, Caret() - 1) >= info->rcFormat.left + Margin()) {
    uictl_std::Key(VK_LEFT);
    ASSERT_EQ(FirstVisible(), scrolled) << Caret();
  }
  uictl_std::Key(VK_LEFT);
  EXPECT_EQ(FirstVisible(), scrolled - 1 - info->nVisibleChars / 3);
  uictl_std::Key(VK_HOME);
  EXPECT_EQ(FirstVisible(), 0) << "the scroll stops at the start";
}

TEST_F(HEditTest, TheSelectionIsPaintedInTheHighlightColour) {
  Make(u"abcdef", WS_BORDER);
  Focus();
  SendMessage(edit, EM_SETSEL, 0, -1);
  UpdateWindow(edit);
  RECT client{};
  GetClientRect(edit, &client);
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  // Glyph pixels cover part of the highlight, so a lower bound is used instead of an exact count.
  EXPECT_GT(uictl_std::CountPixels(edit, client, highlight), 20);
  SendMessage(edit, EM_SETSEL, 0, 0);
  // Paints at once, so the pixels read next already show the collapsed selection.
  UpdateWindow(edit);
  EXPECT_EQ(uictl_std::CountPixels(edit, client, highlight), 0);
}

TEST_F(HEditTest, CellDrawingOfTheNullValueKeepsTheEditsOwnNullFlag) {
  Make(u"%ni");
  SendMessage(edit, HEM_SETFORMAT, FALSE, reinterpret_cast<LPARAM>(u"*0;-*0;none"));
  HEditInfo* info = Info();
  const WORD before = info->flags;
  HDC dc = GetDC(host->hwnd);
  // The null pointer asks for the null value to be drawn, with the edit's format but on another
  // window's DC. Borrowing the edit's record for this must leave its flags as they were.
  EXPECT_EQ(HEditDrawCell(info, dc, RECT{0, 100, 80, 120}, nullptr, 0), 1);
  ReleaseDC(host->hwnd, dc);
  EXPECT_EQ(info->flags, before);
}

}  // namespace
