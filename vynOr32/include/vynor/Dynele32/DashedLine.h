// CDashedLine: draws lines and polylines with a repeating pattern of four segment lengths (in
// tenths of a millimetre on the device). The first and third segments use the first pen, the
// second and fourth the second pen, or are gaps without one. Inner polyline vertices get round
// joints. One object serves one drawing call: construct, MoveTo and LineTo or one Polyline,
// destroy; the device context then has its earlier pen again.
#pragma once

#include <array>
#include <memory>

#include "platform/afx_gdi.h"

class CDashedLine {
 public:
  // Own solid pens of the width in the two colours; one pen only when the colours are equal.
  CDashedLine(CDC* pDC, COLORREF color0, COLORREF color1, int nWidth, const std::array<int, 4>& pattern);
  // The caller's pens (pen 1 may be null), not owned; the width is pen 0's.
  CDashedLine(CDC* pDC, CPen* pPen0, CPen* pPen1, const std::array<int, 4>& pattern);
  ~CDashedLine();
  CDashedLine(const CDashedLine&) = delete;
  CDashedLine& operator=(const CDashedLine&) = delete;

  // Restarts the pattern at the point.
  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Polyline(const POINT* pPoints, int nCount);
  // The pattern from its first segment, in pen 0.
  void Reset();

  CPoint GetPosition() const { return CPoint(m_x, m_y); }
  const std::array<int, 4>& GetPattern() const { return m_pattern; }

 private:
  void ConvertPattern(const std::array<int, 4>& tenths);
  void MakeJointTools(COLORREF color);
  void SelectPen(CPen* pPen);
  // The segment ended: the next one, drawing up to here with the current pen.
  void EndSegment();
  CPen* CurrentPen() const { return m_pens[static_cast<size_t>(m_nPen)]; }

  CDC* m_pDC;
  std::array<CPen*, 2> m_pens{};
  std::unique_ptr<CPen> m_ownPens[2];
  CPen m_jointPen;
  CBrush m_jointBrush;
  int m_nSegment = 0;
  std::array<int, 4> m_remaining{};
  std::array<int, 4> m_pattern{};
  int m_x = 0;
  int m_y = 0;
  int m_nPen = 0;
  int m_nWidth = 1;
  BOOL m_bBorrowedPens;
  CPen* m_pPreviousPen = nullptr;
  bool m_bPreviousKept = false;
};
