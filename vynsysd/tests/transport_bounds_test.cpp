// The TCP/IP server against many or silent partners: a bound on the connections it serves, an
// idle bound, and workers that wait on their sockets instead of looking every few
// milliseconds. The partners are plain loopback sockets.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>

#include "RawPeer.h"
#include "TransportTesting.h"
#include "vynsysd/SysAdviseSink.h"
#include "vynsysd/TransportTcpIp.h"

using namespace vyn::test;
using transport_testing::WaitUntil;

namespace {

class TransportBounds : public ::testing::Test {
 protected:
  void Start(DWORD dwMaxConnections, DWORD dwIdleSeconds) {
    m_pServer = std::make_unique<QV_CSysAdviseSink>(
        QV_CSysAdviseSink::modeServer, u"DEVICE=TCP/IP;PORT=0;TIMEOUT=2;", [&](QV_CSysAdviseSink& sink) {
          Transport(sink).SetConnectionLimits(dwMaxConnections, dwIdleSeconds);
        });
  }
  static QV_CTransportTcpIp& Transport(QV_CSysAdviseSink& sink) {
    return *static_cast<QV_CTransportTcpIp*>(sink.GetTransport());
  }
  USHORT Port() const { return Transport(*m_pServer).GetListenPort(); }
  bool Listed(RawPeer& peer, const std::string& name) const {
    CString strListed;
    strListed.Format(u"%S:%u", name.c_str(), static_cast<UINT>(peer.LocalPort()));
    strListed.MakeUpper();
    const auto names = Transport(*m_pServer).GetClientNames();
    return std::find(names.begin(), names.end(), strListed) != names.end();
  }
  // Connects and says hello; true once the server listed the partner.
  std::unique_ptr<RawPeer> Connect(const std::string& name) {
    auto pPeer = std::make_unique<RawPeer>(Port());
    EXPECT_TRUE(pPeer->Connected());
    pPeer->Send(HelloFrame(name));
    EXPECT_TRUE(WaitUntil([&] { return Listed(*pPeer, name); }));
    return pPeer;
  }

  transport_testing::WinsockScope winsock;
  std::unique_ptr<QV_CSysAdviseSink> m_pServer;
};

long VoluntarySwitches() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_nvcsw;
}

}  // namespace

// Beyond the bound a partner is accepted and closed at once; the others are served, and once
// one has gone a new partner is taken again.
TEST_F(TransportBounds, AConnectionBeyondTheBoundIsClosedAtOnce) {
  Start(2, 0);
  auto pFirst = Connect("first");
  auto pSecond = Connect("second");
  RawPeer third(Port());
  ASSERT_TRUE(third.Connected());
  EXPECT_TRUE(third.ClosedWithin(10000));
  EXPECT_TRUE(Listed(*pFirst, "first") && Listed(*pSecond, "second"));
  pFirst->Close();
  ASSERT_TRUE(WaitUntil([&] { return Transport(*m_pServer).GetClientNames().size() == 1; }));
  auto pFourth = Connect("fourth");
  EXPECT_TRUE(Listed(*pFourth, "fourth"));
}

// A partner that never finishes a frame is closed once it has been silent for the idle bound;
// a partner that keeps talking stays.
TEST_F(TransportBounds, ASilentConnectionIsClosedAfterTheIdleBound) {
  Start(64, 1);
  RawPeer silent(Port());
  ASSERT_TRUE(silent.Connected());
  ASSERT_TRUE(silent.Send(Frame("unfinished").substr(0, 10)));
  auto pTalker = Connect("talker");
  // The talker says hello every 300 ms while the silent partner waits for its end.
  bool bClosed = false;
  for (int i = 0; i < 60 && !bClosed; ++i) {
    pTalker->Send(HelloFrame("talker"));
    bClosed = silent.ClosedWithin(300);
  }
  EXPECT_TRUE(bClosed);
  for (int i = 0; i < 5; ++i) {
    pTalker->Send(HelloFrame("talker"));
    Sleep(300);
  }
  EXPECT_TRUE(Listed(*pTalker, "talker"));
}

// Idle connections cost no work: each worker waits on its socket, so the process hardly
// switches while 32 partners say nothing (a pass every 10 ms would switch thousands of times).
TEST_F(TransportBounds, IdleWorkersWaitOnTheirSockets) {
  Start(64, 0);
  std::vector<std::unique_ptr<RawPeer>> peers;
  for (int i = 0; i < 32; ++i) peers.push_back(Connect("idle" + std::to_string(i)));
  const long before = VoluntarySwitches();
  Sleep(2000);
  EXPECT_LT(VoluntarySwitches() - before, 1000);
  // A queued message still leaves at once: the worker is woken for it.
  auto pMessage = std::make_unique<CMemFile>();
  const BYTE body[] = {7, 0, 0, 0, 'x'};
  pMessage->Write(body, sizeof body);
  CString strName;
  strName.Format(u"IDLE0:%u", static_cast<UINT>(peers[0]->LocalPort()));
  ASSERT_TRUE(Transport(*m_pServer).Send(strName, pMessage.release()));
  EXPECT_FALSE(peers[0]->Receive(5000).empty());
}
