// A pixel surface that windows paint into and the display composes: 32-bit pixels on a
// cairo image surface. Whoever draws into it or reads it holds its lock, because screen
// drawing threads paint while the display thread composes.
#pragma once

#include <memory>
#include <mutex>

#include "platform/types.h"

typedef struct _cairo_surface cairo_surface_t;

namespace vyn {

class Surface {
 public:
  // The longest side the drawing library can make.
  static constexpr int kMaxSide = 32767;

  // A surface of at least 1 x 1 pixels, filled with white; sides beyond kMaxSide are cut to it.
  Surface(int width, int height);
  // A surface of exactly that size (at least 1 x 1), or null when it cannot be made.
  static std::shared_ptr<Surface> Make(int width, int height);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  // The cairo surface; draw and read only while holding Lock().
  cairo_surface_t* Cairo() const { return m_surface; }
  std::recursive_mutex& Lock() const { return m_lock; }

  // Changes the size, keeping the pixels of the common top-left area; new area is white.
  // False, with the surface as it was, when a surface of the new size cannot be made.
  bool Resize(int width, int height);
  // The pixel as a COLORREF; 0 outside the surface. Takes the lock.
  COLORREF GetPixel(int x, int y) const;
  // Writes the surface as a PNG file (UTF-8 Linux path). Takes the lock.
  bool SavePng(const char* path) const;

 private:
  int m_width;
  int m_height;
  cairo_surface_t* m_surface;
  mutable std::recursive_mutex m_lock;
};

using SurfacePtr = std::shared_ptr<Surface>;

}  // namespace vyn
