// The exchanges between a server and its clients: check-in, refusal and log-off with their
// statuses and the client list; the client's side of the answer; the standby's hand-back to
// the dominant server; connection losses; a server stop with its count-down notice; project
// updates and the pending reload.
#include <gtest/gtest.h>

#include "../../Projekt/tests/TestMainWindow.h"
#include "NetzTesting.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Netz/DateiStatus.h"
#include "vynor/Netz/SNTPClient.h"

using namespace netz_test;

namespace {

// The timed notices that reached the main frame: text and seconds.
std::vector<std::pair<CString, DWORD>>& Notices() {
  // The frame's callback is a plain function without an object, so what it records lives here for
  // the whole run. A test has to clear it before it counts.
  static std::vector<std::pair<CString, DWORD>> notices;
  return notices;
}

// The reload requests that reached the main frame: flag and project name.
std::vector<std::pair<WPARAM, CString>>& ReloadRequests() {
  static std::vector<std::pair<WPARAM, CString>> requests;
  return requests;
}

// The main frame of the test: its timed notices and reload requests are recorded instead of
// shown and run.
class RecordingFrame : public projekt_test::TestMainFrame {
 public:
  explicit RecordingFrame(CWinApp& app) : TestMainFrame(app, {WM_MAINFRM_WAIT, WM_MAINFRM_RELOAD_REQUEST}, &Record) {}

 private:
  static void Record(UINT nMessage, WPARAM wParam, LPARAM lParam) {
    // The frame is set up for two messages, so whatever is not a wait notice is taken as a reload
    // request. A third message would need a branch of its own, because lParam is cast by this
    // choice.
    if (nMessage == WM_MAINFRM_WAIT) {
      // The message carries a heap object that its receiver has to delete. The pointer takes it
      // over here, and so does the one for the name below.
      std::unique_ptr<CMainFrameWait> pNotice(reinterpret_cast<CMainFrameWait*>(lParam));
      Notices().emplace_back(pNotice->strTitleFormat, pNotice->dwDuration);
    } else {
      std::unique_ptr<CString> pName(reinterpret_cast<CString*>(lParam));
      ReloadRequests().emplace_back(wParam, *pName);
    }
  }
};

// The tests call the server's and the client's handlers directly with records they build, and read
// the replies from the record of sent messages. What the project's modules are told is collected
// by a ModuleRecord. Either side can so be tested without a real partner.
class NetLifeMsg : public NetzTest {
 protected:
  void Quiet() {
    // Stops the supervision, which could otherwise change the connection state during a test.
    QV_CNetStatus begin(Status_SbToServer_Beginn);
    QV_CNetSystem::Net_System_Status_SB(netSystem(), begin);
  }
  void ServerReady() {
    JoinAsServer();
    Quiet();
    // A server whose modules are not online refuses check-ins, so tests of accepted ones need this
    // step.
    m_pProjekt->SetAllServerModulesOnline(TRUE);
  }
  static std::unique_ptr<QV_CSystemDaten> Request(DWORD dwType, DWORD dwSubKind, LPCWSTR pszSender, DWORD dwParam2 = 0) {
    // Type and sub kind together choose the exchange: 0 with 2 checks in or accepts, 0 with 3 logs
    // off, 3 is a project update, 4 the dominant switch and 5 a closed connection. The meaning of
    // dwParam2 depends on these: in a check-in 1 marks a standby, in the server's answer the high
    // word holds the version.
    auto pRequest = std::make_unique<QV_CSystemDaten>(dwType, 30000);
    pRequest->m_dwSubKind = dwSubKind;
    pRequest->m_dwParam2 = dwParam2;
    pRequest->m_strSender = pszSender;
    return pRequest;
  }
  // The records sent to the destination on the module, in order.
  std::vector<std::unique_ptr<QV_CSystemDaten>> SentTo(const std::u16string& ziel, DWORD dwModule) {
    // Destinations are computer names, or S for the server and C for the clients. The record is
    // decoded anew on each call, so the result holds everything sent since the last reset.
    std::vector<std::unique_ptr<QV_CSystemDaten>> records;
    for (const NetSrvSent& s : record.Sent()) {
      if (s.ziel != ziel || s.dwType != dwModule) continue;
      std::unique_ptr<CObject> pObject = ObjectOf(s.data);
      if (auto* pRecord = dynamic_cast<QV_CSystemDaten*>(pObject.get())) {
        // Released before the vector takes the same object over, so that it has one owner.
        pObject.release();
        records.emplace_back(pRecord);
      }
    }
    return records;
  }
  std::string Statuses(ModuleRecord& module) {
    std::string text;
    // Gives each status as role letter and number with a space after it, such as "s19 s10 ". One
    // comparison thus checks the statuses, their order and that no others came.
    for (const Reached& r : module.reached()) text += std::string(1, r.role) + std::to_string(r.dwStatus) + " ";
    return text;
  }
};

TEST_F(NetLifeMsg, ACheckInIsAnsweredWithTheVersionAndASecondOnlyRefreshes) {
  ServerReady();
  m_pProjekt->SetVersion(6500);
  ErrorLog log;
  // The same client checks in twice without logging off. Both messages must be answered, but only
  // the first enters a new client.
  for (int i = 0; i < 2; ++i) netSystem()->Server_LifeMsg(Request(0, 2, u"PC5").get());
  ASSERT_TRUE(WaitFor([&] { return SentTo(u"PC5", NETMODULE_SYSTEM_QUEUE).size() == 2; }));
  for (const auto& pReply : SentTo(u"PC5", NETMODULE_SYSTEM_QUEUE)) {
    EXPECT_EQ(pReply->m_dwRequestType, 0u);
    EXPECT_EQ(pReply->m_dwSubKind, 2u);
    // The version travels in the high word, and the low word is zero here.
    EXPECT_EQ(pReply->m_dwParam2, 6500u << 16);
    EXPECT_EQ(pReply->m_wReload, 0);
  }
  EXPECT_TRUE(netSystem()->IsClient(u"PC5"));
  // One line for two check-ins shows that the second found the client already entered.
  EXPECT_EQ(log.Count("SysMod Server Project:Demo new client PC5!"), 1);
}

TEST_F(NetLifeMsg, CheckInsAndCheckOutsAreEnteredAsSystemEvents) {
  ServerReady();
  // Off the main thread the events wait for the main thread's drain.
  std::thread receive([&] {
    netSystem()->Server_LifeMsg(Request(0, 2, u"PC5").get());
    netSystem()->Server_LifeMsg(Request(0, 2, u"PC5").get());
    netSystem()->Server_LifeMsg(Request(0, 2, u"PC7", 1).get());
    netSystem()->Server_LifeMsg(Request(0, 3, u"PC5").get());
    netSystem()->Server_LifeMsg(Request(0, 3, u"PC7").get());
  });
  receive.join();
  std::vector<CString> texts;
  // Taking an event passes its ownership to the caller, and a null pointer ends the loop.
  while (CObject* pEvent = m_pProjekt->TakePendingSystemEvent()) {
    std::unique_ptr<CObject> owned(pEvent);
    if (auto* pCel = dynamic_cast<CCelSystem*>(pEvent)) texts.push_back(pCel->m_strText);
  }
  // Five messages give four events, since the second check-in of PC5 adds none. The log-off of PC7
  // does not say that it is a standby; the server knows it from the check-in.
  EXPECT_EQ(texts, (std::vector<CString>{u"@Client@ 'PC5' @checked in.", u"@Standby@ 'PC7' @checked in.",
                                         u"@Client@ 'PC5' @checked out.", u"@Standby@ 'PC7' @checked out."}));
}

TEST_F(NetLifeMsg, TheServersOwnLifeMessageGetsNoReplyAfterAPause) {
  ServerReady();
  // The pause is made inside the call, so it can be measured around it. Only a lower bound is
  // checked, which a slow machine cannot break.
  const DWORD dwStart = GetTickCount();
  netSystem()->Server_LifeMsg(Request(0, 2, OwnHost()).get());
  EXPECT_GE(GetTickCount() - dwStart, 200u);
  // Gives a reply sent by mistake time to reach the record.
  Sleep(50);
  EXPECT_TRUE(SentTo(std::u16string(OwnHost().GetString()), NETMODULE_SYSTEM_QUEUE).empty());
  EXPECT_EQ(netSystem()->GetClientCount(), 0);
}

TEST_F(NetLifeMsg, AServerWhoseModulesAreNotOnlineRefusesWithSubKind1) {
  JoinAsServer();
  Quiet();
  // This is the only difference from an accepted check-in, so the refusal comes from the state of
  // the modules.
  m_pProjekt->SetAllServerModulesOnline(FALSE);
  netSystem()->Server_LifeMsg(Request(0, 2, u"PC5").get());
  ASSERT_TRUE(WaitFor([&] { return SentTo(u"PC5", NETMODULE_SYSTEM_QUEUE).size() == 1; }));
  EXPECT_EQ(SentTo(u"PC5", NETMODULE_SYSTEM_QUEUE)[0]->m_dwSubKind, 1u);
  // A refused computer is not entered in the client list and has to check in again.
  EXPECT_FALSE(netSystem()->IsClient(u"PC5"));
}

TEST_F(NetLifeMsg, TheClientListSeparatesNamesWithCommas) {
  ServerReady();
  CString empty;
  netSystem()->GetClientList(empty);
  EXPECT_EQ(empty, CString());
  for (LPCWSTR pszName : {u"PC1", u"PC2", u"PC3"}) netSystem()->Server_LifeMsg(Request(0, 2, pszName).get());
  CString list;
  netSystem()->GetClientList(list);
  // Three names of three characters and two commas make 9 + 2 = 11.
  EXPECT_EQ(list.GetLength(), 11);
  EXPECT_EQ(std::count(list.GetString(), list.GetString() + list.GetLength(), u','), 2);
  // The commas stand between the names and not after each, so the last character belongs to a
  // name.
  EXPECT_NE(list[list.GetLength() - 1], u',');
  EXPECT_EQ(netSystem()->GetClientCount(), 3);
}

TEST_F(NetLifeMsg, AStandbyChecksInAsTheStandbyHostAndItsLogOffRaises19Before10) {
  ServerReady();
  ModuleRecord module;
  ASSERT_TRUE(m_pProjekt->RegisterNetModule(module.Make(4, TRUE)));
  // The last argument marks the computer as a standby, and with that its name is stored as the
  // standby host.
  netSystem()->Server_LifeMsg(Request(0, 2, u"PC7", 1).get());
  EXPECT_EQ(netSystem()->GetSbHostName(), CString(u"PC7"));
  EXPECT_EQ(netSystem()->GetConnectionStatus(), QV_CNetSystem::kStandbyCheckedIn);
  // A check-in with 0 adds an ordinary client, whose log-off must not be taken for the loss of the
  // standby.
  netSystem()->Server_LifeMsg(Request(0, 2, u"PC8", 0).get());
  // PC7 raises the standby's status before the client's, PC8 the client's alone. PC9 never checked
  // in, so its log-off raises nothing.
  const struct {
    LPCWSTR pszName;
    const char* statuses;
  } cases[] = {{u"PC7", "s19 s10 "}, {u"PC8", "s10 "}, {u"PC9", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statuses);
    module.clear();
    netSystem()->Server_LifeMsg(Request(0, 3, c.pszName).get());
    EXPECT_FALSE(netSystem()->IsClient(c.pszName));
    // For PC9 the expected text is empty and would match at once. The pause lets a status raised
    // by mistake arrive before the comparison.
    Sleep(20);
    ASSERT_TRUE(PumpUntil([&] { return Statuses(module) == c.statuses; })) << Statuses(module);
  }
  EXPECT_EQ(netSystem()->GetSbHostName(), CString());
}

TEST_F(NetLifeMsg, ALifeMessageWithATimeRequestGetsTheAnswerAtTheHeadOfTheReply) {
  ServerReady();
  auto pRequest = Request(0, 2, u"PC5");
  auto* pTime = new CSNTPClient;
  pTime->InitRequest();
  // The send time is read before the request is handed over, so that it can be compared with what
  // the answer returns.
  const CNtpTime sent = pTime->GetTime(CSNTPClient::kTransmit);
  pRequest->m_objects.AddHead(pTime);
  netSystem()->Server_LifeMsg(pRequest.get());
  ASSERT_TRUE(WaitFor([&] { return SentTo(u"PC5", NETMODULE_SYSTEM_QUEUE).size() == 1; }));
  const auto replies = SentTo(u"PC5", NETMODULE_SYSTEM_QUEUE);
  auto* pAnswer = dynamic_cast<CSNTPClient*>(replies[0]->m_objects.GetHead());
  ASSERT_NE(pAnswer, nullptr);
  EXPECT_EQ(pAnswer->GetPacket()[0], 27);
  // The answer returns the request's transmit time as its originate time. By this a client can
  // match the answer to its request and work out the delay.
  EXPECT_EQ(pAnswer->GetTime(CSNTPClient::kOriginate), sent);
  // The server stamps the arrival first and the departure last. Equal times are allowed, because
  // both can fall within one tick of the clock.
  EXPECT_GE(pAnswer->GetTime(CSNTPClient::kTransmit).GetValue(), pAnswer->GetTime(CSNTPClient::kReceive).GetValue());
}

TEST_F(NetLifeMsg, TheFirstAnswerOfAServerBringsTheClientOnlineWithItsVersion) {
  JoinAsClient();
  Quiet();
  ErrorLog log;
  // Sub kind 1 is the refusal of a server whose modules are not all online. The client logs it and
  // stays offline.
  netSystem()->Client_LifeMsg(Request(0, 1, u"SRVA").get());
  EXPECT_TRUE(log.Has("SysMod Client Project:'Demo' not all Servermodules are Online switch Server!"));
  EXPECT_FALSE(netSystem()->IsOnline());
  // The version 6400 is shifted into the high word, the form in which a server sends it, and
  // arrives in the project as 6400.
  netSystem()->Client_LifeMsg(Request(0, 2, u"SRVA", 6400u << 16).get());
  EXPECT_EQ(netSystem()->GetState(), QV_CNetSystem::kOnline);
  EXPECT_EQ(netSystem()->GetServerHostName(), CString(u"SRVA"));
  EXPECT_EQ(m_pProjekt->GetVersion(), 6400);
  EXPECT_TRUE(m_pProjekt->IsServerOnline());
  EXPECT_TRUE(netSystem()->GetServerRecord().IsAlive());
  EXPECT_TRUE(log.Has("SysMod Info Server:'SRVA' is Online Project:Demo!"));
}

// After its server is lost the client hears from the standby that took over; the standby's
// reload announcement may come before its first accepted answer. Either order brings the
// client online with the new server, and the end of the client's reload tells its modules
// that the server is valid again.
TEST_F(NetLifeMsg, AfterAServerLossTheNewServersFirstMessageBringsTheClientOnlineAgain) {
  // Each pass builds its own project, so the second order does not start with what the first left
  // behind.
  for (bool bAnnouncementFirst : {true, false}) {
    SCOPED_TRACE(bAnnouncementFirst ? "announcement first" : "answer first");
    JoinAsClient();
    Quiet();
    ModuleRecord module;
    ASSERT_TRUE(m_pProjekt->RegisterNetModule(module.Make(4, TRUE)));
    netSystem()->Client_LifeMsg(Request(0, 2, u"SRVA").get());
    netSystem()->OnServerModulesOnline();
    // The first connection must have raised its status before the loss is played, or the second
    // one could not be told apart from it.
    ASSERT_EQ(Statuses(module), "c2 ");
    // The state the supervision leaves when the server falls silent.
    netSystem()->SetState(QV_CNetSystem::kServerSilent);
    module.clear();
    ErrorLog log;
    // The new server first refuses because its modules are not ready yet. This must not count as
    // the answer that brings the client online.
    netSystem()->Client_LifeMsg(Request(0, 1, u"SRVB").get());
    const auto pAnnouncement = Request(3, 1, u"SRVB");
    const auto pAnswer = Request(0, 2, u"SRVB");
    if (bAnnouncementFirst) netSystem()->Client_UpdateProjekt(pAnnouncement.get());
    netSystem()->Client_LifeMsg(pAnswer.get());
    if (!bAnnouncementFirst) netSystem()->Client_UpdateProjekt(pAnnouncement.get());
    netSystem()->OnServerModulesOnline();
    // The record was cleared after the loss, so this is a second status 2. It comes exactly once
    // in either order, although both the answer and the announcement arrived.
    EXPECT_EQ(Statuses(module), "c2 ");
    EXPECT_EQ(netSystem()->GetState(), QV_CNetSystem::kOnline);
    EXPECT_EQ(netSystem()->GetServerHostName(), CString(u"SRVB"));
    // The client takes the new server over once, however the two messages are ordered.
    EXPECT_EQ(log.Count("SysMod Info Server:'SRVB' is Online Project:Demo!"), 1);
    m_pProjekt.reset();
  }
}

TEST_F(NetLifeMsg, ASecondStepBackInOneCycleChangesNothing) {
  ServerReady();
  // Sub kind 6 with 0 asks this server to step back. The message is repeated before the first
  // switch has been carried through.
  for (int i = 0; i < 2; ++i) netSystem()->Server_LifeMsg(Request(0, 6, u"SRVB", 0).get());
  Pump();
  int nSwitches = 0;
  // A message of sub kind 4 to C tells the clients to switch. The comparison adds one for each, so
  // a second switch would give 2.
  for (const auto& p : SentTo(u"C", NETMODULE_SYSTEM)) nSwitches += p->m_dwSubKind == 4;
  EXPECT_EQ(nSwitches, 1);
}

TEST_F(NetLifeMsg, AStandbyOfferIsConfirmedOnlyByAServerWithItsModulesOnline) {
  for (BOOL bOnline : {FALSE, TRUE}) {
    // Without the reset the check would also see what an earlier pass sent.
    record.Reset();
    JoinAsServer();
    Quiet();
    m_pProjekt->SetAllServerModulesOnline(bOnline);
    netSystem()->Server_LifeMsg(Request(0, 5, u"SRVB").get());
    // For the server that is not ready the expected number is zero, so the pause gives a wrong
    // confirmation time to go out.
    Sleep(50);
    const auto sent = SentTo(u"SRVB", NETMODULE_SYSTEM);
    ASSERT_EQ(sent.size(), bOnline ? 1u : 0u);
    if (bOnline) {
      EXPECT_EQ(sent[0]->m_dwSubKind, 6u);
      // Sub kind 6 serves two purposes: with 1 it confirms the offer, with 0 it asks the other
      // server to step back.
      EXPECT_EQ(sent[0]->m_dwParam2, 1u);
    }
    m_pProjekt.reset();
  }
}

TEST_F(NetLifeMsg, AStandbyComparesItsOnlineDataAfterTheFirstConnectionAndTellsTheServer) {
  JoinAsStandby();
  Quiet();
  ModuleRecord module;
  // The module has to be registered before the connection comes up, or it would miss the first
  // statuses.
  ASSERT_TRUE(m_pProjekt->RegisterNetModule(module.Make(4, TRUE)));
  netSystem()->Client_LifeMsg(Request(0, 2, u"SRVA").get());
  ASSERT_TRUE(netSystem()->IsOnline());
  netSystem()->OnServerModulesOnline();
  // The module first hears as a client that the server is valid, then in the standby role the same
  // status followed by the steps of the comparison.
  EXPECT_EQ(Statuses(module), "c2 b2 b11 b9 b12 ");
  EXPECT_EQ(netSystem()->GetConnectionStatus(), QV_CNetSystem::kStandbyRunning);
  ASSERT_TRUE(WaitFor([&] {
    int n = 0;
    // Each notice to the server's project module adds one. The wait ends when both the begin and
    // the end of the comparison have been sent.
    for (const NetSrvSent& s : record.Sent()) n += s.ziel == u"S" && s.dwType == NETMODULE_PROJEKT;
    return n == 2;
  }));
  std::vector<INT> begins;
  for (const NetSrvSent& s : record.Sent()) {
    if (s.ziel != u"S" || s.dwType != NETMODULE_PROJEKT) continue;
    std::unique_ptr<CObject> pObject = ObjectOf(s.data);
    auto* pNotice = dynamic_cast<QV_CDateiAbgleich*>(pObject.get());
    ASSERT_NE(pNotice, nullptr);
    EXPECT_EQ(s.cPrio, 2);
    begins.push_back(pNotice->GetBegin());
  }
  // The first notice announces the begin with 1, the second the end with 0. Swapped, they would
  // leave the server believing that the comparison still runs.
  EXPECT_EQ(begins, (std::vector<INT>{1, 0}));
  // A later reload's end raises no second Status_Valid; a standby that is not the dominant
  // server does not ask the server to step back.
  module.clear();
  netSystem()->OnServerModulesOnline();
  EXPECT_EQ(Statuses(module), "b11 b9 b12 ");
  EXPECT_FALSE(netSystem()->IsSwitchUnderWay());
}

TEST_F(NetLifeMsg, TheDominantStandbyAsksTheServerToStepBack) {
  // The names given here make this computer the standby and at the same time the dominant server.
  // Both are asserted below, since the request to step back depends on the two together.
  Join(u"", u"SRVB");
  Quiet();
  ASSERT_TRUE(connection()->IsStandbyServer());
  ASSERT_TRUE(connection()->IsDominant());
  netSystem()->SetState(QV_CNetSystem::kOnline);
  // The result 1 goes along with a switch that is now under way. The ordinary standby above ends
  // its comparison without one.
  EXPECT_EQ(netSystem()->SB_OnlinedataCompare(0), 1);
  EXPECT_TRUE(netSystem()->IsSwitchUnderWay());
  const auto sent = SentTo(u"S", NETMODULE_SYSTEM);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]->m_dwSubKind, 6u);
  // The value 0 makes this the request to step back, the same message that a server receives in
  // ASecondStepBackInOneCycleChangesNothing.
  EXPECT_EQ(sent[0]->m_dwParam2, 0u);
}

TEST_F(NetLifeMsg, AServerDownSkipsTheClientsWaitOnAStandby) {
  JoinAsStandby();
  Quiet();
  netSystem()->Client_LifeMsg(Request(0, 2, u"SRVA").get());
  const DWORD dwStart = GetTickCount();
  netSystem()->Client_LifeMsg(Request(0, 3, u"SRVA", 0).get());
  // The bound is generous for a slow machine and still fails if the handler sits out a long wait.
  EXPECT_LT(GetTickCount() - dwStart, 5000u);
  // The standby goes straight into the switch, and the server counts as neither online nor alive
  // from here on.
  EXPECT_EQ(netSystem()->GetState(), QV_CNetSystem::kSwitching);
  EXPECT_FALSE(m_pProjekt->IsServerOnline());
  EXPECT_FALSE(netSystem()->GetServerRecord().IsAlive());
}

TEST_F(NetLifeMsg, AConnectionLossReachesAClientOnlyWhileItIsOnline) {
  JoinAsClient();
  Quiet();
  // State 1 comes last and is the one in which the closed connection takes effect. In the other
  // four the message must leave the server record alone.
  for (DWORD dwState : {0u, 3u, 4u, 5u, 1u}) {
    SCOPED_TRACE(dwState);
    // The record has to be alive before each message, or its expiry would prove nothing.
    netSystem()->GetServerRecord().Refresh();
    netSystem()->SetState(dwState);
    netSystem()->Client_ConnectionClosed(Request(5, 1, u"").get());
    EXPECT_EQ(netSystem()->GetServerRecord().IsAlive(), dwState != 1 ? TRUE : FALSE);
  }
}

TEST_F(NetLifeMsg, AServerRemovesTheClientWhoseConnectionClosed) {
  ServerReady();
  netSystem()->Server_LifeMsg(Request(0, 2, u"PC5").get());
  // PC6 is not a client. Its closed connection must not cost PC5 its place, so the removal goes by
  // the sender's name.
  netSystem()->Server_ConnectionClosed(Request(5, 1, u"PC6").get());
  EXPECT_TRUE(netSystem()->IsClient(u"PC5"));
  netSystem()->Server_ConnectionClosed(Request(5, 1, u"PC5").get());
  EXPECT_FALSE(netSystem()->IsClient(u"PC5"));
}

TEST_F(NetLifeMsg, TheDominantSwitchsAcknowledgements) {
  ServerReady();
  // The sender is entered as the standby first, and this is what earns it the acknowledgement. PC9
  // sends the same message below without having checked in and gets none.
  netSystem()->Server_LifeMsg(Request(0, 2, u"SRVB", 1).get());
  netSystem()->Server_SwitchDominant(Request(4, 1, u"SRVB").get());
  netSystem()->Server_SwitchDominant(Request(4, 1, u"PC9").get());
  ASSERT_TRUE(WaitFor([&] { return SentTo(u"SRVB", NETMODULE_SYSTEM).size() == 1; }));
  EXPECT_EQ(SentTo(u"SRVB", NETMODULE_SYSTEM)[0]->m_dwRequestType, 4u);
  EXPECT_EQ(SentTo(u"SRVB", NETMODULE_SYSTEM)[0]->m_dwSubKind, 1u);
  EXPECT_TRUE(SentTo(u"PC9", NETMODULE_SYSTEM).empty());
  // The server project goes first, because the second half plays the client under the same project
  // name.
  m_pProjekt.reset();

  // A client ignores acknowledgement 1; acknowledgement 2 swaps its server names.
  record.Reset();
  // The names are written before the project is created, so the client starts with SRVA as its
  // first server.
  root.write("Demo/RT/FILES/vynor/system/project.ini", "[NETZ]\r\nSERVER1=SRVA\r\nSERVER2=SRVB\r\n");
  JoinAsClient();
  Quiet();
  netSystem()->Client_SwitchDominant(Request(4, 1, u"SRVA").get());
  Sleep(50);
  EXPECT_TRUE(SentTo(u"S", NETMODULE_SYSTEM).empty());
  // Acknowledgement 2 exchanges the two entries: SERVER1 changes from SRVA to SRVB, which is read
  // back from the project's settings.
  netSystem()->Client_SwitchDominant(Request(4, 2, u"SRVA").get());
  CString server1;
  m_pProjekt->GetProfileString(server1, u"NETZ", u"SERVER1", u"", FALSE);
  EXPECT_EQ(server1, CString(u"SRVB"));
}

TEST_F(NetLifeMsg, AnUpdateWithoutReloadRaisesStatus4AndShowsNothing) {
  JoinAsClient();
  Quiet();
  // The server record starts expired: the supervision's first pass, which begins at once,
  // finds the server silent if it comes before Quiet stops the supervision, as on a slow
  // machine. The test sets the state it starts from.
  netSystem()->SetState(QV_CNetSystem::kNoServerYet);
  ModuleRecord module;
  ASSERT_TRUE(m_pProjekt->RegisterNetModule(module.Make(4, TRUE)));
  // Without the reload flag the modules get status 4. The same message with the flag set gives
  // status 3 further down.
  netSystem()->Client_UpdateProjekt(Request(3, 0, u"SRVA").get());
  EXPECT_EQ(Statuses(module), "c4 ");
  auto pReload = Request(3, 0, u"SRVA");
  pReload->m_wReload = 1;
  module.clear();
  netSystem()->Client_UpdateProjekt(pReload.get());
  EXPECT_EQ(Statuses(module), "c3 ");
  auto pReloading = Request(3, 2, u"SRVA");
  // Sub kind 2 without the flag must leave the state as it was. With the flag the same record
  // moves the client to the state of a reloading server.
  netSystem()->Client_UpdateProjekt(pReloading.get());
  EXPECT_EQ(netSystem()->GetState(), QV_CNetSystem::kNoServerYet);
  pReloading->m_wReload = 1;
  netSystem()->Client_UpdateProjekt(pReloading.get());
  EXPECT_EQ(netSystem()->GetState(), QV_CNetSystem::kServerReloading);
}

TEST_F(NetLifeMsg, AReloadWaitsUntilTheProjectIsReadyAndTheNextCycleStartsIt) {
  CWinApp app{u"reload"};
  // The frame has to exist before the reload is asked for, since the request is a message to the
  // main frame.
  RecordingFrame frame(app);
  ReloadRequests().clear();
  JoinAsClient();
  Quiet();
  ErrorLog log;
  // No reload is pending yet, so the check must do nothing. This also keeps the log line free for
  // the real case below.
  netSystem()->Client_Nachladenpruefen(0, 1);
  EXPECT_FALSE(log.Has("SysMod additonal Reload activated Project:Demo!"));
  // With the modules offline the project is not ready, so the update is kept as pending instead of
  // being started.
  m_pProjekt->SetAllServerModulesOnline(FALSE);
  auto pNow = Request(3, 1, u"SRVA");
  pNow->m_wReload = 1;
  netSystem()->Client_UpdateProjekt(pNow.get());
  EXPECT_EQ(netSystem()->GetState(), QV_CNetSystem::kOnline);
  EXPECT_TRUE(netSystem()->IsReloadPending());
  EXPECT_FALSE(log.Has("SysMod Reload activated Project:Demo!"));
  m_pProjekt->SetAllServerModulesOnline(TRUE);
  // The same call as before now finds a pending reload and a ready project. It starts the reload
  // and clears the mark, so that the next cycle does not start it again.
  netSystem()->Client_Nachladenpruefen(0, 1);
  EXPECT_FALSE(netSystem()->IsReloadPending());
  EXPECT_TRUE(log.Has("SysMod additonal Reload activated Project:Demo!"));
  // The request reaches the main frame with the stored reload flag and the project's name.
  Pump();
  EXPECT_EQ(ReloadRequests(), (std::vector<std::pair<WPARAM, CString>>{{1, CString(u"Demo")}}));
  // The project belongs to the fixture and would outlive the app and the frame, which are local to
  // this test. It is therefore dropped before they go.
  m_pProjekt.reset();
}

TEST_F(NetLifeMsg, AServerStopWithNoticeShowsTheCountDownOnlyWithAppCloseBox) {
  CWinApp app{u"closebox"};
  RecordingFrame frame(app);
  // A missing entry counts like 0, so the box has to be switched on explicitly.
  const struct {
    const char* settings;
    bool bShown;
  } cases[] = {{"", false}, {"[NETZ]\r\nAPP_CLOSE_BOX=0\r\n", false}, {"[NETZ]\r\nAPP_CLOSE_BOX=1\r\n", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.settings);
    // The settings are written before the projects are created. The timeout of 20 is the same in
    // each case, so only APP_CLOSE_BOX decides whether a notice is shown.
    root.write("Demo/RT/FILES/vynor/system/project.ini", std::string(c.settings) + "[TOKEN]\r\nQUESTION_TIMEOUT=20\r\n");
    Notices().clear();
    m_pProjekt.reset();
    JoinAsClient();
    Quiet();
    // The client's half: the server logs off, and the last argument 1 says that it stops with
    // notice.
    netSystem()->Client_LifeMsg(Request(0, 3, u"SRVA", 1).get());
    Pump();
    m_pProjekt.reset();
    JoinAsServer();
    Quiet();
    // The server's half: one client is entered by hand, so there is someone to be told of the
    // stop.
    netSystem()->AddClient(new CNetClient(u"PC5", 30000));
    EXPECT_TRUE(netSystem()->Server_SendeAllClientServerClosed(1));
    // One notice comes from the client's half and one from the server's, in this order, because
    // both record into the same list.
    ASSERT_EQ(Notices().size(), c.bShown ? 2u : 0u);
    if (!c.bShown) continue;
    EXPECT_EQ(Notices()[0].first, CString(u"Server of project 'Demo' will stop in %s !"));
    EXPECT_EQ(Notices()[0].second, 20u);
    // The server stops ten seconds after its clients' count-down.
    EXPECT_EQ(Notices()[1].first, CString(u"Server will stop in %s !"));
    // The timeout of 20 seconds and the ten added for the server make 30.
    EXPECT_EQ(Notices()[1].second, 30u);
  }
  // Dropped here for the same reason as in the reload test: the app and the frame end with this
  // function, the fixture's project later.
  m_pProjekt.reset();
}

}  // namespace
