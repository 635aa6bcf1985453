/*
 * Implements the property system: holders describe their properties by entries, and callers read
 * and write them by id, name or number. The entries lie in a CPropStatic that objects can share;
 * it is filled on the first access, which FilledInfo takes care of for all lookups. Declared
 * entries are searched before dynamic ones, which an object can create for a while. Reads and
 * writes from outside go through PropGetEntry and PropSetEntry, which switch the holder to the
 * automation state for the duration of the call. A successful write then notifies the holder and
 * raises its modification count.
 */
#include "vynor/Prop/PropBase.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"

namespace {

// The language text that names a holder in messages; the language texts have none.
constexpr UINT IDS_PROP_HOLDER_NAME = 4767;

// A later entry with the same key replaces the earlier one in that map, though both stay in the
// list. A second key of -1 becomes 0xFFFFFFFF, so all entries with -1 share one slot.
void EnterInMaps(CPropStatic& info, CPropEntryBase* pEntry) {
  info.GetIdMap().SetAt(pEntry->GetId(), pEntry);
  info.GetNameMap().SetAt(pEntry->GetName(), pEntry);
  info.GetSecondKeyMap().SetAt(static_cast<DWORD>(pEntry->GetSecondKey()), pEntry);
}

void DeleteAll(CPropEntryList& entries) {
  while (!entries.IsEmpty()) delete entries.RemoveHead();
}

bool ListHolds(const CPropIdList& ids, DWORD dwId) { return ids.Find(dwId) != nullptr; }

}  // namespace

// ---- CPropStatic ----

CPropStatic::~CPropStatic() {
  // The lists own the entries. The maps only point to them and must not delete anything.
  DeleteAll(m_entries);
  DeleteAll(m_dynEntries);
}

// Takes ownership. The entry is only in the list at first and can be looked up after
// CompleteEntries.
CPropEntryBase* CPropStatic::AddEntry(CPropEntryBase* pEntry) {
  m_entries.AddTail(pEntry);
  return pEntry;
}

void CPropStatic::CompleteEntries() {
  if (m_pCurrentEntry == nullptr && !m_entries.IsEmpty()) m_pCurrentEntry = m_entries.GetHead();
  // Enters the whole list again on each call, so entries added later only need another call.
  for (POSITION pos = m_entries.GetHeadPosition(); pos != nullptr;) EnterInMaps(*this, m_entries.GetNext(pos));
}

void CPropStatic::DeleteEntry(CPropEntryBase* pEntry) {
  if (POSITION pos = m_entries.Find(pEntry)) m_entries.RemoveAt(pos);
  CPropEntryBase* pFound = nullptr;
  // Each map is cleared only if its slot really holds this entry, since another one with the same
  // key may have taken the slot over. The keys are read from the entry, so it has to be deleted
  // last.
  if (m_idMap.Lookup(pEntry->GetId(), pFound) && pFound == pEntry) m_idMap.RemoveKey(pEntry->GetId());
  if (m_nameMap.Lookup(pEntry->GetName(), pFound) && pFound == pEntry) m_nameMap.RemoveKey(pEntry->GetName());
  const DWORD dwSecondKey = static_cast<DWORD>(pEntry->GetSecondKey());
  if (m_secondKeyMap.Lookup(dwSecondKey, pFound) && pFound == pEntry) m_secondKeyMap.RemoveKey(dwSecondKey);
  if (m_pCurrentEntry == pEntry) m_pCurrentEntry = nullptr;
  delete pEntry;
}

void CPropStatic::DeleteDynEntries() {
  DeleteAll(m_dynEntries);
  // The maps still point to the entries just deleted, so they have to be emptied in the same step.
  m_dynIdMap.RemoveAll();
  m_dynNameMap.RemoveAll();
}

// ---- CPropBase ----

const CPropBase::CLinks CPropBase::kNoLinks;

// The extension belongs to the holder. Children and parent do not: only the array of pointers to
// the children goes away with the links.
CPropBase::~CPropBase() {
  if (m_pLinks) delete m_pLinks->pExtension;
}

// Links are created on the first write, so a holder without children, parent or extension does not
// pay for them.
CPropBase::CLinks& CPropBase::MakeLinks() {
  if (!m_pLinks) m_pLinks = std::make_unique<CLinks>();
  return *m_pLinks;
}

// Takes over the count alone; the modified flag, the state and the links stay those of this
// object.
void CPropBase::Assign(const CPropBase* pOther) {
  if (pOther != nullptr && pOther != this) m_dwModCount = pOther->m_dwModCount;
}

void CPropBase::FormatModCount(CString& strText) const {
  strText.Format(u"mod:%u modcnt:%u", static_cast<UINT>(m_bModified), m_dwModCount);
}

// Answers false for a missing GUID, for a holder without a suitable entry and for links that
// cannot be read, so a caller cannot tell these cases from not being in the group.
bool CPropBase::IsInSystemModelGroup(const CGuid* pGuid) {
  if (pGuid == nullptr) return false;
  auto* pEntry = dynamic_cast<CPropEntryZT_AKZ*>(FindPropByName(u"SystemModelGroup"));
  if (pEntry == nullptr) return false;
  CSystemModelGroupLinkList links;
  return pEntry->ReadLinks(this, links) && links.FindByGuid(*pGuid) != nullptr;
}

void CPropBase::SetModified(bool bModified) {
  m_bModified = bModified;
  // Clearing the flag leaves the count as it is. Comparing two counts therefore still shows a
  // change after the flag was reset.
  if (bModified) ++m_dwModCount;
}

CString CPropBase::GetPropDisplayName() {
  CString strName;
  strName.LoadString(IDS_PROP_HOLDER_NAME);
  strName.Remove(u'.');
  return strName;
}

bool CPropBase::GetEntriesByFlags(CPropEntryList& entries, DWORD dwMask, bool bDeclaredOnly) {
  auto append = [&](CPropEntryList* pList) {
    if (pList == nullptr) return;
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
      CPropEntryBase* pEntry = pList->GetNext(pos);
      // One common bit with the mask is enough. Matches are appended, so whatever the caller's
      // list already holds stays in it.
      if (pEntry->GetFlags() & dwMask) entries.AddTail(pEntry);
    }
  };
  append(GetPropList());
  if (!bDeclaredOnly) append(GetDynPropList());
  return true;
}

bool CPropBase::GetEntryMapByFlags(CPropIdMap& entries, DWORD dwMask) {
  CPropIdMap* pMap = GetPropMapA();
  if (pMap == nullptr) return false;
  // Only declared entries are in this map; dynamic ones are not considered here, unlike in
  // GetEntriesByFlags.
  for (const auto* pPair = pMap->PGetFirstAssoc(); pPair != nullptr; pPair = pMap->PGetNextAssoc(pPair))
    if (pPair->value->GetFlags() & dwMask) entries.SetAt(pPair->key, pPair->value);
  return true;
}

INT_PTR CPropBase::GetGroupIds(CPropIdList& ids) {
  if (CPropIdMap* pMap = GetPropMapA()) {
    for (const auto* pPair = pMap->PGetFirstAssoc(); pPair != nullptr; pPair = pMap->PGetNextAssoc(pPair)) {
      const DWORD dwGroup = pPair->value->GetGroup();
      // Adds each group once. The returned count is the length of the whole list, including ids
      // the caller had put in before.
      if (dwGroup != PROP_NO_GROUP && !ListHolds(ids, dwGroup)) ids.AddTail(dwGroup);
    }
  }
  return ids.GetCount();
}

INT_PTR CPropBase::GetGroupMemberIds(DWORD dwGroup, CPropIdList& ids) {
  auto append = [&](CPropEntryList* pList) {
    if (pList == nullptr) return;
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
      CPropEntryBase* pEntry = pList->GetNext(pos);
      // PROP_NO_GROUP works as a wildcard here and gives the ids of all entries, not just of those
      // without a group.
      if (dwGroup == PROP_NO_GROUP || pEntry->GetGroup() == dwGroup) ids.AddTail(pEntry->GetId());
    }
  };
  append(GetPropList());
  append(GetDynPropList());
  return ids.GetCount();
}

INT_PTR CPropBase::GetFlaggedIds(CPropIdList& ids) {
  if (CPropIdMap* pMap = GetPropMapA()) {
    for (const auto* pPair = pMap->PGetFirstAssoc(); pPair != nullptr; pPair = pMap->PGetNextAssoc(pPair))
      if (pPair->value->GetFlags() & 0x100) ids.AddTail(pPair->key);
  }
  return ids.GetCount();
}

void CPropBase::Serialize(CArchive& ar) {
  QV_CVersion version(1, QV_CSerialize::ProjektVersion(ar));
  // The version goes ahead of the count in both directions; the order is part of the stored
  // format. The modified flag is not stored.
  version.Serialize(ar);
  if (ar.IsStoring())
    ar << m_dwModCount;
  else
    ar >> m_dwModCount;
}

// Binds the object to its info only once; later calls with another info change nothing. The result
// tells whether there are entries, so false can also mean that the info is bound but still empty.
bool CPropBase::EnsurePropInfo(CPropStatic* pInfo) {
  if (m_pInfo == nullptr && pInfo != nullptr) {
    m_pInfo = pInfo;
    InitFastAccess(pInfo);
  }
  return m_pInfo != nullptr && !m_pInfo->GetEntries().IsEmpty();
}

// All accessors below come through here. The first object fills the info, and a second one with
// the same info finds the entries and skips InitPropEntries. Without an info the result is null,
// which callers have to check.
CPropStatic* CPropBase::FilledInfo() {
  if (!EnsurePropInfo(GetPropStatic()) && m_pInfo != nullptr) InitPropEntries(m_pInfo, 1);
  return m_pInfo;
}

CPropIdMap* CPropBase::GetPropMapA() {
  CPropStatic* pInfo = FilledInfo();
  return pInfo ? &pInfo->GetIdMap() : nullptr;
}

CPropNameMap* CPropBase::GetPropMapB() {
  CPropStatic* pInfo = FilledInfo();
  return pInfo ? &pInfo->GetNameMap() : nullptr;
}

// Map A is keyed by id, map B by name and this one by the second key.
CPropIdMap* CPropBase::GetPropMapC() {
  CPropStatic* pInfo = FilledInfo();
  return pInfo ? &pInfo->GetSecondKeyMap() : nullptr;
}

// Besides filling the info it returns the map of the dynamic ids, not of the declared ones.
CPropIdMap* CPropBase::EnsureFilledPropInfo() {
  CPropStatic* pInfo = FilledInfo();
  return pInfo ? &pInfo->GetDynIdMap() : nullptr;
}

CPropNameMap* CPropBase::GetDynPropMapB() {
  CPropStatic* pInfo = FilledInfo();
  return pInfo ? &pInfo->GetDynNameMap() : nullptr;
}

CPropEntryList* CPropBase::GetPropList() {
  CPropStatic* pInfo = FilledInfo();
  return pInfo ? &pInfo->GetEntries() : nullptr;
}

CPropEntryList* CPropBase::GetDynPropList() {
  CPropStatic* pInfo = FilledInfo();
  return pInfo ? &pInfo->GetDynEntries() : nullptr;
}

CPropEntryBase* CPropBase::GetCurrentEntry() {
  CPropStatic* pInfo = FilledInfo();
  return pInfo ? pInfo->GetCurrentEntry() : nullptr;
}

void CPropBase::SetCurrentEntry(CPropEntryBase* pEntry) {
  // The current entry is kept in the info, so objects that share the info share this choice too.
  if (CPropStatic* pInfo = FilledInfo()) pInfo->SetCurrentEntry(pEntry);
}

CPropEntryBase* CPropBase::FindPropById(DWORD dwId) {
  CPropEntryBase* pEntry = nullptr;
  // Declared entries win: a dynamic entry with the same id is found only if no declared one has
  // it.
  if (CPropIdMap* pMap = GetPropMapA(); pMap != nullptr && pMap->Lookup(dwId, pEntry)) return pEntry;
  if (CPropIdMap* pMap = EnsureFilledPropInfo(); pMap != nullptr && pMap->Lookup(dwId, pEntry)) return pEntry;
  return nullptr;
}

CPropEntryBase* CPropBase::FindPropByName(const CString& strName) {
  CPropEntryBase* pEntry = nullptr;
  if (CPropNameMap* pMap = GetPropMapB(); pMap != nullptr && pMap->Lookup(strName, pEntry)) return pEntry;
  if (CPropNameMap* pMap = GetDynPropMapB(); pMap != nullptr && pMap->Lookup(strName, pEntry)) return pEntry;
  return nullptr;
}

CPropEntryBase* CPropBase::FindPropByNumber(LONG nNumber) {
  CPropEntryBase* pEntry = nullptr;
  CPropIdMap* pMap = GetPropMapC();
  // -1 is refused before the search because it would hit the slot shared by all entries whose
  // second key is -1.
  if (nNumber == -1 || pMap == nullptr || !pMap->Lookup(static_cast<DWORD>(nNumber), pEntry)) return nullptr;
  return pEntry;
}

CPropBase* CPropBase::GetPropChild(DWORD dwId) {
  // The high word of the id is the child's position counted from 1, and 0 means the holder itself.
  // For 0x00020005 it is 2, which gives index 1.
  const INT_PTR nIndex = static_cast<INT_PTR>(HIWORD(dwId)) - 1;
  if (nIndex < 0) return this;
  const CArray<CPropBase*, CPropBase*>* pChildren = Links().pChildren.get();
  return pChildren != nullptr && nIndex < pChildren->GetSize() ? (*pChildren)[nIndex] : nullptr;
}

bool CPropBase::FindChildProp(DWORD dwId, CPropBase*& pHolder, CPropEntryBase*& pEntry) {
  pHolder = GetPropChild(dwId);
  if (pHolder == nullptr) return false;
  // The low word is the id within the child, so 0x00020005 looks for entry 5 there. pHolder has
  // already changed at this point, even if the search fails.
  pEntry = pHolder->FindPropById(dwId & 0xFFFF);
  return pEntry != nullptr;
}

// Both arguments are input and output. The entry given serves only for its id and is replaced by
// the one the final holder has under that id. After a failure either may have changed, so callers
// must not go on using them.
bool CPropBase::ResolvePropEntry(CPropEntryBase*& pEntry, CPropBase*& pHolder) {
  if (pEntry == nullptr || pHolder == nullptr) return false;
  if (pEntry->IsChildId()) {
    if (!pHolder->FindChildProp(pEntry->GetId(), pHolder, pEntry)) return false;
  } else {
    pEntry = pHolder->FindPropById(pEntry->GetId());
  }
  if (pEntry == nullptr || pHolder == nullptr) return false;
  pHolder->m_dwCurrentId = pEntry->GetId();
  return true;
}

bool CPropBase::RemoveProp(DWORD dwId) {
  CPropEntryBase* pEntry = FindPropById(dwId);
  if (pEntry == nullptr) return false;
  if (pEntry->GetVarType() == PROPTYPE_KNOTEN) {
    CPropIdList members;
    GetGroupMemberIds(dwId, members);
    // The members of a node have the node's id as their group. Their ids were collected
    // beforehand, so removing entries does not disturb this loop.
    for (POSITION pos = members.GetHeadPosition(); pos != nullptr;) RemoveProp(members.GetNext(pos));
  }
  // Searched again because the removals above change the entries, so the pointer from before may
  // no longer be valid.
  pEntry = FindPropById(dwId);
  if (pEntry == nullptr || m_pInfo == nullptr) return false;
  m_pInfo->DeleteEntry(pEntry);
  return true;
}

bool CPropBase::AddDynamicProp(CPropEntryBase* pEntry) {
  CPropIdMap* pDynIds = EnsureFilledPropInfo();
  CPropEntryBase* pFound = nullptr;
  // Only the dynamic ids are checked for duplicates. After true the info owns the entry; after
  // false it still belongs to the caller.
  if (pEntry == nullptr || pDynIds == nullptr || pDynIds->Lookup(pEntry->GetId(), pFound)) return false;
  pDynIds->SetAt(pEntry->GetId(), pEntry);
  m_pInfo->GetDynNameMap().SetAt(pEntry->GetName(), pEntry);
  m_pInfo->GetDynEntries().AddTail(pEntry);
  return true;
}

void CPropBase::ClearDynamicProps() {
  if (m_pInfo == nullptr) return;
  m_pInfo->DeleteDynEntries();
  if (!m_pLinks) return;
  // Drops the array of pointers only; the child objects themselves are not deleted.
  m_pLinks->pChildren.reset();
  m_pLinks->nChildCount = 0;
}

bool CPropBase::AddPropChild(CPropBase* pChild, DWORD dwId) {
  if (dwId < 0x10000 || pChild == nullptr) return false;
  CLinks& links = MakeLinks();
  if (!links.pChildren) links.pChildren = std::make_unique<CArray<CPropBase*, CPropBase*>>();
  // The position comes from the high word: 0x00030000 gives index 2, and the array grows with null
  // pointers in the gaps. That is why ids below 0x10000 are refused and readers have to expect
  // null children.
  links.pChildren->SetAtGrow(static_cast<INT_PTR>(dwId >> 16) - 1, pChild);
  pChild->MakeLinks().pParent = this;
  ++links.nChildCount;
  return true;
}

void CPropBase::SetPropExtension(CPropBase* pExtension) {
  // Setting the same extension again has to end here, or the delete below would destroy the object
  // that is to be kept.
  if (pExtension == Links().pExtension) return;
  CLinks& links = MakeLinks();
  delete links.pExtension;
  links.pExtension = pExtension;
}

void CPropBase::SetPropStateRecursive(DWORD dwState) {
  m_dwState = dwState;
  const CArray<CPropBase*, CPropBase*>* pChildren = Links().pChildren.get();
  // A holder whose info was never bound takes the state itself but does not pass it on to its
  // children.
  if (m_pInfo == nullptr || pChildren == nullptr) return;
  for (INT_PTR i = 0; i < pChildren->GetSize(); ++i)
    if (CPropBase* pChild = (*pChildren)[i]) pChild->SetPropStateRecursive(dwState);
}

// ---- CPropStateGuard ----

CPropStateGuard::CPropStateGuard(CPropBase* pHolder, DWORD dwState) : m_pHolder(pHolder) {
  if (m_pHolder == nullptr) return;
  // Only the holder's own state is remembered. The destructor gives it back to the holder and to
  // the children reached through it.
  m_dwOldState = m_pHolder->GetPropState();
  m_pHolder->SetPropStateRecursive(dwState);
}

CPropStateGuard::~CPropStateGuard() {
  if (m_pHolder != nullptr) m_pHolder->SetPropStateRecursive(m_dwOldState);
}

// ---- access by name ----

namespace {

tagPropError GetNodeCount(CPropBase* pHolder, CPropEntryZT_KNOTEN* pNode, VARIANT* pVar) {
  // The node's id can point to a child, whose groups are then counted; with a high word of 0 it is
  // the holder itself.
  CPropBase* pChild = pHolder->GetPropChild(pNode->GetId());
  if (pChild == nullptr) return PROP_UNRESOLVED;
  CPropStateGuard guard(pChild, CPropStateGuard::AUTOMATION);
  DWORD dwCount = 0;
  CPropBase* pSub = nullptr;
  // The index -1 asks the getter for the number of elements instead of one of them, and the number
  // comes back in dwCount.
  if (!pNode->CallNodeGetter(pChild, -1, dwCount, pSub, nullptr)) return PROP_UNRESOLVED;
  pVar->vt = VT_I4;
  pVar->lVal = static_cast<LONG>(dwCount);
  return PROP_OK;
}

}  // namespace

CPropDynamicScope::CPropDynamicScope(CPropBase* pHolder) : m_pHolder(pHolder) {
  m_pNames = pHolder != nullptr ? pHolder->GetDynPropMapB() : nullptr;
  // Dynamic entries that are already there belong to someone else, so m_bCreated stays false and
  // the destructor leaves them alone.
  if (m_pNames == nullptr || !m_pNames->IsEmpty()) return;
  pHolder->CreateDynamicProps();
  m_bCreated = !m_pNames->IsEmpty();
}

CPropDynamicScope::~CPropDynamicScope() {
  if (m_bCreated) m_pHolder->ClearPropInfo();
}

CPropNameAccess::CPropNameAccess(CPropBase* pHolder, const CString& strName) {
  if (pHolder == nullptr) return;
  CPropEntryBase* pEntry = nullptr;
  // Declared names are tried first so that dynamic entries are created only when they are needed.
  if (CPropNameMap* pNames = pHolder->GetPropMapB(); pNames != nullptr && pNames->Lookup(strName, pEntry)) {
    m_pEntry = pEntry;
    return;
  }
  // The scope is a member, so dynamic entries it creates live as long as this access object. The
  // entry found may not be used after that.
  CPropNameMap* pDynNames = m_dynamic.emplace(pHolder).Names();
  if (pDynNames != nullptr && pDynNames->Lookup(strName, pEntry)) m_pEntry = pEntry;
}

tagPropError PropGetEntry(CPropBase* pHolder, CPropEntryBase* pEntry, VARIANT* pVar) {
  if (pEntry == nullptr) return PROP_UNKNOWNNAME;
  // Nodes have no value of their own and give the number of their elements. GetNodeCount sets its
  // own guard, on the child it counts.
  if (auto* pNode = dynamic_cast<CPropEntryZT_KNOTEN*>(pEntry)) return GetNodeCount(pHolder, pNode, pVar);
  CPropStateGuard guard(pHolder, CPropStateGuard::AUTOMATION);
  return pEntry->GetVariant(pHolder, pVar) ? PROP_OK : PROP_NOTAVAILABLE;
}

tagPropError PropSetEntry(CPropBase* pHolder, CPropEntryBase* pEntry, const VARIANT& var) {
  if (pEntry == nullptr) return PROP_UNKNOWNNAME;
  if (pEntry->GetVarType() == PROPTYPE_KNOTEN) return PROP_NOTAVAILABLE;
  CPropStateGuard guard(pHolder, CPropStateGuard::AUTOMATION);
  // The entry is asked whether it is enabled after the guard is set, so the answer holds for the
  // automation state. A disabled entry never gets to see the value.
  CPropParam state;
  pEntry->GetParam(pHolder, &state);
  if (!state.IsEnabled()) return PROP_READONLY;
  const tagPropError result = pEntry->SetVariant(pHolder, var);
  if (result != PROP_OK) return result;
  pHolder->OnPropWritten(pEntry->GetId());
  // Reached only after a successful write. The count rises before OnPropsChanged, so a holder
  // reacting there already sees the new one.
  pHolder->SetModified(true);
  pHolder->OnPropsChanged();
  return PROP_OK;
}

tagPropError PropGetByName(CPropBase* pHolder, const CString& strName, VARIANT* pVar) {
  if (pVar == nullptr) return PROP_NOTAVAILABLE;
  // Initialised before the search, so the result is VT_EMPTY if the name is unknown. VariantInit
  // frees nothing; an old value has to be cleared by the caller.
  VariantInit(pVar);
  CPropNameAccess access(pHolder, strName);
  return PropGetEntry(pHolder, access.Entry(), pVar);
}

tagPropError PropSetByName(CPropBase* pHolder, const CString& strName, const VARIANT& var) {
  // Has to live until the write is done, because it may be what keeps a dynamic entry alive.
  CPropNameAccess access(pHolder, strName);
  return PropSetEntry(pHolder, access.Entry(), var);
}

tagPropError PropGetByNumber(CPropBase* pHolder, LONG nNumber, VARIANT* pVar) {
  if (pVar == nullptr) return PROP_NOTAVAILABLE;
  VariantInit(pVar);
  if (pHolder == nullptr) return PROP_UNKNOWNNAME;
  // Numbers reach declared entries only, and no dynamic ones are created for them, so no access
  // object is needed.
  return PropGetEntry(pHolder, pHolder->FindPropByNumber(nNumber), pVar);
}

tagPropError PropSetByNumber(CPropBase* pHolder, LONG nNumber, const VARIANT& var) {
  if (pHolder == nullptr) return PROP_UNKNOWNNAME;
  return PropSetEntry(pHolder, pHolder->FindPropByNumber(nNumber), var);
}
