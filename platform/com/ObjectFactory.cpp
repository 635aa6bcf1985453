// The framework's class factories and their list.
#include "platform/com_objectfactory.h"

#include <mutex>

#include "ComInternal.h"
#include "platform/guid.h"
#include "platform/kernel_paths.h"
#include "platform/kernel_registry_batch.h"
#include "platform/text.h"

// Keeps the program's class factories in a linked list, writes or removes their registry keys, and
// creates objects for COM callers. Constructing a factory links it in and destroying it unlinks
// it; one mutex guards those changes and the read of the head. UpdateRegistryAll walks the list,
// while a COM call enters through the nested XClassFactory, which finds its owning factory and
// asks OnCreateObject for the object.
IMPLEMENT_DYNAMIC(COleObjectFactory, CCmdTarget)

namespace {

// A function-local static is built on first use, so a factory that is itself a static object can
// register whatever the order of static initialization.
std::mutex& ListLock() {
  static std::mutex lock;
  return lock;
}

COleObjectFactory*& ListHead() {
  static COleObjectFactory* head = nullptr;
  return head;
}

}  // namespace

COleObjectFactory::COleObjectFactory(REFCLSID clsid, CRuntimeClass* pRuntimeClass, BOOL bMultiInstance,
                                     LPCTSTR lpszProgID)
    : m_clsid(clsid),
      m_pRuntimeClass(pRuntimeClass),
      m_bMultiInstance(bMultiInstance),
      m_strProgID(lpszProgID != nullptr ? lpszProgID : u"") {
  std::lock_guard guard(ListLock());
  // New factories go to the front, so the list runs from newest to oldest.
  m_pNextFactory = ListHead();
  ListHead() = this;
}

COleObjectFactory::~COleObjectFactory() {
  std::lock_guard guard(ListLock());
  // link addresses the pointer that leads to each factory, the head included, so removing the
  // first one needs no special case.
  for (COleObjectFactory** link = &ListHead(); *link != nullptr; link = &(*link)->m_pNextFactory) {
    if (*link != this) continue;
    *link = m_pNextFactory;
    break;
  }
}

COleObjectFactory* COleObjectFactory::GetFirstFactory() {
  std::lock_guard guard(ListLock());
  return ListHead();
}

BOOL COleObjectFactory::UpdateRegistry(BOOL bRegister) {
  const std::u16string classKey = u"CLSID\\" + vyn::GuidToString(m_clsid);
  if (!bRegister) {
    bool removed = vyn::DeleteClassesKey(classKey) == ERROR_SUCCESS;
    // The delete stands left of && so that it runs even when removing the class key failed.
    if (!m_strProgID.empty()) removed = vyn::DeleteClassesKey(m_strProgID) == ERROR_SUCCESS && removed;
    return removed;
  }
  const std::u16string clsidText = vyn::GuidToString(m_clsid);
  struct Entry {
    std::u16string key;
    std::u16string value;
  };
  // Without a ProgID just these two entries are written; with one, three more let the ProgID and
  // the CLSID lead to each other.
  std::vector<Entry> entries = {{classKey, m_strProgID},
                                {classKey + u"\\LocalServer32", vyn::Utf8ToUtf16(vyn::ProgramPath())}};
  if (!m_strProgID.empty()) {
    entries.push_back({m_strProgID, m_strProgID});
    entries.push_back({m_strProgID + u"\\CLSID", clsidText});
    entries.push_back({classKey + u"\\ProgID", m_strProgID});
  }
  // Writing stops at the first failure and leaves the earlier entries as they are.
  for (const Entry& entry : entries)
    if (vyn::WriteClassesValue(entry.key, nullptr, entry.value) != ERROR_SUCCESS) return FALSE;
  return TRUE;
}

BOOL COleObjectFactory::UpdateRegistryAll(BOOL bRegister) {
  vyn::RegistryBatch batch;  // one write of the hive for every factory's keys
  BOOL all = TRUE;
  // A failing factory is remembered but does not stop the others, and the batch is committed
  // either way.
  for (COleObjectFactory* factory = GetFirstFactory(); factory != nullptr; factory = factory->GetNextFactory())
    if (!factory->UpdateRegistry(bRegister)) all = FALSE;
  if (batch.Commit() != ERROR_SUCCESS) all = FALSE;
  return all;
}

CCmdTarget* COleObjectFactory::OnCreateObject() {
  // The derivation check is what makes the static_cast below valid.
  if (m_pRuntimeClass == nullptr || !m_pRuntimeClass->IsDerivedFrom(RUNTIME_CLASS(CCmdTarget))) return nullptr;
  return static_cast<CCmdTarget*>(m_pRuntimeClass->CreateObject());
}

BEGIN_INTERFACE_MAP(COleObjectFactory, CCmdTarget)
INTERFACE_PART(COleObjectFactory, IID_IClassFactory, ClassFactory)
END_INTERFACE_MAP()

STDMETHODIMP COleObjectFactory::XClassFactory::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  // The nested part keeps no count of its own: the macro recovers the owning factory from this
  // part's address, and the owner does the work.
  METHOD_PROLOGUE(COleObjectFactory, ClassFactory)
  return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));
}

STDMETHODIMP_(ULONG) COleObjectFactory::XClassFactory::AddRef() {
  METHOD_PROLOGUE(COleObjectFactory, ClassFactory)
  return pThis->ExternalAddRef();
}

STDMETHODIMP_(ULONG) COleObjectFactory::XClassFactory::Release() {
  METHOD_PROLOGUE(COleObjectFactory, ClassFactory)
  return pThis->ExternalRelease();
}

STDMETHODIMP COleObjectFactory::XClassFactory::CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) {
  METHOD_PROLOGUE(COleObjectFactory, ClassFactory)
  if (ppvObject == nullptr) return E_POINTER;
  *ppvObject = nullptr;
  if (pUnkOuter != nullptr) return CLASS_E_NOAGGREGATION;
  CCmdTarget* object = pThis->OnCreateObject();
  if (object == nullptr) return E_OUTOFMEMORY;
  const auto hr = static_cast<HRESULT>(object->ExternalQueryInterface(&riid, ppvObject));
  // A successful query has added the caller's reference. Dropping the creation reference leaves
  // the caller as owner, or destroys the object when the interface is not supported.
  object->ExternalRelease();
  return hr;
}

STDMETHODIMP COleObjectFactory::XClassFactory::LockServer(BOOL fLock) {
  METHOD_PROLOGUE(COleObjectFactory, ClassFactory)
  if (fLock)
    ++pThis->m_nLocks;
  else if (pThis->m_nLocks > 0)
    --pThis->m_nLocks;
  return S_OK;
}
