#include "vynor/RGM/ObRezepturenBase.h"

#include "vynor/Projekt/ProjektRT.h"
#include "vynor/RGM/RGM_FileStores.h"

IMPLEMENT_DYNAMIC(CObRezepturenBase, QV_VBABaseCmdTarget)

CObRezepturenBase::CObRezepturenBase(CProjekt* pProjekt) : m_pProjekt(pProjekt) { InitAutomation(0, nullptr); }

BOOL CObRezepturenBase::IsServedRemotely(BOOL bLocal) const {
  auto* pProjekt = dynamic_cast<CProjektRT*>(m_pProjekt);
  return !bLocal && pProjekt != nullptr && pProjekt->IsClient();
}

BOOL CObRezepturenBase::GetGroupNames(CStringList& names, BOOL bLocal) {
  if (IsServedRemotely(bLocal)) return FALSE;
  return CRGM_GroupAccess(m_pProjekt).GetGroupNames(names);
}

CObRezepturenPtr CObRezepturenBase::CreateGroup(const CString& name, BOOL bLocal) {
  if (name.IsEmpty()) {
    MessageBeep(0);
    return nullptr;
  }
  if (IsServedRemotely(bLocal)) return nullptr;
  CObRezepturenPtr pGroup(new CObRezepturen(m_pProjekt, name));
  if (!CRGM_GroupAccess(m_pProjekt).CreateGroup(*pGroup)) return nullptr;
  pGroup->SetParentCollection(this);
  return pGroup;
}

BOOL CObRezepturenBase::SaveGroup(CObRezepturen& group, BOOL bLocal, BOOL bShowProgress) {
  group.SetModified(FALSE);
  if (IsServedRemotely(bLocal)) return FALSE;
  return group.StoreGroup(bShowProgress, bLocal);
}

BOOL CObRezepturenBase::SaveGroupAs(CObRezepturen& group, const CString& newName, BOOL bLocal) {
  if (newName.IsEmpty()) {
    MessageBeep(0);
    return FALSE;
  }
  if (LoadGroup(newName, bLocal)) return FALSE;
  group.LoadAllRecipes(TRUE, !bLocal, bLocal);
  group.SetName(newName);
  return SaveGroup(group, bLocal, !bLocal);
}

BOOL CObRezepturenBase::RenameGroup(const CString& oldName, const CString& newName, BOOL bLocal) {
  if (newName.IsEmpty()) {
    MessageBeep(0);
    return FALSE;
  }
  if (IsServedRemotely(bLocal)) return FALSE;
  return CRGM_GroupAccess(m_pProjekt).RenameGroup(oldName, newName);
}

BOOL CObRezepturenBase::DeleteGroup(const CString& name, BOOL bLocal) {
  if (IsServedRemotely(bLocal)) return FALSE;
  return CRGM_GroupAccess(m_pProjekt).DeleteGroup(name);
}

CObRezepturenPtr CObRezepturenBase::LoadGroup(const CString& name, BOOL bLocal) {
  if (name.IsEmpty() || IsServedRemotely(bLocal)) return nullptr;
  CObRezepturenPtr pGroup(new CObRezepturen(m_pProjekt, name));
  if (!pGroup->LoadGroupData(bLocal)) return nullptr;
  pGroup->SetParentCollection(this);
  return pGroup;
}

LONG CObRezepturenBase::NewRecipeNumber() {
  if (m_nRecipeNumber < 0) m_nRecipeNumber = static_cast<LONG>(CRGM_RecipeAccess(m_pProjekt).GetHighestRecipeNumber());
  return ++m_nRecipeNumber;
}

void CObRezepturenBase::RaiseRecipeNumber(LONG nNumber) {
  if (m_nRecipeNumber < nNumber) m_nRecipeNumber = nNumber;
}

BOOL CObRezepturenBase::StepGroupName(const CString& current, CString& out, int nStep) {
  CStringList names;
  if (!GetGroupNames(names, FALSE) || names.IsEmpty()) return FALSE;
  POSITION pos = names.Find(current);
  if (pos == nullptr) return FALSE;
  if (nStep > 0)
    names.GetNext(pos);
  else
    names.GetPrev(pos);
  if (pos == nullptr) return FALSE;
  const CString& neighbour = names.GetAt(pos);
  if (neighbour.IsEmpty() || neighbour == current) return FALSE;
  out = neighbour;
  return TRUE;
}

BOOL CObRezepturenBase::EndGroupName(const CString& current, CString& out, bool bFirst) {
  CStringList names;
  if (!GetGroupNames(names, FALSE) || names.IsEmpty()) return FALSE;
  const CString& end = bFirst ? names.GetHead() : names.GetTail();
  if (end.IsEmpty() || end == current) return FALSE;
  out = end;
  return TRUE;
}

BOOL CObRezepturenBase::GetFirstGroupName(const CString& current, CString& out) {
  return EndGroupName(current, out, true);
}

BOOL CObRezepturenBase::GetLastGroupName(const CString& current, CString& out) {
  return EndGroupName(current, out, false);
}

BOOL CObRezepturenBase::GetNextGroupName(const CString& current, CString& out) { return StepGroupName(current, out, 1); }

BOOL CObRezepturenBase::GetPrevGroupName(const CString& current, CString& out) {
  return StepGroupName(current, out, -1);
}
