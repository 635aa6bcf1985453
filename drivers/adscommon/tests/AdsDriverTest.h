// What the tests of the ADS driver objects share: an application without a driver of its own, a
// driver on the test's data folder in hardware mode driven by the test (no threads), and the
// checks on frames and values.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "DrvKit32/DrvKitApp.h"
#include "DrvKit32/KanalObj.h"
#include "platform/text.h"
#include "qvtools/DrvCmdCtl.h"

class AdsTestKitApp : public CDrvKitApp {
 public:
  CTreiberObj* CreateDriverObject() override { return nullptr; }
};

// A TDriver with the record TCfg on the data folder, of the topic and application name given.
template <class TDriver, class TCfg>
class AdsTestDriver : public TDriver {
 public:
  AdsTestDriver(const std::string& dataFolder, const TCfg& cfg, const CString& strTopic, const CString& strAppName) {
    this->m_strDataPath = this->m_strRTDataPath = CString(vyn::Utf8ToUtf16(dataFolder + "/").c_str());
    this->m_strTopic = strTopic;
    this->m_strAppName = strAppName;
    this->m_pCfg = new TCfg(cfg);
    this->ApplyConfiguration();
    this->m_bSimulation = FALSE;
    this->m_bStopped = FALSE;
    this->m_bFirstStartDone = TRUE;
    this->RegisterCallbacks();
  }
  ~AdsTestDriver() override { this->Disconnect(); }
  void Initialise() {
    CDrvInit init;
    this->Init(&init);
    this->CheckPrimObjects();
  }
  TCfg* Record() { return static_cast<TCfg*>(this->m_pCfg); }

 protected:
  void StartHardware() override {}
  void StartSendThread() override {}
};

// The little-endian 32-bit word of a frame at the position.
inline ULONG Get32(const std::vector<BYTE>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<ULONG>(b[at + 3]) << 24);
}

inline bool IsInvalid(const WS& value) { return (value.GetStatus() & DrvBit(DRV_BIT_INVALID)) != 0; }

// Cycles until the value passes the test (a generous bound; the reconnect waits are shorter).
template <class TDriver>
bool CycleUntil(TDriver& driver, DWORD dwChannel, const std::function<bool(const WS&)>& test) {
  for (int i = 0; i < 400; ++i) {
    driver.UpdateCycle();
    WS value;
    if (driver.CopyChannel(dwChannel, value) && test(value)) return true;
    Sleep(50);
  }
  return false;
}
