// The spin control's stepping rules: numbers by a step width within limits, and date and time
// fields by one with or without carrying into the next field. The control itself is built on
// the edit control.
#pragma once

#include "platform/types.h"
#include "vynor/XtWinLib/HDate.h"

// Notifications of the spin control.
constexpr int HSN_RAISEDTOMIN = 1539;
constexpr int HSN_LOWEREDTOMAX = 1540;
constexpr int HSN_BEFOREUP = 1541;
constexpr int HSN_BEFOREDOWN = 1542;

// The fields of a date and time, in stepping order.
enum HSpinField {
  kHSpinFraction = 0,
  kHSpinSecond = 1,
  kHSpinMinute = 2,
  kHSpinHour = 3,
  kHSpinDay = 4,
  kHSpinMonth = 5,
  kHSpinYear = 6,
  kHSpinAmPm = 7
};

// -1 and value = minimum when below it, +1 and value = maximum when above it, else 0.
int HSpinClamp(double* value, const double* minimum, const double* maximum);
int HSpinDaysInMonth(int month, int year);
// Steps one field by one; with carry a field that wraps steps the next one in the same direction.
void HSpinStepField(HDateTime* record, int field, BOOL up, BOOL carry);
