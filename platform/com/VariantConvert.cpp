// The one conversion engine behind VariantChangeType(Ex) and the Var*From* functions.
//
// Every numeric source becomes a VarNumber, which is then fitted into the target type with
// range checks and rounding half to even. Texts, dates and booleans have their own rules.
#include "VariantConvert.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "OleDate.h"
#include "VarNumber.h"
#include "VariantTypes.h"
#include "platform/text.h"

namespace vyn {

namespace {

struct IntegerRange {
  VARTYPE vt;
  Int128 lo, hi;
  int bits;
};

constexpr Int128 kOne = 1;
constexpr IntegerRange kIntegerRanges[] = {
    {VT_I1, -128, 127, 8},
    {VT_UI1, 0, 255, 8},
    {VT_I2, -32768, 32767, 16},
    {VT_UI2, 0, 65535, 16},
    {VT_I4, -(kOne << 31), (kOne << 31) - 1, 32},
    {VT_INT, -(kOne << 31), (kOne << 31) - 1, 32},
    {VT_UI4, 0, (kOne << 32) - 1, 32},
    {VT_UINT, 0, (kOne << 32) - 1, 32},
    {VT_I8, -(kOne << 63), (kOne << 63) - 1, 64},
    {VT_UI8, 0, (kOne << 64) - 1, 64},
};

const IntegerRange* RangeOf(VARTYPE vt) {
  for (const IntegerRange& range : kIntegerRanges)
    if (range.vt == vt) return &range;
  return nullptr;
}

std::u16string_view TextOf(const VARIANT& v) { return WideView(v.bstrVal); }

HRESULT MakeText(VARIANT& out, std::u16string_view text) {
  out.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!out.bstrVal) return E_OUTOFMEMORY;
  out.vt = VT_BSTR;
  return S_OK;
}

// The number a numeric, boolean, empty or text variant stands for.
HRESULT ToNumber(const VARIANT& v, VarNumber& n) {
  switch (v.vt) {
    case VT_EMPTY:
      n = VarNumber::Integer(0);
      return S_OK;
    case VT_I1:
      n = VarNumber::Integer(static_cast<signed char>(v.cVal));
      return S_OK;
    case VT_UI1:
      n = VarNumber::Integer(v.bVal);
      return S_OK;
    case VT_I2:
      n = VarNumber::Integer(v.iVal);
      return S_OK;
    case VT_BOOL:
      n = VarNumber::Integer(v.boolVal ? -1 : 0);
      n.fromBool = true;
      return S_OK;
    case VT_UI2:
      n = VarNumber::Integer(v.uiVal);
      return S_OK;
    case VT_I4:
    case VT_INT:
      n = VarNumber::Integer(v.lVal);
      return S_OK;
    case VT_UI4:
    case VT_UINT:
      n = VarNumber::Integer(v.ulVal);
      return S_OK;
    case VT_I8:
      n = VarNumber::Integer(v.llVal);
      return S_OK;
    case VT_UI8:
      n = VarNumber::Integer(v.ullVal);
      return S_OK;
    case VT_R4:
      n = VarNumber::Real(v.fltVal, 7);
      return S_OK;
    case VT_R8:
    case VT_DATE:
      n = VarNumber::Real(v.dblVal, 15);
      return S_OK;
    case VT_CY: {
      const bool negative = v.cyVal.int64 < 0;
      const UInt128 magnitude = negative ? -static_cast<Int128>(v.cyVal.int64) : v.cyVal.int64;
      n = VarNumber::Decimal(magnitude, 4, negative);
      return S_OK;
    }
    case VT_DECIMAL: {
      if (v.decVal.scale > 28) return E_INVALIDARG;
      const UInt128 magnitude = (static_cast<UInt128>(v.decVal.Hi32) << 64) | v.decVal.Lo64;
      n = VarNumber::Decimal(magnitude, v.decVal.scale, (v.decVal.sign & DECIMAL_NEG) != 0);
      return S_OK;
    }
    case VT_BSTR:
      return ParseNumber(TextOf(v), n);
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

HRESULT ToText(const VARIANT& v, const ConvertOptions& options, VARIANT& out) {
  switch (v.vt) {
    case VT_EMPTY:
      return MakeText(out, u"");
    case VT_BOOL:
      if (options.alphaBool) return MakeText(out, v.boolVal ? u"True" : u"False");
      return MakeText(out, v.boolVal ? u"-1" : u"0");
    case VT_R4:
      return MakeText(out, FormatReal(v.fltVal, 7));
    case VT_R8:
      return MakeText(out, FormatReal(v.dblVal, 15));
    case VT_DATE: {
      std::u16string text;
      const HRESULT hr = FormatDateText(v.date, options.dateFlags, text);
      return FAILED(hr) ? hr : MakeText(out, text);
    }
    default: {
      VarNumber n;
      const HRESULT hr = ToNumber(v, n);
      if (FAILED(hr)) return hr;
      if (n.kind == VarNumber::Kind::Decimal) return MakeText(out, FormatDecimal(n.mantissa, n.scale, n.negative));
      return MakeText(out, FormatInteger(n.integer));
    }
  }
}

HRESULT ToBool(const VARIANT& v, VARIANT& out) {
  VARIANT_BOOL value;
  const std::u16string_view text = v.vt == VT_BSTR ? TrimBlanks(TextOf(v)) : std::u16string_view();
  if (v.vt == VT_BSTR && EqualsAsciiNoCase(text, "true")) {
    value = VARIANT_TRUE;
  } else if (v.vt == VT_BSTR && EqualsAsciiNoCase(text, "false")) {
    value = VARIANT_FALSE;
  } else {
    VarNumber n;
    const HRESULT hr = ToNumber(v, n);
    if (FAILED(hr)) return hr;
    value = NumberIsZero(n) ? VARIANT_FALSE : VARIANT_TRUE;
  }
  out.boolVal = value;
  out.vt = VT_BOOL;
  return S_OK;
}

HRESULT ToDate(const VARIANT& v, const ConvertOptions& options, VARIANT& out) {
  double date;
  if (v.vt == VT_BSTR) {
    const HRESULT hr = ParseDateText(TextOf(v), options.dateFlags, date);
    if (FAILED(hr)) return hr;
  } else {
    VarNumber n;
    HRESULT hr = ToNumber(v, n);
    if (SUCCEEDED(hr)) hr = NumberToDouble(n, date);
    if (FAILED(hr)) return hr;
    if (!IsValidDate(date)) return DISP_E_OVERFLOW;
  }
  out.date = date;
  out.vt = VT_DATE;
  return S_OK;
}

HRESULT ToNumeric(const VARIANT& v, VARTYPE vt, VARIANT& out) {
  VarNumber n;
  HRESULT hr = ToNumber(v, n);
  if (FAILED(hr)) return hr;
  if (const IntegerRange* range = RangeOf(vt)) {
    Int128 value;
    hr = NumberToInteger(n, range->lo, range->hi, range->bits, value);
    if (FAILED(hr)) return hr;
    const ULONGLONG bits = static_cast<ULONGLONG>(value);  // two's complement, little-endian
    std::memcpy(&out.llVal, &bits, VarTypeSize(vt));
  } else if (vt == VT_R4 || vt == VT_R8) {
    double value;
    hr = NumberToDouble(n, value);
    if (FAILED(hr)) return hr;
    if (vt == VT_R8) {
      out.dblVal = value;
    } else {
      if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) return DISP_E_OVERFLOW;
      out.fltVal = static_cast<float>(value);
    }
  } else if (vt == VT_CY) {
    hr = NumberToCurrency(n, out.cyVal.int64);
  } else if (vt == VT_DECIMAL) {
    hr = NumberToDecimal(n, out.decVal);
  } else {
    return DISP_E_TYPEMISMATCH;
  }
  if (SUCCEEDED(hr)) out.vt = vt;
  return hr;
}

HRESULT ToInterface(const VARIANT& v, VARTYPE vt, VARIANT& out) {
  if (v.vt != VT_DISPATCH && v.vt != VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
  if (!v.punkVal) {
    out.punkVal = nullptr;
  } else {
    void* object = nullptr;
    const HRESULT hr = v.punkVal->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &object);
    if (FAILED(hr) || !object) return DISP_E_TYPEMISMATCH;
    out.punkVal = static_cast<IUnknown*>(object);
  }
  out.vt = vt;
  return S_OK;
}

HRESULT Convert(const VARIANT& v, LCID lcid, const ConvertOptions& options, VARTYPE vt, VARIANT& out);

// An object stands for the value of its default property.
HRESULT ConvertObjectValue(const VARIANT& v, LCID lcid, const ConvertOptions& options, VARTYPE vt, VARIANT& out) {
  if (!options.valueProperty || !v.pdispVal) return DISP_E_TYPEMISMATCH;
  DISPPARAMS noArguments{nullptr, nullptr, 0, 0};
  VARIANT value;
  VariantInit(&value);
  HRESULT hr = v.pdispVal->Invoke(DISPID_VALUE, IID_NULL, lcid, DISPATCH_PROPERTYGET, &noArguments, &value, nullptr, nullptr);
  if (FAILED(hr)) return hr;
  if (value.vt == VT_DISPATCH) {
    hr = DISP_E_TYPEMISMATCH;  // a value that is an object again is not followed
  } else {
    hr = Convert(value, lcid, options, vt, out);
  }
  VariantClear(&value);
  return hr;
}

// Converts v (no reference) into out, which owns nothing.
HRESULT Convert(const VARIANT& v, LCID lcid, const ConvertOptions& options, VARTYPE vt, VARIANT& out) {
  if (v.vt == vt) return CopyVariantValue(out, v);
  if (vt == VT_EMPTY) {
    out.vt = VT_EMPTY;
    return S_OK;
  }
  if (vt == VT_NULL) {
    if (v.vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
    out.vt = VT_NULL;
    return S_OK;
  }
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) return ToInterface(v, vt, out);
  if (v.vt == VT_DISPATCH) return ConvertObjectValue(v, lcid, options, vt, out);
  if (v.vt == VT_NULL || v.vt == VT_ERROR || v.vt == VT_UNKNOWN || vt == VT_ERROR || ((v.vt | vt) & VT_ARRAY))
    return DISP_E_TYPEMISMATCH;
  switch (vt) {
    case VT_BSTR:
      return ToText(v, options, out);
    case VT_BOOL:
      return ToBool(v, out);
    case VT_DATE:
      return ToDate(v, options, out);
    default:
      return ToNumeric(v, vt, out);
  }
}

}  // namespace

HRESULT ChangeType(VARIANT& dest, const VARIANT& src, LCID lcid, const ConvertOptions& options, VARTYPE vt) {
  if (!IsVariantType(src.vt) || !IsVariantType(vt) || (vt & VT_BYREF)) return DISP_E_BADVARTYPE;
  // A reference converts as the value it refers to.
  VARIANT referred;
  VariantInit(&referred);
  const VARIANT* source = &src;
  if (src.vt & VT_BYREF) {
    const HRESULT hr = VariantCopyInd(&referred, &src);
    if (FAILED(hr)) return hr;
    source = &referred;
  }
  VARIANT result;
  VariantInit(&result);
  HRESULT hr = Convert(*source, lcid, options, vt, result);
  VariantClear(&referred);
  if (FAILED(hr)) return hr;
  // The result owns its value, so the destination may be the source.
  hr = VariantClear(&dest);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  dest = result;
  return S_OK;
}

}  // namespace vyn

HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags, VARTYPE vt) {
  if (!pvargDest || !pvarSrc) return E_INVALIDARG;
  vyn::ConvertOptions options;
  options.valueProperty = !(wFlags & VARIANT_NOVALUEPROP);
  options.alphaBool = (wFlags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL)) != 0;
  return vyn::ChangeType(*pvargDest, *pvarSrc, lcid, options, vt);
}

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
  return VariantChangeTypeEx(pvargDest, pvarSrc, LOCALE_USER_DEFAULT, wFlags, vt);
}
