// Math kind 133: the change of a source over the ring of its last samples, its refusals, its
// copies and its record in SY_MA32.BIN.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "MatheTesting.h"
#include "vynor/Sy_Ma32/Differenz.h"

namespace {

using mathe_test::At;
using mathe_test::Param;

// Milliseconds, the unit of GetIntervall and of the tick count passed to Berechne. The time stamps
// of samples count in seconds instead, which is why the first test multiplies the same minute by
// 60 for one and by kMinute for the other.
constexpr ULONGLONG kMinute = 60000;

// Unit, interval count and samples as the dialog stores them.
Param Record(BYTE byEinheit, WORD wAnzahl, DWORD dwWerte) {
  // The fields lie at offsets 0, 2 and 4 of an 8-byte record; byte 1 is left as padding.
  return Param(8).Set<BYTE>(0, byEinheit).Set<WORD>(2, wAnzahl).Set<DWORD>(4, dwWerte);
}

// Builds one kind 133 entry with id 10 over source 1. The tests then call Berechne directly with
// made-up ticks, so no case depends on the real clock.
class Differenz : public mathe_test::MatheProjekt {
 protected:
  // Source 1 has to be in the project before Make adds an entry that refers to it.
  Differenz() { Quelle(1); }

  ZS_S_RT_FORMEL& Make(CMatheOb& ob, const Param& param) {
    // The record is kept in a member because its address is passed on; a second Make in the same
    // test overwrites it.
    m_param = param;
    ob.AddMathVariable(Mathe(10, MK_DIFFERENZ, {1}, u"", &m_param));
    ZS_S_RT_FORMEL* pEntry = Entry(ob, 10);
    EXPECT_NE(pEntry, nullptr);
    EXPECT_NE(pEntry->GetDifferenz(), nullptr);
    return *pEntry;
  }
  Param m_param;
};

TEST_F(Differenz, AfterTheRingHasFilledTheResultIsTheNewestSampleMinusTheOldest) {
  CMatheOb ob(&m_projekt);
  ZS_S_RT_FORMEL& entry = Make(ob, Record(CDifferenzParameter::MINUTEN, 5, 3));
  CDifferenz& differenz = *entry.GetDifferenz();
  EXPECT_EQ(differenz.GetIntervall(), 5 * kMinute);
  const CProjektVariable trigger(&m_projekt, 1, nullptr);
  SQDAT* pQuelle = entry.GetQuelle(0);
  const ULONGLONG ullStart = 1000;
  // Minute, value at that minute; the result after the sample due then (none: no new result).
  const struct {
    ULONGLONG ullMinute;
    double dWert;
    bool bErgebnis;
    double dErgebnis;
  } cases[] = {{0, 1.0, false, 0}, {5, 2.0, false, 0},  {10, 4.0, false, 0},
               {15, 7.0, false, 0}, {20, 11.0, true, 9.0}, {25, 16.0, true, 12.0}};
  for (const auto& c : cases) {
    // The extra top bit must not reach the result, whose status is compared with plain MATHE_SPONT
    // below.
    Setze(pQuelle, c.dWert, MATHE_SPONT | 0x80000000u, static_cast<DWORD>(5000 + c.ullMinute * 60));
    // Cleared before the call, so a nonzero value afterwards can only come from this Berechne.
    entry.m_dwNeuesErgebnis = 0;
    differenz.Berechne(&trigger, At(static_cast<DWORD>(5000 + c.ullMinute * 60)), true, ullStart + c.ullMinute * kMinute);
    if (c.ullMinute == 0) {
      EXPECT_EQ(entry.m_ergebnis.m_dwStatus, MATHE_INVALID);  // started, nothing measured yet
      continue;
    }
    EXPECT_EQ(entry.m_dwNeuesErgebnis != 0, c.bErgebnis) << c.ullMinute;
    if (!c.bErgebnis) continue;
    // With three intervals the fourth sample is the first to have a partner: 11 - 2 = 9 at minute
    // 20, then 16 - 4 = 12 at minute 25. The 1.0 of minute 0 never counts, as that call only
    // starts the cycle.
    EXPECT_EQ(entry.m_ergebnis.m_dWert, c.dErgebnis) << c.ullMinute;
    EXPECT_EQ(entry.m_ergebnis.m_dwStatus, MATHE_SPONT);  // the source's status, masked
    EXPECT_EQ(entry.m_ergebnis.m_dwZeit, static_cast<DWORD>(5000 + c.ullMinute * 60));
  }
  // Between two due ticks nothing is sampled.
  entry.m_dwNeuesErgebnis = 0;
  Setze(pQuelle, 100.0, MATHE_SPONT, 7000);
  // The last sample was at minute 25, so the next is due at minute 30.
  differenz.Berechne(&trigger, At(7000), true, ullStart + 29 * kMinute);
  EXPECT_EQ(entry.m_dwNeuesErgebnis, 0u);
}

TEST_F(Differenz, AValueWithoutTimeIsNotTakenAndAnInactiveCycleSwitchesTheResultOff) {
  CMatheOb ob(&m_projekt);
  ZS_S_RT_FORMEL& entry = Make(ob, Record(CDifferenzParameter::SEKUNDEN, 1, 1));
  CDifferenz& differenz = *entry.GetDifferenz();
  const CProjektVariable trigger(&m_projekt, 1, nullptr);
  SQDAT* pQuelle = entry.GetQuelle(0);
  Setze(pQuelle, 3.0, MATHE_SPONT, 100);
  differenz.Berechne(&trigger, At(100), true, 0);
  differenz.Berechne(nullptr, At(101), true, 1000);  // first sample: 3
  Setze(pQuelle, 50.0, MATHE_SPONT, 0);              // no time stamp: ignored
  // The sample is still due and uses the last value taken, 3, instead of 50.
  differenz.Berechne(&trigger, At(102), true, 2000);
  EXPECT_EQ(entry.m_ergebnis.m_dWert, 0.0);  // 3 - 3
  EXPECT_EQ(entry.m_dwHatErgebnis, 1u);

  differenz.Berechne(nullptr, At(103), false, 2500);
  EXPECT_EQ(entry.m_ergebnis.m_dwStatus, MATHE_OFF);
  EXPECT_EQ(entry.m_ergebnis.m_dWert, 0.0);
  EXPECT_EQ(entry.m_ergebnis.m_dwZeit, 103u);
  // A restart keeps the ring: the next sample already gives a difference.
  Setze(pQuelle, 8.0, MATHE_SPONT, 104);
  // This call only starts the cycle again. Had it sampled the 8, the next call would give 8 - 8 =
  // 0 and not 8 - 3 = 5.
  differenz.Berechne(&trigger, At(104), true, 3000);
  EXPECT_EQ(differenz.GetFuellung(), 1u);
  differenz.Berechne(nullptr, At(105), true, 4000);
  EXPECT_EQ(entry.m_ergebnis.m_dWert, 5.0);
}

TEST_F(Differenz, IntervalsOfManyDaysAreMillisecondsThatFitAndDoNotWrap) {
  CMatheOb ob(&m_projekt);
  ZS_S_RT_FORMEL& entry = Make(ob, Record(CDifferenzParameter::TAGE, 50, 2));
  CDifferenz& differenz = *entry.GetDifferenz();
  // 4,320,000,000 ms is more than 32 bits hold; cut to 32 bits it would be 25,032,704 ms, about
  // seven hours, and the call after 25 days would already sample.
  EXPECT_EQ(differenz.GetIntervall(), 50ull * 86400000ull);
  const ULONGLONG ullStart = 0xFFFF0000ull;  // near the end of a 32-bit tick
  differenz.Berechne(nullptr, At(100), true, ullStart);
  differenz.Berechne(nullptr, At(101), true, ullStart + 25ull * 86400000ull);
  EXPECT_EQ(differenz.GetFuellung(), 0u);
  // Exactly one interval after the start counts as due.
  differenz.Berechne(nullptr, At(102), true, ullStart + 50ull * 86400000ull);
  EXPECT_EQ(differenz.GetFuellung(), 1u);
}

TEST_F(Differenz, ARecordTooShortOrWithoutSamplesIsRefusedAndCopiesHaveTheirOwnRing) {
  const Param kurz = Param(7);
  const Param ohneWerte = Record(CDifferenzParameter::SEKUNDEN, 10, 0);
  // The cast gives the braced list a single element type, which the range-for needs to deduce it.
  for (const Param* pParam : {static_cast<const Param*>(nullptr), &kurz, &ohneWerte}) {
    CMatheOb ob(&m_projekt);
    // A fresh log for each record, opened before the entry is added, so the one line expected
    // belongs to this refusal.
    projekt_test::ErrorLogCapture log;
    ob.AddMathVariable(Mathe(10, MK_DIFFERENZ, {1}, u"", pParam));
    EXPECT_EQ(Entry(ob, 10), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("its kind has no parameters"), std::string::npos) << log.Lines()[0];
  }
  CMatheOb ob(&m_projekt);
  ZS_S_RT_FORMEL& entry = Make(ob, Record(CDifferenzParameter::SEKUNDEN, 1, 2));
  const CProjektVariable trigger(&m_projekt, 1, nullptr);
  Setze(entry.GetQuelle(0), 4.0, MATHE_SPONT, 100);
  entry.GetDifferenz()->Berechne(&trigger, At(100), true, 0);
  entry.GetDifferenz()->Berechne(nullptr, At(101), true, 1000);
  // Copied after one sample, so the copy has a fill of 1 to take over while owning a separate
  // object.
  ZS_S_RT_FORMEL copy(entry);
  ASSERT_NE(copy.GetDifferenz(), nullptr);
  EXPECT_NE(copy.GetDifferenz(), entry.GetDifferenz());
  EXPECT_EQ(copy.GetDifferenz()->GetFuellung(), 1u);
  EXPECT_TRUE(copy.GetDifferenz()->HasRing());
}

TEST_F(Differenz, TheStateFileHoldsTheKeyTheKindAndVersionOne) {
  CMatheOb ob(&m_projekt);
  Make(ob, Record(CDifferenzParameter::STUNDEN, 1, 4));
  // File version 3, one record: the key (tag 6500.3, no GUID, id 10), kind 133, word 1.
  const Bytes expected = {3, 0, 1, 0, 0, 0, 0x64, 0x19, 3, 0, 0, 10, 0, 0, 0, 133, 0, 0, 0, 1, 0};
  // Numbers are stored low byte first: 0x64, 0x19 is 0x1964 = 6500. Neither the interval nor any
  // samples are in the record.
  EXPECT_EQ(Stored([&](CArchive& ar) { ob.GetFormelListe().Serialize(ar); }), expected);
  Loaded(expected, [&](CArchive& ar) { ob.GetFormelListe().Serialize(ar); });
  EXPECT_NE(Entry(ob, 10)->GetDifferenz(), nullptr);
}

}  // namespace
