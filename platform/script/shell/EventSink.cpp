#include "shell/EventSink.h"

#include "shell/ScriptEngine.h"

namespace vyn::script {

ITypeInfo* DefaultSourceInterface(ITypeInfo* classInfo) {
  TYPEATTR* attr = nullptr;
  if (FAILED(classInfo->GetTypeAttr(&attr))) return nullptr;
  const bool coclass = attr->typekind == TKIND_COCLASS;
  const UINT count = attr->cImplTypes;
  classInfo->ReleaseTypeAttr(attr);
  if (!coclass) return nullptr;
  constexpr INT kDefaultSource = IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE;
  for (UINT i = 0; i < count; ++i) {
    INT flags = 0;
    HREFTYPE ref = 0;
    if (FAILED(classInfo->GetImplTypeFlags(i, &flags)) || (flags & kDefaultSource) != kDefaultSource) continue;
    ITypeInfo* source = nullptr;
    if (SUCCEEDED(classInfo->GetRefTypeOfImplType(i, &ref)) && SUCCEEDED(classInfo->GetRefTypeInfo(ref, &source)))
      return source;
  }
  return nullptr;
}

EventSink::EventSink(ScriptEngine* engine, const IID& iid, std::u16string item,
                     std::map<DISPID, std::u16string> handlers)
    : m_engine(engine), m_iid(iid), m_item(std::move(item)), m_handlers(std::move(handlers)) {}

STDMETHODIMP EventSink::QueryInterface(REFIID riid, void** ppv) {
  if (ppv != nullptr && riid == m_iid) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  return ComObject::QueryInterface(riid, ppv);
}

STDMETHODIMP EventSink::GetTypeInfoCount(UINT* pctinfo) {
  if (pctinfo == nullptr) return E_INVALIDARG;
  *pctinfo = 0;
  return S_OK;
}

STDMETHODIMP EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
  if (ppTInfo != nullptr) *ppTInfo = nullptr;
  return DISP_E_BADINDEX;
}

STDMETHODIMP EventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }

STDMETHODIMP EventSink::Invoke(DISPID dispIdMember, REFIID, LCID, WORD, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                               EXCEPINFO*, UINT*) {
  const auto handler = m_handlers.find(dispIdMember);
  if (handler == m_handlers.end()) return S_OK;
  ScriptEngine* engine = nullptr;
  {
    std::lock_guard lock(m_mutex);
    engine = m_engine;
    if (engine == nullptr) return S_OK;
    engine->AddRef();
  }
  DISPPARAMS none{};
  const HRESULT hr =
      engine->FireHandler(m_item, handler->second, pDispParams != nullptr ? pDispParams : &none, pVarResult);
  engine->Release();
  return hr;
}

void EventSink::Detach() {
  std::lock_guard lock(m_mutex);
  m_engine = nullptr;
}

}  // namespace vyn::script
