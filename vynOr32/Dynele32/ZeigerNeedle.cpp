// The pointer instrument's needle or bar, its state colour ranges and its value text.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "qvtools/QV_ValueText.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/Dynele32/EleZeiger.h"
#include "vynor/Dynele32/ZeigerPaint.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// Shows a value as a rotating needle or as a growing bar, with optional state colours and a text
// box. ZeigerValueToAngle turns the value into a position, ZeigerNeedlePolygon turns the position
// into four points, and the erase and draw functions paint from those. The initial draw repaints
// the position held in m_data, while the update moves to the current dValue and then stores the
// new polygon, angle and colour. Erasing reads the stored polygon, so it has to describe the old
// needle until the erase is done.
constexpr double kDegree = 3.14159265359 / 180;
// Tolerance for comparing positions and range limits. A position or span at or below minus this
// value is handled as having no valid result.
constexpr double kEps = ZEIGER_EPSILON;

// Cuts toward zero, so offsets on both sides of the centre mirror each other: 70.7 gives 70 and
// -70.7 gives -70.
int Trunc(double d) { return static_cast<int>(d); }
bool Same(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
BOOL HasFlag(const CEleZeiger& element, WORD wFlag) { return (element.m_wFlags & wFlag) != 0; }
// Only the low 16 bits decide: 1 selects the dial, while 0 and 65536 both select the bar.
BOOL IsDial(const CEleZeiger& element) { return static_cast<WORD>(element.m_nShortF) != 0; }

COLORREF BackgroundColor(CEleZeiger& element) {
  COLORREF color = element.GetBackColor();
  element.GetDynFillColor(color);
  return GetRGBValue(element.GetProjekt(), color);
}

// A pen and a solid brush of one colour and the device context's state, for the scope.
class CFillScope {
 public:
  CFillScope(CDC* pDC, COLORREF color, const RECT* pClip = nullptr)
      : m_pDC(pDC), m_nSaved(pDC->SaveDC()), m_pen(PS_SOLID, 1, color), m_brush(color) {
    if (pClip != nullptr) {
      CRect clip(*pClip);
      clip.NormalizeRect();
      pDC->IntersectClipRect(&clip);
    }
    pDC->SelectObject(&m_pen);
    pDC->SelectObject(&m_brush);
  }
  // Runs before the pen and brush members are destroyed, so neither is still selected when it is
  // deleted.
  ~CFillScope() { m_pDC->RestoreDC(m_nSaved); }
  CFillScope(const CFillScope&) = delete;
  CFillScope& operator=(const CFillScope&) = delete;
  void Use(COLORREF color) {
    // GDI does not properly delete a pen or brush that is selected into a device context, so stock
    // objects take their place first.
    m_pDC->SelectStockObject(BLACK_PEN);
    m_pDC->SelectStockObject(BLACK_BRUSH);
    m_pen.DeleteObject();
    m_brush.DeleteObject();
    m_pen.CreatePen(PS_SOLID, 1, color);
    m_brush.CreateSolidBrush(color);
    m_pDC->SelectObject(&m_pen);
    m_pDC->SelectObject(&m_brush);
  }

 private:
  CDC* m_pDC;
  int m_nSaved;
  CPen m_pen;
  CBrush m_brush;
};

// Expects the fill colour to be selected already. With variant B the polygon is left out and just
// the black centre pixel is set.
void FillNeedle(CDC* pDC, CEleZeiger& element, const POINT* pPolygon) {
  if (!HasFlag(element, ZEIGER_NEEDLE_VARIANT_B)) pDC->Polygon(pPolygon, 4);
  pDC->SetPixel(element.m_data.center.x, element.m_data.center.y, RGB(0, 0, 0));
}

// The state colour ranges, sorted by angle, with the positions of variable limits refreshed.
std::vector<ScalePoint> SortedRanges(CEleZeiger& element, CDC* pDC) {
  // Needs at least two scale points, since the first and last are fixed ends and the ones between
  // belong to the states. Scale point i goes with state i - 1.
  ZeigerData& data = element.m_data;
  const size_t n = data.scalePoints.size() - 1;
  std::vector<ScalePoint> table(n + 1);
  table[0] = data.scalePoints[0];
  for (size_t i = 1; i < n; ++i) {
    // A reference, so a recalculated limit is also written back to m_data. The order there stays
    // as it is, which keeps the pairing with the states; only the returned table is rearranged.
    ScalePoint& point = data.scalePoints[i];
    const MATRIX_STATE_RECORD* pState = i - 1 < data.states.size() ? &data.states[i - 1] : nullptr;
    if (pState == nullptr || (pState->dwStatus & ZUSTAND_VARIABLE_LIMIT) == 0 || pState->pLimitVariable == nullptr ||
        !pState->pLimitVariable->HasValue()) {
      table[i] = point;
      continue;
    }
    double dLimit = 0.0;
    pState->pLimitVariable->GetValue(dLimit, 0);
    double g = ZeigerValueToAngle(&data, pDC, element, dLimit);
    // A limit outside the scale is moved to the start. On a scale from 0 to 1, a limit at 1.3
    // lands at 0.
    if (g < data.scalePoints[0].dAngle || g > data.scalePoints[n].dAngle) g = data.scalePoints[0].dAngle;
    point.dAngle = g;
    POINT polygon[4];
    ZeigerNeedlePolygon(data, element, g, polygon);
    point.point = polygon[0];
    point.point2 = polygon[1];
    size_t j = 1;
    while (j < i && table[j].dAngle <= g) ++j;
    // Insertion step: later entries move up one place to make room. Points with equal angles keep
    // their order, because the search goes past them.
    for (size_t k = i; k > j; --k) table[k] = table[k - 1];
    table[j] = point;
  }
  table[n] = data.scalePoints[n];
  // A state above its limit colours the ranges after it, one below the ranges before it.
  const COLORREF base = table[0].colorFrom;
  // The base colour is read before this loop because entry 0 may be recoloured in it. Only ranges
  // still in the base colour change, so a colour set earlier stays. With base green, a first point
  // that is blue up to its limit and a second that is red from its limit on, the ranges end up
  // blue, green, red.
  for (size_t k = 1; k < n; ++k) {
    if (table[k].colorUpTo == base) {
      for (size_t j = k + 1; j < n; ++j)
        if (table[j].colorFrom == base) table[j].colorFrom = table[k].colorFrom;
    } else {
      for (size_t j = 0; j < k; ++j)
        if (table[j].colorFrom == base) table[j].colorFrom = table[k].colorUpTo;
    }
  }
  return table;
}

}  // namespace

// Fills four points for a position, or returns FALSE and leaves them untouched. For a dial dAngle
// is in radians; for a bar it is a factor applied to the needle length.
BOOL ZeigerNeedlePolygon(ZeigerData& data, CEleZeiger& element, double dAngle, POINT* pPolygon) {
  if (element.GetVariable(0) == nullptr || pPolygon == nullptr || data.scalePoints.empty()) return FALSE;
  const POINT c = data.center;
  if (IsDial(element)) {
    const double ln = data.dNeedleLength, hw = data.dNeedleHalfWidth, sn = std::sin(dAngle), cs = std::cos(dAngle);
    // Angle 0 points straight down and growing angles turn clockwise, as y runs downward. With
    // length 100, a quarter turn puts the tip 100 pixels left of the centre. The other three
    // points lie around the centre at the half width and form a kite.
    pPolygon[0] = {c.x - Trunc(ln * sn), c.y + Trunc(ln * cs)};
    pPolygon[1] = {c.x - Trunc(hw * cs), c.y - Trunc(hw * sn)};
    pPolygon[2] = {c.x + Trunc(hw * sn), c.y - Trunc(hw * cs)};
    pPolygon[3] = {c.x + Trunc(hw * cs), c.y + Trunc(hw * sn)};
    return TRUE;
  }
  const double a = element.m_wStartAngle * kDegree, sn = std::sin(a), cs = std::cos(a);
  const double dLength = data.dNeedleLength * dAngle;
  // The bar's direction comes from the start angle in degrees, with 0 pointing up. At length 200
  // and position 0.5, the end lies 100 pixels above the centre.
  pPolygon[0] = {c.x + Trunc(sn * dLength), c.y - Trunc(cs * dLength)};
  // The second corner lies 8 pixels to the side, at a right angle to the bar. The last two corners
  // are the scale's start, so the polygon covers the bar from start to value.
  pPolygon[1] = {pPolygon[0].x - Trunc(8 * cs), pPolygon[0].y - Trunc(8 * sn)};
  pPolygon[2] = data.scalePoints[0].point2;
  pPolygon[3] = data.scalePoints[0].point;
  return TRUE;
}

BOOL ZeigerDrawNeedle(CEleZeiger& element, CDC* pDC, const POINT* pPolygon, double dAngle, COLORREF color) {
  ZeigerData& data = element.m_data;
  if (pDC == nullptr || element.GetVariable(0) == nullptr || data.scalePoints.size() < 2) return FALSE;
  color = GetRGBValue(element.GetProjekt(), color);
  CFillScope scope(pDC, color);
  const size_t n = data.scalePoints.size() - 1;
  const BOOL bDial = IsDial(element);
  // Without state colours, or with no point between the two ends, one colour fills the whole
  // shape.
  if (!HasFlag(element, ZEIGER_STATE_COLORS) || n <= 1) {
    if (bDial) {
      FillNeedle(pDC, element, pPolygon);
    } else {
      pDC->Polygon(pPolygon, 4);
    }
    return TRUE;
  }
  const std::vector<ScalePoint> table = SortedRanges(element, pDC);
  // Walks the ranges from the start until one contains the needle. With points at 0, 0.6 and 1, a
  // bar at 0.75 gets a piece from 0 to 0.6 in the first colour and one from 0.6 to 0.75 in the
  // second. A dial is painted once, in the colour of the range where it stops. A position exactly
  // on a limit belongs to the range before it.
  for (size_t k = 0; k < n; ++k) {
    scope.Use(table[k].colorFrom);
    const bool bAtNeedle = dAngle <= table[k + 1].dAngle;
    const POINT end = bAtNeedle ? pPolygon[0] : table[k + 1].point;
    const POINT end2 = bAtNeedle ? pPolygon[1] : table[k + 1].point2;
    // A range without length is skipped, because Polygon would still outline it with the pen and
    // leave a coloured line.
    if (!bDial && !Same(end, table[k].point) && !Same(end2, table[k].point2)) {
      const POINT range[4] = {end, end2, table[k].point2, table[k].point};
      pDC->Polygon(range, 4);
    }
    if (bAtNeedle) {
      if (bDial) FillNeedle(pDC, element, pPolygon);
      break;
    }
  }
  return TRUE;
}

// For a dial, fills the whole or the inner circle with the background. For a bar, clears from the
// given end points to the end of the scale, so passing the start points clears all of it.
BOOL ZeigerEraseNeedle(CEleZeiger& element, CDC* pDC, const POINT* pPoints, const POINT* pPolygon, int nFlag) {
  ZeigerData& data = element.m_data;
  if (pDC == nullptr || element.GetVariable(0) == nullptr || pPoints == nullptr || pPolygon == nullptr ||
      data.scalePoints.size() < 2)
    return FALSE;
  const CFillScope scope(pDC, BackgroundColor(element));
  const ScalePoint& last = data.scalePoints.back();
  if (IsDial(element)) {
    // The tip is that of the stored needle, while p is the position passed in by the caller.
    const POINT first = data.scalePoints[0].point, tip = data.needlePolygon[0], p = pPoints[0];
    const BOOL bVariantA = HasFlag(element, ZEIGER_NEEDLE_VARIANT_A), bVariantB = HasFlag(element, ZEIGER_NEEDLE_VARIANT_B);
    if (nFlag != 0 && (bVariantA || bVariantB)) {
      // True when the scale's start and end nearly coincide, as on a full circle, and the new
      // position is the start.
      if (std::abs(p.x - last.point.x) <= 1 && std::abs(p.y - last.point.y) <= 1 && Same(p, first)) pDC->Ellipse(&data.dialRect);
      if (bVariantA || Same(tip, first)) pDC->Ellipse(Same(tip, first) ? &data.dialRect : &data.innerRect);
    } else {
      pDC->Ellipse(bVariantA && !Same(tip, first) ? &data.innerRect : &data.dialRect);
    }
    return TRUE;
  }
  POINT quad[4] = {pPoints[0], pPoints[1], last.point2, last.point};
  // One pixel wider on every side of the bar's end, so that no edge stays behind.
  const auto widen = [&quad](LONG POINT::*axis) {
    // The step points from corner 1 to corner 0, so both long sides move outward. Corners at x 100
    // and 92 become 101 and 91; equal coordinates stay.
    const int nStep = quad[0].*axis > quad[1].*axis ? 1 : quad[0].*axis < quad[1].*axis ? -1 : 0;
    quad[0].*axis += nStep;
    quad[3].*axis += nStep;
    quad[1].*axis -= nStep;
    quad[2].*axis -= nStep;
  };
  widen(&POINT::y);
  widen(&POINT::x);
  pDC->Polygon(quad, 4);
  return TRUE;
}

// Clears the full range and paints the stored needle without recalculating its position or
// changing m_data. A centre at 0, 0 counts as nothing to draw and returns TRUE.
BOOL ZeigerDrawInitialNeedle(CEleZeiger& element, CDC* pDC) {
  ZeigerData& data = element.m_data;
  if (pDC == nullptr || element.GetVariable(0) == nullptr) return FALSE;
  if (data.center.x == 0 && data.center.y == 0) return TRUE;
  {
    const int nSaved = pDC->SaveDC();
    CRect clip(element.m_rectDrawing);
    clip.NormalizeRect();
    pDC->IntersectClipRect(&clip);
    POINT polygon[4];
    std::copy(std::begin(data.needlePolygon), std::end(data.needlePolygon), polygon);
    const POINT start[2] = {data.scalePoints[0].point, data.scalePoints[0].point2};
    const BOOL bDrawn = ZeigerEraseNeedle(element, pDC, start, polygon, 1) &&
                        ZeigerDrawNeedle(element, pDC, polygon, data.dNeedleAngle, data.needleColor);
    // Restored before the result is checked, so a failed draw also gives back the caller's
    // clipping. The value box is then drawn without the clip to m_rectDrawing.
    pDC->RestoreDC(nSaved);
    if (!bDrawn) return FALSE;
  }
  return HasFlag(element, ZEIGER_VALUE_BOX) ? ZeigerDrawValue(element, pDC, data.needleColor) : TRUE;
}

// Moves the needle to dValue and paints as little as the move needs. The value text is redrawn on
// each call that passes the first checks, even if the needle stays put.
BOOL ZeigerUpdateNeedle(CEleZeiger& element, CDC* pDC) {
  ZeigerData& data = element.m_data;
  CVariableRT* pVariable = element.GetVariable(0);
  if (pDC == nullptr || pVariable == nullptr || data.scalePoints.size() < 2) return FALSE;
  COLORREF color = GetRGBValue(element.GetProjekt(), element.GetForeColor());
  if (element.m_bUseStateColor)
    if (auto* pProjekt = dynamic_cast<CProjektRT*>(element.GetProjekt()))
      color = GetRGBValue(pProjekt, static_cast<DWORD>(pProjekt->GetVarStateLook(static_cast<LONG>(element.GetForeColor()),
                                                                                 pVariable, nullptr, nullptr, nullptr, nullptr)));
  if (HasFlag(element, ZEIGER_VALUE_BOX)) ZeigerDrawValue(element, pDC, color);
  const int nSaved = pDC->SaveDC();
  CRect clip(element.m_rectDrawing);
  clip.NormalizeRect();
  pDC->IntersectClipRect(&clip);
  const double g = ZeigerValueToAngle(&data, pDC, element, data.dValue), dOld = data.dNeedleAngle;
  const ScalePoint& first = data.scalePoints[0];
  const ScalePoint& last = data.scalePoints.back();
  BOOL bResult = TRUE;
  // The stored angle is left alone here, so a run of tiny steps adds up against the last drawn
  // position until it exceeds the tolerance.
  if (dOld - kEps <= g && g <= dOld + kEps) {
    data.needleColor = color;
  } else if (g <= -kEps) {
    const POINT start[2] = {first.point, first.point2};
    POINT scratch[4] = {};
    ZeigerEraseNeedle(element, pDC, start, scratch, 1);
    bResult = FALSE;
  } else {
    POINT polygon[4];
    ZeigerNeedlePolygon(data, element, g, polygon);
    const BOOL bDial = IsDial(element);
    // A falling bar is cleared from its new end upward. At the last scale point there is nothing
    // beyond to clear, unless start and end coincide.
    if (g < dOld - kEps && (!Same(polygon[0], last.point) || Same(first.point, last.point))) {
      ZeigerEraseNeedle(element, pDC, polygon, polygon, 1);
    } else if (bDial && (!HasFlag(element, ZEIGER_NEEDLE_VARIANT_B) || Same(data.needlePolygon[0], first.point))) {
      ZeigerEraseNeedle(element, pDC, polygon, polygon, 0);
    }
    // A rising bar is painted over the shorter one. A falling bar in an unchanged colour needs no
    // drawing: going from 0.8 to 0.5, the erase has removed the upper part and the rest still
    // stands.
    if (g > dOld + kEps) {
      ZeigerDrawNeedle(element, pDC, polygon, g, color);
    } else if (color != data.needleColor && !HasFlag(element, ZEIGER_STATE_COLORS)) {
      ZeigerDrawNeedle(element, pDC, polygon, g, color);
    } else if (bDial && !HasFlag(element, ZEIGER_NEEDLE_VARIANT_B)) {
      const CFillScope scope(pDC, color);
      FillNeedle(pDC, element, polygon);
    }
    // Stored only now, because the erase and the test before it compare the old tip with the
    // scale's start.
    std::copy(std::begin(polygon), std::end(polygon), data.needlePolygon);
    data.dNeedleAngle = g;
    data.needleColor = color;
  }
  pDC->RestoreDC(nSaved);
  return bResult;
}

BOOL ZeigerDrawValue(CEleZeiger& element, CDC* pDC, COLORREF color) {
  CVariableRT* pVariable = element.GetVariable(0);
  if (pDC == nullptr || pVariable == nullptr) return FALSE;
  CString text;
  const bool bBlinkOff = pVariable->IsBlinking() && element.GetDocument() != nullptr &&
                         element.GetDocument()->GetViewBlinkPhase() == 0;
  // In the dark blink phase the text stays empty, which makes ZeigerShowValueText clear the box
  // and write nothing.
  if (!bBlinkOff) {
    double dMin = 0.0, dMax = 0.0;
    if (ZeigerGetRange(element, &dMin, &dMax, nullptr, nullptr, ZEIGER_RANGE_DISPLAY) <= -kEps) {
      text = u"***";
    } else {
      double v = element.m_data.dValue;
      bool bMarked = false;
      // Values outside the display range are held at the nearer limit and marked. With a range of
      // 0 to 100, a value of 120 is shown as 100 followed by two asterisks.
      if (v < dMin - kEps) {
        v = dMin, bMarked = true;
      } else if (v > dMax + kEps) {
        v = dMax, bMarked = true;
      }
      if (HasFlag(element, ZEIGER_PERCENT)) {
        double dMin0 = 0.0, dMax0 = 0.0;
        // Percentages are formatted against the measuring range, although the value was limited by
        // the display range.
        const double dSpan0 = ZeigerGetRange(element, &dMin0, &dMax0, nullptr, nullptr, ZEIGER_RANGE_MEASURING);
        FormatPercent(v, dMin0, dSpan0, text, FALSE);
      } else {
        // The unit conversion comes after limiting, so the limits are compared with the value as
        // stored. Number format 4 turns leading zeros off.
        ValueToString(pVariable->ToSecondaryUnit(v), pVariable->GetDataType(), element.m_wNumberFormat, text,
                      element.m_bBaseSuffix, element.m_wNumberFormat != 4 && element.m_bLeadingZeros,
                      pVariable->GetDecimals());
      }
      if (bMarked) text += u"**";
    }
  }
  return ZeigerShowValueText(pDC, element, element.m_data.valueBox, text, color);
}

BOOL ZeigerShowValueText(CDC* pDC, CEleZeiger& element, const RECT& box, const CString& text, COLORREF color) {
  if (pDC == nullptr || element.GetVariable(0) == nullptr || box.bottom == box.top) return FALSE;
  // Filled before the test for empty text, so that an old value disappears even when no new one is
  // written.
  FillRectSolid(pDC, &box, BackgroundColor(element));
  if (text.IsEmpty()) return TRUE;
  const int nSaved = pDC->SaveDC();
  {
    // The inner block ends the font scope before RestoreDC puts back the earlier device context
    // state.
    const CEleFontScope font(pDC, element);
    pDC->SetTextColor(GetRGBValue(element.GetProjekt(), color));
    pDC->SetBkMode(TRANSPARENT);
    CRect rect(box);
    // DT_VCENTER takes effect only together with DT_SINGLELINE.
    pDC->DrawText(text, rect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
  pDC->RestoreDC(nSaved);
  return TRUE;
}
