// C time functions for platform moments (seconds since 1970-01-01 00:00:00 UTC): local
// calendar fields and fixed-width texts, parsing of date and time texts, rounding and
// stepping by calendar units, and time stamps with milliseconds. Local time is the
// platform's; the DST state reported is the one CLTime works out for the moment.
//
// Functions that build a moment from calendar fields return 0 for fields or a moment the
// platform's CTime rejects (a month 13, a day 45, a moment before 1970 or after 3000).
#pragma once

#include "platform/types.h"

// The current time with milliseconds, as dos_Zeit_ftime fills it.
struct _timeb {
  DWORD time;    // seconds since 1970-01-01 00:00:00 UTC (good until 2106)
  WORD millitm;  // 0..999
  SHORT dstflag;  // 1 when the moment is DST in local time
};

// Step codes of the rounding and stepping functions; any other value is a number of seconds.
inline constexpr DWORD QV_TIME_STEP_DAY = 86400;  // rounding only
inline constexpr DWORD QV_TIME_STEP_MONTH = 0xFFFFFFFE;
inline constexpr DWORD QV_TIME_STEP_YEAR = 0xFFFFFFFF;

extern "C" {

BOOL c_timeChk_if_schaltjahr(int nYear);

// Fills the local fields (milliseconds 0) and returns the DST state, 1 or 0; -1 with the
// record zeroed when the moment has no local reading.
int dos_ZeitLocalTime(LONGLONG moment, SYSTEMTIME* pSt);
void dos_Zeit_ftime(_timeb* pTimeb);
// Milliseconds within the current second, measured from the first second boundary seen.
DWORD c_timeGetTausendstel();
// The current moment's low 32 bits plus the addend.
double c_timeGetCurrentTime(DWORD dwAddend);

// The moment of a local reading, DST worked out by the platform. The first argument is not
// read.
LONGLONG c_timeGet_Date_Time(const void* pUnused, int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
// Date text "YYYY?MM?DD" and time text "hh?mm?ss[?mmm]" (any separators); 0 when a text is
// too short or the reading is rejected. The milliseconds after the seconds go to pMilli.
double c_timeGetFTimefromString(const void* pContext, LPCTSTR pszDate, LPCTSTR pszTime, LONG* pMilli);

// "hhmmss" with the separator between the fields (0 = none) and, for nMilli >= 0, the
// separator and three digits of milliseconds. -1 = now. An empty text when the moment has no
// local reading. Always TRUE.
BOOL c_timeGetTime(LONG moment, SHORT nMilli, LPTSTR pszBuffer, TCHAR cSeparator);
// "YYYY-MM-DD" with the given separator (0 = none).
BOOL c_timeGetJulianDate(LONG moment, LPTSTR pszBuffer, TCHAR cSeparator);

// Seconds of the local month containing the moment; 0 when it has no local reading.
DWORD c_TimeMonatsSek(const void* pUnused, LONGLONG moment);
// Rounds down in local time: to the day, month or year, or field by field to the parts of a
// step of seconds. The first argument is not read.
LONGLONG c_TimeRunden(const void* pUnused, LONGLONG moment, DWORD dwStep);
// One step later; never earlier than the moment except for the month step.
LONGLONG c_TimeErhoehen(LONGLONG moment, DWORD dwStep);
// One step earlier; never later than the moment.
LONGLONG c_TimeVerringern(LONGLONG moment, DWORD dwStep);

// Stamp the current time into a raw value record (seconds at byte 20, milliseconds at 24,
// status at 28) or a raw data-point record (8, 12, 16); status bit 30 marks standard time.
void c_timeSetDrvTime(void* pRecord);
void c_timeSetDPDrvTime(void* pRecord);
// The moment's local date in the locale's short date format (buffer of at least 20
// characters), its time of day in the locale's time format (at least 16), and both with a
// space between (at least 36). Each returns the text's length; 0, with an empty text, when
// the moment has no local reading.
int c_TimeDatum(TCHAR* pszBuffer, LONGLONG moment);
int c_TimeZeit(TCHAR* pszBuffer, LONGLONG moment);
int c_TimeDatumZeit(TCHAR* pszBuffer, LONGLONG moment);
}
