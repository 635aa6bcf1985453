// The run-time side of an interlocking: the state its clients are told as values arrive, the
// evaluation of one action with unlocked conditions skipped, and the waits.
#include <gtest/gtest.h>

#include <optional>

#include "VerriegTesting.h"
#include "qvtools/WP_WS.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/Verrieg.h"

using namespace verrieg_test;

namespace {

class RecordingClient : public CVerriegClient {
 public:
  void OnState(DWORD dwState, DWORD* pdwState) override {
    states.push_back(dwState);
    EXPECT_EQ(pdwState, GetStateWord());
  }
  void OnValues(CVariableRT* pVariable) override { values.push_back(pVariable); }
  std::vector<DWORD> states;
  std::vector<CVariableRT*> values;
};

BOOL EndingPump() { return FALSE; }

// An interlocking over two variables whose first action has the conditions "X01.00" and
// "X02.00" (numbered 0 and 1); the variables are resolved by hand, as the connection would.
class VerriegRun : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt projekt = root.Make("P", projekt_test::kGuidTextA, 6500);
  CVariableRT a{nullptr, 1, nullptr, 0, 0};
  CVariableRT b{nullptr, 2, nullptr, 0, 0};
  std::optional<CVerrieg> verrieg;

  void Make(BOOL bGeneral) {
    verrieg.emplace(projekt.get(), bGeneral);
    verrieg->AddVariable();
    verrieg->AddVariable();
    CBefPara* pAction = verrieg->AddAction();
    for (const char16_t* pszFormula : {u"X01.00", u"X02.00"}) {
      CVerBed* pCondition = pAction->AddCondition();
      pCondition->SetFormula(pszFormula);
      pCondition->m_nNumber = pAction->GetConditionCount() - 1;
      pCondition->m_strText = pszFormula;
    }
    verrieg->PrepareSnapshots();
    verrieg->GetSnapshots().ElementAt(0).m_pVar = &a;
    verrieg->GetSnapshots().ElementAt(1).m_pVar = &b;
  }

  static void Deliver(CVerrieg& target, CVariableRT& variable, double dValue, ULONGLONG ullStatus = 0) {
    W value(QV_TYPE_INT, dValue);
    value.SetStatus(ullStatus);
    variable.SetValueW(&value);
    target.OnValues(&variable);
  }

  void TearDown() override { CVerrieg::SetMessagePump(nullptr); }
};

TEST_F(VerriegRun, AGeneralInterlockingTellsItsClientsTheFirstNonZeroResultOfItsConditions) {
  struct Case {
    std::optional<double> a, b;  // no value: never delivered
    ULONGLONG ullStatusA;
    DWORD dwState;
  };
  const Case cases[] = {
      {0.0, 0.0, 0, VERRIEG_STATE_FREE},    {1.0, 0.0, 0, VERRIEG_STATE_LOCKED},
      {0.0, 1.0, 0, VERRIEG_STATE_LOCKED},  {0.0, std::nullopt, 0, VERRIEG_STATE_UNKNOWN},
      {std::nullopt, 1.0, 0, VERRIEG_STATE_UNKNOWN}, {0.0, 1.0, 0x40000, VERRIEG_STATE_INVALID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.a ? *c.a : -1) << " " << (c.b ? *c.b : -1));
    Make(TRUE);
    RecordingClient first, second;
    first.Attach(&*verrieg);
    EXPECT_EQ(first.states, std::vector<DWORD>{VERRIEG_STATE_UNKNOWN});
    if (c.a) Deliver(*verrieg, a, *c.a, c.ullStatusA);
    if (c.b) Deliver(*verrieg, b, *c.b);
    EXPECT_EQ(verrieg->GetState(), c.dwState);
    EXPECT_EQ(first.GetState(), c.dwState);
    // Only a change is told; a later client is told the current state at once.
    EXPECT_EQ(first.states.back(), c.dwState);
    EXPECT_EQ(first.states.size(), c.dwState == VERRIEG_STATE_UNKNOWN ? 1u : 2u);
    second.Attach(&*verrieg);
    EXPECT_EQ(second.states, std::vector<DWORD>{c.dwState});
    EXPECT_EQ(verrieg->GetClientCount(), 2);
    // The last client's leave returns the state to "not evaluated".
    first.Detach();
    second.Detach();
    EXPECT_EQ(verrieg->GetState(), VERRIEG_STATE_UNKNOWN);
    EXPECT_EQ(verrieg->GetClientCount(), 0);
  }
}

TEST_F(VerriegRun, AnEmptyFirstActionIsFreeAndAConditionWithoutTokensBlocks) {
  CVerrieg empty(projekt.get(), TRUE);
  EXPECT_EQ(empty.Evaluate(), 0u);  // no action at all
  CBefPara* pFirst = empty.AddAction();
  EXPECT_EQ(empty.Evaluate(), 0u);
  pFirst->AddCondition();
  EXPECT_EQ(empty.Evaluate(), 1u);
}

TEST_F(VerriegRun, ReleasingTellsGeneralClientsStateZeroAndGroupClientsANullVariable) {
  Make(TRUE);
  RecordingClient general;
  general.Attach(&*verrieg);
  verrieg->ReleaseClients();
  EXPECT_EQ(general.GetState(), 0u);
  EXPECT_EQ(general.GetVerrieg(), nullptr);
  EXPECT_EQ(verrieg->GetClientCount(), 0);

  Make(FALSE);
  RecordingClient group;
  group.Attach(&*verrieg);
  Deliver(*verrieg, a, 1.0);
  EXPECT_EQ(verrieg->GetState(), VERRIEG_STATE_UNKNOWN);  // a group passes values on, it has no state
  verrieg.reset();                                        // its end releases the client
  EXPECT_EQ(group.values, (std::vector<CVariableRT*>{&a, nullptr}));
  EXPECT_EQ(group.GetVerrieg(), nullptr);  // so that its own end does not reach the gone group

  RecordingClient nobody;
  nobody.AttachById(projekt.get(), 77);
  EXPECT_EQ(nobody.states, std::vector<DWORD>{0u});
}

TEST_F(VerriegRun, AnActionsEvaluationSkipsUnlockedConditionsAndGivesUpOnMissingValues) {
  Make(FALSE);
  CBefPara* pAction = verrieg->GetAction(0);
  struct Case {
    double a, b;
    std::vector<BYTE> skip;
    int nResult;
    INT_PTR nCondition;  // -1: none
  };
  const Case cases[] = {
      {0, 0, {0, 0}, 0, -1}, {1, 1, {0, 0}, 1, 0}, {1, 1, {1, 0}, 1, 1}, {1, 1, {1, 1}, 0, -1}, {0, 1, {0, 0}, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << int(c.skip[0]) << int(c.skip[1]));
    Deliver(*verrieg, a, c.a);
    Deliver(*verrieg, b, c.b);
    int nResult = 99;
    CVerBed* pFound = verrieg->EvaluateAction(pAction, c.skip, nResult);
    EXPECT_EQ(nResult, c.nResult);
    EXPECT_EQ(pFound, c.nCondition < 0 ? nullptr : pAction->GetCondition(c.nCondition));
  }
  // An invalid value gives -2; a missing one is waited for, and the application's end gives -1.
  Deliver(*verrieg, a, 0.0, 0x40000);
  int nResult = 0;
  EXPECT_EQ(verrieg->EvaluateAction(pAction, {0, 0}, nResult), nullptr);
  EXPECT_EQ(nResult, -2);

  Make(FALSE);
  RecordingClient client;
  client.Attach(&*verrieg);  // sets the wait deadline
  EXPECT_FALSE(verrieg->IsWaitOver());
  CVerrieg::SetMessagePump(&EndingPump);
  EXPECT_EQ(verrieg->EvaluateAction(verrieg->GetAction(0), {0, 0}, nResult), nullptr);
  EXPECT_EQ(nResult, -1);
}

TEST_F(VerriegRun, TheResponseWaitComparesUnsignedValuesAndTheInvalidBit) {
  Make(FALSE);
  verrieg->GetSnapshots().SetSize(3);  // the response snapshot
  CVariableRT response(nullptr, 3, nullptr, 0, 0);
  verrieg->GetSnapshots().ElementAt(2).m_pVar = &response;
  struct Case {
    double dShown;
    ULONGLONG ullStatus;
    double dAsked;
    BOOL bShown;
  };
  const Case cases[] = {{1.0, 0, 1.0, TRUE}, {1.7, 0, 1.0, TRUE}, {2.0, 0, 1.0, FALSE}, {1.0, 0x40000, 1.0, FALSE}};
  for (const Case& c : cases) {
    Deliver(*verrieg, response, c.dShown, c.ullStatus);
    EXPECT_EQ(verrieg->WaitForResponseValue(c.dAsked), c.bShown) << c.dShown;
  }
  // Without a value, the application's end answers TRUE at once.
  Make(FALSE);
  verrieg->GetSnapshots().SetSize(3);
  RecordingClient client;
  client.Attach(&*verrieg);
  CVerrieg::SetMessagePump(&EndingPump);
  EXPECT_TRUE(verrieg->WaitForResponseValue(1.0));
}

}  // namespace
