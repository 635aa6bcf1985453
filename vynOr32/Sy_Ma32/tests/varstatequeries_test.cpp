// The state queries about a variable's reaction matrix: the status flags of a state key and the
// alarm classes of its alarm states.
#include <gtest/gtest.h>

#include "../../ReaMa/tests/TestMatrix.h"
#include "vynor/ReaMa/ReaMa.h"
#include "vynor/Sy_Ma32/VarStateQueries.h"

using reama_test::MatrixTest;

TEST_F(MatrixTest, AStateKeyAnswersItsStatusWordAndOnlyAStateCountsAsFound) {
  reama_test::TestMatrix* pMatrix = verw.Add(3, 2);
  pMatrix->State(1).SetStatus(0x41);
  CVariableRT& variable = Variable(1, 3);
  struct Fall {
    DWORD dwKey;
    BOOL bFound;
    DWORD dwStatus;
  } const cases[] = {
      {1, TRUE, 0x41}, {2, FALSE, 0x400}, {0x10000, FALSE, 0x400}, {0xFFFFFFFF, FALSE, 0x400},
  };
  for (const Fall& c : cases) {
    DWORD dwStatus = 0;
    EXPECT_EQ(GetVarStateFlags(&variable, c.dwKey, dwStatus), c.bFound) << c.dwKey;
    EXPECT_EQ(dwStatus, c.dwStatus) << c.dwKey;
  }
  // A variable without holder or matrix names no state and has no classes.
  DWORD dwStatus = 0;
  EXPECT_FALSE(GetVarStateFlags(nullptr, 0, dwStatus));
  EXPECT_EQ(dwStatus, 0x400u);
  WORD classes[2] = {7, 7};
  EXPECT_EQ(GetVarAlarmClasses(nullptr, 2, classes), 0);
  EXPECT_EQ(classes[0], 0);
}

TEST_F(MatrixTest, TheAlarmClassesOfTheVariablesMatrixComeSortedWithAnEndMark) {
  reama_test::TestMatrix* pMatrix = verw.Add(4, 2);
  pMatrix->State(0).SetStatus(ZUSTAND_ALARM);
  pMatrix->State(0).SetClassIndex(5);
  pMatrix->State(1).SetStatus(ZUSTAND_ALARM);
  pMatrix->State(1).SetClassIndex(2);
  CVariableRT& variable = Variable(2, 4);
  WORD classes[3] = {};
  EXPECT_EQ(GetVarAlarmClasses(&variable, 3, classes), 2);
  EXPECT_EQ(classes[0], 2);
  EXPECT_EQ(classes[1], 5);
  EXPECT_EQ(classes[2], 0);
}
