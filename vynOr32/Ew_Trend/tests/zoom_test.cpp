// Zooming by a rubber band, zooming in and out, undoing zoom steps and paging, over a plot of
// columns 70..570 and rows 50..430.
#include <gtest/gtest.h>

#include <cmath>

#include "TrendTesting.h"
#include "vynor/Ew_Trend/EW_DiagramWnd.h"

namespace {

using trend_test::AddCurve;
using trend_test::TrendPlant;

constexpr double kTen = 1782892800;  // 2026-07-01 10:00 CEST

class DiagramZoom : public ::testing::Test {
 protected:
  DiagramZoom() : diagram(plant.projekt(), u"K"), wnd(plant.projekt()) {
    Range(*diagram.GetZeitAchse()->GetScala(0), kTen, kTen + 3600);
    pKurve = AddCurve(diagram, 1, u"V1");
    CYAchse& axis = *pKurve->GetYAchse();
    axis.m_nMainDiv = 10;
    Range(*axis.GetScala(0), 0, 100);
    wnd.LayoutDiagram(&diagram, RECT{0, 0, 640, 480});
  }
  static void Range(CAchsenScala& scala, double dBottom, double dTop) {
    scala.m_dScaleBotton = dBottom;
    scala.m_dScaleTop = dTop;
  }
  // The row of a value of 0..100.
  static LONG Row(double dValue) { return static_cast<LONG>(std::lround(430 - 3.8 * dValue)); }
  const CAchsenScala& Time() { return *diagram.GetZeitAchse()->GetScala(0); }
  const CAchsenScala& Values() { return *pKurve->GetYAchse()->GetScala(0); }

  TrendPlant plant;
  CDiagram diagram;
  CEW_DiagramWnd wnd;
  CKurve* pKurve = nullptr;
};

TEST_F(DiagramZoom, ARubberBandNarrowsTimeAndValuesAndOneStepBackRestoresThem) {
  ASSERT_TRUE(wnd.ZoomToRect(RECT{195, Row(71), 445, Row(23)}));
  EXPECT_EQ(Time().m_dScaleBotton, kTen + 900);
  EXPECT_EQ(Time().m_dScaleTop, kTen + 2700);
  EXPECT_DOUBLE_EQ(Values().m_dScaleBotton, 20.0);
  EXPECT_DOUBLE_EQ(Values().m_dScaleTop, 80.0);
  EXPECT_EQ(wnd.ZoomBack(), 0);
  EXPECT_EQ(Time().m_dScaleBotton, kTen);
  EXPECT_EQ(Values().m_dScaleTop, 100.0);
  // A band exactly on 20 and 70: an exact multiple at the bottom moves one step further down.
  wnd.ZoomToRect(RECT{195, Row(70), 445, Row(20)});
  EXPECT_DOUBLE_EQ(Values().m_dScaleBotton, 10.0);
  EXPECT_DOUBLE_EQ(Values().m_dScaleTop, 70.0);
  // A band in the margins changes nothing.
  EXPECT_FALSE(wnd.ZoomToRect(RECT{0, 0, 60, 40}));
}

TEST_F(DiagramZoom, ALogarithmicValueAxisZoomsByWholeDecades) {
  CYAchse& axis = *pKurve->GetYAchse();
  axis.m_bIsLog = TRUE;
  axis.m_dLogBotton = 1;
  axis.m_dLogTop = 1000;
  axis.m_nLogMainDiv = 3;
  const auto row = [](double v) { return static_cast<LONG>(std::lround(430 - 380 * std::log10(v) / 3)); };
  wnd.ZoomToRect(RECT{195, row(50), 445, row(5)});
  EXPECT_EQ(axis.m_dLogTop, 10.0);
  EXPECT_DOUBLE_EQ(axis.m_dLogBotton, 0.1);
  EXPECT_EQ(axis.m_nLogMainDiv, 2);
  // Within one decade the top becomes ten times the bottom.
  axis.m_dLogBotton = 1;
  axis.m_dLogTop = 1000;
  wnd.ZoomToRect(RECT{195, row(8), 445, row(2)});
  EXPECT_EQ(Values().m_dScaleBotton, 1.0);
  EXPECT_EQ(Values().m_dScaleTop, 10.0);
}

TEST_F(DiagramZoom, ZoomInKeepsTheNewestHalfAndZoomOutDoublesTowardsEarlierTimes) {
  EXPECT_TRUE(wnd.ZoomIn());
  EXPECT_EQ(Time().m_dScaleBotton, kTen + 1800);
  Range(*diagram.GetZeitAchse()->GetScala(0), kTen, kTen + 3600);
  EXPECT_TRUE(wnd.ZoomOut());
  EXPECT_EQ(Time().m_dScaleBotton, kTen - 3600);
  EXPECT_EQ(Time().m_dScaleTop, kTen + 3600);
  Range(*diagram.GetZeitAchse()->GetScala(0), kTen, kTen + 0.015);
  EXPECT_FALSE(wnd.ZoomIn());
  Range(*diagram.GetZeitAchse()->GetScala(0), 100, 3700);
  EXPECT_FALSE(wnd.ZoomOut());
  EXPECT_EQ(Time().m_dScaleBotton, 100.0);
}

TEST_F(DiagramZoom, PagingMovesEveryWindowAndForwardStopsAtThePresent) {
  EXPECT_EQ(wnd.PageBack(), 1);
  EXPECT_EQ(Time().m_dScaleBotton, kTen - 3600);
  EXPECT_EQ(wnd.QuarterPageForward(), 1);
  EXPECT_EQ(Time().m_dScaleBotton, kTen - 2700);
  const double now = static_cast<double>(CTime::GetCurrentTime().GetTime());
  Range(*diagram.GetZeitAchse()->GetScala(0), now - 3000, now - 600);
  EXPECT_EQ(wnd.PageForward(), -3);
  EXPECT_EQ(Time().m_dScaleTop, now + 1800);
}

// The operator drags a rubber band over the middle half of the plot in zoom mode, on a window
// of the headless display: the time axis narrows to it and zoom mode ends.
TEST_F(DiagramZoom, DraggingInZoomModeZoomsToTheRubberBand) {
  const projekt_test::Display display;
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"trend", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr));
  ASSERT_TRUE(wnd.Create(CRect(0, 0, 640, 480), &frame, 10012, 0));
  wnd.EnableWindow(TRUE);
  wnd.ShowWindow(SW_SHOW);
  ASSERT_EQ(wnd.LayoutDiagram(&diagram), 1);
  wnd.SetZoomMode(TRUE);
  const auto pump = [] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  };
  const auto at = [&](int x, int y) {
    POINT point{x, y};
    wnd.ClientToScreen(&point);
    return point;
  };
  vyn::InjectPointer(at(195, 100), MOUSEEVENTF_MOVE);
  vyn::InjectPointer(at(195, 100), MOUSEEVENTF_LEFTDOWN);
  pump();
  vyn::InjectPointer(at(300, 200), MOUSEEVENTF_MOVE);
  vyn::InjectPointer(at(445, 300), MOUSEEVENTF_MOVE);
  pump();
  vyn::InjectPointer(at(445, 300), MOUSEEVENTF_LEFTUP);
  pump();
  EXPECT_FALSE(wnd.IsZoomMode());
  EXPECT_EQ(Time().m_dScaleBotton, kTen + 900);
  EXPECT_EQ(Time().m_dScaleTop, kTen + 2700);
  EXPECT_EQ(wnd.ZoomBack(), 0);
  EXPECT_EQ(Time().m_dScaleBotton, kTen);
  wnd.DestroyWindow();
  frame.DestroyWindow();
}

}  // namespace
