// The drivers on the network: the seven messages laid out by hand, read and written back byte
// for byte, damaged bodies refused; then a server, its standby and a client in one process over
// the network double, with the recording plug-in behind the server's and the standby's driver.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Projekt/tests/TestMainWindow.h"
#include "ArchiveBytes.h"
#include "ErrorLogCapture.h"
#include "NetDoubleTesting.h"
#include "RecDrvTesting.h"
#include "qvtools/DrvCmdReq.h"
#include "qvtools/QV_NetTimeout.h"
#include "qvtools/SL.h"
#include "qvtools/TA.h"
#include "qvtools/W.h"
#include "qvtools/WP_WS.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/TrbNet.h"
#include "vynor/Treiber/ValueWrite.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/VerbindNet.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

using archive_bytes::Lay;
using treiber_test::NetDouble;

// Reads one object of whatever class the bytes name and then checks that it is a T. Ownership
// passes to the caller only when the cast succeeds; otherwise pObject still deletes the object and
// the result is null, which the tests check before going on.
template <class T>
std::unique_ptr<T> Read(const Bytes& bytes) {
  std::unique_ptr<CObject> pObject;
  Loaded(bytes, [&](CArchive& ar) { pObject.reset(ar.ReadObject(nullptr)); });
  auto* pTyped = dynamic_cast<T*>(pObject.get());
  EXPECT_NE(pTyped, nullptr);
  if (pTyped != nullptr) pObject.release();
  return std::unique_ptr<T>(pTyped);
}

// WriteObject puts the class record in front, so the result can be compared with a layout that
// begins with newClass.
Bytes Written(CObject& message) {
  return Stored([&](CArchive& ar) { ar.WriteObject(&message); });
}

// A W of an LREAL at 1000 s.
Lay& Value(Lay& lay, double dValue) { return lay.w(QV_TYPE_LREAL).dw(0).dw(0).dw(1000).w(0).w(0).w(VT_R8).d(dValue); }

// Messages written for a project of a version: the projects of the root.
class TrbNetWire : public ::testing::Test {
 protected:
  // Keeps each project until the test ends, because a message holds just a pointer to it. The
  // reference stays good when the vector grows: the pointers in it move, the projects do not.
  CProjekt& Projekt(WORD wVersion) {
    projekte.push_back(root.Make("P" + std::to_string(wVersion), projekt_test::kGuidTextA, wVersion));
    return *projekte.back();
  }
  projekt_test::ProjektRoot root;
  std::vector<projekt_test::ProjektRoot::Projekt> projekte;
};

TEST_F(TrbNetWire, TheImageRequestCarriesTheComputerTheCauseAndTheIdsWhenItHasAny) {
  Lay withIds;
  // After the computer come the cause and a byte saying that ids follow, then their number and the
  // ids themselves. The second id, 0x10000, does not fit into a word and so shows that the ids are
  // double words.
  withIds.newClass("QV_CHoleTreiberabbild").w(6500).w(1).s(u"PC2").b(1).b(1).w(2).dw(3).dw(0x10000);
  auto pRequest = Read<QV_CHoleTreiberabbild>(withIds);
  ASSERT_NE(pRequest, nullptr);
  EXPECT_EQ(pRequest->GetComputer(), u"PC2");
  EXPECT_EQ(pRequest->GetCause(), 1);
  ASSERT_NE(pRequest->GetIds(), nullptr);
  ASSERT_EQ(pRequest->GetIds()->GetSize(), 2);
  EXPECT_EQ(pRequest->GetIds()->GetAt(1), 0x10000u);
  // The project has to be set before writing, since the layout depends on its version. With 6500
  // the bytes come out as they were read.
  pRequest->SetProjekt(&Projekt(6500));
  EXPECT_EQ(Written(*pRequest), withIds.get());

  Lay all;
  all.newClass("QV_CHoleTreiberabbild").w(6500).w(1).s(u"PC2").b(0).b(0);
  pRequest = Read<QV_CHoleTreiberabbild>(all);
  ASSERT_NE(pRequest, nullptr);
  // A request without ids gives a null list, not an empty one, and the body then ends after the
  // byte 0 with no count behind it.
  EXPECT_EQ(pRequest->GetIds(), nullptr);
  pRequest->SetProjekt(&Projekt(6500));
  EXPECT_EQ(Written(*pRequest), all.get());
}

TEST_F(TrbNetWire, TheImagesTravelAsMapsOfMemoryFilesAndDriverInformation) {
  Lay lay;
  // This message carries no project version, so it is written back below without a project. Each
  // map names the class of its values once, ahead of the number of entries; the second map does so
  // although it has none.
  lay.newClass("QV_CLiefereTreiberabbild").w(2).b(0);
  lay.w(1).b(1).b(1).newClass("QV_CMemFile").w(1).dw(7).b(1).dw(3).b(0xA1).b(0xA2).b(0xA3);  // one image of driver 7
  lay.w(1).b(1).b(1).newClass("CTrbInfo").w(0);  // no driver information
  auto pAnswer = Read<QV_CLiefereTreiberabbild>(lay);
  ASSERT_NE(pAnswer, nullptr);
  QV_CMemFile* pImage = nullptr;
  ASSERT_TRUE(pAnswer->GetImages().Lookup(7, pImage));
  EXPECT_EQ(pImage->GetLength(), 3u);
  EXPECT_EQ(pAnswer->GetInfos().GetCount(), 0);
  EXPECT_EQ(Written(*pAnswer), lay.get());
}

TEST_F(TrbNetWire, ACommandCarriesItsDriverIdAsAWordFor6100AndAsADoubleWordFor6200Point3) {
  // The generic command: its schema, sub-command 3 (simulation), no data, the base command.
  const auto command = [](Lay& lay) -> Lay& { return lay.w(1).b(3).dw(0).w(1).b(CCmdDrv::CMD_GENERIC).b(0).b(0); };
  struct Fall {
    WORD wVersion;
    bool bWordId;
  };
  // Reading goes by the version in the message and writing by the project's, so both take the same
  // branch in each case. The id 0x0102 has two different bytes, and a swapped order would not pass
  // unnoticed. With the word, the command starts two bytes earlier.
  for (const Fall& fall : {Fall{6100, true}, Fall{6200, false}, Fall{6500, false}}) {
    SCOPED_TRACE(fall.wVersion);
    Lay lay;
    lay.newClass("QV_CTreiberCommandInfo").w(fall.wVersion).w(3);
    if (fall.bWordId)
      lay.w(0x0102);
    else
      lay.dw(0x0102);
    command(lay);
    auto pMessage = Read<QV_CTreiberCommandInfo>(lay);
    ASSERT_NE(pMessage, nullptr);
    EXPECT_EQ(pMessage->GetTrbId(), 0x0102u);
    EXPECT_EQ(pMessage->GetCmd().GetDrvCmd(), CDrvCmd::DRVCMD_SIMUL);
    pMessage->SetProjekt(&Projekt(fall.wVersion));
    EXPECT_EQ(Written(*pMessage), lay.get());
  }
}

TEST_F(TrbNetWire, TheDriverInformationCarriesItsIdAsAWordBefore6210Point2) {
  CTrbInfo info;
  info.SetIsStart(true);
  // Serialize is called directly, so the bytes have no class record: inside this message the
  // information is an embedded member and not an object of its own.
  const Bytes infoBytes = Stored([&](CArchive& ar) { info.Serialize(ar); });
  // Version 6200 still has a word here, while the command message of the same version already has
  // a double word. The two messages changed at different versions, so one common limit for both
  // would break one of them.
  for (WORD wVersion : {WORD{6200}, WORD{6500}}) {
    SCOPED_TRACE(wVersion);
    Lay lay;
    lay.newClass("QV_CLiefereTreiberInfo").w(wVersion).w(2);
    if (wVersion < 6210)
      lay.w(9);
    else
      lay.dw(9);
    lay.bytes(infoBytes);
    auto pMessage = Read<QV_CLiefereTreiberInfo>(lay);
    ASSERT_NE(pMessage, nullptr);
    EXPECT_EQ(pMessage->GetTrbId(), 9u);
    EXPECT_TRUE(pMessage->GetInfo().GetIsStart());
    pMessage->SetProjekt(&Projekt(wVersion));
    EXPECT_EQ(Written(*pMessage), lay.get());
  }

  Lay request;
  // This request holds no version and its id is a double word throughout, so it needs no project
  // to be written.
  request.newClass("QV_CHoleTreiberInfo").s(u"PC2").dw(9);
  auto pRequest = Read<QV_CHoleTreiberInfo>(request);
  ASSERT_NE(pRequest, nullptr);
  EXPECT_EQ(pRequest->GetComputer(), u"PC2");
  EXPECT_EQ(pRequest->GetTrbId(), 9u);
  EXPECT_EQ(Written(*pRequest), request.get());
}

TEST_F(TrbNetWire, ARequestAndItsAnswerCarryTheirObjects) {
  Lay request;
  // newClass returns the layout, so Value can append the W's data right behind its class record.
  // The number 17 is what the answer has to repeat.
  Value(request.newClass("QV_CHoleRequest").s(u"PC2").dw(1).dw(17).dw(3).newClass("W"), 2.5);
  auto pRequest = Read<QV_CHoleRequest>(request);
  ASSERT_NE(pRequest, nullptr);
  EXPECT_EQ(pRequest->GetComputer(), u"PC2");
  EXPECT_EQ(pRequest->GetTrbId(), 1u);
  EXPECT_EQ(pRequest->GetNumber(), 17u);
  EXPECT_EQ(pRequest->GetKind(), 3u);
  // The request is carried as an object of any class. Its type is checked here first, because the
  // static_cast in the next line would not notice a wrong one.
  ASSERT_NE(dynamic_cast<W*>(pRequest->GetRequest()), nullptr);
  EXPECT_EQ(static_cast<W*>(pRequest->GetRequest())->COleVariantToDouble(), 2.5);
  EXPECT_EQ(Written(*pRequest), request.get());

  Lay answer;
  // The answer has neither computer nor kind; driver id and number are enough to find the request
  // that waits for it.
  Value(answer.newClass("QV_CLiefereRequest").dw(1).dw(17).newClass("W"), 4.5);
  auto pAnswer = Read<QV_CLiefereRequest>(answer);
  ASSERT_NE(pAnswer, nullptr);
  EXPECT_EQ(pAnswer->GetNumber(), 17u);
  ASSERT_NE(dynamic_cast<W*>(pAnswer->GetResult()), nullptr);
  EXPECT_EQ(Written(*pAnswer), answer.get());
}

TEST(TrbNet, ADamagedBodyIsRefused) {
  struct Fall {
    const char* pszName;
    Bytes bytes;
  };
  Lay ids;  // more ids than the body holds
  // A count word of 0xFFFF means that the real count follows as a double word. 100000000 ids would
  // need 400 MB, yet one is there. The load has to end in an archive exception, not in a failed
  // allocation of that size.
  ids.newClass("QV_CHoleTreiberabbild").w(6500).w(1).s(u"PC2").b(0).b(1).w(0xFFFF).dw(100000000).dw(1);
  Lay images;  // more images than the body holds
  images.newClass("QV_CLiefereTreiberabbild").w(2).b(0).w(1).b(1).b(0).w(0xFFFF).dw(100000000);
  Lay image;  // an image longer than the body
  // The image claims 0x7FFFFFFF bytes, the largest positive 32-bit length, and the body ends right
  // there. The length must be held against what the archive can deliver.
  image.newClass("QV_CLiefereTreiberabbild").w(2).b(0).w(1).b(1).b(1).newClass("QV_CMemFile").w(1).dw(7).b(1).dw(
      0x7FFFFFFF);
  Lay data;  // a command whose data is longer than the body
  data.newClass("QV_CTreiberCommandInfo").w(6500).w(3).dw(1).w(1).b(5).dw(0x7FFFFFFF);
  for (const Fall& fall : {Fall{"ids", ids}, Fall{"images", images}, Fall{"image", image}, Fall{"data", data}}) {
    SCOPED_TRACE(fall.pszName);
    // The object is read into a pointer inside the lambda, so nothing of a refused message
    // outlives the exception.
    ExpectArchiveException([&] {
      std::unique_ptr<CObject> pObject;
      Loaded(fall.bytes, [&](CArchive& ar) { pObject.reset(ar.ReadObject(nullptr)); });
    });
  }
}

// ---- server, standby and client ----

class TrbNetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Join(server, PROJEKT_ROLE_SERVER);
    Join(standby, PROJEKT_ROLE_STANDBY);
    Join(client, PROJEKT_ROLE_CLIENT);
    // All three projects run on one computer, so its own name can stand for just one of them. It
    // is the client at first; tests in which the standby asks for something point the name at the
    // standby.
    net.receivers = {{u"S", &server}, {u"SB", &standby}, {u"C", &client}, {Own(), &client}};
    serverDriver = AddDriver(server);
    standbyDriver = AddDriver(standby);
    clientDriver = AddDriver(client);
    // The client's driver is not started: it has no plug-in and must reach the server's over the
    // network. What the two starts recorded and sent is cleared afterwards, so the tests see
    // nothing but their own traffic.
    ASSERT_TRUE(serverDriver->StartDriver(CCmdDrv::RUN_STATE_DEFAULT));
    ASSERT_TRUE(standbyDriver->StartDriver(CCmdDrv::RUN_STATE_DEFAULT));
    plugin.record().codes.clear();
    plugin.record().drvCmds.clear();
    net.sent.clear();
  }
  void TearDown() override {
    // The order matters. Each connection list is detached before it is deleted, so no project
    // keeps a pointer to it. The drivers are stopped while they and their projects still exist,
    // and the variable managements are detached before they are destroyed.
    for (CProjektRT* pProjekt : {&server, &standby, &client}) {
      CVerbindungsListe* pListe = pProjekt->GetVerbindungsListe();
      pProjekt->SetVerbindungsListe(nullptr);
      delete pListe;
    }
    for (CTrb* pTrb : {serverDriver, standbyDriver}) pTrb->StopDriver();
    for (CProjektRT* pProjekt : {&server, &standby, &client}) pProjekt->SetVarVerw(nullptr);
    // Cleared by hand, because plugin is declared after verws and projekte and would otherwise be
    // destroyed before them, while drivers that use it might still be alive.
    verws.clear();
    projekte.clear();
  }

  static std::u16string Own() { return QV_CAdviseCli::OwnComputerName().GetString(); }
  CProjektRT& Make(const std::string& name) {
    // The project's ini file has to be on disk before the project is constructed and its version
    // checked.
    root.write(projekt_test::IniPathOf(name), projekt_test::ProjectIni(projekt_test::kGuidTextA, 6500));
    const std::u16string wideName = vyn::Utf8ToUtf16(name), path = u"\\" + wideName + u"\\";
    projekte.emplace_back(new CProjektRT(wideName.c_str(), path.c_str(), FALSE));
    BOOL bOut = FALSE;
    EXPECT_TRUE(projekte.back()->CheckVersion(FALSE, bOut));
    CProjektListe::Get().AddProjekt(projekte.back().get());
    return *projekte.back();
  }
  void Join(CProjektRT& projekt, WORD wRole) {
    // The role is entered first, so it is already known to the network double when the project
    // creates its network objects.
    net.roles[&projekt] = wRole;
    ASSERT_TRUE(projekt.CreateNetObjects(u"S1", u"S2", FALSE));
    // verws owns the variable management and the project just points to it. The connection list,
    // by contrast, is a plain new that TearDown deletes.
    verws.push_back(std::make_unique<CVarVerw>(&projekt));
    projekt.SetVarVerw(verws.back().get());
    projekt.SetVerbindungsListe(new CVerbindungsListe(&projekt));
  }
  static CTrb* AddDriver(CProjektRT& projekt) {
    auto* pTrb = new CTrb(&projekt, u"recdrv", u"Line 1");
    // All three drivers get id 1. The messages name a driver by its id alone, so the same id must
    // lead to the matching driver in each project.
    pTrb->SetDriverId(1);
    EXPECT_EQ(projekt.GetVarVerw()->AddTrb(pTrb), 1u);
    return pTrb;
  }

  treiber_test::ComApartment apartment;
  projekt_test::ProjektRoot root;
  NetDouble net;
  std::vector<std::unique_ptr<CProjektRT, projekt_test::ProjektRoot::Entered>> projekte;
  // The initialisers run in the order of declaration, and Make uses root and projekte, so those
  // two have to stand above the three references. The references stay valid while projekte grows,
  // as it stores pointers.
  CProjektRT& server = Make("Server");
  CProjektRT& standby = Make("Standby");
  CProjektRT& client = Make("Client");
  std::vector<std::unique_ptr<CVarVerw>> verws;
  // One record serves all plug-in objects in the process. Commands that reach the server's and the
  // standby's plug-in therefore appear in the same list.
  treiber_test::RecDrvLibrary plugin;
  CTrb* serverDriver = nullptr;
  CTrb* standbyDriver = nullptr;
  CTrb* clientDriver = nullptr;
};

TEST_F(TrbNetTest, AClientsCommandRunsAtTheServersDriverAndItsStandbys) {
  CDrvCmd cmd(CDrvCmd::DRVCMD_SIMUL, nullptr, 0);
  EXPECT_TRUE(SendDriverCommand(*clientDriver, cmd));
  EXPECT_EQ(net.sent.at(0).className, "QV_CTreiberCommandInfo");
  EXPECT_EQ(net.sent.at(0).target, u"S");
  EXPECT_EQ(net.sent.at(0).wModule, NETMODULE_DRIVERREQUESTS);
  EXPECT_EQ(net.sent.at(1).className, "QV_CTreiberCommandInfo");
  // The second message passes the command on to the standby, so the two computers of the pair do
  // not drift apart.
  EXPECT_EQ(net.sent.at(1).target, u"SB");
  // The server's and the standby's plug-ins, none on the client.
  EXPECT_EQ(plugin.record().drvCmds, (std::vector<WORD>{CDrvCmd::DRVCMD_SIMUL, CDrvCmd::DRVCMD_SIMUL}));
}

TEST_F(TrbNetTest, TheServerTellsItsClientsOfItsDriversNewState) {
  plugin.record().info.SetIsMode_Simul(false);
  // Gives the server's driver a known state without simulation first, so that the command really
  // changes something. Messages this update may cause are cleared before the part that counts.
  ASSERT_TRUE(serverDriver->UpdateDriverInfo());
  net.sent.clear();
  CDrvCmd cmd(CDrvCmd::DRVCMD_SIMUL, nullptr, 0);
  EXPECT_TRUE(serverDriver->ExecDrvCmd(cmd));
  // Exactly one message goes out, and it goes to the client.
  EXPECT_EQ(net.SentClasses(), (std::vector<std::string>{"QV_CLiefereTreiberInfo"}));
  EXPECT_EQ(net.sent[0].target, u"C");
  ASSERT_NE(clientDriver->GetTrbInfo(), nullptr);
  EXPECT_TRUE(clientDriver->GetTrbInfo()->GetIsMode_Simul());
}

TEST_F(TrbNetTest, AClientsDriverStartAsksTheServerForTheInformation) {
  plugin.record().info.SetIsStart(true);
  ASSERT_TRUE(serverDriver->UpdateDriverInfo());
  net.sent.clear();
  // The kind applies to the whole process, so it is remembered and put back before any check is
  // made.
  const BYTE byKind = CProjektListe::Get().GetApplicationKind();
  CProjektListe::Get().SetApplicationKind(APPLICATION_KIND_RUNTIME);
  const BOOL bStarted = clientDriver->Start(CCmdDrv::RUN_STATE_DEFAULT);
  CProjektListe::Get().SetApplicationKind(byKind);
  EXPECT_TRUE(bStarted);
  // The double delivers within the call: question and answer have both travelled by the time Start
  // returns, which is why the information can be checked straight away.
  EXPECT_EQ(net.SentClasses(), (std::vector<std::string>{"QV_CHoleTreiberInfo", "QV_CLiefereTreiberInfo"}));
  ASSERT_NE(clientDriver->GetTrbInfo(), nullptr);
  EXPECT_TRUE(clientDriver->GetTrbInfo()->GetIsStart());
}

TEST_F(TrbNetTest, AClientsValueReadIsAnsweredByTheServersDriver) {
  auto* pVariable = new CVariableRT(&client, 7, nullptr, 1, 0);
  pVariable->SetName(u"V7");
  client.GetVarVerw()->AddVariable(pVariable);
  plugin.record().answersRequests = true;
  plugin.record().requestAnswer = 42;
  CObList values;
  CAddressInfo address;
  WP value(QV_TYPE_DINT, 7, &address, 0, 0, 0, BYTE{0}, 1);
  values.AddTail(&value);
  std::unique_ptr<CObject> pAnswer(clientDriver->Request(CDrvCmdReq::REQ_1, &values));
  // The list holds the address of a local value; it is emptied here, so nothing refers to that
  // value later on.
  values.RemoveAll();
  EXPECT_EQ(net.SentClasses(), (std::vector<std::string>{"QV_CHoleRequest", "QV_CLiefereRequest"}));
  auto* pList = dynamic_cast<SL*>(pAnswer.get());
  ASSERT_NE(pList, nullptr);
  ASSERT_EQ(pList->GetCount(), 1);
  EXPECT_EQ(static_cast<WP*>(pList->GetHead())->COleVariantToDouble(), 42.0);
  EXPECT_EQ(plugin.record().requestKinds, (std::vector<DWORD>{CDrvCmdReq::REQ_1}));
  // The first request has the number 1. Its entry must be gone once the answer is in, or it would
  // stay behind as waiting for good.
  EXPECT_EQ(clientDriver->FindPendingRequest(1), nullptr);
  while (!pList->IsEmpty()) delete pList->RemoveHead();
}

// A client's write goes to the server, which writes it with its driver. While the client's
// network switches its server, or has none, the write fails and nothing is sent.
TEST_F(TrbNetTest, AClientsWriteReachesTheServersDriverAndFailsWhileTheClientSwitchesItsServer) {
  // The variable is needed on both sides: the value travels with channel 7, and the server looks
  // it up among its own variables.
  for (CProjektRT* pProjekt : {&server, &client}) {
    auto* pVariable = new CVariableRT(pProjekt, 7, nullptr, 1, 0);
    pVariable->SetName(u"V7");
    pProjekt->GetVarVerw()->AddVariable(pVariable);
  }
  const struct {
    int nState;
    BOOL bWritten;
  } cases[] = {{1, TRUE}, {6, FALSE}, {3, FALSE}};
  // State 1 lets the write through and states 6 and 3 refuse it. The records are cleared on each
  // pass, so traffic from the successful first case cannot hide a message sent in the later ones.
  for (const auto& c : cases) {
    net.nState = c.nState;
    net.sent.clear();
    plugin.record().poked.clear();
    CAddressInfo address;
    WP value(QV_TYPE_DINT, 7, &address, 0, 0, 0, BYTE{0}, 1);
    value.SetWert(43.0);
    // GetSetCommand returns a reference, so this assignment changes the value itself and marks it
    // as one to be set.
    value.GetSetCommand() = WP_CMD_SET_VALUE;
    SL values;
    values.AddTail(&value);
    EXPECT_EQ(client.GetVarVerw()->WriteValueList(values), c.bWritten) << c.nState;
    // Done before the branch, so the refused cases that leave through continue also empty the list
    // of its pointer to the local value.
    values.RemoveAll();
    if (!c.bWritten) {
      EXPECT_TRUE(net.sent.empty()) << c.nState;
      EXPECT_TRUE(plugin.record().poked.empty()) << c.nState;
      continue;
    }
    ASSERT_FALSE(net.sent.empty());
    EXPECT_EQ(net.sent[0].target, u"S");
    EXPECT_EQ(net.sent[0].wModule, NETMODULE_NETVARIABLES);
    ASSERT_EQ(plugin.record().poked.size(), 1u);
    ASSERT_EQ(plugin.record().poked[0].size(), 1u);
    EXPECT_EQ(plugin.record().poked[0][0].dwKanal, 7u);
    EXPECT_EQ(plugin.record().poked[0][0].dValue, 43.0);
  }
}

TEST_F(TrbNetTest, ARequestThatCannotBeSentFailsAtOnce) {
  net.bDelivers = FALSE;
  W value(QV_TYPE_LREAL, 1.0);
  // The caller gets an error object and not null. The waiting entry is taken back as well, so
  // nothing is left to run into a time limit.
  std::unique_ptr<CObject> pAnswer(clientDriver->Request(3, &value));
  auto* pFailure = dynamic_cast<TA*>(pAnswer.get());
  ASSERT_NE(pFailure, nullptr);
  EXPECT_EQ(pFailure->GetStatus(), QV_TA_ERROR);
  EXPECT_EQ(clientDriver->FindPendingRequest(1), nullptr);
}

TEST_F(TrbNetTest, AtItsFileComparisonTheStandbyTakesTheServersImagesAndInformation) {
  plugin.record().image = {1, 2, 3};
  plugin.record().info.SetIsStart(true);
  ASSERT_TRUE(serverDriver->UpdateDriverInfo());
  // The standby gives its own computer name as the place to answer to, so that name must now lead
  // to the standby, or the images would reach the client.
  net.receivers[Own()] = &standby;
  // The update above asked the plug-in for its information and left its code in the list; the
  // checks on the first two codes need an empty one.
  plugin.record().codes.clear();
  EXPECT_EQ(net.Status(standby, NETMODULE_CONNECTIONS, Status_SBDateiAbgleich), TRUE);
  EXPECT_EQ(net.sent.at(0).className, "QV_CHoleTreiberabbild");
  EXPECT_EQ(net.sent.at(0).wModule, NETMODULE_PROJEKT);
  EXPECT_EQ(net.sent.at(1).className, "QV_CLiefereTreiberabbild");
  // The server's plug-in gave its image with cause 1, the standby's took it.
  ASSERT_GE(plugin.record().codes.size(), 2u);
  EXPECT_EQ(plugin.record().codes[0], CCmdDrv::CMD_REM_IMG_GET);
  EXPECT_EQ(plugin.record().codes[1], CCmdDrv::CMD_REM_IMG_SET);
  EXPECT_EQ(plugin.record().image, (std::vector<BYTE>{1, 2, 3}));
  EXPECT_EQ(plugin.record().imageCause, 1u);
  EXPECT_TRUE(standby.GetVerbindungsListe()->IsImagesReceived());
}

// What the main window was asked to wait for, and whether the wait had ended by then.
struct ImageWait {
  int nCount = 0;
  CString strTitleFormat;
  DWORD dwDuration = 0;
  BOOL bEnded = FALSE;
};
// A window procedure is a plain function without access to the test object, so what it saw is kept
// in a static. It outlives a test and is reset before use.
ImageWait& Waited() {
  static ImageWait wait;
  return wait;
}
LRESULT CALLBACK WaitMainProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam) {
  if (nMsg != WM_MAINFRM_WAIT) return DefWindowProc(hWnd, nMsg, wParam, lParam);
  // The message hands over the wait object in lParam. The receiver owns it and must delete it,
  // which the unique_ptr does.
  std::unique_ptr<CMainFrameWait> pWait(reinterpret_cast<CMainFrameWait*>(lParam));
  ImageWait& waited = Waited();
  ++waited.nCount;
  waited.strTitleFormat = pWait->strTitleFormat;
  waited.dwDuration = pWait->dwDuration;
  // Counts as ended when there is a stop flag, it is already set and nothing is left to keep the
  // wait going. It is read at once, as the object is gone when the procedure returns.
  waited.bEnded = pWait->pStop != nullptr && *pWait->pStop != 0 && pWait->pKeep == nullptr;
  return 0;
}

TEST_F(TrbNetTest, TheMainWindowWaitsForTheImagesOnlyWhenTheRequestWentOut) {
  CWinApp app{u"imagewait"};
  projekt_test::TestMainWindow main(u"ImageWaitMain", WaitMainProc);
  app.m_pMainWnd = &main.wnd();
  Waited() = {};
  net.receivers[Own()] = &standby;
  EXPECT_EQ(net.Status(standby, NETMODULE_CONNECTIONS, Status_SBDateiAbgleich), TRUE);
  EXPECT_EQ(Waited().nCount, 1);
  EXPECT_EQ(Waited().strTitleFormat, CString(u"Driver: Data %s for project '") + standby.GetName() + u"'");
  // The network time limit is in milliseconds and the wait takes seconds, hence the division by
  // 1000.
  EXPECT_EQ(Waited().dwDuration, c_toolsNetModulTimeout() / 1000);
  EXPECT_TRUE(Waited().bEnded) << "the images came with the answer, which ends the wait";

  net.bDelivers = FALSE;
  // The status call still answers TRUE when the request could not be sent, so its result does not
  // tell whether images are on their way.
  EXPECT_EQ(net.Status(standby, NETMODULE_CONNECTIONS, Status_SBDateiAbgleich), TRUE);
  EXPECT_EQ(Waited().nCount, 1) << "no wait for a request that did not go out";
  // The window is destroyed before app, since it was declared after it. Without this line app
  // would be left pointing to a window that no longer exists.
  app.m_pMainWnd = nullptr;
}

TEST_F(TrbNetTest, AnImageRequestNamingAnUnknownDriverLogsItOnceAndDeliversTheOthers) {
  plugin.record().image = {9};
  CDriverIds ids;
  ids.Add(1);
  ids.Add(5);
  qvtest::ErrorLogCapture log;
  QV_CLiefereTreiberabbild answer(&server, 1);
  // Fill is called directly on the server, without a request over the network. Driver 1 gives its
  // image; id 5 has no driver, gets one log entry and does not stop the rest.
  answer.Fill(server, &ids);
  EXPECT_EQ(answer.GetImages().GetCount(), 1);
  EXPECT_EQ(answer.GetInfos().GetCount(), 0);  // cause flag 1: the images alone
  // The plug-in is handed 4 here, although the message was built with 1; in the standby's file
  // comparison above it receives 1.
  EXPECT_EQ(plugin.record().imageCause, 4u);
  EXPECT_EQ(log.Field(49), (std::vector<std::string>{
                               "Can't align image for the driver with ID:5! Driver doesn't exist in the project."}));
}

TEST_F(TrbNetTest, MessagesForAnUnknownDriverDoNothing) {
  CDrvCmd cmd(CDrvCmd::DRVCMD_STOP, nullptr, 0);
  QV_CTreiberCommandInfo command(&server, cmd, 99);
  // Id 99 belongs to no driver. The command and the information request report this with FALSE,
  // while a late answer counts as handled and returns TRUE, although there is nobody left to take
  // its result.
  EXPECT_FALSE(command.Execute(&server));
  QV_CHoleTreiberInfo info(&server, 99);
  EXPECT_FALSE(info.Execute(&server));
  QV_CLiefereRequest answer(&client, new TA(QV_TA_ERROR), 99, 1);
  EXPECT_TRUE(answer.Execute(&client));
  EXPECT_TRUE(net.sent.empty());
  EXPECT_TRUE(plugin.record().drvCmds.empty());
}

}  // namespace
