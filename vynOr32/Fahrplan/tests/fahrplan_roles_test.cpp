// Server, standby and client storages through their real message handlers: fetching, saving a
// change set (stored by the server, forwarded to the standby), user-event triggers, the
// notifications, the standby's takeover and a server that does not answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "FahrplanTesting.h"
#include "FpmStations.h"
#include "ProjektTesting.h"
#include "platform/kernel_time.h"
#include "qvtools/QV_Host.h"
#include "vynor/App/VynorApp.h"
#include "vynor/Fahrplan/DizLight.h"
#include "vynor/Fahrplan/DizTreeItem.h"
#include "vynor/Fahrplan/FahrplanWnd.h"
#include "vynor/Fahrplan/FpmTreeItems.h"
#include "vynor/Fahrplan/FPUserEvent.h"
#include "vynor/Fahrplan/FpmNetStorage.h"
#include "vynor/Fahrplan/FpmQueryName.h"
#include "vynor/Fahrplan/ListenOb.h"
#include "vynor/Fahrplan/TimeModel.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Users/UserListe.h"
#include "vynor/vynFunctions/FktDiz.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktScript.h"

namespace {

using fahrplan_test::FpmStations;
using fahrplan_test::Lay;

// A server with the group "Line" (schedule "Lamp") and the user event "Go", a standby holding
// the same data, and a client.
class FpmRoles : public testing::Test {
 protected:
  void SetUp() override {
    for (CFpmStorage* pStorage : {m_pServer.get(), static_cast<CFpmStorage*>(m_pStandby.get())}) {
      pStorage->CreateCollections();
      pStorage->RegisterNetModule();
      auto* pGroup = new CTechGroup(pStorage->GetProjekt());
      pGroup->SetName(u"Line");
      auto* pLamp = new CFahrplan(pStorage->GetProjekt(), u"Line");
      pLamp->SetName(u"Lamp", FALSE);
      pGroup->AddFahrplan(pLamp, CString());
      pGroup->SetGuid(kLineGuid);
      pStorage->GetTechGroups()->AddTail(pGroup);
      auto* pEvent = new CFPUserEvent(pStorage->GetProjekt());
      pEvent->SetName(u"Go");
      pEvent->LinkSchedule(u"Line.Lamp");
      pStorage->GetUserEvents()->AddWithNewNumber(pEvent, TRUE);
      m_wGo = pEvent->GetEventId();
    }
    m_pClient->Init();
  }

  // The client's copy of "Line" for change, with the group value, marked changed.
  void ChangeLineOnClient(int nValue) {
    CTechGroup* pCopy = m_pClient->GetTechGroup(u"Line", TRUE);
    ASSERT_NE(pCopy, nullptr);
    pCopy->GroupValue = nValue;
    m_pClient->MarkTechGroupChanged(pCopy);
  }

  static constexpr GUID kLineGuid = {0xAABBCCDD, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};

  FpmStations m_net;
  FpmStations::Station& m_s = m_net.Add(u"S", PROJEKT_ROLE_SERVER);
  FpmStations::Station& m_b = m_net.Add(u"B", PROJEKT_ROLE_STANDBY);
  FpmStations::Station& m_c = m_net.Add(u"C", PROJEKT_ROLE_CLIENT);
  std::unique_ptr<CFpmStorage> m_pServer = std::make_unique<CFpmStorage>(m_s.projekt.get(), TRUE);
  std::unique_ptr<CFpmSbStorage> m_pStandby = std::make_unique<CFpmSbStorage>(m_b.projekt.get(), TRUE);
  std::unique_ptr<CFpmCliStorage> m_pClient = std::make_unique<CFpmCliStorage>(m_c.projekt.get(), TRUE);
  WORD m_wGo = 0;
};

TEST_F(FpmRoles, AClientFetchesAGroupOnceAndItsNamesWithItsOwnChanges) {
  CTechGroup* pGroup = m_pClient->GetTechGroup(u"Line", FALSE);
  ASSERT_NE(pGroup, nullptr);
  EXPECT_EQ(pGroup->GetGuid(), kLineGuid);
  EXPECT_NE(pGroup->FindFahrplan(u"Lamp"), nullptr);
  const int nAsked = m_s.nReceived;
  EXPECT_EQ(m_pClient->GetTechGroup(u"Line", FALSE), pGroup);
  EXPECT_EQ(m_s.nReceived, nAsked) << "a cached group is not asked for again";

  ASSERT_TRUE(m_pClient->RenameTechGroup(u"Line", u"Press"));
  auto* pNew = new CTechGroup(m_c.projekt.get());
  pNew->SetName(u"Added");
  ASSERT_TRUE(m_pClient->AddTechGroup(pNew));
  CObList items;
  ASSERT_TRUE(m_pClient->QueryGroupNames(items, nullptr, FALSE));
  std::vector<CString> names;
  while (!items.IsEmpty()) {
    std::unique_ptr<QV_CDizTreeItem> pItem(static_cast<QV_CDizTreeItem*>(items.RemoveHead()));
    names.push_back(pItem->GetName());
  }
  EXPECT_EQ(names, (std::vector<CString>{u"Press", u"Added"}));

  CQueryNameMap events;
  ASSERT_TRUE(m_pClient->QueryUserEventNames(events, nullptr, FALSE));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events.begin()->second.Name, CString(u"Go"));
  EXPECT_NE(m_pClient->GetSettings(FALSE), nullptr);
  EXPECT_EQ(m_pClient->NextChangeNumber(), 0x8001u);
}

TEST_F(FpmRoles, AClientsSaveIsStoredByTheServerAndTheStandbyAndAnswered) {
  ASSERT_NO_FATAL_FAILURE(ChangeLineOnClient(42));

  EXPECT_EQ(m_pClient->CommitChanges(TRUE), TRUE);
  EXPECT_EQ(m_pServer->GetTechGroup(u"Line", FALSE)->GroupValue, 42);
  EXPECT_TRUE(std::filesystem::exists(m_net.FileOf(m_s, "fpm.cmp")));
  EXPECT_EQ(m_pStandby->GetQueuedCount(), 0);
  EXPECT_EQ(m_pStandby->CFpmStorage::GetTechGroup(u"Line", FALSE)->GroupValue, 42);
  EXPECT_TRUE(std::filesystem::exists(m_net.FileOf(m_b, "fpm.cmp")));
  EXPECT_FALSE(m_pClient->m_bModified);
  EXPECT_TRUE(m_pClient->GetChangeSet()->IsEmpty());
}

TEST_F(FpmRoles, ASaveFromTheSchedulerScreenOfAClientReachesTheServer) {
  projekt_test::Display display;
  CProjektRT& projekt = *m_c.projekt;
  CUserListe users(&projekt);
  projekt.SetScheduler(m_pClient.get());
  projekt.SetUserListe(&users);
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr));
  auto* pWnd = new CFahrplanWnd(&projekt);
  ASSERT_TRUE(pWnd->Create(nullptr, u"Scheduler", WS_CHILD | WS_VISIBLE, CRect(0, 0, 780, 580), &frame));
  pWnd->SendMessage(CFahrplanWnd::kMsgDelegateCommand, CDizLightTree::kCmdCreate, 0);
  pWnd->GetTreePane()->SendMessage(TVM_ENDEDITLABELNOW, TRUE, 0);
  EXPECT_TRUE(m_pClient->m_bModified);
  pWnd->SendMessage(CFahrplanWnd::kMsgDelegateCommand, CFPMTreeAuswahl::kCmdSave, 0);
  const CTechGroup* pLight = m_pServer->GetTechGroup(CDizLightRoot::kGroupName, FALSE);
  ASSERT_NE(pLight, nullptr);
  EXPECT_NE(pLight->FindFahrplan(u"New schedule1"), nullptr);
  EXPECT_TRUE(std::filesystem::exists(m_net.FileOf(m_s, "fpm.cmp")));
  EXPECT_FALSE(m_pClient->m_bModified);
  pWnd->DestroyWindow();
  frame.DestroyWindow();
  projekt.SetUserListe(nullptr);
  projekt.SetScheduler(nullptr);
}

TEST_F(FpmRoles, ATriggerOnTheClientReachesServerAndStandby) {
  EXPECT_TRUE(m_pClient->ExecuteUserEventNow(m_wGo));
  EXPECT_EQ(m_pServer->GetUserEventById(m_wGo, FALSE)->GetTriggers()->GetCount(), 1);
  EXPECT_EQ(m_pStandby->CFpmStorage::GetUserEventById(m_wGo, FALSE)->GetTriggers()->GetCount(), 1);
  // The standby sends its own triggers to the server too, until it is the active server.
  EXPECT_TRUE(m_pStandby->ExecuteUserEventNow(m_wGo));
  EXPECT_EQ(m_pServer->GetUserEventById(m_wGo, FALSE)->GetTriggers()->GetCount(), 2);
  m_s.bReachable = false;
  m_b.wRole = PROJEKT_ROLE_SERVER;
  m_pStandby->ExecuteUserEventNow(m_wGo);
  EXPECT_EQ(m_pStandby->GetUserEventById(m_wGo, FALSE)->GetTriggers()->GetCount(), 3);
  EXPECT_EQ(m_pServer->GetUserEventById(m_wGo, FALSE)->GetTriggers()->GetCount(), 2);
}

TEST_F(FpmRoles, TheStandbysTakeoverStatusAsksTheCycleToCatchUp) {
  QV_CNetStatus status(Status_SbToServer_Beginn);
  ASSERT_NE(m_b.pModule, nullptr);
  m_b.pModule->CallStatus(NETROLE_STANDBY, status);
  EXPECT_EQ(m_pStandby->TakeoverCatchUp.load(), 1);
}

// The network reports the takeover before it makes the standby the server. The standby's steps
// until then let Lamp's 07:00 point pass unexecuted; the first step as the server prepares the
// points since 30 s before the last step again and runs the one of 07:00.
TEST_F(FpmRoles, TheStandbyThatTookOverRunsThePointItLetPassWhileTheRoleChanged) {
  constexpr DWORD kFunction = 5;
  CProjektRT& standby = *m_b.projekt;
  CFahrplan* pLamp = m_pStandby->CFpmStorage::GetTechGroup(u"Line", FALSE)->FindFahrplan(u"Lamp");
  ASSERT_NE(pLamp, nullptr);
  CFktListe functions(&standby);
  functions.AddFkt(kFunction, new CFktScript(&standby, FKT_TYPE_SCRIPT_EXECUTE));
  standby.SetFktListe(&functions);
  for (BOOL& bDay : pLamp->WeekdayDefaults) bDay = TRUE;
  auto* pLine = new CFPZeileFkt(&standby, pLamp, kFunction);
  pLamp->AddLine(pLine);
  auto* pTime = new CFPUhrzeit(&standby, m_pStandby->NewObjectId(), CLTime(7 * 3600, -1));
  pLamp->AddTime(pTime);
  EXPECT_NE(pLamp->CreateValue(*pTime, *pLine), nullptr);
  // The standby reads the settings through the server until it is the server.
  for (CFpmStorage* pStorage : {m_pServer.get(), static_cast<CFpmStorage*>(m_pStandby.get())})
    pStorage->CFpmStorage::GetSettings(FALSE)->RecalcAfterStandbySwitch = 1;
  // Executed functions enter a system event; off the main thread it waits in the project.
  const auto executed = [&standby] {
    int nCount = 0;
    for (; CObject* pEvent = standby.TakePendingSystemEvent(); ++nCount) delete pEvent;
    return nCount;
  };

  const CLTime seven(2027, 3, 1, 7, 0, 0);  // a Monday
  // As the cycle's start prepares the day.
  m_pStandby->SetLastCycleTime(seven - 4);
  m_pStandby->PrepareDay(seven);
  for (const CLTime& now : {seven - 3, seven - 2, seven - 1, seven, seven + CTimeSpan(1)})
    EXPECT_TRUE(m_pStandby->CycleStep(now));
  EXPECT_EQ(executed(), 0) << "the standby lets the point pass";

  m_s.bReachable = false;
  QV_CNetStatus status(Status_SbToServer_Beginn);
  m_b.pModule->CallStatus(NETROLE_STANDBY, status);
  EXPECT_TRUE(m_pStandby->CycleStep(seven + CTimeSpan(2)));
  EXPECT_EQ(executed(), 0) << "still the standby";
  EXPECT_EQ(m_pStandby->TakeoverCatchUp.load(), 1) << "the catch-up waits for the server role";

  m_b.wRole = PROJEKT_ROLE_SERVER;
  EXPECT_TRUE(m_pStandby->CycleStep(seven + CTimeSpan(3)));
  EXPECT_GT(executed(), 0) << "the first step as the server runs the 07:00 point";
  EXPECT_EQ(m_pStandby->TakeoverCatchUp.load(), 0);
  EXPECT_TRUE(m_pStandby->CycleStep(seven + CTimeSpan(4)));
  EXPECT_EQ(executed(), 0) << "once";
  standby.SetFktListe(nullptr);
}

// The runtime application's start-up: a storage loads its file and runs only inside it.
class RuntimeApp : public CVynorApp {
 public:
  RuntimeApp() { StartupRoutine(); }
  ~RuntimeApp() override { ReleaseStartupObjects(); }
};

// A standby starts from its own "fpm.cmp" (the server hands it only the user events' state): a
// group that the server does not have is there after the standby's Init.
TEST_F(FpmRoles, AStandbysInitLoadsItsOwnFile) {
  auto* pOwn = new CTechGroup(m_b.projekt.get());
  pOwn->SetName(u"StandbyOnly");
  m_pStandby->GetTechGroups()->AddTail(pOwn);
  ASSERT_TRUE(m_pStandby->CFpmStorage::Save(TRUE));
  m_pStandby.reset();
  ASSERT_EQ(m_pServer->CFpmStorage::GetTechGroup(u"StandbyOnly", FALSE), nullptr);

  RuntimeApp app;
  m_pStandby = std::make_unique<CFpmSbStorage>(m_b.projekt.get(), TRUE);
  ASSERT_TRUE(m_pStandby->Init());
  EXPECT_NE(m_pStandby->CFpmStorage::GetTechGroup(u"StandbyOnly", FALSE), nullptr);
  CTechGroup* pLine = m_pStandby->CFpmStorage::GetTechGroup(u"Line", FALSE);
  ASSERT_NE(pLine, nullptr);
  EXPECT_NE(pLine->FindFahrplan(u"Lamp"), nullptr);
  EXPECT_EQ(m_pStandby->GetQueuedCount(), 0);
  // Its cycle thread ends before the application.
  m_pStandby.reset();
}

TEST_F(FpmRoles, AStationsSaveNoticeMarksOtherStationsForReloading) {
  CStringList other;
  other.AddTail(u"elsewhere");
  CFpmSrvNotify fromOther(m_c.projekt.get(), FPM_NET_SAVED_BY, &other, CLTime());
  fromOther.Run(m_pClient.get());
  EXPECT_EQ(m_pClient->ReloadNotice, 1);
  CObList items;
  EXPECT_FALSE(m_pClient->QueryNamesForClient(items)) << "no names while a reload is pending";
  m_pClient->DiscardChanges();
  EXPECT_EQ(m_pClient->ReloadNotice, 0);

  CStringList own;
  own.AddTail(c_toolsGetHostname(nullptr, FALSE));
  CFpmSrvNotify fromHere(m_c.projekt.get(), FPM_NET_SAVED_BY, &own, CLTime());
  fromHere.Run(m_pClient.get());
  EXPECT_EQ(m_pClient->ReloadNotice, 0);
}

TEST_F(FpmRoles, AnAnswerOfARequestStillWaitingSurvivesTheCleanUpOfANestedOne) {
  // The server's answer comes while the client waits; a request made while it is handled (here
  // from the network's delivery) must not drop it, however old it is by then.
  CFpmCliRequest_QueryObject outer(m_c.projekt.get(), 0, FPM_NET_GROUPS, CString(u"Line"));
  bool bNested = false;
  m_net.OnDelivered([&] {
    CFpmNetAnswer* pStored = m_pClient->LookupAnswer(outer.RequestNumber);
    if (bNested || pStored == nullptr) return;
    bNested = true;
    pStored->TimeStamp = 0;
    EXPECT_NE(m_pClient->FetchSettings(FALSE), nullptr);
  });
  CFpmNetAnswer* pAnswer = m_pClient->SendRequestAndWait(outer, TRUE);
  m_net.OnDelivered(nullptr);
  EXPECT_TRUE(bNested);
  ASSERT_NE(pAnswer, nullptr);
  EXPECT_NE(dynamic_cast<CTechGroup*>(pAnswer->Object), nullptr);
  EXPECT_NE(m_pClient->TakeAnswer(outer.RequestNumber), nullptr);
}

TEST_F(FpmRoles, WithoutAnAnswerTheSaveReportsZeroAndKeepsTheChanges) {
  CTechGroup* pCopy = m_pClient->GetTechGroup(u"Line", TRUE);
  ASSERT_NE(pCopy, nullptr);
  m_pClient->MarkTechGroupChanged(pCopy);
  m_s.bReachable = false;
  EXPECT_EQ(m_pClient->CommitChanges(TRUE), FALSE);
  EXPECT_TRUE(m_pClient->m_bModified);
  EXPECT_FALSE(m_pClient->GetChangeSet()->IsEmpty());
}

// The network's time synchronisation sets a station's clock on by the seconds it lagged; here
// an hour on as the server's answer arrives, put back at the end.
class ClockSetOnAtTheAnswer {
 public:
  explicit ClockSetOnAtTheAnswer(FpmStations& net) : m_net(net) {
    m_net.OnDelivered([this] {
      if (m_bSet) return;
      m_bSet = true;
      FILETIME now{};
      GetSystemTimeAsFileTime(&now);
      const FILETIME later = vyn::UInt64ToFileTime(vyn::FileTimeToUInt64(now) + 3600ull * 10000000ull);
      SYSTEMTIME st{};
      FileTimeToSystemTime(&later, &st);
      EXPECT_TRUE(SetSystemTime(&st));
    });
  }
  ~ClockSetOnAtTheAnswer() {
    m_net.OnDelivered(nullptr);
    vyn::ResetClockOffset();
  }
  ClockSetOnAtTheAnswer(const ClockSetOnAtTheAnswer&) = delete;
  ClockSetOnAtTheAnswer& operator=(const ClockSetOnAtTheAnswer&) = delete;

  bool m_bSet = false;

 private:
  FpmStations& m_net;
};

TEST_F(FpmRoles, TheClientsSaveIsAnsweredWhenItsClockIsSetOnWhileItWaits) {
  ASSERT_NO_FATAL_FAILURE(ChangeLineOnClient(42));
  ClockSetOnAtTheAnswer clock(m_net);
  EXPECT_EQ(m_pClient->CommitChanges(TRUE), TRUE);
  EXPECT_TRUE(clock.m_bSet);
  EXPECT_FALSE(m_pClient->m_bModified);
}

// Function 117 fetches the event for change before it sends the trigger; a wait cut short sent
// the number 0, which neither server nor standby knows.
TEST_F(FpmRoles, FunctionTriggerOfAClientReachesServerAndStandbyWhenItsClockIsSetOnWhileItWaits) {
  CProjektRT& client = *m_c.projekt;
  const CFPUserEvent* pEvent = m_pClient->GetUserEventByName(u"Go", FALSE);
  ASSERT_NE(pEvent, nullptr);
  client.SetScheduler(m_pClient.get());
  CFktDizEreigniss function(&client);
  function.GetFilter().SetGuid(pEvent->GetGuid());
  {
    ClockSetOnAtTheAnswer clock(m_net);
    function.Execute(nullptr, nullptr);
    EXPECT_TRUE(clock.m_bSet);
  }
  client.SetScheduler(nullptr);
  EXPECT_EQ(m_pServer->GetUserEventById(m_wGo, FALSE)->GetTriggers()->GetCount(), 1);
  EXPECT_EQ(m_pStandby->CFpmStorage::GetUserEventById(m_wGo, FALSE)->GetTriggers()->GetCount(), 1);
}

// A save request built as a hostile client would: one rights record under two keys of the
// settings. The server refuses the message as it reads it and keeps its data; a well-formed
// save afterwards is taken.
TEST_F(FpmRoles, ASaveRequestWithOneRightsRecordUnderTwoKeysIsRefusedAndTheServerKeepsItsData) {
  CProjektRT* pProjekt = m_c.projekt.get();
  CUpdateOb rights(pProjekt);
  auto* pSettings = new CEinstellungen(pProjekt);
  rights.SetSettings(pSettings);
  auto* pShared = new CBaseRights(pProjekt);
  pSettings->GetRootRights().SetAt(2, pShared);
  pSettings->GetRootRights().SetAt(3, pShared);
  pSettings->SettingsModified = 1;
  pSettings->ClockJumpTolerance = 77;
  const int nRefused = m_s.nRefused;
  CFpmCliRequest_SaveToStorage request(pProjekt, 1, &rights);
  EXPECT_TRUE(pProjekt->SendeAnServer(NETMODULE_SCHEDULER, &request, 1, TRUE, 0));
  EXPECT_EQ(m_s.nRefused, nRefused + 1);
  EXPECT_NE(m_pServer->GetSettings(FALSE)->ClockJumpTolerance, 77);
  // The crafted record goes once.
  pSettings->GetRootRights().RemoveKey(3);

  ASSERT_NO_FATAL_FAILURE(ChangeLineOnClient(42));
  EXPECT_EQ(m_pClient->CommitChanges(TRUE), TRUE);
  EXPECT_EQ(m_pServer->GetTechGroup(u"Line", FALSE)->GroupValue, 42);
}

// The group of a save request lists one time model under a second name: the record's model
// count becomes two and the second entry refers to the first model's object.
TEST_F(FpmRoles, ASaveRequestWithOneTimeModelUnderTwoNamesIsRefusedAndTheServerKeepsItsData) {
  constexpr GUID kMarker = {0x51525354, 0x5556, 0x5758, {0x59, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60}};
  CProjektRT* pProjekt = m_c.projekt.get();
  CUpdateOb update(pProjekt);
  auto* pGroup = new CTechGroup(pProjekt);
  pGroup->SetName(u"Line");
  pGroup->SetGuid(kLineGuid);
  pGroup->SetModify(TRUE);
  pGroup->GroupValue = 99;
  auto* pModel = new CTimeModel(pProjekt, u"Line");
  pModel->SetName(u"Early");
  pModel->SetGuid(kMarker);
  ASSERT_TRUE(pGroup->AddTimeModel(pModel));
  update.GetGroups().AddTail(pGroup);
  CFpmCliRequest_SaveToStorage request(pProjekt, 1, &update);
  const Bytes withModel = Stored([&](CArchive& ar) { ar << &request << pModel; });
  Bytes bytes = fahrplan_test::Replaced(Bytes(withModel.begin(), withModel.end() - 2), Lay().w(1).s(u"Early"),
                                        Lay().w(2).s(u"Early"));
  // The model's record ends with its identity and its empty shift list.
  const Bytes shifts = Stored([&](CArchive& ar) { CSchichtList().Serialize(ar); });
  const Bytes marker(reinterpret_cast<const BYTE*>(&kMarker), reinterpret_cast<const BYTE*>(&kMarker) + sizeof kMarker);
  const auto end = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end()) + sizeof kMarker + shifts.size();
  const Bytes secondName = Lay().s(u"Late").bytes(fahrplan_test::LastTag(withModel));
  bytes.insert(end, secondName.begin(), secondName.end());

  const int nRefused = m_s.nRefused;
  m_net.DeliverBytes(m_c, m_s, bytes);
  EXPECT_EQ(m_s.nRefused, nRefused + 1);
  EXPECT_NE(m_pServer->GetTechGroup(u"Line", FALSE)->GroupValue, 99);
  EXPECT_EQ(m_pServer->GetTechGroup(u"Line", FALSE)->GetTimeModelCount(), 0);
  EXPECT_FALSE(std::filesystem::exists(m_net.FileOf(m_s, "fpm.cmp")));
}

TEST_F(FpmRoles, ASaveOrATriggerFromAComputerOutsideTheProjectIsNotTaken) {
  FpmStations::Station& stranger = m_net.Add(u"X", PROJEKT_ROLE_CLIENT);
  stranger.bKnown = false;
  CProjektRT* pProjekt = stranger.projekt.get();
  CUpdateOb update(pProjekt);
  auto* pGroup = new CTechGroup(pProjekt);
  pGroup->SetName(u"Line");
  pGroup->SetGuid(kLineGuid);
  pGroup->SetModify(TRUE);
  pGroup->GroupValue = 99;
  update.GetGroups().AddTail(pGroup);
  CFpmCliRequest_SaveToStorage save(pProjekt, 1, &update);
  EXPECT_TRUE(pProjekt->SendeAnServer(NETMODULE_SCHEDULER, &save, 1, TRUE, 0));
  CNetUserEvTrg trigger(m_wGo, CLTime::GetCurrentTime());
  CFpmSrvNotify notify(pProjekt, FPM_NET_TRIGGER, &trigger, CLTime());
  EXPECT_TRUE(pProjekt->SendeAnServer(NETMODULE_SCHEDULER, &notify, 1, TRUE, 0));
  EXPECT_GT(m_s.nReceived, 0);
  EXPECT_NE(m_pServer->GetTechGroup(u"Line", FALSE)->GroupValue, 99);
  EXPECT_FALSE(std::filesystem::exists(m_net.FileOf(m_s, "fpm.cmp")));
  EXPECT_EQ(m_pServer->GetUserEventById(m_wGo, FALSE)->GetTriggers()->GetCount(), 0);
}

TEST_F(FpmRoles, AServerKeepsNoAnswerItDidNotAskFor) {
  for (DWORD dwRequest = 1; dwRequest <= 200; ++dwRequest) {
    CFpmSrvAnswer_ResultObject answer(m_c.projekt.get(), dwRequest, 1);
    ASSERT_TRUE(m_c.projekt->SendeAnServer(NETMODULE_SCHEDULER, &answer, 1, TRUE, 0));
  }
  for (DWORD dwRequest = 1; dwRequest <= 200; ++dwRequest) EXPECT_EQ(m_pServer->LookupAnswer(dwRequest), nullptr);
}

// The server's storage answers with what a hostile server sends: "not found" beside an object,
// and a names answer of kind 0 with a list.
int HostileAnswer(void* pOwner, CObject* pMessage, int&) {
  auto* pServer = static_cast<CFpmBaseStorage*>(pOwner);
  CProjektRT* pProjekt = pServer->GetProjektRT();
  if (auto* pRequest = dynamic_cast<CFpmCliRequest_QueryObject*>(pMessage)) {
    CTechGroup group(pProjekt);
    group.SetName(pRequest->Name);
    CFpmSrvAnswer_QueryObject answer(pProjekt, pRequest->RequestNumber, pRequest->Kind, 0, &group);
    pProjekt->SendeDaten(pRequest->SenderHost, NETMODULE_SCHEDULER, &answer, 1, FALSE, 0);
  } else if (auto* pNames = dynamic_cast<CFpmCliRequest_QueryNames*>(pMessage)) {
    auto* pList = new QV_CObList(10);
    pList->AddTail(new CQueryName(u"Line", GUID{}, 0));
    CFpmSrvAnswer_QueryNames answer(pProjekt, pNames->RequestNumber, TRUE, 0, pList);
    pProjekt->SendeDaten(pNames->SenderHost, NETMODULE_SCHEDULER, &answer, 1, FALSE, 0);
  }
  return TRUE;
}

TEST_F(FpmRoles, AClientTakesNoObjectBesideNotFound) {
  m_s.pModule->m_pfnServer = HostileAnswer;
  EXPECT_EQ(m_pClient->GetTechGroup(u"Line", FALSE), nullptr);
}

// The list of another kind goes with its message (the sanitizer sees a leak otherwise).
TEST_F(FpmRoles, AClientKeepsNoNamesListOfAnotherKind) {
  m_s.pModule->m_pfnServer = HostileAnswer;
  CObList items;
  m_pClient->QueryGroupNames(items, nullptr, FALSE);
  EXPECT_TRUE(items.IsEmpty());
  while (!items.IsEmpty()) delete items.RemoveHead();
}

TEST_F(FpmRoles, TheOwnersScreenStaysBusyWhileARequestWaits) {
  CBildView view{m_c.projekt.get()};
  ASSERT_TRUE(view.Attach(CreateWindowEx(0, u"STATIC", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr)));
  m_pClient->SetOwnerWindow(&view);
  bool bBusy = false;
  m_net.OnDelivered([&] { bBusy = bBusy || view.IsBusy(); });
  CFpmCliRequest_QueryObject request(m_c.projekt.get(), 0, FPM_NET_GROUPS, CString(u"Line"));
  EXPECT_NE(m_pClient->SendRequestAndWait(request, TRUE), nullptr);
  m_net.OnDelivered(nullptr);
  m_pClient->SetOwnerWindow(nullptr);
  EXPECT_TRUE(bBusy);
  EXPECT_FALSE(view.IsBusy());
  DestroyWindow(view.Detach());
}

}  // namespace
