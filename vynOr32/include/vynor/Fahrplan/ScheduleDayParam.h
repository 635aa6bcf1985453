// A day of the scheduler's calendar: CScheduleDayParam holds a date and one CScheduleType entry
// per schedule linked with it, telling how (executed, skipped, by default). An entry can turn
// the day into an execution, skipped or default day of its schedule. Neither is stored.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_LTime.h"
#include "vynor/Fahrplan/FpmSync.h"
#include "vynor/RiDira32/QV_VbaObList.h"

class CProjekt;
class CFahrplan;

class CScheduleType : public CObject {
  DECLARE_DYNCREATE(CScheduleType)

 public:
  CScheduleType() = default;
  // Both links take the value; the name is the schedule's full name.
  CScheduleType(CFahrplan* pFahrplan, WORD wLink);
  CScheduleType(const CScheduleType& other) : CObject() { Assign(other); }
  CScheduleType& operator=(const CScheduleType&) = delete;

  void Serialize(CArchive&) override {}
  void Assign(const CScheduleType& other);

  BOOL IsExecuteLink() const;
  BOOL IsSkipLink() const;
  BOOL IsDefaultLink() const;
  // Takes the date back out of the schedule's day settings; TRUE when the entry is to leave the
  // day. With the day-only flag a default entry becomes a skipped day instead.
  BOOL DissolveLink(const CLTime& date, BOOL bDayOnly);
  // An execution or skip entry becomes a default entry (switching the weekday default on).
  BOOL MakeDefault(const CLTime& date);
  // A skip or default entry becomes an execution entry.
  BOOL MakeExecute(const CLTime& date);
  // Finds the schedule again by its name; the flag tells that it is gone. FALSE without a
  // storage.
  BOOL Relink(BOOL& bRemove);

  CProjekt* GetProjekt() const { return m_pProjekt; }
  CFahrplan* GetFahrplan() const { return m_pFahrplan; }
  const CString& GetScheduleName() const { return m_strScheduleName; }

  WORD Link = 0;
  WORD InitialLink = 0;

 private:
  CProjekt* m_pProjekt = nullptr;
  CString m_strScheduleName;
  CFahrplan* m_pFahrplan = nullptr;
};

class CScheduleDayParam : public CObject {
  DECLARE_DYNCREATE(CScheduleDayParam)

 public:
  CScheduleDayParam();
  CScheduleDayParam(CProjekt* pProjekt, const CLTime& date);
  CScheduleDayParam(const CScheduleDayParam& other);
  CScheduleDayParam& operator=(const CScheduleDayParam&) = delete;
  ~CScheduleDayParam() override;

  void Serialize(CArchive&) override {}
  // The project, the date and copies of the other's entries.
  void Assign(const CScheduleDayParam& other);

  POSITION GetHeadPosition() const;
  // FALSE at the end; the entry is none for an element of another class.
  BOOL GetNextEntry(POSITION& pos, CScheduleType*& pEntry) const;
  INT_PTR GetCount() const;
  BOOL FindEntry(const CString& strFullName, CScheduleType*& pEntry) const;
  // FALSE when the schedule has an entry.
  BOOL AddEntry(WORD wLink, CFahrplan* pFahrplan);
  // The first entry of the schedule whose link dissolves goes; TRUE then.
  BOOL RemoveEntry(const CString& strFullName, BOOL bDayOnly);
  // Every entry finds its schedule again; the entries of schedules that are gone go.
  BOOL RelinkEntries();
  BOOL RemoveEntriesContaining(const CString& strText);
  BOOL RemoveEntriesOfGroup(const CString& strGroup);
  void RemoveAll() { m_entries.DeleteAll(); }

  CProjekt* GetProjekt() const { return m_pProjekt; }
  const CLTime& GetDate() const { return m_date; }

 private:
  template <class Test>
  BOOL RemoveEntriesIf(Test test);

  CProjekt* m_pProjekt = nullptr;
  QV_VbaObList m_entries;
  CLTime m_date;
};

// The calendar days of a range by their day key (the low 32 bits of the midnight's second
// count, as in the schedules' day maps). It owns the days.
class CScheduleDayMap : public CSyncMapDWORD<CScheduleDayParam> {
 public:
  CScheduleDayMap() = default;
  ~CScheduleDayMap() override { DeleteAll(); }
  CScheduleDayMap(const CScheduleDayMap&) = delete;
  CScheduleDayMap& operator=(const CScheduleDayMap&) = delete;

  // The day of the midnight, made for the project when the map has none.
  CScheduleDayParam& DayAt(CProjekt* pProjekt, const CLTime& midnight);
};
