// A schedule's day settings: the calendar's link of a date, the weekday and holiday defaults,
// the execution and skipped days, and the special-day operations of the scheduler's screens.
#include <array>
#include <vector>

#include "FpmLog.h"
#include "vynor/Fahrplan/FPMFilter.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FahrplanTexts.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/Profil.h"
#include "vynor/Fahrplan/ScheduleDayParam.h"

namespace {

// Sets every date of the list to its midnight and enters those not yet in the map.
void InsertMidnights(CUserEvTriggerList& dates, CSyncMapDWORD2CLTime& days) {
  for (POSITION pos = dates.GetHeadPosition(); pos != nullptr;) {
    CLTime* pDate = static_cast<CLTime*>(dates.GetNext(pos));
    // The dates are changed in the caller's own list, so the caller sees midnights afterwards. The
    // map then gets one uniform time per day.
    pDate->SetToMidnight(-1);
    days.AddDay(*pDate);
  }
}

}  // namespace

// An explicit entry beats the defaults. A date that is both an execution day and a skipped day
// cancels out and is judged by the defaults, as if it were in neither map.
WORD CFahrplan::GetDayLink(const CLTime& date) const {
  const BOOL bExecute = m_pExecutionDays->HasDay(date);
  const BOOL bSkip = m_pSkippedDays->HasDay(date);
  if (bExecute && !bSkip) return kLinkExecute;
  if (bSkip && !bExecute) return kLinkSkip;
  const BOOL bHoliday = IsHolidayOf(m_pProjekt, date);
  if (bHoliday && HolidayDefault) return kLinkDefaultHDay;
  // A holiday is never judged by its weekday. With Monday switched on and HolidayDefault off, a
  // holiday falling on a Monday is unused.
  if (!bHoliday && IsDefaultDay(date.GetDayOfWeek())) return kLinkDefaultDay;
  return kLinkUnused;
}

// Weekdays count from 1, Sunday, to 7, and sit one element lower in the array. A number outside
// that range, such as the holiday's 8, gives FALSE instead of reading past the array.
BOOL CFahrplan::IsDefaultDay(int nWeekday) const { return nWeekday >= 1 && nWeekday <= 7 && WeekdayDefaults[nWeekday - 1]; }

// A zero date means the weekday in general and changes the stored default. With a real date the
// default stays, and switching off takes just that date from the calendar, provided the weekday is
// a default. In the other cases of switching off, the whole weekday leaves the calendar.
void CFahrplan::SetDefaultDay(BYTE byWeekday, BOOL bOn, BOOL bCalendar, const CLTime& date) {
  const BOOL bWasDefault = IsDefaultDay(byWeekday);
  if (byWeekday >= 1 && byWeekday <= 7 && date.GetTime() == 0) WeekdayDefaults[byWeekday - 1] = bOn;
  CFpmCalendarData* pCalendar = bCalendar ? Calendar() : nullptr;
  if (pCalendar == nullptr) return;
  if (bOn) {
    pCalendar->AddWeekday(byWeekday, this);
  } else if (date.GetTime() > 0 && bWasDefault) {
    pCalendar->RemoveDate(date, GetFullName());
  } else {
    pCalendar->RemoveWeekday(byWeekday, GetFullName());
  }
}

// Without a calendar the walk ends here and the sub-schedules are not asked. Their own results are
// not passed on, so TRUE speaks for this schedule alone.
BOOL CFahrplan::RegisterDayLinks() {
  CFpmCalendarData* pCalendar = Calendar();
  if (pCalendar == nullptr) return FALSE;
  for (int nWeekday = 1; nWeekday <= 7; ++nWeekday) {
    if (IsDefaultDay(nWeekday)) pCalendar->AddWeekday(nWeekday, this);
  }
  AddDayLinks(*pCalendar, *m_pExecutionDays, kLinkExecute);
  AddDayLinks(*pCalendar, *m_pSkippedDays, kLinkSkip);
  m_pSubSchedules->ForEach([](CFahrplan& child) { child.RegisterDayLinks(); });
  return TRUE;
}

// The dates are copied first: the calendar takes the data lock, which no container lock may
// be held around.
// The days are walked from the first time's midnight, so that its day takes part even when the
// time lies after midnight.
BOOL CFahrplan::FillCalendar(const CLTime& from, const CLTime& till, CScheduleDayMap& days, const CFPMFilter& filter) {
  // A schedule whose own name fails still passes when one below it is accepted, and its own days
  // are then entered as well.
  if (!IsAcceptedByFilter(filter)) return FALSE;
  CLTime day = from;
  day.SetToMidnight(-1);
  // The end is inclusive. From the 10th at 14:00 till the 12th at 00:00 the days 10, 11 and 12 are
  // visited.
  for (; day <= till; day.AddDays(1, -1)) {
    const WORD wLink = GetDayLink(day);
    if (wLink != kLinkUnused) days.DayAt(m_pProjekt, day).AddEntry(wLink, this);
  }
  m_pSubSchedules->ForEach([&](CFahrplan& child) { child.FillCalendar(from, till, days, filter); });
  // The map may already hold entries of other schedules, so TRUE does not prove that this one
  // added any.
  return !days.IsEmpty();
}

void CFahrplan::AddDayLinks(CFpmCalendarData& calendar, CSyncMapDWORD2CLTime& days, WORD wLink) {
  std::vector<CLTime> dates;
  {
    // The inner block ends this lock before the first AddDate below. Moving the calls into the
    // loop would hold both locks at once.
    CFpmContainerLock lock(&days.GetLock());
    for (POSITION pos = days.GetStartPosition(); pos != nullptr;) {
      DWORD key = 0;
      CLTime* pDate = nullptr;
      days.GetNextAssoc(pos, key, pDate);
      dates.push_back(*pDate);
    }
  }
  for (const CLTime& date : dates) calendar.AddDate(date, this, wLink);
}

CFpmCalendarData* CFahrplan::Calendar() const {
  CFpmBaseStorage* pStorage = Storage();
  return pStorage != nullptr ? pStorage->GetCalendar() : nullptr;
}

BOOL CFahrplan::AddExecutionDay(const CLTime& date) { return m_pExecutionDays->AddDay(date); }

BOOL CFahrplan::RemoveExecutionDay(const CLTime& date) { return m_pExecutionDays->RemoveDay(date); }

BOOL CFahrplan::AddSkippedDay(const CLTime& date) { return m_pSkippedDays->AddDay(date); }

BOOL CFahrplan::RemoveSkippedDay(const CLTime& date) { return m_pSkippedDays->RemoveDay(date); }

// The same dates also go to the schedules below, whereas AddExecutionDaysOwn stops at this one.
// They are handed to the map as they come, without being set to midnight here.
void CFahrplan::AddExecutionDays(CUserEvTriggerList& dates) {
  for (POSITION pos = dates.GetHeadPosition(); pos != nullptr;) m_pExecutionDays->AddDay(*static_cast<CLTime*>(dates.GetNext(pos)));
  m_pSubSchedules->ForEach([&dates](CFahrplan& child) { child.AddExecutionDays(dates); });
}

// Bit 0 is Monday, element 1 of the defaults; bit 6 Sunday, element 0.
void CFahrplan::SetDefaultDaysFromMask(BYTE byMask) {
  // All seven defaults are overwritten, so a cleared bit switches its day off. Mask 0x41 sets bits
  // 0 and 6, which gives elements 1 and (6 + 1) % 7 = 0: Monday and Sunday on, the rest off.
  for (int nBit = 0; nBit < 7; ++nBit) WeekdayDefaults[(nBit + 1) % 7] = (byMask >> nBit) & 1;
  m_pSubSchedules->ForEach([byMask](CFahrplan& child) { child.SetDefaultDaysFromMask(byMask); });
}

void CFahrplan::SetHolidayDefault() {
  HolidayDefault = TRUE;
  m_pSubSchedules->ForEach([](CFahrplan& child) { child.SetHolidayDefault(); });
}

BOOL CFahrplan::IsExecutionDay(const CLTime& date) const {
  CFpmDataLockScope treeLock;
  return m_pExecutionDays->HasDay(date);
}

BOOL CFahrplan::SetDefaultDays(const LONG defaults[7]) {
  for (int i = 0; i < 7; ++i) {
    // A zero leaves the default as it was, so this call can switch days on but not off.
    if (defaults[i] != 0) WeekdayDefaults[i] = defaults[i];
  }
  return TRUE;
}

BOOL CFahrplan::AddExecutionDaysOwn(CUserEvTriggerList& dates) {
  InsertMidnights(dates, *m_pExecutionDays);
  return TRUE;
}

BOOL CFahrplan::AddSkippedDays(CUserEvTriggerList& dates) {
  CFpmDataLockScope treeLock;
  InsertMidnights(dates, *m_pSkippedDays);
  return TRUE;
}

// Where pOther executes, the default schedules lose their skip entry and fall back to their other
// day settings. The walk runs over execution days while skipped days are removed, so the position
// stays valid even if pOther is itself one of the defaults.
BOOL CFahrplan::ClearSkippedDaysOfDefaultSchedules(CFahrplan* pOther) {
  if (pOther == nullptr) return FALSE;
  // The default schedules of the seven weekdays and of holidays (8) do not depend on the date.
  std::array<CFahrplan*, kHolidayWeekday> defaults{};
  for (int nWeekday = 1; nWeekday <= kHolidayWeekday; ++nWeekday) defaults[nWeekday - 1] = FindDefaultDaySchedule(nWeekday);
  POSITION pos = pOther->GetFirstExecutionDayPosition();
  DWORD dwKey = 0;
  CLTime date;
  while (pOther->GetNextExecutionDay(pos, dwKey, date)) {
    for (CFahrplan* pDefault : defaults) {
      if (pDefault != nullptr) pDefault->RemoveSkippedDay(date);
    }
  }
  return TRUE;
}

CString CFahrplan::GetEquipmentName() const {
  CString strGroup;
  CutAtFirstDot(m_strParentName, strGroup);
  return strGroup;
}

BOOL CFahrplan::DeleteTimesOutsideProfile(const CPRUhrzeitListe& periods) {
  // The times are gathered first because removing a list entry during the walk would invalidate
  // the position.
  std::vector<CFPUhrzeit*> outside;
  for (POSITION pos = m_pTimes->GetHeadPosition(); pos != nullptr;) {
    CFPUhrzeit* pTime = m_pTimes->GetNextTime(pos);
    if (!periods.Contains(pTime->Time)) outside.push_back(pTime);
  }
  for (CFPUhrzeit* pTime : outside) {
    const CString strTime = pTime->Time.Format(u"%H:%M:%S");
    CString strText;
    strText.Format(fpm_log::Text(IDS_FPM_TIME_OUTSIDE_PROFILE), static_cast<LPCWSTR>(m_strName), static_cast<LPCWSTR>(strTime));
    fpm_log::Write(m_pProjekt, 0x20, strText);
    if (!RemoveTime(pTime)) {
      strText.Format(fpm_log::Text(IDS_FPM_TIME_DELETE_ERROR), static_cast<LPCWSTR>(m_strName), static_cast<LPCWSTR>(strTime));
      fpm_log::Write(m_pProjekt, 0x20, strText);
      continue;
    }
    // RemoveTime must have left the time in m_pTimes, as the found position is used unchecked. A
    // time it refused stays in the list and is not deleted.
    m_pTimes->RemoveAt(m_pTimes->Find(pTime));
    delete pTime;
  }
  m_pSubSchedules->ForEach([&periods](CFahrplan& child) { child.DeleteTimesOutsideProfile(periods); });
  return TRUE;
}

BOOL CFahrplan::IsAcceptedByFilter(const CFPMFilter& filter) const {
  const CString strFullName = GetFullName();
  const int nDot = strFullName.Find(u'.');
  // The part up to the first dot is not matched: "A.B.C" is tested as "B.C", and a name without a
  // dot as an empty string.
  return filter.MatchSchedule(nDot < 0 ? CString() : strFullName.Mid(nDot + 1)) || m_pSubSchedules->AnyAccepted(filter);
}
