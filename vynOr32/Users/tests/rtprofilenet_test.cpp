// The runtime profiles on the runtime network: both messages laid out by hand, a server that
// runs requests and answers them, and a client whose operations go to the server and wait for
// the answer, over a network double that carries each message to the other project at once.
#include "vynor/Users/RTProfileNet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektRTTesting.h"
#include "ArchiveBytes.h"
#include "UserDialogTesting.h"
#include "UsersTesting.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Users/RTProfileManager.h"

namespace {

using users_test::Lay;

// The computers of the double: "S" is the server, the standby its partner, the client has this
// computer's host name. What went where, in order: "<target> <class>".
struct Wire {
  // Maps the name a message is sent to onto the project that receives it. A name that is missing
  // here is an unknown computer, and a send to it fails.
  std::map<std::string, CProjektRT*> computers;
  // The role each project plays. Asking for a project that was not entered adds it with role 0.
  std::map<CProjektRT*, WORD> roles;
  // The standby's computer name. An empty name also means that the network is not redundant.
  CString partner;
  // 1 lets the operations through. One test sets 0 for a network that is not ready.
  int state = 1;
  std::vector<std::string> sent;
  // Runs while a message is under way, before it arrives.
  std::function<void()> onSend;
};
// The network entry holds plain function pointers, so the lambdas put there cannot capture
// anything and reach the current wire through this pointer.
Wire* g_pWire = nullptr;

// The handles given out below are no real network objects. Each one is a heap cell that holds a
// project pointer, so the cast leads to the cell and the second dereference to the project.
CProjektRT& ProjectOf(void* pHandle) { return **static_cast<CProjektRT**>(pHandle); }

void WireNetwork() {
  CNetworkEntry& net = GetProjektModules().network;
  // Cleared first, so functions that are not set below are empty and not left over from an earlier
  // registration.
  net = {};
  net.pfnCreateConnection = [](CProjektRT& projekt, LPCWSTR, LPCWSTR, BOOL) {
    return reinterpret_cast<QV_CNetProjectAdviseSink*>(new CProjektRT*(&projekt));
  };
  // Must cast back to the type that was allocated before deleting, because no network object
  // stands behind the pointer.
  net.pfnDeleteConnection = [](QV_CNetProjectAdviseSink* p) { delete reinterpret_cast<CProjektRT**>(p); };
  net.pfnCreateNetSystem = [](CProjektRT& projekt) {
    return reinterpret_cast<QV_CNetSystem*>(new CProjektRT*(&projekt));
  };
  net.pfnDeleteNetSystem = [](QV_CNetSystem* p) { delete reinterpret_cast<CProjektRT**>(p); };
  net.pfnRole = [](QV_CNetProjectAdviseSink& c) { return g_pWire->roles[&ProjectOf(&c)]; };
  net.pfnState = [](QV_CNetSystem&) { return g_pWire->state; };
  net.pfnIsRedundant = [](QV_CNetProjectAdviseSink&) -> BOOL { return !g_pWire->partner.IsEmpty(); };
  net.pfnPartnerName = [](QV_CNetSystem&) { return g_pWire->partner; };
  net.pfnIsComputerKnown = [](QV_CNetSystem&, LPCWSTR pszName) -> BOOL {
    return g_pWire->computers.count(vyn::Utf16ToUtf8(pszName)) != 0;
  };
  // Delivers a message within the call itself: it is logged, written to bytes, read again under
  // the receiver's project and executed there. An answer sent by the receiver passes through here
  // again, nested, so it has arrived before the first send returns.
  net.pfnSend = [](QV_CNetProjectAdviseSink&, LPCWSTR pszTarget, WORD, CObject* pMessage, int, DWORD) -> BOOL {
    const std::string target = vyn::Utf16ToUtf8(pszTarget);
    // Logged before the target is looked up, so a message to an unknown computer appears in the
    // list too.
    g_pWire->sent.push_back(target + " " + pMessage->GetRuntimeClass()->m_lpszClassName);
    const auto found = g_pWire->computers.find(target);
    if (found == g_pWire->computers.end()) return FALSE;
    // The hook is taken out before it runs, so a message sent from inside it does not start it a
    // second time.
    if (g_pWire->onSend) std::exchange(g_pWire->onSend, nullptr)();
    CProjektRT& receiver = *found->second;
    // The receiver gets a copy made from the bytes, not the sender's object, so each message also
    // passes through its own reading and writing.
    const Bytes bytes = Stored([&](CArchive& ar) { ar.WriteObject(pMessage); });
    std::unique_ptr<CObject> pObject;
    Loaded(bytes, [&](CArchive& ar) {
      // The context names the receiver, which makes the object that is read belong to the
      // receiving project and not to the sender.
      QV_CSerialize context(&ar, &receiver, receiver.GetGuid(), receiver.GetVersion());
      pObject.reset(ar.ReadObject(nullptr));
    });
    // The result is left aside: TRUE below says that the message was delivered, not that the
    // operation succeeded.
    static_cast<QV_CNetSys*>(pObject.get())->Execute(&receiver);
    return TRUE;
  };
}

// The double's registry entry and computers outlive the projects, whose connections they delete.
class WiredRegistry {
 protected:
  // The members are initialised before this body runs, so the registry is saved before it is
  // overwritten.
  WiredRegistry() {
    g_pWire = &m_wire;
    WireNetwork();
  }
  ~WiredRegistry() {
    GetProjektModules() = m_saved;
    g_pWire = nullptr;
  }
  CProjektModules m_saved = GetProjektModules();
  Wire m_wire;
};

// Sets up three projects on one wire: the server, a client and a standby, each with its own
// folder. A test calls the client's manager and then looks in all three folders and in the log of
// messages to see where the work was done. The order of the bases matters: the wire is built first
// and goes last.
class RTProfileNet : public WiredRegistry, public users_test::UserDialogTest {
 protected:
  void SetUp() override {
    UserDialogTest::SetUp();
    m_client = Project("P2");
    m_standby = Project("P3");
    for (auto [pProjekt, wRole] : {std::pair{m_projekt.get(), PROJEKT_ROLE_SERVER},
                                   {m_client.get(), PROJEKT_ROLE_CLIENT}, {m_standby.get(), PROJEKT_ROLE_STANDBY}}) {
      // The role is entered before the net objects are made, so that it can be answered as soon as
      // they ask for it.
      m_wire.roles[pProjekt] = wRole;
      ASSERT_TRUE(pProjekt->CreateNetObjects(u"S", u"", FALSE));
    }
    // The client is entered under this computer's host name, because that is the address its
    // requests give for the answer.
    m_wire.computers = {{"S", m_projekt.get()}, {Host(), m_client.get()}, {"STANDBY", m_standby.get()}};
    Add(u"1234", u"Last", u"pw4", FALSE);
  }
  static std::string Host() { return vyn::Utf16ToUtf8(c_toolsGetHostname(nullptr, FALSE).GetString()); }
  // A running project beside the server, in its own folder.
  std::unique_ptr<CProjektRT> Project(const std::string& name) {
    // The version file the new project is checked against. The projects made here share one GUID
    // and version and differ only in name and folder.
    m_temp.write(name + "/RT/FILES/vynor/system/project.ini",
                 "[VERSION]\r\nGUID=11223344-5566-7788-99aa-bbccddeef002\r\nVERSION1=6\r\nVERSION2=50\r\nSP=0\r\n");
    const CString wide(vyn::Utf8ToUtf16(name).c_str());
    auto pProjekt = std::make_unique<CProjektRT>(wide, u"\\" + wide + u"\\", FALSE);
    BOOL bOut = FALSE;
    EXPECT_TRUE(pProjekt->CheckVersion(FALSE, bOut));
    return pProjekt;
  }
  static bool Exists(CProjektRT& projekt, const char16_t* pszUser, const char16_t* pszName) {
    // Looks in the folder of the given project, which is how the tests tell on which computer a
    // profile was stored.
    return std::filesystem::exists(vyn::MapPath(projekt.GetProfileManager()->ProfilePath(pszUser, pszName).GetString()));
  }
  // The smallest profile with content: one screen on one rectangle. It is built anew for each
  // save, as a successful save empties the list.
  static CPictureDataList OneScreen(CProjektRT& projekt) {
    CPictureDataList list;
    list.push_back(std::make_unique<CPictureData>());
    list[0]->GetFunction().SetProjekt(&projekt);
    list[0]->GetFunction().GetBildumschaltung().SetPicture(u"Pumps");
    list[0]->SetRect(CRect(0, 0, 400, 300));
    return list;
  }

  std::unique_ptr<CProjektRT> m_client;
  std::unique_ptr<CProjektRT> m_standby;
};

TEST_F(RTProfileNet, TheRequestIsReadAndWrittenAsLaidOut) {
  Lay lay;
  // The bytes run in the order local flag, operation, source computer, user, name, second name.
  // The second name is the new one when renaming.
  lay.newClass("QV_CRTPRequest").w(6500).w(1).w(0).b(1).b(RTP_OP_RENAME).s(u"PC1").s(u"1234").s(u"Old").s(u"New");
  std::unique_ptr<CObject> pObject;
  Loaded(lay, [&](CArchive& ar) {
    QV_CSerialize context(&ar, m_projekt.get(), m_projekt->GetGuid(), m_projekt->GetVersion());
    pObject.reset(ar.ReadObject(nullptr));
  });
  auto* pRequest = dynamic_cast<QV_CRTPRequest*>(pObject.get());
  ASSERT_NE(pRequest, nullptr);
  EXPECT_TRUE(pRequest->m_bLocal);
  EXPECT_EQ(pRequest->m_byOperation, RTP_OP_RENAME);
  EXPECT_EQ(pRequest->m_strSource, u"PC1");
  EXPECT_EQ(pRequest->m_strUser, u"1234");
  EXPECT_EQ(pRequest->m_strName, u"Old");
  EXPECT_EQ(pRequest->m_strSecondName, u"New");
  // The project is not among the bytes. It comes from the context under which the request was
  // read.
  EXPECT_EQ(pRequest->GetProjekt(), m_projekt.get());
  // Writing the object that was read must give the same bytes, which also covers the fields not
  // compared one by one.
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pRequest); }), lay.get());
}

TEST_F(RTProfileNet, TheAnswerIsReadAndWrittenAsLaidOut) {
  // The path takes a fixed 520 bytes, that is 260 characters of two bytes. The nine characters
  // used here fill 18 of them and the rest stays zero.
  Bytes name(520, 0);
  const std::u16string path = u"\\P1\\a.rtp";
  std::memcpy(name.data(), path.data(), path.size() * 2);
  Lay lay;
  // After the heading come two users, a false result, the level, and one file with its three
  // times, the size 77, the attribute 0x20 and the path.
  lay.newClass("QV_CRTPAnswer").w(6500).w(1)
      .w(2).s(u"0000").s(u"1234")
      .w(0)
      .b(0)
      .dw(static_cast<DWORD>(-1))
      .dw(1)
      .dw(1000).dw(2000).dw(3000).dw(77).b(0x20).b(0).bytes(name);
  std::unique_ptr<CObject> pObject;
  Loaded(lay, [&](CArchive& ar) { pObject.reset(ar.ReadObject(nullptr)); });
  auto* pAnswer = dynamic_cast<QV_CRTPAnswer*>(pObject.get());
  ASSERT_NE(pAnswer, nullptr);
  EXPECT_FALSE(pAnswer->m_bResult);
  // The level travels as an unsigned DWORD, so 0xFFFFFFFF has to come back as -1, the value for no
  // access.
  EXPECT_EQ(pAnswer->m_nLevel, -1);
  ASSERT_EQ(pAnswer->m_users.GetCount(), 2);
  EXPECT_EQ(pAnswer->m_users.GetTail(), u"1234");
  ASSERT_EQ(pAnswer->m_files.GetCount(), 1);
  const auto& file = *static_cast<const CFileStatus*>(pAnswer->m_files.GetHead());
  // The first and the third time are compared here. The second, 2000, is covered by the bytes that
  // are written again at the end.
  EXPECT_EQ(file.m_ctime.GetTime(), 1000);
  EXPECT_EQ(file.m_atime.GetTime(), 3000);
  EXPECT_EQ(file.m_size, 77u);
  EXPECT_EQ(file.m_attribute, 0x20);
  EXPECT_EQ(CString(file.m_szFullName), path.c_str());
  EXPECT_EQ(Stored([&](CArchive& ar) { ar.WriteObject(pAnswer); }), lay.get());
}

TEST_F(RTProfileNet, AFileCountBeyondTheMessageIsRefusedBeforeAnythingIsAllocated) {
  Lay lay;
  // The count claims 2,147,483,647 files with no byte behind it, so it has to be checked against
  // what the message still holds.
  lay.newClass("QV_CRTPAnswer").w(6500).w(1).w(0).w(0).b(1).dw(0).dw(0x7FFFFFFF);
  ExpectArchiveException([&] { Loaded(lay, [&](CArchive& ar) { delete ar.ReadObject(nullptr); }); });
}

TEST_F(RTProfileNet, AnUnknownOperationIsAnsweredWithSuccessAndEmptyLists) {
  // 8 is the unknown operation. The request is executed directly on the server, so the log holds
  // only the answer and not the request.
  QV_CRTPRequest request(m_client.get(), 8, u"1234");
  // Set by hand, because no manager sends this request. The server addresses its answer to this
  // name.
  request.m_strSource = c_toolsGetHostname(nullptr, FALSE);
  EXPECT_TRUE(request.Execute(m_projekt.get()));
  EXPECT_EQ(m_wire.sent, (std::vector<std::string>{Host() + " QV_CRTPAnswer"}));
}

TEST_F(RTProfileNet, AClientSavesOnTheServerWhichPassesTheProfileToItsStandby) {
  // Naming a partner makes the network redundant, and from then on the server passes saved
  // profiles on.
  m_wire.partner = u"STANDBY";
  CPictureDataList list = OneScreen(*m_client);
  EXPECT_TRUE(m_client->GetProfileManager()->SaveProfile(u"1234", u"Shift", &list));
  EXPECT_TRUE(list.empty());
  // The order matters: the standby has the profile before the client hears of success. The standby
  // sends nothing back, or a fourth message would be listed.
  EXPECT_EQ(m_wire.sent, (std::vector<std::string>{"S QV_CRTPRequest", "STANDBY QV_CRTPRequest",
                                                   Host() + " QV_CRTPAnswer"}));
  EXPECT_TRUE(Exists(*m_projekt, u"1234", u"Shift"));
  EXPECT_TRUE(Exists(*m_standby, u"1234", u"Shift"));
  // The client keeps no copy of its own; a later read has to go to the server again.
  EXPECT_FALSE(Exists(*m_client, u"1234", u"Shift"));
  EXPECT_FALSE(m_client->GetProfileManager()->IsWaiting());

  // Read back from the server: the screen and its rectangle.
  CPictureDataList read;
  ASSERT_TRUE(m_client->GetProfileManager()->ReadProfile(u"1234", u"Shift", read));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0]->GetFunction().GetBildumschaltung().GetPicture(), u"Pumps");
}

TEST_F(RTProfileNet, AProfileMissingOnTheServerReadsAsFailureWithNothingRead) {
  CPictureDataList read;
  // The request does reach the server. The failure comes back inside the answer, as the last
  // message shows, and not from the sending.
  EXPECT_FALSE(m_client->GetProfileManager()->ReadProfile(u"1234", u"None", read));
  EXPECT_TRUE(read.empty());
  EXPECT_EQ(m_wire.sent.back(), Host() + " QV_CRTPAnswer");
}

TEST_F(RTProfileNet, TheClientListsTheServersFoldersAndFilesAndRenamesCopiesAndDeletes) {
  CPictureDataList list = OneScreen(*m_projekt);
  // Saved through the server's own manager, so the client starts with a file it has not seen
  // before.
  ASSERT_TRUE(m_projekt->GetProfileManager()->SaveProfile(u"1234", u"A", &list));
  CRTProfileManager& profiles = *m_client->GetProfileManager();
  EXPECT_TRUE(profiles.RenameProfile(u"1234", u"A", u"B"));
  EXPECT_TRUE(profiles.CopyProfileToSystem(u"1234", u"B", u"Shared"));
  EXPECT_TRUE(Exists(*m_projekt, u"0000", u"Shared"));

  CStringList users;
  int nLevel = 99;
  profiles.GetProfileUsers(u"1234", users, nLevel);
  EXPECT_EQ(nLevel, RTP_LEVEL_USER);
  ASSERT_EQ(users.GetCount(), 2);
  CLstFileStatus files;
  profiles.GetProfiles(u"1234", files);
  ASSERT_EQ(files.GetCount(), 1);
  // The one file is the renamed one; "B.rtp" is exactly the last five characters of its path.
  EXPECT_TRUE(CString(static_cast<const CFileStatus*>(files.GetHead())->m_szFullName).Right(5) == u"B.rtp");

  EXPECT_TRUE(profiles.DeleteProfile(u"1234", u"B"));
  EXPECT_FALSE(Exists(*m_projekt, u"1234", u"B"));
  // The file is already gone. The server's failure must reach the caller as FALSE and not be taken
  // for success because an answer came.
  EXPECT_FALSE(profiles.DeleteProfile(u"1234", u"B"));
}

TEST_F(RTProfileNet, AClientWithoutAReadyNetworkSavesNothing) {
  // The network exists but is not ready. The client must then give up, without sending anything
  // and without storing the profile in its own folder instead.
  m_wire.state = 0;
  CPictureDataList list = OneScreen(*m_client);
  EXPECT_FALSE(m_client->GetProfileManager()->SaveProfile(u"1234", u"Shift", &list));
  EXPECT_TRUE(m_wire.sent.empty());
  EXPECT_FALSE(Exists(*m_projekt, u"1234", u"Shift"));
  EXPECT_FALSE(Exists(*m_client, u"1234", u"Shift"));
}

TEST_F(RTProfileNet, ARequestThatCannotBeSentFailsWithoutWaiting) {
  // With its name gone from the table the server is an unknown computer, and a send to it returns
  // FALSE.
  m_wire.computers.erase("S");
  CPictureDataList read;
  // The difference of two unsigned tick counts stays right even if the counter wraps round to 0 in
  // between.
  const DWORD dwStart = GetTickCount();
  EXPECT_FALSE(m_client->GetProfileManager()->ReadProfile(u"1234", u"Shift", read));
  // Well below the network module time-out of at least 5 s.
  EXPECT_LT(GetTickCount() - dwStart, 4000u);
  // A failed send must also end the waiting state, or the manager would refuse each later
  // operation.
  EXPECT_FALSE(m_client->GetProfileManager()->IsWaiting());
}

TEST_F(RTProfileNet, ASecondOperationWhileOneWaitsFailsAtOnce) {
  CRTProfileManager& profiles = *m_client->GetProfileManager();
  // Starts as TRUE, so the check below fails if the hook did not run at all.
  BOOL bSecond = TRUE;
  // Runs while the first request is being sent. At that moment the manager is already waiting, and
  // the second save is made from inside the first.
  m_wire.onSend = [&] {
    CPictureDataList list = OneScreen(*m_client);
    bSecond = profiles.SaveProfile(u"1234", u"Other", &list);
  };
  CPictureDataList list = OneScreen(*m_client);
  // The refused second save must not disturb the first, which still receives its answer and
  // succeeds.
  EXPECT_TRUE(profiles.SaveProfile(u"1234", u"First", &list));
  EXPECT_FALSE(bSecond);
  EXPECT_FALSE(Exists(*m_projekt, u"1234", u"Other"));
}

TEST_F(RTProfileNet, OnlyTheServerAndItsStandbyRunRequests) {
  for (BOOL bLocal : {FALSE, TRUE}) {
    QV_CRTPRequest request(m_projekt.get(), RTP_OP_SAVE, u"1234", u"Pushed");
    // The screens are put straight into the request, since no manager fills it here.
    request.m_content = OneScreen(*m_projekt);
    request.m_bLocal = bLocal;
    EXPECT_FALSE(request.Execute(m_client.get())) << bLocal;
    // The standby runs the request only when the local flag is set, so the expected result is the
    // flag itself. The client refuses both forms.
    EXPECT_EQ(request.Execute(m_standby.get()), bLocal) << bLocal;
  }
  EXPECT_FALSE(Exists(*m_client, u"1234", u"Pushed"));
  EXPECT_TRUE(Exists(*m_standby, u"1234", u"Pushed"));
  // Running the pushed request sends no answer and passes nothing on; otherwise the log would not
  // be empty.
  EXPECT_TRUE(m_wire.sent.empty());
}

TEST_F(RTProfileNet, AnAnswerNobodyWaitsForIsDropped) {
  QV_CRTPAnswer answer(m_projekt.get());
  answer.m_users.AddTail(u"0000");
  EXPECT_FALSE(answer.Execute(m_client.get()));
  EXPECT_FALSE(answer.Execute(m_projekt.get()));
  // The dropped answer keeps its user list, which shows that nothing was taken out of it for an
  // operation that does not exist.
  EXPECT_EQ(answer.m_users.GetCount(), 1);
}

}  // namespace

TEST_F(RTProfileNet, TheProjectsModuleRefillsTheProfileDialogOnItsConnectionEventsAndTellsTheSoftPlcOfATakeOver) {
  // Static, because the functions registered below are plain pointers without captures. They keep
  // their values after the test, which is why the counters are reset at its start.
  static std::vector<std::unique_ptr<CNetModuleInfo>> s_modules;
  static int s_nRefreshed = 0;
  static std::vector<CProjektRT*> s_changed;
  s_nRefreshed = 0;
  s_changed.clear();
  // Takes over each module info that a project registers, so that the test can call the module's
  // handler itself without a network.
  GetProjektModules().network.pfnRegisterModule = [](QV_CNetProjectAdviseSink&, CNetModuleInfo* pInfo) -> BOOL {
    s_modules.emplace_back(pInfo);
    return TRUE;
  };
  GetProjektModules().profiles.pfnRefreshDialog = [](CRTProfileManager&) { ++s_nRefreshed; };
  const auto pfnNetStateChanged = GetProjektModules().kestrin.pfnNetStateChanged;
  GetProjektModules().kestrin.pfnNetStateChanged = [](CProjektRT& projekt) { s_changed.push_back(&projekt); };
  // The projects from SetUp made their net objects before this hook was in place, so a further one
  // is needed to catch the registration. Its role must be entered by hand, as SetUp's loop did not
  // cover it.
  std::unique_ptr<CProjektRT> pClient = Project("P4");
  m_wire.roles[pClient.get()] = PROJEKT_ROLE_CLIENT;
  ASSERT_TRUE(pClient->CreateNetObjects(u"S", u"", FALSE));
  CNetModuleInfo* pModule8 = nullptr;
  for (const auto& pInfo : s_modules)
    if (pInfo->m_dwModule == NETMODULE_PROJEKT) pModule8 = pInfo.get();
  // Without the project's module there is nothing to call, so the test has to stop here.
  ASSERT_NE(pModule8, nullptr);
  // Each status is paired with the number of dialog refreshes it must cause. Status_OK and
  // Status_Close cause none.
  const std::pair<DWORD, int> cases[] = {{Status_Invalid, 1},         {Status_Valid, 1},          {Status_OK, 0},
                                         {Status_SbToServer_End, 1}, {Status_ServerToSb_End, 1}, {Status_Close, 0}};
  // Runs the same table for each role, since the role must not change which status refreshes the
  // dialog.
  for (WORD wRole : {NETROLE_SERVER, NETROLE_CLIENT, NETROLE_STANDBY}) {
    for (const auto& [dwStatus, nRefreshes] : cases) {
      // Reset before each call, so the counts belong to one status alone.
      s_nRefreshed = 0;
      s_changed.clear();
      QV_CNetStatus status(dwStatus);
      pModule8->CallStatus(wRole, status);
      EXPECT_EQ(s_nRefreshed, nRefreshes) << "role " << wRole << ", status " << dwStatus;
      // Only the ends of a take-over and of a hand-back reach the soft-PLC machines.
      const bool bTakeOver = dwStatus == Status_SbToServer_End || dwStatus == Status_ServerToSb_End;
      // The whole vector is compared, so a take-over must report this one project exactly once,
      // and any other status none.
      EXPECT_EQ(s_changed, bTakeOver ? std::vector<CProjektRT*>{pClient.get()} : std::vector<CProjektRT*>{})
          << "role " << wRole << ", status " << dwStatus;
    }
  }
  GetProjektModules().kestrin.pfnNetStateChanged = pfnNetStateChanged;
  // The project goes first, while the module infos it registered still exist. After that the
  // static vector is emptied, so none of them outlives the test.
  pClient.reset();
  s_modules.clear();
}
