#include <gtest/gtest.h>

#include "TimeZoneScope.h"
#include "platform/kernel.h"
#include "qvtools/QV_TimeFunctions.h"

namespace {

LONGLONG Berlin(int year, int month, int day, int hour, int minute, int second) {
  return GlibcMktime(LocalSeconds(year, month, day, hour, minute, second), -1);
}

// The two passes of 02:30 on 25 October 2026 in Berlin.
const LONGLONG kFirstPass = LocalSeconds(2026, 10, 25, 0, 30, 0);
const LONGLONG kSecondPass = LocalSeconds(2026, 10, 25, 1, 30, 0);

// Moves the process's system clock for the length of a scope.
class ClockScope {
 public:
  explicit ClockScope(const SYSTEMTIME& utc) { EXPECT_TRUE(SetSystemTime(&utc)); }
  ~ClockScope() { vyn::ResetClockOffset(); }
};

}  // namespace

class TimeFuncStep : public ::testing::Test {
 protected:
  TimeZoneScope m_zone{"Europe/Berlin"};
};

TEST_F(TimeFuncStep, Rounding) {
  struct Case {
    LONGLONG moment;
    DWORD step;
    LONGLONG expected;
  } cases[] = {
      {Berlin(2009, 1, 17, 12, 37, 45), QV_TIME_STEP_YEAR, Berlin(2009, 1, 1, 0, 0, 0)},
      // A summer moment rounded to the year, month or day keeps its wall-clock meaning.
      {Berlin(2009, 7, 17, 12, 37, 45), QV_TIME_STEP_YEAR, Berlin(2009, 1, 1, 0, 0, 0)},
      {Berlin(2009, 11, 17, 12, 37, 45), QV_TIME_STEP_MONTH, Berlin(2009, 11, 1, 0, 0, 0)},
      {Berlin(2026, 10, 26, 12, 37, 45), QV_TIME_STEP_MONTH, Berlin(2026, 10, 1, 0, 0, 0)},
      {Berlin(2009, 7, 17, 12, 37, 45), QV_TIME_STEP_DAY, Berlin(2009, 7, 17, 0, 0, 0)},
      {Berlin(2009, 7, 17, 12, 37, 45), 900, Berlin(2009, 7, 17, 12, 30, 45)},  // the seconds stay
      {Berlin(2009, 7, 17, 12, 37, 45), 10, Berlin(2009, 7, 17, 12, 37, 40)},
      {Berlin(2009, 7, 17, 13, 37, 45), 7200, Berlin(2009, 7, 17, 12, 37, 45)},
      {Berlin(2009, 7, 17, 12, 37, 45), 3 * 86400, Berlin(2009, 7, 17, 12, 37, 45)},  // whole days: nothing
      {Berlin(2009, 7, 17, 12, 37, 45), 0, Berlin(2009, 7, 17, 12, 37, 45)},
      {Berlin(2040, 3, 17, 12, 37, 45), QV_TIME_STEP_DAY, Berlin(2040, 3, 17, 0, 0, 0)},
      // The kept DST state keeps each pass of the doubled hour.
      {kFirstPass + 420, 900, kFirstPass},
      {kSecondPass + 420, 900, kSecondPass},
      // Local midnight of 1 January 1970 lies before the platform's range: the failure result.
      {1800, QV_TIME_STEP_DAY, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c_TimeRunden(nullptr, c.moment, c.step), c.expected) << c.moment << " " << c.step;
}

TEST_F(TimeFuncStep, SteppingForward) {
  struct Case {
    LONGLONG moment;
    DWORD step;
    LONGLONG expected;
  } cases[] = {
      {Berlin(2009, 3, 1, 12, 0, 0), 10, Berlin(2009, 3, 1, 12, 0, 10)},
      {Berlin(2009, 3, 1, 12, 0, 0), 0, Berlin(2009, 3, 1, 12, 0, 0)},
      {Berlin(2009, 12, 15, 12, 0, 0), QV_TIME_STEP_MONTH, Berlin(2010, 1, 15, 12, 0, 0)},
      {Berlin(2009, 3, 31, 12, 0, 0), QV_TIME_STEP_MONTH, Berlin(2009, 5, 1, 12, 0, 0)},  // 31 April is 1 May
      {Berlin(2009, 3, 15, 12, 0, 0), QV_TIME_STEP_MONTH, Berlin(2009, 4, 15, 12, 0, 0)},  // across the change
      {Berlin(2008, 2, 29, 12, 0, 0), QV_TIME_STEP_YEAR, Berlin(2009, 3, 1, 12, 0, 0)},
      {Berlin(2037, 6, 1, 12, 0, 0), QV_TIME_STEP_YEAR, Berlin(2038, 6, 1, 12, 0, 0)},
      {Berlin(2037, 6, 1, 12, 0, 0), 2 * 365 * 86400, Berlin(2039, 6, 1, 12, 0, 0)},
      {Berlin(3000, 6, 1, 12, 0, 0), QV_TIME_STEP_YEAR, Berlin(3000, 6, 1, 12, 0, 0)},  // 3001 rejected
  };
  for (const auto& c : cases) EXPECT_EQ(c_TimeErhoehen(c.moment, c.step), c.expected) << c.moment << " " << c.step;
}

TEST_F(TimeFuncStep, SteppingBack) {
  struct Case {
    LONGLONG moment;
    DWORD step;
    LONGLONG expected;
  } cases[] = {
      {Berlin(2009, 3, 2, 0, 30, 0), 3600, Berlin(2009, 3, 1, 23, 30, 0)},
      {Berlin(2009, 3, 1, 0, 0, 0), 1, Berlin(2009, 2, 28, 23, 59, 59)},
      {Berlin(2009, 3, 1, 12, 0, 0), 172800, Berlin(2009, 2, 27, 12, 0, 0)},
      {Berlin(2008, 3, 1, 12, 0, 0), 86400, Berlin(2008, 2, 29, 12, 0, 0)},
      {Berlin(2009, 1, 15, 12, 0, 0), QV_TIME_STEP_MONTH, Berlin(2008, 12, 15, 12, 0, 0)},
      {Berlin(2009, 3, 31, 12, 0, 0), QV_TIME_STEP_MONTH, Berlin(2009, 3, 3, 12, 0, 0)},  // 31 February
      {Berlin(2009, 6, 1, 12, 0, 0), QV_TIME_STEP_YEAR, Berlin(2008, 6, 1, 12, 0, 0)},
      {Berlin(2009, 6, 1, 12, 0, 0), 0, Berlin(2009, 6, 1, 12, 0, 0)},
      {Berlin(2009, 6, 1, 12, 0, 0), 90061, Berlin(2009, 5, 31, 10, 58, 59)},  // 1 d 1 h 1 min 1 s
      // A day back onto the skipped hour lands an hour after it began.
      {Berlin(2026, 3, 30, 2, 30, 0), 86400, Berlin(2026, 3, 29, 3, 30, 0)},
      {Berlin(2026, 10, 26, 12, 0, 0), 86400, Berlin(2026, 10, 25, 12, 0, 0)},
      {Berlin(2040, 1, 1, 0, 0, 0), 1, Berlin(2039, 12, 31, 23, 59, 59)},
  };
  for (const auto& c : cases) EXPECT_EQ(c_TimeVerringern(c.moment, c.step), c.expected) << c.moment << " " << c.step;
}

TEST_F(TimeFuncStep, CurrentTimeWithMilliseconds) {
  const LONGLONG before = CTime::GetCurrentTime().GetTime();
  _timeb now;
  dos_Zeit_ftime(&now);
  const double current = c_timeGetCurrentTime(5);
  const LONGLONG after = CTime::GetCurrentTime().GetTime();
  EXPECT_GE(now.time, before);
  EXPECT_LE(now.time, after);
  EXPECT_LT(now.millitm, 1000);
  EXPECT_EQ(now.dstflag, CLTime(CTime(now.time)).GetDST());
  EXPECT_GE(current, before + 5.0);
  EXPECT_LE(current, after + 5.0);
  EXPECT_LT(c_timeGetTausendstel(), 1000u);
}

TEST_F(TimeFuncStep, StampsIntoRecords) {
  struct Case {
    SYSTEMTIME clock;  // UTC
    DWORD status;      // expected status word
  } cases[] = {
      {{2026, 1, 0, 15, 12, 0, 0, 0}, 0xEAAAAAAA},  // standard time: bit 30 set
      {{2026, 7, 0, 15, 12, 0, 0, 0}, 0xAAAAAAAA},  // DST: bit 30 cleared
      {{2040, 7, 0, 15, 12, 0, 0, 0}, 0xAAAAAAAA},
  };
  for (const auto& c : cases) {
    ClockScope clock(c.clock);
    const DWORD expectedSeconds = static_cast<DWORD>(LocalSeconds(c.clock.wYear, c.clock.wMonth, c.clock.wDay, 12, 0, 0));
    struct Layout {
      void (*stamp)(void*);
      std::size_t seconds, milli, status, size;
    } layouts[] = {{c_timeSetDrvTime, 20, 24, 28, 36}, {c_timeSetDPDrvTime, 8, 12, 16, 24}};
    for (const auto& layout : layouts) {
      BYTE record[36];
      memset(record, 0xAA, sizeof record);
      layout.stamp(record);
      const DWORD seconds = record[layout.seconds] | record[layout.seconds + 1] << 8 |
                            record[layout.seconds + 2] << 16 | static_cast<DWORD>(record[layout.seconds + 3]) << 24;
      EXPECT_GE(seconds, expectedSeconds);
      EXPECT_LE(seconds, expectedSeconds + 60);  // the clock runs on
      EXPECT_LT(record[layout.milli] | record[layout.milli + 1] << 8, 1000);
      const BYTE status[4] = {static_cast<BYTE>(c.status), static_cast<BYTE>(c.status >> 8),
                              static_cast<BYTE>(c.status >> 16), static_cast<BYTE>(c.status >> 24)};
      EXPECT_EQ(memcmp(record + layout.status, status, 4), 0) << c.clock.wYear << "-" << c.clock.wMonth;
      // Nothing else is touched.
      for (std::size_t i = 0; i < sizeof record; ++i) {
        const bool written = (i >= layout.seconds && i < layout.seconds + 4) || i == layout.milli ||
                             i == layout.milli + 1 || (i >= layout.status && i < layout.status + 4);
        if (!written) {
          EXPECT_EQ(record[i], 0xAA) << i;
        }
      }
    }
  }
}
