// A driver plug-in as the runtime holds it: loaded by name, registered, its server created
// through the registry with the runtime's sink advised; Close terminates it, releases it,
// unregisters and unloads the module, checking each step.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "DrvTestRuntime.h"
#include "platform/kernel_module.h"
#include "platform/objbase.h"
#include "qvtools/DrvCmdCtl.h"

namespace drvtest {

class PluginSession {
 public:
  PluginSession() = default;
  PluginSession(const PluginSession&) = delete;
  PluginSession& operator=(const PluginSession&) = delete;
  ~PluginSession() {
    if (m_pDriver != nullptr) Close();
  }

  // Loads, registers and creates the plug-in; the test fails (ASSERT) on any step.
  void Open(LPCWSTR pszModule, const CLSID& expected) {
    m_module = LoadLibraryW(pszModule);
    ASSERT_NE(m_module, nullptr);
    m_pfnUnregister = Export<HRESULT (*)()>("DllUnregisterServer");
    auto registerServer = Export<HRESULT (*)()>("DllRegisterServer");
    auto getClsid = Export<HRESULT (*)(CLSID*)>("DllvynOrGetClassCLSID");
    ASSERT_TRUE(registerServer && m_pfnUnregister && getClsid);
    ASSERT_EQ(registerServer(), S_OK);
    CLSID clsid{};
    ASSERT_EQ(getClsid(&clsid), S_OK);
    ASSERT_TRUE(clsid == expected);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDriverServer,
                               reinterpret_cast<void**>(&m_pDriver)),
              S_OK);
    m_advised = std::make_unique<AdvisedSink>(m_pDriver);
    ASSERT_NE(m_advised->Cookie(), 0u);
  }

  // One command and its answer bytes.
  Bytes Send(LONG lCode, const Bytes& request) {
    return Exchange(m_pDriver, static_cast<LONG>(m_advised->Cookie()), lCode, request);
  }
  template <class CMD>
  Bytes Send(LONG lCode, CMD& cmd) {
    return Send(lCode, CommandBytes(cmd));
  }
  RecordingSink& Sink() { return m_advised->Sink(); }

  void Close() {
    if (m_advised) {
      CDrvCmdTerminate terminate;
      EXPECT_EQ(Send(CCmdDrv::CMD_TERMINATE, terminate), (Bytes{0x01, 0x00}));
    }
    m_advised.reset();
    m_pDriver->Release();
    m_pDriver = nullptr;
    EXPECT_EQ(m_pfnUnregister(), S_OK);
    CoFreeUnusedLibraries();
    EXPECT_TRUE(FreeLibrary(m_module));
  }

 private:
  template <class F>
  F Export(const char* pszName) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(m_module, pszName)));
  }

  HMODULE m_module = nullptr;
  HRESULT (*m_pfnUnregister)() = nullptr;
  IDriverServer* m_pDriver = nullptr;
  std::unique_ptr<AdvisedSink> m_advised;
};

}  // namespace drvtest
