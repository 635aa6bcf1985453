// Helpers of the trend tests: a memory device context whose pixels the tests read, and
// moments of a local reading in the pinned zone.
#pragma once

#include <string>

#include "TimeZoneScope.h"
#include "platform/afx_gdi.h"
#include "platform/ui_gdi.h"
#include "qvtools/QV_TimeFunctions.h"

namespace trend_test {

// A memory device context over a 32-bit bitmap, filled with one colour.
class Canvas {
 public:
  Canvas(int width, int height, COLORREF fill) : m_width(width), m_height(height) {
    m_dc.Attach(::CreateCompatibleDC(nullptr));
    m_bitmap = ::CreateBitmap(width, height, 1, 32, nullptr);
    m_old = ::SelectObject(m_dc, m_bitmap);
    const RECT all{0, 0, width, height};
    HBRUSH brush = ::CreateSolidBrush(fill);
    ::FillRect(m_dc, &all, brush);
    ::DeleteObject(brush);
  }
  ~Canvas() {
    ::SelectObject(m_dc, m_old);
    ::DeleteObject(m_bitmap);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  CDC* Dc() { return &m_dc; }
  COLORREF At(int x, int y) const { return ::GetPixel(m_dc.m_hDC, x, y); }
  int Count(COLORREF colour) const {
    int n = 0;
    for (int y = 0; y < m_height; ++y)
      for (int x = 0; x < m_width; ++x) n += At(x, y) == colour;
    return n;
  }

 private:
  int m_width, m_height;
  CDC m_dc;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
};

// The moment of a local reading in the current zone.
inline DWORD Local(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<DWORD>(c_timeGet_Date_Time(nullptr, year, month, day, hour, minute, second));
}

inline std::u16string Text(const TCHAR* text) { return std::u16string(text); }

}  // namespace trend_test
