// The time stamps of dos_Zeit_ftime and of a value's driver time against the stamp that the
// system clock's 100-ns count gives, around the second, minute, day, year and daylight-saving
// boundaries of several zones.
#include <gtest/gtest.h>

#include "TimeZoneScope.h"
#include "platform/kernel.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/W.h"

namespace {

constexpr LONGLONG kEpochTicks = 116444736000000000;  // FILETIME of 1970-01-01
constexpr LONGLONG kAround = 20000;                   // 2 ms on either side of an instant

LONGLONG Ticks(const FILETIME& ft) { return static_cast<LONGLONG>(vyn::FileTimeToUInt64(ft)); }

// The stamp of a count: its milliseconds since 1970 cut toward zero, and the DST state of its
// second in the current zone.
_timeb StampOf(LONGLONG ticks) {
  const LONGLONG milliseconds = (ticks - kEpochTicks) / 10000;
  _timeb stamp;
  stamp.time = static_cast<DWORD>(milliseconds / 1000);
  stamp.millitm = static_cast<WORD>(milliseconds % 1000);
  stamp.dstflag = static_cast<SHORT>(CLTime(CTime(milliseconds / 1000)).GetDST());
  return stamp;
}

// Takes both stamps between two readings of the clock. When the readings give the same stamp,
// both stamps must be that one; the first reading's count is given back, or -1 when the
// readings differ.
LONGLONG CheckStamps() {
  FILETIME before, after;
  _timeb stamp;
  W value;
  GetSystemTimeAsFileTime(&before);
  dos_Zeit_ftime(&stamp);
  value.SetDrvTime();
  GetSystemTimeAsFileTime(&after);
  const _timeb first = StampOf(Ticks(before)), last = StampOf(Ticks(after));
  if (first.time != last.time || first.millitm != last.millitm) return -1;
  EXPECT_EQ(stamp.time, first.time);
  EXPECT_EQ(stamp.millitm, first.millitm) << first.time;
  EXPECT_EQ(stamp.dstflag, first.dstflag) << first.time;
  EXPECT_EQ(value.GetTimeSek(), first.time);
  EXPECT_EQ(value.GetTimeMilliSek(), first.millitm) << first.time;
  EXPECT_EQ((value.GetStatus() & QV_STATUS_NO_DST) != 0, first.dstflag == 0) << first.time;
  return Ticks(before);
}

// Puts the process's clock back after a test moved it.
class TimeFuncStamp : public ::testing::Test {
 protected:
  ~TimeFuncStamp() override { vyn::ResetClockOffset(); }
};

TEST_F(TimeFuncStamp, StampsAroundBoundariesAreTheClocksCountCut) {
  struct Case {
    const char* zone;
    SYSTEMTIME utc;  // the instant
  } cases[] = {
      {"Europe/Berlin", {2026, 1, 0, 15, 12, 0, 7, 0}},     // a second
      {"Europe/Berlin", {2026, 1, 0, 15, 12, 1, 0, 0}},     // a minute
      {"Europe/Berlin", {2026, 1, 0, 15, 23, 0, 0, 0}},     // local midnight
      {"Europe/Berlin", {2026, 12, 0, 31, 23, 0, 0, 0}},    // the local new year
      {"Europe/Berlin", {2027, 1, 0, 1, 0, 0, 0, 0}},       // the new year in UTC
      {"Europe/Berlin", {2027, 3, 0, 28, 1, 0, 0, 0}},      // into daylight saving
      {"Europe/Berlin", {2027, 10, 0, 31, 1, 0, 0, 0}},     // out of it
      {"America/New_York", {2027, 3, 0, 14, 7, 0, 0, 0}},   // into daylight saving
      {"America/New_York", {2028, 2, 0, 29, 5, 0, 0, 0}},   // local midnight of a leap day
      {"Australia/Sydney", {2027, 4, 0, 3, 16, 0, 0, 0}},   // out of daylight saving, southern
      {"Australia/Sydney", {2027, 10, 0, 2, 16, 0, 0, 0}},  // into it
      {"UTC", {2038, 1, 0, 19, 3, 14, 8, 0}},               // past 2^31 seconds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone);
    TimeZoneScope zone(c.zone);
    FILETIME instant;
    ASSERT_TRUE(SystemTimeToFileTime(&c.utc, &instant));
    // Stamps from 2 ms before the instant to 2 ms after it, again when the thread was held up
    // so long that none came before or none after.
    bool bothSides = false;
    for (int attempt = 0; attempt < 20 && !bothSides; ++attempt) {
      const FILETIME start = vyn::UInt64ToFileTime(static_cast<ULONGLONG>(Ticks(instant) - kAround));
      SYSTEMTIME fields;
      ASSERT_TRUE(FileTimeToSystemTime(&start, &fields));
      ASSERT_TRUE(SetSystemTime(&fields));
      int nBefore = 0, nAfter = 0;
      for (LONGLONG at = Ticks(start); at < Ticks(instant) + kAround;) {
        const LONGLONG checked = CheckStamps();
        if (checked < 0) continue;
        at = checked;
        ++(at < Ticks(instant) ? nBefore : nAfter);
      }
      bothSides = nBefore > 0 && nAfter > 0;
    }
    EXPECT_TRUE(bothSides);
  }
}

TEST_F(TimeFuncStamp, StampsOnTheMachinesOwnClockAreItsCountCut) {
  TimeZoneScope zone("Europe/Berlin");
  int nChecked = 0;
  for (int n = 0; n < 5000; ++n) nChecked += CheckStamps() >= 0 ? 1 : 0;
  EXPECT_GT(nChecked, 0);
}

}  // namespace
