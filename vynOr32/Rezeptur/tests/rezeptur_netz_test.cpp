// The recipe messages laid out by hand, and the refresh and the save between a server, its
// standby and a client, all in one process over a network double that hands each sent message
// to the project it is meant for, rebuilt from its bytes as the receiving runtime rebuilds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RezepturNetDouble.h"
#include "RezepturTesting.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Rezeptur/RezepturNetz.h"
#include "qvtools/QV_NetTimeout.h"

namespace {

using rezeptur_test::Lay;
using variablen_test::LoadFor;
using rezeptur_test::NetDouble;
using rezeptur_test::Sent;
using variablen_test::StoredFor;

// Puts a server, a client and a standby in one process, each with its own project, manager and
// recipe file. Tests act on one manager and then look at the other managers, the files and the
// list of sent messages.
class RezepturNetzTest : public rezeptur_test::RezepturTest {
 protected:
  void SetUp() override {
    net.Join(server, PROJEKT_ROLE_SERVER);
    net.Join(client, PROJEKT_ROLE_CLIENT);
    net.Join(standby, PROJEKT_ROLE_STANDBY);
    // Keys are the target names the messages use: "S" for the server, "SB" for the standby, and
    // the empty name for the client.
    net.receivers = {{u"S", &server}, {u"", &client}, {u"SB", &standby}};
    for (CProjektRT* pProjekt : {&server, &client, &standby}) {
      Variable(*pProjekt, 7, u"Level");
      pProjekt->SetRezepturVerw(new CRezepturVerw(pProjekt));
    }
  }
  // Each manager is taken out of its project before it is released, so no project keeps a dead
  // pointer. The projects go last, because the managers were built on them.
  void TearDown() override {
    for (CProjektRT* pProjekt : {&server, &client, &standby}) {
      CRezepturVerw* pVerw = pProjekt->GetRezepturVerw();
      pProjekt->SetRezepturVerw(nullptr);
      if (pVerw != nullptr) pVerw->ExternalRelease();
    }
    DropProjekte();
  }
  static std::vector<std::u16string> NamesOf(const CRezepturVerw& verw) {
    std::vector<std::u16string> names;
    verw.ForEachRecipe([&names](const CRezeptur& r) { names.emplace_back(r.GetName().View()); });
    return names;
  }
  // Writes the file through a temporary manager. The server's own manager stays empty, so recipes
  // seen in it later must have come from the file.
  void ServerFile(std::initializer_list<const char16_t*> names) {
    CRezepturVerw verw(&server);
    for (const char16_t* pszName : names) verw.AddRecipe(new CRezeptur(&server, pszName));
    ASSERT_TRUE(verw.LoadSave(TRUE));
  }
  // Loads with a fresh manager, so the names come from the file and not from memory. The result of
  // the load is not checked: if nothing is loaded, the list is simply empty.
  std::vector<std::u16string> FileOf(CProjektRT& projekt) {
    CRezepturVerw verw(&projekt);
    verw.LoadSave(FALSE);
    return NamesOf(verw);
  }

  NetDouble net;
  CProjektRT& server = Projekt("Server");
  CProjektRT& client = Projekt("Client");
  CProjektRT& standby = Projekt("Standby");
};

using Names = std::vector<std::u16string>;

// Compares stored bytes with a record laid out by hand, then loads the same bytes back, so a
// change that breaks both directions alike is still noticed.
TEST_F(RezepturNetzTest, TheMessagesCarryTheComputerNameOrTheManagersRecord) {
  QV_CRezepturAnfordern request(&client, u"PC7");
  const Bytes requestBytes = Lay().s(u"PC7");
  EXPECT_EQ(StoredFor(&client, request), requestBytes);
  QV_CRezepturAnfordern readRequest;
  LoadFor(&client, readRequest, requestBytes);
  EXPECT_EQ(readRequest.GetComputer(), CString(u"PC7"));

  CRezepturVerw verw(&client);
  verw.AddRecipe(new CRezeptur(&client, u"A"));
  // One recipe under its key "A", then the recipe itself: no values, record version 4, its name,
  // and sync write, timeout, password level and group count all 0.
  const Bytes list =
      Lay().w(1).s(u"A").newClass("CRezeptur").w(0).w(4).dw(0).s(u"A").dw(1).dw(0).b(0).dw(0).w(0).w(0).w(1);
  QV_CRezepturSchicken answer(&client, &verw);
  QV_CRezepturSchreiben write(&client, &verw);
  // Answer and write order have the same content. The receiver can tell them apart only by the
  // message class.
  EXPECT_EQ(StoredFor(&client, answer), list);
  EXPECT_EQ(StoredFor(&client, write), list);
  QV_CRezepturSchreiben received;
  LoadFor(&server, received, list);
  ASSERT_NE(received.GetVerw(), nullptr);
  EXPECT_TRUE(received.IsOwner());
  // Stored for the client but loaded for the server: the project comes from the receiving side.
  // The manager was built by the load, so the message owns it.
  EXPECT_EQ(received.GetProjekt(), &server);
  EXPECT_EQ(NamesOf(*received.GetVerw()), (Names{u"A"}));
}

TEST_F(RezepturNetzTest, AClientsRefreshAsksTheServerWhichReloadsAndAnswersThatClientOnly) {
  ServerFile({u"A", u"B"});
  CRezepturVerw& verw = *client.GetRezepturVerw();
  // The server's manager is still empty here and its file holds A and B. Finding both names on
  // both sides proves that the server reloaded before it answered.
  ASSERT_TRUE(verw.RequestRecipesFromServer());
  EXPECT_EQ(NamesOf(verw), (Names{u"A", u"B"}));
  EXPECT_EQ(NamesOf(*server.GetRezepturVerw()), (Names{u"A", u"B"}));
  // Exactly one request and one answer. Any message to the standby would raise the count.
  ASSERT_EQ(net.sent.size(), 2u);
  EXPECT_EQ(net.sent[0].className, u"QV_CRezepturAnfordern");
  EXPECT_EQ(net.sent[0].target, u"S");
  EXPECT_EQ(net.sent[0].wModule, NETMODULE_PROJEKT);
  EXPECT_EQ(net.sent[1].className, u"QV_CRezepturSchicken");
  EXPECT_EQ(net.sent[1].from, u"Server");
  EXPECT_EQ(net.sent[1].target, u"");
}

TEST_F(RezepturNetzTest, AnEmptyAnswerStillEndsTheWait) {
  CRezepturVerw& verw = *client.GetRezepturVerw();
  // The server has no recipes, so the answer brings none. TRUE shows that the arrival of an answer
  // ends the wait, not the number of recipes in it.
  ASSERT_TRUE(verw.RequestRecipesFromServer());
  EXPECT_TRUE(verw.IsEmpty());
}

TEST_F(RezepturNetzTest, AClientsSaveIsWrittenByTheServerAndPassedToItsStandbyOnce) {
  // Switches on the pair of server and standby, without which the save would have nobody to be
  // passed to.
  net.bRedundant = TRUE;
  CRezepturVerw& verw = *client.GetRezepturVerw();
  verw.AddRecipe(new CRezeptur(&client, u"C"));
  EXPECT_TRUE(verw.Save());
  EXPECT_EQ(FileOf(server), (Names{u"C"}));
  EXPECT_EQ(FileOf(standby), (Names{u"C"}));
  EXPECT_TRUE(FileOf(client).empty());
  std::vector<std::u16string> writes;
  for (const Sent& s : net.sent) writes.push_back(s.from + u">" + s.target);
  // The client sends once and the server passes it on once. The standby must write its file
  // without sending again, or the recipes would travel in circles.
  EXPECT_EQ(writes, (std::vector<std::u16string>{u"Client>S", u"Server>SB"}));
}

TEST_F(RezepturNetzTest, AServersSaveWritesItsFileAndSendsTheRecipesToItsStandby) {
  net.bRedundant = TRUE;
  CRezepturVerw& verw = *server.GetRezepturVerw();
  verw.AddRecipe(new CRezeptur(&server, u"D"));
  EXPECT_TRUE(verw.Save());
  EXPECT_EQ(FileOf(server), (Names{u"D"}));
  EXPECT_EQ(FileOf(standby), (Names{u"D"}));
  // The server writes its own file directly, so the message to the standby is the only traffic.
  ASSERT_EQ(net.sent.size(), 1u);
  EXPECT_EQ(net.sent[0].target, u"SB");
}

TEST_F(RezepturNetzTest, AClientsSaveAnswersWhetherTheRecipesWentOut) {
  CRezepturVerw& verw = *client.GetRezepturVerw();
  // Replaces the network's send function by one that fails. The lambda captures nothing, as it has
  // to convert to a plain function pointer.
  GetProjektModules().network.pfnSend = [](QV_CNetProjectAdviseSink&, LPCWSTR, WORD, CObject*, int, DWORD) -> BOOL {
    return FALSE;
  };
  EXPECT_FALSE(verw.Save());
}

class RezepturWartenTest : public RezepturNetzTest {
 protected:
  CWinApp m_app{u"rezepturwarten"};  // the wait pumps this thread's messages
};

// With the messages swallowed, only the timeout can end the first refresh. A second one started
// meanwhile must be turned down at once instead of starting a wait inside the wait.
TEST_F(RezepturWartenTest, AnUnansweredRefreshEndsAtTheNetworkTimeOutAndASecondOneAtOnce) {
  net.bDelivers = FALSE;
  CRezepturVerw& verw = *client.GetRezepturVerw();
  // Static because the timer callback below cannot capture anything. The second result starts as
  // TRUE, so FALSE at the end also proves that the callback ran.
  static CRezepturVerw* s_pVerw = nullptr;
  static BOOL s_bSecond = TRUE;
  s_pVerw = &verw;
  // A second refresh from inside the wait.
  const UINT_PTR nTimer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR nId, DWORD) {
    KillTimer(nullptr, nId);
    s_bSecond = s_pVerw->RequestRecipesFromServer();
  });
  // Cut down to whole seconds, which is why the limits below leave about a second on either side:
  // a timeout of 10 s accepts 8900 to 11000 ms.
  const DWORD dwTimeout = c_toolsNetModulTimeout() / 1000;
  const DWORD dwStart = GetTickCount();
  EXPECT_FALSE(verw.RequestRecipesFromServer());
  const DWORD dwTook = GetTickCount() - dwStart;
  KillTimer(nullptr, nTimer);
  EXPECT_GE(dwTook + 100, (dwTimeout - 1) * 1000);
  EXPECT_LE(dwTook, dwTimeout * 1000 + 1000);
  EXPECT_FALSE(s_bSecond);
  EXPECT_FALSE(verw.IsWaitingForServer());
}

TEST_F(RezepturWartenTest, AManagerDestroyedDuringTheWaitEndsItUntouched) {
  net.bDelivers = FALSE;
  // This manager is not given to the project, so TearDown will not release it a second time.
  auto* pVerw = new CRezepturVerw(&client);
  static CRezepturVerw* s_pGone = nullptr;
  s_pGone = pVerw;
  SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR nId, DWORD) {
    KillTimer(nullptr, nId);
    // Ends the manager while its own method is still waiting further up the stack. After the wait
    // that method may touch no member and can only return FALSE.
    s_pGone->ExternalRelease();
  });
  const DWORD dwStart = GetTickCount();
  EXPECT_FALSE(pVerw->RequestRecipesFromServer());
  // Far less than a wait that runs to its timeout: the release itself must end it.
  EXPECT_LT(GetTickCount() - dwStart, 3000u);
}

}  // namespace
