// The set value modes: which commands they send with which values, and the QOC rule.
#include <gtest/gtest.h>

#include "qvtools/WP_WS.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

double ValueOf(const WP& value) { return value.COleVariantToDouble(); }

}  // namespace

TEST(SetValueModes, EachModeSendsItsCommandsWithTheValueOrItsConstant) {
  struct Case {
    WORD wMode;
    DWORD dwFirst;
    double dFirst;
    DWORD dwSecond;  // 0: none
    double dSecond;
  };
  // Modes 0 and 3 send only 0x20, with the constant 0 or 1. Modes 2 and 5 send the same 0x20 first
  // and then carry the 42 in a second command, 0x01 or 0x10.
  const Case cases[] = {
      {0, 0x20, 0, 0, 0},  {1, 0x01, 42, 0, 0},    {2, 0x20, 0, 0x01, 42}, {3, 0x20, 1, 0, 0},
      {4, 0x10, 42, 0, 0}, {5, 0x20, 1, 0x10, 42}, {6, 0x40, 1, 0, 0},     {7, 0x40, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wMode);
    WP first;
    first.SetDataType(QV_TYPE_LREAL);
    EXPECT_TRUE(PrepareFirstCommand(first, c.wMode, 42.0, 0));
    EXPECT_EQ(first.GetSetCommand(), c.dwFirst);
    EXPECT_EQ(ValueOf(first), c.dFirst);
    WP second;
    second.SetDataType(QV_TYPE_LREAL);
    // A dwSecond of 0 expects the return value FALSE, and the loop then goes on without looking at
    // the command or value of second.
    EXPECT_EQ(PrepareSecondCommand(second, c.wMode, 42.0), c.dwSecond != 0);
    if (c.dwSecond == 0) continue;
    EXPECT_EQ(second.GetSetCommand(), c.dwSecond);
    EXPECT_EQ(ValueOf(second), c.dSecond);
  }
}

TEST(SetValueModes, TheQocSelectsOnlyAPlainWrite) {
  WP plain;
  // QOC 0x85 comes out in two places: 0x05 stays in the QOC without its top bit, and the command
  // 0x01 gains 0x800.
  PrepareFirstCommand(plain, 1, 1.0, 0x85);
  EXPECT_EQ(plain.GetSetCommand(), 0x801u);
  EXPECT_EQ(plain.GetQOC(), 0x05);
  WP substitute;
  // Mode 4 writes with 0x10, so the same 0x85 leaves both the command and the default QOC
  // untouched.
  PrepareFirstCommand(substitute, 4, 1.0, 0x85);
  EXPECT_EQ(substitute.GetSetCommand(), 0x10u);
  EXPECT_EQ(substitute.GetQOC(), QV_QOC_DEFAULT);
}

TEST(SetValueModes, ASecondCommandThatCarriesTheTextNeedsOne) {
  WP text;
  text.SetDataType(QV_TYPE_STRING);
  EXPECT_TRUE(PrepareFirstCommandText(text, 5, u""));  // the constant 1
  EXPECT_EQ(text.GetSetCommand(), 0x20u);
  WP second;
  second.SetDataType(QV_TYPE_STRING);
  // Mode 5 puts the text into its second command, so an empty text is refused here although the
  // first command accepted it.
  EXPECT_FALSE(PrepareSecondCommandText(second, 5, u""));
  EXPECT_TRUE(PrepareSecondCommandText(second, 5, u"on"));
  EXPECT_EQ(second.GetSetCommand(), 0x10u);
  EXPECT_FALSE(PrepareSecondCommandText(second, 1, u"on"));  // mode 1 has no second command
}

TEST(SetValueAcknowledge, TheDeliveredValueTellsPositiveOrNegative) {
  // Without the acknowledgement bit the status stays pending; bit 41 tells success.
  struct Case {
    ULONGLONG ullStatus;
    int nExpected;
  };
  const Case cases[] = {{0, SETVALUE_PENDING}, {1ull << 40, SETVALUE_ACK_NEGATIVE},
                        {(1ull << 40) | (1ull << 41), SETVALUE_ACK_POSITIVE}};
  for (const Case& c : cases) {
    CVariableRT variable(nullptr, 1, nullptr, 0, 0);
    W value(QV_TYPE_INT, 5.0);
    value.SetStatus(c.ullStatus);
    variable.SetValueW(&value);
    int nStatus = SETVALUE_PENDING;
    // The call returns TRUE even for the pending case; the outcome is read from the int behind the
    // pointer, not from the return value.
    EXPECT_TRUE(OnWriteAcknowledge(&nStatus, &variable));
    EXPECT_EQ(nStatus, c.nExpected) << c.ullStatus;
  }
}
