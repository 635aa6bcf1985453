// The headless display's screenshots: with VYN_SCREENSHOT set, each changed frame is written as
// a PNG file, renamed over the target.
#include <gtest/gtest.h>

#include <cairo.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/ui.h"

namespace {

// The pixel of the PNG file, or 0xFFFFFFFF while it cannot be read.
DWORD PngPixel(const std::filesystem::path& path, int x, int y) {
  cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
  DWORD pixel = 0xFFFFFFFF;
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    const auto* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    const uint32_t argb = reinterpret_cast<const uint32_t*>(row)[x];
    pixel = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
  }
  cairo_surface_destroy(image);
  return pixel;
}

bool WaitForPixel(const std::filesystem::path& path, int x, int y, COLORREF expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (PngPixel(path, x, y) == expected) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

LRESULT CALLBACK RedProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_ERASEBKGND) return DefWindowProc(hwnd, message, wParam, lParam);
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
  DeleteObject(brush);
  return 1;
}

TEST(DisplayScreenshot, EachChangedFrameReplacesTheFile) {
  const auto dir = std::filesystem::temp_directory_path() / ("vyn_shot_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto path = dir / "screen.png";
  setenv("VYN_SCREENSHOT", path.c_str(), 1);
  ASSERT_TRUE(vyn::OpenDisplayBackend("headless", 200, 100));
  unsetenv("VYN_SCREENSHOT");
  EXPECT_TRUE(WaitForPixel(path, 150, 50, GetSysColor(COLOR_BACKGROUND)));  // the empty desktop

  WNDCLASS wc{};
  wc.lpfnWndProc = RedProc;
  wc.lpszClassName = u"ScreenshotRed";
  RegisterClass(&wc);
  HWND hwnd = CreateWindowEx(0, u"ScreenshotRed", u"", WS_POPUP | WS_VISIBLE, 100, 0, 100, 100, nullptr, nullptr,
                             nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  UpdateWindow(hwnd);
  EXPECT_TRUE(WaitForPixel(path, 150, 50, RGB(255, 0, 0)));
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
  DestroyWindow(hwnd);
  vyn::CloseDisplay();
  std::filesystem::remove_all(dir);
}

}  // namespace
