// CSolidTools: a solid pen of a width and a solid brush of one colour, selected into a device
// context for the scope of a drawing and given back at its end.
#pragma once

#include "platform/afx_gdi.h"

class CSolidTools {
 public:
  CSolidTools(CDC* pDC, int nPenWidth, COLORREF color) : m_pDC(pDC), m_pen(PS_SOLID, nPenWidth, color), m_brush(color) {
    m_pOldPen = pDC->SelectObject(&m_pen);
    m_pOldBrush = pDC->SelectObject(&m_brush);
  }
  ~CSolidTools() {
    m_pDC->SelectObject(m_pOldPen);
    m_pDC->SelectObject(m_pOldBrush);
  }
  CSolidTools(const CSolidTools&) = delete;
  CSolidTools& operator=(const CSolidTools&) = delete;

 private:
  CDC* m_pDC;
  CPen m_pen;
  CBrush m_brush;
  CPen* m_pOldPen = nullptr;
  CBrush* m_pOldBrush = nullptr;
};
