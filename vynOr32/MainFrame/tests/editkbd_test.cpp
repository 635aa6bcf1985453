// The keyboard-aware controls on the headless display: when an edit or a combo box opens a key
// tool window as it gains the focus (touch panel, read-only, drop-down list, style bits 0x1000
// and 0x2000 with and without a "DIALOGKBD" screen), that it closes when the focus leaves, and
// that GetKbdStyle answers 0 while none is open; the keyboard-aware push button; the number-base
// edit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "platform/ui.h"
#include "vynor/MainFrame/EditKbd.h"

namespace {

using projekt_test::Display;
using projekt_test::RTRoot;

// Records the openings and makes a real popup for each.
class RecordingKeyTools : public CKeyToolWindows {
 public:
  // Both vectors grow before the window is made, so an opening counts even when CreateEx fails and
  // nullptr goes back. On success release() hands the window to the caller, and this class keeps
  // no pointer to it.
  CWnd* Create(CProjekt*, CWnd*, const CRect&, DWORD dwStyle, float fScale) override {
    styles.push_back(dwStyle);
    scales.push_back(fScale);
    auto pWnd = std::make_unique<CWnd>();
    // Shown without taking the activation, as the key tool window is.
    if (!pWnd->CreateEx(WS_EX_NOACTIVATE, nullptr, u"keys", WS_POPUP, 0, 0, 40, 20, nullptr, nullptr)) return nullptr;
    pWnd->ShowWindow(SW_SHOWNOACTIVATE);
    return pWnd.release();
  }
  // One entry for each opening, in order. The tests clear it before a control is tried and read
  // its size as the number of openings.
  std::vector<DWORD> styles;
  // This one is not cleared between cases, so a test reads back() right after an opening.
  std::vector<float> scales;
};

// Members are destroyed in reverse order: the two windows go first, then the tools and the project
// root, and the display last, so no window outlives the display it lives on.
class EditKbdTest : public ::testing::Test {
 protected:
  EditKbdTest() {
    CKeyToolWindows::Set(&m_tools);
    m_parent.CreateEx(0, nullptr, u"parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr);
    // A plain edit without keyboard handling. Giving it the focus takes the focus from the control
    // under test without opening anything itself.
    m_other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 150, 100, 170), &m_parent, 99);
  }
  // The destructor body runs before the members die, so the registration is gone before m_tools
  // is.
  ~EditKbdTest() override { CKeyToolWindows::Set(nullptr); }

  // A project "Pn" with the settings, with or without a screen named "DIALOGKBD".
  RTRoot::ProjektRT Project(int n, bool bDialogKbd, bool bTouch) {
    // The percentage reaches the tool windows as a factor: 150 is what the tests see as a scale of
    // 1.5.
    CDemoProject demo = RTRoot::Demo({{u"RT", u"TOUCHSCREEN", bTouch ? u"1" : u"0"}, {u"RT", u"KEYBOARD_PERCENT", u"150"}});
    // Name and directory both differ by n, because one test keeps two projects loaded at the same
    // time.
    demo.name = n == 1 ? u"P1" : u"P2";
    demo.directory = n == 1 ? u"\\P1\\" : u"\\P2\\";
    // Replaces the whole screen list with a single "Overview", so no screen of the name
    // "DIALOGKBD" is left to be found.
    if (!bDialogKbd) demo.screens = {{u"B1", u"Overview", u"", 1}};
    RTRoot::ProjektRT projekt = m_root.Make(demo);
    // It has to be EXPECT here: gtest's ASSERT macros return without a value and do not compile in
    // a function that returns one.
    EXPECT_TRUE(projekt_test::LoadAsApplication(*projekt));
    return projekt;
  }

  Display m_display;
  RTRoot m_root;
  RecordingKeyTools m_tools;
  CWnd m_parent;
  CEdit m_other;
};

TEST_F(EditKbdTest, ControlsOpenAKeyToolWindowOnTheFocusUnderTheirRules) {
  RTRoot::ProjektRT withKbd = Project(1, true, true);
  RTRoot::ProjektRT without = Project(2, false, true);
  // Each row names the control, its project, the keyboard style for the constructor and the extra
  // window style. The rows show that 0x1000 stops an edit but not a combo box, and that 0x2000
  // stops both only where the project has the "DIALOGKBD" screen: 0x2001 in the project without it
  // still opens.
  struct Fall {
    const char* name;
    bool bCombo;
    CProjekt* pProjekt;
    DWORD dwKbdStyle;
    DWORD dwWindowStyle;
    bool bOpens;
  } cases[] = {
      {"edit", false, without.get(), 0x0001, 0, true},
      {"read-only edit", false, without.get(), 0, ES_READONLY, false},
      {"edit with 0x1000", false, without.get(), 0x1000, 0, false},
      {"0x2000 beside DIALOGKBD", false, withKbd.get(), 0x2000, 0, false},
      {"0x2000 without DIALOGKBD", false, without.get(), 0x2001, 0, true},
      {"no project", false, nullptr, 0, 0, false},
      {"combo box", true, without.get(), 0, CBS_DROPDOWN, true},
      {"combo box with 0x1000", true, without.get(), 0x1000, CBS_DROPDOWN, true},
      {"drop-down list", true, without.get(), 0, CBS_DROPDOWNLIST, false},
      {"combo box 0x2000 beside DIALOGKBD", true, withKbd.get(), 0x2000, CBS_DROPDOWN, false},
  };
  for (const Fall& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the sizes checked below would include the openings of the rows before.
    m_tools.styles.clear();
    // Only one of the two is filled per row. Both are scoped to the loop body, so the control is
    // gone before the next row reuses the child id 10.
    std::unique_ptr<CEditKbd> pEdit;
    std::unique_ptr<CComboBoxKbd> pCombo;
    CWnd* pControl = nullptr;
    if (c.bCombo) {
      pCombo = std::make_unique<CComboBoxKbd>(c.pProjekt, c.dwKbdStyle);
      ASSERT_TRUE(pCombo->Create(WS_CHILD | WS_VISIBLE | c.dwWindowStyle, CRect(0, 0, 120, 100), &m_parent, 10));
      pControl = pCombo.get();
    } else {
      pEdit = std::make_unique<CEditKbd>(c.pProjekt, c.dwKbdStyle);
      ASSERT_TRUE(pEdit->Create(WS_CHILD | WS_VISIBLE | c.dwWindowStyle, CRect(0, 0, 120, 24), &m_parent, 10));
      pControl = pEdit.get();
    }
    // GetKbdStyle is asked through the concrete type, as pControl is only a CWnd pointer and
    // serves for the focus and the destruction.
    auto style = [&] { return c.bCombo ? pCombo->GetKbdStyle() : pEdit->GetKbdStyle(); };
    pControl->SetFocus();
    EXPECT_EQ(m_tools.styles.size(), c.bOpens ? 1u : 0u);
    // While a tool window is open the answer is the constructor's style unchanged, for example
    // 0x2001 with both bits. For a row with style 0 the answer is 0 either way, and there the
    // count of openings above decides.
    EXPECT_EQ(style(), c.bOpens ? c.dwKbdStyle : 0u);
    if (c.bOpens) {
      EXPECT_EQ(m_tools.scales.back(), 1.5F);
    }
    m_other.SetFocus();
    EXPECT_EQ(style(), 0u);
    // A second focus must open a second window instead of relying on the closed one. The vector
    // was not cleared in between, so two entries are expected.
    pControl->SetFocus();
    EXPECT_EQ(m_tools.styles.size(), c.bOpens ? 2u : 0u);
    // Here the control is destroyed while it still has the focus. The tool window must count as
    // closed on this way too, not just when the focus moves on.
    pControl->DestroyWindow();
    EXPECT_EQ(style(), 0u);
  }
}

TEST_F(EditKbdTest, APushButtonOpensAKeyToolWindowWhileFocusedACheckBoxNone) {
  RTRoot::ProjektRT projekt = Project(2, false, true);
  // The braces give both constants the type DWORD, which the initializer list needs to deduce a
  // single element type.
  for (DWORD dwType : {DWORD{BS_PUSHBUTTON}, DWORD{BS_AUTOCHECKBOX}}) {
    SCOPED_TRACE(dwType);
    m_tools.styles.clear();
    // The project has no "DIALOGKBD" screen, so the bit 0x2000 does not hold the push button back.
    // The check box gets the same style and differs only in its button type.
    CButtonKbd button(projekt.get(), 0x2001);
    // Under Windows rules a button reports BN_SETFOCUS and BN_KILLFOCUS to its parent only with
    // BS_NOTIFY.
    ASSERT_TRUE(button.Create(u"OK", WS_CHILD | WS_VISIBLE | BS_NOTIFY | dwType, CRect(0, 0, 60, 24), &m_parent, 12));
    button.SetFocus();
    const bool bOpens = dwType == BS_PUSHBUTTON;
    EXPECT_EQ(m_tools.styles.size(), bOpens ? 1u : 0u);
    EXPECT_EQ(button.GetKbdStyle(), bOpens ? 0x2001u : 0u);
    m_other.SetFocus();
    EXPECT_EQ(button.GetKbdStyle(), 0u);
  }
}

TEST_F(EditKbdTest, TheTreesLabelEditorIsAttachedOnceWithTheTreesStyle) {
  CTreeCtrlKbd tree(nullptr, 0x2001);
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_EDITLABELS, CRect(0, 0, 200, 100), &m_parent, 13));
  HTREEITEM hItem = tree.InsertItem(u"Item");
  EXPECT_EQ(tree.GetEditControl(), nullptr);  // no label is edited
  // The qualified call starts the editing through the base class, so the attaching is left to
  // GetEditControl below.
  ASSERT_NE(tree.CTreeCtrl::EditLabel(hItem), nullptr);
  CEditKbd* pEdit = tree.GetEditControl();
  ASSERT_NE(pEdit, nullptr);
  // The second call must return the same object: the edit window is already attached and gets no
  // second wrapper.
  EXPECT_EQ(tree.GetEditControl(), pEdit);
  // The stored style is asked for because GetKbdStyle answers 0 as long as no tool window is open,
  // and a control without a project opens none.
  EXPECT_EQ(pEdit->GetStoredKbdStyle(), 0x2001u);
  EXPECT_EQ(pEdit->GetSafeHwnd(), reinterpret_cast<HWND>(tree.SendMessage(TVM_GETEDITCONTROL)));
}

TEST_F(EditKbdTest, TheListsLabelEditIsItsEmbeddedEditWithTheListsStyle) {
  CListCtrlKbd list(nullptr, 0x2000);
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_LIST | LVS_EDITLABELS, CRect(0, 0, 200, 100), &m_parent, 14));
  list.InsertItem(0, u"Item");
  CEditKbd* pEdit = list.EditLabel(0);
  ASSERT_NE(pEdit, nullptr);
  EXPECT_NE(pEdit->GetSafeHwnd(), nullptr);
  EXPECT_EQ(list.GetEditControl(), pEdit);
  // Editing again returns the same object, as the list reuses its one edit for each label.
  EXPECT_EQ(list.EditLabel(0), pEdit);
  EXPECT_EQ(pEdit->GetStoredKbdStyle(), 0x2000u);
}

TEST_F(EditKbdTest, ThePageEditTellsItsParentThatTypingGoesOnAndEnded) {
  // The page is declared before its two edits, so it is destroyed after them. Each notification is
  // recorded and then still passed to the base class.
  struct Page : CWnd {
    std::vector<WPARAM> notes;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
      if (message == WM_PAGE_EDIT_NOTIFY) notes.push_back(wParam);
      return CWnd::WindowProc(message, wParam, lParam);
    }
  } page;
  ASSERT_TRUE(page.CreateEx(0, nullptr, u"page", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
  CPageNotifyEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 24), &page, 1));
  CEdit other;
  ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(0, 40, 100, 64), &page, 2));
  edit.SetFocus();
  edit.SendMessage(WM_CHAR, u'a', 1);
  edit.SendMessage(WM_CHAR, u'b', 1);
  other.SetFocus();
  // Each typed character sends a 1 and the loss of the focus sends the 0, so "ab" followed by the
  // change to the other edit gives 1, 1, 0.
  EXPECT_EQ(page.notes, (std::vector<WPARAM>{1, 1, 0}));
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, u"ab");
}

TEST_F(EditKbdTest, TheNumberBaseEditAdmitsOnlyTheDigitsOfItsBase) {
  struct Fall {
    WORD wBase;
    // Characters are sent one by one and a refused one is dropped without ending the entry: with
    // base code 2, "1201" loses its 2 and leaves "101". With code 3 both 8 and 9 are refused,
    // which leaves the field empty.
    std::u16string typed, shown;
  } cases[] = {{2, u"1201", u"101"}, {1, u"fG0", u"f0"}, {0, u"1.5x", u"1.5"}, {3, u"89", u""}};
  for (const Fall& c : cases) {
    SCOPED_TRACE(c.wBase);
    CEditKbdNumBase edit(nullptr, 0, c.wBase);
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 24), &m_parent, 11));
    for (char16_t ch : c.typed) edit.SendMessage(WM_CHAR, ch, 1);
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(text, c.shown.c_str());
    // Character 8 is the backspace, which must pass the digit filter in each base.
    edit.SendMessage(WM_CHAR, 8, 1);
    edit.GetWindowText(text);
    // The size is cast to int before the subtraction, since an unsigned 0 minus 1 would wrap. The
    // maximum covers the field that was empty already, where a backspace changes nothing.
    EXPECT_EQ(text.GetLength(), std::max(0, static_cast<int>(c.shown.size()) - 1));
  }
}

}  // namespace
