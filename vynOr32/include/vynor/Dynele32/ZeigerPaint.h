// The painting routines of the pointer instrument (CEleZeiger): the full paint with frame,
// value box and background, the dial and straight scales with their layout, and the needle or
// bar with its state colour ranges and the value text. They work on the element's ZeigerData.
// Angles are radians from straight down, growing clockwise on the screen: the point at angle a
// and distance r from (cx, cy) is (cx - trunc(r sin a), cy + trunc(r cos a)). On the straight
// scale the "angle" of a value is its fraction of the scale, 0 to 1.
#pragma once

#include <vector>

#include "platform/afx_gdi.h"
#include "platform/framework.h"
#include "vynor/ReaMa/Matrix.h"

class CEleZeiger;

// The tolerance of every comparison of angles and fractions: 0.01 degree in radians.
inline constexpr double ZEIGER_EPSILON = 3.14159265359 / 18000;

// The tick stepping's tolerance: one degree in radians, on both scales.
inline constexpr double ZEIGER_STEP_TOLERANCE = 0.017453292519944444;

// Element flags that the painting reads.
enum ZeigerFlags : WORD {
  ZEIGER_VALUE_BOX = 0x0001,
  ZEIGER_UNIT_TEXT = 0x0002,
  ZEIGER_STATE_COLORS = 0x0008,
  ZEIGER_PERCENT = 0x0080,
  ZEIGER_NEEDLE_VARIANT_A = 0x2000,
  ZEIGER_NEEDLE_VARIANT_B = 0x4000,
};

// The ranges ZeigerGetRange gives.
enum ZeigerRangeKind { ZEIGER_RANGE_MEASURING = 0, ZEIGER_RANGE_DISPLAY = 1, ZEIGER_RANGE_INTERVALS = 2 };

// A point of the scale where a colour range begins or ends.
struct ScalePoint {
  double dAngle = 0.0;
  POINT point{0, 0};
  // Straight scale only: the point moved by the bar width to the bar side.
  POINT point2{0, 0};
  COLORREF colorFrom = 0;  // of the range that begins here
  COLORREF colorUpTo = 0;  // given to the ranges below
};

struct ZeigerData {
  double dValue = 0.0;
  COLORREF needleColor = 0;
  RECT valueBox{0, 0, 0, 0};
  RECT dialRect{0, 0, 0, 0};
  RECT innerRect{0, 0, 0, 0};
  // The dial's centre or the straight scale's start; (0, 0) before the first layout.
  POINT center{0, 0};
  double dNeedleLength = 0.0;
  double dNeedleHalfWidth = 0.0;
  double dNeedleAngle = 0.0;
  POINT needlePolygon[4]{};
  // The scale start, one point per state, the scale end.
  std::vector<ScalePoint> scalePoints;
  std::vector<MATRIX_STATE_RECORD> states;
};

// The span of the range of that kind, with its ends and, when asked, their texts: -1 for a
// missing output or an unknown kind, 0 without a variable (the outputs are then untouched).
double ZeigerGetRange(CEleZeiger& element, double* pMin, double* pMax, CString* pMinText, CString* pMaxText, int nKind);
// The value's angle on the dial or fraction on the straight scale, clamped to the display
// range; -1 when there is no valid one.
double ZeigerValueToAngle(const ZeigerData* pData, CDC* pDC, CEleZeiger& element, double dValue);
// (value - base) / span * 100 without decimals, with "%" when asked.
void FormatPercent(double dValue, double dBase, double dSpan, CString& text, BOOL bSign);
BOOL FillRectSolid(CDC* pDC, const RECT* pRect, COLORREF color);

// A dial label's placement kind at the tick angle (radians from straight down, clockwise): 2 in
// the lower left quarter, 3 in the upper left, 4 at the top, 5 in the upper right, 6 in the lower
// right; from a full turn on the previous kind stays.
int ZeigerDialLabelKind(double dAngle, int nPrevious);
// Draws a label by its placement kind around the anchor, on one line: 1 centred below, 2
// ending left of it below, 3 ending left of it above, 4 centred above, 5 starting right of it
// above, 6 starting right of it below; kind 0 (or another) draws nothing.
void ZeigerPlaceLabel(CDC* pDC, int nKind, POINT anchor, const CString& text);

// Background, frame, value box, unit text and scale; the value box and the drawing area come
// out.
BOOL ZeigerPaint(ZeigerData& data, CDC* pDC, CEleZeiger& element, RECT rect, RECT& valueBox, RECT& drawingArea,
                 BOOL bRelayout);
// The raised outer border, the value box under the sunken scale area; the rectangle becomes the
// drawing area.
BOOL ZeigerDrawFrame(CDC* pDC, CEleZeiger& element, RECT& rect, RECT& valueBox);
BOOL ZeigerDrawScale(ZeigerData& data, CDC* pDC, CEleZeiger& element, const RECT& drawingArea, const RECT& valueBox,
                     BOOL bRelayout);
BOOL ZeigerDrawRoundScale(ZeigerData& data, CDC* pDC, CEleZeiger& element, const RECT& drawingArea, BOOL bRelayout);
BOOL ZeigerDrawLinearScale(ZeigerData& data, CDC* pDC, CEleZeiger& element, const RECT& drawingArea, BOOL bRelayout);
BOOL ZeigerLayoutRound(ZeigerData& data, CDC* pDC, CEleZeiger& element, int cx, int cy, double dRadius, int nInner);
BOOL ZeigerLayoutLinear(ZeigerData& data, CDC* pDC, CEleZeiger& element, int x, int y, double dHalfLength);

// Steps the ticks from start to end: minor ticks between the major ones, a minor tick under a
// major one skipped, the last tick a major one at the end. The callback gets the position,
// whether the tick is major and whether it is the last one.
template <class TickFunction>
void ZeigerStepTicks(double dStart, double dEnd, double dMinor, double dMajor, bool bDial, TickFunction tick) {
  double p = dStart, dNextMinor = dStart, dNextMajor = dStart;
  bool bMajor = true, bFirst = true;
  while (p < dEnd + ZEIGER_EPSILON) {
    const bool bLast = bMajor && (bDial ? dEnd - p < ZEIGER_EPSILON : p > dEnd - ZEIGER_EPSILON);
    tick(p, bMajor, bLast);
    if (bLast) p = dEnd + 2 * ZEIGER_EPSILON;
    if (bFirst) {
      dNextMinor += dMinor;
      dNextMajor += dMajor;
      bFirst = false;
    } else if (p > dEnd + ZEIGER_EPSILON) {
      break;
    }
    if (p + dMinor > dEnd + ZEIGER_EPSILON) {
      p = p + (dEnd - p);
      bMajor = true;
    } else if (dNextMinor < dNextMajor - ZEIGER_STEP_TOLERANCE) {
      p = dNextMinor;
      dNextMinor += dMinor;
      bMajor = false;
    } else {
      if (dNextMinor - dNextMajor < ZEIGER_STEP_TOLERANCE && dNextMajor - dNextMinor < ZEIGER_STEP_TOLERANCE) dNextMinor += dMinor;
      p = dNextMajor;
      dNextMajor += dMajor;
      bMajor = true;
    }
  }
}

// The needle's diamond on the dial, or the bar from the scale start on the straight scale.
BOOL ZeigerNeedlePolygon(ZeigerData& data, CEleZeiger& element, double dAngle, POINT* pPolygon);
BOOL ZeigerDrawNeedle(CEleZeiger& element, CDC* pDC, const POINT* pPolygon, double dAngle, COLORREF color);
// Removes the needle (the dial's disc) or the bar beyond the first two points.
BOOL ZeigerEraseNeedle(CEleZeiger& element, CDC* pDC, const POINT* pPoints, const POINT* pPolygon, int nFlag);
BOOL ZeigerDrawInitialNeedle(CEleZeiger& element, CDC* pDC);
// Moves the needle or bar to the value; a move within the tolerance draws nothing.
BOOL ZeigerUpdateNeedle(CEleZeiger& element, CDC* pDC);
BOOL ZeigerDrawValue(CEleZeiger& element, CDC* pDC, COLORREF color);
BOOL ZeigerShowValueText(CDC* pDC, CEleZeiger& element, const RECT& box, const CString& text, COLORREF color);
