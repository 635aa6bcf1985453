// CPropEntryZT_FUNCTION: the property entry whose value is a link to a project function
// (CProjektFunktion), read and written as its text, as the function's automation object or
// by the function's number. Names and automation objects resolve through the project's
// function list.
#pragma once

#include "vynor/Prop/PropEntryLink.h"
#include "vynor/vynFunctions/ProjektFunktion.h"

struct CProjektFunktionLinkTraits {
  static constexpr WORD kVarType = 202;
  static constexpr bool kElementLink = false;

  static CProjektFunktion Make(CProjekt* pProjekt) { return CProjektFunktion(pProjekt); }
  static CProjektFunktion FromText(CProjekt* pProjekt, const CString& text) {
    return CProjektFunktion(pProjekt, text.GetString());
  }
  static CProjektFunktion FromId(CProjekt* pProjekt, DWORD dwFktNr) {
    return CProjektFunktion(pProjekt, dwFktNr, nullptr);
  }
  // The function of the project's list whose automation object it is.
  static bool FromDispatch(CProjekt* pProjekt, IDispatch* pDispatch, CProjektFunktion& link);
  static CString Text(const CProjektFunktion& link) {
    CString text;
    link.GetLinkText(text);
    return text;
  }
  static bool Equal(const CProjektFunktion& a, const CProjektFunktion& b) { return a.IsEqual(&b); }
  static bool IsEmpty(const CProjektFunktion& link) { return link.GetFunction() == nullptr; }
  // The linked function's automation object with a reference; null when it does not resolve.
  static IDispatch* Dispatch(const CProjektFunktion& link);
};

using CPropEntryZT_FUNCTION = CPropEntryLink<CProjektFunktion, CProjektFunktionLinkTraits>;
