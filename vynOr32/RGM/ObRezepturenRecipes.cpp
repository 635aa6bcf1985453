// The group's operations on its recipes: lookup, numbers, navigation, creating, deleting,
// renaming and copying recipes.
#include <algorithm>
#include <memory>

#include "platform/ui_dialog.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/RGM/RGM_FileStores.h"
#include "vynor/RGM/RGM_NetRequests.h"
#include "vynor/Rezeptur/RezepturTexts.h"
#include "vynor/Users/SelectPages.h"
#include "vynor/Users/UserListe.h"

namespace {

// The automatic names "Recipe 0" to "Recipe 9999".
constexpr int kAutomaticNames = 10000;

}  // namespace

CObRezept* CObRezepturen::FindRecipeByNumber(LONG nNumber, BOOL bLoad, BOOL bLocal) {
  for (POSITION pos = m_recipes.GetHeadPosition(); pos != nullptr;) {
    auto* pRezept = static_cast<CObRezept*>(m_recipes.GetNext(pos));
    if (pRezept->GetRecipeNumber() != nNumber) continue;
    return bLoad && !LoadRecipeValues(pRezept->GetName(), bLocal) ? nullptr : pRezept;
  }
  return nullptr;
}

LONG CObRezepturen::NextRecipeNumber() const {
  DWORD dwHighest = 0;
  for (POSITION pos = m_recipes.GetHeadPosition(); pos != nullptr;)
    dwHighest = std::max(dwHighest, static_cast<DWORD>(static_cast<CObRezept*>(m_recipes.GetNext(pos))->GetRecipeNumber()));
  return static_cast<LONG>(dwHighest + 1);
}

BOOL CObRezepturen::GetRecipeNames(CStringList& names) const {
  for (POSITION pos = m_recipes.GetHeadPosition(); pos != nullptr;)
    names.AddTail(static_cast<CObRezept*>(m_recipes.GetNext(pos))->GetName());
  return TRUE;
}

BOOL CObRezepturen::StepRecipeName(const CString& name, CString& result, bool bForward) const {
  if (m_recipes.IsEmpty() || name.IsEmpty()) return FALSE;
  for (POSITION pos = m_recipes.GetHeadPosition(); pos != nullptr;) {
    POSITION at = pos;
    if (static_cast<CObRezept*>(m_recipes.GetNext(pos))->GetName() != name) continue;
    if (bForward) {
      if (pos == nullptr) return FALSE;
      result = static_cast<CObRezept*>(m_recipes.GetAt(pos))->GetName();
      return TRUE;
    }
    m_recipes.GetPrev(at);
    if (at == nullptr) return FALSE;
    result = static_cast<CObRezept*>(m_recipes.GetAt(at))->GetName();
    return TRUE;
  }
  return FALSE;
}

BOOL CObRezepturen::GetNextRecipeName(const CString& name, CString& result) const {
  return StepRecipeName(name, result, true);
}

BOOL CObRezepturen::GetPrevRecipeName(const CString& name, CString& result) const {
  return StepRecipeName(name, result, false);
}

BOOL CObRezepturen::GetFirstRecipeName(const CString& name, CString& result) const {
  if (m_recipes.IsEmpty()) return FALSE;
  const CString& first = static_cast<CObRezept*>(m_recipes.GetHead())->GetName();
  if (first == name) return FALSE;
  result = first;
  return TRUE;
}

BOOL CObRezepturen::GetLastRecipeName(const CString& name, CString& result) const {
  if (m_recipes.IsEmpty()) return FALSE;
  const CString& last = static_cast<CObRezept*>(m_recipes.GetTail())->GetName();
  if (last == name) return FALSE;
  result = last;
  return TRUE;
}

CString CObRezepturen::FreeAutomaticName() const {
  CString format;
  format.LoadString(IDS_RECIPE_NEW_NAME);
  for (int n = 0; n < kAutomaticNames; ++n) {
    CString name;
    name.Format(format, n);
    if (FindRecipeByName(name) == nullptr) return name;
  }
  return CString();
}

LONG CObRezepturen::NewRecipeNumber() const {
  CObRezepturenBase* pBase = GetProjekt() != nullptr ? GetProjekt()->GetObRezepturenBase() : nullptr;
  return pBase != nullptr ? pBase->NewRecipeNumber() : 0;
}

CObRezept* CObRezepturen::CreateRecipe(const CString& name, LONG nNumber, BOOL bAutomaticName, BOOL bLocal,
                                       const CTempLogin* pUser) {
  if (!bAutomaticName && name.IsEmpty()) {
    MessageBeep(0);
    return nullptr;
  }
  m_bModified = TRUE;
  std::unique_ptr<CNetRequest_ObRezepturen> pRequest = Request(RGM_REQ_CREATE_RECIPE, nullptr, name, pUser);
  if (CProjektRT* pServer = ServedBy(bLocal)) {
    CObRezept* pCreated = nullptr;
    Ask(*pServer, *pRequest, [this, &pCreated](LONG nResult, CObject*& pAnswer) {
      pCreated = nResult != 0 ? dynamic_cast<CObRezept*>(pAnswer) : nullptr;
      if (pCreated == nullptr) return;
      pAnswer = nullptr;
      AppendRecipe(pCreated);
    });
    return pCreated;
  }
  RGM_ForwardToPartner(GetProjekt(), *pRequest);
  const CString recipeName = bAutomaticName ? FreeAutomaticName() : name;
  if (recipeName.IsEmpty() || FindRecipeByName(recipeName) != nullptr) return nullptr;
  CObRezeptPtr pRezept(new CObRezept(GetProjekt(), recipeName));
  pRezept->SetGroup(this);
  pRezept->StampChanged();
  if (nNumber == -1) nNumber = NewRecipeNumber();
  pRezept->SetRecipeNumber(nNumber, TRUE);
  CRGM_RecipeAccess recipes(GetProjekt());
  recipes.SetMultiTasking(IsMultiTaskingFor(bLocal));
  recipes.SetTempLogin(pUser);
  if (!recipes.CreateRecipe(*pRezept, *this)) return nullptr;
  // A new recipe holds a value for each variable, its values count as loaded.
  pRezept->SetLoaded(TRUE);
  CStringList names;
  GetVariableNames(names, bLocal);
  for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) pRezept->FindOrCreateValue(names.GetNext(pos));
  CObRezept* pResult = pRezept.release();
  AppendRecipe(pResult);
  SaveRecipes(recipeName, FALSE, bLocal, pUser);
  return pResult;
}

BOOL CObRezepturen::DeleteRecipe(const CString& name, BOOL bLocal, const CTempLogin* pUser) {
  std::unique_ptr<CNetRequest_ObRezepturen> pRequest = Request(RGM_REQ_DELETE_RECIPE, nullptr, name, pUser);
  if (CProjektRT* pServer = ServedBy(bLocal))
    return Ask(*pServer, *pRequest, [this, &name](LONG nResult, CObject*&) {
      if (nResult != 0) RemoveRecipe(name);
    });
  RGM_ForwardToPartner(GetProjekt(), *pRequest);
  CObRezept* pRezept = FindRecipeByName(name);
  if (pRezept == nullptr) return FALSE;
  CRGM_RecipeAccess recipes(GetProjekt());
  recipes.SetMultiTasking(IsMultiTaskingFor(bLocal));
  recipes.SetTempLogin(pUser);
  if (!recipes.DeleteRecipe(*pRezept, *this)) return FALSE;
  RemoveRecipe(name);
  return TRUE;
}

void CObRezepturen::RemoveRecipe(const CString& name) {
  for (POSITION pos = m_recipes.GetHeadPosition(); pos != nullptr;) {
    const POSITION at = pos;
    auto* pRezept = static_cast<CObRezept*>(m_recipes.GetNext(pos));
    if (pRezept->GetName() != name) continue;
    m_recipes.RemoveAt(at);
    pRezept->ExternalRelease();
    return;
  }
}

BOOL CObRezepturen::RenameRecipe(const CString& oldName, const CString& newName, BOOL bLocal,
                                 const CTempLogin* pUser) {
  if (newName.IsEmpty()) {
    MessageBeep(0);
    return FALSE;
  }
  std::unique_ptr<CNetRequest_ObRezepturen> pRequest = Request(RGM_REQ_RENAME_RECIPE, nullptr, oldName, pUser);
  pRequest->SetText2(newName);
  if (CProjektRT* pServer = ServedBy(bLocal)) {
    return Ask(*pServer, *pRequest, [this, &oldName, &newName](LONG nResult, CObject*&) {
      if (CObRezept* pLocal = nResult != 0 ? FindRecipeByName(oldName) : nullptr) pLocal->SetName(newName);
    });
  }
  RGM_ForwardToPartner(GetProjekt(), *pRequest);
  if (FindRecipeByName(newName) != nullptr) return FALSE;
  CObRezept* pRezept = FindRecipe(oldName, TRUE, bLocal);
  if (pRezept == nullptr) return FALSE;
  CRGM_RecipeAccess recipes(GetProjekt());
  recipes.SetMultiTasking(IsMultiTaskingFor(bLocal));
  recipes.SetTempLogin(pUser);
  if (!recipes.RenameRecipe(*pRezept, newName, *this)) return FALSE;
  pRezept->SetName(newName);
  return TRUE;
}

BOOL CObRezepturen::CopyRecipe(const CString& sourceName, const CString& newName, BOOL bLocal,
                               const CTempLogin* pUser) {
  if (newName.IsEmpty()) {
    MessageBeep(0);
    return FALSE;
  }
  if (FindRecipeByName(newName) != nullptr) return FALSE;
  CObRezept* pSource = FindRecipe(sourceName, TRUE, bLocal);
  if (pSource == nullptr || GetProjekt() == nullptr) return FALSE;
  QV_CSerialize context(GetProjekt(), GetProjekt()->GetGuid(), GetProjekt()->GetVersion());
  CObRezeptPtr pCopy(dynamic_cast<CObRezept*>(c_funktionKopiereObject(pSource, &context)));
  if (!pCopy) return FALSE;
  pCopy->SetName(newName);
  pCopy->StampChanged();
  pCopy->SetLoaded(TRUE);
  for (POSITION pos = pCopy->GetValues().GetHeadPosition(); pos != nullptr;)
    static_cast<CObWert*>(pCopy->GetValues().GetNext(pos))->SetReserved(0, 0);
  CObRezept* pAppended = pCopy.release();
  AppendRecipe(pAppended);
  if (!SaveRecipes(newName, FALSE, bLocal, pUser)) return FALSE;
  pAppended->ClearValues();
  return TRUE;
}

BOOL CObRezepturen::CheckRecipeRights(BOOL bAsk) {
  CUserRightsMasks levels{};
  // A level beyond 127 is none.
  for (POSITION pos = m_recipes.GetHeadPosition(); pos != nullptr;)
    SetRightBit(levels, static_cast<const CObRezept*>(m_recipes.GetNext(pos))->GetPWLevel());
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  CUserListe* pUsers = pProjekt != nullptr ? pProjekt->GetUserListe() : nullptr;
  if (pUsers == nullptr) return FALSE;
  if (!bAsk) return pUsers->CheckAuthorization(0, FALSE, TRUE, levels);
  CString comment;
  return pUsers->Authorize(AfxGetMainWnd(), 0, FALSE, comment, TRUE, levels);
}
