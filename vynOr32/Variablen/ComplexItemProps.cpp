// The property descriptions of the type reference and of the structure members: a member's
// structural settings and, for the member of a simple type, the settings of that type, which
// the member reads and writes through the type under its own access mode.
#include "VarParProps.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryPlain.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/ComplexType.h"
#include "vynor/Variablen/PropEntryVariable.h"

using namespace varpar_props;

namespace {

constexpr UINT IDS_STRUCTURE_ELEMENT = 5553;
// The flags of every setting a member forwards to its data type.
constexpr DWORD FORWARDED = 0x11;

}  // namespace

// Each class has one description shared by its objects. The entries therefore hold pointers to
// member functions, not to the data of a particular object.
CPropStatic CProjektType::m_cStatic(u"CProjektType");
CPropStatic CComplexItem::m_cStatic(u"CComplexItem");
CPropStatic CComplexItemEmbed::m_cStatic(u"CComplexItemEmbed");

// The nFlag argument separates the outermost call from the nested ones. A derived class passes 0
// to its base, adds its own entries and completes the description itself, so CompleteEntries runs
// once and after the last entry.
void CProjektType::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  pInfo->AddEntry(
      new CPropEntryVT_UI4(&CProjektType::GetTypeIdProp, &CProjektType::SetTypeIdProp, u"TypeID", 22176, TOP, 0x6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// The member's own entries, which both member descriptions hold.
namespace {

typedef CComplexItem I;

void AddParentAndCount(CPropStatic* pInfo) {
  pInfo->AddEntry(new CPropEntryVT_UI4(&I::GetIdParentProp, &I::SetIdParentProp, u"ID_Parent", 22113, TOP, 0x8));
  pInfo->AddEntry(
      new CPropEntryVT_UI4(&I::GetModifiedCntProp, &I::SetModifiedCntProp, u"ModifiedCnt", 22034, TOP, 0x8));
}

// The name becomes the holder's current entry.
void AddName(CPropStatic* pInfo) {
  // AddEntry returns the entry it was given, which is why the name can be adjusted after it has
  // been added and then be made the current entry.
  CPropEntryBase* pName = pInfo->AddEntry(
      new CPropEntryVT_BSTR(&I::GetNameProp, &I::SetIgnoredProp<CString>, u"Name", 22187, GRP_TITLE, 0x51f));
  pName->SetMaxLength(128);
  pName->SetOptionWord(4);
  pInfo->SetCurrentEntry(pName);
}

void AddDescription(CPropStatic* pInfo) {
  CPropEntryBase* pDescription = pInfo->AddEntry(
      new CPropEntryVT_BSTR(&I::GetDescriptionProp, &I::SetDescriptionProp, u"Description", 22036, GRP_TITLE, 0x11f));
  pDescription->SetMaxLength(256);
  pDescription->SetOptionWord(4);
  pDescription->SetDisplayWidth(150);
}

void AddOffsets(CPropStatic* pInfo) {
  // GetFieldProp and SetFieldProp take the plain accessor as a template argument, so one body
  // serves many fields. The type in the template must match the entry class: DWORD goes with the
  // UI4 entry, WORD with the UI2 entry of the bit offset.
  pInfo->AddEntry(new CPropEntryVT_UI4(&I::GetFieldProp<DWORD, &I::GetOffset>, &I::SetFieldProp<DWORD, &I::SetOffset>,
                                       u"Offset", 24360, GRP_TYPE_ADDRESS, 0x1f));
  pInfo->AddEntry(new CPropEntryVT_UI2(&I::GetFieldProp<WORD, &I::GetBitOffset>,
                                       &I::SetFieldProp<WORD, &I::SetBitOffset>, u"BitOffset", 24361, GRP_TYPE_ADDRESS,
                                       0x1f));
}

// The data type entry, whose getter the embedded member replaces.
void AddDataType(CPropStatic* pInfo, void (I::*pGet)(DWORD&, CPropParam*, int&), DWORD dwFlags) {
  // The getter arrives as a pointer to a member of CComplexItem. Such a pointer reaches the
  // version of CComplexItemEmbed only through virtual dispatch, so both getters must keep the same
  // signature.
  pInfo->AddEntry(new CPropEntryVT_UI4(pGet, &I::SetIgnoredProp<DWORD>, u"ID_DataTyp", 22035, GRP_TYPE_DRIVER, dwFlags))
      ->SetDisplayWidth(95);
}

// Start index, the three dimensions, the position and the linked flag.
void AddShape(CPropStatic* pInfo, DWORD dwHasRefFlags) {
  // The start index comes first because it says whether counting in the dimensions that follow
  // begins at 0 or at 1; its getter offers just these two choices.
  pInfo->AddEntry(
      new CPropEntryVT_UI2(&I::GetLBoundProp, &I::SetIgnoredProp<WORD>, u"LBound", 24883, GRP_STRUCTURE, 0x41f));
  pInfo->AddEntry(new CPropEntryVT_UI4(&I::GetFieldProp<DWORD, &I::GetDim1>, &I::SetFieldProp<DWORD, &I::SetDim1>,
                                       u"Dim1", 22015, GRP_STRUCTURE, 0x41f));
  pInfo->AddEntry(new CPropEntryVT_UI4(&I::GetFieldProp<DWORD, &I::GetDim2>, &I::SetFieldProp<DWORD, &I::SetDim2>,
                                       u"Dim2", 22016, GRP_STRUCTURE, 0x41f));
  pInfo->AddEntry(new CPropEntryVT_UI4(&I::GetFieldProp<DWORD, &I::GetDim3>, &I::SetFieldProp<DWORD, &I::SetDim3>,
                                       u"Dim3", 22017, GRP_STRUCTURE, 0x41f));
  pInfo->AddEntry(new CPropEntryVT_UI4(&I::GetItemIndexProp, &I::SetFieldProp<DWORD, &I::SetItemIndex>, u"ItemIndex",
                                       24366, GRP_STRUCTURE_OPTS, 0x1f));
  // The flags come from the caller because the two descriptions differ here: the plain member
  // passes 0x41f, the member of a simple type 0x1f.
  pInfo
      ->AddEntry(new CPropEntryVT_BOOL(&I::GetHasRefProp, &I::SetIgnoredProp<bool>, u"HasRef", 24359,
                                       GRP_STRUCTURE_OPTS, dwHasRefFlags))
      ->SetOptionWord(1);
}

// General (with the value attributes of a simple type's member), address with driver,
// structure and structure options.
void AddStructureHeadings(CPropStatic* pInfo, bool bValueAttributes) {
  // Parents are added ahead of the headings that hang below them: the value attributes sit under
  // the title and the driver under the address. The entries added later name these groups by their
  // numbers.
  AddHeading(pInfo, u"GRP_Title", GRP_TITLE, TOP);
  // Wanted by the member of a simple type alone, whose alternate values and resource label are the
  // entries that use this group.
  if (bValueAttributes) AddHeading(pInfo, u"GRP_ValueAttrib", GRP_VALUE_ATTRIB, GRP_TITLE);
  AddHeading(pInfo, u"GRP_Address", GRP_TYPE_ADDRESS, TOP);
  AddHeading(pInfo, u"GRP_Driver", GRP_TYPE_DRIVER, GRP_TYPE_ADDRESS);
  AddHeading(pInfo, u"GRP_Structure", GRP_STRUCTURE, TOP);
  AddHeading(pInfo, u"GRP_StructureOpts", GRP_STRUCTURE_OPTS, TOP);
}

}  // namespace

// Builds the whole set on top of the type reference, so this description also holds the TypeID
// entry. The Add helpers are shared with CComplexItemEmbed, so a change in one of them shows in
// both descriptions.
void CComplexItem::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CProjektType::InitPropEntries(pInfo, 0);
  AddStructureHeadings(pInfo, false);
  AddParentAndCount(pInfo);
  AddName(pInfo);
  AddDescription(pInfo);
  AddOffsets(pInfo);
  AddDataType(pInfo, &I::GetIdDataTypProp, 0x51f);
  AddShape(pInfo, 0x41f);
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- the member's own settings ----

tagPropError CComplexItem::SetIdParentProp(const DWORD& value, int) {
  m_dwIdParent = value;
  return PROP_OK;
}

tagPropError CComplexItem::SetModifiedCntProp(const DWORD& value, int) {
  SetModCount(value);
  return PROP_OK;
}

void CComplexItem::GetDescriptionProp(CString& value, CPropParam*, int&) {
  // Reading has a side effect: an empty description is replaced by the standard text and kept in
  // the member. From then on the text counts as the member's own, and clearing it brings the
  // default back at the next read.
  if (m_strDescription.IsEmpty()) m_strDescription = TextOf(IDS_STRUCTURE_ELEMENT);
  value = m_strDescription;
}

tagPropError CComplexItem::SetDescriptionProp(const CString& value, int) {
  m_strDescription = value;
  return PROP_OK;
}

void CComplexItem::GetItemIndexProp(DWORD& value, CPropParam* pParam, int&) {
  value = m_dwItemIndex;
  // A null pParam means that the caller wants the value alone. Otherwise the entry is reported as
  // disabled, although its setter can still change the index when it is called directly.
  if (pParam != nullptr) pParam->SetEnabled(FALSE);
}

void CComplexItem::GetHasRefProp(bool& value, CPropParam* pParam, int&) {
  // Any value other than 0 in the byte counts as linked.
  value = m_byLinked != 0;
  if (pParam != nullptr) pParam->SetEnabled(FALSE);
}

void CComplexItem::GetLBoundProp(WORD& value, CPropParam* pParam, int&) {
  value = m_byLBound;
  if (pParam == nullptr) return;
  pParam->SetEnabled(TRUE);
  // The first argument is the text shown, the second the value stored, and the list holds the two
  // possible starts of an array.
  pParam->AddChoice(u"0", 0);
  pParam->AddChoice(u"1", 1);
}

// Delivers the present type id and, if asked, the types the member could change to. The list
// depends on three things: the visibility of a type, the structure that contains the member, and
// whether the member is linked.
void CComplexItem::GetIdDataTypProp(DWORD& value, CPropParam* pParam, int&) {
  value = GetTypeId();
  if (pParam == nullptr) return;
  // Called before the early return, so that a member whose type or project cannot be resolved
  // reports an empty list rather than no list.
  pParam->SetChoicesReported();
  const CBaseType* pCurrent = GetType();
  const CVarVerw* pVarVerw = GetProjekt() != nullptr ? GetProjekt()->GetVarVerw() : nullptr;
  if (pCurrent == nullptr || pVarVerw == nullptr) return;
  POSITION pos = nullptr;
  for (CBaseType* pType = pVarVerw->GetFirstType(pos); pType != nullptr; pType = pVarVerw->GetNextType(pos)) {
    // Invisible types are left out, but the type in use passes this test even when it is
    // invisible, so that the present value does not drop out of the list for that reason. The two
    // tests below still apply to it.
    if (pType->GetInvisible() && pType != pCurrent) continue;
    // A structure is not offered to its own members, since a member of that type would contain the
    // structure that contains it.
    if (pType->GetId() == m_dwIdParent && pType->IsComplex()) continue;
    // Simple types pass in every case, structures only for a linked member. With one simple type
    // and two structures in the project, an unlinked member is offered one choice; a linked member
    // in the first structure is offered two, the simple type and the second structure.
    if (!pType->IsSimple() && !(pType->IsComplex() && GetHasRef())) continue;
    pParam->AddChoice(pType->GetName(), pType->GetId());
  }
}

// ---- the member of a simple type ----

void CComplexItemEmbed::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  // Starts from CPropBase and skips both classes in between, so the TypeID entry of the reference
  // is not part of this description. The member's own entries are added again through the shared
  // helpers, which lets them stand between those of the simple type.
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CComplexItemEmbed E;
  typedef CSimpleType S;
  typedef CVarPar R;
  auto add = [pInfo](CPropEntryBase* pEntry) { return pInfo->AddEntry(pEntry); };
  // Returns the entry so that calls can be nested. A maximum length of 0 means that none is set.
  auto option = [](CPropEntryBase* pEntry, DWORD dwOption, LONG nMaxLength = 0) {
    pEntry->SetOptionWord(dwOption);
    if (nMaxLength != 0) pEntry->SetMaxLength(nMaxLength);
    return pEntry;
  };
  const bool bOem = OemModuleExists();
  // Without the module the entry is still added and merely loses its offer flags, so the
  // description holds the same entries on every installation. The module is looked up once, ahead
  // of the lambda, and the answer reused.
  auto oem = [bOem](CPropEntryBase* pEntry) {
    if (!bOem) ClearOfferFlags(pEntry);
    return pEntry;
  };

  AddStructureHeadings(pInfo, true);
  AddValueHeadings(pInfo);
  AddSetValueHeadings(pInfo);
  // This group is a node entry and not a plain heading: its children are the limits, which
  // GetLimitsNode fetches from the simple type. The Rema heading and the NewLimit entry hang below
  // it.
  add(new CPropEntryZT_KNOTEN(&E::GetLimitsNode, &E::SetLimitsNode, u"Limits", GRP_LIMITS, TOP, 0x403))
      ->SetCommandTextId(IDS_CMD_NEW);
  AddHeading(pInfo, u"GRP_Rema", GRP_REMA, GRP_LIMITS);
  // Acts on the one heading that AddClosingHeadings returns.
  oem(AddClosingHeadings(pInfo));

  AddParentAndCount(pInfo);
  AddOffsets(pInfo);
  // From here on, entries that pair E with S are forwarded: the value lives in the simple type,
  // not in the member. A write through one member is therefore seen by whatever else refers to the
  // same type object.
  add(new CPropEntryVT_UI2(&E::GetLockedProp<WORD, &S::GetMaxStringLenProp>,
                           &E::SetLockedProp<WORD, &S::SetIgnoredWordProp>, u"MaxStringLen", 25319, GRP_TYPE_ADDRESS,
                           FORWARDED));
  AddDataType(pInfo, &I::GetIdDataTypProp, 0x41f);
  add(new CPropEntryVT_UI1(&E::GetLockedProp<BYTE, &S::GetUpdatePriorityProp>,
                           &E::SetLockedProp<BYTE, &S::SetParamProp<BYTE, &R::SetUpdatePriority>>, u"UpdatePriority",
                           22041, GRP_TYPE_DRIVER, FORWARDED));
  add(new CPropEntryVT_BOOL(&E::GetLockedProp<bool, &S::GetParamFlagProp<VARPAR_STANDBY>>,
                            &E::SetLockedProp<bool, &S::SetParamFlagProp<VARPAR_STANDBY>>, u"Standby", 22048,
                            GRP_TYPE_DRIVER, FORWARDED));
  // Name, description, shape, offsets and data type are not forwarded. They belong to the member,
  // so two members of one type can differ in them.
  AddShape(pInfo, 0x1f);
  AddName(pInfo);
  // Shows the three layers of a forwarded setting: GetLockedProp finds the type and applies the
  // member's access state, GetParamProp is the type's generic accessor, and CVarPar::GetTagname
  // names the field in the parameter. The value type is repeated at each layer and must agree with
  // the entry class.
  option(add(new CPropEntryVT_BSTR(&E::GetLockedProp<CString, &S::GetParamProp<CString, &R::GetTagname>>,
                                   &E::SetLockedProp<CString, &S::SetParamProp<CString, &R::SetTagname>>, u"Tagname",
                                   22002, GRP_TITLE, FORWARDED)),
         4, 128);
  AddDescription(pInfo);
  add(new CPropEntryVT_BSTR(&E::GetLockedProp<CString, &S::GetParamProp<CString, &R::GetUnit>>,
                            &E::SetLockedProp<CString, &S::SetParamProp<CString, &R::SetUnit>>, u"Unit", 22029,
                            GRP_TITLE, FORWARDED))
      ->SetMaxLength(50);
  add(new CPropEntryVT_R8(&E::GetLockedProp<double, &S::GetAlternateValueProp>,
                          &E::SetLockedProp<double, &S::SetAlternateValueProp>, u"AlternateValue", 22028,
                          GRP_VALUE_ATTRIB, FORWARDED));
  // The read uses the generic accessor while the write goes through a setter of the type's own, as
  // it does for Digits below. Replacing that setter with the generic one would bypass whatever it
  // does beyond storing the text.
  option(add(new CPropEntryVT_BSTR(&E::GetLockedProp<CString, &S::GetParamProp<CString, &R::GetAlternateValueString>>,
                                   &E::SetLockedProp<CString, &S::SetAlternateValueStringProp>, u"AlternateValueString",
                                   24673, GRP_VALUE_ATTRIB, FORWARDED)),
         4, 128);
  option(add(new CPropEntryVT_BSTR(&E::GetLockedProp<CString, &S::GetParamProp<CString, &R::GetRecourceslabel>>,
                                   &E::SetLockedProp<CString, &S::SetParamProp<CString, &R::SetRecourceslabel>>,
                                   u"Recourceslabel", 22003, GRP_VALUE_ATTRIB, FORWARDED)),
         4, 255);
  add(new CPropEntryVT_UI2(&E::GetLockedProp<WORD, &S::GetParamProp<WORD, &R::GetDigits>>,
                           &E::SetLockedProp<WORD, &S::SetDigitsProp>, u"Digits", 22030, GRP_VALUE, FORWARDED));
  add(new CPropEntryVT_R8(&E::GetLockedProp<double, &S::GetHystNegProp>, &E::SetLockedProp<double, &S::SetHystNegProp>,
                          u"HystNeg", 22044, GRP_HYSTERESIS, FORWARDED));
  add(new CPropEntryVT_R8(&E::GetLockedProp<double, &S::GetHystPosProp>, &E::SetLockedProp<double, &S::SetHystPosProp>,
                          u"HystPos", 22045, GRP_HYSTERESIS, FORWARDED));
  add(new CPropEntryVT_R8(&E::GetLockedProp<double, &S::GetSignalMinProp>,
                          &E::SetLockedProp<double, &S::SetSignalMinProp>, u"SignalMin", 22021, GRP_SIGNAL_RANGE,
                          FORWARDED));
  add(new CPropEntryVT_R8(&E::GetLockedProp<double, &S::GetSignalMaxProp>,
                          &E::SetLockedProp<double, &S::SetSignalMaxProp>, u"SignalMax", 22022, GRP_SIGNAL_RANGE,
                          FORWARDED));
  add(new CPropEntryVT_R8(&E::GetLockedProp<double, &S::GetRangeMinProp>,
                          &E::SetLockedProp<double, &S::SetRangeMinProp>, u"RangeMin", 22026, GRP_LIN_ADJUST,
                          FORWARDED));
  add(new CPropEntryVT_R8(&E::GetLockedProp<double, &S::GetRangeMaxProp>,
                          &E::SetLockedProp<double, &S::SetRangeMaxProp>, u"RangeMax", 22027, GRP_LIN_ADJUST,
                          FORWARDED));
  // Here it is the reverse: the write is the generic flag setter and the read has its own getter.
  // The many entries built this way share no read code, so a change to how one of them is reported
  // belongs in the getter it names.
  add(new CPropEntryVT_BOOL(&E::GetLockedProp<bool, &S::GetUseMacroProp>,
                            &E::SetLockedProp<bool, &S::SetParamFlagProp<VARPAR_USE_MACRO>>, u"UseMacro", 22023,
                            GRP_NONLIN_ADJUST, FORWARDED));
  // A macro is exchanged as a DWORD, not as its name, hence the value type in the accessors.
  add(new CPropEntryZT_VBAMAKRO(&E::GetLockedProp<DWORD, &S::GetAdjustHardwareProp>,
                                &E::SetLockedProp<DWORD, &S::SetParamProp<DWORD, &R::SetAdjustHardware>>,
                                u"AdjustHardware", 22024, GRP_NONLIN_ADJUST, FORWARDED));
  add(new CPropEntryZT_VBAMAKRO(&E::GetLockedProp<DWORD, &S::GetAdjustVynorProp>,
                                &E::SetLockedProp<DWORD, &S::SetParamProp<DWORD, &R::SetAdjustVynor>>, u"AdjustVynor",
                                22025, GRP_NONLIN_ADJUST, FORWARDED));
  add(new CPropEntryVT_BOOL(&E::GetLockedProp<bool, &S::GetParamFlagProp<VARPAR_DDE_ACTIVE>>,
                            &E::SetLockedProp<bool, &S::SetParamFlagProp<VARPAR_DDE_ACTIVE>>, u"DDEActive", 22047,
                            GRP_EXTENDED, FORWARDED));
  option(add(new CPropEntryVT_UI4(&E::GetLockedProp<DWORD, &S::GetParamProp<DWORD, &R::GetArraySizeOld>>,
                                  &E::SetLockedProp<DWORD, &S::SetParamProp<DWORD, &R::SetArraySizeOld>>,
                                  u"ArraySizeOld", 22013, GRP_EXTENDED, FORWARDED)),
         1);
  option(add(new CPropEntryVT_UI4(&E::GetLockedProp<DWORD, &S::GetCounterGroupProp>,
                                  &E::SetLockedProp<DWORD, &S::SetParamProp<DWORD, &R::SetCounterGroup>>,
                                  u"CounterGroup", 22049, GRP_EXTENDED, FORWARDED)),
         4);
  add(new CPropEntryVT_UI4(&E::GetLockedProp<DWORD, &S::GetParamProp<DWORD, &R::GetMaxGradient>>,
                           &E::SetLockedProp<DWORD, &S::SetParamProp<DWORD, &R::SetMaxGradient>>, u"MaxGradient", 22050,
                           GRP_EXTENDED, FORWARDED));
  add(new CPropEntryVT_BOOL(&E::GetLockedProp<bool, &S::GetNormalStateActiveProp>,
                            &E::SetLockedProp<bool, &S::SetParamFlagProp<VARPAR_NORMAL_STATE_ACTIVE>>,
                            u"NormalStateActive", 24709, GRP_NORMAL_STATE, FORWARDED));
  option(add(new CPropEntryVT_BOOL(&E::GetLockedProp<bool, &S::GetNormalStateProp>,
                                   &E::SetLockedProp<bool, &S::SetParamFlagProp<VARPAR_NORMAL_STATE>>, u"NormalState",
                                   22066, GRP_NORMAL_STATE, FORWARDED)),
         1);
  // The option word is set on the inside and the module check comes last, so it works on the
  // finished entry. The same nesting holds for the next two variables.
  oem(option(add(new CPropEntryZT_VARIABLE(&E::GetLockedProp<CProjektVariable, &S::GetAlarmPV0Prop>,
                                           &E::SetLockedProp<CProjektVariable, &S::SetAlarmPV0Prop>, u"AlarmPV0", 22087,
                                           GRP_PICTURE_ALARM, FORWARDED)),
             4));
  oem(option(add(new CPropEntryZT_VARIABLE(&E::GetLockedProp<CProjektVariable, &S::GetAlarmPV1Prop>,
                                           &E::SetLockedProp<CProjektVariable, &S::SetAlarmPV1Prop>, u"AlarmPV1", 22088,
                                           GRP_PICTURE_ALARM, FORWARDED)),
             4));
  oem(option(add(new CPropEntryZT_VARIABLE(&E::GetLockedProp<CProjektVariable, &S::GetAlarmPV2Prop>,
                                           &E::SetLockedProp<CProjektVariable, &S::SetAlarmPV2Prop>, u"AlarmPV2", 22089,
                                           GRP_PICTURE_ALARM, FORWARDED)),
             4));
  add(new CPropEntryVT_BOOL(&E::GetLockedProp<bool, &S::GetHDActiveProp>,
                            &E::SetLockedProp<bool, &S::SetParamFlagProp<VARPAR_HD_ACTIVE>>, u"HDActive", 22061,
                            GRP_HARD_DISK, FORWARDED));
  // The one setting in this description that travels as a float; the entry class, both templates
  // and the parameter's accessors must change together if its type does.
  add(new CPropEntryVT_R4(&E::GetLockedProp<float, &S::GetHDUpdateProp>,
                          &E::SetLockedProp<float, &S::SetParamProp<float, &R::SetHDUpdate>>, u"HDUpdate", 22063,
                          GRP_HARD_DISK, FORWARDED));
  add(new CPropEntryVT_UI4(&E::GetLockedProp<DWORD, &S::GetHDSizeProp>,
                           &E::SetLockedProp<DWORD, &S::SetParamProp<DWORD, &R::SetHDSize>>, u"HDSize", 22064,
                           GRP_HARD_DISK, FORWARDED));
  option(add(new CPropEntryVT_BOOL(&E::GetLockedProp<bool, &S::GetIsKDAActivProp>,
                                   &E::SetLockedProp<bool, &S::SetParamFlagProp<VARPAR_IS_KDA_ACTIV>>, u"IsKDAActiv",
                                   22062, GRP_HARD_DISK, FORWARDED)),
         4);
  // This flag also decides the access of the driver object: CSimpleType::FillPrimObj grants write
  // access when it is set and otherwise stores 0.
  add(new CPropEntryVT_BOOL(&E::GetLockedProp<bool, &S::GetParamFlagProp<VARPAR_IN_OUT>>,
                            &E::SetLockedProp<bool, &S::SetParamFlagProp<VARPAR_IN_OUT>>, u"InOut", 22006,
                            GRP_SET_VALUE, FORWARDED));
  add(new CPropEntryVT_BOOL(&E::GetLockedProp<bool, &S::GetParamFlagProp<VARPAR_SBO>>,
                            &E::SetLockedProp<bool, &S::SetParamFlagProp<VARPAR_SBO>>, u"SBO", 22059, GRP_SET_VALUE,
                            FORWARDED));
  add(new CPropEntryVT_R8(&E::GetLockedProp<double, &S::GetValueMinProp>,
                          &E::SetLockedProp<double, &S::SetValueMinProp>, u"ValueMin", 22042, GRP_SET_VALUE,
                          FORWARDED));
  add(new CPropEntryVT_R8(&E::GetLockedProp<double, &S::GetValueMaxProp>,
                          &E::SetLockedProp<double, &S::SetValueMaxProp>, u"ValueMax", 22043, GRP_SET_VALUE,
                          FORWARDED));
  option(add(new CPropEntryVT_UI4(&E::GetLockedProp<DWORD, &S::GetLockingProp>,
                                  &E::SetLockedProp<DWORD, &S::SetParamProp<DWORD, &R::SetLocking>>, u"Locking", 22065,
                                  GRP_SET_VALUE, FORWARDED)),
         4);
  option(add(new CPropEntryVT_UI1(&E::GetLockedProp<BYTE, &S::GetSetValueProtocolProp>,
                                  &E::SetLockedProp<BYTE, &S::SetParamProp<BYTE, &R::SetSetValueProtocol>>,
                                  u"SetValueProtocol", 24702, GRP_SET_VALUE_PROTOCOL, FORWARDED)),
         4);
  add(new CPropEntryVT_BOOL(&E::GetLockedProp<bool, &S::GetSV_ActProp>,
                            &E::SetLockedProp<bool, &S::SetParamFlagProp<VARPAR_SV_ACT>>, u"SV_Act", 24703,
                            GRP_SET_VALUE_PROTOCOL, FORWARDED));
  add(new CPropEntryVT_BOOL(&E::GetLockedProp<bool, &S::GetSV_VBAProp>,
                            &E::SetLockedProp<bool, &S::SetParamFlagProp<VARPAR_SV_VBA>>, u"SV_VBA", 24704,
                            GRP_SET_VALUE_PROTOCOL, FORWARDED));
  // Works as a command as well as a value, and so carries a callback and flags of its own instead
  // of FORWARDED. The callback ends in the type's OnNewLimit, because the limits belong to the
  // type.
  add(new CPropEntryVT_BSTR(&E::GetLockedProp<CString, &S::GetNewLimitProp>,
                            &E::SetLockedProp<CString, &S::SetNewLimitProp>, u"NewLimit", 24730, GRP_LIMITS, 0x1))
      ->SetCallback(&E::OnNewLimit);
  add(new CPropEntryVT_BOOL(&E::GetLockedProp<bool, &S::GetParamFlagProp<VARPAR_IS_REMA_ACTIV>>,
                            &E::SetLockedProp<bool, &S::SetParamFlagProp<VARPAR_IS_REMA_ACTIV>>, u"IsRemaActiv", 22071,
                            GRP_REMA, FORWARDED));
  option(add(new CPropEntryVT_UI4(&E::GetLockedProp<DWORD, &S::GetRemaProp>,
                                  &E::SetLockedProp<DWORD, &S::SetParamProp<DWORD, &R::SetRema>>, u"Rema", 22072,
                                  GRP_REMA, FORWARDED)),
         4);
  // Unlike the three picture alarm variables, this one does not depend on the module and keeps its
  // offer flags in either case.
  option(add(new CPropEntryZT_VARIABLE(&E::GetLockedProp<CProjektVariable, &S::GetAlarmQuitPVProp>,
                                       &E::SetLockedProp<CProjektVariable, &S::SetAlarmQuitPVProp>, u"AlarmQuitPV",
                                       24699, GRP_ALARMHANDLING, FORWARDED)),
         4);
  add(new CPropEntryVT_UI4(&E::GetLockedProp<DWORD, &S::GetAlarmQuitPVValueProp>,
                           &E::SetLockedProp<DWORD, &S::SetParamProp<DWORD, &R::SetAlarmQuitPVValue>>,
                           u"AlarmQuitPVValue", 24700, GRP_ALARMHANDLING, FORWARDED));
  option(add(new CPropEntryVT_BOOL(&E::GetLockedProp<bool, &S::GetVarInASMProp>,
                                   &E::SetLockedProp<bool, &S::SetParamFlagProp<VARPAR_VAR_IN_ASM>>, u"VarInASM", 24681,
                                   GRP_ALARMHANDLING, FORWARDED)),
         1);
  option(add(new CPropEntryVT_UI2(&E::GetLockedProp<WORD, &S::GetAlarmDomainProp>,
                                  &E::SetLockedProp<WORD, &S::SetParamProp<WORD, &R::SetAlarmDomain>>, u"AlarmDomain",
                                  24889, GRP_ALARMHANDLING, FORWARDED)),
         4);
  // Must stay behind the last entry. With nFlag 0 the description is left open, so that a further
  // class can add to it.
  if (nFlag != 0) pInfo->CompleteEntries();
}

// A change made through the member may have altered the type's data, so the mark is passed on to
// the type. Clearing is not passed on: the type may carry changes that did not come through this
// member, and its own mark must outlast the member's.
void CComplexItemEmbed::SetModified(bool bModified) {
  CComplexItem::SetModified(bModified);
  if (!bModified) return;
  if (CSimpleType* pType = GetSimpleType()) pType->SetModified(true);
}

void CComplexItemEmbed::GetIdDataTypProp(DWORD& value, CPropParam* pParam, int& nArg) {
  // The base fills in the value and the choices first; the embedded member then only adds that the
  // entry is enabled. With a null pParam there is nothing to report and the value alone is
  // delivered.
  CComplexItem::GetIdDataTypProp(value, pParam, nArg);
  if (pParam != nullptr) pParam->SetEnabled(TRUE);
}

// Reads a setting of the simple type on behalf of the member. The type's getter is a template
// argument, so each forwarded setting gets its own function and the entry can hold it like an
// ordinary getter. The body stands in this source file, so entries that use it have to be built
// here too.
template <class T, auto pGet>
void CComplexItemEmbed::GetLockedProp(T& value, CPropParam* pParam, int& nArg) {
  CSimpleType* pType = GetSimpleType();
  // The value is left as it was, so a caller sees whatever it put there before the call.
  if (pType == nullptr) return;
  // The guard is handed the member's state, so the type answers under the member's access mode and
  // not its own. It must be a named variable: a temporary would end before the forwarded call.
  CPropStateGuard guard(pType, GetPropState());
  (pType->*pGet)(value, pParam, nArg);
}

// The writing counterpart. The type's setter judges the value, and its result goes back to the
// caller unchanged.
template <class T, auto pSet>
tagPropError CComplexItemEmbed::SetLockedProp(const T& value, int nArg) {
  CSimpleType* pType = GetSimpleType();
  // With no type there is nowhere to store the value, so the write is refused instead of being
  // dropped silently.
  if (pType == nullptr) return PROP_OUTOFLIMITS;
  CPropStateGuard guard(pType, GetPropState());
  // The result is formed while the guard is still alive; the guard ends afterwards, on leaving the
  // function.
  return (pType->*pSet)(value, nArg);
}

// Node accessors have a different signature from value accessors and so cannot use GetLockedProp;
// the same steps are written out. Without a type, the count and the child keep the values the
// caller gave them, so these should be preset to 0 and null.
void CComplexItemEmbed::GetLimitsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam* pParam) {
  CSimpleType* pType = GetSimpleType();
  if (pType == nullptr) return;
  CPropStateGuard guard(pType, GetPropState());
  pType->GetLimitsNode(nIndex, dwCount, pChild, pParam);
}

// Adding or removing limits changes the list in the type, not in the member. The count and the
// child are passed by reference, so what the type writes into them reaches the caller.
tagPropError CComplexItemEmbed::SetLimitsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild) {
  CSimpleType* pType = GetSimpleType();
  if (pType == nullptr) return PROP_OUTOFLIMITS;
  CPropStateGuard guard(pType, GetPropState());
  return pType->SetLimitsNode(nIndex, dwCount, pChild);
}

// The callback of the NewLimit entry. The holder is passed on as received, while the work is done
// by the type, again under the member's access state.
tagPropError CComplexItemEmbed::OnNewLimit(CPropBase* pHolder) {
  CSimpleType* pType = GetSimpleType();
  if (pType == nullptr) return PROP_OUTOFLIMITS;
  CPropStateGuard guard(pType, GetPropState());
  return pType->OnNewLimit(pHolder);
}
