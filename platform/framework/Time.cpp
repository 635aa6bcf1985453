// CTime and CTimeSpan. Calendar arithmetic goes through the kernel's FILETIME/SYSTEMTIME
// conversions and local time through its one UTC/local conversion.
#include "platform/afx_time.h"

#include <string>

#include "platform/afx_archive.h"
#include "platform/afx_exception.h"
#include "platform/kernel_time.h"
#include "platform/text.h"

namespace vyn {
namespace {

// Converts between seconds since 1970, FILETIME ticks and calendar fields, and formats times and
// spans as text. A CTime holds UTC seconds. For a local reading the instant is shifted by
// UtcToLocal and then split as if it were UTC, so FillTm serves both kinds. The field getters go
// through GetLocalTm, and a null from it or from GetGmtTm passes through FormatTime as an empty
// string.
constexpr LONGLONG kTicksPerSecond = 10000000;
constexpr LONGLONG kEpochTicks = 116444736000000000;  // 1970-01-01 as a FILETIME
constexpr LONGLONG kSecondsPerDay = 86400;
// The range of the C library's time conversions: 1970-01-01 to 3000-12-31 23:59:59 UTC.
constexpr LONGLONG kMaxTime = 32535215999;
// Texts of the time format are cut off by the framework's buffer of 128 characters.
constexpr std::size_t kMaxFormatted = 127;

FILETIME FileTimeOf(LONGLONG seconds) {
  return UInt64ToFileTime(static_cast<ULONGLONG>(seconds * kTicksPerSecond + kEpochTicks));
}

LONGLONG SecondsOf(const FILETIME& ft) {
  LONGLONG ticks = static_cast<LONGLONG>(FileTimeToUInt64(ft)) - kEpochTicks;
  // Rounds down on both sides of 1970. One tick before the epoch gives -((1 + 9999999) / 10000000)
  // = -1, where plain division would give 0 and merge it with the first second after.
  return ticks >= 0 ? ticks / kTicksPerSecond : -((-ticks + kTicksPerSecond - 1) / kTicksPerSecond);
}

// The calendar fields of a wall-clock reading given as seconds since 1970 of that clock.
bool FillTm(LONGLONG seconds, bool dst, struct tm* ptm) {
  SYSTEMTIME st;
  FILETIME ft = FileTimeOf(seconds);
  if (!FileTimeToSystemTime(&ft, &st)) return false;
  // The third field is the day of the week, which the conversion to a FILETIME ignores, so 0 will
  // do for any year.
  SYSTEMTIME newYear{st.wYear, 1, 0, 1, 0, 0, 0, 0};
  FILETIME ftNewYear;
  if (!SystemTimeToFileTime(&newYear, &ftNewYear)) return false;
  *ptm = {};
  ptm->tm_year = st.wYear - 1900;
  ptm->tm_mon = st.wMonth - 1;
  ptm->tm_mday = st.wDay;
  ptm->tm_hour = st.wHour;
  ptm->tm_min = st.wMinute;
  ptm->tm_sec = st.wSecond;
  ptm->tm_wday = st.wDayOfWeek;
  // Whole days since 1 January on the same clock: 1 February 1970 at 00:00 is 2678400 / 86400 =
  // 31, counted from 0.
  ptm->tm_yday = static_cast<int>((seconds - SecondsOf(ftNewYear)) / kSecondsPerDay);
  ptm->tm_isdst = dst ? 1 : 0;
  return true;
}

const char16_t* const kDayNames[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                     u"Thursday", u"Friday", u"Saturday"};
const char16_t* const kMonthNames[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                       u"July",    u"August",   u"September", u"October", u"November", u"December"};

std::u16string ZoneName(bool dst) {
  TIME_ZONE_INFORMATION tzi;
  if (GetTimeZoneInformation(&tzi) == TIME_ZONE_ID_INVALID) return u"";
  return std::u16string(WideView(dst ? tzi.DaylightName : tzi.StandardName));
}

// Digits come out lowest first and go in at the front; the do-while makes 0 yield one digit. Value
// 7 with two digits gives "07", or "7" with noLeadingZeros. The value must not be negative, since
// the remainder would then not map to a digit.
void PutNumber(std::u16string& out, int value, int digits, bool noLeadingZeros) {
  std::u16string text;
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value);
  if (!noLeadingZeros && static_cast<int>(text.size()) < digits) text.insert(0, digits - text.size(), u'0');
  out += text;
}

// strftime of the "C" locale; false for an unknown code.
bool FormatTm(const char16_t* format, const struct tm& t, std::u16string& out) {
  for (const char16_t* p = format; *p; ++p) {
    if (*p != u'%') {
      out += *p;
      continue;
    }
    // The '#' flag drops leading zeros from numbers and picks the long forms of %c and %x.
    // Stepping onto it here lets the switch's own increment reach the code letter, as it does
    // without the flag.
    bool alt = p[1] == u'#';
    if (alt) ++p;
    // Hours 0 and 12 both read 12, and 13 reads 1.
    const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    switch (*++p) {
      case u'a': out.append(kDayNames[t.tm_wday], 3); break;
      case u'A': out += kDayNames[t.tm_wday]; break;
      case u'b': out.append(kMonthNames[t.tm_mon], 3); break;
      case u'B': out += kMonthNames[t.tm_mon]; break;
      case u'c':
        // On failure the output may already hold part of the text; FormatTime discards it.
        if (!FormatTm(alt ? u"%A, %B %d, %Y %H:%M:%S" : u"%m/%d/%y %H:%M:%S", t, out)) return false;
        break;
      case u'x':
        if (!FormatTm(alt ? u"%A, %B %d, %Y" : u"%m/%d/%y", t, out)) return false;
        break;
      case u'X': FormatTm(u"%H:%M:%S", t, out); break;
      case u'd': PutNumber(out, t.tm_mday, 2, alt); break;
      case u'H': PutNumber(out, t.tm_hour, 2, alt); break;
      case u'I': PutNumber(out, hour12, 2, alt); break;
      case u'j': PutNumber(out, t.tm_yday + 1, 3, alt); break;
      case u'm': PutNumber(out, t.tm_mon + 1, 2, alt); break;
      case u'M': PutNumber(out, t.tm_min, 2, alt); break;
      case u'S': PutNumber(out, t.tm_sec, 2, alt); break;
      // Weeks start on Sunday, and days before the year's first Sunday are week 0. If 1 January is
      // a Sunday this gives (0 + 7 - 0) / 7 = 1; if it is a Monday, (0 + 7 - 1) / 7 = 0.
      case u'U': PutNumber(out, (t.tm_yday + 7 - t.tm_wday) / 7, 2, alt); break;
      // The same count with weeks starting on Monday: (tm_wday + 6) % 7 renumbers Monday to 0 and
      // Sunday to 6.
      case u'W': PutNumber(out, (t.tm_yday + 7 - (t.tm_wday + 6) % 7) / 7, 2, alt); break;
      case u'w': PutNumber(out, t.tm_wday, 1, alt); break;
      case u'y': PutNumber(out, (t.tm_year + 1900) % 100, 2, alt); break;
      case u'Y': PutNumber(out, t.tm_year + 1900, 4, alt); break;
      case u'p': out += t.tm_hour < 12 ? u"AM" : u"PM"; break;
      case u'z':
      case u'Z': out += ZoneName(t.tm_isdst > 0); break;
      case u'%': out += u'%'; break;
      default: return false;  // also a '%' at the end
    }
  }
  return true;
}

CString FormatTime(const struct tm* ptm, LPCTSTR pszFormat) {
  std::u16string out;
  // A text of more than 127 units gives an empty string, not a shortened one, just as a null
  // argument or an unknown code does.
  if (!ptm || !pszFormat || !FormatTm(pszFormat, *ptm, out) || out.size() > kMaxFormatted) return CString();
  return CString(out.data(), static_cast<int>(out.size()));
}

}  // namespace
}  // namespace vyn

using vyn::kMaxTime;

// The cast makes the whole sum 64-bit: 30000 days are 2592000000 seconds, more than an int holds.
// The parts need not be in clock range. One day, 2 hours, 3 minutes and 4 seconds make 93784.
CTimeSpan::CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
    : m_timeSpan(nSecs + 60 * (nMins + 60 * (nHours + static_cast<LONGLONG>(24) * lDays))) {}

CString CTimeSpan::Format(LPCTSTR pszFormat) const {
  CString out;
  for (const char16_t* p = pszFormat; p && *p; ++p) {
    if (*p != u'%') {
      out += *p;
      continue;
    }
    switch (*++p) {
      case u'%': out += u'%'; break;
      case u'D': out.AppendFormat(u"%I64d", GetDays()); break;
      case u'H': out.AppendFormat(u"%02ld", GetHours()); break;
      case u'M': out.AppendFormat(u"%02ld", GetMinutes()); break;
      case u'S': out.AppendFormat(u"%02ld", GetSeconds()); break;
      // Returns at a lone '%' on the end, before the loop's increment could step past the
      // terminator.
      case u'\0': return out;
      default: break;  // an unknown code is left out
    }
  }
  return out;
}

CString CTimeSpan::Format(UINT nFormatID) const {
  CString format;
  return format.LoadString(nFormatID) ? Format(format.GetString()) : CString();
}

CTime CTime::GetCurrentTime() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  // The fraction of the second is dropped, and the count becomes a CTime by implicit conversion.
  return vyn::SecondsOf(ft);
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
  if (nYear < 1900 || nMonth < 1 || nMonth > 12 || nDay < 1 || nDay > 31 || nHour < 0 || nHour > 23 || nMin < 0 ||
      nMin > 59 || nSec < 0 || nSec > 59)
    AfxThrowInvalidArgException();
  // The first of the month, then the rest as seconds: a day beyond the month's end carries
  // into the next month as the C library's mktime does.
  SYSTEMTIME first{static_cast<WORD>(nYear), static_cast<WORD>(nMonth), 0, 1, 0, 0, 0, 0};
  FILETIME ft;
  if (!SystemTimeToFileTime(&first, &ft)) AfxThrowInvalidArgException();
  // Day 31 passes the check above for every month, so 31 April becomes 1 April plus 30 days, which
  // is 1 May.
  LONGLONG local = vyn::SecondsOf(ft) + (nDay - 1) * vyn::kSecondsPerDay + nHour * 3600 + nMin * 60 + nSec;
  m_time = vyn::SecondsOf(vyn::LocalToUtc(vyn::FileTimeOf(local), nDST));
  // The range is tested on the UTC result, not on the local fields: 00:30 on 1 January 1970 in a
  // zone one hour ahead of UTC is -1800 and throws.
  if (m_time < 0 || m_time > kMaxTime) AfxThrowInvalidArgException();
}

CTime::CTime(const SYSTEMTIME& st, int nDST) {
  // A year before 1900, as in a zeroed SYSTEMTIME, leaves the initial time in place instead of
  // throwing like the constructor with separate fields.
  if (st.wYear >= 1900) *this = CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST);
}

CTime::CTime(const FILETIME& ft, int nDST) {
  FILETIME local;
  SYSTEMTIME st;
  // Goes through local calendar fields and back to UTC in the other constructors, which is where
  // nDST takes effect. Parts of a second are lost on the way.
  if (!FileTimeToLocalFileTime(&ft, &local) || !FileTimeToSystemTime(&local, &st)) AfxThrowInvalidArgException();
  *this = CTime(st, nDST);
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const {
  if (!ptm || m_time < 0 || m_time > kMaxTime || !vyn::FillTm(m_time, false, ptm)) return nullptr;
  return ptm;
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const {
  if (!ptm || m_time < 0 || m_time > kMaxTime) return nullptr;
  bool dst = false;
  // The shifted value may be negative even though m_time is not: time 0 in a zone five hours
  // behind UTC is -18000, which FillTm splits into 19:00 on 31 December 1969.
  FILETIME local = vyn::UtcToLocal(vyn::FileTimeOf(m_time), &dst);
  return vyn::FillTm(vyn::SecondsOf(local), dst, ptm) ? ptm : nullptr;
}

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const {
  struct tm t;
  // On failure st is left as it was.
  if (!GetLocalTm(&t)) return false;
  st.wYear = static_cast<WORD>(t.tm_year + 1900);
  st.wMonth = static_cast<WORD>(t.tm_mon + 1);
  st.wDayOfWeek = static_cast<WORD>(t.tm_wday);
  st.wDay = static_cast<WORD>(t.tm_mday);
  st.wHour = static_cast<WORD>(t.tm_hour);
  st.wMinute = static_cast<WORD>(t.tm_min);
  st.wSecond = static_cast<WORD>(t.tm_sec);
  st.wMilliseconds = 0;
  return true;
}

int CTime::GetYear() const {
  struct tm t;
  // Year, month and day answer 0 for a time that cannot be converted, since no valid one is 0.
  return GetLocalTm(&t) ? t.tm_year + 1900 : 0;
}

int CTime::GetMonth() const {
  struct tm t;
  return GetLocalTm(&t) ? t.tm_mon + 1 : 0;
}

int CTime::GetDay() const {
  struct tm t;
  return GetLocalTm(&t) ? t.tm_mday : 0;
}

int CTime::GetHour() const {
  struct tm t;
  // Hour, minute and second use -1 for failure, because 0 is a valid reading.
  return GetLocalTm(&t) ? t.tm_hour : -1;
}

int CTime::GetMinute() const {
  struct tm t;
  return GetLocalTm(&t) ? t.tm_min : -1;
}

int CTime::GetSecond() const {
  struct tm t;
  return GetLocalTm(&t) ? t.tm_sec : -1;
}

int CTime::GetDayOfWeek() const {
  struct tm t;
  // Sunday is 1 and Saturday 7, which leaves 0 free for failure.
  return GetLocalTm(&t) ? t.tm_wday + 1 : 0;
}

CString CTime::Format(LPCTSTR pszFormat) const {
  struct tm t;
  return vyn::FormatTime(GetLocalTm(&t), pszFormat);
}

CString CTime::FormatGmt(LPCTSTR pszFormat) const {
  struct tm t;
  return vyn::FormatTime(GetGmtTm(&t), pszFormat);
}

CString CTime::Format(UINT nFormatID) const {
  CString format;
  return format.LoadString(nFormatID) ? Format(format.GetString()) : CString();
}

CString CTime::FormatGmt(UINT nFormatID) const {
  CString format;
  return format.LoadString(nFormatID) ? FormatGmt(format.GetString()) : CString();
}

CArchive& operator<<(CArchive& ar, CTime time) { return ar << time.GetTime(); }

CArchive& operator>>(CArchive& ar, CTime& rtime) {
  LONGLONG value;
  ar >> value;
  // The count is taken as stored. One outside the supported range shows up later, when GetLocalTm
  // answers null and GetYear 0.
  rtime = value;
  return ar;
}

CArchive& operator<<(CArchive& ar, CTimeSpan span) { return ar << span.GetTimeSpan(); }

CArchive& operator>>(CArchive& ar, CTimeSpan& rspan) {
  LONGLONG value;
  ar >> value;
  rspan = value;
  return ar;
}
