/*
 * Runs CDialog and the DDX/DDV exchange functions against controls built from an in-memory
 * template, mostly by driving a dialog from within its own modal loop. DoModal blocks the test, so
 * a Script puts steps on a thread timer beforehand and the loop's message dispatch runs them.
 * Steps change controls and press keys or post commands; CFormDlg's DoDataExchange then carries
 * the contents into members, which the assertions read once DoModal has returned. The modeless,
 * subclassing and list box tests need no loop: they create the dialog, call it directly and
 * destroy it themselves.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/afx_dialog.h"
#include "uidlg_test_util.h"

using namespace uidlg_test;

namespace {

// The three radio ids must stay consecutive, because CheckRadioButton takes a first and a last id
// and clears the ones between.
constexpr int kName = 101, kCount = 102, kRatio = 103, kCheck = 104, kRadio1 = 105, kRadio2 = 106, kRadio3 = 107,
              kSmall = 108, kTinyCount = 109;

// The order here is the tab order, and the modeless test relies on kName, kCount, kRatio following
// one another. WS_GROUP on kRadio1 opens the radio group and the next WS_GROUP, on kSmall, closes
// it; without the second one the group would run on into the edits.
const std::vector<Item> kItems = {
    {WS_TABSTOP | ES_AUTOHSCROLL, 4, 4, 80, 12, kName, u"", 0x0081, u""},
    {WS_TABSTOP, 4, 18, 80, 12, kCount, u"", 0x0081, u""},
    {WS_TABSTOP, 4, 32, 80, 12, kRatio, u"", 0x0081, u""},
    {WS_TABSTOP | BS_AUTOCHECKBOX, 4, 46, 80, 12, kCheck, u"", 0x0080, u"Check"},
    {WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 4, 60, 80, 12, kRadio1, u"", 0x0080, u"One"},
    {BS_AUTORADIOBUTTON, 4, 72, 80, 12, kRadio2, u"", 0x0080, u"Two"},
    {BS_AUTORADIOBUTTON, 4, 84, 80, 12, kRadio3, u"", 0x0080, u"Three"},
    {WS_TABSTOP | WS_GROUP, 90, 4, 40, 12, kSmall, u"", 0x0081, u""},
    {WS_TABSTOP, 90, 18, 40, 12, kTinyCount, u"", 0x0081, u""},
    {WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 90, 84, 40, 14, IDOK, u"", 0x0080, u"OK"},
    {WS_TABSTOP | BS_PUSHBUTTON, 134, 84, 40, 14, IDCANCEL, u"", 0x0080, u"Cancel"},
};

// A dialog whose members travel to its controls and back.
class CFormDlg : public CDialog {
 public:
  // The starting values all pass the checks in DoDataExchange and differ from what the tests
  // enter, so a value that did not travel shows up.
  CString m_name = u"pump 3";
  int m_count = 17;
  double m_ratio = 0.25;
  int m_check = BST_CHECKED;
  // Zero-based position in the group: 2 is kRadio3, 0 is kRadio1.
  int m_radio = 2;
  CString m_small = u"ab";
  // A BYTE without a DDV call of its own, so refusing 256 is up to DDX_Text and the member's type.
  BYTE m_tiny = 9;
  CWnd m_nameCtl;
  // Called after the base class has filled the controls, so the hook sees the members' values on
  // screen.
  std::function<void(CFormDlg&)> onInit;
  int initCalls = 0;

  BOOL OnInitDialog() override {
    ++initCalls;
    BOOL r = CDialog::OnInitDialog();
    if (onInit) onInit(*this);
    return r;
  }

 protected:
  // Serves both directions; pDX says which. Each DDV call directly follows the DDX call of its
  // control, because a failed check is reported against the control exchanged last.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Control(pDX, kName, m_nameCtl);
    DDX_Text(pDX, kName, m_name);
    DDX_Text(pDX, kCount, m_count);
    DDV_MinMaxInt(pDX, m_count, 0, 100);
    DDX_Text(pDX, kRatio, m_ratio);
    DDX_Check(pDX, kCheck, m_check);
    // Takes the first button's id and finds the others through the group.
    DDX_Radio(pDX, kRadio1, m_radio);
    DDX_Text(pDX, kSmall, m_small);
    DDV_MaxChars(pDX, m_small, 3);
    DDX_Text(pDX, kTinyCount, m_tiny);
  }
};

// The tests keep the returned bytes in a local declared before the dialog, so the template
// outlives its use.
Bytes FormTemplate() {
  return ExTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 20, 20, 180, 104, u"Form", u"Tahoma", 8,
                    FW_NORMAL, 0, kItems);
}

CString Text(CWnd& dlg, int id) {
  CString s;
  dlg.GetDlgItemText(id, s);
  return s;
}

// Runs steps on a timer of the thread while a modal loop runs; each step runs once its
// condition holds.
struct Script {
  struct Step {
    // An empty condition means the step runs at the next tick.
    std::function<bool()> ready;
    std::function<void()> run;
  };
  std::vector<Step> steps;
  std::size_t next = 0;
  UINT_PTR timer = 0;
  // A timer callback gets no user pointer, so the running script is found through this static; one
  // script can be active at a time.
  static Script* s_current;
  // Runs at most one step per tick. A step that is not ready stays the current one and is asked
  // again 5 ms later.
  static void Tick(HWND, UINT, UINT_PTR, DWORD) {
    Script* s = s_current;
    if (!s || s->next >= s->steps.size()) return;
    Step& step = s->steps[s->next];
    if (step.ready && !step.ready()) return;
    // Advanced before the step runs, because a step may open a modal loop of its own that
    // dispatches this same timer. Were it advanced afterwards, the nested tick would start the
    // same step again.
    ++s->next;
    step.run();
  }
  void Start() {
    s_current = this;
    // With no window, the id passed in is ignored and the returned one is what KillTimer needs.
    timer = SetTimer(nullptr, 0, 5, &Tick);
  }
  // Stops the timer and clears the static, so a late tick finds no script instead of a destroyed
  // one.
  ~Script() {
    KillTimer(nullptr, timer);
    s_current = nullptr;
  }
};
Script* Script::s_current = nullptr;

// The keys are handled when a loop next fetches messages, so a step can return before they take
// effect.
void Tap(BYTE vk) {
  vyn::InjectKey(vk, true);
  vyn::InjectKey(vk, false);
}

TEST(DialogFramework, DoModalMovesValuesBothWaysAndReturnsTheId) {
  Bytes t = FormTemplate();
  CFormDlg dlg;
  dlg.InitModalIndirect(t.Template());
  CString shownName, shownCount, shownRatio;
  UINT shownCheck = 0, shownRadio = 0;
  // The controls are read here because the window no longer exists once DoModal returns.
  dlg.onInit = [&](CFormDlg& d) {
    shownName = Text(d, kName);
    shownCount = Text(d, kCount);
    shownRatio = Text(d, kRatio);
    shownCheck = d.IsDlgButtonChecked(kCheck);
    shownRadio = d.IsDlgButtonChecked(kRadio3);
    EXPECT_EQ(d.m_nameCtl.m_hWnd, ::GetDlgItem(d.m_hWnd, kName));
    EXPECT_EQ(CWnd::FromHandlePermanent(d.m_hWnd), &d);
  };
  Script script;
  script.steps = {
      {nullptr,
       [&] {
         dlg.SetDlgItemText(kName, u"valve 12");
         dlg.SetDlgItemText(kCount, u" 42 ");
         dlg.SetDlgItemText(kRatio, u"1.5");
         dlg.CheckDlgButton(kCheck, BST_UNCHECKED);
         dlg.CheckRadioButton(kRadio1, kRadio3, kRadio1);
         Tap(VK_RETURN);  // the focus is in an edit: Enter presses OK
       }},
  };
  script.Start();
  // Enter becomes IDOK, which saves the controls into the members before the dialog ends; " 42 "
  // arrives as 42 despite its blanks.
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.initCalls, 1);
  EXPECT_EQ(shownName, CString(u"pump 3"));
  EXPECT_EQ(shownCount, CString(u"17"));
  EXPECT_EQ(shownRatio, CString(u"0.25"));
  EXPECT_EQ(shownCheck, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(shownRadio, static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(dlg.m_name, CString(u"valve 12"));
  EXPECT_EQ(dlg.m_count, 42);
  EXPECT_DOUBLE_EQ(dlg.m_ratio, 1.5);
  EXPECT_EQ(dlg.m_check, BST_UNCHECKED);
  EXPECT_EQ(dlg.m_radio, 0);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST(DialogFramework, EscapeCancelsWithoutTakingValues) {
  Bytes t = FormTemplate();
  CFormDlg dlg;
  dlg.InitModalIndirect(t.Template());
  Script script;
  script.steps = {{nullptr, [&] {
                     // 55 lies within 0 to 100 and would be stored by a save, so finding 17
                     // afterwards proves that Escape ran none.
                     dlg.SetDlgItemText(kCount, u"55");
                     Tap(VK_ESCAPE);
                   }}};
  script.Start();
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.m_count, 17);
}

// A window of the message box that is up, by its caption.
HWND FindBox(const char16_t* caption) { return uiwin_test::FindOwnWindow(u"#32770", caption); }

TEST(DialogFramework, FailedValidationTellsTheOperatorAndKeepsTheDialogOpen) {
  struct Case {
    int id;
    const char16_t* bad;
    const char16_t* good;
  };
  // Each good value sits at or near the limit its bad one breaks: 101 exceeds the maximum of 100,
  // "abcd" is one character over 3, and 256 is one more than a BYTE holds. "12x" and "one" are not
  // numbers, while "1e3" shows that exponents are accepted.
  const Case cases[] = {{kCount, u"12x", u"12"},   {kCount, u"101", u"100"}, {kRatio, u"one", u"1e3"},
                        {kSmall, u"abcd", u"abc"}, {kTinyCount, u"256", u"255"}};
  for (const Case& c : cases) {
    Bytes t = FormTemplate();
    CFormDlg dlg;
    dlg.InitModalIndirect(t.Template());
    CString boxText;
    HWND focusAfter = nullptr, failed = nullptr;
    Script script;
    script.steps = {
        {nullptr,
         [&] {
           dlg.SetDlgItemText(c.id, c.bad);
           // Posted, not sent, so that this step returns before the validation puts up its box and
           // waits in it.
           dlg.PostMessage(WM_COMMAND, IDOK);
         }},
        {[] { return FindBox(u"") != nullptr; },
         [&] {
           HWND box = FindBox(u"");
           EXPECT_TRUE(::IsWindow(dlg.m_hWnd));
           boxText = Text(*CWnd::FromHandle(box), 0xFFFF);
           Tap(VK_RETURN);
         }},
        {[] { return FindBox(u"") == nullptr; },
         [&] {
           // Read before the correction, while the focus is still where the failed validation left
           // it.
           focusAfter = ::GetFocus();
           failed = ::GetDlgItem(dlg.m_hWnd, c.id);
           dlg.SetDlgItemText(c.id, c.good);
           dlg.PostMessage(WM_COMMAND, IDOK);
         }},
    };
    script.Start();
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(boxText.IsEmpty());
    EXPECT_EQ(focusAfter, failed);  // back on the control that failed
    // Had the bad value been accepted, DoModal would have returned IDOK after the first step, with
    // next at 1.
    EXPECT_EQ(script.next, 3u);
  }
}

TEST(DialogFramework, ModelessDialogUsesTheDialogManager) {
  Bytes t = FormTemplate();
  CFormDlg dlg;
  ASSERT_TRUE(dlg.CreateIndirect(t.Template()));
  dlg.ShowWindow(SW_SHOW);
  EXPECT_EQ(dlg.initCalls, 1);
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, kName));
  // The thread's loop offers keys to the dialog's PreTranslateMessage.
  uiwin_test::Drain();
  vyn::InjectKey(VK_TAB, true);
  MSG msg;
  // Takes the key press off the queue for the call below; left there, the later Drain could handle
  // it too and move the focus twice.
  ASSERT_TRUE(uiwin_test::PumpUntil([&] { return PeekMessage(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE); }));
  // TRUE means the dialog used the key, and a message loop must then not dispatch it.
  EXPECT_TRUE(CWnd::WalkPreTranslateTree(dlg.m_hWnd, &msg));
  vyn::InjectKey(VK_TAB, false);
  uiwin_test::Drain();
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, kCount));
  dlg.NextDlgCtrl();
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, kRatio));
  dlg.PrevDlgCtrl();
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, kCount));
  dlg.GotoDlgCtrl(dlg.GetDlgItem(IDCANCEL));
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(dlg.m_hWnd, IDCANCEL));
  EXPECT_EQ(dlg.GetDefID(), static_cast<DWORD>(MAKELONG(IDOK, DC_HASDEFID)));
  dlg.SetDefID(IDCANCEL);
  EXPECT_EQ(LOWORD(dlg.GetDefID()), IDCANCEL);
  // 4 by 8 dialog units are one average character width by one character height, so the mapped
  // width is the font's base unit.
  RECT r{0, 0, 4, 8};
  dlg.MapDialogRect(&r);
  EXPECT_GT(r.right, 0);
  // Members and controls by hand.
  dlg.m_count = 99;
  EXPECT_TRUE(dlg.UpdateData(FALSE));
  EXPECT_EQ(dlg.GetDlgItemInt(kCount), 99u);
  // Writes to the control alone. 1000 is outside the permitted range, but nothing is checked
  // because no save follows.
  dlg.SetDlgItemInt(kCount, 1000);
  EXPECT_EQ(::SendMessage(::GetDlgItem(dlg.m_hWnd, kCheck), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(dlg.SendDlgItemMessage(kCheck, BM_GETCHECK), BST_CHECKED);
  EXPECT_EQ(dlg.GetNextDlgTabItem(dlg.GetDlgItem(kName))->m_hWnd, ::GetDlgItem(dlg.m_hWnd, kCount));
  dlg.DestroyWindow();
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

// A control subclassed by a framework object sees its messages first and passes the rest on.
class CCountingEdit : public CWnd {
 public:
  int chars = 0;
  bool preSubclassed = false;

 protected:
  void PreSubclassWindow() override { preSubclassed = true; }
  // Counts first, then hands the message to the base class, which leads to the edit's own
  // procedure; without that call no text would appear.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_CHAR) ++chars;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST(DialogFramework, SubclassDlgItemAndUnsubclass) {
  Bytes t = FormTemplate();
  CFormDlg dlg;
  ASSERT_TRUE(dlg.CreateIndirect(t.Template()));
  CCountingEdit edit;
  // Noted before subclassing, to check that UnsubclassWindow puts the same procedure back.
  const LONG_PTR original = ::GetWindowLongPtr(::GetDlgItem(dlg.m_hWnd, kSmall), GWL_WNDPROC);
  ASSERT_TRUE(edit.SubclassDlgItem(kSmall, &dlg));
  EXPECT_TRUE(edit.preSubclassed);
  EXPECT_FALSE(edit.SubclassDlgItem(kSmall, &dlg));  // already tied
  ::SendMessage(edit.m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u""));
  ::SendMessage(edit.m_hWnd, WM_CHAR, u'x', 1);
  ::SendMessage(edit.m_hWnd, WM_CHAR, u'y', 1);
  EXPECT_EQ(edit.chars, 2);
  EXPECT_EQ(Text(dlg, kSmall), CString(u"xy"));  // the edit's own procedure still runs
  HWND hwnd = edit.UnsubclassWindow();
  EXPECT_EQ(hwnd, ::GetDlgItem(dlg.m_hWnd, kSmall));
  EXPECT_EQ(::GetWindowLongPtr(hwnd, GWL_WNDPROC), original);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
  dlg.DestroyWindow();
}

// Globals, because the inner timer's callback is a plain function pointer and its lambda can
// capture nothing.
HWND g_outer = nullptr;
bool g_outerDisabled = false;

TEST(DialogFramework, ModalDialogFromInsideAModalDialog) {
  Bytes t = FormTemplate();
  CFormDlg outer;
  outer.InitModalIndirect(t.Template());
  INT_PTR innerResult = 0;
  Script script;
  script.steps = {{nullptr, [&] {
                     CFormDlg inner;
                     // Naming outer as the parent makes it the owner that the inner modal loop
                     // disables.
                     inner.InitModalIndirect(t.Template(), &outer);
                     g_outer = outer.m_hWnd;
                     UINT_PTR innerTimer = SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR id, DWORD) {
                       // Fires once: the timer removes itself before pressing Escape.
                       KillTimer(nullptr, id);
                       g_outerDisabled = !IsWindowEnabled(g_outer);
                       Tap(VK_ESCAPE);
                     });
                     innerResult = inner.DoModal();
                     KillTimer(nullptr, innerTimer);
                     EXPECT_TRUE(outer.IsWindowEnabled());
                     // IDCANCEL is 2, so the outer dialog returns 42, a value that a plain cancel
                     // could not give.
                     outer.EndDialog(static_cast<int>(innerResult) + 40);
                   }}};
  script.Start();
  EXPECT_EQ(outer.DoModal(), IDCANCEL + 40);
  EXPECT_EQ(innerResult, IDCANCEL);
  EXPECT_TRUE(g_outerDisabled);
}

TEST(DialogFramework, DataExchangeOfListAndComboBoxes) {
  WNDCLASS wc;
  if (!GetClassInfo(nullptr, u"LISTBOX", &wc) || !GetClassInfo(nullptr, u"COMBOBOX", &wc))
    GTEST_SKIP() << "the list and combo box classes are not there";
  // Neither box has a sort style, so entries keep the order they are added in: alpha 0, beta 1,
  // gamma 2.
  Bytes t = ExTemplate(WS_POPUP, 0, 0, 120, 80, u"", u"Tahoma", 8, FW_NORMAL, 0,
                       {{WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 4, 4, 50, 50, 1, u"", 0x0083, u""},
                        {WS_TABSTOP | CBS_DROPDOWN, 60, 4, 50, 60, 2, u"", 0x0085, u""}});
  CDialog dlg;
  ASSERT_TRUE(dlg.CreateIndirect(t.Template()));
  for (const char16_t* s : {u"alpha", u"beta", u"gamma"}) {
    dlg.SendDlgItemMessage(1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    dlg.SendDlgItemMessage(2, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  }
  // The exchange objects are made by hand, FALSE for values to controls and TRUE for controls to
  // values, so single DDX functions can be called without a DoDataExchange.
  CDataExchange load(&dlg, FALSE);
  int index = 1;
  DDX_LBIndex(&load, 1, index);
  // A beginning is enough: "gam" selects gamma, hence index 2 and the full text on the way back.
  CString value = u"gam";
  DDX_CBString(&load, 2, value);
  CDataExchange save(&dlg, TRUE);
  CString lbText, cbText;
  // No selection index can be -5, so a function that failed to write it would be noticed.
  int cbIndex = -5;
  DDX_LBString(&save, 1, lbText);
  DDX_CBIndex(&save, 2, cbIndex);
  DDX_CBString(&save, 2, cbText);
  EXPECT_EQ(lbText, CString(u"beta"));
  EXPECT_EQ(cbIndex, 2);
  EXPECT_EQ(cbText, CString(u"gamma"));
  value = u"delta";  // no entry starts with it: it becomes the edit's text
  DDX_CBString(&load, 2, value);
  DDX_CBString(&save, 2, cbText);
  EXPECT_EQ(cbText, CString(u"delta"));
  lbText = u"alpha";
  DDX_LBString(&load, 1, lbText);
  DDX_LBIndex(&save, 1, index);
  EXPECT_EQ(index, 0);
  dlg.DestroyWindow();
}

}  // namespace
