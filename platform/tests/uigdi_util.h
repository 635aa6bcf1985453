// Memory contexts and pixel read-back for the drawing tests.
#pragma once

#include <string>
#include <vector>

#include "platform/ui_gdi.h"

namespace uigdi {

// A memory context with a white colour bitmap of the given size selected.
class MemDc {
 public:
  MemDc(int width, int height) : m_dc(CreateCompatibleDC(nullptr)) {
    m_bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    m_old = SelectObject(m_dc, m_bitmap);
    const RECT all{0, 0, width, height};
    FillRect(m_dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  }
  ~MemDc() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  MemDc(const MemDc&) = delete;
  MemDc& operator=(const MemDc&) = delete;
  operator HDC() const { return m_dc; }
  HBITMAP Bitmap() const { return m_bitmap; }

 private:
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

// The pixels of a rectangle as rows of '.' (white) and '#' (anything else).
inline std::vector<std::string> Grid(HDC hdc, int left, int top, int right, int bottom) {
  std::vector<std::string> rows;
  for (int y = top; y < bottom; ++y) {
    std::string row;
    for (int x = left; x < right; ++x) row += GetPixel(hdc, x, y) == RGB(255, 255, 255) ? '.' : '#';
    rows.push_back(row);
  }
  return rows;
}

// Counts the pixels of a colour in a rectangle.
inline int CountColor(HDC hdc, const RECT& r, COLORREF color) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += GetPixel(hdc, x, y) == color;
  return n;
}

}  // namespace uigdi
