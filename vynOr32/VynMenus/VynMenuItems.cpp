#include "vynor/VynMenus/VynMenuItems.h"

#include "qvtools/QV_Serialize.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/VynMenus/VynMenuItemBase.h"
#include "vynor/VynMenus/VynMenuStorage.h"

IMPLEMENT_SERIAL(CVynMenuItems, QV_VBABaseCmdTarget, 0)

namespace {

constexpr char16_t kDefaultItemName[] = u"ID_MENUITEM";

// How deep the item list being read lies in its menu's tree.
thread_local int t_nReadDepth = 0;

class CReadDepth {
 public:
  explicit CReadDepth(CArchive& ar) {
    if (++t_nReadDepth > MENU_ITEM_MAX_DEPTH) {
      --t_nReadDepth;
      AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    }
  }
  ~CReadDepth() { --t_nReadDepth; }
  CReadDepth(const CReadDepth&) = delete;
  CReadDepth& operator=(const CReadDepth&) = delete;
};

}  // namespace

CVynMenuItems::CVynMenuItems(CProjekt* pProjekt) : m_pProjekt(pProjekt) { InitAutomation(0, nullptr); }

CVynMenuItems::~CVynMenuItems() {
  m_names.clear();
  m_items.RemoveAll();
}

CProjekt* CVynMenuItems::GetOwnerProjekt() const {
  return m_pProjekt != nullptr ? m_pProjekt : CProjektListe::Get().GetCurrentProjekt();
}

CVynMenuStorage* CVynMenuItems::GetStorage() const {
  CProjekt* pProjekt = GetOwnerProjekt();
  return pProjekt != nullptr ? pProjekt->GetMenus() : nullptr;
}

void CVynMenuItems::MarkModified() const {
  if (CVynMenuStorage* pStorage = GetStorage()) pStorage->MarkModified();
}

void CVynMenuItems::Assign(const CVynMenuItems& other) {
  if (&other == this) return;
  m_pProjekt = other.m_pProjekt;
  m_names.clear();
  m_items.RemoveAll();
  for (POSITION pos = other.GetHeadPosition(); pos != nullptr;) {
    const CVynMenuItemBase* pSource = other.GetNext(pos);
    auto* pCopy = new CVynMenuItemBase(pSource->GetOwnerProjekt());
    pCopy->Assign(*pSource);
    m_items.AddTail(pCopy);
  }
  RebuildNameMap();
}

BOOL CVynMenuItems::IsEqual(const CVynMenuItems& other) const {
  return m_items.GetCount() == other.m_items.GetCount() && m_names.size() == other.m_names.size();
}

CVynMenuItemBase* CVynMenuItems::NewItem(DWORD dwMenuId, DWORD dwItemId) const {
  auto* pItem = new CVynMenuItemBase(GetOwnerProjekt(), dwMenuId, MENU_ITEM_NONE);
  pItem->SetID(dwItemId);
  return pItem;
}

CVynMenuItemBase* CVynMenuItems::NewItemNoId(DWORD dwMenuId) const { return NewItem(dwMenuId, MENU_ITEM_NONE); }

BOOL CVynMenuItems::AddItem(DWORD dwAfterId, DWORD dwMenuId, DWORD dwParentId, CVynMenuItemBase* pItem,
                            BOOL bNewId) {
  CVynMenuStorage* pStorage = GetStorage();
  if (pItem == nullptr || pStorage == nullptr) return FALSE;
  const CString base = pItem->GetName().IsEmpty() ? CString(kDefaultItemName) : pItem->GetName();
  CString name = base;
  for (int n = 0; m_names.count(name) != 0; ++n) name.Format(u"%s%d", static_cast<LPCWSTR>(base), n);
  if (bNewId) {
    const DWORD dwId = pStorage->NextItemNumber();
    if (dwId == 0) return FALSE;
    pItem->SetID(dwId);
  }
  pItem->SetName(name);
  pItem->SetMenuID(dwMenuId);
  pItem->SetParentID(dwParentId);
  POSITION after = nullptr;
  for (POSITION pos = m_items.GetHeadPosition(); pos != nullptr && after == nullptr;) {
    const POSITION current = pos;
    if (m_items.GetNext(pos)->GetID() == dwAfterId) after = current;
  }
  if (after != nullptr)
    m_items.InsertAfter(after, pItem);
  else
    m_items.AddTail(pItem);
  m_names[name] = pItem;
  pStorage->MarkModified();
  return TRUE;
}

BOOL CVynMenuItems::AddSubItem(DWORD dwAfterId, DWORD dwMenuId, DWORD dwParentId, CVynMenuItemBase* pItem) {
  if (pItem == nullptr) return FALSE;
  CVynMenuItemBase* pParent = FindItemById(dwParentId);
  return pParent != nullptr && pParent->AddItem(dwAfterId, dwMenuId, dwParentId, pItem, TRUE);
}

BOOL CVynMenuItems::RenameItem(const CString& oldName, const CString& newName) {
  if (m_names.count(newName) != 0) return FALSE;
  const auto found = m_names.find(oldName);
  if (found == m_names.end()) return FALSE;
  CVynMenuItemBase* pItem = found->second;
  m_names.erase(found);
  m_names[newName] = pItem;
  pItem->SetName(newName);
  return TRUE;
}

BOOL CVynMenuItems::Unlink(CVynMenuItemBase* pItem) {
  const POSITION pos = m_items.Find(pItem);
  if (pos == nullptr) return FALSE;
  MarkModified();
  const bool bOwner = m_items.IsOwner();
  m_items.SetOwner(false);
  m_items.RemoveAt(pos);
  m_items.SetOwner(bOwner);
  const auto found = m_names.find(pItem->GetName());
  if (found == m_names.end() || found->second != pItem) return FALSE;
  m_names.erase(found);
  return TRUE;
}

BOOL CVynMenuItems::RemoveItemById(DWORD dwId, BOOL bDelete) {
  for (POSITION pos = m_items.GetHeadPosition(); pos != nullptr;) {
    CVynMenuItemBase* pItem = m_items.GetNext(pos);
    if (pItem->GetID() != dwId) continue;
    const BOOL bUnlinked = Unlink(pItem);
    if (bDelete) delete pItem;
    return bUnlinked;
  }
  for (POSITION pos = m_items.GetHeadPosition(); pos != nullptr;) {
    CVynMenuItemBase* pItem = m_items.GetNext(pos);
    if (pItem->FindItemById(dwId) != nullptr) return pItem->RemoveItemById(dwId, bDelete);
  }
  return FALSE;
}

BOOL CVynMenuItems::RemoveItemByName(const CString& name) {
  CVynMenuItemBase* pItem = FindOwnItem(name);
  if (pItem == nullptr) return FALSE;
  const BOOL bUnlinked = Unlink(pItem);
  if (m_items.IsOwner()) delete pItem;
  return bUnlinked;
}

BOOL CVynMenuItems::DeleteItemById(DWORD dwId) {
  for (POSITION pos = m_items.GetHeadPosition(); pos != nullptr;) {
    CVynMenuItemBase* pItem = m_items.GetNext(pos);
    if (pItem->GetID() != dwId) continue;
    const BOOL bUnlinked = Unlink(pItem);
    delete pItem;
    return bUnlinked;
  }
  return FALSE;
}

BOOL CVynMenuItems::DeleteItemByName(const CString& name) {
  CVynMenuItemBase* pItem = FindOwnItem(name);
  if (pItem == nullptr) return FALSE;
  const BOOL bUnlinked = Unlink(pItem);
  delete pItem;
  return bUnlinked;
}

CVynMenuItemBase* CVynMenuItems::FindItemById(DWORD dwId) const {
  for (POSITION pos = m_items.GetHeadPosition(); pos != nullptr;) {
    CVynMenuItemBase* pItem = m_items.GetNext(pos);
    if (pItem->GetID() == dwId) return pItem;
  }
  for (POSITION pos = m_items.GetHeadPosition(); pos != nullptr;)
    if (CVynMenuItemBase* pFound = m_items.GetNext(pos)->FindItemById(dwId)) return pFound;
  return nullptr;
}

CVynMenuItemBase* CVynMenuItems::FindOwnItem(const CString& name) const {
  const auto found = m_names.find(name);
  return found != m_names.end() ? found->second : nullptr;
}

CVynMenuItemBase* CVynMenuItems::FindItemByName(const CString& name) const {
  if (CVynMenuItemBase* pItem = FindOwnItem(name)) return pItem;
  for (POSITION pos = m_items.GetHeadPosition(); pos != nullptr;)
    if (CVynMenuItemBase* pFound = m_items.GetNext(pos)->FindItemByName(name)) return pFound;
  return nullptr;
}

CVynMenuItemBase* CVynMenuItems::GetItemAt(INT_PTR nIndex) const {
  if (nIndex < 0 || nIndex >= m_items.GetCount()) return nullptr;
  return m_items.GetAt(m_items.FindIndex(nIndex));
}

void CVynMenuItems::CollectItemNumbers(const std::function<void(DWORD)>& take) const {
  for (POSITION pos = m_items.GetHeadPosition(); pos != nullptr;) {
    const CVynMenuItemBase* pItem = m_items.GetNext(pos);
    take(pItem->GetID());
    pItem->CollectItemNumbers(take);
  }
}

void CVynMenuItems::RebuildNameMap() {
  m_names.clear();
  for (POSITION pos = m_items.GetHeadPosition(); pos != nullptr;) {
    CVynMenuItemBase* pItem = m_items.GetNext(pos);
    m_names.emplace(pItem->GetName(), pItem);
  }
}

void CVynMenuItems::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<WORD>(0);
    m_items.Serialize(ar);
    return;
  }
  CReadDepth depth(ar);
  WORD wUnused;
  ar >> wUnused;
  if (QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_pProjekt = pContext->GetProjekt();
  m_names.clear();
  m_items.RemoveAll();
  m_items.Serialize(ar);
  RebuildNameMap();
}
