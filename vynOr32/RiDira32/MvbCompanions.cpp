/*
 * Ties a host's macro projects and their items to the objects of a macro engine: names, events,
 * host items and the storages that hold a project. EnsureEngineProject is the centre, which Save
 * with flag 0, SaveAs, Reload and serialization go through: it asks the host for a project,
 * prepares a sub-storage, attaches an event sink and connects the items. The project remembers its
 * last storage and sub-storage with references of its own, because a sub-storage opened
 * exclusively cannot be opened twice. Interface pointers are counted by hand, so every path has to
 * balance AddRef and Release.
 */
#include "vynor/RiDira32/MvbCompanions.h"

#include <string>

#include "platform/bstr.h"
#include "vynor/App/Vynor.h"
#include "vynor/RiDira32/MvbConnectionPoints.h"
#include "vynor/RiDira32/MvbHostItem.h"
#include "vynor/RiDira32/MvbMfcProjectBase.h"
#include "vynor/RiDira32/MvbObjectId.h"

namespace {

// The process-wide project number counter; the first project takes 1.
DWORD g_dwNextProjectNumber = 1;

// STGM_CREATE replaces an existing sub-storage of the same name, so this mode must not be used to
// reach stored data.
constexpr DWORD kSubStorageCreateMode = STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE | STGM_CREATE;
constexpr DWORD kSubStorageOpenMode = STGM_TRANSACTED | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
// The fallback of OpenSubStorageOf for a storage that rejects the read and write mode.
constexpr DWORD kSubStorageReadMode = STGM_SHARE_EXCLUSIVE | STGM_READ;
// The file vanishes with the last reference to its storage.
constexpr DWORD kTemporaryFileMode = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE | STGM_DELETEONRELEASE;
// The locale of the events the companions fire: the system default.
constexpr LCID kEventLocale = 2048;

// Takes the pointer by reference and sets it to null, so a second call on the same field does
// nothing.
template <class T>
void ReleaseAndClear(T*& p) {
  if (p != nullptr) p->Release();
  p = nullptr;
}

// The strings of a filled EXCEPINFO belong to the caller. The fields are not cleared, so this may
// run once for each filled structure; null strings are allowed.
void FreeExceptionStrings(EXCEPINFO& excep) {
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrDescription);
  SysFreeString(excep.bstrHelpFile);
}

// A name as a 32-bit character count and its 16-bit characters.
void StoreName(CArchive& ar, BSTR bstrName) {
  // SysStringLen counts characters, including embedded zeros. "AB" is stored as the count 2 and
  // two words, 8 bytes in all; a null name becomes the count 0 alone.
  const UINT nLength = bstrName != nullptr ? SysStringLen(bstrName) : 0;
  ar << static_cast<DWORD>(nLength);
  for (UINT i = 0; i < nLength; ++i) ar << static_cast<WORD>(bstrName[i]);
}

// Reads back what StoreName wrote. A count of 0 gives an empty string, which SetItemName turns
// into a null name again, so null survives the round trip.
std::u16string LoadName(CArchive& ar) {
  DWORD dwLength = 0;
  ar >> dwLength;
  std::u16string name;
  for (DWORD i = 0; i < dwLength; ++i) {
    WORD wChar = 0;
    ar >> wChar;
    name.push_back(static_cast<char16_t>(wChar));
  }
  return name;
}

// An item without host item has nothing to connect yet.
HRESULT ConnectHostItemOf(const CMvbProjItem& item) {
  CMvbHostItem* pHostItem = item.FindHostItem();
  return pHostItem != nullptr ? pHostItem->ConnectToEngine() : S_OK;
}

}  // namespace

// ---- CMvbProjItem ----

CMvbProjItem::CMvbProjItem() = default;

// The loop clears the pointers registered by AttachObject, so their owners see null instead of a
// deleted item. The selection and the host item may outlive this item through references held
// elsewhere; they are told before the item drops its own reference.
CMvbProjItem::~CMvbProjItem() {
  while (!m_attached.IsEmpty()) *static_cast<CMvbProjItem**>(m_attached.RemoveHead()) = nullptr;
  ReleaseAndClear(m_pEngineItem);
  if (m_pSelection != nullptr) m_pSelection->ForgetProject();
  ReleaseAndClear(m_pSelection);
  if (m_pHostItem != nullptr) m_pHostItem->Mark();
  ReleaseAndClear(m_pHostItem);
  SysFreeString(m_bstrItemName);
  SysFreeString(m_bstrSecondName);
  ReleaseAndClear(m_pEventPoints);
}

// The engine is asked first, and its refusal leaves the old name in place. The new string is
// allocated before the old one is freed, so pszName may point into the current name. A null or
// empty name is kept as null.
HRESULT CMvbProjItem::SetName(BSTR& bstrName, LPCWSTR pszName, IMvbEngineItem* pTell) {
  if (pTell != nullptr) {
    const HRESULT hr = pTell->SetName(pszName);
    if (FAILED(hr)) return hr;
  }
  BSTR bstrNew = nullptr;
  if (pszName != nullptr && pszName[0] != 0) {
    bstrNew = SysAllocString(pszName);
    if (bstrNew == nullptr) return E_OUTOFMEMORY;
  }
  SysFreeString(bstrName);
  bstrName = bstrNew;
  return S_OK;
}

HRESULT CMvbProjItem::SetItemName(LPCWSTR pszName, BOOL bTellEngine) {
  return SetName(m_bstrItemName, pszName, bTellEngine ? m_pEngineItem : nullptr);
}

HRESULT CMvbProjItem::SetSecondName(LPCWSTR pszName, BOOL bTellEngine) {
  return SetName(m_bstrSecondName, pszName, bTellEngine ? m_pEngineItem : nullptr);
}

DWORD CMvbProjItem::GetItemCookie() { return m_pHostItem != nullptr ? m_pHostItem->GetCookie() : 0; }

// pDispatch counts on the first call alone; later calls return the existing host item and ignore
// it. The caller receives a reference of its own and has to release it.
CMvbHostItem* CMvbProjItem::GetHostItem(IDispatch* pDispatch) {
  if (m_pHostItem == nullptr) m_pHostItem = new CMvbHostItem(m_pOwningProject, pDispatch);
  m_pHostItem->AddRef();
  return m_pHostItem;
}

// The returned pointer carries no extra reference. No container is created without an owning
// project or while that project closes, so callers must expect null. After a failed Init the field
// is null again and the next call retries.
CMvbSelectionContainer* CMvbProjItem::GetSelectionObject() {
  if (m_pSelection != nullptr || m_pOwningProject == nullptr || m_pOwningProject->IsClosing()) return m_pSelection;
  m_pSelection = new CMvbSelectionContainer;
  if (FAILED(m_pSelection->Init(m_pOwningProject, m_pSelectionSite))) ReleaseAndClear(m_pSelection);
  return m_pSelection;
}

IUnknown* CMvbProjItem::GetSelectable() const {
  return m_pHostItem != nullptr ? m_pHostItem->GetDispatch() : nullptr;
}

CMvbMfcHostBase* CMvbProjItem::GetHost() const {
  return m_pOwningProject != nullptr ? m_pOwningProject->GetProjectHost() : nullptr;
}

void CMvbProjItem::SetEngineItem(IMvbEngineItem* pEngineItem) {
  // AddRef comes before the release of the old pointer, so setting the same item again cannot
  // destroy it in between.
  if (pEngineItem != nullptr) pEngineItem->AddRef();
  ReleaseAndClear(m_pEngineItem);
  m_pEngineItem = pEngineItem;
}

HRESULT CMvbProjItem::InitEvents(IUnknown* pOuter, REFIID iidEvents) {
  m_iidEvents = iidEvents;
  // Set even when the creation below fails; FireEvent then still ends in E_FAIL, because it finds
  // no connection points.
  m_bHasEvents = TRUE;
  ReleaseAndClear(m_pEventPoints);
  return CMvbConnectionPointContainer::CreateFor(pOuter, iidEvents, &m_pEventPoints);
}

IConnectionPointContainer* CMvbProjItem::GetEventPoints() const {
  if (m_pEventPoints == nullptr) return nullptr;
  IConnectionPointContainer* pPoints = nullptr;
  m_pEventPoints->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&pPoints));
  if (pPoints != nullptr) pPoints->Release();  // the item's own reference keeps the points
  return pPoints;
}

HRESULT CMvbProjItem::FireEvent(DISPID dispId, VARIANT* pArgs, UINT nArgs, VARIANT* pResult) {
  // An item fires nothing while its host item belongs to a project.
  if (m_pHostItem != nullptr && m_pHostItem->GetProject() != nullptr) return S_OK;
  if (!m_bHasEvents) return E_FAIL;
  // The downcast relies on InitEvents having made the points through CMvbConnectionPointContainer.
  auto* pPoints = static_cast<CMvbConnectionPointContainer*>(GetEventPoints());
  if (pPoints == nullptr) return E_FAIL;
  // There are no named arguments. By the rules of IDispatch, pArgs holds the arguments in reverse
  // order, the last one first.
  DISPPARAMS params{pArgs, nullptr, nArgs, 0};
  EXCEPINFO excep{};
  UINT uArgErr = 0;
  const HRESULT hr = pPoints->FireByInterface(
      m_iidEvents, MvbDispatchCall{dispId, kEventLocale, DISPATCH_METHOD, &params, pResult, &excep, &uArgErr});
  // The exception is still returned to the caller; here the host merely learns of the engine's own
  // error code, and the strings are freed.
  if (hr == DISP_E_EXCEPTION) {
    if (excep.scode == kMvbEngineErrorCode && CMvbMfcHostBase::GetCurrent() != nullptr)
      CMvbMfcHostBase::GetCurrent()->NotifyEngineError();
    FreeExceptionStrings(excep);
  }
  return hr;
}

// The list keeps the address of the caller's pointer, and the destructor writes null through it.
// The caller must therefore detach before that pointer goes away.
void CMvbProjItem::AttachObject(CMvbProjItem** ppBackPointer) {
  m_attached.AddTail(ppBackPointer);
  *ppBackPointer = this;
}

void CMvbProjItem::DetachObject(CMvbProjItem** ppBackPointer) {
  // A pointer that is not in the list is simply set to null.
  if (POSITION pos = m_attached.Find(ppBackPointer)) m_attached.RemoveAt(pos);
  *ppBackPointer = nullptr;
}

// ---- CMvbProject ----

DWORD CMvbProject::TakeNextNumber() { return g_dwNextProjectNumber++; }

// An explicit number leaves the counter alone: if the first project takes 1 and a second is given
// 7, the next one to draw a number takes 2.
CMvbProject::CMvbProject(CMvbMfcHostBase* pHost, LPCWSTR pszName, DWORD dwNumber)
    : m_pHost(pHost), m_dwNumber(dwNumber == kMvbNextProjectNumber ? TakeNextNumber() : dwNumber) {
  SetProjectName(pszName, FALSE);
  if (m_pHost != nullptr) {
    m_pHost->AddProject(this);
    // Pairs with LeaveHostList, which calls the host only while this is set.
    m_bInHostList = TRUE;
  }
  // The project is itself an item and its own owner, so the item methods that need an owning
  // project work on it too.
  SetOwningProject(this);
  SetItemName(u"ThisProject", FALSE);
}

CMvbProject::~CMvbProject() {
  LeaveHostList();
  ReleaseAndClear(m_pGuidSet);
  ReleaseAndClear(m_pEngineProject);
  SysFreeString(m_bstrProjectName);
  SysFreeString(m_bstrSecondProjectName);
  // Empties the list without deleting the items. The loop that follows ends only because
  // SetOwner(nullptr) takes the object out of m_engineObjects.
  m_items.RemoveAll();
  while (!m_engineObjects.IsEmpty()) static_cast<CMvbObjectId*>(m_engineObjects.GetHead())->SetOwner(nullptr);
  ReleaseRemembered();
  ReleaseAndClear(m_pRootStorage);
}

void CMvbProject::Activate(DWORD dwState) {
  if (dwState == 1 && m_pHost != nullptr && m_pHost->GetMainWindow() != nullptr)
    ::SetActiveWindow(m_pHost->GetMainWindow());
}

void CMvbProject::LeaveHostList() {
  if (!m_bInHostList) return;
  // Cleared before the host is called, so a nested call, or the destructor after Close, does not
  // remove the project twice.
  m_bInHostList = FALSE;
  m_pHost->RemoveProject(this);
}

void CMvbProject::ReleaseRemembered() {
  // The sub-storage goes before the storage that contains it.
  ReleaseAndClear(m_pLastSubStorage);
  ReleaseAndClear(m_pLastStorage);
}

HRESULT CMvbProject::SetProjectName(LPCWSTR pszName, BOOL bTellEngine) {
  if (bTellEngine && m_pEngineProject != nullptr) {
    const HRESULT hr = m_pEngineProject->SetName(pszName);
    if (FAILED(hr)) return hr;
  }
  BSTR bstrNew = nullptr;
  if (pszName != nullptr && pszName[0] != 0 && (bstrNew = SysAllocString(pszName)) == nullptr) return E_OUTOFMEMORY;
  SysFreeString(m_bstrProjectName);
  m_bstrProjectName = bstrNew;
  return S_OK;
}

// Created on first use and kept by the project; the caller gets no reference of its own.
CMvbGuidSet* CMvbProject::GetGuidSet() {
  if (m_pGuidSet == nullptr) m_pGuidSet = new CMvbGuidSet;
  return m_pGuidSet;
}

void CMvbProject::SetEngineProject(IMvbEngineProject* pEngine) {
  if (pEngine != nullptr) pEngine->AddRef();
  ReleaseAndClear(m_pEngineProject);
  m_pEngineProject = pEngine;
}

// The pointer is not checked, so callers have to ask HasEngineProject first.
void CMvbProject::ResetEngineProject() { m_pEngineProject->Reset(0); }

HRESULT CMvbProject::Close() {
  LeaveHostList();
  if (HasEngineProject()) m_pEngineProject->Close();
  ReleaseRemembered();
  // Releases through the field itself: for a project with an owner, the owner's storage pointer
  // becomes null as well.
  ReleaseAndClear(*GetStorageField());
  return S_OK;
}

HRESULT CMvbProject::CreateSubStorage(IStorage* pStorage, IStorage** ppSubStorage) {
  if (pStorage == nullptr) return E_POINTER;
  return pStorage->CreateStorage(kMvbProjectStorageName, kSubStorageCreateMode, 0, 0, ppSubStorage);
}

HRESULT CMvbProject::OpenSubStorageOf(IStorage* pStorage, IStorage** ppSubStorage) {
  if (pStorage == nullptr) return E_POINTER;
  HRESULT hr = pStorage->OpenStorage(kMvbProjectStorageName, nullptr, kSubStorageOpenMode, nullptr, 0, ppSubStorage);
  // A second attempt is made for this error alone; others, such as a missing sub-storage, go back
  // to the caller unchanged.
  if (hr == STG_E_INVALIDFLAG)
    hr = pStorage->OpenStorage(kMvbProjectStorageName, nullptr, kSubStorageReadMode, nullptr, 0, ppSubStorage);
  return hr;
}

HRESULT CMvbProject::OpenSubStorage(IStorage* pStorage, IStorage** ppSubStorage) {
  // A sub-storage this project still holds would refuse the open.
  if (pStorage == m_pLastStorage) ReleaseRemembered();
  return OpenSubStorageOf(pStorage, ppSubStorage);
}

// If the exclusive open is denied because this project already holds the sub-storage of the same
// parent, the remembered one is handed out with an added reference. The caller releases the result
// the same way in both cases.
HRESULT CMvbProject::OpenSubStorageShared(IStorage* pStorage, IStorage** ppSubStorage) {
  const HRESULT hr = OpenSubStorageOf(pStorage, ppSubStorage);
  if (hr != STG_E_ACCESSDENIED || pStorage != m_pLastStorage || m_pLastSubStorage == nullptr) return hr;
  m_pLastSubStorage->AddRef();
  *ppSubStorage = m_pLastSubStorage;
  return S_OK;
}

HRESULT CMvbProject::CopySubStorage(IStorage* pSource, IStorage* pDestination) {
  IStorage* pFrom = nullptr;
  HRESULT hr = OpenSubStorage(pSource, &pFrom);
  // A source without a macro sub-storage counts as success and leaves the destination untouched.
  if (hr == STG_E_FILENOTFOUND) return S_OK;
  if (FAILED(hr)) return hr;
  IStorage* pTo = nullptr;
  hr = CreateSubStorage(pDestination, &pTo);
  if (SUCCEEDED(hr)) {
    hr = pFrom->CopyTo(0, nullptr, nullptr, pTo);
    pTo->Release();
  }
  pFrom->Release();
  return hr;
}

// Returns 1 for a sub-storage that was reopened and 0 for a newly created one. Both pass as
// success, and EnsureEngineProject tells the sink which it was by comparing with 0.
HRESULT CMvbProject::PrepareStorage(IStorage** ppSubStorage) {
  *ppSubStorage = nullptr;
  IStorage** ppRoot = GetStorageField();
  if (HasEngineProject() && SUCCEEDED(OpenSubStorageShared(*ppRoot, ppSubStorage))) return 1;
  // Without a root storage a temporary file takes its place, put straight into the storage field
  // so that later calls find it.
  if (*ppRoot == nullptr) {
    const HRESULT hr = StgCreateDocfile(nullptr, kTemporaryFileMode, 0, ppRoot);
    if (FAILED(hr)) return hr;
    m_bNewStorage = TRUE;
  }
  const HRESULT hr = CreateSubStorage(*ppRoot, ppSubStorage);
  if (FAILED(hr)) return hr;
  ReleaseRemembered();
  m_pLastStorage = *ppRoot;
  // The remembered pointers get references of their own, next to the one on the sub-storage that
  // goes to the caller.
  m_pLastStorage->AddRef();
  m_pLastSubStorage = *ppSubStorage;
  m_pLastSubStorage->AddRef();
  return 0;
}

// The project's own host item is connected first, then those of the items; the first failure ends
// the loop and is returned.
HRESULT CMvbProject::ConnectItems() {
  HRESULT hr = ConnectHostItemOf(*this);
  for (POSITION pos = m_items.GetHeadPosition(); pos != nullptr && SUCCEEDED(hr);)
    hr = ConnectHostItemOf(*static_cast<CMvbProjItem*>(m_items.GetNext(pos)));
  return hr;
}

// The caller owns one reference to the returned sink. If attaching fails, the sink is released and
// the result is null.
CMvbProjectEvents* CMvbProject::CreateEvents(IStorage* pStorage, BOOL bNewStorage) {
  auto* pEvents = new CMvbProjectEvents(m_pHost, this);
  if (SUCCEEDED(pEvents->Attach(pStorage, bNewStorage))) return pEvents;
  pEvents->Release();
  return nullptr;
}

HRESULT CMvbProject::EnsureEngineProject(IMvbEngineProject** ppEngine) {
  if (ppEngine != nullptr) *ppEngine = nullptr;
  if (m_bClosing) return E_FAIL;
  // The host is asked on every call, even when an engine project exists already.
  HRESULT hr = m_pHost != nullptr ? m_pHost->CreateProject(0, 0, kMvbProjectFilter, 0) : E_FAIL;
  if (FAILED(hr)) return hr;
  IStorage* pSubStorage = nullptr;
  if (!HasEngineProject()) {
    hr = PrepareStorage(&pSubStorage);
    if (FAILED(hr)) return hr;
    CMvbProjectEvents* pEvents = CreateEvents(pSubStorage, hr == 0);
    if (pEvents == nullptr) {
      ReleaseAndClear(pSubStorage);
      return E_OUTOFMEMORY;
    }
    pEvents->Release();  // the engine project holds the attached sink
    hr = ConnectItems();
    if (SUCCEEDED(hr)) m_bEngineProjectFlag = TRUE;
  }
  // Success does not guarantee an engine project: with m_pEngineProject still null the result is
  // S_OK and *ppEngine stays null. Save and SaveAs therefore check the pointer again.
  if (SUCCEEDED(hr) && m_pEngineProject != nullptr) {
    m_pEngineProject->SetName(m_bstrProjectName);
    if (ppEngine != nullptr) {
      m_pEngineProject->AddRef();
      *ppEngine = m_pEngineProject;
    }
  }
  ReleaseAndClear(pSubStorage);
  // Folds other success codes into S_OK.
  return SUCCEEDED(hr) ? S_OK : hr;
}

HRESULT CMvbProject::Reload() {
  if (!m_bEngineProjectFlag) return E_FAIL;
  if (m_pEngineProject != nullptr) return S_OK;
  IStorage* pSubStorage = nullptr;
  // The open is just a test: its reference is dropped at once, and a failure is returned before
  // any engine project is requested.
  HRESULT hr = OpenSubStorageShared(*GetStorageField(), &pSubStorage);
  if (FAILED(hr)) return hr;
  pSubStorage->Release();
  return EnsureEngineProject(nullptr);
}

// A flag other than 0 goes to an engine project that is ready, and otherwise nothing is saved and
// the result is S_OK. Flag 0 creates the engine project if needed and saves into pStorage.
HRESULT CMvbProject::Save(IStorage* pStorage, DWORD dwFlag) {
  if (!m_bEngineProjectFlag) return S_OK;
  if (dwFlag != 0) return IsEngineProjectReady() ? m_pEngineProject->SaveWithFlag(dwFlag) : S_OK;
  const HRESULT hr = EnsureEngineProject(nullptr);
  if (FAILED(hr)) return hr;
  return m_pEngineProject != nullptr ? m_pEngineProject->SaveInto(pStorage) : E_FAIL;
}

HRESULT CMvbProject::SaveAs(IStorage* pStorage) {
  HRESULT hr = EnsureEngineProject(nullptr);
  if (FAILED(hr)) return hr;
  if (m_pEngineProject == nullptr) return E_FAIL;
  IStorage* pSubStorage = nullptr;
  hr = CreateSubStorage(pStorage, &pSubStorage);
  if (FAILED(hr)) return hr;
  hr = m_pEngineProject->SaveInto(pSubStorage);
  ReleaseRemembered();
  // The new storages are remembered even if SaveInto failed. The storage needs an AddRef because
  // the caller owns it, while the reference on the sub-storage simply moves from the local
  // variable to the field.
  m_pLastStorage = pStorage;
  m_pLastStorage->AddRef();
  m_pLastSubStorage = pSubStorage;
  return hr;
}

// ---- CMvbMfcProject ----

CMvbMfcProject::CMvbMfcProject(CMvbMfcHostBase* pHost, CMvbMfcProjectBase* pOwner)
    : CMvbProject(pHost, u"Project", kMvbNextProjectNumber), m_pOwner(pOwner) {}

CMvbMfcProject::~CMvbMfcProject() {
  // Marks the project as closing before Close tears down the engine project and the storages.
  SetClosing();
  Close();
}

// Gives the address and not the pointer, so that PrepareStorage and Close change the owner's
// storage directly.
IStorage** CMvbMfcProject::GetStorageField() {
  return m_pOwner != nullptr ? m_pOwner->GetStorageField() : &m_pOwnStorage;
}

HRESULT CMvbMfcProject::LoadFromOwner() {
  if (m_pOwner == nullptr) return E_FAIL;
  return m_pOwner->SaveToFile() ? S_OK : E_FAIL;
}

HRESULT CMvbMfcProject::EnsureEngineProject(IMvbEngineProject** ppEngine) {
  const HRESULT hr = CMvbProject::EnsureEngineProject(ppEngine);
  // A reset requested while no engine project existed is made up for here. The mark is cleared
  // after the reset, so it survives a failed attempt and the next call tries again.
  if (FAILED(hr) || !m_bPendingReset) return hr;
  if (!HasEngineProject()) return E_FAIL;
  ResetEngineProject();
  m_bPendingReset = FALSE;
  return hr;
}

void CMvbMfcProject::ResetOrMarkPending() {
  if (HasEngineProject())
    ResetEngineProject();
  else
    m_bPendingReset = TRUE;
}

// The record is a 32-bit flag, followed by the item name if the flag is 1. "ThisProject" takes 4 +
// 4 + 22 = 30 bytes, a project without the flag 4. A failed save returns FALSE before anything is
// written to the archive.
BOOL CMvbMfcProject::Serialize(CArchive& ar, DWORD dwSaveFlag) {
  if (ar.IsStoring()) {
    if (GetEngineProjectFlag()) {
      if (FAILED(EnsureEngineProject(nullptr))) return FALSE;
      // An engine project that is not ready is saved with flag 0, since Save would otherwise skip
      // it without an error.
      if (FAILED(Save(*GetStorageField(), IsEngineProjectReady() ? dwSaveFlag : 0))) return FALSE;
    } else {
      ResetOrMarkPending();
    }
    ar << static_cast<DWORD>(GetEngineProjectFlag() ? 1 : 0);
    if (GetEngineProjectFlag()) StoreName(ar, GetItemName());
    return TRUE;
  }
  DWORD dwFlag = 0;
  ar >> dwFlag;
  if (dwFlag == 1) SetItemName(LoadName(ar).c_str(), FALSE);
  // At load time there may be no engine project yet; the reset then waits for EnsureEngineProject.
  ResetOrMarkPending();
  return TRUE;
}

HWND CMvbMfcProject::GetMainWindow() const {
  return m_pOwner != nullptr && GetProjectHost() != nullptr ? GetProjectHost()->GetMainWindow() : nullptr;
}

void CMvbMfcProject::EnableAccelerators(BOOL bEnable) {
  if (GetProjectHost() != nullptr) GetProjectHost()->EnableAccelerators(bEnable);
}

// ---- CMvbMfcProjItem ----

// ---- CMvbComponentItem ----

CMvbComponentItem::~CMvbComponentItem() {
  // Takes the component out of the engine's collection by its number. Without an engine project
  // there is nothing to remove, and the destructor ends early.
  IMvbEngineProject* pEngine = m_pComponentProject != nullptr && m_pComponentProject->HasEngineProject()
                                   ? m_pComponentProject->GetEngineProjectInterface()
                                   : nullptr;
  IMvbEngineComponents* pComponents = nullptr;
  if (pEngine == nullptr || FAILED(pEngine->GetComponents(&pComponents)) || pComponents == nullptr) return;
  pComponents->Remove(m_dwComponent);
  pComponents->Release();
}

// ---- CMvbMfcProjItem ----

CMvbMfcProjItem::CMvbMfcProjItem(CMvbMfcProjItemBase* pOwner, LPCWSTR pszName, CMvbProject* pProject)
    : CMvbComponentItem(pProject), m_pOwner(pOwner) {
  SetItemName(pszName, FALSE);
}

void CMvbMfcProjItem::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    StoreName(ar, GetItemName());
  else
    SetItemName(LoadName(ar).c_str(), FALSE);
}

// ---- CMvbProjectEvents ----

CMvbProjectEvents::CMvbProjectEvents(CMvbMfcHostBase* pHost, CMvbProject* pProject)
    : m_pHost(pHost), m_pProject(pProject) {}

HRESULT CMvbProjectEvents::QueryInterface(REFIID, void** ppv) {
  if (ppv != nullptr) *ppv = nullptr;
  return S_OK;
}

ULONG CMvbProjectEvents::Release() {
  // The count is kept in a local because the member is gone after delete.
  const ULONG nRefs = --m_nRefs;
  if (nRefs == 0) delete this;
  return nRefs;
}

HRESULT CMvbProjectEvents::GetWindow(HWND* phWnd) {
  if (phWnd == nullptr) return E_POINTER;
  *phWnd = m_pHost != nullptr ? m_pHost->GetMainWindow() : nullptr;
  return S_OK;
}

HRESULT CMvbProjectEvents::Activate(DWORD dwState) {
  m_pProject->Activate(dwState);
  return S_OK;
}

HRESULT CMvbProjectEvents::Forward20(DWORD dw1, DWORD dw2) {
  m_pProject->Reserved20(dw1, dw2);
  return S_OK;
}

HRESULT CMvbProjectEvents::OnModeChanged(DWORD dwMode) {
  // Mode 1 alone counts as running; any other value ends the run and clears the flag.
  const BOOL bRun = dwMode == 1;
  if (CVynor* pApp = CVynor::Get()) pApp->SetMacroRunning(bRun);
  if (!bRun) m_bFlag = FALSE;
  return S_OK;
}

HRESULT CMvbProjectEvents::OnQualifiedName(LPCWSTR pszPart1, LPCWSTR pszPart2) {
  CString strName(pszPart1 != nullptr ? pszPart1 : u"");
  strName += u".";
  strName += pszPart2 != nullptr ? pszPart2 : u"";
  BSTR bstrName = SysAllocString(strName);
  if (bstrName == nullptr) return E_OUTOFMEMORY;
  SysFreeString(bstrName);
  return S_OK;
}

HRESULT CMvbProjectEvents::Attach(IStorage*, BOOL) {
  // A name that is already set stays. A failure here makes CreateEvents give up the sink.
  if (m_pProject->GetProjectName() == nullptr) return SetDefaultName();
  return S_OK;
}

HRESULT CMvbProjectEvents::SetDefaultName() {
  CString strName;
  // Project number 3 becomes "Project3". The engine is told too if it is already there, and its
  // refusal is returned.
  strName.Format(u"Project%u", static_cast<unsigned>(m_pProject->GetNumber()));
  return m_pProject->SetProjectName(strName, TRUE);
}
