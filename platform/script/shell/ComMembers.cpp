#include "shell/ComMembers.h"

#include <algorithm>

#include "platform/variant.h"

namespace vyn::script {

namespace {

// The object's first type information, or null.
ITypeInfo* TypeInfoOf(IDispatch* object) {
  UINT count = 0;
  if (FAILED(object->GetTypeInfoCount(&count)) || count == 0) return nullptr;
  ITypeInfo* info = nullptr;
  if (FAILED(object->GetTypeInfo(0, 0, &info))) return nullptr;
  return info;
}

bool GivesAValue(const FUNCDESC& func) {
  const VARTYPE result = func.elemdescFunc.tdesc.vt;
  return result != VT_VOID && result != VT_HRESULT && result != VT_EMPTY;
}

MemberKind KindOfFunction(const FUNCDESC& func) {
  if (func.invkind == INVOKE_PROPERTYGET) return func.cParams > 0 ? MemberKind::Method : MemberKind::Property;
  if (func.invkind != INVOKE_FUNC) return MemberKind::Unknown;
  return func.cParams == 0 && GivesAValue(func) ? MemberKind::MethodOrProperty : MemberKind::Method;
}

MemberKind KindInTypeInfo(ITypeInfo* info, DISPID id) {
  TYPEATTR* attr = nullptr;
  if (FAILED(info->GetTypeAttr(&attr))) return MemberKind::Unknown;
  MemberKind kind = MemberKind::Unknown;
  for (UINT i = 0; i < attr->cFuncs && kind == MemberKind::Unknown; ++i) {
    FUNCDESC* func = nullptr;
    if (FAILED(info->GetFuncDesc(i, &func))) continue;
    if (func->memid == id) kind = KindOfFunction(*func);
    info->ReleaseFuncDesc(func);
  }
  for (UINT i = 0; i < attr->cVars && kind == MemberKind::Unknown; ++i) {
    VARDESC* var = nullptr;
    if (FAILED(info->GetVarDesc(i, &var))) continue;
    if (var->memid == id) kind = MemberKind::Property;
    info->ReleaseVarDesc(var);
  }
  info->ReleaseTypeAttr(attr);
  return kind;
}

void AddName(ITypeInfo* info, MEMBERID id, std::vector<std::u16string>& names) {
  BSTR name = nullptr;
  UINT count = 0;
  if (FAILED(info->GetNames(id, &name, 1, &count)) || count == 0) return;
  std::u16string text(name, SysStringLen(name));
  SysFreeString(name);
  if (std::find(names.begin(), names.end(), text) == names.end()) names.push_back(std::move(text));
}

std::u16string TakeText(BSTR& text) {
  std::u16string result = text != nullptr ? std::u16string(text, SysStringLen(text)) : std::u16string();
  SysFreeString(text);
  text = nullptr;
  return result;
}

// The text of a call that failed without a description of its own.
std::u16string DescriptionOf(HRESULT hr) {
  switch (hr) {
    case DISP_E_MEMBERNOTFOUND:
    case DISP_E_UNKNOWNNAME:
      return u"Object doesn't support this property or method";
    case DISP_E_TYPEMISMATCH:
      return u"Type mismatch";
    case DISP_E_BADPARAMCOUNT:
      return u"Wrong number of arguments or invalid property assignment";
    case DISP_E_PARAMNOTOPTIONAL:
      return u"Argument not optional";
    case DISP_E_OVERFLOW:
      return u"Overflow";
    default:
      return u"Automation error";
  }
}

}  // namespace

HRESULT FindMember(IDispatch* object, const std::u16string& name, Member& member) {
  member = Member{};
  LPOLESTR names[] = {const_cast<LPOLESTR>(name.c_str())};
  const HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, 0, &member.id);
  if (FAILED(hr)) return hr;
  if (ITypeInfo* info = TypeInfoOf(object)) {
    member.kind = KindInTypeInfo(info, member.id);
    info->Release();
  }
  return S_OK;
}

std::vector<std::u16string> ListMembers(IDispatch* object) {
  std::vector<std::u16string> names;
  ITypeInfo* info = TypeInfoOf(object);
  if (info == nullptr) return names;
  TYPEATTR* attr = nullptr;
  if (SUCCEEDED(info->GetTypeAttr(&attr))) {
    for (UINT i = 0; i < attr->cFuncs; ++i) {
      FUNCDESC* func = nullptr;
      if (FAILED(info->GetFuncDesc(i, &func))) continue;
      AddName(info, func->memid, names);
      info->ReleaseFuncDesc(func);
    }
    for (UINT i = 0; i < attr->cVars; ++i) {
      VARDESC* var = nullptr;
      if (FAILED(info->GetVarDesc(i, &var))) continue;
      AddName(info, var->memid, names);
      info->ReleaseVarDesc(var);
    }
    info->ReleaseTypeAttr(attr);
  }
  info->Release();
  return names;
}

HRESULT InvokeMember(IDispatch* object, DISPID id, WORD flags, std::vector<VARIANT>& args, VARIANT* result,
                     CallFailure& failure) {
  // Invoke takes the arguments last first.
  std::vector<VARIANT> reversed(args.rbegin(), args.rend());
  DISPID putId = DISPID_PROPERTYPUT;
  const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
  DISPPARAMS params{reversed.data(), put ? &putId : nullptr, static_cast<UINT>(reversed.size()), put ? 1u : 0u};
  EXCEPINFO excep{};
  UINT argErr = 0;
  const HRESULT hr = object->Invoke(id, IID_NULL, 0, flags, &params, result, &excep, &argErr);
  if (hr == DISP_E_EXCEPTION) {
    if (excep.pfnDeferredFillIn != nullptr) excep.pfnDeferredFillIn(&excep);
    failure.scode = excep.scode != 0 ? excep.scode : VYN_HR(0x800A0000 | excep.wCode);
    failure.description = TakeText(excep.bstrDescription);
  } else if (FAILED(hr)) {
    failure.scode = hr;
    failure.description = DescriptionOf(hr);
  }
  SysFreeString(excep.bstrSource);
  SysFreeString(excep.bstrHelpFile);
  return hr;
}

}  // namespace vyn::script
