// The tests' network service object, registered under NetSrv's class identifier in the test's
// device root, with its record at hand; and a bounded wait on a condition.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "data/NetSrvDouble.h"
#include "platform/kernel.h"
#include "qvtools/QV_Library.h"

namespace netsrv_test {

// Loads the double (so that its record stays reachable), registers it and clears its record.
class NetSrvDouble {
 public:
  NetSrvDouble() : m_hLibrary(LoadLibrary(u"netsrvdouble.dll")) {
    EXPECT_NE(m_hLibrary, nullptr);
    EXPECT_TRUE(c_toolsRegDllSrv(u"netsrvdouble.dll"));
    auto pfn = reinterpret_cast<PFN_NETSRV_RECORD>(
        reinterpret_cast<void (*)()>(GetProcAddress(m_hLibrary, "NetSrvDoubleGetRecord")));
    m_pRecord = pfn ? pfn() : nullptr;
    if (m_pRecord) m_pRecord->Reset();
  }
  ~NetSrvDouble() {
    if (m_pRecord) m_pRecord->Reset();
    if (m_hLibrary) FreeLibrary(m_hLibrary);
  }
  NetSrvDouble(const NetSrvDouble&) = delete;
  NetSrvDouble& operator=(const NetSrvDouble&) = delete;

  NetSrvDoubleRecord& record() { return *m_pRecord; }

 private:
  HMODULE m_hLibrary;
  NetSrvDoubleRecord* m_pRecord = nullptr;
};

// Waits until the condition holds, at most 20 s; whether it held.
inline bool WaitFor(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace netsrv_test
