// CFPMBaseOb: the common base of the scheduler's named objects (equipment groups, schedules,
// schedule links, time models, profiles, holidays, user events): owning project, name,
// identifier, modified flag, GUID and rights, and the operations through which the storage and
// the other scheduler classes rename, move and remove objects without knowing their class.
#pragma once

#include "platform/framework.h"
#include "vynor/Fahrplan/FpmRights.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CProjekt;

class CFPMBaseOb : public QV_VBABaseCmdTarget {
  DECLARE_SERIAL(CFPMBaseOb)

 public:
  // Read by class name: no project, GUID unset until the derived record supplies one.
  CFPMBaseOb();
  // A new object of the project, with a fresh GUID.
  explicit CFPMBaseOb(CProjekt* pProjekt);
  // Same project, GUID and identifier as the other.
  CFPMBaseOb(const CFPMBaseOb& other);
  CFPMBaseOb& operator=(const CFPMBaseOb&) = delete;
  ~CFPMBaseOb() override = default;

  // WORD version 3, name, identifier, modified flag (from 2), rights record (from 3). The GUID
  // is written by the derived records.
  void Serialize(CArchive& ar) override;

  virtual void GetFullName(CString& strFullName) const { strFullName = m_strName; }
  virtual const CString& GetName() const { return m_strName; }
  virtual BOOL SetName(const CString& strName);
  // Not movable here.
  virtual BOOL MoveTo(const CString& strParent, const CString& strName, BOOL bFlag);
  virtual BOOL SetParentName(const CString& strParent);
  virtual BOOL OnRemove() { return TRUE; }
  virtual void SetModify(BOOL bModified) { m_bModified = bModified; }
  virtual BOOL IsModified() const { return m_bModified; }
  virtual void Assign(const CFPMBaseOb& other);
  virtual BOOL HasParentName() const { return FALSE; }

  // The scheduler's name patterns: "*" alone, equality, "?" per character at equal length,
  // or one "*" at the start or end of the pattern.
  static BOOL MatchName(const CString& strPattern, const CString& strName);
  BOOL MatchesName(const CString& strPattern) const { return MatchName(strPattern, m_strName); }

  CProjekt* GetProjekt() const { return m_pProjekt; }
  void SetProjekt(CProjekt* pProjekt) { m_pProjekt = pProjekt; }
  DWORD GetId() const { return m_dwId; }
  void SetId(DWORD dwId) { m_dwId = dwId; }
  LONG GetDerivedValue() const { return m_lDerivedValue; }
  void SetDerivedValue(LONG lValue) { m_lDerivedValue = lValue; }
  const GUID& GetGuid() const { return m_guid; }
  void SetGuid(const GUID& guid) { m_guid = guid; }
  void RenewGuid();
  // The GUID as text for diagnosis records; empty when it does not convert.
  CString GetGuidText() const;
  CBaseRights& GetRights() { return m_rights; }
  const CBaseRights& GetRights() const { return m_rights; }

  // Set while the object is deleted in a pending change set; the commit removes it.
  LONG Deleted = 0;
  // A client's cached copy that must be fetched from the server again before it is used.
  BYTE ReloadNeeded = 0;

 protected:
  // The derived records take the owning project from the archive's serialization context.
  void TakeProjektFrom(const CArchive& ar);
  // The GUID as 16 raw bytes; a record that ends before them is damaged.
  void WriteGuid(CArchive& ar) const { ar.Write(&m_guid, sizeof m_guid); }
  void ReadGuid(CArchive& ar);

  CProjekt* m_pProjekt = nullptr;
  CString m_strName;
  LONG m_lDerivedValue = 0;
  BOOL m_bModified = FALSE;
  DWORD m_dwId = 0;
  bool m_bSpare = false;
  GUID m_guid{};
  CBaseRights m_rights;
};
