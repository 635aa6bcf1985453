#include "vynor/Screens/ZeitFilterCalc.h"

#include "vynor/Listen/QV_ZeitFilter.h"

namespace {

constexpr LONGLONG kMinute = 60;
constexpr LONGLONG kHour = 3600;
constexpr LONGLONG kDay = 86400;
constexpr LONGLONG kWeek = 7 * kDay;
// The relative forms end this far beyond their reference time.
constexpr LONGLONG kEndMargin = 10;

enum Box : WORD {
  kBoxDay = 1,
  kBoxWeek = 2,
  kBoxTwoWeeks = 3,
  kBoxMonth = 4,
  kBoxYear = 5,
  kBoxQuarterHour = 6,
  kBoxHalfHour = 7,
  kBoxHour = 8,
  kBoxRelative = 9,
  kBoxStoredFirst = 10,
  kBoxStoredLast = 12,
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
LONGLONG DaysFromCivil(LONGLONG y, int m, int d) {
  y -= m <= 2;
  const LONGLONG era = (y >= 0 ? y : y - 399) / 400;
  const LONGLONG yoe = y - era * 400;
  const LONGLONG doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const LONGLONG doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

struct Date {
  int nYear, nMonth, nDay;
};

Date CivilFromDays(LONGLONG z) {
  z += 719468;
  const LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
  const LONGLONG doe = z - era * 146097;
  const LONGLONG yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const LONGLONG doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const LONGLONG mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

// Monday = 0.
int IsoWeekday(LONGLONG days) { return static_cast<int>(((days + 3) % 7 + 7) % 7); }

// The local moment of a wall-clock reading; months beyond 12 or below 1 carry into the
// years, days beyond the month's end into the next month. 0 when the platform cannot convert it.
LONGLONG LocalMoment(int nYear, int nMonth, int nDay, int nHour, int nMinute, int nSecond) {
  const int nMonthIndex = nYear * 12 + (nMonth - 1);
  const int nMonthIndexFloor = nMonthIndex >= 0 ? nMonthIndex : nMonthIndex - 11;
  const Date date = CivilFromDays(DaysFromCivil(nMonthIndexFloor / 12, nMonthIndex - nMonthIndexFloor / 12 * 12 + 1, 1) +
                                  nDay - 1);
  try {
    return CTime(date.nYear, date.nMonth, date.nDay, nHour, nMinute, nSecond).GetTime();
  } catch (CException* pError) {
    pError->Delete();
    return 0;
  }
}

struct Local {
  int nYear, nMonth, nDay, nHour, nMinute, nSecond;
};

Local LocalOf(LONGLONG t) {
  struct tm fields {};
  if (CTime(t).GetLocalTm(&fields) == nullptr) return {1970, 1, 1, 0, 0, 0};
  return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min, fields.tm_sec};
}

struct Period {
  LONGLONG from = 0, to = 0;
};

Period WeekBox(LONGLONG now, DWORD dwOffset, bool bPrevious, bool bTwoWeeks) {
  const Local n = LocalOf(now);
  IsoWeek week = IsoWeekOfDate(n.nYear, n.nMonth, n.nDay);
  if (bTwoWeeks && week.nWeek % 2 == 0) --week.nWeek;
  const LONGLONG step = bTwoWeeks ? 2 * kWeek : kWeek;
  const int nLastDay = bTwoWeeks ? 13 : 6;
  LONGLONG start = IsoWeekStart(week.nYear, week.nWeek);
  // The start moves back in whole fixed steps, so its week's end follows as a local date.
  int nSteps = 0;
  if (start + dwOffset > now) ++nSteps;
  if (bPrevious) ++nSteps;
  start -= nSteps * step;
  const Local s = LocalOf(start);
  return {start, LocalMoment(s.nYear, s.nMonth, s.nDay + nLastDay, 23, 59, 59)};
}

Period MonthBox(LONGLONG now, DWORD dwOffset, bool bPrevious) {
  const Local n = LocalOf(now);
  int nMonth = n.nMonth;
  if (LocalMoment(n.nYear, nMonth, 1, 0, 0, 0) + dwOffset > now) --nMonth;
  if (bPrevious) --nMonth;
  return {LocalMoment(n.nYear, nMonth, 1, 0, 0, 0), LocalMoment(n.nYear, nMonth + 1, 1, 0, 0, 0) - 1};
}

Period YearBox(LONGLONG now, DWORD dwOffset, bool bPrevious) {
  int nYear = LocalOf(now).nYear;
  if (LocalMoment(nYear, 1, 1, 0, 0, 0) + dwOffset > now) --nYear;
  if (bPrevious) --nYear;
  return {LocalMoment(nYear, 1, 1, 0, 0, 0), LocalMoment(nYear + 1, 1, 1, 0, 0, 0) - 1};
}

// Quarter hour, half hour or hour: the box of now's minute, moved back while the offset puts
// it after now.
Period MinuteBox(LONGLONG now, DWORD dwOffset, bool bPrevious, int nMinutes) {
  const Local n = LocalOf(now);
  const LONGLONG span = nMinutes * kMinute;
  LONGLONG start = LocalMoment(n.nYear, n.nMonth, n.nDay, n.nHour, n.nMinute / nMinutes * nMinutes, 0);
  while (start + dwOffset > now) start -= span;
  if (bPrevious) start -= span;
  return {start, start + span - 1};
}

Period DayBox(LONGLONG now, DWORD dwOffset, bool bPrevious) {
  const Local n = LocalOf(now);
  LONGLONG start = LocalMoment(n.nYear, n.nMonth, n.nDay, 0, 0, 0);
  if (start + dwOffset > now) start -= kDay;
  if (bPrevious) start -= kDay;
  return {start, start + kDay - 1};
}

// The calendar box of the box type; any other type leaves the period as it is.
void ComputeBox(Period& period, WORD wBoxType, LONGLONG now, DWORD dwOffset, bool bPrevious) {
  switch (wBoxType) {
    case kBoxDay: period = DayBox(now, dwOffset, bPrevious); break;
    case kBoxWeek: period = WeekBox(now, dwOffset, bPrevious, false); break;
    case kBoxTwoWeeks: period = WeekBox(now, dwOffset, bPrevious, true); break;
    case kBoxMonth: period = MonthBox(now, dwOffset, bPrevious); break;
    case kBoxYear: period = YearBox(now, dwOffset, bPrevious); break;
    case kBoxQuarterHour: period = MinuteBox(now, dwOffset, bPrevious, 15); break;
    case kBoxHalfHour: period = MinuteBox(now, dwOffset, bPrevious, 30); break;
    case kBoxHour: period = MinuteBox(now, dwOffset, bPrevious, 60); break;
    default: break;
  }
}

// Moves a box by nShift whole boxes; months and years as calendar periods of the from time.
void ShiftBox(Period& period, WORD wBoxType, int nShift) {
  LONGLONG span = 0;
  switch (wBoxType) {
    case kBoxDay: span = kDay; break;
    case kBoxWeek: span = kWeek; break;
    case kBoxTwoWeeks: span = 2 * kWeek; break;
    case kBoxQuarterHour: span = 15 * kMinute; break;
    case kBoxHalfHour: span = 30 * kMinute; break;
    case kBoxHour: span = kHour; break;
    case kBoxMonth: {
      const Local f = LocalOf(period.from);
      period = {LocalMoment(f.nYear, f.nMonth + nShift, 1, 0, 0, 0), LocalMoment(f.nYear, f.nMonth + nShift + 1, 1, 0, 0, 0) - 1};
      return;
    }
    case kBoxYear: {
      const int nYear = LocalOf(period.from).nYear + nShift;
      period = {LocalMoment(nYear, 1, 1, 0, 0, 0), LocalMoment(nYear + 1, 1, 1, 0, 0, 0) - 1};
      return;
    }
    default: return;
  }
  period.from += nShift * span;
  period.to += nShift * span;
}

int Fail(DWORD& dwFrom, DWORD& dwTo) {
  dwFrom = dwTo = 0;
  return 0;
}

// Writes the bounds; a checked period whose end lies before its start fails.
int Write(DWORD& dwFrom, DWORD& dwTo, DWORD dwFromValue, DWORD dwToValue, bool bChecked) {
  if (bChecked && dwFromValue > dwToValue) return Fail(dwFrom, dwTo);
  dwFrom = dwFromValue;
  dwTo = dwToValue;
  return 1;
}

int BoxPeriod(DWORD& dwFrom, DWORD& dwTo, const QV_CZeitFilter& filter, bool bStored, int nShift, LONGLONG ref,
              LONGLONG now) {
  const WORD wBox = filter.m_wBoxType;
  if (wBox >= kBoxStoredFirst && wBox <= kBoxStoredLast)
    return Write(dwFrom, dwTo, filter.m_dwARVTime1, filter.m_dwARVTime2, true);
  if (wBox == kBoxRelative) {
    const DWORD dwEnd = static_cast<DWORD>(ref);
    return Write(dwFrom, dwTo, dwEnd - filter.m_dwARVTime1, dwEnd + kEndMargin, true);
  }
  Period period{dwFrom, dwTo};
  if (bStored)
    period = {filter.m_dwARVTime1, filter.m_dwARVTime2};
  else
    ComputeBox(period, wBox, now, filter.m_dwOffset, filter.m_dwARVTime1 == QV_CZeitFilter::kPreviousBox);
  if (nShift != 0) ShiftBox(period, wBox, nShift);
  period.from += filter.m_dwOffset;
  period.to += filter.m_dwOffset;
  period.to += filter.m_wAddLen != 0 ? static_cast<LONGLONG>(filter.m_dwLength) : -static_cast<LONGLONG>(filter.m_dwLength);
  return Write(dwFrom, dwTo, static_cast<DWORD>(period.from), static_cast<DWORD>(period.to), true);
}

// The start of the daily, monthly or yearly form: the last such moment before now.
LONGLONG RecurringStart(WORD wFormat, DWORD dwTime, LONGLONG now) {
  const Local t = LocalOf(dwTime);
  const Local n = LocalOf(now);
  switch (wFormat) {
    case QV_CZeitFilter::kDaily: {
      const LONGLONG start = LocalMoment(n.nYear, n.nMonth, n.nDay, t.nHour, t.nMinute, t.nSecond);
      return now <= start ? start - kDay : start;
    }
    case QV_CZeitFilter::kMonthly: {
      const LONGLONG start = LocalMoment(n.nYear, n.nMonth, t.nDay, t.nHour, t.nMinute, t.nSecond);
      return now <= start ? LocalMoment(n.nYear, n.nMonth - 1, t.nDay, t.nHour, t.nMinute, t.nSecond) : start;
    }
    default: {
      const LONGLONG start = LocalMoment(n.nYear, t.nMonth, t.nDay, t.nHour, t.nMinute, t.nSecond);
      return now <= start ? LocalMoment(n.nYear - 1, t.nMonth, t.nDay, t.nHour, t.nMinute, t.nSecond) : start;
    }
  }
}

}  // namespace

IsoWeek IsoWeekOfDate(int nYear, int nMonth, int nDay) {
  const LONGLONG days = DaysFromCivil(nYear, nMonth, nDay);
  const LONGLONG thursday = days - IsoWeekday(days) + 3;
  const int nIsoYear = CivilFromDays(thursday).nYear;
  return {nIsoYear, static_cast<int>((thursday - DaysFromCivil(nIsoYear, 1, 1)) / 7 + 1)};
}

int IsoWeeksOfYear(int nYear) { return IsoWeekOfDate(nYear, 12, 28).nWeek; }

LONGLONG IsoWeekStart(int nYear, int nWeek) {
  const LONGLONG jan4 = DaysFromCivil(nYear, 1, 4);
  const Date monday = CivilFromDays(jan4 - IsoWeekday(jan4) + static_cast<LONGLONG>(nWeek - 1) * 7);
  return LocalMoment(monday.nYear, monday.nMonth, monday.nDay, 0, 0, 0);
}

int ZeitFilterCalcTimeAt(DWORD& dwFrom, DWORD& dwTo, const QV_CZeitFilter& filter, bool bStored, int nShift,
                         LONGLONG ref, LONGLONG now) {
  switch (filter.m_wTimeFormat) {
    case QV_CZeitFilter::kAbsolute:
      return Write(dwFrom, dwTo, filter.m_dwARVTime1, filter.m_dwARVTime2, true);
    case QV_CZeitFilter::kBox:
      return BoxPeriod(dwFrom, dwTo, filter, bStored, nShift, ref, now);
    case QV_CZeitFilter::kNone:
      return Write(dwFrom, dwTo, 0, 0, false);
    case QV_CZeitFilter::kRelative: {
      const DWORD dwEnd = static_cast<DWORD>(ref);
      return Write(dwFrom, dwTo, dwEnd - filter.m_dwARVTime1, dwEnd + kEndMargin, false);
    }
    case QV_CZeitFilter::kDaily:
    case QV_CZeitFilter::kMonthly:
    case QV_CZeitFilter::kYearly:
      return Write(dwFrom, dwTo, static_cast<DWORD>(RecurringStart(filter.m_wTimeFormat, filter.m_dwARVTime1, now)),
                   static_cast<DWORD>(ref + kEndMargin), true);
    default:
      return Fail(dwFrom, dwTo);
  }
}

extern "C" int z_ZeitFilterCalcTimeNow(DWORD* pdwFrom, DWORD* pdwTo, const QV_CZeitFilter* pFilter, int bStored,
                                       int /*nUnused*/, int nShift, const LONGLONG* pRef) {
  if (pdwFrom == nullptr || pdwTo == nullptr) return 0;
  if (pFilter == nullptr) {
    *pdwFrom = *pdwTo = 0;
    return 0;
  }
  const LONGLONG now = CTime::GetCurrentTime().GetTime();
  return ZeitFilterCalcTimeAt(*pdwFrom, *pdwTo, *pFilter, bStored != 0, nShift, pRef != nullptr ? *pRef : now, now);
}
