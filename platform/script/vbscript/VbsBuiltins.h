// The built-in functions and constants of VBScript: texts, numbers, dates, arrays,
// conversions and type tests.
#pragma once

#include <atomic>
#include <string>

#include "VbsDispatch.h"
#include "vbscript/VbsEngine.h"

namespace vbscript {

using BuiltinFunction = COleVariant (*)(const Arguments& arguments);

// What a built-in that shows a box needs of its engine.
struct DialogSite {
  Host* host;  // may be null: the box has no owner
  const std::atomic<bool>* interrupt;
  bool IsInterrupted() const;
};

using DialogFunction = COleVariant (*)(const Arguments& arguments, const DialogSite& site);

// What a built-in's value is to a call: used or dropped (most), Required (the conversions: as a
// statement they are error 458) or None (Randomize: in an expression it is error 13).
enum class ResultUse { Either, Required, None };

// A built-in: a function of its arguments, or one that shows a box.
struct Builtin {
  const char16_t* name;  // folded
  UINT minArguments;
  UINT maxArguments;
  BuiltinFunction function;
  DialogFunction dialog = nullptr;
  ResultUse resultUse = ResultUse::Either;
};

// Whether the argument at i was written (a missing one is VT_ERROR DISP_E_PARAMNOTFOUND).
bool Given(const Arguments& a, size_t i);

// The built-in function of a folded name, or null.
const Builtin* FindBuiltin(const std::u16string& key);
// The value of a built-in constant (vbCrLf, vbTextCompare, ...); false when there is none.
bool FindConstant(const std::u16string& key, COleVariant& value);

// A new one-dimensional array of variants with lower bound 0 holding the values.
COleVariant MakeArray(const Arguments& values);

}  // namespace vbscript
