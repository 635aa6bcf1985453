// Several computers on one machine, each a host program with its own name, address and
// settings, talking through their network services.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "ArchiveBytes.h"
#include "HostTesting.h"
#include "qvtools/INetSrv.h"

using namespace host_test;
using archive_bytes::Lay;

namespace {

const std::vector<std::string> kNames = {"VYNA", "VYNB", "VYNC", "VYND", "VYNE"};

// The network of the test: every computer knows every other by [IPADDR] and lets it in.
struct Net {
  TestNet net;
  std::map<std::string, std::string> addresses;
  Net() {
    for (size_t i = 0; i < kNames.size(); ++i) addresses[kNames[i]] = net.Address(static_cast<int>(i) + 1);
  }
  std::unique_ptr<TestHost> Host(size_t i, std::vector<std::string> settings = {},
                                 const std::string& program = "vynnethost", std::vector<std::string> args = {}) {
    std::string clients = "NET_CLIENTS=";
    for (const std::string& name : kNames) clients += name + ",";
    settings.push_back(clients);
    settings.push_back("NET_TIMEOUT_MSEC=6000");
    return std::make_unique<TestHost>(net, kNames[i], static_cast<int>(i) + 1, settings, addresses, program,
                                      std::move(args));
  }
  // A computer running the runtime's network project with the servers given.
  std::unique_ptr<TestHost> Runtime(size_t i, const std::string& server1, const std::string& server2) {
    return Host(i, {}, "vynnetrthost", {server1, server2});
  }
};

Lay& Text(Lay& lay, const std::string& text) {
  lay.w(8).dw(static_cast<DWORD>(text.size() * 2));
  for (char c : text) lay.w(static_cast<WORD>(c));
  return lay;
}

Bytes Block(const Bytes& message) {
  return Lay().dw(0xF1F2F3F4u).dw(8).dw(static_cast<DWORD>(message.size())).bytes(message);
}

Bytes InitBlock(const std::string& source, BYTE byPrio) {
  Lay lay;
  lay.newClass("QV_CNetSendeBuffer");
  Text(lay, "Anlage");
  Text(lay, "VYNA");
  Text(lay, source);
  lay.dw(0xFFFFFFFFu).b(byPrio).dw(20).dw(0xFFFFFFF1u).w(0).w(0).w(1).w(0).dw(30000).dw(6000);
  return Block(lay);
}

Bytes ControlBlock(DWORD dwTyp, BYTE byPrio) {
  Lay lay;
  lay.newClass("QV_CNetSendeBuffer");
  Text(lay, "SYSTEM");
  Text(lay, "SYSTEM");
  Text(lay, "SYSTEM");
  lay.dw(dwTyp).b(byPrio).dw(1).b(0);
  return Block(lay);
}

// A server VYNA of project Anlage and its client VYNB, linked by a first message.
struct ServerAndClient : Net {
  std::unique_ptr<TestHost> a, b;
  explicit ServerAndClient(std::vector<std::string> serverSettings = {}) {
    a = Host(0, serverSettings);
    b = Host(1);
    EXPECT_EQ(a->Ask("advise rtA Anlage VYNA VYNA - 1", "advised"), "advised rtA 1");
    EXPECT_EQ(b->Ask("advise rtB Anlage VYNB VYNA - 0", "advised"), "advised rtB 1");
    const size_t from = a->LineCount();
    b->Send("send Anlage S 77 0 hello");
    EXPECT_EQ(a->WaitLine("recv", from), "recv rtA VYNB Anlage S 77 0 hello")
        << "A:\n" << a->Output() << "B:\n" << b->Output();
  }
};

}  // namespace

TEST(MultiHost, AClientReachesItsServerAndTheServerTheClientByName) {
  ServerAndClient hosts;
  const size_t from = hosts.b->LineCount();
  hosts.a->Send("send Anlage VYNB 78 0 back");
  EXPECT_EQ(hosts.b->WaitLine("recv", from), "recv rtB VYNA Anlage VYNB 78 0 back");
  // Priorities have links of their own.
  const size_t fromA = hosts.a->LineCount();
  hosts.b->Send("send Anlage S 79 2 bulk");
  EXPECT_EQ(hosts.a->WaitLine("recv", fromA), "recv rtA VYNB Anlage S 79 2 bulk");
}

TEST(MultiHost, AKilledClientIsReportedToTheServersProjects) {
  ServerAndClient hosts;
  const size_t from = hosts.a->LineCount();
  hosts.b->Kill();
  EXPECT_EQ(hosts.a->WaitLine("notice", from), "notice rtA Anlage 12000 0 VYNB -");
}

// Once the client's link to its killed server is known down, a value write (type 6) to the server
// is refused at once instead of waiting on that link for a computer that is gone; any other
// message still waits there for the link to come back.
TEST(MultiHost, AValueWriteOverTheLinkToAKilledServerIsRefusedAtOnce) {
  ServerAndClient hosts;
  hosts.b->Send("send Anlage S 6 1 first");
  hosts.a->Kill();
  const std::string refused = "sent " + std::to_string(NETSRV_E_LINK_DOWN);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::string answer;
  while ((answer = hosts.b->Ask("send Anlage S 6 1 lost", "sent")) != refused &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(answer, refused);
  EXPECT_EQ(hosts.b->Ask("send Anlage S 81 1 waits", "sent"), "sent 0");
}

TEST(MultiHost, AClientThatComesAgainLosesItsOldLinksAndIsServedAtItsNextAttempt) {
  ServerAndClient hosts;
  const size_t from = hosts.a->LineCount();
  RawPeer again;
  ASSERT_TRUE(again.Connect("127.0.0.1", hosts.net.Address(1), hosts.net.Port()));
  again.Write(InitBlock("VYNB", 0));
  EXPECT_EQ(again.ReadToEnd(), ControlBlock(0xFFFFFFFCu, 0));  // client count full
  EXPECT_TRUE(again.ClosedByPeer());
  EXPECT_EQ(hosts.a->WaitLine("notice", from), "notice rtA Anlage 12001 0 VYNB -");
  // The real client connects again and is heard.
  const size_t fromMessage = hosts.a->LineCount();
  hosts.b->Send("send Anlage S 80 0 again");
  EXPECT_EQ(hosts.a->WaitLine("recv", fromMessage), "recv rtA VYNB Anlage S 80 0 again");
}

TEST(MultiHost, RefusedPeersAndLyingBlocksCloseTheirLinksAndTheServiceGoesOn) {
  ServerAndClient hosts({"NET_MAXBLOCKSIZE=100000"});
  {
    RawPeer stranger;  // a computer nobody named
    ASSERT_TRUE(stranger.Connect(hosts.net.Address(9), hosts.net.Address(1), hosts.net.Port()));
    EXPECT_TRUE(stranger.ReadToEnd().empty());
    EXPECT_TRUE(stranger.ClosedByPeer());
  }
  {
    RawPeer liar;  // a length beyond the limit
    ASSERT_TRUE(liar.Connect("127.0.0.1", hosts.net.Address(1), hosts.net.Port()));
    liar.Write(Lay().dw(0xF1F2F3F4u).dw(8).dw(100001).dw(0));
    EXPECT_TRUE(liar.ReadToEnd().empty());
    EXPECT_TRUE(liar.ClosedByPeer());
  }
  {
    RawPeer liar;  // a text longer than its block
    ASSERT_TRUE(liar.Connect("127.0.0.1", hosts.net.Address(1), hosts.net.Port()));
    Lay envelope;
    envelope.newClass("QV_CNetSendeBuffer").w(8).dw(0x7FFFFFF0u).w('A').w('B');
    liar.Write(Block(envelope));
    EXPECT_TRUE(liar.ReadToEnd().empty());
    EXPECT_TRUE(liar.ClosedByPeer());
  }
  {
    RawPeer empty;  // a block of length 0
    ASSERT_TRUE(empty.Connect("127.0.0.1", hosts.net.Address(1), hosts.net.Port()));
    empty.Write(Block(Bytes{}));
    EXPECT_TRUE(empty.ReadToEnd().empty());
    EXPECT_TRUE(empty.ClosedByPeer());
  }
  const size_t from = hosts.a->LineCount();
  hosts.b->Send("send Anlage S 81 0 still");
  EXPECT_EQ(hosts.a->WaitLine("recv", from), "recv rtA VYNB Anlage S 81 0 still");
  EXPECT_TRUE(hosts.a->IsRunning());
}

TEST(MultiHost, TheProxyPortServesThreeComputersAndRefusesAFourth) {
  Net hosts;
  auto a = hosts.Host(0);
  ASSERT_EQ(a->Ask("advise rtA P VYNA VYNA - 1", "advised"), "advised rtA 1");
  const std::vector<std::string> proxied = {"NET_PROXYAKTIV=1", "NET_PROXYSERVER=VYNA",
                                            "NET_PROXYPORT=" + std::to_string(hosts.net.ProxyPort())};
  std::vector<std::unique_ptr<TestHost>> clients;
  for (size_t i = 1; i <= 4; ++i) {
    clients.push_back(hosts.Host(i, proxied));
    TestHost& client = *clients.back();
    const std::string sink = "rt" + client.Name();
    ASSERT_EQ(client.Ask("advise " + sink + " P " + client.Name() + " VYNA - 0", "advised"), "advised " + sink + " 1");
    const size_t fromA = a->LineCount(), fromClient = client.LineCount();
    client.Send("send P S 90 0 via-proxy");
    if (i < 4) {
      EXPECT_EQ(a->WaitLine("recv", fromA), "recv rtA " + client.Name() + " P S 90 0 via-proxy");
    } else {
      EXPECT_EQ(client.WaitLine("notice", fromClient), "notice " + sink + " P 12002 0 - VYNA");
    }
  }
}

TEST(MultiHost, AServerSwitchMovesTheClientsMessagesToTheOtherServer) {
  Net hosts;
  auto a = hosts.Host(0), b = hosts.Host(1), c = hosts.Host(2);
  ASSERT_EQ(a->Ask("advise rtA Z VYNA VYNA VYNB 1", "advised"), "advised rtA 1");
  ASSERT_EQ(b->Ask("advise rtB Z VYNB VYNA VYNB 1", "advised"), "advised rtB 1");
  ASSERT_EQ(c->Ask("advise rtC Z VYNC VYNA VYNB 0", "advised"), "advised rtC 1");
  size_t from = a->LineCount();
  c->Send("send Z S 91 0 first");
  EXPECT_EQ(a->WaitLine("recv", from), "recv rtA VYNC Z S 91 0 first");
  // Every computer of the project switches; the standby is the node then.
  EXPECT_EQ(b->Ask("switch Z -", "switched"), "switched Z VYNB");
  EXPECT_EQ(c->Ask("switch Z -", "switched"), "switched Z VYNB");
  EXPECT_EQ(a->Ask("switch Z -", "switched"), "switched Z VYNB");
  from = b->LineCount();
  c->Send("send Z S 92 0 second");
  EXPECT_EQ(b->WaitLine("recv", from), "recv rtB VYNC Z S 92 0 second");
  // The old server's own messages to "S" go to the new node as well.
  from = b->LineCount();
  a->Send("send Z S 93 1 from-old");
  EXPECT_EQ(b->WaitLine("recv", from), "recv rtB VYNA Z S 93 1 from-old");
}

TEST(MultiHost, RegistrationWritesTheClassKeysAndEveryCreationGivesTheOneService) {
  Net hosts;
  auto a = hosts.Host(0);
  EXPECT_EQ(a->Ask("twice", "same"), "same 1");
  std::ifstream hive(a->Folder() / "registry" / "hive.txt");
  const std::string text((std::istreambuf_iterator<char>(hive)), std::istreambuf_iterator<char>());
  const std::string clsid = "[HKEY_CLASSES_ROOT\\CLSID\\{850D06A6-1553-11D2-97A8-080009ABB492}";
  for (const std::string& entry :
       {clsid + "]\n@=sz:\"NetSrv Class\"", clsid + "\\InprocServer32\\ThreadingModel]\n@=sz:\"Both\"",
        clsid + "\\ProgID]\n@=sz:\"NetSrv.NetSrv.1\"", clsid + "\\Programmable]",
        clsid + "\\TypeLib]\n@=sz:\"{850D0698-1553-11D2-97A8-080009ABB492}\"",
        clsid + "\\VersionIndependentProgID]\n@=sz:\"NetSrv.NetSrv\"",
        std::string("[HKEY_CLASSES_ROOT\\NetSrv.NetSrv\\CurVer]\n@=sz:\"NetSrv.NetSrv.1\""),
        std::string("[HKEY_CLASSES_ROOT\\NetSrv.NetSrv.1\\CLSID]\n@=sz:\"{850D06A6-1553-11D2-97A8-080009ABB492}\""),
        std::string("[HKEY_CLASSES_ROOT\\TypeLib\\{850D0698-1553-11D2-97A8-080009ABB492}\\2.0]\n@=sz:\"vynnetd 2.0 "
                    "Type Library\"")})
    EXPECT_NE(text.find(entry), std::string::npos) << entry;
  EXPECT_NE(text.find(clsid + "\\InprocServer32]\n@=sz:\"" + (ProgramFolder() / "vynnetd.so").string() + "\""),
            std::string::npos);
}

TEST(MultiHost, AnOldPeerIsNamedByItsInitDataAndReachedByThatName) {
  ServerAndClient hosts;
  RawPeer old;
  ASSERT_TRUE(old.Connect("127.0.0.1", hosts.net.Address(1), hosts.net.Port()));
  // Its init data are its name in UTF-16, without the record tag.
  Lay envelope;
  envelope.newClass("QV_CNetSendeBuffer");
  Text(envelope, "Anlage");
  Text(envelope, "VYNA");
  Text(envelope, "OLDPC");
  envelope.dw(0xFFFFFFFFu).b(0).dw(10).w('O').w('L').w('D').w('P').w('C');
  old.Write(Block(envelope));
  const Bytes access = ControlBlock(0xFFFFFFFBu, 0);
  EXPECT_EQ(old.Read(access.size()), access);
  hosts.a->Send("send Anlage OLDPC 95 0 for-the-old-one");
  Lay message;
  message.newClass("QV_CNetSendeBuffer");
  Text(message, "Anlage");
  Text(message, "OLDPC");
  Text(message, "VYNA");
  message.dw(95).b(0).dw(15);
  for (char c : std::string("for-the-old-one")) message.b(static_cast<BYTE>(c));
  const Bytes expected = Block(message);
  EXPECT_EQ(old.Read(expected.size()), expected);
}

TEST(MultiHost, AServerReachesAWanClientOverAReverseLink) {
  Net hosts;
  auto a = hosts.Host(0);
  auto b = hosts.Host(1, {"WAN=1", "WAN_IDLETIME=60000"});
  ASSERT_EQ(a->Ask("advise rtA Anlage VYNA VYNA - 1", "advised"), "advised rtA 1");
  ASSERT_EQ(b->Ask("advise rtB Anlage VYNB VYNA - 0", "advised"), "advised rtB 1");
  size_t from = a->LineCount();
  b->Send("send Anlage S 96 0 from-wan");
  EXPECT_EQ(a->WaitLine("recv", from), "recv rtA VYNB Anlage S 96 0 from-wan");
  from = b->LineCount();
  a->Send("send Anlage VYNB 97 1 to-wan");
  EXPECT_EQ(b->WaitLine("recv", from), "recv rtB VYNA Anlage VYNB 97 1 to-wan");
}

TEST(MultiHost, TwoRuntimesRunTheNetworkMessagesThatTheOtherSends) {
  Net hosts;
  auto server = hosts.Runtime(0, "VYNA", "-");
  auto client = hosts.Runtime(1, "VYNA", "-");
  size_t from = server->LineCount();
  EXPECT_EQ(client->Ask("send S", "sent"), "sent 1");
  EXPECT_EQ(server->WaitLine("ran", from), "ran S QV_CNetSys") << server->Output() << client->Output();
  from = client->LineCount();
  EXPECT_EQ(server->Ask("send VYNB", "sent"), "sent 1");
  EXPECT_EQ(client->WaitLine("ran", from), "ran C QV_CNetSys");
}

// A message of an allowed peer to the clients, naming the server as its source.
Bytes ForgedForClients(const std::string& body) {
  Lay message;
  message.newClass("QV_CNetSendeBuffer");
  Text(message, "Anlage");
  Text(message, "C");
  Text(message, "VYNA");
  message.dw(98).b(0).dw(static_cast<DWORD>(body.size()));
  for (char c : body) message.b(static_cast<BYTE>(c));
  return Block(message);
}

TEST(MultiHost, WhatAPeerSendsOnCarriesTheNameOfItsLinkAndNoPeerTakesTheNameOfAnother) {
  ServerAndClient hosts;
  RawPeer peer;  // computer VYNC, not running a host, at its own address
  ASSERT_TRUE(peer.Connect(hosts.net.Address(3), hosts.net.Address(1), hosts.net.Port()));
  peer.Write(InitBlock("VYNC", 0));
  const Bytes access = ControlBlock(0xFFFFFFFBu, 0);
  ASSERT_EQ(peer.Read(access.size()), access);
  const size_t from = hosts.b->LineCount();
  peer.Write(ForgedForClients("forged"));
  EXPECT_EQ(hosts.b->WaitLine("recv", from), "recv rtB VYNC Anlage C 98 0 forged");
  // No peer is let in under the server's name: from another computer's address nor locally.
  for (const std::string& local : {hosts.net.Address(4), std::string("127.0.0.1")}) {
    SCOPED_TRACE(local);
    RawPeer impostor;
    ASSERT_TRUE(impostor.Connect(local, hosts.net.Address(1), hosts.net.Port()));
    impostor.Write(InitBlock("VYNA", 0));
    const Bytes full = ControlBlock(0xFFFFFFFCu, 0);
    EXPECT_EQ(impostor.Read(full.size()), full);
  }
}

TEST(MultiHost, ALinkThatSendsNoInitBlockIsClosedAtTheNetworksTimeOut) {
  ServerAndClient hosts;
  RawPeer silent;
  ASSERT_TRUE(silent.Connect("127.0.0.1", hosts.net.Address(1), hosts.net.Port()));
  EXPECT_TRUE(silent.ReadToEnd().empty());
  EXPECT_TRUE(silent.ClosedByPeer());
}

TEST(MultiHost, LinksThatWaitForTheirInitBlockAreCappedAndTheClientsGoOn) {
  ServerAndClient hosts({"NET_TIMEOUT_MSEC=120000"});
  std::vector<std::unique_ptr<RawPeer>> silent;
  for (int i = 0; i < 64; ++i) {
    silent.push_back(std::make_unique<RawPeer>());
    ASSERT_TRUE(silent.back()->Connect("127.0.0.1", hosts.net.Address(1), hosts.net.Port()));
  }
  RawPeer beyond;
  ASSERT_TRUE(beyond.Connect("127.0.0.1", hosts.net.Address(1), hosts.net.Port()));
  EXPECT_TRUE(beyond.ReadToEnd().empty());
  EXPECT_TRUE(beyond.ClosedByPeer());
  const size_t from = hosts.a->LineCount();
  hosts.b->Send("send Anlage S 99 0 still-heard");
  EXPECT_EQ(hosts.a->WaitLine("recv", from), "recv rtA VYNB Anlage S 99 0 still-heard");
}
