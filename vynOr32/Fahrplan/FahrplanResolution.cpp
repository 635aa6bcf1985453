// The resolution of a schedule's switching times into the points of a window, the merge into
// its resolved list, and the equipment group's choice of the time model of a day.
#include <memory>

#include "FpmLog.h"
#include "vynor/Fahrplan/FPResolvers.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FahrplanTexts.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/TechGroup.h"

namespace {

// A missing map counts as one without days.
bool HasDay(CSyncMapDWORD2CLTime* pDays, const CLTime& date) { return pDays != nullptr && pDays->HasDay(date); }

// Format takes variable arguments, so the text must go in as a plain pointer. It points into
// strText and is good for as long as that string lives; a temporary lasts until the end of the
// full Format statement.
LPCWSTR At(const CString& strText) { return static_cast<LPCWSTR>(strText); }
WORD Dst(const CLTime& time) { return static_cast<WORD>(time.GetDST()); }
CString GroupName(const CTechGroup* pGroup) { return pGroup != nullptr ? pGroup->GetName() : CString(); }

// The records of a resolution window: the group's name, the schedule's description, now, from
// and till with their daylight-saving indicators, and with bFlags the resolution's flags.
void WriteWindowRecord(BYTE byLevel, UINT nText, const CFahrplan& fahrplan, const CTechGroup* pGroup, const CLTime& now,
                       const CLTime& from, const CLTime& till, const WORD* pwFlags) {
  // Tested first, so that no texts are built for a level that is not logged.
  if (!fpm_log::IsLevel(byLevel)) return;
  const CString strNow = fpm_log::TimeText(now), strFrom = fpm_log::TimeText(from), strTill = fpm_log::TimeText(till);
  CString strText;
  if (pwFlags != nullptr) {
    // Format cannot check its arguments: the text nText must take these nine in this order, and
    // the one used without flags the first eight.
    strText.Format(fpm_log::Text(nText), At(GroupName(pGroup)), At(fahrplan.GetDiagText()), At(strNow), Dst(now),
                   At(strFrom), Dst(from), At(strTill), Dst(till), *pwFlags);
  } else {
    strText.Format(fpm_log::Text(nText), At(GroupName(pGroup)), At(fahrplan.GetDiagText()), At(strNow), Dst(now),
                   At(strFrom), Dst(from), At(strTill), Dst(till));
  }
  fpm_log::Write(fahrplan.GetProjekt(), byLevel, strText);
}

// Removes the old points of the window (of one user event only in user-event mode), drops new
// ones before now and appends the rest.
BOOL Merge(const CLTime& now, const CLTime& from, const CLTime& till, CFPSwUhrzeitList& fresh,
           CFPSwUhrzeitList& resolved, WORD wUserEventId, WORD wFlags) {
  CFpmDataLockScope treeLock;
  BOOL bChanged = (wFlags & kResolveUserEvent) != 0 ? resolved.RemoveUserEventRange(from, till, wUserEventId, TRUE)
                                                     : resolved.RemoveRange(from, till, TRUE);
  // The range ends at now - 1, so a new point exactly at now stays. This works on the new points;
  // the old ones were removed above for the whole window, its past part included.
  if ((wFlags & kResolveKeepPast) == 0 && from < now) fresh.RemoveRange(from, now - 1, TRUE);
  if (!fresh.IsEmpty()) {
    resolved.MergeFrom(fresh);
    bChanged = TRUE;
  }
  if (bChanged && (wFlags & kResolveNoSort) == 0) resolved.Sort();
  return bChanged;
}

}  // namespace

// The first rule that applies decides: a skipped day beats an execution day, and both beat the
// defaults. On a holiday HolidayDefault alone counts, even if the weekday is switched on.
BOOL CFahrplan::IsOnDay(const CLTime& date) const {
  if (HasDay(m_pSkippedDays, date)) return FALSE;
  if (HasDay(m_pExecutionDays, date)) return TRUE;
  const BOOL bHoliday = IsHolidayOf(m_pProjekt, date);
  if (bHoliday) return HolidayDefault;
  const int nDay = date.GetDayOfWeek();
  // Weekdays run from 1 to 7 and the array from 0, so day 1 reads entry 0. A number outside that
  // range gives FALSE instead of reading past the array.
  return nDay >= 1 && nDay <= 7 && WeekdayDefaults[nDay - 1];
}

// pbHoliday receives the holiday default by itself, while the result also covers the seven
// weekdays.
BOOL CFahrplan::HasDefaultDays(BOOL* pbHoliday) const {
  CFpmDataLockScope treeLock;
  if (pbHoliday != nullptr) *pbHoliday = HolidayDefault;
  if (HolidayDefault) return TRUE;
  for (BOOL bDay : WeekdayDefaults) {
    if (bDay) return TRUE;
  }
  return FALSE;
}

// Searches depth first: this schedule, then each sub-schedule with its own children in list order.
// The first one that has the day wins, so the order of the list matters when several have it.
CFahrplan* CFahrplan::FindDefaultDaySchedule(int nWeekday) {
  CFpmDataLockScope treeLock;
  const bool bHere = nWeekday == kHolidayWeekday ? HolidayDefault != FALSE
                                                 : nWeekday >= 1 && nWeekday <= 7 && WeekdayDefaults[nWeekday - 1];
  if (bHere) return this;
  for (POSITION pos = m_pSubSchedules->GetHeadPosition(); pos != nullptr;) {
    if (CFahrplan* pFound = m_pSubSchedules->GetNextFahrplan(pos)->FindDefaultDaySchedule(nWeekday)) return pFound;
  }
  return nullptr;
}

// The map has no order by date, so all days are compared. Without execution days the result is the
// start value CLTime(0, -1).
CLTime CFahrplan::GetLastExecutionDay() const {
  CLTime last(0, -1);
  for (POSITION pos = m_pExecutionDays->GetStartPosition(); pos != nullptr;) {
    DWORD dwKey = 0;
    CLTime* pDay = nullptr;
    m_pExecutionDays->GetNextAssoc(pos, dwKey, pDay);
    if (last < *pDay) last = *pDay;
  }
  return last;
}

// The date's own weekday is asked, and 8 on a holiday, so that every day finds its schedule.
CFahrplan* CFahrplan::GetScheduleForDay(const CLTime& date) {
  CFpmDataLockScope treeLock;
  CFahrplan* pParent = GetParentSchedule(1);
  if (pParent == nullptr) return nullptr;
  // A schedule without default days of its own does not search by weekday; on this path the date
  // passed in is not used.
  if (!HasDefaultDays()) return CreateDatedSchedule();
  // The search starts at the parent and so takes in this schedule and its siblings too. It gives
  // null when none of them has the day.
  return pParent->FindDefaultDaySchedule(IsHolidayOf(m_pProjekt, date) ? kHolidayWeekday : date.GetDayOfWeek());
}

CFahrplan* CFahrplan::CreateDatedSchedule() {
  CFpmDataLockScope treeLock;
  CFahrplan* pParent = GetParentSchedule(1);
  if (pParent == nullptr) return nullptr;
  const CLTime last = GetLastExecutionDay();
  // A name holds no ".": it would read as a path, and a record read back replaces it by "_".
  CString strDate = last.Format(u"%d.%m.%Y");
  strDate.Replace(u".", u"_");
  // The name serves as the key: while the last execution day stays the same, a repeated call finds
  // the schedule made before instead of adding another.
  if (CFahrplan* pFound = pParent->FindSubSchedule(strDate, FALSE)) return pFound;
  auto pDated = std::make_unique<CFahrplan>(m_pProjekt, pParent->GetFullName());
  pDated->SetName(strDate, TRUE);
  CFahrplan* pNew = pDated.get();
  // pDated owns the schedule until the parent has accepted it; on refusal it is freed and the
  // caller gets null.
  if (!pParent->AddSubSchedule(pNew)) return nullptr;
  pDated.release();
  for (POSITION pos = m_pLines->GetHeadPosition(); pos != nullptr;) {
    std::unique_ptr<CFPZeile> pCopy(CFPZeilenListe::NewCopy(*m_pLines->GetNextLine(pos)));
    // A line that cannot be copied or added is left out and freed, and the others still go in.
    // Switching times and values are not copied.
    if (pCopy != nullptr && pNew->AddLine(pCopy.get())) pCopy.release();
  }
  CLTime next = last;
  next.AddDays(1, -1);
  // The new schedule runs on the day after this schedule's last execution day.
  pNew->GetExecutionDays()->AddDay(next);
  return pNew;
}

// The group is looked up by name on each call, with the name cut from m_strParentName at its first
// dot. Without a storage the result is null, which GroupName turns into an empty text for the
// records.
CTechGroup* CFahrplan::FindGroup() const {
  CFpmBaseStorage* pStorage = Storage();
  if (pStorage == nullptr) return nullptr;
  CString strGroup;
  CutAtFirstDot(m_strParentName, strGroup);
  return pStorage->GetTechGroup(strGroup, 0);
}

void CFahrplan::CreateSwitchingPointList(const CLTime& now, const CLTime& from, const CLTime& till,
                                         WORD wUserEventId, WORD wFlags) {
  // The lock is taken again on the same thread by ResolveSwitchingPoints, Merge and the
  // sub-schedules, so it has to allow nesting.
  CFpmDataLockScope treeLock;
  CFpmBaseStorage* pStorage = Storage();
  if (fpm_log::IsLevel(0x40)) {
    CString strText;
    strText.Format(fpm_log::Text(IDS_FPM_CREATING_LIST), At(GroupName(FindGroup())), At(m_strName),
                   At(fpm_log::TimeText(from)), Dst(from), At(fpm_log::TimeText(till)), Dst(till));
    fpm_log::Write(m_pProjekt, 0x40, strText);
  }
  // The setting adds to the caller's flags, and the changed flags are also what the sub-schedules
  // receive below.
  if (pStorage != nullptr && pStorage->GetSettings().SkipAfterForwardJump != 0) wFlags |= kResolveSkipGap;
  wFlags &= ~kResolveReserved;
  CFPSwUhrzeitList fresh;
  ResolveSwitchingPoints(now, from, till, fresh, wUserEventId, wFlags);
  // This runs even when the resolution gave nothing. For an inactive schedule fresh is empty, so
  // its old points in the window are removed and none replace them.
  Merge(now, from, till, fresh, *m_pResolved, wUserEventId, wFlags);
  // Merge sorts when something changed and kResolveNoSort is not set; this catches a list that is
  // still out of order after it.
  if (!m_pResolved->GetFlatList().IsSorted()) m_pResolved->Sort();
  // Each sub-schedule resolves the same window into its own list, also when this schedule is
  // inactive.
  m_pSubSchedules->ForEach([&](CFahrplan& child) { child.CreateSwitchingPointList(now, from, till, wUserEventId, wFlags); });
  if (fpm_log::IsLevel(0x80)) {
    WriteWindowRecord(0x80, IDS_FPM_COMPLETE_LIST, *this, FindGroup(), now, from, till, nullptr);
    m_pResolved->Dump(m_pProjekt);
  }
}

void CFahrplan::ResolveSwitchingPoints(const CLTime& now, const CLTime& from, const CLTime& till,
                                       CFPSwUhrzeitList& target, WORD wUserEventId, WORD wFlags) {
  CFpmDataLockScope treeLock;
  CTechGroup* pGroup = FindGroup();
  // Emptied before the test for Active, so the caller finds no points from an earlier run when the
  // schedule is inactive.
  target.RemoveAll();
  WriteWindowRecord(0x40, IDS_FPM_RESOLUTION, *this, pGroup, now, from, till, &wFlags);
  if ((wFlags & kResolveInactive) == 0 && !Active) {
    fpm_log::Write(m_pProjekt, 0x40, m_strName);
    return;
  }
  for (POSITION pos = m_pRuntimeTimes->GetHeadPosition(); pos != nullptr;) {
    const CFPUhrzeit* pTime = m_pRuntimeTimes->GetNextTime(pos);
    // A user event's window takes only that event's times: the points of other events in it
    // stay, and resolving them again would make them twice.
    if ((wFlags & kResolveUserEvent) != 0 &&
        (pTime->GetEventId() != CFPUhrzeit::kUserEvent || pTime->GetUserEventId() != wUserEventId))
      continue;
    for (POSITION valuePos = m_pValues->GetStartPosition(); valuePos != nullptr;) {
      DWORD dwKey = 0;
      CFPObjekt* pValue = nullptr;
      m_pValues->GetNext(valuePos, dwKey, pValue);
      // The low word of a value's key is the Id of its switching time: key 0x00020005 belongs to
      // the time with Id 5. The map is not ordered by time, so it is walked in full for each one.
      if ((dwKey & 0xFFFF) != (pTime->Id & 0xFFFF)) continue;
      const CResolveArgs args{*this, now, from, till, pGroup, pTime, pValue, wFlags};
      CFPSwUhrzeitL points;
      // Times of other types go to ResolveAbsoluteTime without the day test made below for
      // relative ones.
      if (pTime->GetType() != CFPUhrzeit::kRelative) {
        ResolveAbsoluteTime(args, points);
      } else {
        // The day tested is the date of from with the time's own time of day. For a window over
        // several days, IsOnDay is therefore asked about the first day alone.
        CLTime day = from;
        day.SetDayTime(pTime->GetTime().GetDayTime(), -1);
        if (!IsOnDay(day)) continue;
        // An event without a resolver yields no points. Those that are made move from the local
        // list into target, which holds them from then on.
        if (ResolverFn resolve = FindResolver(pTime->GetEventId())) resolve(args, points);
      }
      while (!points.IsEmpty()) target.Add(static_cast<CFPSwUhrzeit*>(points.RemoveHead()));
    }
  }
  if (fpm_log::IsLevel(0x40)) {
    WriteWindowRecord(0x40, IDS_FPM_CREATED_TIMES, *this, pGroup, now, from, till, &wFlags);
    target.Dump(m_pProjekt);
  }
}

BOOL CFahrplan::DeleteSwitchingPoints(const CLTime& from, const CLTime& till) {
  CFpmDataLockScope treeLock;
  if (fpm_log::IsLevel(0x40)) {
    CString strText;
    strText.Format(fpm_log::Text(IDS_FPM_DELETING_POINTS), At(GetDiagText()), At(fpm_log::TimeText(from)), Dst(from),
                   At(fpm_log::TimeText(till)), Dst(till));
    fpm_log::Write(m_pProjekt, 0x40, strText);
  }
  BOOL bRemoved = m_pResolved->RemoveRange(from, till, TRUE);
  // The |= calls each sub-schedule even after something was removed; a short-circuiting || would
  // skip the rest.
  m_pSubSchedules->ForEach([&](CFahrplan& child) { bRemoved |= child.DeleteSwitchingPoints(from, till); });
  return bRemoved;
}

// A model entered in the calendar for the day comes first, then the holiday model on a holiday,
// else the weekday's. The result can be null when no model is found under the configured name.
CTimeModel* CTechGroup::GetModelForDay(const CLTime& time, BOOL* pbDefault) {
  CFpmDataLockScope treeLock;
  CLTime day(time);
  day.SetToMidnight();
  const bool bCrossesMidnight = m_dwCycleEnd / kSecondsPerDay != m_dwCycleStart / kSecondsPerDay;
  // A cycle over midnight belongs to the day it starts on. With a cycle from 21600 (06:00) to
  // 108000 (06:00 the next day) the day counts 0 and 1 differ, so 03:00 takes the model of the day
  // before. From 06:00 to 22:00 both are 0 and the date stays.
  if (time.GetDayTime() < m_dwCycleStart && bCrossesMidnight) day.AddDays(-1, -1);
  if (pbDefault != nullptr) *pbDefault = FALSE;
  if (CTimeModel* pModel = GetCalendarModel(day)) {
    LogModelForDay(IDS_FPM_CALENDAR_MODEL, pModel, time, nullptr);
    return pModel;
  }
  // Set before the lookup, so it is TRUE even when no default model is found. It tells where the
  // answer came from, not that there is one.
  if (pbDefault != nullptr) *pbDefault = TRUE;
  // Holiday and weekday are asked of the shifted day, so the hours after midnight follow the day
  // on which the cycle began.
  if (!IsHolidayOf(m_pProjekt, day)) {
    const int nWeekday = day.GetDayOfWeek();
    CTimeModel* pModel = FindTimeModel(GetWeekdayModel(nWeekday));
    LogModelForDay(pModel != nullptr ? IDS_FPM_STANDARD_MODEL : IDS_FPM_STANDARD_MODEL_MISSING, pModel, time, &nWeekday);
    return pModel;
  }
  CTimeModel* pModel = FindTimeModel(m_strHolidayModel);
  LogModelForDay(IDS_FPM_HOLIDAY_MODEL, pModel, time, nullptr);
  return pModel;
}

// The group's description, with the model's when there is one, the weekday when given, the
// time and its daylight-saving indicator.
void CTechGroup::LogModelForDay(UINT nText, const CTimeModel* pModel, const CLTime& time, const int* pnWeekday) const {
  if (!fpm_log::IsLevel(0x40)) return;
  CString strDescription;
  GetNetDescription(strDescription);
  if (pModel != nullptr) pModel->AppendDiagText(strDescription);
  const CString strTime = fpm_log::TimeText(time);
  CString strText;
  if (pnWeekday != nullptr) {
    // The weekday is an extra argument in second place, so texts logged with it need a placeholder
    // there, and the other texts must not have one.
    strText.Format(fpm_log::Text(nText), At(strDescription), static_cast<UINT>(*pnWeekday), At(strTime), Dst(time));
  } else {
    strText.Format(fpm_log::Text(nText), At(strDescription), At(strTime), Dst(time));
  }
  fpm_log::Write(m_pProjekt, 0x40, strText);
}

void CTechGroup::CreateSwitchingPointLists(const CLTime& now, const CLTime& from, const CLTime& till) {
  CFpmDataLockScope treeLock;
  // With flags 0 the whole window is replaced, not one user event's points, and new points before
  // now are dropped.
  m_pSchedules->ForEach([&](CFahrplan& fahrplan) { fahrplan.CreateSwitchingPointList(now, from, till, 0, 0); });
}

BOOL CTechGroup::DeleteSwitchingPoints(const CLTime& from, const CLTime& till) {
  CFpmDataLockScope treeLock;
  BOOL bRemoved = FALSE;
  // As in the schedules, |= makes sure that each one is cleared whatever the earlier ones
  // returned.
  m_pSchedules->ForEach([&](CFahrplan& fahrplan) { bRemoved |= fahrplan.DeleteSwitchingPoints(from, till); });
  return bRemoved;
}
