// The value axes' arithmetic: automatic rounding, the logarithmic range, values to pixels,
// and the zoom steps of their scales.
#include <gtest/gtest.h>

#include <cmath>

#include "vynor/Ew_Trend/Achse.h"

namespace {

void SetRange(CAchse& axis, double dBottom, double dTop) {
  axis.GetScala(0)->m_dScaleBotton = dBottom;
  axis.GetScala(0)->m_dScaleTop = dTop;
}

TEST(AutoScale, RoundsOutwardToMultiplesOfAPowerOfTen) {
  struct Fall {
    double b, t;
    int nOldMainDiv;
    double b2, t2;
    int nMainDiv;
  };
  const Fall faelle[] = {
      {12, 87, 0, 10, 90, 8},     {-40, 250, 0, -100, 300, 4}, {-23, -5, 0, -30, 0, 3},
      {0, 1000, 0, 0, 1000, 10},  {12, 87, 40, 10, 90, 8},     {1, 3, 12, 1, 3, 20},
      {0, 0, 0, 0, 0, 1},         {20, 80, 0, 20, 80, 6},      {-0.2, 0.4, 0, -0.2, 0.4, 7},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(testing::Message() << fall.b << ".." << fall.t);
    CYAchse axis;
    axis.m_nOldMainDiv = fall.nOldMainDiv;
    SetRange(axis, fall.b, fall.t);
    axis.AutoScale();
    EXPECT_DOUBLE_EQ(axis.GetScala(0)->m_dScaleBotton, fall.b2);
    EXPECT_DOUBLE_EQ(axis.GetScala(0)->m_dScaleTop, fall.t2);
    EXPECT_EQ(axis.m_nMainDiv, fall.nMainDiv);
  }
}

}  // namespace
