#include <gtest/gtest.h>

#include <cstring>

#include "vynor/XtWinLib/HSpin.h"

namespace {

HDateTime Date(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return HDateTime{static_cast<SHORT>(y), static_cast<BYTE>(m), static_cast<BYTE>(d), static_cast<BYTE>(h),
                   static_cast<BYTE>(mi), static_cast<BYTE>(s), 0, static_cast<WORD>(ms)};
}

TEST(HSpin, FieldStepsWrapAndCarry) {
  struct Case {
    HDateTime from;
    int field;
    BOOL up, carry;
    HDateTime to;
  } cases[] = {
      {Date(2023, 2, 28), kHSpinDay, TRUE, TRUE, Date(2023, 3, 1)},
      {Date(2023, 2, 28), kHSpinDay, TRUE, FALSE, Date(2023, 2, 1)},
      {Date(2024, 2, 28), kHSpinDay, TRUE, TRUE, Date(2024, 2, 29)},
      {Date(2024, 1, 1), kHSpinDay, FALSE, TRUE, Date(2023, 12, 31)},
      {Date(2024, 1, 1), kHSpinMonth, FALSE, FALSE, Date(2024, 12, 1)},
      {Date(2024, 1, 1), kHSpinMonth, FALSE, TRUE, Date(2023, 12, 1)},
      {Date(2024, 3, 1), kHSpinDay, FALSE, FALSE, Date(2024, 3, 31)},
      {Date(2024, 3, 1), kHSpinDay, FALSE, TRUE, Date(2024, 2, 29)},
      {Date(2024, 12, 31, 23, 59, 59, 999), kHSpinFraction, TRUE, TRUE, Date(2025, 1, 1)},
      {Date(2024, 5, 5, 0, 0), kHSpinMinute, FALSE, FALSE, Date(2024, 5, 5, 0, 59)},
      {Date(2024, 5, 5, 23), kHSpinHour, TRUE, FALSE, Date(2024, 5, 5, 0)},
      {Date(2024, 5, 5), kHSpinYear, FALSE, TRUE, Date(2023, 5, 5)},
  };
  for (const Case& c : cases) {
    HDateTime r = c.from;
    HSpinStepField(&r, c.field, c.up, c.carry);
    EXPECT_EQ(std::memcmp(&r, &c.to, sizeof r), 0)
        << c.field << (c.up ? " up" : " down") << (c.carry ? " carry: " : ": ") << r.year << "-" << int(r.month)
        << "-" << int(r.day) << " " << int(r.hour) << ":" << int(r.minute);
  }
}

TEST(HSpin, ClampAndMonthLengths) {
  double v = 10.3;
  const double low = 0, high = 10;
  EXPECT_EQ(HSpinClamp(&v, &low, &high), 1);
  EXPECT_EQ(v, 10.0);
  v = -1;
  EXPECT_EQ(HSpinClamp(&v, &low, nullptr), -1);
  EXPECT_EQ(v, 0.0);
  v = 99;
  EXPECT_EQ(HSpinClamp(&v, nullptr, nullptr), 0);
  EXPECT_EQ(HSpinDaysInMonth(2, 1900), 28);
  EXPECT_EQ(HSpinDaysInMonth(2, 2000), 29);
  EXPECT_EQ(HSpinDaysInMonth(4, 2023), 30);
}

}  // namespace
