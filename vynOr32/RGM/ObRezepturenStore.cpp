// The group's storing operations: loading and storing the whole group through the file stores.
#include <memory>

#include "qvtools/QV_Progress.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/RGM_FileStores.h"
#include "vynor/RGM/RGM_NetRequests.h"
#include "vynor/Users/TempLogin.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"

CProjektRT* CObRezepturen::ServedBy(BOOL bLocal) const {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  return !bLocal && pProjekt != nullptr && pProjekt->IsNetClientSide() ? pProjekt : nullptr;
}

std::unique_ptr<CNetRequest_ObRezepturen> CObRezepturen::Request(SHORT nKind, CObject* pPayload, const CString& text1,
                                                                 const CTempLogin* pUser) {
  auto pRequest = std::make_unique<CNetRequest_ObRezepturen>(GetProjekt(), nKind, pPayload, m_strName, text1);
  if (pUser != nullptr) pRequest->SetUser(pUser->GetUser().GetIdentification());
  return pRequest;
}

LONG CObRezepturen::Ask(CProjektRT& server, CNetRequest_ObRezepturen& request, const CRGM_AnswerWait::Use& use) {
  return m_pWait->SendRequestAndWait(server, request, request.GetKind(), use);
}

BOOL CObRezepturen::LoadGroupData(BOOL bLocal) {
  // A client gets whole groups from its server through the collection.
  if (ServedBy(bLocal) != nullptr) return FALSE;
  const BOOL bMulti = IsMultiTaskingFor(bLocal);
  CRGM_GroupAccess groups(GetProjekt());
  groups.SetMultiTasking(bMulti);
  if (!groups.LoadGroup(*this)) return FALSE;
  if (bMulti && !c_qvtoolsMultitasking(0, 0)) return FALSE;
  CRGM_VariableAccess variables(GetProjekt());
  variables.SetMultiTasking(bMulti);
  if (!variables.LoadVariables(*this)) return FALSE;
  if (bMulti && !c_qvtoolsMultitasking(0, 0)) return FALSE;
  CRGM_RecipeAccess recipes(GetProjekt());
  recipes.SetMultiTasking(bMulti);
  // A damaged recipe file is left out (the store logs it) and the group loads with the others;
  // only a load that was told to stop fails the group.
  recipes.LoadRecipes(*this);
  return !bMulti || c_qvtoolsMultitasking(0, 0);
}

BOOL CObRezepturen::StoreGroup(BOOL bShowProgress, BOOL bLocal) {
  if (ServedBy(bLocal) != nullptr) return FALSE;
  CRGM_GroupAccess groups(GetProjekt());
  groups.SetMultiTasking(IsMultiTaskingFor(bLocal));
  groups.SetShowProgress(bShowProgress);
  if (!groups.SaveGroup(*this)) return FALSE;
  CRGM_VariableAccess variables(GetProjekt());
  variables.SetMultiTasking(IsMultiTaskingFor(bLocal));
  variables.SetShowProgress(bShowProgress);
  variables.SaveVariables(m_variables, *this);
  return SaveRecipes(CString(), bShowProgress, bLocal);
}

BOOL CObRezepturen::LoadRecipeValues(const CString& name, BOOL bLocal) {
  CObRezept* pRezept = FindRecipeByName(name);
  if (pRezept == nullptr) return FALSE;
  if (CProjektRT* pServer = ServedBy(bLocal)) {
    if (pRezept->IsLoaded()) return TRUE;
    return Ask(*pServer, *Request(RGM_REQ_LOAD_VALUES, nullptr, name), [this, pRezept](LONG nResult, CObject*& pAnswer) {
      auto* pLoaded = nResult != 0 ? dynamic_cast<CObRezept*>(pAnswer) : nullptr;
      if (pLoaded == nullptr) return;
      QV_CSerialize context(GetProjekt(), GetProjekt()->GetGuid(), GetProjekt()->GetVersion());
      c_funktionKopiereObjectDirekt(pLoaded, pRezept, &context);
      pRezept->SetGroup(this);
    });
  }
  if (pRezept->IsLoaded()) return TRUE;
  // Values that fail to load leave the recipe unloaded: it is neither sent nor saved over its file.
  CRGM_ValueAccess values(GetProjekt());
  values.SetMultiTasking(IsMultiTaskingFor(bLocal));
  if (!values.LoadValues(*pRezept)) return FALSE;
  pRezept->SetLoaded(TRUE);
  return TRUE;
}

BOOL CObRezepturen::LoadAllRecipes(BOOL bSetModified, BOOL bShowProgress, BOOL bLocal) {
  std::unique_ptr<CProgress> pProgress;
  if (bShowProgress)
    pProgress = std::make_unique<CProgress>(true, m_strName, m_strName, 0, static_cast<int>(m_recipes.GetCount()));
  int nPos = 0;
  for (POSITION pos = m_recipes.GetHeadPosition(); pos != nullptr;) {
    auto* pRezept = static_cast<CObRezept*>(m_recipes.GetNext(pos));
    if (pRezept == nullptr) continue;
    LoadRecipeValues(pRezept->GetName(), bLocal);
    pRezept->SetModified(bSetModified);
    if (pProgress) pProgress->SetPos(++nPos);
  }
  return TRUE;
}

BOOL CObRezepturen::SaveRecipes(const CString& name, BOOL bShowProgress, BOOL bLocal, const CTempLogin* pUser) {
  std::unique_ptr<CNetRequest_ObRezepturen> pRequest = Request(RGM_REQ_SAVE_RECIPES, this, name, pUser);
  if (CProjektRT* pServer = ServedBy(bLocal)) return Ask(*pServer, *pRequest);
  RGM_ForwardToPartner(GetProjekt(), *pRequest);
  CObList toStore;
  if (!name.IsEmpty()) {
    CObRezept* pRezept = FindRecipeByName(name);
    if (pRezept == nullptr || !pRezept->IsLoaded()) return FALSE;
    toStore.AddTail(pRezept);
  } else {
    for (POSITION pos = m_recipes.GetHeadPosition(); pos != nullptr;) {
      auto* pRezept = static_cast<CObRezept*>(m_recipes.GetNext(pos));
      if (pRezept->IsModified() && pRezept->IsLoaded()) toStore.AddTail(pRezept);
    }
  }
  const BOOL bMulti = IsMultiTaskingFor(bLocal);
  CRGM_RecipeAccess recipes(GetProjekt());
  recipes.SetMultiTasking(bMulti);
  recipes.SetShowProgress(bShowProgress);
  recipes.SetTempLogin(pUser);
  if (!recipes.SaveRecipes(toStore, *this)) return FALSE;
  // A recipe whose values could not be written fails the save; the others are still written.
  CRGM_ValueAccess values(GetProjekt());
  values.SetMultiTasking(bMulti);
  values.SetTempLogin(pUser);
  BOOL bResult = TRUE;
  for (POSITION pos = toStore.GetHeadPosition(); pos != nullptr;) {
    if (bMulti && !c_qvtoolsMultitasking(0, 0)) return FALSE;
    if (!values.SaveValues(*static_cast<CObRezept*>(toStore.GetNext(pos)))) bResult = FALSE;
  }
  return bResult;
}
