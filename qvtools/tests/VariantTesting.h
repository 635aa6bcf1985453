// Test helpers for variants and safe arrays: the status of a raised OLE exception and
// variants built field by field.
#pragma once

#include <functional>

#include "platform/framework.h"
#include "platform/oleauto.h"

// The status code of the COleException that `call` raises; S_OK when it raises none.
inline SCODE OleErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (COleException* e) {
    const SCODE sc = e->m_sc;
    e->Delete();
    return sc;
  }
  return S_OK;
}

// The cause of the CArchiveException that `call` raises; CArchiveException::none when none.
inline int ArchiveErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (CArchiveException* e) {
    const int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return CArchiveException::none;
}

// A plain variant of type vt owning nothing, with one member of its value part set.
template <class T, class U>
VARIANT Raw(VARTYPE vt, T VARIANT::*member, U value) {
  VARIANT var{};
  var.*member = static_cast<T>(value);
  var.vt = vt;
  return var;
}
inline VARIANT Raw(VARTYPE vt) { return Raw(vt, &VARIANT::llVal, 0); }
