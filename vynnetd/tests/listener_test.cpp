#include "NSListener.h"

#include <gtest/gtest.h>

#include "ErrorLogCapture.h"
#include "NetSrvTesting.h"
#include "qvtools/QV_NetSendeBuffer.h"

using namespace netsrv_test;

namespace {

class NoService : public CNSService {
 public:
  CNSSettings settings;
  const CNSSettings& Settings() const override { return settings; }
  CString ComputerName() const override { return u"TESTPC"; }
  CString HostName() const override { return u"TESTPC"; }
  void Deliver(DWORD, VARIANT*, VARIANT*, VARIANT*, DWORD, VARIANT*, BYTE, BOOL) override {}
  BOOL Submit(QV_CNetSendeBuffer* pEnvelope) override {
    delete pEnvelope;
    return TRUE;
  }
  BOOL RoutingNode() override { return FALSE; }
  void NotifyLinkRefused(const CString&, BYTE, DWORD) override {}
  std::vector<CString> NoticeProjects() override { return {}; }
  CString LinkTarget(const CString& strComputer) override { return strComputer; }
  WORD LinkPort() override { return 0; }
};

size_t Count(qvtest::ErrorLogCapture& log, const std::string& start) {
  size_t n = 0;
  for (const std::string& text : log.Field(39))
    if (text.rfind(start, 0) == 0) ++n;
  return n;
}

}  // namespace

TEST(Listener, APortInUseIsLoggedOnceAndTakenWhenItIsFree) {
  qvtest::ErrorLogCapture log;
  CNSWinsock winsock;
  auto pBlocker = std::make_unique<CNSBlockingSocket>();
  ASSERT_TRUE(pBlocker->Create());
  SOCKADDR_IN address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_TRUE(pBlocker->Bind(address));
  ASSERT_TRUE(pBlocker->Listen());
  SOCKADDR_IN bound{};
  pBlocker->LocalAddress(bound);
  const WORD wPort = ntohs(bound.sin_port);

  NoService service;
  CNSPeerCheck peers([] { return std::vector<CString>{}; });
  CNSListener listener(&service, &peers, false);
  listener.Start(htonl(INADDR_LOOPBACK), wPort);
  const std::string text = "NetSrv Listen on 127.0.0.1:" + std::to_string(wPort) + " failed, tried again every 5 s!";
  ASSERT_TRUE(WaitFor([&] { return Count(log, text) == 1; }));
  EXPECT_EQ(listener.BoundPort(), 0);
  pBlocker.reset();
  EXPECT_TRUE(WaitFor([&] { return listener.BoundPort() == wPort; }));
  EXPECT_EQ(Count(log, text), 1u);
  listener.Stop(true);
}

TEST(Listener, ANonFinalStopWithoutRemoteClientsReturnsAndKeepsListening) {
  CNSWinsock winsock;
  NoService service;
  CNSPeerCheck peers([] { return std::vector<CString>{}; });
  CNSListener listener(&service, &peers, false);
  listener.Start(htonl(INADDR_LOOPBACK), 0);
  ASSERT_TRUE(WaitFor([&] { return listener.BoundPort() != 0; }));
  listener.Stop(false);
  EXPECT_EQ(listener.RemoteCount(), 0u);
  CNSBlockingSocket client;
  client.Create();
  SOCKADDR_IN address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(listener.BoundPort());
  EXPECT_TRUE(client.Connect(address, 20000, nullptr));
}
