#include "vynor/RiDira32/MvbHostItem.h"

#include "platform/bstr.h"
#include "vynor/RiDira32/MvbCompanions.h"
#include "vynor/RiDira32/MvbObjectId.h"

namespace {

template <class T>
void ReleaseAndClear(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}

template <class T>
T* Counted(T* p) {
  if (p != nullptr) p->AddRef();
  return p;
}

// The type information of the host object behind the host item; none without one.
HRESULT TypeInfoOf(IDispatch* pDispatch, ITypeInfo** ppTypeInfo) {
  *ppTypeInfo = nullptr;
  if (pDispatch == nullptr) return E_FAIL;
  return pDispatch->GetTypeInfo(0, LOCALE_SYSTEM_DEFAULT, ppTypeInfo);
}

}  // namespace

// ---- CMvbItemNameMap ----

HRESULT CMvbItemNameMap::GetIdOfMember(DISPID dispId, LONG* pnId) const {
  if (pnId == nullptr) return E_POINTER;
  ITypeInfo* pTypeInfo = nullptr;
  HRESULT hr = TypeInfoOf(m_pHostItem->GetDispatch(), &pTypeInfo);
  if (FAILED(hr)) return hr;
  BSTR bstrName = nullptr;
  hr = pTypeInfo->GetDocumentation(dispId, &bstrName, nullptr, nullptr, nullptr);
  pTypeInfo->Release();
  if (FAILED(hr)) return hr;
  *pnId = kUnknownMember;
  for (const Pair& pair : m_byName) {
    if (pair.strName == CString(bstrName)) {
      *pnId = pair.nId;
      break;
    }
  }
  SysFreeString(bstrName);
  return S_OK;
}

HRESULT CMvbItemNameMap::GetNameOfId(LONG nId, BSTR* pbstrName) const {
  if (pbstrName == nullptr) return E_POINTER;
  *pbstrName = nullptr;
  for (const Pair& pair : m_byId) {
    if (pair.nId != nId) continue;
    *pbstrName = SysAllocString(pair.strName);
    return *pbstrName != nullptr ? S_OK : E_OUTOFMEMORY;
  }
  return E_FAIL;
}

// ---- CMvbItemInfo ----

CMvbItemInfo::~CMvbItemInfo() { ReleaseAndClear(m_pSite); }

ULONG CMvbItemInfo::AddRef() { return m_pHostItem->AddRef(); }

void CMvbItemInfo::SetSite(IUnknown* pSite) {
  Counted(pSite);
  ReleaseAndClear(m_pSite);
  m_pSite = pSite;
}

ULONG CMvbItemInfo::Release() { return m_pHostItem->Release(); }

HRESULT CMvbItemInfo::GetItemInfo(LONG nId, IDispatch** ppDispatch, ITypeInfo** ppTypeInfo) {
  if (ppDispatch == nullptr || ppTypeInfo == nullptr) return E_POINTER;
  *ppDispatch = nullptr;
  *ppTypeInfo = nullptr;
  if (nId != m_pHostItem->GetId()) return E_FAIL;
  const HRESULT hr = TypeInfoOf(m_pHostItem->GetDispatch(), ppTypeInfo);
  if (FAILED(hr)) return hr;
  *ppDispatch = Counted(m_pHostItem->GetDispatch());
  return S_OK;
}

HRESULT CMvbItemInfo::SetItemDispatch(LONG nId, IDispatch* pDispatch) {
  if (nId != m_pHostItem->GetId()) return E_FAIL;
  m_pHostItem->AttachDispatch(pDispatch);
  return S_OK;
}

// ---- CMvbHostItem ----

CMvbHostItem::CMvbHostItem(CMvbProject* pProject, IDispatch* pDispatch)
    : m_pProject(pProject), m_nId(static_cast<LONG>(CMvbObjectId::NextNumber())) {
  AttachDispatch(pDispatch);
}

CMvbHostItem::~CMvbHostItem() = default;

ULONG CMvbHostItem::Release() {
  const ULONG nRefs = --m_nRefs;
  if (nRefs == 0 && m_bAlive) {
    m_bAlive = FALSE;
    ReleaseAndClear(m_pEngineItem);
    ReleaseAndClear(m_pDispatch);
    delete this;
  }
  return nRefs;
}

void CMvbHostItem::AttachDispatch(IDispatch* pDispatch) {
  Counted(pDispatch);
  ReleaseAndClear(m_pDispatch);
  m_pDispatch = pDispatch;
  if (m_pItemInfo == nullptr && m_pDispatch != nullptr && m_pProject != nullptr && m_pProject->HasEngineProject())
    m_pItemInfo = std::make_unique<CMvbItemInfo>(this);
}

HRESULT CMvbHostItem::ConnectToEngine() {
  CMvbMfcHostBase* pHost = m_pProject != nullptr ? m_pProject->GetProjectHost() : nullptr;
  if (pHost == nullptr || pHost->IsModal()) return E_FAIL;
  if (m_pEngineItem != nullptr) return S_OK;
  IMvbEngineExtensibility* pExtensibility = nullptr;
  HRESULT hr = pHost->GetExtensibility(&pExtensibility);
  if (FAILED(hr)) return hr;
  IMvbEngineProject* pEngineProject = m_pProject->GetEngineProjectInterface();
  if (pEngineProject == nullptr) return E_POINTER;
  hr = m_pItemInfo != nullptr ? pEngineProject->CreateItem(m_pItemInfo.get(), &m_pEngineItem)
                              : pEngineProject->CreateItemOf(m_pDispatch, &m_pEngineItem);
  if (FAILED(hr)) return hr;
  return pExtensibility->RegisterItem(m_pEngineItem, &m_dwCookie);
}

void CMvbHostItem::Mark() {
  m_bMarked = TRUE;
  m_pProject = nullptr;
}

// ---- CMvbSelectionContainer ----

HRESULT CMvbSelectionContainer::Init(CMvbProject* pProject, ITrackSelection* pSite) {
  if (pProject == nullptr) return E_POINTER;
  m_pProject = pProject;
  ReleaseAndClear(m_pSite);
  m_pSite = Counted(pSite);
  return S_OK;
}

CMvbSelectionContainer::~CMvbSelectionContainer() {
  if (m_pSite != nullptr) m_pSite->OnSelectChange(nullptr);
  ReleaseAndClear(m_pSite);
}

template <class F>
void CMvbSelectionContainer::ForEachEntry(F visit) const {
  CPtrList& items = m_pProject->GetItems();
  for (POSITION pos = items.GetHeadPosition(); pos != nullptr;) visit(*static_cast<CMvbProjItem*>(items.GetNext(pos)));
  CPtrList& objects = m_pProject->GetEngineObjects();
  for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;)
    visit(*static_cast<CMvbObjectId*>(objects.GetNext(pos)));
}

HRESULT CMvbSelectionContainer::GetClassInfo(ITypeInfo** ppTypeInfo) {
  if (ppTypeInfo == nullptr) return E_POINTER;
  *ppTypeInfo = nullptr;
  IUnknown* pEngineObject = m_pProject != nullptr ? m_pProject->GetEngineObject() : nullptr;
  if (pEngineObject == nullptr) return E_FAIL;
  IProvideClassInfo* pClassInfo = nullptr;
  HRESULT hr = pEngineObject->QueryInterface(IID_IProvideClassInfo, reinterpret_cast<void**>(&pClassInfo));
  if (FAILED(hr)) return E_FAIL;
  hr = pClassInfo->GetClassInfo(ppTypeInfo);
  pClassInfo->Release();
  return hr;
}

HRESULT CMvbSelectionContainer::CountObjects(DWORD dwFlags, ULONG* pnCount) {
  if (pnCount == nullptr) return E_POINTER;
  *pnCount = 0;
  if (m_pProject == nullptr || (dwFlags != GETOBJS_ALL && dwFlags != GETOBJS_SELECTED)) return E_FAIL;
  ULONG nCount = 0;
  ForEachEntry([&](const auto& item) { nCount += dwFlags == GETOBJS_ALL || item.IsSelected() ? 1 : 0; });
  *pnCount = dwFlags == GETOBJS_ALL || nCount == 0 ? nCount + 1 : nCount;
  return S_OK;
}

HRESULT CMvbSelectionContainer::GetObjects(DWORD dwFlags, ULONG nCount, IUnknown** ppObjects) {
  if (nCount > 0 && ppObjects == nullptr) return E_POINTER;
  if (m_pProject == nullptr || (dwFlags != GETOBJS_ALL && dwFlags != GETOBJS_SELECTED)) return E_FAIL;
  ULONG nDelivered = 0;
  auto deliver = [&](const auto& item) {
    if (nDelivered < nCount) ppObjects[nDelivered++] = Counted(item.GetSelectable());
  };
  if (dwFlags == GETOBJS_ALL) deliver(*m_pProject);
  ForEachEntry([&](const auto& item) {
    if (dwFlags == GETOBJS_ALL || item.IsSelected()) deliver(item);
  });
  if (dwFlags == GETOBJS_SELECTED) deliver(*m_pProject);
  return S_OK;
}

HRESULT CMvbSelectionContainer::SelectObjects(ULONG nCount, IUnknown** ppObjects, DWORD dwFlags) {
  if (nCount > 0 && ppObjects == nullptr) return E_POINTER;
  if (m_pProject == nullptr) return E_FAIL;
  if (dwFlags & SELOBJS_ACTIVATE_WINDOW) m_pProject->Activate(1);
  auto selectIfGiven = [&](auto& item) {
    item.Select(FALSE);
    if (item.GetSelectable() == nullptr) return;
    for (ULONG i = 0; i < nCount; ++i)
      if (ppObjects[i] == item.GetSelectable()) item.Select(TRUE);
  };
  selectIfGiven(*m_pProject);
  ForEachEntry(selectIfGiven);
  NotifySelectionChanged();
  return S_OK;
}

HRESULT CMvbSelectionContainer::GetProjectDispatch(IDispatch** ppDispatch) const {
  if (ppDispatch == nullptr) return E_POINTER;
  CMvbHostItem* pHostItem = m_pProject != nullptr ? m_pProject->FindHostItem() : nullptr;
  *ppDispatch = pHostItem != nullptr ? Counted(pHostItem->GetDispatch()) : nullptr;
  return *ppDispatch != nullptr ? S_OK : E_FAIL;
}

void CMvbSelectionContainer::NotifySelectionChanged() {
  if (m_pSite != nullptr) m_pSite->OnSelectChange(this);
}
