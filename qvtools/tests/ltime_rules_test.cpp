// CLTime's DST rules against the C library's time-zone database. The platform applies the
// current year's rule to every year, so the years compared are those in which each zone's
// rule is the current one.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "TimeZoneScope.h"
#include "qvtools/QV_LTime.h"

namespace {

// A zone under test. The offset leaves DST out and is positive east of UTC, the opposite sign to
// cTimeZone.GetBias.
struct Zone {
  const char* name;
  LONGLONG standardOffset;  // seconds east of UTC
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Zone's namespace.
// Failures then show the name instead of raw bytes.
void PrintTo(const Zone& zone, std::ostream* os) { *os << zone.name; }

// Two zones have DST in the middle of the year, Sydney has it across the turn of the year, and
// Kolkata has none.
const Zone kZones[] = {
    {"Europe/Berlin", 3600},
    {"America/New_York", -18000},
    {"Australia/Sydney", 36000},
    {"Asia/Kolkata", 19800},
};
constexpr int kFirstYear = 2010;
constexpr int kLastYear = 2030;

// Midnight of 1 January, counted without a zone. Callers use it both as a UTC moment and as a
// local reading.
LONGLONG YearStart(int year) { return LocalSeconds(year, 1, 1, 0, 0, 0); }

// The UTC moments of the year at which the C library's DST state changes.
std::vector<LONGLONG> Changes(int year) {
  std::vector<LONGLONG> changes;
  const LONGLONG end = YearStart(year + 1);
  // Hourly steps find the hour in which the state differs between start and end. Two changes
  // within one hour would cancel out and be missed.
  for (LONGLONG t = YearStart(year); t < end; t += 3600) {
    if (GlibcLocal(t).dst == GlibcLocal(t + 3600).dst) continue;
    LONGLONG before = t, after = t + 3600;
    // Halves the hour while before keeps the old state and after the new one. About twelve rounds
    // bring them one second apart.
    while (after - before > 1) {
      const LONGLONG middle = before + (after - before) / 2;
      (GlibcLocal(middle).dst == GlibcLocal(after).dst ? after : before) = middle;
    }
    // after is now the first second of the new state. The list is in time order, and stays empty
    // for a zone without DST.
    changes.push_back(after);
  }
  return changes;
}

// How the C library sees a local reading: as standard time, as DST, both or neither.
struct Existence {
  // Both false means a reading in the skipped hour, both true one in the doubled hour.
  bool standard, daylight;
};

// Turns the reading into UTC once as standard time and once as DST, and asks whether the C library
// leads back to the same reading and flag. Berlin, 2026-03-29 02:30: as standard time it is 01:30
// UTC, which reads 03:30 DST; as DST it is 00:30 UTC, which reads 01:30. Neither matches, so the
// reading is skipped. The DST shift is taken to be one hour.
Existence Exists(LONGLONG local, const Zone& zone) {
  return Existence{GlibcLocal(local - zone.standardOffset) == GlibcReading{local, false},
                   GlibcLocal(local - zone.standardOffset - 3600) == GlibcReading{local, true}};
}

class LTimeZones : public ::testing::TestWithParam<Zone> {
 protected:
  // GetParam is already usable while the fixture is constructed, so the zone is set before the
  // test body runs and until it has ended.
  TimeZoneScope m_zone{GetParam().name};
};

// UTC moments across every year, and densely around each change.
std::vector<LONGLONG> SampleMoments(int year) {
  std::vector<LONGLONG> moments;
  // Three hours and seven seconds, so the samples drift through minutes and seconds instead of
  // hitting the same ones daily.
  for (LONGLONG t = YearStart(year); t < YearStart(year + 1); t += 10807) moments.push_back(t);
  for (LONGLONG change : Changes(year)) {
    for (LONGLONG t = change - 10800; t <= change + 10800; t += 607) moments.push_back(t);
    // The last two seconds before the change and the first ones from it on, where an error of one
    // second would show.
    for (LONGLONG t = change - 2; t <= change + 2; ++t) moments.push_back(t);
  }
  return moments;
}

}  // namespace

// Goes from UTC to the local reading and back. The way back passes the value's own flag, because
// in the doubled hour the reading alone fits two moments.
TEST_P(LTimeZones, FromUtcMomentsAsTheCLibrary) {
  for (int year = kFirstYear; year <= kLastYear; ++year) {
    for (LONGLONG utc : SampleMoments(year)) {
      // Braces are needed: with parentheses this line would declare a function.
      CLTime value{CTime(utc)};
      const GlibcReading expected = GlibcLocal(utc);
      ASSERT_EQ(value.GetTime(), expected.local) << utc;
      ASSERT_EQ(value.GetDST(), expected.dst ? 1 : 0) << utc;
      ASSERT_EQ(value.GetCTime(value.GetDST()).GetTime(), utc) << utc;
    }
  }
}

// Sorts each local reading by what the C library says about it: it exists once, twice or not at
// all. CLTime's classification, flag and validity checks are then held against that.
TEST_P(LTimeZones, LocalReadingsAsTheCLibrary) {
  const Zone& zone = GetParam();
  for (int year = kFirstYear; year <= kLastYear; ++year) {
    std::vector<LONGLONG> readings;
    // Readings at half a minute past, off the exact change, over the year and every five
    // minutes over the days of change.
    for (LONGLONG t = YearStart(year) + 30; t < YearStart(year + 1); t += 3 * 3600 + 60) readings.push_back(t);
    const std::vector<LONGLONG> changes = Changes(year);
    for (LONGLONG change : changes) {
      // Whole division by 86400 cuts the local reading back to midnight, so the day scanned is the
      // local one, not the UTC one.
      const LONGLONG day = (GlibcLocal(change).local / 86400) * 86400;
      for (LONGLONG t = day + 30; t < day + 86400; t += 300) readings.push_back(t);
    }
    for (LONGLONG local : readings) {
      const Existence e = Exists(local, zone);
      const short y = CLTime::GetYear(local);
      ASSERT_EQ(CLTime::IsIllegalHourWiSo(local, y), !e.standard && !e.daylight) << local;
      ASSERT_EQ(CLTime::IsDoubleHourSoWi(local, y), e.standard && e.daylight) << local;
      CLTime ruled(local, -1);
      // Exactly one interpretation exists, the ordinary case: the rules keep the reading, and only
      // the matching flag or a request of -1 is valid.
      if (e.standard != e.daylight) {
        ASSERT_EQ(CLTime::IsDST(local), e.daylight ? 1 : 0) << local;
        ASSERT_EQ(ruled.GetTime(), local);
        ASSERT_EQ(ruled.GetDST(), e.daylight ? 1 : 0) << local;
        ASSERT_EQ(ruled.GetCTime(-1).GetTime(), GlibcMktime(local, -1)) << local;
        ASSERT_TRUE(CLTime::IsValidTime(local, -1));
        ASSERT_TRUE(CLTime::IsValidTime(local, e.daylight ? 1 : 0));
        ASSERT_FALSE(CLTime::IsValidTime(local, e.daylight ? 0 : 1)) << local;
      } else if (e.standard) {
        // The doubled hour: the rules take the first pass; both flags are valid.
        ASSERT_EQ(ruled.GetDST(), 1) << local;
        for (short request : {-1, 0, 1}) ASSERT_TRUE(CLTime::IsValidTime(local, request)) << local;
        // An explicit flag selects the pass, so both moments of the doubled hour can be reached.
        ASSERT_EQ(CLTime(local, 0).GetCTime(0).GetTime(), GlibcMktime(local, 0)) << local;
        ASSERT_EQ(CLTime(local, 1).GetCTime(1).GetTime(), GlibcMktime(local, 1)) << local;
        // The readings are equal, but the DST pass comes an hour earlier in real time, hence
        // -3600.
        ASSERT_EQ(CLTime(local, 1) - CLTime(local, 0), CTimeSpan(-3600));
      } else {
        // The skipped hour: the reading moves to the first one after it.
        const LONGLONG change = changes[GlibcLocal(changes[0]).dst ? 0 : 1];
        // change is the start of DST: the year's first change if that one turns DST on, otherwise
        // the second, as in Sydney. Its local reading is the first after the gap, 03:00 in Berlin.
        ASSERT_EQ(ruled.GetTime(), GlibcLocal(change).local) << local;
        ASSERT_EQ(ruled.GetDST(), 1);
        // No request makes a skipped reading valid.
        for (short request : {-1, 0, 1}) ASSERT_FALSE(CLTime::IsValidTime(local, request)) << local;
      }
    }
  }
}

// Adding a CTimeSpan counts seconds that really pass, so the expected value is found by adding on
// the UTC side and converting afterwards. A zone without changes yields no moments here;
// ZoneWithoutDaylightSaving does sums for such a zone.
TEST_P(LTimeZones, ElapsedTimeArithmeticAsTheCLibrary) {
  // From one second to a year, so sums land on the same side of the change, just beyond it, and in
  // another season.
  const LONGLONG spans[] = {1, 600, 1800, 3600, 5400, 7200, 86400, 200 * 86400LL, 365 * 86400LL};
  for (int year = kFirstYear; year <= kLastYear; year += 3) {
    for (LONGLONG change : Changes(year)) {
      for (LONGLONG utc = change - 10800; utc <= change + 10800; utc += 607) {
        const CLTime value{CTime(utc)};
        for (LONGLONG span : spans) {
          for (LONGLONG signedSpan : {span, -span}) {
            const GlibcReading expected = GlibcLocal(utc + signedSpan);
            const CLTime sum = value + CTimeSpan(signedSpan);
            ASSERT_EQ(sum.GetTime(), expected.local) << utc << " " << signedSpan;
            ASSERT_EQ(sum.GetDST(), expected.dst ? 1 : 0) << utc << " " << signedSpan;
            ASSERT_EQ((sum - value).GetTimeSpan(), signedSpan);
            ASSERT_TRUE(signedSpan > 0 ? sum > value : sum < value);
            // Taking away the negated span has to equal adding the span.
            const CLTime difference = value - CTimeSpan(-signedSpan);
            ASSERT_TRUE(difference == sum);
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Zones, LTimeZones, ::testing::ValuesIn(kZones),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           // Test names may hold only letters, digits and underscores, so
                           // Europe/Berlin becomes Europe_Berlin. The cast is needed because
                           // isalnum is undefined for negative char values.
                           for (char& c : name) c = isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(LTimeRules, TransitionsOfTheYear) {
  {
    TimeZoneScope zone("Europe/Berlin");
    // The bias is what has to be added to local time to reach UTC, in seconds, so it is negative
    // east of Greenwich.
    EXPECT_EQ(cTimeZone.GetBias(), -3600);
    EXPECT_EQ(cTimeZone.GetDaylightBias(), -3600);
    EXPECT_TRUE(cTimeZone.HasDST());
    // Each change is given on the clock valid just before it: DST begins at 02:00 standard time
    // with flag 0, and ends at 03:00 DST with flag 1.
    EXPECT_EQ(cTimeZone.GetDaylightTime(2026).GetTime(), LocalSeconds(2026, 3, 29, 2, 0, 0));
    EXPECT_EQ(cTimeZone.GetDaylightTime(2026).GetDST(), 0);
    EXPECT_EQ(cTimeZone.GetStandardTime(2026).GetTime(), LocalSeconds(2026, 10, 25, 3, 0, 0));
    EXPECT_EQ(cTimeZone.GetStandardTime(2026).GetDST(), 1);
    EXPECT_EQ(cTimeZone.GetDaylightTime(2027).GetTime(), LocalSeconds(2027, 3, 28, 2, 0, 0));
    EXPECT_EQ(cTimeZone.GetDaylightDate(2026).GetTime(), LocalSeconds(2026, 3, 29, 0, 0, 0));
    EXPECT_EQ(cTimeZone.GetStandardDate(2026).GetTime(), LocalSeconds(2026, 10, 25, 0, 0, 0));
    // The day on which DST ends still begins in DST.
    EXPECT_EQ(cTimeZone.GetStandardDate(2026).GetDST(), 1);
    // 02:00 less one hour is 01:00 UTC; in October 03:00 less two hours gives 01:00 as well.
    EXPECT_EQ(cTimeZone.GetDaylightTimeAsUTC(2026).GetTime(), LocalSeconds(2026, 3, 29, 1, 0, 0));
    EXPECT_EQ(cTimeZone.GetStandardTimeAsUTC(2026).GetTime(), LocalSeconds(2026, 10, 25, 1, 0, 0));
  }
  {
    // DST over the turn of the year: it begins in October and ends in April.
    TimeZoneScope zone("Australia/Sydney");
    EXPECT_EQ(cTimeZone.GetBias(), -36000);
    // Within one year the end of DST comes before its start here, so January and December are both
    // DST and July is not.
    EXPECT_EQ(cTimeZone.GetDaylightTime(2026).GetTime(), LocalSeconds(2026, 10, 4, 2, 0, 0));
    EXPECT_EQ(cTimeZone.GetStandardTime(2026).GetTime(), LocalSeconds(2026, 4, 5, 3, 0, 0));
    EXPECT_EQ(CLTime::IsDST(LocalSeconds(2026, 1, 15, 12, 0, 0)), 1);
    EXPECT_EQ(CLTime::IsDST(LocalSeconds(2026, 7, 15, 12, 0, 0)), 0);
    EXPECT_EQ(CLTime::IsDST(LocalSeconds(2026, 12, 31, 23, 59, 59)), 1);
  }
}

TEST(LTimeRules, ReadingsAroundTheChanges) {
  TimeZoneScope zone("Europe/Berlin");
  const LONGLONG spring0230 = LocalSeconds(2026, 3, 29, 2, 30, 0);
  const LONGLONG autumn0230 = LocalSeconds(2026, 10, 25, 2, 30, 0);
  // In the skipped hour: the rules move the reading to 03:00 DST; standard time keeps it.
  CLTime ruled(2026, 3, 29, 2, 30, 0, -1);
  EXPECT_EQ(ruled.GetTime(), LocalSeconds(2026, 3, 29, 3, 0, 0));
  EXPECT_EQ(ruled.GetDST(), 1);
  CLTime standard(2026, 3, 29, 2, 30, 0, 0);
  // Request 0 is obeyed even for a reading that no clock shows; only the rules move it.
  EXPECT_EQ(standard.GetTime(), spring0230);
  EXPECT_EQ(standard.GetDST(), 0);
  CLTime forced(spring0230, 1);  // only a negative request corrects the time
  EXPECT_EQ(forced.GetTime(), spring0230);
  EXPECT_EQ(forced.GetDST(), 1);
  // In the doubled hour: the first pass is DST; 02:00 itself is not doubled.
  EXPECT_EQ(CLTime(2026, 10, 25, 2, 30, 0, -1).GetDST(), 1);
  for (short request : {-1, 0, 1}) EXPECT_TRUE(CLTime::IsValidTime(autumn0230, request));
  // The doubled hour leaves out 02:00 and includes 03:00. LocalReadingsAsTheCLibrary keeps its
  // readings half a minute off so as not to meet these edges.
  EXPECT_FALSE(CLTime::IsDoubleHourSoWi(LocalSeconds(2026, 10, 25, 2, 0, 0)));
  EXPECT_TRUE(CLTime::IsDoubleHourSoWi(LocalSeconds(2026, 10, 25, 3, 0, 0)));
  // At noon the change is over, so the DST flag no longer fits.
  EXPECT_FALSE(CLTime::IsValidTime(LocalSeconds(2026, 10, 25, 12, 0, 0), 1));
  // Passes of the doubled hour compare in real time.
  const CLTime first(autumn0230, 1), second(autumn0230, 0);
  EXPECT_EQ((second - first).GetTimeSpan(), 3600);
  EXPECT_TRUE(first < second);
  // 03:00 DST and 02:00 standard time are both 01:00 UTC, so they are equal although reading and
  // flag differ.
  EXPECT_TRUE(CLTime(LocalSeconds(2026, 10, 25, 3, 0, 0), 1) == CLTime(LocalSeconds(2026, 10, 25, 2, 0, 0), 0));
  // SetToMidnight lets the rules decide whatever it is asked.
  CLTime summer(2026, 7, 1, 12, 0, 0, -1);
  // The argument 0 asks for standard time, yet the flag comes out as 1.
  summer.SetToMidnight(0);
  EXPECT_EQ(summer.GetTime(), LocalSeconds(2026, 7, 1, 0, 0, 0));
  EXPECT_EQ(summer.GetDST(), 1);
}

// Berlin, first case: 01:30 standard time is 00:30 UTC, an hour later it is 01:30 UTC, and the
// clock shows 03:30 DST. In the last case 200 days from noon end at 13:00, because the clock was
// put forward on the way.
TEST(LTimeRules, ElapsedTimeAcrossAChange) {
  struct Case {
    const char* zone;
    LONGLONG time;
    bool dst;
    LONGLONG span;
    LONGLONG expectedTime;
    bool expectedDst;
  } cases[] = {
      {"Europe/Berlin", LocalSeconds(2026, 3, 29, 1, 30, 0), false, 3600, LocalSeconds(2026, 3, 29, 3, 30, 0), true},
      {"Europe/Berlin", LocalSeconds(2026, 10, 25, 2, 30, 0), true, 3600, LocalSeconds(2026, 10, 25, 2, 30, 0), false},
      {"Europe/Berlin", LocalSeconds(2026, 10, 25, 1, 30, 0), true, 3600, LocalSeconds(2026, 10, 25, 2, 30, 0), true},
      {"Europe/Berlin", LocalSeconds(2026, 10, 25, 2, 30, 0), false, -3600, LocalSeconds(2026, 10, 25, 2, 30, 0), true},
      {"Europe/Berlin", LocalSeconds(2026, 3, 29, 3, 30, 0), true, -3600, LocalSeconds(2026, 3, 29, 1, 30, 0), false},
      // The southern hemisphere: DST begins in October, ends in April.
      {"Australia/Sydney", LocalSeconds(2026, 10, 4, 1, 30, 0), false, 3600, LocalSeconds(2026, 10, 4, 3, 30, 0), true},
      {"Australia/Sydney", LocalSeconds(2026, 4, 5, 2, 30, 0), true, 3600, LocalSeconds(2026, 4, 5, 2, 30, 0), false},
      {"Australia/Sydney", LocalSeconds(2026, 12, 31, 23, 30, 0), true, 3600, LocalSeconds(2027, 1, 1, 0, 30, 0), true},
      {"Australia/Sydney", LocalSeconds(2026, 7, 1, 12, 0, 0), false, 200 * 86400LL, LocalSeconds(2027, 1, 17, 13, 0, 0), true},
  };
  for (const auto& c : cases) {
    // Has to come before the values. The table above may be filled earlier because LocalSeconds
    // does not depend on the zone.
    TimeZoneScope zone(c.zone);
    const CLTime value(c.time, static_cast<short>(c.dst ? 1 : 0));
    const CLTime sum = value + CTimeSpan(c.span);
    EXPECT_EQ(sum.GetTime(), c.expectedTime) << c.zone << " " << c.time;
    EXPECT_EQ(sum.GetDST(), c.expectedDst ? 1 : 0) << c.zone << " " << c.time;
    CLTime accumulated = value;
    accumulated += CTimeSpan(c.span);
    EXPECT_TRUE(accumulated == sum);
    // Going back across the same change has to restore the starting value, also from the second
    // pass of the doubled hour.
    accumulated -= CTimeSpan(c.span);
    EXPECT_TRUE(accumulated == value);
    EXPECT_TRUE(value - (-c.span) == sum);
  }
}

// AddSeconds moves the clock reading, not real time. From 01:30 in Berlin an hour gives 02:30,
// which is skipped and becomes 03:00 DST, where the operator + gives 03:30.
TEST(LTimeRules, WallClockSteps) {
  struct Case {
    const char* zone;
    LONGLONG time;
    bool dst;
    LONGLONG span;
    // Handed to AddSeconds: -1 lets the rules set the flag, 0 demands standard time even on a
    // summer date.
    short request;
    LONGLONG expectedTime;
    bool expectedDst;
  } cases[] = {
      // The reading moves by the span; a reading in the skipped hour moves past it.
      {"Europe/Berlin", LocalSeconds(2026, 3, 29, 1, 30, 0), false, 3600, -1, LocalSeconds(2026, 3, 29, 3, 0, 0), true},
      {"Europe/Berlin", LocalSeconds(2026, 3, 28, 12, 0, 0), false, 86400, -1, LocalSeconds(2026, 3, 29, 12, 0, 0), true},
      {"Europe/Berlin", LocalSeconds(2026, 3, 28, 12, 0, 0), false, 86400, 0, LocalSeconds(2026, 3, 29, 12, 0, 0), false},
      // In the doubled hour the flag stays as it was.
      {"Europe/Berlin", LocalSeconds(2026, 10, 25, 1, 30, 0), true, 3600, -1, LocalSeconds(2026, 10, 25, 2, 30, 0), true},
      {"Europe/Berlin", LocalSeconds(2026, 10, 25, 3, 30, 0), false, -3600, -1, LocalSeconds(2026, 10, 25, 2, 30, 0), false},
      {"Australia/Sydney", LocalSeconds(2026, 10, 4, 1, 30, 0), false, 3600, -1, LocalSeconds(2026, 10, 4, 3, 0, 0), true},
      {"Australia/Sydney", LocalSeconds(2026, 4, 4, 12, 0, 0), true, 86400, -1, LocalSeconds(2026, 4, 5, 12, 0, 0), false},
      {"Australia/Sydney", LocalSeconds(2026, 12, 31, 12, 0, 0), true, 86400, -1, LocalSeconds(2027, 1, 1, 12, 0, 0), true},
  };
  for (const auto& c : cases) {
    TimeZoneScope zone(c.zone);
    CLTime value(c.time, static_cast<short>(c.dst ? 1 : 0));
    value.AddSeconds(CTimeSpan(c.span), c.request);
    EXPECT_EQ(value.GetTime(), c.expectedTime) << c.zone << " " << c.time << " " << c.span;
    EXPECT_EQ(value.GetDST(), c.expectedDst ? 1 : 0) << c.zone << " " << c.time << " " << c.span;
    // A span of whole days has to give the same result through AddDays.
    if (c.span % 86400 == 0) {
      CLTime byDays(c.time, static_cast<short>(c.dst ? 1 : 0));
      byDays.AddDays(static_cast<int>(c.span / 86400), c.request);
      // Reading and flag are compared separately because == looks at the moment in real time and
      // would accept another pair for the same one.
      EXPECT_TRUE(byDays.GetTime() == value.GetTime() && byDays.GetDST() == value.GetDST());
    }
  }
  TimeZoneScope zone("Europe/Berlin");
  CLTime value(2026, 3, 28, 12, 0, 0, -1);
  value.AddDays(0, 1);  // nothing at all
  // With zero days the request for DST is not applied either, so the flag stays 0.
  EXPECT_EQ(value.GetDST(), 0);
  value.AddDays(100000, -1);  // beyond a 32-bit count of seconds
  // 100000 days are 8640000000 seconds, about twice what 32 unsigned bits hold.
  EXPECT_EQ(value.GetTime(), LocalSeconds(2026, 3, 28, 12, 0, 0) + 100000 * 86400LL);
  // Replaces the time of day with 02:30. The date is now in January 2300, away from any skipped
  // hour, so the rules keep it.
  value.SetDayTime(2 * 3600 + 1800, -1);
  EXPECT_EQ(value.GetDayTime(), 2 * 3600 + 1800);
}

TEST(LTimeRules, ZoneWithoutDaylightSaving) {
  TimeZoneScope zone("Asia/Kolkata");
  EXPECT_FALSE(cTimeZone.HasDST());
  EXPECT_EQ(cTimeZone.GetDaylightBias(), 0);
  // Without DST both changes are reported at 86400, the start of 2 January 1970, whatever the year
  // asked for.
  EXPECT_EQ(cTimeZone.GetDaylightTime(2026).GetTime(), 86400);
  EXPECT_EQ(cTimeZone.GetStandardTime(2026).GetTime(), 86400);
  // Starts one second after that placeholder. A week and about an hour per step lets the samples
  // wander through the hours of the day.
  for (LONGLONG t = 86401; t < LocalSeconds(2040, 1, 1, 0, 0, 0); t += 86400 * 7 + 3607) {
    ASSERT_EQ(CLTime::IsDST(t), 0);
    ASSERT_FALSE(CLTime::IsIllegalHourWiSo(t));
    ASSERT_FALSE(CLTime::IsDoubleHourSoWi(t));
    // Without changes elapsed time and clock time agree, so a sum is plain addition.
    ASSERT_EQ((CLTime(t, 0) + CTimeSpan(123457)).GetTime(), t + 123457);
  }
}

// Rules worked out for one zone must not outlive a switch to another, in either direction.
TEST(LTimeRules, ZoneChangeReachesTheRulesThroughANewReading) {
  TimeZoneScope zone("Europe/Berlin");
  const LONGLONG july = LocalSeconds(2026, 7, 1, 12, 0, 0);
  EXPECT_EQ(CLTime::IsDST(july), 1);
  {
    TimeZoneScope south("Australia/Sydney");
    // The same reading is winter in Sydney, so an answer kept from Berlin would fail here.
    EXPECT_EQ(CLTime::IsDST(july), 0);
  }
  // The inner scope has ended and Berlin is back in force.
  EXPECT_EQ(CLTime::IsDST(july), 1);
}

TEST(LTimeRules, RulesFromSeveralThreads) {
  TimeZoneScope zone("Europe/Berlin");
  // Each thread asks for other years, so the one cache changes under the others.
  auto work = [](int firstYear, int* failures) {
    for (int i = 0; i < 2000; ++i) {
      // Thread 0 cycles through 2010 to 2014, thread 1 through 2015 to 2019 and so on, so no two
      // threads ask for the same year.
      const int year = firstYear + i % 5;
      if (CLTime::IsDST(LocalSeconds(year, 7, 1, 12, 0, 0)) != 1) ++*failures;
      if (CLTime::IsDST(LocalSeconds(year, 1, 1, 12, 0, 0)) != 0) ++*failures;
    }
  };
  // One counter per thread, so counting needs no lock.
  int failures[4] = {};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back(work, 2010 + 5 * i, &failures[i]);
  // All threads have to end before the counters are read and before the zone scope closes.
  for (auto& t : threads) t.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}
