// The small shared services: the 16-bit key lookup and the calendar time.
#include <gtest/gtest.h>

#include <time.h>

#include "TimeZoneScope.h"
#include "vynor/Alarme/Dienste.h"

namespace {

// Exercises two stateless helpers, a map lookup that cuts its key to 16 bits and a SYSTEMTIME
// conversion that must agree with mktime.
TEST(Services, WordKeysAreLookedUpByTheirLow16Bits) {
  CMap<WORD, WORD, int, int> map;
  map.SetAt(5, 50);
  int value = 0;
  // 0x10005 & 0xFFFF is 5, so the entry stored under 5 is found.
  EXPECT_TRUE(LookupWordKey(map, 0x10005, value));
  EXPECT_EQ(value, 50);
  EXPECT_FALSE(LookupWordKey(map, 6, value));
}

TEST(Services, SystemTimesAreReadAsLocalTimeLikeTheCLibrary) {
  // Fixes the zone for the whole test, since mktime works in local time.
  const TimeZoneScope zone("Europe/Berlin");
  struct Case {
    WORD wYear, wMonth, wDay, wHour, wMinute, wSecond;
    // -1 leaves daylight saving to the library; 0 and 1 tell apart the two 02:30s of 31 October
    // 2010.
    int nDST;
  } cases[] = {{2009, 12, 20, 13, 45, 30, -1}, {2010, 7, 1, 0, 0, 0, -1}, {2010, 10, 31, 2, 30, 0, 0},
               {2010, 10, 31, 2, 30, 0, 1}, {1999, 2, 28, 23, 59, 59, 0}};
  for (const Case& c : cases) {
    SYSTEMTIME st{};
    st.wYear = c.wYear;
    st.wMonth = c.wMonth;
    st.wDay = c.wDay;
    st.wHour = c.wHour;
    st.wMinute = c.wMinute;
    st.wSecond = c.wSecond;
    // Must not round the result up to the next second.
    st.wMilliseconds = 999;
    struct tm tm{};
    // struct tm counts years from 1900 and months from 0: 2009-12 becomes 109 and 11.
    tm.tm_year = c.wYear - 1900;
    tm.tm_mon = c.wMonth - 1;
    tm.tm_mday = c.wDay;
    tm.tm_hour = c.wHour;
    tm.tm_min = c.wMinute;
    tm.tm_sec = c.wSecond;
    tm.tm_isdst = c.nDST;
    EXPECT_EQ(SystemTimeToTime64(st, c.nDST), static_cast<LONGLONG>(mktime(&tm))) << c.wYear << "-" << c.wMonth;
  }
  SYSTEMTIME old{};
  old.wYear = 1899;
  old.wMonth = 1;
  old.wDay = 1;
  EXPECT_EQ(SystemTimeToTime64(old, -1), 0);
  old.wYear = 1950;  // before the framework's time: no exception, 0
  EXPECT_EQ(SystemTimeToTime64(old, -1), 0);
}

}  // namespace
