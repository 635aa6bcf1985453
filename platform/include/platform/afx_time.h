// CTime (a moment: 64-bit seconds since 1970-01-01 00:00:00 UTC) and CTimeSpan (a signed
// 64-bit count of seconds). Calendar fields of a CTime are the local wall clock unless the
// member says Gmt; local time follows the system's time zone rule (SetTimeZoneInformation).
#pragma once

#include <ctime>

#include "platform/afx_string.h"
#include "platform/types.h"

class CArchive;

class CTimeSpan {
 public:
  CTimeSpan() = default;
  CTimeSpan(LONGLONG time) : m_timeSpan(time) {}
  CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs);

  LONGLONG GetDays() const { return m_timeSpan / (24 * 3600); }
  LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
  LONG GetHours() const { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
  LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
  LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
  LONGLONG GetTotalSeconds() const { return m_timeSpan; }
  LONG GetSeconds() const { return static_cast<LONG>(GetTotalSeconds() - GetTotalMinutes() * 60); }
  LONGLONG GetTimeSpan() const { return m_timeSpan; }

  CTimeSpan operator+(CTimeSpan span) const { return m_timeSpan + span.m_timeSpan; }
  CTimeSpan operator-(CTimeSpan span) const { return m_timeSpan - span.m_timeSpan; }
  CTimeSpan& operator+=(CTimeSpan span) {
    m_timeSpan += span.m_timeSpan;
    return *this;
  }
  CTimeSpan& operator-=(CTimeSpan span) {
    m_timeSpan -= span.m_timeSpan;
    return *this;
  }
  auto operator<=>(const CTimeSpan&) const = default;

  // %D days, %H hours, %M minutes, %S seconds (two digits each but the days), %% a percent
  // sign; any other code is left out.
  CString Format(LPCTSTR pszFormat) const;
  CString Format(UINT nFormatID) const;

 private:
  LONGLONG m_timeSpan = 0;
};

class CTime {
 public:
  // The current moment from the system clock (with the process's clock offset).
  static CTime GetCurrentTime();

  CTime() = default;
  CTime(LONGLONG time) : m_time(time) {}
  // A local wall-clock reading. nDST: -1 lets the time zone rule decide (the repeated hour
  // counts as daylight-saving time), 0 reads it as standard time, 1 as daylight-saving time.
  // A day beyond the month's end carries into the next month, as mktime does. A field out
  // of its range (year from 1900, month 1..12, day 1..31, hour 0..23, minute and second
  // 0..59), or a moment before 1970 or after 3000, throws CInvalidArgException.
  CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
  // Local time; a year before 1900 gives the time 0.
  CTime(const SYSTEMTIME& st, int nDST = -1);
  // A UTC file time, taken through the local wall clock (and nDST) as the framework does.
  CTime(const FILETIME& ft, int nDST = -1);

  CTime& operator=(LONGLONG time) {
    m_time = time;
    return *this;
  }
  CTime& operator+=(CTimeSpan span) {
    m_time += span.GetTimeSpan();
    return *this;
  }
  CTime& operator-=(CTimeSpan span) {
    m_time -= span.GetTimeSpan();
    return *this;
  }
  CTimeSpan operator-(CTime time) const { return m_time - time.m_time; }
  CTime operator-(CTimeSpan span) const { return m_time - span.GetTimeSpan(); }
  CTime operator+(CTimeSpan span) const { return m_time + span.GetTimeSpan(); }
  auto operator<=>(const CTime&) const = default;

  LONGLONG GetTime() const { return m_time; }
  // The calendar fields; null for a time before 1970 or after 3000 (the getters then give 0
  // for the date fields and -1 for the time fields).
  struct tm* GetGmtTm(struct tm* ptm) const;
  struct tm* GetLocalTm(struct tm* ptm) const;
  // Local time, milliseconds 0.
  bool GetAsSystemTime(SYSTEMTIME& st) const;

  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday

  // strftime codes of the "C" locale: %a %A %b %B %c %d %H %I %j %m %M %p %S %U %w %W %x %X
  // %y %Y %z %Z %%, with '#' for the long %c and %x and for numbers without leading zeros.
  // An unknown code, a text of 128 characters or more, or a time out of range gives an
  // empty string; so does a format string id that does not load.
  CString Format(LPCTSTR pszFormat) const;
  CString Format(UINT nFormatID) const;
  CString FormatGmt(LPCTSTR pszFormat) const;
  CString FormatGmt(UINT nFormatID) const;

 private:
  LONGLONG m_time = 0;
};

// The archive form of both: the signed 64-bit count of seconds, little-endian.
CArchive& operator<<(CArchive& ar, CTime time);
CArchive& operator>>(CArchive& ar, CTime& rtime);
CArchive& operator<<(CArchive& ar, CTimeSpan span);
CArchive& operator>>(CArchive& ar, CTimeSpan& rspan);
