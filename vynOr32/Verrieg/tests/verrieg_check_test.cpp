// The interlocking check of one action: the states it ends in, its results and unlocking, a
// check entered again from a message pump, and what its execution writes.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "ErrorLogCapture.h"
#include "VerriegTesting.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/WP_WS.h"
#include "vynor/Energy/LockEngine.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Sy_Ma32/RtStatistik.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/SelectBeforeOperate.h"
#include "vynor/Verrieg/VerriegCheck.h"

using namespace verrieg_test;

namespace {

BOOL EndingPump() { return FALSE; }

// A running project with the writable variable "Breaker" whose command group holds a set-value
// action with the conditions "A is on" (unlockable, X01.00 on "A") and "B is on" (X02.00 on
// "B"), and a double command "on" without conditions. The project has no connection list, so
// the test hands the group its values.
class VerriegCheckTest : public dynele_test::LinkTest {
 protected:
  ApplicationKind kind{2};
  CVariableRT* pBreaker = nullptr;
  CVariableRT* pA = nullptr;
  CVariableRT* pB = nullptr;
  std::unique_ptr<CVerrieg> group;
  CBefPara* pSetValue = nullptr;

  void SetUp() override {
    LinkTest::SetUp();
    pBreaker = &Writable(10, u"Breaker");
    pA = &Variable(11, u"A", u"A");
    pB = &Variable(12, u"B", u"B");
    group = std::make_unique<CVerrieg>(plant.get(), FALSE);
    for (CVariableRT* pVariable : {pA, pB}) group->AddVariable()->m_link = CProjektVariable(plant.get(), pVariable);
    pSetValue = AddAction(BEF_SETPOINT, BEF_DIR_NONE);
    AddCondition(*pSetValue, u"X01.00", u"A is on", 1);
    AddCondition(*pSetValue, u"X02.00", u"B is on", 0);
    AddAction(BEF_DOUBLE, BEF_DIR_ON);
    group->PrepareSnapshots();
    group->GetSnapshots().ElementAt(0).m_pVar = pA;
    group->GetSnapshots().ElementAt(1).m_pVar = pB;
    pBreaker->SetLocking(1);
    pBreaker->SetInterlock(group.get());
  }
  void TearDown() override {
    CVerriegCheck::TimerTick();  // deletes the destroyed checks, which leave the group
    EXPECT_EQ(CVerriegCheck::GetPendingDeleteCount(), 0u);
    pBreaker->SetInterlock(nullptr);
    group.reset();
    CVerrieg::SetMessagePump(nullptr);
    LinkTest::TearDown();
  }

  CVariableRT& Writable(DWORD dwId, const char16_t* pszName) {
    CVariableRT& variable = Variable(dwId, pszName, pszName, 0.0, 100.0);
    variable.SetFlag(VARPAR_IN_OUT, TRUE);
    return variable;
  }
  CBefPara* AddAction(BYTE byType, BYTE byDirection) {
    CBefPara* pAction = group->AddAction();
    pAction->m_variable = CProjektVariable(plant.get(), pBreaker);
    pAction->m_byType = byType;
    pAction->m_byDirection = byDirection;
    return pAction;
  }
  static void AddCondition(CBefPara& action, const char16_t* pszFormula, const char16_t* pszText, BYTE bUnlock) {
    CVerBed* pCondition = action.AddCondition();
    pCondition->SetFormula(pszFormula);
    pCondition->m_nNumber = action.GetConditionCount() - 1;
    pCondition->m_strText = pszText;
    pCondition->m_bUnlock = bUnlock;
  }
  void Deliver(CVariableRT& variable, double dValue, ULONGLONG ullStatus = 0) {
    W value(QV_TYPE_INT, dValue);
    value.SetStatus(ullStatus);
    variable.SetValueW(&value);
    group->OnValues(&variable);
  }
  static DWORD WrittenLists() { return GetApplicationStatistik().GetStatistic(133); }

  // A check of the short form of the set-value input (kind 1), ended by the deleter.
  struct Ender {
    void operator()(CVerriegCheck* p) const { p->Destroy(); }
  };
  using Check = std::unique_ptr<CVerriegCheck, Ender>;
  Check SetValue(CVariableRT* pVariable, double dValue = 42.0) {
    return Check(new CVerriegCheck(WORD{1}, pVariable, dValue, nullptr));
  }
};

std::string StateText(const CVerriegCheck& check) {
  CString text;
  return vyn::Utf16ToUtf8(check.GetStateText(text).GetString());
}

TEST_F(VerriegCheckTest, TheConditionsBlockInOrderAndAnUnlockedOneIsSkipped) {
  struct Case {
    const char* name;
    double a, b;
    ULONGLONG ullStatusA;
    DWORD dwState, dwResult;
    BOOL bCanUnlock;
    const char* text;
  };
  const Case cases[] = {
      {"free", 0, 0, 0, 1, 1, TRUE, ""},
      {"the unlockable condition", 1, 0, 0, 20, 3, TRUE, "A is on"},
      {"the other condition", 0, 1, 0, 21, 4, FALSE, "B is on"},
      {"both: the first", 1, 1, 0, 20, 3, TRUE, "A is on"},
      {"an invalid value", 0, 0, 0x40000, 15, 4, FALSE, "@One or more values are not available."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Deliver(*pA, c.a, c.ullStatusA);
    Deliver(*pB, c.b);
    Check check = SetValue(pBreaker);
    EXPECT_EQ(check->GetCommandAction(), pSetValue);
    EXPECT_EQ(check->Check(), c.dwState != 1);
    EXPECT_EQ(check->GetState(), c.dwState);
    EXPECT_EQ(check->GetResult(), c.dwResult);
    EXPECT_EQ(check->CanUnlock(), c.bCanUnlock);
    EXPECT_EQ(StateText(*check), c.text);
  }
  // Unlocking the first condition lets the test go on to the next one.
  Deliver(*pA, 1);
  Deliver(*pB, 1);
  Check check = SetValue(pBreaker);
  EXPECT_TRUE(check->Check());
  EXPECT_EQ(check->GetBlockingCondition(), pSetValue->GetCondition(0));
  check->Unlock();
  EXPECT_TRUE(check->Check());
  EXPECT_EQ(check->GetState(), 21u);
  EXPECT_EQ(check->GetBlockingCondition(), pSetValue->GetCondition(1));
  check->Unlock();  // not unlockable: nothing changes
  EXPECT_TRUE(check->Check());
  EXPECT_EQ(check->GetState(), 21u);
  Deliver(*pB, 0);
  EXPECT_FALSE(check->Check());
  EXPECT_EQ(check->GetState(), 1u);
}

TEST_F(VerriegCheckTest, ChecksThatCannotBeMadeEndInTheirFinalStates) {
  CVariableRT& free = Writable(20, u"Free");
  CVariableRT& orphan = Writable(21, u"Orphan");
  orphan.SetLocking(7);  // its command group is not loaded
  CVariableRT& response = Variable(22, u"Response", u"R");
  struct Case {
    const char* name;
    std::function<CVerriegCheck*()> make;
    DWORD dwState;
    const char* text;
  };
  const Case cases[] = {
      {"status action of the full form",
       [&] { return new CVerriegCheck(VCHECK_STATUS, &free, 0.0, 4, 0, nullptr, 0xFFFFFFFF, nullptr); }, 7,
       "@Internal error occurred"},
      {"no variable", [&] { return new CVerriegCheck(VCHECK_SETVALUE, nullptr, 1.0, 4, 0, nullptr, 5, nullptr); }, 7,
       "@Internal error occurred"},
      {"a command without command group", [&] { return new CVerriegCheck(VCHECK_COMMAND, &free, 1.0, 1, 0, nullptr, 5, nullptr); },
       10, "@no interlocking object"},
      {"a command group that is not loaded", [&] { return new CVerriegCheck(WORD{1}, &orphan, 1.0, nullptr); }, 10,
       "@no interlocking object"},
      {"no matching action",
       [&] { return new CVerriegCheck(VCHECK_COMMAND, pBreaker, 0.0, 0, 0, nullptr, 5, nullptr); }, 11,
       "@Action not defined"},
      {"a local command whose response differs",
       [&] { return new CVerriegCheck(VCHECK_COMMAND, pBreaker, 1.0, 1, VCHECK_LOCAL, &response, 5, nullptr); }, 12,
       "@Differences between local and global interlocking"},
      {"a local command whose pulse kind differs",
       [&] { return new CVerriegCheck(VCHECK_COMMAND, pBreaker, 1.0, 1, VCHECK_LOCAL | VCHECK_PULSE, nullptr, 5, nullptr); },
       12, "@Differences between local and global interlocking"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Check check(c.make());
    const DWORD dwBefore = WrittenLists();
    EXPECT_EQ(check->GetState(), c.dwState);
    EXPECT_TRUE(check->Check());
    EXPECT_EQ(check->GetState(), c.dwState);  // final: not tested again
    EXPECT_EQ(check->GetResult(), 4u);
    EXPECT_FALSE(check->CanUnlock());
    EXPECT_EQ(StateText(*check), c.text);
    DWORD dwResult = 0;
    EXPECT_FALSE(check->Execute(1, 0, dwResult));
    EXPECT_EQ(dwResult, 7u);
    EXPECT_EQ(WrittenLists(), dwBefore);
  }
  // A variable without command group takes a set value freely.
  Check check = SetValue(&free);
  EXPECT_FALSE(check->Check());
  EXPECT_EQ(check->GetState(), 1u);
}

TEST_F(VerriegCheckTest, ACommandGroupWithAResponseVariableNeedsTheLockEngine) {
  CVariableRT& response = Variable(22, u"Response", u"R");
  group->m_response = CProjektVariable(plant.get(), &response);
  for (DWORD dwAction : {VCHECK_SETVALUE, VCHECK_STATUS}) {
    Check check(new CVerriegCheck(dwAction, pBreaker, 1.0, 4, 0, nullptr, 5, nullptr));
    EXPECT_TRUE(check->Check());
    EXPECT_EQ(check->GetState(), dwAction == VCHECK_STATUS ? 7u : 24u);
  }
  Check check = SetValue(pBreaker);
  EXPECT_EQ(check->GetState(), 24u);
  EXPECT_EQ(StateText(*check), "@Locking administration not valid!");

  // With the engine: free until the response variable is locked, by the map or by its bit 0;
  // a status action is not refused for a lock.
  CLockEngine engine(plant.get());
  plant->SetLockEngine(&engine);
  Deliver(*pA, 0);
  Deliver(*pB, 0);
  Check free = SetValue(pBreaker);
  EXPECT_FALSE(free->Check());
  CLockList* pList = new CLockList;
  pList->AddTail(new CLockObj(u"0001", u""));
  const_cast<CLockMap&>(engine.GetMap()).SetAt(u"Response", pList);
  // The map is read afresh from the file, which holds the lock too.
  ASSERT_TRUE(engine.SaveMap());
  Check locked = SetValue(pBreaker);
  EXPECT_TRUE(locked->Check());
  EXPECT_EQ(locked->GetState(), 23u);
  EXPECT_EQ(StateText(*locked), "@Datapoint locked for changes!");
  engine.RemoveAll();
  ASSERT_TRUE(engine.SaveMap());
  W value(QV_TYPE_INT, 0.0);
  value.SetStatus(LOCK_STATUS_BIT);
  response.SetValueW(&value);
  EXPECT_EQ(SetValue(pBreaker)->GetState(), 23u);
  plant->SetLockEngine(nullptr);
}

// The station's reports in the status of Breaker's values: cause of transmission, negative,
// select flag. The pump of the select-before-operate waits delivers the waiting ones through the
// command group; when none is left the application ends (or, idle, goes on).
struct SboStation {
  static inline std::deque<ULONGLONG> reports;
  static inline std::function<void(ULONGLONG)> deliver;
  static inline bool bIdle = false;
  static ULONGLONG Report(DWORD dwCot, bool bNegative, bool bSelect) {
    return static_cast<ULONGLONG>(dwCot) << 32 | (bNegative ? 1ULL << 38 : 0) | (bSelect ? 1ULL << 48 : 0);
  }
  static BOOL Pump() {
    if (reports.empty()) return bIdle ? TRUE : FALSE;
    while (!reports.empty()) {
      const ULONGLONG ullReport = reports.front();
      reports.pop_front();
      deliver(ullReport);
    }
    return TRUE;
  }
};

TEST_F(VerriegCheckTest, ASetValueOnAVariableWithSelectBeforeOperateIsSelectedFirst) {
  using R = SboStation;
  pBreaker->SetFlag(VARPAR_SBO, TRUE);
  Deliver(*pA, 0);
  Deliver(*pB, 0);
  R::deliver = [this](ULONGLONG ullReport) { Deliver(*pBreaker, 42.0, ullReport); };
  R::bIdle = false;
  CSelectBeforeOperate::SetMessagePump(&R::Pump);
  // The full form: the check itself selects (the short form leaves it to the driver).
  auto Selecting = [this] { return Check(new CVerriegCheck(VCHECK_SETVALUE, pBreaker, 42.0, 4, 0, nullptr, 0xFFFFFFFF, nullptr)); };

  // Selected by the station: free; the execution waits for the termination.
  R::reports = {R::Report(6, false, true), R::Report(7, false, true)};
  const DWORD dwBefore = WrittenLists();
  Check check = Selecting();
  ASSERT_NE(check->GetSelectBeforeOperate(), nullptr);
  EXPECT_TRUE(check->GetSelectBeforeOperate()->IsSelected());
  EXPECT_EQ(WrittenLists(), dwBefore + 1);
  EXPECT_FALSE(check->Check());
  R::reports = {R::Report(10, false, false)};
  DWORD dwResult = 0;
  EXPECT_TRUE(check->Execute(0, 0, dwResult));
  EXPECT_TRUE(check->GetSelectBeforeOperate()->IsOkay());
  EXPECT_EQ(check->GetSelectBeforeOperate()->GetState(), CSelectBeforeOperate::Idle);

  // A denied selection and one the station never confirms block with their states.
  struct Case {
    const char* what;
    std::deque<ULONGLONG> reports;
    DWORD dwTimeout;
    DWORD dwState;
    const char* text;
  };
  const Case cases[] = {
      {"denied", {R::Report(6, false, true), R::Report(7, true, true)}, 30, 25, "SBO rejected."},
      {"no answer", {}, 0, 26, "Timeout for SBO activation."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pSetValue->m_dwTimeout = c.dwTimeout;
    R::reports = c.reports;
    R::bIdle = c.reports.empty();
    Check refused = Selecting();
    EXPECT_TRUE(refused->Check());
    EXPECT_EQ(refused->GetState(), c.dwState);
    EXPECT_EQ(StateText(*refused), c.text);
    R::bIdle = false;
  }
  pSetValue->m_dwTimeout = 30;

  // A selection that the station ended is asked for anew by the execution.
  R::reports = {R::Report(6, false, true), R::Report(7, false, true)};
  Check expired = Selecting();
  Deliver(*pBreaker, 42.0, R::Report(10, true, true));
  EXPECT_TRUE(expired->Check());
  EXPECT_EQ(expired->GetState(), 29u);
  R::reports = {R::Report(6, false, true), R::Report(7, false, true)};
  const CSelectBeforeOperate* pOld = expired->GetSelectBeforeOperate();
  EXPECT_TRUE(expired->Execute(0, 0, dwResult));
  EXPECT_EQ(expired->GetState(), 1u);
  EXPECT_NE(expired->GetSelectBeforeOperate(), nullptr);
  EXPECT_NE(expired->GetSelectBeforeOperate(), pOld);

  // Ending a selected check deselects it.
  R::reports = {R::Report(6, false, true), R::Report(7, false, true)};
  Check cancelled = Selecting();
  const DWORD dwSelected = WrittenLists();
  R::reports = {R::Report(8, false, true), R::Report(9, false, true)};
  EXPECT_TRUE(cancelled->CancelSelectBeforeOperate());
  EXPECT_EQ(cancelled->GetSelectBeforeOperate(), nullptr);
  EXPECT_EQ(WrittenLists(), dwSelected + 1);
  CSelectBeforeOperate::SetMessagePump(nullptr);
  pBreaker->SetFlag(VARPAR_SBO, FALSE);
}

TEST_F(VerriegCheckTest, MissingValuesAreWaitedForAndACheckEnteredFromThePumpChangesNothing) {
  // No value has come: the first condition waits, and the application's end gives up.
  Check check = SetValue(pBreaker);
  CVerrieg::SetMessagePump(&EndingPump);
  EXPECT_TRUE(check->Check());
  EXPECT_EQ(check->GetState(), 14u);
  EXPECT_EQ(check->GetResult(), 4u);

  // A second check that the pump reaches while the first one waits is refused unchanged.
  static CVerriegCheck* s_pOther = nullptr;
  static BOOL s_bOtherBlocked = FALSE;
  static DWORD s_dwOtherState = 0;
  Check other = SetValue(pBreaker);
  s_pOther = other.get();
  CVerrieg::SetMessagePump([]() -> BOOL {
    s_dwOtherState = s_pOther->GetState();
    s_bOtherBlocked = s_pOther->Check();
    EXPECT_EQ(s_pOther->GetState(), s_dwOtherState);
    return FALSE;
  });
  Check waiting = SetValue(pBreaker);
  EXPECT_TRUE(waiting->Check());
  EXPECT_TRUE(s_bOtherBlocked);
  // Outside the pump the other check evaluates again.
  Deliver(*pA, 0);
  Deliver(*pB, 0);
  EXPECT_FALSE(other->Check());
}

TEST_F(VerriegCheckTest, AFreeSetValueIsWrittenAndABlockedOneIsRefusedLoggedAndNotWritten) {
  Deliver(*pA, 0);
  Deliver(*pB, 1);
  qvtest::ErrorLogCapture log;
  const DWORD dwBefore = WrittenLists();
  int nStatus = SETVALUE_PENDING;
  EXPECT_EQ(CheckInterlockingEx(1, pBreaker, 42.0, nullptr, FALSE, 0, &nStatus), 0);
  EXPECT_EQ(nStatus, SETVALUE_PENDING);
  EXPECT_EQ(WrittenLists(), dwBefore);
  bool bNamed = false;
  for (const std::string& text : log.Field(49))
    bNamed |= text.find("Breaker") != std::string::npos && text.find("Set value") != std::string::npos &&
              text.find("B is on") != std::string::npos;
  EXPECT_TRUE(bNamed);

  Deliver(*pB, 0);
  EXPECT_EQ(CheckInterlocking(1, pBreaker, 42.0, nullptr), 1);
  EXPECT_EQ(WrittenLists(), dwBefore + 1);

  // A check executes once; a second execution while its status is not idle is refused.
  Check check = SetValue(pBreaker);
  DWORD dwResult = 0;
  EXPECT_TRUE(check->Execute(0, 0, dwResult));
  EXPECT_EQ(check->GetResponseStatus(), 4u);
  EXPECT_TRUE(check->Execute(0, 0, dwResult));  // a set value (not a command) may go again at 4
  EXPECT_EQ(WrittenLists(), dwBefore + 3);
}

TEST_F(VerriegCheckTest, TheActionsWithoutNameOrWriteAreNotExecuted) {
  EXPECT_EQ(vyn::Utf16ToUtf8(CVerriegCheck::GetActionName(VCHECK_SETVALUE).GetString()), "@Set value");
  EXPECT_TRUE(CVerriegCheck::GetActionName(VCHECK_NONE).IsEmpty());
  CVariableRT& free = Writable(20, u"Free");
  Check check(new CVerriegCheck(VCHECK_NONE, &free, 0.0, 4, 0, nullptr, 5, nullptr));
  const DWORD dwBefore = WrittenLists();
  DWORD dwResult = 0;
  EXPECT_FALSE(check->Execute(1, 0, dwResult));
  EXPECT_EQ(dwResult, 2u);
  EXPECT_EQ(check->GetResponseStatus(), 1u);
  EXPECT_EQ(WrittenLists(), dwBefore);
}

TEST_F(VerriegCheckTest, AnUnloadedCommandGroupEndsItsChecksInvalid) {
  Deliver(*pA, 0);
  Deliver(*pB, 0);
  Check check = SetValue(pBreaker);
  EXPECT_EQ(group->GetClientCount(), 1);
  group->ReleaseClients();
  EXPECT_EQ(check->GetCommandGroup(), nullptr);
  EXPECT_TRUE(check->Check());
  EXPECT_EQ(check->GetState(), 7u);
}

}  // namespace

namespace {

// A command's status with the cause of transmission and the negative flag.
ULONGLONG Cot(DWORD dwCause, bool bNegative = false) {
  return static_cast<ULONGLONG>(dwCause) << 32 | (bNegative ? 1ULL << 38 : 0);
}

class VerriegWatchTest : public VerriegCheckTest {
 protected:
  CVariableRT* pCommand = nullptr;
  CVariableRT* pResponse = nullptr;
  void SetUp() override {
    VerriegCheckTest::SetUp();
    pCommand = &Writable(30, u"Command");
    pResponse = &Variable(31, u"Position", u"P");
  }
  static void Show(CVariableRT& variable, double dValue, ULONGLONG ullStatus = 0) {
    W value(QV_TYPE_INT, dValue);
    value.SetStatus(ullStatus);
    variable.SetValueW(&value);
  }
  // A local command "on" (1) without command group, watched for dwSeconds.
  Check LocalCommand(DWORD dwSeconds = 60) {
    return Check(new CVerriegCheck(VCHECK_COMMAND, pCommand, 1.0, 1, VCHECK_LOCAL, pResponse, dwSeconds, nullptr));
  }
};

TEST_F(VerriegWatchTest, TheResponseWatchEndsByPositionByNegativeAnswersOrByItsTime) {
  struct Step {
    bool bCommand;  // the command variable, else the response variable
    double dValue;
    ULONGLONG ullStatus;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    BOOL bRunning;
    DWORD dwStatus;
  };
  const Case cases[] = {
      {"a confirmation before the activation is ignored", {{true, 1, Cot(7)}}, TRUE, VCHECK_RI_WATCHING},
      {"activation and confirmation", {{true, 1, Cot(6)}, {true, 1, Cot(7)}}, TRUE,
       VCHECK_RI_WATCHING | VCHECK_RI_ACTIVATED | VCHECK_RI_CONFIRMED},
      {"negative confirmation", {{true, 1, Cot(6)}, {true, 1, Cot(7, true)}}, FALSE,
       VCHECK_RI_ACTIVATED | VCHECK_RI_ENDED | VCHECK_RI_FAILED | VCHECK_RI_NEGATIVE_CONFIRM},
      {"negative termination", {{true, 1, Cot(6)}, {true, 1, Cot(7)}, {true, 1, Cot(10, true)}},
       FALSE,
       VCHECK_RI_ACTIVATED | VCHECK_RI_CONFIRMED | VCHECK_RI_ENDED | VCHECK_RI_FAILED | VCHECK_RI_NEGATIVE_TERMINATION},
      {"another position goes on", {{false, 2, 0}}, TRUE, VCHECK_RI_WATCHING},
      {"the position alone ends it", {{false, 1, 0}}, FALSE, VCHECK_RI_ENDED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Show(*pResponse, 0);
    Check check = LocalCommand();
    DWORD dwResult = 0;
    ASSERT_TRUE(check->Execute(0, 0, dwResult));
    EXPECT_EQ(check->GetResponseStatus(), VCHECK_RI_WATCHING);
    EXPECT_TRUE(CVerriegCheck::IsCommandRunning(pCommand));
    EXPECT_TRUE(CVerriegCheck::IsDelayOrMonitoringActive());
    EXPECT_FALSE(check->Execute(0, 0, dwResult));  // the response of the first is awaited
    for (const Step& step : c.steps) {
      CVariableRT& variable = step.bCommand ? *pCommand : *pResponse;
      Show(variable, step.dValue, step.ullStatus);
      check->OnValues(&variable);
    }
    EXPECT_EQ(check->IsWatchRunning(), c.bRunning);
    EXPECT_EQ(check->GetResponseStatus(), c.dwStatus);
    EXPECT_EQ(CVerriegCheck::IsCommandRunning(pCommand), c.bRunning);
    EXPECT_EQ(CVerriegCheck::IsDelayOrMonitoringActive(), c.bRunning);
    // The position ends a watch that still runs.
    Show(*pResponse, 1);
    check->OnValues(pResponse);
    EXPECT_FALSE(CVerriegCheck::IsCommandRunning(pCommand));
    EXPECT_FALSE(CVerriegCheck::IsDelayOrMonitoringActive());
  }
  // No response within the time: failed and timed out at the next tick.
  Show(*pResponse, 0);
  Check check = LocalCommand(0);
  DWORD dwResult = 0;
  ASSERT_TRUE(check->Execute(0, 0, dwResult));
  CVerriegCheck::TimerTick();
  EXPECT_FALSE(check->IsWatchRunning());
  EXPECT_EQ(check->GetResponseStatus(), VCHECK_RI_ENDED | VCHECK_RI_FAILED | VCHECK_RI_TIMEOUT);
}

TEST_F(VerriegWatchTest, ACommandWhoseResponseIsThereStartsNoWatch) {
  Show(*pResponse, 1);
  const DWORD dwBefore = WrittenLists();
  Check check = LocalCommand();
  EXPECT_EQ(WrittenLists(), dwBefore + 1);  // bits 10 and 11 of the response written as 0
  DWORD dwResult = 0;
  EXPECT_TRUE(check->Execute(0, 0, dwResult));
  EXPECT_EQ(check->GetResponseStatus(), VCHECK_RI_ENDED);
  EXPECT_FALSE(check->IsWatchRunning());
  EXPECT_FALSE(CVerriegCheck::IsCommandRunning(pCommand));
  EXPECT_EQ(WrittenLists(), dwBefore + 2);
  EXPECT_FALSE(check->Execute(0, 0, dwResult));  // a command runs once
}

TEST_F(VerriegWatchTest, ACheckDestroyedWhileItsWatchRunsIsDeletedOnlyAfterTheWatch) {
  Show(*pResponse, 0);
  Check check = LocalCommand();
  DWORD dwResult = 0;
  ASSERT_TRUE(check->Execute(0, 0, dwResult));
  CVerriegCheck* pCheck = check.release();
  pCheck->Destroy();
  CVerriegCheck::TimerTick();
  EXPECT_EQ(CVerriegCheck::GetPendingDeleteCount(), 0u);
  EXPECT_TRUE(CVerriegCheck::IsCommandRunning(pCommand));  // still alive, still watching
  {
    // Inside a nested message loop nothing is deleted.
    QV_CGlobalLockCounter nested;
    Show(*pResponse, 1);
    pCheck->OnValues(pResponse);
    EXPECT_EQ(CVerriegCheck::GetPendingDeleteCount(), 1u);
    CVerriegCheck::TimerTick();
    EXPECT_EQ(CVerriegCheck::GetPendingDeleteCount(), 1u);
  }
  CVerriegCheck::TimerTick();
  EXPECT_EQ(CVerriegCheck::GetPendingDeleteCount(), 0u);
}

TEST_F(VerriegWatchTest, APulseIsResetAtOnceOrByTheTimerAfterItsEdgeDelay) {
  CBefPara* pPulse = group->GetAction(1);
  pPulse->m_byType = BEF_SINGLE;
  for (DWORD dwDelay : {0u, 200u}) {
    SCOPED_TRACE(dwDelay);
    CVerriegCheck::TimerTick();
    pPulse->m_dwEdgeDelay = dwDelay;
    Check check(new CVerriegCheck(VCHECK_COMMAND, pBreaker, 1.0, 1, 0, nullptr, 5, nullptr));
    EXPECT_TRUE(check->GetFlags() & VCHECK_PULSE);
    const DWORD dwBefore = WrittenLists();
    const DWORD dwStart = GetTickCount();
    DWORD dwResult = 0;
    ASSERT_TRUE(check->Execute(0, 0, dwResult));
    if (dwDelay == 0) {
      EXPECT_EQ(WrittenLists(), dwBefore + 2);  // the command and its reset
      EXPECT_FALSE(CVerriegCheck::IsCommandRunning(pBreaker));
      continue;
    }
    // The reset waits in the running set; a destroyed check lives on until it is written.
    check->Destroy();
    CVerriegCheck* pCheck = check.release();
    EXPECT_TRUE(CVerriegCheck::IsDelayOrMonitoringActive());
    while (CVerriegCheck::IsCommandRunning(pBreaker) && GetTickCount() - dwStart < 30000) {
      EXPECT_EQ(CVerriegCheck::GetPendingDeleteCount(), 0u);
      CVerriegCheck::TimerTick();
      Sleep(5);
    }
    EXPECT_GE(GetTickCount() - dwStart, dwDelay);
    EXPECT_FALSE(CVerriegCheck::IsDelayOrMonitoringActive());
    EXPECT_EQ(WrittenLists(), dwBefore + 2);
    EXPECT_EQ(CVerriegCheck::GetPendingDeleteCount(), 0u);  // the tick that reset it deleted it
    (void)pCheck;
  }
}

TEST_F(VerriegWatchTest, StatusActionsWriteTheirBits) {
  CVariableRT& free = Writable(20, u"Free");
  const DWORD dwBefore = WrittenLists();
  Check status(new CVerriegCheck(VCHECK_STATUS, &free, 0x30ULL, 0x10ULL, 0));
  EXPECT_EQ(status->GetState(), 0u);
  DWORD dwResult = 0;
  EXPECT_TRUE(status->Execute(0, 0, dwResult));
  EXPECT_EQ(status->GetResponseStatus(), VCHECK_RI_ENDED);
  EXPECT_EQ(WrittenLists(), dwBefore + 1);
  Check wrong(new CVerriegCheck(VCHECK_SETVALUE, &free, 0x30ULL, 0x10ULL, 0));
  EXPECT_EQ(wrong->GetState(), 7u);
  EXPECT_FALSE(CVerriegCheck::WriteStatusBits(nullptr, 1, 1));
}

}  // namespace

namespace {

// Breaker's command group with the response variable "Response", the last of its values, under
// the project's lock engine; A and B are off.
class VerriegResponseTest : public VerriegCheckTest {
 protected:
  CVariableRT* pResponse = nullptr;
  std::unique_ptr<CLockEngine> engine;
  static inline std::function<void()> pumped;

  void SetUp() override {
    VerriegCheckTest::SetUp();
    pResponse = &Variable(22, u"Response", u"R");
    group->m_response = CProjektVariable(plant.get(), pResponse);
    group->GetSnapshots().SetSize(3);
    group->GetSnapshots().ElementAt(2).m_pVar = pResponse;
    engine = std::make_unique<CLockEngine>(plant.get());
    plant->SetLockEngine(engine.get());
    Deliver(*pA, 0);
    Deliver(*pB, 0);
  }
  void TearDown() override {
    pumped = nullptr;
    plant->SetLockEngine(nullptr);
    engine.reset();
    VerriegCheckTest::TearDown();
  }
  // A lock of the response variable in the engine's map and in its file.
  void LockInMap() {
    CLockList* pList = new CLockList;
    pList->AddTail(new CLockObj(u"0001", u""));
    const_cast<CLockMap&>(engine->GetMap()).SetAt(u"Response", pList);
    ASSERT_TRUE(engine->SaveMap());
  }
  static BOOL Pump() {
    if (pumped) pumped();
    return TRUE;
  }
};

TEST_F(VerriegResponseTest, ALockSetAfterTheCheckStopsItsExecution) {
  struct Case {
    const char* name;
    std::function<void()> lock;
  };
  const Case cases[] = {
      {"a lock in the map", [&] { LockInMap(); }},
      {"status bit 0 of the response", [&] { Deliver(*pResponse, 0, LOCK_STATUS_BIT); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Check check = SetValue(pBreaker);
    ASSERT_FALSE(check->Check());
    c.lock();
    const DWORD dwBefore = WrittenLists();
    DWORD dwResult = 0;
    EXPECT_FALSE(check->Execute(1, 0, dwResult));
    EXPECT_EQ(dwResult, 7u);
    EXPECT_EQ(check->GetState(), 23u);
    EXPECT_EQ(WrittenLists(), dwBefore);
    EXPECT_TRUE(check->Check());
    engine->RemoveAll();
    ASSERT_TRUE(engine->SaveMap());
    Deliver(*pResponse, 0);
  }
  // Without a lock the same check goes.
  Check check = SetValue(pBreaker);
  ASSERT_FALSE(check->Check());
  DWORD dwResult = 0;
  EXPECT_TRUE(check->Execute(1, 0, dwResult));
}

TEST_F(VerriegResponseTest, AConditionThatBlocksWhileTheResponseIsAwaitedStopsTheCommand) {
  group->m_byWatchdog = VERRIEG_WATCH_RESPONSE;
  AddCondition(*group->GetAction(1), u"X02.00", u"B is on", 0);
  group->PrepareSnapshots();
  Check command(new CVerriegCheck(VCHECK_COMMAND, pBreaker, 1.0, 1, 0, nullptr, 5, nullptr));
  ASSERT_FALSE(command->Check());
  // The wait for the response's first value pumps the message that switches B on.
  pumped = [this] {
    Deliver(*pB, 1);
    Deliver(*pResponse, 0);
  };
  CVerrieg::SetMessagePump(&Pump);
  const DWORD dwBefore = WrittenLists();
  DWORD dwResult = 0;
  EXPECT_FALSE(command->Execute(1, 0, dwResult));
  EXPECT_EQ(dwResult, 7u);
  EXPECT_EQ(command->GetState(), 21u);
  EXPECT_EQ(WrittenLists(), dwBefore);
  EXPECT_FALSE(command->IsWatchRunning());
  EXPECT_FALSE(CVerriegCheck::IsCommandRunning(pBreaker));
  // Once B is off again the command is written and its response awaited.
  pumped = nullptr;
  Deliver(*pB, 0);
  EXPECT_TRUE(command->Execute(1, 0, dwResult));
  EXPECT_EQ(WrittenLists(), dwBefore + 1);
  EXPECT_TRUE(command->IsWatchRunning());
  Deliver(*pResponse, 1);
  EXPECT_FALSE(command->IsWatchRunning());
}

}  // namespace
