// The command-group fixture of the process flow and command-input screen tests: a running
// project with "Breaker" and its command group, whose reservations the driver acknowledges.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "../../Verrieg/tests/VerriegTesting.h"
#include "qvtools/DSelect_1_N.h"
#include "qvtools/W.h"
#include "vynor/Energy/PowerFilter.h"
#include "vynor/Sy_Ma32/RtStatistik.h"
#include "vynor/Verrieg/BefPara.h"
#include "vynor/Verrieg/VarSelection.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegCheck.h"

namespace power_test {

using verrieg_test::ApplicationKind;

class PowerFlowTest : public dynele_test::LinkTest {
 protected:
  ApplicationKind kind{2};
  CVariableRT* pBreaker = nullptr;
  CVariableRT* pA = nullptr;
  std::unique_ptr<CVerrieg> group;
  CBefPara* pOn = nullptr;
  CBefPara* pSetValue = nullptr;

  // The driver's answers to reservations: acknowledged unless refused.
  static inline bool bRefuse = false;
  static inline int nSelects = 0;
  static CObject* Exchange(CVariableRT&, CDSelect_1_N& select) {
    ++nSelects;
    auto* pAnswer = new CDSelect_1_N(&select);
    if (!bRefuse) {
      pAnswer->SetSelectState(VARSEL_DONE);
      pAnswer->SetSelectNr(1);
    }
    return pAnswer;
  }

  // "Breaker" (writable, 0..100) carries a command group with the double command "on"
  // (button 10001, single step) and a set value (button 10002); "A" is the group's
  // interlocking variable.
  void SetUp() override {
    LinkTest::SetUp();
    bRefuse = false;
    nSelects = 0;
    CVarSelection::SetExchange(&Exchange);
    pBreaker = &Variable(10, u"Breaker", u"B", 0.0, 100.0);
    pBreaker->SetFlag(VARPAR_IN_OUT, TRUE);
    pA = &Variable(11, u"A", u"A");
    group = std::make_unique<CVerrieg>(plant.get(), FALSE);
    group->SetName(u"Breaker group");
    group->AddVariable()->m_link = CProjektVariable(plant.get(), pA);
    pOn = AddAction(BEF_DOUBLE, BEF_DIR_ON);
    pSetValue = AddAction(BEF_SETPOINT, BEF_DIR_NONE);
    group->PrepareSnapshots();
    pBreaker->SetLocking(1);
    pBreaker->SetInterlock(group.get());
  }
  void TearDown() override {
    CVerriegCheck::TimerTick();
    CVarSelection::TimerTick();
    EXPECT_EQ(CVerriegCheck::GetPendingDeleteCount(), 0u);
    pBreaker->SetInterlock(nullptr);
    group.reset();
    CVarSelection::ClearList();
    CVarSelection::SetExchange(nullptr);
    LinkTest::TearDown();
  }

  CBefPara* AddAction(BYTE byType, BYTE byDirection) {
    CBefPara* pAction = group->AddAction();
    pAction->m_variable = CProjektVariable(plant.get(), pBreaker);
    pAction->m_byType = byType;
    pAction->m_byDirection = byDirection;
    pAction->m_bTwoLevel = 0;
    pAction->m_dwTimeout = 0;
    pAction->m_wButtonId = static_cast<WORD>(10000 + group->GetActionCount());
    return pAction;
  }
  // The condition "A is on" (X01.00 of A), unlockable or not, on the action.
  void Interlock(CBefPara& action, BYTE bUnlock) {
    CVerBed* pCondition = action.AddCondition();
    pCondition->SetFormula(u"X01.00");
    pCondition->m_nNumber = action.GetConditionCount() - 1;
    pCondition->m_strText = u"A is on";
    pCondition->m_bUnlock = bUnlock;
    group->PrepareSnapshots();
    group->GetSnapshots().ElementAt(0).m_pVar = pA;
    W value(QV_TYPE_INT, 1.0);
    pA->SetValueW(&value);
    group->OnValues(pA);
  }
  CPowerFilter Filter(DWORD dwType = POWERFILTER_NO_COMMAND, ULONGLONG ullValue = 0) {
    return CPowerFilter(plant.get(), CProjektVariable(plant.get(), pBreaker), POWERMDI_MODE_CHOOSE,
                        CProjektVariable(plant.get()), dwType, ullValue);
  }
  static DWORD Written() { return GetApplicationStatistik().GetStatistic(133); }
};

}  // namespace power_test
