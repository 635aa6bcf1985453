// CPropEntryZT_VARIABLE_DYN: the property entry whose value is a screen element's variable link
// (CDynEleVar), read and written as its text, as the variable's automation object or by the
// variable's id. An element link without a variable (id 0 or 0xFFFFFFFF) reads as an empty text
// and counts as an empty link.
#pragma once

#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Prop/PropEntryBase.h"
#include "vynor/Prop/PropEntryLink.h"
#include "vynor/Variablen/PropEntryVariable.h"

struct CDynEleVarLinkTraits {
  static constexpr WORD kVarType = PROPTYPE_VARIABLE_DYN;
  static constexpr bool kElementLink = true;

  static CDynEleVar Make(CProjekt* pProjekt) { return CDynEleVar(pProjekt); }
  static CDynEleVar FromText(CProjekt* pProjekt, const CString& text) { return CDynEleVar(pProjekt, text.GetString()); }
  static CDynEleVar FromId(CProjekt* pProjekt, DWORD dwId) { return CDynEleVar(pProjekt, dwId, nullptr); }
  static bool FromDispatch(CProjekt* pProjekt, IDispatch* pDispatch, CDynEleVar& link) {
    CProjektVariable found;
    if (!CProjektVariableLinkTraits::FromDispatch(pProjekt, pDispatch, found)) return false;
    link = CDynEleVar(pProjekt);
    link.CopyFrom(found);
    return true;
  }
  static CString Text(const CDynEleVar& link) {
    return link.IsEmpty() ? CString() : CProjektVariableLinkTraits::Text(link);
  }
  static bool Equal(const CDynEleVar& a, const CDynEleVar& b) { return a.IsEqual(b); }
  static bool IsEmpty(const CDynEleVar& link) { return link.IsEmpty(); }
  static IDispatch* Dispatch(const CDynEleVar& link) { return CProjektVariableLinkTraits::Dispatch(link); }
};

using CPropEntryZT_VARIABLE_DYN = CPropEntryLink<CDynEleVar, CDynEleVarLinkTraits>;
