// The line-colouring tests' switch values: a variable of range 0…100 given a value and a status.
#pragma once

#include <gtest/gtest.h>

#include "vynor/Variablen/VariableRT.h"

namespace alc_test {

inline void SetValue(CVariableRT& variable, double dValue, ULONGLONG ullStatus = 0) {
  variable.SetSignalMin(0);
  variable.SetSignalMax(100);
  variable.SetRangeMin(0);
  variable.SetRangeMax(100);
  W value(1);
  value.SetWert(dValue, false, 0);
  value.SetStatus(ullStatus);
  value.SetTimeSek(1000);
  ASSERT_TRUE(variable.SetValueW(&value));
}

}  // namespace alc_test
