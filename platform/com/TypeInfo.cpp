// Type information and type libraries described by dispatch tables.
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/com_dispatch.h"
#include "platform/objbase.h"
#include "platform/wstring.h"

#ifndef TYPE_E_BADMODULEKIND
// Presents in-memory description tables as COM type information. CreateTypeLib wraps a library
// description in a TypeLib, which numbers its enumerations, interfaces and classes in one sequence
// and makes a fresh TypeInfo for an index on request; CreateDispTypeInfo makes one for a lone
// interface. A TypeInfo holds a reference to its library, and the library holds the keepAlive
// object it was given, so the tables can last as long as either is in use. Function and variable
// descriptions are built on demand in DescBlocks, which the TypeInfo keeps until the matching
// release call.
#define TYPE_E_BADMODULEKIND VYN_HR(0x800288BD)
#endif

namespace vyn {

namespace {

constexpr WORD kPlainProperty = DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT;

// Only the exact get-and-put pair counts as a variable. A property with DISPATCH_PROPERTYGET alone
// is listed among the functions and gets INVOKE_PROPERTYGET from InvokeKindOf.
bool IsFunction(const DispMember& member) { return member.kind != kPlainProperty; }

// Maps single property flags only; DISPATCH_METHOD and combinations of flags end up as
// INVOKE_FUNC.
INVOKEKIND InvokeKindOf(WORD kind) {
  switch (kind) {
    case DISPATCH_PROPERTYGET:
      return INVOKE_PROPERTYGET;
    case DISPATCH_PROPERTYPUT:
      return INVOKE_PROPERTYPUT;
    case DISPATCH_PROPERTYPUTREF:
      return INVOKE_PROPERTYPUTREF;
    default:
      return INVOKE_FUNC;
  }
}

// The n-th member that is (or is not) a function, or null.
const DispMember* NthMember(const DispInterface& table, UINT index, bool functions) {
  for (const DispMember& member : table.Members()) {
    if (IsFunction(member) != functions) continue;
    // index counts down over matching members only: for method, property, method and index 1 with
    // functions true, the first method lowers it to 0, the property is skipped and the second
    // method is returned.
    if (index-- == 0) return &member;
  }
  return nullptr;
}

// Uses the same test as NthMember, so the indexes from 0 to the count less one are exactly those
// NthMember finds.
UINT CountMembers(const DispInterface& table, bool functions) {
  UINT count = 0;
  for (const DispMember& member : table.Members())
    if (IsFunction(member) == functions) ++count;
  return count;
}

// Skips an out parameter the caller left null. Missing and empty text both give a null BSTR, which
// by convention means an empty string; the caller frees what it receives.
void SetText(BSTR* out, LPCOLESTR text) {
  if (out != nullptr) *out = (text != nullptr && *text != u'\0') ? SysAllocString(text) : nullptr;
}

// The offset of the references to the library's own types: HREFTYPE kNamedType + its index
// (the references below it are a class's implemented interfaces).
constexpr HREFTYPE kNamedType = 0x10000;

// The library index of the enumeration or interface of that name, or -1.
int IndexOfType(const TypeLibDesc* desc, LPCOLESTR name) {
  if (desc == nullptr || name == nullptr) return -1;
  for (size_t i = 0; i < desc->enums.size(); ++i)
    if (_wcsicmp(desc->enums[i]->name, name) == 0) return static_cast<int>(i);
  // Interfaces follow the enumerations in the numbering, as in TypeLib::EntryAt: with 2
  // enumerations the interface at position 1 has index 3. Classes are not searched.
  for (size_t i = 0; i < desc->interfaces.size(); ++i)
    if (_wcsicmp(desc->interfaces[i]->Name(), name) == 0) return static_cast<int>(desc->enums.size() + i);
  return -1;
}

// The memory behind one handed-out description; the type information keeps it until the
// caller releases the description.
struct DescBlock {
  FUNCDESC func{};
  VARDESC var{};
  VARIANT value{};  // an enumeration constant's
  std::vector<ELEMDESC> params;
  std::vector<TYPEDESC> pointees;  // what VT_PTR entries point at; reserved, never reallocated

  TYPEDESC Pointer(const TYPEDESC& to) {
    // The returned type points into pointees, so enough room must have been reserved beforehand; a
    // reallocation would leave earlier lptdesc pointers dangling.
    pointees.push_back(to);
    TYPEDESC desc{};
    desc.lptdesc = &pointees.back();
    desc.vt = VT_PTR;
    return desc;
  }
  // A parameter or result type: a by-reference type is a VT_PTR to its base type; a type of
  // the library is VT_USERDEFINED, an interface's behind a VT_PTR.
  TYPEDESC Describe(VARTYPE vt, LPCOLESTR typeName, const TypeLibDesc* lib) {
    // For example, a by-reference parameter naming the interface with index 3 in a library of 2
    // enumerations becomes VT_USERDEFINED with hreftype 0x10003, is wrapped in a VT_PTR for being
    // an interface and in a second one for VT_BYREF. Two entries in pointees is the most one type
    // can use.
    TYPEDESC desc{};
    const int index = IndexOfType(lib, typeName);
    if (index >= 0) {
      desc.vt = VT_USERDEFINED;
      desc.hreftype = kNamedType + static_cast<HREFTYPE>(index);
      if (static_cast<size_t>(index) >= lib->enums.size()) desc = Pointer(desc);
    } else {
      desc.vt = vt & ~VT_BYREF;
    }
    return (vt & VT_BYREF) ? Pointer(desc) : desc;
  }
};

// The index of a type information that holds a library without being one of its types.
constexpr UINT kOutsideLibrary = ~0u;

// What one type information describes: a dispatch interface, a class or an enumeration.
struct TypeEntry {
  // One of the three pointers is set; readers test table, then cls, and take enumeration for
  // granted after that.
  const DispInterface* table = nullptr;
  const TypeLibClass* cls = nullptr;
  const TypeLibEnum* enumeration = nullptr;
};

// Answers for one entry, with behaviour chosen by which of m_table, m_class and m_enum is set.
// Descriptions from GetFuncDesc and GetVarDesc point into memory this object owns, so they end
// with it even if they were not released.
class TypeInfo : public ComObject<TypeInfo, ITypeInfo> {
 public:
  // lib (may be null) and index place it in its library, which it keeps while it lives;
  // desc is the library's description (null outside a library).
  TypeInfo(TypeEntry entry, ITypeLib* lib, const TypeLibDesc* desc, UINT index)
      : m_table(entry.table), m_class(entry.cls), m_enum(entry.enumeration), m_lib(lib), m_desc(desc), m_index(index) {
    if (m_lib != nullptr) m_lib->AddRef();
  }
  ~TypeInfo() override { SafeRelease(m_lib); }

  // The caller gets a heap structure to give back through ReleaseTypeAttr. The counts come from
  // the tables the index-based getters read, so cFuncs bounds GetFuncDesc and cVars bounds
  // GetVarDesc.
  STDMETHODIMP GetTypeAttr(TYPEATTR** ppTypeAttr) override {
    if (ppTypeAttr == nullptr) return E_INVALIDARG;
    auto* attr = new TYPEATTR{};
    attr->lcid = 0;
    attr->memidConstructor = MEMBERID_NIL;
    attr->memidDestructor = MEMBERID_NIL;
    attr->cbAlignment = sizeof(void*);
    if (m_table != nullptr) {
      attr->guid = m_table->Iid();
      attr->typekind = TKIND_DISPATCH;
      attr->cFuncs = static_cast<WORD>(CountMembers(*m_table, true));
      attr->cVars = static_cast<WORD>(CountMembers(*m_table, false));
      // Seven slots: three from IUnknown and four from IDispatch. The table's own members add
      // none.
      attr->cbSizeVft = static_cast<WORD>(7 * sizeof(void*));  // the IDispatch methods
      attr->cbSizeInstance = sizeof(void*);
      attr->wTypeFlags =
          static_cast<WORD>(TYPEFLAG_FDISPATCHABLE | (m_table->IsDual() ? TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION : 0));
    } else if (m_class != nullptr) {
      attr->guid = *m_class->clsid;
      attr->typekind = TKIND_COCLASS;
      attr->cImplTypes = static_cast<WORD>(m_class->sourceInterface != nullptr ? 2 : 1);
      attr->wTypeFlags = m_class->typeFlags;
    } else {
      attr->guid = GUID_NULL;
      attr->typekind = TKIND_ENUM;
      attr->cVars = static_cast<WORD>(m_enum->constants.size());
      attr->cbSizeInstance = sizeof(LONG);
      attr->cbAlignment = sizeof(LONG);
    }
    *ppTypeAttr = attr;
    return S_OK;
  }

  // This layer has no binding interface.
  STDMETHODIMP GetTypeComp(ITypeComp** ppTComp) override {
    if (ppTComp != nullptr) *ppTComp = nullptr;
    return E_NOTIMPL;
  }

  STDMETHODIMP GetFuncDesc(UINT index, FUNCDESC** ppFuncDesc) override {
    if (ppFuncDesc == nullptr) return E_INVALIDARG;
    *ppFuncDesc = nullptr;
    const DispMember* member = m_table != nullptr ? NthMember(*m_table, index, true) : nullptr;
    if (member == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    auto block = std::make_unique<DescBlock>();
    // Each type takes at most two pointees, so this covers all parameters and the result; 3
    // parameters give 8. With less room, push_back could move entries that earlier descriptions
    // point at.
    block->pointees.reserve(2 * member->params.size() + 2);
    SHORT optional = 0;
    for (const DispParam& param : member->params) {
      ELEMDESC elem{};
      elem.tdesc = block->Describe(param.vt, param.typeName, m_desc);
      elem.paramdesc.wParamFlags = static_cast<USHORT>(PARAMFLAG_FIN | ((param.vt & VT_BYREF) ? PARAMFLAG_FOUT : 0) |
                                                       (param.optional ? PARAMFLAG_FOPT : 0));
      if (param.optional) ++optional;
      block->params.push_back(elem);
    }
    FUNCDESC& desc = block->func;
    desc.memid = member->dispid;
    // Taken after the loop, since push_back may move the array while it grows.
    desc.lprgelemdescParam = block->params.empty() ? nullptr : block->params.data();
    desc.funckind = FUNC_DISPATCH;
    desc.invkind = InvokeKindOf(member->kind);
    desc.callconv = CC_STDCALL;
    desc.cParams = static_cast<SHORT>(member->params.size());
    desc.cParamsOpt = optional;
    desc.wFuncFlags = member->hidden ? FUNCFLAG_FHIDDEN : 0;
    desc.elemdescFunc.tdesc = block->Describe(member->result == VT_EMPTY ? static_cast<VARTYPE>(VT_VOID) : member->result,
                                              member->resultType, m_desc);
    *ppFuncDesc = &desc;
    // desc is part of the heap block, so moving the unique_ptr leaves its address valid. That
    // address is also the key ReleaseFuncDesc looks up.
    Keep(std::move(block), &desc);
    return S_OK;
  }

  STDMETHODIMP GetVarDesc(UINT index, VARDESC** ppVarDesc) override {
    if (ppVarDesc == nullptr) return E_INVALIDARG;
    *ppVarDesc = nullptr;
    if (m_enum != nullptr) return GetConstantDesc(index, ppVarDesc);
    const DispMember* member = m_table != nullptr ? NthMember(*m_table, index, false) : nullptr;
    if (member == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    auto block = std::make_unique<DescBlock>();
    block->pointees.reserve(2);
    VARDESC& desc = block->var;
    desc.memid = member->dispid;
    desc.varkind = VAR_DISPATCH;
    desc.wVarFlags = member->hidden ? VARFLAG_FHIDDEN : 0;
    desc.elemdescVar.tdesc = block->Describe(member->result, member->resultType, m_desc);
    *ppVarDesc = &desc;
    Keep(std::move(block), &desc);
    return S_OK;
  }

  // Writes the member's name first and then its parameter names in table order. A short array is
  // no error: with cMaxNames 2 and 3 parameters, the caller gets the member's name and the first
  // parameter's, and *pcNames is 2.
  STDMETHODIMP GetNames(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) override {
    if (pcNames == nullptr || (cMaxNames > 0 && rgBstrNames == nullptr)) return E_INVALIDARG;
    *pcNames = 0;
    if (m_enum != nullptr) {
      const TypeLibEnumConstant* constant = Constant(memid);
      if (constant == nullptr) return TYPE_E_ELEMENTNOTFOUND;
      if (cMaxNames > 0) rgBstrNames[(*pcNames)++] = SysAllocString(constant->name);
      return S_OK;
    }
    const DispMember* member = m_table != nullptr ? m_table->Find(memid, 0xFFFF) : nullptr;
    if (member == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    if (cMaxNames == 0) return S_OK;
    rgBstrNames[(*pcNames)++] = SysAllocString(member->name.c_str());
    for (const DispParam& param : member->params) {
      if (*pcNames == cMaxNames) break;
      rgBstrNames[(*pcNames)++] = SysAllocString(param.name);
    }
    return S_OK;
  }

  STDMETHODIMP GetRefTypeOfImplType(UINT index, HREFTYPE* pRefType) override {
    if (pRefType == nullptr) return E_INVALIDARG;
    // The reference is the index itself, 0 or 1. It stays below kNamedType, which lets
    // GetRefTypeInfo tell it from a reference to a library type.
    if (ImplementedInterface(index) == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    *pRefType = index;
    return S_OK;
  }

  STDMETHODIMP GetImplTypeFlags(UINT index, INT* pImplTypeFlags) override {
    if (pImplTypeFlags == nullptr) return E_INVALIDARG;
    if (ImplementedInterface(index) == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    *pImplTypeFlags = index == 0 ? IMPLTYPEFLAG_FDEFAULT : (IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
    return S_OK;
  }

  STDMETHODIMP GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) override {
    if (m_table == nullptr) return DISP_E_UNKNOWNNAME;
    return m_table->GetIDsOfNames(rgszNames, cNames, pMemId);
  }

  // A dispatch interface is called through the instance's own IDispatch.
  STDMETHODIMP Invoke(PVOID pvInstance, MEMBERID memid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                      EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
    if (pvInstance == nullptr) return E_INVALIDARG;
    if (m_table == nullptr) return TYPE_E_BADMODULEKIND;
    // The cast from a void pointer makes no adjustment, so pvInstance must hold the address of the
    // object's IDispatch and not of another of its interfaces.
    return static_cast<IDispatch*>(pvInstance)
        ->Invoke(memid, IID_NULL, 0, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
  }

  STDMETHODIMP GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                BSTR* pBstrHelpFile) override {
    LPCOLESTR name = nullptr;
    LPCOLESTR doc = nullptr;
    if (memid == MEMBERID_NIL) {
      name = m_table != nullptr ? m_table->Name() : m_class != nullptr ? m_class->name : m_enum->name;
      doc = m_table != nullptr ? m_table->Doc() : m_class != nullptr ? m_class->doc : nullptr;
    } else if (m_enum != nullptr) {
      const TypeLibEnumConstant* constant = Constant(memid);
      if (constant == nullptr) return TYPE_E_ELEMENTNOTFOUND;
      name = constant->name;
    } else {
      const DispMember* member = m_table != nullptr ? m_table->Find(memid, 0xFFFF) : nullptr;
      if (member == nullptr) return TYPE_E_ELEMENTNOTFOUND;
      name = member->name.c_str();
      doc = member->doc;
    }
    SetText(pBstrName, name);
    SetText(pBstrDocString, doc);
    if (pdwHelpContext != nullptr) *pdwHelpContext = 0;
    SetText(pBstrHelpFile, nullptr);
    return S_OK;
  }

  // Only module types have library entries and member addresses.
  STDMETHODIMP GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) override { return TYPE_E_BADMODULEKIND; }
  STDMETHODIMP AddressOfMember(MEMBERID, INVOKEKIND, PVOID* ppv) override {
    if (ppv != nullptr) *ppv = nullptr;
    return TYPE_E_BADMODULEKIND;
  }

  // A class's implemented interfaces (0 and 1) and the library's own types that parameters
  // and results name (kNamedType + their index).
  STDMETHODIMP GetRefTypeInfo(HREFTYPE hRefType, ITypeInfo** ppTInfo) override {
    if (ppTInfo == nullptr) return E_INVALIDARG;
    *ppTInfo = nullptr;
    // References from kNamedType up carry a library index: 0x10003 asks the library for type 3,
    // and GetTypeInfo checks the range. They mean nothing without the library and its description.
    if (hRefType >= kNamedType) {
      if (m_lib == nullptr || m_desc == nullptr) return TYPE_E_ELEMENTNOTFOUND;
      return m_lib->GetTypeInfo(hRefType - kNamedType, ppTInfo);
    }
    const DispInterface* itf = ImplementedInterface(hRefType);
    if (itf == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    // The library's own type information of the interface; one outside it still keeps the
    // library, whose description holds the table.
    if (m_lib != nullptr && SUCCEEDED(m_lib->GetTypeInfoOfGuid(itf->Iid(), ppTInfo))) return S_OK;
    *ppTInfo = new TypeInfo({itf, nullptr, nullptr}, m_lib, nullptr, kOutsideLibrary);
    return S_OK;
  }

  // A class creates its object through the registry; other kinds cannot be created.
  STDMETHODIMP CreateInstance(IUnknown* pUnkOuter, REFIID riid, PVOID* ppvObj) override {
    if (ppvObj == nullptr) return E_INVALIDARG;
    *ppvObj = nullptr;
    if (m_class == nullptr) return TYPE_E_BADMODULEKIND;
    return CoCreateInstance(*m_class->clsid, pUnkOuter, CLSCTX_INPROC_SERVER, riid, ppvObj);
  }

  STDMETHODIMP GetMops(MEMBERID, BSTR* pBstrMops) override {
    if (pBstrMops == nullptr) return E_INVALIDARG;
    *pBstrMops = nullptr;  // no marshalling information
    return S_OK;
  }

  // E_FAIL for a type information that is not one of a library's types.
  STDMETHODIMP GetContainingTypeLib(ITypeLib** ppTLib, UINT* pIndex) override {
    if (ppTLib == nullptr) return E_INVALIDARG;
    *ppTLib = nullptr;
    // GetRefTypeInfo gives an interface outside the library a library pointer only to keep the
    // tables alive, so the pointer alone does not prove membership; the index has to be tested
    // too.
    if (m_lib == nullptr || m_index == kOutsideLibrary) return E_FAIL;
    *ppTLib = m_lib;
    m_lib->AddRef();
    if (pIndex != nullptr) *pIndex = m_index;
    return S_OK;
  }

  STDMETHODIMP_(void) ReleaseTypeAttr(TYPEATTR* pTypeAttr) override { delete pTypeAttr; }
  // Removes the whole block, and with it the parameter array and pointed-to types the caller
  // reached through the description.
  STDMETHODIMP_(void) ReleaseFuncDesc(FUNCDESC* pFuncDesc) override { Drop(pFuncDesc); }
  STDMETHODIMP_(void) ReleaseVarDesc(VARDESC* pVarDesc) override { Drop(pVarDesc); }

 private:
  // Null for anything but a class, for indexes above 1 and for index 1 when the class has no
  // source interface; callers turn null into TYPE_E_ELEMENTNOTFOUND.
  const DispInterface* ImplementedInterface(UINT index) const {
    if (m_class == nullptr) return nullptr;
    if (index == 0) return m_class->defaultInterface;
    return index == 1 ? m_class->sourceInterface : nullptr;
  }

  // An enumeration's constants have their positions as member ids.
  const TypeLibEnumConstant* Constant(MEMBERID memid) const {
    // Negative ids such as MEMBERID_NIL are rejected before the cast to size_t would turn them
    // into huge positions.
    if (memid < 0 || static_cast<size_t>(memid) >= m_enum->constants.size()) return nullptr;
    return &m_enum->constants[static_cast<size_t>(memid)];
  }

  HRESULT GetConstantDesc(UINT index, VARDESC** ppVarDesc) {
    const TypeLibEnumConstant* constant = Constant(static_cast<MEMBERID>(index));
    if (constant == nullptr) return TYPE_E_ELEMENTNOTFOUND;
    auto block = std::make_unique<DescBlock>();
    block->value.vt = VT_I4;
    block->value.lVal = constant->value;
    VARDESC& desc = block->var;
    desc.memid = static_cast<MEMBERID>(index);
    desc.varkind = VAR_CONST;
    // Points at the value inside the block, so the constant stays readable until ReleaseVarDesc.
    desc.lpvarValue = &block->value;
    desc.elemdescVar.tdesc.vt = VT_I4;
    *ppVarDesc = &desc;
    Keep(std::move(block), &desc);
    return S_OK;
  }

  // Stores the block under the address given to the caller, which is what the caller passes back
  // on release. The mutex covers m_blocks alone; the other members do not change after
  // construction.
  void Keep(std::unique_ptr<DescBlock> block, const void* handedOut) {
    std::lock_guard lock(m_mutex);
    m_blocks[handedOut] = std::move(block);
  }
  void Drop(const void* handedOut) {
    std::lock_guard lock(m_mutex);
    // Erasing an address that is not in the map, null included, does nothing.
    m_blocks.erase(handedOut);
  }

  const DispInterface* m_table;
  const TypeLibClass* m_class;
  const TypeLibEnum* m_enum;
  // A counted reference, null for a lone interface. It keeps the library, and through it
  // m_keepAlive, for the table pointers above.
  ITypeLib* m_lib;
  // Null also for an interface outside the library, even when m_lib is set; type names are then
  // not resolved and parameters appear with their base types.
  const TypeLibDesc* m_desc;
  UINT m_index;
  std::mutex m_mutex;
  std::map<const void*, std::unique_ptr<DescBlock>> m_blocks;
};

// The lookups share one index sequence, defined by EntryAt. TypeInfo objects are created per call
// and not stored here; they hold a reference to the library, so storing counted references to them
// would make a cycle.
class TypeLib : public ComObject<TypeLib, ITypeLib> {
 public:
  TypeLib(const TypeLibDesc& desc, std::shared_ptr<void> keepAlive) : m_desc(desc), m_keepAlive(std::move(keepAlive)) {}

  STDMETHODIMP_(UINT) GetTypeInfoCount() override {
    return static_cast<UINT>(m_desc.enums.size() + m_desc.interfaces.size() + m_desc.classes.size());
  }

  STDMETHODIMP GetTypeInfo(UINT index, ITypeInfo** ppTInfo) override {
    if (ppTInfo == nullptr) return E_INVALIDARG;
    *ppTInfo = nullptr;
    // The code behind this test relies on it: EntryAt does not check the index itself.
    if (index >= GetTypeInfoCount()) return TYPE_E_ELEMENTNOTFOUND;
    *ppTInfo = new TypeInfo(EntryAt(index), this, &m_desc, index);
    return S_OK;
  }

  STDMETHODIMP GetTypeInfoType(UINT index, TYPEKIND* pTKind) override {
    if (pTKind == nullptr) return E_INVALIDARG;
    if (index >= GetTypeInfoCount()) return TYPE_E_ELEMENTNOTFOUND;
    const TypeEntry entry = EntryAt(index);
    *pTKind = entry.table != nullptr ? TKIND_DISPATCH : entry.cls != nullptr ? TKIND_COCLASS : TKIND_ENUM;
    return S_OK;
  }

  // Enumerations have no identifier.
  STDMETHODIMP GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** ppTinfo) override {
    if (ppTinfo == nullptr) return E_INVALIDARG;
    *ppTinfo = nullptr;
    // Starts behind the enumerations because GuidAt gives GUID_NULL for them, and a search for
    // GUID_NULL would otherwise return the first one.
    for (UINT i = static_cast<UINT>(m_desc.enums.size()); i < GetTypeInfoCount(); ++i)
      if (GuidAt(i) == guid) return GetTypeInfo(i, ppTinfo);
    return TYPE_E_ELEMENTNOTFOUND;
  }

  STDMETHODIMP GetLibAttr(TLIBATTR** ppTLibAttr) override {
    if (ppTLibAttr == nullptr) return E_INVALIDARG;
    *ppTLibAttr = new TLIBATTR{m_desc.libid, m_desc.lcid, SYS_WIN32, m_desc.majorVersion, m_desc.minorVersion, 0};
    return S_OK;
  }

  STDMETHODIMP GetTypeComp(ITypeComp** ppTComp) override {
    if (ppTComp != nullptr) *ppTComp = nullptr;
    return E_NOTIMPL;
  }

  // Index -1 is the library itself.
  STDMETHODIMP GetDocumentation(INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext,
                                BSTR* pBstrHelpFile) override {
    LPCOLESTR name = m_desc.name;
    LPCOLESTR doc = m_desc.doc;
    // Any negative index, not just -1, keeps the library's own name and text.
    if (index >= 0) {
      if (static_cast<UINT>(index) >= GetTypeInfoCount()) return TYPE_E_ELEMENTNOTFOUND;
      const TypeEntry entry = EntryAt(static_cast<UINT>(index));
      name = NameOf(entry);
      doc = entry.table != nullptr ? entry.table->Doc() : entry.cls != nullptr ? entry.cls->doc : nullptr;
    }
    SetText(pBstrName, name);
    SetText(pBstrDocString, doc);
    if (pdwHelpContext != nullptr) *pdwHelpContext = 0;
    SetText(pBstrHelpFile, nullptr);
    return S_OK;
  }

  // True when a type or a member of an interface has that name in any case; the buffer then
  // receives the name's own spelling.
  STDMETHODIMP IsName(LPOLESTR szNameBuf, ULONG, BOOL* pfName) override {
    if (szNameBuf == nullptr || pfName == nullptr) return E_INVALIDARG;
    LPCOLESTR found = nullptr;
    for (UINT i = 0; i < GetTypeInfoCount() && found == nullptr; ++i) found = NameIn(i, szNameBuf, nullptr);
    *pfName = found != nullptr;
    // The stored name differs from the buffer's text in case only, so it has the same length and
    // takes the place of the old text.
    if (found != nullptr) wcscpy(szNameBuf, found);
    return S_OK;
  }

  // Up to *pcFound types that have a type or member of that name; *pcFound becomes the number
  // found, rgMemId the member (MEMBERID_NIL for a type's own name).
  STDMETHODIMP FindName(LPOLESTR szNameBuf, ULONG, ITypeInfo** ppTInfo, MEMBERID* rgMemId, USHORT* pcFound) override {
    if (szNameBuf == nullptr || ppTInfo == nullptr || rgMemId == nullptr || pcFound == nullptr) return E_INVALIDARG;
    // Read before it is overwritten: on entry *pcFound is the capacity of both arrays.
    const USHORT room = *pcFound;
    USHORT found = 0;
    for (UINT i = 0; i < GetTypeInfoCount() && found < room; ++i) {
      MEMBERID memid = MEMBERID_NIL;
      // A type appears at most once in the result, since NameIn stops at its first match.
      if (NameIn(i, szNameBuf, &memid) == nullptr) continue;
      // Each type information stored here is a reference the caller must release.
      GetTypeInfo(i, &ppTInfo[found]);
      rgMemId[found++] = memid;
    }
    *pcFound = found;
    return S_OK;
  }

  STDMETHODIMP_(void) ReleaseTLibAttr(TLIBATTR* pTLibAttr) override { delete pTLibAttr; }

 private:
  // The library's types: the enumerations, the interfaces, then the classes.
  TypeEntry EntryAt(UINT index) const {
    if (index < m_desc.enums.size()) return {nullptr, nullptr, m_desc.enums[index]};
    // Each step takes off the group already passed: with 2 enumerations and 3 interfaces, index 5
    // becomes 3 here and then position 0 among the classes.
    index -= static_cast<UINT>(m_desc.enums.size());
    if (index < m_desc.interfaces.size()) return {m_desc.interfaces[index], nullptr, nullptr};
    return {nullptr, &m_desc.classes[index - m_desc.interfaces.size()], nullptr};
  }

  static LPCOLESTR NameOf(const TypeEntry& entry) {
    return entry.table != nullptr ? entry.table->Name() : entry.cls != nullptr ? entry.cls->name : entry.enumeration->name;
  }

  const GUID& GuidAt(UINT index) const {
    const TypeEntry entry = EntryAt(index);
    return entry.table != nullptr ? entry.table->Iid() : entry.cls != nullptr ? *entry.cls->clsid : GUID_NULL;
  }

  // The stored spelling of the name in type `index` (its own name, a member's or an
  // enumeration constant's), or null.
  LPCOLESTR NameIn(UINT index, LPCOLESTR name, MEMBERID* memid) const {
    const TypeEntry entry = EntryAt(index);
    LPCOLESTR own = NameOf(entry);
    // The type's own name wins over its members and leaves *memid alone, so FindName reports the
    // MEMBERID_NIL it stored beforehand.
    if (_wcsicmp(own, name) == 0) return own;
    if (entry.enumeration != nullptr) {
      const auto& constants = entry.enumeration->constants;
      for (size_t i = 0; i < constants.size(); ++i) {
        if (_wcsicmp(constants[i].name, name) != 0) continue;
        // The position serves as the member id, which is what TypeInfo::Constant expects back.
        if (memid != nullptr) *memid = static_cast<MEMBERID>(i);
        return constants[i].name;
      }
      return nullptr;
    }
    if (entry.table == nullptr) return nullptr;
    for (const DispMember& member : entry.table->Members()) {
      if (_wcsicmp(member.name.c_str(), name) != 0) continue;
      if (memid != nullptr) *memid = member.dispid;
      return member.name.c_str();
    }
    return nullptr;
  }

  // Held by reference, not copied: the description must outlive the library, either on its own or
  // through m_keepAlive.
  const TypeLibDesc& m_desc;
  std::shared_ptr<void> m_keepAlive;  // what the description lives in
};

}  // namespace

// Makes a type information with no library: type names in the table are not resolved and
// GetContainingTypeLib answers E_FAIL. Only a pointer to table is kept, so table must outlive the
// result.
HRESULT CreateDispTypeInfo(const DispInterface& table, ITypeInfo** ppTInfo) {
  if (ppTInfo == nullptr) return E_INVALIDARG;
  *ppTInfo = new TypeInfo({&table, nullptr, nullptr}, nullptr, nullptr, 0);
  return S_OK;
}

HRESULT CreateTypeLib(const TypeLibDesc& desc, ITypeLib** ppTLib, std::shared_ptr<void> keepAlive) {
  if (ppTLib == nullptr) return E_INVALIDARG;
  *ppTLib = new TypeLib(desc, std::move(keepAlive));
  return S_OK;
}

}  // namespace vyn
