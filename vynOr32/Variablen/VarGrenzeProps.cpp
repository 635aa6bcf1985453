// The property descriptions of the limit and of the variable's limit, and the accessors behind
// them: every setting of a limit is read and written by name and by its dispatch id.
#include "vynor/Prop/PropEntryColor.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Variablen/VarGrenze.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/vynFunctions/PropEntryFunction.h"

namespace {

// Text ids of the headings; an entry's group is the id of its heading.
enum : DWORD {
  // An entry's group decides the heading it appears under. GRP_LIMIT is the id of the limit's own
  // node, and the five headings registered below that node carry the other GRP_ ids. An entry
  // registered with TOP belongs to no heading.
  GRP_LIMIT = 22090,
  GRP_RANGES = 22118,
  GRP_AML_CEL = 22184,
  GRP_FUNCTION = 22185,
  GRP_ADD_ATTRIB = 22183,
  GRP_HELP = 22186,
  TOP = PROP_NO_GROUP,
};

constexpr WORD IDS_CMD_DELETE = 3868;
constexpr UINT IDS_DELETE_LIMIT = 4112;
constexpr UINT IDS_MINIMUM = 4658;
constexpr UINT IDS_MAXIMUM = 4659;
constexpr UINT IDS_NO_GROUP = 2190;

// The bit type: its limits lie between 0 and 1.
constexpr BYTE DATATYPE_BIT = 8;
// Digits reported for the limit value when the owner is neither a simple type nor a variable, or
// when there is no owner.
constexpr WORD DEFAULT_DIGITS = 2;

// Gives null for a null holder and for a holder whose GetThis() object is no CSimpleType, so
// callers can pass an owner pointer unchecked and test one result.
CSimpleType* SimpleTypeOf(CPropBase* pHolder) {
  return pHolder != nullptr ? dynamic_cast<CSimpleType*>(pHolder->GetThis()) : nullptr;
}

}  // namespace

CPropStatic CVarGrenze::m_cStatic(u"CVarGrenze");
CPropStatic CVarGrenzeOwner::m_cStatic(u"CVarGrenzeOwner");

// Registers the base entries first, then the limit's own, and completes the list at the end. The
// base runs with 0 because completion belongs to the outermost call: CVarGrenzeOwner uses the same
// convention, calls this method with 0, adds its flags and then completes the longer list once.
void CVarGrenze::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CVarGrenze G;
  // Passes AddEntry's result on, so that keys, option words and callbacks can be chained to the
  // new entry.
  auto add = [pInfo](CPropEntryBase* pEntry) { return pInfo->AddEntry(pEntry); };
  // A heading hangs below the limit's node, and its id must be the one that its entries name as
  // their group.
  auto heading = [&](const char16_t* pszName, DWORD dwId) {
    add(new CPropEntryZT_KNOTEN(pszName, dwId, GRP_LIMIT, 0x1));
  };
  // A setting: its dispatch id (-1: none), the own-value mark, its option word and text length.
  auto setting = [](CPropEntryBase* pEntry, LONG nDispId, DWORD dwKind = 0, LONG nMaxLength = 0) {
    // The key is written for -1 too, as with Function and the two user properties.
    pEntry->SetSecondKey(nDispId);
    pEntry->SetOwnValueMark(true);
    // A 0 for the option word or the text length leaves the entry with what its constructor gave
    // it.
    if (dwKind != 0) pEntry->SetOptionWord(dwKind);
    if (nMaxLength != 0) pEntry->SetMaxLength(nMaxLength);
    return pEntry;
  };

  // The limit's own node; its id is the group of the headings that follow, and the command text
  // belongs to its delete command.
  add(new CPropEntryZT_KNOTEN(&G::GetItemNode, &G::SetItemNode, u"GrenzWertX", GRP_LIMIT, TOP, 0x200))
      ->SetCommandTextId(IDS_CMD_DELETE);
  heading(u"GRP_Ranges", GRP_RANGES);
  heading(u"GRP_AML_CEL", GRP_AML_CEL);
  heading(u"GRP_Function", GRP_FUNCTION);
  heading(u"GRP_AddAttrib", GRP_ADD_ATTRIB);
  heading(u"GRP_Help", GRP_HELP);
  // These three go in without setting(): they are plain fields without an own-value flag, and
  // their setters ignore nOwn.
  add(new CPropEntryVT_UI4(&G::GetModifiedCntProp, &G::SetModifiedCntProp, u"ModifiedCnt", 22034, TOP, 0x8));
  add(new CPropEntryVT_UI4(&G::GetIdParentProp, &G::SetIdParentProp, u"ID_Parent", 22113, TOP, 0x8))->SetSecondKey(3);
  add(new CPropEntryVT_BOOL(&G::GetSimpleProp, &G::SetSimpleProp, u"Simple", 22114, TOP, 0x8))->SetSecondKey(4);
  // The pattern of most settings below: the getter template binds the own-value flag, the member
  // getter and the rule that enables the setting, and the setter template binds the same flag and
  // the member setter. Both must name one flag, or a value would be written under one mark and
  // read under another. ENABLE_ACTIVE keeps Active editable while the limit is inactive, so that
  // it can be switched on again.
  setting(add(new CPropEntryVT_BOOL(&G::GetSettingProp<bool, BOOL, FlagActiv, &G::GetActive, ENABLE_ACTIVE>,
                                    &G::SetSettingProp<bool, BOOL, FlagActiv, &G::SetActive>, u"Active", 22091, TOP,
                                    0xF)),
          2);
  // An action in the shape of a text property: reading it gives the caption, and the delete itself
  // runs in the callback OnDelLimit.
  CPropEntryBase* pDelete =
      add(new CPropEntryVT_BSTR(&G::GetDelLimitProp, &G::SetDelLimitProp, u"DelLimit", 24710, TOP, 0x1));
  pDelete->SetOptionWord(1);
  pDelete->SetCallback(&G::OnDelLimit);
  setting(add(new CPropEntryVT_BSTR(
              &G::GetSettingProp<CString, const CString&, FlagMessage, &G::GetText, ENABLE_IF_ACTIVE>,
              &G::SetSettingProp<CString, const CString&, FlagMessage, &G::SetText>, u"Text", 22097, GRP_RANGES, 0xF)),
          10, 4, 128);
  // Has accessors of its own because it reports a precision and checks the range of a bit. Its
  // own-value flag is FlagAlarm, not a flag named after the value.
  setting(add(new CPropEntryVT_R8(&G::GetLimitValueProp, &G::SetLimitValueProp, u"LimitValue", 22094, GRP_RANGES,
                                  0xF)),
          7);
  // The getter is a special one that adds the two choices; the setter is the general one. Both
  // work on FlagLimitIsMax.
  setting(add(new CPropEntryVT_BOOL(&G::GetIsMaxProp, &G::SetSettingProp<bool, BOOL, FlagLimitIsMax, &G::SetIsMax>,
                                    u"IsMax", 22092, GRP_RANGES, 0xF)),
          5, 1);
  setting(add(new CPropEntryVT_R8(
              &G::GetSettingProp<double, double, FlagTreshold, &G::GetThresholdValue, ENABLE_IF_ACTIVE>,
              &G::SetSettingProp<double, double, FlagTreshold, &G::SetThresholdValue>, u"ThresholdValue", 22096,
              GRP_RANGES, 0xF)),
          9);
  setting(add(new CPropEntryVT_UI4(&G::GetSettingProp<DWORD, DWORD, FlagDelay, &G::GetDelay, ENABLE_IF_ACTIVE>,
                                   &G::SetSettingProp<DWORD, DWORD, FlagDelay, &G::SetDelay>, u"Delay", 22110,
                                   GRP_RANGES, 0xF)),
          21);
  setting(add(new CPropEntryVT_BOOL(
              &G::GetSettingProp<bool, BOOL, FlagLimitVar, &G::GetIsVariable, ENABLE_IF_ACTIVE>,
              &G::SetSettingProp<bool, BOOL, FlagLimitVar, &G::SetIsVariable>, u"IsVariable", 22093, GRP_RANGES, 0xF)),
          6);
  // Two flags look alike here: FlagLimitVar marks IsVariable, the choice of a dynamic limit, while
  // FlagLimitVariable marks this link to the variable.
  setting(add(new CPropEntryZT_VARIABLE(&G::GetVariableProp, &G::SetVariableProp, u"Variable", 22095, GRP_RANGES,
                                        0xF)),
          8, 1);
  setting(add(new CPropEntryZT_FUNCTION(&G::GetFunctionProp, &G::SetFunctionProp, u"Function", 22098, GRP_FUNCTION,
                                        0xF)),
          -1, 4);
  // Editable when the limit is active, is an alarm and has a function whose number is not 0. Its
  // mark is FlagQuest.
  setting(add(new CPropEntryVT_BOOL(&G::GetSettingProp<bool, BOOL, FlagQuest, &G::GetAML_Call, ENABLE_AML_CALL>,
                                    &G::SetSettingProp<bool, BOOL, FlagQuest, &G::SetAML_Call>, u"AML_Call", 22099,
                                    GRP_FUNCTION, 0xF)),
          -1);
  setting(add(new CPropEntryZT_COLOR(&G::GetSettingProp<DWORD, DWORD, FlagAColor, &G::GetColor, ENABLE_IF_ACTIVE>,
                                     &G::SetSettingProp<DWORD, DWORD, FlagAColor, &G::SetColor>, u"Color", 22100,
                                     GRP_ADD_ATTRIB, 0xF)),
          11);
  setting(add(new CPropEntryVT_BOOL(
              &G::GetSettingProp<bool, BOOL, FlagInvisible, &G::GetInvisible, ENABLE_IF_ACTIVE>,
              &G::SetSettingProp<bool, BOOL, FlagInvisible, &G::SetInvisible>, u"Invisible", 22101, GRP_ADD_ATTRIB,
              0xF)),
          12);
  setting(add(new CPropEntryVT_BOOL(
              &G::GetSettingProp<bool, BOOL, FlagBlinking, &G::GetBlinking, ENABLE_IF_ACTIVE>,
              &G::SetSettingProp<bool, BOOL, FlagBlinking, &G::SetBlinking>, u"Blinking", 22102, GRP_ADD_ATTRIB, 0xF)),
          13);
  setting(add(new CPropEntryVT_BSTR(
              &G::GetSettingProp<CString, const CString&, FlagUser1, &G::GetUserProperty1, ENABLE_IF_ACTIVE>,
              &G::SetSettingProp<CString, const CString&, FlagUser1, &G::SetUserProperty1>, u"UserProperty1", 23338,
              GRP_ADD_ATTRIB, 0xF)),
          -1, 4, 128);
  setting(add(new CPropEntryVT_BSTR(
              &G::GetSettingProp<CString, const CString&, FlagUser2, &G::GetUserProperty2, ENABLE_IF_ACTIVE>,
              &G::SetSettingProp<CString, const CString&, FlagUser2, &G::SetUserProperty2>, u"UserProperty2", 23339,
              GRP_ADD_ATTRIB, 0xF)),
          -1, 4, 128);
  setting(add(new CPropEntryVT_BOOL(&G::GetSettingProp<bool, BOOL, FlagIsAlarm, &G::GetAlarm, ENABLE_IF_ACTIVE>,
                                    &G::SetSettingProp<bool, BOOL, FlagIsAlarm, &G::SetAlarm>, u"Alarm", 22103,
                                    GRP_AML_CEL, 0xF)),
          14);
  setting(add(new CPropEntryVT_BOOL(&G::GetSettingProp<bool, BOOL, FlagToCEL, &G::GetCel, ENABLE_IF_ACTIVE>,
                                    &G::SetSettingProp<bool, BOOL, FlagToCEL, &G::SetCel>, u"Cel", 22108, GRP_AML_CEL,
                                    0xF)),
          17);
  // The alarm settings build on one another: AlarmAcknowledge needs Alarm, AlarmDelete needs both
  // Alarm and AlarmAcknowledge, while Print is content with either Alarm or Cel.
  setting(add(new CPropEntryVT_BOOL(
              &G::GetSettingProp<bool, BOOL, FlagAQuit, &G::GetAlarmAcknowledge, ENABLE_ALARM>,
              &G::SetSettingProp<bool, BOOL, FlagAQuit, &G::SetAlarmAcknowledge>, u"AlarmAcknowledge", 22104,
              GRP_AML_CEL, 0xF)),
          15);
  setting(add(new CPropEntryVT_BOOL(
              &G::GetSettingProp<bool, BOOL, FlagToDelete, &G::GetAlarmDelete, ENABLE_DELETE>,
              &G::SetSettingProp<bool, BOOL, FlagToDelete, &G::SetAlarmDelete>, u"AlarmDelete", 22105, GRP_AML_CEL,
              0xF)),
          16);
  setting(add(new CPropEntryVT_BOOL(&G::GetSettingProp<bool, BOOL, FlagAlarmPrt, &G::GetPrint, ENABLE_PRINT>,
                                    &G::SetSettingProp<bool, BOOL, FlagAlarmPrt, &G::SetPrint>, u"Print", 22109,
                                    GRP_AML_CEL, 0xF)),
          18);
  // Number and name are two entries over one flag: Group carries the number, and GroupName reports
  // the same FlagGroup. Class and ClassName share FlagClassID in the same way.
  setting(add(new CPropEntryVT_UI2(&G::GetGroupProp, &G::SetSettingProp<WORD, WORD, FlagGroup, &G::SetGroup>,
                                   u"Group", 22106, GRP_AML_CEL, 0xB)),
          19, 4);
  add(new CPropEntryZT_BSTR_REF(&G::GetGroupNameProp, &G::SetGroupNameProp, u"GroupName", 25146, TOP, 0x6));
  setting(add(new CPropEntryVT_UI2(&G::GetClassProp, &G::SetSettingProp<WORD, WORD, FlagClassID, &G::SetClass>,
                                   u"Class", 22107, GRP_AML_CEL, 0xB)),
          20, 4);
  add(new CPropEntryZT_BSTR_REF(&G::GetClassNameProp, &G::SetClassNameProp, u"ClassName", 25147, TOP, 0x6));
  // ENABLE_UNREPORTED makes the getter leave the enabled state in pParam alone, so neither an
  // inactive limit nor the reaction matrix disables the help file through this entry.
  setting(add(new CPropEntryZT_FILE(
              &G::GetSettingProp<CString, const CString&, FlagHelpFile, &G::GetHelpFile, ENABLE_UNREPORTED>,
              &G::SetSettingProp<CString, const CString&, FlagHelpFile, &G::SetHelpFile>, u"HelpFile", 22116,
              GRP_HELP, 0xF)),
          22, 4, 256);
  setting(add(new CPropEntryVT_BSTR(
              &G::GetSettingProp<CString, const CString&, FlagHelpCapture, &G::GetHelpCapture, ENABLE_ALARM>,
              &G::SetSettingProp<CString, const CString&, FlagHelpCapture, &G::SetHelpCapture>, u"HelpCapture", 22117,
              GRP_HELP, 0xF)),
          23, 4, 100);

  // Has to follow the last entry above, since it reaches just the entries that are in the list by
  // now. It also takes off the marks that setting() put on.
  ClearOwnValueMarks(pInfo);
  if (nFlag != 0) pInfo->CompleteEntries();
}

// Walks the whole list, the entries of the base class included. GetNext returns the current entry
// and moves pos on, so the loop has no step of its own.
void CVarGrenze::ClearOwnValueMarks(CPropStatic* pInfo) {
  CPropEntryList& entries = pInfo->GetEntries();
  for (POSITION pos = entries.GetHeadPosition(); pos != nullptr;) entries.GetNext(pos)->SetOwnValueMark(false);
}

// Adds the own-value flags themselves as booleans, so that a mark can be read and written by name
// apart from its value. The base call clears the marks and skips completion; the entries added
// here come after that clearing and are covered by the completion at the end.
void CVarGrenzeOwner::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CVarGrenze::InitPropEntries(pInfo, 0);
  typedef CVarGrenzeOwner O;
  auto flag = [pInfo](CPropEntryVT_BOOL* pEntry) { pInfo->AddEntry(pEntry); };
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagActiv>, &O::SetFlagFieldProp<FlagActiv>, u"FlagActiv", 22152,
                             TOP, 0x6));
  // The mark of LimitValue, in spite of its name; the mark of Alarm is FlagIsAlarm.
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagAlarm>, &O::SetFlagFieldProp<FlagAlarm>, u"FlagAlarm", 22153,
                             TOP, 0x6));
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagDelay>, &O::SetFlagFieldProp<FlagDelay>, u"FlagDelay", 22154,
                             TOP, 0x6));
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagAColor>, &O::SetFlagFieldProp<FlagAColor>, u"FlagAColor",
                             22155, TOP, 0x6));
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagGroup>, &O::SetFlagFieldProp<FlagGroup>, u"FlagGroup", 22156,
                             TOP, 0x6));
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagClassID>, &O::SetFlagFieldProp<FlagClassID>, u"FlagClassID",
                             22157, TOP, 0x6));
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagMessage>, &O::SetFlagFieldProp<FlagMessage>, u"FlagMessage",
                             22158, TOP, 0x6));
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagIsAlarm>, &O::SetFlagFieldProp<FlagIsAlarm>, u"FlagIsAlarm",
                             22159, TOP, 0x6));
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagTreshold>, &O::SetFlagFieldProp<FlagTreshold>,
                             u"FlagTreshold", 22160, TOP, 0x6));
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagToDelete>, &O::SetFlagFieldProp<FlagToDelete>,
                             u"FlagToDelete", 22161, TOP, 0x6));
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagToCEL>, &O::SetFlagFieldProp<FlagToCEL>, u"FlagToCEL", 22162,
                             TOP, 0x6));
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagInvisible>, &O::SetFlagFieldProp<FlagInvisible>,
                             u"FlagInvisible", 22163, TOP, 0x6));
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagLimitIsMax>, &O::SetFlagFieldProp<FlagLimitIsMax>,
                             u"FlagLimitIsMax", 22164, TOP, 0x6));
  // The mark of IsVariable; the link to the variable has FlagLimitVariable.
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagLimitVar>, &O::SetFlagFieldProp<FlagLimitVar>,
                             u"FlagLimitVar", 22165, TOP, 0x6));
  // The mark of AlarmAcknowledge.
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagAQuit>, &O::SetFlagFieldProp<FlagAQuit>, u"FlagAQuit", 22166,
                             TOP, 0x6));
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagBlinking>, &O::SetFlagFieldProp<FlagBlinking>,
                             u"FlagBlinking", 22167, TOP, 0x6));
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagAlarmPrt>, &O::SetFlagFieldProp<FlagAlarmPrt>,
                             u"FlagAlarmPrt", 22168, TOP, 0x6));
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagFunction>, &O::SetFlagFieldProp<FlagFunction>,
                             u"FlagFunction", 22169, TOP, 0x6));
  // The mark of AML_Call.
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagQuest>, &O::SetFlagFieldProp<FlagQuest>, u"FlagQuest", 22170,
                             TOP, 0x6));
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagLimitVariable>, &O::SetFlagFieldProp<FlagLimitVariable>,
                             u"FlagLimitVariable", 22174, TOP, 0x6));
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagHelpFile>, &O::SetFlagFieldProp<FlagHelpFile>,
                             u"FlagHelpFile", 22179, TOP, 0x6));
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagHelpCapture>, &O::SetFlagFieldProp<FlagHelpCapture>,
                             u"FlagHelpCapture", 22180, TOP, 0x6));
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagUser1>, &O::SetFlagFieldProp<FlagUser1>, u"FlagUser1", 24886,
                             TOP, 0x6));
  flag(new CPropEntryVT_BOOL(&O::GetFlagFieldProp<FlagUser2>, &O::SetFlagFieldProp<FlagUser2>, u"FlagUser2", 24887,
                             TOP, 0x6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- enabled states ----

BOOL CVarGrenze::IsDisabledByReactionMatrix() {
  // Climbs to the topmost holder, which is the limit itself when it has no parent. The flag is
  // looked up there, so a limit nested several levels deep is disabled as well.
  CPropBase* pRoot = this;
  while (pRoot->GetPropParent() != nullptr) pRoot = pRoot->GetPropParent();
  const CSimpleType* pType = SimpleTypeOf(pRoot);
  // A root that is no simple type disables nothing.
  return pType != nullptr && pType->GetParam().GetFlag(VARPAR_IS_REMA_ACTIV) != 0;
}

// Works out whether a setting can be edited. An active reaction matrix overrides the rules; after
// it they look at the limit's present values. With Active and Cel on and Alarm off, ENABLE_PRINT
// gives TRUE, but ENABLE_ALARM and ENABLE_DELETE give FALSE.
BOOL CVarGrenze::IsSettingEnabled(EnableRule rule) {
  if (IsDisabledByReactionMatrix()) return FALSE;
  const BOOL bActive = GetActive();
  switch (rule) {
    // GetSettingProp does not ask for ENABLE_UNREPORTED; a direct call gets the same answer as
    // ENABLE_ACTIVE.
    case ENABLE_UNREPORTED:
    case ENABLE_ACTIVE:
      return TRUE;
    case ENABLE_IF_ACTIVE:
      return bActive;
    // Constant and dynamic exclude each other: GetIsVariable decides whether the limit value or
    // the variable link is editable.
    case ENABLE_CONSTANT:
      return bActive && !GetIsVariable();
    case ENABLE_DYNAMIC:
      return bActive && GetIsVariable();
    case ENABLE_ALARM:
      return bActive && GetAlarm();
    case ENABLE_DELETE:
      return bActive && GetAlarm() && GetAlarmAcknowledge();
    case ENABLE_PRINT:
      return bActive && (GetAlarm() || GetCel());
    case ENABLE_AML_CALL: {
      CProjektFunktion function;
      // The function is looked up last, after the cheaper tests; number 0 counts as no function.
      return bActive && GetAlarm() && GetFunction(function).GetFktNr() != 0;
    }
  }
  return TRUE;
}

// ---- the settings ----

template <class T, class V, CVarGrenze::Flag F, V (CVarGrenze::*pGet)() const, CVarGrenze::EnableRule E>
void CVarGrenze::GetSettingProp(T& value, CPropParam* pParam, int& nOwn) {
  // A null pParam asks for mark and value alone.
  if (pParam != nullptr && E != ENABLE_UNREPORTED) pParam->SetEnabled(IsSettingEnabled(E));
  // Mark and value are reported independently: the value comes from the member getter even when
  // the limit has no own value for it.
  nOwn = GetOwnFlag(F);
  value = static_cast<T>((this->*pGet)());
}

template <class T, class V, CVarGrenze::Flag F, void (CVarGrenze::*pSet)(V)>
tagPropError CVarGrenze::SetSettingProp(const T& value, int nOwn) {
  // The mark is written in both cases. With nOwn 0 the member setter is not called, so the passed
  // value is ignored.
  SetOwnFlag(F, nOwn);
  if (nOwn) (this->*pSet)(static_cast<V>(value));
  return PROP_OK;
}

void CVarGrenze::GetLimitValueProp(double& value, CPropParam* pParam, int& nOwn) {
  GetSettingProp<double, double, FlagAlarm, &CVarGrenze::GetLimitValue, ENABLE_CONSTANT>(value, pParam, nOwn);
  if (pParam == nullptr) return;
  WORD wDigits = DEFAULT_DIGITS;
  // The digits come from the owner, tried first as a simple type and then as a variable. Without a
  // match DEFAULT_DIGITS stays, and the value is shown with 2.
  if (const CSimpleType* pType = SimpleTypeOf(m_pOwner)) {
    wDigits = pType->GetParam().GetDigits();
  } else if (auto* pVariable = m_pOwner != nullptr ? dynamic_cast<CVariableBase*>(m_pOwner->GetThis()) : nullptr) {
    wDigits = pVariable->GetDigits();
  }
  pParam->SetPrecision(wDigits);
}

tagPropError CVarGrenze::SetLimitValueProp(const double& value, int nOwn) {
  SetOwnFlag(FlagAlarm, nOwn);
  if (!nOwn) return PROP_OK;
  const CSimpleType* pType = SimpleTypeOf(m_pOwner);
  // A bit accepts 0, 1 and what lies between: 0.5 passes, while 1.5 or -1 gives PROP_OUTOFLIMITS
  // without reaching SetLimitValue. Other types are not checked here.
  if (pType != nullptr && pType->GetParam().GetDataType() == DATATYPE_BIT && (value > 1.0 || value < 0.0))
    return PROP_OUTOFLIMITS;
  SetLimitValue(value);
  return PROP_OK;
}

void CVarGrenze::GetIsMaxProp(bool& value, CPropParam* pParam, int& nOwn) {
  GetSettingProp<bool, BOOL, FlagLimitIsMax, &CVarGrenze::GetIsMax, ENABLE_IF_ACTIVE>(value, pParam, nOwn);
  if (pParam == nullptr) return;
  // The choice numbers are the two states of the bool, so 0 stands for a minimum and 1 for a
  // maximum.
  pParam->AddChoiceById(IDS_MINIMUM, 0);
  pParam->AddChoiceById(IDS_MAXIMUM, 1);
}

// Builds the text from the number 0, a dash and the loaded string. The choice's value is 0 too,
// the number that the name setters below store.
void CVarGrenze::AddNoGroupChoice(CPropParam* pParam) {
  CString strNone;
  strNone.LoadString(IDS_NO_GROUP);
  CString strChoice;
  strChoice.Format(u"%d - %s", 0, strNone.GetString());
  pParam->AddChoice(strChoice, 0);
}

// The alarm groups and classes come with the alarm processing, which this runtime does not
// hold yet; their lists offer the entry of no group only, and names find no group.
void CVarGrenze::GetGroupProp(WORD& value, CPropParam* pParam, int& nOwn) {
  GetSettingProp<WORD, WORD, FlagGroup, &CVarGrenze::GetGroup, ENABLE_IF_ACTIVE>(value, pParam, nOwn);
  if (pParam != nullptr) AddNoGroupChoice(pParam);
}

void CVarGrenze::GetClassProp(WORD& value, CPropParam* pParam, int& nOwn) {
  GetSettingProp<WORD, WORD, FlagClassID, &CVarGrenze::GetClass, ENABLE_IF_ACTIVE>(value, pParam, nOwn);
  if (pParam != nullptr) AddNoGroupChoice(pParam);
}

// Reports the mark of Group with an empty name, whatever number the group holds.
void CVarGrenze::GetGroupNameProp(CString& value, CPropParam*, int& nOwn) {
  nOwn = GetFlagGroup();
  value.Empty();
}

// The name is ignored: with nOwn set the group becomes 0 and is marked as own, otherwise the mark
// alone is written.
tagPropError CVarGrenze::SetGroupNameProp(const CString&, int nOwn) {
  return SetSettingProp<WORD, WORD, FlagGroup, &CVarGrenze::SetGroup>(0, nOwn);
}

// Works like GetGroupNameProp, on the mark of Class.
void CVarGrenze::GetClassNameProp(CString& value, CPropParam*, int& nOwn) {
  nOwn = GetFlagClassID();
  value.Empty();
}

// Works like SetGroupNameProp: the class becomes 0 when nOwn is set.
tagPropError CVarGrenze::SetClassNameProp(const CString&, int nOwn) {
  return SetSettingProp<WORD, WORD, FlagClassID, &CVarGrenze::SetClass>(0, nOwn);
}

// Unlike the general getter, this one hands out the link just when it is the limit's own. A link
// without the mark and a mark without a link both give VARIABLE_ID_NONE, so value is defined
// either way.
void CVarGrenze::GetVariableProp(CProjektVariable& value, CPropParam* pParam, int& nOwn) {
  if (pParam != nullptr) pParam->SetEnabled(IsSettingEnabled(ENABLE_DYNAMIC));
  nOwn = GetFlagLimitVariable();
  const CProjektVariable* pLink = GetVariable();
  if (nOwn && pLink != nullptr)
    value = *pLink;
  else
    value.SetId(VARIABLE_ID_NONE);
}

// Stores a copy, so the caller keeps its own object. Without nOwn the mark is cleared and the
// passed link ignored; an empty link removes the stored one but leaves the mark set.
tagPropError CVarGrenze::SetVariableProp(const CProjektVariable& value, int nOwn) {
  SetOwnFlag(FlagLimitVariable, nOwn);
  if (!nOwn) return PROP_OK;
  if (value.IsEmpty()) {
    SetVariable(nullptr);
    return PROP_OK;
  }
  // The copy is created for this limit's project and then takes over the value. The unique_ptr
  // frees it if the assignment throws; release() hands it to SetVariable, and from then on this
  // method no longer owns it.
  auto pLink = std::make_unique<CProjektVariable>(GetProjekt());
  *pLink = value;
  SetVariable(pLink.release());
  return PROP_OK;
}

// Leaves the enabled state in pParam untouched and fills value from GetFunction, whatever the mark
// says.
void CVarGrenze::GetFunctionProp(CProjektFunktion& value, CPropParam*, int& nOwn) {
  nOwn = GetFlagFunction();
  GetFunction(value);
}

// Follows the general setter: the mark first, then the function if nOwn is set.
tagPropError CVarGrenze::SetFunctionProp(const CProjektFunktion& value, int nOwn) {
  SetOwnFlag(FlagFunction, nOwn);
  if (nOwn) SetFunction(value);
  return PROP_OK;
}

// ---- plain fields and the delete action ----

tagPropError CVarGrenze::SetModifiedCntProp(const DWORD& value, int) {
  SetModCount(value);
  return PROP_OK;
}

tagPropError CVarGrenze::SetIdParentProp(const DWORD& value, int) {
  m_dwIdParent = value;
  return PROP_OK;
}

tagPropError CVarGrenze::SetSimpleProp(const bool& value, int) {
  m_bySimple = value ? 1 : 0;
  return PROP_OK;
}

// Gives the caption of the action and leaves nOwn as the caller passed it.
void CVarGrenze::GetDelLimitProp(CString& value, CPropParam*, int&) { value.LoadString(IDS_DELETE_LIMIT); }

// Runs the delete through the setter of the limit's node, with index -1, a count of 0 and no
// child. PROP_OK from there is turned into PROP_CHANGED; another result comes back as PROP_OK.
tagPropError CVarGrenze::OnDelLimit(CPropBase*) {
  DWORD dwCount = 0;
  CPropBase* pChild = nullptr;
  return SetItemNode(-1, dwCount, pChild) == PROP_OK ? PROP_CHANGED : PROP_OK;
}
