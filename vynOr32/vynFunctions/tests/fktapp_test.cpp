// The palette, exit, printer, right-click and help functions, and the save of remanent data:
// records at their version gates, texts, and what each does.
#include <gtest/gtest.h>

#include "../../MainFrame/tests/DialogTesting.h"

#include "ErrorLogCapture.h"
#include "FktTypeTesting.h"
#include "vynor/MainFrame/QV_Palettes.h"
#include "vynor/vynFunctions/FunktionTexts.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/vynFunctions/FktApp.h"
#include "vynor/vynFunctions/FktSaveRemData.h"

namespace {

using namespace fkt_test;
using FktAppTest = FunctionTest;

}  // namespace

TEST_F(FktAppTest, ThePaletteRecordCarriesNameAndFlagFrom6500Point1) {
  CFktAppPaletteSwitch function(plant.get(), u"Night");
  function.SetDialogRT(TRUE);
  const Layout head = BasePart(0, 1, u"");
  auto pLoaded = ExpectRecord(function, Layout(head).Tag(6500, 1).Text(u"Night").Byte(1));
  EXPECT_TRUE(pLoaded->IsDialogRT());
  CFktAppPaletteSwitch old(plant.get(), u"x");
  old.SetDialogRT(TRUE);
  LoadFor(Layout(head).Tag(6400, 1), old);
  EXPECT_EQ(old.GetPaletteName(), u"");
  EXPECT_FALSE(old.IsDialogRT());
  EXPECT_EQ(ParamText(old), u"???");
}

TEST_F(FktAppTest, APaletteBecomesActiveOnceAndAnUnknownNameChangesNothing) {
  CWinApp app{u"palettetest"};
  QV_CPalettes palettes(plant.get());
  QV_CPalette* pDay = palettes.AddPalette(u"Day");
  QV_CPalette* pNight = palettes.AddPalette(u"Night");
  plant->SetPalettes(&palettes);
  plant->SetCurrentPalette(pDay);
  int nRedraws = 0;
  RecordingMainWindow main(app, [&](UINT nMsg, WPARAM, LPARAM) -> LRESULT {
    if (nMsg == WM_PALETTE_SWITCHED) ++nRedraws;
    return 0;
  });
  CFktAppPaletteSwitch unknown(plant.get(), u"Dusk");
  EXPECT_TRUE(unknown.Execute(nullptr, nullptr));
  EXPECT_EQ(plant->GetCurrentPalette(), pDay);
  CFktAppPaletteSwitch night(plant.get(), u"Night");
  EXPECT_TRUE(night.Execute(nullptr, nullptr));
  EXPECT_TRUE(night.Execute(nullptr, nullptr));
  EXPECT_EQ(plant->GetCurrentPalette(), pNight);
  EXPECT_EQ(nRedraws, 1);
  plant->SetCurrentPalette(nullptr);
  plant->SetPalettes(nullptr);
}

TEST_F(FktAppTest, ThePaletteDialogListsTheProjectsPalettesAndItsChoiceIsSwitchedTo) {
  CWinApp app{u"palettedialog"};
  projekt_test::Display display;
  QV_CPalettes palettes(plant.get());
  QV_CPalette* pDay = palettes.AddPalette(u"Day");
  QV_CPalette* pNight = palettes.AddPalette(u"Night");
  plant->SetPalettes(&palettes);
  plant->SetCurrentPalette(pDay);
  CFktAppPaletteSwitch function(plant.get(), u"Day");
  function.SetDialogRT(TRUE);
  std::vector<std::u16string> names;
  bool bCheckShown = true;
  mainframe_test::Script script({[&] {
    HWND hDlg = ::GetActiveWindow();
    HWND hBox = ::GetDlgItem(hDlg, IDC_PALETTE_NAME);
    const auto nCount = ::SendMessage(hBox, CB_GETCOUNT, 0, 0);
    for (LRESULT n = 0; n < nCount; ++n) {
      char16_t text[64] = {};
      ::SendMessage(hBox, CB_GETLBTEXT, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(text));
      names.push_back(text);
    }
    bCheckShown = (::GetWindowLong(::GetDlgItem(hDlg, IDC_PALETTE_SHOW_AT_RUNTIME), GWL_STYLE) & WS_VISIBLE) != 0;
    ::SendMessage(hBox, CB_SETCURSEL, 1, 0);
    ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
  }});
  EXPECT_TRUE(function.Execute(nullptr, nullptr));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"Day", u"Night"}));
  EXPECT_FALSE(bCheckShown) << "hidden at run time";
  EXPECT_EQ(function.GetPaletteName(), u"Night");
  EXPECT_TRUE(function.IsDialogRT());
  EXPECT_EQ(plant->GetCurrentPalette(), pNight);

  mainframe_test::Script cancel({[] { ::PostMessage(::GetActiveWindow(), WM_COMMAND, IDCANCEL, 0); }});
  function.SetPaletteName(u"Day");
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
  EXPECT_EQ(plant->GetCurrentPalette(), pNight);
  plant->SetCurrentPalette(nullptr);
  plant->SetPalettes(nullptr);
}

TEST_F(FktAppTest, TheSimpleFunctionsStoreATagAloneAndActOnTheApplication) {
  CFktAppExit exit(plant.get());
  ExpectRecord(exit, BasePart(0, 1, u"").Tag(6500, 1));
  EXPECT_FALSE(exit.Execute(nullptr, nullptr));
  EXPECT_TRUE(Made(FKT_TYPE_SELECT_PRINTER)->Execute(nullptr, nullptr));
  EXPECT_EQ(Made(FKT_TYPE_SELECT_PRINTER)->GetPriority(), 3);
  // Without the runtime's application there is no click to turn.
  EXPECT_FALSE(Made(FKT_TYPE_RIGHT_CLICK)->Execute(nullptr, nullptr));
}

TEST_F(FktAppTest, TheHelpRecordAndAnEmptyPageOpensNothing) {
  CFktAppHelpCall help(plant.get());
  help.m_strCHMFile = u"plant.chm";
  help.m_strHTMFile = u"0815a";
  auto pLoaded = ExpectRecord(help, BasePart(0, 1, u"").Tag(6500, 1).Text(u"plant.chm").Text(u"0815a"));
  EXPECT_EQ(ParamText(*pLoaded), u"{plant.chm ; 0815a}");
  pLoaded->m_strHTMFile.Empty();
  EXPECT_FALSE(pLoaded->Execute(nullptr, nullptr));
}

TEST_F(FktAppTest, TheRemanentRecordHoldsSixFlagsAndTheSummaryNamesTheChosenParts) {
  CFktSaveRemData function(plant.get());
  function.Set(CFktSaveRemData::SYSTEM_MATH, FALSE);
  auto pLoaded = ExpectRecord(function, BasePart(0, 1, u"").Tag(6500, 1).Raw({1, 1, 0, 1, 1, 1}));
  EXPECT_FALSE(pLoaded->Get(CFktSaveRemData::SYSTEM_MATH));
  CFktSaveRemData copy(plant.get());
  copy.Assign(pLoaded.get());
  EXPECT_FALSE(copy.Get(CFktSaveRemData::SYSTEM_MATH));
  EXPECT_TRUE(copy.Get(CFktSaveRemData::LOCK_MAP));

  CFktSaveRemData none(plant.get());
  for (int n = 0; n < CFktSaveRemData::PARTS; ++n) none.Set(static_cast<CFktSaveRemData::Part>(n), FALSE);
  EXPECT_EQ(ParamText(none), u"{ }");
  CFktSaveRemData two(plant.get());
  for (int n = 2; n < CFktSaveRemData::PARTS; ++n) two.Set(static_cast<CFktSaveRemData::Part>(n), FALSE);
  EXPECT_EQ(ParamText(two), u"{ AML; CEL }");
}

TEST_F(FktAppTest, WithoutTheModulesEveryStepIsSkippedAndUnconnectedDriversAreNotAsked) {
  auto* pDriver = new CTrb(plant.get(), u"emudrv", u"Line");
  verw.AddTrb(pDriver);
  qvtest::ErrorLogCapture log;
  CFktSaveRemData function(plant.get());
  EXPECT_TRUE(function.Execute(nullptr, nullptr));
  EXPECT_TRUE(log.Field(49).empty());
}
