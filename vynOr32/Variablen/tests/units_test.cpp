// Measuring units: records by hand, names of new units, renaming and removing, selections,
// copies, and the conversion a run-time variable makes with the selected unit.
#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "VariablenTesting.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/Units.h"
#include "vynor/Variablen/VariableRT.h"

using variablen_test::Lay;

namespace {

class UnitsTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt plant = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  CUnitMgr units{plant.get()};

  // "bar" with the conversion units "psi" (x14.5) and "kPa" (x100, one decimal less).
  CPrimaryUnit& Bar() {
    CPrimaryUnit* pBar = units.AddPrimaryUnit();
    units.RenamePrimaryUnit(pBar->GetName(), u"bar");
    CSecondaryUnit* pPsi = pBar->AddSecondaryUnit();
    pBar->RenameSecondaryUnit(pPsi->GetName(), u"psi");
    pPsi->SetFactor(14.5);
    CSecondaryUnit* pKpa = pBar->AddSecondaryUnit();
    pBar->RenameSecondaryUnit(pKpa->GetName(), u"kPa");
    pKpa->SetFactor(100);
    pKpa->SetDecShift(-1);
    return *pBar;
  }
};

void Fill(CStringList& list, std::initializer_list<const char16_t*> names) {
  for (const char16_t* name : names) list.AddTail(name);
}

}  // namespace

TEST_F(UnitsTest, NewUnitsTakeTheFirstFreeNumber) {
  CPrimaryUnit* pFirst = units.AddPrimaryUnit();
  EXPECT_EQ(pFirst->GetName(), CString(u"Base unit 1"));
  EXPECT_EQ(pFirst->GetOwner(), &units);
  EXPECT_EQ(units.AddPrimaryUnit()->GetName(), CString(u"Base unit 2"));
  EXPECT_TRUE(units.RenamePrimaryUnit(u"Base unit 1", u"bar"));
  EXPECT_EQ(units.AddPrimaryUnit()->GetName(), CString(u"Base unit 1"));
  EXPECT_EQ(pFirst->AddSecondaryUnit()->GetName(), CString(u"Conversion unit 1"));

  EXPECT_FALSE(units.RenamePrimaryUnit(u"bar", u"bar"));  // its own name is taken too
  EXPECT_FALSE(units.RenamePrimaryUnit(u"bar", u"Base unit 2"));
  EXPECT_FALSE(units.RenamePrimaryUnit(u"none", u"x"));
  EXPECT_EQ(units.FindPrimaryUnit(u"bar"), pFirst);
  EXPECT_EQ(units.FindPrimaryUnit(u"BAR"), nullptr);
  EXPECT_EQ(units.GetPrimaryUnitAt(2)->GetName(), CString(u"Base unit 1"));
  EXPECT_EQ(units.GetPrimaryUnitAt(3), nullptr);
  EXPECT_TRUE(units.RemovePrimaryUnit(u"Base unit 2"));
  EXPECT_FALSE(units.RemovePrimaryUnit(u"Base unit 2"));
  EXPECT_EQ(units.GetPrimaryUnitCount(), 2);
}

TEST_F(UnitsTest, SelectionsGoByNamePairs) {
  CPrimaryUnit& bar = Bar();
  CPrimaryUnit* pMeter = units.AddPrimaryUnit();
  units.RenamePrimaryUnit(pMeter->GetName(), u"m");
  CSecondaryUnit* pFeet = pMeter->AddSecondaryUnit();
  pMeter->RenameSecondaryUnit(pFeet->GetName(), u"psi");  // names may repeat across primaries
  EXPECT_FALSE(pMeter->RenameSecondaryUnit(u"psi", u"psi"));

  CStringList wantedPrimaries, wantedSecondaries;
  Fill(wantedPrimaries, {u"bar", u"m", u"none"});
  Fill(wantedSecondaries, {u"kPa", u"unknown"});
  units.SelectSecondaryUnits(wantedPrimaries, wantedSecondaries);
  EXPECT_EQ(bar.GetCurrentSecondaryUnit()->GetName(), CString(u"kPa"));
  EXPECT_EQ(pMeter->GetCurrentSecondaryUnit(), nullptr);
  CStringList primaries, secondaries;
  units.GetSelectedSecondaryUnits(primaries, secondaries);
  ASSERT_EQ(primaries.GetCount(), 1);
  EXPECT_EQ(primaries.GetHead(), CString(u"bar"));
  EXPECT_EQ(secondaries.GetHead(), CString(u"kPa"));

  EXPECT_TRUE(bar.RemoveSecondaryUnit(u"kPa"));
  EXPECT_EQ(bar.GetCurrentSecondaryUnit(), nullptr);
  bar.SetCurrentSecondaryUnit(u"psi");
  const CStringList none;
  units.SelectSecondaryUnits(none, none);
  EXPECT_EQ(bar.GetCurrentSecondaryUnit(), nullptr);
}

TEST_F(UnitsTest, RecordsByHand) {
  CPrimaryUnit& bar = Bar();
  const Lay psi = Lay().w(6500).w(1).s(u"psi").d(14.5).d(0).w(0);
  const Lay kpa = Lay().w(6500).w(1).s(u"kPa").d(100).d(0).w(0xFFFF);
  EXPECT_EQ(variablen_test::StoredFor(plant.get(), *bar.GetSecondaryUnitAt(0)), psi.get());
  const Lay primary = Lay()
                          .w(6500).w(2).s(u"bar")
                          .w(1).b(1).b(1).newClass("CSecondaryUnit").w(2).b(1).bytes(psi).b(1).bytes(kpa)
                          .w(0);  // no equipment groups
  const Lay manager = Lay().w(6500).w(1).w(1).b(1).b(1).newClass("CPrimaryUnit").w(1).b(1).bytes(primary);
  const Bytes stored = variablen_test::StoredFor(plant.get(), units);
  EXPECT_EQ(stored, manager.get());

  CUnitMgr loaded(nullptr);
  variablen_test::LoadFor(plant.get(), loaded, stored);
  EXPECT_EQ(loaded.GetProjekt(), plant.get());
  CPrimaryUnit* pBar = loaded.FindPrimaryUnit(u"bar");
  ASSERT_NE(pBar, nullptr);
  EXPECT_EQ(pBar->GetOwner(), &loaded);
  ASSERT_NE(pBar->FindSecondaryUnit(u"kPa"), nullptr);
  EXPECT_EQ(pBar->FindSecondaryUnit(u"kPa")->GetOwner(), pBar);
  EXPECT_EQ(pBar->FindSecondaryUnit(u"kPa")->GetDecShift(), -1);
  EXPECT_EQ(pBar->GetCurrentSecondaryUnit(), nullptr);

  // A primary unit's record older than 6500/2 has no equipment groups.
  Bytes older = primary;
  older[2] = 1;
  older.resize(older.size() - 2);
  CPrimaryUnit old;
  variablen_test::LoadFor(plant.get(), old, older);
  EXPECT_EQ(old.GetSecondaryUnitCount(), 2);
}

TEST_F(UnitsTest, CopiesKeepTheSelectionByName) {
  CPrimaryUnit& bar = Bar();
  bar.SetCurrentSecondaryUnit(u"psi");
  CUnitMgr copy(nullptr);
  copy = units;
  CPrimaryUnit* pBar = copy.FindPrimaryUnit(u"bar");
  ASSERT_NE(pBar, nullptr);
  EXPECT_NE(pBar, &bar);
  EXPECT_EQ(pBar->GetOwner(), &copy);
  ASSERT_NE(pBar->GetCurrentSecondaryUnit(), nullptr);
  EXPECT_EQ(pBar->GetCurrentSecondaryUnit(), pBar->FindSecondaryUnit(u"psi"));
  EXPECT_EQ(pBar->GetCurrentSecondaryUnit()->GetOwner(), pBar);
}

TEST_F(UnitsTest, RuntimeVariablesShowTheSelectedUnit) {
  CVarVerw verw(plant.get());
  CPrimaryUnit* pBar = verw.GetUnitMgr().AddPrimaryUnit();
  verw.GetUnitMgr().RenamePrimaryUnit(pBar->GetName(), u"bar");
  CSecondaryUnit* pMbar = pBar->AddSecondaryUnit();
  pBar->RenameSecondaryUnit(pMbar->GetName(), u"mbar");
  pMbar->SetFactor(1000);
  pMbar->SetOffset(5);
  pMbar->SetDecShift(-3);
  auto* pPressure = new CVariableRT;
  pPressure->SetPvID(1);
  pPressure->SetUnit(u"bar");
  pPressure->SetDigits(1);
  auto* pLevel = new CVariableRT;
  pLevel->SetPvID(2);
  pLevel->SetUnit(u"m");
  verw.AddVariable(pPressure);
  verw.AddVariable(pLevel);

  verw.ApplySecondaryUnits();  // nothing selected
  EXPECT_EQ(pPressure->GetSecondaryUnit(), nullptr);
  EXPECT_EQ(pPressure->GetUnitText(), CString(u"bar"));
  EXPECT_EQ(pPressure->ToSecondaryUnit(2), 2.0);

  pBar->SetCurrentSecondaryUnit(u"mbar");
  verw.ApplySecondaryUnits();
  EXPECT_EQ(pPressure->GetSecondaryUnit(), pMbar);
  EXPECT_EQ(pLevel->GetSecondaryUnit(), nullptr);
  EXPECT_EQ(pPressure->GetUnitText(), CString(u"mbar"));
  EXPECT_EQ(pPressure->ToSecondaryUnit(2), 2005.0);
  EXPECT_EQ(pPressure->FromSecondaryUnit(2005), 2.0);
  EXPECT_EQ(pPressure->GetDecimals(), 0);  // 1 - 3, not below 0
  CString text;
  pPressure->FormatNumber(text, 2.5);
  EXPECT_EQ(text, CString(u"2505"));
  pMbar->SetFactor(0);
  EXPECT_EQ(pPressure->FromSecondaryUnit(7), 7.0);
}

TEST_F(UnitsTest, PropertiesByName) {
  CPrimaryUnit& bar = Bar();
  CSecondaryUnit* pPsi = bar.FindSecondaryUnit(u"psi");
  QV_CVariant value(CString(u"kPa"));
  EXPECT_NE(PropSetByName(pPsi, u"Name", value), PROP_OK);  // a sibling has it
  value = CString(u"");
  EXPECT_NE(PropSetByName(pPsi, u"Name", value), PROP_OK);
  value = CString(u"PSI");
  EXPECT_EQ(PropSetByName(pPsi, u"Name", value), PROP_OK);
  EXPECT_EQ(bar.FindSecondaryUnit(u"PSI"), pPsi);
  value = 2.5;
  EXPECT_EQ(PropSetByName(pPsi, u"Factor", value), PROP_OK);
  EXPECT_EQ(pPsi->GetFactor(), 2.5);
  VARIANT out;
  VariantInit(&out);
  EXPECT_EQ(PropGetByName(pPsi, u"DecShift", &out), PROP_OK);
  EXPECT_EQ(out.vt, VT_I2);

  // The Units nodes count their children and add one per write.
  VariantInit(&out);
  EXPECT_EQ(PropGetByName(&bar, u"Units", &out), PROP_OK);
  EXPECT_EQ(out.lVal, 2);
  VariantInit(&out);
  EXPECT_EQ(PropGetByName(&units, u"Units", &out), PROP_OK);
  EXPECT_EQ(out.lVal, 1);
  // The manager's automation object reaches the same property.
  ASSERT_NE(units.GetIDispatch(FALSE), nullptr);
  VariantInit(&out);
  EXPECT_EQ(units.GetPropertyByName(u"Units", &out), PROP_OK);
  EXPECT_EQ(out.lVal, 1);
  value = CString(u"bar");
  EXPECT_NE(PropSetByName(&bar, u"Name", value), PROP_OK);  // its own name
}
