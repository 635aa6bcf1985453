// Which types a variant or an array element can hold, and their sizes.
#pragma once

#include "platform/variant.h"

namespace vyn {

// The size of one value of a base type (no flags) as a variant holds it or an array stores
// it; 0 for a type that cannot be held.
ULONG VarTypeSize(VARTYPE base);
// True for a type code a VARIANT can carry (base type with VT_ARRAY and/or VT_BYREF).
bool IsVariantType(VARTYPE vt);
// Copies src's value into dst, which owns nothing: texts, arrays and interfaces are
// duplicated, references are copied as references.
HRESULT CopyVariantValue(VARIANT& dst, const VARIANT& src);

}  // namespace vyn
