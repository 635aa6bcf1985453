// The C time functions on platform moments.
#include "qvtools/QV_TimeFunctions.h"

#include <string>

#include "platform/framework.h"
#include "platform/kernel.h"
#include "platform/kernel_clock.h"
#include "platform/wstring.h"
#include "qvtools/QV_LTime.h"

namespace {

constexpr DWORD kStandardTimeBit = 0x40000000;

// Local fields of a moment; false when the platform has no local reading for it.
bool LocalFields(LONGLONG moment, SYSTEMTIME& st) { return CTime(moment).GetAsSystemTime(st); }

// The moment of local fields through the platform's system-time conversion; 0 for fields or
// a moment it rejects, as for a year before 1900.
LONGLONG MomentOf(const SYSTEMTIME& st, int nDST) {
  try {
    return CTime(st, nDST).GetTime();
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
}

bool SameReading(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
         a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

// The decimal number of count characters from text + from, as the C library reads it.
int NumberAt(LPCTSTR text, std::size_t from, std::size_t count) {
  return _wtoi(std::u16string(text + from, count).c_str());
}

void AppendDigits(std::u16string& out, int value, int width) {
  char16_t digits[16];
  _itow(value, digits, 10);
  for (int n = static_cast<int>(wcslen(digits)); n < width; ++n) out += u'0';
  out += digits;
}

void AppendSeparator(std::u16string& out, TCHAR cSeparator) {
  if (cSeparator) out += cSeparator;
}

void CopyOut(const std::u16string& text, LPTSTR pszBuffer) {
  text.copy(pszBuffer, text.size());
  pszBuffer[text.size()] = 0;
}

SYSTEMTIME LocalFieldsOrNow(LONG moment, bool& ok) {
  SYSTEMTIME st{};
  ok = LocalFields(moment == -1 ? CTime::GetCurrentTime().GetTime() : moment, st);
  return st;
}

// Moves the fields to the previous month, December of the year before after January.
void PreviousMonth(int& nYear, int& nMonth) {
  if (--nMonth < 1) {
    nMonth = 12;
    --nYear;
  }
}

void PutLE(BYTE* at, DWORD value, int bytes) {
  for (int i = 0; i < bytes; ++i) at[i] = static_cast<BYTE>(value >> (8 * i));
}

DWORD GetLE32(const BYTE* at) {
  return static_cast<DWORD>(at[0]) | static_cast<DWORD>(at[1]) << 8 | static_cast<DWORD>(at[2]) << 16 |
         static_cast<DWORD>(at[3]) << 24;
}

void StampRecord(BYTE* record, std::size_t seconds, std::size_t milliseconds, std::size_t status) {
  _timeb now;
  dos_Zeit_ftime(&now);
  PutLE(record + seconds, now.time, 4);
  PutLE(record + milliseconds, now.millitm, 2);
  DWORD word = GetLE32(record + status);
  word = now.dstflag ? word & ~kStandardTimeBit : word | kStandardTimeBit;
  PutLE(record + status, word, 4);
}

// The daylight flag of a second. Stamping runs many times a second (a driver stamps every
// value), so each thread keeps the flag of the last second it stamped while the zone's rule
// stands; initial-exec, so that a stamp reads it without a call.
short DaylightFlag(LONGLONG seconds) {
  struct Stamped {
    LONGLONG seconds = -1;
    DWORD generation = 0;
    short dstflag = 0;
  };
  thread_local Stamped last __attribute__((tls_model("initial-exec")));
  const DWORD generation = vyn::TimeZoneGeneration();
  if (last.seconds != seconds || last.generation != generation) {
    last.dstflag = CLTime(CTime(seconds)).GetDST();
    last.seconds = seconds;
    last.generation = generation;
  }
  return last.dstflag;
}

}  // namespace

extern "C" {

BOOL c_timeChk_if_schaltjahr(int nYear) { return CLTime::IsLeapYear(nYear) ? TRUE : FALSE; }

int dos_ZeitLocalTime(LONGLONG moment, SYSTEMTIME* pSt) {
  if (!LocalFields(moment, *pSt)) {
    *pSt = SYSTEMTIME{};
    return -1;
  }
  return CLTime(CTime(moment)).GetDST();
}

void dos_Zeit_ftime(_timeb* pTimeb) {
  const vyn::ClockMilliseconds now = vyn::ReadClockMilliseconds();
  pTimeb->millitm = static_cast<WORD>(now.nMilliseconds);
  pTimeb->time = static_cast<DWORD>(now.llSeconds);
  pTimeb->dstflag = DaylightFlag(now.llSeconds);
}

DWORD c_timeGetTausendstel() {
  // The tick count at the first second boundary after the first call.
  static const DWORD base = [] {
    const LONGLONG start = CTime::GetCurrentTime().GetTime();
    while (CTime::GetCurrentTime().GetTime() == start) Sleep(0);
    return GetTickCount();
  }();
  return (GetTickCount() - base) % 1000;
}

double c_timeGetCurrentTime(DWORD dwAddend) {
  return static_cast<double>(static_cast<DWORD>(CTime::GetCurrentTime().GetTime())) + dwAddend;
}

LONGLONG c_timeGet_Date_Time(const void*, int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
  try {
    return CTime(nYear, nMonth, nDay, nHour, nMin, nSec, -1).GetTime();
  } catch (CException* e) {
    e->Delete();
    return 0;
  }
}

double c_timeGetFTimefromString(const void* pContext, LPCTSTR pszDate, LPCTSTR pszTime, LONG* pMilli) {
  if (wcslen(pszDate) < 10) return 0;
  const int year = NumberAt(pszDate, 0, 4), month = NumberAt(pszDate, 5, 2), day = NumberAt(pszDate, 8, 2);
  const std::size_t timeLength = wcslen(pszTime);
  if (timeLength < 8) return 0;
  const int hour = NumberAt(pszTime, 0, 2), minute = NumberAt(pszTime, 3, 2), second = NumberAt(pszTime, 6, 2);
  if (timeLength > 8 && pMilli) *pMilli = _wtoi(pszTime + 9);
  return static_cast<double>(c_timeGet_Date_Time(pContext, year, month, day, hour, minute, second));
}

BOOL c_timeGetTime(LONG moment, SHORT nMilli, LPTSTR pszBuffer, TCHAR cSeparator) {
  bool ok;
  const SYSTEMTIME st = LocalFieldsOrNow(moment, ok);
  std::u16string text;
  if (ok) {
    AppendDigits(text, st.wHour, 2);
    AppendSeparator(text, cSeparator);
    AppendDigits(text, st.wMinute, 2);
    AppendSeparator(text, cSeparator);
    AppendDigits(text, st.wSecond, 2);
    if (nMilli >= 0) {
      AppendSeparator(text, cSeparator);
      AppendDigits(text, nMilli, 3);
    }
  }
  CopyOut(text, pszBuffer);
  return TRUE;
}

BOOL c_timeGetJulianDate(LONG moment, LPTSTR pszBuffer, TCHAR cSeparator) {
  bool ok;
  const SYSTEMTIME st = LocalFieldsOrNow(moment, ok);
  std::u16string text;
  if (ok) {
    AppendDigits(text, st.wYear, 1);
    AppendSeparator(text, cSeparator);
    AppendDigits(text, st.wMonth, 2);
    AppendSeparator(text, cSeparator);
    AppendDigits(text, st.wDay, 2);
  }
  CopyOut(text, pszBuffer);
  return TRUE;
}

DWORD c_TimeMonatsSek(const void*, LONGLONG moment) {
  SYSTEMTIME st;
  dos_ZeitLocalTime(moment, &st);
  return static_cast<DWORD>(CLTime::DayWithinMonth(st.wYear, st.wMonth)) * 86400;
}

LONGLONG c_TimeRunden(const void*, LONGLONG moment, DWORD dwStep) {
  SYSTEMTIME st;
  const int dst = dos_ZeitLocalTime(moment, &st);
  if (dwStep == QV_TIME_STEP_DAY || dwStep == QV_TIME_STEP_MONTH || dwStep == QV_TIME_STEP_YEAR) {
    st.wHour = st.wMinute = st.wSecond = 0;
    if (dwStep != QV_TIME_STEP_DAY) st.wDay = 1;
    if (dwStep == QV_TIME_STEP_YEAR) st.wMonth = 1;
  } else {
    const WORD parts[] = {static_cast<WORD>(dwStep % 60), static_cast<WORD>(dwStep / 60 % 60),
                          static_cast<WORD>(dwStep / 3600 % 24)};
    WORD* fields[] = {&st.wSecond, &st.wMinute, &st.wHour};
    for (int i = 0; i < 3; ++i) {
      if (parts[i]) *fields[i] = static_cast<WORD>(*fields[i] - *fields[i] % parts[i]);
    }
  }
  // The kept DST state tells the two passes of the doubled hour apart; where it does not fit
  // the rounded reading (a summer moment rounded to 1 January), the rules decide.
  const LONGLONG result = MomentOf(st, dst);
  SYSTEMTIME got;
  if (dst >= 0 && !(LocalFields(result, got) && SameReading(got, st))) return MomentOf(st, -1);
  return result;
}

LONGLONG c_TimeErhoehen(LONGLONG moment, DWORD dwStep) {
  if (dwStep == 0) return moment;
  LONGLONG result;
  if (dwStep == QV_TIME_STEP_MONTH || dwStep == QV_TIME_STEP_YEAR) {
    SYSTEMTIME st;
    dos_ZeitLocalTime(moment, &st);
    if (dwStep == QV_TIME_STEP_YEAR) {
      ++st.wYear;
    } else if (++st.wMonth > 12) {
      st.wMonth = 1;
      ++st.wYear;
    }
    result = MomentOf(st, -1);
    if (dwStep == QV_TIME_STEP_MONTH) return result;
  } else {
    result = moment + dwStep;
  }
  return result >= moment ? result : moment;
}

LONGLONG c_TimeVerringern(LONGLONG moment, DWORD dwStep) {
  if (dwStep == 0) return moment;
  SYSTEMTIME st;
  dos_ZeitLocalTime(moment, &st);
  int year = st.wYear, month = st.wMonth, day = st.wDay, hour = st.wHour, minute = st.wMinute,
      second = st.wSecond;
  if (dwStep == QV_TIME_STEP_MONTH) {
    PreviousMonth(year, month);
  } else if (dwStep == QV_TIME_STEP_YEAR) {
    --year;
  } else {
    second -= static_cast<int>(dwStep % 60);
    minute -= static_cast<int>(dwStep / 60 % 60);
    hour -= static_cast<int>(dwStep / 3600 % 24);
    day -= static_cast<int>(dwStep / 86400);
    if (second < 0) {
      second += 60;
      --minute;
    }
    if (minute < 0) {
      minute += 60;
      --hour;
    }
    if (hour < 0) {
      hour += 24;
      --day;
    }
    while (day < 1) {
      PreviousMonth(year, month);
      day += CLTime::DayWithinMonth(year, month);
    }
  }
  const SYSTEMTIME fields{static_cast<WORD>(year), static_cast<WORD>(month), 0, static_cast<WORD>(day),
                          static_cast<WORD>(hour), static_cast<WORD>(minute), static_cast<WORD>(second), 0};
  LONGLONG result = MomentOf(fields, -1);
  SYSTEMTIME got;
  if (dwStep > 3600 && LocalFields(result, got)) {
    // A reading in the hour skipped when DST begins comes back an hour off: take it back.
    if (got.wHour == (hour + 1) % 24) {
      result -= 3600;
    } else if (got.wHour == (hour + 23) % 24) {
      result += 3600;
    }
  }
  return result <= moment ? result : moment;
}

void c_timeSetDrvTime(void* pRecord) { StampRecord(static_cast<BYTE*>(pRecord), 20, 24, 28); }

void c_timeSetDPDrvTime(void* pRecord) { StampRecord(static_cast<BYTE*>(pRecord), 8, 12, 16); }
}

namespace {

constexpr int kDateChars = 20;  // with the terminator
constexpr int kTimeChars = 16;

// The length of what a platform text function wrote (its result counts the terminator).
int TextLength(int nWritten, TCHAR* pszBuffer) {
  if (nWritten > 0) return nWritten - 1;
  pszBuffer[0] = 0;
  return 0;
}

}  // namespace

int c_TimeDatum(TCHAR* pszBuffer, LONGLONG moment) {
  SYSTEMTIME st;
  TCHAR szFormat[kDateChars];
  if (!LocalFields(moment, st) ||
      !GetLocaleInfo(LOCALE_SYSTEM_DEFAULT, LOCALE_SSHORTDATE, szFormat, kDateChars))
    return TextLength(0, pszBuffer);
  st.wMilliseconds = 0;
  return TextLength(GetDateFormat(LOCALE_SYSTEM_DEFAULT, 0, &st, szFormat, pszBuffer, kDateChars), pszBuffer);
}

int c_TimeZeit(TCHAR* pszBuffer, LONGLONG moment) {
  SYSTEMTIME st;
  if (!LocalFields(moment, st)) return TextLength(0, pszBuffer);
  st.wMilliseconds = 0;
  return TextLength(GetTimeFormat(LOCALE_USER_DEFAULT, 0, &st, nullptr, pszBuffer, kTimeChars), pszBuffer);
}

int c_TimeDatumZeit(TCHAR* pszBuffer, LONGLONG moment) {
  const int nDate = c_TimeDatum(pszBuffer, moment);
  if (nDate == 0) return 0;
  pszBuffer[nDate] = u' ';
  const int nTime = c_TimeZeit(pszBuffer + nDate + 1, moment);
  if (nTime == 0) {
    pszBuffer[0] = 0;
    return 0;
  }
  return nDate + 1 + nTime;
}
