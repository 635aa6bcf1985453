// The hand-over of system and internal states across a variable reload: the old managers'
// clones travel in the reload record to the new managers, which take back value, status, time
// stamp, telegram number and open advises, drop what the reload removed and lower the advise of
// a changed variable that is no longer advised.
#include <gtest/gtest.h>

#include <memory>

#include "SysMathTesting.h"
#include "vynor/Sy_Ma32/InternVarVerw.h"
#include "vynor/Sy_Ma32/ReLoadSysMath.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"
#include "vynor/Sy_Ma32/SystemTreiber.h"
#include "vynor/Treiber/ReloadedVariables.h"

using namespace sysmath_test;

namespace {

QV_CVariant Num(double d) {
  QV_CVariant v;
  v = d;
  return v;
}

double UserValue(CSystemTreiber& treiber, DWORD dwKey) {
  QV_CVariant value;
  EXPECT_TRUE(treiber.GetUserValues().GetUserValue(dwKey, value)) << dwKey;
  return c_funktionVariantToDouble(&value);
}

class SysMathReload : public testing::Test {
 protected:
  CVariableRT* Variable(DWORD dwId) { return static_cast<CVariableRT*>(m_plant.verw().GetVariableById(dwId)); }

  Plant m_plant;
};

TEST_F(SysMathReload, InternalVariablesKeepTheirStateAndLeaveWhatTheReloadRemoved) {
  m_plant.Intern(1, QV_TYPE_LREAL, true, 0, 9);  // stays
  m_plant.Intern(2, QV_TYPE_LREAL, true, 0, 9);  // changed, no longer advised
  m_plant.Intern(3, QV_TYPE_LREAL, true, 0, 9);  // removed
  CReLoadSysMath reload;
  {
    CInternVarVerw old(&m_plant.projekt(), &RecordRoad);
    old.Initialisieren();
    for (DWORD id : {1u, 2u, 3u}) {
      Variable(id)->SetAdvised(TRUE);
      old.InternAdvise(Variable(id), true);
    }
    CInternVarOb* pOb = old.GetObjekt(1);
    pOb->SetWert(Num(4.5));
    pOb->SetStatus(0x10);
    pOb->m_dwSeconds = 1234;
    pOb->m_wMilliseconds = 5;
    pOb->m_wTelegram = 77;
    old.BeforeSyMaReload(reload);
    EXPECT_EQ(old.GetObjekt(1)->m_dwUseCount, 0u) << "the clone carries the advise";
  }
  Variable(2)->SetAdvised(FALSE);
  CVarRTMap changed, removed;
  changed.SetAt(2, Variable(2));
  removed.SetAt(3, Variable(3));

  CInternVarVerw fresh(&m_plant.projekt(), &RecordRoad);
  fresh.Initialisieren();
  Road().clear();
  fresh.AfterSyMaReload(reload, &changed, &removed);

  const CInternVarOb* pKept = fresh.GetObjekt(1);
  EXPECT_EQ(c_funktionVariantToDouble(&pKept->m_value), 4.5);
  EXPECT_EQ(pKept->m_ullStatus, 0x10u);
  EXPECT_EQ(pKept->m_dwSeconds, 1234u);
  EXPECT_EQ(pKept->m_wMilliseconds, 5);
  EXPECT_EQ(pKept->m_wTelegram, 77);
  EXPECT_EQ(pKept->m_dwUseCount, 1u);
  EXPECT_EQ(fresh.GetObjekt(2)->m_dwUseCount, 0u) << "one advise less for the changed variable";
  EXPECT_EQ(fresh.GetObjekt(3)->m_dwUseCount, 0u) << "the removed variable's clone is not taken";
  EXPECT_TRUE(reload.WarAdvised(1));
  EXPECT_FALSE(reload.WarAdvised(3));
  CInternVarOb* pClone = nullptr;
  EXPECT_FALSE(reload.GetInternVars().Lookup(3, pClone));
  // The objects that took their old state are no longer queued with their initial value.
  fresh.LiefereWerte();
  EXPECT_TRUE(Road().empty());
}

TEST_F(SysMathReload, SystemObjectsTakeTheirStateBackAndTheUserValuesOfTheRecordWin) {
  m_plant.System(1, 89, QV_TYPE_UDINT);      // stays, advised twice
  m_plant.System(2, 1000, QV_TYPE_LREAL);    // a user type, removed
  m_plant.System(3, 1001, QV_TYPE_LREAL);    // a user type that stays
  m_plant.Intern(4, QV_TYPE_LREAL, true, 0, 9);  // not the system driver's
  CReLoadSysMath reload;
  WORD wTelegram = 0;
  {
    CSystemTreiber old(&m_plant.projekt(), &RecordRoad);
    old.Initialisieren();
    Variable(1)->SetAdvised(TRUE);
    CSysVar* pSysVar = old.FindByVarId(1);
    pSysVar->Advise(true);
    pSysVar->Advise(true);
    pSysVar->SetValueAt(Num(6), 0, 0, 5000, 7);
    wTelegram = pSysVar->GetTelegram();
    old.FindByVarId(2)->SetValue(Num(2.5), 0, 0, nullptr);
    old.FindByVarId(3)->SetValue(Num(1.5), 0, 0, nullptr);
    EXPECT_TRUE(old.BeforeSyMaReload(reload));
    EXPECT_EQ(pSysVar->GetAdviseCount(), 0);
    // What the old driver saves afterwards is not what the reload hands over.
    old.GetUserValues().SetUserValue(1000, Num(8));
    old.GetUserValues().SetUserValue(1001, Num(9));
  }
  CVarRTMap removed;
  removed.SetAt(2, Variable(2));

  CSystemTreiber fresh(&m_plant.projekt(), &RecordRoad);
  fresh.Initialisieren();
  fresh.AfterSyMaReload(reload, &removed);

  CSysVar* pKept = fresh.FindByVarId(1);
  QV_CVariant value;
  pKept->GetValue(value);
  EXPECT_EQ(c_funktionVariantToDouble(&value), 6);
  EXPECT_EQ(pKept->GetSeconds(), 5000u);
  EXPECT_EQ(pKept->GetMilliseconds(), 7);
  EXPECT_EQ(pKept->GetTelegram(), wTelegram);
  EXPECT_EQ(pKept->GetAdviseCount(), 2);
  EXPECT_EQ(UserValue(fresh, 1001), 1.5) << "the record's user value replaces the file's";
  EXPECT_EQ(UserValue(fresh, 1000), 8) << "a removed variable's user value is dropped";
  CSysVar* pClone = nullptr;
  EXPECT_FALSE(reload.GetSysVars().Lookup(2, pClone));
  EXPECT_TRUE(reload.WarAdvised(1));
  EXPECT_FALSE(reload.WarAdvised(2));
}

TEST_F(SysMathReload, TheGlobalHandsEachDriverItsOwnEntries) {
  m_plant.System(1, 89, QV_TYPE_UDINT);
  m_plant.Intern(2, QV_TYPE_LREAL, true, 0, 9);
  m_plant.Intern(3, QV_TYPE_LREAL, true, 0, 9);
  CReLoadSysMath reload;
  {
    CSysMathGlobal old(&m_plant.projekt());
    old.Initialisieren();
    old.StopAll();
    old.BeforeSyMaReload(reload);
  }
  EXPECT_EQ(reload.GetSysVars().GetCount(), 1);
  EXPECT_EQ(reload.GetInternVars().GetCount(), 2);
  // The internal variable 3 is entered as removed under the system driver: it stays.
  CReloadedVariables variables;
  variables.removed[1].SetAt(3, Variable(3));
  variables.removed[2].SetAt(2, Variable(2));
  variables.removed[2].SetAt(1, Variable(1));
  CSysMathGlobal fresh(&m_plant.projekt());
  fresh.Initialisieren();
  fresh.AfterSyMaReload(reload, variables);
  EXPECT_EQ(reload.GetSysVars().GetCount(), 1);
  CInternVarOb* pClone = nullptr;
  EXPECT_FALSE(reload.GetInternVars().Lookup(2, pClone));
  EXPECT_TRUE(reload.GetInternVars().Lookup(3, pClone));
  fresh.StopAll();
}

TEST(ReLoadSysMathRecord, AClonesAdvisesEndWithTheRecord) {
  Plant plant;
  plant.System(1, 89, QV_TYPE_UDINT);
  CSystemTreiber treiber(&plant.projekt(), &RecordRoad);
  treiber.Initialisieren();
  treiber.FindByVarId(1)->Advise(true);
  auto reload = std::make_unique<CReLoadSysMath>();
  treiber.BeforeSyMaReload(*reload);
  CSysVar* pClone = nullptr;
  ASSERT_TRUE(reload->GetSysVars().Lookup(1, pClone));
  EXPECT_EQ(pClone->GetAdviseCount(), 1);
  // A second clone under the same key replaces the first without leaking it.
  reload->AddSysVar(treiber.FindByVarId(1)->Clone(), false);
  EXPECT_EQ(reload->GetSysVars().GetCount(), 1);
  EXPECT_TRUE(reload->RemoveSysVar(1));
  EXPECT_FALSE(reload->RemoveSysVar(1));
  reload.reset();
}

}  // namespace
