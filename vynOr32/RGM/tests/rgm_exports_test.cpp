// The runtime's exported recipe functions: the combo-box data exchange, a variable's value as a
// whole number or text, the recipe database's file name and its copy.
#include <gtest/gtest.h>

#include "RgmTesting.h"
#include "platform/afx_ctl.h"
#include "platform/afx_dialog.h"
#include "vynor/RGM/RGM_Exports.h"

namespace {

using namespace rgm_test;

constexpr int kComboId = 100;

// A window with a drop-down combo box of the entries "Alpha" and "Beta".
class ComboTest : public ::testing::Test {
 protected:
  // The combo is a child window, so the parent must exist first, and ASSERT stops the test when
  // either creation fails. The style has no CBS_SORT, so the entries keep the order they are added
  // in: "Alpha" is index 0 and "Beta" is index 1, the positions the tests rely on.
  void SetUp() override {
    ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), u"ddx", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(m_combo.Create(WS_CHILD | CBS_DROPDOWN, CRect(0, 0, 200, 100), &m_parent, kComboId));
    m_combo.AddString(u"Alpha");
    m_combo.AddString(u"Beta");
  }
  // TRUE moves the control's state into the string, FALSE moves the string into the control. The
  // value is taken by copy, so a test can pass a literal and gets back what the exchange left in
  // that copy.
  CString Exchange(BOOL bSave, CString value) {
    CDataExchange dx(&m_parent, bSave);
    DDX_NORVCBString(&dx, kComboId, value);
    return value;
  }
  CWnd m_parent;
  CComboBox m_combo;
};

TEST_F(ComboTest, SavingTakesTheSelectedEntryAndNeverTheTypedText) {
  m_combo.SetCurSel(1);
  EXPECT_EQ(Exchange(TRUE, u"old"), CString(u"Beta"));
  // With the selection cleared, the exchange must give an empty string: neither the text in the
  // edit part nor the earlier "old" may come back.
  m_combo.SetCurSel(-1);
  m_combo.SetWindowText(u"Typed");
  EXPECT_EQ(Exchange(TRUE, u"old"), CString());
}

TEST_F(ComboTest, LoadingSelectsTheFirstEntryThatStartsWithTheValueElseShowsIt) {
  Exchange(FALSE, u"Zeta");
  EXPECT_EQ(m_combo.GetCurSel(), CB_ERR);
  CString shown;
  m_combo.GetWindowText(shown);
  EXPECT_EQ(shown, CString(u"Zeta"));
  // "Be" is no full entry but a prefix of "Beta", so index 1 gets selected.
  Exchange(FALSE, u"Be");
  EXPECT_EQ(m_combo.GetCurSel(), 1);
}

class ExportsTest : public RgmTest {
 protected:
  ExportsTest() : m_verw(&Projekt()) { Projekt().SetVarVerw(&m_verw); }
  // The projects are dropped in the destructor's body because members are destroyed only after it:
  // m_verw, which the project points to, still exists while the projects go.
  ~ExportsTest() override { DropProjekte(); }
  StoredValueVerw m_verw;
};

TEST_F(ExportsTest, AVariablesValueComesAsAWholeNumberOrAsText) {
  CProjektRT& p = Projekt();
  CVariableRT& level = Variable(p, 1, u"Level", 0.0, 100.0);
  level.SetSignalMax(10.0);  // measured = raw * 10
  CVariableRT& name = Variable(p, 2, u"Name", 0.0, 100.0, QV_TYPE_STRING);
  *name.GetWert() = W(QV_TYPE_STRING, u"Batch 7");
  struct Case {
    double dRaw;
    DWORD dwRaw;
    const char16_t* pszText;
  };
  // The measured value is cut toward zero, not rounded: 0.37 * 10 = 3.7 gives 3, and -0.25 * 10 =
  // -2.5 gives -2. The negative result arrives in the DWORD as its two's complement, while the
  // text keeps the sign.
  const Case cases[] = {
      {0.37, 3, u"3"},
      {9.99, 99, u"99"},
      {-0.25, static_cast<DWORD>(-2), u"-2"},
  };
  for (const Case& c : cases) {
    *level.GetWert() = W(QV_TYPE_REAL, c.dRaw);
    DWORD dwRaw = 12345;
    CString text;
    EXPECT_EQ(xt_RezeptGetVarBin(nullptr, dwRaw, text, &level, TRUE), TRUE) << c.dRaw;
    EXPECT_EQ(dwRaw, c.dwRaw) << c.dRaw;
    EXPECT_EQ(text, CString(c.pszText)) << c.dRaw;
  }

  DWORD dwRaw = 12345;
  CString text = u"kept";
  // Three refusals follow: a text variable while the last argument is TRUE, no variable at all,
  // and a value that can't be read. Each must leave both outputs as they were, hence the marks
  // 12345 and "kept".
  EXPECT_EQ(xt_RezeptGetVarBin(&p, dwRaw, text, &name, TRUE), FALSE);
  EXPECT_EQ(xt_RezeptGetVarBin(&p, dwRaw, text, nullptr, FALSE), FALSE);
  m_verw.readable = false;
  EXPECT_EQ(xt_RezeptGetVarBin(&p, dwRaw, text, &level, FALSE), FALSE);
  EXPECT_EQ(dwRaw, 12345u);
  EXPECT_EQ(text, CString(u"kept"));
  m_verw.readable = true;
  // With FALSE as the last argument the same text variable is accepted; only the text is filled
  // and the number keeps its mark.
  EXPECT_EQ(xt_RezeptGetVarBin(&p, dwRaw, text, &name, FALSE), TRUE);
  EXPECT_EQ(text, CString(u"Batch 7"));
  EXPECT_EQ(dwRaw, 12345u);
}

TEST_F(ExportsTest, TheRecipeDatabaseLiesInTheSystemFolder) {
  struct Case {
    const char16_t* pszPath;
    const char16_t* pszFile;
    const char16_t* pszResult;
  };
  // What the path holds on entry becomes the front part of the result, and a null file name stands
  // for project.mdb.
  const Case cases[] = {
      {u"", nullptr, u"\\vynor\\system\\project.mdb"},
      {u"", u"data.txt", u"\\vynor\\system\\data.txt"},
      {u"\\Plant", u"x.mdb", u"\\Plant\\vynor\\system\\x.mdb"},
  };
  for (const Case& c : cases) {
    CString path = c.pszPath;
    // Comparing addresses shows that the caller's own string is changed and returned, not a copy.
    EXPECT_EQ(&xt_RezeptDateiName(path, c.pszFile), &path);
    EXPECT_EQ(path, CString(c.pszResult));
  }
}

TEST_F(ExportsTest, TheDatabaseIsNotCopiedOntoItselfNorFromNothing) {
  CProjektRT& p = Projekt();
  CString fileName;
  // No database has been written yet, so the copy fails, but the file name is filled in all the
  // same.
  EXPECT_EQ(xt_RezeptDeCompile(&p, fileName), FALSE);
  EXPECT_EQ(fileName, CString(u"project.mdb"));
  // Here the run-time file and the project's file are one: the copy is refused and the file kept.
  const std::string database = "Plant/RT/FILES/vynor/system/project.mdb";
  root.write(database, "recipes");
  EXPECT_EQ(xt_RezeptDeCompile(&p, fileName), FALSE);
  EXPECT_EQ(root.read(database), "recipes");
}

}  // namespace
