// The index of a collection's Item: a text (or a reference to one) names the item, any other
// value is converted to a whole number, the item's 0-based position.
#pragma once

#include <cmath>

#include "platform/framework.h"
#include "qvtools/QV_Variant.h"

inline bool IsNameIndex(const VARIANT& index) { return (index.vt & ~VT_BYREF) == VT_BSTR; }

inline CString NameOfIndex(const VARIANT& index) {
  const BSTR bstrName = (index.vt & VT_BYREF) ? *index.pbstrVal : index.bstrVal;
  return bstrName != nullptr ? CString(bstrName) : CString();
}

// The position in a collection of nCount items; -1 when it lies outside.
inline INT_PTR PositionOfIndex(const VARIANT& index, INT_PTR nCount) {
  const double dPosition = std::trunc(c_funktionVariantToDouble(&index));
  return dPosition >= 0 && dPosition < static_cast<double>(nCount) ? static_cast<INT_PTR>(dPosition) : -1;
}
