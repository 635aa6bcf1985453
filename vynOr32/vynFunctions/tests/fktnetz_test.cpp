// The network functions' records laid out by hand, the token mode's parameter text and node,
// and what they do on a project without network.
#include <gtest/gtest.h>

#include "FktTypeTesting.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/vynFunctions/FktNetz.h"

namespace {

using namespace fkt_test;
using FktNetzTest = FunctionTest;

}  // namespace

TEST_F(FktNetzTest, TheRecordsCarryTheirTagAfterTheBaseAndTheTokenRecord) {
  CFktNetzRecht recht(plant.get());
  recht.GetTokenRecord().SetToken(1);
  // The last of the ten spare words gets a value of its own, so the expected bytes prove the whole
  // array is stored: token 1, nine zero words, then 0x0A0B0C0D.
  recht.GetTokenRecord().GetSpares()[9] = 0x0A0B0C0D;
  Layout token = Layout().TagDW(6500, 1).Dword(1);
  for (int n = 0; n < 9; ++n) token.Dword(0);
  token.Dword(0x0A0B0C0D);
  // The token record is nested with a tag of its own, so 6500/1 appears twice in the bytes.
  auto pRecht = ExpectRecord(recht, BasePart(0, FKT_EXEC_ACTUAL, u"").Tag(6500, 1).Append(token));
  EXPECT_EQ(pRecht->GetTokenRecord().GetToken(), 1);
  CFktNetzRecht kopie(plant.get());
  kopie.Assign(pRecht.get());
  EXPECT_EQ(kopie.GetTokenRecord().GetToken(), 1);
  EXPECT_EQ(kopie.GetTokenRecord().GetSpares()[9], 0x0A0B0C0Du);

  CFktNetzRudundanzUmschaltung umschaltung(plant.get());
  umschaltung.SetExecFlags(FKT_EXEC_STANDBY);
  // No token record follows here: the bytes end with the function's tag.
  ExpectRecord(umschaltung, BasePart(0, FKT_EXEC_STANDBY, u"").Tag(6500, 1));
}

TEST_F(FktNetzTest, TheFactoryMakesTheAuthorizationButNoRedundancySwitch) {
  auto pRecht = Made(FKT_TYPE_NET_AUTH);
  ASSERT_NE(dynamic_cast<CFktNetzRecht*>(pRecht.get()), nullptr);
  EXPECT_EQ(pRecht->GetExecFlagsDefault(), 0);
  // The factory returns null for this type, so the switch is constructed directly to ask for its
  // default flags.
  EXPECT_EQ(Made(FKT_TYPE_REDUNDANCY_SWITCH), nullptr);
  EXPECT_EQ(CFktNetzRudundanzUmschaltung(plant.get()).GetExecFlagsDefault(), FKT_EXEC_STANDBY);
}

TEST_F(FktNetzTest, TheParameterTextShowsTheDirectionAndTheNodeHoldsTheTokenRecord) {
  CFktNetzRecht recht(plant.get());
  EXPECT_EQ(ParamText(recht), u"|<-") << "a function without mode takes the token";
  recht.GetTokenRecord().SetToken(1);
  // The text was already asked for with token 0. SetToken changes the nested record, so the
  // function is told to form its text anew.
  recht.InvalidateParamText();
  EXPECT_EQ(ParamText(recht), u"|->");
  CFktNetzRudundanzUmschaltung umschaltung(plant.get());
  EXPECT_EQ(ParamText(umschaltung), u"");

  auto* pNode = dynamic_cast<CPropEntryZT_KNOTEN*>(recht.FindPropByName(u"Token"));
  ASSERT_NE(pNode, nullptr);
  DWORD dwCount = 0;
  CPropBase* pSub = nullptr;
  // Index -1 asks for the number of sub-records; index 0 then delivers the function's own record,
  // not a copy.
  pNode->CallNodeGetter(&recht, -1, dwCount, pSub, nullptr);
  EXPECT_EQ(dwCount, 1u);
  pNode->CallNodeGetter(&recht, 0, dwCount, pSub, nullptr);
  EXPECT_EQ(pSub, &recht.GetTokenRecord());
  // Cleared so that the getter's result cannot satisfy the check after the setter.
  pSub = nullptr;
  EXPECT_EQ(pNode->CallNodeSetter(&recht, 0, dwCount, pSub), PROP_OK);
  EXPECT_EQ(pSub, &recht.GetTokenRecord());
}

TEST_F(FktNetzTest, WithoutNetworkTheTokenModesDoNothingAndTheSwitchFails) {
  CProjektRT alone(u"Alone", u"\\Alone\\", FALSE);
  for (SHORT nMode : {0, 1}) {
    CFktNetzRecht recht(&alone);
    recht.GetTokenRecord().SetToken(nMode);
    EXPECT_TRUE(recht.Execute(nullptr, nullptr)) << nMode;
  }
  // Unlike the token modes, which return TRUE without a network connection, the switch reports
  // FALSE.
  EXPECT_FALSE(CFktNetzRudundanzUmschaltung(&alone).Execute(nullptr, nullptr));
}
