// Data types: the abstract CBaseType (id, name, flags), the simple type CSimpleType, which
// stands for one data type code and embeds the parameter record whose settings its variables
// receive, and the type reference CProjektType, which names a type of a project by id and
// finds it in the project's variable manager at each use.
#pragma once

#include "platform/framework.h"
#include "qvtools/CompileError.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"
#include "vynor/Variablen/VarPar.h"

class CProjektType;
class CPrimPropObj;
class CProjektVariable;
class CSimpleType;
class CTrb;
class CVarGrenze;
class QV_CMemFile;

inline constexpr DWORD TYPE_ID_NONE = 0xFFFFFFFF;

// A data type is an automation object (IVarType): its project, name, id, kind, data type
// code and members, and whether a driver can hold its variables.
class CBaseType : public QV_VBABaseCmdTarget {
  DECLARE_SERIAL(CBaseType)

 public:
  CBaseType() { InitAutomation(0, nullptr); }
  CBaseType(CProjekt* pProjekt, DWORD dwId, LPCWSTR pszName);
  ~CBaseType() override = default;

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  // An equal project changes nothing; another is stored and handed on through OnSetProjekt.
  void SetProjekt(CProjekt* pProjekt);
  virtual void OnSetProjekt(CProjekt*) {}
  // False (with a compile error) when the type has no name.
  virtual BOOL ValidCompile(CCompileErrorList& errors);
  virtual void Info(CString& text);
  // Copies project, id, name and flags (not the description).
  virtual void Assign(const CBaseType& other);
  virtual BOOL IsComplex() const { return FALSE; }
  virtual BOOL IsSimple() const { return FALSE; }
  virtual BOOL GetInvisible() const { return m_byInvisible; }
  virtual int SetInvisible(BOOL b) {
    m_byInvisible = b ? 1 : 0;
    return 0;
  }
  virtual BOOL GetHidden() const { return m_byHidden; }
  virtual int SetHidden(BOOL b) {
    m_byHidden = b ? 1 : 0;
    return 0;
  }
  // Copies the other when it is of the same type, and then answers FALSE.
  virtual BOOL AssignSameType(const CBaseType& other);
  virtual BOOL IsSameType(const CBaseType* pOther) const;
  // A reload of the variable list: whether the type of the same id in the new list takes this
  // one's place (another kind, name or configuration).
  virtual BOOL IsReplacedBy(const CBaseType& fresh) const { return !IsSameType(&fresh); }
  virtual DWORD GetSubItemCount() const { return 0; }
  virtual BYTE GetDataType() const { return 0; }
  // Whether the driver can hold a variable of this type in objects of that object type.
  virtual BOOL IsAllowedForDriver(const CTrb* pTrb, WORD wObjType) const;
  // The member's automation object (with a reference); none for a simple type.
  virtual LPDISPATCH GetSubItem(LONG) { return nullptr; }

  DWORD GetId() const { return m_dwId; }
  void SetId(DWORD dwId) { m_dwId = dwId; }
  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name) { m_strName = name; }
  const CString& GetDescription() const { return m_strDescription; }
  void SetDescription(const CString& text) { m_strDescription = text; }
  // A reference to this type in its project (or the current project).
  CProjektType MakeTypeRef() const;

  // The name of a member or array element; indices are 1-based positions shown from
  // bOneBased (0 or 1).
  static void FormatMemberName(CString& out, LPCWSTR pszBase, LPCWSTR pszMember, UINT nIndex1, UINT nIndex2,
                               UINT nIndex3, BOOL bIsArray, BOOL bOneBased);
  void FormatOwnMemberName(CString& out, LPCWSTR pszBase) const;

  // Tag (sub-version 3), id, name, Invisible, from 6221/3 Hidden.
  void Serialize(CArchive& ar) override;

  // Automation.
  LPDISPATCH DispGetParent();
  BSTR DispGetName() { return m_strName.AllocSysString(); }
  LONG DispGetId() { return static_cast<LONG>(m_dwId); }
  // The project's driver whose automation object is the given one decides.
  BOOL DispIsAllowed(LPDISPATCH pDriver, SHORT nObjType);
  BOOL DispIsSimple() { return IsSimple(); }
  LONG DispGetDataType() { return GetDataType(); }
  LONG DispSubItemCount() { return static_cast<LONG>(GetSubItemCount()); }
  LPDISPATCH DispSubItem(LONG nIndex) { return GetSubItem(nIndex); }

  // The property accessors both kinds of type share. The name is not written through
  // properties; the structure kind is the type's own.
  void GetNameProp(CString& value, CPropParam*, int&) { value = GetName(); }
  tagPropError SetNameProp(const CString&, int) { return PROP_OUTOFLIMITS; }
  void GetInvisibleProp(bool& value, CPropParam*, int&) { value = GetInvisible() != 0; }
  tagPropError SetInvisibleProp(const bool& value, int);
  void GetHiddenProp(bool& value, CPropParam*, int&) { value = GetHidden() != 0; }
  tagPropError SetHiddenProp(const bool& value, int);
  void GetComplexTypProp(bool& value, CPropParam*, int&) { value = IsComplex() != 0; }
  tagPropError SetComplexTypProp(const bool&, int) { return PROP_OK; }
  tagPropError SetDescriptionProp(const CString& value, int);

 protected:
  DECLARE_DISPATCH_MAP()
  // The description; an empty one first becomes the language text nDefaultId.
  const CString& GetDescriptionOrDefault(UINT nDefaultId);

 private:
  CProjektPtr m_projekt;
  DWORD m_dwId = TYPE_ID_NONE;
  CString m_strName;
  BYTE m_byInvisible = 0;
  BYTE m_byHidden = 0;
  CString m_strDescription;
};

class CSimpleType : public CBaseType, public CPropBase {
  DECLARE_SERIAL(CSimpleType)

 public:
  CSimpleType() { SetPropHolder(this); }
  // A copy of the other's settings and limit values, with its project, id and name.
  CSimpleType(const CSimpleType& other) : CBaseType(), CPropBase() {
    SetPropHolder(this);
    Assign(other);
  }
  CSimpleType& operator=(const CSimpleType&) = delete;
  // The parameter record takes the project, the data type code and the name.
  CSimpleType(CProjekt* pProjekt, DWORD dwId, LPCWSTR pszName, BYTE byDataType, BOOL bSystemType);

  void OnSetProjekt(CProjekt* pProjekt) override { m_param.SetProjekt(pProjekt); }
  BOOL ValidCompile(CCompileErrorList& errors) override;
  void Info(CString& text) override;
  void Assign(const CBaseType& other) override;
  BOOL IsSimple() const override { return TRUE; }
  BOOL IsSameType(const CBaseType* pOther) const override;
  // Also when its settings were edited (the modification counts differ).
  BOOL IsReplacedBy(const CBaseType& fresh) const override;
  BYTE GetDataType() const override { return m_param.GetDataType(); }
  // The driver has a primary object for the data type code and the object type.
  BOOL IsAllowedForDriver(const CTrb* pTrb, WORD wObjType) const override;
  // Where a member of this type lies in a structure: from the start position (byte, bit) on
  // the type's alignment, and the position behind it, in the alignment unit of the driver
  // object type (a string of length 0 takes the type's string length).
  BOOL CalcMemberPosition(const CPrimPropObj& objType, BOOL bPacked, DWORD dwStringLength, DWORD& dwByte, DWORD& dwBit,
                          DWORD& dwEndByte, DWORD& dwEndBit) const;
  // Describes the type in the driver object type's primary object: name, status 5, access 2
  // for a set-value type, count 0x8000 for spare flag 5, data type code.
  BOOL FillPrimObj(CPrimPropObj& objType) const;

  CVarPar& GetParam() { return m_param; }
  const CVarPar& GetParam() const { return m_param; }
  BOOL IsSystemType() const { return m_bySystemType; }
  void SetSystemType(BOOL b) { m_bySystemType = b ? 1 : 0; }
  CSystemModelGroupLinkList& GetSystemModelGroups() { return m_groups; }
  void SetDefaultRanges() { m_param.SetDefaultRanges(); }

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  // The description of the type's settings: most of them those of its parameter record.
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;

  // Tag (sub-version 4), system type, the base record, the parameter record, the holder's
  // record, from 6500/4 the equipment-group links.
  void Serialize(CArchive& ar) override;

  // The property accessors (SimpleTypeProps.cpp). A structure member forwards its settings to
  // them on its type.
  template <class T, auto pGet>
  void GetParamProp(T& value, CPropParam*, int&) {
    value = static_cast<T>((m_param.*pGet)());
  }
  template <class T, auto pSet>
  tagPropError SetParamProp(const T& value, int) {
    (m_param.*pSet)(value);
    return PROP_OK;
  }
  template <DWORD dwBit>
  void GetParamFlagProp(bool& value, CPropParam*, int&) {
    value = m_param.GetFlag(dwBit) != 0;
  }
  template <DWORD dwBit>
  tagPropError SetParamFlagProp(const bool& value, int) {
    m_param.SetFlag(dwBit, value);
    return PROP_OK;
  }
  virtual void GetSetValueProtocolProp(BYTE& value, CPropParam* pParam, int&);
  virtual void GetSV_ActProp(bool& value, CPropParam* pParam, int&);
  virtual void GetSV_VBAProp(bool& value, CPropParam* pParam, int&);
  virtual void GetDatatypProp(BYTE& value, CPropParam*, int&) { value = m_param.GetDataType(); }
  virtual tagPropError SetDatatypProp(const BYTE& value, int);
  virtual void GetIdDataTypProp(DWORD& value, CPropParam* pParam, int&);
  virtual tagPropError SetIgnoredProp(const DWORD&, int) { return PROP_OK; }
  virtual void GetMaxStringLenProp(WORD& value, CPropParam* pParam, int&);
  virtual tagPropError SetIgnoredWordProp(const WORD&, int) { return PROP_OK; }
  virtual void GetSignalMinProp(double& value, CPropParam* pParam, int&);
  virtual tagPropError SetSignalMinProp(const double& value, int);
  virtual void GetSignalMaxProp(double& value, CPropParam* pParam, int&);
  virtual tagPropError SetSignalMaxProp(const double& value, int);
  virtual void GetUseMacroProp(bool& value, CPropParam* pParam, int&);
  virtual void GetAdjustHardwareProp(DWORD& value, CPropParam* pParam, int&);
  virtual void GetAdjustVynorProp(DWORD& value, CPropParam* pParam, int&);
  virtual void GetRangeMinProp(double& value, CPropParam* pParam, int&);
  virtual tagPropError SetRangeMinProp(const double& value, int);
  virtual void GetRangeMaxProp(double& value, CPropParam* pParam, int&);
  virtual tagPropError SetRangeMaxProp(const double& value, int);
  virtual void GetAlternateValueProp(double& value, CPropParam* pParam, int&);
  virtual tagPropError SetAlternateValueProp(const double& value, int);
  virtual tagPropError SetAlternateValueStringProp(const CString& value, int);
  virtual tagPropError SetDigitsProp(const WORD& value, int);
  virtual void GetRemaProp(DWORD& value, CPropParam* pParam, int&);
  virtual void GetUpdatePriorityProp(BYTE& value, CPropParam* pParam, int&);
  virtual void GetValueMinProp(double& value, CPropParam* pParam, int&);
  virtual tagPropError SetValueMinProp(const double& value, int);
  virtual void GetValueMaxProp(double& value, CPropParam* pParam, int&);
  virtual tagPropError SetValueMaxProp(const double& value, int);
  virtual void GetHystNegProp(double& value, CPropParam* pParam, int&);
  virtual tagPropError SetHystNegProp(const double& value, int);
  virtual void GetHystPosProp(double& value, CPropParam* pParam, int&);
  virtual tagPropError SetHystPosProp(const double& value, int);
  virtual void GetHDActiveProp(bool& value, CPropParam* pParam, int&);
  virtual void GetHDUpdateProp(float& value, CPropParam* pParam, int&);
  virtual void GetHDSizeProp(DWORD& value, CPropParam* pParam, int&);
  virtual void GetIsKDAActivProp(bool& value, CPropParam* pParam, int&);
  virtual void GetCounterGroupProp(DWORD& value, CPropParam* pParam, int&);
  virtual void GetLockingProp(DWORD& value, CPropParam* pParam, int&);
  virtual void GetLockingNameProp(CString& value, CPropParam*, int&) { value.Empty(); }
  virtual tagPropError SetLockingNameProp(const CString&, int) { return PROP_OUTOFLIMITS; }
  virtual void GetNormalStateProp(bool& value, CPropParam* pParam, int&);
  virtual void GetNormalStateActiveProp(bool& value, CPropParam* pParam, int&);
  virtual void GetAlarmPVProp(int nIndex, CProjektVariable& link) const;
  virtual tagPropError SetAlarmPVProp(int nIndex, const CProjektVariable& link);
  virtual void GetAlarmPV0Prop(CProjektVariable& link, CPropParam*, int&) { GetAlarmPVProp(0, link); }
  virtual tagPropError SetAlarmPV0Prop(const CProjektVariable& link, int) { return SetAlarmPVProp(0, link); }
  virtual void GetAlarmPV1Prop(CProjektVariable& link, CPropParam*, int&) { GetAlarmPVProp(1, link); }
  virtual tagPropError SetAlarmPV1Prop(const CProjektVariable& link, int) { return SetAlarmPVProp(1, link); }
  virtual void GetAlarmPV2Prop(CProjektVariable& link, CPropParam*, int&) { GetAlarmPVProp(2, link); }
  virtual tagPropError SetAlarmPV2Prop(const CProjektVariable& link, int) { return SetAlarmPVProp(2, link); }
  virtual void GetAlarmQuitPVProp(CProjektVariable& link, CPropParam* pParam, int&);
  virtual tagPropError SetAlarmQuitPVProp(const CProjektVariable& link, int);
  virtual void GetAlarmQuitPVValueProp(DWORD& value, CPropParam* pParam, int&);
  virtual void GetModifiedCntProp(DWORD& value, CPropParam*, int&) { value = GetModCount(); }
  virtual tagPropError SetModifiedCntProp(const DWORD& value, int);
  // The limits node: a negative index counts the limits, another gives one limit's holder;
  // the creator appends a limit that every variable of the type inherits.
  virtual tagPropError SetLimitsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild);
  virtual void GetLimitsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam* pParam);
  virtual void GetLimitCountProp(DWORD& value, CPropParam*, int&);
  virtual void GetVarInASMProp(bool& value, CPropParam* pParam, int&);
  virtual void GetAlarmDomainProp(WORD& value, CPropParam* pParam, int&);
  void GetInternalTypProp(bool& value, CPropParam*, int&) { value = IsSystemType() != 0; }
  tagPropError SetInternalTypProp(const bool& value, int);
  // An empty description reads as "Simple datatype" and is then stored so.
  void GetDescriptionProp(CString& value, CPropParam*, int&);
  void GetSystemModelGroupProp(QV_CMemFile& file, CPropParam*, int&);
  tagPropError SetSystemModelGroupProp(QV_CMemFile& file, int);
  void GetNewLimitProp(CString& value, CPropParam* pParam, int&);
  tagPropError SetNewLimitProp(const CString&, int) { return PROP_OK; }
  tagPropError OnNewLimit(CPropBase*);

 private:
  bool IsInputChecked() const { return GetPropState() == CPropStateGuard::LIMITS; }
  // In access mode 1 a value outside the data type's range is refused.
  bool IsOutsideTypeRange(double dValue) const;
  // Enabled unless the record is a bit or a string.
  void ReportAnalogue(CPropParam* pParam) const;
  // Enabled while the harddisk storage is cyclic.
  bool IsCyclicStorage() const;
  CVarGrenze* AppendLimit();

  CSystemModelGroupLinkList m_groups;
  CVarPar m_param;
  BYTE m_bySystemType = 0;
};

class CProjektType : public QV_VBABaseCmdTarget, public CPropBase {
  DECLARE_SERIAL(CProjektType)

 public:
  CProjektType() = default;
  explicit CProjektType(CProjekt* pProjekt) : m_projekt(pProjekt) {}
  CProjektType(CProjekt* pProjekt, const CBaseType* pType)
      : m_projekt(pProjekt), m_dwId(pType != nullptr ? pType->GetId() : TYPE_ID_NONE) {}
  CProjektType(CProjekt* pProjekt, DWORD dwId) : m_projekt(pProjekt), m_dwId(dwId) {}
  CProjektType(const CProjektType& other) : QV_VBABaseCmdTarget(), CPropBase() { Assign(other); }
  CProjektType& operator=(const CProjektType& other) {
    Assign(other);
    return *this;
  }
  bool operator==(const CProjektType& other) const { return m_dwId == other.m_dwId; }

  virtual void Assign(const CProjektType& other);
  virtual void Info(CString& text);

  // The type in the variable manager of the reference's project; null when absent.
  CBaseType* GetType() const;
  CSimpleType* GetSimpleType() const { return dynamic_cast<CSimpleType*>(GetType()); }
  BOOL IsSimple() const;
  BOOL IsComplex() const;

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  // A null project is ignored.
  void SetProjekt(CProjekt* pProjekt) {
    if (pProjekt != nullptr) m_projekt.SetProjekt(pProjekt);
  }
  DWORD GetTypeId() const { return m_dwId; }
  void SetTypeId(DWORD dwId) { m_dwId = dwId; }

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  // One entry: the type id.
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void GetTypeIdProp(DWORD& value, CPropParam*, int&) { value = m_dwId; }
  tagPropError SetTypeIdProp(const DWORD& value, int) {
    m_dwId = value;
    return PROP_OK;
  }

  // Tag (sub-version 1), from 0/1 the holder's record, the type id.
  void Serialize(CArchive& ar) override;

 private:
  CProjektPtr m_projekt;
  DWORD m_dwId = TYPE_ID_NONE;
};
