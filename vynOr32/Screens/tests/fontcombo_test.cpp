// The font choice list on a dialog window: the project's fonts, then the global project's, the
// selection by number and the number of the selection.
#include <gtest/gtest.h>

#include "ProjektRTTesting.h"
#include "ProjektTesting.h"
#include "platform/ui.h"
#include "vynor/App/Schrift.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Screens/FontCombo.h"

namespace {

using projekt_test::Utf8;

// The project is a member built in place, and its modules are created in the constructor so that
// GetSchriften() has a list for Add to fill. Get() points into this object, so nothing may keep
// that pointer longer than the object lives.
class FontProject {
 public:
  explicit FontProject(LPCWSTR pszName) : m_projekt(pszName, nullptr, FALSE) { m_projekt.CreateModules(); }
  CProjekt* Get() { return &m_projekt; }
  void Add(WORD wNumber, LPCWSTR pszName) {
    SCHRIFT_RECORD record;
    record.dwNumber = wNumber;
    std::char_traits<char16_t>::copy(record.szName, pszName, std::char_traits<char16_t>::length(pszName));
    CSchriften& fonts = *m_projekt.GetSchriften();
    // The number goes in twice, as the key of the list and inside the record. Both must agree,
    // because the tests find a font by it and read it back.
    fonts.AddFont(wNumber, new CSchrift(&m_projekt, record, &fonts));
  }

 private:
  CProjekt m_projekt;
};

// A dialog window with the combo box and, when asked, the control the choice disables.
class FontDialog {
 public:
  explicit FontDialog(bool bCombo = true) {
    m_hDlg = CreateWindowEx(0, WC_DIALOG, u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    if (bCombo)
      CreateWindowEx(0, u"ComboBox", u"", WS_CHILD | CBS_DROPDOWNLIST, 10, 10, 200, 100, m_hDlg,
                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_FONT_COMBO)), nullptr, nullptr);
    // This button is made even without the combo box, so that a test can check that it stays
    // enabled there.
    m_hOther = CreateWindowEx(0, u"Button", u"", WS_CHILD, 10, 120, 50, 20, m_hDlg,
                              reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_FONT_COMBO_OTHER)), nullptr, nullptr);
  }
  // Destroying a window destroys its children too, so the combo box and the button need no call of
  // their own.
  ~FontDialog() { DestroyWindow(m_hDlg); }
  HWND Get() const { return m_hDlg; }
  HWND Other() const { return m_hOther; }
  std::vector<std::string> Texts() const {
    HWND hCombo = GetDlgItem(m_hDlg, IDC_FONT_COMBO);
    std::vector<std::string> texts;
    for (LRESULT n = 0; n < SendMessage(hCombo, CB_GETCOUNT, 0, 0); ++n) {
      char16_t text[64] = {};
      // The message carries no buffer size, so an entry has to stay below 64 characters with its
      // terminator.
      SendMessage(hCombo, CB_GETLBTEXT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(text));
      texts.push_back(Utf8(CString(text)));
    }
    return texts;
  }

 private:
  HWND m_hDlg;
  HWND m_hOther;
};

class FontCombo : public ::testing::Test {
 protected:
  FontCombo() {
    // Number 7 stands in both projects on purpose, which lets the tests see which of the two fonts
    // comes first.
    m_own.Add(3, u"Small");
    m_own.Add(7, u"Big");
    m_global.Add(7, u"Global big");
    m_global.Add(9, u"Title");
    CProjektListe::Get().SetGlobalProjekt(m_global.Get());
  }
  // The project list is shared by the whole process and holds a pointer to m_global. This body
  // runs before the members are destroyed, so the pointer is cleared while the project still
  // exists.
  ~FontCombo() override { CProjektListe::Get().SetGlobalProjekt(nullptr); }

  // Members are built in this order and destroyed in reverse, so the display is there before the
  // projects and outlasts them.
  projekt_test::Display m_display;
  FontProject m_own{u"OWN"};
  FontProject m_global{u"GLOBAL"};
};

TEST_F(FontCombo, TheListHoldsTheProjectsFontsThenTheGlobalOnes) {
  FontDialog dialog;
  EXPECT_TRUE(FillFontCombo(dialog.Get(), m_own.Get()));
  EXPECT_EQ(dialog.Texts(), (std::vector<std::string>{"Standard font", "3 - Small", "7 - Big", "g(7) - Global big",
                                                      "g(9) - Title"}));
  EXPECT_EQ(GetFontComboProjekt(dialog.Get()), m_own.Get());
  // Filling again starts afresh.
  EXPECT_TRUE(FillFontCombo(dialog.Get(), m_own.Get()));
  // A second fill that appended would give more than the five entries.
  EXPECT_EQ(dialog.Texts().size(), 5u);
}

TEST_F(FontCombo, SelectingANumberPicksItsFirstEntryAndReadsItBack) {
  FontDialog dialog;
  ASSERT_TRUE(FillFontCombo(dialog.Get(), m_own.Get()));
  // The result 0 stands for no selection as well as for the standard font, so a caller cannot tell
  // the two apart.
  EXPECT_EQ(GetFontComboSelection(dialog.Get()), 0);  // nothing selected
  const struct {
    WORD wNumber;
    int nIndex;
    WORD wRead;
  } cases[] = {
      {7, 2, 7},  // the project's font comes before the global one of that number
      {9, 4, 9},
      {3, 1, 3},
      {0, 0, 0},
      {42, 0, 0},  // a number no entry has selects the standard font
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SelectFontCombo(dialog.Get(), c.wNumber), c.nIndex) << c.wNumber;
    EXPECT_EQ(GetFontComboSelection(dialog.Get()), c.wRead) << c.wNumber;
  }
  // Counterpart of the dialog without a list, where the same button stays enabled.
  EXPECT_FALSE(IsWindowEnabled(dialog.Other()));
}

TEST_F(FontCombo, ADialogWithoutTheListFillsAndSelectsNothing) {
  FontDialog dialog(false);
  EXPECT_FALSE(FillFontCombo(dialog.Get(), m_own.Get()));
  EXPECT_EQ(SelectFontCombo(dialog.Get(), 7), 0);
  EXPECT_EQ(GetFontComboSelection(dialog.Get()), 0);
  EXPECT_TRUE(IsWindowEnabled(dialog.Other()));
}

}  // namespace
