// The instrument's layout inside the element rectangle, its background, ticks, labels, title
// and value text.
#include <algorithm>
#include <cmath>

#include "qvtools/QV_ValueText.h"
#include "vynor/App/Vynor.h"
#include "vynor/Bilder/Border3D.h"
#include "vynor/Dynele32/EleInst.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr WORD kFlagLabels = 0x0010;
constexpr double kFullScale = 4294967295.0;
// Divisions visible at once on a moving scale.
constexpr int kVisibleDivisions = 4;

// The comparisons are strict, so rectangles that just touch do not count as intersecting, and
// neither does an empty one.
BOOL Intersect(const CRect& a, const CRect& b) {
  return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

CRect Inflated(CRect rect, int n) {
  rect.InflateRect(n, n);
  return rect;
}

void Line(CDC* pDC, CPoint from, CPoint to) {
  pDC->MoveTo(from.x, from.y);
  pDC->LineTo(to.x, to.y);
}

// The minor tick's share of a division: even steps, or logarithmic ones.
double MinorShare(int j, LONG nMinor, BOOL bLogarithmic) {
  // With 8 minor ticks the first one lies at 1/9 of the division on an even scale and at log10(2),
  // about 0.301, on a logarithmic one, like the 2 within a decade. Dividing by nMinor + 1 keeps
  // ticks off both division ends.
  const double dShare = static_cast<double>(j) / (nMinor + 1);
  return bLogarithmic ? std::log10(1 + 9 * dShare) : dShare;
}

}  // namespace

// The order matters: the background may shrink m_elementRect, the captions then take their strips
// from m_innerRect, label sizes feed the scale geometry, and thinning needs the finished scale
// length. Drawing follows from back to front.
void CEleInst::DrawInstrument(CDC* pDC) {
  if (!BeginLayout()) return;
  if ((m_wFlags & ELEDYN_NO_BACKGROUND) == 0) DrawInstrumentBackground(pDC);
  m_innerRect.SetRect(m_elementRect.left + m_nMarginLeft, m_elementRect.top + m_nMarginTop,
                      m_elementRect.right - m_nMarginRight, m_elementRect.bottom - m_nMarginBottom);
  m_innerRect.NormalizeRect();
  // Skipped during a drag, so the positions already held are the ones drawn.
  if (!m_bDragging) UpdatePositions();
  ReserveTextSpace(pDC);
  if (m_bLabelsShown) BuildLabelTexts(pDC);
  ComputeScaleGeometry();
  if (m_bLabelsShown) ThinLabels();
  if (IsKnob() || ((m_nInstrumentKind == 1 || m_nInstrumentKind == 2) && m_bFrameShown) || m_nInstrumentKind == 3)
    DrawScaleFrame(pDC);
  if (m_bDrawBar && !IsBlinkOff()) DrawBar(pDC);
  if (m_nInstrumentKind == 2) DrawSegments(pDC);
  if (IsKnob()) DrawKnob(pDC);
  if (m_bTicksShown || m_bLabelsShown) {
    if (IsCircular()) {
      DrawCircularScale(pDC);
    } else {
      DrawStraightScale(pDC);
    }
  }
  if (m_bShowTitle != 0 && GetProjekt() != nullptr) DrawCaption(pDC, GetProjekt()->Translate(m_strTitle), m_nTitlePosition, m_titleColor);
  if (m_bShowValueText != 0) DrawCaption(pDC, m_strValueText, m_nValuePosition, m_valueTextColor);
  // DrawSegments marks the drag positions by colouring segments, so kind 2 needs no separate
  // pointers here.
  if (m_bShowDragPointers != 0 && m_nInstrumentKind != 2) {
    DrawPointer(pDC, 1);
    DrawPointer(pDC, 2);
  }
  // Drawn last so that the main pointer lies on top of the drag pointers.
  if (m_bDrawNeedle) DrawPointer(pDC, 0);
}

// Makes the right and bottom edges part of the area, which is why later fills add one pixel, and
// returns FALSE if nothing is left to draw on. The flags set here are working copies that the
// instrument kind may switch off without changing the settings.
BOOL CEleInst::BeginLayout() {
  GetRect(m_elementRect, TRUE, FALSE, TRUE);
  m_elementRect.NormalizeRect();
  --m_elementRect.right;
  --m_elementRect.bottom;
  if (m_elementRect.Width() < 0 || m_elementRect.Height() < 0) return FALSE;
  m_bLabelsShown = (m_wFlags & kFlagLabels) != 0;
  m_bTicksShown = m_bShowTicks != 0;
  m_bFrameShown = m_bShowScaleFrame != 0;
  m_bDrawNeedle = m_nInstrumentKind == 0 || m_nInstrumentKind == 3;
  m_bDrawBar = m_nInstrumentKind == 1;
  if (m_nInstrumentKind == 2) m_bTicksShown = m_bLabelsShown = FALSE;
  // Clears the flag so that GetTrackRect sets aside no border pixel; DrawInstrument still calls
  // DrawScaleFrame for a moving scale.
  if (m_nInstrumentKind == 3) m_bFrameShown = FALSE;
  return TRUE;
}

// Changes m_elementRect as well as painting, so it has to run before the margins are applied.
void CEleInst::DrawInstrumentBackground(CDC* pDC) {
  if (CVynor* pApp = CVynor::Get(); pApp != nullptr && pApp->GetDynFrame() != 0) {
    ++m_elementRect.left;
    ++m_elementRect.top;
  }
  if ((m_wFlags & ELEDYN_FRAME_3D) != 0) {
    if ((m_wFrameStyle & 0xF0) == 0)
      pDC->FillSolidRect(m_elementRect.left, m_elementRect.top, m_elementRect.Width() + 1, m_elementRect.Height() + 1, 0xC0C0C0);
    // The frame is drawn from a copy, so m_elementRect changes only through the deflate below.
    // That deflate keeps the background fill off the outermost ring of frame pixels.
    RECT frame = m_elementRect;
    DrawFrame3D(0, pDC->GetSafeHdc(), &frame, m_wFrameStyle, 5);
    m_elementRect.DeflateRect(1, 1);
  }
  COLORREF color = m_backColor;
  GetDynFillColor(color);
  pDC->FillSolidRect(m_elementRect.left, m_elementRect.top, m_elementRect.Width() + 1, m_elementRect.Height() + 1,
                     GetRGBValue(GetProjekt(), color));
}

// Takes strips for title and value text off m_innerRect. One text height serves both: the title's
// if there is one, otherwise the value text's.
void CEleInst::ReserveTextSpace(CDC* pDC) {
  if (m_bShowTitle == 0 && m_bShowValueText == 0) return;
  const CString title = GetProjekt() != nullptr ? GetProjekt()->Translate(m_strTitle) : m_strTitle;
  const BOOL bTitle = m_bShowTitle != 0 && !title.IsEmpty();
  int h = 0;
  if (bTitle) {
    h = pDC->GetTextExtent(title).cy;
  } else if (m_bShowValueText != 0) {
    h = pDC->GetTextExtent(m_strValueText).cy;
  }
  if (h == 0) return;
  // A negative text distance may cancel the strip but cannot make the inner rectangle larger.
  const int d = std::max(0, h + static_cast<int>(m_nTextDistance));
  const BOOL bTitleTop = m_nTitlePosition < 3, bValueTop = m_nValuePosition < 3;
  // Captions on the same side share one row in different columns, so the strip is taken once:
  // height 16 and distance 4 move that edge by 20, not 40.
  if (bTitleTop == bValueTop) {
    (bTitleTop ? m_innerRect.top : m_innerRect.bottom) += bTitleTop ? d : -d;
  } else {
    if ((bTitleTop && bTitle) || (bValueTop && m_bShowValueText != 0)) m_innerRect.top += d;
    if ((!bTitleTop && bTitle) || (!bValueTop && m_bShowValueText != 0)) m_innerRect.bottom -= d;
  }
  // Strips taller than the rectangle would turn it upside down, so top and bottom are put back in
  // order.
  m_innerRect.NormalizeRect();
}

// Formats and measures n + 1 labels for n divisions. ScaleRadius and GetTrackRect depend on
// m_maxLabelSize, so this must come before any scale geometry.
void CEleInst::BuildLabelTexts(CDC* pDC) {
  CVariableRT* pVariable = GetVariable(0);
  const int n = Divisions();
  m_labelTexts.assign(static_cast<size_t>(n) + 1, CString());
  m_labelSizes.assign(static_cast<size_t>(n) + 1, CSize(0, 0));
  m_maxLabelSize = CSize(0, 0);
  // On a horizontal scale the two end labels alone can stick out past the ends, so just they count
  // towards the largest size.
  const BOOL bAllCount = m_bCircularScale == 1 || m_bVertical == 1;
  for (int i = 0; i <= n; ++i) {
    double v = m_scale.DivisionValue(i, n);
    v = IsPercentDisplay() ? (v - m_scale.dRangeMin) * 100 / m_dPercentSpan : pVariable->ToSecondaryUnit(v);
    // A value within about 0.05 of a whole number is shown without decimals, any other with one:
    // 12.02 gives 0.07 and no decimal, 12.5 gives 0.55 and one.
    const WORD wDecimals = std::fmod(std::fabs(v) + 0.05, 1.0) > 0.1 ? 1 : 0;
    CString& text = m_labelTexts[static_cast<size_t>(i)];
    ValueToString(v, pVariable->GetDataType(), m_wNumberFormat, text, m_bFormatFlag1,
                  m_wNumberFormat != 4 && m_bFormatFlag2, wDecimals);
    if (IsPercentDisplay()) text += u"%";
    // Measured after the percent sign is added, so the sign has its room too.
    const CSize size = pDC->GetTextExtent(text);
    m_labelSizes[static_cast<size_t>(i)] = size;
    if (bAllCount || i == 0 || i == n) {
      m_maxLabelSize.cx = std::max(m_maxLabelSize.cx, size.cx);
      m_maxLabelSize.cy = std::max(m_maxLabelSize.cy, size.cy);
    }
  }
}

CPoint CEleInst::ScaleCenter() const {
  return CPoint((m_innerRect.left + m_innerRect.right) / 2, (m_innerRect.top + m_innerRect.bottom) / 2);
}

// A zero ry means a circle. The width of 2 * rx is even, so one pixel is added to give the shape a
// middle pixel: radius 10 makes a 21 by 21 rectangle.
CRect CEleInst::CircleRect(int rx, int ry) const {
  if (ry == 0) ry = rx;
  const CPoint c = ScaleCenter();
  CRect rect(c.x - rx, c.y - ry, c.x + rx, c.y + ry);
  if (rect.Width() % 2 == 0) {
    ++rect.right;
    ++rect.bottom;
  }
  return rect;
}

// Angle 0 points straight down and angles grow clockwise on the screen, so pi/2 is left and pi is
// up. AngleOfPoint is its inverse, and both must keep the same convention.
CPoint CEleInst::PointOnCircle(double dAngle, int nRadius) const {
  const CPoint c = ScaleCenter();
  return CPoint(c.x + static_cast<int>(nRadius * std::sin(-dAngle)), c.y + static_cast<int>(nRadius * std::cos(-dAngle)));
}

CPoint CEleInst::PointOnEllipse(double dAngle, double rx, double ry) const {
  const CRect rect = CircleRect(static_cast<int>(rx), static_cast<int>(ry));
  return CPoint(static_cast<int>((rect.left + rect.right) / 2.0 + rx * std::sin(-dAngle)),
                static_cast<int>((rect.top + rect.bottom) / 2.0 + ry * std::cos(-dAngle)));
}

// Fits the circle into m_innerRect with room for what lies outside it. Outward ticks come off the
// radius; ticks that reach inward take nothing, and just the overhang t is removed. With 200 by
// 200, labels of 30 by 12, 12 pixels of ticks and a label distance of 4, the width shrinks to 140
// and the radius is 70 - 12 = 58.
int CEleInst::ScaleRadius() const {
  CRect rect = m_innerRect;
  const int nTicks = m_nTickDistance + m_nMajorTickLength;
  if (m_nInstrumentKind != 3) {
    const int t = (m_bTicksShown ? nTicks : 0) + (m_bLabelsShown ? static_cast<int>(m_nLabelDistance) : 0);
    if (t >= 0 && m_bLabelsShown) rect.DeflateRect(m_maxLabelSize.cx, m_maxLabelSize.cy);
    if (nTicks < 0) {
      if (t >= 0) {
        rect.DeflateRect(t, t);
      } else if (m_bLabelsShown) {
        rect.DeflateRect(m_nLabelDistance, m_nLabelDistance);
      }
    }
  }
  int nRadius = std::min(rect.Width(), rect.Height()) / 2;
  if (m_nInstrumentKind != 3 && m_bTicksShown && nTicks >= 0) nRadius -= nTicks;
  return nRadius;
}

// A horizontal track lies at the bottom with ticks and labels above it, a vertical one at the left
// with them to its right. A moving scale uses the full inner rectangle because its ticks and
// labels lie on the track.
CRect CEleInst::GetTrackRect() const {
  CRect rect = m_innerRect;
  const int nTicks = m_bTicksShown ? m_nTickDistance + m_nMajorTickLength : 0;
  const bool bLabelRoom = m_bLabelsShown && m_nInstrumentKind != 3;
  if (!IsVerticalScale()) {
    // The end labels are centred on the scale's ends, so half a label is kept free on each side.
    if (bLabelRoom) rect.DeflateRect(m_maxLabelSize.cx / 2, 0);
    if (IsKnob()) {
      // A knob gets a strip 20 pixels deep, and taking 10 from both sides leaves a line along its
      // middle.
      rect.top = rect.bottom - 20;
      rect.DeflateRect(1, 10);
    } else if (m_nInstrumentKind != 3) {
      // Ticks and labels that reach back over the track give a negative sum, which counts as no
      // room. A height of 100 with 12 for ticks, 4 distance and labels 16 high leaves a track of
      // 68.
      const int t = std::max(0, nTicks + (m_bLabelsShown ? m_nLabelDistance + m_maxLabelSize.cy : 0));
      rect.top = rect.bottom - std::min(rect.Height(), rect.Height() - t);
    }
  } else {
    if (bLabelRoom) rect.DeflateRect(0, m_maxLabelSize.cy / 2);
    if (IsKnob()) {
      rect.right = rect.left + 20;
      rect.DeflateRect(10, 1);
    } else if (m_nInstrumentKind != 3) {
      const int t = std::max(0, nTicks + (m_bLabelsShown ? m_nLabelDistance + m_maxLabelSize.cx : 0));
      rect.right = rect.left + std::min(rect.Width(), rect.Width() - t);
    }
  }
  // Leaves a pixel on each side for the border, which DrawScaleFrame draws just outside the track.
  if (m_bFrameShown && m_nFrameStyle != 2 && !IsKnob()) rect.DeflateRect(1, 1);
  return rect;
}

// Splits the length into equal segments with gaps of up to 3 pixels and puts half of the remainder
// at each end. Length 205 with 20 segments gives gap 3, size 7 and inset 4. A single segment has
// no gaps, and max(1, n - 1) keeps its division valid.
void CEleInst::ComputeSegments(int nLength) {
  const int n = Divisions();
  const int q = std::max(0, nLength - n) / std::max(1, n - 1);
  m_nSegmentGap = q < 4 ? q : 3;
  m_nSegmentSize = (nLength - m_nSegmentGap * (n - 1)) / n;
  m_nScaleInset = (nLength - m_nSegmentSize * n - m_nSegmentGap * (n - 1)) / 2;
}

void CEleInst::ComputeScaleGeometry() {
  const int n = Divisions();
  m_nScaleInset = m_nSegmentSize = m_nSegmentGap = 0;
  if (IsCircular()) {
    m_scaleRect = m_innerRect;
    const int nRadius = ScaleRadius();
    m_nTrackWidth = std::min(nRadius, 20);
    // The arc length in pixels, measured 2 pixels inside the circle: radius 102 over 4.7 radians
    // gives 470.
    m_nScaleLength = static_cast<int>((nRadius - 2) * (m_dEndRad - m_dStartRad));
    if (m_nInstrumentKind == 2) {
      ComputeSegments(m_nScaleLength);
      m_nTrackWidth = m_nMajorTickLength;
    } else if (m_nInstrumentKind == 3) {
      m_nTrackWidth = nRadius / 2;
      // Four divisions fill the visible arc, so 10 divisions make the whole scale two and a half
      // times as long.
      m_nScaleLength = static_cast<int>(static_cast<double>(m_nScaleLength) * n / kVisibleDivisions + 0.5);
    }
    // A circular scale returns with the inset still contained in m_nScaleLength; PointerSpan takes
    // it off as an angle instead.
    return;
  }
  m_scaleRect = GetTrackRect();
  const bool bVertical = IsVerticalScale();
  const int nLength = bVertical ? m_scaleRect.Height() : m_scaleRect.Width();
  m_nScaleLength = nLength;
  m_nTrackWidth = bVertical ? m_scaleRect.Width() : m_scaleRect.Height();
  // Five pixels is the half width of the triangular pointer, so at either end of the scale it
  // stays within the track.
  if (m_nInstrumentKind == 0 && m_bFrameShown && !m_bLabelsShown) m_nScaleInset = 5;
  if (m_nInstrumentKind == 2) {
    ComputeSegments(nLength);
    if (m_bFrameShown) {
      if (bVertical) {
        // Leaves space between the segments and the frame across the track. m_nTrackWidth was
        // taken before this and still includes it.
        m_scaleRect.DeflateRect(2, 0);
      } else {
        m_scaleRect.DeflateRect(0, 2);
      }
    }
  }
  if (m_nInstrumentKind == 3) m_nScaleLength = static_cast<int>(static_cast<double>(nLength) * n / kVisibleDivisions + 0.5);
  // Rectangle and length shrink together, because PointerPoint, DrawBar and PointToPosition
  // measure m_nScaleLength from the edges of m_scaleRect.
  if (m_nScaleInset != 0) {
    if (bVertical) {
      m_scaleRect.DeflateRect(0, m_nScaleInset);
    } else {
      m_scaleRect.DeflateRect(m_nScaleInset, 0);
    }
    m_nScaleLength -= 2 * m_nScaleInset;
  }
}

// The strip that holds the ticks, next to the track. On a moving scale it is as long as the whole
// scale and shifted so that the current position falls on the track's centre.
CRect CEleInst::GetTickRect() const {
  const int d = m_bTicksShown ? static_cast<int>(m_nTickDistance) : 0;
  const int l = m_bTicksShown ? static_cast<int>(m_nMajorTickLength) : 0;
  const int s = static_cast<int>(m_nScaleLength * (m_dwPosition / kFullScale));
  CRect rect;
  if (!IsVerticalScale()) {
    rect.left = m_scaleRect.left;
    rect.right = m_scaleRect.right;
    if (IsKnob()) {
      rect.top = m_innerRect.top;
      rect.bottom = m_innerRect.bottom - 20 - d;
      return rect;
    }
    if (m_nInstrumentKind == 3) {
      const int c = (m_scaleRect.left + m_scaleRect.right) / 2;
      if (m_bReversed == 0) {
        // For a track from 0 to 400 and a scale length of 1000, half scale gives c = 200 and s =
        // 500. The strip starts at -300, and its midpoint lands on 200.
        rect.left = c - s;
        rect.right = rect.left + m_nScaleLength - 1;
      } else {
        rect.right = c + s;
        rect.left = rect.right - m_nScaleLength;
      }
      rect.bottom = m_innerRect.bottom - d;
    } else {
      rect.bottom = m_scaleRect.top - d;
    }
    rect.top = rect.bottom - l;
    return rect;
  }
  rect.top = m_scaleRect.top;
  rect.bottom = m_scaleRect.bottom;
  if (IsKnob()) {
    rect.left = m_innerRect.left + 20 + d;
    rect.right = m_innerRect.right;
    return rect;
  }
  if (m_nInstrumentKind == 3) {
    const int c = (m_scaleRect.top + m_scaleRect.bottom) / 2;
    if (m_bReversed == 0) {
      // A vertical scale counts upward, so its start moves down by s to bring the current position
      // to the centre.
      rect.bottom = c + s;
      rect.top = rect.bottom - m_nScaleLength;
    } else {
      rect.top = c - s;
      rect.bottom = rect.top + m_nScaleLength;
    }
    rect.left = m_innerRect.left + d;
  } else {
    rect.left = m_scaleRect.right + d;
  }
  rect.right = rect.left + l;
  return rect;
}

double CEleInst::LabelAngle(int i) const {
  const double dStep = (m_dEndRad - m_dStartRad) / Divisions();
  return m_bReversed == 0 ? m_dStartRad + i * dStep : m_dEndRad - i * dStep;
}

// Places the label's centre half a label beyond r, using width and height separately, so the path
// of the centres is an ellipse: r = 75 with a 30 by 12 label gives radii of 90 and 81.
CRect CEleInst::LabelRect(int i) const {
  const CSize size = m_labelSizes[static_cast<size_t>(i)];
  const int nRadius = ScaleRadius();
  int r = nRadius + 1 + m_nLabelDistance + (m_bTicksShown ? m_nTickDistance + m_nMajorTickLength : 0);
  int w = size.cx, h = size.cy;
  // A label inside the scale circle is placed inward.
  if (r < nRadius) {
    w = -w;
    h = -h;
  }
  const CPoint c = PointOnEllipse(LabelAngle(i), r + w / 2, r + h / 2);
  const CPoint corner(c.x - size.cx / 2, c.y - size.cy / 2);
  return CRect(corner.x, corner.y, corner.x + size.cx, corner.y + size.cy);
}

// On a straight scale two labels collide when their half sizes together reach the distance between
// their ticks: widths 30 and 40 need more than 35 pixels. On a circle the rectangles are compared
// with a pixel of margin, and the end labels come from the caller, which may have moved them.
BOOL CEleInst::LabelsCollide(int i, int j, double dPitch, const CRect& first, const CRect& last) const {
  const int n = Divisions();
  const CSize a = m_labelSizes[static_cast<size_t>(i)], b = m_labelSizes[static_cast<size_t>(j)];
  if (!IsCircular()) {
    const double dRoom = (j - i) * dPitch;
    return IsVerticalScale() ? a.cy / 2 + b.cy / 2 >= dRoom : a.cx / 2 + b.cx / 2 >= dRoom;
  }
  const CRect ri = i == 0 ? first : LabelRect(i);
  const CRect rj = j == n ? last : LabelRect(j);
  return Intersect(Inflated(ri, 1), Inflated(rj, 1));
}

// Tries the label steps in turn and keeps the first one without a collision; the last step is used
// untested. Dropped labels become empty texts but keep their sizes, so indexes stay valid.
void CEleInst::ThinLabels() {
  const int n = Divisions();
  if (m_labelSteps.empty()) m_labelSteps = ComputeLabelSteps(m_nDivisions);
  const double dPitch = static_cast<double>(m_nScaleLength) / n;
  CRect first, last;
  if (IsCircular()) {
    first = LabelRect(0);
    last = LabelRect(n);
    // On a nearly closed circle the two end labels overlap, so they are moved apart before being
    // compared with their neighbours.
    if (Intersect(first, last)) {
      first.OffsetRect(-(first.Width() / 2 + 1), 0);
      last.OffsetRect(last.Width() / 2 + 1, 0);
    }
  }
  // ComputeLabelSteps must return at least one step, because size() - 1 would wrap around on an
  // empty list.
  const size_t nLast = m_labelSteps.size() - 1;
  size_t k = 0;
  for (; k < nLast; ++k) {
    const int s = m_labelSteps[k];
    bool bCollision = false;
    for (int i = 0; i <= n - s && !bCollision; i += s) bCollision = LabelsCollide(i, i + s, dPitch, first, last);
    if (!bCollision) break;
  }
  // The first step is taken to show every label, so there is nothing to empty.
  if (k == 0) return;
  for (int i = 0; i <= n; ++i)
    if (i % m_labelSteps[k] != 0) m_labelTexts[static_cast<size_t>(i)].Empty();
}

void CEleInst::DrawLabel(CDC* pDC, int i, const CRect& rect) {
  const CString& text = m_labelTexts[static_cast<size_t>(i)];
  // Labels emptied by ThinLabels end here.
  if (text.IsEmpty()) return;
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  const COLORREF oldColor = pDC->SetTextColor(GetRGBValue(GetProjekt(), m_labelColor));
  pDC->ExtTextOut(rect.left, rect.top, 0, nullptr, text, nullptr);
  pDC->SetTextColor(oldColor);
  pDC->SetBkMode(nOldMode);
}

void CEleInst::DrawCircularScale(CDC* pDC) {
  // How a circular moving scale should look is open; it shows no ticks or labels.
  if (m_nInstrumentKind == 3) return;
  const int n = Divisions();
  CPen majorPen(PS_SOLID, 1, GetRGBValue(GetProjekt(), m_majorTickColor));
  CPen minorPen(PS_SOLID, 1, GetRGBValue(GetProjekt(), m_minorTickColor));
  CPen* pOldPen = pDC->SelectObject(&majorPen);
  // Ticks start one pixel outside the circle plus the tick distance, and minor ticks are half as
  // long as major ones. LabelRect adds the same pixel, so labels keep their distance from the tick
  // ends.
  const int r1 = ScaleRadius() + m_nTickDistance + 1, r2 = r1 + m_nMajorTickLength, r3 = r1 + m_nMajorTickLength / 2;
  const double dStep = (m_dEndRad - m_dStartRad) / n;
  const CRect first = m_bLabelsShown ? LabelRect(0) : CRect(), last = m_bLabelsShown ? LabelRect(n) : CRect();
  // A margin of 3 pixels each makes near misses count too. The labels are then set 3 pixels either
  // side of the centre line, with 6 between them.
  const bool bEndsMeet = m_bLabelsShown && Intersect(Inflated(first, 3), Inflated(last, 3));
  const int cx = ScaleCenter().x;
  for (int i = 0; i <= n; ++i) {
    const double a = LabelAngle(i);
    if (m_bLabelsShown) {
      CRect rect = LabelRect(i);
      if (bEndsMeet && (i == 0 || i == n)) {
        // The first and last labels go to either side of the centre line.
        const bool bLeft = (i == 0) == (m_bReversed == 0);
        rect.OffsetRect(bLeft ? cx - 3 - rect.right : cx + 3 - rect.left, 0);
      }
      DrawLabel(pDC, i, rect);
    }
    if (!m_bTicksShown) continue;
    pDC->SelectObject(&majorPen);
    Line(pDC, PointOnCircle(a, r1), PointOnCircle(a, r2));
    // The last major tick closes the scale, so no minor ticks follow it.
    if (i == n) continue;
    pDC->SelectObject(&minorPen);
    for (int j = 1; j <= m_nMinorTicks; ++j) {
      const double dOffset = dStep * MinorShare(j, m_nMinorTicks, m_scale.bLogarithmic);
      const double b = m_bReversed == 0 ? a + dOffset : a - dOffset;
      Line(pDC, PointOnCircle(b, r1), PointOnCircle(b, r3));
    }
  }
  pDC->SelectObject(pOldPen);
}

void CEleInst::DrawStraightScale(CDC* pDC) {
  const int n = Divisions();
  const CRect t = GetTickRect();
  const bool bVertical = IsVerticalScale();
  const int nMajor = m_bTicksShown ? static_cast<int>(m_nMajorTickLength) : 0;
  const int nBase = bVertical ? t.left + 1 : t.bottom - 1;
  const int nMajorEnd = bVertical ? nBase + nMajor : nBase - nMajor;
  const int nMinorEnd = bVertical ? nBase + nMajor / 2 : nBase - nMajor / 2;
  // Kept as a double so that rounding does not add up: 7 divisions on 100 pixels end at 100, while
  // a whole pitch of 14 would end at 98.
  const double dPitch = static_cast<double>(m_nScaleLength) / n;
  const int nSaved = pDC->SaveDC();
  // A moving scale is usually longer than the track, so the parts outside it are clipped.
  // RestoreDC at the end removes this clip again.
  if (m_nInstrumentKind == 3) pDC->IntersectClipRect(&m_scaleRect);
  CPen majorPen(PS_SOLID, 1, GetRGBValue(GetProjekt(), m_majorTickColor));
  CPen minorPen(PS_SOLID, 1, GetRGBValue(GetProjekt(), m_minorTickColor));
  CPen* pOldPen = pDC->SelectObject(&majorPen);
  // A point along the scale at that offset from its start, at that distance across it.
  const auto at = [&](int nOffset, int nAcross) {
    if (bVertical) return CPoint(nAcross, m_bReversed == 0 ? t.bottom - nOffset : t.top + nOffset);
    return CPoint(m_bReversed == 0 ? t.left + nOffset : t.right - nOffset, nAcross);
  };
  for (int i = 0; i <= n; ++i) {
    const int nOffset = static_cast<int>(i * dPitch + 0.5);
    const CPoint tip = at(nOffset, nMajorEnd);
    if (m_bLabelsShown) {
      const CSize size = m_labelSizes[static_cast<size_t>(i)];
      // The label is centred on its tick and set off from the tip by the label distance, to the
      // right on a vertical scale and above on a horizontal one.
      const CPoint corner = m_bVertical == 1 ? CPoint(tip.x + m_nLabelDistance, tip.y - size.cy / 2)
                                             : CPoint(tip.x - size.cx / 2, tip.y - m_nLabelDistance - size.cy);
      DrawLabel(pDC, i, CRect(corner, size));
    }
    if (!m_bTicksShown) continue;
    pDC->SelectObject(&majorPen);
    Line(pDC, at(nOffset, nBase), tip);
    if (i == n) continue;
    pDC->SelectObject(&minorPen);
    for (int j = 1; j <= m_nMinorTicks; ++j) {
      const int nMinor = nOffset + static_cast<int>(dPitch * MinorShare(j, m_nMinorTicks, m_scale.bLogarithmic));
      Line(pDC, at(nMinor, nBase), at(nMinor, nMinorEnd));
    }
  }
  pDC->SelectObject(pOldPen);
  pDC->RestoreDC(nSaved);
}

// Positions 0 to 2 lie above the inner rectangle and higher ones below it; the remainder by 3
// picks left, centre or right, so 4 is centred below. The text falls in the strip that
// ReserveTextSpace took off.
void CEleInst::DrawCaption(CDC* pDC, const CString& text, LONG nPosition, COLORREF color) {
  const CSize size = pDC->GetTextExtent(text);
  const int nColumn = static_cast<int>(nPosition % 3);
  const int x = nColumn == 0 ? m_innerRect.left
                : nColumn == 1 ? (m_innerRect.left + m_innerRect.right - size.cx) / 2
                               : m_innerRect.right - size.cx;
  const int y = nPosition < 3 ? m_innerRect.top - m_nTextDistance - size.cy : m_innerRect.bottom + m_nTextDistance;
  CRect rect(x, y, x + size.cx, y + size.cy);
  const int nSaved = pDC->SaveDC();
  // DT_NOCLIP lets the text run past its own rectangle, so this clip keeps a long caption within
  // the element.
  pDC->IntersectClipRect(&m_elementRect);
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(GetRGBValue(GetProjekt(), color));
  pDC->DrawText(text, rect, DT_SINGLELINE | DT_NOCLIP);
  pDC->RestoreDC(nSaved);
}
