// The keyboard set-point function and the fault-location functions: their records, parameter
// texts, factory rows and what they answer without a keyboard screen or line colouring.
#include <gtest/gtest.h>

#include "FktTypeTesting.h"
#include "vynor/vynFunctions/FktFaultLocation.h"
#include "vynor/vynFunctions/FktQueue.h"
#include "vynor/vynFunctions/FktSetpointSetting.h"

namespace {

using namespace fkt_test;
using FktSetpointTest = FunctionTest;

}  // namespace

// Round-trips the set-point and fault-location functions through their stored records, and checks
// their parameter texts, the factory and the answer of Execute when nothing it needs is present.
// Each record test fills a function, spells out the expected bytes, and inspects the object that
// ExpectRecord hands back. The helper Made goes the other way, from a type number to an object, so
// the same classes are also reached through the factory. The tests share the fixture's plant,
// where variables must exist before a link can resolve to them.
TEST_F(FktSetpointTest, TheSetpointRecordHoldsTheTextAndTheActionAfterAVersion0Tag) {
  CFktSetpointSetting function(plant.get());
  function.SetFktNr(3);
  function.SetName(u"S");
  function.SetSetpointSetting(u"42");
  function.SetSubmitAndCloseWnd(SETPOINT_ACCEPT_SAVE);
  // SETPOINT_ACCEPT_SAVE is stored as the plain number 3, so renumbering the actions would change
  // what existing records do.
  const Bytes expected = BasePart(3, 1, u"S").Tag(6500, 0).Text(u"42").Dword(3);
  auto pLoaded = ExpectRecord(function, expected);
  EXPECT_EQ(pLoaded->GetSetpointSetting(), u"42");
  EXPECT_EQ(pLoaded->GetSubmitAndCloseWnd(), 3u);
  CFktSetpointSetting copy(*pLoaded);
  EXPECT_EQ(copy.GetSubmitAndCloseWnd(), 3u);
}

TEST_F(FktSetpointTest, TheSetpointTextQuotesTheValueAndNamesAnAcceptingAction) {
  // Action 0 adds nothing after the quoted value; the others append an arrow and their name.
  const std::pair<DWORD, const char16_t*> cases[] = {
      {0, u"\"7\""}, {1, u"\"7\" -> Accept value"}, {4, u"\"7\" -> RGM: accept and send value and save recipe"}};
  for (const auto& [dwAction, pszText] : cases) {
    CFktSetpointSetting function(plant.get());
    function.SetSetpointSetting(u"7");
    function.SetSubmitAndCloseWnd(dwAction);
    EXPECT_EQ(ParamText(function), pszText) << dwAction;
  }
}

TEST_F(FktSetpointTest, WithoutAKeyboardScreenNamedByTheEntryNothingIsProposed) {
  auto pMade = Made(FKT_TYPE_SETPOINT_SETTING);
  ASSERT_NE(dynamic_cast<CFktSetpointSetting*>(pMade.get()), nullptr);
  EXPECT_EQ(pMade->GetExecFlags(), FKT_EXEC_ACTUAL);
  FKT_QUEUE_ENTRY entry;
  // The entry names a screen that cannot be found, and the second call has no entry at all; both
  // must end in FALSE.
  entry.Text[0] = u'X';
  EXPECT_FALSE(pMade->Execute(nullptr, &entry));
  EXPECT_FALSE(pMade->Execute(nullptr, nullptr));
}

TEST_F(FktSetpointTest, AFaultLocationRecordKeepsItsTypeSoOneClassServesAllFive) {
  CVariableRT& variable = Variable(5, u"Feeder", u"F");
  CFktFaultLocation function(plant.get(), FKT_TYPE_EARTH_FAULT_ACK);
  function.GetVariableLink().SetVariable(&variable);
  function.SetSourceID(-2);
  function.SetSourceColor(0x00112233);
  function.SetSourceBackground(0x80000004);
  const Bytes link = Stored([&](CArchive& ar) { function.GetVariableLink().Serialize(ar); });
  // The type is part of the record as a DWORD, while the source number takes only 16 bits: -2
  // becomes 0xFFFE and must come back with its sign.
  const Bytes expected =
      BasePart(0, 1, u"").Tag(6500, 1).Dword(144).Word(0xFFFE).Dword(0x00112233).Dword(0x80000004).Append(link);
  auto pLoaded = ExpectRecord(function, expected);
  EXPECT_EQ(pLoaded->GetFktType(), 144u);
  EXPECT_EQ(pLoaded->GetSourceID(), -2);
  EXPECT_EQ(pLoaded->GetVariableLink().GetVariable(), &variable);
  for (SHORT nType = 142; nType <= 146; ++nType) EXPECT_EQ(Made(nType)->GetFktType(), static_cast<DWORD>(nType));
}

TEST_F(FktSetpointTest, TheAcknowledgeTextNamesTheVariableAndWithoutLineColouringNothingRuns) {
  Variable(5, u"Feeder", u"F");
  CFktFaultLocation unlinked(plant.get(), FKT_TYPE_SHORT_CIRCUIT_ACK);
  // Three cases stay apart: no link gives "*", a link to an existing variable its name, and a link
  // to the unknown number 99 "xxx".
  EXPECT_EQ(ParamText(unlinked), u"*");
  CFktFaultLocation linked(plant.get(), FKT_TYPE_EARTH_FAULT_ACK);
  linked.GetVariableLink().SetId(5);
  EXPECT_EQ(ParamText(linked), u"Feeder");
  CFktFaultLocation missing(plant.get(), FKT_TYPE_EARTH_FAULT_ACK);
  missing.GetVariableLink().SetId(99);
  EXPECT_EQ(ParamText(missing), u"xxx");
  EXPECT_EQ(ParamText(*Made(FKT_TYPE_FAULT_SEARCH_START)), u"");
  for (SHORT nType = 142; nType <= 146; ++nType) EXPECT_FALSE(Made(nType)->Execute(nullptr, nullptr)) << nType;
}

TEST_F(FktSetpointTest, EveryTypeOfTheRemainingClassesHasItsFactoryRowAndKeepsItsType) {
  const SHORT types[] = {5,   6,   10,  12,  14,  15,  22,  34,  35,  38,  42,  51,  52,  73,  74,  76,  79,
                         82,  84,  85,  86,  99,  106, 108, 109, 110, 111, 112, 113, 114, 119, 120, 121, 122,
                         125, 134, 135, 136, 137, 138, 139, 142, 143, 144, 145, 146};
  for (SHORT nType : types) {
    auto pMade = Made(nType);
    ASSERT_NE(pMade, nullptr) << nType;
    EXPECT_EQ(pMade->GetFktType(), static_cast<DWORD>(nType));
  }
  // 96 and 98 have no factory row, and the answer is a null pointer rather than some default
  // object.
  for (SHORT nType : {96, 98}) EXPECT_EQ(Made(nType), nullptr) << nType;
}
