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

namespace {

TEST_F(DiagramZoom, APressTakesAnAxisWithinTwoPixelsOfItsRowOrColumn) {
  CZeitAchse& time = *diagram.GetZeitAchse();
  CYAchse& values = *pKurve->GetYAchse();
  pKurve->m_bHasYAxis = TRUE;
  struct Fall {
    INT nFirstOrd;
    LONG nAt;
    BOOL bHit;
  };
  const Fall rows[] = {{0, 427, FALSE}, {0, 428, TRUE}, {0, 432, TRUE}, {0, 433, FALSE},
                       {50, 237, FALSE}, {50, 238, TRUE}, {50, 242, TRUE}, {50, 243, FALSE}};
  for (const Fall& fall : rows) {
    time.m_nFirstOrd = fall.nFirstOrd;
    EXPECT_EQ(wnd.HitsTimeAxis(POINT{300, fall.nAt}), fall.bHit) << fall.nFirstOrd << " " << fall.nAt;
  }
  const Fall columns[] = {{25, 192, FALSE}, {25, 193, TRUE}, {25, 197, TRUE}, {25, 198, FALSE}};
  for (const Fall& fall : columns) {
    values.m_nFirstOrd = fall.nFirstOrd;
    EXPECT_EQ(wnd.HitsValueAxis(*pKurve, POINT{fall.nAt, 300}), fall.bHit) << fall.nAt;
  }
  // Only a shown curve with its axis switched on has an axis to take.
  pKurve->m_bHasYAxis = FALSE;
  EXPECT_FALSE(wnd.HitsValueAxis(*pKurve, POINT{195, 300}));
  pKurve->m_bHasYAxis = TRUE;
  pKurve->m_bIsShow = FALSE;
  EXPECT_FALSE(wnd.HitsValueAxis(*pKurve, POINT{195, 300}));
}

// The operator drags the time axis and a value axis with the left button on a window of the
// headless display: each axis follows the pointer and lets go on the release.
TEST_F(DiagramZoom, DraggingAnAxisMovesItsPositionInThePlot) {
  const projekt_test::Display display;
  CWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"trend", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr));
  ASSERT_TRUE(wnd.Create(CRect(0, 0, 640, 480), &frame, 10012, 0));
  wnd.EnableWindow(TRUE);
  wnd.ShowWindow(SW_SHOW);
  pKurve->m_bHasYAxis = TRUE;
  pKurve->GetYAchse()->m_nFirstOrd = 25;
  ASSERT_EQ(wnd.LayoutDiagram(&diagram), 1);
  const auto pump = [] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
  };
  const auto drag = [&](POINT from, std::initializer_list<POINT> path) {
    const auto at = [&](POINT point) {
      wnd.ClientToScreen(&point);
      return point;
    };
    vyn::InjectPointer(at(from), MOUSEEVENTF_MOVE);
    vyn::InjectPointer(at(from), MOUSEEVENTF_LEFTDOWN);
    pump();
    for (POINT point : path) {
      vyn::InjectPointer(at(point), MOUSEEVENTF_MOVE);
      pump();
    }
    vyn::InjectPointer(at(*(path.end() - 1)), MOUSEEVENTF_LEFTUP);
    pump();
  };
  CZeitAchse& time = *diagram.GetZeitAchse();
  drag(POINT{300, 430}, {POINT{300, 300}, POINT{300, 240}});
  EXPECT_EQ(time.m_nFirstOrd, 50);
  EXPECT_FALSE(wnd.IsDraggingTimeAxis());
  drag(POINT{300, 240}, {POINT{300, 50}});
  EXPECT_EQ(time.m_nFirstOrd, 100);
  drag(POINT{195, 300}, {POINT{250, 300}, POINT{320, 300}});
  EXPECT_EQ(pKurve->GetYAchse()->m_nFirstOrd, 50);
  EXPECT_EQ(wnd.GetDraggedCurve(), nullptr);
  EXPECT_EQ(time.m_nFirstOrd, 100);
  // A press away from every axis moves none.
  drag(POINT{400, 150}, {POINT{450, 200}});
  EXPECT_EQ(pKurve->GetYAchse()->m_nFirstOrd, 50);
  EXPECT_EQ(time.m_nFirstOrd, 100);
  wnd.DestroyWindow();
  frame.DestroyWindow();
}

}  // namespace
