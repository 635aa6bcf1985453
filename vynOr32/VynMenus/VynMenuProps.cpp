// The property descriptions of menus and menu items: the entries by name with their groups,
// automation numbers, choice lists and the rules that enable them.
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Prop/PropEntryColor.h"
#include "vynor/Prop/PropEntryLookup.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryPlain.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/VynMenus/MenuActions.h"
#include "vynor/VynMenus/VynMenu.h"
#include "vynor/VynMenus/VynMenuItemBase.h"
#include "vynor/VynMenus/VynMenuStorage.h"
#include "vynor/vynFunctions/PropEntryFunction.h"

CPropStatic CVynMenuItemBase::m_cStatic(u"CVynMenuItemBase");
CPropStatic CVynMenu::m_cStatic(u"CVynMenu");

namespace {

constexpr DWORD TOP = PROP_NO_GROUP;
// The groups of the item's entries.
constexpr DWORD GRP_REPRESENTATION = 22240;
constexpr DWORD GRP_BACKGROUND = 22255;
constexpr DWORD GRP_RIGHTS = 22220;
constexpr DWORD GRP_SET_VALUE = 22251;
constexpr DWORD GRP_FUNCTION = 22250;
constexpr DWORD GRP_HELP = 22252;
// The group of the menu's entries.
constexpr DWORD GRP_GENERAL = 22257;
// Option words of the entries: free text, and a choice.
constexpr DWORD kOptionText = 4;
constexpr DWORD kOptionChoice = 1;
constexpr int kLevels = 128;
constexpr DWORD kLevelStyle = 3;
constexpr UINT IDS_NO_INTERLOCKING = 2190;
constexpr BYTE kBitDataType = 8;
// The value of the "TOGGLE" choice of a bit variable's set value.
constexpr DWORD kToggleValue = 3;
// The property holder's state while the editor of a configuration writes.
constexpr DWORD kPropStateEditing = 1;

CPropEntryBase* Optioned(CPropEntryBase* pEntry, DWORD dwOption) {
  pEntry->SetOptionWord(dwOption);
  return pEntry;
}

CPropEntryBase* Numbered(CPropEntryBase* pEntry, LONG nDispId) {
  pEntry->SetSecondKey(nDispId);
  return pEntry;
}

CPropEntryBase* Defaulted(CPropEntryBase* pEntry, double dDefault) {
  pEntry->SetDefaultValue(dDefault);
  return pEntry;
}

void Enable(CPropParam* pParam, BOOL bEnabled) {
  if (pParam != nullptr) pParam->SetEnabled(bEnabled);
}

// Whether an item of the menu's tree carries the name.
bool MenuHoldsName(const CVynMenu* pMenu, const CString& name) {
  return pMenu != nullptr && pMenu->FindItemByName(name) != nullptr;
}

}  // namespace

// ---- the menu item ----

void CVynMenuItemBase::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CVynMenuItemBase T;
  auto add = [pInfo](CPropEntryBase* pEntry) { return pInfo->AddEntry(pEntry); };

  CPropEntryBase* pFirst = add(new CPropEntryZT_KNOTEN(u"GRP_Represantation", GRP_REPRESENTATION, TOP, 1));
  add(new CPropEntryZT_KNOTEN(u"GRP_BackgroundPicture", GRP_BACKGROUND, GRP_REPRESENTATION, 1));
  add(new CPropEntryZT_KNOTEN(u"GRP_Rights", GRP_RIGHTS, TOP, 1));
  add(new CPropEntryZT_KNOTEN(u"GRP_SetValue", GRP_SET_VALUE, TOP, 1));
  add(new CPropEntryZT_KNOTEN(u"GRP_Function", GRP_FUNCTION, TOP, 1));
  add(new CPropEntryZT_KNOTEN(u"GRP_Help", GRP_HELP, TOP, 1));
  Numbered(add(new CPropEntryVT_I2(&T::GetPasswordProp, &T::SetFieldProp<SHORT, &T::SetPassword>, u"Password", 22224,
                                   GRP_RIGHTS, 31)),
           26);
  Optioned(add(new CPropEntryVT_UI4(&T::GetLockingProp, &T::SetLockingProp, u"Locking", 24590, GRP_RIGHTS, 31)),
           kOptionText);
  Defaulted(Numbered(add(new CPropEntryVT_BOOL(&T::GetSignatureProp, &T::SetSignatureProp, u"Signature", 22354,
                                               GRP_RIGHTS, 31)),
                     88),
            0);
  Optioned(Numbered(add(new CPropEntryVT_BSTR(&T::GetSignatureTextProp, &T::SetSignatureTextProp, u"SignatureText",
                                              22355, GRP_RIGHTS, 31)),
                    89),
           kOptionText);
  Optioned(Numbered(add(new CPropEntryVT_BSTR(&T::GetCaptionProp, &T::SetFieldProp<CString, &T::SetCaption>,
                                              u"Caption", 22202, GRP_REPRESENTATION, 287)),
                    15),
           kOptionText);
  Optioned(Numbered(add(new CPropEntryVT_BSTR(&T::GetNameProp, &T::SetNameProp, u"Name", 22201, GRP_REPRESENTATION,
                                              287)),
                    14),
           kOptionText);
  Optioned(Numbered(add(new CPropEntryZT_FILE(&T::GetFieldProp<CString, &T::GetPicture>,
                                              &T::SetFieldProp<CString, &T::SetPicture>, u"Picture", 22241,
                                              GRP_REPRESENTATION, 31)),
                    18),
           kOptionText);
  Defaulted(Numbered(add(new CPropEntryVT_BOOL(&T::GetFieldProp<bool, &T::IsEnabled>,
                                               &T::SetFieldProp<bool, &T::SetEnabled>, u"Enabled", 22243,
                                               GRP_REPRESENTATION, 287)),
                     21),
            1);
  Optioned(Numbered(add(new CPropEntryVT_I2(&T::GetFieldProp<SHORT, &T::GetType>, &T::SetTypeProp, u"Type", 22223,
                                            GRP_REPRESENTATION, 287)),
                    25),
           kOptionChoice);
  Defaulted(Numbered(add(new CPropEntryVT_BOOL(&T::GetFieldProp<bool, &T::IsVisible>,
                                               &T::SetFieldProp<bool, &T::SetVisible>, u"Visible", 22244,
                                               GRP_REPRESENTATION, 287)),
                     22),
            1);
  Defaulted(Numbered(add(new CPropEntryVT_BOOL(&T::GetFieldProp<bool, &T::IsChecked>,
                                               &T::SetFieldProp<bool, &T::SetChecked>, u"Checked", 22242,
                                               GRP_REPRESENTATION, 31)),
                     23),
            0);
  Defaulted(Numbered(add(new CPropEntryVT_BOOL(&T::GetFieldProp<bool, &T::IsSeparator>,
                                               &T::SetFieldProp<bool, &T::SetSeparator>, u"Seperator", 22245,
                                               GRP_REPRESENTATION, 31)),
                     20),
            0);
  Defaulted(Numbered(add(new CPropEntryVT_BOOL(&T::GetFieldProp<bool, &T::IsPopup>,
                                               &T::SetFieldProp<bool, &T::SetPopup>, u"Popup-Menu", 22246,
                                               GRP_REPRESENTATION, 31)),
                     24),
            0);
  Optioned(Numbered(add(new CPropEntryZT_FILE(&T::GetFieldProp<CString, &T::GetBackgroundPicture>,
                                              &T::SetFieldProp<CString, &T::SetBackgroundPicture>,
                                              u"BackgroundPicture", 22253, GRP_BACKGROUND, 31)),
                    35),
           kOptionText);
  Defaulted(Numbered(add(new CPropEntryVT_I2(&T::GetFieldProp<SHORT, &T::GetBackgroundAlignment>,
                                             &T::SetFieldProp<SHORT, &T::SetBackgroundAlignment>,
                                             u"BackgroundPicRepres", 22254, GRP_BACKGROUND, 31)),
                     36),
            0);
  Optioned(Numbered(add(new CPropEntryZT_FILE(&T::GetFieldProp<CString, &T::GetHelpFile>,
                                              &T::SetFieldProp<CString, &T::SetHelpFile>, u"HelpFile", 22221,
                                              GRP_HELP, 31)),
                    17),
           kOptionText);
  Optioned(Numbered(add(new CPropEntryVT_BSTR(&T::GetHelpTopicProp, &T::SetFieldProp<CString, &T::SetHelpTopic>,
                                              u"HelpCapture", 22222, GRP_HELP, 31)),
                    19),
           kOptionText);
  Optioned(add(new CPropEntryZT_FUNCTION(&T::GetFunctionProp, &T::SetFunctionProp, u"Function", 22225, GRP_FUNCTION,
                                         287)),
           kOptionText);
  Optioned(add(new CPropEntryZT_VBAMAKRO(&T::GetMacroProp, &T::SetMacroProp, u"VBA-Macro", 22226, GRP_FUNCTION, 287)),
           kOptionText);
  Numbered(add(new CPropEntryVT_BOOL(&T::GetFieldProp<bool, &T::IsVarFromElement>,
                                     &T::SetFieldProp<bool, &T::SetVarFromElement>, u"FromElem", 22229, GRP_SET_VALUE,
                                     287)),
           28);
  Optioned(add(new CPropEntryZT_VARIABLE(&T::GetVariableProp, &T::SetVariableProp, u"Variable", 22227, GRP_SET_VALUE,
                                         287)),
           kOptionText);
  Numbered(add(new CPropEntryVT_BOOL(&T::GetDialogProp, &T::SetFieldProp<bool, &T::SetShowSetValueDlg>, u"SWDialog",
                                     22230, GRP_SET_VALUE, 287)),
           30);
  Numbered(add(new CPropEntryVT_BOOL(&T::GetActValueProp, &T::SetActValueProp, u"ActValue", 22231, GRP_SET_VALUE, 287)),
           29);
  Numbered(add(new CPropEntryVT_R8(&T::GetSollwertProp, &T::SetSollwertProp, u"Sollwert", 22228, GRP_SET_VALUE, 287)),
           32);
  add(new CPropEntryVT_UI4(&T::GetFieldProp<DWORD, &T::GetKeyData1>, &T::SetFieldProp<DWORD, &T::SetKeyData1>,
                           u"KeyData1", 22236, TOP, 4));
  add(new CPropEntryVT_UI4(&T::GetFieldProp<DWORD, &T::GetKeyData2>, &T::SetFieldProp<DWORD, &T::SetKeyData2>,
                           u"KeyData2", 22237, TOP, 4));
  pInfo->SetCurrentEntry(pFirst);
  if (nFlag != 0) pInfo->CompleteEntries();
}

void CVynMenuItemBase::GetPasswordProp(SHORT& value, CPropParam* pParam, int&) {
  value = m_nPassword;
  if (pParam == nullptr) return;
  pParam->SetEnabled(MenuTypeNeedsRights(m_nType) && IsPlainEntry());
  pParam->SetStyle(kLevelStyle);
  CProjekt* pProjekt = GetOwnerProjekt();
  for (int nLevel = 0; nLevel < kLevels; ++nLevel) {
    CString name;
    if (pProjekt != nullptr) pProjekt->GetUserGroupName(name, nLevel);
    pParam->AddChoice(name, static_cast<DWORD>(nLevel));
  }
}

void CVynMenuItemBase::GetLockingProp(DWORD& value, CPropParam* pParam, int&) {
  value = GetLocking();
  if (pParam == nullptr) return;
  pParam->SetEnabled(IsPlainEntry());
  CString none;
  none.LoadString(IDS_NO_INTERLOCKING);
  pParam->AddChoice(u" " + none, 0);
  CCommandServices::Get().ForEachSelectableInterlocking(
      GetOwnerProjekt(), [&](DWORD dwNumber, const CString& name) { pParam->AddChoice(u" " + name, dwNumber); });
}

tagPropError CVynMenuItemBase::SetLockingProp(const DWORD& value, int) {
  if (GetLocking() != value) SetLocking(value);
  return PROP_OK;
}

void CVynMenuItemBase::GetSignatureProp(bool& value, CPropParam* pParam, int&) {
  value = GetSignature() != 0;
  Enable(pParam, MenuTypeAllowsSignature(m_nType));
}

tagPropError CVynMenuItemBase::SetSignatureProp(const bool& value, int) {
  if ((GetSignature() != 0) != value) SetSignature(value);
  return PROP_OK;
}

void CVynMenuItemBase::GetSignatureTextProp(CString& value, CPropParam* pParam, int&) {
  value = GetSignatureText();
  Enable(pParam, MenuTypeAllowsSignature(m_nType));
}

tagPropError CVynMenuItemBase::SetSignatureTextProp(const CString& value, int) {
  if (GetSignatureText() != value) SetSignatureText(value);
  return PROP_OK;
}

void CVynMenuItemBase::GetCaptionProp(CString& value, CPropParam* pParam, int&) {
  value = m_strCaption;
  Enable(pParam, TRUE);
}

// A command item offers the predefined command names that no other item of its menu carries,
// and the name that shows every command.
void CVynMenuItemBase::GetNameProp(CString& value, CPropParam* pParam, int&) {
  value = m_strName;
  if (pParam == nullptr || m_nType != MENU_ACTION_COMMANDS) return;
  const CVynMenu* pMenu = GetOwnerMenu();
  for (int n = 0; n < PREDEFINED_COMMAND_COUNT; ++n) {
    const CString name(GetPredefinedCommand(n));
    if (name == m_strName || !MenuHoldsName(pMenu, name)) pParam->AddChoice(name, 0);
  }
  if (m_strName == MENU_CMD_AUTO || !MenuHoldsName(pMenu, MENU_CMD_AUTO)) pParam->AddChoice(MENU_CMD_AUTO, 0);
}

void CVynMenuItemBase::GetHelpTopicProp(CString& value, CPropParam* pParam, int&) {
  value = m_strHelpTopic;
  Enable(pParam, m_nType == MENU_ACTION_HELP && IsPlainEntry());
}

void CVynMenuItemBase::GetFunctionProp(CProjektFunktion& value, CPropParam* pParam, int&) {
  value = m_function;
  Enable(pParam, m_nType == MENU_ACTION_FUNCTION && IsPlainEntry());
}

tagPropError CVynMenuItemBase::SetFunctionProp(const CProjektFunktion& value, int) {
  m_function = value;
  MarkModified();
  return PROP_OK;
}

tagPropError CVynMenuItemBase::SetMacroProp(const DWORD& value, int) {
  SetActionNumber(static_cast<LONG>(value));
  return PROP_OK;
}

void CVynMenuItemBase::GetVariableProp(CProjektVariable& value, CPropParam* pParam, int&) {
  value = m_variable;
  Enable(pParam, m_nType == MENU_ACTION_SET_VALUE && !m_byVarFromElement && IsPlainEntry());
}

void CVynMenuItemBase::GetSetValueFlagProp(bool& value, CPropParam* pParam, int&, BYTE CVynMenuItemBase::*pFlag) {
  value = this->*pFlag != 0;
  Enable(pParam, m_nType == MENU_ACTION_SET_VALUE && IsPlainEntry());
}

void CVynMenuItemBase::GetSollwertProp(double& value, CPropParam* pParam, int&) {
  value = m_dSetValue;
  if (pParam == nullptr) return;
  pParam->SetEnabled(m_nType == MENU_ACTION_SET_VALUE && IsPlainEntry());
  const CVariableBase* pVariable = m_variable.GetVariable();
  if (m_nType != MENU_ACTION_SET_VALUE || m_byVarFromElement || pVariable == nullptr ||
      pVariable->GetDataType() != kBitDataType)
    return;
  pParam->AddChoice(u"0", 0);
  pParam->AddChoice(u"1", 1);
  pParam->AddChoice(u"TOGGLE", kToggleValue);
}

// ---- the menu ----

void CVynMenu::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CVynMenu T;
  auto add = [pInfo](CPropEntryBase* pEntry) { return pInfo->AddEntry(pEntry); };

  CPropEntryBase* pFirst = add(new CPropEntryZT_KNOTEN(u"GRP_General", GRP_GENERAL, TOP, 1));
  Numbered(add(new CPropEntryVT_BOOL(&T::GetFieldProp<bool, &T::IsPulldown>, &T::SetFieldProp<bool, &T::SetPulldown>,
                                     u"Pulldown", 22239, TOP, 6)),
           16);
  add(new CPropEntryVT_UI4(&T::GetFieldProp<DWORD, &T::GetID>, &T::SetFieldProp<DWORD, &T::SetID>, u"MenuID", 24588,
                           TOP, 4));
  Numbered(add(new CPropEntryVT_BSTR(&T::GetFieldProp<CString, &T::GetNotes>, &T::SetFieldProp<CString, &T::SetNotes>,
                                     u"Notes", 24589, TOP, 6)),
           13);
  Optioned(Numbered(add(new CPropEntryVT_BSTR(&T::GetFieldProp<CString, &T::GetName>, &T::SetNameProp, u"Name",
                                              22232, GRP_GENERAL, 287)),
                    12),
           kOptionText);
  Optioned(add(new CPropEntryZT_SCHRIFT(&T::GetFieldProp<WORD, &T::GetFontNumber>,
                                        &T::SetFieldProp<WORD, &T::SetFontNumber>, u"Font", 22249, GRP_GENERAL, 287)),
           kOptionText);
  Numbered(add(new CPropEntryZT_COLOR(&T::GetFieldProp<DWORD, &T::GetTextColor>,
                                      &T::SetFieldProp<DWORD, &T::SetTextColor>, u"TextColor", 22247, GRP_GENERAL,
                                      287)),
           15);
  Numbered(add(new CPropEntryZT_COLOR(&T::GetFieldProp<DWORD, &T::GetBackColor>,
                                      &T::SetFieldProp<DWORD, &T::SetBackColor>, u"BackColor", 22248, GRP_GENERAL,
                                      287)),
           14);
  CPropEntryBase* pGroups = add(new CPropEntryZT_AKZ(&T::GetSystemModelGroups, &T::SetSystemModelGroups,
                                                     u"SystemModelGroup", PROPID_SYSTEMMODELGROUP, GRP_GENERAL, 7));
  Optioned(pGroups, kOptionText)->SetDisplayWidth(250);
  pInfo->SetCurrentEntry(pFirst);
  if (nFlag != 0) pInfo->CompleteEntries();
}

// A name of the language table ("@...") is refused while the editor writes; the storage
// renames, and refuses a name another menu has.
tagPropError CVynMenu::SetNameProp(const CString& value, int) {
  if (GetPropState() == kPropStateEditing && !value.IsEmpty() && value[0] == u'@') return PROP_OUTOFLIMITS;
  CVynMenuStorage* pStorage = GetStorage();
  return pStorage != nullptr && pStorage->RenameMenu(m_dwID, value) ? PROP_OK : PROP_OUTOFLIMITS;
}

void CVynMenu::GetSystemModelGroups(QV_CMemFile& file, CPropParam* pParam, int&) {
  Enable(pParam, CProjektListe::Get().GetGlobalProjekt() != nullptr);
  WriteLinkBlock(file, &m_groups, GetOwnerProjekt());
}

tagPropError CVynMenu::SetSystemModelGroups(QV_CMemFile& file, int) {
  m_groups.DeleteAll();
  ReadLinkBlock(file, &m_groups, GetOwnerProjekt());
  MarkModified();
  return PROP_OK;
}
