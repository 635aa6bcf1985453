// The scheduler on three computers on one machine, each the whole runtime on the demo project
// with the scheduler's test data over the real network service, each clock started at 06:00 on
// Monday, 1 March 2027 (no holiday): function 117 on the client fires the user event "Go" on
// server and standby; the client changes the schedule "Lamp" and saves, the server stores it in
// its "fpm.cmp" and the standby in its own. Then the server is stopped long before the lamp's
// 07:00, the standby's clock moved past 07:00 lets the point pass unexecuted while it is the
// standby, and the server killed, the standby takes over, prepares the points since 30 s before
// its last step again and switches SchedLamp on.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "ClockStartTesting.h"
#include "NetRunTesting.h"
#include "platform/kernel_time.h"
#include "qvtools/QV_LTime.h"

using namespace net_run_test;

namespace {

// The host's "fpmclock": the computer's time and its scheduler's last step.
struct SchedulerClock {
  long long llNow = -1;
  long long llLastStep = -1;
};

SchedulerClock AskClock(TestHost& host) {
  std::istringstream in(host.Ask("fpmclock", "fpmclock"));
  std::string word;
  SchedulerClock clock;
  in >> word >> clock.llNow >> clock.llLastStep;
  return clock;
}

double AskValue(TestHost& host, const std::string& variable) {
  std::istringstream in(host.Ask("value " + variable, "value " + variable));
  std::string word, name;
  double d = -1;
  in >> word >> name >> d;
  return d;
}

// Server VYNSRV, standby VYNSB and client VYNCLI. A standby's cycle step asks the server for
// the settings, so beside a stopped server a step takes up to two of the modules' waits for an
// answer: the standby's wait is 5 s, the least the network takes. A stopped server is missed
// after the network's time-out of 15 s, and the standby that takes over then is still within the
// 30 s that its catch-up looks back.
struct ThreeSchedulers {
  Computers computers{{"VYNSRV", "VYNSB", "VYNCLI"}};
  ChildEnvironment clock{"VYN_CLOCK_START", MondayClockStart(6)};
  std::unique_ptr<TestHost> server, standby, client;

  ThreeSchedulers() {
    computers.nTimeoutMs = 15000;
    server = computers.Runtime(0, "VYNSRV", "VYNSB", {"scheduler"});
    computers.nModuleTimeoutMs = 5000;
    standby = computers.Runtime(1, "VYNSRV", "VYNSB", {"scheduler"});
    computers.nModuleTimeoutMs = 0;
    client = computers.Runtime(2, "VYNSRV", "VYNSB", {"scheduler"});
  }
};

TEST(NetSchedulerRun, ASaveAndATriggerOfTheClientReachServerAndStandbyWhichTakesOverAndSwitchesThePointTheServerLeft) {
  ThreeSchedulers three;
  TestHost& server = *three.server;
  TestHost& standby = *three.standby;
  TestHost& client = *three.client;
  for (TestHost* pHost : {&standby, &client})
    ASSERT_TRUE(Eventually([&] { return pHost->Ask("online", "online") == "online 1"; })) << pHost->Output();
  ASSERT_TRUE(Eventually([&] { return standby.Ask("role", "role") == "role standby"; })) << standby.Output();
  const CLTime seven(2027, 3, 1, 7, 0, 0);
  ASSERT_LT(AskClock(server).llNow, seven.GetTime() - 600) << "the clock starts at 06:00";

  // Function 117 on the client: the server fires the event and hands the trigger to the standby.
  const std::string fired = client.Ask("fire Go", "fired");
  ASSERT_EQ(fired.rfind("fired ", 0), 0u) << client.Output();
  ASSERT_NE(fired, "fired 0");
  EXPECT_TRUE(Eventually([&] { return server.Ask("triggers Go", "triggers") == "triggers 1"; }))
      << "clocks: server " << Status(server)["clock"] << " client " << Status(client)["clock"] << "\n"
      << client.Output();
  EXPECT_TRUE(Eventually([&] { return standby.Ask("triggers Go", "triggers") == "triggers 1"; }))
      << standby.Output();

  // The client's save: the server's file, and the standby's through the forwarded record.
  EXPECT_EQ(server.Ask("fpmlevel", "fpmlevel"), "fpmlevel 0 0");
  ASSERT_EQ(client.Ask("fpmsave 7", "fpmsave"), "fpmsave 1") << client.Output();
  EXPECT_EQ(server.Ask("fpmlevel", "fpmlevel"), "fpmlevel 7 7");
  EXPECT_TRUE(Eventually([&] { return standby.Ask("fpmlevel", "fpmlevel") == "fpmlevel 7 7"; }))
      << standby.Ask("fpmlevel", "fpmlevel");

  // The server stops before 07:00, with the lamp off.
  ASSERT_EQ(server.Ask("advise SchedLamp", "advised").rfind("advised ", 0), 0u);
  EXPECT_EQ(AskValue(server, "SchedLamp"), 0);
  ASSERT_LT(AskClock(server).llNow, seven.GetTime() - 600);
  server.Pause();
  const auto paused = std::chrono::steady_clock::now();
  // The standby's clock passes 07:00; its steps let the point pass as the server failed to
  // switch it.
  const SchedulerClock before = AskClock(standby);
  const long long llPast = seven.GetTime() + 2;
  ASSERT_EQ(standby.Ask("setclock " + std::to_string((llPast - before.llNow) * 1000), "setclock"), "setclock 1");
  ASSERT_TRUE(Eventually([&] { return AskClock(standby).llLastStep >= llPast; })) << standby.Output();
  // Within the network's time-out: the premise holds, or the test fails here.
  ASSERT_EQ(standby.Ask("role", "role"), "role standby")
      << "the stopped server is missed already, " << MillisecondsSince(paused) << " ms after it stopped";
  std::cout << "the standby's step after 07:00 " << MillisecondsSince(paused) << " ms after the server stopped\n";

  // Killed (its links close) or missed after the time-out, the server leaves the standby to
  // take over, catch the point up and switch the lamp on.
  server.Kill();
  const auto killed = std::chrono::steady_clock::now();
  ASSERT_TRUE(Eventually([&] { return standby.Ask("role", "role") == "role server"; })) << standby.Output();
  std::cout << "take-over after " << MillisecondsSince(killed) << " ms\n";
  ASSERT_EQ(standby.Ask("advise SchedLamp", "advised").rfind("advised ", 0), 0u);
  EXPECT_TRUE(Eventually([&] { return AskValue(standby, "SchedLamp") == 1; })) << standby.Output();
}

}  // namespace
