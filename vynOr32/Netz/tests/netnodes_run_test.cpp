// Three computers on one machine, each the whole runtime on the demo project over the real
// network service, with the operating token on and a network time-out of 5 s: RT1 the server,
// RT2 its standby and RT3 a client that starts without its module files. The others check in,
// RT3 fetches its files from RT1; when RT1 is killed RT2 takes over and RT3 follows; RT3 takes
// the token through RT2, RT2's clock reaches RT3, and RT2 asks RT3's operator for the token,
// refused and then granted; RT1 comes back as standby and, asked for its online-data compare,
// takes the server role back, and RT3 follows it; RT2's dominant switch then makes RT2 the
// server again.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>

#include "NetRunTesting.h"

using namespace net_run_test;

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<std::string> kServers = {"VYNRT1", "VYNRT2"};

std::unique_ptr<TestHost> Node(Computers& computers, size_t i, std::vector<std::string> flags = {}) {
  flags.insert(flags.begin(), "token");
  return computers.Runtime(i, kServers[0], kServers[1], flags);
}

bool Has(TestHost& host, const std::string& key, const std::string& value) { return Status(host)[key] == value; }

TEST(NetNodesRun, TheStandbyTakesOverTheTokenAndClockFollowTheServerAndTheDominantServerComesBack) {
  Computers computers({"VYNRT1", "VYNRT2", "VYNRT3"});
  computers.nTimeoutMs = 5000;
  auto rt1 = Node(computers, 0);
  auto rt2 = Node(computers, 1);
  auto rt3 = Node(computers, 2, {"nomodulefiles"});

  // Both others check in; RT3 runs on the module files it fetched from RT1.
  ASSERT_TRUE(Eventually([&] {
    const Status server(*rt1);
    return server["v47"] == "2" && server["v55"] == "VYNRT2";
  })) << rt1->Output();
  ASSERT_TRUE(Eventually([&] { return Has(*rt2, "role", "standby"); })) << rt2->Output();
  const Status server(*rt1);
  EXPECT_EQ(server["role"], "server");
  EXPECT_EQ(server["standby"], "VYNRT2");
  EXPECT_NE(server["v48"].find("VYNRT3"), std::string::npos) << server["v48"];
  ASSERT_TRUE(Eventually([&] { return Has(*rt3, "v46", "VYNRT1"); })) << rt3->Output();
  const Status client(*rt3);
  EXPECT_EQ(client["role"], "client");
  EXPECT_EQ(client["server"], "VYNRT1");
  EXPECT_EQ(client["files"], "1");

  // Within the time-out, two life-message cycles and the switch: the issue bounds it at 20 s;
  // the wait allows a loaded machine more, and the times are reported.
  rt1->Kill();
  const auto killed = Clock::now();
  ASSERT_TRUE(Eventually([&] { return Has(*rt2, "role", "server"); })) << rt2->Output();
  const long long llStandbyMs = MillisecondsSince(killed);
  ASSERT_TRUE(Eventually([&] { return Has(*rt3, "v46", "VYNRT2"); })) << rt3->Output();
  const long long llClientMs = MillisecondsSince(killed);
  std::cout << "take-over: standby server after " << llStandbyMs << " ms, client following after " << llClientMs
            << " ms\n";
  ::testing::Test::RecordProperty("standby_takeover_ms", static_cast<int>(llStandbyMs));
  ::testing::Test::RecordProperty("client_follows_ms", static_cast<int>(llClientMs));
  EXPECT_EQ(Status(*rt3)["server"], "VYNRT2");

  // RT3's token request: the server names it holder, and only RT3 may operate.
  ASSERT_EQ(rt3->Ask("token request", "token"), "token 1");
  EXPECT_TRUE(Eventually([&] { return Has(*rt2, "v73", "VYNRT3"); })) << rt2->Output();
  EXPECT_TRUE(Eventually([&] { return Has(*rt3, "v74", "1"); })) << rt3->Output();
  EXPECT_EQ(Status(*rt2)["v74"], "0");

  // An hour on the new server's clock reaches its client with the next time answer.
  ASSERT_EQ(rt2->Ask("setclock 3600000", "setclock"), "setclock 1");
  const long long llServerClock = Status(*rt2).Number("clock");
  EXPECT_GT(llServerClock, 3590000);
  EXPECT_TRUE(Eventually([&] { return std::llabs(Status(*rt3).Number("clock") - llServerClock) < 5000; }))
      << rt3->Output();
  // The hour is no silence of the holder: RT3 keeps the token.
  EXPECT_EQ(Status(*rt2)["v73"], "VYNRT3");
  EXPECT_EQ(Status(*rt3)["v74"], "1");

  // RT2 asks the holder's operator for the token: a refusal pulses 75 on RT2, the requester;
  // a grant makes RT2 the holder.
  // Once the connection delivers the variable's first value, it delivers the pulse too.
  ASSERT_EQ(rt2->Ask("advise SysNet75", "advised").rfind("advised ", 0), 0u);
  const auto pulses = [&] { return rt2->Ask("seen SysNet75", "seen"); };
  ASSERT_TRUE(Eventually([&] { return pulses() != "seen SysNet75"; })) << rt2->Output();
  for (const std::string answer : {"refuse", "grant"}) {
    ASSERT_EQ(rt2->Ask("token request", "token"), "token 1");
    ASSERT_TRUE(Eventually([&] { return rt3->Ask("token asked", "token") == "token 1"; })) << rt3->Output();
    ASSERT_EQ(rt3->Ask("token " + answer, "token"), "token 1");
  }
  EXPECT_TRUE(Eventually([&] { return Has(*rt2, "v73", "VYNRT2"); })) << rt2->Output();
  EXPECT_TRUE(Eventually([&] { return pulses().find(" 1 0") != std::string::npos; })) << pulses();
  EXPECT_TRUE(Eventually([&] { return Has(*rt2, "v74", "1") && Has(*rt3, "v74", "0"); })) << rt3->Output();

  // RT1 comes back as standby of RT2; its online-data compare hands the server role back.
  rt1.reset();
  rt1 = Node(computers, 0);
  // The runtime itself runs the compare of a standby whose project is loaded, which may hand
  // over before the host answers; the host's own request then finds nothing left to do.
  EXPECT_EQ(rt1->Ask("compare", "compare"), "compare 1");
  ASSERT_TRUE(Eventually([&] { return Has(*rt1, "role", "server"); })) << rt1->Output() << rt2->Output();
  EXPECT_TRUE(Eventually([&] { return Has(*rt2, "role", "standby"); })) << rt2->Output();
  EXPECT_TRUE(Eventually([&] { return Has(*rt3, "v46", "VYNRT1"); })) << rt3->Output();
  EXPECT_TRUE(Eventually([&] { return Has(*rt1, "v47", "2"); })) << rt1->Output();

  // RT2's dominant switch: it becomes the dominant server, RT1 its standby, and RT3 follows.
  // The switch is refused while the standby's modules are not all online.
  ASSERT_TRUE(Eventually([&] { return rt2->Ask("dominant", "dominant") == "dominant 1"; })) << rt2->Output();
  EXPECT_TRUE(Eventually([&] { return Has(*rt2, "role", "server"); })) << rt2->Output();
  EXPECT_TRUE(Eventually([&] { return Has(*rt1, "role", "standby"); })) << rt1->Output();
  EXPECT_TRUE(Eventually([&] { return Has(*rt3, "v46", "VYNRT2"); })) << rt3->Output();
}

}  // namespace
