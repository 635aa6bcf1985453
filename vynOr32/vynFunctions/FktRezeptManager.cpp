#include "vynor/vynFunctions/FktRezeptManager.h"

#include "qvtools/QV_Variant.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CFktRezeptManager, CFktBase, 0)

namespace {

constexpr WORD kSubVersion = 1;
constexpr DWORD kSysStatus[] = {181, 182};

// The type is listed, but its functions come only from the project's function file.
const CFktFactoryRows kRows({FKT_TYPE_RECIPE_GROUP_MANAGER}, [](CProjekt*, SHORT) -> CFktBase* { return nullptr; });

// The current value of the variable as text; FALSE without one (or, with bNumber, for a text).
BOOL ReadVariable(const CProjektVariable& link, BOOL bNumber, CString& text, double& dNumber) {
  const auto* pVariable = dynamic_cast<const CVariableRT*>(link.GetVariable());
  if (pVariable == nullptr || !pVariable->HasValue() || (bNumber && pVariable->IsStringValue())) return FALSE;
  if (!pVariable->GetValueText(text, 0)) return FALSE;
  dNumber = pVariable->RawToValue(pVariable->GetStoredValue().COleVariantToDouble());
  return TRUE;
}

}  // namespace

CFktRezeptManager::CFktRezeptManager(CProjekt* pProjekt) : CFktBase(pProjekt), m_filter(pProjekt) {}

void CFktRezeptManager::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  m_filter.Serialize(ar);
}

void CFktRezeptManager::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktRezeptManager*>(pSource)) m_filter.Assign(&pOther->m_filter);
}

BOOL CFktRezeptManager::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    cache = CString(CRezeptFilter::ModeCode(m_filter.m_dwModus)) + u"[" + m_filter.m_strRecGroup + u"->" +
            m_filter.m_strRecipe + u"]";
    if (m_filter.m_dwModus == CRezeptFilter::kCopy) {
      CString target;
      if (m_filter.m_bWithNumber == 0)
        target = u"\"" + m_filter.m_strTargetRecipe + u"\"";
      else
        m_filter.m_RecVar.GetText(target);
      cache += u">[" + target + u"]";
    }
  }
  strText = cache;
  return TRUE;
}

BOOL CFktRezeptManager::CheckExecToken(LPARAM lParam) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  return pProjekt != nullptr && pProjekt->CheckToken(static_cast<DWORD>(lParam));
}

void CFktRezeptManager::SetStatus(CProjektRT* pProjekt, LONG nStatus) {
  if (pProjekt == nullptr) return;
  for (DWORD dwNumber : kSysStatus) pProjekt->SystemWertSetzenNetz(dwNumber, QV_CVariant(static_cast<int>(nStatus)));
}

CString CFktRezeptManager::GroupName() const {
  const DWORD dwModus = m_filter.m_dwModus;
  const bool bFromVariable = dwModus == CRezeptFilter::kSend || dwModus == CRezeptFilter::kTeach ||
                             dwModus == CRezeptFilter::kExport;
  CString text;
  double dNumber = 0;
  if (bFromVariable && m_filter.m_bWithGrpVar != 0 && ReadVariable(m_filter.m_GrpVar, FALSE, text, dNumber))
    return text;
  return m_filter.m_strRecGroup;
}

CObRezept* CFktRezeptManager::SelectRecipe(CObRezepturen& group) const {
  if (m_filter.m_bWithNumber == 0) return group.FindRecipeByName(m_filter.m_strRecipe);
  const BOOL bByName = (m_filter.m_dwOptions & CRezeptFilter::kRecNumName) != 0;
  CString text;
  double dNumber = 0;
  if (!ReadVariable(m_filter.m_RecVar, !bByName, text, dNumber)) return nullptr;
  if (bByName) return group.FindRecipeByName(text);
  for (POSITION pos = group.GetRecipes().GetHeadPosition(); pos != nullptr;) {
    auto* pRecipe = static_cast<CObRezept*>(group.GetRecipes().GetNext(pos));
    if (pRecipe->GetRecipeNumber() == static_cast<LONG>(dNumber)) return pRecipe;
  }
  return nullptr;
}

LONG CFktRezeptManager::Send(CObRezepturen& group, CObRezept& recipe) {
  LONG nState = 0;
  return group.ExecuteRecipe(recipe.GetName(), nState) ? kDone : kFailed;
}

LONG CFktRezeptManager::Teach(CObRezepturen& group, CObRezept& recipe) {
  // The active user must hold the recipe's level; no login dialog is opened from a function.
  CUserListe* pUsers = GetProjekt() != nullptr ? GetProjekt()->GetUserListe() : nullptr;
  if (pUsers == nullptr || !pUsers->CheckAuthorization(recipe.GetPWLevel(), FALSE)) return kNoRight;
  CStringList names;
  if (!group.GetVariableNames(names, FALSE) || !group.LoadRecipeValues(recipe.GetName(), FALSE)) return kFailed;
  for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) recipe.FindOrCreateValue(names.GetNext(pos));
  if (!group.ReadRecipe(recipe.GetName())) return kFailed;
  recipe.StampChanged();
  return group.SaveRecipes(recipe.GetName(), FALSE, FALSE) ? kDone : kFailed;
}

LONG CFktRezeptManager::Export(CObRezepturen& group, CObRezept& recipe) {
  CString file = m_filter.m_strExportFile;
  if ((m_filter.m_dwOptions & CRezeptFilter::kFileNameFromVariable) != 0) {
    CString text;
    double dNumber = 0;
    if (ReadVariable(m_filter.m_FileNameVar, FALSE, text, dNumber)) file = text;
    if (file.IsEmpty()) file = recipe.GetName();
    for (const char16_t ch : u"\\/*?<>\"|:") {
      if (ch != 0) file.Replace(ch, u'_');
    }
  }
  const BOOL bAppendName = (m_filter.m_dwOptions & CRezeptFilter::kAutoName) != 0;
  return group.ExportRecipe(recipe.GetName(), m_filter.m_dwExportExt & 0xFF, file, bAppendName) ? kDone : kFailed;
}

BOOL CFktRezeptManager::Execute(HWND hParent, FKT_QUEUE_ENTRY* pEntry) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  SetStatus(pProjekt, kStarted);
  if (m_filter.IsInputRT() && !RuntimeInput(hParent, reinterpret_cast<LPARAM>(pEntry))) {
    SetStatus(pProjekt, kInputRefused);
    return FALSE;
  }
  LONG nStatus = kFailed;
  CObRezepturenBase root(pProjekt);
  CObRezepturenPtr pGroup = pProjekt != nullptr ? root.LoadGroup(GroupName(), FALSE) : nullptr;
  CObRezept* pRecipe = pGroup ? SelectRecipe(*pGroup) : nullptr;
  if (pRecipe != nullptr) {
    if (m_filter.m_dwModus == CRezeptFilter::kSend)
      nStatus = Send(*pGroup, *pRecipe);
    else if (m_filter.m_dwModus == CRezeptFilter::kTeach)
      nStatus = Teach(*pGroup, *pRecipe);
    else if (m_filter.m_dwModus == CRezeptFilter::kExport || m_filter.m_dwModus > CRezeptFilter::kCopy)
      nStatus = Export(*pGroup, *pRecipe);
  }
  pGroup.reset();
  SetStatus(pProjekt, nStatus);
  return nStatus == kDone;
}
