// Helpers of the tests that start the recording test plug-in: the thread's COM apartment, the
// plug-in's record, and a running project for drivers on it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "data/RecDrv.h"
#include "platform/kernel.h"
#include "platform/objbase.h"

namespace treiber_test {

using Codes = std::vector<LONG>;

// The thread's COM apartment for the test's length.
class ComApartment {
 public:
  ComApartment() { EXPECT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))); }
  ~ComApartment() { CoUninitialize(); }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
};

// The plug-in's library, loaded once more by the test to reach its record.
class RecDrvLibrary {
 public:
  RecDrvLibrary() : m_hLibrary(LoadLibrary(u"recdrv.dll")) {
    EXPECT_NE(m_hLibrary, nullptr);
    auto pfn = reinterpret_cast<PFN_RECDRV_RECORD>(
        reinterpret_cast<void (*)()>(GetProcAddress(m_hLibrary, "RecDrvGetRecord")));
    m_pRecord = pfn ? pfn() : nullptr;
    if (m_pRecord) m_pRecord->Reset();
  }
  ~RecDrvLibrary() {
    if (m_hLibrary) FreeLibrary(m_hLibrary);
  }
  RecDrvLibrary(const RecDrvLibrary&) = delete;
  RecDrvLibrary& operator=(const RecDrvLibrary&) = delete;

  RecDrvRecord& record() { return *m_pRecord; }

 private:
  HMODULE m_hLibrary;
  RecDrvRecord* m_pRecord = nullptr;
};

// A running project of the demo folder, with the plug-in's record at hand.
class RecDrvProjectTest : public ::testing::Test {
 protected:
  ComApartment apartment;
  projekt_test::RTRoot root;
  projekt_test::RTRoot::ProjektRT projekt = root.Make(projekt_test::RTRoot::Demo());
  RecDrvLibrary plugin;
};

}  // namespace treiber_test
