// A memory device context of a given size, compatible with the screen, that benchmarks draw
// into.
#pragma once

#include "platform/afx_gdi.h"
#include "platform/ui.h"

class BenchCanvas {
 public:
  BenchCanvas(int nWidth, int nHeight) {
    CDC screen;
    screen.Attach(GetDC(nullptr));
    m_dc.CreateCompatibleDC(&screen);
    m_bitmap.CreateCompatibleBitmap(&screen, nWidth, nHeight);
    ReleaseDC(nullptr, screen.Detach());
    m_pOld = m_dc.SelectObject(&m_bitmap);
  }
  BenchCanvas(const BenchCanvas&) = delete;
  BenchCanvas& operator=(const BenchCanvas&) = delete;
  ~BenchCanvas() { m_dc.SelectObject(m_pOld); }
  CDC* dc() { return &m_dc; }

 private:
  CDC m_dc;
  CBitmap m_bitmap;
  CBitmap* m_pOld = nullptr;
};
