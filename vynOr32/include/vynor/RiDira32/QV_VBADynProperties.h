// The type names that the automation base's property listing (DynPropertiesEnum) shows.
#pragma once

#include "platform/framework.h"

// The name of a property type code ("VT_I4", "ZT_VARIABLE", "UNKNOWN" for a code without
// one) as ToScriptTypeName makes it: "Long", "ZT_VARIABLE", "UNKNOWN".
CString GetPropTypeName(WORD wType);
// The names of automation and C types in script notation: each of "VT_BSTR", "VT_BOOL",
// "VT_I1", "VT_UI1", "VT_I2", "VT_UI2", "VT_I4", "VT_UI4", "VT_R4", "VT_R8", "void", "long",
// "BSTR", "VARIANT_BOOL", "LPVARIANT", "VARIANT", "DATE", "ZT_KNOTEN" and "*" replaced in this
// order, everywhere and case-sensitively, by "String", "Boolean", "Long" (the six integers),
// "Float", "Double", nothing, "Long", "String", "Boolean", "Variant*", "Variant", "Date",
// "SUBITEM" and nothing.
CString ToScriptTypeName(const CString& strText);
