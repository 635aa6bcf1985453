/*
 * Exercises the dialog manager through its Win32 calls: first focus, Tab, arrow and mnemonic keys,
 * default buttons, item helpers, modal loops and nested dialogs. The controls are fakes registered
 * in SetUp, whose state the tests inspect through Fake. Make creates a dialog on RecordingProc and
 * hands it the address of m_rec, where commands are collected and from where hooks are called.
 * Hooks have to be set before creation, since WM_INITDIALOG arrives during it. Modal tests block
 * in DialogBoxIndirectParam and do their work in the onTimer hook, which must end the dialog or
 * cause it to end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "uidlg_test_util.h"

using namespace uidlg_test;

namespace {

// A dialog procedure that records commands and can run a step on WM_TIMER.
struct Recorder {
  std::vector<int> commands;
  // The timer is started during WM_INITDIALOG and only if this is set by then. It repeats every 5
  // ms until the hook kills timer 1.
  std::function<void(HWND)> onTimer;
  // Sees a message before the recorder does. A nonzero result is final; zero lets the normal
  // handling go on.
  std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> other;
  // TRUE lets the dialog manager place the first focus, FALSE leaves it to the procedure.
  BOOL initResult = TRUE;
  // The control that WM_INITDIALOG proposes for the first focus.
  HWND initFocusArg = nullptr;
};

INT_PTR RecordingProc(HWND hDlg, UINT msg, WPARAM wp, LPARAM lp) {
  // The creation parameter is kept in the dialog itself, so one procedure can serve several
  // dialogs, each with its own Recorder.
  if (msg == WM_INITDIALOG) SetWindowLongPtr(hDlg, DWLP_USER, lp);
  auto* r = reinterpret_cast<Recorder*>(GetWindowLongPtr(hDlg, DWLP_USER));
  // Messages that come before WM_INITDIALOG find no recorder yet and get the default handling.
  if (!r) return FALSE;
  if (r->other)
    if (INT_PTR handled = r->other(hDlg, msg, wp, lp)) return handled;
  switch (msg) {
    case WM_INITDIALOG:
      r->initFocusArg = reinterpret_cast<HWND>(wp);
      if (r->onTimer) SetTimer(hDlg, 1, 5, nullptr);
      return r->initResult;
    case WM_COMMAND:
      // Keeps the control id and drops the notification code in the high word.
      r->commands.push_back(LOWORD(wp));
      return TRUE;
    case WM_TIMER:
      if (r->onTimer) r->onTimer(hDlg);
      return TRUE;
    default:
      return FALSE;
  }
}

// Handles nothing, so the child dialog gets default behaviour and leaves m_rec alone.
INT_PTR NoOp(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

class DialogManager : public ::testing::Test {
 protected:
  void SetUp() override { RegisterFakes(); }
  void TearDown() override {
    // Modal tests never set m_dlg, and others may have destroyed their dialog already, hence both
    // checks.
    if (m_dlg && IsWindow(m_dlg)) DestroyWindow(m_dlg);
    // Empties the queue so that leftover messages do not reach the next test.
    uiwin_test::Drain();
  }
  // The dialog keeps a pointer to m_rec, which therefore has to outlive it. A second call
  // overwrites m_dlg, so a test destroys the earlier dialog first.
  HWND Make(const Bytes& t, HWND parent = nullptr) {
    m_dlg = CreateDialogIndirectParam(nullptr, t.Template(), parent, RecordingProc, reinterpret_cast<LPARAM>(&m_rec));
    return m_dlg;
  }
  Recorder m_rec;
  HWND m_dlg = nullptr;
};

// Button kinds in the low style bits, with the same values as the Win32 BS_ styles.
constexpr DWORD kPush = 0, kDefPush = 1, kAutoCheck = 3, kAutoRadio = 9;

// In this order the usable tab stops are 11, 13, 14 and IDCANCEL: label 10 has no WS_TABSTOP and
// button 12 is disabled. The mnemonics are N, C, A and X, and 14 is the default button.
const std::vector<Item> kForm = {
    {0, 4, 4, 40, 10, 10, u"UiDlgStatic", 0, u"&Name:"},
    {WS_TABSTOP, 50, 4, 60, 12, 11, u"UiDlgEdit", 0, u""},
    {WS_TABSTOP | WS_DISABLED, 4, 20, 40, 12, 12, u"UiDlgButton", 0, u"Off"},
    {WS_TABSTOP | kAutoCheck, 4, 34, 60, 12, 13, u"UiDlgButton", 0, u"&Check"},
    {WS_TABSTOP | kDefPush, 4, 50, 40, 14, 14, u"UiDlgButton", 0, u"&Apply"},
    {WS_TABSTOP | kPush, 50, 50, 40, 14, IDCANCEL, u"UiDlgButton", 0, u"E&xit"},
};

TEST_F(DialogManager, InitialFocusFollowsWmInitDialog) {
  for (BOOL answer : {TRUE, FALSE}) {
    // Drops the hook and the focus argument of the previous round; the address that Make passes on
    // stays the same.
    m_rec = Recorder{};
    m_rec.initResult = answer;
    // Answering FALSE, the procedure places the focus itself.
    if (!answer)
      m_rec.other = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> INT_PTR {
        if (msg == WM_INITDIALOG) SetFocus(GetDlgItem(dlg, 13));
        return FALSE;
      };
    // Starts from no focus, so whatever has it afterwards got it during creation.
    SetFocus(nullptr);
    ASSERT_TRUE(Make(PlainTemplate(WS_POPUP | WS_VISIBLE, 0, 0, 120, 70, u"", u"Tahoma", 8, kForm)));
    EXPECT_EQ(m_rec.initFocusArg, GetDlgItem(m_dlg, 11));  // the first tab stop
    if (answer) {
      EXPECT_EQ(GetFocus(), GetDlgItem(m_dlg, 11));
      EXPECT_GE(Fake(m_dlg, 11)->m_selectAll, 1);  // an edit's text is selected
    } else {
      EXPECT_EQ(GetFocus(), GetDlgItem(m_dlg, 13));
    }
    DestroyWindow(m_dlg);
  }
}

TEST_F(DialogManager, TabAndShiftTabFollowTheTabStops) {
  ASSERT_TRUE(Make(PlainTemplate(WS_POPUP | WS_VISIBLE, 0, 0, 120, 70, u"", u"Tahoma", 8, kForm)));
  // Forward: the disabled button and the label are passed over; it goes round.
  for (int id : {13, 14, IDCANCEL, 11, 13}) {
    Press(m_dlg, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(m_dlg, id)) << id;
  }
  // Held down over the whole loop. It has to be released again, or the later key presses would
  // still count as shifted.
  vyn::InjectKey(VK_SHIFT, true);
  for (int id : {11, IDCANCEL, 14}) {
    Press(m_dlg, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(m_dlg, id)) << id;
  }
  vyn::InjectKey(VK_SHIFT, false);
  uiwin_test::Drain();
  // Without a starting control the search gives the first tab stop, or the last one when going
  // backwards.
  EXPECT_EQ(GetNextDlgTabItem(m_dlg, nullptr, FALSE), GetDlgItem(m_dlg, 11));
  EXPECT_EQ(GetNextDlgTabItem(m_dlg, nullptr, TRUE), GetDlgItem(m_dlg, IDCANCEL));
}

TEST_F(DialogManager, EnterPressesTheDefaultButtonAndEscCancels) {
  ASSERT_TRUE(Make(PlainTemplate(WS_POPUP | WS_VISIBLE, 0, 0, 120, 70, u"", u"Tahoma", 8, kForm)));
  // The low word is the default id, and DC_HASDEFID in the high word says that there is one.
  EXPECT_EQ(SendMessage(m_dlg, DM_GETDEFID, 0, 0), MAKELRESULT(14, DC_HASDEFID));
  Press(m_dlg, VK_RETURN);
  Press(m_dlg, VK_ESCAPE);
  EXPECT_EQ(m_rec.commands, (std::vector<int>{14, IDCANCEL}));

  // Another default: the look moves with it.
  SendMessage(m_dlg, DM_SETDEFID, 13, 0);
  m_rec.commands.clear();
  // The focus is still in the edit, so Enter goes by the default id, even though 13 is a check
  // box.
  Press(m_dlg, VK_RETURN);
  EXPECT_EQ(m_rec.commands, (std::vector<int>{13}));
  EXPECT_FALSE(Fake(m_dlg, 14)->m_default);

  // A focused push button is the one Enter presses, and it has the default look meanwhile.
  SendMessage(m_dlg, DM_SETDEFID, 14, 0);
  EXPECT_TRUE(Fake(m_dlg, 14)->m_default);
  // TRUE says that the first argument is a window handle. This message moves the default look
  // along with the focus.
  SendMessage(m_dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_dlg, IDCANCEL)), TRUE);
  EXPECT_TRUE(Fake(m_dlg, IDCANCEL)->m_default);
  EXPECT_FALSE(Fake(m_dlg, 14)->m_default);
  m_rec.commands.clear();
  Press(m_dlg, VK_RETURN);
  EXPECT_EQ(m_rec.commands, (std::vector<int>{IDCANCEL}));
  // Back on the edit the default button has its look again.
  SendMessage(m_dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_dlg, 11)), TRUE);
  EXPECT_FALSE(Fake(m_dlg, IDCANCEL)->m_default);
  EXPECT_TRUE(Fake(m_dlg, 14)->m_default);

  // Without a default button Enter is IDOK.
  SendMessage(m_dlg, DM_SETDEFID, 0, 0);
  m_rec.commands.clear();
  Press(m_dlg, VK_RETURN);
  // The id is sent although kForm has no control that bears it.
  EXPECT_EQ(m_rec.commands, (std::vector<int>{IDOK}));
}

TEST_F(DialogManager, MnemonicsWithAltAndWithPlainKeys) {
  ASSERT_TRUE(Make(PlainTemplate(WS_POPUP | WS_VISIBLE, 0, 0, 120, 70, u"", u"Tahoma", 8, kForm)));
  // Leaves the edit first, because there a plain letter would be typed.
  SendMessage(m_dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_dlg, 13)), TRUE);
  // A plain key on a button: the check box is checked and gets the focus, a push button is pressed.
  Press(m_dlg, 'C');
  EXPECT_EQ(Fake(m_dlg, 13)->m_check, 1);
  EXPECT_EQ(GetFocus(), GetDlgItem(m_dlg, 13));
  m_rec.commands.clear();
  Press(m_dlg, 'X');
  EXPECT_EQ(m_rec.commands, (std::vector<int>{IDCANCEL}));
  // A label's mnemonic moves to the control after it.
  vyn::InjectKey(VK_MENU, true);
  // N belongs to label 10, which cannot take the focus itself, so 11 gets it.
  Press(m_dlg, 'N');
  vyn::InjectKey(VK_MENU, false);
  uiwin_test::Drain();
  EXPECT_EQ(GetFocus(), GetDlgItem(m_dlg, 11));
  // In the edit plain keys are typed, not mnemonics.
  m_rec.commands.clear();
  Press(m_dlg, 'A');
  EXPECT_TRUE(m_rec.commands.empty());
  vyn::InjectKey(VK_MENU, true);
  // The same letter as before, but with Alt it reaches the button even from the edit.
  Press(m_dlg, 'A');
  vyn::InjectKey(VK_MENU, false);
  uiwin_test::Drain();
  EXPECT_EQ(m_rec.commands, (std::vector<int>{14}));
}

TEST_F(DialogManager, ArrowKeysMoveInsideAGroup) {
  // The group runs from 21 up to the next WS_GROUP, on IDOK, so the arrows go round among 21, 22
  // and 23.
  const std::vector<Item> radios = {
      {WS_TABSTOP | WS_GROUP | kAutoRadio, 4, 4, 60, 10, 21, u"UiDlgButton", 0, u"One"},
      {kAutoRadio, 4, 16, 60, 10, 22, u"UiDlgButton", 0, u"Two"},
      {kAutoRadio, 4, 28, 60, 10, 23, u"UiDlgButton", 0, u"Three"},
      {WS_TABSTOP | WS_GROUP, 4, 40, 40, 14, IDOK, u"UiDlgButton", 0, u"OK"},
  };
  ASSERT_TRUE(Make(PlainTemplate(WS_POPUP | WS_VISIBLE, 0, 0, 100, 60, u"", u"Tahoma", 8, radios)));
  ASSERT_EQ(GetFocus(), GetDlgItem(m_dlg, 21));
  Press(m_dlg, VK_DOWN);
  EXPECT_EQ(GetFocus(), GetDlgItem(m_dlg, 22));
  EXPECT_EQ(Fake(m_dlg, 22)->m_check, 1);
  Press(m_dlg, VK_DOWN);
  Press(m_dlg, VK_DOWN);  // round to the group's first
  EXPECT_EQ(GetFocus(), GetDlgItem(m_dlg, 21));
  Press(m_dlg, VK_UP);
  EXPECT_EQ(GetFocus(), GetDlgItem(m_dlg, 23));
  // Each move also clicks the button it lands on; the first focus on 21 recorded no command.
  EXPECT_EQ(m_rec.commands, (std::vector<int>{22, 23, 21, 23}));
  // IDOK is alone in its group and is therefore its own successor.
  EXPECT_EQ(GetNextDlgGroupItem(m_dlg, GetDlgItem(m_dlg, IDOK), FALSE), GetDlgItem(m_dlg, IDOK));
}

// A radio button that the initialisation checks gets the first focus: the group's first button,
// an automatic one, would check itself on the focus and change the choice.
TEST_F(DialogManager, TheFirstFocusOnARadioGroupGoesToItsCheckedButton) {
  // Both radio buttons are tab stops here, so 21 would be the ordinary choice for the first focus.
  const std::vector<Item> radios = {
      {WS_TABSTOP | WS_GROUP | kAutoRadio, 4, 4, 60, 10, 21, u"UiDlgButton", 0, u"One"},
      {WS_TABSTOP | kAutoRadio, 4, 16, 60, 10, 22, u"UiDlgButton", 0, u"Two"},
      {WS_TABSTOP | WS_GROUP, 4, 40, 40, 14, IDOK, u"UiDlgButton", 0, u"OK"},
  };
  m_rec.other = [](HWND dlg, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    if (msg == WM_INITDIALOG) SendMessage(GetDlgItem(dlg, 22), kBmSetCheck, 1, 0);
    // FALSE passes the message on, and initResult then lets the dialog manager choose the focus
    // after 22 is checked.
    return FALSE;
  };
  m_rec.initResult = TRUE;
  ASSERT_TRUE(Make(PlainTemplate(WS_POPUP | WS_VISIBLE, 0, 0, 100, 60, u"", u"Tahoma", 8, radios)));
  EXPECT_EQ(GetFocus(), GetDlgItem(m_dlg, 22));
  // The preference for the checked button also holds for a search without a starting control.
  EXPECT_EQ(GetNextDlgTabItem(m_dlg, nullptr, FALSE), GetDlgItem(m_dlg, 22));
  // Moving on with Tab still reaches every tab stop in turn.
  EXPECT_EQ(GetNextDlgTabItem(m_dlg, GetDlgItem(m_dlg, 21), FALSE), GetDlgItem(m_dlg, 22));
}

TEST_F(DialogManager, DlgItemHelpers) {
  ASSERT_TRUE(Make(PlainTemplate(WS_POPUP, 0, 0, 120, 70, u"", u"", 0, kForm)));
  struct Case {
    const char16_t* text;
    BOOL isSigned;
    BOOL ok;
    UINT value;
  };
  // Covers both ends of the ranges: 4294967295 is the largest unsigned value and one more fails;
  // 2147483648 is one past the largest signed value, while -2147483648 still fits and comes back
  // as 0x80000000. A minus sign fails when unsigned is asked for. Failures give 0.
  const Case cases[] = {{u"  42 ", TRUE, TRUE, 42},      {u"-17", TRUE, TRUE, static_cast<UINT>(-17)},
                        {u"-17", FALSE, FALSE, 0},      {u"4294967295", FALSE, TRUE, 4294967295u},
                        {u"4294967296", FALSE, FALSE, 0}, {u"2147483648", TRUE, FALSE, 0},
                        {u"-2147483648", TRUE, TRUE, 0x80000000u}, {u"12a", TRUE, FALSE, 0},
                        {u"", TRUE, FALSE, 0}};
  for (const Case& c : cases) {
    SetDlgItemText(m_dlg, 11, c.text);
    // Neither TRUE nor FALSE, so a call that leaves the flag untouched fails the comparison.
    BOOL ok = -1;
    EXPECT_EQ(GetDlgItemInt(m_dlg, 11, &ok, c.isSigned), c.value);
    EXPECT_EQ(ok, c.ok);
  }
  SetDlgItemInt(m_dlg, 11, static_cast<UINT>(-5), TRUE);
  char16_t text[16];
  // The length is counted without the terminating null: "-5" gives 2.
  EXPECT_EQ(GetDlgItemText(m_dlg, 11, text, 16), 2u);
  EXPECT_EQ(std::u16string(text), u"-5");
  SetDlgItemInt(m_dlg, 11, 0xFFFFFFFFu, FALSE);
  GetDlgItemText(m_dlg, 11, text, 16);
  EXPECT_EQ(std::u16string(text), u"4294967295");
  EXPECT_EQ(GetDlgItemText(m_dlg, 999, text, 16), 0u);
  // The buffer still held "4294967295", so a missing control must empty it and not just return 0.
  EXPECT_EQ(text[0], 0);

  CheckDlgButton(m_dlg, 13, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(m_dlg, 13), static_cast<UINT>(BST_CHECKED));
  // Clears the range 12 to 14 and then checks 14, so the check set on 13 above is lost.
  CheckRadioButton(m_dlg, 12, 14, 14);
  EXPECT_EQ(IsDlgButtonChecked(m_dlg, 13), static_cast<UINT>(BST_UNCHECKED));
  EXPECT_EQ(IsDlgButtonChecked(m_dlg, 14), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(SendDlgItemMessage(m_dlg, 14, kBmGetCheck, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendDlgItemMessage(m_dlg, 999, kBmGetCheck, 0, 0), 0);
}

TEST_F(DialogManager, ModalDialogReturnsTheEndDialogValueAndDisablesItsOwner) {
  uiwin_test::Handler noHandler;
  HWND owner = uiwin_test::MakeWindow(&noHandler, WS_POPUP | WS_VISIBLE, {0, 0, 300, 200});
  Bytes t = PlainTemplate(WS_POPUP | WS_CAPTION, 10, 10, 100, 60, u"Modal", u"Tahoma", 8, kForm);
  bool ownerDisabled = false;
  bool shown = false;
  // Runs inside the modal loop, the one moment when the owner is disabled; the results are kept in
  // locals and checked afterwards.
  m_rec.onTimer = [&](HWND dlg) {
    ownerDisabled = !IsWindowEnabled(owner);
    shown = IsWindowVisible(dlg) != FALSE;
    KillTimer(dlg, 1);
    EndDialog(dlg, 42);
  };
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, t.Template(), owner, RecordingProc, reinterpret_cast<LPARAM>(&m_rec)), 42);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(shown);  // shown by the modal loop although the template is not visible
  // The owner has to be usable again once the call returns.
  EXPECT_TRUE(IsWindowEnabled(owner));
  // TearDown knows only m_dlg, so the test removes the owner itself.
  DestroyWindow(owner);
}

TEST_F(DialogManager, EnterInAModalDialogEndsItThroughItsProcedure) {
  Bytes t = PlainTemplate(WS_POPUP | WS_CAPTION, 10, 10, 100, 60, u"Modal", u"Tahoma", 8, kForm);
  // The keys are injected from the timer because the modal loop has to be running to turn them
  // into a command.
  m_rec.onTimer = [](HWND dlg) {
    KillTimer(dlg, 1);
    vyn::InjectKey(VK_RETURN, true);
    vyn::InjectKey(VK_RETURN, false);
  };
  m_rec.other = [](HWND dlg, UINT msg, WPARAM wp, LPARAM) -> INT_PTR {
    if (msg != WM_COMMAND) return FALSE;
    // RecordingProc only records commands, so without this the loop would not end. Enter sends the
    // default id 14, which becomes the result.
    EndDialog(dlg, LOWORD(wp));
    return TRUE;
  };
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, t.Template(), nullptr, RecordingProc, reinterpret_cast<LPARAM>(&m_rec)), 14);
}

TEST_F(DialogManager, ModalDialogInsideAModalDialog) {
  Bytes t = PlainTemplate(WS_POPUP | WS_CAPTION, 10, 10, 100, 60, u"Outer", u"Tahoma", 8, kForm);
  // Both dialogs are alive at once, so the inner one needs a recorder of its own.
  Recorder inner;
  bool outerDisabled = false;
  inner.onTimer = [&](HWND dlg) {
    KillTimer(dlg, 1);
    outerDisabled = !IsWindowEnabled(GetWindow(dlg, GW_OWNER));
    EndDialog(dlg, 7);
  };
  INT_PTR innerResult = 0;
  m_rec.onTimer = [&](HWND dlg) {
    // Must come before the inner dialog opens: its loop also dispatches the outer dialog's timer
    // messages, and this hook would run again and open another.
    KillTimer(dlg, 1);
    innerResult = DialogBoxIndirectParam(nullptr, t.Template(), dlg, RecordingProc, reinterpret_cast<LPARAM>(&inner));
    EXPECT_TRUE(IsWindowEnabled(dlg));
    // The inner 7 becomes 8, which shows that each loop returned its own value.
    EndDialog(dlg, innerResult + 1);
  };
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, t.Template(), nullptr, RecordingProc, reinterpret_cast<LPARAM>(&m_rec)), 8);
  EXPECT_EQ(innerResult, 7);
  EXPECT_TRUE(outerDisabled);
}

TEST_F(DialogManager, BackgroundComesFromWmCtlColorDlg) {
  HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
  m_rec.other = [&](HWND, UINT msg, WPARAM, LPARAM) -> INT_PTR {
    // Zero for other messages leaves them to RecordingProc.
    return msg == WM_CTLCOLORDLG ? reinterpret_cast<INT_PTR>(green) : 0;
  };
  ASSERT_TRUE(Make(PlainTemplate(WS_POPUP | WS_VISIBLE | DS_ABSALIGN, 0, 0, 80, 40, u"", u"", 0, {})));
  // Paints at once, so the pixel read below is up to date.
  UpdateWindow(m_dlg);
  POINT p{5, 5};
  ClientToScreen(m_dlg, &p);
  EXPECT_EQ(vyn::FramePixel(p.x, p.y), RGB(0, 128, 0));
  DestroyWindow(m_dlg);
  m_rec.other = nullptr;
  // Same position as before, so the screen point in p lies inside this dialog too. With the hook
  // gone the standard face colour is expected.
  ASSERT_TRUE(Make(PlainTemplate(WS_POPUP | WS_VISIBLE | DS_ABSALIGN, 0, 0, 80, 40, u"", u"", 0, {})));
  UpdateWindow(m_dlg);
  EXPECT_EQ(vyn::FramePixel(p.x, p.y), GetSysColor(COLOR_3DFACE));
  DeleteObject(green);
}

TEST_F(DialogManager, ChildDialogTakesPartInItsParentsTabOrder) {
  // The ids tell the parent's buttons 1 and 4 from the page's 2 and 3. The page is created after
  // both of them and so comes last in the order: A, D, B, C, despite lying between them on screen.
  const std::vector<Item> outerItems = {{WS_TABSTOP, 4, 4, 40, 14, 1, u"UiDlgButton", 0, u"A"},
                                        {WS_TABSTOP, 4, 80, 40, 14, 4, u"UiDlgButton", 0, u"D"}};
  const std::vector<Item> pageItems = {{WS_TABSTOP, 4, 4, 40, 14, 2, u"UiDlgButton", 0, u"B"},
                                       {WS_TABSTOP, 50, 4, 40, 14, 3, u"UiDlgButton", 0, u"C"}};
  ASSERT_TRUE(Make(PlainTemplate(WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, 0, 150, 100, u"Sheet", u"Tahoma", 8, outerItems)));
  // DS_CONTROL is what makes the page part of its parent's tab order; the caption asked for here
  // is expected to be dropped.
  Bytes page = PlainTemplate(WS_CHILD | WS_VISIBLE | WS_CAPTION | DS_CONTROL, 4, 20, 120, 50, u"", u"Tahoma", 8, pageItems);
  HWND child = CreateDialogIndirectParam(nullptr, page.Template(), m_dlg, NoOp, 0);
  ASSERT_TRUE(child);
  EXPECT_EQ(GetParent(child), m_dlg);
  EXPECT_TRUE(GetWindowLong(child, GWL_EXSTYLE) & WS_EX_CONTROLPARENT);
  EXPECT_FALSE(GetWindowLong(child, GWL_STYLE) & WS_CAPTION);
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, m_dlg, reinterpret_cast<POINT*>(&r), 2);
  // The template's position counts in dialog units of the parent, so it is mapped to pixels before
  // being compared.
  RECT expected{4, 20, 0, 0};
  MapDialogRect(m_dlg, &expected);
  EXPECT_EQ(r.left, expected.left);
  EXPECT_EQ(r.top, expected.top);
  SendMessage(m_dlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_dlg, 1)), TRUE);
  // GetDlgItem looks at direct children only, so B and C have to be asked of the page. The last
  // Tab wraps from C back to A.
  for (HWND h : {GetDlgItem(m_dlg, 4), GetDlgItem(child, 2), GetDlgItem(child, 3), GetDlgItem(m_dlg, 1)}) {
    Press(m_dlg, VK_TAB);
    EXPECT_EQ(GetFocus(), h);
  }
}

}  // namespace
