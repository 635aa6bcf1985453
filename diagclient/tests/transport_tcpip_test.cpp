// The TCP/IP transport on loopback: the server against raw sockets that speak hand-laid
// frames, and a client-server pair of the transport itself.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "TransportTesting.h"
#include "qvtools/QV_Host.h"
#include "vynsysd/TransportTcpIp.h"

using namespace transport_testing;

namespace {

// Port 0 lets the system pick a free port, and GetListenPort then tells the real number. A fixed
// number brings a server back where a client already looks for it.
CString ServerInit(USHORT ushPort) {
  CString str;
  str.Format(u"DEVICE=TCP/IP;PORT=%u;TIMEOUT=5;", static_cast<UINT>(ushPort));
  return str;
}

CString ClientInit(USHORT ushPort) {
  CString str;
  str.Format(u"DEVICE=TCP/IP;PORT=%u;TIMEOUT=5;HOST=127.0.0.1;", static_cast<UINT>(ushPort));
  return str;
}

// A server transport listening on a port the system picked.
struct Server {
  // The receiver and the hooks are set before Open, so that no connection or message can arrive
  // unnoticed.
  explicit Server(USHORT ushPort = 0) : transport(QV_CTransportCliServ::modeServer, ServerInit(ushPort)) {
    received.Attach(transport);
    transport.SetConnectionHooks([this](QV_CTcpIpConnection&) { ++nInserted; },
                                 [this](QV_CTcpIpConnection& c) {
                                   EXPECT_FALSE(c.IsListener());
                                   ++nClosed;
                                 });
    EXPECT_TRUE(transport.Open());
    port = transport.GetListenPort();
    EXPECT_NE(port, 0);
  }
  // The callback is taken away before the members are destroyed. They go in reverse order, the
  // transport ahead of the counters and the receiver that its hooks and callback use.
  ~Server() { transport.SetCallback(nullptr, nullptr); }

  Received received;
  std::atomic<int> nInserted{0}, nClosed{0};
  QV_CTransportTcpIp transport;
  USHORT port = 0;
};

// A raw partner that connected and said hello with the given body.
std::unique_ptr<RawSocket> Partner(USHORT ushPort, const Bytes& helloBody) {
  // Sending does not wait for the server to handle the hello, so a test must wait until the name
  // is listed before it relies on it.
  auto p = std::make_unique<RawSocket>();
  EXPECT_TRUE(p->Connect(ushPort));
  EXPECT_TRUE(p->Send(Frame(helloBody)));
  return p;
}

}  // namespace

TEST(TransportTcpIp, EveryHelloKindNamesThePartner) {
  WinsockScope winsock;
  Server server;
  struct Case {
    Bytes body;
    std::string name;  // ":<port>" is appended where the hello asks for it
    bool bPort;
  };
  // The first four bytes choose the form of the hello, and a zero-terminated name follows, wide or
  // narrow. The server lists the name in upper case. The two kinds marked true also get the
  // partner's port: "pC4" from local port 50123 is listed as PC4:50123.
  const Case cases[] = {
      {Cat({{0xEE, 0xEE, 0xEE, 0xEE}, Wide0(u"pc1")}), "PC1", false},
      {Cat({{0xFF, 0xFF, 0xFF, 0xFF}, Narrow0("pc2")}), "PC2", false},
      {Cat({{0x03, 0x00, 0x5A, 0xA5}, Narrow0("pc3")}), "PC3", true},
      {Cat({{0x02, 0x00, 0x5A, 0xA5}, Wide0(u"pC4")}), "PC4", true},
      {Cat({{0x00, 0x00, 0x5A, 0xA5}, Wide0(u"Pc5")}), "PC5", false},
  };
  std::vector<std::unique_ptr<RawSocket>> partners;
  for (const Case& c : cases) {
    partners.push_back(Partner(server.port, c.body));
    std::string name = c.name;
    if (c.bPort) name += ":" + std::to_string(partners.back()->LocalPort());
    const CString strName(name.c_str());
    EXPECT_TRUE(WaitUntil([&] { return HasName(server.transport, strName); })) << name;
  }
  EXPECT_EQ(server.nInserted.load(), 5);
  EXPECT_EQ(server.transport.GetClientNames().size(), 5u);
  EXPECT_EQ(server.received.Count(), 0u);  // hellos never reach the receiver
}

TEST(TransportTcpIp, ServerSendsToOneClientOrToAll) {
  WinsockScope winsock;
  Server server;
  auto a = Partner(server.port, Cat({{0xFF, 0xFF, 0xFF, 0xFF}, Narrow0("alpha")}));
  auto b = Partner(server.port, Cat({{0xFF, 0xFF, 0xFF, 0xFF}, Narrow0("beta")}));
  ASSERT_TRUE(WaitUntil([&] { return server.transport.GetClientNames().size() == 2; }));

  const Bytes body = {0x02, 0x00, 0x00, 0x00, 0x10, 0x20, 0x30};
  // The name is matched without regard to case: the partner said "alpha", the list holds ALPHA.
  // What arrives is a header of 12 bytes and the 7 of the body, 19 in all.
  EXPECT_TRUE(server.transport.Send(u"Alpha", Message(body)));
  EXPECT_EQ(a->Receive(12 + body.size()), Frame(body));
  EXPECT_FALSE(b->Readable(0));

  const Bytes all = {0x00, 0x00, 0x00, 0x00, 0x99};
  // The name "c" stands for every client, so both partners get the same frame.
  EXPECT_TRUE(server.transport.Send(u"c", Message(all)));
  EXPECT_EQ(a->Receive(12 + all.size()), Frame(all));
  EXPECT_EQ(b->Receive(12 + all.size()), Frame(all));

  EXPECT_FALSE(server.transport.Send(u"GAMMA", Message(body)));

  QV_CTransportTcpIp closed(QV_CTransportCliServ::modeServer, ServerInit(0));
  EXPECT_FALSE(closed.Send(u"C", Message(body)));  // never opened: freed, FALSE
}

TEST(TransportTcpIp, MessagesReachTheReceiverWholeWithTheirConnection) {
  WinsockScope winsock;
  Server server;
  auto p = Partner(server.port, Cat({{0xEE, 0xEE, 0xEE, 0xEE}, Wide0(u"station")}));
  ASSERT_TRUE(WaitUntil([&] { return HasName(server.transport, u"STATION"); }));

  Bytes big(100000);
  // The period 251 does not divide the usual buffer sizes, so a block that is lost, repeated or
  // shifted shows up: byte 0 is 0, but byte 4096 is 80.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<BYTE>(i % 251);
  const Bytes small = {0x07, 0x00, 0x00, 0x00};
  // Two frames in one write, then one cut in the middle of its header.
  ASSERT_TRUE(p->Send(Cat({Frame(small), Frame(big)})));
  // This frame is 12 + 5 = 17 bytes long, and the first write ends after 5, inside the header. The
  // pause gives the server time to read that piece alone, so it has to keep it until the rest
  // comes.
  const Bytes third = Frame({0x08, 0x00, 0x00, 0x00, 0x01});
  ASSERT_TRUE(p->Send(Bytes(third.begin(), third.begin() + 5)));
  Sleep(50);
  ASSERT_TRUE(p->Send(Bytes(third.begin() + 5, third.end())));
  // A message shorter than its kind is dropped.
  ASSERT_TRUE(p->Send(Frame({0x01, 0x02})));
  ASSERT_TRUE(p->Send(Frame(small)));

  // Five frames went out and four may arrive. The last was sent after the two-byte message, so
  // finding it at index 3 shows that the short one was dropped and that the connection went on.
  ASSERT_TRUE(server.received.WaitFor(4));
  EXPECT_EQ(server.received.At(0).bytes, small);
  EXPECT_EQ(server.received.At(1).bytes, big);
  EXPECT_EQ(server.received.At(2).bytes, (Bytes{0x08, 0x00, 0x00, 0x00, 0x01}));
  EXPECT_EQ(server.received.At(3).bytes, small);
  EXPECT_TRUE(server.received.At(1).strConnection == CString(u"STATION"));
}

TEST(TransportTcpIp, ASecondHelloUnderTheSameNameReplacesTheOlderConnection) {
  WinsockScope winsock;
  Server server;
  const Bytes hello = Cat({{0xFF, 0xFF, 0xFF, 0xFF}, Narrow0("twin")});
  auto older = Partner(server.port, hello);
  ASSERT_TRUE(WaitUntil([&] { return HasName(server.transport, u"TWIN"); }));
  auto newer = Partner(server.port, hello);
  EXPECT_TRUE(older->ClosedByPartner());
  ASSERT_TRUE(WaitUntil([&] { return server.nClosed.load() == 1; }));
  EXPECT_EQ(server.transport.GetClientNames().size(), 1u);

  // The list entry is the newer connection's: a message to TWIN reaches it.
  const Bytes body = {0x02, 0x00, 0x00, 0x00, 0x42};
  EXPECT_TRUE(server.transport.Send(u"TWIN", Message(body)));
  EXPECT_EQ(newer->Receive(12 + body.size()), Frame(body));

  // A partner that goes leaves the list; one that never said hello is freed as well.
  auto silent = std::make_unique<RawSocket>();
  ASSERT_TRUE(silent->Connect(server.port));
  newer.reset();
  silent.reset();
  // Three in all: the replaced twin, the newer one and the silent one, for which the close hook
  // runs too although it never had a name in the list.
  EXPECT_TRUE(WaitUntil([&] { return server.nClosed.load() == 3; }));
  EXPECT_TRUE(server.transport.GetClientNames().empty());
}

TEST(TransportTcpIp, ClientSaysHelloWithItsNameAndAsksForThePort) {
  WinsockScope winsock;
  RawSocket listener;
  const USHORT ushPort = listener.Listen();
  QV_CTransportTcpIp client(QV_CTransportCliServ::modeClient, ClientInit(ushPort));
  const Bytes body = {0x02, 0x00, 0x00, 0x00, 0xAB, 0xCD};
  EXPECT_FALSE(client.Send(u"S", Message(body)));  // not open: freed, FALSE
  ASSERT_TRUE(client.Open());
  // Whether queued before or after the connection was made, it goes after the hello.
  EXPECT_TRUE(client.Send(u"ignored", Message(body)));
  RawSocket accepted(listener.Accept());
  ASSERT_NE(accepted.Get(), INVALID_SOCKET);

  // The client gives its host name in wide characters, with the hello kind that has the server
  // append the port.
  const Bytes helloBody = Cat({{0x02, 0x00, 0x5A, 0xA5}, Wide0(U16(c_toolsGetHostname(nullptr, FALSE)))});
  const Bytes expected = Cat({Frame(helloBody), Frame(body)});
  EXPECT_EQ(accepted.Receive(expected.size()), expected);
  EXPECT_TRUE(WaitUntil([&] { return client.IsConnected() != FALSE && client.IsSendQueueEmpty() != FALSE; }));
}

TEST(TransportTcpIp, ClientAndServerExchangeAndTheClientReconnects) {
  WinsockScope winsock;
  auto server = std::make_unique<Server>();
  const USHORT ushPort = server->port;
  std::atomic<int> nReconnects{0};
  Received fromServer;
  QV_CTransportTcpIp client(QV_CTransportCliServ::modeClient, ClientInit(ushPort));
  fromServer.Attach(client);
  client.SetReconnectHook([&] { ++nReconnects; });
  ASSERT_TRUE(client.Open());
  ASSERT_TRUE(WaitUntil([&] { return server->transport.GetClientNames().size() == 1; }));
  // Read back from the list, because the server adds the client's port, which the test does not
  // know beforehand.
  const CString strName = server->transport.GetClientNames()[0];

  const Bytes up = {0x02, 0x00, 0x00, 0x00, 0x01};
  EXPECT_TRUE(client.Send(u"S", Message(up)));
  ASSERT_TRUE(server->received.WaitFor(1));
  EXPECT_EQ(server->received.At(0).bytes, up);
  EXPECT_TRUE(server->received.At(0).strConnection == strName);

  const Bytes down(40000, 0x5C);
  EXPECT_TRUE(server->transport.Send(strName, Message(down)));
  ASSERT_TRUE(fromServer.WaitFor(1));
  EXPECT_EQ(fromServer.At(0).bytes, down);
  // The first connection does not count as a reconnect.
  EXPECT_EQ(nReconnects.load(), 0);

  // The server goes away; what the client sends meanwhile waits in its queue.
  server.reset();
  // The wait comes first: a message sent while the old connection still seems alive could be
  // written to it and lost instead of staying in the queue.
  ASSERT_TRUE(WaitUntil([&] { return client.IsConnected() == FALSE; }));
  const Bytes queued = {0x02, 0x00, 0x00, 0x00, 0x02};
  EXPECT_TRUE(client.Send(u"S", Message(queued)));
  EXPECT_FALSE(client.IsSendQueueEmpty());

  // The port must be the old one, since the client keeps trying the one in its init string. The
  // new Server has an empty receiver of its own, so index 0 there is the message that was queued.
  server = std::make_unique<Server>(ushPort);
  ASSERT_TRUE(server->received.WaitFor(1));
  EXPECT_EQ(server->received.At(0).bytes, queued);
  EXPECT_EQ(nReconnects.load(), 1);
  EXPECT_TRUE(client.IsConnected());
  client.Close();
  EXPECT_FALSE(client.IsConnected());
  EXPECT_FALSE(client.Send(u"S", Message(queued)));  // closed: freed, FALSE
}

TEST(TransportTcpIp, WithoutServerNothingBlocks) {
  WinsockScope winsock;
  // A port nobody listens on: taken from a socket that is closed again.
  USHORT ushPort;
  {
    RawSocket probe;
    ushPort = probe.Listen();
  }
  // The time runs past the end of the next block, so destroying the client with 100 messages still
  // queued is measured as well. The unsigned difference stays right when the tick count wraps.
  const DWORD dwStart = GetTickCount();
  {
    QV_CTransportTcpIp client(QV_CTransportCliServ::modeClient, ClientInit(ushPort));
    ASSERT_TRUE(client.Open());
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(client.Send(u"S", Message({0x02, 0, 0, 0})));
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.IsSendQueueEmpty());
  }
  EXPECT_LT(GetTickCount() - dwStart, 5000u);

  // A connect that gets no answer ends at its time-out: a listener whose queue of pending
  // connections is full leaves further attempts unanswered.
  RawSocket full;
  const USHORT ushFull = full.Listen(0);
  std::vector<std::unique_ptr<RawSocket>> pending;
  for (int i = 0; i < 8; ++i) {
    pending.push_back(std::make_unique<RawSocket>());
    // Non-blocking, so that filling the queue does not itself wait for answers. The result of
    // Connect is ignored, because such a call reports failure while the attempt is still under
    // way.
    ULONG ulOn = 1;
    ASSERT_EQ(::ioctlsocket(pending.back()->Get(), FIONBIO, &ulOn), 0);
    pending.back()->Connect(ushFull);
  }
  Sleep(100);
  CBlockingSocket socket;
  socket.Create();
  const DWORD dwConnect = GetTickCount();
  EXPECT_FALSE(socket.Connect(CSocketAddress("127.0.0.1", ushFull), 1));
  const DWORD dwTook = GetTickCount() - dwConnect;
  // At least 900 ms shows that the call waited for its time-out of one second and was not refused
  // at once; the margin allows for the coarse steps of the tick count.
  EXPECT_GE(dwTook, 900u);
  EXPECT_LT(dwTook, 5000u);
}

TEST(TransportTcpIp, ServerListensOnLoopbackUnlessToldOtherwise) {
  WinsockScope winsock;
  Server server;
  EXPECT_TRUE(server.transport.GetListenAddress().DottedDecimal() == CString(u"127.0.0.1"));
  QV_CTransportTcpIp any(QV_CTransportCliServ::modeServer, u"DEVICE=TCP/IP;PORT=0;LISTEN=0.0.0.0;");
  ASSERT_TRUE(any.Open());
  EXPECT_NE(any.GetListenPort(), 0);
  EXPECT_TRUE(any.GetListenAddress().DottedDecimal() == CString(u"0.0.0.0"));
  // A text that is no address makes Open fail; it does not fall back to loopback.
  QV_CTransportTcpIp bad(QV_CTransportCliServ::modeServer, u"DEVICE=TCP/IP;PORT=0;LISTEN=no-address;");
  EXPECT_FALSE(bad.Open());
  // A second server on a port in use cannot listen.
  QV_CTransportTcpIp twice(QV_CTransportCliServ::modeServer, ServerInit(server.port));
  EXPECT_FALSE(twice.Open());
}

TEST(TransportTcpIp, CreateTransportFollowsTheInitString) {
  std::unique_ptr<QV_CTransportCliServ> pTcp(CreateTransport(QV_CTransportCliServ::modeClient, u"DEVICE=TCP/IP;PORT=4711;"));
  ASSERT_NE(dynamic_cast<QV_CTransportTcpIp*>(pTcp.get()), nullptr);
  const auto& tcp = static_cast<const QV_CTransportTcpIp&>(*pTcp);
  EXPECT_EQ(tcp.GetPort(), 4711);
  // The string names neither a time-out nor a host, so this and the next line check the defaults.
  EXPECT_EQ(tcp.GetTimeout(), 10u);
  EXPECT_TRUE(tcp.GetHostName() == CString(u"LOCALHOST"));
  EXPECT_EQ(std::unique_ptr<QV_CTransportCliServ>(CreateTransport(0, u"DEVICE=SERIELL;PORT=COM1;")), nullptr);
  EXPECT_EQ(std::unique_ptr<QV_CTransportCliServ>(CreateTransport(0, u"DEVICE=NONE;")), nullptr);
}

TEST(TransportTcpIp, AClosingServerDeliversWhatWasAlreadySent) {
  WinsockScope winsock;
  Server server;
  QV_CTransportTcpIp client(QV_CTransportCliServ::modeClient, ClientInit(server.port));
  ASSERT_TRUE(client.Open());
  ASSERT_TRUE(WaitUntil([&] { return server.transport.GetClientNames().size() == 1; }));
  constexpr std::size_t kMessages = 300;
  for (std::size_t i = 0; i < kMessages; ++i) {
    // Each byte starts as the message number modulo 256, so message 299 carries 43. The message
    // kind then overwrites the first four bytes, which is why the check at the end reads index 4.
    Bytes body(2000, static_cast<BYTE>(i));
    body[0] = 0x02;
    body[1] = body[2] = body[3] = 0;
    EXPECT_TRUE(client.Send(u"S", Message(body)));
  }
  // Everything has left the client; the server goes at once.
  ASSERT_TRUE(WaitUntil([&] { return client.IsSendQueueEmpty() != FALSE; }));
  server.transport.Close();
  // There is no wait here: when Close returns, all 300 messages, 600000 bytes of bodies, must have
  // reached the receiver, in the order they were sent.
  ASSERT_EQ(server.received.Count(), kMessages);
  for (std::size_t i = 0; i < kMessages; ++i) EXPECT_EQ(server.received.At(i).bytes[4], static_cast<BYTE>(i));
  EXPECT_TRUE(WaitUntil([&] { return client.IsConnected() == FALSE; }));
}
