// The project's network connection against the tests' service object: the advise, roles,
// sends, the module registry, the receive filters and dispatch, and the thread each message
// is handled on, and the network window taking only the records it posted.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "../../Projekt/tests/ProjektTesting.h"
#include "NetzTesting.h"
#include "qvtools/QV_NetSendeBuffer.h"
#include "vynor/Netz/NetSys.h"
#include "vynor/Netz/WndThreadSwitch.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

using namespace netz_test;

// A project message that notes where it was carried out.
class CProbe : public QV_CNetSys {
  // The message travels as bytes and is rebuilt from its class name on receipt, which needs the
  // MFC serial macros. The object that runs is therefore not the one the test made.
  DECLARE_SERIAL(CProbe)

 public:
  BOOL Execute(CProjektRT* pProjekt) override {
    s_thread = std::this_thread::get_id();
    s_pProjekt = pProjekt;
    s_bLinked = GetProjekt() == pProjekt;
    // The counter goes up last. Tests wait on it and then read the thread, project and link from
    // another thread, so those must already be written when the new count is seen.
    ++s_nExecuted;
    return TRUE;
  }
  // The results are static because the test never holds the instance that was executed. They
  // outlast a test, so each one that uses the counter sets it to 0 first.
  static inline std::thread::id s_thread;
  static inline CProjektRT* s_pProjekt = nullptr;
  static inline bool s_bLinked = false;
  static inline std::atomic<int> s_nExecuted{0};
};
IMPLEMENT_SERIAL(CProbe, QV_CNetSys, 0)

namespace {

class NetConnection : public NetzTest {};

// A module handled on the receive thread whose standby handler holds that thread until the test
// lets it go; its client handler, which a standby calls next, runs what the test gave it and
// then notes that the dispatch went on.
class HeldModule {
 public:
  HeldModule() = default;
  // The module entry keeps this object's address, so a copy would not be the one the handlers
  // reach.
  HeldModule(const HeldModule&) = delete;
  HeldModule& operator=(const HeldModule&) = delete;
  // A failed test lets a held dispatch go and waits until it has left the handlers.
  ~HeldModule() {
    Release();
    std::unique_lock lock(m_lock);
    // An object whose handler never ran is still idle and passes at once. A held one waits until
    // Pass has run, for at most kBound, so a broken dispatch can't hang the test run.
    m_changed.wait_for(lock, kBound, [&] { return m_state != kHeld; });
  }

  // The lambdas capture nothing, so they fit plain function pointers; the object comes back to
  // them through the void pointer given to the entry. The object must therefore outlive every
  // dispatch of that entry.
  CNetModuleInfo* Make(DWORD dwModule) {
    auto* pInfo = new CNetModuleInfo(dwModule, u"", FALSE, this);
    pInfo->m_pfnStandby = [](void* p, CObject*, int&) { return static_cast<HeldModule*>(p)->Hold(); };
    pInfo->m_pfnClient = [](void* p, CObject*, int&) { return static_cast<HeldModule*>(p)->Pass(); };
    return pInfo;
  }
  // Set this before the message is delivered: Pass reads the function on the receive thread
  // without taking the lock.
  void OnPass(std::function<void()> onPass) { m_onPass = std::move(onPass); }
  // Call this before Release. The wait is for exactly the held state, and a dispatch that has
  // already passed would let it run into the time limit and return false.
  bool WaitUntilHeld() { return WaitFor(kHeld); }
  bool WaitUntilPassed() { return WaitFor(kPassed); }
  // This looks without blocking, so the main thread can use it as a condition while it keeps
  // handling its messages.
  bool HasPassed() {
    std::lock_guard lock(m_lock);
    return m_state == kPassed;
  }
  // The release is permanent. If it comes before the handler has started, Hold returns without
  // stopping, and a second call, such as the destructor's, changes nothing.
  void Release() {
    std::lock_guard lock(m_lock);
    m_bReleased = true;
    m_changed.notify_all();
  }

 private:
  enum State { kIdle, kHeld, kPassed };
  static constexpr std::chrono::seconds kBound{30};

  int Hold() {
    std::unique_lock lock(m_lock);
    m_state = kHeld;
    m_changed.notify_all();
    // The flag is tested under the lock, so neither an early release nor a spurious wakeup is
    // mistaken. After kBound the handler goes on even without a release.
    m_changed.wait_for(lock, kBound, [&] { return m_bReleased; });
    return 1;
  }
  int Pass() {
    // The function runs before the lock is taken. It may send to the main thread and wait for the
    // answer, and a main thread polling HasPassed needs that lock, so holding it here could block
    // both.
    if (m_onPass) m_onPass();
    std::lock_guard lock(m_lock);
    m_state = kPassed;
    m_changed.notify_all();
    return 1;
  }
  bool WaitFor(State state) {
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, kBound, [&] { return m_state == state; });
  }

  std::mutex m_lock;
  std::condition_variable m_changed;
  State m_state = kIdle;
  bool m_bReleased = false;
  std::function<void()> m_onPass;
};

}  // namespace

TEST_F(NetConnection, TheAdviseNamesProjectComputerServersAndTheAdviseKind) {
  JoinAsClient();
  ASSERT_TRUE(WaitFor([&] { return !record.Advises().empty(); }));
  const NetSrvAdvise advise = record.Advises()[0];
  EXPECT_EQ(advise.projekt, u"Demo");
  EXPECT_EQ(advise.computer, std::u16string(OwnHost().GetString()));
  EXPECT_EQ(advise.server1, u"SRVA");
  EXPECT_EQ(advise.server2, u"SRVB");
  // This is 0 because the computer is neither of the two servers named in the advise.
  EXPECT_EQ(advise.bKnotenServer, 0);
  EXPECT_EQ(advise.cTyp, 2);
}

TEST_F(NetConnection, RolesFollowTheServerNames) {
  struct Case {
    const char* name;
    CString server1, server2;
    DWORD dwRole;
    BOOL bDominant;
    BOOL bClientSide;
  } cases[] = {
      {"first server alone", u"", u"-", QV_CNetProjectAdviseSink::kServer, TRUE, FALSE},
      {"first of two starts as standby", u"", u"SRVB", QV_CNetProjectAdviseSink::kStandby, TRUE, TRUE},
      {"second server", u"SRVA", u"", QV_CNetProjectAdviseSink::kStandby, FALSE, TRUE},
      {"neither", u"SRVA", u"SRVB", QV_CNetProjectAdviseSink::kClient, TRUE, TRUE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Join(c.server1, c.server2);
    EXPECT_EQ(connection()->GetRole(), c.dwRole);
    EXPECT_EQ(connection()->IsDominant(), c.bDominant);
    EXPECT_EQ(connection()->IsClientSide(), c.bClientSide);
    // Of the two rows with SRVB as second server only the standby one is meant. There the names
    // change places: SRVB becomes server 1 and this computer server 2. The client row keeps its
    // order and is excluded by its role.
    if (c.server2 == u"SRVB" && c.dwRole == QV_CNetProjectAdviseSink::kStandby) {
      EXPECT_EQ(connection()->GetServer1(), CString(u"SRVB"));
      EXPECT_EQ(connection()->GetServer2(), OwnHost());
    }
    // The project goes at the end of each row, so the next Join starts without the previous
    // connection and its role.
    m_pProjekt.reset();
  }
}

TEST_F(NetConnection, ASentMessageCarriesSourceProjectDestinationModuleAndBody) {
  JoinAsClient();
  ASSERT_TRUE(WaitFor([&] { return !record.Sent().empty(); }));  // the first life message
  QV_CSystemDaten message(1, 1234);
  ASSERT_TRUE(connection()->SendeObjekt(u"PC7", 10, &message, 1, 0));
  ASSERT_TRUE(WaitFor([&] {
    for (const NetSrvSent& s : record.Sent())
      if (s.ziel == u"PC7") return true;
    return false;
  }));
  for (const NetSrvSent& s : record.Sent()) {
    // Life messages are recorded alongside, so the checks pick out the test's own message by its
    // destination.
    if (s.ziel != u"PC7") continue;
    EXPECT_EQ(s.quelle, std::u16string(OwnHost().GetString()));
    EXPECT_EQ(s.projekt, u"Demo");
    EXPECT_EQ(s.dwType, 10u);
    EXPECT_EQ(s.cPrio, 1);
    std::unique_ptr<CObject> pObject = ObjectOf(s.data);
    auto* pRead = dynamic_cast<QV_CSystemDaten*>(pObject.get());
    ASSERT_NE(pRead, nullptr);
    EXPECT_EQ(pRead->m_dwRequestType, 1u);
    EXPECT_EQ(pRead->m_dwTimeout, 1234u);
  }
}

// A client has no standby, partner or server role to send by, so the three role-bound sends return
// FALSE. The general send refuses a null object, and after SetShutDown it refuses a valid one as
// well.
TEST_F(NetConnection, SendsThatTheRoleDoesNotAllowSendNothing) {
  JoinAsClient();
  QV_CSystemDaten message(0, 1);
  EXPECT_FALSE(connection()->SendToStandby(0, &message, 0, 0));
  EXPECT_FALSE(connection()->SendByRole(0, &message, 0, 0));
  EXPECT_FALSE(connection()->SendToPartner(0, &message, 0, 0));
  EXPECT_FALSE(connection()->SendeObjekt(u"X", 0, nullptr, 0, 0));
  connection()->SetShutDown();
  EXPECT_FALSE(connection()->SendeObjekt(u"X", 0, &message, 0, 0));
  // That nothing was sent can't be waited for as a condition, so a message queued by mistake gets
  // a short time to show up. Only destination X is checked, because other traffic may be recorded.
  Sleep(50);
  for (const NetSrvSent& s : record.Sent()) EXPECT_NE(s.ziel, u"X");
}

TEST_F(NetConnection, ASecondRegistrationOfANumberFailsAndKeepsTheFirst) {
  JoinAsClient();
  ModuleRecord first, second;
  CNetModuleInfo* pFirst = first.Make(4, TRUE);
  ASSERT_TRUE(m_pProjekt->RegisterNetModule(pFirst));
  // A refused entry stays with the caller, hence the unique_ptr. The accepted one is held by a
  // plain pointer and not deleted here; it must not be used once its number has been unregistered.
  std::unique_ptr<CNetModuleInfo> pSecond(second.Make(4, TRUE));
  EXPECT_FALSE(m_pProjekt->RegisterNetModule(pSecond.get()));
  EXPECT_EQ(connection()->FindModule(4), pFirst);
  EXPECT_FALSE(m_pProjekt->RegisterNetModule(nullptr));
  EXPECT_TRUE(m_pProjekt->UnregisterNetModule(4));
  EXPECT_FALSE(m_pProjekt->UnregisterNetModule(4));
  EXPECT_EQ(connection()->FindModule(4), nullptr);
}

TEST_F(NetConnection, DispatchChoosesTheHandlerByDestinationRoleAndSender) {
  struct Case {
    const char* name;
    void (NetConnection::*join)();
    const char16_t* ziel;
    const char16_t* quelle;
    DWORD dwModule;
    // The letters name the handlers called, in order. A standby that gets "C" from the server runs
    // its standby handler and then its client handler, giving "BC"; an empty text means the
    // message reached none. The lower case "srvb" still counts as the server SRVB.
    std::string roles;
  } cases[] = {
      {"K on a client", &NetConnection::JoinAsClient, u"K", u"PC2", 4, "S"},
      {"C on a client from the server", &NetConnection::JoinAsClient, u"C", u"SRVA", 4, "C"},
      {"own name on a client from the second server", &NetConnection::JoinAsClient, u"ME", u"srvb", 4, "C"},
      {"C on a client from another computer", &NetConnection::JoinAsClient, u"C", u"PC2", 4, ""},
      {"C on a client from no computer", &NetConnection::JoinAsClient, u"C", u"", 4, ""},
      {"S on a client", &NetConnection::JoinAsClient, u"S", u"SRVA", 4, ""},
      {"C on a standby from the server", &NetConnection::JoinAsStandby, u"C", u"SRVA", 4, "BC"},
      {"C on a standby from a client", &NetConnection::JoinAsStandby, u"C", u"PC2", 4, ""},
      {"S on a server", &NetConnection::JoinAsServer, u"S", u"PC2", 4, "S"},
      {"C on a server", &NetConnection::JoinAsServer, u"C", u"PC2", 4, ""},
      {"own name, module 0, dominant server", &NetConnection::JoinAsServer, u"ME", u"PC2", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (this->*c.join)();
    ModuleRecord module;
    // The project has its own module 0, and a second registration of a number fails, so the
    // existing entry must go first.
    if (c.dwModule == 0) m_pProjekt->UnregisterNetModule(0);
    ASSERT_TRUE(m_pProjekt->RegisterNetModule(module.Make(c.dwModule, TRUE)));
    auto* pHeader = new CNetMsgHeader{c.ziel, c.quelle, c.dwModule, m_pProjekt.get()};
    // The call goes straight to the dispatch, without the receive filters or a thread change, so
    // the handlers' record can be checked as soon as it returns. The test doesn't free the header
    // or the object.
    connection()->DispatchToModule(pHeader, new QV_CSystemDaten);
    EXPECT_EQ(module.roles(), c.roles);
    m_pProjekt.reset();
  }
}

TEST_F(NetConnection, ReceivedMessagesAreFilteredBeforeAnyModuleSeesThem) {
  JoinAsClient();
  ModuleRecord module0, module4;
  m_pProjekt->UnregisterNetModule(0);
  ASSERT_TRUE(m_pProjekt->RegisterNetModule(module0.Make(0, FALSE)));
  ASSERT_TRUE(m_pProjekt->RegisterNetModule(module4.Make(4, FALSE)));
  QV_CSystemDaten message(0, 1);
  const std::vector<BYTE> body = BodyOf(message);
  const std::u16string own(OwnHost().GetString());
  // The switch is shared by the whole process. It starts at 0 so that the 1 checked below must
  // come from the access message, and it is put back so later tests aren't affected.
  GetInterlockSwitch() = 0;
  ASSERT_EQ(record.Deliver(own, u"Demo", u"C", 4, body, 0), S_OK);             // from itself: dropped
  ASSERT_EQ(record.Deliver(u"PC2", u"Demo", u"C", 77, body, 0), S_OK);         // no such module
  ASSERT_EQ(record.Deliver(u"SYSTEM", u"Demo", u"C", NETMSG_ACCESS_TO_WRITE, {0}, 0), S_OK);
  ASSERT_EQ(record.Deliver(own, u"Demo", u"C", NETMSG_LINK_NOTICE, body, 0), S_OK);  // a notice: module 0
  // The wait is for the last of the four deliveries, and the checks after it count on the earlier
  // ones having been handled by then. This notice bears the computer's own name as sender yet gets
  // through, unlike the first message.
  ASSERT_TRUE(WaitFor([&] { return !module0.reached().empty(); }));
  EXPECT_EQ(module0.roles(), "C");
  EXPECT_TRUE(module4.reached().empty());
  EXPECT_EQ(GetInterlockSwitch(), 1);
  GetInterlockSwitch() = 0;
}

TEST_F(NetConnection, Module20IsHandledOnTheReceiveThreadAndModule8OnTheMainThread) {
  JoinAsClient();
  CVarVerw verw(m_pProjekt.get());
  // Without a variable manager the project takes only modules 0 and 10, and both messages of this
  // test would be turned away.
  m_pProjekt->SetVarVerw(&verw);
  CProbe probe;
  const std::vector<BYTE> body = BodyOf(probe);
  const std::thread::id main = std::this_thread::get_id();

  CProbe::s_nExecuted = 0;
  ASSERT_EQ(record.Deliver(u"SRVA", u"Demo", u"C", NETMODULE_PROJEKT_QUEUE, body, 0), S_OK);
  // Module 20 needs nothing from the main thread, so a plain wait is enough. Module 8 below runs
  // only when the main thread handles its messages, which is why that wait has to pump.
  ASSERT_TRUE(WaitFor([] { return CProbe::s_nExecuted == 1; }));
  EXPECT_NE(CProbe::s_thread, main);
  EXPECT_EQ(CProbe::s_pProjekt, m_pProjekt.get());
  EXPECT_TRUE(CProbe::s_bLinked);

  ASSERT_EQ(record.Deliver(u"SRVA", u"Demo", u"C", NETMODULE_PROJEKT, body, 0), S_OK);
  ASSERT_TRUE(PumpUntil([] { return CProbe::s_nExecuted == 2; }));
  EXPECT_EQ(CProbe::s_thread, main);
  // The manager is a local object while the project belongs to the fixture and lives longer, so
  // the pointer is cleared before the object goes.
  m_pProjekt->SetVarVerw(nullptr);
}

// The main thread takes a module out while the receive thread is inside its handler: the
// dispatch goes on with the entry it began with, which lives until the dispatch is done.
TEST_F(NetConnection, AModuleTakenOutDuringItsDispatchOnTheReceiveThreadOutlivesTheDispatch) {
  // A standby runs two handlers for one message from the server. That gives the test a point
  // between them at which the entry can be taken out.
  JoinAsStandby();
  CVarVerw verw(m_pProjekt.get());
  m_pProjekt->SetVarVerw(&verw);
  HeldModule module;
  ASSERT_TRUE(m_pProjekt->RegisterNetModule(module.Make(NETMODULE_SCHEDULER)));
  QV_CSystemDaten message(0, 1);
  ASSERT_EQ(record.Deliver(u"SRVA", u"Demo", u"C", NETMODULE_SCHEDULER, BodyOf(message), 0), S_OK);
  ASSERT_TRUE(module.WaitUntilHeld());
  EXPECT_TRUE(m_pProjekt->UnregisterNetModule(NETMODULE_SCHEDULER));
  EXPECT_EQ(connection()->FindModule(NETMODULE_SCHEDULER), nullptr);
  module.Release();
  // Passing means the client handler was called from an entry that can no longer be found by its
  // number. If the entry were freed on unregistering, the dispatch would be reading released
  // memory at this point.
  EXPECT_TRUE(module.WaitUntilPassed());
  m_pProjekt->SetVarVerw(nullptr);
}

// The owner of a module handled on the receive thread goes, as the network's state machine does
// with module 10, while a handler runs there and then sends a status to the main thread: the
// teardown waits for the handler and answers its send meanwhile, and the owner goes after it.
TEST_F(NetConnection, AnOwnersTeardownWaitsForItsHandlerOnTheReceiveThreadAndAnswersItsSend) {
  JoinAsStandby();
  CVarVerw verw(m_pProjekt.get());
  m_pProjekt->SetVarVerw(&verw);
  ModuleRecord statuses;
  ASSERT_TRUE(m_pProjekt->RegisterNetModule(statuses.Make(NETMODULE_ALARMS, TRUE)));
  auto pOwner = std::make_unique<HeldModule>();
  // The status is sent from the receive thread to a module that answers on the main thread. A
  // teardown that merely blocked the main thread would leave both waiting for each other until the
  // time limit.
  pOwner->OnPass([this] {
    QV_CNetStatus status(Status_OK);
    connection()->SendModuleStatus_Sb(status, TRUE);
  });
  ASSERT_TRUE(m_pProjekt->RegisterNetModule(pOwner->Make(NETMODULE_SCHEDULER)));
  QV_CSystemDaten message(0, 1);
  ASSERT_EQ(record.Deliver(u"SRVA", u"Demo", u"C", NETMODULE_SCHEDULER, BodyOf(message), 0), S_OK);
  ASSERT_TRUE(pOwner->WaitUntilHeld());

  pOwner->Release();
  EXPECT_TRUE(connection()->UnregisterModuleAndWait(NETMODULE_SCHEDULER, 30000));
  EXPECT_TRUE(pOwner->HasPassed());
  // The copy is taken before the next pump. A status that is answered only there is missing from
  // it, so the size check below still exposes a teardown that returned too early.
  const std::vector<Reached> reached = statuses.reached();
  // A teardown that went on without the handler left it in its send: answered here, so that
  // the handler is done before its owner goes.
  EXPECT_TRUE(PumpUntil([&] { return pOwner->HasPassed(); }));
  pOwner.reset();
  // The fatal checks come after the owner is gone, because a failing ASSERT leaves the test at
  // once and would skip the orderly end above.
  ASSERT_EQ(reached.size(), 1u);
  EXPECT_EQ(reached[0].role, 'b');
  EXPECT_EQ(reached[0].thread, std::this_thread::get_id());
  EXPECT_EQ(connection()->FindModule(NETMODULE_SCHEDULER), nullptr);
  // The number is no longer registered, so the second call has nothing to wait for and returns
  // FALSE.
  EXPECT_FALSE(connection()->UnregisterModuleAndWait(NETMODULE_SCHEDULER, 30000));
  m_pProjekt->SetVarVerw(nullptr);
}

// With the receive queue idle (nothing received yet), the thread that receives a main-thread
// module's message posts it itself: it is in the main thread's queue when the delivery returns.
TEST_F(NetConnection, AMainThreadModulesMessageIsPostedByTheThreadThatReceivedIt) {
  JoinAsClient();
  CVarVerw verw(m_pProjekt.get());
  m_pProjekt->SetVarVerw(&verw);
  CProbe probe;
  CProbe::s_nExecuted = 0;
  ASSERT_EQ(record.Deliver(u"SRVA", u"Demo", u"C", NETMODULE_PROJEKT, BodyOf(probe), 0), S_OK);
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  // The loop above empties the queue once and doesn't wait. Had another thread been left to post
  // the message later, the count could still be 0 here.
  EXPECT_EQ(CProbe::s_nExecuted, 1);
  EXPECT_EQ(CProbe::s_thread, std::this_thread::get_id());
  m_pProjekt->SetVarVerw(nullptr);
}

TEST_F(NetConnection, TheNetworkWindowTakesOnlyTheRecordsItPosted) {
  JoinAsClient();
  ModuleRecord module;
  ASSERT_TRUE(m_pProjekt->RegisterNetModule(module.Make(4, TRUE)));
  QV_CWndThreadSwitch window(connection());
  ASSERT_TRUE(window.CreateNetWindow());
  // Foreign numbers: the "records" are stack objects, which neither a read of the handler nor
  // a free would survive under the sanitizer.
  QV_CNetStatus foreignStatus(Status_Valid);
  BYTE foreignBytes[64] = {};
  EXPECT_EQ(window.SendMessage(WM_NET_MODULESTATUS, NETROLE_CLIENT, reinterpret_cast<LPARAM>(&foreignStatus)), FALSE);
  EXPECT_EQ(window.SendMessage(WM_NET_EMPFANGSDATEN, reinterpret_cast<WPARAM>(foreignBytes),
                               reinterpret_cast<LPARAM>(foreignBytes)),
            FALSE);
  EXPECT_TRUE(module.reached().empty());
  // Its own record is delivered once; the same address posted again by someone else is not.
  auto* pOwn = new QV_CNetStatus(Status_Invalid);
  ASSERT_TRUE(window.PostModuleStatus(NETROLE_CLIENT, pOwn));
  ASSERT_TRUE(PumpUntil([&] { return module.reached().size() == 1; }));
  EXPECT_EQ(module.reached()[0].dwStatus, static_cast<DWORD>(Status_Invalid));
  // After the delivery pOwn is no longer a valid record and serves only as a number. The window
  // must recognise that this address is not pending any more before it reads anything through it.
  EXPECT_EQ(window.SendMessage(WM_NET_MODULESTATUS, NETROLE_CLIENT, reinterpret_cast<LPARAM>(pOwn)), FALSE);
  EXPECT_EQ(module.reached().size(), 1u);
}

TEST_F(NetConnection, BeforeItsModulesExistTheProjectTakesOnlyModules0And10) {
  JoinAsClient();
  ErrorLog log;
  CProbe probe;
  CProbe::s_nExecuted = 0;
  ASSERT_EQ(record.Deliver(u"SRVA", u"Demo", u"C", NETMODULE_PROJEKT_QUEUE, BodyOf(probe), 0), S_OK);
  // The log entry shows that the message has been handled and turned away. Checking the counter
  // without this wait could pass simply because the message had not been looked at yet.
  ASSERT_TRUE(WaitFor([&] { return log.Has("Shut down active. Prj:Demo from:C module:20"); }));
  EXPECT_EQ(CProbe::s_nExecuted, 0);
}

TEST_F(NetConnection, Status9ToAStandbyStopsAfterModules0And1WhenTheNetworkIsNotReady) {
  JoinAsStandby();
  ErrorLog log;
  ModuleRecord module1, module4;
  ASSERT_TRUE(m_pProjekt->RegisterNetModule(module1.Make(1, TRUE)));
  ASSERT_TRUE(m_pProjekt->RegisterNetModule(module4.Make(4, TRUE)));
  netSystem()->SetState(QV_CNetSystem::kServerSilent);
  QV_CNetStatus status(Status_SBDateiAbgleich);
  // The call returns TRUE although it stops early, so the result doesn't tell whether all modules
  // were reached. Module 1 has the status, module 4 does not, and the log line marks the cancel.
  EXPECT_TRUE(connection()->SendModuleStatus_Sb(status, TRUE));
  EXPECT_EQ(module1.roles(), "b");
  EXPECT_EQ(module4.roles(), "");
  EXPECT_TRUE(log.Has("SysMod SB Onlinedata compare Cancel1!"));
}

TEST_F(NetConnection, ACompareIsDoneOnlyForAModuleThatCompares) {
  JoinAsStandby();
  ModuleRecord a, b;
  CNetModuleInfo* pA = a.Make(4, TRUE);
  CNetModuleInfo* pB = b.Make(5, TRUE);
  ASSERT_TRUE(m_pProjekt->RegisterNetModule(pA));
  ASSERT_TRUE(m_pProjekt->RegisterNetModule(pB));
  pA->m_dwCompareState = 2;
  pB->m_dwCompareState = 2;
  EXPECT_TRUE(connection()->IsAnyModuleComparing2());
  EXPECT_FALSE(m_pProjekt->ModuleCompareDone(4));  // another module still compares
  // The FALSE above doesn't mean the call did nothing: module 4 is back to 0, and the result only
  // says that module 5 is still in state 2. Repeating it for the idle module or for an unknown
  // number gives FALSE as well.
  EXPECT_EQ(pA->m_dwCompareState, 0u);
  EXPECT_FALSE(m_pProjekt->ModuleCompareDone(4));  // idle
  EXPECT_FALSE(m_pProjekt->ModuleCompareDone(77));
  pB->m_dwCompareState = 1;
  EXPECT_TRUE(connection()->IsAnyModuleComparing1());
  // The result is not checked here; what counts is that state 1 is cleared just as state 2 was.
  m_pProjekt->ModuleCompareDone(5);
  EXPECT_FALSE(connection()->IsAnyModuleComparing1());
}

TEST_F(NetConnection, FromVersion5502BodiesOf1024BytesOrMoreGoCompressed) {
  // The ini file has to be there before CheckVersion, which takes the version 6500 from it.
  // Compression depends on that version.
  root.write(projekt_test::IniPathOf("Demo"), projekt_test::ProjectIni(projekt_test::kGuidTextA, 6500));
  JoinAsClient();
  BOOL bOut = FALSE;
  ASSERT_TRUE(m_pProjekt->CheckVersion(FALSE, bOut));
  ASSERT_EQ(m_pProjekt->GetVersion(), 6500);
  QV_CSystemDaten small(0, 1), large(0, 2);
  // 600 UTF-16 characters take 1200 bytes, which puts this body above the 1024 limit on its own,
  // while the small message stays far below it.
  large.m_strName2 = CString(std::u16string(600, u'x').c_str());
  ASSERT_TRUE(connection()->SendeObjekt(u"PC8", 4, &small, 1, 0));
  ASSERT_TRUE(connection()->SendeObjekt(u"PC8", 4, &large, 1, 0));
  ASSERT_TRUE(WaitFor([&] {
    int n = 0;
    for (const NetSrvSent& s : record.Sent()) n += s.ziel == u"PC8";
    return n == 2;
  }));
  std::vector<std::vector<BYTE>> bodies;
  for (const NetSrvSent& s : record.Sent())
    if (s.ziel == u"PC8") bodies.push_back(s.data);
  // This reads the first four bytes with the lowest first. The last byte is widened to DWORD
  // before the shift, since 0xFF moved up by 24 bits doesn't fit a signed int.
  const auto firstDword = [](const std::vector<BYTE>& b) { return b[0] | b[1] << 8 | b[2] << 16 | static_cast<DWORD>(b[3]) << 24; };
  EXPECT_LT(bodies[0].size(), 1024u);
  EXPECT_NE(firstDword(bodies[0]), 0xFFFFFFFFu);
  // A compressed body starts with 0xFFFFFFFF and a plain one does not, which lets the two be told
  // apart. Taking the bodies by position relies on both messages being sent in order at the same
  // priority.
  EXPECT_EQ(firstDword(bodies[1]), 0xFFFFFFFFu);
  std::unique_ptr<CObject> pObject = ObjectOf(bodies[1]);
  auto* pRead = dynamic_cast<QV_CSystemDaten*>(pObject.get());
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(pRead->m_strName2.GetLength(), 600);
}
