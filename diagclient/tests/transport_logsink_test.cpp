// A log sink on the default transport: its commands reach a server advise sink over loopback,
// and after the server went away and came back the sink announces itself again.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>

#include "TransportTesting.h"
#include "diagclient/LogCmd.h"
#include "diagclient/LogSink.h"
#include "vynsysd/SysAdviseSink.h"

using namespace transport_testing;

namespace {

// Keeps every diagnosis command that arrives.
class CommandLog : public QV_CSysCliSrv {
 public:
  explicit CommandLog(QV_CSysAdviseSink* pOwner) : QV_CSysCliSrv(pOwner, kLogDataKind) {}

  int OnServer(CObject* pObject, BOOL& bDelete, QV_CTcpIpConnection*) override {
    std::lock_guard<std::mutex> lock(m_lock);
    bDelete = FALSE;
    m_commands.emplace_back(pObject);
    return 1;
  }

  template <class T>
  std::size_t CountOf() {
    std::lock_guard<std::mutex> lock(m_lock);
    std::size_t n = 0;
    for (const auto& p : m_commands) n += p->IsKindOf(T::GetThisClass()) ? 1 : 0;
    return n;
  }
  // The texts of field 49 of every record that arrived, in order.
  std::vector<std::string> Texts() {
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::string> texts;
    for (const auto& p : m_commands)
      if (const auto* pDaten = DYNAMIC_DOWNCAST(CLogDaten, p.get()))
        for (POSITION pos = pDaten->m_listRecs.GetHeadPosition(); pos != nullptr;) {
          const CLogRec* pRec = pDaten->m_listRecs.GetNext(pos);
          if (const CLogField* pField = pRec->GetField(49)) {
            const std::string text = pField->GetLogText();
            texts.push_back(text.substr(text.find('\t', 1) + 1));
          }
        }
    return texts;
  }

 private:
  std::mutex m_lock;
  std::vector<std::unique_ptr<CObject>> m_commands;
};

struct LogServer {
  explicit LogServer(USHORT ushPort) {
    CString strInit;
    strInit.Format(u"DEVICE=TCP/IP;PORT=%u;", static_cast<UINT>(ushPort));
    pSink = std::make_unique<QV_CSysAdviseSink>(QV_CSysAdviseSink::modeServer, strInit, [this](QV_CSysAdviseSink& sink) {
      pLog = std::make_unique<CommandLog>(&sink);
    });
    port = dynamic_cast<QV_CTransportTcpIp&>(*pSink->GetTransport()).GetListenPort();
  }

  std::unique_ptr<CommandLog> pLog;  // outlives the sink, whose workers call it
  std::unique_ptr<QV_CSysAdviseSink> pSink;
  USHORT port = 0;
};

class LoopbackSink : public CLogSink {
 public:
  bool ModifyServerName(CString& strName) override {
    strName = u"127.0.0.1";
    return true;
  }
  bool ModifyServerPort(WORD& wPort) override {
    wPort = m_wPort;
    return true;
  }
  bool ModifyServerTimeout(WORD& wTimeout) override {
    wTimeout = 2;
    return true;
  }
  void StartServer() override { ++m_nStarts; }

  WORD m_wPort = 0;
  int m_nStarts = 0;
};

}  // namespace

TEST(TransportLogSink, RecordsTravelAndTheSinkAnnouncesItselfAfterAReconnect) {
  auto pServer = std::make_unique<LogServer>(0);
  const USHORT ushPort = pServer->port;
  ASSERT_NE(ushPort, 0);
  {
    LoopbackSink sink;
    sink.m_wPort = ushPort;
    sink.GetParam().SetModulLevel(0, LOG_ALL);
    ASSERT_TRUE(sink.StartLogging());
    EXPECT_TRUE(sink.IsConnected());
    EXPECT_EQ(sink.m_nStarts, 0);  // the service answered: nothing to start
    ASSERT_TRUE(WaitUntil([&] { return pServer->pLog->CountOf<CLogCliConnect>() == 1; }));

    sink.LogStr(0, LOG_ERROR, 49, u"first");
    ASSERT_TRUE(WaitUntil([&] { return pServer->pLog->Texts().size() == 1; }));
    EXPECT_EQ(pServer->pLog->Texts()[0], "first");

    // The service goes away; a record written meanwhile waits in the transfer.
    pServer.reset();
    ASSERT_TRUE(WaitUntil([&] { return !sink.IsConnected(); }));
    sink.LogStr(0, LOG_ERROR, 49, u"while away");

    pServer = std::make_unique<LogServer>(ushPort);
    ASSERT_EQ(pServer->port, ushPort);
    // Back: the sink registers again and the waiting record arrives.
    ASSERT_TRUE(WaitUntil([&] { return pServer->pLog->CountOf<CLogCliConnect>() == 1; }));
    ASSERT_TRUE(WaitUntil([&] {
      const auto texts = pServer->pLog->Texts();
      return std::find(texts.begin(), texts.end(), "while away") != texts.end();
    }));
    sink.StopLogging();
  }
  EXPECT_TRUE(WaitUntil([&] { return pServer->pLog->CountOf<CLogCliEnd>() == 1; }));
}
