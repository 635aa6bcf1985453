/*
 * Checks the pixel surface that windows draw on, first alone and then through windows. Drawing
 * goes through cairo under the surface's lock and is read back with GetPixel. A size that cannot
 * be made must give a null result and an error code.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <filesystem>

#include "platform/ui.h"
#include "platform/ui_surface.h"

TEST(Surface, StartsWhiteKeepsPixelsOnResizeAndSaves) {
  vyn::Surface surface(4, 3);
  EXPECT_EQ(surface.GetPixel(0, 0), RGB(255, 255, 255));
  {
    // The lock is held for as long as cairo draws and is let go before the pixels are read.
    std::lock_guard<std::recursive_mutex> guard(surface.Lock());
    cairo_t* cr = cairo_create(surface.Cairo());
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 1, 1, 1, 1);
    cairo_fill(cr);
    cairo_destroy(cr);
  }
  EXPECT_EQ(surface.GetPixel(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(surface.GetPixel(2, 1), RGB(255, 255, 255));
  EXPECT_EQ(surface.GetPixel(9, 9), 0u);

  surface.Resize(8, 8);
  EXPECT_EQ(surface.Width(), 8);
  EXPECT_EQ(surface.GetPixel(1, 1), RGB(255, 0, 0));
  // (6, 6) lies outside the old 4 x 3 area, so it shows that the added part is white as well.
  EXPECT_EQ(surface.GetPixel(6, 6), RGB(255, 255, 255));

  const auto path = std::filesystem::temp_directory_path() / "vyn_surface_test.png";
  ASSERT_TRUE(surface.SavePng(path.c_str()));
  // A PNG signature alone takes 8 bytes, so the file must hold more than that.
  EXPECT_GT(std::filesystem::file_size(path), 8u);
  std::filesystem::remove(path);
}

// Beyond what the drawing library can make there is no surface, and so no window; a window
// made larger than that keeps the surface it has and goes on drawing.
TEST(Surface, ASurfaceTooLargeIsNeverMade) {
  EXPECT_EQ(vyn::Surface::Make(vyn::Surface::kMaxSide + 1, 10), nullptr);
  ASSERT_NE(vyn::Surface::Make(20, 10), nullptr);

  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = u"SurfaceTooLarge";
  RegisterClass(&wc);
  // Cleared so that the code read below comes from the failing CreateWindowEx.
  SetLastError(0);
  EXPECT_EQ(CreateWindowEx(0, u"SurfaceTooLarge", u"", WS_POPUP, 0, 0, 40000, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));

  HWND hwnd = CreateWindowEx(0, u"SurfaceTooLarge", u"", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  SetWindowPos(hwnd, nullptr, 0, 0, 10, 40000, SWP_NOZORDER | SWP_NOACTIVATE);
  HDC dc = GetDC(hwnd);
  RECT all{0, 0, 10, 40000};
  EXPECT_TRUE(FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  ReleaseDC(hwnd, dc);
  DestroyWindow(hwnd);
}
