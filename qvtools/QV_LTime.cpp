// CLTime, its DST rules and archive forms, and CTimeZoneInformation with cTimeZone.
#include "qvtools/QV_LTime.h"

#include <limits>
#include <string>

namespace {

constexpr LONGLONG kSecondsPerDay = 86400;
constexpr LONGLONG kUnixDay = 2440588;  // Julian day number of 1970-01-01
constexpr BYTE kLongFormVersion = 64;
// What the 32-bit archive forms can hold.
constexpr LONGLONG kMaxStored32 = std::numeric_limits<DWORD>::max();

// Division and remainder rounding towards minus infinity, so that a time before 1970 still
// has its hour, minute and second in range.
LONGLONG FloorDiv(LONGLONG a, LONGLONG b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }
LONGLONG FloorMod(LONGLONG a, LONGLONG b) { return a - FloorDiv(a, b) * b; }

DWORD Stored32(LONGLONG value) {
  return static_cast<DWORD>(value < 0 ? 0 : (value > kMaxStored32 ? kMaxStored32 : value));
}

// The calendar date of local seconds.
void CalendarDate(LONGLONG time, int& nYear, int& nMonth, int& nDay) {
  CLTime::Jul2Greg(static_cast<DWORD>(FloorDiv(time, kSecondsPerDay) + kUnixDay), nYear, nMonth, nDay);
}

// Whether a reading lies in DST given the year's transitions; DST runs over the turn of the
// year when it begins after it ends.
bool InDaylight(LONGLONG time, LONGLONG daylight, LONGLONG standard) {
  if (daylight <= standard) return daylight <= time && time < standard;
  return time >= daylight || time < standard;
}

// The day of month of the n-th (1..4, 5 = last) weekday (0 = Sunday) of a month.
int NthWeekday(int nYear, int nMonth, int nWeekday, int nOccurrence) {
  const int firstWeekday = static_cast<int>((CLTime::JDay(nYear, nMonth, 1) + 1) % 7);  // JD 0 was a Monday
  int day = 1 + (nWeekday - firstWeekday + 7) % 7 + (nOccurrence - 1) * 7;
  while (day > CLTime::DayWithinMonth(nYear, nMonth)) day -= 7;
  return day;
}

// The zone name for the flag, with '%' doubled so that it passes through a format.
std::u16string ZoneNameAsFormat(bool bDST) {
  TIME_ZONE_INFORMATION tzi;
  std::u16string out;
  if (GetTimeZoneInformation(&tzi) == TIME_ZONE_ID_INVALID) return out;
  const WCHAR* name = bDST ? tzi.DaylightName : tzi.StandardName;
  for (std::size_t i = 0; i < std::size(tzi.StandardName) && name[i]; ++i) {
    out += name[i];
    if (name[i] == u'%') out += u'%';
  }
  return out;
}

// The format with %Z and %z replaced by the zone name of the flag, the one code that depends
// on it.
std::u16string WithZoneName(LPCTSTR pszFormat, bool bDST) {
  std::u16string out;
  for (const char16_t* p = pszFormat; *p; ++p) {
    if (*p != u'%' || !p[1]) {
      out += *p;
      continue;
    }
    const char16_t* code = p[1] == u'#' && p[2] ? p + 2 : p + 1;
    if (*code == u'Z' || *code == u'z') {
      out += ZoneNameAsFormat(bDST);
    } else {
      out.append(p, code + 1);
    }
    p = code;
  }
  return out;
}

}  // namespace

// ---- CLTime: construction ----

const CLTime& CLTime::operator=(const CLTime& other) {
  m_time = other.m_time;
  m_bDST = other.m_bDST;
  return *this;
}

CLTime::CLTime(LONGLONG time, short nDST) { SetReading(time, GetYear(time), nDST < 0, nDST); }

CLTime::CLTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, short nDST) {
  SetReading(CalcSeconds(nYear, nMonth, nDay, nHour, nMin, nSec), static_cast<short>(nYear), nDST != 0, nDST);
}

CLTime::CLTime(const SYSTEMTIME& st, short nDST)
    : CLTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST) {}

CLTime::CLTime(const CTime& time) {
  const int year = time.GetYear();
  const LONGLONG utc = time.GetTime();
  m_bDST = InDaylight(utc, cTimeZone.GetDaylightTimeAsUTC(year).GetTime(),
                      cTimeZone.GetStandardTimeAsUTC(year).GetTime());
  m_time = utc - cTimeZone.GetBias() - (m_bDST ? cTimeZone.GetDaylightBias() : 0);
}

CLTime CLTime::GetCurrentTime() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return CLTime(st, -1);
}

void CLTime::SetReading(LONGLONG time, short nYear, bool bCorrectGap, short nDST) {
  if (bCorrectGap && IsIllegalHourWiSo(time, nYear)) {
    const CTimeZoneInformation::Transitions t = cTimeZone.GetTransitions(nYear);
    time = t.daylight - t.bias;
  }
  m_time = time;
  m_bDST = nDST < 0 ? IsDST(time, nYear) != 0 : nDST > 0;
}

// ---- CLTime: queries ----

LONGLONG CLTime::GetDayTime() const { return FloorMod(m_time, kSecondsPerDay); }

short CLTime::GetYear(LONGLONG time) {
  int year, month, day;
  CalendarDate(time, year, month, day);
  return static_cast<short>(year);
}

short CLTime::GetMonth() const {
  int year, month, day;
  CalendarDate(m_time, year, month, day);
  return static_cast<short>(month);
}

short CLTime::GetDay() const {
  int year, month, day;
  CalendarDate(m_time, year, month, day);
  return static_cast<short>(day);
}

short CLTime::GetHour() const { return static_cast<short>(GetDayTime() / 3600); }
short CLTime::GetMinute() const { return static_cast<short>(FloorMod(m_time, 3600) / 60); }
short CLTime::GetSecond() const { return static_cast<short>(FloorMod(m_time, 60)); }

short CLTime::GetDayOfWeek() const { return static_cast<short>(FloorMod(FloorDiv(m_time, kSecondsPerDay) + 4, 7) + 1); }

short CLTime::GetDayOfYear() const {
  return static_cast<short>(FloorDiv(m_time, kSecondsPerDay) - (static_cast<LONGLONG>(JDay(GetYear(), 1, 1)) - kUnixDay));
}

int CLTime::GetAsSystemTime(SYSTEMTIME& st) const {
  st.wYear = static_cast<WORD>(GetYear());
  st.wMonth = static_cast<WORD>(GetMonth());
  st.wDayOfWeek = static_cast<WORD>(GetDayOfWeek() - 1);
  st.wDay = static_cast<WORD>(GetDay());
  st.wHour = static_cast<WORD>(GetHour());
  st.wMinute = static_cast<WORD>(GetMinute());
  st.wSecond = static_cast<WORD>(GetSecond());
  st.wMilliseconds = 0;
  return TRUE;
}

CTime CLTime::GetCTime(int nDST) {
  if (m_time == 0) return CTime(0);
  try {
    return CTime(GetYear(), GetMonth(), GetDay(), GetHour(), GetMinute(), GetSecond(), nDST);
  } catch (CException* e) {
    e->Delete();
    return CTime(0);
  }
}

CString CLTime::Format(LPCTSTR pszFormat) const {
  if (!pszFormat) return CString();
  // The reading's calendar fields are those of the same count taken as UTC.
  const std::u16string format = WithZoneName(pszFormat, m_bDST);
  return CTime(m_time).FormatGmt(format.c_str());
}

CString CLTime::Format(UINT nFormatID) const {
  CString format;
  return format.LoadString(nFormatID) ? Format(format.GetString()) : CString();
}

// ---- CLTime: modifiers and arithmetic ----

void CLTime::AddSeconds(const CTimeSpan& span, short nDST) {
  m_time += span.GetTimeSpan();
  const short year = GetYear(m_time);
  if (IsIllegalHourWiSo(m_time, year)) {
    const CTimeZoneInformation::Transitions t = cTimeZone.GetTransitions(year);
    m_time = t.daylight - t.bias;
  }
  if (nDST < 0) {
    if (!IsDoubleHourSoWi(m_time, year)) m_bDST = IsDST(m_time, year) != 0;
  } else {
    m_bDST = nDST > 0;
  }
}

void CLTime::AddDays(int nDays, short nDST) {
  if (nDays != 0) AddSeconds(CTimeSpan(static_cast<LONGLONG>(nDays) * kSecondsPerDay), nDST);
}

void CLTime::SetDayTime(LONGLONG daySeconds, short nDST) {
  const LONGLONG time = m_time - FloorMod(m_time, kSecondsPerDay) + daySeconds;
  SetReading(time, GetYear(time), nDST != 0, nDST);
}

void CLTime::SetToMidnight(short) { SetDayTime(0, -1); }

CLTime CLTime::operator+(CTimeSpan span) const {
  // The result's reading in standard time tells unambiguously whether it lies in DST, which
  // in standard time runs from D up to S + B.
  const LONGLONG key = StandardKey() + span.GetTimeSpan();
  const CTimeZoneInformation::Transitions t = cTimeZone.GetTransitions(GetYear(key));
  const bool bDST = InDaylight(key, t.daylight, t.standard + t.bias);
  return CLTime(bDST ? key - t.bias : key, bDST);
}

CLTime CLTime::operator-(const CTimeSpan& span) const { return *this + CTimeSpan(-span.GetTimeSpan()); }
CLTime CLTime::operator-(LONGLONG seconds) const { return *this + CTimeSpan(-seconds); }

const CLTime& CLTime::operator+=(CTimeSpan span) { return *this = *this + span; }
const CLTime& CLTime::operator-=(CTimeSpan span) { return *this = *this - span; }

CTimeSpan CLTime::operator-(const CLTime& other) const { return StandardKey() - other.StandardKey(); }

LONGLONG CLTime::StandardKey() const { return m_time + (m_bDST ? cTimeZone.GetDaylightBias() : 0); }

// ---- CLTime: calendar ----

bool CLTime::IsLeapYear(int nYear) { return (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0; }

short CLTime::DayWithinMonth(int nYear, int nMonth) {
  static const short kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (nMonth < 1 || nMonth > 12) return 0;
  return nMonth == 2 && IsLeapYear(nYear) ? 29 : kDays[nMonth - 1];
}

bool CLTime::IsValidDay(int nYear, int nMonth, int nDay) { return nDay >= 1 && nDay <= DayWithinMonth(nYear, nMonth); }

DWORD CLTime::JDay(int nYear, int nMonth, int nDay) {
  LONGLONG year = nYear <= 99 ? nYear + 1900 : nYear;
  if (!IsValidDay(static_cast<int>(year), nMonth, nDay)) return 0;
  LONGLONG m;
  if (nMonth < 3) {
    m = nMonth + 9;
    --year;
  } else {
    m = nMonth - 3;
  }
  const LONGLONG c = year / 100;
  const LONGLONG ya = year - 100 * c;
  return static_cast<DWORD>((146097 * c) / 4 + (1461 * ya) / 4 + (153 * m + 2) / 5 + nDay + 1721119);
}

void CLTime::Jul2Greg(const DWORD& jd, int& nYear, int& nMonth, int& nDay) {
  LONGLONG j = 4 * (static_cast<LONGLONG>(jd) - 1721119) - 1;
  LONGLONG year = j / 146097;
  LONGLONG d = (j - 146097 * year) / 4;
  j = (4 * d + 3) / 1461;
  d = 4 * d + 3 - 1461 * j;
  d = (d + 4) / 4;
  LONGLONG month = (5 * d - 3) / 153;
  d = 5 * d - 3 - 153 * month;
  nDay = static_cast<int>((d + 5) / 5);
  year = 100 * year + j;
  if (month < 10) {
    month += 3;
  } else {
    month -= 9;
    ++year;
  }
  nYear = static_cast<int>(year);
  nMonth = static_cast<int>(month);
}

LONGLONG CLTime::CalcSeconds(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
  return (static_cast<LONGLONG>(JDay(nYear, nMonth, nDay)) - kUnixDay) * kSecondsPerDay +
         (static_cast<LONGLONG>(nHour) * 60 + nMin) * 60 + nSec;
}

// ---- CLTime: rules ----

int CLTime::IsDST(LONGLONG time) { return IsDST(time, GetYear(time)); }

int CLTime::IsDST(LONGLONG time, short nYear) {
  const CTimeZoneInformation::Transitions t = cTimeZone.GetTransitions(nYear);
  return InDaylight(time, t.daylight, t.standard) ? 1 : 0;
}

bool CLTime::IsIllegalHourWiSo(LONGLONG time) { return IsIllegalHourWiSo(time, GetYear(time)); }

bool CLTime::IsIllegalHourWiSo(LONGLONG time, short nYear) {
  const CTimeZoneInformation::Transitions t = cTimeZone.GetTransitions(nYear);
  return t.daylight <= time && time < t.daylight - t.bias;
}

bool CLTime::IsDoubleHourSoWi(LONGLONG time) { return IsDoubleHourSoWi(time, GetYear(time)); }

bool CLTime::IsDoubleHourSoWi(LONGLONG time, short nYear) {
  const CTimeZoneInformation::Transitions t = cTimeZone.GetTransitions(nYear);
  return t.standard + t.bias < time && time <= t.standard;
}

bool CLTime::IsValidTime(LONGLONG time, short nDST) {
  const CLTime ruled(time, static_cast<short>(-1));
  const short year = ruled.GetYear();
  if (IsIllegalHourWiSo(time, year)) return false;
  if (nDST == -1 || nDST == ruled.GetDST()) return true;
  return IsDoubleHourSoWi(time, year);
}

// ---- archive forms ----

CArchive& CLTime::Serialize64(CArchive& ar) {
  if (ar.IsStoring()) return ar << kLongFormVersion << static_cast<BYTE>(m_bDST ? 1 : 0) << m_time;
  BYTE version, flag;
  ar >> version >> flag;
  m_bDST = flag != 0;
  if (version < kLongFormVersion) {
    DWORD time;
    ar >> time;
    m_time = time;
  } else {
    ar >> m_time;
  }
  return ar;
}

CArchive& operator<<(CArchive& ar, CLTime time) {
  return ar << static_cast<BYTE>(0) << static_cast<BYTE>(time.GetDST()) << Stored32(time.GetTime());
}

CArchive& operator>>(CArchive& ar, CLTime& time) {
  BYTE version, flag;
  DWORD value;
  ar >> version >> flag >> value;
  time.m_time = value;
  time.m_bDST = flag != 0;
  return ar;
}

void QV_OldCTimeSerialize(CArchive& ar, CTime& time) {
  if (ar.IsStoring()) {
    ar << Stored32(time.GetTime());
  } else {
    DWORD value;
    ar >> value;
    time = CTime(static_cast<LONGLONG>(value));
  }
}

// ---- CTimeZoneInformation ----

TIME_ZONE_INFORMATION CTimeZoneInformation::m_TimeZoneInformation{};
CTimeZoneInformation cTimeZone;

std::mutex& CTimeZoneInformation::Lock() {
  static std::mutex lock;
  return lock;
}

void CTimeZoneInformation::ReadPlatformRule() { GetTimeZoneInformation(&m_TimeZoneInformation); }

CTimeZoneInformation::CTimeZoneInformation() {
  std::lock_guard<std::mutex> guard(Lock());
  ReadPlatformRule();
}

CTimeZoneInformation::CTimeZoneInformation(const CTimeZoneInformation& other) { *this = other; }

CTimeZoneInformation& CTimeZoneInformation::operator=(const CTimeZoneInformation& other) {
  if (this == &other) return *this;
  std::lock_guard<std::mutex> guard(Lock());
  m_wStandardYear = other.m_wStandardYear;
  m_StandardTime = other.m_StandardTime;
  m_DaylightTime = other.m_DaylightTime;
  m_wDaylightYear = other.m_wDaylightYear;
  return *this;
}

int CTimeZoneInformation::GetBias() const {
  std::lock_guard<std::mutex> guard(Lock());
  return m_TimeZoneInformation.Bias * 60;
}

int CTimeZoneInformation::GetDaylightBias() const {
  std::lock_guard<std::mutex> guard(Lock());
  return m_TimeZoneInformation.DaylightBias * 60;
}

bool CTimeZoneInformation::HasDST() const {
  std::lock_guard<std::mutex> guard(Lock());
  return m_TimeZoneInformation.DaylightDate.wMonth != 0;
}

const CLTime& CTimeZoneInformation::Transition(int nYear, bool bStandard) {
  // A zone read without DST may have gained it since: read the rule again.
  if (m_TimeZoneInformation.StandardDate.wMonth == 0) ReadPlatformRule();
  WORD& cachedYear = bStandard ? m_wStandardYear : m_wDaylightYear;
  CLTime& transition = bStandard ? m_StandardTime : m_DaylightTime;
  if (m_TimeZoneInformation.StandardDate.wMonth == 0) {
    // No DST: both transitions the same reading, so no reading is DST, skipped or doubled.
    transition = CLTime(kSecondsPerDay, static_cast<short>(0));
    cachedYear = 0;
    return transition;
  }
  if (nYear != 0 && cachedYear == nYear) return transition;  // 0 marks an empty cache
  cachedYear = static_cast<WORD>(nYear);
  const SYSTEMTIME& date = bStandard ? m_TimeZoneInformation.StandardDate : m_TimeZoneInformation.DaylightDate;
  const int year = date.wYear != 0 ? date.wYear : nYear;
  const int day = date.wYear != 0 ? date.wDay : NthWeekday(nYear, date.wMonth, date.wDayOfWeek, date.wDay);
  // The standard transition is a DST reading, the daylight transition a standard one.
  transition = CLTime(CLTime::CalcSeconds(year, date.wMonth, day, date.wHour, date.wMinute, date.wSecond),
                      static_cast<short>(bStandard ? 1 : 0));
  return transition;
}

const CLTime& CTimeZoneInformation::GetDaylightTime(int nYear) {
  std::lock_guard<std::mutex> guard(Lock());
  return Transition(nYear, false);
}

const CLTime& CTimeZoneInformation::GetStandardTime(int nYear) {
  std::lock_guard<std::mutex> guard(Lock());
  return Transition(nYear, true);
}

CTimeZoneInformation::Transitions CTimeZoneInformation::GetTransitions(int nYear) {
  std::lock_guard<std::mutex> guard(Lock());
  const LONGLONG daylight = Transition(nYear, false).GetTime();
  const LONGLONG standard = Transition(nYear, true).GetTime();
  return Transitions{daylight, standard, m_TimeZoneInformation.DaylightBias * 60LL, m_TimeZoneInformation.Bias * 60LL};
}

CLTime CTimeZoneInformation::GetDaylightDate(int nYear) {
  CLTime date = GetDaylightTime(nYear);
  date.SetToMidnight();
  return date;
}

CLTime CTimeZoneInformation::GetStandardDate(int nYear) {
  CLTime date = GetStandardTime(nYear);
  date.SetToMidnight();
  return date;
}

CTime CTimeZoneInformation::GetDaylightTimeAsUTC(int nYear) {
  const Transitions t = GetTransitions(nYear);
  return CTime(t.daylight + t.utcBias);
}

CTime CTimeZoneInformation::GetStandardTimeAsUTC(int nYear) {
  const Transitions t = GetTransitions(nYear);
  return CTime(t.standard + t.utcBias + t.bias);
}
