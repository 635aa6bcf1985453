// Name lookup and calls through a table of dispatch members.
#include "platform/com_dispatch.h"
#include "platform/wstring.h"

namespace vyn {

namespace {

constexpr WORD kAnyKind = DISPATCH_METHOD | DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;
constexpr WORD kPutKinds = DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF;

bool IsMissingValue(const VARIANT& value) { return value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND; }

VARIANT MissingValue() {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_ERROR;
  value.scode = DISP_E_PARAMNOTFOUND;
  return value;
}

void FillException(EXCEPINFO* info, HRESULT scode, LPCOLESTR source, LPCOLESTR description) {
  if (info == nullptr) return;
  *info = EXCEPINFO{};
  info->scode = scode;
  info->bstrSource = SysAllocString(source);
  info->bstrDescription = SysAllocString(description);
}

// EXCEPINFO for a member that failed with a plain HRESULT: the texts of the thread's error
// information when there is one.
void FillFromErrorInfo(EXCEPINFO* info, HRESULT scode, LPCOLESTR defaultSource) {
  IErrorInfo* error = nullptr;
  if (GetErrorInfo(0, &error) != S_OK) {
    FillException(info, scode, defaultSource, nullptr);
    return;
  }
  if (info != nullptr) {
    *info = EXCEPINFO{};
    info->scode = scode;
    error->GetSource(&info->bstrSource);
    error->GetDescription(&info->bstrDescription);
    error->GetHelpFile(&info->bstrHelpFile);
    error->GetHelpContext(&info->dwHelpContext);
  }
  error->Release();
}

// Which member a call with these flags means: a method, else (for METHOD|PROPERTYGET, the
// form of a call that cannot tell) a property get.
const DispMember* Resolve(const DispInterface& table, DISPID dispid, WORD flags) {
  if (flags & DISPATCH_METHOD)
    if (const DispMember* member = table.Find(dispid, DISPATCH_METHOD)) return member;
  if (flags & DISPATCH_PROPERTYGET)
    if (const DispMember* member = table.Find(dispid, DISPATCH_PROPERTYGET)) return member;
  if (flags & DISPATCH_PROPERTYPUT)
    if (const DispMember* member = table.Find(dispid, DISPATCH_PROPERTYPUT)) return member;
  if (flags & DISPATCH_PROPERTYPUTREF)
    if (const DispMember* member = table.Find(dispid, DISPATCH_PROPERTYPUTREF)) return member;
  return nullptr;
}

// One argument, made into the declared type. A by-reference parameter takes the caller's
// reference unchanged (a reference owns nothing, so clearing the slot leaves it alone).
HRESULT ConvertArgument(const DispParam& param, const VARIANT& source, VARIANT& slot) {
  if (param.vt & VT_BYREF) {
    if (source.vt != param.vt) return DISP_E_TYPEMISMATCH;
    slot = source;
    return S_OK;
  }
  if (param.vt == VT_VARIANT) return VariantCopyInd(&slot, &source);
  const HRESULT hr = VariantChangeType(&slot, &source, 0, param.vt);
  return hr == DISP_E_BADVARTYPE ? DISP_E_TYPEMISMATCH : hr;
}

// Places the caller's arguments (last first, named ones at the front) into the declared
// positions; each slot remembers its index in rgvarg (or -1 when not given).
HRESULT PlaceArguments(UINT declared, WORD kind, const DISPPARAMS& params, std::vector<int>& from, UINT* puArgErr) {
  from.assign(declared, -1);
  const UINT named = params.cNamedArgs;
  const UINT positional = params.cArgs - named;
  UINT firstNamed = 0;
  if (kind & kPutKinds) {
    // A put's value is the named DISPID_PROPERTYPUT argument; the rest are its indices.
    if (named == 0 || params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) return DISP_E_PARAMNOTFOUND;
    if (declared == 0 || positional + 1 > declared) return DISP_E_BADPARAMCOUNT;
    from[declared - 1] = 0;
    firstNamed = 1;
  } else if (positional > declared) {
    return DISP_E_BADPARAMCOUNT;
  }
  for (UINT i = 0; i < positional; ++i) from[i] = static_cast<int>(params.cArgs - 1 - i);
  for (UINT i = firstNamed; i < named; ++i) {
    const DISPID position = params.rgdispidNamedArgs[i];
    if (position < 0 || static_cast<UINT>(position) >= declared || from[position] != -1) {
      if (puArgErr != nullptr) *puArgErr = i;
      return DISP_E_PARAMNOTFOUND;
    }
    from[position] = static_cast<int>(i);
  }
  return S_OK;
}

void ClearAll(std::vector<VARIANT>& values) {
  for (VARIANT& value : values) VariantClear(&value);
}

}  // namespace

bool DispCall::IsMissing(UINT index) const { return IsMissingValue(m_args[index]); }

HRESULT DispCall::Fail(HRESULT scode, LPCOLESTR description) {
  FillException(m_excepInfo, scode, m_source, description);
  return DISP_E_EXCEPTION;
}

HRESULT DispCall::FailWithCode(WORD wCode, LPCOLESTR description) {
  FillException(m_excepInfo, S_OK, m_source, description);
  if (m_excepInfo != nullptr) m_excepInfo->wCode = wCode;
  return DISP_E_EXCEPTION;
}

DispInterface::DispInterface(const IID& iid, LPCOLESTR name, std::vector<DispMember> members, LPCOLESTR doc,
                             bool dual)
    : m_iid(iid), m_name(name), m_doc(doc != nullptr ? doc : u""), m_members(std::move(members)), m_dual(dual) {}

const DispMember* DispInterface::Find(DISPID dispid, WORD kinds) const {
  for (const DispMember& member : m_members)
    if (member.dispid == dispid && (member.kind & kinds) != 0) return &member;
  return nullptr;
}

HRESULT DispInterface::GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, DISPID* rgDispId) const {
  if (cNames == 0) return S_OK;
  if (rgszNames == nullptr || rgDispId == nullptr) return E_INVALIDARG;
  for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
  const DispMember* found = nullptr;
  for (const DispMember& member : m_members) {
    if (rgszNames[0] != nullptr && _wcsicmp(member.name.c_str(), rgszNames[0]) == 0) {
      found = &member;
      break;
    }
  }
  if (found == nullptr) return DISP_E_UNKNOWNNAME;
  rgDispId[0] = found->dispid;
  HRESULT hr = S_OK;
  for (UINT i = 1; i < cNames; ++i) {
    for (size_t p = 0; p < found->params.size(); ++p)
      if (rgszNames[i] != nullptr && found->params[p].name != nullptr &&
          _wcsicmp(found->params[p].name, rgszNames[i]) == 0)
        rgDispId[i] = static_cast<DISPID>(p);
    if (rgDispId[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT DispInterface::Invoke(void* object, DISPID dispIdMember, WORD wFlags, DISPPARAMS* pDispParams,
                              VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) const {
  if (pDispParams == nullptr || pDispParams->cNamedArgs > pDispParams->cArgs ||
      (pDispParams->cArgs > 0 && pDispParams->rgvarg == nullptr) ||
      (pDispParams->cNamedArgs > 0 && pDispParams->rgdispidNamedArgs == nullptr))
    return E_INVALIDARG;
  const DispMember* member = Resolve(*this, dispIdMember, wFlags & kAnyKind);
  if (member == nullptr) return DISP_E_MEMBERNOTFOUND;
  // The kind of this call: a plain property is got or put as the caller asked.
  WORD kind = member->kind;
  if (kind == (DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT))
    kind = (wFlags & kPutKinds) ? DISPATCH_PROPERTYPUT : DISPATCH_PROPERTYGET;

  // A plain property's put takes its value as a last parameter of the property's type.
  std::vector<DispParam> declared = member->params;
  if (member->kind == (DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT) && kind == DISPATCH_PROPERTYPUT)
    declared.push_back({u"value", member->result});
  std::vector<int> from;
  HRESULT hr = PlaceArguments(static_cast<UINT>(declared.size()), kind, *pDispParams, from, puArgErr);
  if (FAILED(hr)) return hr;
  std::vector<VARIANT> args(declared.size());
  for (VARIANT& arg : args) VariantInit(&arg);
  for (size_t i = 0; i < args.size(); ++i) {
    const DispParam& param = declared[i];
    if (from[i] < 0 || IsMissingValue(pDispParams->rgvarg[from[i]])) {
      if (!param.optional) {
        ClearAll(args);
        return DISP_E_PARAMNOTOPTIONAL;
      }
      args[i] = MissingValue();
      continue;
    }
    hr = ConvertArgument(param, pDispParams->rgvarg[from[i]], args[i]);
    if (FAILED(hr)) {
      if (puArgErr != nullptr) *puArgErr = static_cast<UINT>(from[i]);
      ClearAll(args);
      return hr;
    }
  }

  VARIANT result;
  VariantInit(&result);
  DispCall call(kind, args, result, pExcepInfo, m_name.c_str());
  hr = member->handler(object, call);
  ClearAll(args);
  if (hr == DISP_E_EXCEPTION) {
    VariantClear(&result);
    return hr;
  }
  if (FAILED(hr)) {
    VariantClear(&result);
    FillFromErrorInfo(pExcepInfo, hr, m_name.c_str());
    return DISP_E_EXCEPTION;
  }
  if (member->result != VT_EMPTY && member->result != VT_VARIANT && result.vt != member->result &&
      result.vt != VT_EMPTY) {
    const HRESULT converted = VariantChangeType(&result, &result, 0, member->result);
    if (FAILED(converted)) {
      VariantClear(&result);
      return converted;
    }
  }
  if (pVarResult != nullptr)
    *pVarResult = result;
  else
    VariantClear(&result);
  return hr;
}

}  // namespace vyn
