#include "jscript/JsValues.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "jscript/JsScriptObject.h"
#include "platform/safearray.h"
#include "platform/variant.h"
#include "shell/ComMembers.h"

namespace vyn::script::js {

namespace {

// Hidden keys: Duktape keeps them away from scripts and passes them by a Proxy's traps.
#define HIDDEN(name) DUK_HIDDEN_SYMBOL(name)
constexpr const char* kComKey = HIDDEN("com");
constexpr const char* kHandlerKey = HIDDEN("comHandler");
constexpr const char* kTargetKey = HIDDEN("target");
constexpr const char* kIdKey = HIDDEN("id");
constexpr const char* kNameKey = HIDDEN("name");

// Reads the property under one of the keys above: Duktape finds a constant key's string by its
// address, instead of interning the text again on every call of a member.
duk_bool_t GetHidden(duk_context* ctx, duk_idx_t idx, const char* key) {
  return duk_get_prop_literal_raw(ctx, idx, key, std::strlen(key));
}

// "Object doesn't support this property or method".
constexpr HRESULT kNoSuchMember = VYN_HR(0x800A01B6);

// A COM object as its script objects share it: the reference and the members looked up so far.
struct ComRef {
  explicit ComRef(IDispatch* dispatch) : object(dispatch) { object->AddRef(); }
  ~ComRef() { object->Release(); }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;

  // Null when the object has no member of that name.
  const Member* Find(const std::u16string& name) {
    auto found = members.find(name);
    if (found == members.end()) {
      Member member;
      if (FAILED(FindMember(object, name, member))) member.id = DISPID_UNKNOWN;
      found = members.emplace(name, member).first;
    }
    return found->second.id == DISPID_UNKNOWN ? nullptr : &found->second;
  }

  IDispatch* object;
  std::unordered_map<std::u16string, Member> members;
};

// VARIANTs that are cleared however the call ends.
class Variants {
 public:
  explicit Variants(size_t count) : m_values(count) {
    for (VARIANT& value : m_values) VariantInit(&value);
  }
  ~Variants() {
    for (VARIANT& value : m_values) VariantClear(&value);
  }
  Variants(const Variants&) = delete;
  Variants& operator=(const Variants&) = delete;
  std::vector<VARIANT>& All() { return m_values; }
  VARIANT& operator[](size_t index) { return m_values[index]; }

 private:
  std::vector<VARIANT> m_values;
};

ComRef* RefAt(duk_context* ctx, duk_idx_t idx) {
  GetHidden(ctx, idx, kComKey);
  auto* ref = static_cast<ComRef*>(duk_get_pointer(ctx, -1));
  duk_pop(ctx);
  return ref;
}

// The hidden key under which an object keeps its function for a method.
void PushMethodKey(duk_context* ctx, const std::u16string& name) {
  const std::string key = HIDDEN("m.") + ToDuktapeText(name);
  duk_push_lstring(ctx, key.data(), key.size());
}

[[noreturn]] void ThrowCallFailure(duk_context* ctx, const CallFailure& failure) {
  ThrowError(ctx, failure.scode, failure.description);
}

// Calls the member with the arguments from idx on; leaves the result on the stack.
void InvokeAndPush(duk_context* ctx, ComRef& ref, DISPID id, WORD flags, duk_idx_t first, duk_idx_t count) {
  Variants args(static_cast<size_t>(count));
  for (duk_idx_t i = 0; i < count; ++i) ToVariant(ctx, first + i, args[static_cast<size_t>(i)]);
  Variants result(1);
  CallFailure failure;
  if (FAILED(InvokeMember(ref.object, id, flags, args.All(), &result[0], failure))) ThrowCallFailure(ctx, failure);
  PushVariant(ctx, result[0]);
}

duk_ret_t CallMethod(duk_context* ctx) {
  const duk_idx_t count = duk_get_top(ctx);
  duk_push_current_function(ctx);
  GetHidden(ctx, -1, kTargetKey);
  ComRef* ref = RefAt(ctx, -1);
  GetHidden(ctx, -2, kIdKey);
  const auto id = static_cast<DISPID>(duk_get_int(ctx, -1));
  duk_pop_3(ctx);
  if (ref == nullptr) ThrowError(ctx, E_UNEXPECTED, u"The object is gone");
  InvokeAndPush(ctx, *ref, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, 0, count);
  return 1;
}

// The function that calls the member, one per object and name.
void PushMethod(duk_context* ctx, duk_idx_t objectIdx, const std::u16string& name, DISPID id) {
  objectIdx = duk_normalize_index(ctx, objectIdx);
  PushMethodKey(ctx, name);
  if (duk_get_prop(ctx, objectIdx)) return;  // the key became the cached function
  duk_pop(ctx);
  duk_push_c_function(ctx, CallMethod, DUK_VARARGS);
  duk_dup(ctx, objectIdx);
  duk_put_prop_string(ctx, -2, kTargetKey);
  duk_push_int(ctx, id);
  duk_put_prop_string(ctx, -2, kIdKey);
  PushMethodKey(ctx, name);
  duk_dup(ctx, -2);
  duk_put_prop(ctx, objectIdx);
}

bool AsksForArguments(HRESULT hr) {
  return hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_PARAMNOTOPTIONAL;
}

// Pushes what reading the member gives. A member that may be a property is got as one; a
// server that refuses the get (the member is a method) gives the function that calls it.
void PushMember(duk_context* ctx, duk_idx_t objectIdx, const std::u16string& name) {
  objectIdx = duk_normalize_index(ctx, objectIdx);
  ComRef* ref = RefAt(ctx, objectIdx);
  if (ref == nullptr) ThrowError(ctx, E_UNEXPECTED, u"The object is gone");
  const Member* member = ref->Find(name);
  if (member == nullptr) {
    // Conversions to text or number read the object's value.
    if (name == u"toString" || name == u"valueOf")
      PushMethod(ctx, objectIdx, name, DISPID_VALUE);
    else
      duk_push_undefined(ctx);
    return;
  }
  if (member->kind == MemberKind::Method) {
    PushMethod(ctx, objectIdx, name, member->id);
    return;
  }
  std::vector<VARIANT> none;
  Variants result(1);
  CallFailure failure;
  const HRESULT hr = InvokeMember(ref->object, member->id, DISPATCH_PROPERTYGET, none, &result[0], failure);
  if (SUCCEEDED(hr)) {
    PushVariant(ctx, result[0]);
  } else if ((member->kind == MemberKind::Unknown || member->kind == MemberKind::MethodOrProperty) &&
             AsksForArguments(failure.scode)) {
    PushMethod(ctx, objectIdx, name, member->id);
  } else {
    ThrowCallFailure(ctx, failure);
  }
}

void PutMember(duk_context* ctx, duk_idx_t objectIdx, const std::u16string& name, duk_idx_t valueIdx) {
  objectIdx = duk_normalize_index(ctx, objectIdx);
  valueIdx = duk_normalize_index(ctx, valueIdx);
  ComRef* ref = RefAt(ctx, objectIdx);
  if (ref == nullptr) ThrowError(ctx, E_UNEXPECTED, u"The object is gone");
  const Member* member = ref->Find(name);
  if (member == nullptr) ThrowError(ctx, kNoSuchMember, u"Object doesn't support this property or method");
  Variants args(1);
  ToVariant(ctx, valueIdx, args[0]);
  CallFailure failure;
  HRESULT hr = InvokeMember(ref->object, member->id, DISPATCH_PROPERTYPUT, args.All(), nullptr, failure);
  if (FAILED(hr) && failure.scode == DISP_E_MEMBERNOTFOUND && args[0].vt == VT_DISPATCH)
    hr = InvokeMember(ref->object, member->id, DISPATCH_PROPERTYPUTREF, args.All(), nullptr, failure);
  if (FAILED(hr)) ThrowCallFailure(ctx, failure);
}

// Proxy traps: [target key (value) receiver].
duk_ret_t TrapGet(duk_context* ctx) {
  if (!duk_is_string(ctx, 1) || duk_is_symbol(ctx, 1)) return 0;
  PushMember(ctx, 0, TextAt(ctx, 1));
  return 1;
}

duk_ret_t TrapSet(duk_context* ctx) {
  if (!duk_is_string(ctx, 1) || duk_is_symbol(ctx, 1)) ThrowError(ctx, kNoSuchMember, u"Not a member name");
  PutMember(ctx, 0, TextAt(ctx, 1), 2);
  duk_push_true(ctx);
  return 1;
}

duk_ret_t TrapHas(duk_context* ctx) {
  ComRef* ref = RefAt(ctx, 0);
  duk_push_boolean(ctx, ref != nullptr && duk_is_string(ctx, 1) && !duk_is_symbol(ctx, 1) &&
                            ref->Find(TextAt(ctx, 1)) != nullptr);
  return 1;
}

duk_ret_t FinalizeTarget(duk_context* ctx) {
  delete RefAt(ctx, 0);
  duk_push_pointer(ctx, nullptr);
  duk_put_prop_string(ctx, 0, kComKey);
  return 0;
}

// Global members: accessors with the object and the name.
void ObjectAndNameOfCurrentFunction(duk_context* ctx, std::u16string& name) {
  duk_push_current_function(ctx);
  GetHidden(ctx, -1, kNameKey);
  name = TextAt(ctx, -1);
  duk_pop(ctx);
  GetHidden(ctx, -1, kTargetKey);
  duk_remove(ctx, -2);
}

duk_ret_t GlobalMemberGet(duk_context* ctx) {
  std::u16string name;
  ObjectAndNameOfCurrentFunction(ctx, name);
  PushMember(ctx, -1, name);
  return 1;
}

duk_ret_t GlobalMemberSet(duk_context* ctx) {
  std::u16string name;
  ObjectAndNameOfCurrentFunction(ctx, name);
  PutMember(ctx, -1, name, 0);
  return 0;
}

void PushAccessor(duk_context* ctx, duk_c_function function, duk_idx_t nargs, duk_idx_t objectIdx,
                  const std::u16string& name) {
  objectIdx = duk_normalize_index(ctx, objectIdx);
  duk_push_c_function(ctx, function, nargs);
  duk_dup(ctx, objectIdx);
  duk_put_prop_string(ctx, -2, kTargetKey);
  PushText(ctx, name);
  duk_put_prop_string(ctx, -2, kNameKey);
}

// Dates: a DATE counts days from 1899-12-30 local time, its fraction the time of that day
// (also for days before, whose fraction counts forward from the day's start).
constexpr double kMsPerDay = 86400000.0;
constexpr int64_t kDaysFrom1970To1899 = -25569;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// The DATE range: years 100 to 9999.
constexpr double kFirstDate = -657434.0;
constexpr double kLastDate = 2958466.0;

void PushDate(duk_context* ctx, DATE date) {
  duk_get_global_string(ctx, "Date");
  if (!(date >= kFirstDate && date < kLastDate)) {
    duk_push_nan(ctx);
    duk_new(ctx, 1);
    return;
  }
  const double day = std::trunc(date);
  auto ms = static_cast<int64_t>(std::llround(std::fabs(date - day) * kMsPerDay));
  int64_t days = static_cast<int64_t>(day) + kDaysFrom1970To1899 + ms / static_cast<int64_t>(kMsPerDay);
  ms %= static_cast<int64_t>(kMsPerDay);
  int64_t year = 0;
  unsigned month = 0, dayOfMonth = 0;
  CivilFromDays(days, year, month, dayOfMonth);
  const double parts[] = {static_cast<double>(year), static_cast<double>(month - 1), static_cast<double>(dayOfMonth),
                          static_cast<double>(ms / 3600000),   static_cast<double>(ms / 60000 % 60),
                          static_cast<double>(ms / 1000 % 60), static_cast<double>(ms % 1000)};
  for (double part : parts) duk_push_number(ctx, part);
  duk_new(ctx, 7);
}

double CallNumberGetter(duk_context* ctx, duk_idx_t idx, const char* getter) {
  duk_get_prop_string(ctx, idx, getter);
  duk_dup(ctx, idx);
  duk_call_method(ctx, 0);
  const double value = duk_get_number(ctx, -1);
  duk_pop(ctx);
  return value;
}

DATE DateAt(duk_context* ctx, duk_idx_t idx) {
  const double time = CallNumberGetter(ctx, idx, "getTime");
  if (std::isnan(time)) ThrowError(ctx, DISP_E_TYPEMISMATCH, u"Invalid date");
  const int64_t days = DaysFromCivil(static_cast<int64_t>(CallNumberGetter(ctx, idx, "getFullYear")),
                                     static_cast<unsigned>(CallNumberGetter(ctx, idx, "getMonth")) + 1,
                                     static_cast<unsigned>(CallNumberGetter(ctx, idx, "getDate"))) -
                       kDaysFrom1970To1899;
  const double ms = CallNumberGetter(ctx, idx, "getHours") * 3600000.0 +
                    CallNumberGetter(ctx, idx, "getMinutes") * 60000.0 +
                    CallNumberGetter(ctx, idx, "getSeconds") * 1000.0 + CallNumberGetter(ctx, idx, "getMilliseconds");
  const double fraction = ms / kMsPerDay;
  return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

bool IsDate(duk_context* ctx, duk_idx_t idx) {
  duk_get_global_string(ctx, "Date");
  const bool date = duk_instanceof(ctx, idx, -1) != 0;
  duk_pop(ctx);
  return date;
}

// The elements of an array in storage order; element types wider than a VARIANT's value
// (DECIMAL, records) read as undefined.
void PushArray(duk_context* ctx, SAFEARRAY* array, VARTYPE elementType) {
  duk_push_array(ctx);
  if (array == nullptr) return;
  size_t count = 1;
  for (USHORT i = 0; i < array->cDims; ++i) count *= array->rgsabound[i].cElements;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(array, &data))) return;
  std::unique_ptr<SAFEARRAY, HRESULT (*)(SAFEARRAY*)> access(array, SafeArrayUnaccessData);
  const auto* bytes = static_cast<const BYTE*>(data);
  for (size_t i = 0; i < count; ++i) {
    const BYTE* element = bytes + i * array->cbElements;
    if (elementType == VT_VARIANT) {
      PushVariant(ctx, *reinterpret_cast<const VARIANT*>(element));
    } else if (array->cbElements <= sizeof(LONGLONG)) {
      VARIANT value;
      VariantInit(&value);
      value.vt = elementType;
      std::memcpy(&value.llVal, element, array->cbElements);
      PushVariant(ctx, value);  // borrowed: not cleared
    } else {
      duk_push_undefined(ctx);
    }
    duk_put_prop_index(ctx, -2, static_cast<duk_uarridx_t>(i));
  }
}

void PushErrorValue(duk_context* ctx, SCODE code) {
  duk_push_error_object_raw(ctx, DUK_ERR_ERROR, nullptr, 0, "%s", "");
  duk_push_int(ctx, static_cast<LONG>(code));
  duk_put_prop_string(ctx, -2, "number");
}

constexpr const char* kVBArraySource = R"(
(function (global) {
  function VBArray(values) {
    if (!(this instanceof VBArray)) return new VBArray(values);
    if (!Array.isArray(values)) throw new TypeError('VBArray expected');
    Object.defineProperty(this, 'values', { value: values });
  }
  VBArray.prototype.toArray = function () { return this.values.slice(); };
  VBArray.prototype.dimensions = function () { return 1; };
  VBArray.prototype.lbound = function () { return 0; };
  VBArray.prototype.ubound = function () { return this.values.length - 1; };
  VBArray.prototype.getItem = function (index) { return this.values[index]; };
  global.VBArray = VBArray;
})(this);
)";

}  // namespace

void PushText(duk_context* ctx, std::u16string_view text) {
  const std::string bytes = ToDuktapeText(text);
  duk_push_lstring(ctx, bytes.data(), bytes.size());
}

std::u16string TextAt(duk_context* ctx, duk_idx_t idx) {
  duk_size_t length = 0;
  if (duk_is_string(ctx, idx)) {
    const char* text = duk_get_lstring(ctx, idx, &length);
    return FromDuktapeText(text, length);
  }
  duk_dup(ctx, idx);  // the coercion replaces the value it converts
  const char* text = duk_safe_to_lstring(ctx, -1, &length);
  std::u16string result = FromDuktapeText(text, length);
  duk_pop(ctx);
  return result;
}

void InstallComSupport(duk_context* ctx) {
  duk_push_global_stash(ctx);
  duk_push_object(ctx);
  duk_push_c_function(ctx, TrapGet, 3);
  duk_put_prop_string(ctx, -2, "get");
  duk_push_c_function(ctx, TrapSet, 4);
  duk_put_prop_string(ctx, -2, "set");
  duk_push_c_function(ctx, TrapHas, 2);
  duk_put_prop_string(ctx, -2, "has");
  duk_put_prop_string(ctx, -2, kHandlerKey);
  duk_pop(ctx);
  duk_eval_string_noresult(ctx, kVBArraySource);
}

void PushComObject(duk_context* ctx, IDispatch* object) {
  if (PushLentObject(ctx, object)) return;
  duk_push_object(ctx);
  duk_push_pointer(ctx, new ComRef(object));
  duk_put_prop_string(ctx, -2, kComKey);
  duk_push_c_function(ctx, FinalizeTarget, 1);
  duk_set_finalizer(ctx, -2);
  duk_push_global_stash(ctx);
  GetHidden(ctx, -1, kHandlerKey);
  duk_remove(ctx, -2);
  duk_push_proxy(ctx, 0);
}

namespace {

// Defines the name as a global accessor of the COM object at comIdx, unless the global object
// at globalIdx has it already.
void DefineGlobalMember(duk_context* ctx, duk_idx_t globalIdx, duk_idx_t comIdx, const std::u16string& name) {
  globalIdx = duk_normalize_index(ctx, globalIdx);
  comIdx = duk_normalize_index(ctx, comIdx);
  PushText(ctx, name);
  if (duk_has_prop(ctx, globalIdx)) return;  // the key went
  PushText(ctx, name);
  PushAccessor(ctx, GlobalMemberGet, 0, comIdx, name);
  PushAccessor(ctx, GlobalMemberSet, 1, comIdx, name);
  duk_def_prop(ctx, globalIdx, DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER | DUK_DEFPROP_SET_CONFIGURABLE);
}

}  // namespace

void DefineGlobalMembers(duk_context* ctx, IDispatch* object) {
  duk_push_global_object(ctx);
  PushComObject(ctx, object);
  for (const std::u16string& name : ListMembers(object)) DefineGlobalMember(ctx, -2, -1, name);
  duk_pop_2(ctx);
}

void DefineGlobalMembersNamed(duk_context* ctx, IDispatch* object, const std::vector<std::u16string>& names) {
  duk_push_global_object(ctx);
  PushComObject(ctx, object);
  for (const std::u16string& name : names) {
    Member member;
    if (SUCCEEDED(FindMember(object, name, member))) DefineGlobalMember(ctx, -2, -1, name);
  }
  duk_pop_2(ctx);
}

namespace {

// The value of the integer and floating-point types that a double holds exactly, read without
// a conversion (the results of most calls are one of them); false for any other type.
bool PlainNumber(const VARIANT& value, double& number) {
  switch (value.vt) {
    case VT_I1:
      number = value.cVal;
      return true;
    case VT_UI1:
      number = value.bVal;
      return true;
    case VT_I2:
      number = value.iVal;
      return true;
    case VT_UI2:
      number = value.uiVal;
      return true;
    case VT_I4:
    case VT_INT:
      number = value.lVal;
      return true;
    case VT_UI4:
    case VT_UINT:
      number = value.ulVal;
      return true;
    case VT_R4:
      number = value.fltVal;
      return true;
    case VT_R8:
      number = value.dblVal;
      return true;
    default:
      return false;
  }
}

}  // namespace

void PushVariant(duk_context* ctx, const VARIANT& value) {
  if ((value.vt & VT_BYREF) != 0) {
    Variants copy(1);
    if (FAILED(VariantCopyInd(&copy[0], &value))) ThrowError(ctx, DISP_E_TYPEMISMATCH, u"Type mismatch");
    PushVariant(ctx, copy[0]);
    return;
  }
  if ((value.vt & VT_ARRAY) != 0) {
    PushArray(ctx, value.parray, static_cast<VARTYPE>(value.vt & VT_TYPEMASK));
    return;
  }
  switch (value.vt) {
    case VT_EMPTY:
      duk_push_undefined(ctx);
      return;
    case VT_NULL:
      duk_push_null(ctx);
      return;
    case VT_BOOL:
      duk_push_boolean(ctx, value.boolVal != VARIANT_FALSE);
      return;
    case VT_BSTR:
      PushText(ctx, std::u16string_view(value.bstrVal != nullptr ? value.bstrVal : u"", SysStringLen(value.bstrVal)));
      return;
    case VT_DATE:
      PushDate(ctx, value.date);
      return;
    case VT_ERROR:
      PushErrorValue(ctx, value.scode);
      return;
    case VT_DISPATCH:
      if (value.pdispVal != nullptr)
        PushComObject(ctx, value.pdispVal);
      else
        duk_push_null(ctx);
      return;
    case VT_UNKNOWN: {
      IDispatch* dispatch = nullptr;
      if (value.punkVal != nullptr) value.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
      if (dispatch == nullptr) {
        duk_push_null(ctx);
        return;
      }
      PushComObject(ctx, dispatch);
      dispatch->Release();
      return;
    }
    default: {
      double direct = 0;
      if (PlainNumber(value, direct)) {
        duk_push_number(ctx, direct);
        return;
      }
      VARIANT number;
      VariantInit(&number);
      if (SUCCEEDED(VariantChangeType(&number, &value, 0, VT_R8)))
        duk_push_number(ctx, number.dblVal);
      else
        duk_push_undefined(ctx);
      return;
    }
  }
}

void ToVariant(duk_context* ctx, duk_idx_t idx, VARIANT& out) {
  idx = duk_normalize_index(ctx, idx);
  switch (duk_get_type(ctx, idx)) {
    case DUK_TYPE_NONE:
    case DUK_TYPE_UNDEFINED:
      out.vt = VT_EMPTY;
      return;
    case DUK_TYPE_NULL:
      out.vt = VT_NULL;
      return;
    case DUK_TYPE_BOOLEAN:
      out.vt = VT_BOOL;
      out.boolVal = duk_get_boolean(ctx, idx) ? VARIANT_TRUE : VARIANT_FALSE;
      return;
    case DUK_TYPE_NUMBER: {
      const double number = duk_get_number(ctx, idx);
      if (number == std::trunc(number) && number >= -2147483648.0 && number <= 2147483647.0) {
        out.vt = VT_I4;
        out.lVal = static_cast<LONG>(number);
      } else {
        out.vt = VT_R8;
        out.dblVal = number;
      }
      return;
    }
    case DUK_TYPE_STRING: {
      const std::u16string text = TextAt(ctx, idx);
      out.vt = VT_BSTR;
      out.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
      return;
    }
    case DUK_TYPE_OBJECT:
      if (ComRef* ref = RefAt(ctx, idx)) {
        out.vt = VT_DISPATCH;
        out.pdispVal = ref->object;
        out.pdispVal->AddRef();
        return;
      }
      if (IsDate(ctx, idx)) {
        out.vt = VT_DATE;
        out.date = DateAt(ctx, idx);
        return;
      }
      [[fallthrough]];
    case DUK_TYPE_LIGHTFUNC:  // any other object, arrays and functions too, is lent
      out.vt = VT_DISPATCH;
      out.pdispVal = LendScriptObject(ctx, idx);
      return;
    default:
      break;
  }
  ThrowError(ctx, DISP_E_TYPEMISMATCH, u"Type mismatch: the value cannot be passed to an object");
}

void ThrowError(duk_context* ctx, HRESULT number, std::u16string_view message) {
  // Without a C file name the error blames the script line that called.
  const std::string text = ToDuktapeText(message);
  duk_push_error_object_raw(ctx, DUK_ERR_ERROR, nullptr, 0, "%s", text.c_str());
  duk_push_int(ctx, static_cast<LONG>(number));
  duk_put_prop_string(ctx, -2, "number");
  duk_throw(ctx);
  std::abort();  // duk_throw does not return
}

}  // namespace vyn::script::js
