// The recipe function dialog on the headless display: what its pages show and enable for the
// stored parameters, the checks of its OK, the choice taken back only on OK, and function 124
// running with the operator's choice or not at all.
#include "vynor/Rezeptur/RezeptSheetEx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../MainFrame/tests/DialogTesting.h"
#include "MsgBoxTesting.h"
#include "RezepturTesting.h"
#include "platform/ui.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/Rezeptur/RezepturTexts.h"
#include "vynor/Variablen/SelectionDlg.h"
#include "vynor/vynFunctions/FktRezept.h"

namespace {

using mainframe_test::Script;
using msgbox_test::Operator;

// The text handed to the Operator in the first test to find the refusal box; it has to agree with
// the wording the sheet uses.
constexpr char16_t kNoName[] = u"No recipe name selected!";

// The sheet takes its recipes and variables from the plant, so the fixture registers its own
// recipe manager there for as long as a test runs. It starts without recipes; a test that needs
// some calls AddRecipes before it opens the sheet.
class RezeptSheetExTest : public rezeptur_test::RezepturTest {
 protected:
  // The members declared below are constructed before this body runs, so the plant, its two
  // variables and the manager already exist when they are joined here.
  RezeptSheetExTest() {
    plant.ReadSettings(TRUE);
    plant.SetRezepturVerw(&verw);
  }
  // This body runs before verw is destroyed, so the plant holds no pointer to a manager that is
  // gone.
  ~RezeptSheetExTest() override { plant.SetRezepturVerw(nullptr); }

  // The recipes are added in the order given, each with one value of 40.0 for Level. Tests may
  // pass the names unsorted to see in which order the sheet lists them.
  void AddRecipes(std::initializer_list<const char16_t*> names) {
    for (const char16_t* pszName : names) verw.AddRecipe(Recipe(plant, pszName, {{&level, 40.0}}));
  }
  // Runs the sheet over the parameters; the first step runs inside it and must end it, later
  // steps run in the dialogs the steps before them open.
  INT_PTR Run(CRezeptFilterEx& parameters, const std::function<void(CRezeptSheetEx&)>& step,
              std::vector<std::function<void()>> inner = {}) {
    // The sheet lives on this stack frame, so a step may use its reference only while DoModal
    // runs. What a test wants to check afterwards must be copied into the test's own variables.
    CRezeptSheetEx sheet(nullptr, &plant, &parameters);
    // The step goes to the front because the sheet is the first dialog to open. The script has to
    // exist before DoModal, which does not return until the sheet is closed.
    inner.insert(inner.begin(), [&] { step(sheet); });
    Script script(std::move(inner));
    return sheet.DoModal();
  }
  // Sends the click notification directly to the page and returns once it is handled. The button
  // itself gets no click, so a radio button or check box keeps its mark: tests set the mark first
  // and then call Press. A disabled button does not stop the message either.
  static void Press(CWnd& page, int nId) {
    ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, nId)));
  }
  // SendMessage returns after the sheet has handled the command, including a message box or
  // chooser opened on the way. The lines after an Ok therefore see its outcome.
  static void Ok(CRezeptSheetEx& sheet) { ::SendMessage(sheet.m_hWnd, WM_COMMAND, IDOK, 0); }
  static void Cancel(CRezeptSheetEx& sheet) { ::SendMessage(sheet.m_hWnd, WM_COMMAND, IDCANCEL, 0); }
  static bool Enabled(CWnd& page, int nId) { return ::IsWindowEnabled(::GetDlgItem(page.m_hWnd, nId)) != FALSE; }
  // Reads the control's own style bit. IsWindowVisible would also ask whether the parent windows
  // are visible, and so could not tell a hidden control from one on a hidden page.
  static bool Shown(CWnd& page, int nId) {
    return (::GetWindowLong(::GetDlgItem(page.m_hWnd, nId), GWL_STYLE) & WS_VISIBLE) != 0;
  }
  static bool Checked(CWnd& page, int nId) { return ::IsDlgButtonChecked(page.m_hWnd, nId) == BST_CHECKED; }
  // Gives the zero-based index, or LB_ERR, which is -1, when no entry is selected.
  static int Selected(CWnd& page, int nListId) {
    return static_cast<int>(::SendDlgItemMessage(page.m_hWnd, nListId, LB_GETCURSEL, 0, 0));
  }
  static void Select(CWnd& page, int nListId, int nIndex) {
    HWND hList = ::GetDlgItem(page.m_hWnd, nListId);
    ::SendMessage(hList, LB_SETCURSEL, static_cast<WPARAM>(nIndex), 0);
    ::SendMessage(page.m_hWnd, WM_COMMAND, MAKEWPARAM(nListId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(hList));
  }
  // A property page gets its window when it is first activated, so the page is made active before
  // its controls are read or set. Page index 1 is the action page.
  static CRezeptTypePageEx& ActionPage(CRezeptSheetEx& sheet) {
    sheet.SetActivePage(1);
    return *sheet.GetActionPage();
  }

  // Declared first, so the display is there before the other members are built and is taken down
  // after them.
  projekt_test::Display display;
  // Must stand before level, name and verw, whose initialisers use it.
  CProjektRT& plant = Projekt();
  CVariableRT& level = Variable(plant, 7, u"Level", 0.0, 100.0, QV_TYPE_REAL, 2);
  // A text variable, which can supply a recipe name or a file name; Level is numeric and serves as
  // the value in the recipes.
  CVariableRT& name = Variable(plant, 8, u"RecipeName", 0.0, 0.0, QV_TYPE_STRING, 0);
  CRezepturVerw verw{&plant};
};

}  // namespace

// No recipes are added here. The source is set to come from a variable and that variable is given,
// yet OK is expected to refuse types 0 to 4 except the import.
TEST_F(RezeptSheetExTest, WithoutARecipeOkRefusesEveryActionButImportAndChangesNothing) {
  for (LONG nType = 0; nType <= 4; ++nType) {
    SCOPED_TRACE(nType);
    CRezeptFilterEx parameters(&plant);
    parameters.SetType(nType);
    parameters.SetSourceRecipeType(1);
    parameters.SetSourceRecipeVar(CProjektVariable(&plant, &name));
    parameters.SetFileNameType(REZEPT_FILE_GIVEN);
    parameters.SetFileName(u"F");
    // Reset for each type, so a refusal seen in one pass cannot count for the next.
    bool bRefused = false;
    const INT_PTR nResult = Run(parameters, [&](CRezeptSheetEx& sheet) {
      // An import closes the sheet; no refusal is waited for (its search would talk to the
      // sheet's windows while this thread waits).
      if (nType == REZEPT_FILTER_IMPORT) return Ok(sheet);
      {
        // The Operator is set up before Ok, because Ok does not return until the message box is
        // answered. The inner block ends the Operator before the sheet is cancelled.
        Operator refusal(kNoName, nullptr, msgbox_test::ClickButton(IDOK));
        Ok(sheet);
        bRefused = refusal.found();
      }
      // A refused OK leaves the sheet open, so the step has to end it; that is why the result is
      // IDCANCEL for the refused types.
      Cancel(sheet);
    });
    EXPECT_EQ(bRefused, nType != REZEPT_FILTER_IMPORT);
    EXPECT_EQ(nResult, nType == REZEPT_FILTER_IMPORT ? IDOK : IDCANCEL);
  }
}

// Two stored values match nothing: the recipe name "Nothing" and the type 7. The sheet falls back
// to a default for both, and OK writes these defaults into the parameters.
TEST_F(RezeptSheetExTest, AnUnknownSourceSelectsTheFirstEntryAndOkStoresItsName) {
  AddRecipes({u"C", u"A", u"B"});
  CRezeptFilterEx parameters(&plant);
  parameters.SetSourceRecipe(u"Nothing");
  parameters.SetType(7);
  int nSelected = -1;
  // The start values are the opposite of what is expected, so a step that did not run would fail
  // the checks.
  bool bUp = true, bDown = false, bSendChecked = false, bSettingsShown = true;
  EXPECT_EQ(Run(parameters,
                [&](CRezeptSheetEx& sheet) {
                  CRezeptWahlPageEx& page = *sheet.GetSelectionPage();
                  nSelected = Selected(page, IDC_REZEPT_SOURCE_LIST);
                  bUp = Enabled(page, IDC_REZEPT_SOURCE_UP);
                  bDown = Enabled(page, IDC_REZEPT_SOURCE_DOWN);
                  CRezeptTypePageEx& action = ActionPage(sheet);
                  bSendChecked = Checked(action, IDC_REZEPT_ACTION_SEND);
                  bSettingsShown = Shown(action, IDC_REZEPT_SETTINGS);
                  Ok(sheet);
                }),
            IDOK);
  // The recipes were added as C, A, B, but the list is sorted, so index 0 is A. The same name must
  // arrive in the parameters.
  EXPECT_EQ(nSelected, 0);
  EXPECT_FALSE(bUp) << "the first entry";
  EXPECT_TRUE(bDown);
  EXPECT_TRUE(bSendChecked) << "a type outside 0 to 4";
  EXPECT_FALSE(bSettingsShown);
  EXPECT_EQ(parameters.GetSourceRecipe(), CString(u"A"));
  // Type 7 was shown as the send action, and OK stores the action shown, which is 0.
  EXPECT_EQ(parameters.GetType(), 0);
}

// Starts on B, the middle of three, so that both directions are open, and then walks to either
// end.
TEST_F(RezeptSheetExTest, TheUpAndDownButtonsFollowTheSelectionWithoutReorderingTheList) {
  AddRecipes({u"A", u"B", u"C"});
  CRezeptFilterEx parameters(&plant);
  parameters.SetSourceRecipe(u"B");
  // One snapshot of the selection page. The last snapshot uses the fields differently: nSelected
  // is 1 or 0 for the list being enabled, and bDown tells whether the variable button is enabled.
  struct Stand {
    int nSelected;
    bool bUp, bDown;
  };
  std::vector<Stand> stands;
  EXPECT_EQ(Run(parameters,
                [&](CRezeptSheetEx& sheet) {
                  CRezeptWahlPageEx& page = *sheet.GetSelectionPage();
                  const auto Look = [&] {
                    stands.push_back({Selected(page, IDC_REZEPT_SOURCE_LIST), Enabled(page, IDC_REZEPT_SOURCE_UP),
                                      Enabled(page, IDC_REZEPT_SOURCE_DOWN)});
                  };
                  Look();
                  Press(page, IDC_REZEPT_SOURCE_DOWN);
                  Look();
                  // C is already selected and Down is disabled, but Press still delivers the
                  // command. The selection must stay at index 2 and not run past the end.
                  Press(page, IDC_REZEPT_SOURCE_DOWN);
                  Look();
                  // Two steps lead from index 2 over 1 to 0, where Up goes off and Down comes on.
                  Press(page, IDC_REZEPT_SOURCE_UP);
                  Press(page, IDC_REZEPT_SOURCE_UP);
                  Look();
                  // By variable, the list and its buttons are off.
                  ::CheckRadioButton(page.m_hWnd, IDC_REZEPT_SOURCE_BY_NAME, IDC_REZEPT_SOURCE_BY_VARIABLE,
                                     IDC_REZEPT_SOURCE_BY_VARIABLE);
                  Press(page, IDC_REZEPT_SOURCE_BY_VARIABLE);
                  stands.push_back({Enabled(page, IDC_REZEPT_SOURCE_LIST) ? 1 : 0, Enabled(page, IDC_REZEPT_SOURCE_UP),
                                    Enabled(page, IDC_REZEPT_SOURCE_VARIABLE)});
                  Cancel(sheet);
                }),
            IDCANCEL);
  // An assertion, because the loop below uses the same index for the expected array of five.
  ASSERT_EQ(stands.size(), 5u);
  // In order: B with both buttons on, C with Down off, C again after the extra press, A with Up
  // off, and last the list and Up off with the variable button on.
  const Stand expected[] = {{1, true, true}, {2, true, false}, {2, true, false}, {0, false, true}, {0, false, true}};
  for (std::size_t i = 0; i < stands.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stands[i].nSelected, expected[i].nSelected);
    EXPECT_EQ(stands[i].bUp, expected[i].bUp);
    EXPECT_EQ(stands[i].bDown, expected[i].bDown);
  }
  EXPECT_EQ(parameters.GetSourceRecipe(), CString(u"B")) << "Cancel keeps the caller's parameters";
}

// Takes three looks at one open page: duplicating with a generated name, duplicating onto a chosen
// target, and exporting.
TEST_F(RezeptSheetExTest, TheActionsShowTheirSettingsAndGeneratingANameTurnsTheTargetListOff) {
  AddRecipes({u"A", u"B"});
  CRezeptFilterEx parameters(&plant);
  parameters.SetSourceRecipe(u"A");
  parameters.SetType(REZEPT_FILTER_DUPLICATE);
  parameters.SetTargetRecipe(u"B");
  parameters.SetGenerateRecipe(TRUE);
  struct Look {
    // bTargets and bFiles tell which group of settings is shown; bList, bUp and bDown tell whether
    // the target controls are enabled. A control can be shown and still be disabled, as in the
    // first look.
    bool bTargets, bFiles, bList, bUp, bDown;
    std::u16string frame;
  };
  std::vector<Look> looks;
  EXPECT_EQ(Run(parameters,
                [&](CRezeptSheetEx& sheet) {
                  CRezeptTypePageEx& page = ActionPage(sheet);
                  const auto Take = [&] {
                    looks.push_back({Shown(page, IDC_REZEPT_TARGET_LIST), Shown(page, IDC_REZEPT_FILE_NAME),
                                     Enabled(page, IDC_REZEPT_TARGET_LIST), Enabled(page, IDC_REZEPT_TARGET_UP),
                                     Enabled(page, IDC_REZEPT_TARGET_DOWN),
                                     msgbox_test::Text(::GetDlgItem(page.m_hWnd, IDC_REZEPT_SETTINGS))});
                  };
                  Take();
                  ::CheckDlgButton(page.m_hWnd, IDC_REZEPT_GENERATE, BST_UNCHECKED);
                  // The mark was removed just before; this notification makes the page look at it
                  // again. The list comes on with the stored target B still selected, at index 1
                  // of two.
                  Press(page, IDC_REZEPT_GENERATE);
                  Take();
                  ::CheckRadioButton(page.m_hWnd, IDC_REZEPT_ACTION_SEND, IDC_REZEPT_ACTION_IMPORT,
                                     IDC_REZEPT_ACTION_EXPORT);
                  Press(page, IDC_REZEPT_ACTION_EXPORT);
                  Take();
                  Cancel(sheet);
                }),
            IDCANCEL);
  ASSERT_EQ(looks.size(), 3u);
  EXPECT_TRUE(looks[0].bTargets);
  EXPECT_FALSE(looks[0].bFiles);
  EXPECT_FALSE(looks[0].bList) << "a generated name needs no target";
  EXPECT_FALSE(looks[0].bUp);
  EXPECT_FALSE(looks[0].bDown);
  EXPECT_EQ(looks[0].frame, u"Duplicate recipe");
  EXPECT_TRUE(looks[1].bList);
  EXPECT_TRUE(looks[1].bUp) << "B, the last of two, is selected";
  EXPECT_FALSE(looks[1].bDown);
  EXPECT_FALSE(looks[2].bTargets);
  EXPECT_TRUE(looks[2].bFiles);
  EXPECT_EQ(looks[2].frame, u"Export recipe");
}

// Choosing import by hand and opening a stored import are treated differently, so the test runs
// the sheet twice over the same parameters.
TEST_F(RezeptSheetExTest, ImportHidesTheAutomaticFileNameButAStoredAutomaticImportKeepsIt) {
  AddRecipes({u"A"});
  CRezeptFilterEx parameters(&plant);
  parameters.SetSourceRecipe(u"A");
  bool bAutomaticShown = true, bGiven = false, bChooseEnabled = false;
  EXPECT_EQ(Run(parameters,
                [&](CRezeptSheetEx& sheet) {
                  CRezeptTypePageEx& page = ActionPage(sheet);
                  ::CheckRadioButton(page.m_hWnd, IDC_REZEPT_ACTION_SEND, IDC_REZEPT_ACTION_IMPORT,
                                     IDC_REZEPT_ACTION_IMPORT);
                  Press(page, IDC_REZEPT_ACTION_IMPORT);
                  bAutomaticShown = Shown(page, IDC_REZEPT_FILE_AUTOMATIC);
                  // Both marks are checked, because hiding the automatic choice must also move the
                  // mark away from it to the given name.
                  bGiven = Checked(page, IDC_REZEPT_FILE_GIVEN) && !Checked(page, IDC_REZEPT_FILE_AUTOMATIC);
                  bChooseEnabled = Enabled(page, IDC_REZEPT_CHOOSE_FILE);
                  ::SetDlgItemText(page.m_hWnd, IDC_REZEPT_FILE_NAME, u"Mix");
                  Ok(sheet);
                }),
            IDOK);
  EXPECT_FALSE(bAutomaticShown);
  EXPECT_TRUE(bGiven);
  EXPECT_TRUE(bChooseEnabled);
  EXPECT_EQ(parameters.GetType(), REZEPT_FILTER_IMPORT);
  EXPECT_EQ(parameters.GetFileNameType(), REZEPT_FILE_GIVEN);
  EXPECT_EQ(parameters.GetFileName(), CString(u"Mix"));

  // The parameters still hold the import and the name "Mix" from the first run; only the kind of
  // file name changes. Opening the sheet must not correct it, and OK must store it unchanged.
  parameters.SetFileNameType(REZEPT_FILE_AUTOMATIC);
  bool bStillChecked = false;
  EXPECT_EQ(Run(parameters,
                [&](CRezeptSheetEx& sheet) {
                  CRezeptTypePageEx& page = ActionPage(sheet);
                  bStillChecked = Checked(page, IDC_REZEPT_FILE_AUTOMATIC);
                  Ok(sheet);
                }),
            IDOK);
  EXPECT_TRUE(bStillChecked);
  EXPECT_EQ(parameters.GetFileNameType(), REZEPT_FILE_AUTOMATIC);
}

// Presses OK three times in one sheet. The first finds no file name, the second no variable, and
// the third finds both and closes the sheet. The two inner steps answer the choosers.
TEST_F(RezeptSheetExTest, AMissingFileOrVariableOpensItsChooserAndKeepsTheSheetOpen) {
  AddRecipes({u"A"});
  CRezeptFilterEx parameters(&plant);
  parameters.SetSourceRecipe(u"A");
  parameters.SetType(REZEPT_FILTER_EXPORT);
  parameters.SetFileNameType(REZEPT_FILE_GIVEN);
  std::u16string proposed, title, linkText;
  bool bStillOpen = false;
  EXPECT_EQ(Run(
                parameters,
                [&](CRezeptSheetEx& sheet) {
                  CRezeptTypePageEx& page = ActionPage(sheet);
                  // This call returns after the file chooser has been answered by the first inner
                  // step, so the next line looks at the sheet after the chooser has closed.
                  Ok(sheet);
                  bStillOpen = ::IsWindow(sheet.m_hWnd) != FALSE;
                  ::CheckRadioButton(page.m_hWnd, IDC_REZEPT_FILE_AUTOMATIC, IDC_REZEPT_FILE_FROM_VARIABLE,
                                     IDC_REZEPT_FILE_FROM_VARIABLE);
                  // The source is now a variable and none is linked yet, so this OK opens the
                  // variable selection, answered by the second inner step.
                  Ok(sheet);
                  linkText = msgbox_test::Text(::GetDlgItem(page.m_hWnd, IDC_REZEPT_FILE_VARIABLE_TEXT));
                  Ok(sheet);
                },
                {[&] {
                   // The chooser is modal and on top, so it is the active window while the step
                   // runs.
                   HWND hDlg = ::GetActiveWindow();
                   title = msgbox_test::Text(hDlg);
                   proposed = msgbox_test::Text(::GetDlgItem(hDlg, vyn::kFileNameId));
                   ::SetDlgItemText(hDlg, vyn::kFileNameId, u"Chosen.txt");
                   ::SendMessage(hDlg, WM_COMMAND, IDOK, 0);
                 },
                 [&] {
                   // Entry 0 is picked without reading its text; the checks below expect it to be
                   // RecipeName and not Level.
                   HWND hDlg = ::GetActiveWindow();
                   ::SendDlgItemMessage(hDlg, IDC_SELECTION_LIST, LB_SETSEL, TRUE, 0);
                   ::SendMessage(hDlg, WM_COMMAND, IDOK, 0);
                 }}),
            IDOK);
  EXPECT_EQ(title, u"File for recipe im- resp. Export");
  EXPECT_EQ(proposed, u".txt") << "an empty name field";
  EXPECT_TRUE(bStillOpen);
  EXPECT_EQ(linkText, u"RecipeName");
  // "Chosen.txt" was entered, and the parameters keep the name without its extension. It also
  // stays stored after the change to the variable.
  EXPECT_EQ(parameters.GetFileName(), CString(u"Chosen"));
  EXPECT_EQ(parameters.GetFileNameType(), REZEPT_FILE_FROM_VARIABLE);
  EXPECT_EQ(parameters.GetFileNameVar().GetVariable(), &name);
}

// Executes the same function object twice, cancelling the dialog first and confirming it with
// another file name the second time. The export files on disk show whether the function ran and
// with which name.
TEST_F(RezeptSheetExTest, TheStandardFunctionRunsWithTheOperatorsChoiceAndNotAtAllOnCancel) {
  AddRecipes({u"A"});
  ASSERT_TRUE(verw.LoadSave(TRUE)) << "the function reads the recipes anew";
  CFktRezeptStd function(&plant);
  // A reference to the function's own parameters, so the values set here are those Execute uses,
  // and the checks at the end see what it wrote back.
  CRezeptFilterEx& parameters = function.GetFilter();
  // With this flag set, Execute opens the sheet before it does its work.
  parameters.SetRTDialog(TRUE);
  parameters.SetType(REZEPT_FILTER_EXPORT);
  parameters.SetSourceRecipe(u"A");
  parameters.SetFileNameType(REZEPT_FILE_GIVEN);
  parameters.SetFileName(u"First");
  // The parameters hold the names without an extension, while the files are looked for with
  // ".txt".
  const CString first = verw.RecipeFilePath(u"First.txt", FALSE), second = verw.RecipeFilePath(u"Second.txt", FALSE);

  // This script has one step, which the first Execute uses up; the second Execute gets a script of
  // its own.
  Script cancel({[] { ::SendMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0); }});
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
  EXPECT_FALSE(QV_FileSystem::FileExists(first)) << "a cancelled dialog runs nothing";

  Script ok({[] {
    HWND hSheet = ::GetActiveWindow();
    // FromHandlePermanent returns just the objects already attached to a window and creates no
    // temporary CWnd, so the cast can reach the sheet that Execute made.
    auto* pSheet = dynamic_cast<CRezeptSheetEx*>(CWnd::FromHandlePermanent(hSheet));
    ASSERT_NE(pSheet, nullptr);
    CRezeptTypePageEx& page = ActionPage(*pSheet);
    ::SetDlgItemText(page.m_hWnd, IDC_REZEPT_FILE_NAME, u"Second");
    Ok(*pSheet);
  }});
  EXPECT_TRUE(function.Execute(nullptr, nullptr));
  EXPECT_TRUE(QV_FileSystem::FileExists(second));
  // First.txt must still be missing: the second run exports under the new name and not under both.
  EXPECT_FALSE(QV_FileSystem::FileExists(first));
  EXPECT_EQ(parameters.GetFileName(), CString(u"Second")) << "the choice replaces the function's parameters";
  // Taking over the choice must keep this flag, or the next Execute would run without asking.
  EXPECT_TRUE(parameters.GetRTDialog());
}
