// Variant lifetime: initialise, clear, copy and copy through a reference.
#include <cstring>

#include "VariantTypes.h"
#include "platform/safearray.h"

namespace vyn {

ULONG VarTypeSize(VARTYPE base) {
  switch (base) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_R4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
      return 4;
    case VT_R8:
    case VT_DATE:
    case VT_CY:
    case VT_I8:
    case VT_UI8:
      return 8;
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return sizeof(void*);
    case VT_DECIMAL:
      return sizeof(DECIMAL);
    case VT_VARIANT:
      return sizeof(VARIANT);
    default:
      return 0;
  }
}

bool IsVariantType(VARTYPE vt) {
  if (vt & (VT_VECTOR | VT_RESERVED)) return false;
  const VARTYPE base = vt & VT_TYPEMASK;
  const bool flagged = (vt & (VT_ARRAY | VT_BYREF)) != 0;
  if (base == VT_EMPTY || base == VT_NULL) return !flagged;
  if (base == VT_VARIANT) return flagged;
  return VarTypeSize(base) != 0;
}

HRESULT CopyVariantValue(VARIANT& dst, const VARIANT& src) {
  dst = src;
  if (src.vt & VT_BYREF) return S_OK;
  if (src.vt & VT_ARRAY) {
    const HRESULT hr = SafeArrayCopy(src.parray, &dst.parray);
    if (FAILED(hr)) dst.vt = VT_EMPTY;
    return hr;
  }
  switch (src.vt) {
    case VT_BSTR:
      if (src.bstrVal) {
        dst.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(src.bstrVal), SysStringByteLen(src.bstrVal));
        if (!dst.bstrVal) {
          dst.vt = VT_EMPTY;
          return E_OUTOFMEMORY;
        }
      }
      break;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      if (src.punkVal) src.punkVal->AddRef();
      break;
    default:
      break;
  }
  return S_OK;
}

}  // namespace vyn

void VariantInit(VARIANTARG* pvarg) {
  if (pvarg) pvarg->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANTARG* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  const VARTYPE vt = pvarg->vt;
  if (!vyn::IsVariantType(vt)) return DISP_E_BADVARTYPE;
  if (!(vt & VT_BYREF)) {
    if (vt & VT_ARRAY) {
      const HRESULT hr = SafeArrayDestroy(pvarg->parray);
      if (FAILED(hr)) return hr;
    } else if (vt == VT_BSTR) {
      SysFreeString(pvarg->bstrVal);
    } else if ((vt == VT_DISPATCH || vt == VT_UNKNOWN) && pvarg->punkVal) {
      pvarg->punkVal->Release();
    }
  }
  pvarg->vt = VT_EMPTY;
  return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
  if (!pvargDest || !pvargSrc) return E_INVALIDARG;
  if (!vyn::IsVariantType(pvargSrc->vt)) return DISP_E_BADVARTYPE;
  if (pvargDest == pvargSrc) return S_OK;
  const HRESULT hr = VariantClear(pvargDest);
  if (FAILED(hr)) return hr;
  return vyn::CopyVariantValue(*pvargDest, *pvargSrc);
}

HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
  if (!pvarDest || !pvargSrc) return E_INVALIDARG;
  if (!(pvargSrc->vt & VT_BYREF)) return VariantCopy(pvarDest, pvargSrc);
  if (!vyn::IsVariantType(pvargSrc->vt)) return DISP_E_BADVARTYPE;
  if (!pvargSrc->byref) return E_INVALIDARG;

  // A view of the value referred to, owning nothing, then a copy of it.
  const VARTYPE vt = pvargSrc->vt & ~VT_BYREF;
  VARIANT view;
  VariantInit(&view);
  if (vt == VT_VARIANT) {
    view = *pvargSrc->pvarVal;
    if (view.vt & VT_BYREF) return E_INVALIDARG;  // a reference to a reference
  } else if (vt == VT_DECIMAL) {
    view.decVal = *pvargSrc->pdecVal;
  } else {
    const ULONG size = (vt & VT_ARRAY) ? sizeof(SAFEARRAY*) : vyn::VarTypeSize(vt);
    std::memcpy(&view.llVal, pvargSrc->byref, size);
  }
  if (vt != VT_VARIANT) view.vt = vt;

  VARIANT copy;
  VariantInit(&copy);
  HRESULT hr = vyn::CopyVariantValue(copy, view);
  if (FAILED(hr)) return hr;
  hr = VariantClear(pvarDest);
  if (FAILED(hr)) {
    VariantClear(&copy);
    return hr;
  }
  *pvarDest = copy;
  return S_OK;
}
