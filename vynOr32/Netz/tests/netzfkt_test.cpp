// The network functions on a project in the network: the token taken and given back by the
// server at once and asked of the server by a client, and the redundancy switch that only a
// standby may start.
#include <gtest/gtest.h>

#include "NetzTesting.h"
#include "vynor/Netz/Token.h"
#include "vynor/vynFunctions/FktNetz.h"

using namespace netz_test;

namespace {

class NetzFkt : public NetzTest {
 protected:
  QV_CToken* InstallToken() {
    root.write("Demo/RT/FILES/vynor/system/project.ini", "[TOKEN]\r\nACTIVE=1\r\n");
    QV_CToken* pToken = QV_CTokenManager::Create(*m_pProjekt);
    m_pProjekt->SetToken(pToken);
    return pToken;
  }
  BOOL Recht(SHORT nMode) {
    CFktNetzRecht recht(m_pProjekt.get());
    recht.GetTokenRecord().SetToken(nMode);
    return recht.Execute(nullptr, nullptr);
  }
  // The holders that token messages to the server named (a server tells its clients).
  std::vector<CString> AnServer() {
    std::vector<CString> holders;
    for (const NetSrvSent& s : record.Sent()) {
      if (s.ziel != u"S" || s.dwType != NETMODULE_PROJEKT) continue;
      std::unique_ptr<CObject> pObject = ObjectOf(s.data);
      if (auto* p = dynamic_cast<QV_CNetTokenSetzen*>(pObject.get())) holders.push_back(p->m_strHolder);
    }
    return holders;
  }
};

TEST_F(NetzFkt, TheServerTakesAndGivesBackTheTokenAtOnce) {
  JoinAsServer();
  QV_CToken* pToken = InstallToken();
  ASSERT_NE(pToken, nullptr);
  EXPECT_FALSE(Recht(1)) << "giving back what this computer does not hold";
  EXPECT_TRUE(Recht(0));
  EXPECT_TRUE(pToken->IsHolder());
  EXPECT_TRUE(Recht(0)) << "held already";
  EXPECT_TRUE(pToken->IsHolder());
  EXPECT_TRUE(Recht(1));
  EXPECT_EQ(pToken->GetHolder(), CString());
  EXPECT_TRUE(AnServer().empty());
}

TEST_F(NetzFkt, AClientAsksTheServerForTheToken) {
  JoinAsClient();
  // The supervision quiet and the server online, so that the sends go out.
  QV_CNetStatus begin(Status_SbToServer_Beginn);
  QV_CNetSystem::Net_System_Status_SB(netSystem(), begin);
  netSystem()->SetState(QV_CNetSystem::kOnline);
  ASSERT_NE(InstallToken(), nullptr);
  EXPECT_TRUE(Recht(0));
  ASSERT_TRUE(WaitFor([&] { return AnServer().size() == 1; }));
  EXPECT_EQ(AnServer()[0], OwnHost());
  EXPECT_FALSE(Recht(1)) << "the client does not hold it yet";
}

TEST_F(NetzFkt, WithoutTheTokenFeatureBothModesAnswerTrue) {
  JoinAsServer();
  EXPECT_EQ(m_pProjekt->GetToken(), nullptr);
  EXPECT_TRUE(Recht(0));
  EXPECT_TRUE(Recht(1));
}

TEST_F(NetzFkt, OnlyAStandbyStartsTheRedundancySwitch) {
  JoinAsServer();
  EXPECT_FALSE(CFktNetzRudundanzUmschaltung(m_pProjekt.get()).Execute(nullptr, nullptr));
}

}  // namespace
