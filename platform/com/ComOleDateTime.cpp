// COleDateTime and COleDateTimeSpan over OLE dates.
#include <cmath>

#include "OleDate.h"
#include "platform/com_olevariant.h"
#include "platform/kernel_time.h"

namespace {

// OLE dates before day 0 count their fraction forward from the day's midnight (-1.25 is
// 1899-12-29 06:00); arithmetic and comparison work on the continuous time line.
double ToLinear(DATE date) {
  // For -1.25 the day is -1 and the fraction -0.25, which gives -0.75: a quarter of a day after
  // day -1 began.
  if (date >= 0) return date;
  const double day = std::ceil(date);
  return day - (date - day);
}

// The inverse of ToLinear: -0.75 has the floor -1 and lies 0.25 after it, which gives -1.25.
DATE FromLinear(double linear) {
  if (linear >= 0) return linear;
  const double day = std::floor(linear);
  return day + (day - linear);
}

}  // namespace

COleDateTimeSpan::COleDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) {
  SetDateTimeSpan(lDays, nHours, nMins, nSecs);
}

void COleDateTimeSpan::SetDateTimeSpan(LONG lDays, int nHours, int nMins, int nSecs) {
  // Computed in double, so parts beyond their usual range carry over: 36 hours give 1.5 days.
  m_span = lDays + ((nHours * 60.0 + nMins) * 60.0 + nSecs) / (24.0 * 60 * 60);
  m_status = valid;
}

// Rounds to whole seconds first, so that a binary fraction just short of a full second does not
// lose one in the parts below.
LONG COleDateTimeSpan::TotalSeconds() const { return static_cast<LONG>(std::llround(m_span * 24 * 60 * 60)); }

// Division truncates toward zero, so the parts of a negative span carry its sign: -1.5 days is
// -129600 seconds, or -1 day and -12 hours.
LONG COleDateTimeSpan::GetDays() const { return TotalSeconds() / (24 * 60 * 60); }
LONG COleDateTimeSpan::GetHours() const { return (TotalSeconds() / (60 * 60)) % 24; }
LONG COleDateTimeSpan::GetMinutes() const { return (TotalSeconds() / 60) % 60; }
LONG COleDateTimeSpan::GetSeconds() const { return TotalSeconds() % 60; }

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& other) const {
  COleDateTimeSpan sum(m_span + other.m_span);
  // The first status that is not valid wins, the left operand's before the right's.
  sum.m_status = m_status != valid ? m_status : other.m_status;
  return sum;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& other) const { return *this + (-other); }

COleDateTimeSpan COleDateTimeSpan::operator-() const {
  COleDateTimeSpan negated(-m_span);
  negated.m_status = m_status;
  return negated;
}

COleDateTime::COleDateTime(DATE dtSrc) { *this = dtSrc; }

COleDateTime::COleDateTime(const VARIANT& varSrc) { *this = varSrc; }

COleDateTime::COleDateTime(const SYSTEMTIME& stSrc) { *this = stSrc; }

// A FILETIME is in UTC, while this class holds local time. Parts of a second are dropped by the
// SYSTEMTIME assignment.
COleDateTime::COleDateTime(const FILETIME& ftSrc) {
  FILETIME local{};
  SYSTEMTIME st{};
  if (FileTimeToLocalFileTime(&ftSrc, &local) && FileTimeToSystemTime(&local, &st))
    *this = st;
  else
    m_status = invalid;
}

COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
  SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

COleDateTime::COleDateTime(WORD wDosDate, WORD wDosTime) {
  // The date packs years since 1980 in 7 bits, the month in 4 and the day in 5: 0x5865 is
  // 2024-03-05. The time counts seconds in steps of two, hence the doubling.
  SetDateTime(1980 + (wDosDate >> 9), (wDosDate >> 5) & 0x0F, wDosDate & 0x1F, wDosTime >> 11, (wDosTime >> 5) & 0x3F,
              (wDosTime & 0x1F) * 2);
}

COleDateTime COleDateTime::GetCurrentTime() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  now.wMilliseconds = 0;
  return COleDateTime(now);
}

// Returns 0 on success and 1 on failure, which also resets the value to 0.
int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
  // Checked on the ints, before the casts to WORD could wrap a year such as 67536 round to 2000.
  // Day 31 passes here for every month; the length of the month is left to FieldsToDate.
  const bool inRange = nYear >= 100 && nYear <= 9999 && nMonth >= 1 && nMonth <= 12 && nDay >= 1 && nDay <= 31 &&
                       nHour >= 0 && nHour <= 23 && nMin >= 0 && nMin <= 59 && nSec >= 0 && nSec <= 59;
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(nYear);
  st.wMonth = static_cast<WORD>(nMonth);
  st.wDay = static_cast<WORD>(nDay);
  st.wHour = static_cast<WORD>(nHour);
  st.wMinute = static_cast<WORD>(nMin);
  st.wSecond = static_cast<WORD>(nSec);
  double date = 0;
  if (inRange && vyn::FieldsToDate(st, date)) {
    m_dt = date;
    m_status = valid;
    return 0;
  }
  m_dt = 0;
  m_status = invalid;
  return 1;
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const { return m_status == valid && vyn::DateToFields(m_dt, st); }

namespace {

// Reads one field through a member pointer; a date that is not valid gives the error value
// instead.
int Field(const COleDateTime& date, WORD SYSTEMTIME::*field) {
  SYSTEMTIME st{};
  return date.GetAsSystemTime(st) ? st.*field : AFX_OLE_DATETIME_ERROR;
}

}  // namespace

int COleDateTime::GetYear() const { return Field(*this, &SYSTEMTIME::wYear); }
int COleDateTime::GetMonth() const { return Field(*this, &SYSTEMTIME::wMonth); }
int COleDateTime::GetDay() const { return Field(*this, &SYSTEMTIME::wDay); }
int COleDateTime::GetHour() const { return Field(*this, &SYSTEMTIME::wHour); }
int COleDateTime::GetMinute() const { return Field(*this, &SYSTEMTIME::wMinute); }
int COleDateTime::GetSecond() const { return Field(*this, &SYSTEMTIME::wSecond); }

int COleDateTime::GetDayOfWeek() const {
  const int day = Field(*this, &SYSTEMTIME::wDayOfWeek);
  // SYSTEMTIME counts from Sunday as 0, this class from 1. The error value must pass through
  // unchanged.
  return day == AFX_OLE_DATETIME_ERROR ? day : day + 1;
}

int COleDateTime::GetDayOfYear() const {
  SYSTEMTIME st{};
  if (!GetAsSystemTime(st)) return AFX_OLE_DATETIME_ERROR;
  SYSTEMTIME first{};
  first.wYear = st.wYear;
  first.wMonth = 1;
  first.wDay = 1;
  // With the time removed, both dates are whole days and their difference counts days; 1 January
  // gives 1.
  st.wHour = st.wMinute = st.wSecond = 0;
  double start = 0;
  double day = 0;
  vyn::FieldsToDate(first, start);
  vyn::FieldsToDate(st, day);
  return static_cast<int>(day - start) + 1;
}

COleDateTime& COleDateTime::operator=(DATE dtSrc) {
  // The value is kept even when out of range; the status alone marks it invalid.
  m_dt = dtSrc;
  m_status = vyn::IsValidDate(dtSrc) ? valid : invalid;
  return *this;
}

COleDateTime& COleDateTime::operator=(const VARIANT& varSrc) {
  VARIANT converted;
  // VariantChangeType clears its destination first, so that must be initialised. A converted date
  // owns no memory and needs no clearing.
  VariantInit(&converted);
  if (SUCCEEDED(VariantChangeType(&converted, &varSrc, 0, VT_DATE))) {
    *this = converted.date;
  } else {
    m_dt = 0;
    m_status = invalid;
  }
  return *this;
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& stSrc) {
  SetDateTime(stSrc.wYear, stSrc.wMonth, stSrc.wDay, stSrc.wHour, stSrc.wMinute, stSrc.wSecond);
  return *this;
}

bool COleDateTime::operator==(const COleDateTime& other) const {
  // Compares the status too, so a valid day 0 differs from an invalid date that holds 0.
  return m_status == other.m_status && m_dt == other.m_dt;
}

// Looks at the values alone, so callers must check the status themselves. Raw values would
// misorder times before day 0: -1.75 is later than -1.25.
bool COleDateTime::operator<(const COleDateTime& other) const { return ToLinear(m_dt) < ToLinear(other.m_dt); }

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
  COleDateTime sum;
  if (m_status != valid || span.m_status != COleDateTimeSpan::valid) {
    sum.m_status = invalid;
    return sum;
  }
  // Half a day added to -1.25 is -0.75 + 0.5 = -0.25, stored as -1.75: 18:00 on the same day. The
  // assignment also checks the range of the result.
  sum = FromLinear(ToLinear(m_dt) + span.m_span);
  return sum;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const { return *this + (-span); }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& other) const {
  // From -1.25 to 0.25 is one day, 0.25 - (-0.75), where the raw values would give 1.5.
  COleDateTimeSpan span(ToLinear(m_dt) - ToLinear(other.m_dt));
  if (m_status != valid || other.m_status != valid) span.m_status = COleDateTimeSpan::invalid;
  return span;
}

CString COleDateTime::Format(DWORD dwFlags, LCID lcid) const {
  // A null date gives empty text, unlike an invalid one.
  if (m_status == null) return CString();
  if (m_status != valid) return CString(u"Invalid DateTime");
  BSTR text = nullptr;
  if (FAILED(VarBstrFromDate(m_dt, lcid, dwFlags, &text))) return CString(u"Invalid DateTime");
  CString result(text != nullptr ? text : u"");
  // The BSTR belongs to this method and is freed once the CString has copied it.
  SysFreeString(text);
  return result;
}

bool COleDateTime::ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags, LCID lcid) {
  DATE parsed = 0;
  if (lpszDate == nullptr || FAILED(VarDateFromStr(lpszDate, lcid, dwFlags, &parsed))) {
    m_dt = 0;
    m_status = invalid;
    return false;
  }
  *this = parsed;
  // The assignment above checks the range, so text that parses can still end as invalid.
  return m_status == valid;
}
