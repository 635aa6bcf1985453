// A client's variable connections on the network: its advise goes to the server as one
// QV_CAdviseCli without the variables that stay local, its unadvise goes even when nothing is
// left for the server, a lost server shows its variables without server and a valid one has
// them advised again; a value list from the server reaches the variables.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "NetzTesting.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Treiber/CliVerbindung.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/VerbindNet.h"
#include "vynor/Variablen/VariableRT.h"

using namespace netz_test;

namespace {

constexpr ULONGLONG kNoServer = 1ull << 29;

class NetClientConnection : public NetzTest {
 protected:
  void SetUp() override {
    JoinAsClient();
    QV_CNetStatus quiet(Status_SbToServer_Beginn);
    QV_CNetSystem::Net_System_Status_SB(netSystem(), quiet);
    auto pOnline = std::make_unique<QV_CSystemDaten>(0, 30000);
    pOnline->m_dwSubKind = 2;
    pOnline->m_strSender = u"SRVA";
    pOnline->m_dwParam2 = 6500u << 16;
    netSystem()->Client_LifeMsg(pOnline.get());
    ASSERT_TRUE(m_pProjekt->IsNetStateReady());
    m_pVerw = std::make_unique<CVarVerw>(m_pProjekt.get());
    m_pProjekt->SetVarVerw(m_pVerw.get());
    AddDriver(1, u"plc");
    AddDriver(2, u"SYSDRV");
    m_pListe = new CVerbindungsListe(m_pProjekt.get());
    m_pProjekt->SetVerbindungsListe(m_pListe);
  }
  void TearDown() override {
    m_pProjekt->SetVerbindungsListe(nullptr);
    delete m_pListe;
    m_pProjekt->SetVarVerw(nullptr);
    m_pVerw.reset();
  }
  void AddDriver(DWORD dwId, LPCWSTR pszFile) {
    auto* pTrb = new CTrb(m_pProjekt.get(), pszFile, pszFile);
    pTrb->SetDriverId(dwId);
    m_pVerw->AddTrb(pTrb);
  }
  CVariableRT* AddVariable(DWORD dwId, DWORD dwTrbId, BOOL bLocal = FALSE) {
    auto* pVariable = new CVariableRT(m_pProjekt.get(), dwId, nullptr, dwTrbId, 0);
    CString name;
    name.Format(u"V%u", dwId);
    pVariable->SetName(name);
    pVariable->SetRunFlag(VARRT_NO_TOKEN_CHECK, bLocal);
    m_pVerw->AddVariable(pVariable);
    return pVariable;
  }
  // The advise messages sent to the server so far: command and variable ids.
  std::vector<std::pair<int, std::set<DWORD>>> Advises() {
    std::vector<std::pair<int, std::set<DWORD>>> found;
    for (const NetSrvSent& s : record.Sent()) {
      if (s.ziel != u"S" || s.dwType != NETMODULE_CONNECTIONS) continue;
      std::unique_ptr<CObject> pObject = ObjectOf(s.data);
      auto* pAdvise = dynamic_cast<QV_CAdviseCli*>(pObject.get());
      if (pAdvise == nullptr) continue;
      std::set<DWORD> ids;
      for (INT_PTR i = 0; i < pAdvise->GetVariables().GetSize(); ++i) ids.insert(pAdvise->GetVariables().GetAt(i)->GetId());
      found.emplace_back(pAdvise->GetCommand(), ids);
    }
    return found;
  }

  std::unique_ptr<CVarVerw> m_pVerw;
  CVerbindungsListe* m_pListe = nullptr;
};

}  // namespace

TEST_F(NetClientConnection, AnOwnReadConnectionOfAClientReadsAtTheServer) {
  std::unique_ptr<CVerbindung> pRead = CVerbindung::CreateReadVerbindung(m_pProjekt.get(), 0, nullptr);
  ASSERT_NE(dynamic_cast<CCliVerbindung*>(pRead.get()), nullptr);
  EXPECT_EQ(pRead->GetKind(), VERB_KIND_GENERAL);
  pRead.reset();
  // Without a connection list the project reads through a plain connection.
  m_pProjekt->SetVerbindungsListe(nullptr);
  pRead = CVerbindung::CreateReadVerbindung(m_pProjekt.get(), 0, nullptr);
  m_pProjekt->SetVerbindungsListe(m_pListe);
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(dynamic_cast<CCliVerbindung*>(pRead.get()), nullptr);
}

TEST_F(NetClientConnection, TheAdviseGoesToTheServerWithoutTheLocalSystemVariables) {
  CVariableRT* pPlc = AddVariable(10, 1);
  CVariableRT* pSysLocal = AddVariable(11, 2, TRUE);
  CVariableRT* pSysNet = AddVariable(12, 2);
  CVerbindung* pScreen = CVerbindung::CreateVerbindung(m_pListe, VERB_KIND_SCREEN, u"B1", 0, nullptr, nullptr);
  ASSERT_NE(dynamic_cast<CCliVerbindung*>(pScreen), nullptr);
  CVarRTArray variables;
  for (CVariableRT* p : {pPlc, pSysLocal, pSysNet}) variables.Add(p);
  EXPECT_TRUE(pScreen->Advise(&variables, TRUE));
  ASSERT_TRUE(WaitFor([&] { return Advises().size() == 1; }));
  EXPECT_EQ(Advises()[0], (std::pair<int, std::set<DWORD>>{QV_CAdviseCli::CMD_ADVISE, {10, 12}}));
  EXPECT_TRUE(pScreen->HasAdvised());

  // The server is lost: the network-side variables show it; the local one does not.
  QV_CNetStatus invalid(Status_Invalid);
  m_pListe->OnNetStatusCli(invalid);
  EXPECT_EQ(pPlc->GetStoredValue().GetStatus(), kNoServer);
  EXPECT_EQ(pSysLocal->GetStoredValue().GetStatus() & kNoServer, 0u);
  // It is back: one advise with the same variables.
  QV_CNetStatus valid(Status_Valid);
  m_pListe->OnNetStatusCli(valid);
  ASSERT_TRUE(WaitFor([&] { return Advises().size() == 2; }));
  EXPECT_EQ(Advises()[1], (std::pair<int, std::set<DWORD>>{QV_CAdviseCli::CMD_ADVISE, {10, 12}}));

  // The unadvise of the local variable alone still tells the server.
  CVarRTArray local;
  local.Add(pSysLocal);
  EXPECT_TRUE(pScreen->UnAdvise(&local, TRUE));
  ASSERT_TRUE(WaitFor([&] { return Advises().size() == 3; }));
  EXPECT_EQ(Advises()[2], (std::pair<int, std::set<DWORD>>{QV_CAdviseCli::CMD_UNADVISE, {}}));
}

TEST_F(NetClientConnection, TheServersValuesReachTheVariables) {
  CVariableRT* pPlc = AddVariable(10, 1);
  CVerbindung* pScreen = CVerbindung::CreateVerbindung(m_pListe, VERB_KIND_SCREEN, u"B1", 0, nullptr, nullptr);
  CVarRTArray variables;
  variables.Add(pPlc);
  pScreen->Advise(&variables, TRUE);
  QV_CVariablenWerte message;
  auto* pValue = new WS(QV_TYPE_LREAL, 10, nullptr, 0, 4.5, 1);
  pValue->SetTimeSek(1234);
  message.GetValues().AddTail(pValue);
  ASSERT_EQ(record.Deliver(u"SRVA", u"Demo", u"C", NETMODULE_CONNECTIONS, BodyOf(message), 1), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return pPlc->GetStoredValue().GetTimeSek() == 1234; }));
  double d = 0;
  pPlc->GetValue(d, -1);
  EXPECT_EQ(d, 4.5);
}
