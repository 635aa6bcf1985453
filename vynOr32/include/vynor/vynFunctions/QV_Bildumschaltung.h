// The screen-switch parameters: target project, screen (or frame), monitor, screen type, and
// the rules by which one configured screen serves many plant sections: variable and function
// rules by id, name-pattern rules with index placeholders, and line-colouring name rules.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"
#include "qvtools/QV_Version.h"
#include "vynor/Prop/PropBase.h"

class CProjekt;
class CFktBase;
class CVariableBase;
class QV_CSerialize;

// The serialization context of a project: its GUID and version (none: nil GUID, current version).
std::unique_ptr<QV_CSerialize> MakeProjektContext(CProjekt* pProjekt);

// A variable rule (kind 0) or a function rule (kind 1): Source id becomes Destination id.
class CSubsti : public CObject, public CPropBase {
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

  // "Source" and "Destination" show the names of the ids: the function's for a function rule,
  // the variable's for a variable rule. A name written stores the id it names; one that names
  // nothing leaves the id.
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return m_pProjekt; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override { return RemoveProp(dwId); }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CSubsti"); }
  static CPropBase* CreatePropBase() { return new CSubsti; }
  static CPropStatic m_cStatic;

 private:
  CString NameOf(DWORD dwId) const;
  void IdOf(const CString& strName, DWORD& dwId) const;
  void GetSourceProp(CString& value, CPropParam*, int&) { value = NameOf(m_dwSource); }
  tagPropError SetSourceProp(const CString& value, int);
  void GetDestinationProp(CString& value, CPropParam*, int&) { value = NameOf(m_dwDestination); }
  tagPropError SetDestinationProp(const CString& value, int);

  CProjekt* m_pProjekt;
  DWORD m_dwSource = 0;
  DWORD m_dwDestination = 0;
  int m_nKind = 0;
};

// A name-pattern rule: the part of a variable name that the pattern Source matches becomes
// Destination.
class CIndexSubsti : public CObject, public CPropBase {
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

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return m_pProjekt; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override { return RemoveProp(dwId); }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CIndexSubsti"); }
  static CPropBase* CreatePropBase() { return new CIndexSubsti; }
  static CPropStatic m_cStatic;

 protected:
  virtual void GetSourceProp(CString& value, CPropParam*, int&) { value = m_strSource; }
  virtual tagPropError SetSourceProp(const CString& value, int);
  virtual void GetDestinationProp(CString& value, CPropParam*, int&) { value = m_strDestination; }
  virtual tagPropError SetDestinationProp(const CString& value, int);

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

  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CALCSubsti"); }
  static CPropBase* CreatePropBase() { return new CALCSubsti; }
  static CPropStatic m_cStatic;

 protected:
  // At run time the rules come from the record only: both read empty, writes are refused.
  void GetSourceProp(CString& value, CPropParam*, int&) override { value.Empty(); }
  tagPropError SetSourceProp(const CString&, int) override { return PROP_NOTAVAILABLE; }
  void GetDestinationProp(CString& value, CPropParam*, int&) override { value.Empty(); }
  tagPropError SetDestinationProp(const CString&, int) override { return PROP_NOTAVAILABLE; }
};

class QV_CBildumschaltung : public CObject, public CPropBase {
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

  // ---- property holder ----
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return m_pProjekt; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  bool DelProperty(DWORD dwId) override { return RemoveProp(dwId); }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"QV_CBildumschaltung"); }
  static CPropBase* CreatePropBase() { return new QV_CBildumschaltung; }
  static CPropStatic m_cStatic;

  // The screen's display name, or for the frame types (and the blink acknowledgement) the
  // name as stored.
  CString GetPictureText() const;
  // The frame types store the name; the others store "???".
  void SetPictureText(const CString& strText);

 private:
  // Property accessors.
  void GetProjectNameProp(CString& value, CPropParam*, int&) { value = m_strProjectName; }
  tagPropError SetProjectNameProp(const CString& value, int);
  void GetPictureProp(CString& value, CPropParam*, int&) { value = GetPictureText(); }
  tagPropError SetPictureProp(const CString& value, int);
  void GetMonitorProp(SHORT& value, CPropParam*, int&) { value = m_nMonitor; }
  tagPropError SetMonitorProp(const SHORT& value, int);
  template <WORD FLAG>
  void GetFlagProp(bool& value, CPropParam*, int&) { value = (m_wFlags & FLAG) != 0; }
  template <WORD FLAG>
  tagPropError SetFlagProp(const bool& value, int);
  void GetWndTypeProp(DWORD& value, CPropParam*, int&) { value = m_dwWndType; }
  tagPropError SetWndTypeProp(const DWORD& value, int);
  void GetCaseSensitiveProp(bool& value, CPropParam*, int&) { value = m_bCaseSensitive != 0; }
  tagPropError SetCaseSensitiveProp(const bool& value, int);
  void GetSubstiVarNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError AddSubstiVarNode(LONG, DWORD& dwCount, CPropBase*& pSub);
  void GetSubstiFktNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError AddSubstiFktNode(LONG, DWORD& dwCount, CPropBase*& pSub);
  void GetIndexVarNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError SetIndexVarNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub);
  void GetIndexSubstitutionNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError AddIndexSubstitutionNode(LONG, DWORD& dwCount, CPropBase*& pSub);
  void GetALCSubstitutionNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError AddALCSubstitutionNode(LONG, DWORD& dwCount, CPropBase*& pSub);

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
