/*
 * Draws one curve of a trend element, together with its legend and the box for its latest value.
 * The layout methods cut the boxes out of the trend's area, and the drawing methods use the
 * rectangles stored there. New values enter through AddPoint, which turns a value and a time
 * coordinate into a pixel and joins it to the last point if the time gap allows. The last value,
 * point and time are the state carried between calls, so ShiftLastPoint has to follow when the
 * picture scrolls. Flags, orientation and time position come from the shared trend.
 */
#include "vynor/Dynele32/TrendCurve.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "qvtools/QV_NumberParse.h"
#include "qvtools/QV_ValueText.h"
#include "vynor/App/SharedRoutines.h"
#include "vynor/Bilder/Border3D.h"
#include "vynor/Dynele32/EleTrend.h"
#include "vynor/MainFrame/ArcDraw.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// Flag bits of a state record.
constexpr DWORD kUpperLimit = 0x02;
// With this bit the limit comes from the record's limit variable instead of its fixed number; see
// GetLimitValue.
constexpr DWORD kDynamicLimit = 0x40;
// Also tells LayoutBox that it is placing a legend and not a value box.
constexpr int kLegendLines = 5;
constexpr COLORREF kClampedColour = RGB(0, 0, 0);

LONG Round(double d) { return static_cast<LONG>(FunktionRound(d)); }

// The variable's state records, freed after use; none without reaction matrix.
std::vector<MATRIX_STATE_RECORD> StateRecords(const CVariableRT& variable) {
  const CVarMatrixState* pHolder = variable.GetMatrixState();
  const CMatrix* pMatrix = pHolder != nullptr ? pHolder->GetMatrix() : nullptr;
  if (pMatrix == nullptr) return {};
  int nCount = 0;
  MATRIX_STATE_RECORD* pRecords = pMatrix->GetStateArray(nCount);
  std::vector<MATRIX_STATE_RECORD> records;
  // The count is held at 0 or above, since a negative one would give assign a reversed range.
  if (pRecords != nullptr) records.assign(pRecords, pRecords + std::max(nCount, 0));
  std::free(pRecords);
  return records;
}

// A solid pen two pixels wide, selected for one line from the current position.
void LineTo(CDC* pDC, CProjekt* pProjekt, DWORD dwColour, int x, int y) {
  CPen pen(PS_SOLID, 2, GetRGBValue(pProjekt, dwColour));
  CPen* pOld = pDC->SelectObject(&pen);
  pDC->LineTo(x, y);
  // The old pen goes back before the local pen is destroyed, as a GDI object must not be deleted
  // while selected. The current position stays at the end of the line, so the next call continues
  // there in another colour.
  pDC->SelectObject(pOld);
}

CString Number(double dValue, int nDecimals) {
  // The buffer size follows from the number of decimals, so both calls must get the same
  // nDecimals.
  std::vector<TCHAR> buffer(QV_FlotostrChars(nDecimals), 0);
  FunktionFlotostr(dValue, buffer.data(), nDecimals);
  return CString(buffer.data());
}

// Pens and brushes of a segment, selected into both contexts and given back at the end.
class SegmentTools {
 public:
  SegmentTools(CDC* pDC, CDC* pMemDC, int nStyle, COLORREF colour, bool bFilled) : m_pDCs{pDC, pMemDC} {
    // If the requested line style yields no pen, a solid one in the same colour takes its place.
    if (!m_pen.CreatePen(nStyle, 1, colour)) m_pen.CreatePen(PS_SOLID, 1, colour);
    if (bFilled) m_brush.CreateSolidBrush(colour);
    for (int i = 0; i < 2; ++i) {
      if (m_pDCs[i] == nullptr) continue;
      m_pOldPens[i] = m_pDCs[i]->SelectObject(&m_pen);
      if (bFilled) m_pOldBrushes[i] = m_pDCs[i]->SelectObject(&m_brush);
    }
  }
  // Runs before the pen and brush members are destroyed, so both contexts have let go of them by
  // then. The old brush is null when the segment was not filled.
  ~SegmentTools() {
    for (int i = 0; i < 2; ++i) {
      if (m_pDCs[i] == nullptr) continue;
      m_pDCs[i]->SelectObject(m_pOldPens[i]);
      if (m_pOldBrushes[i] != nullptr) m_pDCs[i]->SelectObject(m_pOldBrushes[i]);
    }
  }
  // A copy would select the old tools back a second time and share the handles.
  SegmentTools(const SegmentTools&) = delete;
  SegmentTools& operator=(const SegmentTools&) = delete;

 private:
  CDC* m_pDCs[2];
  CPen m_pen;
  CBrush m_brush;
  CPen* m_pOldPens[2] = {nullptr, nullptr};
  CBrush* m_pOldBrushes[2] = {nullptr, nullptr};
};

}  // namespace

CTrendCurve::CTrendCurve(CEleTrend* pTrend, CDynEleVarTrend* pCurveLink)
    : CDynSpeicher(pTrend, pCurveLink), m_pCurveLink(pCurveLink) {
  CVariableRT* pVariable = Variable();
  if (pVariable == nullptr) return;
  // Both branches end in scaled units: the variable's range already is, while the link's view
  // limits are raw and need converting.
  if (pCurveLink->m_bLimitsFromVariable) {
    SetMinimum(pVariable->GetRangeMin());
    SetMaximum(pVariable->GetRangeMax());
  } else {
    SetMinimum(pVariable->RawToValue(pCurveLink->m_dViewMin));
    SetMaximum(pVariable->RawToValue(pCurveLink->m_dViewMax));
  }
}

CVariableRT* CTrendCurve::Variable() const { return m_pCurveLink != nullptr ? m_pCurveLink->GetVariableRT() : nullptr; }

// The same limits as in the constructor, but raw, because DrawValueBox compares them with a raw
// value.
void CTrendCurve::RawLimits(double& dMinimum, double& dMaximum) const {
  CVariableRT* pVariable = Variable();
  if (m_pCurveLink->m_bLimitsFromVariable && pVariable != nullptr) {
    dMinimum = pVariable->ValueToRaw(pVariable->GetRangeMin());
    dMaximum = pVariable->ValueToRaw(pVariable->GetRangeMax());
    return;
  }
  dMinimum = m_pCurveLink->m_dViewMin;
  dMaximum = m_pCurveLink->m_dViewMax;
}

// Places the curves' boxes side by side in equal widths with gaps of 4. In an area 400 wide with
// four curves, the share is (400 - 16) / 4 = 96, used unless 20 average characters are narrower;
// index 2 then starts 200 from the left.
BOOL CTrendCurve::LayoutBox(CDC* pDC, CRect& area, int nIndex, BOOL bLast, std::optional<CRect>& box, int nLines) {
  SelectSystemFontNested(pDC->m_hDC, TRUE);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  SelectSystemFontNested(pDC->m_hDC, FALSE);
  // At least 1, because the count is a divisor below.
  const int nCurves = std::max(GetTrend()->GetCurveCount(), 1);
  const int nWidth = std::min<int>(20 * tm.tmAveCharWidth, (area.Width() - 4 * nCurves) / nCurves);
  const int nLeft = area.left + (nWidth + 4) * nIndex;
  const int nBottom = nLines == kLegendLines ? area.top + kLegendLines * tm.tmHeight : area.top + tm.tmHeight + 2;
  box = CRect(nLeft, area.top + 2, nLeft + nWidth, nBottom);
  // The area shrinks only after the last curve, so that the boxes in a row share one top edge.
  // Curves must therefore be laid out with the last one at the end.
  if (bLast) area.top += box->Height() + 4;
  return TRUE;
}

BOOL CTrendCurve::LayoutLegend(CDC* pDC, CRect& area, int nIndex, BOOL bLast) {
  if ((GetTrend()->GetFlags() & TREND_FLAG_LEGEND) == 0) return FALSE;
  LayoutBox(pDC, area, nIndex, bLast, m_legendRect, kLegendLines);
  if (bLast) area.bottom -= 2;
  return TRUE;
}

BOOL CTrendCurve::LayoutValueBox(CDC* pDC, CRect& area, int nIndex, BOOL bLast) {
  if ((GetTrend()->GetFlags() & TREND_FLAG_VALUES) == 0) return FALSE;
  LayoutBox(pDC, area, nIndex, bLast, m_valueRect, 1);
  // The margin at the bottom is taken once for the trend: by the legend if there is one, otherwise
  // here.
  if (bLast && (GetTrend()->GetFlags() & TREND_FLAG_LEGEND) == 0) area.bottom -= 2;
  return TRUE;
}

void CTrendCurve::DrawBoxBorder(CDC* pDC, const CRect& box) const {
  CRect rect = box;
  DrawBorder3D(0, pDC->m_hDC, &rect, (GetTrend()->GetFlags() & TREND_FLAG_FRAME) != 0 ? 1 : 2, 1);
}

void CTrendCurve::DrawLegend(CDC* pDC) {
  if ((GetTrend()->GetFlags() & TREND_FLAG_LEGEND) == 0 || !m_legendRect) return;
  CVariableRT* pVariable = Variable();
  SelectSystemFontNested(pDC->m_hDC, TRUE);
  TEXTMETRIC tm{};
  pDC->GetTextMetrics(&tm);
  DrawBoxBorder(pDC, *m_legendRect);
  CProjekt* pProjekt = GetTrend()->GetProjekt();
  CString text;
  // The link's own text comes first, and the variable's display name fills in when it is empty.
  if (!m_pCurveLink->m_strTrendText.IsEmpty())
    text = pProjekt != nullptr ? pProjekt->Translate(m_pCurveLink->m_strTrendText) : m_pCurveLink->m_strTrendText;
  if (pVariable != nullptr) {
    if (text.IsEmpty()) pVariable->GetDisplayName(text, -1);
    const int nDecimals = pVariable->GetDecimals();
    CString unit = pVariable->GetUnitText();
    if (pProjekt != nullptr) unit = pProjekt->Translate(unit);
    // Name, range and unit make three lines of text; the coloured line is then placed below them,
    // three text heights down.
    text += u"\n" + Number(pVariable->ToSecondaryUnit(GetMinimum()), nDecimals) + u".." +
            Number(pVariable->ToSecondaryUnit(GetMaximum()), nDecimals) + u"\n" + unit;
  }
  CRect textRect = *m_legendRect;
  textRect.left += 2;
  textRect.top += 2;
  pDC->DrawText(text, textRect, DT_LEFT | DT_TOP);
  DrawLegendLine(pDC, textRect.top + 3 * tm.tmHeight + 4);
  SelectSystemFontNested(pDC->m_hDC, FALSE);
}

// Paints the value range as a strip of state colours. Lower limits are worked inwards from the
// left and upper limits from the right, and what is left between them gets the curve's colour.
void CTrendCurve::DrawLegendLine(CDC* pDC, int y) {
  if (!m_legendRect) return;
  CVariableRT* pVariable = Variable();
  CProjekt* pProjekt = GetTrend()->GetProjekt();
  int x0 = m_legendRect->left + 2;
  int x1 = m_legendRect->right - 2;
  const int w = m_legendRect->Width() - 4;
  pDC->MoveTo(x0, y);
  const std::vector<MATRIX_STATE_RECORD> records =
      pVariable != nullptr ? StateRecords(*pVariable) : std::vector<MATRIX_STATE_RECORD>{};
  if (pVariable != nullptr && pVariable->IsBit()) {
    // A bit needs exactly two states, one for each half of the strip; otherwise the line is left
    // out.
    if (records.size() != 2) return;
    LineTo(pDC, pProjekt, records[0].dwColor, x0 + w / 2, y);
    LineTo(pDC, pProjekt, records[1].dwColor, x1, y);
    return;
  }
  const double dSpan = GetMaximum() - GetMinimum();
  // An empty range places no limit: the line is the curve colour alone.
  const auto position = [&](double dValue) { return m_legendRect->left + 2 + Round((dValue - GetMinimum()) / dSpan * w); };
  double dLimit = 0.0;
  if (dSpan != 0.0) {
    for (const MATRIX_STATE_RECORD& record : records) {
      if ((record.dwStatus & kUpperLimit) != 0 || !GetLimitValue(record, dLimit)) continue;
      const int p = position(dLimit);
      // A limit counts only if it lies inside the part still unpainted. With a range of 0 to 100
      // and a width of 100, lower limits 10 and 20 paint 0 to 10 and 10 to 20 in their own
      // colours; a following limit of 15 would be skipped.
      if (x0 < p && p < x1) {
        LineTo(pDC, pProjekt, record.dwColor, p, y);
        x0 = p;
      }
    }
  }
  // The second pass starts at the right end and reads the records backwards, so with upper limits
  // 80 and 90 the part from 100 to 90 is painted before the part from 90 to 80.
  pDC->MoveTo(x1, y);
  if (dSpan != 0.0) {
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
      if ((it->dwStatus & kUpperLimit) == 0 || !GetLimitValue(*it, dLimit)) continue;
      const int p = position(dLimit);
      if (x0 < p && p < x1) {
        LineTo(pDC, pProjekt, it->dwColor, p, y);
        x1 = p;
      }
    }
  }
  pDC->MoveTo(x0, y);
  LineTo(pDC, pProjekt, m_pCurveLink->m_dwLineColor, x1, y);
  const int m = x0 + (x1 - x0) / 2;
  // The first point is repeated at the end because Polyline does not close the figure.
  const POINT triangle[] = {{m, y + 2}, {m + 4, y + 7}, {m - 4, y + 7}, {m, y + 2}};
  pDC->Polyline(triangle, 4);
}

BOOL CTrendCurve::GetLimitValue(const MATRIX_STATE_RECORD& record, double& dValue) {
  if ((record.dwStatus & kDynamicLimit) == 0) {
    dValue = record.dLimit;
    return TRUE;
  }
  // A limit variable without a value gives no limit at all, and the callers skip the record
  // instead of drawing it at 0.
  if (record.pLimitVariable == nullptr || !record.pLimitVariable->HasValue()) return FALSE;
  dValue = 0.0;
  record.pLimitVariable->GetValue(dValue, 0);
  return TRUE;
}

void CTrendCurve::InvalidateValueBox(CVariableRT* pVariable) {
  // A change of some other variable does not touch this curve's box, so it is not redrawn.
  if ((GetTrend()->GetFlags() & TREND_FLAG_VALUES) == 0 || !m_valueRect || Variable() != pVariable) return;
  if (CBildDoc* pDoc = GetTrend()->GetDocument()) pDoc->AddUpdateRect(*m_valueRect);
}

void CTrendCurve::InvalidateLegend(CBildDoc* pDoc) {
  if ((GetTrend()->GetFlags() & TREND_FLAG_LEGEND) == 0 || !m_legendRect || pDoc == nullptr) return;
  pDoc->AddUpdateRect(*m_legendRect);
}

void CTrendCurve::DrawValueBox(CDC* pDC, CBrush* pBrush) {
  if ((GetTrend()->GetFlags() & TREND_FLAG_VALUES) == 0 || !m_valueRect) return;
  CProjekt* pProjekt = GetTrend()->GetProjekt();
  if (pBrush != nullptr) {
    pDC->FillRect(*m_valueRect, pBrush);
  } else {
    CBrush back(GetRGBValue(pProjekt, GetTrend()->GetBkColor()));
    pDC->FillRect(*m_valueRect, &back);
  }
  DrawBoxBorder(pDC, *m_valueRect);
  CVariableRT* pVariable = Variable();
  // A time of 0 marks that no value has arrived yet; the box is then drawn without text.
  if (m_lastValue.GetTimeSek() != 0 && pVariable != nullptr) {
    double dValue = m_lastValue.COleVariantToDouble();
    double dMinimum = 0.0, dMaximum = 0.0;
    RawLimits(dMinimum, dMaximum);
    const bool bClamped = ClampToLimits(pVariable->GetDataType(), dValue, dMinimum, dMaximum) != 0;
    if (bClamped) m_lastValue.SetWert(dValue);
    // A value outside the limits is shown as two asterisks in a fixed colour, not as a number that
    // the curve cannot show.
    CString text = u"**";
    COLORREF colour = kClampedColour;
    if (!bClamped) {
      // The stored value is raw, so it is scaled first and then taken to the secondary unit, the
      // order in which the legend's limits are converted too.
      text = Number(pVariable->ToSecondaryUnit(pVariable->RawToValue(dValue)), pVariable->GetDigits());
      LONG look = static_cast<LONG>(m_pCurveLink->m_dwLineColor);
      if (auto* pRunning = dynamic_cast<CProjektRT*>(pProjekt))
        look = pRunning->GetVarStateLook(look, pVariable, nullptr, nullptr, nullptr, nullptr);
      colour = GetRGBValue(pProjekt, static_cast<DWORD>(look));
    }
    SelectSystemFontNested(pDC->m_hDC, TRUE);
    const COLORREF oldColour = pDC->SetTextColor(colour);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    CRect textRect = *m_valueRect;
    textRect.right -= 2;
    pDC->DrawText(text, textRect, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    pDC->SetBkMode(nOldMode);
    pDC->SetTextColor(oldColour);
    SelectSystemFontNested(pDC->m_hDC, FALSE);
  }
  // Drawn last so that the marker lies on top of the background and text.
  GetTrend()->DrawStatusMarker(pDC, &*m_valueRect, 0xFFFFFFFF);
}

// Sets only the time coordinate and leaves the other as it was. In orientations 0 and 2 time runs
// vertically, otherwise horizontally.
void CTrendCurve::TimeToPoint(CPoint& point) const {
  const LONG nTime = Round(GetTrend()->GetWritePosition());
  if (GetTrend()->GetOrientation() == 0 || GetTrend()->GetOrientation() == 2) {
    point.y = nTime;
  } else {
    point.x = nTime;
  }
}

// Moves the remembered end of the curve along with the scrolled picture, so that the next segment
// starts where the old one now ends. A 0 in either coordinate means that there is no such point.
void CTrendCurve::ShiftLastPoint(int nShift) {
  if (m_lastPoint.x == 0 || m_lastPoint.y == 0) return;
  CRect plot = GetTrend()->GetCurveArea();
  switch (GetTrend()->GetOrientation()) {
    case 0: m_lastPoint.y += nShift; break;
    case 1: m_lastPoint.x -= nShift; break;
    case 2: m_lastPoint.y -= nShift; break;
    default: m_lastPoint.x += nShift; break;
  }
  // PtInRect leaves out the right and bottom edges, so the area is widened by one pixel to keep
  // points lying exactly on them.
  plot.InflateRect(1, 1);
  if (plot.PtInRect(m_lastPoint)) return;
  switch (GetTrend()->GetOrientation()) {
    case 0:
    case 2: m_lastPoint.y = GetTrend()->GetCurveArea().bottom; break;
    case 1: m_lastPoint.x = GetTrend()->GetCurveArea().left; break;
    default: m_lastPoint.x = GetTrend()->GetCurveArea().right; break;
  }
}

// Adds at the trend's current write position, whereas DrawPoint uses the base coordinate that
// AdvanceCurves moves on.
BOOL CTrendCurve::AddValuePoint(CDC* pDC, CDC* pMemDC, const W* pValue, BOOL bEvaluateStates) {
  return AddPoint(pDC, pMemDC, pValue, bEvaluateStates, GetTrend()->GetWritePosition());
}

void CTrendCurve::DrawPoint(CDC* pCurveDC, CDC* pMemDC, const W& value, BOOL) {
  AddPoint(pCurveDC, pMemDC, &value, TRUE, GetTrend()->GetBaseCoordinate());
}

void CTrendCurve::AdvanceCurves(DWORD dwDelta) { GetTrend()->AdvanceBaseCoordinate(dwDelta); }

// Decides whether a line may lead from the last point to the new one; a longer gap stays open in
// the curve. It compares with the times of the previous point, so AddPoint must call it before
// storing the new ones.
bool CTrendCurve::JoinsPrevious() const {
  if (m_dwLastTime == 0) return false;
  const CEleTrend& trend = *GetTrend();
  ULONGLONG qwGap = static_cast<DWORD>(trend.GetLastTime() - m_dwLastTime);
  // In the fast base the gap limit is in milliseconds.
  if ((trend.GetFlags() & TREND_FLAG_MSEC) != 0)
    qwGap = static_cast<ULONGLONG>(static_cast<LONGLONG>(qwGap) * 1000 + trend.GetLastMs() - m_wLastMs);
  return qwGap <= trend.GetGapLimit();
}

// Without pValue the variable's present value is used, so at least one of the two must exist.
// FALSE means that there was nothing to draw from or that the point has not moved.
BOOL CTrendCurve::AddPoint(CDC* pDC, CDC* pMemDC, const W* pValue, BOOL bEvaluateStates, double dTimeCoordinate) {
  CVariableRT* pVariable = Variable();
  if (pValue == nullptr && pVariable == nullptr) return FALSE;
  m_lastValue = pValue != nullptr ? *pValue : *pVariable->GetWert();
  const double dRaw = m_lastValue.COleVariantToDouble();
  const double dValue = pVariable != nullptr ? pVariable->RawToValue(dRaw) : dRaw;
  CPoint point(0, 0);
  ValueToPoint(dValue, point);
  const LONG nTime = Round(dTimeCoordinate);
  if (GetTrend()->GetOrientation() == 0 || GetTrend()->GetOrientation() == 2) {
    point.y = nTime;
  } else {
    point.x = nTime;
  }
  const bool bConnect = JoinsPrevious();
  m_dwLastTime = GetTrend()->GetLastTime();
  m_wLastMs = GetTrend()->GetLastMs();
  if (bConnect) {
    // Without a usable last point there is nothing to join, so the new one is only remembered as a
    // start.
    if (m_lastPoint.x == 0 || m_lastPoint.y == 0) {
      m_lastPoint = point;
      return TRUE;
    }
    // Values that fall on the same pixel draw nothing, but their time has been stored above, so a
    // steady value does not open a gap.
    if (m_lastPoint == point) return FALSE;
    const bool bFilled = (GetTrend()->GetFlags() & TREND_FLAG_FILLED) != 0;
    SegmentTools tools(pDC, pMemDC, m_pCurveLink->m_wLineStyle, SegmentColour(dValue, bEvaluateStates), bFilled);
    if (pDC != nullptr) DrawSegment(pDC, m_lastPoint, point);
    if (pMemDC != nullptr) DrawSegment(pMemDC, m_lastPoint, point);
  }
  // After too long a gap the code arrives here without drawing, and the next segment begins at
  // this point.
  m_lastPoint = point;
  return TRUE;
}

COLORREF CTrendCurve::SegmentColour(double dValue, BOOL bEvaluateStates) const {
  CProjekt* pProjekt = GetTrend()->GetProjekt();
  LONG colour = static_cast<LONG>(m_pCurveLink->m_dwLineColor);
  if (auto* pRunning = dynamic_cast<CProjektRT*>(pProjekt); pRunning != nullptr && Variable() != nullptr) {
    // With bEvaluateStates the colour is looked up for the value passed in, otherwise for the
    // variable without it. Outside a running project the line colour stays.
    colour = bEvaluateStates ? pRunning->GetValueStateLook(colour, Variable(), dValue, nullptr, nullptr)
                             : pRunning->GetVarStateLook(colour, Variable(), nullptr, nullptr, nullptr, nullptr);
  }
  return GetRGBValue(pProjekt, static_cast<DWORD>(colour));
}

// The point on the base line of the plot, one pixel inside its edge, to which a filled segment
// reaches down.
CPoint CTrendCurve::Foot(const CPoint& point) const {
  const CRect& plot = GetTrend()->GetCurveArea();
  if (GetTrend()->GetOrientation() == 0 || GetTrend()->GetOrientation() == 2) return CPoint(plot.left + 1, point.y);
  return CPoint(point.x, plot.bottom - 1);
}

void CTrendCurve::DrawSegment(CDC* pDC, const CPoint& from, const CPoint& to) const {
  const WORD wFlags = GetTrend()->GetFlags();
  const bool bFilled = (wFlags & TREND_FLAG_FILLED) != 0;
  if ((wFlags & TREND_FLAG_STEPS) == 0) {
    if (bFilled) {
      // The corners run once around the outline; swapping the two feet would make the edges cross.
      const POINT polygon[] = {from, to, Foot(to), Foot(from)};
      pDC->Polygon(polygon, 4);
    } else {
      pDC->MoveTo(from);
      pDC->LineTo(to);
    }
    return;
  }
  const bool bValuesAlongX = GetTrend()->GetOrientation() == 0 || GetTrend()->GetOrientation() == 2;
  // A step holds the old value up to the new time and then jumps. With time running vertically,
  // going from (10, 50) to (30, 60) puts the corner at (10, 60).
  const CPoint corner = bValuesAlongX ? CPoint(from.x, to.y) : CPoint(to.x, from.y);
  if (bFilled) {
    const POINT polygon[] = {to, corner, from, Foot(from), Foot(to)};
    pDC->Polygon(polygon, 5);
  } else {
    const POINT line[] = {to, corner, from};
    pDC->Polyline(line, 3);
  }
}
