// The math kinds on their entries: moving mean and deviation, period extremes, period sums and
// means, samples on trigger edges, the mean across sources and meter values.
#include <gtest/gtest.h>

#include <cmath>

#include "MatheTesting.h"
#include "TimeZoneScope.h"
#include "vynor/Sy_Ma32/MinMax.h"
#include "vynor/Sy_Ma32/Summe.h"

namespace {

using mathe_test::At;
using mathe_test::Param;

// A multiple of 86400, so period ends on the clock grid can be worked out by plain addition.
constexpr DWORD kMitternacht = 1699920000;  // 2023-11-14 00:00 UTC
constexpr DWORD kZehn = kMitternacht + 36000;

// Calls the calculations directly with times the test chooses, so no thread and no real clock is
// involved. A test puts a value into a source's cache, calls the calculation for the entry and
// reads the outcome with Neu.
class MatheKinds : public mathe_test::MatheProjekt {
 protected:
  // The sources have to exist before Make links a math variable to them.
  MatheKinds() { Quelle(1), Quelle(2), Quelle(3); }

  // The entry of a new math variable of the kind over the sources.
  ZS_S_RT_FORMEL& Make(WORD wKind, std::vector<DWORD> sources, const Param* pParam = nullptr, DWORD dwFreigabe = 0) {
    // Math variables count up from 10, clear of the source numbers 1 to 3, 7 and 9 used here.
    const DWORD dwId = m_dwNext++;
    m_ob.AddMathVariable(Mathe(dwId, wKind, sources, u"", pParam, dwFreigabe));
    ZS_S_RT_FORMEL* pEntry = Entry(m_ob, dwId);
    EXPECT_NE(pEntry, nullptr);
    return *pEntry;
  }
  // The cache of a source or, when it is none, of a release variable.
  SQDAT* Cache(DWORD dwId) {
    SQDAT* pCache = nullptr;
    if (!m_ob.GetSourceMap().Lookup(Link(dwId), pCache)) m_ob.GetReleaseMap().Lookup(Link(dwId), pCache);
    EXPECT_NE(pCache, nullptr) << dwId;
    return pCache;
  }
  // The result when it is new (clearing the flag), else NaN.
  static double Neu(ZS_S_RT_FORMEL& entry) {
    // NaN equals nothing, not even itself, so "no new result" has to be tested with isnan. Because
    // the flag is cleared, a second call without a calculation in between also gives NaN.
    if (!entry.m_dwNeuesErgebnis) return NAN;
    entry.m_dwNeuesErgebnis = 0;
    return entry.m_ergebnis.m_dWert;
  }

  // With UTC as local zone, the grid of period ends matches the UTC constants above. It is
  // declared before m_ob and so is in force when that is constructed.
  TimeZoneScope m_utc{"UTC"};
  CMatheOb m_ob{&m_projekt};
  DWORD m_dwNext = 10;
};

// --- moving windows -----------------------------------------------------------------------

TEST_F(MatheKinds, MovingMeanFillsThenSlides) {
  // The window length is the DWORD at offset 0, here 3.
  const Param drei = Param(4).Set<DWORD>(0, 3);
  ZS_S_RT_FORMEL& entry = Make(MK_GLEITMITTEL, {1}, &drei);
  std::vector<double> results;
  DWORD t = kZehn;
  for (double x : {3.0, 6.0, 9.0, 12.0}) {
    Setze(Cache(1), x, MATHE_SPONT, ++t);
    BerechneGleitMittel(entry, At(t), true);
    results.push_back(Neu(entry));
  }
  // While the window fills, the sum is divided by the values present: 3, then 9/2 = 4.5, then 18/3
  // = 6. The fourth value pushes out the 3: (6+9+12)/3 = 9.
  EXPECT_EQ(results, (std::vector<double>{3.0, 4.5, 6.0, 9.0}));
  EXPECT_EQ(entry.m_ergebnis.m_dwStatus, MATHE_SPONT);
  EXPECT_EQ(entry.m_ergebnis.m_dwZeit, t);
  // A switched-off or invalid value does not enter; an invalid substitute does.
  Setze(Cache(1), 100.0, MATHE_OFF, ++t);
  BerechneGleitMittel(entry, At(t), true);
  Setze(Cache(1), 100.0, MATHE_INVALID, ++t);
  BerechneGleitMittel(entry, At(t), true);
  EXPECT_TRUE(std::isnan(Neu(entry)));
  Setze(Cache(1), 15.0, MATHE_INVALID | MATHE_ALT_VAL, ++t);
  BerechneGleitMittel(entry, At(t), true);
  // Had one of the two 100s entered, the mean would be far higher; 36/3 = 12 shows that both were
  // skipped.
  EXPECT_EQ(Neu(entry), 12.0);  // 9, 12, 15
  EXPECT_EQ(entry.m_ergebnis.m_dwStatus, MATHE_SPONT | MATHE_INVALID | MATHE_ALT_VAL);
  // Release off keeps the value and reports OFF; the window starts again.
  BerechneGleitMittel(entry, At(++t), false);
  EXPECT_EQ(Neu(entry), 12.0);
  EXPECT_EQ(entry.m_ergebnis.m_dwStatus, MATHE_OFF);
  Setze(Cache(1), 2.0, MATHE_SPONT, ++t);
  BerechneGleitMittel(entry, At(t), true);
  // The mean is 2 alone, so nothing of 9, 12 and 15 outlived the release being off.
  EXPECT_EQ(Neu(entry), 2.0);
}

// Uses the root of (sum of squares - square of sum / n) / (n - 1), where n is the configured
// window size even while the window is still filling.
TEST_F(MatheKinds, MovingDeviationDividesByTheWindowSize) {
  const Param drei = Param(4).Set<DWORD>(0, 3);
  const Param eins = Param(4).Set<DWORD>(0, 1);
  const Param null = Param(4);
  ZS_S_RT_FORMEL& entry = Make(MK_GLEITSTDABW, {1}, &drei);
  ZS_S_RT_FORMEL& single = Make(MK_GLEITSTDABW, {1}, &eins);
  ZS_S_RT_FORMEL& off = Make(MK_GLEITSTDABW, {1}, &null);
  std::vector<double> results;
  DWORD t = kZehn;
  for (double x : {1.0, 2.0, 3.0, 7.0}) {
    Setze(Cache(1), x, MATHE_SPONT, ++t);
    BerechneGleitStdAbw(entry, At(t), true);
    BerechneGleitStdAbw(single, At(t), true);
    BerechneGleitStdAbw(off, At(t), true);
    results.push_back(entry.m_ergebnis.m_dWert);
  }
  // One value of 1 in a window of 3 is computed as if the two free places held 0: (1 - 1/3) / 2
  // under the root, about 0.577.
  EXPECT_DOUBLE_EQ(results[0], std::sqrt((1.0 - 1.0 / 3.0) / 2.0));
  // For 1, 2, 3 the sum of squares is 14 and 36/3 = 12, which leaves 2/2 = 1 under the root.
  EXPECT_DOUBLE_EQ(results[2], 1.0);
  EXPECT_DOUBLE_EQ(results[3], std::sqrt((4.0 + 9.0 + 49.0 - 144.0 / 3.0) / 2.0));  // 2, 3, 7
  // A window of one value has no deviation: 0.0, invalid; a window of 0 computes nothing.
  EXPECT_EQ(Neu(single), 0.0);
  // With n = 1 the divisor n - 1 is 0, so the result is marked invalid rather than computed.
  EXPECT_EQ(single.m_ergebnis.m_dwStatus, MATHE_SPONT | MATHE_INVALID);
  EXPECT_EQ(off.m_dwHatErgebnis, 0u);
}

// --- period extremes ----------------------------------------------------------------------

TEST_F(MatheKinds, PeriodMaximumFollowsTheClockGrid) {
  // Offset 16 holds the period length in seconds as a double.
  const Param stunde = Param().Set(16, 3600.0);
  ZS_S_RT_FORMEL& entry = Make(MK_MAXIMUM, {1}, &stunde);
  CMinMax& m = *entry.GetMinMax();
  const DWORD t0 = kZehn + 20 * 60;  // 10:20
  // A null variable is the cyclic call, made because time passes and not because a value changed.
  // This first one starts the period, and its end is the next full hour, not one hour after 10:20.
  m.Berechne(nullptr, At(t0), true);
  EXPECT_EQ(m.m_dwNaechstesEnde, kZehn + 3600);  // 11:00
  EXPECT_EQ(Neu(entry), 0.0);
  EXPECT_EQ(entry.m_ergebnis.m_dwStatus, MATHE_INVALID);
  const CProjektVariable quelle = Link(1);
  DWORD t = t0;
  for (double x : {5.0, 8.0, 3.0}) {
    Setze(Cache(1), x, MATHE_SPONT, ++t);
    m.Berechne(&quelle, At(t), true);
  }
  EXPECT_TRUE(std::isnan(Neu(entry)));  // no continuous output
  m.Berechne(nullptr, At(kZehn + 3599), true);
  EXPECT_TRUE(std::isnan(Neu(entry)));
  m.Berechne(nullptr, At(kZehn + 3600), true);
  EXPECT_EQ(Neu(entry), 8.0);
  // The maximum 8 was the second of the three values, hence t0 + 2, not the time at which the
  // period ended.
  EXPECT_EQ(entry.m_ergebnis.m_dwZeit, t0 + 2);  // the extreme's own time stamp
  EXPECT_EQ(m.m_dwNaechstesEnde, kZehn + 7200);  // 12:00
  // Without reset the new period starts with the source's current value.
  EXPECT_EQ(m.m_dExtrem, 3.0);
  // No value arrived in this hour, so its result is the 3 carried over from the hour before.
  m.Berechne(nullptr, At(kZehn + 7200), true);
  EXPECT_EQ(Neu(entry), 3.0);
  // A write becomes the extreme.
  m.Poke(42.0, At(kZehn + 7300), true);
  m.Berechne(nullptr, At(kZehn + 10800), true);
  EXPECT_EQ(Neu(entry), 42.0);
  EXPECT_EQ(entry.m_ergebnis.m_dwStatus, MATHE_SPONT);
}

TEST_F(MatheKinds, MinimumWithResetAndContinuousOutput) {
  // Offset 40 switches continuous output on and offset 44 the reset at the period's end.
  const Param param = Param().Set(16, 60.0).Set<DWORD>(40, 1).Set<DWORD>(44, 1);
  ZS_S_RT_FORMEL& entry = Make(MK_MINIMUM, {1}, &param);
  CMinMax& m = *entry.GetMinMax();
  const CProjektVariable quelle = Link(1);
  m.Berechne(nullptr, At(kZehn + 1), true);
  // Discards the 0.0 that the start reports, so that the next Neu speaks for the value alone.
  Neu(entry);
  Setze(Cache(1), 5.0, MATHE_SPONT, kZehn + 2);
  m.Berechne(&quelle, At(kZehn + 2), true);
  EXPECT_EQ(Neu(entry), 5.0);
  // 7 is above the minimum of 5, so even continuous output has nothing new to show.
  Setze(Cache(1), 7.0, MATHE_SPONT, kZehn + 3);
  m.Berechne(&quelle, At(kZehn + 3), true);
  EXPECT_TRUE(std::isnan(Neu(entry)));
  Setze(Cache(1), 4.0, MATHE_INVALID, kZehn + 4);  // invalid values are ignored
  m.Berechne(&quelle, At(kZehn + 4), true);
  EXPECT_TRUE(std::isnan(Neu(entry)));
  m.Berechne(nullptr, At(kZehn + 60), true);
  EXPECT_TRUE(std::isnan(Neu(entry)));  // the extreme was output already
  EXPECT_EQ(m.m_dwHatExtrem, 0u);
  // The next period without values ends with 0.0, invalid, stamped with its end.
  m.Berechne(nullptr, At(kZehn + 120), true);
  EXPECT_EQ(Neu(entry), 0.0);
  EXPECT_EQ(entry.m_ergebnis.m_dwStatus, MATHE_INVALID);
  // With no extreme there is no stamp of its own to use, so the end of the period serves.
  EXPECT_EQ(entry.m_ergebnis.m_dwZeit, kZehn + 120);
}

TEST_F(MatheKinds, TriggerEdgeZeroEndsThePeriodWhenTheTriggerFalls) {
  // Offset 32 holds the number of the trigger variable, 2, and offset 36 the edge: 0 for falling,
  // 1 for rising.
  const Param param = Param().Set(16, 60.0).Set<DWORD>(32, 2).Set<DWORD>(36, 0);
  ZS_S_RT_FORMEL& entry = Make(MK_MAXIMUM, {1}, &param);
  CMinMax& m = *entry.GetMinMax();
  const CProjektVariable quelle = Link(1), trigger = Link(2);
  Setze(Cache(2), 0.0, MATHE_SPONT, kZehn);
  // The first trigger value starts the period and reports 0.0; it also gives the level against
  // which later edges are judged.
  m.Berechne(&trigger, At(kZehn), true);
  EXPECT_EQ(Neu(entry), 0.0);
  Setze(Cache(1), 6.0, MATHE_SPONT, kZehn + 1);
  m.Berechne(&quelle, At(kZehn + 1), true);
  // Ten minutes are far beyond the 60 s period, yet the 6 stays pending until the trigger falls.
  m.Berechne(nullptr, At(kZehn + 600), true);  // no clock grid with a trigger
  Setze(Cache(2), 1.0, MATHE_SPONT, kZehn + 2);
  m.Berechne(&trigger, At(kZehn + 2), true);
  EXPECT_TRUE(std::isnan(Neu(entry)));  // rising: nothing
  Setze(Cache(2), 0.0, MATHE_SPONT, kZehn + 3);
  m.Berechne(&trigger, At(kZehn + 3), true);
  EXPECT_EQ(Neu(entry), 6.0);
}

TEST_F(MatheKinds, ReleaseOffKeepsTheLastValueSwitchedOff) {
  // The release variable must exist before Make, which gets its number as the last argument.
  Quelle(9);
  const Param stunde = Param().Set(16, 3600.0);
  ZS_S_RT_FORMEL& entry = Make(MK_MAXIMUM, {1}, &stunde, 9);
  CMinMax& m = *entry.GetMinMax();
  const CProjektVariable quelle = Link(1), freigabe = Link(9);
  Setze(Cache(1), 6.0, MATHE_SPONT, kZehn + 1);
  m.Berechne(&quelle, At(kZehn + 1), true);
  m.Berechne(nullptr, At(kZehn + 3600), true);
  EXPECT_EQ(Neu(entry), 6.0);
  // A result is reported again although its value is unchanged, because its status turns to OFF.
  // The 6 carried into the new period is dropped at the same time.
  m.Berechne(&freigabe, At(kZehn + 3700), false);
  EXPECT_EQ(Neu(entry), 6.0);
  EXPECT_EQ(entry.m_ergebnis.m_dwStatus, MATHE_OFF);
  EXPECT_EQ(m.m_dwHatExtrem, 0u);
}

// --- period sums and means ----------------------------------------------------------------

struct SummeCase {
  // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  WORD wKind;
  DWORD dwZeitgewichtet;
  double dErwartet;
};

// MatheKinds is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second testing::Test base.
class PeriodSum : public MatheKinds, public testing::WithParamInterface<SummeCase> {};

// Value 2 for 30 s, then 4 for 30 s until the period's end at 10:01.
TEST_P(PeriodSum, TwoValuesInOnePeriod) {
  // Weighted by time the sum is 2*30 + 4*30 = 180 and the mean 180/60 = 3. Counted by samples the
  // sum is 2 + 4 = 6 and the mean 6/2 = 3.
  const SummeCase& c = GetParam();
  const Param param = Param().Set(16, 60.0).Set<DWORD>(48, c.dwZeitgewichtet);
  ZS_S_RT_FORMEL& entry = Make(c.wKind, {1}, &param);
  CSumme& s = *entry.GetSumme();
  const CProjektVariable quelle = Link(1);
  Setze(Cache(1), 2.0, MATHE_SPONT, kZehn);
  s.Berechne(&quelle, At(kZehn), true);
  EXPECT_EQ(Neu(entry), 0.0);  // the start
  Setze(Cache(1), 4.0, MATHE_SPONT, kZehn + 30);
  s.Berechne(&quelle, At(kZehn + 30), true);
  s.Berechne(nullptr, At(kZehn + 59), true);
  EXPECT_TRUE(std::isnan(Neu(entry)));
  // The second value gets its 30 s only here: the end of the period closes the stretch that began
  // at the last sample.
  s.Berechne(nullptr, At(kZehn + 60), true);
  EXPECT_DOUBLE_EQ(Neu(entry), c.dErwartet);
  EXPECT_EQ(entry.m_ergebnis.m_dwStatus, MATHE_SPONT);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PeriodSum,
                         testing::Values(SummeCase{"SumTimeWeighted", MK_SUMME, 1, 180.0},
                                         SummeCase{"MeanTimeWeighted", MK_MITTEL, 1, 3.0},
                                         SummeCase{"MeanOfSamples", MK_MITTEL, 0, 3.0},
                                         SummeCase{"SumOfSamples", MK_SUMME, 0, 6.0}),
                         [](const auto& info) { return info.param.name; });

TEST_F(MatheKinds, MeanWithContinuousOutputShowsEverySample) {
  const Param param = Param().Set(16, 60.0).Set<DWORD>(40, 1);
  ZS_S_RT_FORMEL& entry = Make(MK_MITTEL, {1}, &param);
  CSumme& s = *entry.GetSumme();
  const CProjektVariable quelle = Link(1);
  Setze(Cache(1), 10.0, MATHE_SPONT, kZehn + 1);
  s.Berechne(&quelle, At(kZehn + 1), true);
  // The same call starts the period and takes the first sample, so continuous output already shows
  // 10 instead of the 0.0 of the start.
  EXPECT_EQ(Neu(entry), 10.0);
  Setze(Cache(1), 10.0, MATHE_SPONT, kZehn + 2);  // an unchanged value is no sample
  s.Berechne(&quelle, At(kZehn + 2), true);
  EXPECT_TRUE(std::isnan(Neu(entry)));
  Setze(Cache(1), 20.0, MATHE_SPONT, kZehn + 3);
  s.Berechne(&quelle, At(kZehn + 3), true);
  // (10 + 20) / 2 = 15. Had the repeated 10 counted as a sample, the mean would be 40/3.
  EXPECT_EQ(Neu(entry), 15.0);
  // A write becomes the sum; the next sample shows it.
  s.Poke(100.0, At(kZehn + 4));
  Setze(Cache(1), 40.0, MATHE_SPONT, kZehn + 5);
  s.Berechne(&quelle, At(kZehn + 5), true);
  // The write replaced the sum of 30 by 100 but left the count at 2, so the third sample gives
  // (100 + 40) / 3.
  EXPECT_EQ(Neu(entry), 140.0 / 3.0);
}

TEST_F(MatheKinds, CyclicSamplingFollowsTheHalfSecondGrid) {
  const Param param = Param().Set(16, 3600.0).Set<DWORD>(52, 1);
  // Built by hand instead of with Make, because the sampling interval has to be set before
  // AddMathVariable creates the entry.
  CMathVariableRT* pMathe = Mathe(50, MK_SUMME, {1}, u"", &param);
  pMathe->SetSpareReal(0.5);
  m_ob.AddMathVariable(pMathe);
  ZS_S_RT_FORMEL& entry = *Entry(m_ob, 50);
  CSumme& s = *entry.GetSumme();
  // The interval of 0.5 s is kept as 0 whole seconds and 500 ms.
  EXPECT_EQ(s.m_tIntervall.time, 0u);
  EXPECT_EQ(s.m_tIntervall.millitm, 500);
  const CProjektVariable quelle = Link(1);
  Setze(Cache(1), 1.0, MATHE_SPONT, kZehn);
  s.Berechne(&quelle, At(kZehn), true);  // starts; mode 1 does not sample on changes
  // Cyclic calls every 100 ms for two seconds: samples at .0 (the first instant after the
  // start), .5, 1.0, 1.5 and 2.0.
  for (int ms = 100; ms <= 2000; ms += 100) s.Berechne(nullptr, At(kZehn + ms / 1000, WORD(ms % 1000)), true);
  // The twenty calls give four samples of 1.0, hence the sum 4.0. The call at 2.0 s was the last
  // to sample, so the next is due at 2.5 s.
  EXPECT_EQ(s.m_dwAnzahl, 4u);
  EXPECT_EQ(s.m_dSumme, 4.0);
  EXPECT_EQ(s.m_tNaechsteAbtastung.time, kZehn + 2);
  EXPECT_EQ(s.m_tNaechsteAbtastung.millitm, 500);
}

TEST_F(MatheKinds, ASamplingVariableTakesASampleOnItsEdge) {
  // Offset 52 is the sampling mode, where 2 means a sampling variable; offset 56 is that
  // variable's number and offset 60 its edge, 1 for rising.
  const Param param = Param().Set(16, 60.0).Set<DWORD>(52, 2).Set<DWORD>(56, 2).Set<DWORD>(60, 1);
  ZS_S_RT_FORMEL& entry = Make(MK_SUMME, {1}, &param);
  CSumme& s = *entry.GetSumme();
  const CProjektVariable quelle = Link(1), abtast = Link(2);
  Setze(Cache(2), 0.0, MATHE_SPONT, kZehn);
  s.Berechne(&abtast, At(kZehn), true);  // starts
  Setze(Cache(1), 5.0, MATHE_SPONT, kZehn + 1);
  s.Berechne(&quelle, At(kZehn + 1), true);  // no sample: the sampling variable decides
  // The variable rises at 2 s and 4 s and falls one second after each, which gives two samples of
  // 5.
  for (DWORD t : {2u, 4u}) {
    Setze(Cache(2), 1.0, MATHE_SPONT, kZehn + t);
    s.Berechne(&abtast, At(kZehn + t), true);
    Setze(Cache(2), 0.0, MATHE_SPONT, kZehn + t + 1);  // falling: nothing
    s.Berechne(&abtast, At(kZehn + t + 1), true);
  }
  EXPECT_EQ(s.m_dwAnzahl, 2u);
  EXPECT_EQ(s.m_dSumme, 10.0);
  EXPECT_EQ(s.m_tLetzteProbe.time, kZehn + 4);  // the sampling variable's time stamp
  // The result of the start is still pending and would hide whether the next call produced
  // anything.
  Neu(entry);
  s.Berechne(nullptr, At(kZehn + 30), true);  // the period started on the grid runs to 10:01
  EXPECT_TRUE(std::isnan(Neu(entry)));
  s.Berechne(nullptr, At(kZehn + 60), true);
  EXPECT_EQ(Neu(entry), 10.0);
}

TEST_F(MatheKinds, ReleaseOffResetsTheSum) {
  Quelle(9);
  const Param param = Param().Set(16, 60.0).Set<DWORD>(40, 1);
  ZS_S_RT_FORMEL& entry = Make(MK_SUMME, {1}, &param, 9);
  CSumme& s = *entry.GetSumme();
  const CProjektVariable quelle = Link(1), freigabe = Link(9);
  Setze(Cache(1), 10.0, MATHE_SPONT, kZehn + 1);
  s.Berechne(&quelle, At(kZehn + 1), true);
  EXPECT_EQ(Neu(entry), 10.0);
  // Source 1 keeps its 10 in the cache; only the running sum and its started mark are reset.
  s.Berechne(&freigabe, At(kZehn + 2), false);
  EXPECT_EQ(Neu(entry), 10.0);
  EXPECT_EQ(entry.m_ergebnis.m_dwStatus, MATHE_OFF);
  EXPECT_EQ(s.m_dwGestartet, 0u);
  // Release on again: the sum starts again with 0.0, invalid, then takes the source.
  Setze(Cache(9), 1.0, MATHE_SPONT, kZehn + 3);
  s.Berechne(&freigabe, At(kZehn + 3), true);
  EXPECT_EQ(s.m_dwGestartet, 1u);
  EXPECT_EQ(entry.m_ergebnis.m_dwStatus, MATHE_SPONT);
  // The sum is 10 again, not 20: what was added before the release went off is gone.
  EXPECT_EQ(Neu(entry), 10.0);
}

TEST_F(MatheKinds, ATrailBeforeTheLastSampleCountsNoTime) {
  // A trigger on variable 2 with a rising edge ends the period, and offset 48 switches on
  // weighting by time.
  const Param param = Param().Set(16, 60.0).Set<DWORD>(32, 2).Set<DWORD>(36, 1).Set<DWORD>(48, 1);
  ZS_S_RT_FORMEL& entry = Make(MK_SUMME, {1}, &param);
  CSumme& s = *entry.GetSumme();
  const CProjektVariable quelle = Link(1), trigger = Link(2);
  Setze(Cache(2), 0.0, MATHE_SPONT, kZehn);
  s.Berechne(&trigger, At(kZehn), true);
  Setze(Cache(1), 2.0, MATHE_SPONT, kZehn + 10);
  s.Berechne(&quelle, At(kZehn + 10), true);
  Setze(Cache(1), 4.0, MATHE_SPONT, kZehn + 40);
  s.Berechne(&quelle, At(kZehn + 40), true);
  Setze(Cache(2), 1.0, MATHE_SPONT, kZehn + 20);  // a trigger stamped before the last sample
  s.Berechne(&trigger, At(kZehn + 41), true);
  // From the last sample at 40 s to the trigger's stamp at 20 s is -20 s. Counted as it is, the
  // tail would add 4 * -20 = -80 and give -20, so a negative stretch is taken as 0.
  EXPECT_EQ(Neu(entry), 60.0);  // 2 for 30 s; the tail counts 0 s
}

// --- samples on trigger edges ---------------------------------------------------------------

Param Stichprobe(WORD wCode, DWORD dwN, DWORD dwFlanke) {
  // The code selects the statistic, dwN is the number of samples per result, and the edge is 0 for
  // rising and 1 for falling. This is the reverse of the edge numbers in the period kinds.
  return Param(12).Set<WORD>(0, wCode).Set<DWORD>(4, dwN).Set<DWORD>(8, dwFlanke);
}

TEST_F(MatheKinds, SamplesOnRisingEdges) {
  struct Case {
    WORD wCode;
    DWORD dwN;
    double dErwartet;
    DWORD dwStatus;
  } cases[] = {
      {1, 3, 4.0, MATHE_SPONT},                  // mean of 2, 4, 6
      {2, 3, 2.0, MATHE_SPONT},                  // standard deviation
      {4, 3, 4.0, MATHE_SPONT},                  // variance
      {8, 3, 4.0, MATHE_SPONT},                  // span
      {2, 1, 0.0, MATHE_SPONT | MATHE_INVALID},  // one sample has no deviation
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wCode * 10 + c.dwN);
    const Param param = Stichprobe(c.wCode, c.dwN, 0);
    // The order matters: the first source supplies the value, the second is the trigger.
    ZS_S_RT_FORMEL& entry = Make(MK_STICHPROBE, {1, 2}, &param);
    DWORD t = kZehn;
    std::vector<double> results;
    // The value is 0 whenever the trigger is low, so a sample taken on the wrong edge would change
    // the results. With 2, 4, 6 the variance is (4+0+4)/2 = 4, its root 2 and the span 6-2 = 4.
    const double trigger[] = {0, 1, 0, 1, 0, 1};
    const double werte[] = {0, 2, 0, 4, 0, 6};
    for (int i = 0; i < 6; ++i) {
      Setze(Cache(2), trigger[i], MATHE_SPONT, ++t);
      Setze(Cache(1), werte[i], MATHE_SPONT, t);
      BerechneStichprobe(entry, At(t));
      // With one sample per result the first rising edge completes it, so the loop stops there.
      if (c.dwN == 1 && i == 1) break;
    }
    EXPECT_EQ(Neu(entry), c.dErwartet);
    EXPECT_EQ(entry.m_ergebnis.m_dwStatus, c.dwStatus);
    EXPECT_EQ(entry.m_adwZustand[0], 0u);  // the counter restarts
  }
}

TEST_F(MatheKinds, TheFirstTriggerValueOnlyPrimesTheEdge) {
  const Param param = Stichprobe(1, 1, 1);  // falling edges
  ZS_S_RT_FORMEL& entry = Make(MK_STICHPROBE, {1, 2}, &param);
  Setze(Cache(1), 5.0, MATHE_SPONT, kZehn);
  Setze(Cache(2), 1.0, MATHE_SPONT, kZehn);
  BerechneStichprobe(entry, At(kZehn));
  // From 1 to -1 the value falls, yet no sample is taken: -1.0 counts as having no earlier level.
  Setze(Cache(2), -1.0, MATHE_SPONT, kZehn + 1);  // primes again
  BerechneStichprobe(entry, At(kZehn + 1));
  EXPECT_EQ(entry.m_dwHatErgebnis, 0u);
  Setze(Cache(2), 0.0, MATHE_SPONT, kZehn + 2);  // after -1.0 this value only primes
  BerechneStichprobe(entry, At(kZehn + 2));
  EXPECT_EQ(entry.m_dwHatErgebnis, 0u);
  Setze(Cache(2), 1.0, MATHE_SPONT, kZehn + 3);
  BerechneStichprobe(entry, At(kZehn + 3));
  // The first genuine fall, from 1 to 0. One sample completes the result, so the 5 appears at
  // once.
  Setze(Cache(2), 0.0, MATHE_SPONT, kZehn + 4);
  BerechneStichprobe(entry, At(kZehn + 4));
  EXPECT_EQ(Neu(entry), 5.0);
}

// --- the mean across sources ----------------------------------------------------------------

TEST_F(MatheKinds, MeanAcrossSources) {
  ZS_S_RT_FORMEL& entry = Make(MK_MITTELWERT, {1, 2, 3});
  Setze(Cache(1), 1.0, MATHE_SPONT, kZehn);
  Setze(Cache(2), 2.0, MATHE_GI | 0x1, kZehn);
  Setze(Cache(3), 6.0, MATHE_INVALID, kZehn);
  BerechneMittelwert(entry, At(kZehn), true);
  // (1 + 2 + 6) / 3 = 3: the invalid source still takes part in the value and shows only in the
  // status.
  EXPECT_EQ(Neu(entry), 3.0);
  // GI and INVALID pass from the sources to the result; the bit 0x1 of source 2 does not.
  EXPECT_EQ(entry.m_ergebnis.m_dwStatus, MATHE_SPONT | MATHE_GI | MATHE_INVALID);
  Setze(Cache(3), 6.0, MATHE_OFF | MATHE_INVALID, kZehn + 1);
  BerechneMittelwert(entry, At(kZehn + 1), true);
  // One switched-off source is enough to make the whole status OFF, and the INVALID that came with
  // it is not passed on.
  EXPECT_EQ(entry.m_ergebnis.m_dwStatus, MATHE_OFF);
  BerechneMittelwert(entry, At(kZehn + 2), false);
  EXPECT_EQ(entry.m_ergebnis.m_dWert, 3.0);
  EXPECT_EQ(entry.m_ergebnis.m_dwStatus, MATHE_OFF);
  // Without sources there is no mean.
  ZS_S_RT_FORMEL& leer = Make(MK_MITTELWERT, {});
  BerechneMittelwert(leer, At(kZehn), true);
  EXPECT_EQ(leer.m_dwHatErgebnis, 0u);
}

// --- meters -------------------------------------------------------------------------------

class Meter : public MatheKinds {
 protected:
  // A meter over source 1 with the input mode, overflow count and range factor 1.
  ZS_S_RT_FORMEL& MakeMeter(WORD wKind, DWORD dwModus, DWORD dwMaxCount) {
    // The tests set the input mode in slot 0 and the highest count in slot 2 of the entry's state
    // directly; no parameter block is used.
    ZS_S_RT_FORMEL& entry = Make(wKind, {1});
    EXPECT_EQ(entry.m_adAkku[3], 1.0);  // the source's measuring range over its signal range
    entry.m_adwZustand[0] = dwModus;
    entry.m_adwZustand[2] = dwMaxCount;
    return entry;
  }
  void Wert(ZS_S_RT_FORMEL& entry, double x, DWORD dwStatus, WORD wTelNr) {
    // Each reading is one second later than the one before. The telegram number is put into the
    // cache before the calculation, which uses it to recognise a repeated reading.
    Setze(Cache(1), x, dwStatus, ++m_t);
    Cache(1)->m_wTelNr = wTelNr;
    BerechneZaehlerwert(entry, At(m_t));
  }
  // A reading that counts has a cause, here SPONT, together with RM_TR. RM_TR alone marks a start
  // value.
  static constexpr DWORD kZaehlt = MATHE_RM_TR | MATHE_SPONT;
  DWORD m_t = kZehn;
};

TEST_F(Meter, AbsoluteReadingsGiveTheirIncrementAcrossTheOverflow) {
  ZS_S_RT_FORMEL& entry = MakeMeter(MK_ZAEHLERWERT_DIFF, MK_ZAEHLERWERT_ABS, 9999);
  // Sets the base for the next difference and gives no result to output.
  Wert(entry, 9980, MATHE_RM_TR, 1);  // the start value: no valid cause, RM_TR
  EXPECT_EQ(entry.m_ergebnis.m_dwStatus, MATHE_RM_TR);
  EXPECT_EQ(entry.m_dwNeuesErgebnis, 0u);
  Wert(entry, 9990, kZaehlt, 2);
  EXPECT_EQ(Neu(entry), 10.0);
  Wert(entry, 5, kZaehlt, 3);
  // The count runs from 0 to 9999, so an overflow is worth 10000, one more than the configured
  // maximum.
  EXPECT_EQ(Neu(entry), 15.0);  // (5 - 9990) + 10000
  Wert(entry, 50, kZaehlt, 3);  // the same telegram is counted once
  EXPECT_TRUE(std::isnan(Neu(entry)));
}

TEST_F(Meter, IncrementsSumUpToTheOverflow) {
  ZS_S_RT_FORMEL& entry = MakeMeter(MK_ZAEHLERWERT_ABS, MK_ZAEHLERWERT_DIFF, 99);
  Wert(entry, 95, MATHE_RM_TR, 1);
  // An increment of 0 brings out the start value itself, which shows that the running count began
  // at 95.
  Wert(entry, 0, kZaehlt, 2);
  EXPECT_EQ(Neu(entry), 95.0);
  Wert(entry, 10, kZaehlt, 3);
  EXPECT_EQ(Neu(entry), 5.0);  // 95 + 10 - 100
}

TEST_F(Meter, TariffsMarkTheResult) {
  Quelle(7);
  ZS_S_RT_FORMEL& entry = MakeMeter(MK_ZAEHLERWERT_DIFF, MK_ZAEHLERWERT_DIFF, 99);
  entry.m_pTarif = static_cast<CVariableRT*>(m_verw.GetVariableById(7));
  Wert(entry, 0, MATHE_RM_TR, 1);
  // Tariff n from 1 to 8 sets bit n - 1 of the low byte: 3 gives 0x4 and 8 gives 0x80. Numbers
  // outside that range set none.
  for (const auto& [dTarif, dwBits] : std::vector<std::pair<double, DWORD>>{{3, 0x4}, {1, 0x1}, {8, 0x80}, {9, 0}, {0, 0}}) {
    Setze(entry.m_pTarif, dTarif, MATHE_SPONT, m_t);
    // The reading has its low eight bits set, so the check also proves that they are replaced. m_t
    // is read before Wert advances it, which gives each reading a fresh telegram number.
    Wert(entry, 1, kZaehlt | 0xFF, static_cast<WORD>(m_t));
    EXPECT_EQ(entry.m_ergebnis.m_dwStatus & 0xFF, dwBits) << dTarif;
  }
}

TEST_F(Meter, WithoutDefinitionOrValueNothingIsComputed) {
  ZS_S_RT_FORMEL& entry = MakeMeter(MK_ZAEHLERWERT_DIFF, 0, 99);
  // Preset to 1 so that the 0 below proves the calculation withdrew the result.
  entry.m_dwHatErgebnis = 1;
  BerechneZaehlerwert(entry, At(m_t));  // the source never had a value
  EXPECT_EQ(entry.m_dwHatErgebnis, 0u);
  entry.m_dwHatErgebnis = 1;
  Wert(entry, 5, kZaehlt, 1);  // input mode 0
  EXPECT_EQ(entry.m_dwHatErgebnis, 0u);
  EXPECT_EQ(entry.m_dwNeuesErgebnis, 0u);
}

TEST_F(Meter, AValueWithoutStartMarkStopsCountingUntilTheNextStart) {
  ZS_S_RT_FORMEL& entry = MakeMeter(MK_ZAEHLERWERT_ABS, MK_ZAEHLERWERT_ABS, 9999);
  Wert(entry, 100, MATHE_RM_TR, 1);
  Wert(entry, 110, MATHE_SPONT, 2);  // counted, but the result loses RM_TR
  EXPECT_EQ(Neu(entry), 110.0);
  // Not counted although the reading itself is complete, because the result before it has lost
  // RM_TR.
  Wert(entry, 120, kZaehlt, 3);
  EXPECT_TRUE(std::isnan(Neu(entry)));
  // A new start value sets RM_TR again and takes 120 as the base, so the following 130 is counted.
  Wert(entry, 120, MATHE_RM_TR, 4);
  Wert(entry, 130, kZaehlt, 5);
  EXPECT_EQ(Neu(entry), 130.0);
}

}  // namespace
