// CCmdTarget as a COM object: reference counting, interface maps, the IDispatch part and
// dispatch maps.
#include <cstddef>

#include "platform/afx_exception.h"
#include "platform/com_cmdtarget.h"
#include "platform/oaidl.h"
#include "platform/text.h"

// A null piid ends an entry list, and a null base map ends the chain that GetInterface walks.
const AFX_INTERFACEMAP_ENTRY CCmdTarget::_interfaceEntries[] = {{nullptr, nullptr}};
const AFX_INTERFACEMAP CCmdTarget::interfaceMap = {nullptr, &CCmdTarget::_interfaceEntries[0]};

const AFX_INTERFACEMAP* CCmdTarget::GetInterfaceMap() const { return &CCmdTarget::interfaceMap; }

const vyn::DispatchMapTable& CCmdTarget::GetThisDispatchMap() {
  // Built on first use, so it is ready when a derived table copies its base's members during
  // construction.
  static const vyn::DispatchMapTable table("CCmdTarget", nullptr, {});
  return table;
}

const vyn::DispInterface* CCmdTarget::GetDispatchMap() const { return &CCmdTarget::GetThisDispatchMap(); }

DWORD CCmdTarget::InternalAddRef() { return static_cast<DWORD>(++m_dwRef); }

DWORD CCmdTarget::InternalRelease() {
  // Kept in a local because OnFinalRelease may delete the object, after which m_dwRef must not be
  // read.
  const LONG left = --m_dwRef;
  if (left == 0) OnFinalRelease();
  return static_cast<DWORD>(left);
}

// The DWORD carries an HRESULT, which the IDispatch part casts back. GetInterface returns a
// pointer without a reference, so the reference is added here once the lookup has succeeded.
DWORD CCmdTarget::InternalQueryInterface(const void* iid, LPVOID* ppvObj) {
  if (ppvObj == nullptr) return static_cast<DWORD>(E_POINTER);
  *ppvObj = GetInterface(iid);
  if (*ppvObj == nullptr) return static_cast<DWORD>(E_NOINTERFACE);
  InternalAddRef();
  return S_OK;
}

// The external calls share the internal count and do not delegate to an outer object.
DWORD CCmdTarget::ExternalAddRef() { return InternalAddRef(); }
DWORD CCmdTarget::ExternalRelease() { return InternalRelease(); }
DWORD CCmdTarget::ExternalQueryInterface(const void* iid, LPVOID* ppvObj) {
  return InternalQueryInterface(iid, ppvObj);
}

// Requires an object made with new.
void CCmdTarget::OnFinalRelease() { delete this; }

// Searches the maps from the one GetInterfaceMap returns down to the base, and adds no reference.
// A request for IUnknown takes the first entry found, so repeated requests get the same part, as
// COM identity demands.
LPUNKNOWN CCmdTarget::GetInterface(const void* iid) {
  const IID& wanted = *static_cast<const IID*>(iid);
  const bool unknown = wanted == IID_IUnknown;
  for (const AFX_INTERFACEMAP* map = GetInterfaceMap(); map != nullptr; map = map->pBaseMap) {
    for (const AFX_INTERFACEMAP_ENTRY* entry = map->pEntry; entry->piid != nullptr; ++entry)
      if (unknown || *entry->piid == wanted) return entry->pfnGetPart(this);
  }
  // Comes after the maps, so a class that lists its own IDispatch part there overrides this one.
  if (m_bAutomation && (unknown || wanted == IID_IDispatch)) return &m_xDispatch;
  // A map without an interface id holds GUID_NULL, which must not count as a match.
  if (m_bAutomation && wanted != GUID_NULL && wanted == GetDispatchMap()->Iid()) return &m_xDispatch;
  return nullptr;
}

void CCmdTarget::EnableAutomation() { m_bAutomation = true; }

LPDISPATCH CCmdTarget::GetIDispatch(BOOL bAddRef) {
  if (!m_bAutomation) return nullptr;
  // Without bAddRef the caller gets a borrowed pointer, which it must not release.
  if (bAddRef) ExternalAddRef();
  return &m_xDispatch;
}

CCmdTarget* CCmdTarget::FromIDispatch(LPDISPATCH lpDispatch) {
  // Yields null for a null pointer and for an IDispatch implemented by something else.
  auto* part = dynamic_cast<XDispatch*>(lpDispatch);
  return part != nullptr ? part->Owner() : nullptr;
}

// Under DispMapGuard the exception becomes a failed HRESULT for the caller.
void CCmdTarget::GetNotSupported() { AfxThrowOleException(DISP_E_MEMBERNOTFOUND); }
void CCmdTarget::SetNotSupported() { AfxThrowOleException(DISP_E_MEMBERNOTFOUND); }

CCmdTarget* CCmdTarget::XDispatch::Owner() {
  // The part is a member of its object, which has no virtual base: its place in the object is
  // the same in every class derived from the framework's command target.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  constexpr std::size_t kOffset = offsetof(CCmdTarget, m_xDispatch);
#pragma GCC diagnostic pop
  // Steps back from the embedded part to the object around it.
  return reinterpret_cast<CCmdTarget*>(reinterpret_cast<char*>(this) - kOffset);
}

// The part has no count or interface list of its own; the three IUnknown methods go to the owner,
// so that part and object act as one COM object.
STDMETHODIMP CCmdTarget::XDispatch::QueryInterface(REFIID riid, void** ppvObject) {
  return static_cast<HRESULT>(Owner()->ExternalQueryInterface(&riid, ppvObject));
}
STDMETHODIMP_(ULONG) CCmdTarget::XDispatch::AddRef() { return Owner()->ExternalAddRef(); }
STDMETHODIMP_(ULONG) CCmdTarget::XDispatch::Release() { return Owner()->ExternalRelease(); }

STDMETHODIMP CCmdTarget::XDispatch::GetTypeInfoCount(UINT* pctinfo) {
  if (pctinfo == nullptr) return E_INVALIDARG;
  *pctinfo = 1;
  return S_OK;
}

STDMETHODIMP CCmdTarget::XDispatch::GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) {
  if (ppTInfo == nullptr) return E_INVALIDARG;
  *ppTInfo = nullptr;
  if (iTInfo != 0) return DISP_E_BADINDEX;
  // The library's description of the map's interface where the library lists it.
  const vyn::DispInterface& map = *Owner()->GetDispatchMap();
  // Without an interface id, a registered library or an entry in it, the description is built from
  // the dispatch map instead. That is why GetTypeInfoCount can promise 1.
  if (map.Iid() != GUID_NULL && SUCCEEDED(Owner()->GetTypeInfoOfGuid(lcid, map.Iid(), ppTInfo))) return S_OK;
  return vyn::CreateDispTypeInfo(map, ppTInfo);
}

STDMETHODIMP CCmdTarget::XDispatch::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                                  DISPID* rgDispId) {
  // Reserved by IDispatch; it must be IID_NULL.
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  return Owner()->GetDispatchMap()->GetIDsOfNames(rgszNames, cNames, rgDispId);
}

STDMETHODIMP CCmdTarget::XDispatch::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                           VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  // The object stays alive while one of its members runs, even if that member releases it.
  CCmdTarget* owner = Owner();
  owner->ExternalAddRef();
  const HRESULT hr = owner->InvokeDispatch(dispIdMember, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
  // This may destroy the owner, so the result is already in a local.
  owner->ExternalRelease();
  return hr;
}

// FALSE means no type library: GetTypeInfoOfGuid then fails and the IDispatch part falls back to
// the map.
BOOL CCmdTarget::GetTypeLibId(GUID*, WORD*, WORD*) const { return FALSE; }

HRESULT CCmdTarget::GetTypeInfoOfGuid(LCID lcid, REFGUID guid, ITypeInfo** ppTypeInfo) const {
  if (ppTypeInfo == nullptr) return E_INVALIDARG;
  *ppTypeInfo = nullptr;
  GUID libId = GUID_NULL;
  WORD wMajor = 0;
  WORD wMinor = 0;
  if (!GetTypeLibId(&libId, &wMajor, &wMinor)) return TYPE_E_CANTLOADLIBRARY;
  ITypeLib* pLib = nullptr;
  HRESULT hr = LoadRegTypeLib(libId, wMajor, wMinor, lcid, &pLib);
  if (FAILED(hr)) return hr;
  hr = pLib->GetTypeInfoOfGuid(guid, ppTypeInfo);
  // The type info holds its own reference, so the library pointer can go.
  pLib->Release();
  return hr;
}

HRESULT CCmdTarget::InvokeDispatch(DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                   EXCEPINFO* pExcepInfo, UINT* puArgErr) {
  return GetDispatchMap()->Invoke(this, dispIdMember, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
}

namespace vyn {

DispName::DispName(const char* name) : text(Utf8ToUtf16(name)) {}
DispName::DispName(const char16_t* name) : text(name) {}

// Reads one parameter per byte up to the terminating zero: bit 0x40 means by reference, and 0x7F
// marks the next parameter as optional. The bytes 03 7F 48 give a VT_I4 and an optional VT_BSTR |
// VT_BYREF.
std::vector<DispParam> ParseVts(const char* vts) {
  constexpr unsigned char kOptional = 0x7F;
  std::vector<DispParam> params;
  bool optional = false;
  for (const char* p = vts; *p != '\0'; ++p) {
    const auto code = static_cast<unsigned char>(*p);
    // Tested first, because the marker also has bit 0x40 set and would otherwise pass for a
    // by-reference type.
    if (code == kOptional) {
      optional = true;
      continue;
    }
    const VARTYPE vt = (code & 0x40) ? static_cast<VARTYPE>((code & ~0x40) | VT_BYREF) : code;
    params.push_back({nullptr, vt, optional});
    optional = false;
  }
  return params;
}

// Collect runs before the base class is built; its two parallel lists then go to DispInterface and
// m_autoIds.
DispatchMapTable::DispatchMapTable(const char* className, const DispatchMapTable* base,
                                   std::vector<DispMapEntry> entries, const IID& iid)
    : DispatchMapTable(className, Collect(base, std::move(entries)), iid) {}

DispatchMapTable::DispatchMapTable(const char* className, std::pair<std::vector<DispMember>, std::vector<bool>> members,
                                   const IID& iid)
    : DispInterface(iid, Utf8ToUtf16(className).c_str(), std::move(members.first)),
      m_autoIds(std::move(members.second)) {}

// Joins a class's own entries with its base's members and the default-member aliases. The flag at
// an index tells whether the member at that index has a dispid taken from its position.
std::pair<std::vector<DispMember>, std::vector<bool>> DispatchMapTable::Collect(const DispatchMapTable* base,
                                                                                std::vector<DispMapEntry> entries) {
  std::vector<DispMember> members;
  std::vector<bool> autoIds;
  std::vector<LPCOLESTR> aliases;
  DISPID position = 0;
  for (DispMapEntry& entry : entries) {
    if (entry.aliasOf != nullptr) {
      aliases.push_back(entry.aliasOf);
      continue;
    }
    // Counts entries, not members, so the members of one entry share an id. Aliases take no
    // position, but entries with explicit ids do: automatic, explicit, automatic gives 1, the
    // explicit id, 3.
    ++position;
    for (DispMember& member : entry.members) {
      if (entry.autoId) member.dispid = position;
      members.push_back(std::move(member));
      autoIds.push_back(entry.autoId);
    }
  }
  if (base != nullptr) {
    for (size_t i = 0; i < base->Members().size(); ++i) {
      DispMember member = base->Members()[i];
      // Shifts automatic ids by one step per level of inheritance, clear of the derived class's
      // own: 2 in the base becomes 0x10002, and 0x20002 one class further down. Explicit ids stay
      // as declared.
      if (base->m_autoIds[i]) member.dispid += 0x10000;
      members.push_back(std::move(member));
      autoIds.push_back(base->m_autoIds[i]);
    }
  }
  // Resolved last, so that an alias can also name an inherited member.
  for (LPCOLESTR alias : aliases) {
    // Fixed before the loop, since the copies have the same name and would be matched again
    // without end.
    const size_t count = members.size();
    for (size_t i = 0; i < count; ++i) {
      if (members[i].name != alias) continue;
      // A separate copy, because push_back may move the vector's storage.
      DispMember value = members[i];
      value.dispid = DISPID_VALUE;
      members.push_back(std::move(value));
      // DISPID_VALUE must not be shifted when a derived table takes this member over.
      autoIds.push_back(false);
    }
  }
  return {std::move(members), std::move(autoIds)};
}

HRESULT DispMapGuard(DispCall& call, const std::function<void()>& body) {
  // Keeps framework exceptions from crossing the COM call. The dispatch exception is caught first,
  // as CException is its base and would hide its code and description. Exceptions of other types
  // pass through.
  try {
    body();
    return S_OK;
  } catch (COleDispatchException* e) {
    const HRESULT hr = call.FailWithCode(e->m_wCode, e->m_strDescription);
    e->Delete();
    return hr;
  } catch (CException* e) {
    // Code and message are read before Delete destroys the exception. The buffer starts empty, so
    // a missing message is passed on as null.
    const SCODE sc = COleException::Process(e);
    TCHAR message[512] = {};
    e->GetErrorMessage(message, 512);
    e->Delete();
    return call.Fail(sc, message[0] != u'\0' ? message : nullptr);
  }
}

}  // namespace vyn
