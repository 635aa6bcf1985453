// The driver selection of a command variable: what it sends, the driver's acknowledgement and
// hold flag, the refresh by the timer, the release now or deferred while a send runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "platform/kernel.h"
#include "vynor/Verrieg/VarSelection.h"

namespace {

// The driver: per variable id and sub-command whether it acknowledges, the hold flag (the
// selection number) of its answers; every exchange is recorded as (variable id, sub-command).
struct Driver {
  static inline std::map<std::pair<DWORD, DWORD>, bool> refuses;
  static inline DWORD dwHold = 1;
  static inline std::vector<std::pair<DWORD, DWORD>> sent;
  static inline std::function<void()> during;

  static CObject* Exchange(CVariableRT& variable, CDSelect_1_N& select) {
    sent.emplace_back(variable.GetId(), select.GetSelectState());
    if (during) std::exchange(during, nullptr)();
    if (refuses[{variable.GetId(), select.GetSelectState()}]) return new CDSelect_1_N(&select);  // not done
    auto* pAnswer = new CDSelect_1_N(&select);
    pAnswer->SetSelectState(VARSEL_DONE);
    pAnswer->SetSelectNr(dwHold);
    return pAnswer;
  }
};

class VarSelectionTest : public dynele_test::LinkTest {
 protected:
  CVariableRT* pBreaker = nullptr;
  CVariableRT* pOther = nullptr;

  void SetUp() override {
    LinkTest::SetUp();
    pBreaker = &Variable(10, u"Breaker", u"B");
    pOther = &Variable(11, u"Other", u"O");
    Driver::refuses.clear();
    Driver::dwHold = 1;
    Driver::sent.clear();
    Driver::during = nullptr;
    CVarSelection::SetExchange(&Driver::Exchange);
  }
  void TearDown() override {
    CVarSelection::ClearList();
    CVarSelection::SetExchange(nullptr);
    LinkTest::TearDown();
  }
  using Sent = std::vector<std::pair<DWORD, DWORD>>;
};

TEST_F(VarSelectionTest, ASelectionIsSentWithTheVariablesValueAndHeldOnTheDriversAcknowledgement) {
  auto* pSelection = new CVarSelection(pBreaker, 0, 0, 0);
  EXPECT_EQ(pSelection->GetSelect().GetKanalNummer(), 10u);
  EXPECT_EQ(pSelection->GetSelect().GetTimeout(), 10000u);
  EXPECT_TRUE(pSelection->Select(1));
  EXPECT_TRUE(pSelection->IsSelected());
  EXPECT_EQ(CVarSelection::GetActiveCount(), 1u);
  // Held already: nothing is sent again, and the refresh waits for its 5 s.
  EXPECT_TRUE(pSelection->Select(1));
  EXPECT_TRUE(pSelection->Refresh());
  EXPECT_EQ(Driver::sent, (Sent{{10, VARSEL_SELECT}}));
  // The release deselects, leaves the active list and deletes at once.
  pSelection->Release();
  EXPECT_EQ(Driver::sent, (Sent{{10, VARSEL_SELECT}, {10, VARSEL_DESELECT}}));
  EXPECT_EQ(CVarSelection::GetActiveCount(), 0u);
  EXPECT_EQ(CVarSelection::GetReleasedCount(), 0u);
}

TEST_F(VarSelectionTest, WithoutTheDriversHoldFlagNeitherRefreshNorDeselectIsSent) {
  Driver::dwHold = 0;
  CVarSelection selection(pBreaker, 500, 0, 0);
  EXPECT_EQ(selection.GetSelect().GetTimeout(), 500u);
  EXPECT_TRUE(selection.Select(0));
  EXPECT_FALSE(selection.Refresh());
  EXPECT_FALSE(selection.Deselect());
  EXPECT_FALSE(selection.IsSelected());
  EXPECT_EQ(Driver::sent, (Sent{{10, VARSEL_SELECT}}));
}

TEST_F(VarSelectionTest, ARefusedSelectIsSentOnceMoreAndASecondRefusalHoldsNothing) {
  Driver::refuses[{10, VARSEL_SELECT}] = true;
  CVarSelection selection(pBreaker, 0, 0, 0);
  EXPECT_FALSE(selection.Select(1));
  EXPECT_EQ(Driver::sent, (Sent{{10, VARSEL_SELECT}, {10, VARSEL_SELECT}}));
  EXPECT_EQ(CVarSelection::GetActiveCount(), 0u);
  // Not held: the deselection is not sent.
  EXPECT_FALSE(selection.Deselect());
  EXPECT_EQ(Driver::sent.size(), 2u);
}

TEST_F(VarSelectionTest, WithoutVariableEverythingSucceedsAndNothingIsSent) {
  CVarSelection selection(nullptr, 0, 0, 0);
  EXPECT_TRUE(selection.Select(1));
  EXPECT_TRUE(selection.Refresh());
  EXPECT_FALSE(selection.Send());
  EXPECT_TRUE(Driver::sent.empty());
}

TEST_F(VarSelectionTest, AVariableWithoutDriverCannotBeSelected) {
  CVarSelection::SetExchange(nullptr);
  CVarSelection selection(pBreaker, 0, 0, 0);
  EXPECT_FALSE(selection.Select(1));
  EXPECT_FALSE(selection.IsSelected());
}

TEST_F(VarSelectionTest, NoSecondSelectStartsWhileASendRuns) {
  CVarSelection selection(pBreaker, 0, 0, 0);
  BOOL bNested = TRUE;
  Driver::during = [&] { bNested = selection.Select(0); };
  EXPECT_TRUE(selection.Select(0));
  EXPECT_FALSE(bNested);
  EXPECT_EQ(Driver::sent.size(), 1u);
}

TEST_F(VarSelectionTest, ADeferredReleaseWhoseSendRunsIsDeletedAtTheFirstTimerPassAfterTheSend) {
  auto* pSelection = new CVarSelection(pBreaker, 0, 0, 1);
  Driver::during = [&] {
    pSelection->Release();
    CVarSelection::TimerTick();  // the send still runs: kept
    EXPECT_EQ(CVarSelection::GetReleasedCount(), 1u);
  };
  pSelection->Select(1);
  EXPECT_TRUE(pSelection->IsReleased());
  EXPECT_EQ(CVarSelection::GetReleasedCount(), 1u);
  CVarSelection::TimerTick();
  EXPECT_EQ(CVarSelection::GetReleasedCount(), 0u);
  EXPECT_EQ(CVarSelection::GetActiveCount(), 0u);
}

TEST_F(VarSelectionTest, AReleaseDuringItsOwnSendWaitsForTheTimerEvenWithoutDeferredDelete) {
  auto* pSelection = new CVarSelection(pBreaker, 0, 0, 0);
  Driver::during = [&] { pSelection->Release(); };
  pSelection->Select(1);  // the send returns into a selection that still exists
  EXPECT_TRUE(pSelection->IsReleased());
  EXPECT_EQ(CVarSelection::GetReleasedCount(), 1u);
  CVarSelection::TimerTick();
  EXPECT_EQ(CVarSelection::GetReleasedCount(), 0u);
  EXPECT_EQ(CVarSelection::GetActiveCount(), 0u);
}

TEST_F(VarSelectionTest, TheTimerRefreshesHeldSelectionsAndDropsOneWhoseRefreshFailsInTheSamePass) {
  CVarSelection kept(pBreaker, 0, 0, 0), dropped(pOther, 0, 0, 0);
  Driver::refuses[{11, VARSEL_REFRESH}] = true;
  ASSERT_TRUE(kept.Select(1));
  ASSERT_TRUE(dropped.Select(1));
  EXPECT_EQ(CVarSelection::GetActiveCount(), 2u);
  // The refresh is due 5 s after the select; the timer passes until it has been sent.
  const DWORD dwStart = GetTickCount();
  while (std::count(Driver::sent.begin(), Driver::sent.end(), std::pair<DWORD, DWORD>{11, VARSEL_REFRESH}) == 0 &&
         GetTickCount() - dwStart < 60000) {
    CVarSelection::TimerTick();
    Sleep(20);
  }
  EXPECT_GE(GetTickCount() - dwStart, 4900u);
  EXPECT_EQ((Sent{Driver::sent.begin() + 2, Driver::sent.end()}), (Sent{{10, VARSEL_REFRESH}, {11, VARSEL_REFRESH}}));
  EXPECT_TRUE(kept.IsSelected());
  EXPECT_FALSE(dropped.IsSelected());
  EXPECT_EQ(CVarSelection::GetActiveCount(), 1u);
  // The next passes send nothing until the next 5 s are over.
  CVarSelection::TimerTick();
  EXPECT_EQ(Driver::sent.size(), 4u);
}

}  // namespace
