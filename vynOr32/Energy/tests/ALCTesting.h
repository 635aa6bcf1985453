// The line-colouring tests' switch and indicator values (a variable of range 0…100 given a
// value, a status and a time stamp) and the fixture that builds small nets node by node and
// edge by edge in the variable-link tests' project.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "vynor/Energy/ALCEngine.h"
#include "vynor/Energy/ALCSettings.h"
#include "vynor/Variablen/VariableRT.h"

namespace alc_test {

inline void SetValue(CVariableRT& variable, double dValue, ULONGLONG ullStatus = 0, DWORD dwTime = 1000) {
  variable.SetSignalMin(0);
  variable.SetSignalMax(100);
  variable.SetRangeMin(0);
  variable.SetRangeMax(100);
  W value(1);
  value.SetWert(dValue, false, 0);
  value.SetStatus(ullStatus);
  value.SetTimeSek(dwTime);
  ASSERT_TRUE(variable.SetValueW(&value));
}

using States = std::map<DWORD, std::vector<int>>;

constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kPink = 0x8080FF;

// The ids of the variables that give the switch positions.
constexpr DWORD kClosed = 1;
constexpr DWORD kOpen = 2;
constexpr DWORD kUndefined = 3;
constexpr DWORD kInvalid = 4;
constexpr DWORD kNone = 0;

class ALCNetTest : public dynele_test::LinkTest {
 protected:
  CALCSettings settings{plant.get()};
  CALCEngine engine{plant.get(), &settings};

  void SetUp() override {
    LinkTest::SetUp();
    settings.AddDefaults();
    // Project sources 10 red, 11 blue, 12 green, 13 pink; priorities equal to the numbers.
    for (const auto& [pszName, colour] : {std::pair{u"Feed", kRed}, std::pair{u"Other", kBlue},
                                          std::pair{u"Third", kGreen}, std::pair{u"Fourth", kPink}}) {
      settings.m_priorities.Add(static_cast<DWORD>(settings.m_names.GetSize()));
      settings.m_names.Add(pszName);
      settings.m_colours.Add(colour);
      settings.m_backgrounds.Add(colour ^ 0xFFFFFF);
    }
    for (const auto& [dwId, dValue, ullStatus] :
         {std::tuple{kClosed, 1.0, ULONGLONG{0}}, std::tuple{kOpen, 0.0, ULONGLONG{0}}, std::tuple{kUndefined, 2.0, ULONGLONG{0}},
          std::tuple{kInvalid, 1.0, ALC_STATUS_INVALID}})
      SetValue(Variable(dwId, u"S", u""), dValue, ullStatus);
  }

  CALCNode& Node(DWORD dwId) {
    auto* pNode = new CALCNode(plant.get());
    pNode->SetId(dwId);
    engine.GetNodes().AddTail(pNode);
    return *pNode;
  }
  // An edge from node 1 to node 2 whose position the variable gives.
  CALCEdge& Edge(LONG nType, DWORD dwNode1, DWORD dwNode2, DWORD dwVariable, SHORT nSource = 0,
                 SHORT nReverse = 0) {
    auto* pEdge = new CALCEdge(plant.get());
    pEdge->m_dwId = static_cast<DWORD>(engine.GetEdges().GetCount() + 1);
    pEdge->m_nType = nType;
    pEdge->m_dwNode1 = dwNode1;
    pEdge->m_dwNode2 = dwNode2;
    pEdge->m_nSourceID = nSource;
    pEdge->m_nReverseSourceID = nReverse;
    if (dwVariable != kNone) pEdge->m_variable = CProjektVariable(plant.get(), dwVariable, nullptr);
    engine.GetEdges().AddTail(pEdge);
    return *pEdge;
  }
  CALCEdge& Feeder(DWORD dwNode, SHORT nSource, DWORD dwVariable = kClosed) {
    return Edge(tpALCTypeSource, dwNode, 0, dwVariable, nSource);
  }
  CALCEdge& Switch(DWORD dwNode1, DWORD dwNode2, DWORD dwVariable) {
    return Edge(tpALCTypeSwitch, dwNode1, dwNode2, dwVariable);
  }

  // Builds the indexes and recolours.
  void Colour() {
    engine.BuildIndex();
    engine.SetDirty();
    ASSERT_TRUE(engine.Recolour());
    EXPECT_FALSE(engine.IsDirty());
  }

  // The source numbers of each node's line states in list order, by node id.
  std::map<DWORD, std::vector<int>> LineStates() {
    std::map<DWORD, std::vector<int>> states;
    for (POSITION pos = engine.GetNodes().GetHeadPosition(); pos != nullptr;) {
      CALCNode* pNode = engine.GetNodes().GetNext(pos);
      std::vector<int>& sources = states[pNode->GetId()];
      for (const CALCLineState& state : pNode->GetLineStates()) sources.push_back(state.nSource);
    }
    return states;
  }
  CALCNode* NodeById(DWORD dwId) {
    for (POSITION pos = engine.GetNodes().GetHeadPosition(); pos != nullptr;) {
      CALCNode* pNode = engine.GetNodes().GetNext(pos);
      if (pNode->GetId() == dwId) return pNode;
    }
    return nullptr;
  }
};


}  // namespace alc_test
