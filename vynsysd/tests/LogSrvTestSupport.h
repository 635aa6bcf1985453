// Helpers of the log server's tests: a scratch log folder, records with fixed stamps, a
// connection and a message layer that record what the server sends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vynsysd/LogSrv.h"
#include "platform/kernel.h"
#include "platform/kernel_paths.h"

namespace vyn::test {

// A fresh folder under the temporary path, removed at the end.
class ScratchDir {
 public:
  ScratchDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "logsrv_XXXXXX").string();
    m_path = mkdtemp(tmpl.data());
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  const std::filesystem::path& path() const { return m_path; }
  CString str() const { return CString(m_path.string().c_str()); }

 private:
  std::filesystem::path m_path;
};

// Makes the folder the device root while it lives: files are given out only from inside it.
class DeviceRootAt {
 public:
  explicit DeviceRootAt(const std::filesystem::path& folder) { vyn::SetDeviceRoot(folder.string()); }
  ~DeviceRootAt() { vyn::SetDeviceRoot(""); }
  DeviceRootAt(const DeviceRootAt&) = delete;
  DeviceRootAt& operator=(const DeviceRootAt&) = delete;
};

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The log files of the folder by name, oldest name first.
inline std::vector<std::filesystem::path> LogFiles(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("LOG", 0) == 0 && name.size() == 19 && name.substr(15) == ".TXT") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// 2026-12-21 10:20:30, 123456 microseconds after the second.
inline FILETIME FixedTime() {
  SYSTEMTIME st{};
  st.wYear = 2026;
  st.wMonth = 12;
  st.wDay = 21;
  st.wHour = 10;
  st.wMinute = 20;
  st.wSecond = 30;
  FILETIME ft{};
  SystemTimeToFileTime(&st, &ft);
  ULONGLONG q = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime) + 1234560;
  return FILETIME{static_cast<DWORD>(q), static_cast<DWORD>(q >> 32)};
}

// A record of source (process id, sink id) at address 0x0A000001, thread 0x2A, fixed time.
inline CLogRec* NewRec(DWORD dwProcID, DWORD dwSinkID, BYTE byModul, BYTE byLevel,
                       LOGREC_KINDOF kind = LOGREC_LOG) {
  auto* pRec = new CLogRec(0x0A000001u, static_cast<ULONGLONG>(dwProcID) << 32 | dwSinkID, byModul, byLevel, kind);
  pRec->SetThreadID(0x2A);
  pRec->SetDatum(FixedTime());
  return pRec;
}

// Parameters for a test: the folder, every module at every level, a large file size.
inline CSrvParam TestParam(const CString& strDir) {
  CSrvParam param;
  param.SetLogDir(strDir);
  for (BYTE& mask : param.m_byModulLevel) mask = 0;
  param.m_dwLogUpdateTime = 20;
  return param;
}

class FakeConnection : public CLogSrvConnection {
 public:
  FakeConnection(const CString& strName, DWORD dwAdr) : m_strName(strName), m_dwAdr(dwAdr) {}
  CString GetName() const override { return m_strName; }
  DWORD GetPartnerAddress() const override { return m_dwAdr; }
  int GetSendQueueCount() const override {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_nBusy + static_cast<int>(m_messages.size());
  }
  BOOL QueueMessage(CMemFile* pMessage) override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_messages.emplace_back(pMessage);
    return TRUE;
  }
  // The queued messages' bytes, taken out.
  std::vector<std::string> Take() {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::string> out;
    for (auto& p : m_messages) {
      const auto n = static_cast<UINT>(p->GetLength());
      std::string bytes(n, '\0');
      p->SeekToBegin();
      p->Read(bytes.data(), n);
      out.push_back(bytes);
    }
    m_messages.clear();
    return out;
  }
  void SetBusy(int n) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_nBusy = n;
  }

 private:
  CString m_strName;
  DWORD m_dwAdr;
  mutable std::mutex m_lock;
  std::vector<std::unique_ptr<CMemFile>> m_messages;
  int m_nBusy = 0;
};

class FakeAdvise : public CLogSrvAdvise {
 public:
  struct Sent {
    CString strDestination;
    DWORD dwKind;
    CString strClass;
  };
  void RegisterLogServer(CLogSrv&) override { ++m_nRegistered; }
  BOOL SendTo(const CString& strDestination, DWORD dwKind, const CObject* pObject) override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_sent.push_back({strDestination, dwKind, CString(pObject->GetRuntimeClass()->m_lpszClassName)});
    return TRUE;
  }
  std::vector<Sent> Sent_() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_sent;
  }
  int m_nRegistered = 0;

 private:
  std::mutex m_lock;
  std::vector<Sent> m_sent;
};

}  // namespace vyn::test
