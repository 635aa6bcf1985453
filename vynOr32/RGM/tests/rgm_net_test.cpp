// The recipe-group messages laid out by hand, and the group and recipe operations of a client
// and a standby that the server performs on its files, over a network double that hands each
// message to the project it is meant for, rebuilt from its bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../Rezeptur/tests/RezepturNetDouble.h"
#include "RgmTesting.h"
#include "qvtools/QV_NetTimeout.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/RGM/RGM_NetRequests.h"

namespace {

using namespace rgm_test;
using rezeptur_test::NetDouble;
using rezeptur_test::Sent;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

using Texts = std::vector<std::u16string>;

// The GUID goes in as its 16 bytes in memory order, with no length or tag. The layout comes back
// by reference, so that a call can be chained behind it.
Lay& Guid(Lay& lay, const GUID& guid) { return lay.raw(&guid, sizeof guid); }

// Each message is checked against bytes written out by hand in both directions. Storing and
// reading with the same class alone would not notice a changed order or width of the fields,
// because both sides would change together.
TEST(RgmNetRecordTest, TheCollectionRequestAndBothAnswersCarryTheirFieldsWithoutVersionTag) {
  // RGM_REQ_RENAME_GROUP stands as the word 3 in the bytes, behind an empty string and ahead of
  // the two names. The closing w(0) is the archive's tag for a null object, here the payload that
  // was not given.
  CNetRequest_ObRezepturenBase request(nullptr, RGM_REQ_RENAME_GROUP, nullptr, u"Old", u"New");
  const Bytes requestBytes = Lay().s(u"").w(3).s(u"Old").s(u"New").w(0);
  EXPECT_EQ(Stored([&](CArchive& ar) { request.Serialize(ar); }), requestBytes);

  auto* pNames = new CStringList;
  pNames->AddTail(u"A");
  pNames->AddTail(u"B");
  CNetAnswer_ObRezepturenBase answer(nullptr, RGM_REQ_GROUP_NAMES, 1, pNames);
  // Unlike the request, the answer has no leading string: kind, result as a double word, then the
  // object with its class. The list writes its count of 2 as a word before the two texts.
  const Bytes answerBytes = Lay().w(1).dw(1).newClass("CStringList").w(2).s(u"A").s(u"B");
  EXPECT_EQ(Stored([&](CArchive& ar) { answer.Serialize(ar); }), answerBytes);
  delete pNames;  // the server's answer does not own its object

  // The bytes come from CNetAnswer_ObRezepturenBase and are read by CNetAnswer_ObRezepturen. This
  // works because both lay out the same fields and Serialize writes no class of its own.
  CNetAnswer_ObRezepturen read;
  Loaded(answerBytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetKind(), RGM_REQ_GROUP_NAMES);
  EXPECT_EQ(read.GetResult(), 1);
  const auto* pRead = dynamic_cast<const CStringList*>(read.GetObject());
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(pRead->GetCount(), 2);

  CNetRequest_ObRezepturenBase readRequest;
  Loaded(requestBytes, [&](CArchive& ar) { readRequest.Serialize(ar); });
  EXPECT_EQ(readRequest.GetKind(), RGM_REQ_RENAME_GROUP);
  EXPECT_EQ(readRequest.GetParam1(), CString(u"Old"));
  EXPECT_EQ(readRequest.GetParam2(), CString(u"New"));
  EXPECT_EQ(readRequest.GetPayload(), nullptr);
}

// A message read as the receiver reads it: the whole body as one object of the message base.
std::unique_ptr<CObject> ReadMessage(const Bytes& body) {
  std::unique_ptr<CObject> pMessage;
  // ReadObject first reads the class from the body and creates the object from it, so the body
  // must begin with the message's class. A class not derived from QV_CNetSys makes the archive
  // throw.
  Loaded(body, [&](CArchive& ar) { pMessage.reset(ar.ReadObject(RUNTIME_CLASS(QV_CNetSys))); });
  return pMessage;
}

TEST(RgmNetRecordTest, AMessageCarryingItselfIsRefused) {
  // Object 1 is the message's class, object 2 the message: the carried object refers back to it.
  const std::vector<std::pair<const char*, Bytes>> bodies = {
      {"answer", Lay().newClass("CNetAnswer_ObRezepturen").w(1).dw(1).w(2)},
      {"collection answer", Lay().newClass("CNetAnswer_ObRezepturenBase").w(1).dw(1).w(2)},
      {"collection request", Lay().newClass("CNetRequest_ObRezepturenBase").s(u"").w(3).s(u"A").s(u"B").w(2)},
      {"group request",
       Lay().newClass("CNetRequest_ObRezepturen").s(u"").w(17).s(u"G").dw(0).dw(0).s(u"").s(u"").w(2).bytes(Bytes(16))},
  };
  // In each body the word 2 stands where the carried object belongs. The archive numbers classes
  // and objects in the order they come, so 2 names the message still being read. A read request
  // deletes its payload, and one carrying itself would be deleted from within its own destructor.
  for (const auto& [name, body] : bodies) {
    SCOPED_TRACE(name);
    ExpectArchiveException([&] { ReadMessage(body); });
  }
}

TEST(RgmNetRecordTest, AWellFormedAnswerReadAsAMessageIsStoredAgainByteForByte) {
  // Here the carried object brings a new class tag instead of a number pointing back, which makes
  // it an object of its own.
  const Bytes body = Lay().newClass("CNetAnswer_ObRezepturen").w(1).dw(1).newClass("CStringList").w(2).s(u"A").s(u"B");
  const std::unique_ptr<CObject> pMessage = ReadMessage(body);
  ASSERT_NE(dynamic_cast<CNetAnswer_ObRezepturen*>(pMessage.get()), nullptr);
  // WriteObject is needed instead of Serialize, since body starts with the message's class and
  // Serialize leaves that out. Equal bytes also show that the list and its two texts survived the
  // reading.
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pMessage.get()); }), body);
}

class RgmNetRecordVersionTest : public RgmTest {};

TEST_F(RgmNetRecordVersionTest, TheGroupRequestCarriesTheUserFromVersion6204) {
  const GUID guid = {0x01020304, 0x0506, 0x0708, {9, 10, 11, 12, 13, 14, 15, 16}};
  // The two versions on either side of the change: with 6203 the bytes end behind the GUID, with
  // 6204 the user's text follows.
  for (const auto& [wVersion, bUser] : {std::pair{WORD{6203}, false}, std::pair{WORD{6204}, true}}) {
    SCOPED_TRACE(wVersion);
    CProjektRT& projekt = Projekt("P" + std::to_string(wVersion), wVersion);
    CNetRequest_ObRezepturen request(&projekt, RGM_REQ_REMOVE_VARIABLES, nullptr, u"G", u"R");
    request.SetText2(u"T");
    request.SetUser(u"Ann");
    request.SetVariable(7, 2, &guid);
    Lay lay;
    // RGM_REQ_REMOVE_VARIABLES is 17. The variable goes as two double words, 7 and 2, between the
    // group name and the two texts, while its GUID comes only after the null payload.
    lay.s(u"").w(17).s(u"G").dw(7).dw(2).s(u"R").s(u"T").w(0);
    Guid(lay, guid);
    if (bUser) lay.s(u"Ann");
    const Bytes bytes = lay;
    EXPECT_EQ(StoredFor(&projekt, request), bytes);

    // The request read into knows no project of its own. Whether a user follows has to be learnt
    // from the project given to LoadFor, and reading one too many or too few fields would go wrong
    // here.
    CNetRequest_ObRezepturen read;
    LoadFor(&projekt, read, bytes);
    EXPECT_EQ(read.GetGroupName(), CString(u"G"));
    EXPECT_EQ(read.GetText1(), CString(u"R"));
    EXPECT_EQ(read.GetText2(), CString(u"T"));
    // For 6203 the user set on the sender is not carried, so the reader is left with an empty
    // text.
    EXPECT_EQ(read.GetUser(), CString(bUser ? u"Ann" : u""));
  }
}

TEST_F(RgmNetRecordVersionTest, AReadRequestOwnsItsPayloadAndAFreshOneHasNoVariable) {
  CProjektRT& projekt = Projekt();
  CNetRequest_ObRezepturen fresh(&projekt, RGM_REQ_SAVE_ORDER, nullptr, u"G", u"");
  Lay lay;
  // Without SetVariable the id is 0, the index is -1, written as 0xFFFFFFFF, and the GUID is all
  // zero. The user is empty but still written, as the default project's version carries it.
  lay.s(u"").w(18).s(u"G").dw(0).dw(0xFFFFFFFF).s(u"").s(u"").w(0);
  Guid(lay, GUID{}).s(u"");
  EXPECT_EQ(StoredFor(&projekt, fresh), Bytes(lay));

  CObKanalList list;
  // The sender only borrows the payload: list is a local of the test and must outlive the request.
  // Only a request read from an archive owns what it carries.
  CNetRequest_ObRezepturen carrying(&projekt, RGM_REQ_SAVE_ORDER, &list, u"G", u"");
  const Bytes bytes = StoredFor(&projekt, carrying);
  CNetRequest_ObRezepturen read;
  LoadFor(&projekt, read, bytes);
  EXPECT_NE(dynamic_cast<CObKanalList*>(read.GetPayload()), nullptr);
  EXPECT_NE(read.GetPayload(), &list);  // deleted with the read request
}

// A server "S", its standby "SB" and a client (whose host name is empty), each with the
// variable SimSetpoint, and the server's group "Simulation" over it with the recipe "High".
class RgmNetTest : public RgmTest {
 protected:
  void SetUp() override {
    net.Join(server, PROJEKT_ROLE_SERVER);
    net.Join(client, PROJEKT_ROLE_CLIENT);
    net.Join(standby, PROJEKT_ROLE_STANDBY);
    // The double finds the receiver by host name. The empty name leads to the client, which is how
    // the server's answers, sent to an empty target, reach it.
    net.receivers = {{u"S", &server}, {u"", &client}, {u"SB", &standby}};
    for (CProjektRT* pProjekt : {&server, &client, &standby})
      setpoints[pProjekt] = &Variable(*pProjekt, 1, u"SimSetpoint", 0.0, 1000.0);
  }
  // The projects go while the network double, a member of the fixture, still exists. The
  // references server, client and standby must not be used after this.
  void TearDown() override { DropProjekte(); }

  // Stores the group directly in the given project's files, without a request to a server. A
  // failed ASSERT leaves only this helper and not the calling test, so later checks of that test
  // may fail as a consequence.
  void StoreOn(CProjektRT& projekt) {
    CObRezepturenBase base(&projekt);
    CObRezepturenPtr group = base.CreateGroup(u"Simulation", TRUE);
    ASSERT_TRUE(group);
    ASSERT_TRUE(group->AddChannel(Kanal(projekt, *setpoints[&projekt])));
    ASSERT_TRUE(group->SaveVariables(group->GetVariables(), TRUE));
    CObRezept* pHigh = group->CreateRecipe(u"High", -1, FALSE, TRUE, nullptr);
    ASSERT_NE(pHigh, nullptr);
    pHigh->FindValue(u"SimSetpoint")->SetValue(900.0, FALSE);
    pHigh->SetModified(TRUE);
    ASSERT_TRUE(group->SaveRecipes(u"High", FALSE, TRUE));
  }
  static Texts GroupsOf(CProjektRT& projekt) {
    CStringList names;
    // TRUE reads the project's own files instead of asking the server. Only so can a client's
    // folder be seen to be empty, and the look adds no message to net.sent.
    CObRezepturenBase(&projekt).GetGroupNames(names, TRUE);
    return Of(names);
  }
  static Texts RecipesOf(CProjektRT& projekt, const char16_t* pszGroup) {
    // The collection is a temporary that is gone after this line, while the group is used on. A
    // group that cannot be loaded gives an empty list, the same as a group without recipes.
    CObRezepturenPtr group = CObRezepturenBase(&projekt).LoadGroup(pszGroup, TRUE);
    CStringList names;
    if (group) group->GetRecipeNames(names);
    return Of(names);
  }
  // The names in alphabetical order (the folder listing has none).
  static Texts Of(const CStringList& names) {
    Texts texts;
    for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) texts.emplace_back(names.GetNext(pos).View());
    std::sort(texts.begin(), texts.end());
    return texts;
  }
  // "from>target:class" of each message sent.
  Texts Traffic() const {
    Texts texts;
    // The sender appears by project name and the target by host name. A request of the client
    // therefore reads "Client>S:..." and its answer "Server>:...", with nothing between the arrow
    // and the colon.
    for (const Sent& s : net.sent) texts.push_back(s.from + u">" + s.target + u":" + s.className);
    return texts;
  }

  NetDouble net;
  // Each project's own SimSetpoint, since a channel is made from a variable of the project its
  // group belongs to. Only the three projects entered by SetUp may be looked up: another key would
  // insert a null pointer.
  std::map<CProjektRT*, CVariableRT*> setpoints;
  CProjektRT& server = Projekt("Server");
  CProjektRT& client = Projekt("Client");
  CProjektRT& standby = Projekt("Standby");
};

TEST_F(RgmNetTest, AClientsNewGroupIsMadeByTheServerAndHandedBackToTheClient) {
  CObRezepturenBase base(&client);
  CObRezepturenPtr group = base.CreateGroup(u"New", FALSE);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->GetName(), CString(u"New"));
  // The group arrives as an object read from the answer and has to be tied to the client's
  // collection that asked for it.
  EXPECT_EQ(group->GetParentCollection(), &base);
  EXPECT_EQ(GroupsOf(server), (Texts{u"New"}));
  EXPECT_TRUE(GroupsOf(client).empty());
  // The traffic is compared before the two refused calls below, so that whatever they send does
  // not count.
  EXPECT_EQ(Traffic(), (Texts{u"Client>S:CNetRequest_ObRezepturenBase", u"Server>:CNetAnswer_ObRezepturenBase"}));
  EXPECT_FALSE(base.CreateGroup(u"New", FALSE));
  EXPECT_FALSE(base.CreateGroup(u"..", FALSE));
}

TEST_F(RgmNetTest, ARedundantServerForwardsChangesToItsStandbyWhichAnswersNobody) {
  net.bRedundant = TRUE;
  StoreOn(server);
  // StoreOn worked with TRUE on the server alone, yet the standby has the group and its recipe: a
  // redundant server forwards local changes too.
  EXPECT_EQ(RecipesOf(standby, u"Simulation"), (Texts{u"High"}));
  net.sent.clear();
  CObRezepturenBase base(&client);
  ASSERT_TRUE(base.RenameGroup(u"Simulation", u"Plant", FALSE));
  EXPECT_EQ(GroupsOf(server), (Texts{u"Plant"}));
  EXPECT_EQ(GroupsOf(standby), (Texts{u"Plant"}));
  // The order matters as well: the server forwards the request to the standby before it answers
  // the client. No line starts with "Standby>", so the standby performs the change in silence.
  EXPECT_EQ(Traffic(), (Texts{u"Client>S:CNetRequest_ObRezepturenBase", u"Server>SB:CNetRequest_ObRezepturenBase",
                              u"Server>:CNetAnswer_ObRezepturenBase"}));
  EXPECT_FALSE(base.RenameGroup(u"Missing", u"Other", FALSE));
}

TEST_F(RgmNetTest, ReadingKindsGoToTheServerOnlyAndCarryGroupsNamesAndValues) {
  net.bRedundant = TRUE;
  StoreOn(server);
  net.sent.clear();
  CObRezepturenBase base(&client);
  CStringList names;
  ASSERT_TRUE(base.GetGroupNames(names, FALSE));
  EXPECT_EQ(Of(names), (Texts{u"Simulation"}));
  CObRezepturenPtr group = base.LoadGroup(u"Simulation", FALSE);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->GetParentCollection(), &base);
  EXPECT_EQ(group->GetVariableCount(), 1);
  ASSERT_NE(group->FindRecipeByName(u"High"), nullptr);
  // Loading a group brings its recipes, and their values are fetched by a request of their own.
  // That request is one of the four counted below.
  ASSERT_TRUE(group->LoadRecipeValues(u"High", FALSE));
  const CObWert* pWert = group->FindRecipeByName(u"High")->FindValue(u"SimSetpoint");
  ASSERT_NE(pWert, nullptr);
  EXPECT_EQ(pWert->GetValue(), 900.0);
  // The server answers the failed load too, which makes this the fourth pair of messages.
  EXPECT_FALSE(base.LoadGroup(u"Missing", FALSE));
  for (const Sent& s : net.sent) EXPECT_NE(s.target, u"SB") << vyn::Utf16ToUtf8(s.className);
  EXPECT_EQ(net.sent.size(), 8u);  // four requests, four answers
}

TEST_F(RgmNetTest, AClientsRecipeOperationsChangeTheServersFilesAndItsOwnGroup) {
  StoreOn(server);
  CObRezepturenBase base(&client);
  CObRezepturenPtr group = base.LoadGroup(u"Simulation", FALSE);
  ASSERT_TRUE(group);
  CObRezept* pLow = group->CreateRecipe(u"Low", -1, FALSE, FALSE, nullptr);
  ASSERT_NE(pLow, nullptr);
  EXPECT_EQ(group->FindRecipeByName(u"Low"), pLow);
  EXPECT_EQ(RecipesOf(server, u"Simulation"), (Texts{u"High", u"Low"}));

  // Kind 15 saves the recipe as the client holds it.
  ASSERT_TRUE(group->LoadRecipeValues(u"Low", FALSE));
  pLow->FindValue(u"SimSetpoint")->SetValue(10.0, FALSE);
  pLow->SetModified(TRUE);
  ASSERT_TRUE(group->SaveRecipes(u"Low", FALSE, FALSE));
  // A new collection reads the group again from the server's files, so the 10 found below was
  // stored and is not left over in an object in memory.
  CObRezepturenPtr onServer = CObRezepturenBase(&server).LoadGroup(u"Simulation", TRUE);
  ASSERT_TRUE(onServer);
  ASSERT_TRUE(onServer->LoadRecipeValues(u"Low", TRUE));
  EXPECT_EQ(onServer->FindRecipeByName(u"Low")->FindValue(u"SimSetpoint")->GetValue(), 10.0);

  ASSERT_TRUE(group->RenameRecipe(u"Low", u"Lower", FALSE, nullptr));
  EXPECT_NE(group->FindRecipeByName(u"Lower"), nullptr);
  ASSERT_TRUE(group->DeleteRecipe(u"High", FALSE, nullptr));
  EXPECT_EQ(group->FindRecipeByName(u"High"), nullptr);
  EXPECT_EQ(RecipesOf(server, u"Simulation"), (Texts{u"Lower"}));
  EXPECT_FALSE(group->DeleteRecipe(u"High", FALSE, nullptr));
  // The client worked on its loaded group all along, but nothing was written to its own folder.
  EXPECT_TRUE(RecipesOf(client, u"Simulation").empty());
}

TEST_F(RgmNetTest, TheOrderOfTheClientsVariablesIsStoredByTheServer) {
  StoreOn(server);
  CVariableRT& counter = Variable(server, 2, u"SimCounter");
  Variable(client, 2, u"SimCounter");
  {
    CObRezepturenPtr own = CObRezepturenBase(&server).LoadGroup(u"Simulation", TRUE);
    ASSERT_TRUE(own);
    ASSERT_TRUE(own->AddChannel(Kanal(server, counter)));
    ASSERT_TRUE(own->SaveVariables(own->GetVariables(), TRUE));
  }
  CObRezepturenPtr group = CObRezepturenBase(&client).LoadGroup(u"Simulation", FALSE);
  ASSERT_TRUE(group);
  ASSERT_EQ(group->GetVariableCount(), 2);
  CArray<CObKanal*> moved;
  moved.Add(group->FindChannelByName(u"SimCounter"));
  // FALSE puts the moved variables in front of the anchor: SimSetpoint, SimCounter becomes
  // SimCounter, SimSetpoint.
  ASSERT_TRUE(group->MoveVariables(group->FindChannelByName(u"SimSetpoint"), FALSE, moved));
  ASSERT_TRUE(group->SaveVariableOrder(nullptr, FALSE));
  CObRezepturenPtr onServer = CObRezepturenBase(&server).LoadGroup(u"Simulation", TRUE);
  ASSERT_TRUE(onServer);
  CString first;
  POSITION pos = onServer->GetVariables().GetHeadPosition();
  onServer->GetVariables().GetNextKanal(pos)->GetVariableText(first);
  EXPECT_EQ(first, CString(u"SimCounter"));
}

TEST_F(RgmNetTest, AnAnswerOfAnotherKindIsDroppedAndTheAwaitedOneTaken) {
  StoreOn(server);
  static BOOL s_bTaken = TRUE;
  static CProjektRT* s_pClient = nullptr;
  s_pClient = &client;
  static auto s_pfnSend = GetProjektModules().network.pfnSend;
  // The static above is initialised only the first time the test runs in a process. This
  // assignment takes the sender of the current run, so a repeated run does not call that of an
  // earlier one.
  s_pfnSend = GetProjektModules().network.pfnSend;
  // The lambda captures nothing and reaches the client, the flag and the former sender through
  // statics. Requests get a stray answer put before them, while the server's answers pass straight
  // on.
  GetProjektModules().network.pfnSend = [](QV_CNetProjectAdviseSink& c, LPCWSTR pszTarget, WORD wModule,
                                           CObject* pMessage, int nPriority, DWORD dwFlags) -> BOOL {
    if (dynamic_cast<CNetRequest_ObRezepturenBase*>(pMessage) != nullptr) {
      // A late answer of a listing arrives first, with a result that would read as success.
      CNetAnswer_ObRezepturenBase stray(s_pClient, RGM_REQ_DELETE_GROUP, 1, nullptr);
      s_bTaken = stray.Execute(s_pClient);
    }
    return s_pfnSend(c, pszTarget, wModule, pMessage, nPriority, dwFlags);
  };
  // The server refuses to rename a missing group. Had the wait accepted the stray answer with its
  // result 1, the call would have returned TRUE.
  EXPECT_FALSE(CObRezepturenBase(&client).RenameGroup(u"Missing", u"Other", FALSE));
  EXPECT_FALSE(s_bTaken);
  EXPECT_EQ(GroupsOf(server), (Texts{u"Simulation"}));
  // No wait runs now: an answer finds nobody.
  CNetAnswer_ObRezepturenBase late(&client, RGM_REQ_RENAME_GROUP, 1, nullptr);
  EXPECT_FALSE(late.Execute(&client));
}

TEST_F(RgmNetTest, TheStandbyAsksTheServerAndTheServerWorksOnItsOwnFiles) {
  // The server sends its answers to the empty host name, so that name must lead to the standby
  // now. The client receives nothing in this test.
  net.receivers[u""] = &standby;  // the standby's host name
  ASSERT_TRUE(CObRezepturenBase(&standby).CreateGroup(u"FromStandby", FALSE));
  ASSERT_TRUE(CObRezepturenBase(&server).CreateGroup(u"OnServer", FALSE));
  EXPECT_EQ(GroupsOf(server), (Texts{u"FromStandby", u"OnServer"}));
  EXPECT_TRUE(GroupsOf(standby).empty());  // not redundant: nothing forwarded
  // Only the standby's request shows up: the server created its group without sending anything.
  EXPECT_EQ(Traffic(), (Texts{u"Standby>S:CNetRequest_ObRezepturenBase", u"Server>:CNetAnswer_ObRezepturenBase"}));
}

class RgmNetWaitTest : public RgmNetTest {
 protected:
  CWinApp m_app{u"rgmwait"};  // the wait pumps this thread's messages
};

TEST_F(RgmNetWaitTest, AnUnansweredRequestEndsAtTheNetworkTimeOutAndASecondOneAtOnce) {
  net.bDelivers = FALSE;
  static CObRezepturenBase* s_pBase = nullptr;
  // Starts as TRUE, so that FALSE at the end also proves the timer ran during the wait.
  static BOOL s_bSecond = TRUE;
  CObRezepturenBase base(&client);
  s_pBase = &base;
  // A timer without a window is served by the message loop of its thread, which here is the one
  // inside DeleteGroup's wait. The second request is thus made while the first is pending. The
  // callback kills its timer first, because a nested wait could otherwise run it again.
  const UINT_PTR nTimer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR nId, DWORD) {
    KillTimer(nullptr, nId);
    CStringList names;
    s_bSecond = s_pBase->GetGroupNames(names, FALSE);
  });
  const DWORD dwTimeout = c_toolsNetModulTimeout() / 1000;
  const DWORD dwStart = GetTickCount();
  EXPECT_FALSE(base.DeleteGroup(u"Simulation", FALSE));
  // The unsigned difference stays right when the tick count wraps around between the two readings.
  const DWORD dwTook = GetTickCount() - dwStart;
  KillTimer(nullptr, nTimer);
  // Leaves room for whole seconds and for the coarse tick count. With a time-out of 5000,
  // dwTimeout is 5 and the wait must have taken at least 3900 milliseconds.
  EXPECT_GE(dwTook + 100, (dwTimeout - 1) * 1000);
  EXPECT_FALSE(s_bSecond);
  EXPECT_EQ(CRGM_AnswerWait::Waiting(&client, CRGM_AnswerWait::kCollection), nullptr);
  // The next request waits again.
  net.bDelivers = TRUE;
  EXPECT_TRUE(base.CreateGroup(u"After", FALSE));
}

TEST_F(RgmNetWaitTest, AGroupDeletedDuringItsWaitEndsItUntouched) {
  StoreOn(server);
  CObRezepturenPtr group = CObRezepturenBase(&client).LoadGroup(u"Simulation", FALSE);
  ASSERT_TRUE(group);
  // Only from here on, as loading the group above needed the server's answer.
  net.bDelivers = FALSE;
  static CObRezepturen* s_pGone = nullptr;
  // The smart pointer gives the group up because the timer releases it. Keeping it there would
  // release the group a second time at the end of the test.
  s_pGone = group.release();
  SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR nId, DWORD) {
    KillTimer(nullptr, nId);
    s_pGone->ExternalRelease();
  });
  const DWORD dwStart = GetTickCount();
  EXPECT_FALSE(s_pGone->DeleteRecipe(u"High", FALSE, nullptr));
  // The wait has to end because the group is gone, well before the time-out is reached.
  EXPECT_LT(GetTickCount() - dwStart, 3000u);
  EXPECT_EQ(CRGM_AnswerWait::Waiting(&client, CRGM_AnswerWait::kGroup), nullptr);
}

// The pump step that deletes the waiting group brings more: the application quits, or the
// server's answer arrives and finds no waiting group.
TEST_F(RgmNetWaitTest, AGroupDeletedInThePumpStepThatEndsItsWaitIsNotTouchedAgain) {
  StoreOn(server);
  using After = void (*)();
  static CObRezepturen* s_pGone = nullptr;
  static After s_pfnAfter = nullptr;
  static CProjektRT* s_pClient = nullptr;
  static BOOL s_bTaken = FALSE;
  s_pClient = &client;
  const std::pair<const char*, After> cases[] = {
      {"quit", [] { PostQuitMessage(0); }},
      {"answer",
       [] {
         // Kind and result are those the wait asks for, so only the missing group can be the
         // reason for refusing it.
         CNetAnswer_ObRezepturen answer(s_pClient, RGM_REQ_DELETE_RECIPE, 1, nullptr);
         s_bTaken = answer.Execute(s_pClient);
       }},
  };
  for (const auto& [pszCase, pfnAfter] : cases) {
    SCOPED_TRACE(pszCase);
    CObRezepturenPtr group = CObRezepturenBase(&client).LoadGroup(u"Simulation", FALSE);
    ASSERT_TRUE(group);
    net.bDelivers = FALSE;
    s_pGone = group.release();
    s_pfnAfter = pfnAfter;
    s_bTaken = FALSE;
    SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR nId, DWORD) {
      KillTimer(nullptr, nId);
      // The group is released first and the rest follows in the same callback. The wait gets no
      // chance to notice the deletion before the quit message or the answer is there.
      s_pGone->ExternalRelease();
      s_pfnAfter();
    });
    EXPECT_FALSE(s_pGone->DeleteRecipe(u"High", FALSE, nullptr));
    EXPECT_FALSE(s_bTaken);
    EXPECT_EQ(CRGM_AnswerWait::Waiting(&client, CRGM_AnswerWait::kGroup), nullptr);
    MSG msg;
    // A WM_QUIT left in the queue would end the next message loop of this thread at once,
    // including the wait of the following case.
    while (PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    // The next case loads the group from the server again and needs its messages delivered.
    net.bDelivers = TRUE;
  }
}

}  // namespace
