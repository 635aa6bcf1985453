// CTimeModel: a named set of shifts of one equipment group; every calendar day of the group
// runs under one of its models. CSchichtList is the model's owned list of shifts.
#pragma once

#include "platform/variant.h"
#include "vynor/Fahrplan/FPMBaseOb.h"
#include "vynor/Fahrplan/ModUhrzeit.h"

class CFpmBaseStorage;
class CTechGroup;

// Record: the object list's record, then WORD version 1; reading first deletes every shift.
class CSchichtList : public QV_VbaObList {
  DECLARE_SERIAL(CSchichtList)

 public:
  CSchichtList() { SetElementClass(RUNTIME_CLASS(CSchicht)); }
  CSchichtList(const CSchichtList&) = delete;
  CSchichtList& operator=(const CSchichtList&) = delete;
  ~CSchichtList() override { DeleteAll(); }

  void Serialize(CArchive& ar) override;
  CSchicht* GetNextShift(POSITION& pos) const { return static_cast<CSchicht*>(GetNext(pos)); }
  // Makes the model the time model of every shift.
  void AttachOwner(CTimeModel* pModel);
  // Replaces the shifts by deep copies of the other's.
  void CopyFrom(const CSchichtList& other);
  CSchicht* FindById(DWORD dwId) const;
  // Case-sensitive.
  CSchicht* FindByName(const CString& strName) const;

 private:
  CCriticalSection m_lock;
};

class CTimeModel : public CFPMBaseOb {
  DECLARE_SERIAL(CTimeModel)

 public:
  // Read by class name: no parent name, no shift list until the record supplies one.
  CTimeModel() = default;
  // A new model of the group named by the parent name, called "Time model".
  CTimeModel(CProjekt* pProjekt, const CString& strParentName);
  ~CTimeModel() override { delete m_pShifts; }
  CTimeModel(const CTimeModel&) = delete;
  CTimeModel& operator=(const CTimeModel&) = delete;

  // WORD version 3, the base record, the model value, the parent name, the GUID, the shift
  // list's record. Versions 0 to 2 are read.
  void Serialize(CArchive& ar) override;
  // The base, the model value, the parent name and deep copies of the shifts.
  void Assign(const CFPMBaseOb& other) override;

  // The parent name, a full stop and the name.
  void GetFullName(CString& strFullName) const override { strFullName = m_strParentName + u"." + m_strName; }
  BOOL SetParentName(const CString& strParent) override;
  // Files the model under the name in the named group; FALSE without a storage.
  BOOL MoveTo(const CString& strParent, const CString& strName, BOOL bFlag) override;
  const CString& GetParentName() const { return m_strParentName; }
  // Every shift replaces its temporary identifiers and has this model as its owner.
  BOOL ReplaceTemporaryIds(CFpmBaseStorage& source);
  void AttachShifts();
  // How the date is linked with this model: 48 by an assignment of the date (51 on a
  // holiday), 50 by the group's defaults, 52 otherwise.
  WORD IsOnDay(DATE date) const;
  // The equipment group of the parent name, through the project's storage.
  CTechGroup* GetGroup() const;
  // Appends the description in diagnosis records: the group's name and the model's.
  void AppendDiagText(CString& strText) const;
  // Takes the shift with a new identifier; FALSE (the caller keeps it) when its name is taken.
  BOOL AddShift(CSchicht* pShift);
  // A new shift five minutes behind the last one and as long (the group's cycle for the
  // first), named "Shift n" with the first free n; none without a group.
  CSchicht* CreateShift();
  CSchichtList* GetShifts() const { return m_pShifts; }
  BOOL GetShiftNames(CStringList& names) const;
  CSchicht* FindShiftByGuid(const GUID& guid) const;
  CSchicht* FindShiftById(DWORD dwId) const;
  CSchicht* FindShift(const CString& strName) const;
  // FALSE when a shift bears the new name or none the old one.
  BOOL RenameShift(const CString& strOld, const CString& strNew);
  // Removes and deletes the shift; FALSE when there is none.
  BOOL DeleteShiftById(DWORD dwId);
  BOOL DeleteShift(const CString& strName);
  POSITION GetFirstShiftPosition() const;
  BOOL GetFirstShift(POSITION& pos, DWORD& dwId, CSchicht*& pShift) const;
  BOOL GetNextShift(POSITION& pos, DWORD& dwId, CSchicht*& pShift) const;
  // The last shift and the tail position; FALSE when there is none.
  BOOL GetLastShift(POSITION& pos, DWORD& dwId, CSchicht*& pShift) const;
  BOOL IsShiftListEmpty() const;
  INT_PTR GetShiftCount() const;
  // The shifts and all their breaks.
  INT_PTR CountShiftEntries() const;
  BOOL IsShiftNameFree(const CString& strName, DWORD dwId) const;
  // A reference-day time as the start (end) of the shift of the identifier: after (before) its
  // other end and inside no other shift.
  virtual BOOL CheckShiftStart(const CLTime& time, DWORD dwId, CString& strMessage) const;
  virtual BOOL CheckShiftEnd(const CLTime& time, DWORD dwId, CString& strMessage) const;
  // The date's time of day within the group's cycle, then the check above.
  BOOL ValidateShiftStart(DATE date, DWORD dwId, CString& strMessage) const;
  BOOL ValidateShiftEnd(DATE date, DWORD dwId, CString& strMessage) const;
  // Moves a time of day before the cycle start to the following reference day; FALSE, with
  // the message, when it then lies outside the cycle or there is no group.
  BOOL CheckInCycle(CLTime& time, CString& strMessage) const;

  SHORT ModelValue = 0;

 private:
  BOOL ValidateShiftTime(DATE date, DWORD dwId, BOOL bStart, CString& strMessage) const;

  CString m_strParentName;
  CSchichtList* m_pShifts = nullptr;
};
