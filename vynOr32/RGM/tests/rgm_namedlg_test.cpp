// The recipe-group name dialog on the headless display: its title table, the checks of the
// number and the name against the group's recipes, and the recipe number Cancel gives back.
#include "vynor/RGM/RezeptNameDlg.h"

#include <gtest/gtest.h>

#include <string>

#include "../../MainFrame/tests/DialogTesting.h"
#include "MsgBoxTesting.h"
#include "RgmTesting.h"
#include "platform/ui.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/RGM_NameDlgTexts.h"

namespace {

using mainframe_test::Script;
using msgbox_test::Operator;
using rgm::CRezeptNameDlg;

constexpr int kMaxName = 80;

class NameDlgTest : public rgm_test::RgmTest {
 protected:
  NameDlgTest() {
    plant.ReadSettings(TRUE);
    group = base.CreateGroup(u"G", FALSE);
    // A holds number 5 and B number 6. The tests use these as the taken names and numbers.
    for (auto [pszName, nNumber] : {std::pair{u"A", 5}, std::pair{u"B", 6}}) {
      auto* pRecipe = new CObRezept(&plant, pszName);
      pRecipe->SetRecipeNumber(nNumber, FALSE);
      group->AppendRecipe(pRecipe);
    }
  }
  static bool Enabled(HWND hDlg, int nId) { return ::IsWindowEnabled(::GetDlgItem(hDlg, nId)) != FALSE; }
  // The id alone in WPARAM means notification code 0, which is BN_CLICKED. SendMessage returns
  // only after the dialog has handled the click, so its effect can be checked on the next line.
  static void Press(HWND hDlg, int nId) { ::SendMessage(hDlg, WM_COMMAND, static_cast<WPARAM>(nId), 0); }
  // OK with the text shown in a message box, which is then closed; true when the box came and
  // the dialog stayed.
  static bool RefusedWith(HWND hDlg, const char16_t* pszText) {
    // The operator must be in place before OK is pressed, because Press does not return while the
    // message box is open.
    Operator refusal(pszText, nullptr, msgbox_test::ClickButton(IDOK));
    Press(hDlg, IDOK);
    return refusal.found() && ::IsWindow(hDlg);
  }

  projekt_test::Display display;
  // The order of these members matters: base is taken from plant, and both must be set before the
  // constructor's body creates the group.
  CProjektRT& plant = Projekt();
  CObRezepturenBase& base = *plant.GetObRezepturenBase();
  CObRezepturenPtr group;
};

TEST_F(NameDlgTest, TheTitleTellsWhetherAGroupIsNamedAndWhetherTheNumberIsLocked) {
  struct Case {
    UINT nTitleId;
    const char16_t* pszTitle;
    BOOL bGroupMode;
    BOOL bNumberLocked;
  };
  // The number can be edited only where a recipe gets a new one, for "New Recipe" and "Save recipe
  // as". Renaming a recipe locks it, and so does every group title.
  const Case cases[] = {
      {IDS_RGM_TITLE_RENAME_RECIPE, u"Rename recipe", FALSE, TRUE},
      {IDS_RGM_TITLE_NEW_RECIPE, u"New Recipe", FALSE, FALSE},
      {IDS_RGM_TITLE_SAVE_RECIPE_AS, u"Save recipe as", FALSE, FALSE},
      {IDS_RGM_TITLE_RENAME_GROUP, u"Rename recipegroup", TRUE, TRUE},
      {IDS_RGM_TITLE_NEW_GROUP, u"New Recipegroup", TRUE, TRUE},
      {IDS_RGM_TITLE_SAVE_GROUP_AS, u"Save recipegroup as", TRUE, TRUE},
  };
  for (const Case& c : cases) {
    CRezeptNameDlg dlg(&plant, nullptr, group.get(), TRUE, c.nTitleId, kMaxName);
    EXPECT_EQ(dlg.GetTitle(), CString(c.pszTitle)) << c.nTitleId;
    EXPECT_EQ(dlg.IsGroupMode(), c.bGroupMode) << c.nTitleId;
    EXPECT_EQ(dlg.IsNumberLocked(), c.bNumberLocked) << c.nTitleId;
  }
}

TEST_F(NameDlgTest, ANewRecipeNeedsANumberAndANameNoOtherRecipeOfTheGroupHas) {
  CRezeptNameDlg dlg(&plant, nullptr, group.get(), TRUE, IDS_RGM_TITLE_NEW_RECIPE, kMaxName);
  dlg.SetAuthorizationLevel(4);
  std::u16string caption;
  int nLevels = 0, nLevel = -1, nLimit = 0;
  bool bNumberRefused = false, bNameRefused = false, bEmptyStays = false;
  // The script works on the dialog while DoModal is running. It only records what it sees; the
  // checks follow once the dialog has closed.
  Script script({[&] {
    HWND hDlg = dlg.m_hWnd;
    caption = msgbox_test::Text(hDlg);
    nLevels = static_cast<int>(::SendDlgItemMessage(hDlg, IDC_RGM_LEVEL, CB_GETCOUNT, 0, 0));
    nLevel = static_cast<int>(::SendDlgItemMessage(hDlg, IDC_RGM_LEVEL, CB_GETCURSEL, 0, 0));
    nLimit = static_cast<int>(::SendDlgItemMessage(hDlg, IDC_RGM_NAME, EM_GETLIMITTEXT, 0, 0));
    // The name is still empty here, so OK must leave the dialog open.
    Press(hDlg, IDOK);
    bEmptyStays = ::IsWindow(hDlg) != FALSE;
    ::SetDlgItemText(hDlg, IDC_RGM_NAME, u"C");
    ::SetDlgItemText(hDlg, IDC_RGM_NUMBER, u"5");
    // The name C is free, so the number 5, which belongs to A, is the only reason to refuse.
    bNumberRefused =
        RefusedWith(hDlg, u"The recipe number '5' already exists!\n\nPlease use a different, unique recipe number.");
    ::SetDlgItemText(hDlg, IDC_RGM_NUMBER, u"99");
    ::SetDlgItemText(hDlg, IDC_RGM_NAME, u"B");
    // Now the number 99 is free and the name belongs to B, which tests the second check on its
    // own.
    bNameRefused =
        RefusedWith(hDlg, u"The recipe name 'B' already exists!\n\nPlease use a different, unique recipe name.");
    ::SetDlgItemText(hDlg, IDC_RGM_NAME, u"C");
    ::SendDlgItemMessage(hDlg, IDC_RGM_LEVEL, CB_SETCURSEL, 7, 0);
    ::CheckDlgButton(hDlg, IDC_RGM_WRITE_SYNC, BST_CHECKED);
    ::SetDlgItemText(hDlg, IDC_RGM_WRITE_TIME, u"2500");
    Press(hDlg, IDOK);
  }});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(caption, u"New Recipe");
  // The list has one entry for each level from 0 to 127, so the index is the level: 4 is
  // preselected, and choosing index 7 gives level 7.
  EXPECT_EQ(nLevels, 128);
  EXPECT_EQ(nLevel, 4);
  EXPECT_EQ(nLimit, kMaxName);
  EXPECT_TRUE(bEmptyStays) << "an empty name only beeps";
  EXPECT_TRUE(bNumberRefused);
  EXPECT_TRUE(bNameRefused);
  EXPECT_EQ(dlg.m_strName, CString(u"C"));
  EXPECT_EQ(dlg.m_nNumber, 99u);
  EXPECT_EQ(dlg.m_bWriteSync, TRUE);
  EXPECT_EQ(dlg.m_nMaxWriteTime, 2500u);
  EXPECT_EQ(dlg.GetAuthorizationLevel(), 7);
}

TEST_F(NameDlgTest, ARenameKeepsItsOwnNameAndNeverChecksTheNumber) {
  CRezeptNameDlg dlg(&plant, nullptr, group.get(), FALSE, IDS_RGM_TITLE_RENAME_RECIPE, kMaxName);
  dlg.m_strName = u"A";
  dlg.m_nNumber = 6;  // B's number: not checked, the number is locked
  bool bNumberEnabled = true, bOthersRefused = false;
  Script script({[&] {
    HWND hDlg = dlg.m_hWnd;
    // Joined with "or", so the field and its label must both be disabled for the check to pass.
    bNumberEnabled = Enabled(hDlg, IDC_RGM_NUMBER) || Enabled(hDlg, IDC_RGM_NUMBER_LABEL);
    ::SetDlgItemText(hDlg, IDC_RGM_NAME, u"B");
    bOthersRefused =
        RefusedWith(hDlg, u"The recipe name 'B' already exists!\n\nPlease use a different, unique recipe name.");
    ::SetDlgItemText(hDlg, IDC_RGM_NAME, u"A");
    // A recipe called A is in the group, but it is the one being renamed, so its own name is no
    // clash.
    Press(hDlg, IDOK);
  }});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_FALSE(bNumberEnabled);
  EXPECT_TRUE(bOthersRefused);
  EXPECT_EQ(dlg.m_strName, CString(u"A"));
}

TEST_F(NameDlgTest, AGroupDialogAsksOnlyForTheName) {
  CRezeptNameDlg dlg(&plant, nullptr, nullptr, FALSE, IDS_RGM_TITLE_NEW_GROUP, kMaxName);
  bool bOnlyName = false;
  Script script({[&] {
    HWND hDlg = dlg.m_hWnd;
    // Starts with the name field being enabled and stays true only if each control in the loop is
    // disabled.
    bOnlyName = Enabled(hDlg, IDC_RGM_NAME);
    for (int nId : {IDC_RGM_NUMBER, IDC_RGM_WRITE_SYNC, IDC_RGM_WRITE_TIME, IDC_RGM_LEVEL, IDC_RGM_WRITE_TIME_LABEL,
                    IDC_RGM_LEVEL_LABEL})
      bOnlyName = bOnlyName && !Enabled(hDlg, nId);
    ::SetDlgItemText(hDlg, IDC_RGM_NAME, u"A");  // no group: nothing to clash with
    Press(hDlg, IDOK);
  }});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(bOnlyName);
  EXPECT_EQ(dlg.m_strName, CString(u"A"));
}

TEST_F(NameDlgTest, CancelGivesTheNumberBackOnlyWhileItIsTheLastHandedOut) {
  LONG nOffered = 0;
  {
    CRezeptNameDlg dlg(&plant, nullptr, group.get(), TRUE, IDS_RGM_TITLE_NEW_RECIPE, kMaxName);
    // The number is already taken when the dialog is constructed, before DoModal.
    nOffered = static_cast<LONG>(dlg.m_nNumber);
    Script script({[&] { Press(dlg.m_hWnd, IDCANCEL); }});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
  // This call does not just look, it takes the number. The dialog below therefore starts at
  // nOffered + 1.
  EXPECT_EQ(base.NewRecipeNumber(), nOffered) << "the next dialog offers it again";

  CRezeptNameDlg dlg(&plant, nullptr, group.get(), TRUE, IDS_RGM_TITLE_NEW_RECIPE, kMaxName);
  EXPECT_EQ(static_cast<LONG>(dlg.m_nNumber), nOffered + 1);
  // From here on the dialog's number is no longer the last one handed out. With nOffered = 7 the
  // dialog holds 8 and this call takes 9.
  EXPECT_EQ(base.NewRecipeNumber(), nOffered + 2);  // taken by another while the dialog is open
  Script script({[&] { Press(dlg.m_hWnd, IDCANCEL); }});
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // Cancel must not turn the counter back now: going back to 8 would hand out 9 a second time. The
  // next number is 10, and 8 stays unused.
  EXPECT_EQ(base.NewRecipeNumber(), nOffered + 3) << "no number is handed out twice";
}

}  // namespace
