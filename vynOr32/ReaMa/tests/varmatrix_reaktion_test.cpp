// The reactions of a variable's state holder: alarms that come, go or wait for their group,
// events, blink bits and states that wait for their delay time.
#include <gtest/gtest.h>

#include "../../Alarme/tests/EintragTesting.h"
#include "TestMatrix.h"
#include "qvtools/QV_Host.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/DelayedStates.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktQueue.h"

namespace varmatrix_reaktion_test {

// A matrix whose next evaluation finds the state the test names.
class ScriptMatrix : public reama_test::TestMatrix {
 public:
  // Four states make the ids 0 to 3, kRuhe to kBlinken, exist; the tests use ids such as 9 and 77
  // for states that don't.
  ScriptMatrix() : TestMatrix(4) {}
  LONG FindState(CVariableRT&, const W&, LONG, DWORD*, WORD*) override { return nNext; }
  int Evaluate(CVarMatrixState& holder, const W& value, int nFlag, DWORD* pdwSeconds, WORD* pwMilliseconds) override {
    // The base evaluation runs in full first and the extra bits are OR-ed in, so a test can add
    // result bits but not take away those the base sets.
    return CMatrix::Evaluate(holder, value, nFlag, pdwSeconds, pwMilliseconds) | nExtra;
  }
  int EvaluateValueAgain(CVarMatrixState&, const W&, LONG nStateId, DWORD*, WORD*) override {
    // Keeps the id of the state the follow-up is asked for, so a test can check both that it was
    // asked and how often.
    again.push_back(nStateId);
    return nAgain;
  }
  int EvaluateStatus(CVarMatrixState& holder, const W& value) override {
    // nExtra is shared with Evaluate, so while it is set it marks value and status evaluations
    // alike.
    return CMatrix::EvaluateStatus(holder, value) | nExtra;
  }
  int EvaluateStatusAgain(CVarMatrixState&, const W&, LONG nStateId) override {
    again.push_back(nStateId);
    return nAgain;
  }
  // FindState returns this whatever the value is, so a test drives the holder through its states
  // by setting it before each value.
  LONG nNext = MATRIX_STATE_NONE;
  // Result bits added to every first evaluation, and the result of the follow-up.
  int nExtra = 0;
  int nAgain = 0;
  // Value and status follow-ups both append here and nothing empties it, so a test that compares
  // the whole vector twice has to clear it in between.
  std::vector<LONG> again;
};

// A project whose network flag the tests set.
class NetzProjekt : public CProjektRT {
 public:
  using CProjektRT::CProjektRT;
  BOOL IsNetFlagSet() const override { return bNetFlag; }
  BOOL bNetFlag = FALSE;
};

// A function that counts its runs.
class ZaehlFkt : public CFktBase {
  DECLARE_SERIAL(ZaehlFkt)

 public:
  // The serial macros create objects through a default constructor, so it has to exist although
  // the tests construct the function with a project.
  ZaehlFkt() = default;
  explicit ZaehlFkt(CProjekt* pProjekt) : CFktBase(pProjekt) {}
  // The tests look at the entries waiting in the queue, so a run has nothing to do but report
  // success.
  BOOL Execute(HWND, FKT_QUEUE_ENTRY*) override { return TRUE; }
};

IMPLEMENT_SERIAL(ZaehlFkt, CFktBase, 0)

constexpr LONG kRuhe = 0, kAlarm = 1, kEreignis = 2, kBlinken = 3;

class ReaktionTest : public testing::Test {
 protected:
  void SetUp() override {
    // The project gets plain pointers to members of this fixture, which are destroyed before the
    // project; TearDown has to take them back.
    m_projekt->SetVarVerw(&m_verw);
    m_projekt->SetAlarmModules(&m_alarm, &m_cel);
    m_projekt->SetAlarmContainers(&m_gruppen, nullptr, nullptr);
    for (CDlgAllg* pModul : {static_cast<CDlgAllg*>(&m_alarm), static_cast<CDlgAllg*>(&m_cel)}) {
      pModul->m_bAktiv = 1;
      pModul->LadeRingDatei();
    }
    m_matrix.State(kAlarm).SetStatus(ZUSTAND_ALARM);
    // The index matches the key under which the group is entered below; the tests switch this
    // group off to hold the alarm back.
    m_matrix.State(kAlarm).SetGroupIndex(3);
    m_matrix.State(kEreignis).SetStatus(ZUSTAND_CEL);
    m_matrix.State(kBlinken).SetStatus(ZUSTAND_BLINK);
    auto* pGruppe = new CGruppe(m_projekt.get());
    m_gruppen.SetAt(3, u"G3", pGruppe);
    m_pVariable = new CVariableRT(m_projekt.get(), 1, nullptr, 0, 0);
    m_verw.AddVariable(m_pVariable);
    // The holder works on the fixture's own matrix. The variable takes the holder over: setting
    // another one later ends this one.
    m_pVariable->SetMatrixState(new CVarMatrixState(m_pVariable, &m_matrix));
  }
  void TearDown() override {
    // The holder goes first, while everything it refers to is still alive. m_matrix is declared
    // after m_verw and is therefore destroyed before it, so a holder left in place would outlive
    // its matrix.
    m_pVariable->SetMatrixState(nullptr);
    m_projekt->SetAlarmContainers(nullptr, nullptr, nullptr);
    m_projekt->SetAlarmModules(nullptr, nullptr);
    m_projekt->SetVarVerw(nullptr);
  }

  CVarMatrixState& Holder() { return *m_pVariable->GetMatrixState(); }
  // Sends one value through the holder. The number in it is the same each time, as the scripted
  // matrix ignores it; only the state and the time in seconds differ.
  void Wert(LONG nState, DWORD dwSek) {
    m_matrix.nNext = nState;
    W wert(1, 1.0);
    wert.SetTimeSek(dwSek);
    Holder().OnValue(wert, FALSE);
  }
  // Looks the alarm up by variable and state id. An alarm that has gone is still found, so tests
  // tell the two apart with IsGegangen; nullptr means that it was never entered.
  CAlarm* Alarm() const {
    return dynamic_cast<CEintragListe*>(m_alarm.GetListe())->FindeAlarm(m_pVariable, static_cast<DWORD>(kAlarm));
  }
  INT_PTR Ereignisse() const { return m_cel.GetListe()->GetCount(); }

  // Members are built in this order and destroyed in reverse: the project needs the folder, and
  // the modules and lists need the project.
  QvTempFolder m_temp;
  // The network entry as it was, put back once the project, made after it, has left its network.
  struct NetzKeeper {
    ~NetzKeeper() { GetProjektModules().network = saved; }
    // Copied while the fixture is constructed, before a test body can put a NetzRolle in place, so
    // it is the entry as the test found it.
    CNetworkEntry saved = GetProjektModules().network;
  } m_netz;
  std::unique_ptr<NetzProjekt> m_projekt = eintrag_test::MacheProjekt<NetzProjekt>(m_temp, 50);
  CVarVerw m_verw{m_projekt.get()};
  CDlgAlarm m_alarm{m_projekt.get()};
  CDlgCel m_cel{m_projekt.get()};
  CGruppenListe m_gruppen{m_projekt.get(), 1};
  ScriptMatrix m_matrix;
  CVariableRT* m_pVariable = nullptr;
};

// A network whose role the test sets; the connection is a stand-in that nothing reads.
class NetzRolle {
 public:
  explicit NetzRolle(WORD wRole) {
    s_wRole = wRole;
    CNetworkEntry& net = GetProjektModules().network;
    net = {};  // only what the double fills
    net.pfnCreateConnection = [](CProjektRT&, LPCWSTR, LPCWSTR, BOOL) {
      // Only the address counts: it gives the project a connection pointer that is not null.
      return reinterpret_cast<QV_CNetProjectAdviseSink*>(&s_connection);
    };
    net.pfnRole = [](QV_CNetProjectAdviseSink&) { return s_wRole; };
  }
  // The fixture puts the entry back after the project, which still holds the stand-in.
  NetzRolle(const NetzRolle&) = delete;
  NetzRolle& operator=(const NetzRolle&) = delete;

 private:
  // Static because the lambdas in the entry capture nothing. A later NetzRolle therefore changes
  // the role for the whole entry, and the role stays after the object has gone, as long as the
  // project may still ask for it.
  static inline WORD s_wRole = 0;
  static inline int s_connection = 0;
};

}  // namespace varmatrix_reaktion_test
using namespace varmatrix_reaktion_test;

TEST_F(ReaktionTest, AnAlarmStateRaisesItsAlarmAndLeavingItLetsTheAlarmGo) {
  // This value uses up the first evaluation, which has rules of its own, so that the alarm after
  // it comes in the ordinary way.
  Wert(kRuhe, 100);
  Wert(kAlarm, 0);  // time 0 counts as 1 s
  ASSERT_NE(Alarm(), nullptr);
  EXPECT_EQ(Alarm()->GetZeitSek(), 1u);
  EXPECT_FALSE(Alarm()->IsGegangen());
  Wert(kRuhe, 120);
  // Leaving the state does not remove the entry; it stays in the list and takes the time of the
  // value that left, here 120.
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
  // The holder's own mark and the global list have to agree: both are set while the alarm waits
  // and both are cleared once it is raised.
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
  // The one entry is the alarm raised in the first half, which has gone since; the second alarm
  // was never entered.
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
  // The start stays at 100 although the same state was reported again at 102, so the delay of 5
  // ends at 105 and not at 107.
  EXPECT_EQ(CDelayedStateList::Get().GetEntries()[0].dwSeconds, 100u);
  // 104 - 100 = 4 is less than the delay of 5; one second later the state is due and is entered.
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
  // The second wait began at 111 and would have been due at 116, so at 200 an entry left behind
  // would surely raise its alarm. The count stays at the one alarm from before.
  CDelayedStateList::Get().Check(m_projekt.get(), 200);
  EXPECT_EQ(m_alarm.GetListe()->GetCount(), 1);
}

TEST_F(ReaktionTest, ALongDelayIsNotDueEarlyAndAStartAheadOfNowIsNotDue) {
  // The delay is 16 short of the 32-bit wrap. Comparing elapsed time, 200 - 100 = 100, with the
  // delay gives the right answer where comparing with an end time would not.
  m_matrix.State(kAlarm).SetDelayTime(0xFFFFFFF0u);
  Wert(kRuhe, 100);
  Wert(kAlarm, 100);
  CDelayedStateList::Get().Check(m_projekt.get(), 200);  // 100 + delay would wrap to 84
  EXPECT_EQ(Alarm(), nullptr);
  EXPECT_TRUE(CDelayedStateList::Get().HasEntry(&Holder()));

  m_matrix.State(kAlarm).SetDelayTime(5);
  // Leaving the state drops the wait with the long delay, so the next entry starts afresh with the
  // delay of 5.
  Wert(kRuhe, 300);
  Wert(kAlarm, 300);
  // The start, 300, lies ahead of now, 200. An unsigned 200 - 300 would wrap to 4294967196 and
  // look long overdue, so this order has to be recognised before subtracting.
  CDelayedStateList::Get().Check(m_projekt.get(), 200);
  EXPECT_EQ(Alarm(), nullptr);
  CDelayedStateList::Get().Check(m_projekt.get(), 305);
  EXPECT_NE(Alarm(), nullptr);
}

TEST_F(ReaktionTest, AHolderThatGoesLeavesTheDelayedStatesAndTheHeldAlarms) {
  m_matrix.State(kAlarm).SetDelayTime(5);
  Wert(kRuhe, 100);
  Wert(kAlarm, 100);
  CVarMatrixState* pAlt = &Holder();
  ASSERT_TRUE(CDelayedStateList::Get().HasEntry(pAlt));
  // The new holder is allocated while the old one still lives, so the two addresses differ.
  // Replacing the holder has to take the old one out of the list of delayed states, which knows it
  // by pointer.
  m_pVariable->SetMatrixState(new CVarMatrixState(m_pVariable, &m_matrix));
  EXPECT_TRUE(CDelayedStateList::Get().GetEntries().empty());
  CDelayedStateList::Get().Check(m_projekt.get(), 200);  // ASan: no use of the old holder

  // Without a delay the state reaches the group check at once, so the second half tests the held
  // alarms alone.
  m_matrix.State(kAlarm).SetDelayTime(0);
  CGruppe* pGruppe = nullptr;
  ASSERT_TRUE(m_gruppen.Lookup(3, pGruppe));
  pGruppe->m_bAus = 1;
  // The new holder starts with a first evaluation of its own, which this value ends.
  Wert(kRuhe, 100);
  Wert(kAlarm, 101);
  ASSERT_TRUE(CHeldAlarms::Get().IsHeld(&Holder()));
  CVarMatrixState* pGehalten = &Holder();
  m_pVariable->SetMatrixState(new CVarMatrixState(m_pVariable, &m_matrix));
  // The old pointer serves only as a key here; the holder behind it is gone.
  EXPECT_FALSE(CHeldAlarms::Get().IsHeld(pGehalten));
  pGruppe->m_bAus = 0;
  // The group is on again, so an entry left behind would be raised now.
  CHeldAlarms::Get().RaiseHeldAlarms(m_projekt.get());
  EXPECT_EQ(Alarm(), nullptr);
}

TEST_F(ReaktionTest, EventStatesEnterEventsOnceTheFirstEvaluationIsDone) {
  Wert(kEreignis, 100);  // the first evaluation enters no event
  EXPECT_EQ(Ereignisse(), 0);
  // Leaves the event state so that the next value is a change into it.
  Wert(kRuhe, 101);
  Wert(kEreignis, 102);
  EXPECT_EQ(Ereignisse(), 1);
}

TEST_F(ReaktionTest, ABlinkingStateSetsTheVariablesBlinkBitsAndLeavingItClearsThem) {
  Wert(kRuhe, 100);
  Wert(kBlinken, 101);
  EXPECT_TRUE(m_pVariable->IsBlinking());
  // This bit says that the matrix state caused the blinking. IsBlinking can be set without it, as
  // with acknowledged blinking on a client.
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
  // 2 lets the alarm come and 1 holds it back. A group switched off is enough for 1 even if the
  // class is on, as in the last row. Class 6 is not in the list and so holds nothing back,
  // although class 5 is off.
  const Fall faelle[] = {
      {FALSE, FALSE, FALSE, 5, 2}, {TRUE, FALSE, FALSE, 5, 1}, {FALSE, TRUE, FALSE, 5, 2},
      {FALSE, TRUE, TRUE, 5, 1},   {FALSE, TRUE, TRUE, 6, 2},  {TRUE, TRUE, FALSE, 5, 1},
  };
  for (const Fall& fall : faelle) {
    pGruppe->m_bAus = fall.bGruppeAus;
    pKlasse->m_bAus = fall.bKlasseAus;
    state.SetClassIndex(fall.wKlasse);
    // The last row passes no classes, so the project no longer points to the local list when the
    // test ends.
    m_projekt->SetAlarmContainers(&m_gruppen, fall.bKlassen ? &klassen : nullptr, nullptr);
    EXPECT_EQ(GetAlarmFilter(state, m_projekt.get()), fall.nFilter)
        << fall.bGruppeAus << fall.bKlassen << fall.bKlasseAus << fall.wKlasse;
  }
  // 0 means that there is no alarm to filter: the state is not an alarm state or, below, the
  // project has no alarm module.
  EXPECT_EQ(GetAlarmFilter(m_matrix.State(kRuhe), m_projekt.get()), 0);
  m_projekt->SetAlarmModules(nullptr, &m_cel);
  EXPECT_EQ(GetAlarmFilter(state, m_projekt.get()), 0);
}

TEST_F(ReaktionTest, ResultBit2PassesTheCurrentStateThroughOnceUnlessBit4SaysNotToEnter) {
  Wert(kRuhe, 100);
  m_matrix.nExtra = 0x2;
  Wert(kAlarm, 101);  // entered and left again at once
  ASSERT_EQ(m_alarm.GetListe()->GetCount(), 1);
  ASSERT_NE(Alarm(), nullptr);
  // A single value both raised the alarm and let it go.
  EXPECT_TRUE(Alarm()->IsGegangen());
  EXPECT_EQ(m_matrix.again, (std::vector<LONG>{kAlarm}));
  EXPECT_EQ(Holder().GetReportedState(), kRuhe);  // the follow-up reports nothing

  m_matrix.again.clear();
  m_matrix.nExtra = 0x2 | 0x4;
  Wert(kAlarm, 102);
  // With bit 4 no second alarm is entered, yet the follow-up is still asked for the state.
  EXPECT_EQ(m_alarm.GetListe()->GetCount(), 1);
  EXPECT_EQ(m_matrix.again, (std::vector<LONG>{kAlarm}));

  // A follow-up that reports enters the state.
  m_matrix.nExtra = 0x2 | 0x4;
  // Bit 8 in the follow-up's result makes it report. The state is then entered although bit 4 of
  // the first result kept it from being passed through.
  m_matrix.nAgain = 0x8;
  Wert(kEreignis, 103);
  EXPECT_EQ(Holder().GetReportedState(), kEreignis);
  EXPECT_EQ(Ereignisse(), 1);
}

TEST_F(ReaktionTest, TheStatusStateIsTakenOnTheFirstValueAndReportedIntoTheEventListAfterwards) {
  Wert(kEreignis, 100);  // the status state too: taken without reactions
  EXPECT_EQ(Holder().GetCurrentStatusState(), kEreignis);
  EXPECT_EQ(Holder().GetReportedStatusState(), kEreignis);
  EXPECT_FALSE(Holder().IsFirstStatusEvaluation());
  EXPECT_EQ(Ereignisse(), 0);

  struct Fall {
    LONG nState;
    int nExtra;
    LONG nReported;
    INT_PTR nEreignisse;
  };
  // The rows run in order on one holder: each starts from the state the row before left, and
  // nEreignisse is the running total of events, not the number a row adds.
  const Fall faelle[] = {
      {kRuhe, 0, kRuhe, 0},               // not an event state
      {kEreignis, 0, kEreignis, 1},       // reported
      {kEreignis, 0, kEreignis, 1},       // unchanged: nothing new
      {kRuhe, 0x4, kRuhe, 1},             // changed, but not to be reported
      {kEreignis, 0x2, kRuhe, 2},         // passed through once; the follow-up reports nothing
      {kEreignis, 0x2 | 0x4, kRuhe, 2},   // not even passed through
      {MATRIX_STATE_NONE, 0, MATRIX_STATE_NONE, 2},  // no such state: nothing to report
  };
  for (const Fall& fall : faelle) {
    m_matrix.nNext = fall.nState;
    m_matrix.nExtra = fall.nExtra;
    W wert(1, 1.0);
    wert.SetTimeSek(200);
    // OnStatus evaluates the status state only, which is why no alarm comes of these values, as
    // checked after the loop.
    Holder().OnStatus(wert);
    EXPECT_EQ(Holder().GetReportedStatusState(), fall.nReported) << fall.nState << " " << fall.nExtra;
    EXPECT_EQ(Ereignisse(), fall.nEreignisse) << fall.nState << " " << fall.nExtra;
  }
  EXPECT_EQ(m_alarm.GetListe()->GetCount(), 0);
  EXPECT_TRUE(Holder().ReportStatusState(77));  // a state that does not exist
  m_cel.m_bAktiv = 0;  // a module switched off takes no event
  // The result is TRUE although no event was entered, so it does not tell whether the list has
  // grown.
  EXPECT_TRUE(Holder().ReportStatusState(kEreignis));
  EXPECT_EQ(Ereignisse(), 2);
  // Switched on again so that the client case below cannot pass merely because the module is off.
  m_cel.m_bAktiv = 1;
  // A client that depends on its server reports nothing itself.
  NetzRolle netz(PROJEKT_ROLE_CLIENT);
  ASSERT_TRUE(m_projekt->CreateNetObjects(u"S1", u"", FALSE));
  EXPECT_FALSE(Holder().ReportStatusState(kEreignis));
  // Even on a client a state that does not exist counts as dealt with; only an existing one is
  // refused with FALSE.
  EXPECT_TRUE(Holder().ReportStatusState(77));
  EXPECT_EQ(Ereignisse(), 2);
}

TEST_F(ReaktionTest, AnAlarmOfTheFirstEvaluationIsAcknowledgedAtOnceWhileTheNetworkFlagIsSet) {
  m_projekt->bNetFlag = TRUE;
  Wert(kAlarm, 100);
  ASSERT_NE(Alarm(), nullptr);
  EXPECT_NE(Alarm()->m_tQuit, 0u);
  // The acknowledgement carries this computer's name. Both sides become strings so that the text
  // is compared and not the pointers.
  EXPECT_EQ(std::u16string(Alarm()->m_szComputer), std::u16string(c_toolsGetHostname(nullptr, FALSE).GetString()));

  Wert(kRuhe, 101);
  Wert(kAlarm, 102);  // no longer the first evaluation
  // The network flag is still set, so it is the end of the first evaluation alone that leaves this
  // alarm unacknowledged.
  EXPECT_EQ(Alarm()->m_tQuit, 0u);
}

TEST_F(ReaktionTest, FillEntryGivesTheReportedStateWithItsText) {
  m_matrix.State(kAlarm).SetText(u"Too high");
  Wert(kRuhe, 100);
  Wert(kAlarm, 101);
  CZustand entry;
  EXPECT_EQ(Holder().FillEntry(entry), kAlarm);
  EXPECT_EQ(entry.GetStatus(), DWORD{ZUSTAND_ALARM});
  EXPECT_EQ(entry.GetGroupIndex(), 3);
  EXPECT_EQ(std::u16string(entry.GetText().GetString()), u"Too high");
  CZustand other;
  // A state id the matrix does not have gives FALSE and leaves the entry's status at 0.
  EXPECT_FALSE(Holder().FillEntryForState(other, 9));
  EXPECT_EQ(other.GetStatus(), 0u);
}

TEST_F(ReaktionTest, TheVariablesThatStateTextsNameAreAdvisedAndListed) {
  auto* pZwei = new CVariableRT(m_projekt.get(), 2, nullptr, 0, 0);
  pZwei->SetName(u"Level");
  m_verw.AddVariable(pZwei);
  auto* pDrei = new CVariableRT(m_projekt.get(), 3, nullptr, 0, 0);
  pDrei->SetName(u"Flow");
  m_verw.AddVariable(pDrei);
  CArray<CVariableRT*, CVariableRT*> list;
  EXPECT_FALSE(Holder().AdviseTextVariables(list));  // no variable texts
  m_matrix.State(kAlarm).SetText(u"%Level");      // not a variable text: no "$"
  // The leading "$" makes this a variable text with items separated by ";". "%Level" and
  // "%@Tank+Flow" lead to Level and Flow; "%Missing" names no variable and is passed over, and
  // "Level" without "%" is plain text.
  m_matrix.State(kEreignis).SetText(u"$At;%Level;%@Tank+Flow;%Missing;Level");
  EXPECT_TRUE(Holder().AdviseTextVariables(list));
  ASSERT_EQ(list.GetSize(), 2);
  // The list follows the order in which the text names the variables.
  EXPECT_EQ(list[0], pZwei);
  EXPECT_EQ(list[1], pDrei);
  // A text whose first item names a value: the snapshot captures it, so it is advised too.
  list.RemoveAll();
  m_matrix.State(kEreignis).SetText(u"$%Flow;l/s");
  EXPECT_TRUE(Holder().AdviseTextVariables(list));
  ASSERT_EQ(list.GetSize(), 1);
  EXPECT_EQ(list[0], pDrei);
  for (CVariableRT* pVariable : {pZwei, pDrei}) {
    EXPECT_TRUE(pVariable->IsAdvisedForGood());
    EXPECT_TRUE(pVariable->IsShownInStateText());
  }
}

// The state functions of a project with its function list and queue: what runs is queued.
class StateFunctionTest : public ReaktionTest {
 protected:
  void SetUp() override {
    ReaktionTest::SetUp();
    // The list of projects is global and outlives the fixture, so TearDown has to remove the
    // project again before it is destroyed.
    CProjektListe::Get().AddProjekt(m_projekt.get());
    m_projekt->SetFktListe(&m_fkt);
    m_projekt->SetFktQueue(&m_queue);
    auto* pFunktion = new ZaehlFkt(m_projekt.get());
    // The number 7 ties three places together: the function itself, its key in the function list
    // and the reference in the event state.
    pFunktion->SetFktNr(7);
    m_fkt.AddFkt(7, pFunktion);
    m_matrix.State(kEreignis).SetFunction(CProjektFunktion(m_projekt.get(), 7, nullptr));
  }
  void TearDown() override {
    // The queue and the list belong to this class and are destroyed before the base fixture's
    // project, so the project lets go of them first.
    m_projekt->SetFktQueue(nullptr);
    m_projekt->SetFktListe(nullptr);
    CProjektListe::Get().RemoveProjekt(m_projekt.get());
    ReaktionTest::TearDown();
  }
  // Each call writes the complete file, version section included, so that no setting of an earlier
  // case is carried over, and then has the project read it again.
  void Einstellungen(const std::string& strSettings) {
    m_temp.write("P1/RT/FILES/vynor/system/project.ini",
                 "[VERSION]\r\nGUID=11223344-5566-7788-99aa-bbccddeef001\r\nVERSION1=6\r\nVERSION2=50\r\nSP=0\r\n" +
                     strSettings);
    m_projekt->ReadSettings(TRUE);
  }
  // Nothing in these tests works the queue off, so the number only grows; tests with several cases
  // compare it before and after.
  int Queued() const { return m_queue.GetWaiting(FKT_LIST_LOW); }

  CFktListe m_fkt{m_projekt.get()};
  CFktQueue m_queue{m_projekt.get()};
};

TEST_F(StateFunctionTest, AStateWithAFunctionRunsItOnEntryAsTheProjectsSettingsAllow) {
  struct Fall {
    DWORD dwStatus;
    const char* pszSettings;
    BOOL bFirst;
    int nQueued;
  };
  // The function needs its status bit: with status 0 it does not run although it is set. The
  // by-alarm bit also keeps entering the state from running it, and EIN=0 switches it off by the
  // settings.
  const Fall faelle[] = {
      {ZUSTAND_FUNCTION, "", FALSE, 1},
      {ZUSTAND_FUNCTION | ZUSTAND_FUNCTION_BY_ALARM, "", FALSE, 0},
      {0, "", FALSE, 0},
      {ZUSTAND_FUNCTION, "[FUNKTIONEN]\r\nEIN=0\r\n", FALSE, 0},
      {ZUSTAND_FUNCTION, "", TRUE, 0},  // the first evaluation needs the start option
      {ZUSTAND_FUNCTION, "[DEFAULT]\r\nAMLCEL_REAKTION=1\r\n", TRUE, 1},
  };
  for (const Fall& fall : faelle) {
    Einstellungen(fall.pszSettings);
    // A new holder for each case, so that each begins with its first evaluation.
    m_pVariable->SetMatrixState(new CVarMatrixState(m_pVariable, &m_matrix));
    m_matrix.State(kEreignis).SetStatus(fall.dwStatus);
    // Without this value, the event state below is met by the first evaluation itself, which is
    // what the cases with bFirst need.
    if (!fall.bFirst) Wert(kRuhe, 100);
    const int nVorher = Queued();
    Wert(kEreignis, 101);
    EXPECT_EQ(Queued() - nVorher, fall.nQueued) << fall.dwStatus << " " << fall.pszSettings << " " << fall.bFirst;
  }
}

TEST_F(StateFunctionTest, APendingRunRepeatsTheCurrentStatesFunctionWithTheStartOption) {
  m_matrix.State(kEreignis).SetStatus(ZUSTAND_FUNCTION);
  Wert(kRuhe, 100);
  Wert(kEreignis, 101);
  ASSERT_EQ(Queued(), 1);
  // The state is already kEreignis, so a further run can only come from the pending mark and not
  // from a change of state.
  Holder().SetPending(TRUE);
  Wert(kEreignis, 102);  // unchanged: without the start option the pending run ends unrun
  EXPECT_EQ(Queued(), 1);
  EXPECT_FALSE(Holder().IsPending());

  Einstellungen("[DEFAULT]\r\nAMLCEL_REAKTION=1\r\n");
  Holder().SetPending(TRUE);
  Wert(kEreignis, 103);
  // With the start option the unchanged state queues its function once more, from 1 to 2, and the
  // pending mark is cleared as before.
  EXPECT_EQ(Queued(), 2);
  EXPECT_FALSE(Holder().IsPending());
}

TEST_F(StateFunctionTest, InANetworkTheStateSaysWhereItsFunctionRuns) {
  struct Fall {
    WORD wRole;
    DWORD dwStatus;
    BOOL bRunFlag7;
    int nQueued;
  };
  // By default the function runs on the server and not on a client. ZUSTAND_NOT_ON_SERVER and
  // ZUSTAND_ON_CLIENTS turn that round for their side, the latter for a standby too, and the
  // variable's run flag lets it run in either case.
  const Fall faelle[] = {
      {PROJEKT_ROLE_SERVER, 0, FALSE, 1},
      {PROJEKT_ROLE_SERVER, ZUSTAND_NOT_ON_SERVER, FALSE, 0},
      {PROJEKT_ROLE_SERVER, ZUSTAND_NOT_ON_SERVER, TRUE, 1},
      {PROJEKT_ROLE_CLIENT, 0, FALSE, 0},
      {PROJEKT_ROLE_CLIENT, ZUSTAND_ON_CLIENTS, FALSE, 1},
      {PROJEKT_ROLE_STANDBY, ZUSTAND_ON_CLIENTS, FALSE, 1},
      {PROJEKT_ROLE_CLIENT, 0, TRUE, 1},
  };
  for (const Fall& fall : faelle) {
    // The role has to be in place before CreateNetObjects, which gets its connection through this
    // network entry.
    NetzRolle netz(fall.wRole);
    ASSERT_TRUE(m_projekt->CreateNetObjects(u"S1", u"", FALSE));
    m_matrix.State(kEreignis).SetStatus(ZUSTAND_FUNCTION | fall.dwStatus);
    m_pVariable->SetRunFlag(VARRT_NO_TOKEN_CHECK, fall.bRunFlag7);
    // The holder is kept from case to case, so this value leaves the event state of the case
    // before; without it the next value would be no change.
    Wert(kRuhe, 100);
    const int nVorher = Queued();
    Wert(kEreignis, 101);
    EXPECT_EQ(Queued() - nVorher, fall.nQueued) << fall.wRole << " " << fall.dwStatus << " " << fall.bRunFlag7;
  }
}

TEST_F(ReaktionTest, AClientTakesTheBlinkingTheServerDecidedFromTheValuesStatus) {
  NetzRolle netz(PROJEKT_ROLE_CLIENT);
  ASSERT_TRUE(m_projekt->CreateNetObjects(u"S1", u"", FALSE));
  struct Fall {
    ULONGLONG qwStatus;
    BOOL bBlinkt, bVomZustand, bQuittiert;
  };
  // Bit 31 of the status is blinking caused by a state and bit 28 is acknowledged blinking. Either
  // one makes the variable blink, but bit 28 alone leaves the state's blink bit cleared.
  const Fall faelle[] = {
      {1ull << 31, TRUE, TRUE, FALSE},
      {(1ull << 31) | (1ull << 28), TRUE, TRUE, TRUE},
      {1ull << 28, TRUE, FALSE, TRUE},  // acknowledged blinking goes on
      {0, FALSE, FALSE, FALSE},
  };
  LONG nState = kRuhe;
  for (const Fall& fall : faelle) {
    // Alternates between two states, kEreignis first, so that each value brings a change of state
    // and its status is applied.
    nState = nState == kRuhe ? kEreignis : kRuhe;  // a state without blinking: the status decides
    m_matrix.nNext = nState;
    W wert(1, 1.0);
    wert.SetTimeSek(100);
    wert.SetStatus(fall.qwStatus);
    // FALSE says that the value was not evaluated here, so the client takes over the server's
    // decision from the status.
    Holder().OnValue(wert, FALSE);
    EXPECT_EQ(m_pVariable->IsBlinking(), fall.bBlinkt) << fall.qwStatus;
    EXPECT_EQ(m_pVariable->GetRemaBlink(), fall.bVomZustand) << fall.qwStatus;
    EXPECT_EQ(m_pVariable->IsOptionBit5(), fall.bQuittiert) << fall.qwStatus;
  }
  // Evaluated here, the state decides.
  m_matrix.nNext = kBlinken;
  W wert(1, 1.0);
  wert.SetTimeSek(101);
  // TRUE lets the client's own evaluation count: the blinking comes from kBlinken, as no status is
  // set on this value.
  Holder().OnValue(wert, TRUE);
  EXPECT_TRUE(m_pVariable->IsBlinking());
  EXPECT_TRUE(m_pVariable->GetRemaBlink());
}
