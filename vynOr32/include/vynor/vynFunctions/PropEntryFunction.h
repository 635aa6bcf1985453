// CPropEntryZT_FUNCTION and CPropEntryZT_FUNCTION_DYN: the property entries whose value is a
// link to a project function (CProjektFunktion) or a screen element's function link
// (CDynEleFkt), read and written as its text, as the function's automation object or by the
// function's number. Names and automation objects resolve through the project's function list.
#pragma once

#include "vynor/Prop/PropEntryBase.h"
#include "vynor/Prop/PropEntryLink.h"
#include "vynor/vynFunctions/DynEleFkt.h"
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

// The element link: empty text without a function number, empty when it resolves to no
// function; a link made from a name or an automation object carries the function's name.
struct CDynEleFktLinkTraits {
  static constexpr WORD kVarType = PROPTYPE_FUNCTION_DYN;
  static constexpr bool kElementLink = true;

  static CDynEleFkt Make(CProjekt* pProjekt) { return CDynEleFkt(pProjekt); }
  static CDynEleFkt FromText(CProjekt* pProjekt, const CString& text) { return CDynEleFkt(pProjekt, text.GetString()); }
  static CDynEleFkt FromId(CProjekt* pProjekt, DWORD dwFktNr) { return CDynEleFkt(pProjekt, dwFktNr, nullptr); }
  static bool FromDispatch(CProjekt* pProjekt, IDispatch* pDispatch, CDynEleFkt& link);
  static CString Text(const CDynEleFkt& link) {
    return link.GetFktNr() != 0 ? CProjektFunktionLinkTraits::Text(link) : CString();
  }
  static bool Equal(const CDynEleFkt& a, const CDynEleFkt& b) { return a.IsEqual(b); }
  static bool IsEmpty(const CDynEleFkt& link) { return link.GetFunction() == nullptr; }
  static IDispatch* Dispatch(const CDynEleFkt& link) { return CProjektFunktionLinkTraits::Dispatch(link); }
};

using CPropEntryZT_FUNCTION_DYN = CPropEntryLink<CDynEleFkt, CDynEleFktLinkTraits>;
