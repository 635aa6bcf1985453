/*
 * Draws lines in a repeating pattern of four lengths that alternates between two pens, or between
 * one pen and gaps. LineTo walks the line pixel by pixel and counts down the current length, and
 * EndSegment draws or skips the finished piece. The position in the pattern survives from one
 * LineTo to the next, so dashes run on around corners until MoveTo restarts them. The device
 * context must outlive the object, whose destructor selects the previous pen again.
 */
#include "vynor/Dynele32/DashedLine.h"

#include <cstdlib>

CDashedLine::CDashedLine(CDC* pDC, COLORREF color0, COLORREF color1, int nWidth, const std::array<int, 4>& pattern)
    : m_pDC(pDC), m_nWidth(nWidth), m_bBorrowedPens(FALSE) {
  ConvertPattern(pattern);
  m_ownPens[0] = std::make_unique<CPen>(PS_SOLID, nWidth, color0);
  // Equal colours leave the second pen null, which turns every other piece into a gap.
  if (color1 != color0) m_ownPens[1] = std::make_unique<CPen>(PS_SOLID, nWidth, color1);
  m_pens = {m_ownPens[0].get(), m_ownPens[1].get()};
  MakeJointTools(color0);
  Reset();
}

CDashedLine::CDashedLine(CDC* pDC, CPen* pPen0, CPen* pPen1, const std::array<int, 4>& pattern)
    : m_pDC(pDC), m_pens{pPen0, pPen1}, m_bBorrowedPens(TRUE) {
  ConvertPattern(pattern);
  LOGPEN logPen{};
  pPen0->GetLogPen(&logPen);
  m_nWidth = logPen.lopnWidth.x;
  MakeJointTools(logPen.lopnColor);
  Reset();
}

CDashedLine::~CDashedLine() {
  if (m_bPreviousKept) m_pDC->SelectObject(m_pPreviousPen);
}

// Tenths of a millimetre to pixels by the device's height; a device without a size in
// millimetres gives lengths of 0 (plain lines).
void CDashedLine::ConvertPattern(const std::array<int, 4>& tenths) {
  // For example, 1080 pixels over 270 mm turn 25 tenths into 25 * 1080 / 2700 = 10 pixels.
  const int nPixels = m_pDC->GetDeviceCaps(VERTRES);
  const int nMillimetres = m_pDC->GetDeviceCaps(VERTSIZE);
  for (size_t i = 0; i < tenths.size(); ++i)
    m_pattern[i] = nMillimetres > 0 ? tenths[i] * nPixels / (nMillimetres * 10) : 0;
}

void CDashedLine::MakeJointTools(COLORREF color) {
  m_jointPen.CreatePen(PS_SOLID, 1, color);
  m_jointBrush.CreateSolidBrush(color);
}

void CDashedLine::SelectPen(CPen* pPen) {
  CPen* pOld = m_pDC->SelectObject(pPen);
  // Only the first replaced pen is kept, as later calls would find one of this object's pens.
  if (!m_bPreviousKept) {
    m_pPreviousPen = pOld;
    m_bPreviousKept = true;
  }
}

void CDashedLine::Reset() {
  m_nPen = 0;
  m_nSegment = 0;
  m_remaining = m_pattern;
  SelectPen(m_pens[0]);
}

void CDashedLine::MoveTo(int x, int y) {
  Reset();
  m_x = x;
  m_y = y;
  m_pDC->MoveTo(x, y);
}

void CDashedLine::EndSegment() {
  m_nSegment = (m_nSegment + 1) % 4;
  if (m_nSegment == 0) m_remaining = m_pattern;
  // The finished piece still belongs to the current pen, so it is drawn before the pen changes.
  if (CurrentPen() != nullptr) {
    m_pDC->LineTo(m_x, m_y);
  } else {
    m_pDC->MoveTo(m_x, m_y);
  }
  m_nPen = (m_nPen + 1) % 2;
  if (m_pens[1] != nullptr) m_pDC->SelectObject(CurrentPen());
}

void CDashedLine::LineTo(int x, int y) {
  if (m_pattern[0] == 0 && m_pens[1] == nullptr) {
    m_pDC->LineTo(x, y);
    m_x = x;
    m_y = y;
    return;
  }
  const int dx = x - m_x, dy = y - m_y;
  const bool bMajorY = std::abs(dx) < std::abs(dy);
  const int nMajor = std::abs(bMajorY ? dy : dx), nMinor = std::abs(bMajorY ? dx : dy);
  const int nStepX = dx < 0 ? -1 : 1, nStepY = dy < 0 ? -1 : 1;
  // With 4 steps across and 2 down, the error starts at 2 and y moves on steps 1 and 3. A straight
  // line starts at nMajor instead, since 0 would cause a sideways step.
  int nError = nMinor > 0 ? nMinor : nMajor;
  bool bOnBoundary = false;
  for (int i = 0; i < nMajor; ++i) {
    nError -= nMinor;
    if (nError <= 0) {
      (bMajorY ? m_x : m_y) += bMajorY ? nStepX : nStepY;
      nError += nMajor;
    }
    (bMajorY ? m_y : m_x) += bMajorY ? nStepY : nStepX;
    bOnBoundary = --m_remaining[static_cast<size_t>(m_nSegment)] == 0;
    if (bOnBoundary) EndSegment();
  }
  // Draws the unfinished dash up to the end point; a piece that ended exactly there is already
  // drawn.
  if (nMajor > 0 && !bOnBoundary && CurrentPen() != nullptr) m_pDC->LineTo(m_x, m_y);
}

void CDashedLine::Polyline(const POINT* pPoints, int nCount) {
  if (nCount <= 0) return;
  CBrush* pOldBrush = m_pDC->SelectObject(&m_jointBrush);
  MoveTo(pPoints[0].x, pPoints[0].y);
  const int nHalf = m_nWidth / 2;
  for (int i = 1; i < nCount; ++i) {
    const POINT& point = pPoints[i];
    if (i < nCount - 1) {
      // The disc fills the notch between two thick lines at inner points; the dash pen must be
      // back before LineTo.
      CPen* pOldPen = m_pDC->SelectObject(&m_jointPen);
      m_pDC->Ellipse(point.x - nHalf, point.y - nHalf, point.x + nHalf, point.y + nHalf);
      m_pDC->SelectObject(pOldPen);
    }
    LineTo(point.x, point.y);
  }
  m_pDC->SelectObject(pOldBrush);
}
