// The property descriptions of recipes and recipe values.
#include "qvtools/QV_MessageBox.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryPlain.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Rezeptur/RezepturTexts.h"
#include "vynor/Rezeptur/RezepturVerw.h"
#include "vynor/Variablen/PropEntryVariable.h"
#include "vynor/Variablen/VariableRT.h"

CPropStatic CRezeptur::m_cStatic(u"CRezeptur");
CPropStatic CRezeptSW::m_cStatic(u"CRezeptSW");

namespace {

constexpr DWORD kNoGroup = static_cast<DWORD>(-1);
constexpr DWORD kGroupGeneral = 1;
constexpr DWORD kRecipeFlags = 0x107;
constexpr DWORD kValueFlags = 0x116;
constexpr DWORD kOrderFlags = 0x110;
constexpr DWORD kLinkFlags = 4;
constexpr DWORD kGroupLinkFlags = 7;
constexpr DWORD kUserGroups = 128;
constexpr DWORD kEditModeA = 2, kEditModeB = 4;

void Disable(CPropParam* pParam) {
  if (pParam != nullptr) pParam->SetEnabled(FALSE);
}

}  // namespace

void CRezeptur::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef CRezeptur R;
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(u"GRP_General", kGroupGeneral, kNoGroup, 1));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&R::GetNameProp, &R::SetNameProp, u"RecipeName", 24585, kGroupGeneral,
                                        kRecipeFlags));
  pInfo->AddEntry(new CPropEntryVT_UI2(&R::GetLevelProp, &R::SetLevelProp, u"PasswordLevel", 24675, kGroupGeneral,
                                       kRecipeFlags));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&R::GetSyncProp, &R::SetSyncProp, u"SyncWrite", 24592, kGroupGeneral,
                                        kRecipeFlags));
  pInfo->AddEntry(new CPropEntryVT_UI4(&R::GetTimeoutProp, &R::SetTimeoutProp, u"SyncWriteTimeout", 24593,
                                       kGroupGeneral, kRecipeFlags));
  pInfo->AddEntry(new CPropEntryZT_AKZ(&R::GetSystemModelGroups, &R::LoadSystemModelGroups, u"SystemModelGroup",
                                       PROPID_SYSTEMMODELGROUP, kGroupGeneral, kGroupLinkFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}

void CRezeptur::GetSystemModelGroups(QV_CMemFile& file, CPropParam* pParam, int&) {
  if (pParam != nullptr) pParam->SetEnabled(CProjektListe::Get().GetGlobalProjekt() != nullptr);
  WriteLinkBlock(file, &m_groupLinks, GetProjekt());
}

tagPropError CRezeptur::LoadSystemModelGroups(QV_CMemFile& file, int) {
  m_groupLinks.DeleteAll();
  ReadLinkBlock(file, &m_groupLinks, GetProjekt());
  return PROP_OK;
}

tagPropError CRezeptur::SetNameProp(const CString& value, int) {
  if (value.Find(u'.') >= 0) {
    QV_MessageBox(GetProjekt(), IDS_RECIPE_NO_POINT);
    return PROP_OUTOFLIMITS;
  }
  if (value.IsEmpty() || value == u" ") {
    QV_MessageBox(GetProjekt(), IDS_RECIPE_NO_DESCRIPTION);
    return PROP_OUTOFLIMITS;
  }
  if (m_pVerw == nullptr || !m_pVerw->RenameRecipe(m_strName, value)) return PROP_OUTOFLIMITS;
  SetModified(true);
  return PROP_OK;
}

void CRezeptur::GetLevelProp(WORD& value, CPropParam* pParam, int&) {
  value = m_wPasswordLevel;
  if (pParam == nullptr) return;
  pParam->SetStyle(3);
  pParam->SetChoicesReported();
  CProjekt* pProjekt = GetProjekt();
  for (DWORD n = 0; n < kUserGroups; ++n) {
    CString name;
    if (pProjekt != nullptr) pProjekt->GetUserGroupName(name, static_cast<int>(n));
    pParam->AddChoice(name, n);
  }
}

tagPropError CRezeptur::SetLevelProp(const WORD& value, int) {
  m_wPasswordLevel = value;
  SetModified(true);
  return PROP_OK;
}

void CRezeptSW::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef CRezeptSW V;
  pInfo->AddEntry(new CPropEntryVT_BSTR(&V::GetVarNameProp, &V::Refuse<CString>, u"VarName", 23272, kNoGroup,
                                        kValueFlags));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&V::GetTagProp, &V::Refuse<CString>, u"VarTagName", 23273, kNoGroup,
                                        kValueFlags));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&V::GetUnitProp, &V::Refuse<CString>, u"VarUnit", 23274, kNoGroup,
                                        kValueFlags));
  pInfo->AddEntry(new CPropEntryVT_R8(&V::GetMinProp, &V::Refuse<double>, u"Minimum", 23275, kNoGroup, kValueFlags));
  pInfo->AddEntry(new CPropEntryVT_R8(&V::GetSetValueProp, &V::SetSetValueProp, u"SetValue", 23276, kNoGroup,
                                      kValueFlags));
  pInfo->AddEntry(new CPropEntryVT_R8(&V::GetMaxProp, &V::Refuse<double>, u"Maximum", 23277, kNoGroup, kValueFlags));
  pInfo->AddEntry(new CPropEntryZT_VARIABLE(&V::GetLinkProp, &V::SetLinkProp, u"RecipeVar", 23278, kNoGroup,
                                            kLinkFlags));
  pInfo->AddEntry(new CPropEntryVT_I4(&V::GetOrderProp, &V::Refuse<LONG>, u"OrderID", 23279, kNoGroup, kOrderFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}

void CRezeptSW::GetVarNameProp(CString& value, CPropParam* pParam, int&) {
  value = GetVariableText();
  Disable(pParam);
}

void CRezeptSW::GetTagProp(CString& value, CPropParam* pParam, int&) {
  if (const CVariableRT* pVariable = GetVariable()) value = pVariable->GetTagname();
  Disable(pParam);
}

void CRezeptSW::GetUnitProp(CString& value, CPropParam* pParam, int&) {
  if (const CVariableRT* pVariable = GetVariable()) value = pVariable->GetUnit();
  Disable(pParam);
}

void CRezeptSW::GetMinProp(double& value, CPropParam* pParam, int&) {
  if (const CVariableRT* pVariable = GetVariable()) value = pVariable->GetRangeMin();
  Disable(pParam);
}

void CRezeptSW::GetMaxProp(double& value, CPropParam* pParam, int&) {
  if (const CVariableRT* pVariable = GetVariable()) value = pVariable->GetRangeMax();
  Disable(pParam);
}

void CRezeptSW::GetSetValueProp(double& value, CPropParam* pParam, int&) {
  value = GetSetValue();
  if (pParam != nullptr) pParam->SetEnabled(GetPropState() == kEditModeA || GetPropState() == kEditModeB);
}

void CRezeptSW::GetOrderProp(LONG& value, CPropParam* pParam, int&) {
  value = m_nOrder;
  Disable(pParam);
}
