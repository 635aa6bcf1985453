/*
 * A leaner automation base that also describes itself to clients through IProvideClassInfo.
 * InitAutomation must run first, because it stores the event interface id that GetGUID hands out
 * and switches automation on. Class information is looked up by the object's class id, and events
 * go straight to the connected sinks on the calling thread, with no thread switch.
 */
#include "vynor/RiDira32/QV_VBABaseCmdTargetEx.h"

#include <iterator>
#include <vector>

#include "VBAEventDelivery.h"
#include "qvtools/QV_Thread.h"
#include "vynor/RiDira32/VynorTypeLib.h"

IMPLEMENT_DYNAMIC(QV_VBABaseCmdTargetEx, CCmdTarget)

namespace {

constexpr QV_VBAEventMapEntry kNoEvents[] = {{0, -1, nullptr, nullptr}};
// A table that named itself as its base would send a reader of the base links round forever.
constexpr QV_VBAEventMap kEventMap = {nullptr, kNoEvents, 0};

}  // namespace

BEGIN_INTERFACE_MAP(QV_VBABaseCmdTargetEx, CCmdTarget)
INTERFACE_PART(QV_VBABaseCmdTargetEx, IID_IProvideClassInfo, ClassInfo)
END_INTERFACE_MAP()

BOOL QV_VBABaseCmdTargetEx::InitAutomation(const IID* piidEvents) {
  // Just the pointer is kept, so the id it names must live as long as the object.
  m_piidEvents = piidEvents;
  if (GetIDispatch(FALSE) == nullptr) EnableAutomation();
  return TRUE;
}

HRESULT QV_VBABaseCmdTargetEx::GetClassId(GUID* pClsid) {
  *pClsid = GUID_NULL;
  return S_OK;
}

BOOL QV_VBABaseCmdTargetEx::GetTypeLibId(GUID* pLibId, WORD* pwMajor, WORD* pwMinor) const {
  return VynorTypeLibraryId(pLibId, pwMajor, pwMinor);
}

const QV_VBAEventMap* QV_VBABaseCmdTargetEx::GetEventMap() const { return &kEventMap; }

void QV_VBABaseCmdTargetEx::FireEvent(DISPID dispId, std::initializer_list<VARIANT> args) const {
  QV_CVBALockCounter macroLock;
  if (m_bSuppressEvents || m_pConnectionPoint == nullptr || m_pConnectionPoint->ConnectionCount() == 0) return;
  // Reversed because DISPPARAMS expects the last argument first.
  std::vector<VARIANT> rgvarg(std::rbegin(args), std::rend(args));
  DeliverEventToSinks(*m_pConnectionPoint, dispId, rgvarg);
}

STDMETHODIMP QV_VBABaseCmdTargetEx::XClassInfo::QueryInterface(REFIID iid, LPVOID* ppvObj) {
  // The interface is a part embedded in the object; the macro works back from its address to
  // pThis, the whole object.
  METHOD_PROLOGUE(QV_VBABaseCmdTargetEx, ClassInfo)
  return static_cast<HRESULT>(pThis->ExternalQueryInterface(&iid, ppvObj));
}

STDMETHODIMP_(ULONG) QV_VBABaseCmdTargetEx::XClassInfo::AddRef() {
  METHOD_PROLOGUE(QV_VBABaseCmdTargetEx, ClassInfo)
  return pThis->ExternalAddRef();
}

STDMETHODIMP_(ULONG) QV_VBABaseCmdTargetEx::XClassInfo::Release() {
  METHOD_PROLOGUE(QV_VBABaseCmdTargetEx, ClassInfo)
  return pThis->ExternalRelease();
}

STDMETHODIMP QV_VBABaseCmdTargetEx::XClassInfo::GetClassInfo(ITypeInfo** ppTI) {
  METHOD_PROLOGUE(QV_VBABaseCmdTargetEx, ClassInfo)
  if (ppTI == nullptr) return E_POINTER;
  *ppTI = nullptr;
  GUID clsid = GUID_NULL;
  HRESULT hr = pThis->GetClassId(&clsid);
  if (FAILED(hr)) return hr;
  // The object's own type information is tried first; the program's type library is the second
  // source.
  if (SUCCEEDED(pThis->GetTypeInfoOfGuid(LOCALE_USER_DEFAULT, clsid, ppTI))) return S_OK;
  ITypeLib* pLib = nullptr;
  hr = vyn::CreateTypeLib(VynorTypeLibrary(), &pLib);
  if (FAILED(hr)) return hr;
  hr = pLib->GetTypeInfoOfGuid(clsid, ppTI);
  // The library was needed just for the lookup; the type information found carries its own
  // reference.
  pLib->Release();
  return hr;
}

STDMETHODIMP QV_VBABaseCmdTargetEx::XClassInfo::GetGUID(DWORD dwGuidKind, GUID* pGUID) {
  METHOD_PROLOGUE(QV_VBABaseCmdTargetEx, ClassInfo)
  if (pGUID == nullptr) return E_POINTER;
  *pGUID = GUID_NULL;
  // The one kind of id answered is the default event interface. On this and the next failure the
  // caller finds GUID_NULL in pGUID.
  if (dwGuidKind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
  if (pThis->m_piidEvents == nullptr) return E_FAIL;
  *pGUID = *pThis->m_piidEvents;
  return S_OK;
}
