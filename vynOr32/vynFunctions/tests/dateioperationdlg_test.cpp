// The dialog "File operations": the checks of OK in their order with their messages, the
// values it takes over, the target controls of each mode and the run-time dialog of the
// file-operation function.
#include "vynor/vynFunctions/DateiOperationDlg.h"

#include <gtest/gtest.h>

#include "../../MainFrame/tests/DialogTesting.h"
#include "FktTypeTesting.h"
#include "MsgBoxTesting.h"
#include "vynor/vynFunctions/FktWindows.h"

namespace {

using namespace fkt_test;
using mainframe_test::Script;

// Runs the file-operation dialog modally and works it from scripted steps, since DoModal does not
// return until the dialog closes. Copy supplies a record that passes the checks of OK, and a test
// then changes just the value it is about. PressOk presses OK, collects the texts of a message box
// if one comes, and closes a dialog that stayed open, so its result tells acceptance from refusal.
// The folders written in SetUp must exist for the folder checks to pass.
class DateiOperationDlgTest : public FunctionTest {
 protected:
  void SetUp() override {
    FunctionTest::SetUp();
    root.write("Plant/Data/a.txt", "a");
    // This file is there to make the save folder exist; without the folder the valid record would
    // already fail at the target check.
    root.write("Plant/Save/keep.txt", "k");
  }
  // A copy of every text file of the data folder into the save folder.
  CDateiOperationParameter Copy() {
    CDateiOperationParameter parameter(plant.get());
    parameter.SetSource(u"\\Plant\\Data\\*.txt");
    parameter.SetDestination(u"\\Plant\\Save\\*.txt");
    return parameter;
  }
  // Runs the dialog on the record, presses OK and answers the message box that comes; the
  // box's texts (empty when none came) and the dialog's result.
  std::pair<std::vector<std::u16string>, INT_PTR> PressOk(CDateiOperationParameter& parameter) {
    CDateiOperationDlg dlg(plant.get(), &parameter, nullptr);
    std::vector<std::u16string> texts;
    // The first step does not return while a message box is open, because the box runs inside the
    // handling of OK. The second step therefore works within the box's own message loop.
    Script script({[&] { dlg.SendMessage(WM_COMMAND, IDOK, 0); },
                   [&] {
                     HWND hBox = ::GetActiveWindow();
                     // The dialog itself being active means that no box came up, and the texts
                     // stay empty.
                     if (hBox == dlg.m_hWnd) return;
                     // Read the texts before the answer is posted, as the controls disappear
                     // together with the box.
                     texts = msgbox_test::ChildTexts(hBox);
                     ::PostMessage(hBox, WM_COMMAND, IDOK, 0);
                   },
                   [&] {
                     // A refused OK leaves the dialog open, and without this cancel DoModal would
                     // never return. After an accepted OK the window is already gone and the
                     // result stays IDOK.
                     if (::IsWindow(dlg.m_hWnd)) dlg.PostMessage(WM_COMMAND, IDCANCEL, 0);
                   }});
    const INT_PTR nResult = dlg.DoModal();
    return {texts, nResult};
  }
  // Looks for one whole text among all those collected, because a box has other children besides
  // its message, such as the button.
  static bool Shows(const std::vector<std::u16string>& texts, const std::u16string& text) {
    for (const std::u16string& t : texts)
      if (t == text) return true;
    return false;
  }

  CWinApp app{u"dateiopdlg"};
  projekt_test::Display display;
};

}  // namespace

// Each row spoils one value of a valid record and expects the message belonging to it. In the time
// row, files younger than 2 days and older than 3 are asked for, which no file can be. The last
// row differs from the source only in upper and lower case and still counts as the same.
TEST_F(DateiOperationDlgTest, OkChecksTheValuesInOrderAndKeepsTheDialogOpenOnTheFirstThatFails) {
  struct Case {
    const char* name;
    std::function<void(CDateiOperationParameter&)> change;
    const char16_t* pszMessage;
  };
  const Case cases[] = {
      {"no source", [](auto& p) { p.SetSource(u""); }, u"Please enter a file or a placeholder (e.g. *.aml) for the source!"},
      {"no target", [](auto& p) { p.SetDestination(u""); }, u"Please enter a file or a placeholder (e.g. *.*) for the target!"},
      {"younger than less than older than",
       [](auto& p) {
         p.SetIsTimeCond(1), p.SetIsYounger(1), p.SetIsOlder(1);
         p.SetDays(2), p.SetOlderDays(3);
       },
       u"Specified time for 'Not older than' must not be smaller than for 'Not younger than'!"},
      {"no source folder", [](auto& p) { p.SetSource(u"\\Plant\\Gone\\*.txt"); }, u"The specified source folder does not exist!"},
      {"no target folder", [](auto& p) { p.SetDestination(u"\\Plant\\Gone\\*.txt"); },
       u"The specified target folder does not exist!"},
      {"the same", [](auto& p) { p.SetDestination(u"\\Plant\\data\\*.TXT"); }, u"Source and target parameters must not be the same!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDateiOperationParameter parameter = Copy();
    c.change(parameter);
    // Taken after the change, so the comparison below is with the spoiled record the dialog was
    // given, not with the valid one.
    const CDateiOperationParameter before(parameter);
    const auto [texts, nResult] = PressOk(parameter);
    EXPECT_TRUE(Shows(texts, c.pszMessage));
    // The cancel comes from the last step of PressOk, which proves that the dialog was still open
    // after the message.
    EXPECT_EQ(nResult, IDCANCEL);
    EXPECT_EQ(parameter.GetSource(), before.GetSource()) << "cancelled: the record unchanged";
  }
  // A delete needs no target.
  CDateiOperationParameter removal = Copy();
  // The empty target that is refused for a copy above is accepted once the mode is delete.
  removal.SetModus(CDateiOperationParameter::LOESCHEN);
  removal.SetDestination(u"");
  EXPECT_EQ(PressOk(removal).second, IDOK);
}

TEST_F(DateiOperationDlgTest, OkTakesTheValuesOverAndYoungerThanMayExceedOlderThan) {
  CDateiOperationParameter parameter = Copy();
  parameter.SetIsTimeCond(1), parameter.SetIsYounger(1), parameter.SetIsOlder(1);
  // Younger than 3 days and older than 2 leaves the files between those ages, so this pair has to
  // pass the check that refuses 2 and 3.
  parameter.SetDays(3), parameter.SetOlderDays(2);
  CDateiOperationDlg dlg(plant.get(), &parameter, nullptr);
  Script script({[&] {
    // Edited while the dialog is running, since the controls exist only then, and before OK, which
    // carries their contents into the record.
    dlg.SetDlgItemText(IDC_DATEIOP_HOURS, u"5");
    dlg.CheckDlgButton(IDC_DATEIOP_RECURSIVE, BST_CHECKED);
    dlg.SendMessage(WM_COMMAND, IDOK, 0);
  }});
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(parameter.GetHours(), 5);
  EXPECT_EQ(parameter.GetRecursive(), 1);
  // A field nobody touched in the dialog must come through OK with its old value.
  EXPECT_EQ(parameter.GetDays(), 3);
  EXPECT_EQ(parameter.GetProjekt(), plant.get());
}

TEST_F(DateiOperationDlgTest, TheTargetControlsFollowTheModeAndBrowsingOnlyAnAbsolutePath) {
  struct Case {
    WORD wModus;
    WORD wSrcPathModus;
    bool bTargetShown;
    bool bOverwriteShown;
    bool bSourceBrowse;
  };
  const Case cases[] = {
      {CDateiOperationParameter::KOPIEREN, CDateiOperationParameter::ABSOLUT, true, true, true},
      // This platform is no NT system: overwriting a moved file is not offered.
      {CDateiOperationParameter::VERSCHIEBEN, CDateiOperationParameter::DATENORDNER, true, false, false},
      {CDateiOperationParameter::LOESCHEN, CDateiOperationParameter::PROJEKTORDNER, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wModus);
    CDateiOperationParameter parameter = Copy();
    parameter.SetModus(c.wModus);
    parameter.SetSrcPathModus(c.wSrcPathModus);
    CDateiOperationDlg dlg(plant.get(), &parameter, nullptr);
    // The help flag starts as true and the selection as -1, the opposite of what is expected, so
    // those two checks cannot pass if the script never ran.
    bool bTarget = false, bOverwrite = false, bBrowse = false, bHelp = true;
    int nSelected = -1;
    // Shown by its own style, whether or not the dialog is on the screen yet.
    auto shown = [&](int nId) { return (::GetWindowLong(::GetDlgItem(dlg.m_hWnd, nId), GWL_STYLE) & WS_VISIBLE) != 0; };
    Script script({[&] {
      bTarget = shown(IDC_DATEIOP_DESTINATION);
      bOverwrite = shown(IDC_DATEIOP_OVERWRITE);
      bBrowse = ::IsWindowEnabled(::GetDlgItem(dlg.m_hWnd, IDC_DATEIOP_SOURCE_BROWSE));
      bHelp = shown(IDHELP);
      nSelected = static_cast<int>(::SendDlgItemMessage(dlg.m_hWnd, IDC_DATEIOP_MODUS, CB_GETCURSEL, 0, 0));
      // Cancel only after the states are captured, because closing the dialog destroys the
      // controls they are read from.
      dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);
    }});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(bTarget, c.bTargetShown);
    EXPECT_EQ(bOverwrite, c.bOverwriteShown);
    EXPECT_EQ(bBrowse, c.bSourceBrowse);
    EXPECT_FALSE(bHelp);
    // The position in the combo box is the mode value itself, so its entries have to stay in the
    // order of the mode constants.
    EXPECT_EQ(nSelected, c.wModus);
  }
}

TEST_F(DateiOperationDlgTest, TheFunctionAsksAtRunTimeAndACancelRunsNothing) {
  CFktWindowsDateiOperation function(plant.get());
  function.GetParameter().Assign(Copy());
  // Set after Assign, so the value of the copied record cannot overwrite it. This flag is what
  // makes Execute open the dialog first.
  function.GetParameter().SetIsFilterRT(1);
  Script script({[] { ::PostMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0); }});
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
  // The source file does exist and matches the pattern, so its absence here comes from the cancel
  // and not from an empty selection.
  EXPECT_FALSE(root.exists("Plant/Save/a.txt"));
}
