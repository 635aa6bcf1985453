// CFPUserEvent: a named event that the project's functions fire at run time. Each firing is
// kept as a trigger time; schedules whose switching times refer to the event get switching
// points from those times, and the event keeps the full names of those schedules.
#pragma once

#include "vynor/Fahrplan/FPMBaseOb.h"
#include "vynor/Fahrplan/FpmSync.h"

class CFPUserEvent : public CFPMBaseOb {
  DECLARE_SERIAL(CFPUserEvent)

 public:
  // Read by class name: no lists until the record supplies them.
  CFPUserEvent();
  // A new event of the project: empty lists, NeedModel from the project's settings.
  explicit CFPUserEvent(CProjekt* pProjekt);
  ~CFPUserEvent() override;
  // A copy with a new GUID.
  CFPUserEvent(const CFPUserEvent& other);
  // The base fields, identifier, extra values, linked schedules, trigger times (a list the
  // other does not have goes) and NeedModel.
  CFPUserEvent& operator=(const CFPUserEvent& other);

  // Version 7: EventValue, EventShort, event id, the linked schedules as an object, the trigger
  // times as an object, the base record, the GUID, NeedModel. The linked schedules are read as
  // a CSyncStringList or a plain CStringList object, or none.
  void Serialize(CArchive& ar) override;

  WORD GetEventId() const { return m_wEventId; }
  void SetEventId(WORD wId) { m_wEventId = wId; }
  CSyncStringList* GetLinkedSchedules() const { return m_pSchedules; }
  CUserEvTriggerList* GetTriggers() const { return m_pTriggers; }
  // Writes the trigger's diagnosis record, then appends a copy of the time.
  void AddTrigger(const CLTime& time);
  // Appends the event's description for diagnosis records: name, id, GUID, trigger count.
  void AppendDiagText(CString& strText) const;
  // The full names of the schedules the event triggers, each kept once. A change marks the
  // event modified; FALSE for an empty name or one already linked.
  BOOL LinkSchedule(const CString& strFullName);
  // FALSE for an empty name or one that was not linked.
  BOOL UnlinkSchedule(const CString& strFullName);
  // The old name's entry goes and the new name comes last (once); FALSE for an empty name or
  // an old name that is not linked.
  BOOL RenameLinkedSchedule(const CString& strOld, const CString& strNew);
  // TRUE when the event named any schedule.
  BOOL UnlinkAllSchedules();
  BOOL IsScheduleLinked(const CString& strFullName) const;
  // Takes over the other's base fields, extra values and linked schedules; the own identifier,
  // trigger times and NeedModel stay.
  void AssignDefinition(const CFPUserEvent& other);
  // The trigger times become copies of the list's.
  void SetTriggers(CUserEvTriggerList& triggers);
  // Deletes every trigger time.
  void ClearTriggers();
  // Takes the new name and hands the event to the project's storage under a new identifier
  // (the parent name is not used). Answers the identifier the storage holds it under, 0 when
  // there is no storage or the storage did not take it (the caller keeps it then). An event
  // the storage holds already keeps its identifier and is only renamed.
  BOOL MoveTo(const CString& strParent, const CString& strName, BOOL bFlag) override;

  DWORD EventValue = 0;
  SHORT EventShort = 0;
  // A point is created for a trigger only on a day with a time model holding a shift.
  LONG NeedModel = 1;

 private:
  // The project's setting [DEFAULT] USEREVENTNEEDMODEL, 1 without a project.
  LONG ReadNeedModel() const;
  void ReadLinkedSchedules(CArchive& ar);
  // Empties the own list of linked schedules (made when missing) and copies the names into it.
  void TakeScheduleNames(CSyncStringList* pNames);

  WORD m_wEventId = 0;
  CSyncStringList* m_pSchedules = nullptr;
  CUserEvTriggerList* m_pTriggers = nullptr;
};
