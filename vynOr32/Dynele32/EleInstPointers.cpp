// The instrument's moving parts: scale frame or slider track, bar, segment row, knob and the
// three pointers, and the geometry that hit testing and dragging share with them.
#include <algorithm>
#include <cmath>

#include "vynor/Dynele32/EleInst.h"
#include "vynor/Dynele32/SolidTools.h"
#include "vynor/MainFrame/ArcDraw.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr double kEpsilon = 2.220446049250313e-16;
// Highest value of a 32-bit position, held as a double so that the scaling below runs in floating
// point instead of wrapping.
constexpr double kFullScale = 4294967295.0;
constexpr double kPi = 3.141592653589793;
constexpr double kQuarterTurn = 1.570796326795;
constexpr WORD kFlagStateRanges = 0x0008;

// Converts a position to pixels, rounding down: a length of 200 at position 0x80000000 gives 100.
// Position 0 gives 0 and the highest position gives the full length, so both ends of the scale are
// met exactly.
int Share(int nLength, DWORD dwPosition) { return static_cast<int>(nLength * (dwPosition / kFullScale)); }

void Line(CDC* pDC, int x0, int y0, int x1, int y1) {
  pDC->MoveTo(x0, y0);
  pDC->LineTo(x1, y1);
}

void Triangle(CDC* pDC, CPoint a, CPoint b, CPoint c) {
  const POINT points[3] = {a, b, c};
  pDC->Polygon(points, 3);
}

// Cuts each channel to a third, so 255 becomes 85. DrawSegments uses this for unlit segments,
// which keep the hue of their lit colour.
COLORREF Dimmed(COLORREF color) { return RGB(GetRValue(color) / 3, GetGValue(color) / 3, GetBValue(color) / 3); }

}  // namespace

// Indexes 1 and 2 are the drag pointers with fixed colours. Any other index takes the foreground
// colour, which the variable's state may replace when the project is a CProjektRT; with another
// kind of project the cast yields null and the foreground colour stays.
COLORREF CEleInst::PointerColor(int nIndex) {
  if (nIndex == 1) return GetRGBValue(GetProjekt(), m_minDragPointerColor);
  if (nIndex == 2) return GetRGBValue(GetProjekt(), m_maxDragPointerColor);
  LONG color = static_cast<LONG>(m_foreColor);
  if (m_bUseStateColor)
    if (auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt()))
      color = pProjekt->GetVarStateLook(color, GetVariable(0), nullptr, nullptr, nullptr, nullptr);
  return GetRGBValue(GetProjekt(), static_cast<DWORD>(color));
}

DWORD CEleInst::PointerPosition(int nIndex) const {
  return nIndex == 1 ? m_dwMinPosition : nIndex == 2 ? m_dwMaxPosition : m_dwPosition;
}

// On a moving scale the along-scale coordinate is measured from the tick rectangle, which shifts
// with the current position; the across coordinate still comes from the fixed track. A vertical
// scale counts upward from the bottom. With left 10 and length 200, half scale lies at x = 110.
CPoint CEleInst::PointerPoint(DWORD dwPosition) const {
  const CRect s = m_nInstrumentKind == 3 ? GetTickRect() : m_scaleRect;
  const int nShare = Share(m_nScaleLength, dwPosition);
  if (!IsVerticalScale())
    return CPoint(m_bReversed == 0 ? s.left + nShare : s.right - nShare, m_scaleRect.bottom - m_nTrackWidth / 2);
  return CPoint(m_scaleRect.left + m_nTrackWidth / 2, m_bReversed == 0 ? s.bottom - nShare : s.top + nShare);
}

// Turns the pixel inset at each end into an angle, because m_nScaleLength is the arc length of the
// whole span. An inset of 3 on a length of 300 over 3 radians trims 0.03 radians per end. A zero
// length skips the division.
void CEleInst::PointerSpan(double& a0, double& a1) const {
  const double dSpan = m_dEndRad - m_dStartRad;
  const double dInset = m_nScaleLength != 0 ? m_nScaleInset * dSpan / m_nScaleLength : 0.0;
  a0 = m_dStartRad + dInset;
  a1 = m_dEndRad - dInset;
}

double CEleInst::PointerAngle(DWORD dwPosition) const {
  double a0 = 0, a1 = 0;
  PointerSpan(a0, a1);
  // Reversal mirrors the position rather than swapping the angles, so a0 and a1 mean the same
  // thing here and in PointToPosition.
  const DWORD dwTravel = m_bReversed == 0 ? dwPosition : ELE_INST_POSITION_END - dwPosition;
  return a0 + dwTravel * (a1 - a0) / kFullScale;
}

// For a circular scale this is the whole circle, which DrawKnob uses as its disc. Otherwise a is
// the half extent along the scale and b the half extent across it. On a moving scale the pointer
// stands still, so the rectangle stays at the track's centre.
CRect CEleInst::GetPointerRect() const {
  if (IsCircular()) return CircleRect(ScaleRadius(), 0);
  const int a = m_nInstrumentKind == 2 ? m_nSegmentSize : 5;
  const int b = IsKnob() ? 10 : m_nTrackWidth / 2;
  const CPoint c = m_nInstrumentKind == 3 ? GetTrackRect().CenterPoint() : PointerPoint(m_dwPosition);
  if (!IsVerticalScale()) return CRect(c.x - a, c.y - b, c.x + a, c.y + b);
  return CRect(c.x - b, c.y - a, c.x + b, c.y + a);
}

// Inverse of PointOnCircle: 0 is straight down and angles grow clockwise, so left is pi/2, up is
// pi and right is 3*pi/2. The result runs from 0 to just under 2*pi, with the jump straight below
// the centre.
double CEleInst::AngleOfPoint(CPoint point) const {
  const CPoint c = ScaleCenter();
  return kPi - std::atan2(static_cast<double>(c.x - point.x), static_cast<double>(c.y - point.y));
}

BOOL CEleInst::HitPointer(CPoint point) {
  if (!IsCircular()) return GetPointerRect().PtInRect(point);
  // The grab zone is a sector of half a radian, about 29 degrees, on either side of the needle,
  // which makes a thin needle easy to catch.
  if (std::fabs(AngleOfPoint(point) - PointerAngle(m_dwPosition)) > 0.5) return FALSE;
  const double dx = ScaleCenter().x - point.x, dy = ScaleCenter().y - point.y;
  // Shape 2 is drawn out in the tick ring, so its reach goes beyond the circle by the tick
  // distance and length.
  const int nReach = ScaleRadius() + (m_nNeedleShape == 2 ? m_nTickDistance + m_nMajorTickLength : 0);
  return static_cast<int>(std::sqrt(dx * dx + dy * dy)) <= nReach;
}

// Reverses PointerPoint and PointerAngle: finds the share of the scale under the point, snaps it
// if asked, clamps it and mirrors it last. The work before the mirroring therefore ignores
// m_bReversed.
void CEleInst::PointToPosition(CPoint point) {
  const bool bSnap = m_bSnapToSteps != 0 && m_nSnapSteps > 0;
  // The share is counted in snap steps when snapping and directly in position units otherwise, so
  // the formulas below serve both cases.
  const double dSteps = bSnap ? m_nSnapSteps : kFullScale;
  double f = 0.0;
  if (!IsCircular()) {
    const CRect& r = m_scaleRect;
    // At least 1, so that a scale squeezed to no length does not divide by zero.
    const double dLength = std::max(m_nScaleLength, 1);
    if (!IsVerticalScale()) {
      f = point.x < r.left ? 0.0 : point.x > r.right ? dSteps : (point.x - r.left) * dSteps / dLength;
    } else {
      f = point.y > r.bottom ? 0.0 : point.y < r.top ? dSteps : (r.bottom - point.y) * dSteps / dLength;
    }
  } else {
    double a0 = 0, a1 = 0;
    PointerSpan(a0, a1);
    // The old position decides which end a jump across the gap goes to, so m_dwPosition must stay
    // untouched until the new angle is settled.
    const double dCurrent = PointerAngle(m_dwPosition);
    double dAngle = AngleOfPoint(point);
    // A point across the scale's gap goes to the end on the pointer's side, never around.
    if (std::fabs(dAngle - dCurrent) > kPi) dAngle = dCurrent < kPi ? 0.0 : 2 * kPi;
    // Also brings the 0 or 2*pi chosen above back to a real end. On a span from 0.8 to 5.5, a
    // pointer at 5.2 dragged to 0.3 differs by 4.9, becomes 2*pi and lands on 5.5. Taking min and
    // max of both ends keeps this valid if a1 is below a0.
    dAngle = std::max(std::min(dAngle, std::max(a0, a1)), std::min(a0, a1));
    if (std::fabs(a1 - a0) < kEpsilon) {
      m_dwPosition = 0;
      return;
    }
    f = (dAngle - a0) / (a1 - a0) * dSteps;
  }
  // Rounds to the nearest step, then scales back to position units: with 10 steps, 3.6 becomes 4
  // and then 1717986918. Negative shares are raised to 0 first, as they cannot be converted to a
  // DWORD.
  if (bSnap) f = static_cast<DWORD>(std::floor(std::max(f, 0.0) + 0.5)) / dSteps * kFullScale;
  // The limits are tested before the cast because converting a double outside the DWORD range is
  // undefined.
  m_dwPosition = f <= 0.0 ? 0 : f >= kFullScale ? ELE_INST_POSITION_END : static_cast<DWORD>(f);
  if (m_bReversed != 0) m_dwPosition = ELE_INST_POSITION_END - m_dwPosition;
}

void CEleInst::DrawScaleFrame(CDC* pDC) {
  if (IsCircular()) return;
  const CRect t = GetTrackRect();
  const COLORREF frame = GetRGBValue(GetProjekt(), m_frameColor);
  // These rectangles count their right and bottom edges as part of the area, while GDI leaves them
  // out, hence the added pixel.
  pDC->FillSolidRect(t.left, t.top, t.Width() + 1, t.Height() + 1, frame);
  if (m_nInstrumentKind == 3) ShadeTrack(pDC, t, frame, 0x323232);
  if (m_nFrameStyle != 2) {
    const COLORREF dark = 0x808080, light = 0xFFFFFF;
    // Style 0 puts dark on the left and top and light on the right and bottom, which looks sunken;
    // swapping the pens looks raised. Style 2 has no border.
    CPen first(PS_SOLID, 1, m_nFrameStyle == 0 ? dark : light);
    CPen second(PS_SOLID, 1, m_nFrameStyle == 0 ? light : dark);
    CPen* pOldPen = pDC->SelectObject(&first);
    pDC->MoveTo(t.left - 1, t.bottom + 1);
    pDC->LineTo(t.left - 1, t.top - 1);
    pDC->LineTo(t.right + 1, t.top - 1);
    // LineTo carries on from the current point, so the second pen has to start exactly where the
    // first one stopped, at the top right corner.
    pDC->SelectObject(&second);
    pDC->LineTo(t.right + 1, t.bottom + 1);
    pDC->LineTo(t.left - 1, t.bottom + 1);
    // The old pen goes back before the local pens are destroyed, since GDI cannot delete a pen
    // that is still selected.
    pDC->SelectObject(pOldPen);
  }
  if (IsKnob()) {
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* pOldPen = pDC->SelectObject(&black);
    // GetTrackRect shrinks a knob's track to no thickness, so this diagonal is really a straight
    // groove along the scale.
    Line(pDC, t.left, t.top, t.right, t.bottom);
    pDC->SelectObject(pOldPen);
  }
}

void CEleInst::ShadeTrack(CDC* pDC, CRect track, COLORREF light, COLORREF dark) {
  ++track.right;
  ++track.bottom;
  const bool bVertical = IsVerticalScale();
  const int nLength = bVertical ? track.Height() : track.Width();
  if (nLength <= 0) return;
  const auto blend = [](int c2, int c1, double t) { return static_cast<int>(c2 + t * (c1 - c2)); };
  for (int i = 0; i <= nLength / 2; ++i) {
    const double t = 2.0 * i / nLength;
    CPen pen(PS_SOLID, 1,
             RGB(blend(GetRValue(dark), GetRValue(light), t), blend(GetGValue(dark), GetGValue(light), t),
                 blend(GetBValue(dark), GetBValue(light), t)));
    CPen* pOldPen = pDC->SelectObject(&pen);
    if (bVertical) {
      Line(pDC, track.left, track.top + i, track.right, track.top + i);
      Line(pDC, track.left, track.bottom - i, track.right, track.bottom - i);
    } else {
      Line(pDC, track.left + i, track.top, track.left + i, track.bottom);
      Line(pDC, track.right - i, track.top, track.right - i, track.bottom);
    }
    pDC->SelectObject(pOldPen);
  }
}

void CEleInst::DrawBar(CDC* pDC) {
  // A bar on a circular scale would be a ring sector; nothing is drawn for it.
  if (IsCircular()) return;
  // FillSolidRect leaves out the right and bottom edges, so the rectangle grows by one pixel.
  // nLength grows with it, so that the highest position fills the bar to its last pixel.
  const CRect r(m_scaleRect.left, m_scaleRect.top, m_scaleRect.right + 1, m_scaleRect.bottom + 1);
  const int nLength = m_nScaleLength + 1;
  // The part of the bar between two positions.
  const auto part = [&](DWORD dwFrom, DWORD dwTo) {
    // Neighbouring parts compute their common edge from the same position, so they meet without a
    // gap or an overlap.
    const int a = Share(nLength, dwFrom), b = Share(nLength, dwTo);
    if (!IsVerticalScale())
      return m_bReversed == 0 ? CRect(r.left + a, r.top, r.left + b, r.bottom) : CRect(r.right - b, r.top, r.right - a, r.bottom);
    return m_bReversed == 0 ? CRect(r.left, r.bottom - b, r.right, r.bottom - a) : CRect(r.left, r.top + a, r.right, r.top + b);
  };
  if ((m_wFlags & kFlagStateRanges) == 0) {
    pDC->FillSolidRect(part(0, m_dwPosition), PointerColor(0));
    return;
  }
  DWORD dwPrevious = 0;
  // The loop runs one past the last state, so StateRangeEnd and StateRangeColor must accept
  // m_states.size() as an index.
  for (int k = 0; k <= static_cast<int>(m_states.size()); ++k) {
    // Keeps the ends from running backwards or past the pointer. At position 600 with range ends
    // 400, 300 and 1000, the parts are 0 to 400, an empty one, and 400 to 600, where the loop
    // stops.
    const DWORD dwEnd = std::min(m_dwPosition, std::max(dwPrevious, StateRangeEnd(k)));
    pDC->FillSolidRect(part(dwPrevious, dwEnd), GetRGBValue(GetProjekt(), StateRangeColor(k)));
    dwPrevious = dwEnd;
    if (dwEnd == m_dwPosition) break;
  }
}

void CEleInst::DrawSegments(CDC* pDC) {
  // Segments on a circular scale would be ring sectors; nothing is drawn for them.
  if (IsBlinkOff() || IsCircular()) return;
  const int n = Divisions();
  // Number of segments covered by a position, rounded to the nearest: with 10 segments, a quarter
  // of the scale covers 3 and position 0 covers none.
  const auto lit = [n](DWORD dwPosition) { return static_cast<int>(dwPosition * static_cast<double>(n) / kFullScale + 0.5); };
  const COLORREF pointer = PointerColor(0);
  const int nPitch = m_nSegmentSize + m_nSegmentGap;
  const CRect& s = m_scaleRect;
  for (int i = 0; i < n; ++i) {
    CRect segment;
    if (!IsVerticalScale()) {
      segment = m_bReversed == 0 ? CRect(s.left + i * nPitch, s.top, s.left + m_nSegmentSize + i * nPitch, s.bottom)
                                 : CRect(s.right - m_nSegmentSize - i * nPitch, s.top, s.right - i * nPitch, s.bottom);
    } else {
      segment = m_bReversed == 0 ? CRect(s.left, s.bottom - m_nSegmentSize - i * nPitch, s.right, s.bottom - i * nPitch)
                                 : CRect(s.left, s.top + i * nPitch, s.right, s.top + m_nSegmentSize + i * nPitch);
    }
    COLORREF on = pointer;
    // The first range that ends beyond this segment gives its colour; if none does, the pointer
    // colour stays.
    if ((m_wFlags & kFlagStateRanges) != 0)
      for (int k = 0; k <= static_cast<int>(m_states.size()); ++k)
        if (i < lit(StateRangeEnd(k))) {
          on = GetRGBValue(GetProjekt(), StateRangeColor(k));
          break;
        }
    COLORREF color = Dimmed(on);
    // The order sets the priority: the minimum marker shows even on a lit segment, while the
    // maximum marker shows on unlit ones. Each marks the last segment its position covers, so a
    // position that covers none has no marker.
    if (m_bShowDragPointers != 0 && lit(m_dwMinPosition) == i + 1) {
      color = PointerColor(1);
    } else if (i < lit(m_dwPosition)) {
      color = on;
    } else if (m_bShowDragPointers != 0 && lit(m_dwMaxPosition) == i + 1) {
      color = PointerColor(2);
    }
    // The extra pixel reaches into the gap, so a gap of 3 shows as 2.
    pDC->FillSolidRect(segment.left, segment.top, segment.Width() + 1, segment.Height() + 1, color);
  }
}

// A straight knob is a raised block that vanishes while blinked off. A circular one is a disc with
// a rim, and there blinking removes the disc but leaves the rim.
void CEleInst::DrawKnob(CDC* pDC) {
  const COLORREF frame = GetRGBValue(GetProjekt(), m_frameColor);
  const bool bBlinkOff = IsBlinkOff();
  if (!IsCircular()) {
    if (bBlinkOff) return;
    const CRect r = GetPointerRect();
    pDC->FillSolidRect(r, frame);
    CPen white(PS_SOLID, 1, RGB(255, 255, 255));
    CPen shadow(PS_SOLID, 1, 0x404040);
    CPen* pOldPen = pDC->SelectObject(&white);
    pDC->MoveTo(r.left, r.bottom);
    pDC->LineTo(r.left, r.top);
    pDC->LineTo(r.right, r.top);
    pDC->SelectObject(&shadow);
    pDC->LineTo(r.right, r.bottom);
    pDC->LineTo(r.left, r.bottom);
    pDC->SelectObject(pOldPen);
    return;
  }
  const int nRadius = ScaleRadius();
  // The rim is split at the lower left and upper right. The two arcs use the same points in
  // swapped order, so together they close the circle in two shades.
  const CPoint p45 = PointOnCircle(kPi / 4, nRadius), p225 = PointOnCircle(3.9269908169872414, nRadius);
  CRect r = GetPointerRect();
  ++r.left;
  ++r.top;
  if (!bBlinkOff) {
    const CSolidTools tools(pDC, 1, frame);
    pDC->Ellipse(&r);
  }
  if (m_nFrameStyle == 2) return;
  const COLORREF dark = 0x9D9D9D, light = 0xE0E0E0;
  CPen first(PS_SOLID, 2, m_nFrameStyle == 0 ? dark : light);
  CPen second(PS_SOLID, 2, m_nFrameStyle == 0 ? light : dark);
  CPen* pOldPen = pDC->SelectObject(&first);
  DrawArc(pDC, r, p225.x, p225.y, p45.x, p45.y);
  pDC->SelectObject(&second);
  DrawArc(pDC, r, p45.x, p45.y, p225.x, p225.y);
  pDC->SelectObject(pOldPen);
}

void CEleInst::DrawPointer(CDC* pDC, int nIndex) {
  if (nIndex == 0 && IsKnob() && IsBlinkOff()) return;
  // The cast keeps the low 16 bits of the setting as the shape number.
  const LONG nShape = static_cast<SHORT>(nIndex == 0 ? m_nNeedleShape : m_nDragPointerShape);
  if (IsCircular()) {
    DrawCircularPointer(pDC, nIndex, nShape);
  } else {
    DrawStraightPointer(pDC, nIndex, nShape);
  }
}

void CEleInst::DrawCircularPointer(CDC* pDC, int nIndex, LONG nShape) {
  const bool bMoving = m_nInstrumentKind == 3;
  // Ends the needle 3 pixels short of the circle when a bordered frame is shown.
  int nInset = m_bShowScaleFrame != 0 && (m_nFrameStyle == 0 || m_nFrameStyle == 1) ? 3 : 0;
  if (bMoving) nInset = m_nTrackWidth;
  double a = PointerAngle(PointerPosition(nIndex));
  if (bMoving) {
    // On a moving scale the main pointer stands in the middle of the span while the drag pointers
    // travel with the scale, so those outside the span are left out.
    if (nIndex == 0) a = (m_dStartRad + m_dEndRad) / 2;
    if (nIndex != 0 && (a < m_dStartRad || a > m_dEndRad)) return;
  }
  const CSolidTools tools(pDC, nShape == 0 ? (bMoving ? 1 : 2) : 1, PointerColor(nIndex));
  const int r = ScaleRadius();
  const CPoint center = ScaleCenter();
  if (nShape == 0) {
    const CPoint from = bMoving ? PointOnCircle(a, r) : center;
    const CPoint to = PointOnCircle(a, r - nInset);
    Line(pDC, from.x, from.y, to.x, to.y);
  } else if (nShape == 2) {
    // Shape 2 is a triangle in the tick ring with its tip pointing inward. A tick length of 12
    // puts the tip 8 pixels inside the base, which reaches 6 pixels to either side through the
    // offset q.
    const int nOuter = r + m_nTickDistance + m_nMajorTickLength - (bMoving ? nInset : 0);
    const CPoint tip = PointOnCircle(a, nOuter - 2 * m_nMajorTickLength / 3);
    const CPoint q = PointOnCircle(a - kQuarterTurn, m_nMajorTickLength / 2) - center;
    const CPoint base = PointOnCircle(a, nOuter);
    Triangle(pDC, tip, base + q, base - q);
  } else {
    if (!bMoving) pDC->Ellipse(CircleRect(4, 0));
    // A slim needle that tapers from 3 pixels either side of the centre to the tip.
    Triangle(pDC, PointOnCircle(a, r - nInset), PointOnCircle(a - kQuarterTurn, 3), PointOnCircle(a + kQuarterTurn, 3));
  }
}

void CEleInst::DrawStraightPointer(CDC* pDC, int nIndex, LONG nShape) {
  CPoint p = PointerPoint(PointerPosition(nIndex));
  if (m_nInstrumentKind == 3) {
    if (nIndex == 0) {
      // The scale slides under a fixed main pointer; drag pointers that have moved out of the
      // visible track are skipped.
      p = m_scaleRect.CenterPoint();
    } else if ((m_bVertical == 0 && (p.x < m_scaleRect.left || p.x > m_scaleRect.right)) ||
               (m_bVertical == 1 && (p.y < m_scaleRect.top || p.y > m_scaleRect.bottom))) {
      return;
    }
  }
  const int x = p.x, y = p.y;
  // h is half the pointer's extent across the track and w half its extent along it. The knob
  // values stay one pixel inside the block from GetPointerRect, which is 10 by 5.
  const int h = IsKnob() ? 9 : m_nTrackWidth / 2, w = IsKnob() ? 4 : 5;
  const int l = m_nMajorTickLength;
  const CRect t = GetTickRect();
  const CSolidTools tools(pDC, 1, PointerColor(nIndex));
  if (m_bVertical == 0) {
    if (nShape == 0) {
      if (IsKnob()) {
        // LineTo leaves out its end point, so the added pixel makes the mark symmetrical about y.
        Line(pDC, x, y - h, x, y + h + 1);
      } else {
        Line(pDC, x, y - h - 1, x, y + h + 1);
      }
    } else if (nShape == 1) {
      Triangle(pDC, CPoint(x - w, y + h), CPoint(x + w, y + h), CPoint(x, y - h));
    } else if (nShape == 2) {
      // The triangle hangs in the tick strip and points down at the track: with l = 12 its tip is
      // 4 pixels above the strip's bottom and its base 12 pixels above it.
      const int y0 = t.bottom - l / 3;
      Triangle(pDC, CPoint(x, y0), CPoint(x + l / 3, y0 - 2 * l / 3), CPoint(x - l / 3, y0 - 2 * l / 3));
    }
    return;
  }
  if (nShape == 0) {
    if (IsKnob()) {
      Line(pDC, x - h, y, x + h + 1, y);
    } else {
      Line(pDC, x + h + 1, y, x - h - 1, y);
    }
  } else if (nShape == 1) {
    Triangle(pDC, CPoint(x - h, y - w), CPoint(x - h, y + w), CPoint(x + h, y));
  } else if (nShape == 2) {
    // With l = 12 the tip is 6 pixels into the strip, pointing left at the track, and the base
    // stands at 12 from y + 3 to y - 3.
    const int x0 = t.left + l / 2;
    Triangle(pDC, CPoint(x0, y), CPoint(x0 + l / 2, y + l / 4), CPoint(x0 + l / 2, y + l / 4 - l / 2));
  }
}
