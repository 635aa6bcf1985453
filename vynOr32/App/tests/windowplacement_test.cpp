// Placing pop-up windows on the screen: near a point, by fractions of the screen with the
// children scaled along, and the walk over a window's children.
#include "vynor/App/WindowPlacement.h"

#include <gtest/gtest.h>

#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "platform/afx_wnd.h"
#include "platform/ui.h"

namespace {

class WindowPlacementTest : public testing::Test {
 protected:
  void TearDown() override {
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it) ::DestroyWindow(*it);
  }
  HWND Popup(int x, int y, int cx, int cy) {
    HWND hWnd = ::CreateWindowEx(0, u"STATIC", u"", WS_POPUP, x, y, cx, cy, nullptr, nullptr, nullptr, nullptr);
    m_windows.push_back(hWnd);
    return hWnd;
  }
  HWND Child(HWND hParent, int x, int y, int cx, int cy) {
    return ::CreateWindowEx(0, u"STATIC", u"", WS_CHILD, x, y, cx, cy, hParent, nullptr, nullptr, nullptr);
  }
  static CRect ScreenRect(HWND hWnd) {
    CRect rect;
    ::GetWindowRect(hWnd, &rect);
    return rect;
  }
  // The rectangle in the client coordinates of the window's parent.
  static CRect ParentRect(HWND hWnd) {
    CRect rect = ScreenRect(hWnd);
    ::MapWindowPoints(nullptr, ::GetParent(hWnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }

  projekt_test::Display m_display;  // 800 x 600
  std::vector<HWND> m_windows;
};

TEST_F(WindowPlacementTest, NearAPointTheWindowStaysOnTheScreen) {
  struct Fall {
    POINT point;
    SIZE size;
    POINT topLeft;
  } const faelle[] = {
      {{100, 100}, {200, 100}, {110, 110}},
      {{700, 550}, {200, 100}, {600, 500}},   // shifted back left and up
      {{300, 300}, {900, 100}, {-100, 310}},  // wider than the screen: its right edge on the screen's
  };
  for (const Fall& fall : faelle) {
    HWND hWnd = Popup(0, 0, fall.size.cx, fall.size.cy);
    MoveWindowNearPoint(CWnd::FromHandle(hWnd), fall.point);
    EXPECT_EQ(ScreenRect(hWnd), CRect(fall.topLeft, fall.size));
  }
}

TEST_F(WindowPlacementTest, PlacingByFractionsScalesNestedChildrenInTheirParents) {
  HWND hWnd = Popup(10, 10, 200, 100);
  HWND hChild = Child(hWnd, 20, 10, 100, 50);
  HWND hGrandChild = Child(hChild, 10, 10, 40, 20);
  HWND hSibling = Child(hWnd, 150, 60, 40, 30);
  EXPECT_TRUE(PlaceWindowByFractions(hWnd, 0.0f, 1.0f, 0.5f, 1.0f));
  // 800 x 300 from 200 x 100: x times 4, y times 3.
  EXPECT_EQ(ScreenRect(hWnd), CRect(0, 300, 800, 600));
  EXPECT_EQ(ParentRect(hChild), CRect(80, 30, 480, 180));
  EXPECT_EQ(ParentRect(hGrandChild), CRect(40, 30, 200, 90));
  EXPECT_EQ(ParentRect(hSibling), CRect(600, 180, 760, 270));
  // Products are cut to whole pixels.
  HWND hOdd = Popup(0, 0, 100, 100);
  PlaceWindowByFractions(hOdd, 0.3333f, 0.6667f, 0.1f, 0.45f);
  EXPECT_EQ(ScreenRect(hOdd), CRect(266, 60, 533, 270));
}

TEST_F(WindowPlacementTest, AWindowWithoutWidthOrHeightLeavesItsChildrenAlone) {
  for (const SIZE size : {SIZE{0, 100}, SIZE{100, 0}}) {
    HWND hWnd = Popup(0, 0, size.cx, size.cy);
    HWND hChild = Child(hWnd, 5, 6, 30, 40);
    EXPECT_FALSE(PlaceWindowByFractions(hWnd, 0.0f, 0.5f, 0.0f, 0.5f));
    EXPECT_EQ(ScreenRect(hWnd), CRect(0, 0, 400, 300));
    EXPECT_EQ(ParentRect(hChild), CRect(5, 6, 35, 46));
  }
}

TEST_F(WindowPlacementTest, TheWalkVisitsEachChildBeforeItsOwnChildrenInSiblingOrder) {
  HWND hWnd = Popup(0, 0, 100, 100);
  HWND hFirst = Child(hWnd, 0, 0, 10, 10);
  HWND hFirstChild = Child(hFirst, 0, 0, 5, 5);
  HWND hSecond = Child(hWnd, 20, 0, 10, 10);
  std::vector<HWND> visited;
  // The visitor's answer does not stop the walk.
  const auto visit = [](HWND hChild, LPARAM lParam) -> BOOL {
    reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hChild);
    return FALSE;
  };
  EXPECT_TRUE(ForEachChildWindow(hWnd, visit, reinterpret_cast<LPARAM>(&visited)));
  EXPECT_EQ(visited, (std::vector<HWND>{hFirst, hFirstChild, hSecond}));
  visited.clear();
  EXPECT_FALSE(ForEachChildWindow(hSecond, visit, reinterpret_cast<LPARAM>(&visited)));
  EXPECT_TRUE(visited.empty());
  SetLastError(0);
  EXPECT_FALSE(ForEachChildWindow(hWnd, nullptr, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
