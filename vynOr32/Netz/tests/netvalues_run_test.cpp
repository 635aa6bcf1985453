// Computers on one machine, each the whole runtime on the demo project over the real network
// service. Two: the client advises its variables at the server, the server's simulation
// driver's values reach the client, and a value written on the client goes through the server's
// driver and comes back; once the server is killed the client's writes fail at once. Three
// (server, standby, client): a connection on each sees each value the client writes once; the
// server's alarm reaches the client, and the client's acknowledgement reaches the server, the
// standby and the client again; the server killed, the standby takes over with the server's
// archive, the client follows it, and the server that comes back takes its role back. A
// recipe-group answer that carries itself, sent to the server, leaves server and standby serving.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include "NetRunTesting.h"

using namespace net_run_test;

namespace {

struct Value {
  double d = 0;
  unsigned long seconds = 0;
  unsigned long long status = 0;
};

// Server VYNSRV, standby VYNSB and client VYNCLI, each the whole runtime.
struct ThreeComputers {
  Computers computers{{"VYNSRV", "VYNSB", "VYNCLI"}};
  std::unique_ptr<TestHost> server = computers.Runtime(0, "VYNSRV", "VYNSB");
  std::unique_ptr<TestHost> standby = computers.Runtime(1, "VYNSRV", "VYNSB");
  std::unique_ptr<TestHost> client = computers.Runtime(2, "VYNSRV", "VYNSB");

  void WaitOnline() {
    for (TestHost* pHost : {standby.get(), client.get()})
      ASSERT_TRUE(Eventually([&] { return pHost->Ask("online", "online") == "online 1"; })) << pHost->Output();
  }
  // Under load a standby that misses the starting server's answers acts as server for a moment
  // and then steps back.
  void WaitForTheStandbysRole() {
    ASSERT_TRUE(Eventually([&] { return standby->Ask("role", "role") == "role standby"; })) << standby->Output();
  }
};

Value Ask(TestHost& host, const std::string& variable) {
  std::istringstream in(host.Ask("value " + variable, "value " + variable));
  std::string word, name;
  Value value;
  in >> word >> name >> value.d >> value.seconds >> std::hex >> value.status;
  return value;
}

TEST(NetValuesRun, TheClientsVariablesFollowTheServersDriverAndItsWriteComesBack) {
  Computers computers({"VYNSRV", "VYNCLI"});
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

// The client's writes after its server was killed fail as soon as its network service knows the
// link is down, while the client still counts as online (its time-out has not run out): none is
// reported written and lost.
TEST(NetValuesRun, AWriteOnTheClientAfterItsServerWasKilledFailsAtOnce) {
  Computers computers({"VYNSRV", "VYNCLI"});
  computers.nTimeoutMs = 60000;
  auto server = computers.Runtime(0, "VYNSRV", "-");
  auto client = computers.Runtime(1, "VYNSRV", "-");
  ASSERT_TRUE(Eventually([&] { return client->Ask("online", "online") == "online 1"; })) << client->Output();
  ASSERT_EQ(client->Ask("write SimSetpoint 42", "written"), "written 1");
  ASSERT_TRUE(Eventually([&] { return Ask(*server, "SimSetpoint").d == 42; })) << server->Output();
  server->Kill();
  std::string written, online;
  ASSERT_TRUE(Eventually([&] {
    written = client->Ask("write SimSetpoint 43", "written");
    online = client->Ask("online", "online");
    return written == "written 0" || online != "online 1";
  })) << client->Output();
  EXPECT_EQ(written, "written 0");
  EXPECT_EQ(online, "online 1");
}

// The values a host's connections delivered of the variable, in order.
std::vector<double> Seen(TestHost& host, const std::string& variable) {
  std::istringstream in(host.Ask("seen " + variable, "seen " + variable));
  std::string word, name;
  in >> word >> name;
  std::vector<double> values;
  for (double d; in >> d;) values.push_back(d);
  return values;
}

std::string Text(const std::vector<double>& values) {
  std::ostringstream out;
  for (double d : values) out << ' ' << d;
  return out.str();
}

// One connection on each of server, standby and client advises SimMessageControl, which the
// client writes: each connection sees each written value once.
TEST(NetValuesRun, EveryComputersConnectionSeesEachValueOnce) {
  ThreeComputers three;
  auto& [computers, server, standby, client] = three;
  ASSERT_NO_FATAL_FAILURE(three.WaitOnline());
  ASSERT_NO_FATAL_FAILURE(three.WaitForTheStandbysRole());
  for (TestHost* pHost : {server.get(), standby.get(), client.get()})
    ASSERT_EQ(pHost->Ask("advise SimMessageControl", "advised").rfind("advised ", 0), 0u) << pHost->Output();
  const std::vector<double> written = {11, 12, 13, 14, 15, 16};
  for (double d : written) {
    ASSERT_EQ(client->Ask("write SimMessageControl " + std::to_string(static_cast<int>(d)), "written"), "written 1");
    for (TestHost* pHost : {server.get(), standby.get(), client.get()})
      ASSERT_TRUE(Eventually([&] {
        const std::vector<double> seen = Seen(*pHost, "SimMessageControl");
        return std::find(seen.begin(), seen.end(), d) != seen.end();
      })) << pHost->Output();
  }
  // Every value but the last was followed by the next one: a second delivery of it would have
  // come before.
  for (TestHost* pHost : {server.get(), standby.get(), client.get()}) {
    const std::vector<double> seen = Seen(*pHost, "SimMessageControl");
    for (size_t i = 0; i + 1 < written.size(); ++i)
      EXPECT_EQ(std::count(seen.begin(), seen.end(), written[i]), 1) << written[i] << " in" << Text(seen);
  }
}

struct Alarms {
  int nListed = -1;
  int nAcknowledged = -1;
};

Alarms AskAlarms(TestHost& host) {
  std::istringstream in(host.Ask("alarms", "alarms"));
  std::string word;
  Alarms alarms;
  in >> word >> alarms.nListed >> alarms.nAcknowledged;
  return alarms;
}

TEST(NetAlarmsRun, TheServersAlarmReachesTheClientWhoseAcknowledgementReachesServerAndStandby) {
  ThreeComputers three;
  auto& [computers, server, standby, client] = three;
  ASSERT_NO_FATAL_FAILURE(three.WaitOnline());
  // SimRamp crosses its maximum on the server's driver; the client's list holds the alarm.
  ASSERT_TRUE(Eventually([&] { return AskAlarms(*server).nListed > 0; })) << server->Output();
  ASSERT_TRUE(Eventually([&] { return AskAlarms(*client).nListed > 0; })) << client->Output();
  EXPECT_NE(client->Ask("ack", "acked"), "acked 0");
  for (TestHost* pHost : {server.get(), standby.get(), client.get()}) {
    EXPECT_TRUE(Eventually([&] {
      const Alarms alarms = AskAlarms(*pHost);
      return alarms.nListed > 0 && alarms.nAcknowledged > 0;
    })) << pHost->Output();
  }
}

// The time stamps of the demo archive's records that the computer's own files hold, ascending.
std::vector<unsigned long> AskArchive(TestHost& host) {
  std::istringstream in(host.Ask("archive", "archive"));
  std::string word;
  in >> word;
  std::vector<unsigned long> times;
  for (unsigned long t; in >> t;) times.push_back(t);
  return times;
}

std::string Text(const std::vector<unsigned long>& times) {
  std::string text;
  for (unsigned long t : times) text += " " + std::to_string(t);
  return text;
}

bool Includes(const std::vector<unsigned long>& all, const std::vector<unsigned long>& part) {
  return std::includes(all.begin(), all.end(), part.begin(), part.end());
}

bool HasNoTwice(const std::vector<unsigned long>& times) {
  return std::adjacent_find(times.begin(), times.end()) == times.end();
}

TEST(NetAlarmsRun, WhenTheServerIsKilledTheStandbyTakesOverAndValuesAlarmsAndArchiveGoOnUntilTheServerIsBack) {
  ThreeComputers three;
  auto& [computers, server, standby, client] = three;
  ASSERT_NO_FATAL_FAILURE(three.WaitOnline());
  ASSERT_NO_FATAL_FAILURE(three.WaitForTheStandbysRole());
  ASSERT_EQ(client->Ask("advise SimRamp", "advised"), "advised CCliVerbindung") << client->Output();
  // No function of the demo writes SimMessageControl: what it shows comes from the client's write.
  ASSERT_EQ(client->Ask("advise SimMessageControl", "advised"), "advised CCliVerbindung");
  ASSERT_TRUE(Eventually([&] { return AskAlarms(*standby).nListed > 0; })) << standby->Output();
  const int nListed = AskAlarms(*standby).nListed;
  // What the server's archive recorded reaches the standby's files.
  std::vector<unsigned long> recorded;
  ASSERT_TRUE(Eventually([&] { return !(recorded = AskArchive(*server)).empty(); })) << server->Output();
  ASSERT_TRUE(Eventually([&] { return Includes(AskArchive(*standby), recorded); })) << Text(recorded) << " /" << Text(AskArchive(*standby));

  server->Kill();
  const auto killed = std::chrono::steady_clock::now();
  // Within the network time-out (6 s) and the switch: a minute is generous.
  ASSERT_TRUE(Eventually([&] { return standby->Ask("role", "role") == "role server"; })) << standby->Output();
  const long long llStandbyMs = MillisecondsSince(killed);
  // The client may not have missed the killed server yet: it follows when the former standby
  // is its server and it is online there.
  ASSERT_TRUE(Eventually([&] {
    return Status(*client)["server"] == "VYNSB" && client->Ask("online", "online") == "online 1";
  })) << client->Output();
  const long long llClientMs = MillisecondsSince(killed);
  std::cout << "take-over: standby server after " << llStandbyMs << " ms, client following after " << llClientMs
            << " ms\n";
  ::testing::Test::RecordProperty("standby_takeover_ms", static_cast<int>(llStandbyMs));
  ::testing::Test::RecordProperty("client_follows_ms", static_cast<int>(llClientMs));
  // The client's write, given as soon as it follows, reaches the former standby's driver and
  // comes back; that driver moves the ramp the client sees.
  EXPECT_EQ(client->Ask("write SimMessageControl 43", "written"), "written 1");
  EXPECT_TRUE(Eventually([&] { return Ask(*standby, "SimMessageControl").d == 43; })) << standby->Output();
  EXPECT_TRUE(Eventually([&] { return Ask(*client, "SimMessageControl").d == 43; })) << client->Output();
  const Value before = Ask(*client, "SimRamp");
  EXPECT_TRUE(Eventually([&] { return Ask(*client, "SimRamp").d != before.d; })) << client->Output();
  // The alarms the standby held are neither lost nor doubled.
  const Alarms after = AskAlarms(*standby);
  EXPECT_GE(after.nListed, nListed);
  EXPECT_LE(after.nListed, nListed + 1) << "at most the ramp's next alarm";
  // The new server's archive keeps the killed server's records and records on after them,
  // no second twice.
  std::vector<unsigned long> kept;
  EXPECT_TRUE(Eventually([&] {
    kept = AskArchive(*standby);
    return !kept.empty() && kept.back() > recorded.back() + 2;
  })) << standby->Output();
  EXPECT_TRUE(Includes(kept, recorded));
  EXPECT_TRUE(HasNoTwice(kept));

  // The server comes back (a computer with empty folders) as standby; its compare fetches the
  // archive and hands the server role back, and the client follows it.
  server.reset();
  server = computers.Runtime(0, "VYNSRV", "VYNSB");
  ASSERT_TRUE(Eventually([&] { return server->Ask("role", "role") == "role server"; }))
      << server->Output() << standby->Output();
  EXPECT_TRUE(Eventually([&] { return standby->Ask("role", "role") == "role standby"; })) << standby->Output();
  EXPECT_TRUE(Eventually([&] { return Status(*client)["server"] == "VYNSRV"; })) << client->Output();
  EXPECT_TRUE(Eventually([&] { return client->Ask("online", "online") == "online 1"; })) << client->Output();
  const Value again = Ask(*client, "SimRamp");
  EXPECT_TRUE(Eventually([&] { return Ask(*client, "SimRamp").d != again.d; })) << client->Output();
  const std::vector<unsigned long> restored = AskArchive(*server);
  EXPECT_TRUE(Includes(restored, kept)) << restored.size() << " of " << kept.size();
  EXPECT_TRUE(HasNoTwice(restored));
  const Alarms atTheEnd = AskAlarms(*client);
  EXPECT_GE(atTheEnd.nListed, nListed);
  EXPECT_LE(atTheEnd.nListed, after.nListed + 2) << "at most the ramp's next alarms";
}

// The client plays a hostile peer: its answer's carried object is a back reference to the
// answer. The server refuses it; had it died, the standby would have taken over within the
// network's time-out, and died of the same message once it was the server.
TEST(NetValuesRun, AMessageCarryingItselfLeavesServerAndStandbyServing) {
  ThreeComputers three;
  auto& [computers, server, standby, client] = three;
  ASSERT_NO_FATAL_FAILURE(three.WaitOnline());
  ASSERT_NO_FATAL_FAILURE(three.WaitForTheStandbysRole());
  ASSERT_EQ(client->Ask("advise SimRamp", "advised"), "advised CCliVerbindung") << client->Output();
  ASSERT_EQ(client->Ask("selfanswer", "selfanswer"), "selfanswer 1") << client->Output();
  // The driver stamps the ramp's values: one stamped more than the network's time-out after
  // the send comes later than a take-over would have.
  const std::time_t afterTimeout = std::time(nullptr) + computers.nTimeoutMs / 1000 + 2;
  EXPECT_TRUE(Eventually(
      [&] {
        return !server->IsRunning() || static_cast<std::time_t>(Ask(*client, "SimRamp").seconds) > afterTimeout;
      },
      std::chrono::seconds(120)))
      << client->Output();
  EXPECT_TRUE(server->IsRunning()) << server->Output();
  EXPECT_TRUE(standby->IsRunning()) << standby->Output();
  EXPECT_EQ(server->Ask("role", "role"), "role server") << server->Output();
  EXPECT_EQ(standby->Ask("role", "role"), "role standby") << standby->Output();
  EXPECT_EQ(Status(*client)["server"], "VYNSRV") << client->Output();
}

}  // namespace
