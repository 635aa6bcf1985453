// Helpers of the network tests: the tests' service object registered in a device root of the
// test, a running project with its network connection and state machine, pumping the main
// thread's messages until a condition holds, and a module that records what reaches it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ErrorLogCapture.h"
#include "NetSrvTesting.h"
#include "QvTempFolder.h"
#include "platform/kernel_paths.h"
#include "platform/objbase.h"
#include "platform/ui.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_Profile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_SystemDaten.h"
#include "qvtools/QV_ZipMemFile.h"
#include "vynor/Netz/NetProjectAdviseSink.h"
#include "vynor/Netz/NetSystem.h"
#include "vynor/Projekt/ProjektRT.h"

namespace netz_test {

using netsrv_test::WaitFor;

// The network's log lines while it lives.
class ErrorLog {
 public:
  bool Has(const std::string& text) {
    for (const std::string& line : m_capture.Field(39))
      if (line == text) return true;
    return false;
  }
  int Count(const std::string& text) {
    int n = 0;
    for (const std::string& line : m_capture.Field(39)) n += line == text;
    return n;
  }

 private:
  qvtest::ErrorLogCapture m_capture;
};

// This computer's host name as the network connection compares it.
inline CString OwnHost() { return c_toolsGetHostname(nullptr, FALSE); }

// Pumps the thread's messages until the condition holds, at most 20 s.
inline bool PumpUntil(const std::function<bool()>& condition) {
  const DWORD dwStart = GetTickCount();
  while (!condition()) {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    if (GetTickCount() - dwStart > 20000) return false;
    Sleep(2);
  }
  return true;
}

inline void Pump() {
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// What reached a recording module: the handler's role letter and the thread.
struct Reached {
  char role;
  DWORD dwModule;
  std::thread::id thread;
  DWORD dwStatus = 0;
};

class ModuleRecord {
 public:
  // A descriptor with all six callbacks; the handlers keep nothing.
  CNetModuleInfo* Make(DWORD dwModule, BOOL bMainThread, const CRuntimeClass* pClass = nullptr) {
    auto* pInfo = new CNetModuleInfo(dwModule, u"", bMainThread, this, pClass);
    pInfo->m_pfnServer = [](void* p, CObject*, int&) { return Add(p, 'S'); };
    pInfo->m_pfnClient = [](void* p, CObject*, int&) { return Add(p, 'C'); };
    pInfo->m_pfnStandby = [](void* p, CObject*, int&) { return Add(p, 'B'); };
    pInfo->m_pfnStatusServer = [](void* p, QV_CNetStatus& s) { return AddStatus(p, 's', s); };
    pInfo->m_pfnStatusClient = [](void* p, QV_CNetStatus& s) { return AddStatus(p, 'c', s); };
    pInfo->m_pfnStatusStandby = [](void* p, QV_CNetStatus& s) { return AddStatus(p, 'b', s); };
    m_dwModule = dwModule;
    return pInfo;
  }
  std::vector<Reached> reached() {
    std::lock_guard lock(m_lock);
    return m_reached;
  }
  std::string roles() {
    std::string text;
    for (const Reached& r : reached()) text += r.role;
    return text;
  }
  void clear() {
    std::lock_guard lock(m_lock);
    m_reached.clear();
  }

 private:
  static int Add(void* p, char role) {
    auto* pThis = static_cast<ModuleRecord*>(p);
    std::lock_guard lock(pThis->m_lock);
    pThis->m_reached.push_back({role, pThis->m_dwModule, std::this_thread::get_id()});
    return 1;
  }
  static int AddStatus(void* p, char role, QV_CNetStatus& status) {
    auto* pThis = static_cast<ModuleRecord*>(p);
    std::lock_guard lock(pThis->m_lock);
    pThis->m_reached.push_back({role, pThis->m_dwModule, std::this_thread::get_id(), status.GetStatus()});
    return 1;
  }
  std::mutex m_lock;
  std::vector<Reached> m_reached;
  DWORD m_dwModule = 0;
};

// A body as the connection sends it: the object with its class record, plain.
inline std::vector<BYTE> BodyOf(CObject& object) {
  QV_CMemFile body;
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, 6500);
  EXPECT_TRUE(ZipPack_ObjectInFile(&body, &object, &context, 0, FALSE));
  std::vector<BYTE> bytes(static_cast<std::size_t>(body.GetLength()));
  body.SeekToBegin();
  if (!bytes.empty()) body.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return bytes;
}

// The object of a sent body.
inline std::unique_ptr<CObject> ObjectOf(const std::vector<BYTE>& bytes) {
  QV_CMemFile body;
  if (!bytes.empty()) body.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  body.SeekToBegin();
  return std::unique_ptr<CObject>(ZipExtract_ObjectFromFile(&body, nullptr, nullptr));
}

// A device root with the service double registered, the COM apartment, and a project whose
// network objects the test makes with the servers it names.
class NetzTest : public ::testing::Test {
 protected:
  NetzTest() { EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))); }
  ~NetzTest() override {
    m_pProjekt.reset();
    CoUninitialize();
  }


 public:
  // Makes the connection and the state machine, in a plain project unless the test made its
  // own; "" names this computer.
  void Join(const CString& server1, const CString& server2) {
    if (!m_pProjekt) m_pProjekt = std::make_unique<CProjektRT>(u"Demo", u"\\Demo\\", FALSE);
    ASSERT_TRUE(m_pProjekt->CreateNetObjects(server1 == u"" ? OwnHost() : server1,
                                             server2 == u"-" ? CString() : (server2 == u"" ? OwnHost() : server2),
                                             FALSE));
    ASSERT_NE(connection(), nullptr);
    ASSERT_NE(netSystem(), nullptr);
  }
  void JoinAsServer() { Join(u"", u"-"); }
  void JoinAsClient() { Join(u"SRVA", u"SRVB"); }
  void JoinAsStandby() { Join(u"SRVA", u""); }


 protected:
  QV_CNetProjectAdviseSink* connection() const { return m_pProjekt->GetNetConnection(); }
  QV_CNetSystem* netSystem() const { return m_pProjekt->GetNetSystem(); }

  QvTempFolder root;
  netsrv_test::NetSrvDouble service;
  NetSrvDoubleRecord& record = service.record();
  std::unique_ptr<CProjektRT> m_pProjekt;
};

// A [NETZ] value in the program's settings while it lives. A file that is missing or empty
// (the settings never fill an empty file) is written whole; afterwards the file holds its old
// bytes. The test program runs from a program folder of its own per process, so that no other
// test process, nor a runtime run from the build's program folder, sees the setting.
class NetzSetting {
 public:
  NetzSetting(LPCWSTR pszKey, LPCWSTR pszValue) : m_path(vyn::ProgramFolder() + "/VYNOR6.INI") {
    std::ifstream in(m_path, std::ios::binary);
    m_bExisted = in.good();
    if (m_bExisted) m_original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (m_original.empty())
      std::ofstream(m_path, std::ios::binary | std::ios::trunc)
          << "[NETZ]\r\n" << vyn::Utf16ToUtf8(pszKey) << "=" << vyn::Utf16ToUtf8(pszValue) << "\r\n";
    else
      EXPECT_TRUE(QV_WritePrivateProfileString(u"NETZ", pszKey, pszValue, kFile));
  }
  ~NetzSetting() {
    if (m_bExisted)
      std::ofstream(m_path, std::ios::binary | std::ios::trunc) << m_original;
    else
      std::filesystem::remove(m_path);
  }
  NetzSetting(const NetzSetting&) = delete;
  NetzSetting& operator=(const NetzSetting&) = delete;

 private:
  static constexpr char16_t kFile[] = u"VYNOR6.INI";
  std::string m_path;
  bool m_bExisted = false;
  std::string m_original;
};

}  // namespace netz_test
