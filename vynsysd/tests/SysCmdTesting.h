// Helpers of the system-command tests: a temporary device root with a program folder and its
// VYNOR6.INI, the command handler on a loopback server, and a client that sends requests and
// collects the answers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "TransportTesting.h"
#include "platform/kernel_paths.h"
#include "platform/text.h"
#include "qvtools/QV_Profile.h"
#include "vynsysd/QV_SysSystem_Data.h"
#include "vynsysd/SysCmdSrv.h"
#include "vynsysd/TransportTcpIp.h"

namespace syscmd_testing {

namespace fs = std::filesystem;
using transport_testing::WaitUntil;

// A device root in a fresh temporary folder with the program folder "prog" in it.
class DeviceFolder {
 public:
  DeviceFolder() {
    std::string tmpl = (fs::temp_directory_path() / "syscmd_XXXXXX").string();
    m_root = fs::canonical(mkdtemp(tmpl.data()));
    fs::create_directories(Program());
    Touch(Program() / "VYNOR6.INI", "[DEFAULT]\r\n");  // the settings engine writes only into a file that exists
    vyn::SetDeviceRoot(m_root.string());
  }
  ~DeviceFolder() {
    vyn::SetDeviceRoot("");
    std::error_code ec;
    fs::remove_all(m_root, ec);
  }
  const fs::path& Root() const { return m_root; }
  fs::path Program() const { return m_root / "prog"; }
  // The program folder as the handler takes it: with a final backslash.
  CString ProgramFolder() const { return Text(Program().string() + "\\"); }
  CString Ini() const { return ProgramFolder() + u"VYNOR6.INI"; }
  void Set(LPCTSTR section, LPCTSTR key, const CString& value) const {
    QV_WritePrivateProfileString(section, key, value, Ini());
  }
  CString Get(LPCTSTR section, LPCTSTR key) const {
    char16_t value[300] = {};
    QV_GetPrivateProfileString(section, key, u"<none>", value, 300, Ini());
    return CString(value);
  }
  static CString Text(const std::string& utf8) { return CString(vyn::Utf8ToUtf16(utf8).c_str()); }
  static void Touch(const fs::path& file, const std::string& contents = "x") {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << contents;
  }

 private:
  fs::path m_root;
};

// Collects the answers of kind 0 that reach a client.
class AnswerCollector : public QV_CSysCliSrv {
 public:
  explicit AnswerCollector(QV_CSysAdviseSink& sink) : QV_CSysCliSrv(&sink, CSysCmdSrv::kSystemKind) {}
  int OnClient(CObject* pObject, BOOL& bDelete, QV_CTcpIpConnection*) override {
    auto* pData = dynamic_cast<QV_CSysSystem_Data*>(pObject);
    if (pData == nullptr) return 0;
    bDelete = FALSE;
    std::lock_guard<std::mutex> lock(m_lock);
    m_answers.emplace_back(pData);
    return 1;
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_answers.size();
  }
  QV_CSysSystem_Data* At(std::size_t i) {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_answers.at(i).get();
  }

 private:
  std::mutex m_lock;
  std::vector<std::unique_ptr<QV_CSysSystem_Data>> m_answers;
};

// The handler on a loopback server, its connection hook as the service sets it.
class CommandServer {
 public:
  CommandServer(const CString& strProgramFolder, HWND hMainWnd = nullptr,
                const CString& strInit = u"DEVICE=TCP/IP;PORT=0;TIMEOUT=2;") {
    m_pSink = std::make_unique<QV_CSysAdviseSink>(
        QV_CSysAdviseSink::modeServer, strInit, [&](QV_CSysAdviseSink& sink) {
          m_pCmdSrv = std::make_unique<CSysCmdSrv>(sink, strProgramFolder, hMainWnd);
          static_cast<QV_CTransportTcpIp*>(sink.GetTransport())
              ->SetConnectionHooks({}, [this](QV_CTcpIpConnection& c) { m_pCmdSrv->ConnectionClosed(&c); });
        });
  }
  ~CommandServer() {
    m_pSink.reset();
    m_pCmdSrv.reset();
  }
  USHORT Port() const { return static_cast<QV_CTransportTcpIp*>(m_pSink->GetTransport())->GetListenPort(); }

 private:
  std::unique_ptr<CSysCmdSrv> m_pCmdSrv;
  std::unique_ptr<QV_CSysAdviseSink> m_pSink;
};

// A remote tool on loopback: sends requests, each followed by a state request (command 1
// without password flags, which every partner may send and which is always answered), so
// that the answer of a request, or its absence, shows once the state came.
class CommandClient {
 public:
  explicit CommandClient(USHORT ushPort, const CString& strHost = u"127.0.0.1") {
    CString strInit;
    strInit.Format(u"DEVICE=TCP/IP;PORT=%u;TIMEOUT=2;HOST=%s;", static_cast<UINT>(ushPort), strHost.GetString());
    m_pSink = std::make_unique<QV_CSysAdviseSink>(QV_CSysAdviseSink::modeClient, strInit,
                                                  [&](QV_CSysAdviseSink& sink) { m_pAnswers = std::make_unique<AnswerCollector>(sink); });
  }
  ~CommandClient() {
    m_pSink.reset();
    m_pAnswers.reset();
  }

  // The answer to the request, or null when there was none.
  QV_CSysSystem_Data* Ask(QV_CSysSystem_Data& request) {
    const std::size_t before = m_pAnswers->Count();
    request.m_strText0 = u"TOOL";
    m_pSink->SendToServer(CSysCmdSrv::kSystemKind, &request);
    QV_CSysSystem_Data state;
    state.m_dwCommand = 1;
    m_pSink->SendToServer(CSysCmdSrv::kSystemKind, &state);
    EXPECT_TRUE(WaitUntil([&] {
      const std::size_t n = m_pAnswers->Count();
      return n > before && m_pAnswers->At(n - 1)->m_dwCommand == 1;
    }));
    return m_pAnswers->Count() == before + 2 ? m_pAnswers->At(before) : nullptr;
  }
  QV_CSysSystem_Data* Ask(DWORD dwCommand) {
    QV_CSysSystem_Data request;
    request.m_dwCommand = dwCommand;
    return Ask(request);
  }
  // Command 1; its answer.
  QV_CSysSystem_Data* Password(DWORD dwChange, DWORD dwCheck, const CString& strOld, const CString& strNew) {
    QV_CSysSystem_Data request;
    request.m_dwCommand = 1;
    request.m_dwValue1 = dwChange;
    request.m_dwValue2 = dwCheck;
    request.m_strText5 = strOld;
    request.m_strText6 = strNew;
    const std::size_t before = m_pAnswers->Count();
    request.m_strText0 = u"TOOL";
    m_pSink->SendToServer(CSysCmdSrv::kSystemKind, &request);
    EXPECT_TRUE(WaitUntil([&] { return m_pAnswers->Count() > before; }));
    return m_pAnswers->Count() > before ? m_pAnswers->At(before) : nullptr;
  }

 private:
  std::unique_ptr<AnswerCollector> m_pAnswers;
  std::unique_ptr<QV_CSysAdviseSink> m_pSink;
};

}  // namespace syscmd_testing
