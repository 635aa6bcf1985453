// Triggering and the function queue: which list an execution waits in, how many run per
// 0x50F, nested runs, copies, deleted functions and faults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "ArchiveBytes.h"
#include "ErrorLogCapture.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/vynFunctions/FktAlignSimulVm.h"
#include "vynor/vynFunctions/FktListe.h"
#include "vynor/vynFunctions/FktNet.h"
#include "vynor/vynFunctions/FktQueue.h"

// Named, so that the serial classes' generated functions need not be used.
namespace fktqueue_test {

// What the test functions did, in order.
std::vector<std::string> g_runs;
// What a test function does while it runs.
std::function<void(const std::string&)> g_during;
// The entry of the last run.
FKT_QUEUE_ENTRY g_lastEntry;

// A function whose priority is its reserve word; its run is recorded by name.
class CRecordingFkt : public CFktBase {
  // The queue runs copies that are made through the function's record, so the class needs its
  // runtime class and a default constructor to be created from an archive.
  DECLARE_SERIAL(CRecordingFkt)

 public:
  CRecordingFkt() = default;
  CRecordingFkt(CProjekt* pProjekt, const CString& strName, DWORD dwPriority) : CFktBase(pProjekt) {
    SetName(strName);
    SetReserve(dwPriority);
  }
  int GetPriority() const override { return static_cast<int>(GetReserve()); }
  BOOL Execute(HWND, FKT_QUEUE_ENTRY* pEntry) override {
    // The entry is copied, not pointed to, because the tests read it after the run is over.
    if (pEntry != nullptr) g_lastEntry = *pEntry;
    const std::string name = vyn::Utf16ToUtf8(GetName().GetString());
    // The name is noted before the hook runs. A nested run is therefore listed after the function
    // that started it, and a function that throws is still listed.
    g_runs.push_back(name);
    if (g_during) g_during(name);
    return TRUE;
  }
};

IMPLEMENT_SERIAL(CRecordingFkt, CFktBase, 0)

// A recording function whose record cannot be written, so that no copy of it can be made.
class CUncopyableFkt : public CRecordingFkt {
  DECLARE_SERIAL(CUncopyableFkt)

 public:
  CUncopyableFkt() = default;
  CUncopyableFkt(CProjekt* pProjekt, const CString& strName) : CRecordingFkt(pProjekt, strName, 0) {}
  void Serialize(CArchive& ar) override {
    // Only storing fails. A copy starts with storing, so it breaks off before any second object is
    // read.
    if (ar.IsStoring()) AfxThrowArchiveException(CArchiveException::genericException);
    CRecordingFkt::Serialize(ar);
  }
};

IMPLEMENT_SERIAL(CUncopyableFkt, CRecordingFkt, 0)

// Gives the process's network entry back once the project has gone.
struct NetworkEntryScope {
  // The entry is taken when the scope is constructed, before a test puts its own network functions
  // in.
  CNetworkEntry saved = GetProjektModules().network;
  ~NetworkEntryScope() { GetProjektModules().network = saved; }
};

class FktQueueTest : public ::testing::Test {
 protected:
  FktQueueTest() {
    // The ini file with version 6500 is written before the project of that name is created and
    // checks its version.
    root.write(projekt_test::IniPathOf("Plant"), projekt_test::ProjectIni(projekt_test::kGuidTextA, 6500));
    projekt.reset(new CProjektRT(u"Plant", u"\\Plant\\", FALSE));
    BOOL out = FALSE;
    projekt->CheckVersion(FALSE, out);
    CProjektListe::Get().AddProjekt(projekt.get());
    list = std::make_unique<CFktListe>(projekt.get());
    queue = std::make_unique<CFktQueue>(projekt.get());
    projekt->SetFktListe(list.get());
    projekt->SetFktQueue(queue.get());
    // The record and the hook are globals that outlive a test, so each test starts with both
    // empty.
    g_runs.clear();
    g_during = nullptr;
  }
  ~FktQueueTest() override {
    // The hook may refer to locals of the finished test, so it goes before anything else is taken
    // down.
    g_during = nullptr;
    // The project has plain pointers to the queue and the list. They are cleared in the
    // destructor's body, before the members that own the two objects are destroyed.
    projekt->SetFktQueue(nullptr);
    projekt->SetFktListe(nullptr);
    CProjektListe::Get().RemoveProjekt(projekt.get());
  }

  // Adds a function under the number; priority 1 Immediate, 2 High, else Low.
  CRecordingFkt* Add(DWORD dwFktNr, const char16_t* pszName, DWORD dwPriority) {
    auto* pFunction = new CRecordingFkt(projekt.get(), pszName, dwPriority);
    pFunction->SetFktNr(dwFktNr);
    // The list keeps the function from here on. The returned pointer is for changing the stored
    // object, and the fixture does not delete it.
    list->AddFkt(dwFktNr, pFunction);
    return pFunction;
  }
  std::vector<std::string> Run() {
    // Cleared first, so the result shows what this one pass of the queue ran, nested runs
    // included.
    g_runs.clear();
    queue->RunQueue();
    return g_runs;
  }

  // Declared first and so destroyed last: the project goes while the network functions set by a
  // test are still in place, and only then is the saved entry put back.
  NetworkEntryScope networkScope;
  projekt_test::ProjektRoot root;
  std::unique_ptr<CProjektRT> projekt;
  std::unique_ptr<CFktListe> list;
  std::unique_ptr<CFktQueue> queue;
};

using Runs = std::vector<std::string>;

}  // namespace fktqueue_test
using namespace fktqueue_test;

TEST_F(FktQueueTest, EachRunTakesAllImmediateButOneHighOrLowFunction) {
  Add(1, u"L1", 0);
  Add(2, u"L2", 3);
  Add(3, u"H", 2);
  Add(4, u"I1", 1);
  Add(5, u"I2", 1);
  // L1 with priority 0 and L2 with priority 3 both wait in Low, because any value other than 1 and
  // 2 leads there.
  for (DWORD dwFktNr : {1, 2, 3, 4, 5}) EXPECT_TRUE(FktAusfuehren(list.get(), dwFktNr));
  EXPECT_EQ(queue->GetWaiting(FKT_LIST_IMMEDIATE), 2);
  EXPECT_EQ(queue->GetWaiting(FKT_LIST_HIGH), 1);
  EXPECT_EQ(queue->GetWaiting(FKT_LIST_LOW), 2);
  // The High function was waiting too, yet it does not run in a pass that had Immediate ones. Five
  // triggered functions thus take four passes, and a fifth finds nothing.
  EXPECT_EQ(Run(), (Runs{"I1", "I2"}));
  EXPECT_EQ(Run(), (Runs{"H"}));
  EXPECT_EQ(Run(), (Runs{"L1"}));
  EXPECT_EQ(Run(), (Runs{"L2"}));
  EXPECT_EQ(Run(), Runs{});
  EXPECT_EQ(queue->GetBusyBits(), 0u);
}

TEST_F(FktQueueTest, ANestedRunStartsNoSecondFunctionOfTheRunningList) {
  Add(1, u"H1", 2);
  Add(2, u"H2", 2);
  Add(3, u"L", 0);
  Add(4, u"I", 1);
  g_during = [this](const std::string& name) {
    // The nested runs call this hook as well; without the check each of them would trigger the
    // functions again.
    if (name != "H1") return;
    FktAusfuehren(list.get(), 2);
    FktAusfuehren(list.get(), 3);
    FktAusfuehren(list.get(), 4);
    // RunQueue is called directly because Run would clear the record and lose H1 from it.
    queue->RunQueue();  // the Immediate one runs
    queue->RunQueue();  // H2 waits for H1, and L behind it
    DWORD dwSeconds = 0;
    // While H1 is still running the queue can name a trigger time; the same call returns FALSE
    // once all the runs are over.
    EXPECT_TRUE(queue->GetTriggerTime(&dwSeconds, nullptr));
  };
  FktAusfuehren(list.get(), 1);
  EXPECT_EQ(Run(), (Runs{"H1", "I"}));
  EXPECT_EQ(Run(), (Runs{"H2"}));
  EXPECT_EQ(Run(), (Runs{"L"}));
  DWORD dwSeconds = 0;
  EXPECT_FALSE(queue->GetTriggerTime(&dwSeconds, nullptr));
}

TEST_F(FktQueueTest, AnEntryRunsACopyOfTheFunctionAsStoredWhenItRuns) {
  CRecordingFkt* pStored = Add(1, u"Before", 0);
  CFktBase* pSeen = nullptr;
  g_during = [&](const std::string&) { pSeen = list->GetFkt(1); };
  FktAusfuehren(list.get(), 1);
  // The name changes between the trigger and the run. The entry holds only the function's number,
  // so the run finds the new name.
  pStored->SetName(u"After");
  EXPECT_EQ(Run(), (Runs{"After"}));
  EXPECT_EQ(pSeen, pStored);  // the stored object stays in the list, the copy is gone
}

TEST_F(FktQueueTest, AFunctionThatCannotBeCopiedIsNotExecuted) {
  auto* pFunction = new CUncopyableFkt(projekt.get(), u"Uncopyable");
  pFunction->SetFktNr(1);
  ASSERT_TRUE(list->AddFkt(1, pFunction));
  Add(2, u"Next", 0);
  projekt_test::ErrorLogCapture log;
  FKT_QUEUE_ENTRY entry;
  entry.ID = 1;
  // A direct call shows the failure in its result; through the queue, below, it shows only in the
  // missing run and the log.
  EXPECT_FALSE(queue->ExecuteEntry(&entry));
  EXPECT_EQ(g_runs, Runs{});
  FktAusfuehren(list.get(), 1);
  FktAusfuehren(list.get(), 2);
  // The failed function uses up its pass: both wait in Low, which gives one function per pass, so
  // Next has to wait for the second.
  EXPECT_EQ(Run(), Runs{});
  EXPECT_EQ(Run(), (Runs{"Next"}));
  EXPECT_EQ(queue->GetBusyBits(), 0u);
  EXPECT_FALSE(log.Lines().empty());  // the failed copy is reported
}

TEST_F(FktQueueTest, ADeletedFunctionIsLoggedAndTheQueueGoesOn) {
  Add(1, u"Gone", 0);
  Add(2, u"Next", 0);
  FktAusfuehren(list.get(), 1);
  FktAusfuehren(list.get(), 2);
  // The entry stays in the queue when its function is removed. The missing function is noticed
  // only when the entry's turn comes, and that pass runs nothing else.
  list->RemoveFkt(1);
  projekt_test::ErrorLogCapture log;
  EXPECT_EQ(Run(), Runs{});
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("FKTLISTE"), std::string::npos);
  EXPECT_EQ(Run(), (Runs{"Next"}));
}

TEST_F(FktQueueTest, AnExceptionIsReportedAndClearsTheBusyBit) {
  Add(1, u"Throws", 2);
  Add(2, u"Next", 2);
  g_during = [](const std::string& name) {
    // The exception is thrown out of Execute, after the name was recorded, and must not leave
    // RunQueue.
    if (name == "Throws") AfxThrowArchiveException(CArchiveException::badIndex);
  };
  FktAusfuehren(list.get(), 1);
  FktAusfuehren(list.get(), 2);
  projekt_test::ErrorLogCapture log;
  EXPECT_EQ(Run(), (Runs{"Throws"}));
  // A busy bit left set would block the High list as a running function does, and Next would not
  // get its turn.
  EXPECT_EQ(queue->GetBusyBits(), 0u);
  EXPECT_FALSE(log.Lines().empty());
  EXPECT_EQ(Run(), (Runs{"Next"}));
}

TEST_F(FktQueueTest, WithoutNetworkEveryFlagMixIsQueuedOnce) {
  CRecordingFkt* pFunction = Add(1, u"F", 0);
  // The values 0 to 15 cover every mix of the four lowest flag bits. Waiting must be exactly 1
  // each time, so no mix queues the function twice or drops it.
  for (BYTE byFlags = 0; byFlags < 16; ++byFlags) {
    SCOPED_TRACE(byFlags);
    pFunction->SetExecFlags(byFlags);
    EXPECT_TRUE(FktAusfuehren(list.get(), 1));
    EXPECT_EQ(queue->GetWaiting(FKT_LIST_LOW), 1);
    EXPECT_EQ(Run(), (Runs{"F"}));
  }
  projekt_test::ErrorLogCapture log;
  // A number that is not in the list is refused at the trigger: one line is logged and nothing is
  // queued, unlike a function removed after it was triggered.
  EXPECT_FALSE(FktAusfuehren(list.get(), 9));
  EXPECT_EQ(queue->GetWaiting(FKT_LIST_LOW), 0);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(FktQueueTest, AnEntryKeepsThePositionOnlyWithBothPartsAndCutsItsText) {
  Add(1, u"F", 0);
  const POINT point{3, 4};
  const RECT rect{1, 2, 5, 6};
  const std::u16string text(40, u'x');
  // The point comes without a rectangle, so no position is kept. The time is given as 0 and the
  // text is four characters longer than the 36 that remain.
  queue->EnqueueLow(nullptr, 1, 2, &point, nullptr, 0, text.c_str(), 7, 8);
  // Point and rectangle are both given, so the position is kept, and the time 77 is taken as it
  // is. The null text becomes an empty one.
  queue->EnqueueLow(nullptr, 1, -1, &point, &rect, 77, nullptr);
  Run();
  EXPECT_EQ(std::u16string(g_lastEntry.Text), text.substr(0, 36));
  EXPECT_EQ(g_lastEntry.HasPosition, 0);
  EXPECT_EQ(g_lastEntry.Monitor, 2);
  EXPECT_EQ(g_lastEntry.Extra1, 7u);
  EXPECT_EQ(g_lastEntry.Extra2, 8u);
  EXPECT_EQ(g_lastEntry.ListFlags, FKT_LIST_LOW);
  // An entry queued with time 0 gets a time from the queue.
  EXPECT_NE(g_lastEntry.TriggerTime, 0u);
  Run();
  EXPECT_EQ(g_lastEntry.HasPosition, 1);
  EXPECT_EQ(g_lastEntry.Rect.right, 5);
  EXPECT_EQ(g_lastEntry.Point.y, 4);
  EXPECT_EQ(g_lastEntry.TriggerTime, 77u);
  EXPECT_EQ(g_lastEntry.Text[0], 0);
}

// The front variants put their entry with its trigger time at the head of their list; a
// function run through the queue by its own number waits at the tail of its list.
TEST_F(FktQueueTest, FrontEntriesRunFirstAndAFunctionQueuesItselfByItsNumber) {
  Add(1, u"I", 1);
  Add(2, u"H", 2);
  Add(3, u"L", 3);
  CRecordingFkt* pSecondLow = Add(4, u"L2", 3);
  for (DWORD dwFktNr : {1, 2, 3}) EXPECT_TRUE(FktAusfuehren(list.get(), dwFktNr));
  EXPECT_TRUE(pSecondLow->ExecuteViaQueue());
  // The called variant picks the list, not the function's priority. After these three calls
  // Immediate holds functions 3 and 1, High holds 1 and 2, and Low holds 2, 3 and 4, which gives
  // the passes checked below.
  EXPECT_TRUE(queue->EnqueueImmediateFront(nullptr, 3, 100, 5));
  EXPECT_TRUE(queue->EnqueueHighFront(nullptr, 1, 200, 6));
  EXPECT_TRUE(queue->EnqueueLowFront(nullptr, 2, 300, 7));
  EXPECT_EQ(Run(), (Runs{"L", "I"}));
  EXPECT_EQ(Run(), (Runs{"I"}));
  EXPECT_EQ(g_lastEntry.TriggerTime, 200u);
  EXPECT_EQ(g_lastEntry.TriggerMs, 6);
  EXPECT_EQ(Run(), (Runs{"H"}));
  // H runs a second time, now from the head of Low; the trigger time 300 tells this run from the
  // one before.
  EXPECT_EQ(Run(), (Runs{"H"}));
  EXPECT_EQ(g_lastEntry.TriggerTime, 300u);
  EXPECT_EQ(Run(), (Runs{"L"}));
  EXPECT_EQ(Run(), (Runs{"L2"}));

  CRecordingFkt outside(projekt.get(), u"Outside", 3);
  outside.SetFktNr(9);
  // The function has a number but is not in the project's list, so it cannot be queued by that
  // number.
  EXPECT_FALSE(outside.ExecuteViaQueue());
}

namespace {

// The project's role on the network and the targets it sent function messages to.
WORD g_wRolle = PROJEKT_ROLE_SERVER;
// The network entry takes plain function pointers, so the doubles cannot capture anything and
// leave their results in globals.
std::vector<std::u16string> g_ziele;
std::vector<std::string> g_klassen;

void NetzDouble(CProjektRT& projekt) {
  CNetworkEntry& net = GetProjektModules().network;
  // All entry functions are cleared first, so that only the doubles set below are in place.
  net = {};
  // The project's address merely stands for a connection that is not null. The doubles take it
  // without looking at it.
  net.pfnCreateConnection = [](CProjektRT& p, LPCWSTR, LPCWSTR, BOOL) { return reinterpret_cast<QV_CNetProjectAdviseSink*>(&p); };
  net.pfnDeleteConnection = [](QV_CNetProjectAdviseSink*) {};
  // The role is read anew at each call, so a test can change it between making a message and
  // executing it.
  net.pfnRole = [](QV_CNetProjectAdviseSink&) { return g_wRolle; };
  net.pfnSend = [](QV_CNetProjectAdviseSink&, LPCWSTR pszZiel, WORD wModul, CObject* pNachricht, int, DWORD) -> BOOL {
    EXPECT_EQ(wModul, NETMODULE_PROJEKT);
    g_ziele.emplace_back(pszZiel);
    g_klassen.emplace_back(pNachricht->GetRuntimeClass()->m_lpszClassName);
    return TRUE;
  };
  g_ziele.clear();
  g_klassen.clear();
  // The connection is made last because it goes through the functions set above. A failure here
  // ends only this helper, not the test that called it.
  ASSERT_TRUE(projekt.CreateNetObjects(u"S1", u"", FALSE));
}

}  // namespace

TEST(FktNet, TheMessageCarriesWhoSentItTheFunctionAndTheParameter) {
  archive_bytes::Lay lay;
  // The first word is the mark that the sender was not the server, then comes the function number.
  // The parameter is a signed 16-bit value, so 0xFFFE reads as -2.
  lay.newClass("QV_CNetFkt").dw(1).dw(0x0102).w(0xFFFE);
  std::unique_ptr<CObject> pObject;
  Loaded(lay, [&](CArchive& ar) { pObject.reset(ar.ReadObject(nullptr)); });
  auto* pFkt = dynamic_cast<QV_CNetFkt*>(pObject.get());
  ASSERT_NE(pFkt, nullptr);
  EXPECT_TRUE(pFkt->IsVonNichtServer());
  EXPECT_EQ(pFkt->GetFktNr(), 0x0102u);
  EXPECT_EQ(pFkt->GetParameter(), -2);
  // Writing the loaded message must give back the same bytes, class name included.
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pFkt); }), lay.get());
}

TEST_F(FktQueueTest, TheServerRunsAClientsFunctionWhereItsFlagsSayAndHandsItOn) {
  NetzDouble(*projekt);
  g_wRolle = PROJEKT_ROLE_SERVER;
  Add(1, u"OnServer", 1)->SetExecFlags(FKT_EXEC_SERVER);
  Add(2, u"OnClients", 1)->SetExecFlags(FKT_EXEC_CLIENT);
  Add(3, u"OnStandby", 1)->SetExecFlags(FKT_EXEC_STANDBY);
  // A message notes the sender's role when it is constructed. The role is therefore client just
  // for this line and server again before the message is executed.
  g_wRolle = PROJEKT_ROLE_CLIENT;
  QV_CNetFkt vomClient(projekt.get(), 1, 0);
  g_wRolle = PROJEKT_ROLE_SERVER;
  EXPECT_TRUE(vomClient.Execute(projekt.get()));
  EXPECT_TRUE(g_ziele.empty());
  // Execute only queued the function; it runs in the next pass of the queue.
  EXPECT_EQ(Run(), (Runs{"OnServer"}));

  g_wRolle = PROJEKT_ROLE_CLIENT;
  QV_CNetFkt fuerClients(projekt.get(), 2, 0), fuerStandby(projekt.get(), 3, 0);
  g_wRolle = PROJEKT_ROLE_SERVER;
  EXPECT_TRUE(fuerClients.Execute(projekt.get()));
  EXPECT_TRUE(fuerStandby.Execute(projekt.get()));
  EXPECT_EQ(g_ziele, (std::vector<std::u16string>{u"C"}));  // the standby's goes to the partner, which has no name here
  // Neither function carries the server's flag, so nothing was queued here although both calls
  // returned TRUE.
  EXPECT_EQ(Run(), Runs{});
}

TEST_F(FktQueueTest, AClientRunsTheServersFunctionWhenItsClientFlagIsSet) {
  NetzDouble(*projekt);
  g_wRolle = PROJEKT_ROLE_SERVER;
  Add(2, u"OnClients", 1)->SetExecFlags(FKT_EXEC_CLIENT);
  Add(3, u"OnStandby", 1)->SetExecFlags(FKT_EXEC_STANDBY);
  // Both messages are made while the role is still server, so they count as sent by the server.
  QV_CNetFkt fuerClients(projekt.get(), 2, 0), fuerStandby(projekt.get(), 3, 0);
  EXPECT_FALSE(fuerClients.IsVonNichtServer());
  g_wRolle = PROJEKT_ROLE_CLIENT;
  EXPECT_TRUE(fuerClients.Execute(projekt.get()));
  // TRUE means that the message was dealt with, not that the function runs: the client leaves the
  // standby's function alone.
  EXPECT_TRUE(fuerStandby.Execute(projekt.get()));
  EXPECT_EQ(Run(), (Runs{"OnClients"}));
  // A client does not hand the server's message on.
  EXPECT_TRUE(g_ziele.empty());

  qvtest::ErrorLogCapture log;
  EXPECT_FALSE(QV_CNetFkt(projekt.get(), 99, 0).Execute(projekt.get()));
  EXPECT_EQ(log.Field(4), (std::vector<std::string>{"2436"}));
}

TEST_F(FktQueueTest, TheStandbysImageAlignmentAsksTheServerForTheImagesOfItsDrivers) {
  NetzDouble(*projekt);
  g_wRolle = PROJEKT_ROLE_STANDBY;
  CFktAlignSimulVm function(projekt.get());
  // The result is FALSE here and again once drivers are named, so only the recorded targets show
  // whether the server was asked.
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
  EXPECT_TRUE(g_ziele.empty());  // no drivers named: nothing to ask
  function.GetDriverIds().Add(1);
  function.GetDriverIds().Add(2);
  EXPECT_FALSE(function.Execute(nullptr, nullptr));
  // The two drivers are asked for in one message, not one each.
  EXPECT_EQ(g_ziele, (std::vector<std::u16string>{u"S"}));
  EXPECT_EQ(g_klassen, (std::vector<std::string>{"QV_CHoleTreiberabbild"}));
}

