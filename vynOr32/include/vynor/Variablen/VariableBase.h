// CVariableBase: a process variable as the project configures it: the parameter record plus
// its id, its data type, its driver binding, the address of its value in the controller, the
// settings for external access and its equipment-group links. A variable of a simple type
// takes over the type's parameters and limit values; its limit list starts with the inherited
// limits, position for position.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "qvtools/AddressInfo.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/VarPar.h"

inline constexpr DWORD VARIABLE_NO_DRIVER = 0xFFFFFFFF;
inline constexpr WORD VARIABLE_NO_DRIVER_TYPE = 0xFFFF;

class CDrvPrimObj;
class QV_CMemFile;

class CVariableBase : public CVarPar, public CPropBase {
  DECLARE_SERIAL(CVariableBase)

 public:
  CVariableBase();
  CVariableBase(const CVariableBase& other);
  // A variable of a simple type: the type's parameters (its name included) and, when asked,
  // its limit values.
  CVariableBase(CProjekt* pProjekt, DWORD dwId, CSimpleType* pType, DWORD dwDriverId, WORD wDriverObjectType,
                BOOL bInheritLimits);
  CVariableBase& operator=(const CVariableBase& other) {
    Assign(other);
    return *this;
  }
  ~CVariableBase() override = default;

  using CVarPar::Assign;
  // Also the binding unless bKeepBinding; the copied limits get this variable as parent.
  void Assign(const CVarPar& src, BOOL bWithLimits = TRUE, BOOL bKeepBinding = FALSE) override;

  // The data type: the reference follows it; a simple type's code becomes the variable's, a
  // structure type makes a code of 0 into 1.
  virtual void SetDataTyp(CBaseType* pType);
  CBaseType* GetDataTyp() const { return m_pDataType; }
  // The reference to the data type as its record stores it: project, type id and the
  // reference's modification count.
  CProjektType GetTypeRef() const;

  DWORD GetId() const { return m_dwPvID; }
  virtual void SetPvID(DWORD dwId) { m_dwPvID = dwId; }
  DWORD GetTrbId() const { return m_dwIdDriver; }
  void SetTrbId(DWORD dwId) { m_dwIdDriver = dwId; }
  virtual WORD GetIdDriverTyp() const { return m_wIdDriverTyp; }
  virtual void SetIdDriverTyp(WORD w) { m_wIdDriverTyp = w; }
  DWORD GetIdComplexVariable() const { return GetOptional(&COptionalParts::dwIdComplexVariable); }
  void SetIdComplexVariable(DWORD dw) { SetOptional(&COptionalParts::dwIdComplexVariable, dw); }
  const CAddressInfo& GetAddressInfo() const { return HasDerivedAddress() ? *m_pOptional->pDerivedAddress : m_address; }
  // Keeps a duplicate of the other (none: a new empty address).
  void SetAddressInfo(const CAddressInfo* pOther);

  virtual BOOL GetExternVisible() const { return m_byExternVisible; }
  virtual void SetExternVisible(BOOL b) { m_byExternVisible = b ? 1 : 0; }
  virtual BOOL GetReadWrite() const { return m_byReadWrite; }
  virtual void SetReadWrite(BOOL b) { m_byReadWrite = b ? 1 : 0; }
  virtual const CString& GetInitialValue() const { return GetRareText(RareText::InitialValue); }
  virtual void SetInitialValue(const CString& s) { SetRareText(RareText::InitialValue, s); }
  virtual const CString& GetProfilename() const { return GetRareText(RareText::Profilename); }
  virtual void SetProfilename(const CString& s) { SetRareText(RareText::Profilename, s); }
  virtual const CString& GetExternVisibleFor() const { return GetRareText(RareText::ExternVisibleFor); }
  virtual void SetExternVisibleFor(const CString& s) { SetRareText(RareText::ExternVisibleFor, s); }
  virtual const CString& GetAdressparam() const { return GetRareText(RareText::Adressparam); }
  virtual void SetAdressparam(const CString& s) { SetRareText(RareText::Adressparam, s); }
  virtual const CString& GetVargroup() const { return GetRareText(RareText::Vargroup); }
  virtual void SetVargroup(const CString& s) { SetRareText(RareText::Vargroup, s); }
  // Gives the variable its block of equipment groups and derived address.
  CSystemModelGroupLinkList& GetSystemModelGroups() { return Optional().groups; }

  virtual DWORD GetSubItemCount() const { return 0; }

  // Address texts such as "MW (12) 0100.00": the mnemonic of data type and driver object
  // type, then net address, data block, offset, bit and an element count from 2 on. A buffer
  // is never overrun; the results are the number of characters written.
  BOOL GetAddressText(CString& text) const;
  virtual int FormatAddressText(LPWSTR pszBuffer, int nSize) const;
  virtual int FormatNumberPair(LPWSTR pszBuffer, int nSize, DWORD dwFirst, WORD wSecond) const;
  static int FormatControllerAddress(LPWSTR pszBuffer, int nSize, BYTE byDataType, DWORD dwNetAddress,
                                     WORD wObjectType, DWORD dwDataBlock, DWORD dwOffset, WORD wBit, DWORD dwCount);
  // FALSE for a data type without mnemonics ("??").
  static BOOL GetAddressMnemonic(LPWSTR pszBuffer, int nSize, BYTE byDataType, WORD wObjectType);
  // Alignment 2 for the byte types, 4 for those and the 16-bit types.
  BOOL IsAlignmentAllowed(int nAlignment) const;

  // Limits: the data type's limit at a position, whether a position is the variable's own,
  // the taking over of the type's limits the variable has not yet got, and a limit added to a
  // type for every variable of that type in the project.
  const CVarGrenze* GetTypeLimit(int n) const override;
  BOOL IsOwnLimit(int n) const;
  void InheritTypeLimits(CBaseType* pType);
  static void AddTypeLimit(CSimpleType* pType, CVarGrenze* pLimit);

  // The "Limits" node: with a negative index the number of limit values, else the holder of
  // the limit at that index; disabled for a bit variable with two limits, a string variable
  // and behind an inherited limit. Its setter appends a new active own limit (access mode 4
  // with index 0 removes every limit first).
  void GetLimitsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam* pParam);
  tagPropError SetLimitsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild);
  // Automation: the limit values by index, a new one, the removal of one.
  DWORD EdLimitCount() const { return static_cast<DWORD>(GetLimitList().GetCount()); }
  LPDISPATCH EdLimitItem(const VARIANT& index);
  LPDISPATCH CreateEdLimit();
  BOOL DeleteEdLimit(const VARIANT& index);

  // The name on screens and in lists: mode 1 the address text, 2 the identification, any
  // other the name; -1 takes the mode from the project's setting VAR_BEZEICHNER. At most 255
  // characters.
  CString& GetDisplayName(CString& out, int nMode) const;

  // Texts: the value with the decimals, limited to the measuring range, and a raw value.
  virtual void FormatNumber(CString& out, double dValue) const;
  virtual void FormatValue(CString& out, double dValue) const;
  virtual void GetValueText(CString& out, const VARIANT* pRaw) const;
  void GetDumpText(CString& text) override;

  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }

  // The property description (VariableBaseProps.cpp): 21 group nodes and 71 properties,
  // built once per class.
  static CPropStatic m_cStatic;
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CVariableBase"); }
  bool DelProperty(DWORD dwId) override { return RemoveProp(dwId); }
  CString GetPropDisplayName() override { return GetName(); }
  static CPropBase* CreatePropBase();
  // The file whose presence beside the program offers the screen-alarming properties.
  static constexpr const char16_t* kOemModuleFile = u"QOX23032.dll";

  // The driver's description of the variable's object type for its data type; none until
  // the variable is bound to a driver that has one.
  virtual const CDrvPrimObj* GetDriverPrimObj() const { return nullptr; }

  // Tag (sub-version 5), the parameter record, identity and binding, external settings, the
  // address, the type reference, from 6000/4 the holder, from 6500/5 the equipment groups.
  void Serialize(CArchive& ar) override;

 protected:
  // Plain property accessors: the value handed to or from a field accessor or a flag bit.
  template <class T, auto pGet>
  void GetPlainProp(T& value, CPropParam*, int&) {
    value = static_cast<T>((this->*pGet)());
  }
  template <class T, auto pSet>
  tagPropError SetPlainProp(const T& value, int) {
    (this->*pSet)(value);
    return PROP_OK;
  }
  template <DWORD dwBit>
  void GetFlagProp(bool& value, CPropParam*, int&) {
    value = GetFlag(dwBit) != 0;
  }
  template <DWORD dwBit>
  tagPropError SetFlagProp(const bool& value, int) {
    SetFlag(dwBit, value);
    return PROP_OK;
  }
  // The property accessors with rules of their own (VariableBaseProps.cpp).
  virtual void GetModifiedCntProp(DWORD& value, CPropParam*, int&);
  virtual tagPropError SetModifiedCntProp(const DWORD& value, int);
  virtual void GetAdressProp(CString& value, CPropParam*, int&);
  virtual tagPropError SetAdressProp(const CString&, int) { return PROP_OK; }
  virtual void GetIdComplexVariableProp(DWORD& value, CPropParam*, int&);
  virtual tagPropError SetIdComplexVariableProp(const DWORD& value, int);
  virtual void GetLimitCountProp(DWORD& value, CPropParam*, int&);
  virtual void GetDriverDataProp(QV_CMemFile& file, CPropParam*, int&);
  virtual tagPropError SetDriverDataProp(QV_CMemFile& file, int);
  virtual void GetNameProp(CString& value, CPropParam* pParam, int&);
  virtual tagPropError SetNameProp(const CString&, int) { return PROP_OUTOFLIMITS; }
  virtual tagPropError SetTagnameProp(const CString& value, int);
  virtual void GetSystemModelGroupProp(QV_CMemFile& file, CPropParam* pParam, int&);
  virtual tagPropError SetSystemModelGroupProp(QV_CMemFile& file, int);
  virtual tagPropError SetAlternateValueStringProp(const CString& value, int);
  virtual void GetNetAddrProp(DWORD& value, CPropParam* pParam, int&);
  virtual tagPropError SetNetAddrProp(const DWORD& value, int);
  virtual void GetDataBlockProp(DWORD& value, CPropParam* pParam, int&);
  virtual tagPropError SetDataBlockProp(const DWORD& value, int);
  virtual void GetOffsetProp(DWORD& value, CPropParam*, int&);
  virtual void GetBitAddrProp(WORD& value, CPropParam*, int&);
  virtual tagPropError SetAddressIgnoredProp(const DWORD&, int) { return PROP_OK; }
  virtual tagPropError SetBitIgnoredProp(const WORD&, int) { return PROP_OK; }
  virtual tagPropError SetAlignmentProp(const WORD& value, int);
  virtual void GetStringLengthProp(WORD& value, CPropParam* pParam, int&);
  virtual tagPropError SetStringLengthProp(const WORD& value, int);
  virtual void GetDriverProp(DWORD& value, CPropParam* pParam, int&);
  virtual tagPropError SetDriverProp(const DWORD& value, int);
  virtual void GetDataTypProp(DWORD& value, CPropParam* pParam, int&);
  virtual tagPropError SetDataTypProp(const DWORD& value, int);
  virtual void GetDriverTypProp(DWORD& value, CPropParam* pParam, int&);
  virtual tagPropError SetDriverTypProp(const DWORD& value, int);
  virtual tagPropError OnDriverConnectionChanged(CPropBase*);
  virtual tagPropError SetSignalMinProp(const double& value, int);
  virtual tagPropError SetSignalMaxProp(const double& value, int);
  virtual tagPropError SetRangeMinProp(const double& value, int);
  virtual tagPropError SetRangeMaxProp(const double& value, int);
  virtual void GetUseMacroProp(bool& value, CPropParam* pParam, int&);
  virtual void GetAdjustHardwareProp(DWORD& value, CPropParam* pParam, int&);
  virtual void GetAdjustVynorProp(DWORD& value, CPropParam* pParam, int&);
  virtual void GetCounterGroupProp(DWORD& value, CPropParam* pParam, int&);
  virtual void GetNormalStateActiveProp(bool& value, CPropParam* pParam, int&);
  virtual void GetNormalStateProp(bool& value, CPropParam* pParam, int&);
  virtual void GetAlarmPVProp(int nIndex, CProjektVariable& link) const;
  virtual tagPropError SetAlarmPVProp(int nIndex, const CProjektVariable& link);
  virtual void GetAlarmPV0Prop(CProjektVariable& link, CPropParam*, int&) { GetAlarmPVProp(0, link); }
  virtual void GetAlarmPV1Prop(CProjektVariable& link, CPropParam*, int&) { GetAlarmPVProp(1, link); }
  virtual void GetAlarmPV2Prop(CProjektVariable& link, CPropParam*, int&) { GetAlarmPVProp(2, link); }
  virtual tagPropError SetAlarmPV0Prop(const CProjektVariable& link, int) { return SetAlarmPVProp(0, link); }
  virtual tagPropError SetAlarmPV1Prop(const CProjektVariable& link, int) { return SetAlarmPVProp(1, link); }
  virtual tagPropError SetAlarmPV2Prop(const CProjektVariable& link, int) { return SetAlarmPVProp(2, link); }
  virtual void GetAlarmQuitPVProp(CProjektVariable& link, CPropParam*, int&);
  virtual tagPropError SetAlarmQuitPVProp(const CProjektVariable& link, int);
  virtual void GetExternVisibleProp(bool& value, CPropParam* pParam, int&);
  virtual tagPropError SetExternVisibleProp(const bool& value, int);
  virtual tagPropError SetReadWriteProp(const bool& value, int);
  virtual tagPropError SetExternVisibleForProp(const CString& value, int);
  virtual tagPropError SetInitialValueProp(const CString& value, int);
  virtual tagPropError SetProfilenameProp(const CString& value, int);
  virtual tagPropError SetAdressparamProp(const CString& value, int);
  virtual tagPropError SetVargroupProp(const CString& value, int);
  virtual void GetNewLimitProp(CString& value, CPropParam* pParam, int&);
  virtual tagPropError SetNewLimitProp(const CString&, int) { return PROP_OK; }
  virtual tagPropError OnNewLimit(CPropBase* pHolder);
  virtual tagPropError SetIsRemaActivProp(const bool& value, int);
  virtual void GetAlarmQuitPVValueProp(DWORD& value, CPropParam* pParam, int&);
  virtual void GetAreaNameProp(CString& value, CPropParam*, int&);
  virtual tagPropError SetAreaNameProp(const CString& value, int);
  virtual void GetInOutProp(bool& value, CPropParam* pParam, int&);
  virtual void GetLockingProp(DWORD& value, CPropParam* pParam, int&);
  virtual void GetLockingNameProp(CString& value, CPropParam*, int&);
  virtual tagPropError SetLockingNameProp(const CString& value, int);
  virtual void GetSetValueProtocolProp(BYTE& value, CPropParam* pParam, int&);
  virtual void GetSV_ActProp(bool& value, CPropParam* pParam, int&);

 private:
  CSimpleType* GetSimpleDataTyp() const { return dynamic_cast<CSimpleType*>(m_pDataType); }
  // An external setting: stores only a changed value; in access mode 1 the holder is then
  // marked modified.
  tagPropError StoreExternalFlag(bool value, BOOL current, void (CVariableBase::*pSet)(BOOL));
  tagPropError StoreExternalText(const CString& value, const CString& current,
                                 void (CVariableBase::*pSet)(const CString&));
  // Whether the access mode is one of 1, 2 and 16 (the modes that ask the driver).
  bool IsDriverMode() const;
  // A net address or data block part: shown and enabled as the driver's description offers
  // it in the driver modes.
  void GetAddressPartProp(bool (CDrvPrimObj::*pIsViewed)() const, DWORD dwPart, DWORD& value,
                          CPropParam* pParam) const;
  void RecomputeSetValues();
  void InitAutomationPart();
  void SetTypeRef(const CProjektType& ref);
  CAddressInfo& Address() { return HasDerivedAddress() ? *m_pOptional->pDerivedAddress : m_address; }

  // Equipment groups, addresses of a derived class, a structure element's variable id and a
  // modified type reference are rare: they lie in a block of their own, made with the first
  // link, derived address or number other than 0; without it the list reads as empty and the
  // numbers as 0.
  struct COptionalParts {
    CSystemModelGroupLinkList groups;
    // A duplicate of a derived class's address, which then serves instead of the own one.
    std::unique_ptr<CAddressInfo> pDerivedAddress;
    DWORD dwIdComplexVariable = 0;
    DWORD dwTypeRefModCount = 0;
  };
  COptionalParts& Optional();
  DWORD GetOptional(DWORD COptionalParts::*pField) const { return m_pOptional ? m_pOptional.get()->*pField : 0; }
  // A 0 makes no block.
  void SetOptional(DWORD COptionalParts::*pField, DWORD dw) {
    if (m_pOptional || dw != 0) Optional().*pField = dw;
  }
  bool HasDerivedAddress() const { return m_pOptional && m_pOptional->pDerivedAddress; }
  // Takes the links of the list (the list gets the old ones); no block for an empty list.
  void TakeGroups(CSystemModelGroupLinkList& groups);
  // Stores the list, or loads it onto the links the variable has.
  void SerializeGroups(CArchive& ar);

  // The fields lie by size, so that the variable has no gaps.
  std::unique_ptr<COptionalParts> m_pOptional;
  // The address lies in the variable itself unless a derived class's one serves.
  CAddressInfo m_address;
  CBaseType* m_pDataType = nullptr;
  // The data type reference in the fields its record holds, not as an automation object of
  // its own (which would cost every variable some 190 bytes).
  CProjekt* m_pTypeProjekt = nullptr;
  DWORD m_dwPvID = 0xFFFFFFFF;
  DWORD m_dwTypeId = TYPE_ID_NONE;
  DWORD m_dwIdDriver = VARIABLE_NO_DRIVER;
  WORD m_wIdDriverTyp = VARIABLE_NO_DRIVER_TYPE;
  BYTE m_byExternVisible = 0;
  BYTE m_byReadWrite = 1;
};
