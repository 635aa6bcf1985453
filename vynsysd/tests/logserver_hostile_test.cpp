// The log server on loopback against partners that send what a well-behaved client never
// sends, or send and never read: each case goes over a real socket.
#include "LogSrvTestSupport.h"
#include "RawPeer.h"
#include "vynsysd/LogSrvNet.h"
#include "vynsysd/TransportTcpIp.h"

using namespace vyn::test;

namespace {

constexpr DWORD kBoundMs = 30000;

template <class Condition>
bool WaitUntil(Condition condition) {
  for (DWORD waited = 0; waited < kBoundMs; waited += 20) {
    if (condition()) return true;
    Sleep(20);
  }
  return condition();
}

class HostileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CSrvParam param = TestParam(dir.str());
    param.m_dwLogUpdateTime = 50;
    srv.SetSrvParam(param);
    ASSERT_NE(Port(), 0);
  }
  WORD Port() const { return service.GetListenPort(); }
  std::vector<CString> ClientNames() const {
    return static_cast<QV_CTransportTcpIp*>(service.GetAdviseSink().GetTransport())->GetClientNames();
  }
  // Connects and says hello; the server has listed the partner when this returns.
  std::unique_ptr<RawPeer> Connect(const std::string& name) {
    auto pPeer = std::make_unique<RawPeer>(Port());
    EXPECT_TRUE(pPeer->Connected());
    const std::size_t nBefore = ClientNames().size();
    pPeer->Send(HelloFrame(name));
    EXPECT_TRUE(WaitUntil([&] { return ClientNames().size() > nBefore; }));
    return pPeer;
  }
  // Sends the command, then a client-list request, and waits for that answer: the server has
  // executed the command when this returns.
  static bool SendAndSync(RawPeer& peer, CObject& cmd) {
    CLogGetCliList list;
    if (!peer.Send(CommandFrame(cmd) + CommandFrame(list))) return false;
    return !peer.Receive(kBoundMs).empty();
  }
  // One record of source (1, 1) with the text in field 49, sent from the peer.
  static bool SendRecord(RawPeer& peer, const char* pszText) {
    CLogDaten daten;
    CLogRec* pRec = NewRec(1, 1, 1, LOG_ERROR);
    pRec->AddField(new CLogField(WORD{49}, pszText, BYTE{0}));
    daten.m_listRecs.AddTail(pRec);
    return peer.Send(CommandFrame(daten));
  }
  bool Written(const std::string& text) const {
    return WaitUntil([&] {
      for (const auto& f : LogFiles(dir.path()))
        if (ReadAll(f).find(text) != std::string::npos) return true;
      return false;
    });
  }

  ScratchDir dir;
  CLogSrv srv;
  CLogService service{srv, u"DEVICE=TCP/IP;PORT=0;TIMEOUT=2;"};
};

}  // namespace

// A subscription ends with the connection that made it, also when that connection never
// registered the sink, or another connection registered the same sink since: the next written
// record must not reach the freed connection.
TEST_F(HostileTest, ASubscriptionEndsWithItsConnectionWhateverSinkItNames) {
  for (const bool bOtherRegisters : {false, true}) {
    SCOPED_TRACE(bOtherRegisters ? "the sink registered by another connection" : "no registration");
    auto pSubscriber = Connect("subscriber");
    auto pOther = Connect("other");
    CLogOnlinelog on(true, 5, 6);
    ASSERT_TRUE(SendAndSync(*pSubscriber, on));
    if (bOtherRegisters) {
      CLogCliConnect connect(u"app", 6, 5);
      ASSERT_TRUE(SendAndSync(*pSubscriber, connect));
      ASSERT_TRUE(SendAndSync(*pOther, connect));
    }
    ASSERT_EQ(srv.GetOnlineCount(), 1);
    pSubscriber->Close();
    EXPECT_TRUE(WaitUntil([&] { return srv.GetOnlineCount() == 0; }));
    const std::string text = bOtherRegisters ? "after the replaced sink" : "after the unregistered sink";
    ASSERT_TRUE(SendRecord(*pOther, text.c_str()));
    EXPECT_TRUE(Written(text));
  }
}
