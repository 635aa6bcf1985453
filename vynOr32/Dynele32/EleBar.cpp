/*
 * Shows the value of variable 0 as a bar in one of four directions, with an optional scale, limit
 * markers and coloured limit segments. ConnectVariables and UpdateFromDynamics set the display
 * range, and ValueToPixel maps values and limits through it to pixels. Draw hands one rectangle
 * from step to step: background and scale may shrink it, and markers, zero position and bar use
 * what remains, so these steps depend on their order. The limits are read afresh from the
 * variable's matrix at each use, and limit variables connected on the way in are released by the
 * destructor.
 */
#include "vynor/Dynele32/EleBar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "qvtools/QV_NumberParse.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_ValueText.h"
#include "qvtools/QV_Version.h"
#include "vynor/Dynele32/EleProcess.h"
#include "vynor/App/Vynor.h"
#include "vynor/Bilder/Border3D.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/Dynamic.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CEleBar, CEleDyn, 0)

namespace {

// A limit record's side (violated at or above its value) and whether a limit variable gives it.
BOOL IsUpperLimit(const MATRIX_STATE_RECORD& limit) { return (limit.dwStatus & ZUSTAND_MAX) != 0; }
BOOL IsDynamicLimit(const MATRIX_STATE_RECORD& limit) { return (limit.dwStatus & ZUSTAND_VARIABLE_LIMIT) != 0; }

constexpr COLORREF kLightGrey = 0xC0C0C0;

int Round(double dValue) { return static_cast<int>(FunktionRoundLong(dValue)); }

// The pixels from the bar's low end for an offset into the display span: 0 for a span of zero
// or a NaN, at most the extent. Clamped before rounding, so that no value overflows.
int SpanStep(double dOffset, int nExtent, double dSpan) {
  if (dSpan == 0.0) return 0;
  // An offset of 25 in a span of 100 over 200 pixels gives 50; an offset of 150 would give 300 and
  // is held at 200.
  const double dStep = dOffset * nExtent / dSpan;
  // This test has to come before the clamp, which lets a NaN through, and a NaN has no defined
  // conversion to int.
  if (std::isnan(dStep)) return 0;
  // The bounds are sorted because std::clamp requires low <= high, which a negative extent would
  // break.
  const double dLow = std::min(0, nExtent), dHigh = std::max(0, nExtent);
  return Round(std::clamp(dStep, dLow, dHigh));
}

double CurrentValue(CVariableRT* pVariable) {
  double dValue = 0.0;
  pVariable->GetValue(dValue, 0);
  return dValue;
}

// LineTo leaves out its end point, so the pixel at (x1, y1) itself is not drawn.
void Line(CDC* pDC, int x0, int y0, int x1, int y1) {
  pDC->MoveTo(x0, y0);
  pDC->LineTo(x1, y1);
}

}  // namespace

CEleBar::~CEleBar() {
  if (CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_CONFIGURATION) return;
  // Takes back the connections that ConnectVariables made to the limit variables, which would
  // otherwise still list a destroyed element. It has to happen in this body, while the base part
  // that supplies variable 0 still exists.
  for (const MATRIX_STATE_RECORD& limit : GetLimits())
    if (IsDynamicLimit(limit) && limit.pLimitVariable != nullptr) limit.pLimitVariable->RemoveConnectedObject(this);
}

void CEleBar::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeEleVersion(ar, *this, ELE_BAR_SUBVERSION);
  CEleDyn::Serialize(ar);
  // Storing writes both flags unconditionally, as one byte each with 0 or 1. Reading checks the
  // version per flag and leaves a flag that the stream lacks at its present value, so the order
  // here and below must stay the same.
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(m_bUseStateColor != 0) << static_cast<BYTE>(m_bRangeFromVariable != 0);
    return;
  }
  BYTE byValue = 0;
  if (version.IstVersion(6500, 7)) {
    ar >> byValue;
    m_bUseStateColor = byValue;
  }
  if (version.IstVersion(6500, 8)) {
    ar >> byValue;
    m_bRangeFromVariable = byValue;
  }
}

BOOL CEleBar::SubstituteVariable(CDynEleVar* pLink, DWORD dwFlags, BYTE* pbChanged) {
  if (pLink == nullptr) return FALSE;
  // Fetched before the base call, because afterwards the link already yields the new variable.
  CVariableRT* pPrevious = pLink->GetVariableRT();
  if (!CEleDyn::SubstituteVariable(pLink, dwFlags, pbChanged)) return FALSE;
  CVariableRT* pNew = pLink->GetVariableRT();
  // A link without a variable is reported as FALSE even though the base class accepted the
  // substitution.
  if (pNew == nullptr) return FALSE;
  EleKeepRawRange(*this, pPrevious, pNew);
  return TRUE;
}

BOOL CEleBar::ConnectVariables() {
  if (!CEleDyn::ConnectVariables()) return FALSE;
  CVariableRT* pVariable = GetVariable(0);
  if (pVariable == nullptr) return FALSE;
  // The range comes either straight from the variable's own limits or from the element's raw
  // limits, which the variable converts into its value scale.
  if (m_bRangeFromVariable) {
    m_dDisplayMin = pVariable->GetValueMin();
    m_dDisplayMax = pVariable->GetValueMax();
  } else {
    m_dDisplayMin = pVariable->RawToValue(m_dRawMin);
    m_dDisplayMax = pVariable->RawToValue(m_dRawMax);
  }
  if ((m_wFlags & ELEBAR_ABSOLUTE) != 0) {
    if (m_dDisplayMin > m_dDisplayMax) m_dDisplayMax = -m_dDisplayMin;
    m_dDisplayMin = 0.0;
  }
  // Connecting the limit variables as well ties this element to them, since LimitPosition reads
  // their current values while drawing.
  for (const MATRIX_STATE_RECORD& limit : GetLimits())
    if (IsDynamicLimit(limit) && limit.pLimitVariable != nullptr) ConnectVariable(limit.pLimitVariable);
  return TRUE;
}

void CEleBar::UpdateFromDynamics() {
  CVariableRT* pVariable = GetVariable(0);
  // Dynamic limits are raw values and count just when the range is the element's own. Each end is
  // replaced separately, so a single dynamic moves one end and leaves the other.
  if (pVariable != nullptr && !m_bRangeFromVariable) {
    if (auto* pMin = static_cast<CDynamicMinValue*>(FindDynamic(RUNTIME_CLASS(CDynamicMinValue))))
      m_dDisplayMin = pVariable->RawToValue(pMin->m_dValue);
    if (auto* pMax = static_cast<CDynamicMaxValue*>(FindDynamic(RUNTIME_CLASS(CDynamicMaxValue))))
      m_dDisplayMax = pVariable->RawToValue(pMax->m_dValue);
  }
  // A dynamic minimum may just have replaced the 0 that absolute mode needs, so the rule is
  // applied again.
  if ((m_wFlags & ELEBAR_ABSOLUTE) != 0) ApplyAbsoluteRule();
  CEleDyn::UpdateFromDynamics();
}

void CEleBar::OnNotify(UINT nCode, LPARAM lArgument, LPARAM) {
  switch (nCode) {
    case 0x473:
    case 0x516:
    case 0x51B:
      Invalidate(FALSE);
      break;
    case 0x4EE:
      // This code redraws just for a non-zero argument and an element that has a font number.
      if (lArgument != 0 && m_wFontNumber != 0) Invalidate(TRUE);
      break;
    default:
      break;
  }
}

// Turns a range of -80 to 50 into 0 to 80. The maximum must be settled before the minimum is
// overwritten. A second call changes nothing, because the minimum is then 0, so ValueToPixel can
// apply the rule on every call.
void CEleBar::ApplyAbsoluteRule() {
  if (std::fabs(m_dDisplayMin) > std::fabs(m_dDisplayMax)) m_dDisplayMax = std::fabs(m_dDisplayMin);
  m_dDisplayMin = 0.0;
}

// Besides returning the pixel, this rewrites the display range in absolute mode. Directions 0 to 3
// run upwards, to the right, downwards and to the left. With a range of 0 to 100 and a rect from 0
// to 200, the value 25 lies at 150 in direction 0 and at 50 in direction 1; values outside the
// range stop at the edge.
int CEleBar::ValueToPixel(double dValue, const CRect& rect) {
  if ((m_wFlags & ELEBAR_ABSOLUTE) != 0) {
    dValue = std::fabs(dValue);
    ApplyAbsoluteRule();
  }
  const double dSpan = m_dDisplayMax - m_dDisplayMin;
  const double dOffset = dValue - m_dDisplayMin;
  // A display span of zero puts every value at the bar's low end.
  const auto step = [&](int nExtent) { return SpanStep(dOffset, nExtent, dSpan); };
  switch (m_nShortF) {
    case 0:
      return std::clamp(rect.bottom - step(rect.Height()), rect.top, rect.bottom);
    case 1:
      return std::clamp(rect.left + step(rect.Width()), rect.left, rect.right);
    case 2:
      return std::clamp(rect.top + step(rect.Height()), rect.top, rect.bottom);
    case 3:
      return std::clamp(rect.right - step(rect.Width()), rect.left, rect.right);
    default:
      return 0;
  }
}

// Finds the pixel of the value 0 inside the range. From -50 to 150 over a height of 200 the offset
// is 50 * 200 / 200 = 50, so in direction 0 zero lies 50 pixels above the bottom.
int CEleBar::ComputeZeroPosition(const CRect& rect) {
  const double dSpan = m_dDisplayMax - m_dDisplayMin;
  const int nExtent = IsVertical() ? rect.Height() : rect.Width();
  const int nOffset = SpanStep(std::fabs(m_dDisplayMin), nExtent, dSpan);
  switch (m_nShortF) {
    case 0:
      return std::clamp(rect.bottom - nOffset, rect.top, rect.bottom);
    case 1:
      return std::clamp(rect.left + nOffset, rect.left, rect.right);
    case 2:
      return std::clamp(rect.top + nOffset, rect.top, rect.bottom);
    case 3:
      return std::clamp(rect.right - nOffset, rect.left, rect.right);
    default:
      return 0;
  }
}

// Returns an empty list if the variable, its state or its matrix is missing. The order of the
// matrix is kept, and DrawSegments builds on it.
std::vector<MATRIX_STATE_RECORD> CEleBar::GetLimits() {
  CVariableRT* pVariable = GetVariable(0);
  if (pVariable == nullptr || pVariable->GetMatrixState() == nullptr) return {};
  const CMatrix* pMatrix = pVariable->GetMatrixState()->GetMatrix();
  if (pMatrix == nullptr) return {};
  int nCount = 0;
  MATRIX_STATE_RECORD* pRecords = pMatrix->GetStateArray(nCount);
  std::vector<MATRIX_STATE_RECORD> limits(pRecords, pRecords + nCount);
  // The array belongs to the caller and is freed once copied; the limit variables that the records
  // point to are not owned here.
  std::free(pRecords);
  return limits;
}

// A limit given by a variable has no position while that variable is absent or without a value.
// The result is then FALSE, nPixel stays untouched and the callers skip the limit.
BOOL CEleBar::LimitPosition(const MATRIX_STATE_RECORD& limit, const CRect& rect, int& nPixel) {
  if (!IsDynamicLimit(limit)) {
    nPixel = ValueToPixel(limit.dLimit, rect);
    return TRUE;
  }
  if (limit.pLimitVariable == nullptr || !limit.pLimitVariable->HasValue()) return FALSE;
  nPixel = ValueToPixel(CurrentValue(limit.pLimitVariable), rect);
  return TRUE;
}

void CEleBar::Draw(CDC* pDC, BOOL bAlone) {
  CVariableRT* pVariable = GetVariable(0);
  if (pVariable == nullptr) return;
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  CEleDyn::Draw(pDC, bAlone);
  DrawBackgroundArea(pDC, rect);
  if ((m_wFlags & ELEBAR_SCALE) != 0) DrawScale(pDC, rect);
  DrawLimitMarkers(pDC, rect);
  // Computed after frame and scale have taken their share of rect, as DrawBar uses this position
  // inside the same remaining area.
  if ((m_wFlags & ELEBAR_ZERO_BASED) != 0) m_nZeroPosition = ComputeZeroPosition(rect);
  const CRect saved = rect;
  // In the dark phase just the bar is left out; background, scale and markers stay. Without a
  // document there is no phase, and the bar is always shown.
  const bool bBlinkOff = pVariable->IsBlinking() && GetDocument() != nullptr && GetDocument()->GetViewBlinkPhase() == 0;
  if (!bBlinkOff && pVariable->HasValue()) DrawBar(pDC, rect);
  DrawLockMarker(pDC, nullptr);
  DrawElementOutline(pDC);
  DrawStatusMarker(pDC, &saved, 0xFFFFFFFF);
  DrawFocusFrame(pDC);
}

void CEleBar::DrawBackgroundArea(CDC* pDC, CRect& rect) {
  COLORREF color = m_backColor;
  GetDynFillColor(color);
  color = GetRGBValue(GetProjekt(), color);
  // A transparent bar leaves rect as it is and paints the area just in the lit phase of a blinking
  // by colour.
  if ((m_wFlags & ELEBAR_TRANSPARENT) != 0) {
    const CDynamicBlinking* pBlinking = GetBlinking();
    const bool bPhaseOn = GetDocument() == nullptr || GetDocument()->GetViewBlinkPhase() != 0;
    if (pBlinking != nullptr && pBlinking->IsBlinking() && pBlinking->m_bByColour && bPhaseOn)
      pDC->FillSolidRect(rect, color);
    return;
  }
  if ((m_wFlags & ELEBAR_FRAMED) == 0) {
    pDC->FillSolidRect(rect, color);
    return;
  }
  // The grey goes on first, so it remains visible wherever the frame and the inner fill do not
  // cover it.
  pDC->FillSolidRect(rect, kLightGrey);
  if (CVynor* pApp = CVynor::Get(); pApp != nullptr && pApp->GetDynFrame() != 0) rect.DeflateRect(1, 1);
  RECT frame = rect;
  DrawFrame3D(0, pDC->GetSafeHdc(), &frame, m_wFrameStyle, 5);
  // What the frame call leaves in frame, less one pixel per side, becomes the area for scale and
  // bar.
  rect = frame;
  rect.DeflateRect(1, 1);
  pDC->FillSolidRect(rect, GetRGBValue(GetProjekt(), m_backColor));
}

CString CEleBar::ScaleText(double dValue) {
  CVariableRT* pVariable = GetVariable(0);
  const int nDecimals = pVariable->GetDecimals();
  // The buffer is sized for this number of decimals and filled with zeros; reading it back through
  // c_str ends the text at the first zero.
  std::u16string buffer(QV_FlotostrChars(nDecimals), u'\0');
  FunktionFlotostr(dValue, buffer.data(), nDecimals);
  return CString(buffer.c_str());
}

void CEleBar::DrawScale(CDC* pDC, CRect& rect) {
  CVariableRT* pVariable = GetVariable(0);
  const CEleFontScope font(pDC, *this);
  const int nOldMode = pDC->SetBkMode(TRANSPARENT);
  const CString low = ScaleText(pVariable->ToSecondaryUnit(m_dDisplayMin));
  const CString high = ScaleText(pVariable->ToSecondaryUnit(m_dDisplayMax));
  // The label with more characters is measured for both ends, in the font that the scope above
  // keeps selected until the labels are drawn.
  const CSize extent = pDC->GetTextExtent(high.GetLength() > low.GetLength() ? high : low);
  if (IsVertical()) {
    DrawVerticalScale(pDC, rect, low, high, extent);
  } else {
    DrawHorizontalScale(pDC, rect, low, high, extent);
  }
  pDC->SetBkMode(nOldMode);
}

namespace {

// q tells how many labels would fit side by side. n divisions need n + 1 labels, so q = 7 gives 4
// divisions with 5 labels, and the spare room keeps them apart.
int DivisionCount(int q) { return q >= 7 ? 4 : q == 6 ? 3 : q >= 4 ? 2 : 1; }

// The box is taken by value, so callers can reuse theirs. DT_BOTTOM works just together with
// DT_SINGLELINE.
void BoxText(CDC* pDC, const CString& text, CRect box, UINT nAlign) {
  pDC->DrawText(text, box, nAlign | DT_SINGLELINE | DT_BOTTOM);
}

}  // namespace

void CEleBar::DrawHorizontalScale(CDC* pDC, CRect& rect, const CString& low, const CString& high, CSize extent) {
  const int w1 = rect.Width() - 1, h = rect.Height();
  const int n = DivisionCount(extent.cx > 0 ? w1 / extent.cx : 0);
  // With bottom 100, height 100 and text height 16, y0 is 68 and y1 is 58: the bar ends at 58, the
  // bracket and long ticks fill 58 to 68, and the labels stand from 76 to 92.
  const int y0 = rect.bottom - 2 * extent.cy, y1 = y0 - h / 10;
  const POINT bracket[4] = {{rect.left, y0}, {rect.left, y1}, {rect.right - 1, y1}, {rect.right - 1, y0}};
  pDC->Polyline(bracket, 4);
  CRect box(rect.left, rect.bottom - extent.cy / 2 - extent.cy, rect.right, rect.bottom - extent.cy / 2);
  rect.bottom = y1;
  const double lo = GetVariable(0)->ToSecondaryUnit(m_dDisplayMin), hi = GetVariable(0)->ToSecondaryUnit(m_dDisplayMax);
  CRect right = box;
  right.right = rect.right - 3;
  // Direction 1 has its low value on the left, direction 3 on the right, so the end labels swap
  // and the inner labels count down from hi.
  BoxText(pDC, m_nShortF == 1 ? low : high, box, DT_LEFT);
  BoxText(pDC, m_nShortF == 1 ? high : low, right, DT_RIGHT);
  for (int i = 1; i < n; ++i) {
    const double dLabel = m_nShortF == 1 ? lo + (hi - lo) / n * i : hi - (hi - lo) / n * i;
    const CString text = ScaleText(dLabel);
    CRect label = box;
    // Right-aligned text ending half its width past the division is centred on it.
    label.right = rect.left + (w1 / n) * i + pDC->GetTextExtent(text).cx / 2;
    BoxText(pDC, text, label, DT_RIGHT);
    const int x = rect.left + Round(static_cast<double>(w1) / n * i);
    Line(pDC, x, y0, x, y1);
  }
  const double s = static_cast<double>(w1) / n, t = s / 10;
  // Nine short ticks split each division into tenths; the tenth would fall on the next long tick.
  // Their length comes from the height left for the bar, as rect.bottom has already moved.
  for (int i = 0; i < n; ++i)
    for (int j = 1; j <= 9; ++j) {
      const int x = rect.left + static_cast<int>(s * i) + static_cast<int>(t * j);
      Line(pDC, x, y1, x, y1 + rect.Height() / 10);
    }
}

void CEleBar::DrawVerticalScale(CDC* pDC, CRect& rect, const CString& low, const CString& high, CSize extent) {
  const int h1 = rect.Height() - 1, w = rect.Width();
  const int q = extent.cy > 0 ? h1 / extent.cy : 0;
  const int n = DivisionCount(q);
  // From left to right come the labels up to x0, a gap, the long ticks from xa to xb and the short
  // ones from xm. For left 0, width 100 and labels 40 wide these are x0 = 44, xa = 52, xm = 57 and
  // xb = 62.
  const int x0 = rect.left + extent.cx + extent.cx / 10, xa = x0 + extent.cx / 5, xb = xa + w / 10, xm = xa + w / 20;
  const POINT bracket[4] = {{xa, rect.top}, {xb, rect.top}, {xb, rect.bottom - 1}, {xa, rect.bottom - 1}};
  pDC->Polyline(bracket, 4);
  rect.left = xb + 1;
  // With less than two label heights there is just the bracket. The bar's left edge has already
  // moved by then, so it starts right of the scale either way.
  if (q <= 1) return;
  const CRect bottomBox(x0 - extent.cx, rect.bottom - extent.cy, x0, rect.bottom);
  const CRect topBox(x0 - extent.cx, rect.top, x0, rect.top + extent.cy);
  BoxText(pDC, low, m_nShortF == 0 ? bottomBox : topBox, DT_RIGHT);
  BoxText(pDC, high, m_nShortF == 0 ? topBox : bottomBox, DT_RIGHT);
  const double lo = GetVariable(0)->ToSecondaryUnit(m_dDisplayMin), hi = GetVariable(0)->ToSecondaryUnit(m_dDisplayMax);
  for (int i = 1; i < n; ++i) {
    // i counts from the top down, so direction 0, with its high value at the top, subtracts from
    // hi: 0 to 100 in 4 divisions gives 75, 50, 25.
    const double dLabel = m_nShortF == 0 ? hi - (hi - lo) / n * i : lo + (hi - lo) / n * i;
    const int nBottom = rect.top + (h1 / n) * i + extent.cy / 2;
    BoxText(pDC, ScaleText(dLabel), CRect(x0 - extent.cx, nBottom - extent.cy, x0, nBottom), DT_RIGHT);
    const int y = rect.top + Round(static_cast<double>(h1) / n * i);
    Line(pDC, xa, y, xb, y);
  }
  const double s = static_cast<double>(h1) / n, t = s / 10;
  for (int i = 0; i < n; ++i)
    for (int j = 1; j <= 9; ++j) {
      const int y = rect.top + static_cast<int>(s * i) + static_cast<int>(t * j);
      Line(pDC, xm, y, xb, y);
    }
}

void CEleBar::DrawLimitMarkers(CDC* pDC, const CRect& rect) {
  // The markers lie outside the bar, on the side where the scale has made room, so without a scale
  // there are none.
  if ((m_wFlags & ELEBAR_SCALE) == 0) return;
  for (const MATRIX_STATE_RECORD& limit : GetLimits()) {
    int p = 0;
    if (!LimitPosition(limit, rect, p)) continue;
    const COLORREF color = GetRGBValue(GetProjekt(), limit.dwColor);
    POINT points[3];
    if (IsVertical()) {
      const int s = std::max(6, rect.Width() / 10);
      // The flat edge of the triangle sits on the limit and its tip points to the violated side.
      // In direction 0 an upper limit points up (-s) and a lower one down; in direction 2 both are
      // reversed.
      const int e = (IsUpperLimit(limit) == (m_nShortF == 0)) ? -s : s;
      points[0] = {rect.left - 2, p};
      points[1] = {rect.left - 2 - s, p};
      points[2] = {rect.left - 2 - s / 2, std::clamp(p + e, static_cast<int>(rect.top), static_cast<int>(rect.bottom))};
    } else {
      const int s = std::max(6, rect.Height() / 10);
      const int e = (IsUpperLimit(limit) == (m_nShortF == 1)) ? s : -s;
      points[0] = {p, rect.bottom + 2};
      points[1] = {p, rect.bottom + 2 + s};
      points[2] = {std::clamp(p + e, static_cast<int>(rect.left), static_cast<int>(rect.right)), rect.bottom + 2 + s / 2};
    }
    CPen pen(PS_SOLID, 1, color);
    CBrush brush(color);
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    pDC->Polygon(points, 3);
    pDC->SelectObject(pOldPen);
    pDC->SelectObject(pOldBrush);
  }
}

// Accepts both ends in either order, so a bar that runs from zero towards lower values still gives
// a rectangle with ordered edges.
CRect CEleBar::Span(const CRect& rect, int nFrom, int nTo) const {
  const int a = std::min(nFrom, nTo), b = std::max(nFrom, nTo);
  return IsVertical() ? CRect(rect.left, a, rect.right, b) : CRect(a, rect.top, b, rect.bottom);
}

void CEleBar::DrawBar(CDC* pDC, const CRect& rect) {
  // The direction indexes nEdge below, so other values must leave before that.
  if (m_nShortF < 0 || m_nShortF > 3) return;
  CVariableRT* pVariable = GetVariable(0);
  // The low end of the bar: where its range starts along the direction.
  const int nEdge[4] = {rect.bottom, rect.left, rect.top, rect.right};
  // A zero-based bar starts at the position Draw has stored: in a range of -50 to 150 over 200
  // pixels, the value -25 fills the 25 pixels between it and zero.
  const int nLow = (m_wFlags & ELEBAR_ZERO_BASED) != 0 ? m_nZeroPosition : nEdge[m_nShortF];
  // A value that is not a number shows the empty bar.
  const double dValue = CurrentValue(pVariable);
  const int p = std::isnan(dValue) ? nLow : ValueToPixel(dValue, rect);
  if ((m_wFlags & ELEBAR_LIMIT_SEGMENTS) != 0) {
    DrawSegments(pDC, rect, nLow, p);
    return;
  }
  LONG color = static_cast<LONG>(m_foreColor);
  if (m_bUseStateColor)
    if (auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt()))
      color = pProjekt->GetVarStateLook(color, pVariable, nullptr, nullptr, nullptr, nullptr);
  pDC->FillSolidRect(Span(rect, nLow, p), GetRGBValue(GetProjekt(), static_cast<DWORD>(color)));
}

void CEleBar::DrawSegments(CDC* pDC, const CRect& rect, int nLow, int nHigh) {
  // Positions grow along the bar's direction: directions 0 and 3 run against the coordinates.
  const int nSign = (m_nShortF == 0 || m_nShortF == 3) ? -1 : 1;
  const auto beyond = [nSign](int a, int b) { return (a - b) * nSign > 0; };
  // A zero-based bar with a value below zero arrives with its ends reversed, and the loops below
  // expect nLow first.
  if (beyond(nLow, nHigh)) std::swap(nLow, nHigh);
  const std::vector<MATRIX_STATE_RECORD> limits = GetLimits();
  const auto fill = [&](int a, int b, DWORD color) {
    pDC->FillSolidRect(Span(rect, a, b), GetRGBValue(GetProjekt(), color));
  };
  // Lower limits eat into the bar from its low end, each starting where the one before stopped.
  // This expects ascending order: with 40 ahead of 20, the second would lie behind nLow and be
  // skipped.
  for (const MATRIX_STATE_RECORD& limit : limits) {
    int q = 0;
    if (IsUpperLimit(limit) || !LimitPosition(limit, rect, q) || !beyond(q, nLow)) continue;
    const int nEnd = beyond(q, nHigh) ? nHigh : q;
    fill(nLow, nEnd, limit.dwColor);
    nLow = nEnd;
  }
  // Upper limits are taken backwards from the high end. In direction 1, with a bar from 0 to 180,
  // a lower limit at 20 and upper ones at 120 and 160, the pieces are 0 to 20, 160 to 180 and 120
  // to 160.
  for (auto it = limits.rbegin(); it != limits.rend(); ++it) {
    int q = 0;
    if (!IsUpperLimit(*it) || !LimitPosition(*it, rect, q) || !beyond(nHigh, q)) continue;
    const int nEnd = beyond(nLow, q) ? nLow : q;
    fill(nHigh, nEnd, it->dwColor);
    nHigh = nEnd;
  }
  // What no limit has claimed gets the normal colour, 20 to 120 in that example; if the segments
  // used up the whole bar, nothing is left to fill.
  if (beyond(nHigh, nLow)) fill(nLow, nHigh, static_cast<LONG>(m_foreColor));
}
