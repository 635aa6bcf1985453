// The network state machine: its start per role, the first life message, the standby
// statuses, the supervision counts when the server stays silent, WAN arming, the server
// switch of a standby with its take-over as server, the dominant-server switch's refusals and
// Exit running once.
#include <gtest/gtest.h>

#include "NetzTesting.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Zuweisung/Zuweisung.h"

using namespace netz_test;

namespace {

// Fixture for tests that join a project in one role and then drive the state machine by hand,
// reading the outcome from what was sent, logged or passed to a registered module.
class NetSystem : public NetzTest {
 protected:
  // Stops the supervision thread, so that the test runs the cycles itself.
  void StopSupervision() {
    // Status 5 makes the state machine end its own supervision. The tests use this for clients and
    // servers too, not only for a standby.
    QV_CNetStatus begin(Status_SbToServer_Beginn);
    QV_CNetSystem::Net_System_Status_SB(netSystem(), begin);
    ASSERT_FALSE(netSystem()->IsSupervisionRunning());
  }
  // Pumps first so that requests still waiting as messages are counted. The result is a running
  // total, so a caller takes a value beforehand and compares the difference.
  int SwitchRequests() {
    Pump();
    return static_cast<int>(record.Switches().size());
  }
  // The first message that went to the destination on the module, as a record.
  std::unique_ptr<QV_CSystemDaten> FirstSent(const std::u16string& ziel, DWORD dwModule) {
    // Goes through the sends in their order and passes over a matching one whose body is some
    // other kind of object.
    for (const NetSrvSent& s : record.Sent()) {
      if (s.ziel != ziel || s.dwType != dwModule) continue;
      std::unique_ptr<CObject> pObject = ObjectOf(s.data);
      if (auto* pRecord = dynamic_cast<QV_CSystemDaten*>(pObject.get())) {
        // Ownership moves to the typed pointer only after the cast has succeeded; without the
        // release both pointers would delete the same record.
        pObject.release();
        EXPECT_EQ(s.cPrio, 0);
        return std::unique_ptr<QV_CSystemDaten>(pRecord);
      }
    }
    return nullptr;
  }
  QV_CThread idle;  // a supervision thread that is not running: waits end at once
};

// A project with an allocation list, so that a take-over as server has a list to reach.
class ProjektWithAllocations : public CProjektRT {
 public:
  ProjektWithAllocations() : CProjektRT(u"Demo", u"\\Demo\\", FALSE), m_pAllocations(new CZuweisListe(this)) {}
  ~ProjektWithAllocations() override { m_pAllocations->InternalRelease(); }
  CZuweisListe* GetAllocationModule() override { return m_pAllocations; }

 private:
  CZuweisListe* m_pAllocations;
};

}  // namespace

TEST_F(NetSystem, AServerStartsOnlineAsItsOwnServerHost) {
  ErrorLog log;
  JoinAsServer();
  EXPECT_EQ(netSystem()->GetState(), QV_CNetSystem::kOnline);
  EXPECT_EQ(netSystem()->GetServerHostName(), OwnHost());
  CString line;
  // Nothing stands between "alt:" and "neu:" because no server host was set before the join.
  line.Format(u"SysMod SetServerHostName Server setzen alt: neu:%s Pos=2 Project:Demo", OwnHost().GetString());
  EXPECT_TRUE(log.Has(vyn::Utf16ToUtf8(line.GetString())));
}

TEST_F(NetSystem, AClientOrStandbySendsItsFirstLifeMessageAtOnce) {
  // Both roles send the same message except for its second parameter, 0 from a client and 1 from a
  // standby.
  for (const auto& [join, dwParam2] : {std::pair{&NetSystem::JoinAsClient, 0u}, std::pair{&NetSystem::JoinAsStandby, 1u}}) {
    SCOPED_TRACE(dwParam2);
    // Without this the standby's pass could find the client's message and check that one.
    record.Reset();
    (this->*join)();
    ASSERT_TRUE(WaitFor([&] { return FirstSent(u"S", NETMODULE_SYSTEM_QUEUE) != nullptr; }));
    const std::unique_ptr<QV_CSystemDaten> pLife = FirstSent(u"S", NETMODULE_SYSTEM_QUEUE);
    EXPECT_EQ(pLife->m_dwRequestType, 0u);
    EXPECT_EQ(pLife->m_dwSubKind, 2u);
    EXPECT_EQ(pLife->m_dwParam2, dwParam2);
    EXPECT_EQ(pLife->m_dwTimeout, netSystem()->GetNetTimeout());
    EXPECT_EQ(pLife->m_strSender, OwnHost());
    // Drops the joined project, so that the next pass does not join on top of it.
    m_pProjekt.reset();
  }
}

TEST_F(NetSystem, StandbyStatusesSixAndEightSetStateAndConnectionStatus) {
  JoinAsStandby();
  StopSupervision();
  // PC9 is there for status eight to remove; the count of 0 further down would prove nothing on a
  // list that was empty from the start.
  netSystem()->AddClient(new CNetClient(u"PC9", 30000));
  // The connection stays a standby here, so the supervision that six restarts watches the
  // server: a server heard from lately keeps it from finding the server silent before the test
  // reads the state.
  netSystem()->GetServerRecord().SetDeadline(GetTickCount() + 600000);
  QV_CNetStatus six(Status_SbToServer_End);
  QV_CNetSystem::Net_System_Status_SB(netSystem(), six);
  EXPECT_EQ(netSystem()->GetState(), QV_CNetSystem::kOnline);
  EXPECT_EQ(netSystem()->GetConnectionStatus(), QV_CNetSystem::kStandbyBecameServer);
  EXPECT_TRUE(netSystem()->IsSupervisionRunning());
  // Status six has started the supervision again, and a cycle of it could change the state or the
  // missed answers while status eight is being checked.
  StopSupervision();
  QV_CNetStatus eight(Status_ServerToSb_End);
  QV_CNetSystem::Net_System_Status_SB(netSystem(), eight);
  EXPECT_EQ(netSystem()->GetState(), QV_CNetSystem::kBecameStandby);
  EXPECT_EQ(netSystem()->GetClientCount(), 0);
  EXPECT_EQ(netSystem()->GetConnectionStatus(), QV_CNetSystem::kStandbyRunning);
  EXPECT_EQ(netSystem()->GetMissedAnswers(), 0u);
}

TEST_F(NetSystem, ASilentServerIsReportedAndASwitchIsRequestedInTheFirstAndEveryThirdCycle) {
  JoinAsClient();
  StopSupervision();
  ModuleRecord module;
  ASSERT_TRUE(m_pProjekt->RegisterNetModule(module.Make(4, TRUE)));
  record.Reset();
  ErrorLog log;
  // The first cycle has to find the connection online, as only the change from online to silent
  // writes the offline line and sends status 1 to the modules.
  netSystem()->SetState(QV_CNetSystem::kOnline);
  const int nBefore = SwitchRequests();
  // A cycle of the supervision may have run before it stopped and counted a missed answer: the
  // third missed answer in a row asks for a switch again.
  const int nMissedBefore = static_cast<int>(netSystem()->GetMissedAnswers());
  // With 0, 1 or 2 misses beforehand, six more cycles cross exactly two multiples of three, so the
  // two log lines expected below hold for each start. A start of 3 would be outside the first
  // round.
  ASSERT_LT(nMissedBefore, 3);
  for (int nCycle = 1; nCycle <= 6; ++nCycle) {
    SCOPED_TRACE(nCycle);
    netSystem()->Client_CheckServer(&idle);
    EXPECT_EQ(netSystem()->GetState(), QV_CNetSystem::kServerSilent);
    // The 1 is the request made when the server is lost, the quotient the repeats. From 0 missed
    // answers the six cycles give 1, 1, 2, 2, 2, 3; from 2 they give 2, 2, 2, 3, 3, 3.
    EXPECT_EQ(SwitchRequests() - nBefore, 1 + (nMissedBefore + nCycle) / 3);
  }
  EXPECT_EQ(log.Count("SysMod Info Server:'' is Offline Project:Demo!"), 1);
  EXPECT_EQ(log.Count("SysMod Server Switch Reping Aktiv Project:Demo!"), 2);
  // Status 1 went to the client modules once, when the server was lost.
  std::string statuses;
  // Each entry is the letter of the callback's role followed by the status number, so "c1" is
  // status 1 on the client callback.
  for (const Reached& r : module.reached()) statuses += std::string(1, r.role) + std::to_string(r.dwStatus);
  EXPECT_EQ(statuses, "c1");
}

TEST_F(NetSystem, AServerLostDuringASwitchLeavesState4) {
  JoinAsClient();
  StopSupervision();
  // The state before the check decides the outcome: the same silent server leads from online to
  // kServerSilent, but from a running switch to kServerLostInSwitch.
  netSystem()->SetState(QV_CNetSystem::kSwitching);
  netSystem()->Client_CheckServer(&idle);
  EXPECT_EQ(netSystem()->GetState(), QV_CNetSystem::kServerLostInSwitch);
}

TEST_F(NetSystem, OffAWanACheckedSendArmsNothing) {
  JoinAsClient();
  // The same 60 s arm a wait of 40 s in the WAN tests below, so the missing setting alone makes
  // the difference here.
  netSystem()->GetServerRecord().SetTimeout(60000);
  EXPECT_EQ(netSystem()->CheckServerTimeout(), 1);
  EXPECT_EQ(netSystem()->GetOneOffWait(), 0u);
}

TEST_F(NetSystem, AStandbyThatTheServiceMakesServerRaisesStatuses5And6AndTakesRole1) {
  JoinAsStandby();
  ModuleRecord module;
  ASSERT_TRUE(m_pProjekt->RegisterNetModule(module.Make(4, TRUE)));
  // The service's answer names the server. This computer's own name in it turns the standby into
  // the server.
  record.SetSwitchAnswer(std::u16string(OwnHost().GetString()));
  EXPECT_EQ(netSystem()->SwitchServer(), 0);
  std::string statuses;
  // Read without pumping, so both statuses must have reached the module before SwitchServer
  // returns. They arrive on the standby callback, although the connection has the server role by
  // then.
  for (const Reached& r : module.reached()) statuses += std::string(1, r.role) + std::to_string(r.dwStatus) + " ";
  EXPECT_EQ(statuses, "b5 b6 ");
  EXPECT_EQ(connection()->GetRole(), QV_CNetProjectAdviseSink::kServer);
  EXPECT_EQ(netSystem()->GetServerHostName(), OwnHost());
  EXPECT_EQ(netSystem()->GetState(), QV_CNetSystem::kOnline);
  EXPECT_EQ(netSystem()->GetConnectionStatus(), QV_CNetSystem::kStandbyBecameServer);
  EXPECT_TRUE(netSystem()->IsSupervisionRunning());
}

TEST_F(NetSystem, OnAWanACheckedSendArmsAShortDeadlineAndAOneOffWaitOnce) {
  NetzSetting wan(u"WAN", u"1");
  JoinAsClient();
  StopSupervision();
  ErrorLog log;
  CNetClient& server = netSystem()->GetServerRecord();
  server.SetTimeout(60000);
  // A deadline 1 ms in the past makes the server count as silent, so IsAlive turning true can only
  // come from the new deadline that the send arms.
  server.SetDeadline(GetTickCount() - 1);
  EXPECT_EQ(netSystem()->CheckServerTimeout(), 1);
  EXPECT_EQ(netSystem()->GetOneOffWait(), 40000u);
  EXPECT_TRUE(server.IsAlive());
  // A second send before the wait has run arms nothing again.
  server.SetDeadline(GetTickCount() - 1);
  EXPECT_EQ(netSystem()->CheckServerTimeout(), 1);
  EXPECT_FALSE(server.IsAlive());
  EXPECT_EQ(log.Count("SysMod CheckServerTimeout is Run Project:Demo!"), 1);
}

TEST_F(NetSystem, OnAWanASilentServerWithALongTimeOutIsAskedAgainAfterAOneOffWait) {
  NetzSetting wan(u"WAN", u"1");
  JoinAsClient();
  StopSupervision();
  // The limit lies just above 30 s: 30000 arms nothing, 30001 arms the wait of 40 s. The row that
  // expects 0 has to come first, because with the supervision stopped nothing uses up a wait armed
  // by a later row.
  const struct {
    DWORD dwTimeout;
    DWORD dwOneOffWait;
    int nLogs;
  } cases[] = {{30000, 0, 0}, {30001, 40000, 1}, {60000, 40000, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dwTimeout);
    ErrorLog log;
    netSystem()->GetServerRecord().SetTimeout(c.dwTimeout);
    netSystem()->GetServerRecord().SetDeadline(GetTickCount() - 1);
    netSystem()->Client_CheckServer(&idle);
    EXPECT_EQ(netSystem()->GetOneOffWait(), c.dwOneOffWait);
    EXPECT_EQ(log.Count("SysMod RePing is Run Project:Demo!"), c.nLogs);
  }
}

// The supervision keeps running in this test, as its thread is what uses up the wait.
TEST_F(NetSystem, TheOneOffWaitReplacesOneWaitOfTheSupervisionAndASignalEndsItEarly) {
  NetzSetting wan(u"WAN", u"1");
  JoinAsClient();
  ErrorLog log;
  netSystem()->GetServerRecord().SetTimeout(60000);
  // The send arms the wait and signals: the cycle it wakes runs, the next one waits 40 s.
  EXPECT_EQ(netSystem()->CheckServerTimeout(), 1);
  ASSERT_TRUE(WaitFor([&] { return log.Has("SysMod CheckServerTimeout Event is Run Project:Demo!"); }));
  // Ends the wait of 40 s at once. The exit line must then appear, and the wait goes back to 0 so
  // that later cycles wait normally again.
  netSystem()->SignalSupervision();
  ASSERT_TRUE(WaitFor([&] { return log.Has("SysMod CheckServerTimeout Event is Exit Project:Demo!"); }));
  EXPECT_TRUE(WaitFor([&] { return netSystem()->GetOneOffWait() == 0; }));
  EXPECT_EQ(log.Count("SysMod CheckServerTimeout Event is Run Project:Demo!"), 1);
}

TEST_F(NetSystem, AStandbyMadeServerEntersItsEventsAndHandsItsAllocationsTheTakeOver) {
  // Static because the hook is a plain function pointer: a lambda that captured a local variable
  // would not convert to one.
  static CZuweisListe* s_pTakenOver;
  s_pTakenOver = nullptr;
  // The hooks are shared beyond this test, so they are copied here and put back at the end. The
  // checks in between are EXPECTs, so a failed one still reaches that last line.
  const CProjektModules saved = GetProjektModules();
  GetProjektModules().allocations.pfnTakeOverAsServer = [](CZuweisListe& list) { s_pTakenOver = &list; };
  // Set before the join, which keeps a project that is already there; the list checked below is
  // this project's own.
  m_pProjekt = std::make_unique<ProjektWithAllocations>();
  auto pUsers = std::make_unique<CUserListe>(m_pProjekt.get());
  m_pProjekt->SetUserListe(pUsers.get());
  JoinAsStandby();
  record.SetSwitchAnswer(std::u16string(OwnHost().GetString()));
  netSystem()->SetServerHostName(u"SRVA", 0);
  EXPECT_EQ(netSystem()->SwitchServer(), 0);
  EXPECT_EQ(connection()->GetRole(), QV_CNetProjectAdviseSink::kServer);
  EXPECT_EQ(s_pTakenOver, m_pProjekt->GetAllocationModule());
  std::vector<CString> events;
  while (CObject* pEvent = m_pProjekt->TakePendingSystemEvent()) {
    // Taking an event hands over its ownership. Each is freed at the end of its pass, whether or
    // not it is a CCelSystem, so the text is copied out before.
    std::unique_ptr<CObject> owned(pEvent);
    if (auto* pCel = dynamic_cast<CCelSystem*>(pEvent)) events.push_back(pCel->m_strText);
  }
  EXPECT_EQ(events.size(), 2u);
  // The user list is a local and goes before the fixture's project does, so the project must let
  // go of it first.
  m_pProjekt->SetUserListe(nullptr);
  GetProjektModules() = saved;
}

TEST_F(NetSystem, AStandbyThatStaysStandbyGoesOnSupervising) {
  JoinAsStandby();
  // The answer names another computer, so the role stays and the supervision has to go on watching
  // that server.
  record.SetSwitchAnswer(u"SRVA");
  EXPECT_EQ(netSystem()->SwitchServer(), 0);
  EXPECT_EQ(connection()->GetRole(), QV_CNetProjectAdviseSink::kStandby);
  EXPECT_TRUE(netSystem()->IsSupervisionRunning());
}

// The first three rows each break one condition: the role, not being dominant, or the modules
// being online. The standby after them meets all three.
TEST_F(NetSystem, TheDominantSwitchStartsOnlyOnAReadyNonDominantStandby) {
  struct Case {
    const char* name;
    void (NetSystem::*join)();
    BOOL bModulesOnline;
  } refused[] = {
      {"server", &NetSystem::JoinAsServer, TRUE},
      {"dominant standby", nullptr, TRUE},
      {"modules not online", &NetSystem::JoinAsStandby, FALSE},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    // A null join marks the row that needs host names of its own, with the first one left empty.
    if (c.join)
      (this->*c.join)();
    else
      Join(u"", u"SRVB");
    m_pProjekt->SetAllServerModulesOnline(c.bModulesOnline);
    EXPECT_FALSE(netSystem()->StartDominantSwitch());
    m_pProjekt.reset();
  }
  JoinAsStandby();
  m_pProjekt->SetAllServerModulesOnline(TRUE);
  EXPECT_TRUE(netSystem()->StartDominantSwitch());
  // Refused although the conditions have not changed, because the first start has already begun
  // the switch.
  EXPECT_FALSE(netSystem()->StartDominantSwitch());
}

TEST_F(NetSystem, ExitRunsOnce) {
  JoinAsClient();
  ErrorLog log;
  netSystem()->Exit();
  netSystem()->Exit();
  // The project's end is part of the count, so an Exit that ran again on destruction would show as
  // a second line.
  m_pProjekt.reset();
  EXPECT_EQ(log.Count("LOG Client_SendeServerClientClosed Project:Demo"), 1);
}

TEST_F(NetSystem, AnAnswerOfTheServerIsASignOfLifeHandledOnTheReceiveThread) {
  JoinAsClient();
  StopSupervision();
  // The server must start out as not alive, or the check at the end would pass without the answer
  // having been handled.
  ASSERT_FALSE(netSystem()->GetServerRecord().IsAlive());
  // Type 0 with sub-kind 2 is the pair that the life message of a client or standby carries as
  // well.
  QV_CSystemDaten answer(0, 30000);
  answer.m_dwSubKind = 2;
  ASSERT_EQ(record.Deliver(u"SRVA", u"Demo", u"C", NETMODULE_SYSTEM_QUEUE, BodyOf(answer), 0), S_OK);
  // No message pump runs: only the receive thread can have handled it.
  EXPECT_TRUE(WaitFor([&] { return netSystem()->GetServerRecord().IsAlive() != FALSE; }));
}

TEST_F(NetSystem, TheClientTakesTheMessagesOfItsSideOnlyFromItsServer) {
  JoinAsClient();
  StopSupervision();
  ErrorLog log;
  QV_CSystemDaten answer(0, 30000);
  answer.m_dwSubKind = 2;
  answer.m_strSender = u"SRVA";  // what the record says of itself does not count
  const auto deliver = [&](const char16_t* pszFrom) {
    ASSERT_EQ(record.Deliver(pszFrom, u"Demo", u"C", NETMODULE_SYSTEM_QUEUE, BodyOf(answer), 0), S_OK);
  };
  deliver(u"EVIL");
  const auto ignored = [&](const std::string& from) {
    const std::string text = "SysMod Message type 0 from " + from + " ignored, not the server Project:Demo!";
    return WaitFor([&] { return log.Has(text); });
  };
  // The log line proves that the message has been handled; without waiting for it, the two checks
  // below could pass merely by being too early.
  ASSERT_TRUE(ignored("EVIL"));
  EXPECT_FALSE(netSystem()->IsOnline());
  EXPECT_FALSE(netSystem()->GetServerRecord().IsAlive());
  // Before it is online either server of the project may answer; then only the one it has.
  deliver(u"SRVB");
  ASSERT_TRUE(WaitFor([&] { return netSystem()->IsOnline() != FALSE; }));
  deliver(u"SRVA");
  EXPECT_TRUE(ignored("SRVA"));
}

TEST_F(NetSystem, SilentClientsAreRemovedWithTheirStatuses) {
  JoinAsServer();
  StopSupervision();
  ModuleRecord module;
  ASSERT_TRUE(m_pProjekt->RegisterNetModule(module.Make(4, TRUE)));
  auto* pStandby = new CNetClient(u"PC2", 30000);
  // Kind 1 marks the standby. PC2 is the only one removed, so statuses 13 and 1 both come from its
  // removal, in that order.
  pStandby->SetKind(1);
  pStandby->SetDeadline(GetTickCount() - 1);
  auto* pAlive = new CNetClient(u"PC3", 30000);
  pAlive->Refresh();
  netSystem()->AddClient(pStandby);
  netSystem()->AddClient(pAlive);
  netSystem()->Server_CheckClients();
  EXPECT_EQ(netSystem()->GetClientCount(), 1);
  EXPECT_TRUE(netSystem()->IsClient(u"PC3"));
  // The statuses reach the server callback through the message pump, unlike those of a server
  // switch, so the test has to pump until both are there.
  ASSERT_TRUE(PumpUntil([&] { return module.reached().size() >= 2; }));
  std::string statuses;
  for (const Reached& r : module.reached()) statuses += std::string(1, r.role) + std::to_string(r.dwStatus) + " ";
  EXPECT_EQ(statuses, "s13 s1 ");
}

TEST_F(NetSystem, AClosingServerTellsItsClientsOnlyWhenItHasSome) {
  JoinAsServer();
  StopSupervision();
  // Counts the records of sub-kind 3 sent to "C"; other destinations and other kinds of object are
  // left out.
  const auto closings = [&] {
    int n = 0;
    for (const NetSrvSent& s : record.Sent())
      if (auto pObject = ObjectOf(s.data); s.ziel == u"C")
        if (auto* p = dynamic_cast<QV_CSystemDaten*>(pObject.get()); p && p->m_dwSubKind == 3) ++n;
    return n;
  };
  EXPECT_TRUE(netSystem()->Server_SendeAllClientServerClosed(0));
  // Leaves time for a message sent by mistake to be recorded, since a count taken at once could be
  // 0 either way.
  Sleep(50);
  EXPECT_EQ(closings(), 0);
  netSystem()->AddClient(new CNetClient(u"PC3", 30000));
  const DWORD dwStart = GetTickCount();
  EXPECT_TRUE(netSystem()->Server_SendeAllClientServerClosed(0));
  // With a client on the list the call itself lasts at least a second, so a caller must expect to
  // be held up by it.
  EXPECT_GE(GetTickCount() - dwStart, 1000u);
  EXPECT_TRUE(WaitFor([&] { return closings() == 1; }));
}
