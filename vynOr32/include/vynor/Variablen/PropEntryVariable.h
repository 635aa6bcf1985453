// CPropEntryZT_VARIABLE: the property entry whose value is a link to a variable (CProjektVariable),
// read and written as its text, as the variable's automation object or by the variable's id.
#pragma once

#include "vynor/Prop/PropEntryLink.h"
#include "vynor/Variablen/ProjektVariable.h"

struct CProjektVariableLinkTraits {
  static constexpr WORD kVarType = 201;
  static constexpr bool kElementLink = false;

  static CProjektVariable Make(CProjekt* pProjekt) { return CProjektVariable(pProjekt); }
  static CProjektVariable FromText(CProjekt* pProjekt, const CString& text) { return CProjektVariable(pProjekt, text); }
  static CProjektVariable FromId(CProjekt* pProjekt, DWORD dwId) { return CProjektVariable(pProjekt, dwId, nullptr); }
  // The variable of the project's manager whose automation object it is.
  static bool FromDispatch(CProjekt* pProjekt, IDispatch* pDispatch, CProjektVariable& link);
  static CString Text(const CProjektVariable& link) {
    CString text;
    link.GetText(text);
    return text;
  }
  static bool Equal(const CProjektVariable& a, const CProjektVariable& b) { return a.IsEqual(b); }
  static bool IsEmpty(const CProjektVariable& link) { return link.IsEmpty(); }
  // The linked variable's automation object with a reference; null when it does not resolve.
  static IDispatch* Dispatch(const CProjektVariable& link);
};

using CPropEntryZT_VARIABLE = CPropEntryLink<CProjektVariable, CProjektVariableLinkTraits>;
