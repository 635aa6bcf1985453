// Two computers on one machine, each the whole runtime on the demo project over the real
// network service: a value a client's script sends to its server with the project object's
// NetSend arrives there as the project object's OnNetReceive, with the client as sender.
#include <gtest/gtest.h>

#include "NetRunTesting.h"

using namespace net_run_test;

TEST(NetSendRun, AValueTheClientSendsReachesTheServersOnNetReceive) {
  Computers computers({"VYNSRV", "VYNCLI"});
  auto server = computers.Runtime(0, "VYNSRV", "-");
  auto client = computers.Runtime(1, "VYNSRV", "-");
  ASSERT_TRUE(Eventually([&] { return client->Ask("online", "online") == "online 1"; })) << client->Output();
  ASSERT_EQ(server->Ask("sink", "sink"), "sink 1") << server->Output();
  EXPECT_EQ(server->Ask("received", "received"), "received none");

  ASSERT_EQ(client->Ask("netsend 0 VYNSRV 7 42.5", "netsent"), "netsent 1") << client->Output();
  EXPECT_TRUE(Eventually([&] { return server->Ask("received", "received") == "received VYNCLI 7 42.5"; }))
      << server->Output() << client->Output();
}
