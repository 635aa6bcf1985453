// CLTime: a moment on the local wall clock as 64-bit "local seconds" (seconds since
// 1970-01-01 00:00:00 of the local clock, days of 86400 seconds, no zone offset) with a flag
// that says whether the reading is daylight-saving time, so that the hour repeated when DST
// ends stays unambiguous. CTimeZoneInformation reads the platform's zone rule and works out,
// per year, the two transition readings on which every DST decision rests; the one global
// instance cTimeZone serves all CLTime values.
//
// A DST request (short) is -1 to let the rules decide, 0 for standard time, 1 or more for DST.
// B below is the rule's DST bias in seconds (-3600 for the usual hour); D(y) is the standard
// reading at which DST begins in year y, S(y) the DST reading at which it ends. In a zone of
// the southern hemisphere D(y) lies after S(y): DST runs over the turn of the year.
#pragma once

#include <mutex>

#include "platform/framework.h"
#include "platform/kernel_time.h"

class CLTime {
 public:
  CLTime() = default;
  CLTime(const CLTime& other) = default;
  const CLTime& operator=(const CLTime& other);
  // Local seconds; a negative request moves a reading of the skipped hour past it.
  CLTime(LONGLONG time, short nDST);
  CLTime(LONGLONG time, int nDST) : CLTime(time, static_cast<short>(nDST)) {}
  // A calendar reading; any request but 0 moves a reading of the skipped hour past it.
  CLTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, short nDST = -1);
  // As the calendar reading; milliseconds and day of week are ignored.
  CLTime(const SYSTEMTIME& st, short nDST = -1);
  // A platform UTC moment, flagged by the zone rule.
  CLTime(const CTime& time);
  virtual ~CLTime() = default;

  // The platform's local time.
  static CLTime GetCurrentTime();

  LONGLONG GetTime() const { return m_time; }
  short GetDST() const { return m_bDST ? 1 : 0; }
  LONGLONG GetDayTime() const;  // seconds since local midnight
  short GetYear() const { return GetYear(m_time); }
  short GetMonth() const;
  short GetDay() const;
  static short GetYear(LONGLONG time);
  short GetHour() const;
  short GetMinute() const;
  short GetSecond() const;
  short GetDayOfWeek() const;  // 1 = Sunday .. 7 = Saturday
  short GetDayOfYear() const;  // 0 for 1 January
  int GetAsSystemTime(SYSTEMTIME& st) const;
  // The platform UTC moment of the reading, converted by the platform with the request; time
  // 0, and a reading the platform cannot represent, give the platform time 0.
  CTime GetCTime(int nDST = -1);
  // The C library's strftime codes on the reading (the flag picks the zone name of %Z); an
  // empty string when the text would not fit 127 characters.
  CString Format(LPCTSTR pszFormat) const;
  CString Format(UINT nFormatID) const;

  // Moves the reading by exactly the span; only the flag follows the rules.
  void AddSeconds(const CTimeSpan& span, short nDST);
  void AddDays(int nDays, short nDST);
  void SetDayTime(LONGLONG daySeconds, short nDST);
  // Midnight of the value's day; the rules always decide the flag.
  void SetToMidnight(short nDST = -1);

  // Elapsed-time arithmetic: the result lies the span later (earlier), the clock moved by the
  // DST amount where the span crosses a change.
  CLTime operator+(CTimeSpan span) const;
  CLTime operator-(const CTimeSpan& span) const;
  CLTime operator-(LONGLONG seconds) const;
  const CLTime& operator+=(CTimeSpan span);
  const CLTime& operator-=(CTimeSpan span);
  // Differences and comparisons of the values in local standard time.
  CTimeSpan operator-(const CLTime& other) const;
  int operator==(const CLTime& other) const { return StandardKey() == other.StandardKey(); }
  int operator!=(const CLTime& other) const { return StandardKey() != other.StandardKey(); }
  int operator<(const CLTime& other) const { return StandardKey() < other.StandardKey(); }
  int operator<=(const CLTime& other) const { return StandardKey() <= other.StandardKey(); }
  int operator>(const CLTime& other) const { return StandardKey() > other.StandardKey(); }
  int operator>=(const CLTime& other) const { return StandardKey() >= other.StandardKey(); }

  // Gregorian calendar.
  static bool IsLeapYear(int nYear);
  static short DayWithinMonth(int nYear, int nMonth);  // 0 for a month outside 1..12
  static bool IsValidDay(int nYear, int nMonth, int nDay);
  // Julian day number (1970-01-01 is 2440588); a year up to 99 counts from 1900; 0 for a
  // day that does not exist.
  static DWORD JDay(int nYear, int nMonth, int nDay);
  static void Jul2Greg(const DWORD& jd, int& nYear, int& nMonth, int& nDay);

  // The rules for local seconds, in the year of the time or the year given.
  static int IsDST(LONGLONG time);
  static int IsDST(LONGLONG time, short nYear);
  // The reading does not exist: it lies in the hour skipped when DST begins.
  static bool IsIllegalHourWiSo(LONGLONG time);
  static bool IsIllegalHourWiSo(LONGLONG time, short nYear);
  // The reading occurs twice: it lies in the hour repeated when DST ends.
  static bool IsDoubleHourSoWi(LONGLONG time);
  static bool IsDoubleHourSoWi(LONGLONG time, short nYear);
  // The reading exists, and the request fits the rules or the reading is a doubled one.
  static bool IsValidTime(LONGLONG time, short nDST);

  // The long archive form (version 64, 64-bit time); loads either form.
  CArchive& Serialize64(CArchive& ar);

 protected:
  CLTime(LONGLONG time, bool bDST) : m_time(time), m_bDST(bDST) {}
  // Local seconds of a calendar reading, counted exactly in 64 bits; a day that JDay rejects
  // counts as day number 0.
  static LONGLONG CalcSeconds(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);

 private:
  friend class CTimeZoneInformation;
  friend CArchive& operator>>(CArchive& ar, CLTime& time);

  // The reading in local standard time.
  LONGLONG StandardKey() const;
  // The gap correction (when asked) and the flag for a new reading of year nYear.
  void SetReading(LONGLONG time, short nYear, bool bCorrectGap, short nDST);

  LONGLONG m_time = 0;
  bool m_bDST = false;
};

// The short archive form: BYTE version 0, BYTE flag, DWORD time. Times outside the 32-bit
// range are stored as its nearest end (0 or 4294967295).
CArchive& operator<<(CArchive& ar, CLTime time);
// Reads the short form whatever its version byte says.
CArchive& operator>>(CArchive& ar, CLTime& time);

// The old archive form of a CTime: one DWORD of UTC seconds (1970 to 2106-02-07 06:28:15);
// a moment outside that range is stored as its nearest end.
void QV_OldCTimeSerialize(CArchive& ar, CTime& time);

class CTimeZoneInformation {
 public:
  // Reads the platform's zone rule into the shared record; no transition cached.
  CTimeZoneInformation();
  // Copies the cached transitions; the rule is not read again.
  CTimeZoneInformation(const CTimeZoneInformation& other);
  CTimeZoneInformation& operator=(const CTimeZoneInformation& other);
  ~CTimeZoneInformation() = default;

  int GetBias() const;          // seconds; UTC = local standard time + bias
  int GetDaylightBias() const;  // seconds, B
  bool HasDST() const;

  // D(year) and S(year), cached per year; the reference holds until this instance is asked
  // for another year.
  const CLTime& GetDaylightTime(int nYear);
  const CLTime& GetStandardTime(int nYear);
  // The same set to midnight.
  CLTime GetDaylightDate(int nYear);
  CLTime GetStandardDate(int nYear);
  // The transitions as platform UTC moments.
  CTime GetDaylightTimeAsUTC(int nYear);
  CTime GetStandardTimeAsUTC(int nYear);

  // The rule as the platform last reported it, shared by all instances.
  static TIME_ZONE_INFORMATION m_TimeZoneInformation;

 private:
  friend class CLTime;
  struct Transitions {
    LONGLONG daylight;  // D
    LONGLONG standard;  // S
    LONGLONG bias;      // B
    LONGLONG utcBias;   // the zone's bias in seconds
  };

  // Both transitions of a year by value, for decisions that must not see another thread's
  // cache update.
  Transitions GetTransitions(int nYear);
  // Computes a transition into the cache under the lock.
  const CLTime& Transition(int nYear, bool bStandard);
  static void ReadPlatformRule();
  static std::mutex& Lock();

  WORD m_wStandardYear = 0;
  CLTime m_StandardTime;
  CLTime m_DaylightTime;
  WORD m_wDaylightYear = 0;
};

// The one instance that every DST decision of CLTime consults.
extern CTimeZoneInformation cTimeZone;
