// The monitor: which rectangles lie on it, its area and the work area a shell sets.
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

// A 640 x 480 screen with the whole screen as work area, put back afterwards.
class MonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_oldSize = vyn::DisplayScreenSize();
    vyn::SetDisplayScreenSize(640, 480);
  }
  void TearDown() override {
    // A null rectangle drops a work area that a test has set, so it does not carry over into the
    // next test.
    SystemParametersInfo(SPI_SETWORKAREA, 0, nullptr, 0);
    vyn::SetDisplayScreenSize(m_oldSize.cx, m_oldSize.cy);
  }
  // GetMonitorInfo refuses a structure whose cbSize is wrong, so it is filled in first. The check
  // is a non-fatal one because the fatal kind can only be used in functions returning void.
  static MONITORINFO Info(HMONITOR monitor) {
    MONITORINFO mi{};
    mi.cbSize = sizeof mi;
    EXPECT_TRUE(GetMonitorInfo(monitor, &mi));
    return mi;
  }

 private:
  SIZE m_oldSize{};
};

// Compares positions as well as sizes, so two empty rectangles at different places are not equal.
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(MonitorTest, RectanglesOnAndOffTheScreen) {
  const HMONITOR monitor = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
  ASSERT_NE(monitor, nullptr);
  // Right and bottom edges lie outside a rectangle: {-100, 0, 0, 100} ends just before column 0
  // and is off, while {-50, -50, 1, 1} covers pixel (0, 0) and is on. An empty rectangle counts as
  // the point where it lies.
  struct Case {
    RECT rect;
    bool on;
  } cases[] = {{{10, 10, 100, 100}, true},    {{-50, -50, 1, 1}, true},    {{630, 470, 700, 500}, true},
               {{640, 0, 700, 100}, false},   {{-100, 0, 0, 100}, false},  {{0, 480, 10, 490}, false},
               {{20, 20, 20, 20}, true},      {{-5, -5, -5, -5}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom);
    // The same rectangle is asked twice: only the flag decides whether a miss gives null or the
    // nearest monitor.
    EXPECT_EQ(MonitorFromRect(&c.rect, MONITOR_DEFAULTTONULL), c.on ? monitor : nullptr);
    EXPECT_EQ(MonitorFromRect(&c.rect, MONITOR_DEFAULTTONEAREST), monitor);
  }
  // Columns run from 0 to 639, so 640 is the first one off the screen.
  EXPECT_EQ(MonitorFromPoint({639, 479}, MONITOR_DEFAULTTONULL), monitor);
  EXPECT_EQ(MonitorFromPoint({640, 479}, MONITOR_DEFAULTTONULL), nullptr);
  // A null rectangle gives null even when the nearest monitor is asked for.
  EXPECT_EQ(MonitorFromRect(nullptr, MONITOR_DEFAULTTONEAREST), nullptr);
}

TEST_F(MonitorTest, AreaAndWorkArea) {
  const HMONITOR monitor = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTONEAREST);
  MONITORINFO mi = Info(monitor);
  EXPECT_TRUE(mi.rcMonitor == (RECT{0, 0, 640, 480}));
  EXPECT_TRUE(mi.rcWork == (RECT{0, 0, 640, 480}));
  EXPECT_EQ(mi.dwFlags, MONITORINFOF_PRIMARY);

  RECT work{0, 0, 640, 440};  // a task bar of 40 pixels at the bottom
  ASSERT_TRUE(SystemParametersInfo(SPI_SETWORKAREA, 0, &work, 0));
  RECT got{};
  ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &got, 0));
  EXPECT_TRUE(got == work);
  // Setting the work area changes rcWork alone; rcMonitor stays the whole screen.
  mi = Info(monitor);
  EXPECT_TRUE(mi.rcWork == work);
  EXPECT_TRUE(mi.rcMonitor == (RECT{0, 0, 640, 480}));

  // This goes back to the default work area. It has to come before the resize below, which checks
  // that the default is not a fixed rectangle.
  ASSERT_TRUE(SystemParametersInfo(SPI_SETWORKAREA, 0, nullptr, 0));
  EXPECT_TRUE(Info(monitor).rcWork == (RECT{0, 0, 640, 480}));
  vyn::SetDisplayScreenSize(320, 240);  // the default work area follows the screen
  EXPECT_TRUE(Info(monitor).rcWork == (RECT{0, 0, 320, 240}));
}

TEST_F(MonitorTest, BadArguments) {
  const HMONITOR monitor = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTONEAREST);
  MONITORINFO mi{};
  // Everything but the size is valid here, so the size alone causes the refusal.
  mi.cbSize = sizeof mi - 4;
  EXPECT_FALSE(GetMonitorInfo(monitor, &mi));
  mi.cbSize = sizeof mi;
  EXPECT_FALSE(GetMonitorInfo(nullptr, &mi));
  EXPECT_FALSE(GetMonitorInfo(reinterpret_cast<HMONITOR>(static_cast<UINT_PTR>(0x123456)), &mi));
  EXPECT_FALSE(SystemParametersInfo(SPI_GETWORKAREA, 0, nullptr, 0));
  // An unknown action fails even with a usable buffer. The error code is read straight after this
  // call, before another one can replace it.
  EXPECT_FALSE(SystemParametersInfo(12345, 0, &mi.rcWork, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(MonitorTest, WindowsOnTheMonitor) {
  HWND on = CreateWindowEx(0, u"STATIC", u"", WS_POPUP, 100, 100, 50, 50, nullptr, nullptr, nullptr, nullptr);
  // Its left edge at 700 is beyond the 640 columns. Neither window is created visible, and the one
  // on the screen is still found there.
  HWND off = CreateWindowEx(0, u"STATIC", u"", WS_POPUP, 700, 100, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(on && off);
  const HMONITOR monitor = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTONEAREST);
  EXPECT_EQ(MonitorFromWindow(on, MONITOR_DEFAULTTONULL), monitor);
  EXPECT_EQ(MonitorFromWindow(off, MONITOR_DEFAULTTONULL), nullptr);
  EXPECT_EQ(MonitorFromWindow(off, MONITOR_DEFAULTTONEAREST), monitor);
  DestroyWindow(on);
  DestroyWindow(off);
}

}  // namespace

TEST_F(MonitorTest, ThePlatformTypeIsNoPocketPc) {
  char16_t type[128] = {};
  // The size is given in bytes, 256 for these 128 characters.
  ASSERT_TRUE(SystemParametersInfo(SPI_GETPLATFORMTYPE, sizeof type, type, 0));
  EXPECT_EQ(std::u16string(type), u"Linux");
  char16_t small[3] = {};
  // The buffer has 6 bytes, room for 3 characters, while "Linux" with its terminator needs 12.
  // Taken as a count of characters, 6 would just fit, so this also proves the unit.
  EXPECT_FALSE(SystemParametersInfo(SPI_GETPLATFORMTYPE, sizeof small, small, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}
