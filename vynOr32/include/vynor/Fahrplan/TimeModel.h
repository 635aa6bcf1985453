// CTimeModel: a named set of shifts of one equipment group; every calendar day of the group
// runs under one of its models. CSchichtList is the model's owned list of shifts.
#pragma once

#include "vynor/Fahrplan/FPMBaseOb.h"
#include "vynor/Fahrplan/ModUhrzeit.h"

class CTechGroup;

// Record: the object list's record, then WORD version 1; reading first deletes every shift.
class CSchichtList : public QV_VbaObList {
  DECLARE_SERIAL(CSchichtList)

 public:
  CSchichtList() { SetElementClass(RUNTIME_CLASS(CSchicht)); }
  CSchichtList(const CSchichtList&) = delete;
  CSchichtList& operator=(const CSchichtList&) = delete;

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
  const CString& GetParentName() const { return m_strParentName; }
  // The equipment group of the parent name, through the project's storage.
  CTechGroup* GetGroup() const;
  // Takes the shift with a new identifier; FALSE (the caller keeps it) when its name is taken.
  BOOL AddShift(CSchicht* pShift);
  // A new shift five minutes behind the last one and as long (the group's cycle for the
  // first), named "Shift n" with the first free n; none without a group.
  CSchicht* CreateShift();
  CSchichtList* GetShifts() const { return m_pShifts; }

  SHORT ModelValue = 0;

 private:
  CString m_strParentName;
  CSchichtList* m_pShifts = nullptr;
};
