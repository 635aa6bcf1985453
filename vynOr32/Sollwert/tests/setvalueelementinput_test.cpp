// The element core's set-value input as the set-value module installs it: which element
// field goes where, and an operated element writing its value.
#include <gtest/gtest.h>

#include "../../Dynele32/tests/DynEleVarTesting.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Sollwert/SetValueElementInput.h"
#include "vynor/Sy_Ma32/RtStatistik.h"

namespace {

// Links one element to the variable Level, with value 40 and limits 10 and 90. These differ from
// each other and from the variable's own range of 0 to 100, so a mixed-up field shows in the
// results.
class SetValueElementInputTest : public dynele_test::LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    pLevel = &Variable(1, u"Level", u"L", 0.0, 100.0);
    pLevel->SetFlag(VARPAR_IN_OUT, TRUE);
    auto* pLink = new CDynEleVar(plant.get(), pLevel);
    pLink->SetValue(40.0);
    pLink->SetMinimum(10.0);
    pLink->SetMaximum(90.0);
    element.GetLinks().Add(pLink);
  }

  // The value lists the runtime has written (statistics type 133).
  DWORD WrittenLists() { return GetApplicationStatistik().GetStatistic(133); }

  CVariableRT* pLevel = nullptr;
  CEleDyn element;
};

}  // namespace

TEST_F(SetValueElementInputTest, TheInputTakesTheElementsFieldsAndItsMainLink) {
  element.m_byCommandMode = 0x07;  // direct value input, relative
  element.m_wFlags = 0x0100;
  element.m_nLockWord = 2;
  element.m_wPasswordLevel = 4;
  const SETVALUE_ELEMENT_INPUT input = SetValueElementInputOf(element);
  EXPECT_EQ(input.pVariable, pLevel);
  EXPECT_EQ(input.byInputMode, SETVALUE_INPUT_DIRECT_VALUE);
  EXPECT_TRUE(input.bRelative);
  EXPECT_TRUE(input.bDirect);
  EXPECT_EQ(input.nInputLock, 2);
  EXPECT_EQ(input.wPasswordLevel, 4);
  EXPECT_TRUE(input.bHasValue);
  EXPECT_EQ(input.dValue, 40.0);
  EXPECT_EQ(input.dMin, 10.0);
  EXPECT_EQ(input.dMax, 90.0);
  EXPECT_TRUE(input.bKeyboardScreen);  // an element may use a keyboard screen unless it says not
  EXPECT_TRUE(input.strKeyboardScreen.IsEmpty());
  EXPECT_TRUE(input.strProgram.IsEmpty());

  // The second round reuses the same element with other settings: now the input mode is a command,
  // percent is on, and relative and direct are off.
  element.m_byCommandMode = 0x02;
  element.m_wFlags = 0x0080;
  element.m_byExtraB = 0;
  element.m_strExtraB = u"NUMKBD";
  element.m_strExtraC = u"Calibrate";
  const SETVALUE_ELEMENT_INPUT command = SetValueElementInputOf(element);
  EXPECT_EQ(command.byInputMode, SETVALUE_INPUT_COMMAND);
  EXPECT_FALSE(command.bRelative);
  EXPECT_FALSE(command.bDirect);
  EXPECT_TRUE(command.bPercent);
  // The permission and the name are separate: the screen's name is handed over even though its use
  // is switched off.
  EXPECT_FALSE(command.bKeyboardScreen);
  EXPECT_EQ(command.strKeyboardScreen, u"NUMKBD");
  EXPECT_EQ(command.strProgram, u"Calibrate");

  // An element without links yields no variable and no value, rather than failing.
  CEleDyn unlinked;
  const SETVALUE_ELEMENT_INPUT none = SetValueElementInputOf(unlinked);
  EXPECT_EQ(none.pVariable, nullptr);
  EXPECT_FALSE(none.bHasValue);
}

TEST_F(SetValueElementInputTest, AnOperatedDirectElementWritesThroughTheInstalledInput) {
  element.m_wFlags = 0x0100;  // direct
  const CPoint point(5, 6);
  // The counter belongs to the whole application, so the test compares with its starting value
  // instead of expecting zero.
  const DWORD dwBefore = WrittenLists();
  EXPECT_FALSE(StartSetValueWrite(nullptr, &element, &point, nullptr));  // nothing installed
  EXPECT_EQ(WrittenLists(), dwBefore);
  CSetValueElementInput::Install();
  EXPECT_TRUE(StartSetValueWrite(nullptr, &element, &point, nullptr));
  EXPECT_EQ(WrittenLists(), dwBefore + 1);
  // Each refusal has a single cause, so the lock is lifted again before the value is raised above
  // the maximum of 90.
  element.m_nLockWord = 1;
  EXPECT_FALSE(StartSetValueWrite(nullptr, &element, &point, nullptr));
  element.m_nLockWord = 0;
  element.GetDynEleVar(0)->SetValue(95.0);  // above the element's maximum
  EXPECT_FALSE(StartSetValueWrite(nullptr, &element, &point, nullptr));
  // The installed input is global and must be removed, or later tests would find it. Putting the
  // value back to 40 leaves the missing input as the only reason for the last refusal.
  CSetValueElementInput::Uninstall();
  element.GetDynEleVar(0)->SetValue(40.0);
  EXPECT_FALSE(StartSetValueWrite(nullptr, &element, &point, nullptr));
  EXPECT_EQ(WrittenLists(), dwBefore + 1);
}
