// Trigger mode: a curve finds the first change of its value inside a window, and the time
// axis shifts its windows so that the triggers line up.
#include <gtest/gtest.h>

#include "TrendTesting.h"

namespace {

using trend_test::AddCurve;
using trend_test::Block;
using trend_test::TrendPlant;

TEST(TrendTrigger, TheFirstChangeInsideTheWindowGivesTheOffsetFromItsStart) {
  TrendPlant plant;
  CDiagram diagram(plant.projekt(), u"T");
  CKurve& kurve = *AddCurve(diagram, 1, u"V1");
  CZeitAchse& axis = *diagram.GetZeitAchse();
  LONG nOffset = -1;
  EXPECT_EQ(kurve.FindeTrigger(axis, 0, &nOffset), 0) << "no data";
  EXPECT_EQ(nOffset, -1);
  Block(kurve, plant.projekt(), 1, {{100, 5}, {110, 5}, {120, 7}, {130, 7}, {140, 3}});
  struct Fall {
    double dBottom, dTop;
    LONG nOffset;
  };
  // A change before the window becomes the reference for the next one; none in the window
  // leaves the offset as it was.
  const Fall faelle[] = {{115, 200, 5}, {120, 200, 0}, {125, 200, 15}, {150, 300, 99}, {90, 119, 99}};
  for (const Fall& fall : faelle) {
    axis.GetScala(0)->m_dScaleBotton = fall.dBottom;
    axis.GetScala(0)->m_dScaleTop = fall.dTop;
    nOffset = 99;
    EXPECT_EQ(kurve.FindeTrigger(axis, 0, &nOffset), 1) << fall.dBottom;
    EXPECT_EQ(nOffset, fall.nOffset) << fall.dBottom;
  }
  EXPECT_EQ(kurve.FindeTrigger(axis, 3, &nOffset), 0) << "no such scale";
}

TEST(TrendTrigger, TheWindowsShiftSoThatTheirTriggersLineUpAndScaleZeroSpansTheLongest) {
  TrendPlant plant;
  CDiagram diagram(plant.projekt(), u"T");
  CZeitAchse& axis = *diagram.GetZeitAchse();
  axis.AddZeitFilter();
  axis.SyncScales();
  ASSERT_EQ(axis.GetScalaCount(), 2);
  CAchsenScala& s0 = *axis.GetScala(0);
  CAchsenScala& s1 = *axis.GetScala(1);
  s0.m_dScaleBotton = 1000;
  s0.m_dScaleTop = 1600;
  s1.m_dScaleBotton = 5000;
  s1.m_dScaleTop = 5900;
  // No trigger curve: the offsets found before stay and are lined up.
  s0.m_nTriggerOffset = 10;
  s1.m_nTriggerOffset = 30;
  axis.TriggerRange();
  EXPECT_EQ(s0.m_nTriggerOffset, 20);
  EXPECT_EQ(s1.m_nTriggerOffset, 0);
  EXPECT_EQ(s0.m_dScaleBotton, 980);
  EXPECT_EQ(s1.m_dScaleBotton, 5000);
  EXPECT_EQ(s0.m_dScaleTop, 980 + 900);
  // With a single filter nothing is shifted.
  CDiagram single(plant.projekt(), u"S");
  CAchsenScala& only = *single.GetZeitAchse()->GetScala(0);
  only.m_dScaleBotton = 100;
  only.m_dScaleTop = 200;
  only.m_nTriggerOffset = 7;
  single.GetZeitAchse()->TriggerRange();
  EXPECT_EQ(only.m_nTriggerOffset, 7);
  EXPECT_EQ(only.m_dScaleBotton, 100);
  EXPECT_EQ(only.m_dScaleTop, 200);
}

}  // namespace
