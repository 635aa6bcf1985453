// The screen-switch parameters: target project, screen (or frame), monitor, screen type, and
// the rules by which one configured screen serves many plant sections: variable and function
// rules by id, name-pattern rules with index placeholders, and line-colouring name rules.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"
#include "qvtools/QV_Version.h"

class CProjekt;
class CFktBase;
class CVariableBase;
class QV_CSerialize;

// The serialization context of a project: its GUID and version (none: nil GUID, current version).
std::unique_ptr<QV_CSerialize> MakeProjektContext(CProjekt* pProjekt);

// A variable rule (kind 0) or a function rule (kind 1): Source id becomes Destination id.
class CSubsti : public CObject {
  DECLARE_SERIAL(CSubsti)

 public:
  explicit CSubsti(CProjekt* pProjekt = nullptr) : m_pProjekt(pProjekt) {}

  // A 32-bit version tag (sub-version 1), then Source and Destination; loading takes the
  // project of the archive's context.
  void Serialize(CArchive& ar) override;

  CProjekt* GetProjekt() const { return m_pProjekt; }
  DWORD GetSource() const { return m_dwSource; }
  void SetSource(DWORD dwId) { m_dwSource = dwId; }
  DWORD GetDestination() const { return m_dwDestination; }
  void SetDestination(DWORD dwId) { m_dwDestination = dwId; }
  // Not stored: the list that hands the rule out sets it.
  int GetKind() const { return m_nKind; }
  void SetKind(int nKind) { m_nKind = nKind; }

 private:
  CProjekt* m_pProjekt;
  DWORD m_dwSource = 0;
  DWORD m_dwDestination = 0;
  int m_nKind = 0;
};

// A name-pattern rule: the part of a variable name that the pattern Source matches becomes
// Destination.
class CIndexSubsti : public CObject {
  DECLARE_SERIAL(CIndexSubsti)

 public:
  explicit CIndexSubsti(CProjekt* pProjekt = nullptr) : m_pProjekt(pProjekt) {}
  CIndexSubsti(CProjekt* pProjekt, const CString& strSource, const CString& strDestination)
      : m_pProjekt(pProjekt), m_strSource(strSource), m_strDestination(strDestination) {}

  // A 32-bit version tag (sub-version 1), then both texts.
  void Serialize(CArchive& ar) override;

  CProjekt* GetProjekt() const { return m_pProjekt; }
  const CString& GetSource() const { return m_strSource; }
  void SetSource(const CString& strSource) { m_strSource = strSource; }
  const CString& GetDestination() const { return m_strDestination; }
  void SetDestination(const CString& strDestination) { m_strDestination = strDestination; }

 private:
  CProjekt* m_pProjekt;
  CString m_strSource;
  CString m_strDestination;
};

// A line-colouring rule: the whole name Source becomes Destination.
class CALCSubsti : public CIndexSubsti {
  DECLARE_SERIAL(CALCSubsti)

 public:
  using CIndexSubsti::CIndexSubsti;
  CALCSubsti() : CIndexSubsti(nullptr) {}

  // The name-pattern record, then a 16-bit tag (sub-version 0, the project's version).
  void Serialize(CArchive& ar) override;
};

class QV_CBildumschaltung : public CObject {
  DECLARE_SERIAL(QV_CBildumschaltung)

 public:
  enum : WORD { FLAG_FILTER_RT = 0x0001, FLAG_MON_SCROLL = 0x0002 };
  enum : WORD { CLASS_VERSION = 7 };

  explicit QV_CBildumschaltung(CProjekt* pProjekt = nullptr, CFktBase* pOwner = nullptr);
  QV_CBildumschaltung(const QV_CBildumschaltung&) = delete;
  QV_CBildumschaltung& operator=(const QV_CBildumschaltung&) = delete;
  ~QV_CBildumschaltung() override;

  void Serialize(CArchive& ar) override;

  // TRUE when any rule list exists, even an empty one.
  virtual BOOL HasSubstitution() const;
  virtual CString SubstituteALC(const CString& strName) const;
  virtual DWORD SubstituteFunction(DWORD dwFktId) const;
  // The variable the rules give, or the given one when none applies.
  virtual CVariableBase* SubstituteVariable(CVariableBase* pVariable) const;

  // Deep copy through the stored form, under this block's project.
  void CopyFrom(const QV_CBildumschaltung& other);

  CProjekt* GetProjekt() const { return m_pProjekt; }
  void SetProjekt(CProjekt* pProjekt) { m_pProjekt = pProjekt; }
  CFktBase* GetOwner() const { return m_pOwner; }
  void SetOwner(CFktBase* pOwner) { m_pOwner = pOwner; }
  const QV_CVersion& GetVersionTag() const { return m_version; }

  const CString& GetProjectName() const { return m_strProjectName; }
  void SetProjectName(const CString& strName) { m_strProjectName = strName; }
  const CString& GetPicture() const { return m_strPicture; }
  void SetPicture(const CString& strPicture) { m_strPicture = strPicture; }
  // The menu name that records from 6000.5 carry.
  const CString& GetMenuName() const { return m_strMenuName; }
  void SetMenuName(const CString& strName) { m_strMenuName = strName; }
  SHORT GetMonitor() const { return m_nMonitor; }
  void SetMonitor(SHORT nMonitor) { m_nMonitor = nMonitor; }
  WORD GetFlags() const { return m_wFlags; }
  void SetFlags(WORD wFlags) { m_wFlags = wFlags; }
  BOOL IsFilterRT() const { return (m_wFlags & FLAG_FILTER_RT) != 0; }
  BOOL IsMonScroll() const { return (m_wFlags & FLAG_MON_SCROLL) != 0; }
  DWORD GetWndType() const { return m_dwWndType; }
  void SetWndType(DWORD dwType) { m_dwWndType = dwType; }
  BOOL GetCaseSensitive() const { return m_bCaseSensitive; }
  void SetCaseSensitive(BOOL bOn) { m_bCaseSensitive = bOn ? TRUE : FALSE; }

  // The rule lists and the index variables: null until their first element.
  QV_CObList* GetSubstiVar() const { return m_pSubstiVar; }
  QV_CObList* GetSubstiFkt() const { return m_pSubstiFkt; }
  QV_CObArray* GetIndexVar() const { return m_pIndexVar; }
  QV_CObList* GetIndexSubstitution() const { return m_pIndexSubstitution; }
  QV_CObList* GetALCSubstitution() const { return m_pALCSubstitution; }
  // Appends a new rule of the block's project, creating the list; the block owns it.
  CSubsti* AddSubstiVar(DWORD dwSource, DWORD dwDestination);
  CSubsti* AddSubstiFkt(DWORD dwSource, DWORD dwDestination);
  CIndexSubsti* AddIndexSubstitution(const CString& strSource, const CString& strDestination);
  CALCSubsti* AddALCSubstitution(const CString& strSource, const CString& strDestination);
  // Takes the link over at index n, growing the array.
  void SetIndexVar(INT_PTR nIndex, CObject* pLink);

 private:
  void StoreRecord(CArchive& ar);
  void LoadRecord(CArchive& ar);
  void NormaliseProjectName();
  void WriteIndexSubstitution(CArchive& ar) const;
  void ReadIndexSubstitution(CArchive& ar);
  CVariableBase* SubstituteByName(CVariableBase* pVariable) const;
  CString ExpandIndexPlaceholders(const CString& strName) const;
  CString IndexValueText(int nIndex) const;

  CProjekt* m_pProjekt;
  QV_CVersion m_version{CLASS_VERSION, 0};
  CString m_strProjectName;
  CString m_strPicture;
  CString m_strMenuName;
  SHORT m_nMonitor = 0;
  WORD m_wFlags = 0;
  QV_CObList* m_pSubstiVar = nullptr;
  QV_CObList* m_pSubstiFkt = nullptr;
  CObject* m_pFurtherObject = nullptr;
  DWORD m_dwWndType = 0;
  DWORD m_dwObsolete = 0;
  QV_CObArray* m_pIndexVar = nullptr;
  QV_CObList* m_pIndexSubstitution = nullptr;
  QV_CObList* m_pALCSubstitution = nullptr;
  BOOL m_bCaseSensitive = TRUE;
  CFktBase* m_pOwner;
};
