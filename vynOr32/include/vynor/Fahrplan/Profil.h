// CProfil: a stored rule set of days and day periods. Applied to a schedule, it copies the
// schedules it names below that schedule, keeping only their switching times inside its
// periods, and sets the schedule's days by its kind: weekdays or a date range, a day of every
// month, a day of every year, or holidays. CPRUhrzeitListe holds a profile's periods.
#pragma once

#include "vynor/Fahrplan/FPMBaseOb.h"
#include "vynor/Fahrplan/FPUhrzeit.h"
#include "vynor/RiDira32/QV_VbaObList.h"

class CFahrplan;
class CUserEvTriggerList;

// Owns its periods. Record: the object list's, then WORD 0.
class CPRUhrzeitListe : public QV_VbaObList {
  DECLARE_SERIAL(CPRUhrzeitListe)

 public:
  explicit CPRUhrzeitListe(CProjekt* pProjekt = nullptr, BOOL bFlag = TRUE);
  CPRUhrzeitListe(const CPRUhrzeitListe&) = delete;
  CPRUhrzeitListe& operator=(const CPRUhrzeitListe&) = delete;
  ~CPRUhrzeitListe() override { DeleteAll(); }

  void Serialize(CArchive& ar) override;
  CPRZeiten* GetNextTime(POSITION& pos) const { return static_cast<CPRZeiten*>(GetNext(pos)); }
  // Whether a period holds the time of day, both ends included.
  BOOL Contains(const CLTime& time) const;
  CProjekt* GetProjekt() const { return m_pProjekt; }

 private:
  CProjekt* m_pProjekt;
  BOOL m_bFlag;
};

class CProfil : public CFPMBaseOb {
  DECLARE_SERIAL(CProfil)

 public:
  enum Kind { kWeekdays = 0, kRange = 1, kMonthly = 2, kYearly = 3, kHolidays = 4 };
  static constexpr WORD kRecordVersion = 3;

  // Read by class name: no periods until the record brings them.
  CProfil();
  // A new profile with an empty list of periods.
  explicit CProfil(CProjekt* pProjekt);
  // A copy named "Copy 0 of <name>" with copies of the periods and the names; value A is 0.
  CProfil(CProjekt* pProjekt, const CProfil& other);
  CProfil(const CProfil&) = delete;
  CProfil& operator=(const CProfil&) = delete;
  ~CProfil() override;

  // WORD version 3: name, kind, profile value, day, month, periods, schedule names, weekday
  // mask, flag, short and long value, derived value, range start and end (old 32-bit form),
  // range flag, value B, value A. Versions 0 to 2 are read.
  void Serialize(CArchive& ar) override;

  // Every named schedule of the target's group is copied below the target with only its
  // times inside the periods, and the kind's day rule applied; the names are used up. FALSE
  // without a target.
  BOOL ApplyTo(CFahrplan* pFahrplan);
  void LogProfileTimes() const;
  void ReportInvalidSettings(const CFahrplan& fahrplan) const;
  // Every day from the range start to the range end, both included.
  void CollectRangeDates(CUserEvTriggerList& dates) const;
  // The dates of the monthly and yearly rules, from the range start to before the range end.
  void CollectMonthlyDates(CUserEvTriggerList& dates) const;
  void CollectYearlyDates(CUserEvTriggerList& dates) const;

  CPRUhrzeitListe* GetTimes() const { return m_pTimes; }
  CStringList& GetScheduleNames() { return m_names; }
  CObList* GetOldObjects() const { return m_pOldObjects; }

  LONG ProfileValue = 0;
  LONG ProfileKind = kWeekdays;
  SHORT ShortValue = 0;
  LONG LongValue = 0;
  BYTE Day = 0;
  BYTE Month = 0;
  LONG FlagValue = 1;
  WORD Version = kRecordVersion;
  // Bit 0 Monday to bit 6 Sunday; none is set in a new profile.
  WORD WeekdayMask = 0;
  CTime RangeStart;
  CTime RangeEnd;
  SHORT ValueA = 0;
  SHORT ValueB = 10;
  SHORT RangeFlag = 0;

 private:
  void ApplyDayRule(CFahrplan& fahrplan);
  void ApplyWeekdays(CFahrplan& fahrplan);
  void ApplyDates(CFahrplan& fahrplan, CUserEvTriggerList& dates);
  void LogExecutedOn(const CString& strDay, const CFahrplan& fahrplan) const;
  void DeleteOldObjects();

  CObList* m_pOldObjects = nullptr;
  CStringList m_names{10};
  CPRUhrzeitListe* m_pTimes = nullptr;
};
