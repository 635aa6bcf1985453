#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdio>
#include <filesystem>

#include "platform/ui_surface.h"

TEST(Surface, StartsWhiteKeepsPixelsOnResizeAndSaves) {
  vyn::Surface surface(4, 3);
  EXPECT_EQ(surface.GetPixel(0, 0), RGB(255, 255, 255));
  {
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
  EXPECT_EQ(surface.GetPixel(6, 6), RGB(255, 255, 255));

  const auto path = std::filesystem::temp_directory_path() / "vyn_surface_test.png";
  ASSERT_TRUE(surface.SavePng(path.c_str()));
  EXPECT_GT(std::filesystem::file_size(path), 8u);
  std::filesystem::remove(path);
}
