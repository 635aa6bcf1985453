// CFpmCalendarData: the storage's per-day cache of which schedules act on which calendar day,
// kept month by month (the low 32 bits of the first day's midnight) and within a month by day
// (the low 32 bits of the day's midnight). The schedules enter their dates and weekdays in it;
// only months already in the cache take entries. Record: WORD version 2, the creation time,
// the 32-bit value (version 1 ends after the time).
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_LTime.h"
#include "vynor/Fahrplan/FpmSync.h"
#include "vynor/Fahrplan/ScheduleDayParam.h"

class CProjekt;
class CFahrplan;
class CFpmBaseStorage;

// The days of one month; it owns them through DeleteAll.
class CSyncMapScheduleDayParams : public CSyncMapDWORD<CScheduleDayParam> {
 public:
  explicit CSyncMapScheduleDayParams(CProjekt* pProjekt = nullptr) : m_pProjekt(pProjekt) {}
  // Copies of the other's days.
  CSyncMapScheduleDayParams(CSyncMapScheduleDayParams& other) : CSyncMapDWORD<CScheduleDayParam>(10), m_pProjekt(nullptr) {
    Copy(other);
  }
  CSyncMapScheduleDayParams& operator=(const CSyncMapScheduleDayParams&) = delete;

  CSyncMapScheduleDayParams& Copy(CSyncMapScheduleDayParams& source);
  CProjekt* GetProjekt() const { return m_pProjekt; }

 private:
  CProjekt* m_pProjekt;
};

// The cached months; it owns their day maps through DeleteAll, which empties each first.
class CSyncMapScheduleMonthParams : public CSyncMapDWORD<CSyncMapScheduleDayParams> {
 public:
  explicit CSyncMapScheduleMonthParams(CProjekt* pProjekt = nullptr) : m_pProjekt(pProjekt) {}
  CSyncMapScheduleMonthParams(const CSyncMapScheduleMonthParams&) = delete;
  CSyncMapScheduleMonthParams& operator=(const CSyncMapScheduleMonthParams&) = delete;

  void DeleteAll();
  CProjekt* GetProjekt() const { return m_pProjekt; }

 private:
  CProjekt* m_pProjekt;
};

class CFpmCalendarData : public CObject {
  DECLARE_SERIAL(CFpmCalendarData)

 public:
  // The entry kinds of a day: a date of the schedule's execution days, of its skipped days, a
  // weekday default.
  static constexpr WORD kSingleDay = '0';
  static constexpr WORD kSkippedDay = '1';
  static constexpr WORD kWeekday = '2';

  // No month cache: the cache operations change nothing.
  CFpmCalendarData();
  // The project's: an empty month cache, the project's storage.
  explicit CFpmCalendarData(CProjekt* pProjekt);
  ~CFpmCalendarData() override;
  CFpmCalendarData(const CFpmCalendarData&) = delete;
  CFpmCalendarData& operator=(const CFpmCalendarData&) = delete;

  void Serialize(CArchive& ar) override;

  // With the flag: the group names are taken again from the storage and the cache is emptied;
  // TRUE. Without it nothing happens: FALSE.
  virtual BOOL Reset(BOOL bRefresh);
  // Every cached day drops its entries of schedules whose full name contains the text.
  virtual BOOL ForgetPathsContaining(const CString& strText);
  virtual BOOL ForgetGroup(const CString& strGroup);
  void ClearCache();

  // TRUE when the schedule got an entry of the kind on the date's day; FALSE when the date's
  // month is not cached or the schedule has an entry that day.
  BOOL AddDate(const CLTime& date, CFahrplan* pFahrplan, WORD wKind);
  BOOL RemoveDate(const CLTime& date, const CString& strPath);
  // Enters the schedule as a weekday default on every day of the weekday (1 Sunday … 7) of
  // every cached month.
  BOOL AddWeekday(int nWeekday, CFahrplan* pFahrplan);
  // The result of the last removal; FALSE when none was tried.
  BOOL RemoveWeekday(int nWeekday, const CString& strPath);

  // The key of a day or a month: the low 32 bits of its midnight's second count.
  static DWORD DayKey(const CLTime& date);
  static DWORD MonthKey(const CLTime& date);

  CProjekt* GetProjekt() const { return m_pProjekt; }
  // None for a calendar built without a project.
  CSyncMapScheduleMonthParams* GetMonths() const { return m_pMonths; }
  const CStringList& GetGroupNames() const { return m_groupNames; }

  DWORD Value = 0;
  CLTime Created;

 private:
  BOOL RefreshGroupNames();
  CSyncMapScheduleDayParams* FindMonth(const CLTime& date) const;
  // The day of the month, made for the project when the month has none.
  CScheduleDayParam* DayOf(CSyncMapScheduleDayParams& month, const CLTime& date);
  template <class Visit>
  void ForEachDay(Visit visit) const;

  CProjekt* m_pProjekt = nullptr;
  CStringList m_groupNames{10};
  CSyncMapScheduleMonthParams* m_pMonths = nullptr;
};
