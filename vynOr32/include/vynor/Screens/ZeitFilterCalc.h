// The period a time filter stands for at a moment: relative, absolute, from a recurring day
// time, a calendar box (day, week, two weeks, month, year, quarter hour, half hour, hour)
// shifted by an offset, stretched by a length and moved by whole boxes, or none. Calendar
// arithmetic runs in local time; bounds are 32-bit seconds since 1970 (UTC).
#pragma once

#include "platform/framework.h"

class QV_CZeitFilter;

// Writes the period into *pdwFrom and *pdwTo. bStored: a box period takes ARVTime1 and
// ARVTime2 instead of the calendar box. nShift moves a box period by whole boxes. pRef: the
// moment the relative forms end at (null: now). nUnused is ignored. Returns 1 when the bounds
// form a period (both 0 for "no time filter"), 0 with both bounds 0 when the form is unknown
// or the period came out reversed.
extern "C" int z_ZeitFilterCalcTimeNow(DWORD* pdwFrom, DWORD* pdwTo, const QV_CZeitFilter* pFilter, int bStored,
                                       int nUnused, int nShift, const LONGLONG* pRef);

// The same at a given moment now (local calendar of the current time zone).
int ZeitFilterCalcTimeAt(DWORD& dwFrom, DWORD& dwTo, const QV_CZeitFilter& filter, bool bStored, int nShift,
                         LONGLONG ref, LONGLONG now);

// ISO 8601 weeks: the week and week-year that hold a date; the weeks of an ISO year (52 or
// 53); the local start (Monday 00:00:00) of a week.
struct IsoWeek {
  int nYear;
  int nWeek;
};
IsoWeek IsoWeekOfDate(int nYear, int nMonth, int nDay);
int IsoWeeksOfYear(int nYear);
LONGLONG IsoWeekStart(int nYear, int nWeek);
