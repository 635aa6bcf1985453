// The topological interlocking test on small nets worked out by hand: each numbered test, the
// modes, the passed list as data block and the answer that the unlocked command brings back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "ALCTesting.h"
#include "ArchiveBytes.h"
#include "vynor/Energy/ALCEngine.h"
#include "vynor/Energy/ALCSettings.h"
#include "vynor/Energy/ALCTopCheck.h"
#include "vynor/Verrieg/VerriegCheck.h"

namespace {

using alc_test::SetValue;

using archive_bytes::Lay;

// The switch variables: the commanded breaker, and a closed and an open one.
constexpr DWORD kBreaker = 1;
constexpr DWORD kClosed = 2;
constexpr DWORD kOpen = 3;

class ALCTopCheckTest : public dynele_test::LinkTest {
 protected:
  CALCSettings settings{plant.get()};
  CALCEngine engine{plant.get(), &settings};
  CALCTopCheck check{&engine, &settings};
  CVariableRT* pBreaker = nullptr;

  void SetUp() override {
    LinkTest::SetUp();
    settings.AddDefaults();
    for (int i = 10; i <= 11; ++i) {
      settings.m_names.Add(u"Feed");
      settings.m_colours.Add(0xFF);
      settings.m_backgrounds.Add(0xFF);
      settings.m_priorities.Add(static_cast<DWORD>(i));
    }
    pBreaker = &Variable(kBreaker, u"Breaker", u"");
    SetValue(*pBreaker, 0.0);
    SetValue(Variable(kClosed, u"Closed", u""), 1.0);
    SetValue(Variable(kOpen, u"Open", u""), 0.0);
  }

  void Node(DWORD dwId) {
    auto* pNode = new CALCNode(plant.get());
    pNode->SetId(dwId);
    engine.GetNodes().AddTail(pNode);
  }
  void Edge(LONG nType, DWORD dwNode1, DWORD dwNode2, DWORD dwVariable, SHORT nSource = 0) {
    auto* pEdge = new CALCEdge(plant.get());
    pEdge->m_nType = nType;
    pEdge->m_dwNode1 = dwNode1;
    pEdge->m_dwNode2 = dwNode2;
    pEdge->m_nSourceID = nSource;
    pEdge->m_variable = CProjektVariable(plant.get(), dwVariable, nullptr);
    engine.GetEdges().AddTail(pEdge);
  }
  // Nodes 1 and 2 with the breaker (of the type) between them, the feeders given at each.
  void Net(LONG nBreakerType, double dBreaker, std::vector<SHORT> feeders1, std::vector<SHORT> feeders2) {
    Node(1);
    Node(2);
    for (SHORT nSource : feeders1) Edge(tpALCTypeSource, 1, 0, kClosed, nSource);
    for (SHORT nSource : feeders2) Edge(tpALCTypeSource, 2, 0, kClosed, nSource);
    Edge(nBreakerType, 1, 2, kBreaker);
    SetValue(*pBreaker, dBreaker);
    Colour();
  }
  void Colour() {
    engine.BuildIndex();
    engine.SetDirty();
    ASSERT_TRUE(engine.Recolour());
  }

  // The answer to the command that writes the value to the variable, after the numbers passed.
  std::unique_ptr<CTopVerCheck> Answer(DWORD dwValue, const Bytes& passed = {}, DWORD dwVariable = kBreaker) {
    CTopVerCheck request;
    request.m_dwElement = dwVariable;
    request.m_dwDirection = dwValue;
    request.m_dwData = 55;
    if (!passed.empty()) request.SetData(passed.data(), static_cast<DWORD>(passed.size()));
    CTopVerCheck* pResult = nullptr;
    EXPECT_TRUE(check.Check(request, pResult));
    EXPECT_NE(pResult, nullptr);
    EXPECT_EQ(pResult->m_dwElement, dwVariable);
    EXPECT_EQ(pResult->m_dwData, 55u);
    return std::unique_ptr<CTopVerCheck>(pResult);
  }
  static Bytes DataOf(const CTopVerCheck& result) {
    DWORD dwSize = 0;
    const BYTE* pData = result.GetData(dwSize);
    return pData != nullptr ? Bytes(pData, pData + dwSize) : Bytes();
  }
};

// An archived word array: count, then the words.
Bytes Passed(std::vector<WORD> numbers) {
  Lay lay;
  lay.w(static_cast<WORD>(numbers.size()));
  for (WORD w : numbers) lay.w(w);
  return lay;
}

}  // namespace

TEST_F(ALCTopCheckTest, EachTestFailsOnTheNetItGuardsAgainst) {
  struct Case {
    const char* pszName;
    LONG nType;
    double dBreaker;
    std::vector<SHORT> feeders1, feeders2;
    DWORD dwValue;
    WORD wFailed;  // 0: free
  };
  const Case cases[] = {
      {"900 closing grounded to fed", tpALCTypeSwitch, 0, {3}, {10}, 1, 900},
      {"900 closing grounded to dead", tpALCTypeSwitch, 0, {3}, {}, 1, 0},
      {"900 opening", tpALCTypeSwitch, 1, {3}, {}, 0, 0},
      {"903 both undefined", tpALCTypeSwitch, 1, {0}, {}, 0, 903},
      {"907 closing onto undefined", tpALCTypeSwitch, 0, {0}, {10}, 1, 907},
      {"907 opening", tpALCTypeSwitch, 0, {0}, {10}, 0, 0},
      {"905 closing between different sources", tpALCTypeDisconnector, 0, {10}, {11}, 1, 905},
      {"905 closing between equal sources", tpALCTypeDisconnector, 0, {10}, {10}, 1, 0},
      {"905 opening under load", tpALCTypeDisconnector, 1, {10}, {}, 0, 905},
      {"905 opening, both sides stay fed", tpALCTypeDisconnector, 1, {10}, {10}, 0, 0},
      {"905 only for disconnectors", tpALCTypeSwitch, 0, {10}, {11}, 1, 0},
  };
  for (const Case& c : cases) {
    engine.Clear();
    Net(c.nType, c.dBreaker, c.feeders1, c.feeders2);
    auto pResult = Answer(c.dwValue);
    if (c.wFailed == 0) {
      EXPECT_EQ(pResult->m_dwResult, TOPCHECK_FREE) << c.pszName;
      EXPECT_TRUE(DataOf(*pResult).empty()) << c.pszName;
      continue;
    }
    EXPECT_EQ(pResult->m_dwResult, TOPCHECK_UNLOCKABLE) << c.pszName;
    EXPECT_EQ(pResult->m_wRule, c.wFailed) << c.pszName;
    EXPECT_EQ(DataOf(*pResult), Passed({c.wFailed})) << c.pszName;
  }
}

TEST_F(ALCTopCheckTest, OpeningTheFeedOfASinkFailsTheSupplyTestAndTheRealNetStaysAsItWas) {
  Node(1);
  Node(2);
  Node(3);
  Edge(tpALCTypeSource, 1, 0, kClosed, 10);
  Edge(tpALCTypeSwitch, 1, 2, kBreaker);
  Edge(tpALCTypeSink, 2, 0, kClosed);
  Edge(tpALCTypeSink, 3, 0, kClosed);  // a sink that is dead already does not count
  SetValue(*pBreaker, 1.0);
  Colour();
  auto pResult = Answer(0);
  EXPECT_EQ(pResult->m_dwResult, TOPCHECK_UNLOCKABLE);
  EXPECT_EQ(pResult->m_wRule, 906);
  EXPECT_FALSE(engine.GetEdges().GetHead()->m_pNode1->IsDead());
  EXPECT_EQ(engine.GetEdges().GetAt(engine.GetEdges().FindIndex(1))->GetSwitchState(), ALC_SWITCH_CLOSED);
}

TEST_F(ALCTopCheckTest, TheUnlockedAnswerSkipsItsRuleAndALockedModeCannotBeUnlocked) {
  Net(tpALCTypeSwitch, 0, {0}, {3});  // both sides: one undefined, one grounded but neither dead
  // 900 fails first; the answer, sent again, fails 907 with both numbers passed.
  auto pFirst = Answer(1);
  ASSERT_EQ(pFirst->m_wRule, 900);
  CTopVerCheck* pSecond = nullptr;
  ASSERT_TRUE(check.Check(*pFirst, pSecond));
  std::unique_ptr<CTopVerCheck> second(pSecond);
  EXPECT_EQ(second->m_wRule, 907);
  EXPECT_EQ(DataOf(*second), Passed({900, 907}));
  EXPECT_EQ(Answer(1, Passed({900, 907}))->m_dwResult, TOPCHECK_FREE);

  // Mode 2 gives the code that cannot be unlocked; mode 0 switches the test off.
  settings.m_interlockings[0] = static_cast<DWORD>(900) << 16 | ALC_INTERLOCK_MODE_LOCKED;
  auto pLocked = Answer(1);
  EXPECT_EQ(pLocked->m_dwResult, TOPCHECK_LOCKED);
  EXPECT_EQ(pLocked->m_wRule, 900);
  settings.m_interlockings[0] = static_cast<DWORD>(900) << 16 | ALC_INTERLOCK_MODE_OFF;
  EXPECT_EQ(Answer(1)->m_wRule, 907);
  // A block that does not read counts as an empty list.
  EXPECT_EQ(Answer(1, Lay().w(5).w(900))->m_wRule, 907);
}

TEST_F(ALCTopCheckTest, ACommandWhoseVariableDrivesNoSwitchAnswersCode13WithoutTesting) {
  Net(tpALCTypeSwitch, 0, {3}, {10});
  for (DWORD dwVariable : {kClosed, kOpen, DWORD{99}}) {
    auto pResult = Answer(1, {}, dwVariable);
    EXPECT_EQ(pResult->m_dwResult, TOPCHECK_NOT_IN_TOPOLOGY) << dwVariable;
    EXPECT_EQ(pResult->m_wRule, 0) << dwVariable;
  }
  CALCEngine empty(plant.get(), &settings);
  CALCTopCheck emptyCheck(&empty, &settings);
  CTopVerCheck request;
  request.m_dwElement = kBreaker;
  CTopVerCheck* pResult = nullptr;
  ASSERT_TRUE(emptyCheck.Check(request, pResult));
  EXPECT_EQ(pResult->m_dwResult, TOPCHECK_NOT_IN_TOPOLOGY);
  delete pResult;
}

TEST(ALCTopCheckTexts, EachNumberHasItsTextAndAnyOtherTheUnknownOne) {
  const std::pair<WORD, const char16_t*> texts[] = {
      {900, u"Voltage towards ground"},
      {903, u"Switching operation in area with undefined status"},
      {905, u"Disconnector under load"},
      {906, u"Device would not be supplied"},
      {907, u"Area with undefined status would increase"},
      {908, u"A net island would form"},
      {901, u"unknown interlocking"},
  };
  for (const auto& [wNumber, pszText] : texts) {
    CString text;
    CALCTopCheck::GetText(wNumber, text);
    EXPECT_EQ(text, CString(pszText)) << wNumber;
  }
}
