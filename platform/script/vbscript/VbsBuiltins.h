// The built-in functions and constants of VBScript: texts, numbers, dates, arrays,
// conversions and type tests.
#pragma once

#include <string>

#include "VbsDispatch.h"

namespace vbscript {

using BuiltinFunction = COleVariant (*)(const Arguments& arguments);

struct Builtin {
  const char16_t* name;  // folded
  UINT minArguments;
  UINT maxArguments;
  BuiltinFunction function;
};

// The built-in function of a folded name, or null.
const Builtin* FindBuiltin(const std::u16string& key);
// The value of a built-in constant (vbCrLf, vbTextCompare, ...); false when there is none.
bool FindConstant(const std::u16string& key, COleVariant& value);

// A new one-dimensional array of variants with lower bound 0 holding the values.
COleVariant MakeArray(const Arguments& values);

}  // namespace vbscript
