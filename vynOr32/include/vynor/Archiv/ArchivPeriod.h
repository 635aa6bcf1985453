// The file periods of archives: one calendar year (Modus bit 12), one calendar month (bit 11)
// or Cycle seconds, stepped in local time; and the daylight-saving mark of archive records.
#pragma once

#include "platform/types.h"

class CArchivRecord;

namespace archiv_period {

inline constexpr DWORD kModusPeriodArchive = 0x01;
inline constexpr DWORD kModusAligned = 0x02;
inline constexpr DWORD kModusMonthly = 0x800;
inline constexpr DWORD kModusYearly = 0x1000;

// The step code of one period for the time functions; 0 for a periodic archive without cycle.
DWORD PeriodStep(DWORD dwCycle, DWORD dwModus);
// now's date with begin's time of day, less whole cycles until it is not after now.
LONGLONG AlignToDay(LONGLONG begin, LONGLONG now, DWORD dwCycle);
// One period after begin (brought to now's day first for a short cycle begun over a day ago).
DWORD NextPeriodStart(DWORD dwBegin, DWORD dwNow, DWORD dwCycle, DWORD dwModus);
// The last period start from begin that is not after now; begin itself when it is after now.
DWORD CurrentPeriodStart(DWORD dwBegin, DWORD dwNow, DWORD dwCycle, DWORD dwModus);

}  // namespace archiv_period

// Status bit 30 set when the record's time lies in standard time, cleared in daylight time.
void SetDstStatus(CArchivRecord& record);
// The same for records of one time whose daylight-saving state is known.
void SetDstStatus(CArchivRecord& record, bool bStandardTime);
// The moment lies in standard time.
bool IsStandardTime(DWORD dwTime);
