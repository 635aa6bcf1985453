// The unit switch and runtime profile functions: their records, the unit lists as text, the
// switch's effect on the unit manager and the main window, and the profiles saved and loaded.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../Users/tests/UserDialogTesting.h"
#include "ErrorLogCapture.h"
#include "FktTypeTesting.h"
#include "vynor/Users/RTProfileManager.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/Units.h"
#include "vynor/vynFunctions/FktUnits.h"

namespace {

using namespace fkt_test;

// Tests the unit switch and the runtime profile functions, from their stored bytes to their
// effect. For the switch, Unit builds primary units with conversions in the plant's unit manager,
// Execute pairs the two name lists, and Current reads back which conversion is active, with an
// empty string for none. The CWinApp member lets a test put up a recording main window and catch
// the message sent after a switch. Profiles need a logged-in user, so their real save and load run
// on a second fixture taken from the user dialog tests.
class FktUnitsTest : public FunctionTest {
 protected:
  CWinApp app{u"unitstest"};

  // AddPrimaryUnit and AddSecondaryUnit take no name, so each new object is renamed from the name
  // it was given to the wanted one.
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
  // In an MFC list count the word 0xFFFF announces a DWORD count, here 0x7FFFFFFF with no strings
  // behind it. Loading must end in an archive exception and leave the list empty.
  ExpectArchiveException([&] { LoadFor(Layout(head).Word(0xFFFF).Dword(0x7FFFFFFF), absurd); });
  EXPECT_TRUE(absurd.GetPrimaryUnits().IsEmpty());
}

TEST_F(FktUnitsTest, UnitListsSplitAtEverySemicolon) {
  // A semicolon ends an entry, and text after the last one counts as an entry too. So "A;;B;"
  // keeps its empty middle entry, ";" is one empty entry and "" is none, while "A" comes back as
  // "A;".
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
  // B starts with Z active, so that the later empty result for B proves the clearing and not just
  // an untouched start.
  verw.GetUnitMgr().SelectSecondaryUnits(primary, secondary);
  CFktUnits function(plant.get());
  CFktUnits::SplitUnits(u"A;B;", function.GetPrimaryUnits());
  // Two primary units face a single conversion: A is paired with X, and B has no partner and stays
  // cleared. The text accordingly speaks of one conversion unit.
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
  // W is no conversion of A. The switch still clears A's X first, so A ends with none, and the
  // screens are told all the same.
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
  // After the tag come the mode (1, load), the load mode (3, by variable) and the untouched save
  // mode 0, then load name, save name and the two links, load before save.
  auto pLoaded = ExpectRecord(function, Layout(head).Tag(6500, 2).Dword(1).Dword(3).Dword(0).Text(u"").Text(u"S")
                                            .Append(load).Append(save));
  EXPECT_EQ(pLoaded->m_LoadVar.GetVariable(), &name);
  EXPECT_EQ(ParamText(*pLoaded), u"Load profile (VAR:'Profile')");
  CFktRTProfile old(plant.get());
  // Sub-version 1 ends after the mode, here 2 for save. The remaining fields keep their
  // constructor values, which is why the text shows DEFAULT.
  LoadFor(Layout(head).Tag(6500, 1).Dword(2), old);
  EXPECT_EQ(old.m_dwModus, CFktRTProfile::SAVE);
  EXPECT_EQ(old.m_strSaveName, u"");
  EXPECT_EQ(ParamText(old), u"Save profile (DEFAULT)");
}

TEST_F(FktUnitsTest, WithoutAUserOrANameNothingIsSavedOrLoaded) {
  CFktRTProfile save(plant.get());
  save.m_dwModus = CFktRTProfile::SAVE;
  EXPECT_FALSE(save.Execute(nullptr, nullptr));
  CFktRTProfile load(plant.get());
  load.m_dwModus = CFktRTProfile::LOAD;
  load.m_dwLoadModus = CFktRTProfile::LOAD_NAME;
  EXPECT_FALSE(load.Execute(nullptr, nullptr)) << "an empty name loads nothing";
  EXPECT_EQ(ParamText(*Made(FKT_TYPE_RT_PROFILE)), u"Open administration dialog");
}

namespace {

class FktProfileRun : public users_test::UserDialogTest {
 protected:
  // Asks the profile manager for the path and maps it to the host's file system, so the check
  // follows the manager's own naming.
  std::string FileOf(const char16_t* pszUser, const char16_t* pszName) {
    return vyn::MapPath(m_projekt->GetProfileManager()->ProfilePath(pszUser, pszName).GetString());
  }
};

}  // namespace

TEST_F(FktProfileRun, TheLoggedInUserSavesAndLoadsTheNamedProfile) {
  ASSERT_NE(m_projekt->GetProfileManager(), nullptr);
  CFktRTProfile save(m_projekt.get());
  save.m_dwModus = CFktRTProfile::SAVE;
  save.m_dwSaveModus = CFktRTProfile::SAVE_NAME;
  save.m_strSaveName = u"Shift";
  EXPECT_FALSE(save.Execute(nullptr, nullptr)) << "nobody logged in";
  EXPECT_FALSE(std::filesystem::exists(FileOf(u"0000", u"Shift")));

  // Login answers 0 on success. The same save object that failed before now works, so the user is
  // looked up on each Execute and not when the function is built.
  ASSERT_EQ(m_liste.Login(u"0001", u"pw1", TRUE, FALSE), 0);
  ASSERT_TRUE(save.Execute(nullptr, nullptr));
  EXPECT_TRUE(std::filesystem::exists(FileOf(u"0001", u"Shift")));

  CFktRTProfile load(m_projekt.get());
  load.m_dwModus = CFktRTProfile::LOAD;
  load.m_dwLoadModus = CFktRTProfile::LOAD_NAME;
  load.m_strLoadName = u"Shift";
  EXPECT_TRUE(load.Execute(nullptr, nullptr));
  // Only "Shift" was saved, so loading "Night" must report failure.
  load.m_strLoadName = u"Night";
  EXPECT_FALSE(load.Execute(nullptr, nullptr)) << "no such profile";
}
