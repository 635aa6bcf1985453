// The reactions of a variable's state holder: alarms that come, go or wait for their group,
// events, blink bits and states that wait for their delay time.
#include <gtest/gtest.h>

#include "../../Alarme/tests/EintragTesting.h"
#include "TestMatrix.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/DelayedStates.h"

namespace {

// A matrix whose next evaluation finds the state the test names.
class ScriptMatrix : public reama_test::TestMatrix {
 public:
  ScriptMatrix() : TestMatrix(4) {}
  LONG FindState(CVariableRT&, const W&, LONG, DWORD*, WORD*) override { return nNext; }
  int Evaluate(CVarMatrixState& holder, const W& value, int nFlag) override {
    return CMatrix::Evaluate(holder, value, nFlag);
  }
  LONG nNext = MATRIX_STATE_NONE;
};

constexpr LONG kRuhe = 0, kAlarm = 1, kEreignis = 2, kBlinken = 3;

class ReaktionTest : public testing::Test {
 protected:
  void SetUp() override {
    m_projekt->SetVarVerw(&m_verw);
    m_projekt->SetAlarmModules(&m_alarm, &m_cel);
    m_projekt->SetAlarmContainers(&m_gruppen, nullptr, nullptr);
    for (CDlgAllg* pModul : {static_cast<CDlgAllg*>(&m_alarm), static_cast<CDlgAllg*>(&m_cel)}) {
      pModul->m_bAktiv = 1;
      pModul->LadeRingDatei();
    }
    m_matrix.State(kAlarm).SetStatus(ZUSTAND_ALARM);
    m_matrix.State(kAlarm).SetGroupIndex(3);
    m_matrix.State(kEreignis).SetStatus(ZUSTAND_CEL);
    m_matrix.State(kBlinken).SetStatus(ZUSTAND_BLINK);
    auto* pGruppe = new CGruppe(m_projekt.get());
    m_gruppen.SetAt(3, u"G3", pGruppe);
    m_pVariable = new CVariableRT(m_projekt.get(), 1, nullptr, 0, 0);
    m_verw.AddVariable(m_pVariable);
    m_pVariable->SetMatrixState(new CVarMatrixState(m_pVariable, &m_matrix));
  }
  void TearDown() override {
    m_pVariable->SetMatrixState(nullptr);
    m_projekt->SetAlarmContainers(nullptr, nullptr, nullptr);
    m_projekt->SetAlarmModules(nullptr, nullptr);
    m_projekt->SetVarVerw(nullptr);
  }

  CVarMatrixState& Holder() { return *m_pVariable->GetMatrixState(); }
  void Wert(LONG nState, DWORD dwSek) {
    m_matrix.nNext = nState;
    W wert(1, 1.0);
    wert.SetTimeSek(dwSek);
    Holder().OnValue(wert, FALSE);
  }
  CAlarm* Alarm() const {
    return dynamic_cast<CEintragListe*>(m_alarm.GetListe())->FindeAlarm(m_pVariable, static_cast<DWORD>(kAlarm));
  }
  INT_PTR Ereignisse() const { return m_cel.GetListe()->GetCount(); }

  QvTempFolder m_temp;
  std::unique_ptr<CProjektRT> m_projekt = eintrag_test::MacheProjekt<CProjektRT>(m_temp, 50);
  CVarVerw m_verw{m_projekt.get()};
  CDlgAlarm m_alarm{m_projekt.get()};
  CDlgCel m_cel{m_projekt.get()};
  CGruppenListe m_gruppen{m_projekt.get(), 1};
  ScriptMatrix m_matrix;
  CVariableRT* m_pVariable = nullptr;
};

}  // namespace

TEST_F(ReaktionTest, AnAlarmStateRaisesItsAlarmAndLeavingItLetsTheAlarmGo) {
  Wert(kRuhe, 100);
  Wert(kAlarm, 0);  // time 0 counts as 1 s
  ASSERT_NE(Alarm(), nullptr);
  EXPECT_EQ(Alarm()->GetZeitSek(), 1u);
  EXPECT_FALSE(Alarm()->IsGegangen());
  Wert(kRuhe, 120);
  ASSERT_NE(Alarm(), nullptr);
  EXPECT_TRUE(Alarm()->IsGegangen());
  EXPECT_EQ(Alarm()->m_tGeht, 120u);
}

TEST_F(ReaktionTest, AnAlarmOfASwitchedOffGroupIsHeldUntilTheGroupIsOnAgain) {
  CGruppe* pGruppe = nullptr;
  ASSERT_TRUE(m_gruppen.Lookup(3, pGruppe));
  pGruppe->m_bAus = 1;
  Wert(kRuhe, 100);
  Wert(kAlarm, 101);
  EXPECT_EQ(Alarm(), nullptr);
  EXPECT_TRUE(Holder().IsHeld());
  EXPECT_TRUE(CHeldAlarms::Get().IsHeld(&Holder()));

  CHeldAlarms::Get().RaiseHeldAlarms(m_projekt.get());
  EXPECT_EQ(Alarm(), nullptr);  // still off
  pGruppe->m_bAus = 0;
  CHeldAlarms::Get().RaiseHeldAlarms(m_projekt.get());
  ASSERT_NE(Alarm(), nullptr);
  EXPECT_FALSE(Holder().IsHeld());
  EXPECT_FALSE(CHeldAlarms::Get().IsHeld(&Holder()));

  // Held and left before it came: nothing goes.
  Wert(kRuhe, 102);
  pGruppe->m_bAus = 1;
  Wert(kAlarm, 103);
  Wert(kRuhe, 104);
  EXPECT_FALSE(CHeldAlarms::Get().IsHeld(&Holder()));
  EXPECT_EQ(m_alarm.GetListe()->GetCount(), 1);
}

TEST_F(ReaktionTest, ADelayedStateIsEnteredOnTheTimerOrDroppedWhenTheValueLeavesFirst) {
  m_matrix.State(kAlarm).SetDelayTime(5);
  Wert(kRuhe, 100);
  Wert(kAlarm, 100);
  EXPECT_EQ(Alarm(), nullptr);
  EXPECT_TRUE(CDelayedStateList::Get().HasEntry(&Holder()));
  Wert(kAlarm, 102);  // an unchanged delayed state changes nothing
  ASSERT_EQ(CDelayedStateList::Get().GetEntries().size(), 1u);
  EXPECT_EQ(CDelayedStateList::Get().GetEntries()[0].dwSeconds, 100u);
  CDelayedStateList::Get().Check(m_projekt.get(), 104);
  EXPECT_EQ(Alarm(), nullptr);
  CDelayedStateList::Get().Check(m_projekt.get(), 105);
  ASSERT_NE(Alarm(), nullptr);
  EXPECT_FALSE(CDelayedStateList::Get().HasEntry(&Holder()));
  EXPECT_EQ(Holder().GetReportedState(), kAlarm);

  Wert(kRuhe, 110);
  Wert(kAlarm, 111);
  Wert(kRuhe, 112);
  EXPECT_FALSE(CDelayedStateList::Get().HasEntry(&Holder()));
  CDelayedStateList::Get().Check(m_projekt.get(), 200);
  EXPECT_EQ(m_alarm.GetListe()->GetCount(), 1);
}

TEST_F(ReaktionTest, AHolderThatGoesLeavesTheDelayedStatesAndTheHeldAlarms) {
  m_matrix.State(kAlarm).SetDelayTime(5);
  Wert(kRuhe, 100);
  Wert(kAlarm, 100);
  CVarMatrixState* pAlt = &Holder();
  ASSERT_TRUE(CDelayedStateList::Get().HasEntry(pAlt));
  m_pVariable->SetMatrixState(new CVarMatrixState(m_pVariable, &m_matrix));
  EXPECT_TRUE(CDelayedStateList::Get().GetEntries().empty());
  CDelayedStateList::Get().Check(m_projekt.get(), 200);  // ASan: no use of the old holder

  m_matrix.State(kAlarm).SetDelayTime(0);
  CGruppe* pGruppe = nullptr;
  ASSERT_TRUE(m_gruppen.Lookup(3, pGruppe));
  pGruppe->m_bAus = 1;
  Wert(kRuhe, 100);
  Wert(kAlarm, 101);
  ASSERT_TRUE(CHeldAlarms::Get().IsHeld(&Holder()));
  CVarMatrixState* pGehalten = &Holder();
  m_pVariable->SetMatrixState(new CVarMatrixState(m_pVariable, &m_matrix));
  EXPECT_FALSE(CHeldAlarms::Get().IsHeld(pGehalten));
  pGruppe->m_bAus = 0;
  CHeldAlarms::Get().RaiseHeldAlarms(m_projekt.get());
  EXPECT_EQ(Alarm(), nullptr);
}

TEST_F(ReaktionTest, EventStatesEnterEventsOnceTheFirstEvaluationIsDone) {
  Wert(kEreignis, 100);  // the first evaluation enters no event
  EXPECT_EQ(Ereignisse(), 0);
  Wert(kRuhe, 101);
  Wert(kEreignis, 102);
  EXPECT_EQ(Ereignisse(), 1);
}

TEST_F(ReaktionTest, ABlinkingStateSetsTheVariablesBlinkBitsAndLeavingItClearsThem) {
  Wert(kRuhe, 100);
  Wert(kBlinken, 101);
  EXPECT_TRUE(m_pVariable->IsBlinking());
  EXPECT_TRUE(m_pVariable->GetRemaBlink());
  Wert(kRuhe, 102);
  EXPECT_FALSE(m_pVariable->IsBlinking());
  EXPECT_FALSE(m_pVariable->GetRemaBlink());
}

TEST_F(ReaktionTest, TheAlarmFilterAsksTheGroupThenTheClass) {
  CGruppenListe klassen(m_projekt.get(), 2);
  klassen.SetAt(5, u"K5", new CGruppe(m_projekt.get()));
  CGruppe *pGruppe = nullptr, *pKlasse = nullptr;
  ASSERT_TRUE(m_gruppen.Lookup(3, pGruppe) && klassen.Lookup(5, pKlasse));
  CZustand& state = m_matrix.State(kAlarm);
  struct Fall {
    BOOL bGruppeAus, bKlassen, bKlasseAus;
    WORD wKlasse;
    int nFilter;
  };
  const Fall faelle[] = {
      {FALSE, FALSE, FALSE, 5, 2}, {TRUE, FALSE, FALSE, 5, 1}, {FALSE, TRUE, FALSE, 5, 2},
      {FALSE, TRUE, TRUE, 5, 1},   {FALSE, TRUE, TRUE, 6, 2},  {TRUE, TRUE, FALSE, 5, 1},
  };
  for (const Fall& fall : faelle) {
    pGruppe->m_bAus = fall.bGruppeAus;
    pKlasse->m_bAus = fall.bKlasseAus;
    state.SetClassIndex(fall.wKlasse);
    m_projekt->SetAlarmContainers(&m_gruppen, fall.bKlassen ? &klassen : nullptr, nullptr);
    EXPECT_EQ(GetAlarmFilter(state, m_projekt.get()), fall.nFilter)
        << fall.bGruppeAus << fall.bKlassen << fall.bKlasseAus << fall.wKlasse;
  }
  EXPECT_EQ(GetAlarmFilter(m_matrix.State(kRuhe), m_projekt.get()), 0);
  m_projekt->SetAlarmModules(nullptr, &m_cel);
  EXPECT_EQ(GetAlarmFilter(state, m_projekt.get()), 0);
}
