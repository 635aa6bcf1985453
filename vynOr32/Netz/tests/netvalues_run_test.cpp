// Two computers on one machine, each the whole runtime on the demo project over the real network
// service: the client advises its variables at the server, the server's simulation driver's
// values reach the client, and a value written on the client goes through the server's driver
// and comes back.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>

#include "HostTesting.h"

using namespace host_test;

namespace {

const std::vector<std::string> kNames = {"VYNSRV", "VYNCLI"};

struct Computers {
  TestNet net;
  std::map<std::string, std::string> addresses;
  Computers() {
    for (size_t i = 0; i < kNames.size(); ++i) addresses[kNames[i]] = net.Address(static_cast<int>(i) + 1);
  }
  std::unique_ptr<TestHost> Runtime(size_t i, const std::string& server1, const std::string& server2) {
    std::vector<std::string> settings = {"NET_CLIENTS=VYNSRV,VYNCLI", "NET_TIMEOUT_MSEC=6000"};
    return std::make_unique<TestHost>(net, kNames[i], static_cast<int>(i) + 1, settings, addresses,
                                      "vynnetapphost", std::vector<std::string>{server1, server2});
  }
};

struct Value {
  double d = 0;
  unsigned long seconds = 0;
  unsigned long long status = 0;
};

Value Ask(TestHost& host, const std::string& variable) {
  std::istringstream in(host.Ask("value " + variable, "value " + variable));
  std::string word, name;
  Value value;
  in >> word >> name >> value.d >> value.seconds >> std::hex >> value.status;
  return value;
}

// Asks until the condition holds, at most a minute.
template <class FN>
bool Eventually(FN condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

TEST(NetValuesRun, TheClientsVariablesFollowTheServersDriverAndItsWriteComesBack) {
  Computers computers;
  auto server = computers.Runtime(0, "VYNSRV", "-");
  auto client = computers.Runtime(1, "VYNSRV", "-");
  // A client that meets its server still starting waits until the server is online.
  ASSERT_TRUE(Eventually([&] { return client->Ask("online", "online") == "online 1"; })) << client->Output();
  ASSERT_EQ(client->Ask("advise SimRamp", "advised"), "advised CCliVerbindung") << client->Output();
  ASSERT_EQ(client->Ask("advise SimSetpoint", "advised"), "advised CCliVerbindung");
  // The ramp moves on the server's driver; the client sees it move.
  Value first;
  ASSERT_TRUE(Eventually([&] { return (first = Ask(*client, "SimRamp")).seconds != 0; }))
      << client->Output() << server->Output();
  EXPECT_TRUE(Eventually([&] { return Ask(*client, "SimRamp").d != first.d; }));
  // The client's write reaches the server's driver, and the driver's value comes back.
  EXPECT_EQ(client->Ask("write SimSetpoint 42", "written"), "written 1");
  EXPECT_TRUE(Eventually([&] { return Ask(*server, "SimSetpoint").d == 42; })) << server->Output();
  EXPECT_TRUE(Eventually([&] { return Ask(*client, "SimSetpoint").d == 42; })) << client->Output();
}

}  // namespace
