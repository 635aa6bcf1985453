// The unit switch and runtime profile functions: their records, the unit lists as text, the
// switch's effect on the unit manager and the main window, and the profile texts and refusals.
#include <gtest/gtest.h>

#include "ErrorLogCapture.h"
#include "FktTypeTesting.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/Units.h"
#include "vynor/vynFunctions/FktUnits.h"

namespace {

using namespace fkt_test;

class FktUnitsTest : public FunctionTest {
 protected:
  CWinApp app{u"unitstest"};

  CPrimaryUnit& Unit(const char16_t* pszName, std::initializer_list<const char16_t*> conversions) {
    CUnitMgr& units = verw.GetUnitMgr();
    CPrimaryUnit* pUnit = units.AddPrimaryUnit();
    units.RenamePrimaryUnit(pUnit->GetName(), pszName);
    for (const char16_t* pszConversion : conversions) {
      CSecondaryUnit* pConversion = pUnit->AddSecondaryUnit();
      pUnit->RenameSecondaryUnit(pConversion->GetName(), pszConversion);
    }
    return *pUnit;
  }
  static CString Current(const CPrimaryUnit& unit) {
    return unit.GetCurrentSecondaryUnit() != nullptr ? unit.GetCurrentSecondaryUnit()->GetName() : CString();
  }
};

}  // namespace

TEST_F(FktUnitsTest, TheUnitRecordHoldsBothListsAndACountBeyondTheBytesIsRefused) {
  CFktUnits function(plant.get());
  CFktUnits::SplitUnits(u"A;B;", function.GetPrimaryUnits());
  CFktUnits::SplitUnits(u"X;", function.GetSecondaryUnits());
  const Layout head = BasePart(0, 1, u"").Tag(6500, 1);
  auto pLoaded = ExpectRecord(function, Layout(head).Word(2).Text(u"A").Text(u"B").Word(1).Text(u"X"));
  EXPECT_EQ(CFktUnits::JoinUnits(pLoaded->GetPrimaryUnits()), u"A;B;");
  CFktUnits absurd(plant.get());
  ExpectArchiveException([&] { LoadFor(Layout(head).Word(0xFFFF).Dword(0x7FFFFFFF), absurd); });
  EXPECT_TRUE(absurd.GetPrimaryUnits().IsEmpty());
}

TEST_F(FktUnitsTest, UnitListsSplitAtEverySemicolon) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"A;B", u"A;B;"}, {u"A;;B;", u"A;;B;"}, {u";", u";"}, {u"", u""}, {u"A", u"A;"}};
  for (const auto& [pszWritten, pszRead] : cases) {
    CStringList list;
    CFktUnits::SplitUnits(pszWritten, list);
    EXPECT_EQ(CFktUnits::JoinUnits(list), pszRead) << CStringA(pszWritten).GetString();
  }
}

TEST_F(FktUnitsTest, TheSwitchClearsEveryConversionThenPairsTheListsAndTellsTheScreens) {
  CPrimaryUnit& a = Unit(u"A", {u"X", u"Y"});
  CPrimaryUnit& b = Unit(u"B", {u"Z"});
  CStringList primary, secondary;
  CFktUnits::SplitUnits(u"B", primary);
  CFktUnits::SplitUnits(u"Z", secondary);
  verw.GetUnitMgr().SelectSecondaryUnits(primary, secondary);
  CFktUnits function(plant.get());
  CFktUnits::SplitUnits(u"A;B;", function.GetPrimaryUnits());
  CFktUnits::SplitUnits(u"X", function.GetSecondaryUnits());
  EXPECT_EQ(ParamText(function), u"One conversion unit");
  // Without a main window the units are switched all the same.
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
  EXPECT_EQ(Current(a), u"X");
  EXPECT_EQ(Current(b), u"");

  LPARAM told = 0;
  RecordingMainWindow main(app, [&](UINT nMsg, WPARAM, LPARAM lParam) -> LRESULT {
    if (nMsg == WM_UNITS_SWITCHED) told = lParam;
    return 0;
  });
  CFktUnits unknown(plant.get());
  CFktUnits::SplitUnits(u"A", unknown.GetPrimaryUnits());
  CFktUnits::SplitUnits(u"W", unknown.GetSecondaryUnits());
  EXPECT_TRUE(unknown.Execute(nullptr, nullptr));
  EXPECT_EQ(Current(a), u"");
  EXPECT_EQ(told, reinterpret_cast<LPARAM>(plant.get()));
  EXPECT_EQ(ParamText(*Made(FKT_TYPE_UNITS)), u"0 conversion units");
}

TEST_F(FktUnitsTest, TheProfileRecordAddsItsModesFrom6500Point2) {
  CVariableRT& name = Variable(3, u"Profile", u"P", 0, 0, QV_TYPE_STRING);
  CFktRTProfile function(plant.get());
  function.m_dwModus = CFktRTProfile::LOAD;
  function.m_dwLoadModus = CFktRTProfile::LOAD_VARIABLE;
  function.m_strSaveName = u"S";
  function.m_LoadVar.SetVariable(&name);
  const Bytes load = Stored([&](CArchive& ar) { function.m_LoadVar.Serialize(ar); });
  const Bytes save = Stored([&](CArchive& ar) { function.m_SaveVar.Serialize(ar); });
  const Layout head = BasePart(0, 1, u"");
  auto pLoaded = ExpectRecord(function, Layout(head).Tag(6500, 2).Dword(1).Dword(3).Dword(0).Text(u"").Text(u"S")
                                            .Append(load).Append(save));
  EXPECT_EQ(pLoaded->m_LoadVar.GetVariable(), &name);
  EXPECT_EQ(ParamText(*pLoaded), u"Load profile (VAR:'Profile')");
  CFktRTProfile old(plant.get());
  LoadFor(Layout(head).Tag(6500, 1).Dword(2), old);
  EXPECT_EQ(old.m_dwModus, CFktRTProfile::SAVE);
  EXPECT_EQ(old.m_strSaveName, u"");
  EXPECT_EQ(ParamText(old), u"Save profile (DEFAULT)");
}

TEST_F(FktUnitsTest, SavingWithoutAUserIsRefusedAndTheProfilesAreNotAvailable) {
  qvtest::ErrorLogCapture log;
  CFktRTProfile save(plant.get());
  save.m_dwModus = CFktRTProfile::SAVE;
  EXPECT_FALSE(save.Execute(nullptr, nullptr));
  EXPECT_TRUE(log.Field(39).empty());
  CFktRTProfile load(plant.get());
  load.m_dwModus = CFktRTProfile::LOAD;
  load.m_dwLoadModus = CFktRTProfile::LOAD_NAME;
  EXPECT_FALSE(load.Execute(nullptr, nullptr));
  EXPECT_TRUE(log.Field(39).empty()) << "an empty name loads nothing";
  load.m_dwLoadModus = CFktRTProfile::LOAD_LAST;
  EXPECT_FALSE(load.Execute(nullptr, nullptr));
  EXPECT_EQ(log.Field(39), std::vector<std::string>{"CFktRTProfile: runtime profiles not available"});
  EXPECT_EQ(ParamText(*Made(FKT_TYPE_RT_PROFILE)), u"Open administration dialog");
}
