// A white memory picture that the drawing tests paint into and read back pixel by pixel.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/afx_gdi.h"
#include "platform/ui.h"

namespace dynele_test {

inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);

// A white memory picture, 24 x 24 pixels unless given.
class Picture {
 public:
  explicit Picture(int nWidth = 24, int nHeight = 24) {
    CDC screen;
    screen.Attach(GetDC(nullptr));
    m_dc.CreateCompatibleDC(&screen);
    m_bitmap.CreateCompatibleBitmap(&screen, nWidth, nHeight);
    ReleaseDC(nullptr, screen.Detach());
    m_pOld = m_dc.SelectObject(&m_bitmap);
    m_dc.FillSolidRect(0, 0, nWidth, nHeight, kWhite);
  }
  ~Picture() { m_dc.SelectObject(m_pOld); }

  CDC* dc() { return &m_dc; }
  // The pixels of row y from x 0 to n - 1: "r" red, "b" blue, "." white, "?" other.
  std::string Row(int y, int n) {
    std::string row;
    for (int x = 0; x < n; ++x) {
      const COLORREF c = m_dc.GetPixel(x, y);
      row += c == kRed ? 'r' : c == kBlue ? 'b' : c == kWhite ? '.' : '?';
    }
    return row;
  }

  // Tenths of a millimetre that convert to n pixels on this picture.
  int TenthsFor(int nPixels) {
    const int nRes = m_dc.GetDeviceCaps(VERTRES), nSize = m_dc.GetDeviceCaps(VERTSIZE);
    for (int n = 1; n < 1000; ++n)
      if (n * nRes / (nSize * 10) == nPixels) return n;
    ADD_FAILURE() << "no length gives " << nPixels << " pixels";
    return 0;
  }

 private:
  CDC m_dc;
  CBitmap m_bitmap;
  CBitmap* m_pOld = nullptr;
};

}  // namespace dynele_test
