#include <gtest/gtest.h>

#include "systemtime_fields.h"

#include "platform/kernel.h"
#include "platform/kernel_clock.h"

namespace {

constexpr LONGLONG kTicksPerSecond = 10000000;
constexpr LONGLONG kEpochTicks = 116444736000000000;  // FILETIME of 1970-01-01

// A 100-ns count cut to milliseconds since 1970 toward zero, and those into seconds and the
// milliseconds within them, by division.
vyn::ClockMilliseconds CutByDivision(LONGLONG ticks) {
  const LONGLONG milliseconds = (ticks - kEpochTicks) / 10000;
  return {milliseconds / 1000, static_cast<int>(milliseconds % 1000)};
}

LONGLONG Ticks(const FILETIME& ft) { return static_cast<LONGLONG>(vyn::FileTimeToUInt64(ft)); }

LONGLONG Milliseconds(const vyn::ClockMilliseconds& reading) {
  return reading.llSeconds * 1000 + reading.nMilliseconds;
}

// Puts the process's clock back after a test moved it.
class KTimeClock : public ::testing::Test {
 protected:
  ~KTimeClock() override { vyn::ResetClockOffset(); }
};

TEST_F(KTimeClock, AReadingIsCutAsItsHundredNanosecondCount) {
  const LONGLONG seconds[] = {-86401, -1, 0, 1, 59, 86399, 1798761599, 1798761600, 4294967295, 4294967296};
  const LONG nanoseconds[] = {0, 99, 100, 999999, 1000000, 1000099, 499999999, 999000000, 999999999};
  // Offsets by less than a millisecond, by more than a second, back before 1970 and 40 years on.
  const LONGLONG offsets[] = {0, 1, -1, 9999, -9999, 10000, -10000, 12345678, -12345678,
                              -100 * kTicksPerSecond - 5, 40 * 365 * 86400 * kTicksPerSecond + 7};
  for (const LONGLONG s : seconds) {
    for (const LONG ns : nanoseconds) {
      for (const LONGLONG offset : offsets) {
        const vyn::ClockMilliseconds got = vyn::ClockMillisecondsOf(s, ns, offset);
        const vyn::ClockMilliseconds expected = CutByDivision(kEpochTicks + s * kTicksPerSecond + ns / 100 + offset);
        EXPECT_EQ(got.llSeconds, expected.llSeconds) << s << " " << ns << " " << offset;
        EXPECT_EQ(got.nMilliseconds, expected.nMilliseconds) << s << " " << ns << " " << offset;
      }
    }
  }
}

// Readings taken between two readings of GetSystemTimeAsFileTime lie between their cuts.
void ExpectReadingsBetweenTheClocksReadings() {
  for (int n = 0; n < 1000; ++n) {
    FILETIME before, after;
    GetSystemTimeAsFileTime(&before);
    const vyn::ClockMilliseconds reading = vyn::ReadClockMilliseconds();
    GetSystemTimeAsFileTime(&after);
    ASSERT_GE(reading.nMilliseconds, -999);
    ASSERT_LE(reading.nMilliseconds, 999);
    ASSERT_LE(Milliseconds(CutByDivision(Ticks(before))), Milliseconds(reading));
    ASSERT_LE(Milliseconds(reading), Milliseconds(CutByDivision(Ticks(after))));
  }
}

TEST_F(KTimeClock, TheReadingLiesBetweenTheSystemClocksReadings) {
  ExpectReadingsBetweenTheClocksReadings();  // the machine's clock
  // The process's clock moved to a summer day and to just before 1970.
  for (const SYSTEMTIME& moved : {Fields(2031, 7, 1, 12, 0, 0, 500), Fields(1969, 12, 31, 23, 59, 59, 999)}) {
    SCOPED_TRACE(moved.wYear);
    ASSERT_TRUE(SetSystemTime(&moved));
    ExpectReadingsBetweenTheClocksReadings();
  }
}

// A child started with VYN_CLOCK_START reads that time in UTC, and its clock runs on from there;
// a value that is no such time leaves it the machine's clock.
TEST(KTimeClockStart, AChildStartsAtTheTimeTheVariableGives) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts anew and reads the variable
  const struct {
    const char* pszStart;
    bool bTaken;
  } cases[] = {{"2031-03-03T06:59:50Z", true},
               {"2031-03-03T06:59:50", false},
               {"2031-02-30T06:59:50Z", false},
               {"2031-03-03T06:59:50Z tomorrow", false}};
  const SYSTEMTIME start = Fields(2031, 3, 3, 6, 59, 50, 0);
  FILETIME startTime;
  ASSERT_TRUE(SystemTimeToFileTime(&start, &startTime));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pszStart);
    setenv("VYN_CLOCK_START", c.pszStart, 1);
    EXPECT_EXIT(
        {
          FILETIME first;
          FILETIME later;
          GetSystemTimeAsFileTime(&first);
          const LONGLONG llFromStart = Ticks(first) - Ticks(startTime);
          const bool bAtStart = llFromStart >= 0 && llFromStart < 600 * kTicksPerSecond;
          if (bAtStart != c.bTaken) _exit(1);
          Sleep(20);
          GetSystemTimeAsFileTime(&later);
          _exit(Ticks(later) > Ticks(first) ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
  }
  unsetenv("VYN_CLOCK_START");
}

}  // namespace
