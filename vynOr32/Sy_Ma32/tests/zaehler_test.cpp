// The counter of math kind 521: its counting states from the mask and the input's limits, pulse
// and operating-time counting, the output value and its range, written values, the state record
// in SY_MA32.BIN and the readings of PROCOUNT.BIN.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../../Variablen/tests/VariablenTesting.h"
#include "ArchiveBytes.h"
#include "MatheTesting.h"
#include "qvtools/DrvCmdInit.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/WP_WS.h"
#include "vynor/ReaMa/ReaMa.h"
#include "vynor/ReaMa/ReaZustand.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Sy_Ma32/Zaehler.h"
#include "vynor/Variablen/VarGrenze.h"

namespace {

using mathe_test::At;
using mathe_test::Param;
using variablen_test::Lay;

enum : DWORD { kPulse = 0, kTime = 1 };
enum : DWORD { kNoUnit = 0, kMinutes = 1, kHours = 2, kDays = 3 };

Param CounterRecord(DWORD dwTimeCounter, DWORD dwMask, DWORD dwUnit = kNoUnit) {
  return Param(12).Set<DWORD>(0, dwTimeCounter).Set<DWORD>(4, dwMask).Set<DWORD>(8, dwUnit);
}

class Zaehler : public mathe_test::MatheProjekt {
 protected:
  Zaehler() { m_pInput = Quelle(1); }

  // The counter of math variable 10 on input 1 (optionally released by variable 2).
  CZaehler& Make(const Param& record, DWORD dwFreigabe = 0) {
    if (dwFreigabe != 0) Quelle(dwFreigabe);
    m_record = record;
    m_ob.AddMathVariable(Mathe(10, MK_ZAEHLER, {1}, u"", &m_record, dwFreigabe));
    m_pEntry = Entry(m_ob, 10);
    EXPECT_NE(m_pEntry, nullptr);
    return *m_pEntry->GetZaehler();
  }
  void AddLimit(BOOL bActive) {
    auto* pLimit = new CVarGrenze(&m_projekt, 1, nullptr, 1);
    pLimit->SetActive(bActive);
    m_pInput->AddLimit(pLimit);
  }
  // The input's source cache at a state number (-1: none), with its status and time.
  void Input(LONG nState, DWORD dwSeconds, DWORD dwStatus = MATHE_SPONT, WORD wMsec = 0) {
    SQDAT& q = *m_pEntry->GetQuelle(0);
    Setze(&q, 0.0, dwStatus, dwSeconds, wMsec);
    q.m_lZustand = nState;
  }
  // A change of the input at that time (released).
  void Change(CZaehler& counter, DWORD dwSeconds) {
    const CProjektVariable input = Link(1);
    counter.OnInput(&input, At(dwSeconds), true, At(0));
  }
  double Value() const { return m_pEntry->m_ergebnis.m_dWert; }
  DWORD Status() const { return m_pEntry->m_ergebnis.m_dwStatus; }

  CVariableRT* m_pInput;
  Param m_record;
  CMatheOb m_ob{&m_projekt};
  ZS_S_RT_FORMEL* m_pEntry = nullptr;
};

TEST_F(Zaehler, TheMaskSelectsTheStatesOfTheActiveLimits) {
  Make(CounterRecord(kPulse, 0));
  CMathInfo& info = dynamic_cast<CMathVariableRT*>(m_pEntry->m_variable.GetVariable())->GetMathInfo();
  struct Fall {
    DWORD dwMask;
    std::vector<BOOL> limits;  // the active flags of the input's limits
    std::vector<DWORD> flags;  // states 0 to 4
    LONG nStart;               // the state a pulse counter starts in
  } faelle[] = {
      {0, {}, {1, 0, 0, 0, 0}, 0},
      {16, {}, {1, 0, 0, 0, 0}, 0},  // outside 0 to 15: no state selected
      {2, {TRUE, TRUE}, {0, 0, 1, 0, 0}, 2},
      {2, {FALSE, TRUE}, {0, 1, 0, 0, 0}, 1},  // an inactive limit takes no state number
      {15, {}, {0, 1, 1, 1, 1}, 1},             // without limits every bit counts
      {9, {TRUE, TRUE, TRUE, TRUE}, {0, 1, 0, 0, 1}, 1},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.dwMask);
    m_pInput->GetLimitList().RemoveAll();
    for (BOOL bActive : fall.limits) AddLimit(bActive);
    const Param record = CounterRecord(kPulse, fall.dwMask);
    info.SetOwnedBuffer(record.Bytes().data(), static_cast<DWORD>(record.Bytes().size()));
    const CZaehler counter(m_pEntry, info);
    EXPECT_EQ(std::vector<DWORD>(counter.m_adwZaehlt, counter.m_adwZaehlt + CZaehler::STATES), fall.flags);
    EXPECT_EQ(counter.m_nZustand, fall.nStart);
  }
  // With a reaction matrix the limits do not count: mask 9 selects states 1 and 4 although no
  // limit is active.
  m_pInput->GetLimitList().RemoveAll();
  for (int i = 0; i < 4; ++i) AddLimit(FALSE);
  EXPECT_EQ(CZaehler(m_pEntry, info).m_adwZaehlt[1], 0u);
  m_pInput->SetFlag(VARPAR_IS_REMA_ACTIV, TRUE);
  const CZaehler matrix(m_pEntry, info);
  EXPECT_EQ(std::vector<DWORD>(matrix.m_adwZaehlt, matrix.m_adwZaehlt + CZaehler::STATES),
            (std::vector<DWORD>{0, 1, 0, 0, 1}));
  info.SetOwnedBuffer(nullptr, 0);
  const CZaehler none(m_pEntry, info);
  EXPECT_EQ(none.m_pEntry, nullptr);
}

TEST_F(Zaehler, APulseCounterCountsEachEntryIntoACountingState) {
  AddLimit(TRUE);
  AddLimit(TRUE);
  CZaehler& counter = Make(CounterRecord(kPulse, 2));
  const struct Schritt {
    LONG nState;  // source state number: the counter's state - 1
    double dValue;
    DWORD dwStatus;
  } schritte[] = {
      {-1, 0.0, MATHE_INVALID},  // the first event initialises
      {1, 1.0, MATHE_SPONT},     // into state 2
      {0, 1.0, MATHE_SPONT},     // state 1 does not count
      {1, 2.0, MATHE_SPONT},
      {1, 2.0, MATHE_SPONT},     // staying in state 2 is no new entry
      {7, 2.0, MATHE_SPONT},     // no such state: nothing happens
  };
  DWORD t = 1000;
  for (const Schritt& schritt : schritte) {
    Input(schritt.nState, t);
    Change(counter, ++t);
    EXPECT_EQ(Value(), schritt.dValue) << t;
    EXPECT_EQ(Status(), schritt.dwStatus) << t;
  }
  EXPECT_EQ(counter.m_zaehlung.time, 2u);
  // The periodic call counts nothing.
  counter.OnInput(nullptr, At(2000), true, At(0));
  EXPECT_EQ(counter.m_zaehlung.time, 2u);
}

TEST_F(Zaehler, WithoutAStateEveryValidChangeOutputsSwitchedOff) {
  CZaehler& counter = Make(CounterRecord(kPulse, 0));
  for (LONG nState : {-1, 0, 1, 0}) {
    Input(nState, 1000);
    Change(counter, 1001);
    EXPECT_EQ(Status(), MATHE_OFF);
    EXPECT_EQ(Value(), 0.0);
  }
  // Without release the counter reports itself off once, then waits for the release.
  counter.SetValue(3.0, At(1002), true);
  counter.OnInput(nullptr, At(1003), false, At(1003));
  EXPECT_EQ(Status(), MATHE_OFF);
  EXPECT_EQ(m_pEntry->m_ergebnis.m_dwZeit, 1003u);
  counter.OnInput(nullptr, At(1004), false, At(1004));
  EXPECT_EQ(m_pEntry->m_ergebnis.m_dwZeit, 1003u);
}

TEST_F(Zaehler, TheValueIsTheCountInItsUnitWithinTheResultsRange) {
  struct Fall {
    DWORD dwTimeCounter, dwUnit;
    double dMax;   // the result's signal range is 0 to this
    _timeb count;
    double dValue;
  } faelle[] = {
      {kTime, kHours, 1.0e9, At(5400), 1.5},
      {kTime, kMinutes, 1.0e9, At(90, 500), 90.5 / 60.0},
      {kTime, kDays, 1.0e9, At(43200), 0.5},
      {kPulse, kHours, 1.0e9, At(5400), 5400.0},  // a unit is for time counters only
      {kPulse, kNoUnit, 999.0, At(1000), 0.0},
      {kPulse, kNoUnit, 999.0, At(1005), 5.0},
      {kTime, kNoUnit, 999.0, At(1000), 1000.0 - 999.001},
  };
  Make(CounterRecord(kPulse, 0));
  auto* pResult = dynamic_cast<CMathVariableRT*>(m_pEntry->m_variable.GetVariable());
  for (const Fall& fall : faelle) {
    pResult->SetSignalMax(fall.dMax);
    const Param record = CounterRecord(fall.dwTimeCounter, 1, fall.dwUnit);
    pResult->GetMathInfo().SetOwnedBuffer(record.Bytes().data(), static_cast<DWORD>(record.Bytes().size()));
    const CZaehler counter(m_pEntry, pResult->GetMathInfo());
    EXPECT_NEAR(counter.ValueOf(fall.count), fall.dValue, 1e-9) << fall.count.time;
  }
  // A range of 0 answers its maximum.
  CZaehler flat(m_pEntry, pResult->GetMathInfo());
  flat.m_dMinimum = flat.m_dMaximum = 7.0;
  EXPECT_EQ(flat.ValueOf(At(3)), 7.0);
}

TEST_F(Zaehler, AWrittenValueBecomesTheCountAndSaturates) {
  CZaehler& counter = Make(CounterRecord(kTime, 1, kHours));
  counter.m_dMinimum = 10.0;
  struct Fall {
    double dWritten;
    _timeb count;
  } faelle[] = {
      {11.5, At(5400)},
      {5.0, At(0)},  // below the minimum
      {-1.0e300, At(0)},
      {std::numeric_limits<double>::quiet_NaN(), At(0)},
      {1.0e300, At(0xFFFFFFFFu)},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.dWritten);
    counter.SetValue(fall.dWritten, At(2000, 7), true);
    EXPECT_EQ(counter.m_zaehlung.time, fall.count.time);
    EXPECT_EQ(counter.m_zaehlung.millitm, fall.count.millitm);
    EXPECT_EQ(counter.m_startZeit.time, 2000u);
    EXPECT_EQ(m_pEntry->m_ergebnis.m_dwZeit, 2000u);
    EXPECT_EQ(Status(), MATHE_SPONT);
  }
  counter.SetValue(12.0, At(2001), false);
  EXPECT_EQ(Status(), MATHE_OFF);
  // A fraction of a second becomes milliseconds.
  counter.m_dTeiler = 1.0;
  counter.SetValue(12.25, At(2002), true);
  EXPECT_EQ(counter.m_zaehlung.time, 2u);
  EXPECT_EQ(counter.m_zaehlung.millitm, 250);
  // A pulse counter keeps whole pulses.
  counter.m_dwZeitZaehler = 0;
  counter.SetValue(13.75, At(2003), true);
  EXPECT_EQ(counter.m_zaehlung.time, 3u);
  EXPECT_EQ(counter.m_zaehlung.millitm, 0);
}

TEST_F(Zaehler, AnOperatingTimeCounterAddsTheTimeInCountingStates) {
  CZaehler& counter = Make(CounterRecord(kTime, 1));
  Input(-1, 1000);
  Change(counter, 1000);  // initialises in state 0
  EXPECT_EQ(Status(), MATHE_INVALID);
  Input(0, 1010, MATHE_SPONT, 250);  // state 1 counts from the source's time stamp
  Change(counter, 1010);
  EXPECT_EQ(counter.m_startZeit.time, 1010u);
  // The periodic call shows the running total without adding it.
  counter.OnInput(nullptr, At(1040, 500), true, At(0));
  EXPECT_DOUBLE_EQ(Value(), 30.25);
  EXPECT_EQ(counter.m_zaehlung.time, 0u);
  // A status without GI, SPONT and ALT_VAL stops the counting at its time stamp.
  Input(0, 1050, MATHE_INVALID, 750);
  Change(counter, 1050);
  EXPECT_EQ(counter.m_zaehlung.time, 40u);
  EXPECT_EQ(counter.m_zaehlung.millitm, 500);
  EXPECT_DOUBLE_EQ(Value(), 40.5);
  EXPECT_EQ(m_pEntry->m_ergebnis.m_dwZeit, 1050u);
  EXPECT_EQ(Status(), MATHE_SPONT);
  // ALT_VAL is a valid reading again.
  Input(0, 1060, MATHE_ALT_VAL);
  Change(counter, 1060);
  Input(-1, 1070, MATHE_SPONT);
  Change(counter, 1070);
  EXPECT_DOUBLE_EQ(Value(), 50.5);
}

TEST_F(Zaehler, AReleaseThatGoesAddsTheTimeUpToItAndTheNextStartsAtItsOwnTime) {
  CZaehler& counter = Make(CounterRecord(kTime, 1), 2);
  const CProjektVariable input = Link(1);
  Input(-1, 1000);
  counter.OnInput(&input, At(1000), true, At(990));
  Input(0, 1010);
  counter.OnInput(&input, At(1010), true, At(1020));  // the release is later than the value
  EXPECT_EQ(counter.m_startZeit.time, 1020u);
  counter.OnInput(nullptr, At(1030), false, At(1035));  // the release goes at 1035
  EXPECT_EQ(counter.m_zaehlung.time, 15u);
  EXPECT_EQ(counter.m_startZeit.time, 1035u);
  EXPECT_EQ(Status(), MATHE_OFF);
  // It comes back: the interval starts again at the event.
  counter.OnInput(nullptr, At(1100), true, At(1100));
  EXPECT_EQ(counter.m_startZeit.time, 1100u);
}

TEST_F(Zaehler, TheInputsStateIsTheCounterByteOfItsMatrixStateAndCountsThroughThePass) {
  // Lives beyond the variables that refer to it.
  static CReaMaBin matrix;
  if (matrix.GetStateCount() == 1) {  // its default state 0 counts as none
    auto* pCounting = new CReaZustand;
    pCounting->m_byCounter = 2;
    matrix.AddState(pCounting);
  }
  CZaehler& counter = Make(CounterRecord(kPulse, 2));
  auto* pHolder = new CVarMatrixState(m_pInput, &matrix);
  m_pInput->SetMatrixState(pHolder);
  EXPECT_EQ(CMatheWert(&m_projekt, m_pInput).m_lZustand, -1);
  pHolder->SetCurrentState(1);
  EXPECT_EQ(CMatheWert(&m_projekt, m_pInput).m_lZustand, 1);

  // The first value initialises in state 0, the entry into state 2 counts.
  for (LONG nState : {0, 1}) {
    pHolder->SetCurrentState(nState);
    Setze(m_pInput, nState, MATHE_SPONT, 1000 + static_cast<DWORD>(nState));
    ASSERT_EQ(m_ob.NeuerWert(m_pInput), 1);
    m_ob.Zyklus();
  }
  EXPECT_EQ(counter.m_zaehlung.time, 1u);
  EXPECT_EQ(Value(), 1.0);
  m_pInput->SetMatrixState(new CVarMatrixState(m_pInput));
}

class ZaehlerState : public Zaehler {
 protected:
  // The counter's record: version 1, count, start, state.
  static Bytes Record(DWORD dwCount, DWORD dwCountMsec, DWORD dwStart, DWORD dwStartMsec, LONG nState) {
    return Lay().w(1).dw(dwCount).dw(dwCountMsec).dw(dwStart).dw(dwStartMsec).dw(static_cast<DWORD>(nState));
  }
  // The project's own variable link (version 6500, sub-version 3, no GUID).
  static Bytes Key(DWORD dwId) { return Lay().w(6500).w(3).b(0).dw(dwId); }
};

TEST_F(ZaehlerState, TheStateRecordIsCountStartAndStateInTheStateFile) {
  CZaehler& counter = Make(CounterRecord(kTime, 1));
  counter.m_zaehlung = At(3600, 250);
  counter.m_startZeit = At(1000, 5);
  counter.m_nZustand = 1;
  const Bytes file = Lay().w(3).dw(1).bytes(Key(10)).dw(MK_ZAEHLER).bytes(Record(3600, 250, 1000, 5, 1));
  EXPECT_EQ(Stored([&](CArchive& ar) { m_ob.GetFormelListe().Serialize(ar); }), file);

  CMatheOb again(&m_projekt);
  again.AddMathVariable(dynamic_cast<CMathVariableRT*>(m_pEntry->m_variable.GetVariable()));
  const CZaehler& read = *Entry(again, 10)->GetZaehler();
  EXPECT_EQ(read.m_dwInitialisiert, 0u);
  Loaded(file, [&](CArchive& ar) {
    QV_CSerialize context(&ar, &m_projekt, m_projekt.GetGuid(), m_projekt.GetVersion());
    again.GetFormelListe().Serialize(ar);
  });
  EXPECT_EQ(read.m_zaehlung.time, 3600u);
  EXPECT_EQ(read.m_zaehlung.millitm, 250);
  EXPECT_EQ(read.m_startZeit.time, 1000u);
  EXPECT_EQ(read.m_startZeit.millitm, 5);
  EXPECT_EQ(read.m_nZustand, 1);
  EXPECT_EQ(read.m_dwInitialisiert, 1u);

  // A record of a counter that is gone is read past; a state beyond 4 never counts.
  const Bytes two = Lay().w(3).dw(2).bytes(Key(99)).dw(MK_ZAEHLER).bytes(Record(1, 2, 3, 4, 0))
                        .bytes(Key(10)).dw(MK_ZAEHLER).bytes(Record(7, 0x10005, 0, 0, 9));
  Loaded(two, [&](CArchive& ar) {
    QV_CSerialize context(&ar, &m_projekt, m_projekt.GetGuid(), m_projekt.GetVersion());
    again.GetFormelListe().Serialize(ar);
  });
  EXPECT_EQ(read.m_zaehlung.time, 7u);
  EXPECT_EQ(read.m_zaehlung.millitm, 5);  // narrowed to 16 bits
  EXPECT_EQ(read.m_nZustand, 9);
}

TEST_F(ZaehlerState, TheLegacyCounterFileRestoresItsReadingsAndIsDeleted) {
  Quelle(2);
  CZaehler& counter = Make(CounterRecord(kPulse, 1));
  m_ob.AddMathVariable(Mathe(11, MK_FORMEL, {2}, u"X1"));
  // Counter 10, formula 11 (not a counter), variable 99 (not in the project), a trailing byte.
  const Bytes records = Lay().dw(10).dw(500).dw(0x10003).dw(11).dw(7).dw(0).dw(99).dw(8).dw(0).b(1);
  m_temp.write(Relative(CFormelListe::kCounterFile, true), std::string(records.begin(), records.end()));
  m_ob.GetFormelListe().Laden();
  EXPECT_FALSE(m_temp.exists(Relative(CFormelListe::kCounterFile, true)));
  EXPECT_EQ(counter.m_zaehlung.time, 500u);
  EXPECT_EQ(counter.m_zaehlung.millitm, 3);
  EXPECT_EQ(counter.m_dwInitialisiert, 1u);
  EXPECT_DOUBLE_EQ(Value(), 500.003);
  EXPECT_EQ(Status(), MATHE_SPONT);
  EXPECT_NE(m_pEntry->m_ergebnis.m_dwZeit, 0u);
  EXPECT_EQ(Entry(m_ob, 11)->m_dwHatErgebnis, 0u);
}

TEST_F(ZaehlerState, AWriteReachesTheCounterAndItsResultIsComputedAndCopiedWithTheEntry) {
  CZaehler& counter = Make(CounterRecord(kPulse, 1));
  CDrvCmdPokeValue poke;
  poke.Add(new WP(QV_TYPE_LREAL, 10, nullptr, 0, ~0ull, 1, 42.0, 0, 1));
  EXPECT_EQ(m_ob.Poke(poke), 1);
  EXPECT_EQ(poke.GetResult(), static_cast<DWORD>(CCmdDrv::ERR_OK));
  EXPECT_EQ(counter.m_zaehlung.time, 42u);
  EXPECT_EQ(Value(), 42.0);

  const ZS_S_RT_FORMEL copy(*m_pEntry);
  ASSERT_NE(copy.GetZaehler(), nullptr);
  EXPECT_NE(copy.GetZaehler(), &counter);
  EXPECT_EQ(copy.GetZaehler()->m_zaehlung.time, 42u);
  EXPECT_EQ(copy.GetZaehler()->m_pEntry, &copy);
}

}  // namespace
