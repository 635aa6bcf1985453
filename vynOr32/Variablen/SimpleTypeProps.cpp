// The property description of the simple data type and the accessors behind it: most of the
// settings are those of the type's parameter record, the defaults its variables receive.
#include "VarParProps.h"
#include "qvtools/QV_MemFile.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryPlain.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/ReaMa/ReaMap.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Variablen/VarGrenze.h"
#include "vynor/Variablen/VariableBase.h"

using namespace varpar_props;

namespace {

constexpr UINT IDS_SIMPLE_DATATYPE = 5554;
constexpr UINT IDS_CYCLIC = 4656;
constexpr UINT IDS_POSTSORTED = 4657;
// GetUpdatePriorityProp adds 0 to 3 to this id, so 4635 to 4638 have to stay consecutive and in
// rising order.
constexpr UINT IDS_PRIORITY_NORMAL = 4635;  // then High, Higher, Highest
constexpr WORD MAX_DIGITS = 5;
// Goes to SetPrecision for the signal ends of real types, where other types get 0.
constexpr BYTE PRECISION_REAL = 0xFF;

}  // namespace

CPropStatic CSimpleType::m_cStatic(u"CSimpleType");

// Builds the table in order: base entries, headings, then the entries that name a heading as their
// parent. The base gets 0, and CompleteEntries runs at the very end for a nonzero nFlag, so a
// derived class with entries of its own can pass 0 here and complete the table itself.
void CSimpleType::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CSimpleType S;
  typedef CVarPar R;
  // Hands on what AddEntry returns, so that option words, lengths, widths and callbacks can be
  // chained to the new entry.
  auto add = [pInfo](CPropEntryBase* pEntry) { return pInfo->AddEntry(pEntry); };
  // An nMaxLength of 0 means the entry's maximum length is left as it is, not set to zero.
  auto option = [](CPropEntryBase* pEntry, DWORD dwOption, LONG nMaxLength = 0) {
    pEntry->SetOptionWord(dwOption);
    if (nMaxLength != 0) pEntry->SetMaxLength(nMaxLength);
    return pEntry;
  };

  // The last argument is the parent: GRP_VALUE_ATTRIB hangs under GRP_TITLE, which itself hangs
  // under TOP. Parents are added before their children.
  AddHeading(pInfo, u"GRP_Title", GRP_TITLE, TOP);
  AddHeading(pInfo, u"GRP_ValueAttrib", GRP_VALUE_ATTRIB, GRP_TITLE);
  AddHeading(pInfo, u"GRP_Address", GRP_TYPE_ADDRESS, TOP);
  AddHeading(pInfo, u"GRP_Driver", GRP_TYPE_DRIVER, GRP_TYPE_ADDRESS);
  AddValueHeadings(pInfo);
  AddSetValueHeadings(pInfo);
  // One getter and setter pair serves the whole list of limits; the index passed to them picks the
  // limit, and a negative one asks for the count.
  add(new CPropEntryZT_KNOTEN(&S::GetLimitsNode, &S::SetLimitsNode, u"Limits", GRP_LIMITS, TOP, 0x407))
      ->SetCommandTextId(IDS_CMD_NEW);
  AddHeading(pInfo, u"GRP_Rema", GRP_REMA, GRP_LIMITS);
  const bool bOem = OemModuleExists();
  CPropEntryBase* pPictureAlarm = AddClosingHeadings(pInfo);
  // Without the OEM module the picture alarm heading stays in the table and loses its offer flags;
  // the three AlarmPV entries below get the same treatment.
  if (!bOem) ClearOfferFlags(pPictureAlarm);

  add(new CPropEntryVT_UI4(&S::GetModifiedCntProp, &S::SetModifiedCntProp, u"ModifiedCnt", 22034, TOP, 0x8));
  add(new CPropEntryVT_BOOL(&S::GetInvisibleProp, &S::SetInvisibleProp, u"Invisible", 24363, TOP, 0xe));
  add(new CPropEntryVT_BOOL(&S::GetHiddenProp, &S::SetHiddenProp, u"Hidden", 25340, TOP, 0xe));
  add(new CPropEntryVT_BOOL(&S::GetInternalTypProp, &S::SetInternalTypProp, u"InternalTyp", 24364, TOP, 0xc));
  add(new CPropEntryVT_BOOL(&S::GetComplexTypProp, &S::SetComplexTypProp, u"ComplexTyp", 24365, TOP, 0xc));
  add(new CPropEntryVT_UI1(&S::GetDatatypProp, &S::SetDatatypProp, u"Datatyp", 22178, TOP, 0xe));
  // Has no setter because the number is taken from the limit list itself; it changes by adding or
  // removing limits.
  add(new CPropEntryVT_UI4(&S::GetLimitCountProp, nullptr, u"LimitCount", 22037, TOP, 0x10));
  CPropEntryBase* pName =
      option(add(new CPropEntryVT_BSTR(&S::GetNameProp, &S::SetNameProp, u"Name", 22187, GRP_TITLE, 0x51f)), 4, 128);
  pInfo->SetCurrentEntry(pName);
  // A setting without rules of its own is bound straight to a CVarPar accessor, named as template
  // argument. Where the enabled state, choices or a check are needed, a method of this class takes
  // the place of the getter, the setter or both.
  option(add(new CPropEntryVT_BSTR(&S::GetParamProp<CString, &R::GetTagname>, &S::SetParamProp<CString, &R::SetTagname>,
                                   u"Tagname", 22002, GRP_TITLE, 0x1f)),
         4, 128);
  option(add(new CPropEntryVT_BSTR(&S::GetDescriptionProp, &S::SetDescriptionProp, u"Description", 22036, GRP_TITLE,
                                   0x11f)),
         4, 256)
      ->SetDisplayWidth(150);
  add(new CPropEntryVT_BSTR(&S::GetParamProp<CString, &R::GetUnit>, &S::SetParamProp<CString, &R::SetUnit>, u"Unit",
                            22029, GRP_TITLE, 0x1f))
      ->SetMaxLength(50);
  add(new CPropEntryVT_R8(&S::GetAlternateValueProp, &S::SetAlternateValueProp, u"AlternateValue", 22028,
                          GRP_VALUE_ATTRIB, 0x1f));
  option(
      add(new CPropEntryVT_BSTR(&S::GetParamProp<CString, &R::GetAlternateValueString>, &S::SetAlternateValueStringProp,
                                u"AlternateValueString", 24673, GRP_VALUE_ATTRIB, 0x1f)),
      4, 128);
  option(add(new CPropEntryVT_BSTR(&S::GetParamProp<CString, &R::GetRecourceslabel>,
                                   &S::SetParamProp<CString, &R::SetRecourceslabel>, u"Recourceslabel", 22003,
                                   GRP_VALUE_ATTRIB, 0x1f)),
         4, 255);
  option(add(new CPropEntryZT_AKZ(&S::GetSystemModelGroupProp, &S::SetSystemModelGroupProp, u"SystemModelGroup", 25521,
                                  GRP_TITLE, 0x1f)),
         4)
      ->SetDisplayWidth(250);
  // Acts as a command: its callback OnNewLimit appends a limit to the type.
  add(new CPropEntryVT_BSTR(&S::GetNewLimitProp, &S::SetNewLimitProp, u"NewLimit", 24730, GRP_LIMITS, 0x401))
      ->SetCallback(&S::OnNewLimit);
  add(new CPropEntryVT_BOOL(&S::GetParamFlagProp<VARPAR_IS_REMA_ACTIV>, &S::SetParamFlagProp<VARPAR_IS_REMA_ACTIV>,
                            u"IsRemaActiv", 22071, GRP_REMA, 0x1f));
  option(
      add(new CPropEntryVT_UI4(&S::GetRemaProp, &S::SetParamProp<DWORD, &R::SetRema>, u"Rema", 22072, GRP_REMA, 0x1f)),
      4);
  option(add(new CPropEntryZT_VARIABLE(&S::GetAlarmQuitPVProp, &S::SetAlarmQuitPVProp, u"AlarmQuitPV", 24699,
                                       GRP_ALARMHANDLING, 0x1f)),
         4);
  add(new CPropEntryVT_UI4(&S::GetAlarmQuitPVValueProp, &S::SetParamProp<DWORD, &R::SetAlarmQuitPVValue>,
                           u"AlarmQuitPVValue", 24700, GRP_ALARMHANDLING, 0x1f));
  option(add(new CPropEntryVT_BOOL(&S::GetVarInASMProp, &S::SetParamFlagProp<VARPAR_VAR_IN_ASM>, u"VarInASM", 24681,
                                   GRP_ALARMHANDLING, 0x1f)),
         1);
  option(add(new CPropEntryVT_UI2(&S::GetAlarmDomainProp, &S::SetParamProp<WORD, &R::SetAlarmDomain>, u"AlarmDomain",
                                  24889, GRP_ALARMHANDLING, 0x1f)),
         4);
  add(new CPropEntryVT_UI2(&S::GetParamProp<WORD, &R::GetDigits>, &S::SetDigitsProp, u"Digits", 22030, GRP_VALUE,
                           0x1f));
  add(new CPropEntryVT_R8(&S::GetHystNegProp, &S::SetHystNegProp, u"HystNeg", 22044, GRP_HYSTERESIS, 0x1f));
  add(new CPropEntryVT_R8(&S::GetHystPosProp, &S::SetHystPosProp, u"HystPos", 22045, GRP_HYSTERESIS, 0x1f));
  add(new CPropEntryVT_R8(&S::GetSignalMinProp, &S::SetSignalMinProp, u"SignalMin", 22021, GRP_SIGNAL_RANGE, 0x1f));
  add(new CPropEntryVT_R8(&S::GetSignalMaxProp, &S::SetSignalMaxProp, u"SignalMax", 22022, GRP_SIGNAL_RANGE, 0x1f));
  add(new CPropEntryVT_R8(&S::GetRangeMinProp, &S::SetRangeMinProp, u"RangeMin", 22026, GRP_LIN_ADJUST, 0x1f));
  add(new CPropEntryVT_R8(&S::GetRangeMaxProp, &S::SetRangeMaxProp, u"RangeMax", 22027, GRP_LIN_ADJUST, 0x1f));
  add(new CPropEntryVT_BOOL(&S::GetUseMacroProp, &S::SetParamFlagProp<VARPAR_USE_MACRO>, u"UseMacro", 22023,
                            GRP_NONLIN_ADJUST, 0x1f));
  option(add(new CPropEntryZT_VBAMAKRO(&S::GetAdjustHardwareProp, &S::SetParamProp<DWORD, &R::SetAdjustHardware>,
                                       u"AdjustHardware", 22024, GRP_NONLIN_ADJUST, 0x1f)),
         4);
  option(add(new CPropEntryZT_VBAMAKRO(&S::GetAdjustVynorProp, &S::SetParamProp<DWORD, &R::SetAdjustVynor>,
                                       u"AdjustVynor", 22025, GRP_NONLIN_ADJUST, 0x1f)),
         4);
  add(new CPropEntryVT_BOOL(&S::GetParamFlagProp<VARPAR_DDE_ACTIVE>, &S::SetParamFlagProp<VARPAR_DDE_ACTIVE>,
                            u"DDEActive", 22047, GRP_EXTENDED, 0x1f));
  option(add(new CPropEntryVT_UI4(&S::GetParamProp<DWORD, &R::GetArraySizeOld>,
                                  &S::SetParamProp<DWORD, &R::SetArraySizeOld>, u"ArraySizeOld", 22013, GRP_EXTENDED,
                                  0x1f)),
         1);
  option(add(new CPropEntryVT_UI4(&S::GetCounterGroupProp, &S::SetParamProp<DWORD, &R::SetCounterGroup>,
                                  u"CounterGroup", 22049, GRP_EXTENDED, 0x1f)),
         4);
  add(new CPropEntryVT_UI4(&S::GetParamProp<DWORD, &R::GetMaxGradient>, &S::SetParamProp<DWORD, &R::SetMaxGradient>,
                           u"MaxGradient", 22050, GRP_EXTENDED, 0x1f));
  add(new CPropEntryVT_BOOL(&S::GetNormalStateActiveProp, &S::SetParamFlagProp<VARPAR_NORMAL_STATE_ACTIVE>,
                            u"NormalStateActive", 24709, GRP_NORMAL_STATE, 0x1f));
  option(add(new CPropEntryVT_BOOL(&S::GetNormalStateProp, &S::SetParamFlagProp<VARPAR_NORMAL_STATE>, u"NormalState",
                                   22066, GRP_NORMAL_STATE, 0x1f)),
         1);
  // Collected in an array so that the option word and the OEM rule are applied to all three alike.
  CPropEntryBase* pAlarmPV[] = {
      add(new CPropEntryZT_VARIABLE(&S::GetAlarmPV0Prop, &S::SetAlarmPV0Prop, u"AlarmPV0", 22087, GRP_PICTURE_ALARM,
                                    0x1f)),
      add(new CPropEntryZT_VARIABLE(&S::GetAlarmPV1Prop, &S::SetAlarmPV1Prop, u"AlarmPV1", 22088, GRP_PICTURE_ALARM,
                                    0x1f)),
      add(new CPropEntryZT_VARIABLE(&S::GetAlarmPV2Prop, &S::SetAlarmPV2Prop, u"AlarmPV2", 22089, GRP_PICTURE_ALARM,
                                    0x1f)),
  };
  for (CPropEntryBase* pEntry : pAlarmPV) {
    pEntry->SetOptionWord(4);
    if (!bOem) varpar_props::ClearOfferFlags(pEntry);
  }
  add(new CPropEntryVT_BOOL(&S::GetHDActiveProp, &S::SetParamFlagProp<VARPAR_HD_ACTIVE>, u"HDActive", 22061,
                            GRP_HARD_DISK, 0x1f));
  add(new CPropEntryVT_R4(&S::GetHDUpdateProp, &S::SetParamProp<float, &R::SetHDUpdate>, u"HDUpdate", 22063,
                          GRP_HARD_DISK, 0x1f));
  add(new CPropEntryVT_UI4(&S::GetHDSizeProp, &S::SetParamProp<DWORD, &R::SetHDSize>, u"HDSize", 22064, GRP_HARD_DISK,
                           0x1f));
  option(add(new CPropEntryVT_BOOL(&S::GetIsKDAActivProp, &S::SetParamFlagProp<VARPAR_IS_KDA_ACTIV>, u"IsKDAActiv",
                                   22062, GRP_HARD_DISK, 0x1f)),
         4);
  add(new CPropEntryVT_BOOL(&S::GetParamFlagProp<VARPAR_IN_OUT>, &S::SetParamFlagProp<VARPAR_IN_OUT>, u"InOut", 22006,
                            GRP_SET_VALUE, 0x1f));
  add(new CPropEntryVT_BOOL(&S::GetParamFlagProp<VARPAR_SBO>, &S::SetParamFlagProp<VARPAR_SBO>, u"SBO", 22059,
                            GRP_SET_VALUE, 0x1f));
  add(new CPropEntryVT_R8(&S::GetValueMinProp, &S::SetValueMinProp, u"ValueMin", 22042, GRP_SET_VALUE, 0x1f));
  add(new CPropEntryVT_R8(&S::GetValueMaxProp, &S::SetValueMaxProp, u"ValueMax", 22043, GRP_SET_VALUE, 0x1f));
  option(add(new CPropEntryVT_UI4(&S::GetLockingProp, &S::SetParamProp<DWORD, &R::SetLocking>, u"Locking", 22065,
                                  GRP_SET_VALUE, 0x19)),
         4);
  add(new CPropEntryVT_BSTR(&S::GetLockingNameProp, &S::SetLockingNameProp, u"LockingName", 23400, GRP_SET_VALUE, 0x6));
  option(add(new CPropEntryVT_UI1(&S::GetSetValueProtocolProp, &S::SetParamProp<BYTE, &R::SetSetValueProtocol>,
                                  u"SetValueProtocol", 24702, GRP_SET_VALUE_PROTOCOL, 0x1f)),
         4);
  add(new CPropEntryVT_BOOL(&S::GetSV_ActProp, &S::SetParamFlagProp<VARPAR_SV_ACT>, u"SV_Act", 24703,
                            GRP_SET_VALUE_PROTOCOL, 0x1f));
  add(new CPropEntryVT_BOOL(&S::GetSV_VBAProp, &S::SetParamFlagProp<VARPAR_SV_VBA>, u"SV_VBA", 24704,
                            GRP_SET_VALUE_PROTOCOL, 0x1f));
  add(new CPropEntryVT_UI2(&S::GetMaxStringLenProp, &S::SetIgnoredWordProp, u"MaxStringLen", 25319, GRP_TYPE_ADDRESS,
                           0x41f));
  add(new CPropEntryVT_UI4(&S::GetIdDataTypProp, &S::SetIgnoredProp, u"ID_DataTyp", 22035, GRP_TYPE_DRIVER, 0x513))
      ->SetDisplayWidth(95);
  add(new CPropEntryVT_UI1(&S::GetUpdatePriorityProp, &S::SetParamProp<BYTE, &R::SetUpdatePriority>, u"UpdatePriority",
                           22041, GRP_TYPE_DRIVER, 0x1f));
  add(new CPropEntryVT_BOOL(&S::GetParamFlagProp<VARPAR_STANDBY>, &S::SetParamFlagProp<VARPAR_STANDBY>, u"Standby",
                            22048, GRP_TYPE_DRIVER, 0x1f));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- rules ----

bool CSimpleType::IsOutsideTypeRange(double dValue) const {
  return IsInputChecked() && (dValue < m_param.GetTypeMin() || dValue > m_param.GetTypeMax());
}

// Enables a numeric setting for types that are neither bit nor string. A null pParam means the
// caller wants the value alone, a convention the getters here share.
void CSimpleType::ReportAnalogue(CPropParam* pParam) const {
  if (pParam != nullptr) pParam->SetEnabled(!m_param.IsBit() && !m_param.IsStringValue());
}

// True when harddisk storage is on and the KDA flag is clear, the state GetIsKDAActivProp offers
// as its choice 0. With storage off the KDA flag does not matter and the answer is false. The
// update time and size settings are open only in this case.
bool CSimpleType::IsCyclicStorage() const {
  return !m_param.IsStringValue() && m_param.GetFlag(VARPAR_HD_ACTIVE) != 0 &&
         m_param.GetFlag(VARPAR_IS_KDA_ACTIV) == 0;
}

// ---- the type's own fields ----

tagPropError CSimpleType::SetModifiedCntProp(const DWORD& value, int) {
  SetModCount(value);
  return PROP_OK;
}

// Besides marking this type, the flag decides in GetIdDataTypProp whether the type is offered to
// others as a choice and whether its own choice is locked.
tagPropError CSimpleType::SetInternalTypProp(const bool& value, int) {
  SetSystemType(value);
  return PROP_OK;
}

// GetIdDataTypProp later looks for the system type by this number; the choice shown there is
// derived from it and not stored.
tagPropError CSimpleType::SetDatatypProp(const BYTE& value, int) {
  m_param.SetDataType(value);
  return PROP_OK;
}

void CSimpleType::GetDescriptionProp(CString& value, CPropParam*, int&) {
  value = GetDescriptionOrDefault(IDS_SIMPLE_DATATYPE);
}

// Writes the group list as a stream into the memory file; SetSystemModelGroupProp reads it back
// through the matching helper, so both helpers must agree on the layout.
void CSimpleType::GetSystemModelGroupProp(QV_CMemFile& file, CPropParam*, int&) {
  varpar_props::WriteGroups(m_groups, GetProjekt(), file);
}

tagPropError CSimpleType::SetSystemModelGroupProp(QV_CMemFile& file, int) {
  varpar_props::ReadGroups(m_groups, GetProjekt(), file);
  return PROP_OK;
}

// Finds the value by search: the id of the first visible system type with the same data type as
// this one. Without a project, a variable administration or a match it stays TYPE_ID_NONE. A
// system type shows the setting disabled.
void CSimpleType::GetIdDataTypProp(DWORD& value, CPropParam* pParam, int&) {
  value = TYPE_ID_NONE;
  if (pParam != nullptr) pParam->SetEnabled(!IsSystemType());
  const CVarVerw* pVarVerw = GetProjekt() != nullptr ? GetProjekt()->GetVarVerw() : nullptr;
  if (pVarVerw == nullptr) return;
  POSITION pos = nullptr;
  for (CBaseType* pType = pVarVerw->GetFirstType(pos); pType != nullptr; pType = pVarVerw->GetNextType(pos)) {
    const auto* pSimple = dynamic_cast<const CSimpleType*>(pType);
    // The list holds CBaseType objects, so the cast drops those that are not simple types; own
    // types of the user and invisible system types are passed over as well.
    if (pSimple == nullptr || !pSimple->IsSystemType() || pSimple->GetInvisible()) continue;
    if (pParam != nullptr) pParam->AddChoice(pSimple->GetName(), pSimple->GetId());
    // Keeps the first match while the loop goes on to collect choices. If this type has data type
    // 8 and the list yields system types with 5, 8 and 8, all three are offered and the second
    // one's id is the value.
    if (value == TYPE_ID_NONE && pSimple->GetDataType() == m_param.GetDataType()) value = pSimple->GetId();
  }
}

// The length lives in the record's spare word. It is delivered for every type but can be edited
// for string types alone.
void CSimpleType::GetMaxStringLenProp(WORD& value, CPropParam* pParam, int&) {
  value = static_cast<WORD>(m_param.GetSpareWord());
  if (pParam != nullptr) pParam->SetEnabled(m_param.IsStringValue());
}

// ---- value calculation ----

void CSimpleType::GetSignalMinProp(double& value, CPropParam* pParam, int&) {
  value = m_param.GetSignalMin();
  ReportAnalogue(pParam);
  // For bit and string types ReportAnalogue has just disabled the setting, so limits and precision
  // are not filled in.
  if (pParam == nullptr || !pParam->IsEnabled()) return;
  pParam->SetLowerLimit(COleVariant(m_param.GetTypeMin()));
  pParam->SetUpperLimit(COleVariant(m_param.GetTypeMax()));
  pParam->SetPrecision(m_param.IsRealType() ? PRECISION_REAL : 0);
}

void CSimpleType::GetSignalMaxProp(double& value, CPropParam* pParam, int& nArg) {
  // Borrows the enabled state, limits and precision from the minimum's getter. That call also
  // writes the minimum into value, so the maximum has to be fetched after it.
  GetSignalMinProp(value, pParam, nArg);
  value = m_param.GetSignalMax();
}

// Checks against the type range and the stored maximum; equal ends are allowed. The order of
// writes therefore matters: to move 0 to 100 up to 200 to 300, the maximum must go first, as a
// minimum of 200 is refused while the maximum is still 100.
tagPropError CSimpleType::SetSignalMinProp(const double& value, int) {
  if (IsOutsideTypeRange(value) || (IsInputChecked() && value > m_param.GetSignalMax())) return PROP_OUTOFLIMITS;
  m_param.SetSignalMin(value);
  // Follows the store because the raw values are to be worked out from the new signal end.
  m_param.RecalcRawValues();
  return PROP_OK;
}

// Mirror of SetSignalMinProp: to move 200 to 300 down to 0 to 100, the minimum must go first, as a
// maximum of 100 lies below the stored 200.
tagPropError CSimpleType::SetSignalMaxProp(const double& value, int) {
  if (IsOutsideTypeRange(value) || (IsInputChecked() && value < m_param.GetSignalMin())) return PROP_OUTOFLIMITS;
  m_param.SetSignalMax(value);
  m_param.RecalcRawValues();
  return PROP_OK;
}

void CSimpleType::GetRangeMinProp(double& value, CPropParam* pParam, int&) {
  value = m_param.GetRangeMin();
  if (pParam == nullptr) return;
  // Adds the macro flag to the rule of ReportAnalogue: the linear ends are closed while a macro
  // does the adjustment.
  pParam->SetEnabled(!m_param.IsBit() && !m_param.IsStringValue() && m_param.GetFlag(VARPAR_USE_MACRO) == 0);
  pParam->SetPrecision(m_param.GetDigits());
}

void CSimpleType::GetRangeMaxProp(double& value, CPropParam* pParam, int& nArg) {
  // Sets up pParam and leaves the minimum in value, which the next line replaces.
  GetRangeMinProp(value, pParam, nArg);
  value = m_param.GetRangeMax();
}

// Raising the lower end takes the set value minimum along: with both at 0, a new end of 10 makes
// both 10, while -10 leaves the set value minimum at 0. This happens for unchecked input too. The
// table lists RangeMin before ValueMin, so writes in that order let the set value limit stand as
// written.
tagPropError CSimpleType::SetRangeMinProp(const double& value, int) {
  if (IsOutsideTypeRange(value)) return PROP_OUTOFLIMITS;
  m_param.SetRangeMin(value);
  m_param.RecalcRawValues();
  if (m_param.GetValueMin() < value) m_param.SetValueMin(value);
  return PROP_OK;
}

tagPropError CSimpleType::SetRangeMaxProp(const double& value, int) {
  if (IsOutsideTypeRange(value)) return PROP_OUTOFLIMITS;
  m_param.SetRangeMax(value);
  m_param.RecalcRawValues();
  // Narrowing pulls the set value maximum down and widening leaves it: from 100, a new end of 80
  // makes it 80, and 120 keeps it at 100.
  if (m_param.GetValueMax() > value) m_param.SetValueMax(value);
  return PROP_OK;
}

void CSimpleType::GetUseMacroProp(bool& value, CPropParam* pParam, int&) {
  varpar_props::GetUseMacro(m_param, value, pParam);
}

void CSimpleType::GetAdjustHardwareProp(DWORD& value, CPropParam* pParam, int&) {
  value = m_param.GetAdjustHardware();
  if (pParam == nullptr) return;
  // The reverse of the macro test in GetRangeMinProp, so the macros and the linear ends are never
  // open together.
  pParam->SetEnabled(m_param.GetFlag(VARPAR_USE_MACRO) != 0);
  pParam->SetStyle(0x20000);
}

void CSimpleType::GetAdjustVynorProp(DWORD& value, CPropParam* pParam, int&) {
  value = m_param.GetAdjustVynor();
  if (pParam == nullptr) return;
  pParam->SetEnabled(m_param.GetFlag(VARPAR_USE_MACRO) != 0);
  pParam->SetStyle(0x20001);
}

void CSimpleType::GetAlternateValueProp(double& value, CPropParam* pParam, int&) {
  value = m_param.GetAlternateValue();
  if (pParam == nullptr) return;
  // A string type leaves before the numeric limits are set; the value itself has already been
  // delivered.
  if (m_param.IsStringValue()) {
    pParam->SetEnabled(FALSE);
    return;
  }
  // The limits offered are the ends of the linear range, so they move when RangeMin or RangeMax is
  // changed.
  pParam->SetLowerLimit(COleVariant(m_param.GetRangeMin()));
  pParam->SetUpperLimit(COleVariant(m_param.GetRangeMax()));
}

tagPropError CSimpleType::SetAlternateValueProp(const double& value, int) {
  if (IsOutsideTypeRange(value)) return PROP_OUTOFLIMITS;
  m_param.SetAlternateValue(value);
  return PROP_OK;
}

tagPropError CSimpleType::SetAlternateValueStringProp(const CString& value, int) {
  // Refuses a leading @ while input is checked: "@abc" fails, "a@b" passes. Left(1) of an empty
  // text is empty, so clearing the setting is allowed.
  if (IsInputChecked() && value.Left(1) == u"@") return PROP_OUTOFLIMITS;
  m_param.SetAlternateValueString(value);
  return PROP_OK;
}

// Takes 0 to 5 while input is checked and any number otherwise. The range and set value getters
// pass the stored digits on as their precision.
tagPropError CSimpleType::SetDigitsProp(const WORD& value, int) {
  if (IsInputChecked() && value > MAX_DIGITS) return PROP_OUTOFLIMITS;
  m_param.SetDigits(value);
  return PROP_OK;
}

void CSimpleType::GetValueMinProp(double& value, CPropParam* pParam, int&) {
  value = m_param.GetValueMin();
  ReportAnalogue(pParam);
  if (pParam != nullptr) pParam->SetPrecision(m_param.GetDigits());
}

void CSimpleType::GetValueMaxProp(double& value, CPropParam* pParam, int& nArg) {
  // Same order as in GetSignalMaxProp: the shared setup first, then the maximum over the minimum
  // it left in value.
  GetValueMinProp(value, pParam, nArg);
  value = m_param.GetValueMax();
}

// Checks the type range and stores. SetRangeMinProp may raise this limit again later, when it
// moves the lower end above it.
tagPropError CSimpleType::SetValueMinProp(const double& value, int) {
  if (IsOutsideTypeRange(value)) return PROP_OUTOFLIMITS;
  m_param.SetValueMin(value);
  return PROP_OK;
}

tagPropError CSimpleType::SetValueMaxProp(const double& value, int) {
  if (IsOutsideTypeRange(value)) return PROP_OUTOFLIMITS;
  m_param.SetValueMax(value);
  return PROP_OK;
}

void CSimpleType::GetHystNegProp(double& value, CPropParam* pParam, int&) {
  value = m_param.GetHystNeg();
  ReportAnalogue(pParam);
}

void CSimpleType::GetHystPosProp(double& value, CPropParam* pParam, int&) {
  value = m_param.GetHystPos();
  ReportAnalogue(pParam);
}

// Hysteresis and set value limits are stored without RecalcRawValues; among the setters here, the
// signal and range ends are the ones that call it.
tagPropError CSimpleType::SetHystNegProp(const double& value, int) {
  if (IsOutsideTypeRange(value)) return PROP_OUTOFLIMITS;
  m_param.SetHystNeg(value);
  return PROP_OK;
}

tagPropError CSimpleType::SetHystPosProp(const double& value, int) {
  if (IsOutsideTypeRange(value)) return PROP_OUTOFLIMITS;
  m_param.SetHystPos(value);
  return PROP_OK;
}

// ---- harddisk storage, logging, priority ----

void CSimpleType::GetHDActiveProp(bool& value, CPropParam* pParam, int&) {
  value = m_param.GetFlag(VARPAR_HD_ACTIVE) != 0;
  if (pParam != nullptr) pParam->SetEnabled(!m_param.IsStringValue());
}

void CSimpleType::GetHDUpdateProp(float& value, CPropParam* pParam, int&) {
  value = m_param.GetHDUpdate();
  if (pParam == nullptr) return;
  pParam->SetEnabled(IsCyclicStorage());
  pParam->SetPrecision(1);
}

void CSimpleType::GetHDSizeProp(DWORD& value, CPropParam* pParam, int&) {
  value = m_param.GetHDSize();
  if (pParam != nullptr) pParam->SetEnabled(IsCyclicStorage());
}

// A flag shown as a choice of two texts: 0 is the cyclic entry, 1 the postsorted one. It is open
// only while harddisk storage is on, and choosing 1 closes the update time and size.
void CSimpleType::GetIsKDAActivProp(bool& value, CPropParam* pParam, int&) {
  value = m_param.GetFlag(VARPAR_IS_KDA_ACTIV) != 0;
  if (pParam == nullptr) return;
  pParam->SetEnabled(!m_param.IsStringValue() && m_param.GetFlag(VARPAR_HD_ACTIVE) != 0);
  pParam->AddChoiceById(IDS_CYCLIC, 0);
  pParam->AddChoiceById(IDS_POSTSORTED, 1);
}

void CSimpleType::GetSetValueProtocolProp(BYTE& value, CPropParam* pParam, int&) {
  varpar_props::GetSetValueProtocol(m_param, value, pParam);
}

void CSimpleType::GetSV_ActProp(bool& value, CPropParam* pParam, int&) {
  varpar_props::GetSV_Act(m_param, value, pParam);
}

void CSimpleType::GetSV_VBAProp(bool& value, CPropParam* pParam, int&) {
  value = m_param.GetSV_VBA() != 0;
  // Open only while the set value protocol is 0; the flag is still reported when another protocol
  // closes it.
  if (pParam != nullptr) pParam->SetEnabled(m_param.GetSetValueProtocol() == 0);
}

void CSimpleType::GetUpdatePriorityProp(BYTE& value, CPropParam* pParam, int&) {
  value = m_param.GetUpdatePriority();
  if (pParam == nullptr) return;
  // The choice value is the offset from the first text id: n = 2 offers text 4637 with the value
  // 2, and that number is what the record stores.
  for (UINT n = 0; n < 4; ++n) pParam->AddChoiceById(IDS_PRIORITY_NORMAL + n, n);
}

// ---- groups, areas, matrices ----
// Reaction matrices, counter groups, command groups and alarm areas come with modules this
// runtime does not hold yet: their lists offer the fixed entries only.

void CSimpleType::GetRemaProp(DWORD& value, CPropParam* pParam, int&) {
  value = m_param.GetRema();
  if (pParam == nullptr) return;
  pParam->SetEnabled(m_param.GetFlag(VARPAR_IS_REMA_ACTIV) != 0);
  const CVarVerw* pVarVerw = GetProjekt() != nullptr ? GetProjekt()->GetVarVerw() : nullptr;
  if (pVarVerw == nullptr) return;
  const CReaMap& matrices = pVarVerw->GetReaMap();
  for (int i = 0; i < matrices.GetCount(); ++i) pParam->AddChoice(matrices.GetAt(i)->GetName(), matrices.GetAt(i)->GetId());
}

// The answer depends on the caller: without pParam it is the stored group number, so that number
// is not lost to code that reads the plain value. With pParam it is 0, to go with a list that
// offers just the none entry.
void CSimpleType::GetCounterGroupProp(DWORD& value, CPropParam* pParam, int&) {
  if (pParam == nullptr) {
    value = m_param.GetCounterGroup();
    return;
  }
  value = 0;
  varpar_props::AddNoneChoice(pParam);
}

void CSimpleType::GetLockingProp(DWORD& value, CPropParam* pParam, int&) {
  varpar_props::GetLocking(m_param, value, pParam);
}

void CSimpleType::GetAlarmDomainProp(WORD& value, CPropParam* pParam, int&) {
  value = m_param.GetAlarmDomain();
  if (pParam != nullptr) varpar_props::AddNumberedNoneChoice(pParam);
}

void CSimpleType::GetVarInASMProp(bool& value, CPropParam* pParam, int&) {
  value = m_param.GetFlag(VARPAR_VAR_IN_ASM) != 0;
  if (pParam != nullptr) pParam->SetEnabled(TRUE);
}

void CSimpleType::GetNormalStateProp(bool& value, CPropParam* pParam, int&) {
  varpar_props::GetNormalState(m_param, value, pParam);
}

void CSimpleType::GetNormalStateActiveProp(bool& value, CPropParam* pParam, int&) {
  varpar_props::GetNormalStateActive(m_param, value, pParam);
}

// ---- variable links ----

void CSimpleType::GetAlarmPVProp(int nIndex, CProjektVariable& link) const {
  varpar_props::GetLink(m_param.GetAlarmPV(nIndex), GetProjekt(), link);
}

// NewLink turns the given link into the form the record keeps, and the result goes straight into
// slot nIndex.
tagPropError CSimpleType::SetAlarmPVProp(int nIndex, const CProjektVariable& link) {
  m_param.SetAlarmPV(nIndex, varpar_props::NewLink(GetProjekt(), link));
  return PROP_OK;
}

void CSimpleType::GetAlarmQuitPVProp(CProjektVariable& link, CPropParam* pParam, int&) {
  varpar_props::GetLink(m_param.GetAlarmQuitPV(), GetProjekt(), link);
  if (pParam != nullptr) pParam->SetStyle(4);
}

tagPropError CSimpleType::SetAlarmQuitPVProp(const CProjektVariable& link, int) {
  m_param.SetAlarmQuitPV(varpar_props::NewLink(GetProjekt(), link));
  return PROP_OK;
}

void CSimpleType::GetAlarmQuitPVValueProp(DWORD& value, CPropParam* pParam, int&) {
  varpar_props::GetAlarmQuitPVValue(m_param, value, pParam);
}

// ---- limits ----

void CSimpleType::GetLimitCountProp(DWORD& value, CPropParam*, int&) {
  value = static_cast<DWORD>(m_param.GetLimitList().GetCount());
}

// Answers two questions. A negative index asks for the count: with three limits, -1 gives dwCount
// 3 and no child. Any other index asks for that limit and leaves dwCount at 0; if GetLimit finds
// nothing there, pChild stays null.
void CSimpleType::GetLimitsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam* pParam) {
  pChild = nullptr;
  dwCount = 0;
  if (nIndex < 0) {
    dwCount = static_cast<DWORD>(m_param.GetLimitList().GetCount());
  } else if (CVarGrenze* pLimit = m_param.GetLimit(nIndex)) {
    pChild = pLimit;
  }
  // Takes the enabled state away when no new limit is allowed and otherwise leaves it as the
  // caller had it.
  if (pParam != nullptr && !varpar_props::IsNewLimitAllowed(m_param)) pParam->SetEnabled(FALSE);
}

// The one place here that creates limits, for both SetLimitsNode and OnNewLimit. The limit is
// handed over through AddTypeLimit; the returned pointer is for filling it in, and callers must
// not delete it.
CVarGrenze* CSimpleType::AppendLimit() {
  auto* pLimit = new CVarGrenze(GetProjekt(), GetId(), this, 1);
  CVariableBase::AddTypeLimit(this, pLimit);
  pLimit->SetActive(TRUE);
  pLimit->SetModified(true);
  return pLimit;
}

// Every call appends a new limit and returns it as pChild for the caller to fill; nIndex is not a
// position to write to. Limits must therefore arrive in ascending order, starting with 0.
tagPropError CSimpleType::SetLimitsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild) {
  // In the raw state, index 0 marks the start of a whole new list, so the old limits go first.
  // With two old limits and three incoming ones the type ends up with three; without this step it
  // would have five. In other states the new limit joins the existing ones.
  if (GetPropState() == CPropStateGuard::RAW && nIndex == 0) {
    while (m_param.GetLimit(0) != nullptr) m_param.RemoveLimit(0);
  }
  pChild = AppendLimit();
  dwCount = 0;
  return PROP_OK;
}

void CSimpleType::GetNewLimitProp(CString& value, CPropParam* pParam, int&) {
  varpar_props::GetNewLimit(m_param, value, pParam);
}

// Answers PROP_CREATED instead of PROP_OK, which lets the caller tell that an object was added.
// The pointer from AppendLimit can be dropped because the limit has already been handed over.
tagPropError CSimpleType::OnNewLimit(CPropBase*) {
  AppendLimit();
  return PROP_CREATED;
}
