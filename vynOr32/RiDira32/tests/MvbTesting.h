// The macro host in tests: its registration step replaced, so that a host is made without the
// program file and without touching the registry.
#pragma once

#include <gtest/gtest.h>

#include "platform/com_dispatch.h"
#include "vynor/RiDira32/MvbGlobal.h"
#include "vynor/RiDira32/MvbHost.h"

namespace ridira_test {

// The record's registration step replaced for a test: it counts its calls and loads a type
// library that describes IGlobal, or fails as a missing program file does; the record's own
// step and library come back afterwards.
class FakeRegistration {
 public:
  explicit FakeRegistration(bool bLoads = true) : m_saved(MvbGetAppInfo()) {
    s_nCalls = 0;
    MvbGetAppInfo().pTypeLib = nullptr;
    MvbGetAppInfo().pfnEnsureRegistered = bLoads ? &Register : &Fail;
  }
  ~FakeRegistration() {
    if (MvbGetAppInfo().pTypeLib != nullptr) MvbGetAppInfo().pTypeLib->Release();
    MvbGetAppInfo() = m_saved;
  }
  FakeRegistration(const FakeRegistration&) = delete;
  FakeRegistration& operator=(const FakeRegistration&) = delete;

  static inline int s_nCalls = 0;

 private:
  static HRESULT Register(ITypeLib** ppTypeLib) {
    ++s_nCalls;
    static const vyn::DispInterface global(IID_IGlobal, u"IGlobal", {});
    static const vyn::TypeLibDesc desc{MvbGetAppInfo().libId, u"vynOr", u"", 1, 0, 0, {&global}, {}};
    return *ppTypeLib == nullptr ? vyn::CreateTypeLib(desc, ppTypeLib) : S_OK;
  }
  static HRESULT Fail(ITypeLib**) {
    ++s_nCalls;
    return STG_E_FILENOTFOUND;
  }

  MvbAppInfo m_saved;
};

}  // namespace ridira_test
