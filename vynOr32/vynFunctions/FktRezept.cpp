#include "vynor/vynFunctions/FktRezept.h"

#include <algorithm>
#include <iterator>

#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Rezeptur/RezeptSheet.h"
#include "vynor/Rezeptur/RezepturTexts.h"
#include "vynor/Rezeptur/RezepturVerw.h"

IMPLEMENT_SERIAL(CFktRezept, CFktBase, 0)

CPropStatic CFktRezept::m_cStatic(u"CFktRezept");

namespace {

constexpr WORD kSubVersion = 1;

const CFktFactoryRows kRows({FKT_TYPE_RECIPE_DIALOG, FKT_TYPE_RECIPE_ONLINE_DIALOG, FKT_TYPE_RECIPE_DIRECT},
                            [](CProjekt* pProjekt, SHORT nType) -> CFktBase* {
                              return new CFktRezept(pProjekt, static_cast<BYTE>(nType));
                            });

// The recipe dialog's request for the name (cut to the buffer) in the project.
RezeptDlgRequest RequestFor(CProjekt* pProjekt, const CString& name, DWORD dwWithSelection) {
  RezeptDlgRequest request;
  const int nLength = std::min(name.GetLength(), static_cast<int>(std::size(request.szRecipeName)) - 1);
  std::copy_n(name.GetString(), nLength, request.szRecipeName);
  request.dwWithSelection = dwWithSelection;
  request.pProjekt = pProjekt;
  return request;
}

// The project's recipes, read anew (from the server on a client).
CRezepturVerw* RefreshedRecipes(CProjekt* pProjekt) {
  CRezepturVerw* pVerw = pProjekt != nullptr ? pProjekt->GetRezepturVerw() : nullptr;
  if (pVerw == nullptr) return nullptr;
  pVerw->RemoveAllRecipes();
  pVerw->RequestRecipesFromServer();
  return pVerw;
}

}  // namespace

void CFktRezept::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  if (ar.IsStoring())
    ar << m_byType << m_strRecipeName;
  else
    ar >> m_byType >> m_strRecipeName;
}

void CFktRezept::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktRezept*>(pSource)) {
    m_byType = pOther->m_byType;
    m_strRecipeName = pOther->m_strRecipeName;
  }
}

BOOL CFktRezept::Execute(HWND hParent, FKT_QUEUE_ENTRY*) {
  CProjekt* pProjekt = GetProjekt();
  CWnd* pParent = hParent != nullptr ? CWnd::FromHandle(hParent) : nullptr;
  switch (m_byType) {
    case FKT_TYPE_RECIPE_DIALOG: {
      CRezepturVerw* pVerw = RefreshedRecipes(pProjekt);
      if (pVerw == nullptr) return FALSE;
      const RezeptDlgRequest request = RequestFor(pProjekt, m_strRecipeName, 0);
      if (pVerw->FindRecipe(request.szRecipeName) == nullptr) {
        QV_MessageBox(pProjekt, IDS_RECIPE_NOT_SPECIFIED, MB_OK | MB_ICONINFORMATION);
        return FALSE;
      }
      CRezeptSheet sheet(pParent, *pVerw, &request);
      return sheet.DoModal() == IDOK;
    }
    case FKT_TYPE_RECIPE_ONLINE_DIALOG: {
      RezeptDlgRequest request = RequestFor(pProjekt, m_strRecipeName, 1);
      return OpenRecipeDialog(pParent, &request);
    }
    case FKT_TYPE_RECIPE_DIRECT: {
      CRezepturVerw* pVerw = RefreshedRecipes(pProjekt);
      const std::unique_ptr<CRezepturVerw> pCopy = pVerw != nullptr ? MakeRecipeWorkingCopy(*pVerw) : nullptr;
      return pCopy != nullptr && pCopy->WriteRecipe(m_strRecipeName);
    }
    default: return FALSE;
  }
}

BOOL CFktRezept::RuntimeInput(HWND hParent, LPARAM) {
  RezeptDlgRequest request = RequestFor(GetProjekt(), m_strRecipeName, 1);
  if (!OpenRecipeDialog(hParent != nullptr ? CWnd::FromHandle(hParent) : nullptr, &request)) return FALSE;
  m_strRecipeName = request.szRecipeName;
  InvalidateParamText();
  return TRUE;
}

BOOL CFktRezept::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) cache = m_strRecipeName.IsEmpty() ? CString(u"???") : m_strRecipeName;
  strText = cache;
  return TRUE;
}

BOOL CFktRezept::CheckExecToken(LPARAM) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  return pProjekt != nullptr && pProjekt->CheckToken(0);
}

void CFktRezept::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  pInfo->AddEntry(
      new CPropEntryVT_BSTR(&CFktRezept::GetNameProp, &CFktRezept::SetNameProp, u"RecipeName", 23514, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}
