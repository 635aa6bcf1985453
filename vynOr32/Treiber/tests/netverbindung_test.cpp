// The server's side of a client's connection: an advise message makes the client's connection
// and advises its variables at the driver, an unadvise of the last one removes it again, each
// connection name of a client gets its own, and a client that leaves takes its connections.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "VerbindungTesting.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Treiber/CliVerbindung.h"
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
