// The lock engine: "LOCKS.BIN" and the three lock messages laid out by hand, locking and
// unlocking with the user check, the start-up check of the locks, and the wait of a client for
// the server's map.
#include <gtest/gtest.h>

#include <memory>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "../../Projekt/tests/ProjektRTTesting.h"
#include "../../Users/tests/UsersTesting.h"
#include "ArchiveBytes.h"
#include "ErrorLogCapture.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Energy/LockEngine.h"
#include "vynor/Energy/LockEngineNet.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Sy_Ma32/RtStatistik.h"
#include "vynor/Users/User.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Verrieg/BefPara.h"
#include "vynor/Verrieg/Verrieg.h"

namespace {

using archive_bytes::Lay;

// One lock record at 6500: tag (6500, 1), user, reserved text, comment.
Lay LockRecord(const std::u16string& user, const std::u16string& comment, const std::u16string& reserved = u"") {
  return Lay().w(6500).w(1).s(user).s(reserved).s(comment);
}

// The map of "Breaker" locked by 0001 ("first") and 0002 ("second").
Lay TwoLocks(const std::u16string& reserved = u"") {
  return Lay().w(6500).w(1).w(1).s(u"Breaker").w(2).bytes(LockRecord(u"0001", u"first", reserved)).bytes(
      LockRecord(u"0002", u"second"));
}

std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

// The locks of the variable as "user:comment" in list order.
std::vector<std::string> LocksOf(const CLockEngine& engine, const CString& variable) {
  std::vector<std::string> locks;
  if (const CLockList* pList = engine.GetLockList(variable))
    for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;) {
      const CLockObj* pLock = pList->GetNext(pos);
      locks.push_back(Utf8(pLock->m_strUser) + ":" + Utf8(pLock->m_strComment));
    }
  return locks;
}

// A running project with the users 0001 (lock code "11") and 0002 ("22"), the variable
// "Breaker" whose command group holds a lock command, "Plain" whose group holds none and
// "Loose" without group; the project's engine is the fixture's.
class LockEngineTest : public dynele_test::LinkTest {
 protected:
  CUserListe users{plant.get()};
  CLockEngine engine{plant.get()};
  CVariableRT* pBreaker = nullptr;
  CVariableRT* pPlain = nullptr;
  CVariableRT* pLoose = nullptr;
  std::unique_ptr<CVerrieg> lockGroup;
  std::unique_ptr<CVerrieg> plainGroup;

  void SetUp() override {
    LinkTest::SetUp();
    plant->SetUserListe(&users);
    plant->SetLockEngine(&engine);
    for (const auto& [id, code] : {std::pair{u"0001", u"11"}, std::pair{u"0002", u"22"}}) {
      auto pUser = NewUser(plant.get());
      pUser->SetIdentification(id);
      pUser->SetLockCode(code);
      users.AddUser(std::move(pUser));
    }
    pBreaker = &Variable(10, u"Breaker", u"B");
    pPlain = &Variable(11, u"Plain", u"P");
    pLoose = &Variable(12, u"Loose", u"L");
    lockGroup = Group(*pBreaker, BEF_LOCK);
    plainGroup = Group(*pPlain, BEF_DOUBLE);
  }
  void TearDown() override {
    pBreaker->SetInterlock(nullptr);
    pPlain->SetInterlock(nullptr);
    plant->SetLockEngine(nullptr);
    plant->SetUserListe(nullptr);
    LinkTest::TearDown();
  }
  std::unique_ptr<CVerrieg> Group(CVariableRT& variable, BYTE byType) {
    auto group = std::make_unique<CVerrieg>(plant.get(), FALSE);
    CBefPara* pAction = group->AddAction();
    pAction->m_variable = CProjektVariable(plant.get(), &variable);
    pAction->m_byType = byType;
    pAction->m_byDirection = BEF_DIR_ON;
    variable.SetInterlock(group.get());
    return group;
  }
  CString DataFile(LPCWSTR pszName) const {
    CString folder;
    CProjektRT::GetDataPath(plant.get(), FALSE, folder, FALSE);
    return folder + pszName;
  }
  Bytes FileBytes(LPCWSTR pszName) const { return ReadWholeFile(DataFile(pszName)); }
  static Bytes ReadWholeFile(const CString& path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead)) return {};
    Bytes bytes(static_cast<size_t>(file.GetLength()));
    if (!bytes.empty()) file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
  }
  void WriteFile(LPCWSTR pszName, const Bytes& bytes) const {
    CFile file;
    ASSERT_TRUE(file.Open(DataFile(pszName), CFile::modeCreate | CFile::modeWrite));
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
  }
  // The message boxes that the call shows.
  static std::vector<std::u16string> Boxes(const std::function<void()>& call) { return users_test::BoxesOf(call); }
  static DWORD Writes() { return GetApplicationStatistik().GetStatistic(133); }
};

TEST_F(LockEngineTest, LocksBinReadsTheReservedTextAndWritesItEmpty) {
  CLockEngine read(plant.get());
  variablen_test::LoadFor(plant.get(), read, TwoLocks(u"old"));
  EXPECT_EQ(LocksOf(read, u"Breaker"), (std::vector<std::string>{"0001:first", "0002:second"}));
  EXPECT_EQ(variablen_test::StoredFor(plant.get(), read), TwoLocks().get());

  // An empty map: the tag and a count of 0; a project older than 5600 writes the one-word tag.
  CLockEngine empty(plant.get());
  EXPECT_EQ(variablen_test::StoredFor(plant.get(), empty), Lay().w(6500).w(1).w(0).get());
  plant->SetVersion(5212);
  EXPECT_EQ(variablen_test::StoredFor(plant.get(), empty), Lay().w(1).w(0).get());
  plant->SetVersion(6500);
}

TEST_F(LockEngineTest, EveryCutAndAbsurdCountIsRefusedAndADamagedFileLeavesTheMap) {
  const Bytes whole = TwoLocks();
  for (size_t n = 0; n < whole.size(); ++n) {
    SCOPED_TRACE(n);
    CLockEngine read(plant.get());
    ExpectArchiveException([&] { variablen_test::LoadFor(plant.get(), read, Bytes(whole.begin(), whole.begin() + n)); });
  }
  const Lay absurd[] = {Lay().w(6500).w(1).w(0xFFFF).dw(0x40000000), Lay().w(6500).w(1).w(1).s(u"V").w(0xFFFF).dw(0x7FFFFFFF)};
  for (const Lay& bytes : absurd) {
    CLockEngine read(plant.get());
    ExpectArchiveException([&] { variablen_test::LoadFor(plant.get(), read, bytes); });
  }
  // A variable named twice is a damaged map.
  CLockEngine twice(plant.get());
  const Lay doubled = Lay().w(6500).w(1).w(2).s(u"V").w(1).bytes(LockRecord(u"0001", u"a")).s(u"V").w(1).bytes(
      LockRecord(u"0002", u"b"));
  ExpectArchiveException([&] { variablen_test::LoadFor(plant.get(), twice, doubled); });

  // The file: the map read before stays, the load fails with one line naming the file, and
  // the engine is not valid, so nothing overwrites the file.
  WriteFile(u"LOCKS.BIN", TwoLocks());
  ASSERT_TRUE(engine.RequestMap());
  WriteFile(u"LOCKS.BIN", Bytes(whole.begin(), whole.begin() + 20));
  qvtest::ErrorLogCapture log;
  EXPECT_FALSE(engine.RequestMap());
  EXPECT_FALSE(engine.IsValid());
  int nNamed = 0;
  for (const std::string& text : log.Field(49)) nNamed += text.find("LOCKS.BIN") != std::string::npos;
  EXPECT_EQ(nNamed, 1);
  EXPECT_EQ(LocksOf(engine, u"Breaker"), (std::vector<std::string>{"0001:first", "0002:second"}));
  EXPECT_FALSE(engine.DistributeMap());
  EXPECT_EQ(FileBytes(u"LOCKS.BIN").size(), 20u);
}

TEST_F(LockEngineTest, TheFirstRequestOfAStandAloneComputerWritesAnEmptyFile) {
  ASSERT_TRUE(FileBytes(u"LOCKS.BIN").empty());
  EXPECT_TRUE(engine.RequestMap());
  EXPECT_TRUE(engine.IsValid());
  EXPECT_EQ(FileBytes(u"LOCKS.BIN"), Lay().w(6500).w(1).w(0).get());
  EXPECT_TRUE(FileBytes(u"LOCKS.TMP").empty());
}

TEST_F(LockEngineTest, TwoUsersLockInOrderAndEachReleasesOnlyHisOwnLock) {
  auto lock = [&](const char16_t* pszUser, const char16_t* pszCode, const char16_t* pszComment) {
    BOOL bLocked = FALSE;
    const auto boxes = Boxes([&] { bLocked = pBreaker->Lock(plant.get(), pszUser, pszCode, pszComment); });
    return std::pair{bLocked, boxes};
  };
  const DWORD dwWrites = Writes();
  auto [bFirst, firstBoxes] = lock(u"0001", u"11", u"first");
  EXPECT_TRUE(bFirst);
  EXPECT_TRUE(firstBoxes.empty());
  EXPECT_EQ(Writes(), dwWrites + 1);  // status bit 0
  auto [bSecond, secondBoxes] = lock(u"0002", u"22", u"second");
  EXPECT_TRUE(bSecond);
  EXPECT_EQ(LocksOf(engine, u"Breaker"), (std::vector<std::string>{"0001:first", "0002:second"}));
  EXPECT_EQ(FileBytes(u"LOCKS.BIN"), TwoLocks().get());
  EXPECT_TRUE(CProjektRT::IsVariableLocked(pBreaker));
  EXPECT_TRUE(CProjektRT::IsVariableLocked(nullptr));
  EXPECT_FALSE(CProjektRT::IsVariableLocked(pPlain));

  // The same user again, and a wrong lock code: refused with their messages, nothing changes.
  auto [bAgain, againBoxes] = lock(u"0001", u"11", u"again");
  EXPECT_FALSE(bAgain);
  users_test::ExpectBox(againBoxes, u"has already executed the lock for this variable!");
  auto [bWrong, wrongBoxes] = lock(u"0002", u"99", u"wrong");
  EXPECT_FALSE(bWrong);
  users_test::ExpectBox(wrongBoxes, u"Wrong lock code!");
  EXPECT_EQ(LocksOf(engine, u"Breaker"), (std::vector<std::string>{"0001:first", "0002:second"}));
  EXPECT_TRUE(engine.IsUserLocking(u"0002"));
  EXPECT_FALSE(engine.IsUserLocking(u"0003"));
  EXPECT_FALSE(engine.IsUserLocking(u""));

  // Unlocking: a user without lock is told so; the first unlock keeps the variable locked and
  // its bit; the last removes the key and clears the bit.
  BOOL bUnlocked = TRUE;
  users_test::ExpectBox(Boxes([&] { bUnlocked = pPlain->Unlock(plant.get(), u"0001", u"11"); }), u"Lock does not exist!");
  EXPECT_FALSE(bUnlocked);
  const DWORD dwBefore = Writes();
  EXPECT_TRUE(pBreaker->Unlock(plant.get(), u"0001", u"11"));
  EXPECT_EQ(Writes(), dwBefore);
  EXPECT_EQ(LocksOf(engine, u"Breaker"), (std::vector<std::string>{"0002:second"}));
  EXPECT_TRUE(engine.IsLocked(*pBreaker));
  EXPECT_TRUE(pBreaker->Unlock(plant.get(), u"0002", u"22"));
  EXPECT_EQ(Writes(), dwBefore + 1);
  EXPECT_EQ(engine.GetLockList(*pBreaker), nullptr);
  EXPECT_FALSE(engine.IsLocked(*pBreaker));
  EXPECT_EQ(FileBytes(u"LOCKS.BIN"), Lay().w(6500).w(1).w(0).get());
}

TEST_F(LockEngineTest, AtStartTheLocksOfGoneUsersVariablesAndLockCommandsGo) {
  const Lay file = Lay()
                       .w(6500).w(1).w(4)
                       .s(u"Breaker").w(2).bytes(LockRecord(u"0001", u"kept")).bytes(LockRecord(u"0009", u"gone user"))
                       .s(u"Plain").w(1).bytes(LockRecord(u"0001", u"no lock command"))
                       .s(u"Loose").w(1).bytes(LockRecord(u"0001", u"no command group"))
                       .s(u"Gone").w(1).bytes(LockRecord(u"0001", u"no variable"));
  WriteFile(u"LOCKS.BIN", file);
  ASSERT_TRUE(engine.RequestMap());
  EXPECT_EQ(engine.GetMap().GetCount(), 4);
  const DWORD dwWrites = Writes();
  EXPECT_TRUE(engine.CheckLocks());
  EXPECT_EQ(Writes(), dwWrites + 2);  // bit 0 of Plain and Loose cleared
  EXPECT_EQ(engine.GetMap().GetCount(), 1);
  EXPECT_EQ(LocksOf(engine, u"Breaker"), (std::vector<std::string>{"0001:kept"}));
  EXPECT_EQ(FileBytes(u"LOCKS.BIN"),
            Lay().w(6500).w(1).w(1).s(u"Breaker").w(1).bytes(LockRecord(u"0001", u"kept")).get());
  EXPECT_TRUE(engine.SetLockStates());
  EXPECT_EQ(Writes(), dwWrites + 3);
}

// Start and reload of a stand-alone computer read the file, check the locks and set the lock
// states.
TEST_F(LockEngineTest, StartAndReloadOfAStandAloneComputerCheckTheLocksTheyRead) {
  for (const bool bReload : {false, true}) {
    SCOPED_TRACE(bReload ? "reload" : "start");
    WriteFile(u"LOCKS.BIN", Lay()
                                .w(6500).w(1).w(2)
                                .s(u"Breaker").w(1).bytes(LockRecord(u"0001", u"kept"))
                                .s(u"Gone").w(1).bytes(LockRecord(u"0001", u"no variable"))
                                .get());
    const DWORD dwWrites = Writes();
    if (bReload)
      EXPECT_TRUE(engine.Reload());
    else
      engine.Start();
    EXPECT_EQ(LocksOf(engine, u"Breaker"), (std::vector<std::string>{"0001:kept"}));
    EXPECT_EQ(engine.GetMap().GetCount(), 1);
    EXPECT_EQ(Writes(), dwWrites + 1);  // bit 0 of Breaker
  }
}

// ---- the messages ----

// The registry comes back after the project, which still holds the network's stand-ins.
struct KeptRegistry {
  projekt_test::RegistryScope registry;
};

class LockEngineNetTest : protected KeptRegistry, public LockEngineTest {
 protected:

  template <class T>
  std::unique_ptr<T> Read(const Bytes& bytes) {
    std::unique_ptr<CObject> pObject;
    Loaded(bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), plant->GetGuid(), plant->GetVersion());
      pObject.reset(ar.ReadObject(nullptr));
    });
    auto* pTyped = dynamic_cast<T*>(pObject.get());
    if (pTyped != nullptr) pObject.release();
    return std::unique_ptr<T>(pTyped);
  }
  Bytes Written(CObject& message) {
    return Stored([&](CArchive& ar) {
      QV_CSerialize context(&ar, plant.get(), plant->GetGuid(), plant->GetVersion());
      ar.WriteObject(&message);
    });
  }
};

TEST_F(LockEngineNetTest, TheRequestCarriesItsCounterFrom6220Point2) {
  struct Case {
    WORD wVersion;
    Lay bytes;
    DWORD dwCounter;
  };
  const Case cases[] = {
      {6500, Lay().newClass("QV_CLockEngineRequest").w(6500).w(2).s(u"PC1").dw(7), 7},
      {6220, Lay().newClass("QV_CLockEngineRequest").w(6220).w(2).s(u"PC1").dw(7), 7},
      {6210, Lay().newClass("QV_CLockEngineRequest").w(6210).w(2).s(u"PC1"), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wVersion);
    plant->SetVersion(c.wVersion);
    auto pRequest = Read<QV_CLockEngineRequest>(c.bytes);
    ASSERT_NE(pRequest, nullptr);
    EXPECT_EQ(pRequest->GetComputer(), u"PC1");
    EXPECT_EQ(pRequest->GetCounter(), c.dwCounter);
    EXPECT_EQ(Written(*pRequest), c.bytes.get());
  }
  plant->SetVersion(6500);
}

TEST_F(LockEngineNetTest, TheAnswerIsTakenOnlyForTheCurrentRequest) {
  const Bytes map = TwoLocks();
  const Lay current = Lay().newClass("QV_CLockEngineSend").w(6500).w(2).bytes(map).dw(0);
  auto pAnswer = Read<QV_CLockEngineSend>(current);
  ASSERT_NE(pAnswer, nullptr);
  EXPECT_EQ(Written(*pAnswer), current.get());
  ASSERT_NE(pAnswer->GetEngine(), nullptr);
  EXPECT_EQ(LocksOf(*pAnswer->GetEngine(), u"Breaker").size(), 2u);

  const Lay stale = Lay().newClass("QV_CLockEngineSend").w(6500).w(2).bytes(map).dw(5);
  auto pStale = Read<QV_CLockEngineSend>(stale);
  ASSERT_NE(pStale, nullptr);
  EXPECT_TRUE(pStale->Execute(plant.get()));
  EXPECT_FALSE(engine.IsValid());
  EXPECT_EQ(engine.GetMap().GetCount(), 0);

  EXPECT_TRUE(pAnswer->Execute(plant.get()));
  EXPECT_TRUE(engine.IsValid());
  EXPECT_EQ(LocksOf(engine, u"Breaker"), (std::vector<std::string>{"0001:first", "0002:second"}));

  // An older server's answer has no counter: it counts as the answer to the current request.
  plant->SetVersion(6210);
  const Lay older = Lay().newClass("QV_CLockEngineSend").w(6210).w(2).bytes(Lay().w(6210).w(1).w(0));
  auto pOlder = Read<QV_CLockEngineSend>(older);
  ASSERT_NE(pOlder, nullptr);
  EXPECT_EQ(pOlder->GetCounter(), engine.GetRequestCounter());
  EXPECT_EQ(Written(*pOlder), older.get());
  plant->SetVersion(6500);
  plant->SetLockEngine(nullptr);
  EXPECT_FALSE(pAnswer->Execute(plant.get()));
  plant->SetLockEngine(&engine);
}

TEST_F(LockEngineNetTest, AWrittenMapIsTakenOnlyFromAComputerOfTheNetwork) {
  projekt_test::RecordNetwork();
  projekt_test::g_net = {};
  projekt_test::g_net.role = PROJEKT_ROLE_SERVER;
  projekt_test::g_net.known = u"PC2";
  ASSERT_TRUE(plant->CreateNetObjects(u"S1", u"", FALSE));
  const Lay bytes = Lay().newClass("QV_CLockEngineWrite").w(6500).w(1).bytes(TwoLocks());
  auto pWrite = Read<QV_CLockEngineWrite>(bytes);
  ASSERT_NE(pWrite, nullptr);
  EXPECT_EQ(Written(*pWrite), bytes.get());

  pWrite->SetSender(u"PC9");
  EXPECT_FALSE(pWrite->Execute(plant.get()));
  EXPECT_EQ(engine.GetMap().GetCount(), 0);
  EXPECT_TRUE(FileBytes(u"LOCKS.BIN").empty());

  pWrite->SetSender(u"PC2");
  EXPECT_TRUE(pWrite->Execute(plant.get()));
  EXPECT_EQ(LocksOf(engine, u"Breaker").size(), 2u);
  EXPECT_EQ(FileBytes(u"LOCKS.BIN"), TwoLocks().get());

  // The server answers a request from its file, to the asking computer.
  QV_CLockEngineRequest request(plant.get(), u"PC2", 3);
  EXPECT_TRUE(request.Execute(plant.get()));
  EXPECT_EQ(projekt_test::g_net.sent, (std::vector<std::string>{"PC2"}));
}

// A client's request goes to the server, whose answer ends the wait.
TEST_F(LockEngineNetTest, AClientTakesTheServersAnswerToItsRequest) {
  projekt_test::RecordNetwork();
  projekt_test::g_net = {};
  projekt_test::g_net.role = PROJEKT_ROLE_CLIENT;
  ASSERT_TRUE(plant->CreateNetObjects(u"S1", u"", FALSE));
  ASSERT_TRUE(plant->IsNetClientSide());
  // The server answers at once, as its answer would arrive while the client waits.
  GetProjektModules().network.pfnSend = [](QV_CNetProjectAdviseSink&, LPCWSTR pszTarget, WORD, CObject* pMessage, int,
                                           DWORD) -> BOOL {
    projekt_test::g_net.sent.push_back(vyn::Utf16ToUtf8(pszTarget));
    auto* pRequest = dynamic_cast<QV_CLockEngineRequest*>(pMessage);
    if (pRequest == nullptr) return TRUE;
    auto* pProjekt = dynamic_cast<CProjektRT*>(pRequest->GetProjekt());
    CLockEngine server(pProjekt);
    variablen_test::LoadFor(pProjekt, server, TwoLocks());
    QV_CLockEngineSend answer(pProjekt, &server, pRequest->GetCounter());
    answer.Execute(pProjekt);
    return TRUE;
  };
  EXPECT_TRUE(engine.RequestMap());
  EXPECT_EQ(engine.GetRequestCounter(), 1u);
  EXPECT_EQ(projekt_test::g_net.sent, (std::vector<std::string>{"S"}));
  EXPECT_EQ(LocksOf(engine, u"Breaker").size(), 2u);
  // A client sends its change to the server and writes no file.
  EXPECT_TRUE(engine.DistributeMap());
  EXPECT_EQ(projekt_test::g_net.sent, (std::vector<std::string>{"S", "S"}));
  EXPECT_TRUE(FileBytes(u"LOCKS.BIN").empty());
  // A network that is not ready gives up at once.
  projekt_test::g_net.state = 0;
  EXPECT_FALSE(engine.RequestMap());
  EXPECT_FALSE(engine.DistributeMap());
}

}  // namespace
