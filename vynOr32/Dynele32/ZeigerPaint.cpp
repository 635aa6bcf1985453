/*
 * Paints a gauge as a dial or a straight scale and computes where its needle and state marks lie.
 * ZeigerPaint fills the ground, lets ZeigerDrawFrame split off the value box and passes the rest
 * to ZeigerDrawScale, which takes the dial for a nonzero sweep and the straight scale otherwise.
 * The chosen drawing sizes itself from the area and the label texts, has its layout function
 * refill ZeigerData when its reference point has moved, and then draws ticks and labels.
 * ZeigerValueToAngle serves both layouts, so dNeedleAngle and dAngle hold radians on a dial but a
 * fraction from 0 to 1 on a straight scale.
 */
#include "vynor/Dynele32/ZeigerPaint.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "qvtools/QV_NumberParse.h"
#include "qvtools/QV_ValueText.h"
#include "vynor/Bilder/Border3D.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Dynele32/EleZeiger.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr double kDegree = 3.14159265359 / 180;
constexpr double kFullTurn = 6.28318530718;
constexpr double kEps = ZEIGER_EPSILON;

// Cuts towards zero, so -3.7 becomes -3 as 3.7 becomes 3, and offsets to either side of a centre
// stay mirrored.
int Trunc(double d) { return static_cast<int>(d); }

// Angles start at the bottom and grow clockwise on the screen: with centre (100, 100) and radius
// 50, 0 degrees gives (100, 150), 90 degrees (50, 100) and 180 degrees (100, 50).
POINT Polar(POINT center, double dAngle, double dRadius) {
  return {center.x - Trunc(dRadius * std::sin(dAngle)), center.y + Trunc(dRadius * std::cos(dAngle))};
}

bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

WORD Sweep(const CEleZeiger& element) { return static_cast<WORD>(element.m_nShortF); }
BOOL HasFlag(const CEleZeiger& element, WORD wFlag) { return (element.m_wFlags & wFlag) != 0; }

COLORREF ElementColor(CEleZeiger& element) { return GetRGBValue(element.GetProjekt(), element.GetForeColor()); }
COLORREF BackgroundColor(CEleZeiger& element) {
  COLORREF color = element.GetBackColor();
  element.GetDynFillColor(color);
  return GetRGBValue(element.GetProjekt(), color);
}

// The device context's state, saved for the scope and clipped to the rectangle when given.
class CSavedDC {
 public:
  // SaveDC runs in the initializer list, before the clip is set, so RestoreDC in the destructor
  // removes the clip as well.
  explicit CSavedDC(CDC* pDC, const RECT* pClip = nullptr) : m_pDC(pDC), m_nSaved(pDC->SaveDC()) {
    if (pClip != nullptr) {
      CRect clip(*pClip);
      clip.NormalizeRect();
      pDC->IntersectClipRect(&clip);
    }
  }
  ~CSavedDC() { m_pDC->RestoreDC(m_nSaved); }
  CSavedDC(const CSavedDC&) = delete;
  CSavedDC& operator=(const CSavedDC&) = delete;

 private:
  CDC* m_pDC;
  int m_nSaved;
};

// A border on the rectangle made one pixel smaller at the right and bottom.
void Border(CDC* pDC, const RECT& rect, int nStyle, int nWidth) {
  RECT border{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
  DrawBorder3D(0, pDC->GetSafeHdc(), &border, nStyle, nWidth);
}

// A negative n grows the rectangle; ZeigerDrawFrame uses that to put a border around the value
// box.
void Deflate(RECT& rect, int n) { rect = {rect.left + n, rect.top + n, rect.right - n, rect.bottom - n}; }

// What both scales need: the ranges, the label texts' lengths, the tick intervals as fractions
// of the scale and the font's size.
struct ScaleSetup {
  WORD wDecimals = 0;
  // The suffix 0 marks the measuring range, to which percent labels refer; the suffix 1 marks the
  // display range, which the scale spans.
  double dMin0 = 0, dMax0 = 0, dSpan0 = 0;
  double dMin1 = 0, dMax1 = 0, dSpan1 = 0;
  int nLenMin = 0, nLenMax = 0;
  double dMinor = 0, dMajor = 0;
  int h = 0, w = 0;
};

// Needs variable 0, which both callers check first, and the element's font already selected,
// because the text metrics come from the device context. On FALSE no scale can be drawn and s may
// be partly filled.
BOOL PrepareScale(CEleZeiger& element, CDC* pDC, ScaleSetup& s) {
  CVariableRT* pVariable = element.GetVariable(0);
  s.wDecimals = pVariable->GetDecimals();
  s.dSpan0 = ZeigerGetRange(element, &s.dMin0, &s.dMax0, nullptr, nullptr, ZEIGER_RANGE_MEASURING);
  CString minText, maxText;
  s.dSpan1 = ZeigerGetRange(element, &s.dMin1, &s.dMax1, &minText, &maxText, ZEIGER_RANGE_DISPLAY);
  // Written as a negation so that a NaN span is refused along with empty and inverted ranges; the
  // divisions by dSpan1 below rely on it.
  if (!(s.dSpan1 >= 1e-6)) return FALSE;
  s.nLenMax = HasFlag(element, ZEIGER_PERCENT) ? 4 : maxText.GetLength();
  s.nLenMin = HasFlag(element, ZEIGER_PERCENT) ? 3 : minText.GetLength();
  // This kind delivers the minor interval as minimum and the major one as maximum. A major
  // interval below the minor one is refused before the defaults apply: minor 5 with major 0 draws
  // nothing, while 0 and 0 goes on.
  ZeigerGetRange(element, &s.dMinor, &s.dMajor, nullptr, nullptr, ZEIGER_RANGE_INTERVALS);
  if (s.dMajor - s.dMinor < -1e-6) return FALSE;
  // A major interval near 0, above the span or giving over 100 steps becomes a quarter of the
  // span; the minor one is then checked against that result and becomes a fifth of it. A span of
  // 100 with both at 0 yields 25 and 5, stored below as 0.25 and 0.05. The near-zero tests come
  // first so that no division meets a zero.
  if (s.dMajor < 1e-6 || s.dSpan1 / s.dMajor > 100 || s.dMajor > s.dSpan1) s.dMajor = s.dSpan1 / 4;
  if (s.dMinor < 2e-7 || s.dMajor / s.dMinor > 100 || s.dMinor > s.dMajor) s.dMinor = s.dMajor / 5;
  s.dMajor /= s.dSpan1;
  s.dMinor /= s.dSpan1;
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  s.h = tm.tmHeight;
  s.w = tm.tmAveCharWidth;
  return TRUE;
}

CString NumberText(CEleZeiger& element, double dValue, WORD wDecimals) {
  CVariableRT* pVariable = element.GetVariable(0);
  CString text;
  ValueToString(pVariable->ToSecondaryUnit(dValue), pVariable->GetDataType(), element.m_wNumberFormat, text,
                element.m_bBaseSuffix, element.m_wNumberFormat != 4 && element.m_bLeadingZeros, wDecimals);
  return text;
}

// A percent label relates the value to the measuring range, not the display range: a display from
// 25 to 75 within a measuring range from 0 to 100 is labelled 25% to 75%.
CString LabelText(CEleZeiger& element, const ScaleSetup& s, double dValue) {
  if (!HasFlag(element, ZEIGER_PERCENT)) return NumberText(element, dValue, s.wDecimals);
  CString text;
  FormatPercent(dValue, s.dMin0, s.dSpan0, text, TRUE);
  return text;
}


void Tick(CDC* pDC, POINT from, POINT to) {
  const POINT points[2] = {from, to};
  pDC->Polyline(points, 2);
}


// The straight scale's label kind and shifts by its start angle in degrees.
struct LinearPlacement {
  int nKind = 0;
  // dx and dy move the whole scale to make room for the labels; dLabel only lowers each label, by
  // half a text height where it stands beside its tick.
  int dx = 0, dy = 0, dLabel = 0;
};

// The tests run upwards, so each one takes the degrees left over by the one before. At 180 degrees
// the labels stand left of the line: with texts of 1 and 3 characters, no decimals and w 8, the
// scale moves right by 24 pixels.
LinearPlacement PlaceLinear(int nDegrees, const ScaleSetup& s) {
  const int h = s.h, w = s.w, d = s.wDecimals;
  if (nDegrees <= 30) return {5, h, 0, h / 2};
  if (nDegrees <= 60) return {6, h, 0, 0};
  if (nDegrees <= 120) return {1, (s.nLenMin * w) / 2, 0, 0};
  if (nDegrees <= 150) return {2, (s.nLenMin + d) * w, 0, 0};
  if (nDegrees <= 209) return {3, (std::max(s.nLenMin, s.nLenMax) + d) * w, 0, h / 2};
  if (nDegrees <= 240) return {3, (s.nLenMax + d) * w, 0, 0};
  if (nDegrees <= 300) return {4, (s.nLenMax * w) / 2, 0, 0};
  if (nDegrees <= 330) return {5, h, h, 0};
  if (nDegrees <= 360) return {5, h, h, h / 2};
  // Past a full turn no placement applies: the labels are left out.
  return {};
}

// The bar's width of 8 pixels as a vector in the direction of the ticks; ZeigerLayoutLinear
// subtracts it, so the bar lies on the side without ticks.
POINT BarOffset(double dAngle) { return {Trunc(8 * std::cos(dAngle)), Trunc(8 * std::sin(dAngle))}; }

// A state's colours: one above its limit begins its own colour, one below ends it.
void StateColors(const MATRIX_STATE_RECORD& state, CEleZeiger& element, COLORREF needle, ScalePoint& point) {
  const COLORREF color = GetRGBValue(element.GetProjekt(), state.dwColor);
  const bool bAbove = (state.dwStatus & ZUSTAND_MAX) != 0;
  point.colorFrom = bAbove ? color : needle;
  point.colorUpTo = bAbove ? needle : color;
}

BOOL IsFromVariable(const MATRIX_STATE_RECORD& state) { return (state.dwStatus & ZUSTAND_VARIABLE_LIMIT) != 0; }

}  // namespace

// Returns maximum minus minimum, thus a negative number for an inverted range, and also -1 for
// missing outputs or an unknown kind. Without a variable it returns 0 and leaves the outputs
// untouched, so callers initialise them. Only the texts are converted to the secondary unit, not
// the numbers.
double ZeigerGetRange(CEleZeiger& element, double* pMin, double* pMax, CString* pMinText, CString* pMaxText, int nKind) {
  if (pMin == nullptr || pMax == nullptr || nKind < ZEIGER_RANGE_MEASURING || nKind > ZEIGER_RANGE_INTERVALS) return -1.0;
  CVariableRT* pVariable = element.GetVariable(0);
  if (pVariable == nullptr) return 0.0;
  double dMin = 0.0, dMax = 0.0;
  if (nKind == ZEIGER_RANGE_MEASURING) {
    dMin = pVariable->GetValueMin();
    dMax = pVariable->GetValueMax();
  } else if (nKind == ZEIGER_RANGE_DISPLAY) {
    dMin = pVariable->RawToValue(element.m_dRawMin);
    dMax = pVariable->RawToValue(element.m_dRawMax);
  } else {
    dMin = element.m_dMinorInterval;
    dMax = element.m_dMajorInterval;
  }
  const BYTE byType = pVariable->GetDataType();
  if (byType >= 5 && byType <= 7) {
    dMin = FunktionStellen(dMin, pVariable->GetDecimals());
    dMax = FunktionStellen(dMax, pVariable->GetDecimals());
  }
  if (pMinText != nullptr) *pMinText = NumberText(element, dMin, pVariable->GetDecimals());
  if (pMaxText != nullptr) *pMaxText = NumberText(element, dMax, pVariable->GetDecimals());
  *pMin = dMin;
  *pMax = dMax;
  return dMax - dMin;
}

// Clamps the value to the display range first, so a limit outside it lands on an end of the scale.
// With a display from 0 to 200, start 45 and sweep 270, the value 50 gives 0.25 of the sweep, that
// is 112.5 degrees in radians; with sweep 0 it gives 0.25 itself. Missing data or an inverted
// range gives -1, which the layouts replace by the scale's start.
double ZeigerValueToAngle(const ZeigerData* pData, CDC* pDC, CEleZeiger& element, double dValue) {
  if (element.GetVariable(0) == nullptr) return 0.0;
  double dMin = 0.0, dMax = 0.0;
  const double dSpan = ZeigerGetRange(element, &dMin, &dMax, nullptr, nullptr, ZEIGER_RANGE_DISPLAY);
  if (pData == nullptr || pDC == nullptr || dSpan < -kEps) return -1.0;
  if (dValue < dMin) {
    dValue = dMin;
  } else if (dValue > dMax) {
    dValue = dMax;
  }
  if (dSpan <= kEps) return 0.0;
  const double f = (dValue - dMin) / dSpan;
  const double dSweep = Sweep(element) * kDegree;
  return dSweep > kEps ? element.m_wStartAngle * kDegree + f * dSweep : f;
}

void FormatPercent(double dValue, double dBase, double dSpan, CString& text, BOOL bSign) {
  text.Format(u"%.0f", (dValue - dBase) / dSpan * 100);
  if (bSign) text += u"%";
}

BOOL FillRectSolid(CDC* pDC, const RECT* pRect, COLORREF color) {
  if (pDC == nullptr || pRect == nullptr) return FALSE;
  // The polygon through the corners (right - 1, bottom - 1), pen and brush in one colour, covers
  // exactly the rectangle's pixels: a solid fill gives the same.
  if (pRect->right > pRect->left && pRect->bottom > pRect->top) pDC->FillSolidRect(pRect, color);
  return TRUE;
}

// rect is a copy that ZeigerDrawFrame shrinks; what remains becomes the drawing area. The result
// is TRUE even when no scale could be drawn, and valueBox stays all zero when there is no box.
BOOL ZeigerPaint(ZeigerData& data, CDC* pDC, CEleZeiger& element, RECT rect, RECT& valueBox, RECT& drawingArea,
                 BOOL bRelayout) {
  if (pDC == nullptr) return FALSE;
  {
    // ZeigerDrawFrame measures the text height and width, so the font must be selected before it
    // runs.
    const CEleFontScope font(pDC, element);
    FillRectSolid(pDC, &rect, 0xC0C0C0);
    valueBox = {0, 0, 0, 0};
    RECT box{};
    if (HasFlag(element, ZEIGER_VALUE_BOX) && ZeigerDrawFrame(pDC, element, rect, box)) valueBox = box;
    drawingArea = rect;
    const COLORREF background = BackgroundColor(element);
    if (background != 0xC0C0C0) FillRectSolid(pDC, &drawingArea, background);
  }
  ZeigerDrawScale(data, pDC, element, drawingArea, valueBox, bRelayout);
  return TRUE;
}

// Shrinks rect to the inside of the inner frame and returns the value box below it. For a rect of
// 200 x 150 at the origin, h 16, w 8 and texts of up to 3 characters, rect ends as (6, 6, 194,
// 120) and the box as (8, 126, 64, 143).
BOOL ZeigerDrawFrame(CDC* pDC, CEleZeiger& element, RECT& rect, RECT& valueBox) {
  double dMin = 0.0, dMax = 0.0;
  CString minText, maxText;
  if (ZeigerGetRange(element, &dMin, &dMax, &minText, &maxText, ZEIGER_RANGE_DISPLAY) < -kEps) return FALSE;
  int n = HasFlag(element, ZEIGER_PERCENT) ? 4 : std::max(minText.GetLength(), maxText.GetLength());
  n += 2;
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  const int h = tm.tmHeight, w = tm.tmAveCharWidth;
  valueBox = rect;
  Border(pDC, rect, 0, 2);
  Deflate(rect, 3);
  rect.bottom -= h + 8;
  valueBox.top = rect.bottom;
  Deflate(rect, 2);
  Border(pDC, rect, 1, 1);
  Deflate(rect, 1);
  const int d = std::max(0, static_cast<int>(valueBox.bottom - valueBox.top - h) / 2);
  valueBox.top += d - 2;
  valueBox.bottom -= d + 2;
  valueBox.left += w;
  valueBox.right = valueBox.left + (n + 2) * w;
  // The border is drawn one pixel outside the box, which then returns to its size, so later text
  // does not touch the border.
  Deflate(valueBox, -1);
  Border(pDC, valueBox, 1, 1);
  Deflate(valueBox, 1);
  return TRUE;
}

BOOL ZeigerDrawScale(ZeigerData& data, CDC* pDC, CEleZeiger& element, const RECT& drawingArea, const RECT& valueBox,
                     BOOL bRelayout) {
  const COLORREF color = ElementColor(element);
  const COLORREF background = BackgroundColor(element);
  const CSavedDC saved(pDC);
  const CEleFontScope font(pDC, element);
  pDC->SetTextColor(color);
  pDC->SetBkColor(background);
  CPen pen(PS_SOLID, 1, color);
  CPen* pOldPen = pDC->SelectObject(&pen);
  pDC->SetBkMode(TRANSPARENT);
  CVariableRT* pVariable = element.GetVariable(0);
  if (HasFlag(element, ZEIGER_UNIT_TEXT) && pVariable != nullptr) {
    CString unit = u"%";
    if (!HasFlag(element, ZEIGER_PERCENT))
      unit = element.GetProjekt() != nullptr ? element.GetProjekt()->Translate(pVariable->GetUnitText()) : pVariable->GetUnitText();
    CRect box(valueBox);
    pDC->DrawText(unit, box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
  {
    // The clip starts only after the unit text, because the value box lies below the drawing area
    // and would be cut off.
    const CSavedDC clipped(pDC, &drawingArea);
    if (Sweep(element) != 0) {
      ZeigerDrawRoundScale(data, pDC, element, drawingArea, bRelayout);
    } else {
      ZeigerDrawLinearScale(data, pDC, element, drawingArea, bRelayout);
    }
  }
  // The pen is destroyed before the saved state is restored, and GDI cannot delete a pen that is
  // still selected, so the old one goes back here.
  pDC->SelectObject(pOldPen);
  return TRUE;
}

BOOL ZeigerDrawRoundScale(ZeigerData& data, CDC* pDC, CEleZeiger& element, const RECT& drawingArea, BOOL bRelayout) {
  ScaleSetup s;
  if (element.GetVariable(0) == nullptr || pDC == nullptr || !PrepareScale(element, pDC, s)) return FALSE;
  const WORD wStart = element.m_wStartAngle, wSweep = Sweep(element);
  const double dStart = wStart * kDegree, dSweep = wSweep * kDegree, dEnd = dStart + dSweep;
  const WORD wEnd = static_cast<WORD>(wStart + wSweep);
  // Leaves room for both label widths and a major tick of 12 pixels on either side: a width of
  // 300, lengths 1 and 3 and w 8 give (300 - 72) / 2 = 114.
  int r = (static_cast<int>(drawingArea.right - drawingArea.left) - ((s.nLenMin + s.nLenMax + 2) * s.w + 24)) / 2;
  int cy = 0;
  if (wStart < 90 || wStart > 270 || wEnd > 271) {
    // The scale reaches into the lower half: its lowest label must fit under the arc.
    const int nLarger = std::max(s.nLenMin, s.nLenMax);
    // Both sides now reserve the longer text, which costs half the difference in width: lengths 1
    // and 3 with w 8 take 8 pixels off the radius. The lengths are made equal only afterwards,
    // since the difference is needed here.
    r -= (std::abs(s.nLenMax - s.nLenMin) * s.w) / 2;
    s.nLenMin = s.nLenMax = nLarger;
    // Takes the end of the scale nearer to the bottom, measured from there: start 30 and end 300
    // give 30 degrees, start 60 and end 330 also give 30.
    const double a = wStart < 360 - wEnd ? dStart : kFullTurn - dStart - dSweep;
    cy = drawingArea.bottom - (Trunc(r * std::cos(a)) + s.h + 12);
  } else {
    cy = drawingArea.bottom - 8;
  }
  int nInner = 0;
  if (r < 0) {
    r = 0;
  } else {
    // The ring gets thinner on small dials: radius 20 leaves 10 inside, 12 leaves 6 and 6 leaves
    // 4.
    nInner = r > 16 ? r - 10 : r > 8 ? r - 6 : r > 4 ? r - 2 : r - 1;
  }
  const int cx = drawingArea.left + (s.nLenMin + 2) * s.w + 8 + r;
  // data.center holds the centre of the last layout; while it is unchanged, the needle and the
  // state points are kept and only ticks and labels are drawn.
  if (bRelayout && (cx != data.center.x || cy != data.center.y) && !ZeigerLayoutRound(data, pDC, element, cx, cy, r, nInner))
    return FALSE;
  const double dRadius = r;
  int nKind = 0;
  ZeigerStepTicks(dStart, dEnd, s.dMinor * dSweep, s.dMajor * dSweep, true, [&](double p, bool bMajor, bool bLast) {
    const double dOuter = bMajor ? dRadius + 12 : dRadius + 6;
    const POINT inner{Trunc(cx - dRadius * std::sin(p)), Trunc(cy + dRadius * std::cos(p))};
    const POINT outer{Trunc(cx - dOuter * std::sin(p)), Trunc(cy + dOuter * std::cos(p))};
    Tick(pDC, inner, outer);
    if (!bMajor) return;
    // Reverses ZeigerValueToAngle. The last label takes the maximum itself, so rounding in the
    // steps cannot show in its text.
    const double dLabel = bLast ? s.dMax1 : s.dMin1 + s.dSpan1 / dSweep * (p - dStart);
    // The kind is kept between ticks because an angle past a full turn reuses the previous one.
    nKind = ZeigerDialLabelKind(bLast ? dEnd + 2 * kEps : p, nKind);
    ZeigerPlaceLabel(pDC, nKind, outer, LabelText(element, s, dLabel));
  });
  return TRUE;
}

BOOL ZeigerDrawLinearScale(ZeigerData& data, CDC* pDC, CEleZeiger& element, const RECT& drawingArea, BOOL bRelayout) {
  ScaleSetup s;
  if (element.GetVariable(0) == nullptr || pDC == nullptr || !PrepareScale(element, pDC, s)) return FALSE;
  const int nDegrees = element.m_wStartAngle;
  const double a = nDegrees * kDegree, sn = std::sin(a), cs = std::cos(a);
  const bool bAcross = (nDegrees >= 45 && nDegrees <= 135) || (nDegrees >= 225 && nDegrees <= 315);
  // A mostly horizontal scale is limited by the width less half the label texts, a mostly vertical
  // one by the height less two text lines.
  int hl = bAcross ? (static_cast<int>(drawingArea.right - drawingArea.left) - ((s.nLenMin + s.nLenMax + 2) * s.w) / 2) / 2
                   : (static_cast<int>(drawingArea.bottom - drawingArea.top) - 2 * s.h) / 2;
  // Keeps the length at 2 or more, since the labels below divide by it.
  hl = std::max(hl, 1);
  const int nLength = 2 * hl;
  const LinearPlacement place = PlaceLinear(nDegrees, s);
  // The scale's middle, then its start.
  int x0 = drawingArea.left + Trunc(std::fabs(hl * sn)) + 4 + place.dx;
  int y0 = drawingArea.bottom - (Trunc(std::fabs(hl * cs)) + 8 + s.h) + place.dy;
  x0 -= Trunc(hl * sn);
  y0 += Trunc(hl * cs);
  if (bRelayout) {
    // The bar lies 2 pixels off the scale line, away from the ticks.
    POINT offset{0, 0};
    if (nDegrees < 45 || nDegrees > 315) {
      offset = {-2, 0};
    } else if (nDegrees >= 136 && nDegrees <= 224) {
      offset = {2, 0};
    } else if (nDegrees <= 135) {
      offset = {0, -2};
    } else {
      offset = {0, 2};
    }
    const POINT start{x0 + offset.x, y0 + offset.y};
    // For a straight scale data.center holds the start of the bar, not its middle, so that is what
    // is compared.
    if (!(start == data.center) && !ZeigerLayoutLinear(data, pDC, element, start.x, start.y, hl)) return FALSE;
  }
  ZeigerStepTicks(0.0, nLength, s.dMinor * nLength, s.dMajor * nLength, false, [&](double t, bool bMajor, bool bLast) {
    const POINT base{x0 + Trunc(t * sn), y0 - Trunc(t * cs)};
    const int nTick = bMajor ? 8 : 4;
    // The tick stands at a right angle to the scale line: at 0 degrees the line runs up and the
    // ticks point right, at 90 degrees it runs right and they point down.
    const POINT end{base.x + Trunc(nTick * cs), base.y + Trunc(nTick * sn)};
    Tick(pDC, base, end);
    if (!bMajor) return;
    const double dLabel = bLast ? s.dMax1 : s.dMin1 + s.dSpan1 / nLength * t;
    ZeigerPlaceLabel(pDC, place.nKind, {end.x, end.y + place.dLabel}, LabelText(element, s, dLabel));
  });
  return TRUE;
}

// Centre and colour are stored even for an element without a sweep, which then returns TRUE with
// the rest of the data unchanged.
BOOL ZeigerLayoutRound(ZeigerData& data, CDC* pDC, CEleZeiger& element, int cx, int cy, double dRadius, int nInner) {
  if (element.GetVariable(0) == nullptr) return FALSE;
  data.center = {cx, cy};
  data.needleColor = ElementColor(element);
  if (Sweep(element) == 0) return TRUE;
  const double dStart = element.m_wStartAngle * kDegree, dEnd = dStart + Sweep(element) * kDegree;
  data.dNeedleAngle = dStart;
  data.dNeedleLength = dRadius - 2.0;
  data.dNeedleHalfWidth = std::min(data.dNeedleLength / 10, 4.0);
  // GDI leaves out the right and bottom edges, so these reach one pixel further than the left and
  // top to keep the circle centred; innerRect adds 1 for the same reason.
  data.dialRect = {cx - Trunc(dRadius - 1), cy - Trunc(dRadius - 1), cx + Trunc(dRadius), cy + Trunc(dRadius)};
  data.innerRect = {cx - nInner, cy - nInner, cx + nInner + 1, cy + nInner + 1};
  const size_t nStates = data.states.size();
  // Slot 0 is the start of the scale, slot i belongs to state i - 1 and the last slot is the end.
  data.scalePoints.assign(nStates + 2, ScalePoint{});
  const auto at = [&](double dAngle) { return Polar(data.center, dAngle, data.dNeedleLength); };
  data.scalePoints[0] = {dStart, at(dStart), {0, 0}, data.needleColor, 0};
  ZeigerNeedlePolygon(data, element, dStart, data.needlePolygon);
  for (size_t i = 1; i <= nStates; ++i) {
    const MATRIX_STATE_RECORD& state = data.states[i - 1];
    ScalePoint& point = data.scalePoints[i];
    StateColors(state, element, data.needleColor, point);
    // A limit taken from a variable gets its colours here but keeps the default position.
    if (IsFromVariable(state)) continue;
    double g = ZeigerValueToAngle(&data, pDC, element, state.dLimit);
    if (g <= -kEps) g = dStart;
    point.dAngle = g;
    point.point = at(g);
  }
  data.scalePoints[nStates + 1] = {dEnd, at(dEnd), {0, 0}, 0, data.needleColor};
  return TRUE;
}

// Stores the same kind of data as ZeigerLayoutRound, with positions as fractions of the length and
// a second point for each mark on the bar's other edge. An element with a sweep gets only centre
// and colour.
BOOL ZeigerLayoutLinear(ZeigerData& data, CDC* pDC, CEleZeiger& element, int x, int y, double dHalfLength) {
  if (element.GetVariable(0) == nullptr) return FALSE;
  data.center = {x, y};
  data.needleColor = ElementColor(element);
  if (Sweep(element) != 0) return TRUE;
  const double a = element.m_wStartAngle * kDegree, sn = std::sin(a), cs = std::cos(a);
  data.dNeedleAngle = 0.0;
  data.dNeedleHalfWidth = 8.0;
  data.dNeedleLength = 2 * dHalfLength;
  const double dLength = data.dNeedleLength;
  const POINT bar = BarOffset(a);
  const size_t nStates = data.states.size();
  data.scalePoints.assign(nStates + 2, ScalePoint{});
  // At 0 degrees with length 200, f 0.25 puts the point 50 pixels above the start and point2 8
  // pixels to its left.
  const auto place = [&](ScalePoint& point, double f) {
    point.dAngle = f;
    point.point = {x + Trunc(sn * dLength * f), y - Trunc(cs * dLength * f)};
    point.point2 = {point.point.x - bar.x, point.point.y - bar.y};
  };
  ScalePoint& first = data.scalePoints[0];
  place(first, 0.0);
  first.colorFrom = data.needleColor;
  first.colorUpTo = 0;
  ZeigerNeedlePolygon(data, element, 0.0, data.needlePolygon);
  for (size_t i = 1; i <= nStates; ++i) {
    const MATRIX_STATE_RECORD& state = data.states[i - 1];
    ScalePoint& point = data.scalePoints[i];
    StateColors(state, element, data.needleColor, point);
    if (IsFromVariable(state)) continue;
    const double f = ZeigerValueToAngle(&data, pDC, element, state.dLimit);
    place(point, f <= -kEps ? 0.0 : f);
  }
  ScalePoint& last = data.scalePoints[nStates + 1];
  last.dAngle = 1.0;
  last.point = {x + Trunc(dLength * sn), y - Trunc(dLength * cs)};
  last.point2 = {last.point.x - bar.x, last.point.y - bar.y};
  last.colorFrom = 0;
  last.colorUpTo = data.needleColor;
  return TRUE;
}

// Picks the side on which the label lies outside the arc. The limits sit slightly off 90, 180, 270
// and 360 degrees, so an angle rounded near 180 still gets the centred kind 4, and 270 still
// counts as upper right.
int ZeigerDialLabelKind(double dAngle, int nPrevious) {
  if (dAngle < 1.5706217938698006) return 2;
  if (dAngle < 3.1414181206648006) return 3;
  if (dAngle < 3.1421162523655983) return 4;
  if (dAngle < 4.712912579160598) return 5;
  if (dAngle < 6.283708905955598) return 6;
  return nPrevious;
}

// The anchor is a corner of the text box, or the middle of its edge for the centred kinds 1 and 4.
// DrawText clips to the box, so text wider than 100 pixels, or 200 when centred, is cut. An
// unknown kind such as 0 draws nothing.
void ZeigerPlaceLabel(CDC* pDC, int nKind, POINT anchor, const CString& text) {
  const int x = anchor.x, y = anchor.y;
  CRect rect;
  UINT nFormat = DT_SINGLELINE;
  switch (nKind) {
    case 1: rect.SetRect(x - 100, y, x + 100, y + 100), nFormat |= DT_CENTER | DT_TOP; break;
    case 2: rect.SetRect(x - 100, y, x, y + 100), nFormat |= DT_RIGHT | DT_TOP; break;
    case 3: rect.SetRect(x - 100, y - 100, x, y), nFormat |= DT_RIGHT | DT_BOTTOM; break;
    case 4: rect.SetRect(x - 100, y - 100, x + 100, y), nFormat |= DT_CENTER | DT_BOTTOM; break;
    case 5: rect.SetRect(x, y - 100, x + 100, y), nFormat |= DT_LEFT | DT_BOTTOM; break;
    case 6: rect.SetRect(x, y, x + 100, y + 100), nFormat |= DT_LEFT | DT_TOP; break;
    default: return;
  }
  pDC->DrawText(text, rect, nFormat);
}
