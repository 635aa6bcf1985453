// The properties of a script and of the script list, and the rules of a script's new name.
#include "platform/ui.h"
#include "qvtools/QV_MessageBox.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/vynFunctions/FktBase.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FunktionTexts.h"
#include "vynor/vynFunctions/ProjektFunktion.h"
#include "vynor/vynFunctions/Script.h"

CPropStatic CScript::m_cStatic(u"CScript");
CPropStatic CScriptList::m_cStatic(u"CScriptList");

namespace {

constexpr DWORD TOP = PROP_NO_GROUP;
constexpr DWORD GRP_GENERAL = 24707;
// The access state in which a name may not begin with "@".
constexpr DWORD kStateNoAtName = 1;
// The name entry offers the automatic scripts' names as a choice.
constexpr DWORD kNameChoiceStyle = 258;
constexpr DWORD kEditKindText = 4;
constexpr WCHAR kFunctionSeparator = u';';

// The names that a project runs at its start and its end, and the two simulation names.
constexpr const char16_t* kAutomaticNames[] = {u"AUTOSTART",      u"AUTOSTART_CLIENT", u"AUTOSTART_SIMUL",
                                               u"AUTOSTART_SRVPROJ", u"AUTOEND",        u"AUTOEND_CLIENT",
                                               u"AUTOEND_SIMUL", u"AUTOEND_SRVPROJ"};

void ShowExclamation(CProjekt* pProjekt, const CString& strText) {
  QV_MessageBox(pProjekt, strText, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void CScript::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CScript T;
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(u"GRP_General", GRP_GENERAL, TOP, 1));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&T::GetDeleteProp, &T::SetIgnoredProp, u"DeleteScript", 24714, GRP_GENERAL, 1))
      ->SetCallback(&T::OnDeleteProp);
  CPropEntryBase* pName =
      pInfo->AddEntry(new CPropEntryVT_BSTR(&T::GetNameProp, &T::SetNameProp, u"Name", 22181, GRP_GENERAL, 263));
  pName->SetMaxLength(SCRIPT_NAME_MAX - 1);
  pName->SetEditKind(2);
  pName->SetOptionWord(4);
  CPropEntryBase* pGroups = pInfo->AddEntry(new CPropEntryZT_AKZ(
      &T::GetSystemModelGroup, &T::SetSystemModelGroup, u"SystemModelGroup", PROPID_SYSTEMMODELGROUP, GRP_GENERAL, 7));
  pGroups->SetEditKind(kEditKindText);
  pGroups->SetDisplayWidth(250);
  pInfo->AddEntry(new CPropEntryVT_BSTR(&T::GetFunctionsProp, &T::SetFunctionsProp, u"Functions", 22182, TOP, 4));
  if (nFlag != 0) pInfo->CompleteEntries();
}

void CScript::SetModified(bool bModified) {
  CScriptList* pList = m_pProjekt != nullptr ? m_pProjekt->GetScriptList() : nullptr;
  if (bModified && pList != nullptr) static_cast<CPropBase*>(pList)->SetModified(true);
}

BOOL CScript::SetName(const CString& strName) {
  if (GetPropState() == kStateNoAtName && !strName.IsEmpty() && strName[0] == u'@') return FALSE;
  if (strName.GetLength() >= SCRIPT_NAME_MAX) {
    CString format, text;
    format.LoadString(IDS_SCRIPT_NAME_TOO_LONG);
    text.Format(format, SCRIPT_NAME_MAX - 1);
    ShowExclamation(m_pProjekt, text);
    return FALSE;
  }
  if (strName == m_strName) return FALSE;
  CScriptList* pList = m_pProjekt != nullptr ? m_pProjekt->GetScriptList() : nullptr;
  if (pList == nullptr) return FALSE;
  if (!pList->RenameScript(m_strName, strName)) {
    CString text;
    text.LoadString(IDS_SCRIPT_NAME_TAKEN);
    ShowExclamation(m_pProjekt, text);
    return FALSE;
  }
  m_strName = strName;
  return TRUE;
}

void CScript::GetDeleteProp(CString& value, CPropParam*, int&) { value.LoadString(IDS_SCRIPT_COMMAND); }

void CScript::GetNameProp(CString& value, CPropParam* pParam, int&) {
  value = m_strName;
  if (pParam == nullptr) return;
  pParam->SetStyle(kNameChoiceStyle);
  DWORD dwValue = 0;
  for (const char16_t* pszName : kAutomaticNames) pParam->AddChoice(pszName, dwValue++);
}

void CScript::GetFunctionsProp(CString& value, CPropParam*, int&) {
  value.Empty();
  for (POSITION pos = GetFirstLink(); pos != nullptr;) {
    const CFktBase* pFunction = GetNextLink(pos)->GetFunction();
    if (pFunction == nullptr) continue;
    value += pFunction->GetName();
    value += kFunctionSeparator;
  }
}

tagPropError CScript::SetFunctionsProp(const CString& value, int) {
  m_links.Freigeben();
  const CFktListe* pFunctions = m_pProjekt != nullptr ? m_pProjekt->GetFktListe() : nullptr;
  if (pFunctions == nullptr) return PROP_OK;
  for (int nStart = 0; nStart < value.GetLength();) {
    int nEnd = value.Find(kFunctionSeparator, nStart);
    if (nEnd < 0) nEnd = value.GetLength();
    const CString piece = value.Mid(nStart, nEnd - nStart);
    if (!piece.IsEmpty()) AddFunction(pFunctions->FindByName(piece, TRUE));
    nStart = nEnd + 1;
  }
  return PROP_OK;
}

void CScript::GetSystemModelGroup(QV_CMemFile& file, CPropParam* pParam, int&) {
  if (pParam != nullptr) pParam->SetEnabled(CProjektListe::Get().GetGlobalProjekt() != nullptr);
  WriteLinkBlock(file, &m_groups, m_pProjekt);
}

tagPropError CScript::SetSystemModelGroup(QV_CMemFile& file, int) {
  m_groups.DeleteAll();
  if (!ReadLinkBlock(file, &m_groups, m_pProjekt)) m_groups.DeleteAll();
  return PROP_OK;
}

void CScriptList::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CScriptList T;
  pInfo->AddEntry(new CPropEntryVT_BSTR(&T::GetNewScriptProp, &T::SetIgnoredProp, u"NewScript", 24715, TOP, 1))
      ->SetCallback(&T::OnNewScriptProp);
  if (nFlag != 0) pInfo->CompleteEntries();
}

void CScriptList::GetNewScriptProp(CString& value, CPropParam*, int&) { value.LoadString(IDS_SCRIPT_COMMAND); }
