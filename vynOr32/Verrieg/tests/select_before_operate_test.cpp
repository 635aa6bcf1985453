// Select before operate: what it writes, how the station's reports in the value status move it
// (a confirmation counts only after the report of its own request), its time-outs, the denied
// and expired selections, and its destruction during a wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "ErrorLogCapture.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Verrieg/SelectBeforeOperate.h"

namespace {

// A station's report: cause of transmission, negative flag, select flag.
ULONGLONG Report(DWORD dwCot, bool bNegative, bool bSelect) {
  // The cause sits from bit 32 up, the negative flag is bit 38 and the select flag bit 48, so
  // Report(7, true, true) gives 0x0001004700000000. A cause must stay below 64 or it runs into the
  // negative flag. The cast comes before the shift because a DWORD has only 32 bits.
  return static_cast<ULONGLONG>(dwCot) << 32 | (bNegative ? 1ULL << 38 : 0) | (bSelect ? 1ULL << 48 : 0);
}

// A variable manager that records the written values as "command/QOC/value".
class RecordingVerw : public CVarVerw {
 public:
  explicit RecordingVerw(CProjekt* pProjekt) : CVarVerw(pProjekt) {
    const std::pair<BYTE, const char16_t*> types[] = {{QV_TYPE_DINT, u"DINT"}, {QV_TYPE_BOOL, u"BOOL"}};
    for (const auto& [byType, pszName] : types) AddType(new CSimpleType(pProjekt, byType, pszName, byType, TRUE));
  }
  // Records the values before it answers, so a refused write shows in the list as well. The value
  // is cut to an integer: command 512 with QOC 5 and value 1.0 becomes "512/5/1".
  BOOL WriteValueList(SL& values) override {
    for (POSITION pos = values.GetHeadPosition(); pos != nullptr;) {
      auto* pWrite = static_cast<WP*>(values.GetNext(pos));
      written.push_back(std::to_string(pWrite->GetSetCommand()) + "/" + std::to_string(pWrite->GetQOC()) + "/" +
                        std::to_string(static_cast<int>(pWrite->COleVariantToDouble(0))));
    }
    return !refuse;
  }
  std::vector<std::string> written;
  bool refuse = false;
};

// The station: a pass of the pump delivers the waiting reports to the selection in order; when
// none is left the pump answers that the application ends (or, idle, goes on).
struct Station {
  // The pump is a plain function without a context argument, so its state is static and outlives a
  // test; SetUp has to reset it.
  static inline std::deque<ULONGLONG> reports;
  static inline CSelectBeforeOperate* pTarget = nullptr;
  static inline CVariableRT* pVariable = nullptr;
  static inline bool bIdle = false;
  static inline bool bDeleteTarget = false;

  static BOOL Pump() {
    if (bDeleteTarget) {
      // Cleared first, so that a later pass does not delete again. The pass then answers TRUE: it
      // is the destroyed selection, not the pump, that must end the wait.
      bDeleteTarget = false;
      delete pTarget;
      pTarget = nullptr;
      return TRUE;
    }
    // FALSE breaks off the wait and leaves the selection in the state it had reached. With bIdle
    // the wait goes on until its deadline ends it.
    if (reports.empty()) return bIdle ? TRUE : FALSE;
    // One pass delivers the whole queue, so the waiting call sees only the state after the last
    // report.
    while (!reports.empty()) {
      Deliver(reports.front());
      reports.pop_front();
    }
    return TRUE;
  }
  static void Deliver(ULONGLONG ullStatus) {
    // The status has to be in the variable before the call, since OnNewValue gets only the
    // variable and reads the report from it.
    pVariable->GetWert()->SetStatus(ullStatus);
    pTarget->OnNewValue(pVariable);
  }
};

class SelectBeforeOperateTest : public dynele_test::LinkTest {
 protected:
  RecordingVerw recording{plant.get()};
  CVariableRT* pBreaker = nullptr;
  CVariableRT* pOther = nullptr;

  void SetUp() override {
    LinkTest::SetUp();
    plant->SetVarVerw(&recording);
    pBreaker = &Variable(10, u"Breaker", u"B");
    pOther = &Variable(11, u"Other", u"O");
    Station::pVariable = pBreaker;
    // Left from the test before, these reports would answer the first select of this one.
    Station::reports.clear();
    Station::bIdle = false;
    CSelectBeforeOperate::SetMessagePump(&Station::Pump);
  }
  void TearDown() override {
    CSelectBeforeOperate::SetMessagePump(nullptr);
    // The test's own selections are gone by now, so the pointer may dangle.
    Station::pTarget = nullptr;
    LinkTest::TearDown();
  }
  std::unique_ptr<CSelectBeforeOperate> Make(DWORD dwTimeout) {
    auto pSbo = std::make_unique<CSelectBeforeOperate>(pBreaker, dwTimeout);
    // Reports go to the selection made last. The pointer does not own it; the caller does.
    Station::pTarget = pSbo.get();
    return pSbo;
  }
  // A selection confirmed by the station.
  std::unique_ptr<CSelectBeforeOperate> Selected(DWORD dwTimeout = 60000) {
    auto pSbo = Make(dwTimeout);
    Station::reports = {Report(6, false, true), Report(7, false, true)};
    EXPECT_TRUE(pSbo->Select(1.0, 5));
    // Drops the select command, so a test sees only what is written after it. The time-out given
    // here also limits the later wait of Execute.
    recording.written.clear();
    return pSbo;
  }
  static std::string ResultText(const CSelectBeforeOperate& sbo) {
    CString text;
    return vyn::Utf16ToUtf8(sbo.GetResultText(text).GetString());
  }
};

TEST_F(SelectBeforeOperateTest, AStationThatDoesNotAnswerTimesOutTheSelect) {
  auto pSbo = Make(1);
  // Without this the pump would end the wait at its first pass, and the time-out would not be
  // reached.
  Station::bIdle = true;
  qvtest::ErrorLogCapture log;
  EXPECT_FALSE(pSbo->Select(1.0, 5));
  EXPECT_EQ(recording.written, (std::vector<std::string>{"512/5/1"}));
  EXPECT_EQ(pSbo->GetState(), CSelectBeforeOperate::Idle);
  EXPECT_EQ(ResultText(*pSbo), "activation timeout");
  const std::vector<std::string> texts = log.Field(49);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0], "Select Prj:Plant Var:Breaker(10)");
  EXPECT_EQ(texts[1], "Select before operate fail! Prj:Plant Var:Breaker(10) active:0 result:activation timeout");
  EXPECT_EQ(log.Field(58), (std::vector<std::string>(3, "Breaker")));
  // Not selected: nothing to deselect or execute, and nothing is written.
  EXPECT_FALSE(pSbo->Deselect(TRUE));
  EXPECT_FALSE(pSbo->Execute());
  EXPECT_EQ(recording.written.size(), 1u);
}

TEST_F(SelectBeforeOperateTest, TheReportsOfTheStationMoveTheSelection) {
  struct Case {
    const char* what;
    std::vector<ULONGLONG> reports;
    BOOL bSelected;
    // State 1 is a select still asked for, 2 a held one, 0 idle. The results are the numbers of
    // the text table below: 0 okay, 1 select expired, 5 denied.
    int nState, nResult;
  };
  // In "early confirmation" the 7 comes with no report before it and is ignored; the next pass
  // finds the queue empty and ends the wait, so Select returns FALSE in state 1.
  const Case cases[] = {
      {"confirmed", {Report(6, false, true), Report(7, false, true)}, TRUE, 2, 0},
      // A confirmation before the report of the request is an older one.
      {"early confirmation", {Report(7, false, true)}, FALSE, 1, 0},
      {"confirmation after the report", {Report(7, false, true), Report(6, false, true), Report(7, false, true)}, TRUE, 2, 0},
      // An ordinary value opens the way too.
      {"after a value", {Report(0, false, false), Report(7, false, true)}, TRUE, 2, 0},
      {"denied", {Report(6, false, true), Report(7, true, true)}, TRUE, 2, 5},
      {"ended by the station", {Report(6, false, true), Report(10, true, true)}, FALSE, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto pSbo = Make(60000);
    Station::reports.assign(c.reports.begin(), c.reports.end());
    // A denial also returns TRUE with state 2; only the result 5 tells it from a confirmed
    // selection.
    EXPECT_EQ(pSbo->Select(3.0, 7), c.bSelected);
    EXPECT_EQ(pSbo->GetState(), c.nState);
    EXPECT_EQ(pSbo->GetResult(), c.nResult);
    recording.written.clear();
    pSbo.reset();
    // Deleting a selection that is held or asked for deselects without waiting; a denied one
    // sends nothing.
    const bool bDeselects = (c.nState == 1 || c.nState == 2) && c.nResult != 5;
    // The deselect repeats the QOC and value given to Select, here 7 and 3.
    EXPECT_EQ(recording.written, bDeselects ? std::vector<std::string>{"1024/7/3"} : std::vector<std::string>{});
  }
}

TEST_F(SelectBeforeOperateTest, EachReportOfTheStationIsTracedWithItsCauseAndFlags) {
  auto pSbo = Make(60000);
  Station::reports = {Report(6, false, true), Report(7, true, true)};
  qvtest::ErrorLogCapture log;
  EXPECT_TRUE(pSbo->Select(1.0, 5));
  const std::vector<std::string> texts = log.Field(49);
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Prj:Plant Var:Breaker(10) cot:6 pn:0 sbo:1"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Prj:Plant Var:Breaker(10) cot:7 pn:1 sbo:1"), texts.end());
  EXPECT_EQ(log.Field(8), std::vector<std::string>(texts.size(), "Plant"));
}

TEST_F(SelectBeforeOperateTest, ADeniedSelectionIsNotDeselected) {
  auto pSbo = Make(60000);
  Station::reports = {Report(6, false, true), Report(7, true, true)};
  EXPECT_TRUE(pSbo->Select(1.0, 5));
  EXPECT_EQ(ResultText(*pSbo), "denied");
  recording.written.clear();
  // The state is still 2 after a denial, so it is the result that keeps the deselect from being
  // written.
  EXPECT_FALSE(pSbo->Deselect(TRUE));
  EXPECT_TRUE(recording.written.empty());
}

TEST_F(SelectBeforeOperateTest, ExecuteWaitsForTheTerminationAndDeselectForItsConfirmation) {
  struct Case {
    const char* what;
    std::vector<ULONGLONG> reports;
    BOOL bOkay;
    int nResult;
  };
  const Case cases[] = {
      {"terminated", {Report(7, false, true), Report(10, false, false)}, TRUE, 0},
      {"negative termination", {Report(10, true, false)}, FALSE, 5},
      {"no termination", {}, FALSE, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto pSbo = Selected(c.reports.empty() ? 1 : 60000);
    Station::reports.assign(c.reports.begin(), c.reports.end());
    // Set only after Selected has used up its own reports. With the time-out of 1 the idle pump
    // lets Execute run into result 4.
    Station::bIdle = c.reports.empty();
    EXPECT_EQ(pSbo->Execute(), c.bOkay);
    // Execute uses up the selection whatever its outcome; another command needs a new Select.
    EXPECT_EQ(pSbo->GetState(), CSelectBeforeOperate::Idle);
    EXPECT_EQ(pSbo->GetResult(), c.nResult);
    Station::bIdle = false;
  }
  auto pSbo = Selected();
  // The 8 and 9 are to the deselect what 6 and 7 are to the select: the report of the request,
  // then its confirmation.
  Station::reports = {Report(7, false, true), Report(8, false, true), Report(9, false, true)};
  EXPECT_TRUE(pSbo->Deselect(TRUE));
  EXPECT_TRUE(pSbo->IsDeselected());
  EXPECT_EQ(recording.written, (std::vector<std::string>{"1024/5/1"}));
}

TEST_F(SelectBeforeOperateTest, AValueOfAnotherVariableChangesNothingAndRunsNoTimeoutCheck) {
  // The application ends at the first pass: the select stays waiting with its deadline over.
  auto pSbo = Make(0);
  EXPECT_FALSE(pSbo->Select(1.0, 5));
  EXPECT_TRUE(pSbo->IsSelecting());
  // The same status on Breaker could count as a confirmation; here the variable does not match, so
  // neither the report nor the expired deadline is looked at.
  pOther->GetWert()->SetStatus(Report(7, false, true));
  pSbo->OnNewValue(pOther);
  pSbo->OnNewValue(nullptr);
  EXPECT_TRUE(pSbo->IsSelecting());
  // A deadline reached is passed.
  Station::Deliver(Report(3, false, true));
  // Cause 3 neither confirms nor ends a selection, so it is the deadline check in OnNewValue that
  // moved the state.
  EXPECT_EQ(pSbo->GetState(), CSelectBeforeOperate::Idle);
  EXPECT_TRUE(pSbo->IsActivationTimeout());
}

TEST_F(SelectBeforeOperateTest, ARefusedWriteLeavesTheSelectionIdleAndADestroyedOneEndsItsWait) {
  auto pSbo = Make(60000);
  recording.refuse = true;
  EXPECT_FALSE(pSbo->Select(1.0, 5));
  EXPECT_EQ(pSbo->GetState(), CSelectBeforeOperate::Idle);
  // A refused write leaves no error in the result; the FALSE from Select is the only sign.
  EXPECT_TRUE(pSbo->IsOkay());
  recording.refuse = false;

  // Deleted in the wait's message pump: the select returns without touching the object.
  Station::bDeleteTarget = true;
  // Released because the pump deletes the object; the unique_ptr would delete it a second time.
  EXPECT_FALSE(pSbo.release()->Select(1.0, 5));
  EXPECT_EQ(Station::pTarget, nullptr);
}

TEST(SelectBeforeOperateTexts, EveryResultHasItsText) {
  // 6 and -1 lie just outside the known results on either side.
  const std::pair<int, const char*> cases[] = {{0, "okay"},        {1, "select expired"},
                                               {2, "activation timeout"}, {3, "deactivation timeout"},
                                               {4, "execution timeout"},  {5, "denied"},
                                               {6, "unknown"},            {-1, "unknown"}};
  for (const auto& [nResult, pszText] : cases) {
    CSelectBeforeOperate sbo(nullptr, 0);
    sbo.SetState(CSelectBeforeOperate::Idle, nResult);
    CString text;
    EXPECT_EQ(vyn::Utf16ToUtf8(sbo.GetResultText(text).GetString()), pszText);
  }
  CSelectBeforeOperate none(nullptr, 0);
  // Without a variable there is nothing to write to, and Select fails before any wait; this test
  // installs no pump.
  EXPECT_FALSE(none.Select(1.0, 5));
}

}  // namespace
