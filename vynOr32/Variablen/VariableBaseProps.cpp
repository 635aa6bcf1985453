// The property description of the configured variable and the accessors behind it: the
// names by which scripts, the automation model and the property lists read and write a
// variable's settings.
#include <memory>

#include "VarParProps.h"
#include "qvtools/DrvPrimObj.h"
#include "qvtools/QV_MemFile.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryPlain.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Variablen/VarGrenze.h"
#include "vynor/Variablen/VariableBase.h"

using namespace varpar_props;

namespace {

// The caption of a new limit's holder: its number in the high half, "Limit" in the low.
constexpr DWORD IDS_LIMIT_CAPTION = 22090;

// The bit type.
constexpr BYTE DATATYPE_BIT = 8;

}  // namespace

CPropStatic CVariableBase::m_cStatic(u"CVariableBase");

CPropBase* CVariableBase::CreatePropBase() { return new CVariableBase; }

// Fills the class description in a fixed order: base entries, headings, properties, then the
// clean-up at the end. The base call gets 0 instead of nFlag, so completing the entries is left to
// the last line here, when this class's own entries are in the list as well.
void CVariableBase::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CVariableBase V;
  // Entries are created with new and handed to pInfo; nothing here deletes them. The entry comes
  // back from the call so that settings such as length, number or callback can be chained onto it.
  auto add = [pInfo](CPropEntryBase* pEntry) { return pInfo->AddEntry(pEntry); };
  auto node = [pInfo](const char16_t* pszName, DWORD dwId, DWORD dwGroup) {
    return AddHeading(pInfo, pszName, dwId, dwGroup);
  };
  // The numbers passed as second key in this method are all different, for instance 3 for Name, 4
  // for Tagname and 30 to 35 for the address parts. A new entry needs a free number to keep it so.
  auto numbered = [](CPropEntryBase* pEntry, LONG nNumber) {
    pEntry->SetSecondKey(nNumber);
    return pEntry;
  };
  // The property setters further down do no length check of their own, so the maximum has to be
  // given to the entry here. Returning the entry allows text() to be wrapped in numbered().
  auto text = [](CPropEntryBase* pEntry, LONG nMaxLength) {
    pEntry->SetMaxLength(nMaxLength);
    return pEntry;
  };
  // Combines a number with a default value. The default is passed as a double even for
  // whole-number properties; it is 0 for the address parts and 5 for StringLength.
  auto address = [&](CPropEntryBase* pEntry, LONG nNumber, double dDefault) {
    numbered(pEntry, nNumber)->SetDefaultValue(dDefault);
    return pEntry;
  };

  // A heading has to follow the one it is placed under: GRP_ValueAttrib names GRP_TITLE as its
  // parent, GRP_DriverConnection names GRP_ADDRESS. Keep parents first when adding a group.
  node(u"GRP_Title", GRP_TITLE, TOP);
  node(u"GRP_ValueAttrib", GRP_VALUE_ATTRIB, GRP_TITLE);
  node(u"GRP_Address", GRP_ADDRESS, TOP);
  node(u"GRP_DriverConnection", GRP_DRIVER_CONNECTION, GRP_ADDRESS);
  AddValueHeadings(pInfo);
  node(u"GRP_InternalVariable", GRP_INTERNAL_VARIABLE, TOP);
  node(u"GRP_SystemVariable", GRP_SYSTEM_VARIABLE, TOP);
  AddSetValueHeadings(pInfo);
  // Limits is a property with its own getter and setter, yet it also serves as a group: GRP_Rema
  // and NewLimit are placed under GRP_LIMITS. It must therefore be added before them.
  add(new CPropEntryZT_KNOTEN(&V::GetLimitsNode, &V::SetLimitsNode, u"Limits", GRP_LIMITS, TOP, 0x7))
      ->SetCommandTextId(IDS_CMD_NEW);
  node(u"GRP_Rema", GRP_REMA, GRP_LIMITS);
  // The returned heading is kept because its offer flags may have to be cleared at the end of the
  // method.
  CPropEntryBase* pPictureAlarm = AddClosingHeadings(pInfo);

  text(add(new CPropEntryVT_BSTR(&V::GetAdressProp, &V::SetAdressProp, u"Adress", 22014, TOP, 0x10)), 128);
  add(new CPropEntryVT_UI4(&V::GetModifiedCntProp, &V::SetModifiedCntProp, u"ModifiedCnt", 22034, TOP, 0x8));
  add(new CPropEntryVT_UI4(&V::GetIdComplexVariableProp, &V::SetIdComplexVariableProp, u"ID_ComplexVariable", 22018,
                           TOP, 0xe));
  // The null setter makes the count read-only; it follows from the limits that exist.
  add(new CPropEntryVT_UI4(&V::GetLimitCountProp, nullptr, u"LimitCount", 22037, TOP, 0x10));
  add(new CPropEntryZT_MEMFILE(&V::GetDriverDataProp, &V::SetDriverDataProp, u"DriverData", 22019, TOP, 0x8));
  // GetPlainProp and SetPlainProp take the accessor as a template argument and give it the
  // signature an entry expects. They suit values without rules of their own; a property that must
  // be checked, disabled or given choices needs a written-out method instead.
  add(new CPropEntryVT_UI4(&V::GetPlainProp<DWORD, &V::GetTrbId>, &V::SetPlainProp<DWORD, &V::SetTrbId>, u"ID_Driver",
                           22033, TOP, 0x8));
  // Kept in a variable because the name entry becomes the current entry once the list is filled.
  CPropEntryBase* pName =
      add(new CPropEntryVT_BSTR(&V::GetNameProp, &V::SetNameProp, u"Name", 22001, GRP_TITLE, 0x11f));
  numbered(text(pName, 128), 3)->SetDisplayWidth(155);
  numbered(text(add(new CPropEntryVT_BSTR(&V::GetPlainProp<CString, &V::GetTagname>, &V::SetTagnameProp, u"Tagname",
                                          22002, GRP_TITLE, 0x11f)),
                128),
           4)
      ->SetDisplayWidth(120);
  numbered(text(add(new CPropEntryVT_BSTR(&V::GetPlainProp<CString, &V::GetUnit>,
                                          &V::SetPlainProp<CString, &V::SetUnit>, u"Unit", 22029, GRP_TITLE, 0x11f)),
                50),
           9);
  add(new CPropEntryZT_AKZ(&V::GetSystemModelGroupProp, &V::SetSystemModelGroupProp, u"SystemModelGroup", 25521,
                           GRP_TITLE, 0x1f))
      ->SetDisplayWidth(250);
  numbered(add(new CPropEntryVT_R8(&V::GetPlainProp<double, &V::GetAlternateValue>,
                                   &V::SetPlainProp<double, &V::SetAlternateValue>, u"AlternateValue", 22028,
                                   GRP_VALUE_ATTRIB, 0x1f)),
           15);
  text(add(new CPropEntryVT_BSTR(&V::GetPlainProp<CString, &V::GetAlternateValueString>,
                                 &V::SetAlternateValueStringProp, u"AlternateValueString", 24673, GRP_VALUE_ATTRIB,
                                 0x1f)),
       128);
  numbered(text(add(new CPropEntryVT_BSTR(&V::GetPlainProp<CString, &V::GetRecourceslabel>,
                                          &V::SetPlainProp<CString, &V::SetRecourceslabel>, u"Recourceslabel", 22003,
                                          GRP_VALUE_ATTRIB, 0x1f)),
                255),
           6);
  address(add(new CPropEntryVT_UI4(&V::GetNetAddrProp, &V::SetNetAddrProp, u"NetAddr", 22007, GRP_ADDRESS, 0x11f)),
          30, 0);
  address(add(new CPropEntryVT_UI4(&V::GetDataBlockProp, &V::SetDataBlockProp, u"DataBlock", 22008, GRP_ADDRESS,
                                   0x11f)),
          31, 0);
  address(add(new CPropEntryVT_UI4(&V::GetOffsetProp, &V::SetAddressIgnoredProp, u"Offset", 22009, GRP_ADDRESS,
                                   0x11f)),
          32, 0);
  address(
      add(new CPropEntryVT_UI2(&V::GetBitAddrProp, &V::SetBitIgnoredProp, u"BitAddr", 22010, GRP_ADDRESS, 0x11f)), 33,
      0);
  // Alignment and BitAddr share one getter and so show the same stored bit number. They differ in
  // the setter: this one first asks whether the alignment is allowed.
  address(
      add(new CPropEntryVT_UI2(&V::GetBitAddrProp, &V::SetAlignmentProp, u"Alignment", 22011, GRP_ADDRESS, 0x117)),
      34, 0);
  address(add(new CPropEntryVT_UI2(&V::GetStringLengthProp, &V::SetStringLengthProp, u"StringLength", 22012,
                                   GRP_ADDRESS, 0x1f)),
          35, 5);
  // Driver, data type and driver type carry the same callback, which marks the variable as
  // modified when its connection to the driver changes.
  CPropEntryBase* pDriver = add(
      new CPropEntryVT_UI4(&V::GetDriverProp, &V::SetDriverProp, u"Driver", 22004, GRP_DRIVER_CONNECTION, 0x513));
  pDriver->SetDisplayWidth(130);
  pDriver->SetCallback(&V::OnDriverConnectionChanged);
  add(new CPropEntryVT_UI4(&V::GetDataTypProp, &V::SetDataTypProp, u"ID_DataTyp", 22005, GRP_DRIVER_CONNECTION, 0x51b))
      ->SetCallback(&V::OnDriverConnectionChanged);
  add(new CPropEntryVT_UI4(&V::GetDriverTypProp, &V::SetDriverTypProp, u"ID_DriverTyp", 22031, GRP_DRIVER_CONNECTION,
                           0x41f))
      ->SetCallback(&V::OnDriverConnectionChanged);
  add(new CPropEntryVT_UI1(&V::GetPlainProp<BYTE, &V::GetUpdatePriority>,
                           &V::SetPlainProp<BYTE, &V::SetUpdatePriority>, u"UpdatePriority", 22041,
                           GRP_DRIVER_CONNECTION, 0x1f));
  // The flag is a template argument, so each on/off setting gets its own getter and setter without
  // a method being written for it.
  add(new CPropEntryVT_BOOL(&V::GetFlagProp<VARPAR_STANDBY>, &V::SetFlagProp<VARPAR_STANDBY>, u"Standby", 22048,
                            GRP_DRIVER_CONNECTION, 0x1f));
  numbered(add(new CPropEntryVT_UI2(&V::GetPlainProp<WORD, &V::GetDigits>, &V::SetPlainProp<WORD, &V::SetDigits>,
                                    u"Digits", 22030, GRP_VALUE, 0x11f)),
           8);
  numbered(add(new CPropEntryVT_R8(&V::GetPlainProp<double, &V::GetSignalMin>, &V::SetSignalMinProp, u"SignalMin",
                                   22021, GRP_SIGNAL_RANGE, 0x1f)),
           11);
  numbered(add(new CPropEntryVT_R8(&V::GetPlainProp<double, &V::GetSignalMax>, &V::SetSignalMaxProp, u"SignalMax",
                                   22022, GRP_SIGNAL_RANGE, 0x1f)),
           10);
  numbered(add(new CPropEntryVT_R8(&V::GetPlainProp<double, &V::GetRangeMin>, &V::SetRangeMinProp, u"RangeMin", 22026,
                                   GRP_LIN_ADJUST, 0x1f)),
           12);
  numbered(add(new CPropEntryVT_R8(&V::GetPlainProp<double, &V::GetRangeMax>, &V::SetRangeMaxProp, u"RangeMax", 22027,
                                   GRP_LIN_ADJUST, 0x1f)),
           13);
  // A written-out getter is paired with the plain flag setter here: the display state depends on
  // other settings, while storing the flag needs no check. Several entries below are built the
  // same way.
  add(new CPropEntryVT_BOOL(&V::GetUseMacroProp, &V::SetFlagProp<VARPAR_USE_MACRO>, u"UseMacro", 22023,
                            GRP_NONLIN_ADJUST, 0x1f));
  add(new CPropEntryZT_VBAMAKRO(&V::GetAdjustHardwareProp, &V::SetPlainProp<DWORD, &V::SetAdjustHardware>,
                                u"AdjustHardware", 22024, GRP_NONLIN_ADJUST, 0x1f));
  add(new CPropEntryZT_VBAMAKRO(&V::GetAdjustVynorProp, &V::SetPlainProp<DWORD, &V::SetAdjustVynor>, u"AdjustVynor",
                                22025, GRP_NONLIN_ADJUST, 0x1f));
  add(new CPropEntryVT_R8(&V::GetPlainProp<double, &V::GetHystNeg>, &V::SetPlainProp<double, &V::SetHystNeg>,
                          u"HystNeg", 22044, GRP_HYSTERESIS, 0x1f));
  add(new CPropEntryVT_R8(&V::GetPlainProp<double, &V::GetHystPos>, &V::SetPlainProp<double, &V::SetHystPos>,
                          u"HystPos", 22045, GRP_HYSTERESIS, 0x1f));
  add(new CPropEntryVT_BOOL(&V::GetFlagProp<VARPAR_DDE_ACTIVE>, &V::SetFlagProp<VARPAR_DDE_ACTIVE>, u"DDEActive",
                            22047, GRP_EXTENDED, 0x1f));
  numbered(add(new CPropEntryVT_UI4(&V::GetPlainProp<DWORD, &V::GetArraySizeOld>,
                                    &V::SetPlainProp<DWORD, &V::SetArraySizeOld>, u"ArraySizeOld", 22013,
                                    GRP_EXTENDED, 0x1f)),
           29);
  add(new CPropEntryVT_UI4(&V::GetCounterGroupProp, &V::SetPlainProp<DWORD, &V::SetCounterGroup>, u"CounterGroup",
                           22049, GRP_EXTENDED, 0x1f));
  add(new CPropEntryVT_UI4(&V::GetPlainProp<DWORD, &V::GetMaxGradient>, &V::SetPlainProp<DWORD, &V::SetMaxGradient>,
                           u"MaxGradient", 22050, GRP_EXTENDED, 0x1f));
  add(new CPropEntryVT_BOOL(&V::GetNormalStateActiveProp, &V::SetFlagProp<VARPAR_NORMAL_STATE_ACTIVE>,
                            u"NormalStateActive", 24709, GRP_NORMAL_STATE, 0x1f));
  add(new CPropEntryVT_BOOL(&V::GetNormalStateProp, &V::SetFlagProp<VARPAR_NORMAL_STATE>, u"NormalState", 22066,
                            GRP_NORMAL_STATE, 0x1f));
  // The three entries are kept for the loop at the end. The initialisers must match
  // VARPAR_ALARM_PV_COUNT: with a larger count the remaining elements would be null and would
  // still be handed to ClearOfferFlags.
  CPropEntryBase* pAlarmPV[VARPAR_ALARM_PV_COUNT] = {
      add(new CPropEntryZT_VARIABLE(&V::GetAlarmPV0Prop, &V::SetAlarmPV0Prop, u"AlarmPV0", 22087, GRP_PICTURE_ALARM,
                                    0x1f)),
      add(new CPropEntryZT_VARIABLE(&V::GetAlarmPV1Prop, &V::SetAlarmPV1Prop, u"AlarmPV1", 22088, GRP_PICTURE_ALARM,
                                    0x1f)),
      add(new CPropEntryZT_VARIABLE(&V::GetAlarmPV2Prop, &V::SetAlarmPV2Prop, u"AlarmPV2", 22089, GRP_PICTURE_ALARM,
                                    0x1f)),
  };
  add(new CPropEntryVT_BOOL(&V::GetFlagProp<VARPAR_HD_ACTIVE>, &V::SetFlagProp<VARPAR_HD_ACTIVE>, u"HDActive", 22061,
                            GRP_HARD_DISK, 0x1f));
  add(new CPropEntryVT_R4(&V::GetPlainProp<float, &V::GetHDUpdate>, &V::SetPlainProp<float, &V::SetHDUpdate>,
                          u"HDUpdate", 22063, GRP_HARD_DISK, 0x1f));
  add(new CPropEntryVT_UI4(&V::GetPlainProp<DWORD, &V::GetHDSize>, &V::SetPlainProp<DWORD, &V::SetHDSize>, u"HDSize",
                           22064, GRP_HARD_DISK, 0x1f));
  add(new CPropEntryVT_BOOL(&V::GetFlagProp<VARPAR_IS_KDA_ACTIV>, &V::SetFlagProp<VARPAR_IS_KDA_ACTIV>, u"IsKDAActiv", 22062,
                            GRP_HARD_DISK, 0x1f));
  add(new CPropEntryVT_BOOL(&V::GetExternVisibleProp, &V::SetExternVisibleProp, u"ExternVisible", 24392, GRP_EXTERNAL,
                            0x1f));
  text(add(new CPropEntryVT_BSTR(&V::GetPlainProp<CString, &V::GetExternVisibleFor>, &V::SetExternVisibleForProp,
                                 u"ExternVisibleFor", 25435, GRP_EXTERNAL, 0x1f)),
       64);
  add(new CPropEntryVT_BOOL(&V::GetPlainProp<bool, &V::GetReadWrite>, &V::SetReadWriteProp, u"ReadWrite", 24391,
                            GRP_EXTERNAL, 0x1f));
  text(add(new CPropEntryVT_BSTR(&V::GetPlainProp<CString, &V::GetInitialValue>, &V::SetInitialValueProp,
                                 u"InitialValue", 24387, GRP_EXTERNAL, 0x1f)),
       1024);
  text(add(new CPropEntryVT_BSTR(&V::GetPlainProp<CString, &V::GetProfilename>, &V::SetProfilenameProp,
                                 u"Profilename", 24389, GRP_EXTERNAL, 0x1f)),
       128);
  text(add(new CPropEntryVT_BSTR(&V::GetPlainProp<CString, &V::GetAdressparam>, &V::SetAdressparamProp,
                                 u"Adressparam", 24390, GRP_EXTERNAL, 0x1f)),
       1024);
  text(add(new CPropEntryVT_BSTR(&V::GetPlainProp<CString, &V::GetVargroup>, &V::SetVargroupProp, u"Vargroup", 24553,
                                 GRP_EXTERNAL, 0x1f)),
       32);
  // The limit is created by the callback and not by the setter: OnNewLimit runs for this entry and
  // asks the Limits node for one more.
  add(new CPropEntryVT_BSTR(&V::GetNewLimitProp, &V::SetNewLimitProp, u"NewLimit", 24711, GRP_LIMITS, 0x1))
      ->SetCallback(&V::OnNewLimit);
  add(new CPropEntryVT_BOOL(&V::GetFlagProp<VARPAR_IS_REMA_ACTIV>, &V::SetIsRemaActivProp, u"IsRemaActiv", 22071,
                            GRP_REMA, 0x1f));
  add(new CPropEntryVT_UI4(&V::GetPlainProp<DWORD, &V::GetRema>, &V::SetPlainProp<DWORD, &V::SetRema>, u"Rema", 22072,
                           GRP_REMA, 0x1f));
  add(new CPropEntryZT_VARIABLE(&V::GetAlarmQuitPVProp, &V::SetAlarmQuitPVProp, u"AlarmQuitPV", 24699,
                                GRP_ALARMHANDLING, 0x1f));
  add(new CPropEntryVT_UI4(&V::GetAlarmQuitPVValueProp, &V::SetPlainProp<DWORD, &V::SetAlarmQuitPVValue>,
                           u"AlarmQuitPVValue", 24700, GRP_ALARMHANDLING, 0x1f));
  add(new CPropEntryVT_BOOL(&V::GetFlagProp<VARPAR_VAR_IN_ASM>, &V::SetFlagProp<VARPAR_VAR_IN_ASM>, u"VarInASM", 24681,
                            GRP_ALARMHANDLING, 0x1f));
  add(new CPropEntryVT_UI2(&V::GetPlainProp<WORD, &V::GetAlarmDomain>, &V::SetPlainProp<WORD, &V::SetAlarmDomain>,
                           u"AlarmDomain", 24889, GRP_ALARMHANDLING, 0x19));
  add(new CPropEntryZT_BSTR_REF(&V::GetAreaNameProp, &V::SetAreaNameProp, u"AreaName", 25149, TOP, 0x6));
  add(new CPropEntryVT_BOOL(&V::GetInOutProp, &V::SetFlagProp<VARPAR_IN_OUT>, u"InOut", 22006, GRP_SET_VALUE, 0x1f));
  add(new CPropEntryVT_BOOL(&V::GetFlagProp<VARPAR_SBO>, &V::SetFlagProp<VARPAR_SBO>, u"SBO", 22059, GRP_SET_VALUE,
                            0x1f));
  add(new CPropEntryVT_R8(&V::GetPlainProp<double, &V::GetValueMin>, &V::SetPlainProp<double, &V::SetValueMin>,
                          u"ValueMin", 22042, GRP_SET_VALUE, 0x1f));
  add(new CPropEntryVT_R8(&V::GetPlainProp<double, &V::GetValueMax>, &V::SetPlainProp<double, &V::SetValueMax>,
                          u"ValueMax", 22043, GRP_SET_VALUE, 0x1f));
  add(new CPropEntryVT_UI4(&V::GetLockingProp, &V::SetPlainProp<DWORD, &V::SetLocking>, u"Locking", 22065,
                           GRP_SET_VALUE, 0x19));
  add(new CPropEntryVT_BSTR(&V::GetLockingNameProp, &V::SetLockingNameProp, u"LockingName", 23400, GRP_SET_VALUE,
                            0x6));
  add(new CPropEntryVT_UI1(&V::GetSetValueProtocolProp, &V::SetPlainProp<BYTE, &V::SetSetValueProtocol>, u"SetValueProtocol", 24702,
                           GRP_SET_VALUE_PROTOCOL, 0x1f));
  add(new CPropEntryVT_BOOL(&V::GetSV_ActProp, &V::SetFlagProp<VARPAR_SV_ACT>, u"SV_Act", 24703,
                            GRP_SET_VALUE_PROTOCOL, 0x1f));
  add(new CPropEntryVT_BOOL(&V::GetFlagProp<VARPAR_SV_VBA>, &V::SetFlagProp<VARPAR_SV_VBA>, u"SV_VBA", 24704,
                            GRP_SET_VALUE_PROTOCOL, 0x1f));

  // Without the OEM module the screen-alarming properties are neither shown nor offered.
  if (!varpar_props::OemModuleExists()) {
    // The heading and its entries are already in the list and are not taken out again; just their
    // flags change. That is why this follows the adding and comes before the entries are
    // completed.
    varpar_props::ClearOfferFlags(pPictureAlarm);
    for (CPropEntryBase* pEntry : pAlarmPV) varpar_props::ClearOfferFlags(pEntry);
  }
  pInfo->SetCurrentEntry(pName);
  // Completing comes last, when the flags are final. A caller that goes on adding entries passes 0
  // and completes the list itself, as this method does with its base class.
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- general ----

void CVariableBase::GetModifiedCntProp(DWORD& value, CPropParam*, int&) { value = GetModCount(); }

tagPropError CVariableBase::SetModifiedCntProp(const DWORD& value, int) {
  SetModCount(value);
  return PROP_OK;
}

void CVariableBase::GetAdressProp(CString& value, CPropParam*, int&) { GetAddressText(value); }

void CVariableBase::GetIdComplexVariableProp(DWORD& value, CPropParam*, int&) { value = GetIdComplexVariable(); }

// Reports PROP_CHANGED and not PROP_OK, because more than this value is affected: with an id other
// than 0 the getters disable the name, the address parts and the types.
tagPropError CVariableBase::SetIdComplexVariableProp(const DWORD& value, int) {
  SetIdComplexVariable(value);
  return PROP_CHANGED;
}

void CVariableBase::GetLimitCountProp(DWORD& value, CPropParam*, int&) { value = EdLimitCount(); }

// The value is delivered in any case, the display state just when pParam is given. A variable that
// belongs to a complex variable (id not 0) shows its name but does not let it be edited.
void CVariableBase::GetNameProp(CString& value, CPropParam* pParam, int&) {
  value = GetName();
  if (pParam != nullptr) pParam->SetEnabled(GetIdComplexVariable() == 0);
}

// An unchanged name is not stored again, which spares whatever SetTagname does besides storing.
// The caller gets PROP_OK in both cases.
tagPropError CVariableBase::SetTagnameProp(const CString& value, int) {
  if (value != GetTagname()) SetTagname(value);
  return PROP_OK;
}

// In the LIMITS state a text starting with "@" is refused and the old one stays: "@Text" gives
// PROP_OUTOFLIMITS, "Text" is stored. In other states both are stored. An empty text passes, since
// its first character is compared as an empty string.
tagPropError CVariableBase::SetAlternateValueStringProp(const CString& value, int) {
  if (GetPropState() == CPropStateGuard::LIMITS && value.Left(1) == u"@") return PROP_OUTOFLIMITS;
  SetAlternateValueString(value);
  return PROP_OK;
}

// The groups can be edited just while a global project exists. A variable without optional data is
// written as an empty list, so the reader gets a well-formed file and needs no special case.
void CVariableBase::GetSystemModelGroupProp(QV_CMemFile& file, CPropParam* pParam, int&) {
  if (pParam != nullptr) pParam->SetEnabled(CProjektListe::Get().GetGlobalProjekt() != nullptr);
  CSystemModelGroupLinkList none;
  varpar_props::WriteGroups(m_pOptional ? m_pOptional->groups : none, GetProjekt(), file);
}

// Reads into a local list first and hands it over in one step, so the variable's own groups are
// not touched while the file is still being read.
tagPropError CVariableBase::SetSystemModelGroupProp(QV_CMemFile& file, int) {
  CSystemModelGroupLinkList groups;
  varpar_props::ReadGroups(groups, GetProjekt(), file);
  TakeGroups(groups);
  return PROP_OK;
}

// ---- address ----

bool CVariableBase::IsDriverMode() const { return (GetPropState() & 0x13) != 0; }

// Common getter for address parts that not every driver uses. Outside driver mode (none of the
// state bits 0, 1 and 4 set) the stored number is shown. In driver mode pIsViewed asks the driver
// object whether it uses the part; without a driver object the answer is no. With 7 stored and the
// part unused, a property list gets 0 and a disabled field, while automation still reads 7.
void CVariableBase::GetAddressPartProp(bool (CDrvPrimObj::*pIsViewed)() const, DWORD dwPart, DWORD& value,
                                      CPropParam* pParam) const {
  bool bAvailable = true;
  bool bShown = true;
  if (IsDriverMode()) {
    const CDrvPrimObj* pPrim = GetDriverPrimObj();
    bAvailable = pPrim != nullptr && (pPrim->*pIsViewed)();
    // Automation keeps the stored number, so a script can read a part that the current driver does
    // not use. Enabling is decided separately and still follows the driver.
    if (GetPropState() != CPropStateGuard::AUTOMATION) bShown = bAvailable;
  }
  value = bShown ? dwPart : 0;
  // Two conditions apply together: the driver uses the part, and the variable is not an element of
  // a complex variable.
  if (pParam != nullptr) pParam->SetEnabled(bAvailable && GetIdComplexVariable() == 0);
}

void CVariableBase::GetNetAddrProp(DWORD& value, CPropParam* pParam, int&) {
  GetAddressPartProp(&CDrvPrimObj::IsViewNet, GetAddressInfo().GetNetAddr(), value, pParam);
}

// Address() is the access for writing, GetAddressInfo() the one for reading; the setters of this
// section go through the former.
tagPropError CVariableBase::SetNetAddrProp(const DWORD& value, int) {
  Address().SetNetAddr(value);
  return PROP_OK;
}

void CVariableBase::GetDataBlockProp(DWORD& value, CPropParam* pParam, int&) {
  GetAddressPartProp(&CDrvPrimObj::IsViewDb, GetAddressInfo().GetDb(), value, pParam);
}

tagPropError CVariableBase::SetDataBlockProp(const DWORD& value, int) {
  Address().SetDb(value);
  return PROP_OK;
}

void CVariableBase::GetOffsetProp(DWORD& value, CPropParam*, int&) { value = GetAddressInfo().GetOffset(); }

void CVariableBase::GetBitAddrProp(WORD& value, CPropParam*, int&) { value = GetAddressInfo().GetBit(); }

// The check concerns the driver's alignment and not the value passed in; without a driver object
// an alignment of 1 is asked about. When it is not allowed, the old bit number stays and the
// caller still gets PROP_OK.
tagPropError CVariableBase::SetAlignmentProp(const WORD& value, int) {
  const CDrvPrimObj* pPrim = GetDriverPrimObj();
  const DWORD dwAlignment = pPrim != nullptr ? pPrim->GetAlignment() : 1;
  if (IsAlignmentAllowed(static_cast<int>(dwAlignment))) Address().SetBit(value);
  return PROP_OK;
}

// The length is kept in the address's spare word. In driver mode it belongs to string variables:
// for a numeric one with 5 in that word, property lists get 0 and a disabled field, while
// automation reads 5. Outside driver mode the word is shown and enabled for every type.
void CVariableBase::GetStringLengthProp(WORD& value, CPropParam* pParam, int&) {
  bool bAvailable = true;
  bool bShown = true;
  if (IsDriverMode()) {
    bAvailable = IsStringValue() && GetIdComplexVariable() == 0;
    if (GetPropState() != CPropStateGuard::AUTOMATION) bShown = IsStringValue();
  }
  value = bShown ? GetSpareWord() : 0;
  if (pParam != nullptr) pParam->SetEnabled(bAvailable);
}

// A string has no use for a bit number, so the bit is set to 0 along with the new length; BitAddr
// and Alignment then read 0 as well. Other types keep their bit.
tagPropError CVariableBase::SetStringLengthProp(const WORD& value, int) {
  if (IsStringValue()) Address().SetBit(0);
  SetSpareWord(value);
  return PROP_OK;
}

// Without driver data the file is left as it was passed in. It is rewound in both cases, so that
// the caller reads from the first byte.
void CVariableBase::GetDriverDataProp(QV_CMemFile& file, CPropParam*, int&) {
  if (const CAddressDump* pData = GetAddressInfo().GetTrbDaten()) file.Assign(pData);
  file.SeekToBegin();
}

// An empty file removes the driver data. Otherwise a new dump is built from the file and handed to
// the address, which owns it from then on; nothing is deleted here.
tagPropError CVariableBase::SetDriverDataProp(QV_CMemFile& file, int) {
  if (file.GetLength() == 0) {
    Address().SetTrbDaten(nullptr);
    return PROP_OK;
  }
  auto* pData = new CAddressDump(file);
  // Building the dump may leave its position behind the data, so it is set back before anyone
  // reads from it.
  pData->SeekToBegin();
  Address().SetTrbDaten(pData);
  return PROP_OK;
}

// True needs both the variable's own flag and a driver that can write. Without a driver object the
// value is false and the display state is left untouched.
void CVariableBase::GetInOutProp(bool& value, CPropParam* pParam, int&) {
  const CDrvPrimObj* pPrim = GetDriverPrimObj();
  value = pPrim != nullptr && GetInOut() && pPrim->IsWrite();
  if (pParam != nullptr && pPrim != nullptr) pParam->SetEnabled(pPrim->IsWrite());
}

// ---- driver connection ----

void CVariableBase::GetDriverProp(DWORD& value, CPropParam* pParam, int&) {
  // The project's drivers are not known to the variables yet: no choices, no driver found.
  value = 0;
  if (pParam != nullptr) pParam->SetEnabled(GetIdComplexVariable() == 0);
}

// Stores into the same field as the ID_Driver property. The difference lies in the entry: Driver
// has the callback that marks the variable as modified.
tagPropError CVariableBase::SetDriverProp(const DWORD& value, int) {
  SetTrbId(value);
  return PROP_OK;
}

void CVariableBase::GetDriverTypProp(DWORD& value, CPropParam* pParam, int&) {
  value = GetIdDriverTyp();
  if (pParam != nullptr) pParam->SetEnabled(GetIdComplexVariable() == 0);
}

// The property is 32 bits wide but the stored id 16, so the upper half is dropped: 0x10005 is
// stored as 5.
tagPropError CVariableBase::SetDriverTypProp(const DWORD& value, int) {
  SetIdDriverTyp(LOWORD(value));
  return PROP_OK;
}

// Delivers the id of the type, or 0 for a variable without one. The choices are built just when
// pParam is given; without a project or its variable administration the value is delivered and the
// list stays empty.
void CVariableBase::GetDataTypProp(DWORD& value, CPropParam* pParam, int&) {
  value = m_pDataType != nullptr ? m_pDataType->GetId() : 0;
  if (pParam == nullptr) return;
  pParam->SetEnabled(GetIdComplexVariable() == 0);
  const CVarVerw* pVarVerw = GetProjekt() != nullptr ? GetProjekt()->GetVarVerw() : nullptr;
  if (pVarVerw == nullptr) return;
  POSITION pos = nullptr;
  for (CBaseType* pType = pVarVerw->GetFirstType(pos); pType != nullptr; pType = pVarVerw->GetNextType(pos)) {
    // An invisible type is left out, with two exceptions: the variable's current type stays in the
    // list so that the selection can be shown, and the PLAIN state lists them all.
    if (pType->GetInvisible() && pType != m_pDataType && GetPropState() != CPropStateGuard::PLAIN) continue;
    pParam->AddChoice(pType->GetName(), pType->GetId());
  }
}

// The type is looked up in the project by its id. An unknown id, or a variable without a project,
// leaves the old type in place. PROP_CHANGED is returned either way, since other properties depend
// on the type.
tagPropError CVariableBase::SetDataTypProp(const DWORD& value, int) {
  const CVarVerw* pVarVerw = GetProjekt() != nullptr ? GetProjekt()->GetVarVerw() : nullptr;
  CBaseType* pType = pVarVerw != nullptr ? pVarVerw->GetType(value) : nullptr;
  if (pType != nullptr) SetDataTyp(pType);
  return PROP_CHANGED;
}

tagPropError CVariableBase::OnDriverConnectionChanged(CPropBase*) {
  SetModified(true);
  return PROP_OK;
}

// ---- value calculation ----

void CVariableBase::RecomputeSetValues() { RecalcValuesFromRaw(); }

// The raw lower limit for set values may not lie below the signal range, so it is raised if
// needed: with a raw minimum of 0, a new signal minimum of 4 makes it 4, while a raw minimum of 10
// stays. Lowering the signal minimum later does not bring the old limit back. The recalculation
// comes last because it starts from the raw limits.
tagPropError CVariableBase::SetSignalMinProp(const double& value, int) {
  SetSignalMin(value);
  if (GetRawValueMin() < value) SetRawValueMin(value);
  RecomputeSetValues();
  return PROP_OK;
}

// The mirror image of SetSignalMinProp: a raw maximum of 100 drops to 20 when the signal maximum
// becomes 20, and a smaller one stays. The recalculation must again follow the adjustment.
tagPropError CVariableBase::SetSignalMaxProp(const double& value, int) {
  SetSignalMax(value);
  if (GetRawValueMax() > value) SetRawValueMax(value);
  RecomputeSetValues();
  return PROP_OK;
}

// The raw limits stay as they are, because the signal range has not moved. What changes is the
// conversion, so the converted set-value limits have to be worked out again.
tagPropError CVariableBase::SetRangeMinProp(const double& value, int) {
  SetRangeMin(value);
  RecomputeSetValues();
  return PROP_OK;
}

tagPropError CVariableBase::SetRangeMaxProp(const double& value, int) {
  SetRangeMax(value);
  RecomputeSetValues();
  return PROP_OK;
}

void CVariableBase::GetUseMacroProp(bool& value, CPropParam* pParam, int&) {
  varpar_props::GetUseMacro(*this, value, pParam);
}

void CVariableBase::GetAdjustHardwareProp(DWORD& value, CPropParam* pParam, int&) {
  value = GetAdjustHardware();
  if (pParam == nullptr) return;
  // The macro can be chosen just while UseMacro is on and the variable is not of the bit type. The
  // stored macro is delivered even when the field is disabled.
  pParam->SetEnabled(GetFlag(VARPAR_USE_MACRO) != 0 && GetDataType() != DATATYPE_BIT);
  pParam->SetStyle(0x20000);
}

void CVariableBase::GetAdjustVynorProp(DWORD& value, CPropParam* pParam, int&) {
  value = GetAdjustVynor();
  if (pParam == nullptr) return;
  pParam->SetEnabled(GetFlag(VARPAR_USE_MACRO) != 0 && GetDataType() != DATATYPE_BIT);
  // Same condition as for AdjustHardware; the style differs in its lowest bit, which tells the two
  // macro fields apart.
  pParam->SetStyle(0x20001);
}

// ---- limits ----

void CVariableBase::GetNewLimitProp(CString& value, CPropParam* pParam, int&) {
  varpar_props::GetNewLimit(*this, value, pParam);
}

// Passes the current number of limits as the index, one past the last: with three limits, 0 to 2,
// it asks for 3. The count and the child that come back are not needed here, and PROP_CREATED
// tells the caller that something new exists.
tagPropError CVariableBase::OnNewLimit(CPropBase*) {
  DWORD dwCount = 0;
  CPropBase* pChild = nullptr;
  SetLimitsNode(static_cast<LONG>(GetLimitList().GetCount()), dwCount, pChild);
  return PROP_CREATED;
}

tagPropError CVariableBase::SetIsRemaActivProp(const bool& value, int) {
  SetFlag(VARPAR_IS_REMA_ACTIV, value);
  return PROP_OK;
}

// ---- normal status, logging, choices ----

void CVariableBase::GetNormalStateActiveProp(bool& value, CPropParam* pParam, int&) {
  varpar_props::GetNormalStateActive(*this, value, pParam);
}

void CVariableBase::GetNormalStateProp(bool& value, CPropParam* pParam, int&) {
  varpar_props::GetNormalState(*this, value, pParam);
}

void CVariableBase::GetSetValueProtocolProp(BYTE& value, CPropParam* pParam, int&) {
  varpar_props::GetSetValueProtocol(*this, value, pParam);
}

void CVariableBase::GetSV_ActProp(bool& value, CPropParam* pParam, int&) {
  varpar_props::GetSV_Act(*this, value, pParam);
}

void CVariableBase::GetAlarmQuitPVValueProp(DWORD& value, CPropParam* pParam, int&) {
  varpar_props::GetAlarmQuitPVValue(*this, value, pParam);
}

// The choice for no group is added first, so it is there even without a project. The groups
// themselves are added through the module's function table, and just when the variable
// administration has a group map.
void CVariableBase::GetCounterGroupProp(DWORD& value, CPropParam* pParam, int&) {
  value = GetCounterGroup();
  if (pParam == nullptr) return;
  varpar_props::AddNoneChoice(pParam);
  const CVarVerw* pVerw = GetProjekt() != nullptr ? GetProjekt()->GetVarVerw() : nullptr;
  if (CZWRemaMap* pGroups = pVerw != nullptr ? pVerw->GetCounterGroups() : nullptr)
    GetProjektModules().counterGroups.pfnAddChoices(*pGroups, *pParam);
}

void CVariableBase::GetLockingProp(DWORD& value, CPropParam* pParam, int&) {
  varpar_props::GetLocking(*this, value, pParam);
}

void CVariableBase::GetLockingNameProp(CString& value, CPropParam*, int&) { value.Empty(); }

// No name is kept, so the getter delivers an empty text and writing is refused. The interlock is
// selected by its number through the Locking property.
tagPropError CVariableBase::SetLockingNameProp(const CString&, int) { return PROP_OUTOFLIMITS; }

void CVariableBase::GetAreaNameProp(CString& value, CPropParam*, int&) { value.Empty(); }

tagPropError CVariableBase::SetAreaNameProp(const CString&, int) {
  SetAlarmDomain(0);
  return PROP_OK;
}

// ---- variable links ----

void CVariableBase::GetAlarmPVProp(int nIndex, CProjektVariable& link) const {
  varpar_props::GetLink(GetAlarmPV(nIndex), GetProjekt(), link);
}

// The link passed in stays with the caller. The variable gets a new one, made for its own project.
tagPropError CVariableBase::SetAlarmPVProp(int nIndex, const CProjektVariable& link) {
  SetAlarmPV(nIndex, varpar_props::NewLink(GetProjekt(), link));
  return PROP_OK;
}

void CVariableBase::GetAlarmQuitPVProp(CProjektVariable& link, CPropParam*, int&) {
  varpar_props::GetLink(GetAlarmQuitPV(), GetProjekt(), link);
}

tagPropError CVariableBase::SetAlarmQuitPVProp(const CProjektVariable& link, int) {
  SetAlarmQuitPV(varpar_props::NewLink(GetProjekt(), link));
  return PROP_OK;
}

// ---- external settings ----

void CVariableBase::GetExternVisibleProp(bool& value, CPropParam* pParam, int&) {
  value = GetExternVisible() != 0;
  if (pParam == nullptr) return;
  // Counts as hidden just when there is a type, it is not a simple one, and it is marked hidden. A
  // simple type or a missing type leaves the field enabled.
  const bool bHiddenStructure = m_pDataType != nullptr && GetSimpleDataTyp() == nullptr && m_pDataType->GetHidden();
  pParam->SetEnabled(!bHiddenStructure);
}

// Stores a flag through the given setter, but just when it differs. The current value is a BOOL,
// so it is first reduced to zero or not zero: a stored 2 equals true. In the LIMITS state a real
// change also marks the variable as modified; writing the same value again does not.
tagPropError CVariableBase::StoreExternalFlag(bool value, BOOL current, void (CVariableBase::*pSet)(BOOL)) {
  if (value == (current != 0)) return PROP_OK;
  (this->*pSet)(value);
  if (GetPropState() == CPropStateGuard::LIMITS) SetModified(true);
  return PROP_OK;
}

// The counterpart of StoreExternalFlag for texts, compared with regard to case. The current text
// is read just before the setter runs and not afterwards, so it may be a reference to the very
// text being replaced.
tagPropError CVariableBase::StoreExternalText(const CString& value, const CString& current,
                                              void (CVariableBase::*pSet)(const CString&)) {
  if (value == current) return PROP_OK;
  (this->*pSet)(value);
  if (GetPropState() == CPropStateGuard::LIMITS) SetModified(true);
  return PROP_OK;
}

// Like the other setters of this section, it passes the current value and the storing method on,
// so the rule about the modified mark stays in one place.
tagPropError CVariableBase::SetExternVisibleProp(const bool& value, int) {
  return StoreExternalFlag(value, GetExternVisible(), &CVariableBase::SetExternVisible);
}

tagPropError CVariableBase::SetReadWriteProp(const bool& value, int) {
  return StoreExternalFlag(value, GetReadWrite(), &CVariableBase::SetReadWrite);
}

tagPropError CVariableBase::SetExternVisibleForProp(const CString& value, int) {
  return StoreExternalText(value, GetExternVisibleFor(), &CVariableBase::SetExternVisibleFor);
}

tagPropError CVariableBase::SetInitialValueProp(const CString& value, int) {
  return StoreExternalText(value, GetInitialValue(), &CVariableBase::SetInitialValue);
}

tagPropError CVariableBase::SetProfilenameProp(const CString& value, int) {
  return StoreExternalText(value, GetProfilename(), &CVariableBase::SetProfilename);
}

tagPropError CVariableBase::SetAdressparamProp(const CString& value, int) {
  return StoreExternalText(value, GetAdressparam(), &CVariableBase::SetAdressparam);
}

tagPropError CVariableBase::SetVargroupProp(const CString& value, int) {
  return StoreExternalText(value, GetVargroup(), &CVariableBase::SetVargroup);
}
