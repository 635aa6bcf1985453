// The math driver object: set-up from the project's math variables, advising sources with
// their use counts and release variables, the math pass, forced computations, delivery,
// writes, and the standard-time flag.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include "MatheTesting.h"
#include "TimeZoneScope.h"
#include "qvtools/DrvCmdInit.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Sy_Ma32/MinMax.h"

namespace {

using mathe_test::At;
using mathe_test::Param;

constexpr DWORD kWinter = 1705312800;  // 2024-01-15 10:00 UTC
constexpr DWORD kSommer = 1721037600;  // 2024-07-15 10:00 UTC

// Records what the driver asks of its connection.
class Verbindung : public IMatheVerbindung {
 public:
  // Both lists keep the call order and repeated ids, so a test can tell a second advise of the
  // same variable from the first.
  void Advise(const std::vector<CVariableRT*>& variables, bool bOn) override {
    for (CVariableRT* p : variables) (bOn ? advised : unadvised).push_back(p->GetId());
    for (CVariableRT* p : variables) count[p->GetId()] += bOn ? 1 : -1;
  }
  void NeuerWert(const W& value, CVariableRT* pVariable) override {
    // Id and number are read out during the call, so later checks don't depend on the value object
    // still existing.
    delivered.push_back({pVariable->GetId(), value.COleVariantToDouble(0)});
  }
  void Notify() override { ++notified; }
  void NeueWerteSB(SL& values) override {
    // GetNext moves the position on as it returns an entry, so the records follow the list from
    // head to tail.
    for (POSITION pos = values.GetHeadPosition(); pos != nullptr;) {
      const auto* pValue = static_cast<const WS*>(values.GetNext(pos));
      standby.push_back({pValue->GetKanalNummer(), pValue->COleVariantToDouble(0)});
    }
  }

  std::vector<DWORD> advised, unadvised;
  // Advises minus unadvises for each id: 2 means that the variable is held twice at the moment.
  std::map<DWORD, int> count;
  std::vector<std::pair<DWORD, double>> delivered, standby;
  int notified = 0;
};

class MatheOb : public mathe_test::MatheProjekt {
 protected:
  MatheOb() {
    // These have to exist before a test's math variables refer to them; 9 is the one used as
    // release variable.
    for (DWORD id : {1u, 2u, 3u, 9u}) Quelle(id);
  }
  CVariableRT* Var(DWORD dwId) { return static_cast<CVariableRT*>(m_verw.GetVariableById(dwId)); }
  // The source's new value arrives through the connection.
  void Arrives(CMatheOb& ob, DWORD dwId, double dWert, DWORD dwStatus = MATHE_SPONT) {
    // The driver is handed only the variable, so value, status and time must be stored in it
    // before the call. The time goes up by one second with each arrival, the first being kWinter +
    // 1.
    Setze(Var(dwId), dWert, dwStatus, ++m_t);
    ob.NeuerWert(Var(dwId));
  }
  // One pass and the delivery after it.
  void Pass(CMatheOb& ob) {
    // The pass computes and queues the results, and the delivery empties the queue into the
    // variables or the connection. Tests that look at the queue call the two steps separately.
    ob.Zyklus();
    ob.LiefereWerte();
  }
  double Value(DWORD dwId) {
    // A variable that yields nothing may read as 0 here, so tests for a missing value ask
    // HasValue() instead.
    double d = 0.0;
    Var(dwId)->GetValue(d, 0);
    return d;
  }
  DWORD Status(DWORD dwId) { return Var(dwId)->GetStatusValue(); }

  // UTC has no daylight saving time, which is why the results in these tests carry MATHE_T_STD
  // whatever the date.
  TimeZoneScope m_utc{"UTC"};
  Verbindung m_verbindung;
  DWORD m_t = kWinter;
};

TEST_F(MatheOb, SetUpTakesTheMathDriversVariables) {
  // The DWORD at offset 32 is the id of a trigger variable. Source 2 is named there by three
  // variables, which gives it the use count of 3 checked at the end.
  const Param beide = Param().Set(16, 60.0).Set<DWORD>(32, 2).Set<DWORD>(56, 3);
  const Param trigger = Param().Set(16, 60.0).Set<DWORD>(32, 2);
  const Param uhr = Param().Set(16, 60.0);
  Mathe(10, MK_FORMEL, {1}, u"X1*2");
  Mathe(11, MK_MITTEL, {1}, u"", &beide);
  Mathe(12, MK_SUMME, {1}, u"", &trigger);
  Mathe(13, MK_MAXIMUM, {1}, u"", &uhr);
  Mathe(14, MK_MINIMUM, {1}, u"", &trigger);
  CMatheOb ob(&m_projekt);
  EXPECT_EQ(ob.Initialisieren(), 1);
  EXPECT_TRUE(ob.IsReady());
  EXPECT_EQ(ob.GetFormelListe().GetCount(), 5);
  // Kind and parameters together decide who is cyclic: 12 and 14 share the same parameters, yet
  // only the sum 12 is in the list, while the maximum 13 gets there without a trigger.
  std::vector<DWORD> zyklisch;
  for (const auto& pLink : ob.GetZyklusListe()) zyklisch.push_back(pLink->GetId());
  std::sort(zyklisch.begin(), zyklisch.end());  // in the variable map's order
  EXPECT_EQ(zyklisch, (std::vector<DWORD>{12, 13}));
  SQDAT* pQuelle = nullptr;
  ASSERT_TRUE(ob.GetSourceMap().Lookup(Link(1), pQuelle));
  EXPECT_EQ(pQuelle->GetAbhaengige().size(), 5u);
  // None of the five has a release variable, so each counts as a user of source 1 from the set-up
  // on.
  EXPECT_EQ(pQuelle->m_dwUseCount, 5u);
  ASSERT_TRUE(ob.GetSourceMap().Lookup(Link(2), pQuelle));
  EXPECT_EQ(pQuelle->m_dwUseCount, 3u);  // the trigger of three
}

TEST_F(MatheOb, AProjectWithoutMathDriverSetsNothingUp) {
  Mathe(10, MK_FORMEL, {1}, u"X1");
  CVarVerw ohneMathe(&m_projekt);  // the source driver alone
  auto* pQuellen = new CTrb(&m_projekt, u"INTERN", u"Intern");
  pQuellen->SetDriverId(mathe_test::kQuellTreiber);
  ohneMathe.AddTrb(pQuellen);
  m_projekt.SetVarVerw(&ohneMathe);
  CMatheOb ob(&m_projekt);
  // The return value is 1 here too; only IsReady() shows that nothing was set up.
  EXPECT_EQ(ob.Initialisieren(), 1);
  EXPECT_FALSE(ob.IsReady());
  m_projekt.SetVarVerw(nullptr);
  EXPECT_EQ(CMatheOb(&m_projekt).Initialisieren(), 1);
  // The project belongs to the fixture and outlives the local manager, so it must not leave the
  // test pointing at that one or at none.
  m_projekt.SetVarVerw(&m_verw);
}

TEST_F(MatheOb, APureClientSetsNothingUpAndTheStandbyLeavesTheFilesAlone) {
  Mathe(10, MK_FORMEL, {1}, u"X1");
  // Both files must be there before the set-up runs. The first shows by its survival, the second
  // by the empty log, that the standby did not touch them.
  m_temp.write(Relative(CFormelListe::kCounterFile, true), "x");
  m_temp.write(Relative(CFormelListe::kStateFile), "damaged");
  Rolle(PROJEKT_ROLE_CLIENT);
  EXPECT_EQ(CMatheOb(&m_projekt).Initialisieren(), 0);
  // The capture starts after the client's attempt, so its lines can only come from the standby's
  // set-up.
  projekt_test::ErrorLogCapture log;
  projekt_test::g_net.role = PROJEKT_ROLE_STANDBY;
  CMatheOb ob(&m_projekt);
  EXPECT_EQ(ob.Initialisieren(), 1);
  EXPECT_TRUE(ob.IsReady());
  EXPECT_TRUE(m_temp.exists(Relative(CFormelListe::kCounterFile, true)));
  EXPECT_TRUE(log.Lines().empty());  // the damaged state file was not read
}

TEST_F(MatheOb, TheStandbyHandsItsValuesOnAsOneListNewestFirst) {
  Mathe(10, MK_FORMEL, {1}, u"X1*2");
  Rolle(PROJEKT_ROLE_STANDBY);
  CMatheOb ob(&m_projekt);
  ob.Initialisieren();
  ob.Starten(&m_verbindung);
  Arrives(ob, 1, 1.0);
  Arrives(ob, 1, 2.0);
  Pass(ob);
  // One pass computes both arrivals, 1 * 2 = 2 and then 2 * 2 = 4, and the list holds the later
  // result at its head.
  EXPECT_EQ(m_verbindung.standby, (std::vector<std::pair<DWORD, double>>{{10, 4.0}, {10, 2.0}}));
  EXPECT_TRUE(m_verbindung.delivered.empty());
  EXPECT_EQ(m_verbindung.notified, 0);
  EXPECT_FALSE(Var(10)->HasValue());  // the standby's buffer stores it
}

TEST_F(MatheOb, ASharedSourceIsAdvisedOnceAndReleasesCountTheirUsers) {
  Mathe(10, MK_FORMEL, {1}, u"X1");
  Mathe(11, MK_FORMEL, {1, 2}, u"X1+X2", nullptr, 9);  // released by 9
  Mathe(12, MK_FORMEL, {9}, u"X1");                    // reads the release variable too
  CMatheOb ob(&m_projekt);
  ob.Initialisieren();
  ob.Starten(&m_verbindung);
  // The sources in use, then the release variables: 9 is both, and the connection counts it
  // twice.
  EXPECT_EQ(m_verbindung.advised, (std::vector<DWORD>{1, 9, 9}));
  // Release on: the released variable's sources count; only the one without user is advised.
  Arrives(ob, 9, 1.0, MATHE_GI);
  // The release acts on arrival, before any pass. Variable 11 now uses 1 and 2, but 1 already has
  // 10 as its user, so only 2 goes to the connection.
  EXPECT_EQ(m_verbindung.advised, (std::vector<DWORD>{1, 9, 9, 2}));
  Pass(ob);
  Arrives(ob, 9, 2.0, MATHE_SPONT);  // still on
  EXPECT_EQ(m_verbindung.advised.size(), 4u);
  Pass(ob);
  // A value without valid cause switches it off: source 2 goes, 1 is still used by 10.
  Arrives(ob, 9, 2.0, 0);
  EXPECT_EQ(m_verbindung.unadvised, (std::vector<DWORD>{2}));
  SQDAT* pQuelle = nullptr;
  ob.GetSourceMap().Lookup(Link(1), pQuelle);
  // The count went from 1 to 2 with the release and is back at 1, for variable 10.
  EXPECT_EQ(pQuelle->m_dwUseCount, 1u);
  ob.Stoppen();
  EXPECT_FALSE(ob.IsGestartet());
}

TEST_F(MatheOb, AReleaseVariableInUseStaysAdvisedAsSource) {
  Mathe(10, MK_FORMEL, {2, 9}, u"X1+X2", nullptr, 9);  // reads its own release variable
  CMatheOb ob(&m_projekt);
  ob.Initialisieren();
  ob.Starten(&m_verbindung);
  // Until its release is on, 10 counts as user of none of its sources, not even of 9, which it
  // also reads.
  EXPECT_EQ(m_verbindung.advised, (std::vector<DWORD>{9}));  // as release only
  Arrives(ob, 9, 1.0);
  // Source 9 had no user as a source so far, so switching on advises it a second time although the
  // release already holds it.
  EXPECT_EQ(m_verbindung.advised, (std::vector<DWORD>{9, 2, 9}));
  Arrives(ob, 2, 5.0);
  Pass(ob);
  EXPECT_EQ(Value(10), 6.0);
  Arrives(ob, 9, 0.0);
  EXPECT_EQ(m_verbindung.unadvised, (std::vector<DWORD>{2}));
  // Switching off gives back 2 but neither of the two holds on 9; unadvising it could cut off the
  // value that switches 10 on again.
  EXPECT_EQ(m_verbindung.count[9], 2);
}

TEST_F(MatheOb, ValuesReachTheMathVariablesThroughThePassAndTheDelivery) {
  Mathe(10, MK_FORMEL, {1, 2}, u"X1+X2");
  Mathe(11, MK_FORMEL, {1}, u"X1/0");
  CMatheOb ob(&m_projekt);
  ob.Initialisieren();
  ob.Starten(&m_verbindung);
  Arrives(ob, 1, 2.0);
  Pass(ob);
  EXPECT_FALSE(Var(10)->HasValue());  // source 2 never had a value
  EXPECT_EQ(Value(11), 0.0);
  // The division by zero still yields a result: the value is 0 and MATHE_INVALID is added to the
  // source's cause.
  EXPECT_EQ(Status(11), MATHE_SPONT | MATHE_INVALID | MATHE_T_STD);
  Arrives(ob, 2, 5.0, MATHE_GI);
  Pass(ob);
  EXPECT_EQ(Value(10), 7.0);
  // The causes of the inputs are combined: MATHE_SPONT comes from source 1 and MATHE_GI from
  // source 2.
  EXPECT_EQ(Status(10), MATHE_SPONT | MATHE_GI | MATHE_T_STD);
  EXPECT_EQ(Var(10)->GetStoredValue().GetTimeSek() != 0, true);
  EXPECT_EQ(m_verbindung.delivered.back(), (std::pair<DWORD, double>{10, 7.0}));
  const int nNotified = m_verbindung.notified;
  // An unchanged result is not delivered again; recomputing everything forces it.
  Arrives(ob, 2, 5.0, MATHE_GI);
  Pass(ob);
  EXPECT_EQ(m_verbindung.notified, nNotified);
  // A null variable stands for all of them: both 10 and 11 are queued although no source has
  // changed.
  ob.NeuerWert(nullptr);
  EXPECT_EQ(ob.GetAusgabeCount(), 2);
  ob.LiefereWerte();
  // Two results went out, but the connection is notified once per delivery, not once per value.
  EXPECT_EQ(m_verbindung.notified, nNotified + 1);
  // Telegram numbers count the deliveries of an entry.
  EXPECT_EQ(Entry(ob, 10)->m_ergebnis.m_wTelNr, 2);
  // The stored value carries the number from before the count went up: the first delivery had 0,
  // the second has 1, and the entry stands at 2 for the next.
  EXPECT_EQ(Var(10)->GetStoredValue().GetTelegrNr(), 1);
}

TEST_F(MatheOb, TwoArrivalsBeforeAPassAreComputedInOrder) {
  const Param zwei = Param(4).Set<DWORD>(0, 2);
  Mathe(10, MK_GLEITMITTEL, {1}, u"", &zwei);
  CMatheOb ob(&m_projekt);
  ob.Initialisieren();
  Arrives(ob, 1, 4.0);
  Arrives(ob, 1, 8.0);
  ob.Zyklus();
  // The mean runs over two values: 4 alone gives 4, then (4 + 8) / 2 = 6. Keeping only the latest
  // arrival would leave a single result.
  EXPECT_EQ(ob.GetAusgabeCount(), 2);  // 4, then 6
  ob.LiefereWerte();
  EXPECT_EQ(Value(10), 6.0);
}

TEST_F(MatheOb, AReleaseWithoutValueStopsTheComputationAndZeroSwitchesItOff) {
  CMathVariableRT* pMathe = Mathe(10, MK_FORMEL, {1}, u"X1*10", nullptr, 9);
  pMathe->SetAlternateValue(-1.0);
  CMatheOb ob(&m_projekt);
  ob.Initialisieren();
  Arrives(ob, 1, 2.0);
  Pass(ob);
  // Release 9 has not had a value yet, which is not the same as off: there is no result and no
  // fallback either.
  EXPECT_FALSE(Var(10)->HasValue());
  Arrives(ob, 9, 0.0);
  Pass(ob);
  EXPECT_EQ(Value(10), -1.0);  // the fallback, switched off
  EXPECT_EQ(Status(10) & ~MATHE_T_STD, MATHE_OFF);
  // Switching on is enough to compute: source 1 still holds its 2.0, so the result is 2 * 10 = 20
  // without a new arrival.
  Arrives(ob, 9, 1.0);
  Pass(ob);
  EXPECT_EQ(Value(10), 20.0);
}

TEST_F(MatheOb, ForcedComputationsAnswerAtOnce) {
  Mathe(10, MK_FORMEL, {1}, u"X1+1");
  CMatheOb ob(&m_projekt);
  ob.Initialisieren();
  Arrives(ob, 1, 2.0);
  Pass(ob);
  CMatheWert record;
  EXPECT_EQ(ob.Berechne(At(kWinter + 100), Link(10), nullptr, TRUE, &record), 1);
  EXPECT_EQ(record.m_dWert, 3.0);
  EXPECT_EQ(record.GetId(), 10u);
  EXPECT_NE(record.m_dwZeit, 0u);
  // The answer went into the record alone, and nothing was queued for delivery.
  EXPECT_EQ(ob.GetAusgabeCount(), 0);
  // A math variable without time stamp is recomputed and queued at once.
  CMatheOb fresh(&m_projekt);
  fresh.Initialisieren();
  Arrives(fresh, 1, 4.0);
  fresh.Zyklus();
  fresh.LiefereWerte();
  // Time 0 takes the stamp away from a variable that already had a result, which is what the next
  // call reacts to.
  Setze(Var(10), 0.0, 0, 0);
  EXPECT_EQ(fresh.NeuerWert(Var(10)), 1);
  EXPECT_EQ(fresh.GetAusgabeCount(), 1);
  EXPECT_EQ(fresh.NeuerWert(Var(2)), 0);  // no math variable and no time stamp
}

TEST_F(MatheOb, WritesReachThePeriodKindsOnly) {
  const Param uhr = Param().Set(16, 60.0);
  Mathe(10, MK_MAXIMUM, {1}, u"", &uhr);
  Mathe(11, MK_FORMEL, {1}, u"X1");
  CMatheOb ob(&m_projekt);
  ob.Initialisieren();
  struct Case {
    DWORD dwId;
    CCmdDrv::ERRORs result;
  } cases[] = {{10, CCmdDrv::ERR_OK}, {11, CCmdDrv::ERR_FAILED}, {99, CCmdDrv::ERR_FAILED}};
  for (const Case& c : cases) {
    CDrvCmdPokeValue cmd;
    cmd.Add(new WP(4, c.dwId, nullptr, 0, 0, 0, 5.0, 0, 1));
    // Poke returns 1 for refused writes as well; the outcome of each one stands in the command's
    // result.
    EXPECT_EQ(ob.Poke(cmd), 1);
    EXPECT_EQ(cmd.GetResult(), c.result) << c.dwId;
  }
  EXPECT_EQ(Entry(ob, 10)->GetMinMax()->m_dExtrem, 5.0);
}

TEST_F(MatheOb, TheStandardTimeFlagFollowsDaylightSavingTime) {
  // This inner scope replaces the fixture's UTC for the test, because the flag depends on the
  // local zone.
  TimeZoneScope berlin("Europe/Berlin");
  CMatheWert record;
  record.m_dwZeit = kSommer;
  record.m_dwStatus = MATHE_T_STD | MATHE_SPONT;
  CMatheOb::SetStandardTimeFlag(record);
  EXPECT_EQ(record.m_dwStatus, MATHE_SPONT);
  record.m_dwZeit = kWinter;
  CMatheOb::SetStandardTimeFlag(record);
  EXPECT_EQ(record.m_dwStatus, MATHE_SPONT | MATHE_T_STD);
  // Time 0 counts as no time: it would fall into Berlin's winter, yet the flag stays off.
  record.m_dwZeit = 0;
  record.m_dwStatus = 0;
  CMatheOb::SetStandardTimeFlag(record);
  EXPECT_EQ(record.m_dwStatus, 0u);
}

TEST_F(MatheOb, WritesAndSavesMeetThePassUnderTheEvaluationLock) {
  const Param uhr = Param().Set(16, 1.0);
  Mathe(10, MK_MAXIMUM, {1}, u"", &uhr);
  Mathe(11, MK_FORMEL, {1, 2}, u"X1*X2");
  CMatheOb ob(&m_projekt);
  ob.Initialisieren();
  // Writing a file creates the directory that the saves below go to.
  m_temp.write("save/.keep", "");
  // Both threads use this flag without a lock, so it has to be atomic.
  std::atomic<bool> stop{false};
  std::thread pass([&] {
    while (!stop) ob.Zyklus();
  });
  for (int i = 0; i < 200; ++i) {
    Arrives(ob, 1, i);
    Arrives(ob, 2, i + 1);
    CDrvCmdPokeValue cmd;
    cmd.Add(new WP(4, 10, nullptr, 0, 0, 0, 1.0 * i, 0, 1));
    ob.Poke(cmd);
    if (i % 50 == 0) {
      // A failed EXPECT lets the loop go on to the join. An ASSERT would return with the thread
      // still joinable, and its destructor would end the process.
      EXPECT_EQ(ob.ZustandSpeichern(u"\\save\\"), 1);
    }
    ob.LiefereWerte();
  }
  stop = true;
  pass.join();
  // The thread may have stopped before it saw the last arrivals, so one more pass computes them:
  // 199 and 200 from the round with i = 199.
  ob.Zyklus();
  ob.LiefereWerte();
  EXPECT_EQ(Value(11), 199.0 * 200.0);
}

}  // namespace
