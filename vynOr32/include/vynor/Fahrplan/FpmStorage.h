// CFpmBaseStorage: the scheduler storage of a running project, as far as the engine needs it:
// the equipment groups with their look-ups by path, the user events, the identifier counters,
// the holidays, the settings and the default screen filter, and the cycle step that executes
// the due switching points. It keeps everything in memory: it reads no file and runs no thread.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "qvtools/QV_LTime.h"
#include "vynor/Fahrplan/Einstellungen.h"
#include "vynor/Fahrplan/FPMFilter.h"
#include "vynor/Fahrplan/FpmCalendarData.h"

class CProjekt;
class CProjektRT;
class CTechGroup;
class CFahrplan;
class CTimeModel;
class CFPUserEvent;
class CFPFeiertag;

class CFpmBaseStorage {
 public:
  explicit CFpmBaseStorage(CProjektRT* pProjekt);
  virtual ~CFpmBaseStorage();
  CFpmBaseStorage(const CFpmBaseStorage&) = delete;
  CFpmBaseStorage& operator=(const CFpmBaseStorage&) = delete;

  CProjekt* GetProjekt() const;

  // Takes the group; FALSE (the caller keeps it) when a group of that name is listed.
  BOOL AddTechGroup(CTechGroup* pGroup);
  // Mode 0 searches the stored groups, mode 1 the working set; this storage has one list.
  CTechGroup* FindTechGroup(const CString& strName, int nMode);
  // The group's name, ".", then the path inside the group.
  CFahrplan* FindSchedule(const CString& strFullName, int nMode);
  CTimeModel* FindTimeModel(const CString& strFullName, int nMode);
  // The group named by the path's first segment adds the schedule under the rest of the path.
  BOOL AddScheduleAt(CFahrplan* pFahrplan, const CString& strParentPath);
  BOOL AddTimeModelToGroup(CTimeModel* pModel, const CString& strGroup);
  int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
  CTechGroup* GetGroup(int nIndex) const { return m_groups[nIndex].get(); }

  // Takes the event and gives it a free identifier with bit 15 set; answers the identifier
  // (the event's own when none was free: it is then not taken).
  WORD AddUserEvent(CFPUserEvent* pEvent);
  CFPUserEvent* FindUserEventById(WORD wId, BOOL bCreate = FALSE);
  CFPUserEvent* FindUserEvent(const CString& strName, BOOL bCreate = FALSE);
  CFPUserEvent* FindUserEventByGuid(const GUID& guid);
  // Empties the map, then names every user event that passes the filter by its identifier;
  // TRUE when there is any.
  BOOL QueryUserEventNames(std::map<WORD, CString>& names, const CFPMFilter& filter);
  // The user events that name the schedule, by identifier; TRUE when there is any.
  BOOL CollectScheduleUserEvents(const CString& strFullName, std::map<WORD, CFPUserEvent*>& events);
  void LinkScheduleUserEvents(const CString& strFullName, const std::map<WORD, CFPUserEvent*>& events);
  void RemoveScheduleReferences(const CString& strFullName);
  void RenameScheduleReferences(const CString& strOldName, const CString& strNewName);
  void MarkUserEventChanged(CFPUserEvent* pEvent);

  DWORD NewObjectId() { return ++m_dwObjectId; }
  DWORD NewLineId() { return ++m_dwLineId; }

  // Holidays by the second count of their midnight, year included.
  void AddHoliday(const CLTime& date);
  // The holiday's date; the storage keeps no reference to it.
  void AddHoliday(const CFPFeiertag* pHoliday);
  BOOL IsHoliday(const CLTime& date) const;

  // Records a firing of the user event now; the next cycle step resolves its window.
  void FireUserEvent(WORD wId);
  void FireUserEventAt(WORD wId, const CLTime& time);
  // One cycle: at a new day today and tomorrow are resolved; fired user events get their
  // windows; a clock jump is handled as the settings say; then every group executes what is
  // due.
  void CycleStep(const CLTime& now);
  // Today and tomorrow of the time, for every group.
  void ResolveDays(const CLTime& now);

  // None until a calendar is attached; the storage does not own it.
  CFpmCalendarData* GetCalendar() const { return m_pCalendar; }
  void SetCalendar(CFpmCalendarData* pCalendar) { m_pCalendar = pCalendar; }

  CEinstellungen& GetSettings() { return m_settings; }
  CFPMFilter& GetDefaultFilter() { return m_filter; }

  BOOL m_bModified = FALSE;

 private:
  struct CFiring {
    WORD wId;
    CLTime time;
  };
  void ResolveUserEventWindow(const CFiring& firing);
  void HandleClockJump(const CLTime& now);

  CProjektRT* m_pProjekt;
  std::vector<std::unique_ptr<CTechGroup>> m_groups;
  std::map<WORD, std::unique_ptr<CFPUserEvent>> m_userEvents;
  CCriticalSection m_userEventLock;
  std::vector<LONGLONG> m_holidays;
  std::vector<CFiring> m_firings;
  CCriticalSection m_firingLock;
  bool m_bCycled = false;
  CLTime m_lastCycle;
  DWORD m_dwObjectId = 0;
  DWORD m_dwLineId = 0;
  CEinstellungen m_settings;
  CFPMFilter m_filter;
  CFpmCalendarData* m_pCalendar = nullptr;
};

// The project's scheduler storage; none without a project or storage.
CFpmBaseStorage* FpmStorageOf(const CProjekt* pProjekt);
// Whether the project's storage lists the date as a holiday; FALSE without a storage.
BOOL IsHolidayOf(const CProjekt* pProjekt, const CLTime& date);

// Copies the text without everything from its first "."; TRUE when it held one.
BOOL CutAtFirstDot(const CString& strText, CString& strOut);
