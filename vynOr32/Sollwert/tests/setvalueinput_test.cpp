// The set value input of elements and parameters: which checks end it, and which values are
// written without asking.
#include <gtest/gtest.h>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "vynor/Sollwert/SetValueInput.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/vynFunctions/FktParameter.h"
#include "vynor/vynFunctions/InterlockSwitch.h"

namespace {

// Supplies variables with a range of 0 to 100 that accept set values; tests that need a read-only
// one clear VARPAR_IN_OUT themselves.
class SetValueInputTest : public dynele_test::LinkTest {
 protected:
  CVariableRT& Writable(DWORD dwId, const char16_t* pszName, BYTE byType = QV_TYPE_DINT) {
    CVariableRT& variable = Variable(dwId, pszName, pszName, 0.0, 100.0, byType);
    variable.SetFlag(VARPAR_IN_OUT, TRUE);
    return variable;
  }
};

}  // namespace

TEST_F(SetValueInputTest, AnElementInputEndsAtTheFirstCheckThatFails) {
  CVariableRT& level = Writable(1, u"Level");
  CVariableRT& locked = Writable(2, u"Locked");
  locked.SetLocking(5);  // names a command group that is not loaded
  struct Case {
    const char* name;
    SETVALUE_ELEMENT_INPUT input;
    int nExpected;
  };
  // This input passes all the checks. The cases below start from it, so an expected 0 comes from
  // what the case changes.
  SETVALUE_ELEMENT_INPUT direct;
  direct.pVariable = &level;
  direct.bDirect = TRUE;
  direct.bHasValue = TRUE;
  direct.dValue = 50.0;
  direct.dMax = 100.0;
  // Works on a copy, so no case alters the input of another.
  auto with = [&](auto change) {
    SETVALUE_ELEMENT_INPUT input = direct;
    change(input);
    return input;
  };
  // The value 120 appears twice on purpose: as an absolute value it exceeds the maximum of 100 and
  // is refused, but as a relative step it is accepted, because dValue is then not compared with
  // the limits.
  const Case cases[] = {
      {"direct within the limits", direct, 1},
      {"no variable", with([](auto& i) { i.pVariable = nullptr; }), 0},
      {"locked element", with([](auto& i) { i.nInputLock = 1; }), 0},
      {"password level", with([](auto& i) { i.wPasswordLevel = 3; }), 0},
      {"above the maximum", with([](auto& i) { i.dValue = 120.0; }), 0},
      {"no limits", with([](auto& i) { i.bHasValue = FALSE; }), 0},
      {"relative steps are not limit checked", with([](auto& i) { i.bRelative = TRUE; i.dValue = 120.0; }), 1},
      {"direct value input mode", with([](auto& i) { i.bDirect = FALSE; i.byInputMode = SETVALUE_INPUT_DIRECT_VALUE; }),
       1},
      {"set value program", with([](auto& i) { i.byInputMode = SETVALUE_INPUT_PROGRAM; }), 0},
      {"command group", with([&](auto& i) { i.pVariable = &locked; }), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ElementSetValueInput(nullptr, c.input, 0, 0), c.nExpected);
  }
  // The switch is held by reference and shared beyond this test. At 0 it blocks even the input
  // accepted above, and it is set back to 1 so that later tests can write.
  BYTE& operation = GetInterlockSwitch();
  operation = 0;
  EXPECT_EQ(ElementSetValueInput(nullptr, direct, 0, 0), 0);
  operation = 1;
}

TEST_F(SetValueInputTest, ParametersAreWrittenOnlyDirectAndToAVariableThatTakesSetValues) {
  CVariableRT& level = Writable(1, u"Level");
  CVariableRT& readOnly = Variable(2, u"ReadOnly", u"R");
  readOnly.SetFlag(VARPAR_IN_OUT, FALSE);
  CFktSwNeu parameters(CProjektVariable(plant.get(), &level));
  parameters.SetNumValue(10.0);
  // The direct flag lets the value be written without a dialog, which a test without a parent
  // window could not answer.
  parameters.SetFlags(FKTSW_DIRECT);
  EXPECT_EQ(InputParameterSetValue(nullptr, parameters, 0, 0, 0, nullptr, FALSE), 1);
  // Also direct, so the refusal comes from the cleared VARPAR_IN_OUT and not from a missing flag.
  CFktSwNeu toReadOnly(CProjektVariable(plant.get(), &readOnly));
  toReadOnly.SetFlags(FKTSW_DIRECT);
  EXPECT_EQ(InputParameterSetValue(nullptr, toReadOnly, 0, 0, 0, nullptr, FALSE), 0);
  // Parameters that name no variable are refused in the same way.
  CFktSwNeu none;
  EXPECT_EQ(InputParameterSetValue(nullptr, none, 0, 0, 0, nullptr, FALSE), 0);
}

TEST_F(SetValueInputTest, ARelativeStepIsHeldWithinTheLimits) {
  CVariableRT& level = Writable(1, u"Level");
  // 98 + 5 would be 103 and is held at 100; 3 - 5 would be -2 and is held at 0; 40 + 5 stays
  // within the limits and remains 45.
  EXPECT_EQ(StepSetValue(level, 98.0, 5.0, 0.0, 100.0), 100.0);
  EXPECT_EQ(StepSetValue(level, 3.0, -5.0, 0.0, 100.0), 0.0);
  EXPECT_EQ(StepSetValue(level, 40.0, 5.0, 0.0, 100.0), 45.0);
}

TEST_F(SetValueInputTest, ATextTheTypeCannotTakeWritesNothingWithStatus2) {
  CVariableRT& label = Writable(3, u"Label", QV_TYPE_STRING);
  // Starts from the pending status, so the check below proves that the call itself set the
  // refusal.
  int nStatus = SETVALUE_PENDING;
  // Mode 2's second command carries the text, and an empty one is refused.
  EXPECT_EQ(CheckInterlockingEx(2, &label, 0.0, u"", FALSE, 0, &nStatus), 0);
  EXPECT_EQ(nStatus, SETVALUE_TEXT_REFUSED);
  EXPECT_EQ(CheckInterlockingEx(2, &label, 0.0, u"Batch 7", FALSE, 0, &nStatus), 1);
}

TEST_F(SetValueInputTest, CommandInputWithoutCommandGroupWritesItsDiagnosisRecord) {
  CVariableRT& valve = Writable(4, u"Valve");
  SETVALUE_ELEMENT_INPUT element;
  element.pVariable = &valve;
  element.strElementName = u"Button 3";
  element.strScreenName = u"Overview";
  // The capture has to exist before the call, as it is what the expectations read the record from.
  projekt_test::ErrorLogCapture log;
  OpenCommandInput(nullptr, element, 0, 0);
  // Each expected list holds one entry, so a record written twice would fail as well as a missing
  // one.
  EXPECT_EQ(log.Field(39), std::vector<std::string>{"No command group linked to variable of the screen element!"});
  EXPECT_EQ(log.Field(58), std::vector<std::string>{"Valve"});
  EXPECT_EQ(log.Field(1035), std::vector<std::string>{"Button 3"});
  EXPECT_EQ(log.Field(1038), std::vector<std::string>{"Overview"});
  EXPECT_EQ(log.Field(3), std::vector<std::string>{"SOLLWERT"});
  EXPECT_EQ(log.Field(4), std::vector<std::string>{"542"});
}
