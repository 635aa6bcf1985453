/*
 * Keeps a project's tree of equipment models and nested equipment groups, and shows it to the
 * property system. Trees come from XML, where each element supplies a name and a GUID before its
 * children are loaded, or from the add handlers, which create nodes with a new GUID and a free
 * default name. Models and groups share the same child list code, so searching, moving, copying
 * and loading recurse through one implementation. Nodes are looked up by the text of their GUID,
 * and a group's readable path is built by walking up its parents to the model. The modified flag
 * is kept by the project's manager, to which the nodes forward their changes.
 */
#include "vynor/Projekt/SystemModel.h"

#include <tinyxml.h>

#include "qvtools/QV_ErrorLog.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Prop/PropServices.h"

IMPLEMENT_DYNAMIC(CSystemModelGroupList, CObject)
IMPLEMENT_DYNAMIC(CSystemModelNode, CSystemModelGroupList)
IMPLEMENT_DYNAMIC(CSystemModel, CSystemModelNode)
IMPLEMENT_DYNAMIC(CSystemModelGroup, CSystemModelNode)
IMPLEMENT_DYNAMIC(CSystemModelManager, CObject)
IMPLEMENT_DYNAMIC(CGroupEntryProp, CObject)

CPropStatic CSystemModel::m_cStatic(u"CSystemModel");
CPropStatic CSystemModelGroup::m_cStatic(u"CSystemModelGroup");
CPropStatic CSystemModelManager::m_cStatic(u"CSystemModelManager");
CPropStatic CGroupEntryProp::m_cStatic(u"CGroupEntryProp");

namespace {

// "Equipment model %d" and "Equipment group %d".
constexpr UINT IDS_SYSTEMMODEL_NAME = 8581;
constexpr UINT IDS_SYSTEMMODELGROUP_NAME = 8582;
// Bounds the search for a free default name; when all 1000 numbers are taken, UniqueName returns
// an empty string.
constexpr int kMaxDefaultNames = 1000;

// Property ids.
constexpr DWORD PROPID_MODEL_GENERAL = 25734;
constexpr DWORD PROPID_MODEL_NAME = 25736;
constexpr DWORD PROPID_MODEL_GUID = 25526;
constexpr DWORD PROPID_GROUP_GENERAL = 25735;
constexpr DWORD PROPID_GROUP_NAME = 25737;
constexpr DWORD PROPID_MODULES = 25524;
constexpr DWORD PROPID_ENTRY_PROJECT = 25518;
constexpr DWORD PROPID_ENTRY_MODULE = 25519;
constexpr DWORD PROPID_ENTRY_NAME = 25520;
// Models and groups use the same id for their list of child groups.
constexpr DWORD PROPID_SYSTEMMODELGROUP = 25521;

// Tries the numbers from 1 upwards and returns the first name the callback does not know. With
// numbers 1 and 3 in use the result carries 2, so gaps left by deleted nodes are filled again.
CString UniqueName(UINT nFormatId, const std::function<bool(const CString&)>& taken) {
  for (int n = 1; n <= kMaxDefaultNames; ++n) {
    CString strName;
    strName.Format(nFormatId, n);
    if (!taken(strName)) return strName;
  }
  return CString();
}

template <class T>
T* ElementAt(const CList<T*, T*>& list, INT_PTR nIndex) {
  // FindIndex counts from the head and returns null past the end, so together with the test for a
  // negative index each index outside the list gives nullptr.
  POSITION pos = nIndex >= 0 ? list.FindIndex(nIndex) : nullptr;
  return pos ? list.GetAt(pos) : nullptr;
}

// A list property's node: the number of nodes for a negative index, else the node there.
template <class T>
void ListNode(const CList<T*, T*>& list, LONG nIndex, DWORD& dwState, CPropBase*& pSub) {
  pSub = nullptr;
  if (nIndex < 0) {
    dwState = static_cast<DWORD>(list.GetCount());
    return;
  }
  dwState = 0;
  pSub = ElementAt(list, nIndex);
}

CString ElementText(const TiXmlElement* pElement) {
  // TinyXML returns null for an element without text, for example an empty Name element; that
  // becomes an empty string here.
  const char* pszText = pElement->GetText();
  return pszText ? CString(CStringA(pszText)) : CString();
}

// Name and identity of a model or group element: "Name", then a later sibling "GUID".
// False when either is missing; a GUID that does not parse leaves the nil GUID.
bool ReadNode(TiXmlElement* pElement, CString& strName, CGuid& identity) {
  TiXmlElement* pName = pElement->FirstChildElement("Name");
  if (pName == nullptr) return false;
  // The search starts behind Name, so a GUID element that stands before it is not found and the
  // whole node is rejected.
  TiXmlElement* pGuid = pName->NextSiblingElement("GUID");
  if (pGuid == nullptr) return false;
  strName = ElementText(pName);
  identity.SetFromString(ElementText(pGuid));
  return true;
}

CGuid NewIdentity() {
  CGuid identity;
  identity.CreateNew();
  return identity;
}

}  // namespace

// ---- CSystemModelGroupList ----

CSystemModelGroup* CSystemModelGroupList::GetAt(INT_PTR nIndex) const { return ElementAt(m_groups, nIndex); }

// Looks at the direct children only and compares case-sensitively. Groups in different branches
// may therefore carry the same name.
CSystemModelGroup* CSystemModelGroupList::FindByName(const CString& strName) const {
  for (POSITION pos = m_groups.GetHeadPosition(); pos != nullptr;) {
    CSystemModelGroup* pGroup = m_groups.GetNext(pos);
    if (pGroup->GetName() == strName) return pGroup;
  }
  return nullptr;
}

// Searches depth first: a child is compared before its own subtree, and that subtree before the
// next sibling. The first match wins. Without bDeep just the direct children are compared.
CSystemModelGroup* CSystemModelGroupList::FindByGuid(const CGuid& identity, bool bDeep) const {
  for (POSITION pos = m_groups.GetHeadPosition(); pos != nullptr;) {
    CSystemModelGroup* pGroup = m_groups.GetNext(pos);
    if (pGroup->GetIdentity().GetText() == identity.GetText()) return pGroup;
    if (bDeep)
      if (CSystemModelGroup* pFound = pGroup->FindByGuid(identity, true)) return pFound;
  }
  return nullptr;
}

bool CSystemModelGroupList::Contains(const CSystemModelGroup* pGroup) const {
  // The list stores non-const pointers, so the cast is needed for the lookup; the group is
  // compared by address and not changed.
  return m_groups.Find(const_cast<CSystemModelGroup*>(pGroup)) != nullptr;
}

// Compares addresses through the whole subtree, so a copy with the same name does not count as
// contained. The list's own group is not among the candidates, because the search begins with the
// children.
bool CSystemModelGroupList::ContainsDeep(const CSystemModelGroup* pGroup) const {
  for (POSITION pos = m_groups.GetHeadPosition(); pos != nullptr;) {
    const CSystemModelGroup* pChild = m_groups.GetNext(pos);
    if (pChild == pGroup || pChild->ContainsDeep(pGroup)) return true;
  }
  return false;
}

CSystemModelGroup* CSystemModelGroupList::GetNextOf(const CSystemModelGroup* pGroup) const {
  POSITION pos = m_groups.Find(const_cast<CSystemModelGroup*>(pGroup));
  if (pos == nullptr) return nullptr;
  // GetNext moves pos on and sets it to null at the tail, so the last group has no successor and
  // the result is nullptr.
  m_groups.GetNext(pos);
  return pos ? m_groups.GetAt(pos) : nullptr;
}

CSystemModelGroup* CSystemModelGroupList::GetPrevOf(const CSystemModelGroup* pGroup) const {
  POSITION pos = m_groups.Find(const_cast<CSystemModelGroup*>(pGroup));
  if (pos == nullptr) return nullptr;
  // Stepping back from the head sets pos to null, which gives nullptr for the first group.
  m_groups.GetPrev(pos);
  return pos ? m_groups.GetAt(pos) : nullptr;
}

// Places the group before pSibling, or one place forward when pSibling is null. In the list A, B,
// C, moving C gives A, C, B, and moving C with sibling A gives C, A, B. Moving A without a sibling
// leaves the order as it is and still returns true.
bool CSystemModelGroupList::MoveUp(CSystemModelGroup* pGroup, CSystemModelGroup* pSibling) {
  // Everything is checked before the group is detached, so a refused move leaves the list
  // unchanged. Both groups must be direct children of this list.
  if (!Contains(pGroup) || pSibling == pGroup || (pSibling != nullptr && !Contains(pSibling))) return false;
  // The neighbour has to be looked up before Detach, because afterwards the group has no position
  // in the list.
  if (pSibling == nullptr) pSibling = GetPrevOf(pGroup);
  Detach(pGroup);
  if (pSibling == nullptr)
    m_groups.AddHead(pGroup);
  else
    m_groups.InsertBefore(m_groups.Find(pSibling), pGroup);
  return true;
}

// Mirror of MoveUp: the group goes behind pSibling, or one place back when it is null. In A, B, C,
// moving A gives B, A, C, and moving A with sibling C gives B, C, A. The last group stays last.
bool CSystemModelGroupList::MoveDown(CSystemModelGroup* pGroup, CSystemModelGroup* pSibling) {
  if (!Contains(pGroup) || pSibling == pGroup || (pSibling != nullptr && !Contains(pSibling))) return false;
  if (pSibling == nullptr) pSibling = GetNextOf(pGroup);
  Detach(pGroup);
  if (pSibling == nullptr)
    m_groups.AddTail(pGroup);
  else
    m_groups.InsertAfter(m_groups.Find(pSibling), pGroup);
  return true;
}

// Takes the group out without deleting it, so the caller owns it from then on. The group's parent
// and model pointers are not touched here.
bool CSystemModelGroupList::Detach(CSystemModelGroup* pGroup) {
  POSITION pos = m_groups.Find(pGroup);
  if (pos == nullptr) return false;
  m_groups.RemoveAt(pos);
  return true;
}

// Deletes the group only if it is a direct child of this list; on false it still exists and
// belongs to whoever held it before. After true the pointer must not be used again.
bool CSystemModelGroupList::RemoveAndDelete(CSystemModelGroup* pGroup) {
  if (!Detach(pGroup)) return false;
  delete pGroup;
  return true;
}

// Free means unused among the direct children of this list, so each parent numbers its groups from
// 1 on its own.
CString CSystemModelGroupList::MakeUniqueName() const {
  return UniqueName(IDS_SYSTEMMODELGROUP_NAME, [this](const CString& strName) { return ContainsName(strName); });
}

void CSystemModelGroupList::DeleteGroups() {
  while (!m_groups.IsEmpty()) delete m_groups.RemoveHead();
}

void CSystemModelGroupList::LoadGroupFromXml(TiXmlElement* pElement, CSystemModel* pModel, CSystemModelGroup* pParent) {
  // The level is counted from the top of the existing tree: 1 without a parent, 2 below a
  // top-level group. The depth limit thus covers the whole tree and not just the newly loaded
  // part.
  int nLevel = 1;
  for (const CSystemModelGroup* pGroup = pParent; pGroup != nullptr; pGroup = pGroup->GetParent()) ++nLevel;
  XmlLoad load;
  LoadGroupLevel(pElement, pModel, pParent, nLevel, load);
}

void CSystemModelGroupList::LoadGroupLevel(TiXmlElement* pElement, CSystemModel* pModel, CSystemModelGroup* pParent,
                                           int nLevel, XmlLoad& load) {
  if (pElement == nullptr) return;
  // Bounds the recursion, which otherwise goes as deep as the XML is nested. An element beyond the
  // limit is skipped with everything below it, while shallower elements go on loading.
  if (nLevel > SYSTEMMODEL_MAX_XML_LEVEL) {
    if (!load.bDepthReported)
      qv_ErrorLog(u"SystemModel", __LINE__, u"Equipment groups nested deeper than 64 levels were skipped");
    // The load object is shared by the whole recursion, so the message is logged once and not for
    // each skipped element.
    load.bDepthReported = true;
    return;
  }
  CString strName;
  CGuid identity;
  // An element without Name or GUID is dropped together with its child groups.
  if (!ReadNode(pElement, strName, identity)) return;
  auto* pGroup = new CSystemModelGroup(pModel ? pModel->GetProjekt() : nullptr, identity, strName, pModel, pParent);
  // The group joins the list before its children are loaded, so the list already owns it while the
  // recursion runs.
  AddTail(pGroup);
  if (TiXmlElement* pChildren = pElement->FirstChildElement("ChildGroups")) {
    // Each child element is treated as a group whatever its tag is called. The new group is both
    // the list that receives the child and the child's parent.
    for (TiXmlElement* pChild = pChildren->FirstChildElement(); pChild != nullptr; pChild = pChild->NextSiblingElement())
      pGroup->LoadGroupLevel(pChild, pModel, pGroup, nLevel + 1, load);
  }
}

// Appends deep copies of the source groups to this list and keeps what it already holds. Names are
// taken over, but each copy gets a new GUID, so links that name the original do not also match the
// copy.
void CSystemModelGroupList::CopyGroups(const CSystemModelGroupList& source, CSystemModel* pModel,
                                       CSystemModelGroup* pParent) {
  for (POSITION pos = source.GetHeadPosition(); pos != nullptr;) {
    const CSystemModelGroup* pSource = source.GetNext(pos);
    auto* pCopy = new CSystemModelGroup(pModel ? pModel->GetProjekt() : nullptr, NewIdentity(), pSource->GetName(),
                                        pModel, pParent);
    pCopy->CopyGroups(*pSource, pModel, pCopy);
    AddTail(pCopy);
  }
}

void CSystemModelGroupList::GetGroupNode(LONG nIndex, DWORD& dwState, CPropBase*& pSub) const {
  ListNode(m_groups, nIndex, dwState, pSub);
}

// Creates the group but does not report a change; AddGroupBelow does that for additions from the
// property system.
CSystemModelGroup* CSystemModelGroupList::AddNewGroup(CSystemModel* pModel, CSystemModelGroup* pParent) {
  auto* pGroup =
      new CSystemModelGroup(pModel ? pModel->GetProjekt() : nullptr, NewIdentity(), MakeUniqueName(), pModel, pParent);
  AddTail(pGroup);
  return pGroup;
}

// ---- CSystemModelNode ----

CSystemModelNode::CSystemModelNode(CProjekt* pProjekt, const CGuid& identity, const CString& strName)
    : m_projekt(pProjekt), m_strName(strName) {
  m_identity.SetGuid(identity.GetGuid());
}

tagPropError CSystemModelNode::SetNameProp(const CString& strName, int) {
  if (strName != m_strName) m_strName = strName;
  return PROP_OK;
}

// A node has no modified flag of its own here. If the project has no manager, the call has no
// effect.
void CSystemModelNode::SetModified(bool bModified) {
  CProjekt* pProjekt = GetProjekt();
  if (CSystemModelManager* pManager = GetPropServices(pProjekt)->GetSystemModelManager(pProjekt))
    pManager->SetModified(bModified);
}

tagPropError CSystemModelNode::AddGroupBelow(CSystemModel* pModel, CSystemModelGroup* pParent, DWORD& dwState,
                                             CPropBase*& pSub) {
  // The list owns the new group; pSub just hands it to the property system.
  pSub = AddNewGroup(pModel, pParent);
  SetModified(true);
  dwState = 0;
  return PROP_OK;
}

// ---- CSystemModel ----

void CSystemModel::LoadGroupsFromXml(TiXmlElement* pGroups) {
  // One load object serves all top-level groups, so too deep nesting is logged once per model. The
  // groups start at level 1 without a parent.
  XmlLoad load;
  for (TiXmlElement* pGroup = pGroups->FirstChildElement(); pGroup != nullptr; pGroup = pGroup->NextSiblingElement())
    LoadGroupLevel(pGroup, this, nullptr, 1, load);
}

void CSystemModel::InitPropEntries(CPropStatic* pInfo, int) {
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(u"GRP_General", PROPID_MODEL_GENERAL, PROP_NO_GROUP, 0x1));
  CPropEntryBase* pName = pInfo->AddEntry(new CPropEntryVT_BSTR(&CSystemModel::GetNameProp, &CSystemModel::SetNameProp,
                                                                u"Name", PROPID_MODEL_NAME, PROPID_MODEL_GENERAL, 0x103));
  // The getter answers both for the number of child groups and for a single one, depending on the
  // index, and the second handler creates a new group.
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&CSystemModel::GetGroupsProp, &CSystemModel::AddGroupProp,
                                          u"SystemModelGroup", PROPID_SYSTEMMODELGROUP, PROP_NO_GROUP, 0x2));
  // No setter is given, so the GUID can be read but not changed through this entry.
  pInfo->AddEntry(
      new CPropEntryVT_BSTR(&CSystemModel::GetGuidProp, nullptr, u"Guid", PROPID_MODEL_GUID, PROP_NO_GROUP, 0x2));
  pInfo->SetCurrentEntry(pName);
  pInfo->CompleteEntries();
}

// ---- CSystemModelGroup ----

CString CSystemModelGroup::GetFullName() const {
  // Recurses up to the top-level group, which takes the model's name as prefix: group B below
  // group A in model M gives "M.A.B". Without parent and model the prefix is empty and the name
  // starts with a dot.
  CString strPrefix = m_pParent ? m_pParent->GetFullName() : (m_pModel ? m_pModel->GetName() : CString());
  return strPrefix + u"." + GetName();
}

void CSystemModelGroup::InitPropEntries(CPropStatic* pInfo, int) {
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(u"GRP_General", PROPID_GROUP_GENERAL, PROP_NO_GROUP, 0x1));
  CPropEntryBase* pName =
      pInfo->AddEntry(new CPropEntryVT_BSTR(&CSystemModelGroup::GetNameProp, &CSystemModelGroup::SetNameProp, u"Name",
                                            PROPID_GROUP_NAME, PROPID_GROUP_GENERAL, 0x103));
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&CSystemModelGroup::GetGroupsProp, &CSystemModelGroup::AddGroupProp,
                                          u"SystemModelGroup", PROPID_SYSTEMMODELGROUP, PROP_NO_GROUP, 0x2));
  pInfo->SetCurrentEntry(pName);
  pInfo->CompleteEntries();
}

// ---- CSystemModelList, CSystemModelManager ----

CSystemModelList::~CSystemModelList() {
  while (!m_models.IsEmpty()) delete m_models.RemoveHead();
}

// An element without Name or GUID adds no model. The Groups element is optional; without it the
// model stays in the list with no groups.
void CSystemModelManager::LoadModelFromXml(TiXmlElement* pElement) {
  if (pElement == nullptr) return;
  CString strName;
  CGuid identity;
  if (!ReadNode(pElement, strName, identity)) return;
  auto* pModel = new CSystemModel(GetProjekt(), identity, strName);
  m_models.AddTail(pModel);
  if (TiXmlElement* pGroups = pElement->FirstChildElement("Groups")) pModel->LoadGroupsFromXml(pGroups);
}

// Returns the name for a model and the dotted full name for a group. The path is emptied first, so
// a null or unknown GUID gives an empty string.
void CSystemModelManager::GetGroupPath(const CGuid* pIdentity, CString& strPath) const {
  strPath.Empty();
  if (pIdentity == nullptr) return;
  for (POSITION pos = m_models.GetHeadPosition(); pos != nullptr;) {
    const CSystemModel* pModel = m_models.GetNext(pos);
    if (pModel->GetIdentity().GetText() == pIdentity->GetText()) {
      strPath = pModel->GetName();
      return;
    }
    // The model itself was compared above, because the deep search covers its groups and not the
    // model.
    if (const CSystemModelGroup* pGroup = pModel->FindByGuid(*pIdentity, true)) {
      strPath = pGroup->GetFullName();
      return;
    }
  }
}

void CSystemModelManager::DeleteAllModels() {
  while (!m_models.IsEmpty()) delete m_models.RemoveHead();
}

// The model is only taken out of the list, so the caller has to keep or delete it.
bool CSystemModelManager::RemoveModel(CSystemModel* pModel) {
  POSITION pos = m_models.Find(pModel);
  if (pos == nullptr) return false;
  m_models.RemoveAt(pos);
  return true;
}

// A model that is not in the list is not deleted, and the result is false.
bool CSystemModelManager::RemoveAndDeleteModel(CSystemModel* pModel) {
  if (!RemoveModel(pModel)) return false;
  delete pModel;
  return true;
}

// Compares with the names of the models alone; group names do not count.
CString CSystemModelManager::MakeUniqueName() const {
  return UniqueName(IDS_SYSTEMMODEL_NAME, [this](const CString& strName) {
    for (POSITION pos = m_models.GetHeadPosition(); pos != nullptr;)
      if (m_models.GetNext(pos)->GetName() == strName) return true;
    return false;
  });
}

CSystemModel* CSystemModelManager::GetModel(INT_PTR nIndex) const { return ElementAt(m_models, nIndex); }

void CSystemModelManager::GetModelsProp(LONG nIndex, DWORD& dwState, CPropBase*& pSub, CPropParam*) {
  ListNode(m_models, nIndex, dwState, pSub);
}

// The index is ignored and the new model always goes to the end of the list, which owns it.
tagPropError CSystemModelManager::AddModelProp(LONG, DWORD& dwState, CPropBase*& pSub) {
  auto* pModel = new CSystemModel(GetProjekt(), NewIdentity(), MakeUniqueName());
  m_models.AddTail(pModel);
  SetModified(true);
  dwState = 0;
  pSub = pModel;
  return PROP_OK;
}

void CSystemModelManager::InitPropEntries(CPropStatic* pInfo, int) {
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&CSystemModelManager::GetModelsProp, &CSystemModelManager::AddModelProp,
                                          u"Modules", PROPID_MODULES, PROP_NO_GROUP, 0x2));
  pInfo->CompleteEntries();
}

// ---- CGroupEntryProp ----

void CGroupEntryProp::GetProjectProp(CString& strText, CPropParam* pParam, int&) {
  // Disables the field in the property view, in line with the entries below, which have no setter.
  // The parameter may be null when just the text is wanted.
  if (pParam != nullptr) pParam->SetEnabled(FALSE);
  CProjekt* pProjekt = m_pEntry ? m_pEntry->GetPropProject() : nullptr;
  strText = pProjekt ? CString(pProjekt->GetName()) : CString();
}

void CGroupEntryProp::GetModuleProp(CString& strText, CPropParam* pParam, int&) {
  if (pParam != nullptr) pParam->SetEnabled(FALSE);
  strText = m_pEntry ? m_pEntry->GetPropModuleName() : CString();
}

void CGroupEntryProp::GetNameProp(CString& strText, CPropParam* pParam, int&) {
  if (pParam != nullptr) pParam->SetEnabled(FALSE);
  strText = m_pEntry ? m_pEntry->GetPropDisplayName() : CString();
}

// Two views are the same when they show the same entry, even if they are separate objects. A null
// pointer or another type fails the cast and gives false.
bool CGroupEntryProp::IsSameAs(const CPropBase* pOther) const {
  auto* pView = dynamic_cast<const CGroupEntryProp*>(pOther);
  return pView != nullptr && pView->m_pEntry == m_pEntry;
}

void CGroupEntryProp::InitPropEntries(CPropStatic* pInfo, int) {
  pInfo->AddEntry(new CPropEntryVT_BSTR(&CGroupEntryProp::GetProjectProp, nullptr, u"Project", PROPID_ENTRY_PROJECT,
                                        PROP_NO_GROUP, 0x110));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&CGroupEntryProp::GetModuleProp, nullptr, u"Module", PROPID_ENTRY_MODULE,
                                        PROP_NO_GROUP, 0x110));
  pInfo->AddEntry(
      new CPropEntryVT_BSTR(&CGroupEntryProp::GetNameProp, nullptr, u"Name", PROPID_ENTRY_NAME, PROP_NO_GROUP, 0x110));
  pInfo->CompleteEntries();
}
