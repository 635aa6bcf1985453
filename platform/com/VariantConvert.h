// The conversion engine's entry point, shared by VariantChangeTypeEx and Var*From*.
#pragma once

#include "platform/variant.h"

namespace vyn {

struct ConvertOptions {
  bool valueProperty = true;  // an object converts as its default property's value
  bool alphaBool = false;     // VT_BOOL to text as "True"/"False"
  ULONG dateFlags = 0;        // VAR_DATEVALUEONLY, VAR_TIMEVALUEONLY
};

// VariantChangeTypeEx with explicit options; dest may be src; dest unchanged on failure.
HRESULT ChangeType(VARIANT& dest, const VARIANT& src, LCID lcid, const ConvertOptions& options, VARTYPE vt);

}  // namespace vyn
