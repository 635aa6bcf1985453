/*
 * Lets COM hosts hold script objects as IDispatch pointers, and turns such a pointer back into the
 * script object when it returns to its own heap. LendScriptObject stores the object in a table in
 * the global stash, which keeps it from being collected, and wraps its id in a LentObject.
 * HeapAccess ties the two sides together with the lock, the context and a map from heap pointers
 * to live wrappers. Wrappers may outlive the engine, so their calls take the lock and check the
 * context before they touch the heap.
 */
#include "jscript/JsScriptObject.h"

#include <string>
#include <vector>

#include "jscript/JsValues.h"
#include "platform/com_object.h"
#include "platform/oleauto.h"
#include "platform/variant.h"

namespace vyn::script::js {

namespace {

using duk::Protected;

constexpr const char* kAccessKey = DUK_HIDDEN_SYMBOL("heapAccess");
constexpr const char* kLentKey = DUK_HIDDEN_SYMBOL("lent");

// {6B1D2E40-7C3A-4F5E-9A0B-3C4D5E6F7A81}: asked by the heap to find its own objects.
constexpr IID IID_LentScriptObject = {0x6b1d2e40, 0x7c3a, 0x4f5e, {0x9a, 0x0b, 0x3c, 0x4d, 0x5e, 0x6f, 0x7a, 0x81}};

// The stash holds a raw pointer that owns nothing. The result is null if none was stored.
HeapAccess* AccessOf(duk_context* ctx) {
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, kAccessKey);
  auto* access = static_cast<HeapAccess*>(duk_get_pointer(ctx, -1));
  duk_pop_2(ctx);
  return access;
}

// Pushes the table of lent objects (by id).
void PushLentTable(duk_context* ctx) {
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, kLentKey);
  // Takes the stash out from under the table, so that the net effect is one pushed value.
  duk_remove(ctx, -2);
}

// The script error on the stack top as an exception of the call.
HRESULT Failed(duk_context* ctx, EXCEPINFO* excep) {
  // An object's string "message" is preferred to its plain text, and a numeric "number" to E_FAIL.
  // The code travels in excep->scode while the call itself returns DISP_E_EXCEPTION. The strings
  // belong to the caller afterwards. The error value stays on the stack for Invoke to pop.
  HRESULT code = E_FAIL;
  std::u16string message = TextAt(ctx, -1);
  if (duk_is_object(ctx, -1)) {
    if (duk_get_prop_string(ctx, -1, "message") && duk_is_string(ctx, -1)) message = TextAt(ctx, -1);
    duk_pop(ctx);
    if (duk_get_prop_string(ctx, -1, "number") && duk_is_number(ctx, -1))
      code = static_cast<HRESULT>(duk_get_int(ctx, -1));
    duk_pop(ctx);
  }
  if (excep != nullptr) {
    *excep = EXCEPINFO{};
    excep->bstrSource = SysAllocString(u"Microsoft JScript runtime error");
    excep->bstrDescription = SysAllocStringLen(message.data(), static_cast<UINT>(message.size()));
    excep->scode = code;
  }
  return DISP_E_EXCEPTION;
}

// The COM face of one script object. An object has at most one wrapper at a time, so a host that
// receives it twice gets the same pointer.
class LentObject final : public ComObject<LentObject, IDispatch> {
 public:
  LentObject(std::shared_ptr<HeapAccess> access, duk_uarridx_t id, void* object)
      : m_access(std::move(access)), m_id(id), m_object(object) {
    // Callers must hold the heap's lock here, as LendScriptObject does.
    m_access->lent[m_object] = this;
  }

  ~LentObject() override {
    std::lock_guard hold(m_access->lock);
    // The map entry goes before the table lets the script object go; otherwise a new object at the
    // same address could be taken for this one. This is done even when the heap is gone, since the
    // map lives in HeapAccess.
    m_access->lent.erase(m_object);
    duk_context* ctx = m_access->ctx;
    if (ctx == nullptr) return;
    auto forget = [this](duk_context* inner) -> duk_ret_t {
      PushLentTable(inner);
      duk_del_prop_index(inner, -1, m_id);
      return 0;
    };
    Protected(ctx, forget);
    duk_pop(ctx);
  }

  // The last reference goes under the heap's lock, so that the object cannot be lent again
  // between its count reaching zero and its leaving the heap's table.
  STDMETHODIMP_(ULONG) Release() override {
    // The last release destroys this object and its m_access. The local copy, declared before the
    // guard, keeps the lock alive until the guard has let go of it.
    const std::shared_ptr<HeapAccess> access = m_access;
    std::lock_guard hold(access->lock);
    return ComObject::Release();
  }

  bool IsOf(const HeapAccess* access) const { return m_access.get() == access; }
  duk_uarridx_t Id() const { return m_id; }

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    // The pointer handed out is the LentObject itself, not an interface, which is what
    // PushLentObject expects to get back.
    if (ppv != nullptr && riid == IID_LentScriptObject) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    return ComObject::QueryInterface(riid, ppv);
  }

  STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override {
    if (pctinfo == nullptr) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
  }

  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override {
    if (ppTInfo != nullptr) *ppTInfo = nullptr;
    return DISP_E_BADINDEX;
  }

  // The names the object has (own or inherited), each with an id of its own from 1 on.
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) override {
    if (rgszNames == nullptr || rgDispId == nullptr) return E_POINTER;
    // Names after the first are argument names, which script functions do not expose. They stay
    // DISPID_UNKNOWN, and asking for them makes the call answer DISP_E_UNKNOWNNAME even if the
    // first name was found.
    for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
    if (cNames == 0) return S_OK;
    std::lock_guard hold(m_access->lock);
    duk_context* ctx = m_access->ctx;
    if (ctx == nullptr) return E_UNEXPECTED;
    const std::u16string name = rgszNames[0] != nullptr ? rgszNames[0] : u"";
    bool known = false;
    auto has = [&](duk_context* inner) -> duk_ret_t {
      PushObject(inner);
      PushText(inner, name);
      // Looking for a property can run script code, as with a Proxy, so it is done in a protected
      // call and an error counts as an unknown name.
      known = duk_has_prop(inner, -2) != 0;
      return 0;
    };
    const duk_int_t rc = Protected(ctx, has);
    duk_pop(ctx);
    if (rc != DUK_EXEC_SUCCESS || !known) return DISP_E_UNKNOWNNAME;
    rgDispId[0] = IdOf(name);
    return cNames == 1 ? S_OK : DISP_E_UNKNOWNNAME;
  }

  STDMETHODIMP Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                      EXCEPINFO* pExcepInfo, UINT*) override {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    DISPPARAMS& params = pDispParams != nullptr ? *pDispParams : none;
    const bool put = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    // A property put may name one argument, the new value; other calls may name none. The check
    // after it makes sure that rgvarg[0] exists for a put.
    if (params.cNamedArgs > (put ? 1u : 0u)) return DISP_E_NONAMEDARGS;
    if (put && params.cArgs == 0) return DISP_E_BADPARAMCOUNT;
    std::lock_guard hold(m_access->lock);
    duk_context* ctx = m_access->ctx;
    if (ctx == nullptr) return E_UNEXPECTED;
    // Apart from DISPID_VALUE, the valid ids are those GetIDsOfNames has handed out: with two
    // names known, 1 and 2.
    if (dispIdMember != DISPID_VALUE && (dispIdMember < 1 || static_cast<size_t>(dispIdMember) > m_names.size()))
      return DISP_E_MEMBERNOTFOUND;
    if (pVarResult != nullptr) VariantInit(pVarResult);
    HRESULT hr = S_OK;
    auto call = [&](duk_context* inner) -> duk_ret_t {
      hr = dispIdMember == DISPID_VALUE ? InvokeValue(inner, wFlags, params, pVarResult)
                                        : InvokeNamed(inner, m_names[dispIdMember - 1], wFlags, params, pVarResult);
      return 0;
    };
    const duk_int_t rc = Protected(ctx, call);
    // hr carries the result of a call that ran through; a script error replaces it.
    if (rc != DUK_EXEC_SUCCESS) hr = Failed(ctx, pExcepInfo);
    duk_pop(ctx);
    return hr;
  }

 private:
  void PushObject(duk_context* ctx) const {
    PushLentTable(ctx);
    duk_get_prop_index(ctx, -1, m_id);
    duk_remove(ctx, -2);
  }

  // Ids are stable because names are added and not removed: "length" asked first gets 1, "push"
  // then 2, and "length" again 1. An id outlives the property it was given for.
  DISPID IdOf(const std::u16string& name) {
    for (size_t i = 0; i < m_names.size(); ++i)
      if (m_names[i] == name) return static_cast<DISPID>(i + 1);
    m_names.push_back(name);
    return static_cast<DISPID>(m_names.size());
  }

  // Calls the function at the stack top with this and the call's arguments (first first);
  // leaves the result.
  static void CallWith(duk_context* ctx, duk_idx_t thisIdx, const DISPPARAMS& params) {
    // The index is made absolute first, because each push shifts what a negative index refers to.
    thisIdx = duk_normalize_index(ctx, thisIdx);
    duk_dup(ctx, thisIdx);
    for (UINT i = params.cArgs; i > 0; --i) PushVariant(ctx, params.rgvarg[i - 1]);
    // Uses up the function, the this value and the arguments, and leaves the result in their
    // place.
    duk_call_method(ctx, static_cast<duk_idx_t>(params.cArgs));
  }

  static HRESULT Deliver(duk_context* ctx, VARIANT* result) {
    if (result != nullptr) ToVariant(ctx, -1, *result);
    return S_OK;
  }

  // DISPID_VALUE: a function is called (without this); any other object gives its value.
  HRESULT InvokeValue(duk_context* ctx, WORD flags, const DISPPARAMS& params, VARIANT* result) const {
    PushObject(ctx);
    if ((flags & DISPATCH_METHOD) != 0 && duk_is_callable(ctx, -1)) {
      // The stack becomes object, undefined, object: the upper copy is the function called, and -2
      // then names undefined as its this value.
      duk_push_undefined(ctx);
      duk_dup(ctx, -2);
      CallWith(ctx, -2, params);
      return Deliver(ctx, result);
    }
    if ((flags & DISPATCH_PROPERTYGET) == 0 || params.cArgs != 0) return DISP_E_MEMBERNOTFOUND;
    // Converts as JavaScript does without a hint, through the object's valueOf or toString, so the
    // host gets a plain value and not the object again.
    duk_to_primitive(ctx, -1, DUK_HINT_NONE);
    return Deliver(ctx, result);
  }

  HRESULT InvokeNamed(duk_context* ctx, const std::u16string& name, WORD flags, const DISPPARAMS& params,
                      VARIANT* result) const {
    PushObject(ctx);
    // The name is pushed before any script runs and not used after that: a nested GetIDsOfNames
    // may grow m_names and leave the reference dangling.
    PushText(ctx, name);
    if ((flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0) {
      PushVariant(ctx, params.rgvarg[0]);
      // The stack holds object, name and value, so -3 is the object.
      duk_put_prop(ctx, -3);
      return S_OK;
    }
    // The value replaces the name on the stack, which leaves the object at -2, ready to be the
    // method's this value.
    duk_get_prop(ctx, -2);
    // Hosts may set the method and get flags together: a function is then called and any other
    // value is read. With the get flag alone, a function is handed over as an object.
    if ((flags & DISPATCH_METHOD) != 0 && duk_is_callable(ctx, -1)) {
      CallWith(ctx, -2, params);
      return Deliver(ctx, result);
    }
    if (params.cArgs != 0) return DISP_E_BADPARAMCOUNT;
    return Deliver(ctx, result);
  }

  // Shared ownership keeps the lock and the cleared context readable after the engine has ended.
  std::shared_ptr<HeapAccess> m_access;
  duk_uarridx_t m_id;
  void* m_object;  // the script object's heap pointer, kept alive by the table of lent objects
  std::vector<std::u16string> m_names;  // the name of DISPID n is m_names[n - 1]
};

}  // namespace

// Must run before an object is lent or recognised in this heap. The heap stores just the raw
// pointer, so the caller's shared pointer has to live as long as the heap.
void InstallLentObjects(duk_context* ctx, const std::shared_ptr<HeapAccess>& access) {
  duk_push_global_stash(ctx);
  duk_push_pointer(ctx, access.get());
  duk_put_prop_string(ctx, -2, kAccessKey);
  duk_push_object(ctx);
  duk_put_prop_string(ctx, -2, kLentKey);
  duk_pop(ctx);
}

IDispatch* LendScriptObject(duk_context* ctx, duk_idx_t idx) {
  idx = duk_normalize_index(ctx, idx);
  HeapAccess* access = AccessOf(ctx);
  if (access == nullptr) ThrowError(ctx, E_UNEXPECTED, u"The object cannot be passed");
  // Duktape does not move objects, so the heap pointer identifies one as long as the table keeps
  // it alive.
  void* object = duk_get_heapptr(ctx, idx);
  // Held from the look-up to the registration, so that two threads cannot make two wrappers for
  // one object.
  std::lock_guard hold(access->lock);
  if (const auto known = access->lent.find(object); known != access->lent.end()) {
    known->second->AddRef();
    return known->second;
  }
  const duk_uarridx_t id = access->nextId++;
  PushLentTable(ctx);
  duk_dup(ctx, idx);
  duk_put_prop_index(ctx, -2, id);
  duk_pop(ctx);
  return new LentObject(access->shared_from_this(), id, object);
}

// Pushes the script object if the dispatch wraps one of this heap. Otherwise it returns false and
// leaves the stack as it was, also for null and for a wrapper that belongs to another heap, whose
// ids mean nothing here.
bool PushLentObject(duk_context* ctx, IDispatch* dispatch) {
  LentObject* lent = nullptr;
  if (dispatch == nullptr || FAILED(dispatch->QueryInterface(IID_LentScriptObject, reinterpret_cast<void**>(&lent))))
    return false;
  const bool own = lent->IsOf(AccessOf(ctx));
  if (own) {
    PushLentTable(ctx);
    duk_get_prop_index(ctx, -1, lent->Id());
    duk_remove(ctx, -2);
  }
  // Gives back the reference that QueryInterface added. The script object is already on the value
  // stack, so it survives even if this was the wrapper's last reference.
  lent->Release();
  return own;
}

}  // namespace vyn::script::js
