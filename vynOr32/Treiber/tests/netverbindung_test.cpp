// The server's side of a client's connection: an advise message makes the client's connection
// and advises its variables at the driver, an unadvise of the last one removes it again, each
// connection name of a client gets its own, and a client that leaves takes its connections.
#include <gtest/gtest.h>

#include <algorithm>

#include "ArchiveBytes.h"
#include "ErrorLogCapture.h"
#include "VerbindungTesting.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektModules.h"
#include "qvtools/DrvCmdGeneric.h"
#include "vynor/Treiber/CliVerbindung.h"
#include "vynor/Treiber/ValueWrite.h"
#include "vynor/Treiber/VerbindNet.h"

using namespace treiber_test;

namespace {

class NetVerbindungTest : public ConnectionTest {
 protected:
  // A received message: the links of the ids, for a connection of computer PC1.
  std::unique_ptr<QV_CAdviseCli> Received(BYTE byCommand, const std::u16string& key, std::initializer_list<DWORD> ids) {
    archive_bytes::Lay lay;
    lay.w(6500).w(1).w(1).b(1).b(1).newClass("CProjektVariable").w(static_cast<WORD>(ids.size()));
    for (DWORD dwId : ids) lay.b(1).w(6500).w(3).b(0).dw(dwId);
    lay.b(VERB_KIND_SCREEN).s(key).s(u"PC1").b(byCommand);
    auto pMessage = std::make_unique<QV_CAdviseCli>();
    Loaded(lay, [&](CArchive& ar) { pMessage->Serialize(ar); });
    return pMessage;
  }
  CNetVerbindung* ServerConnection(LPCWSTR pszKey) {
    return dynamic_cast<CNetVerbindung*>(liste->FindVerbindung(VERB_KIND_SCREEN, pszKey));
  }
};

}  // namespace

TEST_F(NetVerbindungTest, AnAdviseMakesTheClientsConnectionAndTheLastUnadviseRemovesIt) {
  AddVariable(10);
  AddVariable(11);
  auto pAdvise = Received(QV_CAdviseCli::CMD_ADVISE, u"PC1Screen", {10, 11, 99});
  EXPECT_TRUE(pAdvise->Execute(*liste));
  CNetVerbindung* pNet = ServerConnection(u"PC1Screen");
  ASSERT_NE(pNet, nullptr);
  EXPECT_EQ(pNet->GetComputer(), u"PC1");
  EXPECT_EQ(pNet->GetType(), VERB_TYPE_NET);
  ASSERT_EQ(plugin.record().advised.size(), 1u);
  std::vector<DWORD> advised = plugin.record().advised[0];
  std::sort(advised.begin(), advised.end());
  EXPECT_EQ(advised, (std::vector<DWORD>{10, 11}));  // the unknown 99 is left out

  // A second connection name of the same computer is a connection of its own.
  EXPECT_TRUE(Received(QV_CAdviseCli::CMD_ADVISE, u"PC1Trend", {10})->Execute(*liste));
  ASSERT_NE(ServerConnection(u"PC1Trend"), nullptr);
  EXPECT_NE(ServerConnection(u"PC1Trend"), pNet);

  EXPECT_TRUE(Received(QV_CAdviseCli::CMD_UNADVISE, u"PC1Screen", {10})->Execute(*liste));
  EXPECT_EQ(ServerConnection(u"PC1Screen"), pNet);
  EXPECT_TRUE(Received(QV_CAdviseCli::CMD_UNADVISE, u"PC1Screen", {11})->Execute(*liste));
  EXPECT_EQ(ServerConnection(u"PC1Screen"), nullptr);
}

TEST_F(NetVerbindungTest, AClientThatLeavesTakesItsConnectionsAlong) {
  AddVariable(10);
  EXPECT_TRUE(Received(QV_CAdviseCli::CMD_ADVISE, u"PC1Screen", {10})->Execute(*liste));
  ASSERT_NE(ServerConnection(u"PC1Screen"), nullptr);
  EXPECT_TRUE(liste->OnNetStatusSrv(QV_CNetStatus(Status_Close, u"PC2")));
  EXPECT_NE(ServerConnection(u"PC1Screen"), nullptr);
  EXPECT_TRUE(liste->OnNetStatusSrv(QV_CNetStatus(Status_Close, u"pc1")));
  EXPECT_EQ(ServerConnection(u"PC1Screen"), nullptr);
  ASSERT_EQ(plugin.record().unadvised.size(), 1u);
  EXPECT_EQ(plugin.record().unadvised[0], (std::vector<DWORD>{10}));
}

TEST_F(NetVerbindungTest, ValuesOfTheClientsVariablesWaitForTheEndOfTheList) {
  CVariableRT* pVariable = AddVariable(10);
  EXPECT_TRUE(Received(QV_CAdviseCli::CMD_ADVISE, u"PC1Screen", {10})->Execute(*liste));
  CNetVerbindung* pNet = ServerConnection(u"PC1Screen");
  ASSERT_NE(pNet, nullptr);
  pVariable->SetRemaBlink(TRUE);
  EXPECT_TRUE(pNet->OnNewValue(pVariable));
  ASSERT_EQ(pNet->GetPending().GetCount(), 1);
  const auto* pValue = static_cast<const WS*>(pNet->GetPending().GetHead());
  EXPECT_EQ(pValue->GetKanalNummer(), 10u);
  EXPECT_NE(pValue->GetStatus() & (1ull << 31), 0u);  // the reaction-blink state travels along
  // Without a network the list cannot go out; it is dropped with its message all the same.
  EXPECT_TRUE(pNet->OnNewValue(nullptr));
  EXPECT_EQ(pNet->GetPending().GetCount(), 0);
}

namespace {

// A computer of the recorded network in the role given; with the data-server answers, the
// redundant data server whose partner is "DS2".
class RecordedNetTest : public NetVerbindungTest {
 protected:
  void Join(WORD wRole, bool bDataServer) {
    projekt_test::RecordNetwork();
    if (bDataServer) {
      CNetworkEntry& net = GetProjektModules().network;
      net.pfnIsRedundant = [](QV_CNetProjectAdviseSink&) -> BOOL { return TRUE; };
      net.pfnIsDataServer = [](QV_CNetProjectAdviseSink&) -> BOOL { return TRUE; };
      net.pfnDataServerName = [](QV_CNetProjectAdviseSink&) { return CString(u"DS2"); };
    }
    projekt_test::g_net = {};
    projekt_test::g_net.role = wRole;
    projekt_test::g_net.known = bDataServer ? u"DS2" : u"S1";
    ASSERT_TRUE(projekt->CreateNetObjects(u"S1", u"DS2", bDataServer));
  }
  // The project goes after the test with its recorded connection; the recorded network stays
  // for it, without the data-server answers.
  void TearDown() override {
    NetVerbindungTest::TearDown();
    CNetworkEntry& net = GetProjektModules().network;
    net.pfnIsRedundant = nullptr;
    net.pfnIsDataServer = nullptr;
    net.pfnDataServerName = nullptr;
    projekt_test::g_net = {};
  }
};

// The active server of a redundant data-server pair.
class DsVerbindungTest : public RecordedNetTest {
 protected:
  void SetUp() override {
    RecordedNetTest::SetUp();
    Join(PROJEKT_ROLE_SERVER, true);
  }
  static bool IsAdvised(const CVerbindung& verbindung, DWORD dwId) {
    const CTrbAdviseListe* pListe = verbindung.GetAdviseListe(1);
    return pListe != nullptr && pListe->IsAdvised(dwId);
  }
};

// A client of the server "S1".
class CliVerbindungTest : public RecordedNetTest {
 protected:
  void SetUp() override {
    RecordedNetTest::SetUp();
    Join(PROJEKT_ROLE_CLIENT, false);
  }
};

// The standby of the server "S1".
class SbVerbindungTest : public RecordedNetTest {
 protected:
  void SetUp() override {
    RecordedNetTest::SetUp();
    Join(PROJEKT_ROLE_STANDBY, false);
  }
};

}  // namespace

// A connection of the active data server advises at its own drivers and at the partner; a
// variable the partner cannot take (the partner not connected) shows that the partner is lost;
// the second data server's connection advises nothing itself.
TEST_F(DsVerbindungTest, TheActiveDataServerAdvisesLocallyAndAtItsPartner) {
  CVariableRT* pFirst = AddVariable(10);
  CVariableRT* pSecond = AddVariable(11);
  CVerbindung* pDs = Make(VERB_KIND_SCREEN, u"Screen");
  ASSERT_NE(dynamic_cast<CDsVerbindung*>(pDs), nullptr);
  Vars first{pFirst};
  EXPECT_TRUE(pDs->Advise(&first, TRUE));
  EXPECT_TRUE(IsAdvised(*pDs, 10));
  EXPECT_TRUE(plugin.record().advised.empty());  // its advise pass sends the driver no command
  EXPECT_EQ(projekt_test::g_net.sent, (std::vector<std::string>{"DS2"}));
  EXPECT_EQ(pFirst->GetStoredValue().GetStatus() & (1ull << 18), 0u);

  projekt_test::g_net.known = u"";
  Vars second{pSecond};
  qvtest::ErrorLogCapture log;
  EXPECT_TRUE(pDs->Advise(&second, TRUE));
  EXPECT_EQ(projekt_test::g_net.sent.size(), 1u);  // not sent: the partner is not connected
  EXPECT_EQ(log.Field(39), (std::vector<std::string>{"SysMod CDsVerbindung::Advise Error!"}));
  EXPECT_NE(pSecond->GetStoredValue().GetStatus() & (1ull << 18), 0u);
  EXPECT_NE(pSecond->GetStoredValue().GetTimeSek(), 0u);

  projekt_test::g_net.dataServerStandby = TRUE;
  CVariableRT* pThird = AddVariable(12);
  Vars third{pThird};
  EXPECT_FALSE(pDs->Advise(&third, TRUE));
  EXPECT_FALSE(IsAdvised(*pDs, 12));
  EXPECT_EQ(projekt_test::g_net.sent.size(), 1u);
}

// The data server's connection for a computer sends that computer its values at the end of the
// list; for the partner it leaves out the values of external drivers, which the partner reads
// from its own.
TEST_F(DsVerbindungTest, TheDataServersConnectionForTheStandbyPartnerLeavesOutTheExternalDrivers) {
  CVariableRT* pVariable = AddVariable(10);
  for (const char16_t* pszComputer : {u"DS2", u"PC1"}) {
    SCOPED_TRACE(vyn::Utf16ToUtf8(pszComputer));
    projekt_test::g_net.sent.clear();
    projekt_test::g_net.known = pszComputer;
    CVerbindung* pNet = liste->GetNetVerbindung(VERB_KIND_SCREEN, CString(pszComputer) + u"Screen", pszComputer);
    ASSERT_NE(dynamic_cast<CDsNetVerbindung*>(pNet), nullptr);
    EXPECT_TRUE(pNet->OnNewValue(pVariable));
    EXPECT_TRUE(pNet->OnNewValue(nullptr));
    EXPECT_EQ(projekt_test::g_net.sent,
              std::u16string_view(pszComputer) == u"PC1" ? std::vector<std::string>{"PC1"} : std::vector<std::string>{});
  }
}

// A server that goes back to standby drops its clients' connections and starts buffering its
// drivers' values; taking over again it marks its Standby variables as without server, then
// switches its drivers' set-value level on, replays the buffer into the variables, drops it and
// advises everything at its drivers.
TEST_F(NetVerbindungTest, AStandbyBuffersItsDriversValuesAndReplaysThemWhenItTakesOver) {
  CVariableRT* pVariable = AddVariable(10);
  pVariable->SetRunFlag(VARRT_ADVISED, TRUE);  // needed for good (history, alarms): stays connected
  CVariableRT* pStandby = AddVariable(11);
  pStandby->SetFlag(VARPAR_STANDBY, TRUE);
  verw->AddVariable(pStandby);  // listed again, now as a Standby variable
  CVerbindung* pScreen = Make(VERB_KIND_SCREEN, u"Screen");
  Vars both{pVariable, pStandby};
  ASSERT_TRUE(pScreen->Advise(&both, TRUE));
  EXPECT_TRUE(Received(QV_CAdviseCli::CMD_ADVISE, u"PC1Screen", {10})->Execute(*liste));
  ASSERT_NE(ServerConnection(u"PC1Screen"), nullptr);
  ASSERT_EQ(liste->GetSBWerteListe(), nullptr);

  EXPECT_TRUE(liste->OnNetStatusSB(QV_CNetStatus(Status_ServerToSb_Beginn, u"")));
  EXPECT_EQ(ServerConnection(u"PC1Screen"), nullptr);
  ASSERT_NE(liste->GetSBWerteListe(), nullptr);
  const DWORD dwNow = static_cast<DWORD>(CTime::GetCurrentTime().GetTime());
  std::unique_ptr<SL> pValues = List({Value(10, 7.0, dwNow - 2)});
  EXPECT_TRUE(liste->BufferValuesSB(pValues.get()));
  EXPECT_NE(pVariable->GetStoredValue().COleVariantToDouble(), 7.0);  // kept, not stored

  EXPECT_TRUE(liste->OnNetStatusSB(QV_CNetStatus(Status_SbToServer_Beginn, u"")));
  EXPECT_NE(pStandby->GetStoredValue().GetStatus() & (1ull << 29), 0u);
  plugin.record().codes.clear();
  plugin.record().advised.clear();
  EXPECT_TRUE(liste->OnNetStatusSB(QV_CNetStatus(Status_SbToServer_End, u"")));
  EXPECT_EQ(pVariable->GetStoredValue().COleVariantToDouble(), 7.0);
  EXPECT_EQ(liste->GetSBWerteListe(), nullptr);
  // A Standby variable is advised at the drivers of a standby only.
  ASSERT_FALSE(plugin.record().advised.empty());
  EXPECT_EQ(plugin.record().advised.back(), (std::vector<DWORD>{10}));
  EXPECT_EQ(plugin.record().codes.front(), CCmdDrv::CMD_GENERIC);  // the set-value level on, first
  EXPECT_EQ(plugin.record().drvCmds.back(), CDrvCmd::DRVCMD_SETVALUE_ON);
}

// A connection that answers the first value it hears with a write of another variable, as a
// client's write or a function that the message pump runs while the take-over replays.
struct WriteOnHearing {
  CVerbindungsListe* pListe = nullptr;
  CVariableRT* pTarget = nullptr;
  static void Callback(DWORD_PTR dwContext, CVariableRT* pVariable) {
    auto* pThis = reinterpret_cast<WriteOnHearing*>(dwContext);
    if (pVariable == nullptr || pThis->pTarget == nullptr) return;
    WP value(QV_TYPE_LREAL, pThis->pTarget->GetId(), nullptr, 0, 0, 0, 0, 1);
    value.SetWert(43.0);
    value.GetSetCommand() = WP_CMD_SET_VALUE;
    CBorrowedSL values;
    values.AddTail(&value);
    pThis->pTarget = nullptr;
    WriteValueList(pThis->pListe, values);
  }
};

// A write given while the standby takes over reaches its drivers: their set-value level is on
// before the buffered values are replayed.
TEST_F(NetVerbindungTest, AWriteDuringTheTakeOversReplayReachesTheDriversWithTheirSetValueLevelOn) {
  CVariableRT* pHeard = AddVariable(10);
  CVariableRT* pWritten = AddVariable(12);
  EXPECT_TRUE(liste->OnNetStatusSB(QV_CNetStatus(Status_ServerToSb_Beginn, u"")));
  std::unique_ptr<SL> pValues = List({Value(10, 7.0, static_cast<DWORD>(CTime::GetCurrentTime().GetTime()) - 2)});
  EXPECT_TRUE(liste->BufferValuesSB(pValues.get()));
  EXPECT_TRUE(liste->OnNetStatusSB(QV_CNetStatus(Status_SbToServer_Beginn, u"")));
  // A connection made meanwhile hears the replay.
  WriteOnHearing writer{liste, pWritten};
  CVerbindung* pHearing = CVerbindung::CreateVerbindung(liste, VERB_KIND_GENERAL, u"Writer",
                                                        reinterpret_cast<DWORD_PTR>(&writer),
                                                        &WriteOnHearing::Callback, nullptr);
  Vars heard{pHeard};
  ASSERT_TRUE(pHearing->Advise(&heard, TRUE));
  plugin.record().codes.clear();
  plugin.record().drvCmds.clear();
  plugin.record().poked.clear();
  EXPECT_TRUE(liste->OnNetStatusSB(QV_CNetStatus(Status_SbToServer_End, u"")));
  EXPECT_EQ(writer.pTarget, nullptr) << "the replayed value was heard";
  const Codes& codes = plugin.record().codes;
  const auto level = std::find(codes.begin(), codes.end(), CCmdDrv::CMD_GENERIC);
  const auto poke = std::find(codes.begin(), codes.end(), CCmdDrv::CMD_POKE_VALUE);
  ASSERT_NE(poke, codes.end());
  EXPECT_LT(level, poke) << "the set-value level goes on before the write";
  EXPECT_EQ(plugin.record().drvCmds, (std::vector<WORD>{CDrvCmd::DRVCMD_SETVALUE_ON}));
  ASSERT_EQ(plugin.record().poked.size(), 1u);
  ASSERT_EQ(plugin.record().poked[0].size(), 1u);
  EXPECT_EQ(plugin.record().poked[0][0].dwKanal, 12u);
  EXPECT_EQ(plugin.record().poked[0][0].dValue, 43.0);
}

// On a redundant data-server pair the standby's callbacks keep no buffer and switch no
// set-value level; its connections for other computers are of the client type, which the drop
// of the network connections leaves alone.
TEST_F(DsVerbindungTest, OnADataServerPairTheStandbysCallbacksKeepNoBufferAndSwitchNoLevel) {
  AddVariable(10);
  EXPECT_TRUE(Received(QV_CAdviseCli::CMD_ADVISE, u"PC1Screen", {10})->Execute(*liste));
  CVerbindung* pNet = liste->FindVerbindung(VERB_KIND_SCREEN, u"PC1Screen");
  ASSERT_NE(dynamic_cast<CDsNetVerbindung*>(pNet), nullptr);
  EXPECT_EQ(pNet->GetType(), VERB_TYPE_CLIENT);
  plugin.record().codes.clear();
  for (DWORD dwStatus : {Status_ServerToSb_Beginn, Status_ServerToSb_End, Status_SbToServer_Beginn,
                         Status_SbToServer_End})
    EXPECT_TRUE(liste->OnNetStatusSB(QV_CNetStatus(dwStatus, u"")));
  EXPECT_EQ(liste->FindVerbindung(VERB_KIND_SCREEN, u"PC1Screen"), pNet);
  EXPECT_EQ(liste->GetSBWerteListe(), nullptr);
  EXPECT_TRUE(plugin.record().codes.empty());
}

// A client's connection advises at the server; when the server is lost its variables show it
// (status bit 29) and keep their place, and when the server is valid again they are advised
// there anew.
TEST_F(CliVerbindungTest, AClientsVariablesShowTheLostServerAndAreAdvisedAgainWhenItIsBack) {
  CVariableRT* pVariable = AddVariable(10);
  CVerbindung* pCli = Make(VERB_KIND_SCREEN, u"Screen");
  ASSERT_NE(dynamic_cast<CCliVerbindung*>(pCli), nullptr);
  Vars one{pVariable};
  EXPECT_TRUE(pCli->Advise(&one, TRUE));
  EXPECT_TRUE(plugin.record().advised.empty());  // not at the client's own driver
  EXPECT_EQ(projekt_test::g_net.sent, (std::vector<std::string>{"S"}));
  std::unique_ptr<SL> pFromServer = List({Value(10, 3.0, 1000, 0x40)});
  ASSERT_TRUE(liste->DeliverValues(pFromServer.get(), FALSE));
  ASSERT_EQ(pVariable->GetStoredValue().GetStatus(), 0x40u);

  EXPECT_TRUE(liste->OnNetStatusCli(QV_CNetStatus(Status_Invalid, u"")));
  EXPECT_EQ(pVariable->GetStoredValue().GetStatus(), 1ull << 29);  // bit 29 alone
  EXPECT_EQ(projekt_test::g_net.sent.size(), 1u);
  EXPECT_TRUE(liste->OnNetStatusCli(QV_CNetStatus(Status_Valid, u"")));
  EXPECT_EQ(projekt_test::g_net.sent, (std::vector<std::string>{"S", "S"}));
}

// A client that switches to simulation and back unadvises its connections at the server (a
// variable left without connection is invalid meanwhile) and advises them there again at the
// end; the variables of the kind-6 connection, which stays, show that there is no server.
TEST_F(CliVerbindungTest, AClientSwitchingToSimulationAndBackAdvisesItsVariablesAgain) {
  const struct {
    DWORD dwBegin;
    DWORD dwEnd;
  } switches[] = {{Status_ClToSim_Beginn, Status_ClToSim_End}, {Status_SimToCl_Beginn, Status_SimToCl_End}};
  CVariableRT* pScreenVariable = AddVariable(10);
  CVariableRT* pFlagVariable = AddVariable(11);
  Vars screen{pScreenVariable}, flag{pFlagVariable};
  ASSERT_TRUE(Make(VERB_KIND_SCREEN, u"Screen")->Advise(&screen, TRUE));
  ASSERT_TRUE(Make(VERB_KIND_NET_FLAG, u"Flag")->Advise(&flag, TRUE));
  for (const auto& change : switches) {
    SCOPED_TRACE(change.dwBegin);
    std::unique_ptr<SL> pFromServer = List({Value(10, 3.0, 1000, 0x40), Value(11, 4.0, 1000, 0x40)});
    ASSERT_TRUE(liste->DeliverValues(pFromServer.get(), FALSE));
    projekt_test::g_net.sent.clear();
    EXPECT_TRUE(liste->OnNetStatusCli(QV_CNetStatus(change.dwBegin, u"")));
    EXPECT_EQ(pScreenVariable->GetStoredValue().GetTimeSek(), 0u);
    EXPECT_EQ(pFlagVariable->GetStoredValue().GetStatus(), 1ull << 29);
    EXPECT_EQ(projekt_test::g_net.sent, (std::vector<std::string>{"S"}));  // the unadvise
    EXPECT_TRUE(liste->OnNetStatusCli(QV_CNetStatus(change.dwEnd, u"")));
    EXPECT_EQ(projekt_test::g_net.sent, (std::vector<std::string>{"S", "S"}));  // the advise
  }
}

// When its server is valid, a standby's connections unadvise and advise again at the server.
TEST_F(SbVerbindungTest, AValidServerHasTheStandbysConnectionsAdviseAgain) {
  CVariableRT* pVariable = AddVariable(10);
  CVerbindung* pCli = Make(VERB_KIND_SCREEN, u"Screen");
  ASSERT_NE(dynamic_cast<CCliVerbindung*>(pCli), nullptr);
  Vars one{pVariable};
  ASSERT_TRUE(pCli->Advise(&one, TRUE));
  projekt_test::g_net.sent.clear();
  EXPECT_TRUE(liste->OnNetStatusSB(QV_CNetStatus(Status_Valid, u"")));
  EXPECT_EQ(projekt_test::g_net.sent, (std::vector<std::string>{"S", "S"}));  // unadvise, advise
}
