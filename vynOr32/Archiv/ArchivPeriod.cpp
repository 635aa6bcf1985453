/*
 * Calculates where an archive's periods begin and marks records as standard or daylight-saving
 * time. Times are in seconds; a step is a number of seconds or a special value for a month or a
 * year, which c_TimeErhoehen adds by the calendar. NextPeriodStart and CurrentPeriodStart share
 * PeriodStartFrom, which moves an old begin of a short cycle to the present day.
 */
#include "vynor/Archiv/ArchivPeriod.h"

#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Archiv/ArchivRecord.h"

namespace archiv_period {

namespace {

constexpr LONGLONG kDay = 86400;

// Applies to cycles under a day whose begin lies more than a day back; otherwise the begin is
// returned unchanged.
DWORD PeriodStartFrom(DWORD dwBegin, DWORD dwNow, DWORD dwCycle, DWORD dwModus) {
  if ((dwModus & (kModusMonthly | kModusYearly)) == 0 && dwCycle < kDay &&
      static_cast<LONGLONG>(dwNow) - dwBegin > kDay)
    return static_cast<DWORD>(AlignToDay(dwBegin, dwNow, dwCycle));
  return dwBegin;
}

}  // namespace

// The yearly bit wins when both bits are set.
DWORD PeriodStep(DWORD dwCycle, DWORD dwModus) {
  if ((dwModus & kModusYearly) != 0) return QV_TIME_STEP_YEAR;
  if ((dwModus & kModusMonthly) != 0) return QV_TIME_STEP_MONTH;
  return dwCycle;
}

// Puts begin's time of day on now's date and steps back until it is not after now. With begin at
// 01:15, now at 00:30 and a cycle of 3600, today's 01:15 becomes 00:15.
LONGLONG AlignToDay(LONGLONG begin, LONGLONG now, DWORD dwCycle) {
  SYSTEMTIME b{};
  SYSTEMTIME n{};
  dos_ZeitLocalTime(begin, &b);
  dos_ZeitLocalTime(now, &n);
  LONGLONG result = c_timeGet_Date_Time(nullptr, n.wYear, n.wMonth, n.wDay, b.wHour, b.wMinute, b.wSecond);
  // Subtracting 0 would never end the loop below.
  if (dwCycle == 0) return result;
  while (result > now) result -= dwCycle;
  return result;
}

// Goes exactly one step on and does not walk up to now: a daily cycle begun three days ago gives
// the start two days ago.
DWORD NextPeriodStart(DWORD dwBegin, DWORD dwNow, DWORD dwCycle, DWORD dwModus) {
  return static_cast<DWORD>(c_TimeErhoehen(PeriodStartFrom(dwBegin, dwNow, dwCycle, dwModus), PeriodStep(dwCycle, dwModus)));
}

DWORD CurrentPeriodStart(DWORD dwBegin, DWORD dwNow, DWORD dwCycle, DWORD dwModus) {
  LONGLONG b = PeriodStartFrom(dwBegin, dwNow, dwCycle, dwModus);
  const DWORD dwStep = PeriodStep(dwCycle, dwModus);
  // Without a step there is no later period start.
  if (b > dwNow || dwStep == 0) return static_cast<DWORD>(b);
  for (;;) {
    const LONGLONG next = c_TimeErhoehen(b, dwStep);
    // The second test ends the loop when a step brings no later time.
    if (next > dwNow || next <= b) return static_cast<DWORD>(b);
    b = next;
  }
}

}  // namespace archiv_period

// A result of 1 from dos_ZeitLocalTime counts as daylight-saving time, each other result as
// standard time.
bool IsStandardTime(DWORD dwTime) {
  SYSTEMTIME st{};
  return dos_ZeitLocalTime(dwTime, &st) != 1;
}

void SetDstStatus(CArchivRecord& record, bool bStandardTime) {
  constexpr ULONGLONG kStandardTime = 0x40000000;
  // Time 0 marks a record without a value; its status stays untouched.
  if (record.GetTime() == 0) return;
  record.SetStatus(bStandardTime ? record.GetStatus() | kStandardTime : record.GetStatus() & ~kStandardTime);
}

void SetDstStatus(CArchivRecord& record) {
  if (record.GetTime() != 0) SetDstStatus(record, IsStandardTime(record.GetTime()));
}
