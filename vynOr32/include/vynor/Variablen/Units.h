// Measuring units in two levels: a primary unit (CPrimaryUnit) is a base unit whose name is
// the unit text of variables; its conversion units (CSecondaryUnit) convert a value by
// Factor and Offset and shift its decimals. One conversion unit per primary unit can be
// selected at run time. The unit manager (CUnitMgr) holds a project's primary units.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_List.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Prop/PropParam.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class QV_CMemFile;

class CPrimaryUnit;
class CUnitMgr;

class CSecondaryUnit : public CObject, public CPropBase {
  DECLARE_SERIAL(CSecondaryUnit)

 public:
  CSecondaryUnit() = default;
  CSecondaryUnit(CProjekt* pProjekt, CPrimaryUnit* pOwner) : m_projekt(pProjekt), m_pOwner(pOwner) {}
  CSecondaryUnit(const CSecondaryUnit& other) : CObject(), CPropBase() { CopyFrom(other); }

  // Project, owner, name and conversion; marks the holder modified.
  virtual void CopyFrom(const CSecondaryUnit& other);

  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name) { m_strName = name; }
  double GetFactor() const { return m_dFactor; }
  void SetFactor(double d) { m_dFactor = d; }
  double GetOffset() const { return m_dOffset; }
  void SetOffset(double d) { m_dOffset = d; }
  SHORT GetDecShift() const { return m_nDecShift; }
  void SetDecShift(SHORT n) { m_nDecShift = n; }
  CPrimaryUnit* GetOwner() const { return m_pOwner; }
  void SetOwner(CPrimaryUnit* pOwner) { m_pOwner = pOwner; }
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  void SetProjekt(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  CString GetPropDisplayName() override { return m_strName; }
  bool DelProperty(DWORD dwId) override { return RemoveProp(dwId); }
  // GRP_General with Name, Factor, Offset and DecShift.
  void InitPropEntries(CPropStatic* pInfo, int) override;

  // Tag (sub-version 1), name, factor, offset, decimal shift.
  void Serialize(CArchive& ar) override;

 private:
  CProjektPtr m_projekt;
  CString m_strName;
  double m_dFactor = 1.0;
  double m_dOffset = 0.0;
  SHORT m_nDecShift = 0;
  CPrimaryUnit* m_pOwner = nullptr;

  void GetNameProp(CString& name, CPropParam*, int&) { name = m_strName; }
  // An empty name or one a sibling has is refused.
  tagPropError SetNameProp(const CString& name, int);
  void GetFactorProp(double& d, CPropParam*, int&) { d = m_dFactor; }
  tagPropError SetFactorProp(const double& value, int) {
    m_dFactor = value;
    return PROP_OK;
  }
  void GetOffsetProp(double& d, CPropParam*, int&) { d = m_dOffset; }
  tagPropError SetOffsetProp(const double& value, int) {
    m_dOffset = value;
    return PROP_OK;
  }
  void GetDecShiftProp(SHORT& n, CPropParam*, int&) { n = m_nDecShift; }
  tagPropError SetDecShiftProp(const SHORT& value, int) {
    m_nDecShift = value;
    return PROP_OK;
  }

  static CPropStatic m_cStatic;
};

// The units of one holder: an owning list in insertion order and a name index kept equal to it.
template <class UNIT>
class CUnitList : public QV_CList<UNIT*, UNIT*, UNIT> {
 public:
  CUnitList() : QV_CList<UNIT*, UNIT*, UNIT>(true, 10, UNIT::GetThisClass()) {}

  UNIT* Find(const CString& name) const {
    UNIT* pUnit = nullptr;
    return m_index.Lookup(name, pUnit) ? pUnit : nullptr;
  }
  UNIT* At(INT_PTR nIndex) const {
    POSITION pos = nIndex >= 0 ? this->FindIndex(nIndex) : nullptr;
    return pos != nullptr ? this->GetAt(pos) : nullptr;
  }
  // A new unit named from the text (with %d) by the first number no unit has.
  template <class OWNER>
  UNIT* Add(CProjekt* pProjekt, OWNER* pOwner, UINT nNameText);
  // Fails when the new name is taken (also the unit's own) or the old one is not indexed.
  BOOL Rename(const CString& oldName, const CString& newName);
  // The first unit of that name, deleted; FALSE when there is none.
  BOOL Remove(const CString& name);
  // The child node rule of the Units entries: a negative index gives the count, another the
  // child's holder; adding in access mode 4 at index 0 deletes every unit first.
  void GetNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild) const {
    dwCount = nIndex < 0 ? static_cast<DWORD>(this->GetCount()) : 0;
    pChild = nIndex < 0 ? nullptr : At(nIndex);
  }
  // Deletes every unit.
  void Clear() {
    this->RemoveAll();
    m_index.RemoveAll();
  }
  // After loading or copying: every unit gets the owner and enters the index; empty entries
  // (a damaged file's) leave the list. The number of empty entries removed.
  template <class OWNER>
  INT_PTR Adopt(OWNER* pOwner);

 private:
  CMap<CString, LPCTSTR, UNIT*, UNIT*> m_index;
};

class CPrimaryUnit : public CObject, public CPropBase {
  DECLARE_SERIAL(CPrimaryUnit)

 public:
  CPrimaryUnit() = default;
  CPrimaryUnit(CProjekt* pProjekt, CUnitMgr* pOwner) : m_projekt(pProjekt), m_pOwner(pOwner) {}
  CPrimaryUnit(const CPrimaryUnit& other) : CObject(), CPropBase() { CopyFrom(other); }

  // Project, owner, name, copies of the conversion units, the selection by name, the
  // equipment groups; marks the holder modified.
  virtual void CopyFrom(const CPrimaryUnit& other);

  INT_PTR GetSecondaryUnitCount() const { return m_units.GetCount(); }
  POSITION GetFirstSecondaryUnitPosition() const { return m_units.GetHeadPosition(); }
  CSecondaryUnit* GetNextSecondaryUnit(POSITION& pos) const { return m_units.GetNext(pos); }
  CSecondaryUnit* GetSecondaryUnitAt(INT_PTR nIndex) const { return m_units.At(nIndex); }
  CSecondaryUnit* FindSecondaryUnit(const CString& name) const { return m_units.Find(name); }
  CSecondaryUnit* AddSecondaryUnit();
  BOOL RenameSecondaryUnit(const CString& oldName, const CString& newName) { return m_units.Rename(oldName, newName); }
  BOOL RemoveSecondaryUnit(const CString& name);
  // An empty name selects none; an unknown name too.
  CSecondaryUnit* SetCurrentSecondaryUnit(const CString& name);
  CSecondaryUnit* GetCurrentSecondaryUnit() const { return m_pCurrent; }

  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name) { m_strName = name; }
  CUnitMgr* GetOwner() const { return m_pOwner; }
  void SetOwner(CUnitMgr* pOwner) { m_pOwner = pOwner; }
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  void SetProjekt(CProjekt* pProjekt) { m_projekt.SetProjekt(pProjekt); }
  CSystemModelGroupLinkList& GetSystemModelGroups() { return m_groups; }
  // The equipment groups into and out of a memory file, under the unit project's context.
  virtual void GetSystemModelGroup(QV_CMemFile& file, CPropParam* pParam, int& nArg);
  virtual tagPropError SetSystemModelGroup(QV_CMemFile& file, int nFlag);

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  CString GetPropDisplayName() override { return m_strName; }
  bool DelProperty(DWORD dwId) override { return RemoveProp(dwId); }
  // GRP_General with the Units node, Name and SystemModelGroup.
  void InitPropEntries(CPropStatic* pInfo, int) override;

  // Tag (sub-version 2), name, the conversion units, from 6500/2 the equipment groups.
  void Serialize(CArchive& ar) override;
  // The empty entries the last load skipped.
  INT_PTR GetSkippedEntries() const { return m_nSkippedEntries; }

 private:
  CProjektPtr m_projekt;
  CSystemModelGroupLinkList m_groups;
  CString m_strName;
  CUnitMgr* m_pOwner = nullptr;
  CUnitList<CSecondaryUnit> m_units;
  CSecondaryUnit* m_pCurrent = nullptr;
  INT_PTR m_nSkippedEntries = 0;

  void GetNameProp(CString& name, CPropParam*, int&) { name = m_strName; }
  tagPropError SetNameProp(const CString& name, int);
  void GetUnitsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam*);
  tagPropError SetUnitsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild);

  static CPropStatic m_cStatic;
};

// The project's units; as an automation object (IUnits) it answers its properties by name.
class CUnitMgr : public QV_VBABaseCmdTarget, public CPropBase {
  DECLARE_DYNAMIC(CUnitMgr)

 public:
  explicit CUnitMgr(CProjekt* pProjekt) : m_projekt(pProjekt) {
    InitAutomation(0, nullptr);
    SetPropHolder(this);
  }
  CUnitMgr(const CUnitMgr&) = delete;
  CUnitMgr& operator=(const CUnitMgr& other) {
    CopyFrom(other);
    return *this;
  }

  // The project and copies of the primary units; the holder is not marked.
  virtual void CopyFrom(const CUnitMgr& other);

  INT_PTR GetPrimaryUnitCount() const { return m_units.GetCount(); }
  POSITION GetFirstPrimaryUnitPosition() const { return m_units.GetHeadPosition(); }
  CPrimaryUnit* GetNextPrimaryUnit(POSITION& pos) const { return m_units.GetNext(pos); }
  CPrimaryUnit* GetPrimaryUnitAt(INT_PTR nIndex) const { return m_units.At(nIndex); }
  CPrimaryUnit* FindPrimaryUnit(const CString& name) const { return m_units.Find(name); }
  CPrimaryUnit* AddPrimaryUnit();
  BOOL RenamePrimaryUnit(const CString& oldName, const CString& newName) { return m_units.Rename(oldName, newName); }
  BOOL RemovePrimaryUnit(const CString& name);
  // Clears every selection, then selects pair by pair while both lists last.
  void SelectSecondaryUnits(const CStringList& primaryNames, const CStringList& secondaryNames);
  void GetSelectedSecondaryUnits(CStringList& primaryNames, CStringList& secondaryNames) const;

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override { return RemoveProp(dwId); }
  // The Units node.
  void InitPropEntries(CPropStatic* pInfo, int) override;

  // Tag (sub-version 1), the primary units.
  void Serialize(CArchive& ar) override;
  // The empty entries, of any level, the last load skipped.
  INT_PTR GetSkippedEntries() const { return m_nSkippedEntries; }

 private:
  CProjektPtr m_projekt;
  CUnitList<CPrimaryUnit> m_units;
  INT_PTR m_nSkippedEntries = 0;

  void GetUnitsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam*);
  tagPropError SetUnitsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild);

  static CPropStatic m_cStatic;
};

template <class UNIT>
template <class OWNER>
UNIT* CUnitList<UNIT>::Add(CProjekt* pProjekt, OWNER* pOwner, UINT nNameText) {
  CString name;
  for (int n = 1;; ++n) {
    name.Format(nNameText, n);
    if (Find(name) == nullptr) break;
  }
  auto* pUnit = new UNIT(pProjekt, pOwner);
  pUnit->SetName(name);
  this->AddTail(pUnit);
  m_index.SetAt(name, pUnit);
  return pUnit;
}

template <class UNIT>
BOOL CUnitList<UNIT>::Rename(const CString& oldName, const CString& newName) {
  UNIT* pUnit = Find(oldName);
  if (Find(newName) != nullptr || pUnit == nullptr) return FALSE;
  m_index.RemoveKey(oldName);
  m_index.SetAt(newName, pUnit);
  pUnit->SetName(newName);
  return TRUE;
}

template <class UNIT>
BOOL CUnitList<UNIT>::Remove(const CString& name) {
  for (POSITION pos = this->GetHeadPosition(); pos != nullptr; this->GetNext(pos)) {
    if (this->GetAt(pos)->GetName() != name) continue;
    this->RemoveAt(pos);
    m_index.RemoveKey(name);
    return TRUE;
  }
  return FALSE;
}

template <class UNIT>
template <class OWNER>
INT_PTR CUnitList<UNIT>::Adopt(OWNER* pOwner) {
  m_index.RemoveAll();
  INT_PTR nEmpty = 0;
  for (POSITION pos = this->GetHeadPosition(); pos != nullptr;) {
    const POSITION posUnit = pos;
    UNIT* pUnit = this->GetNext(pos);
    if (pUnit == nullptr) {
      this->RemoveAt(posUnit);
      ++nEmpty;
      continue;
    }
    pUnit->SetOwner(pOwner);
    m_index.SetAt(pUnit->GetName(), pUnit);
  }
  return nEmpty;
}
