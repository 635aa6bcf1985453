/*
 * Serves the collection of recipe groups: creates, loads, saves, renames and deletes them and
 * steps through their names. ServedBy decides the path of each operation. On a network client a
 * call with bLocal FALSE goes through Ask to the server and returns its answer; otherwise the work
 * is done here through CRGM_GroupAccess or the group itself, and changes are first passed on with
 * Forward. Groups are handed out as owning pointers with this collection set as their parent. The
 * name navigation and the automation methods build on GetGroupNames and these operations, with
 * bLocal FALSE.
 */
#include "vynor/RGM/ObRezepturenBase.h"

#include "vynor/Projekt/ProjektRT.h"
#include "vynor/RGM/RGM_FileStores.h"
#include "vynor/RGM/RGM_NetRequests.h"
#include "vynor/RGM/RGM_Records.h"

IMPLEMENT_DYNAMIC(CObRezepturenBase, QV_VBABaseCmdTarget)

BEGIN_DISPATCH_MAP_IID(CObRezepturenBase, QV_VBABaseCmdTarget, IID_IRGMRecipeGroups)
  DISP_PROPERTY_EX_ID(CObRezepturenBase, "Parent", DISPID_RGMGROUPS_PARENT, DispParent, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CObRezepturenBase, "Count", DISPID_RGMGROUPS_COUNT, DispCount, SetNotSupported, VT_I4)
  DISP_FUNCTION_ID(CObRezepturenBase, "Item", DISPID_RGMGROUPS_ITEM, DispItem, VT_DISPATCH, VTS_VARIANT)
  DISP_FUNCTION_ID(CObRezepturenBase, "CreateGroup", DISPID_RGMGROUPS_CREATEGROUP, DispCreateGroup, VT_DISPATCH,
                   VTS_BSTR)
  DISP_FUNCTION_ID(CObRezepturenBase, "DeleteGroup", DISPID_RGMGROUPS_DELETEGROUP, DispDeleteGroup, VT_BOOL, VTS_BSTR)
  DISP_FUNCTION_ID(CObRezepturenBase, "RenameGroup", DISPID_RGMGROUPS_RENAMEGROUP, DispRenameGroup, VT_BOOL,
                   VTS_BSTR VTS_BSTR)
  DISP_FUNCTION_ID(CObRezepturenBase, "Export", DISPID_RGMGROUPS_EXPORT, DispFile, VT_I4, VTS_BSTR)
  DISP_FUNCTION_ID(CObRezepturenBase, "Import", DISPID_RGMGROUPS_IMPORT, DispFile, VT_I4, VTS_BSTR)
END_DISPATCH_MAP_IID()

CObRezepturenBase::CObRezepturenBase(CProjekt* pProjekt)
    : m_pProjekt(pProjekt), m_pWait(std::make_unique<CRGM_AnswerWait>(CRGM_AnswerWait::kCollection)) {
  InitAutomation(0, nullptr);
}

// Defined here, where CRGM_AnswerWait is a complete type, because the unique_ptr m_pWait needs
// that to delete it.
CObRezepturenBase::~CObRezepturenBase() = default;

// A null result means "do the work here". That is the case for a local call, for a project that is
// no CProjektRT (the cast then gives null, as it does for a null m_pProjekt) and for a run-time
// project that is not the client side.
CProjektRT* CObRezepturenBase::ServedBy(BOOL bLocal) const {
  auto* pProjekt = dynamic_cast<CProjektRT*>(m_pProjekt);
  return !bLocal && pProjekt != nullptr && pProjekt->IsNetClientSide() ? pProjekt : nullptr;
}

// The answer's LONG is returned as it is, and callers pass it on as BOOL, so a nonzero result
// counts as success.
LONG CObRezepturenBase::Ask(CProjektRT& server, SHORT nKind, CObject* pPayload, const CString& param1,
                            const CString& param2, const CRGM_AnswerWait::Use& use) {
  CNetRequest_ObRezepturenBase request(m_pProjekt, nKind, pPayload, param1, param2);
  return m_pWait->SendRequestAndWait(server, request, nKind, use);
}

// Returns nothing, so callers go on with their own local work whatever becomes of the forwarded
// request.
void CObRezepturenBase::Forward(SHORT nKind, CObject* pPayload, const CString& param1, const CString& param2) {
  CNetRequest_ObRezepturenBase request(m_pProjekt, nKind, pPayload, param1, param2);
  RGM_ForwardToPartner(m_pProjekt, request);
}

// Returns null when the server reports 0 or answers with an object that is no CObRezepturen; both
// cases look the same to the caller.
CObRezepturenPtr CObRezepturenBase::AskForGroup(CProjektRT& server, SHORT nKind, const CString& name) {
  CObRezepturenPtr pGroup;
  Ask(server, nKind, nullptr, name, CString(), [this, &pGroup](LONG nResult, CObject*& pAnswer) {
    if (nResult == 0 || dynamic_cast<CObRezepturen*>(pAnswer) == nullptr) return;
    pGroup.reset(static_cast<CObRezepturen*>(pAnswer));
    // pGroup owns the object from here on, so the reference is cleared to keep the other side from
    // holding it too.
    pAnswer = nullptr;
    pGroup->SetParentCollection(this);
  });
  return pGroup;
}

// Names are appended, so the caller passes an empty list. On the server path the answer's list is
// read inside the callback and its strings are copied into names.
BOOL CObRezepturenBase::GetGroupNames(CStringList& names, BOOL bLocal) {
  if (CProjektRT* pServer = ServedBy(bLocal)) {
    return Ask(*pServer, RGM_REQ_GROUP_NAMES, nullptr, CString(), CString(), [&names](LONG nResult, CObject*& pAnswer) {
      const auto* pList = nResult != 0 ? dynamic_cast<const CStringList*>(pAnswer) : nullptr;
      for (POSITION pos = pList != nullptr ? pList->GetHeadPosition() : nullptr; pos != nullptr;)
        names.AddTail(pList->GetNext(pos));
    });
  }
  return CRGM_GroupAccess(m_pProjekt).GetGroupNames(names);
}

// An empty name beeps and gives null before anything is sent. The parent is set once the group has
// been created, so a failed creation just drops the new object.
CObRezepturenPtr CObRezepturenBase::CreateGroup(const CString& name, BOOL bLocal) {
  if (name.IsEmpty()) {
    MessageBeep(0);
    return nullptr;
  }
  if (CProjektRT* pServer = ServedBy(bLocal))
    return AskForGroup(*pServer, RGM_REQ_CREATE_GROUP, name);
  Forward(RGM_REQ_CREATE_GROUP, nullptr, name, CString());
  CObRezepturenPtr pGroup(new CObRezepturen(m_pProjekt, name));
  if (!CRGM_GroupAccess(m_pProjekt).CreateGroup(*pGroup)) return nullptr;
  pGroup->SetParentCollection(this);
  return pGroup;
}

// The modified flag is cleared before the group is passed on as payload or stored, so this happens
// on both paths.
BOOL CObRezepturenBase::SaveGroup(CObRezepturen& group, BOOL bLocal, BOOL bShowProgress) {
  group.SetModified(FALSE);
  if (CProjektRT* pServer = ServedBy(bLocal)) return Ask(*pServer, RGM_REQ_SAVE_GROUP, &group, CString(), CString());
  Forward(RGM_REQ_SAVE_GROUP, &group, CString(), CString());
  return group.StoreGroup(bShowProgress, bLocal);
}

// No copy is made: the passed group itself takes the new name. Its recipes are loaded while it
// still has the old name, and then the whole group is saved under the new one.
BOOL CObRezepturenBase::SaveGroupAs(CObRezepturen& group, const CString& newName, BOOL bLocal) {
  if (newName.IsEmpty()) {
    MessageBeep(0);
    return FALSE;
  }
  // Loading serves as the test for an existing name; the loaded group is a temporary and is
  // destroyed at the end of this condition.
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
  if (CProjektRT* pServer = ServedBy(bLocal)) return Ask(*pServer, RGM_REQ_RENAME_GROUP, nullptr, oldName, newName);
  Forward(RGM_REQ_RENAME_GROUP, nullptr, oldName, newName);
  return CRGM_GroupAccess(m_pProjekt).RenameGroup(oldName, newName);
}

BOOL CObRezepturenBase::DeleteGroup(const CString& name, BOOL bLocal) {
  if (CProjektRT* pServer = ServedBy(bLocal)) return Ask(*pServer, RGM_REQ_DELETE_GROUP, nullptr, name, CString());
  Forward(RGM_REQ_DELETE_GROUP, nullptr, name, CString());
  return CRGM_GroupAccess(m_pProjekt).DeleteGroup(name);
}

// An empty name gives null without a beep. Loading changes no stored data, so nothing is
// forwarded.
CObRezepturenPtr CObRezepturenBase::LoadGroup(const CString& name, BOOL bLocal) {
  if (name.IsEmpty()) return nullptr;
  if (CProjektRT* pServer = ServedBy(bLocal))
    return AskForGroup(*pServer, RGM_REQ_LOAD_GROUP, name);
  CObRezepturenPtr pGroup(new CObRezepturen(m_pProjekt, name));
  if (!pGroup->LoadGroupData(bLocal)) return nullptr;
  pGroup->SetParentCollection(this);
  return pGroup;
}

// A negative counter means that the highest stored number has not been read yet. With 12 as the
// highest, the first call reads it and returns 13, and the next returns 14 from memory.
LONG CObRezepturenBase::NewRecipeNumber() {
  if (m_nRecipeNumber < 0) m_nRecipeNumber = static_cast<LONG>(CRGM_RecipeAccess(m_pProjekt).GetHighestRecipeNumber());
  return ++m_nRecipeNumber;
}

// Moves the counter upwards and ignores smaller numbers: at 14, a raise to 20 makes the next new
// number 21, while a raise to 5 changes nothing.
void CObRezepturenBase::RaiseRecipeNumber(LONG nNumber) {
  if (m_nRecipeNumber < nNumber) m_nRecipeNumber = nNumber;
}

// Only the sign of nStep counts, and there is no wrap-around. With the names A, B, C, a step of 1
// from B gives C, while from C the position becomes null and the result is FALSE. On FALSE, out
// keeps its value.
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

// FALSE also means that current is already at that end, so a caller can tell that there is nowhere
// to move.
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

// ---- Automation ("IRGMRecipeGroups") ----

LONG CObRezepturenBase::DispCount() {
  CStringList names;
  return GetGroupNames(names, FALSE) ? static_cast<LONG>(names.GetCount()) : 0;
}

// Each call loads a fresh group. release() gives up the ownership and GetIDispatch(FALSE) adds no
// reference, so the object's first reference passes to the automation caller, whose Release ends
// its life.
LPDISPATCH CObRezepturenBase::DispItem(const VARIANT& posOrName) {
  CStringList names;
  CString name;
  if (!GetGroupNames(names, FALSE) || !rgm::NameFromVariant(posOrName, names, name)) return nullptr;
  CObRezepturenPtr pGroup = LoadGroup(name, FALSE);
  return pGroup ? pGroup.release()->GetIDispatch(FALSE) : nullptr;
}

// Looks for the name first, because CreateGroup itself checks just for an empty one.
LPDISPATCH CObRezepturenBase::DispCreateGroup(LPCTSTR pszName) {
  const CString name = rgm::TextArgument(pszName);
  CStringList names;
  GetGroupNames(names, FALSE);
  if (names.Find(name) != nullptr) return nullptr;
  CObRezepturenPtr pGroup = CreateGroup(name, FALSE);
  return pGroup ? pGroup.release()->GetIDispatch(FALSE) : nullptr;
}

// A name that is not in the list returns FALSE here, before any request is sent or forwarded.
BOOL CObRezepturenBase::DispDeleteGroup(LPCTSTR pszName) {
  const CString name = rgm::TextArgument(pszName);
  CStringList names;
  return GetGroupNames(names, FALSE) && names.Find(name) != nullptr && DeleteGroup(name, FALSE);
}

BOOL CObRezepturenBase::DispRenameGroup(LPCTSTR pszOldName, LPCTSTR pszNewName) {
  return RenameGroup(rgm::TextArgument(pszOldName), rgm::TextArgument(pszNewName), FALSE);
}
