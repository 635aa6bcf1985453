/*
 * Wraps a cairo RGB24 image that starts out white and can be resized, read pixel by pixel and
 * saved as PNG. Make is the way to create one without exceptions: it returns null where the
 * constructor would throw. Resizing, reading and saving take the same recursive lock, since a
 * resize replaces the cairo surface that the others use.
 */
#include "platform/ui_surface.h"

#include <cairo.h>

#include <algorithm>
#include <new>

namespace vyn {
namespace {

bool Makeable(int width, int height) { return width <= Surface::kMaxSide && height <= Surface::kMaxSide; }

// Null when the library cannot make the surface (too large, no memory).
cairo_surface_t* newWhiteSurface(int width, int height) {
  if (!Makeable(width, height)) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    // On failure cairo returns an error surface rather than null, so the status decides.
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  return surface;
}

}  // namespace

Surface::Surface(int width, int height)
    : m_width(std::clamp(width, 1, kMaxSide)),
      m_height(std::clamp(height, 1, kMaxSide)),
      m_surface(newWhiteSurface(m_width, m_height)) {
  if (!m_surface) throw std::bad_alloc();
}

std::shared_ptr<Surface> Surface::Make(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  // Checked here because the constructor clamps: a width of kMaxSide + 1 would otherwise quietly
  // become kMaxSide.
  if (!Makeable(width, height)) return nullptr;
  try {
    return std::make_shared<Surface>(width, height);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

Surface::~Surface() { cairo_surface_destroy(m_surface); }

bool Surface::Resize(int width, int height) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == m_width && height == m_height) return true;
  // The old surface is kept until the new one exists, so a failed resize changes nothing.
  cairo_surface_t* resized = newWhiteSurface(width, height);
  if (!resized) return false;
  cairo_t* cr = cairo_create(resized);
  cairo_set_source_surface(cr, m_surface, 0, 0);
  // Only the overlap is copied. Going from 100x50 to 80x60 keeps 80x50 and leaves the 10 new rows
  // white.
  cairo_rectangle(cr, 0, 0, std::min(width, m_width), std::min(height, m_height));
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(m_surface);
  m_surface = resized;
  m_width = width;
  m_height = height;
  return true;
}

COLORREF Surface::GetPixel(int x, int y) const {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  // Cairo requires a flush before its pixels are read directly.
  cairo_surface_flush(m_surface);
  const unsigned char* row = cairo_image_surface_get_data(m_surface) + y * cairo_image_surface_get_stride(m_surface);
  const uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[x];  // 0x00RRGGBB in native order
  // COLORREF keeps red in the low byte, so the pixel 0x00112233 becomes 0x00332211.
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

bool Surface::SavePng(const char* path) const {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return cairo_surface_write_to_png(m_surface, path) == CAIRO_STATUS_SUCCESS;
}

}  // namespace vyn
