#include "vynor/Dynele32/EleShapes.h"

#include <algorithm>
#include <cmath>

#include "qvtools/QV_DrawHelp.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Dynele32/VectPaint.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Screens/BildDoc.h"

IMPLEMENT_SERIAL(CEleRndRect, CEleVect, 0)
IMPLEMENT_SERIAL(CEleLinie, CEleVect, 0)
IMPLEMENT_SERIAL(CElePoly, CEleVect, 0)
IMPLEMENT_SERIAL(CElePolyLine, CElePoly, 0)
IMPLEMENT_SERIAL(CElePipeline, CElePoly, 0)

namespace {

void SerializePoint(CArchive& ar, CPoint& point) {
  if (ar.IsStoring()) {
    ar << point.x << point.y;
  } else {
    ar >> point.x >> point.y;
  }
}

LONG Scaled(LONG v, double dFactor, int nOffset) { return static_cast<LONG>(std::trunc(v * dFactor + nOffset)); }

constexpr WORD kPolySubVersion = 2;
constexpr int kPolyMarginFactor = 5;

}  // namespace

void CEleRndRect::Serialize(CArchive& ar) {
  CEleVect::Serialize(ar);
  SerializeShapeTag(ar);
  SerializePoint(ar, m_cornerSize);
}

void CEleRndRect::Draw(CDC* pDC, BOOL) {
  COLORREF fill = 0, fill2 = 0, line = 0;
  GetPaintColors(fill, fill2, line);
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  CRect shape = rect;
  shape.NormalizeRect();
  DrawFrameAround(pDC, shape);
  DrawVectRoundRect(pDC, rect, line, m_attr.LineStyle(), m_attr.LineWidth(), fill, m_attr.FillStyle(),
                    CSize(m_cornerSize.x, m_cornerSize.y));
}

void CEleLinie::Serialize(CArchive& ar) {
  CEleVect::Serialize(ar);
  SerializeShapeTag(ar);
  const QV_ViewWorld* pMapping = m_pDoc != nullptr ? m_pDoc->GetMapping() : nullptr;
  POINT points[2] = {m_startPoint, m_endPoint};
  if (ar.IsStoring() && pMapping != nullptr) c_funktionToGlobal(pMapping, 2, points);
  CPoint start(points[0]), end(points[1]);
  SerializePoint(ar, start);
  SerializePoint(ar, end);
  if (ar.IsStoring()) return;
  points[0] = start;
  points[1] = end;
  if (pMapping != nullptr) c_funktionToClient(pMapping, 2, points);
  m_startPoint = points[0];
  m_endPoint = points[1];
}

void CEleLinie::Zoom(int nOffsetX, int nOffsetY, double dFactorX, double dFactorY) {
  CEleVect::Zoom(nOffsetX, nOffsetY, dFactorX, dFactorY);
  for (CPoint* pPoint : {&m_startPoint, &m_endPoint}) {
    pPoint->x = Scaled(pPoint->x, dFactorX, nOffsetX);
    pPoint->y = Scaled(pPoint->y, dFactorY, nOffsetY);
  }
}

CRect CEleLinie::GetShapeRect() const {
  CRect rect(m_startPoint, m_endPoint);
  rect.NormalizeRect();
  if (rect.Width() == 0) ++rect.right;
  if (rect.Height() == 0) ++rect.bottom;
  return rect;
}

void CEleLinie::GetOriginPoint(CPoint& point) {
  CRect rect(m_startPoint, m_endPoint);
  rect.NormalizeRect();
  if (m_pParent != nullptr) m_pParent->TransformRect(rect);
  OriginPointOf(rect, point);
}

void CEleLinie::Draw(CDC* pDC, BOOL) {
  DrawFrameAround(pDC, GetShapeRect());
  CProjekt* pProjekt = GetProjekt();
  COLORREF line = ResolveLineColor();
  CRect ends(m_startPoint, m_endPoint);
  if (m_pParent != nullptr) m_pParent->TransformRect(ends);
  int nWidth = m_attr.LineWidth();
  BOOL bTwoColors = FALSE;
  COLORREF line2 = 0, fill = 0;
  GetTopologyStyle(line, nWidth, bTwoColors, &line2, fill, nullptr);
  DrawVectLine(pDC, ends.left, ends.top, ends.right, ends.bottom, bTwoColors, GetRGBValue(pProjekt, line),
               m_attr.LineStyle(), nWidth, GetRGBValue(pProjekt, line2));
}

void CElePoly::Serialize(CArchive& ar) {
  CEleVect::Serialize(ar);
  CProjekt* pProjekt = GetProjekt();
  QV_CVersion version(kPolySubVersion,
                      pProjekt != nullptr ? pProjekt->GetVersion() : QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  const QV_ViewWorld* pMapping = m_pDoc != nullptr ? m_pDoc->GetMapping() : nullptr;
  if (ar.IsStoring()) {
    std::vector<POINT> points(m_points.begin(), m_points.begin() + m_nPointCount);
    if (pMapping != nullptr) c_funktionToGlobal(pMapping, static_cast<int>(points.size()), points.data());
    ar << static_cast<WORD>(m_nPointCount) << static_cast<WORD>(m_nPointCapacity);
    for (const POINT& point : points) ar << point.x << point.y;
    if (version.IstVersion(6500, 2)) ar << m_dwPolyReserved;
    return;
  }
  WORD wCount = 0, wCapacity = 0;
  ar >> wCount >> wCapacity;
  ar.RequireBytes(8ull * wCount);
  std::vector<POINT> points(wCount);
  points.reserve(std::max(wCount, wCapacity));
  for (POINT& point : points) ar >> point.x >> point.y;
  if (version.IstVersion(6500, 2)) ar >> m_dwPolyReserved;
  if (pMapping != nullptr) c_funktionToClient(pMapping, static_cast<int>(points.size()), points.data());
  m_points = std::move(points);
  m_nPointCount = wCount;
  m_nPointCapacity = wCapacity;
}

void CElePoly::Zoom(int nOffsetX, int nOffsetY, double dFactorX, double dFactorY) {
  CEleVect::Zoom(nOffsetX, nOffsetY, dFactorX, dFactorY);
  for (POINT& point : m_points) {
    point.x = Scaled(point.x, dFactorX, nOffsetX);
    point.y = Scaled(point.y, dFactorY, nOffsetY);
  }
}

int CElePoly::GetDrawMargin() {
  const int nWidth = m_attr.LineWidth();
  return nWidth == 0 ? kPolyMarginFactor : kPolyMarginFactor * nWidth;
}

std::vector<POINT> CElePoly::GetPaintPoints() {
  std::vector<POINT> points(m_points.begin(), m_points.begin() + std::min<LONG>(m_nPointCount, m_points.size()));
  if (m_pParent != nullptr) m_pParent->TransformPoints(points.data(), static_cast<int>(points.size()));
  return points;
}

void CElePoly::Draw(CDC* pDC, BOOL) {
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  DrawFrameAround(pDC, rect);
  COLORREF fill = 0, fill2 = 0, line = 0;
  GetPaintColors(fill, fill2, line);
  const std::vector<POINT> points = GetPaintPoints();
  DrawVectPolygon(pDC, points.data(), static_cast<int>(points.size()), line, m_attr.LineStyle(), m_attr.LineWidth(),
                  fill, m_attr.FillStyle());
}

void CElePolyLine::Draw(CDC* pDC, BOOL) {
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  DrawFrameAround(pDC, rect);
  CProjekt* pProjekt = GetProjekt();
  COLORREF line = ResolveLineColor();
  int nWidth = m_attr.LineWidth();
  BOOL bTwoColors = FALSE;
  COLORREF line2 = 0, noFill = 0;
  GetTopologyStyle(line, nWidth, bTwoColors, &line2, noFill, nullptr);
  const std::vector<POINT> points = GetPaintPoints();
  DrawVectPolyline(pDC, points.data(), static_cast<int>(points.size()), bTwoColors, GetRGBValue(pProjekt, line),
                   m_attr.LineStyle(), nWidth, GetRGBValue(pProjekt, line2));
}

void CElePipeline::Draw(CDC* pDC, BOOL) {
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  DrawFrameAround(pDC, rect);
  CProjekt* pProjekt = GetProjekt();
  COLORREF line = ResolveLineColor(), fill = ResolveFillColor();
  int nWidth = m_attr.LineWidth();
  BOOL bTwoColors = FALSE;
  COLORREF line2 = 0, fill2 = 0;
  GetTopologyStyle(line, nWidth, bTwoColors, &line2, fill, &fill2);
  const std::vector<POINT> points = GetPaintPoints();
  DrawVectPipe(pDC, points.data(), static_cast<int>(points.size()), bTwoColors, GetRGBValue(pProjekt, line),
               GetRGBValue(pProjekt, fill), nWidth, GetRGBValue(pProjekt, line2), GetRGBValue(pProjekt, fill2));
}
