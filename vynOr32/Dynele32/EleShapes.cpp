/*
 * Stores, zooms and draws the vector shapes of a screen: rounded rectangle, line, polygon,
 * polyline, pipe and arc. With a document mapping, the points of line, polygon and arc are stored
 * in global coordinates and turned back into client coordinates on loading. Zoom lets the base
 * class scale first and then rescales the points in place, while drawing applies the parent
 * element's transform to copies. The polyline and the pipe take storage and zooming from the
 * polygon and replace just the drawing. The records are positional, so reading and writing must
 * keep the same field order.
 */
#include "vynor/Dynele32/EleShapes.h"

#include <algorithm>
#include <cmath>

#include "qvtools/QV_DrawHelp.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Dynele32/VectPaint.h"
#include "vynor/MainFrame/ArcDraw.h"
#include "vynor/MainFrame/QV_Palette.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Screens/BildDoc.h"

IMPLEMENT_SERIAL(CEleRndRect, CEleVect, 0)
IMPLEMENT_SERIAL(CEleLinie, CEleVect, 0)
IMPLEMENT_SERIAL(CElePoly, CEleVect, 0)
IMPLEMENT_SERIAL(CEleArc, CEleVect, 0)
IMPLEMENT_SERIAL(CElePolyLine, CElePoly, 0)
IMPLEMENT_SERIAL(CElePipeline, CElePoly, 0)

namespace {

// Serving both directions with one function keeps x before y on reading and writing.
void SerializePoint(CArchive& ar, CPoint& point) {
  if (ar.IsStoring()) {
    ar << point.x << point.y;
  } else {
    ar >> point.x >> point.y;
  }
}

// The offset is added before truncation, which goes toward zero: 15 at factor 0.5 with offset 2
// gives 9.5 and so 9, while -15 gives -5.5 and so -5.
LONG Scaled(LONG v, double dFactor, int nOffset) { return static_cast<LONG>(std::trunc(v * dFactor + nOffset)); }

constexpr WORD kPolySubVersion = 2;
constexpr WORD kArcSubVersion = 2;

// The arc's point as its 16-bit record field.
void SerializeShortPoint(CArchive& ar, POINT& point) {
  if (ar.IsStoring()) {
    ar << static_cast<SHORT>(point.x) << static_cast<SHORT>(point.y);
    return;
  }
  // Reading through SHORT keeps the sign, so a stored -5 comes back as -5 in the LONG fields.
  SHORT x = 0, y = 0;
  ar >> x >> y;
  point = {x, y};
}

// Points as their 16-bit fields hold them.
void NarrowPoints(POINT* pPoints, int nCount) {
  // Coordinates outside the 16-bit range wrap instead of being clamped: 70000 becomes 4464.
  for (int i = 0; i < nCount; ++i) pPoints[i] = {static_cast<SHORT>(pPoints[i].x), static_cast<SHORT>(pPoints[i].y)};
}
constexpr int kPolyMarginFactor = 5;

}  // namespace

void CEleRndRect::Serialize(CArchive& ar) {
  CEleVect::Serialize(ar);
  SerializeShapeTag(ar);
  // The corner size is stored as it stands, without the conversion to global coordinates that the
  // line's end points get.
  SerializePoint(ar, m_cornerSize);
}

void CEleRndRect::Draw(CDC* pDC, BOOL) {
  COLORREF fill = 0, fill2 = 0, line = 0;
  GetPaintColors(fill, fill2, line);
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  // The normalized copy serves the frame; the shape itself is drawn from the rectangle as GetRect
  // delivered it.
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
  // Conversion works on copies, so storing leaves the live end points in client coordinates.
  POINT points[2] = {m_startPoint, m_endPoint};
  if (ar.IsStoring() && pMapping != nullptr) c_funktionToGlobal(pMapping, 2, points);
  CPoint start(points[0]), end(points[1]);
  SerializePoint(ar, start);
  SerializePoint(ar, end);
  // Storing ends here; the rest turns the points just read into client coordinates and takes them
  // over.
  if (ar.IsStoring()) return;
  points[0] = start;
  points[1] = end;
  if (pMapping != nullptr) c_funktionToClient(pMapping, 2, points);
  m_startPoint = points[0];
  m_endPoint = points[1];
}

void CEleLinie::Zoom(int nOffsetX, int nOffsetY, double dFactorX, double dFactorY) {
  // The base class scales its own geometry; the end points are separate fields and must be scaled
  // with the same factors, or line and rectangle would drift apart.
  CEleVect::Zoom(nOffsetX, nOffsetY, dFactorX, dFactorY);
  for (CPoint* pPoint : {&m_startPoint, &m_endPoint}) {
    pPoint->x = Scaled(pPoint->x, dFactorX, nOffsetX);
    pPoint->y = Scaled(pPoint->y, dFactorY, nOffsetY);
  }
}

CRect CEleLinie::GetShapeRect() const {
  CRect rect(m_startPoint, m_endPoint);
  rect.NormalizeRect();
  // A vertical or horizontal line would give an empty rectangle, so it is widened by one:
  // (5,0)-(5,20) becomes the rectangle 5, 0, 6, 20.
  if (rect.Width() == 0) ++rect.right;
  if (rect.Height() == 0) ++rect.bottom;
  return rect;
}

void CEleLinie::GetOriginPoint(CPoint& point) {
  // Unlike GetShapeRect, this keeps a zero width or height, so the origin is not shifted by the
  // extra pixel.
  CRect rect(m_startPoint, m_endPoint);
  rect.NormalizeRect();
  if (m_pParent != nullptr) m_pParent->TransformRect(rect);
  OriginPointOf(rect, point);
}

void CEleLinie::Draw(CDC* pDC, BOOL) {
  DrawFrameAround(pDC, GetShapeRect());
  CProjekt* pProjekt = GetProjekt();
  COLORREF line = ResolveLineColor();
  // The rectangle is merely a carrier for the two end points and must not be normalized here:
  // (0,10)-(10,0) would become (0,0)-(10,10), the other diagonal.
  CRect ends(m_startPoint, m_endPoint);
  if (m_pParent != nullptr) m_pParent->TransformRect(ends);
  int nWidth = m_attr.LineWidth();
  BOOL bTwoColors = FALSE;
  COLORREF line2 = 0, fill = 0;
  // The topology style is fetched before the GetRGBValue calls, so the drawing converts the
  // colours as they stand after it. The fill is a placeholder, since a line has none.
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
    // Just the first m_nPointCount points are stored, which requires that the count does not
    // exceed the vector's size.
    std::vector<POINT> points(m_points.begin(), m_points.begin() + m_nPointCount);
    if (pMapping != nullptr) c_funktionToGlobal(pMapping, static_cast<int>(points.size()), points.data());
    ar << static_cast<WORD>(m_nPointCount) << static_cast<WORD>(m_nPointCapacity);
    for (const POINT& point : points) ar << point.x << point.y;
    if (version.IstVersion(6500, 2)) ar << m_dwPolyReserved;
    return;
  }
  WORD wCount = 0, wCapacity = 0;
  ar >> wCount >> wCapacity;
  // A point takes two 32-bit fields, hence 8 bytes: a count of 100 asks for 800 bytes before the
  // vector is allocated.
  ar.RequireBytes(8ull * wCount);
  std::vector<POINT> points(wCount);
  // The stored capacity is kept as reserve, but it may not fall below the count.
  points.reserve(std::max(wCount, wCapacity));
  for (POINT& point : points) ar >> point.x >> point.y;
  if (version.IstVersion(6500, 2)) ar >> m_dwPolyReserved;
  if (pMapping != nullptr) c_funktionToClient(pMapping, static_cast<int>(points.size()), points.data());
  // The members are replaced after the whole record has been read, so an exception while reading
  // the points leaves the old polygon in place.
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
  // The margin grows with the line width: width 0 counts like width 1 and gives 5, width 3 gives
  // 15.
  const int nWidth = m_attr.LineWidth();
  return nWidth == 0 ? kPolyMarginFactor : kPolyMarginFactor * nWidth;
}

std::vector<POINT> CElePoly::GetPaintPoints() {
  // Limiting the count to the vector's size keeps the range valid even if the two differ. The
  // parent's transform then works on the copy, so repeated drawing does not transform the stored
  // points again.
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
  // An open polyline has no area, so a dummy takes the place of the fill colour and no second fill
  // is requested.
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
  // Unlike the polyline, the pipe passes its real fill and a second fill colour, so the topology
  // style can cover both the wall and the inside.
  GetTopologyStyle(line, nWidth, bTwoColors, &line2, fill, &fill2);
  const std::vector<POINT> points = GetPaintPoints();
  DrawVectPipe(pDC, points.data(), static_cast<int>(points.size()), bTwoColors, GetRGBValue(pProjekt, line),
               GetRGBValue(pProjekt, fill), nWidth, GetRGBValue(pProjekt, line2), GetRGBValue(pProjekt, fill2));
}

void CEleArc::Serialize(CArchive& ar) {
  CEleVect::Serialize(ar);
  CProjekt* pProjekt = GetProjekt();
  QV_CVersion version(kArcSubVersion, pProjekt != nullptr ? pProjekt->GetVersion() : QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  const QV_ViewWorld* pMapping = m_pDoc != nullptr ? m_pDoc->GetMapping() : nullptr;
  // The record holds the four points twice, first as 16-bit fields and, behind the reserved bytes,
  // as 32-bit fields. The wide copy keeps the coordinates that the narrow one cuts off.
  POINT wide[4] = {m_points[0], m_points[1], m_points[2], m_points[3]};
  if (ar.IsStoring()) {
    if (pMapping != nullptr) c_funktionToGlobal(pMapping, 4, wide);
    POINT narrow[4] = {wide[0], wide[1], wide[2], wide[3]};
    NarrowPoints(narrow, 4);
    for (POINT& point : narrow) SerializeShortPoint(ar, point);
    ar.Write(m_arcReserved, sizeof m_arcReserved);
    for (const POINT& point : wide) ar << point.x << point.y;
    return;
  }
  POINT read[4] = {};
  for (POINT& point : read) SerializeShortPoint(ar, point);
  // A short read ends loading with an exception, so later fields are not taken from the wrong
  // position.
  if (ar.Read(m_arcReserved, sizeof m_arcReserved) != sizeof m_arcReserved)
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  POINT block[4] = {};
  // The block is read even when its values go unused, so that the archive stands at the end of the
  // record.
  for (POINT& point : block) ar >> point.x >> point.y;
  for (int i = 0; i < 4; ++i) wide[i] = read[i];
  if (pMapping != nullptr) {
    // The 32-bit block replaces the narrow points where the version check allows it and a mapping
    // exists; without a mapping the 16-bit points stand.
    if (version.IstVersion(6010, 2)) std::copy(std::begin(block), std::end(block), std::begin(wide));
    c_funktionToClient(pMapping, 4, wide);
    NarrowPoints(wide, 4);
  }
  std::copy(std::begin(wide), std::end(wide), std::begin(m_points));
}

void CEleArc::Zoom(int nOffsetX, int nOffsetY, double dFactorX, double dFactorY) {
  CEleVect::Zoom(nOffsetX, nOffsetY, dFactorX, dFactorY);
  for (POINT& point : m_points) {
    point.x = Scaled(point.x, dFactorX, nOffsetX);
    point.y = Scaled(point.y, dFactorY, nOffsetY);
  }
  // Scaling can leave the 16-bit range, so the points are cut to the width they have after
  // loading.
  NarrowPoints(m_points, 4);
}

// Fills the array with the points to paint and returns false if the arc cannot be placed. For a
// DXF segment the points are references that are first fitted into the element's rectangle.
bool CEleArc::GetPaintPoints(POINT (&points)[4]) {
  std::copy(std::begin(m_points), std::end(m_points), std::begin(points));
  if (m_attr.Kind() == VECT_KIND_DXF_SEGMENT) {
    const LONG nSpanX = m_points[1].x - m_points[0].x, nSpanY = m_points[0].y - m_points[1].y;
    // Reference points that span nothing place the arc nowhere.
    if (nSpanX == 0 || nSpanY == 0) return false;
    // Point 0 maps to the left and bottom edge, point 1 to the right and top. With references
    // (0,100) and (200,0) and a rectangle 10, 20, 110, 70 both factors are 0.5, and (100,50) lands
    // on (60,45).
    const double sx = static_cast<double>(m_rect.Width()) / nSpanX, sy = static_cast<double>(m_rect.Height()) / nSpanY;
    for (POINT& point : points) {
      // The reference corners are read from m_points, because the loop overwrites points[0] and
      // points[1] as it goes.
      point = {static_cast<LONG>(std::trunc(m_rect.left + (point.x - m_points[0].x) * sx)),
               static_cast<LONG>(std::trunc(m_rect.top + (point.y - m_points[1].y) * sy))};
    }
    // Mirroring along one axis reverses the direction of the arc, so start and end change places;
    // mirroring along both axes leaves it as it was.
    if (sx * sy < 0) std::swap(points[2], points[3]);
  }
  if (m_pParent != nullptr) m_pParent->TransformPoints(points, 4);
  return true;
}

void CEleArc::Draw(CDC* pDC, BOOL) {
  CRect rect;
  GetRect(rect, TRUE, FALSE, TRUE);
  if (m_attr.Kind() == VECT_KIND_ARC) rect.NormalizeRect();
  DrawFrame(pDC, CRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1));
  CProjekt* pProjekt = GetProjekt();
  const COLORREF line = GetRGBValue(pProjekt, ResolveLineColor());
  const COLORREF fill = GetRGBValue(pProjekt, ResolveFillColor());
  POINT points[4];
  if (!GetPaintPoints(points)) return;
  CRect bounds(points[0].x, points[1].y, points[1].x, points[0].y);
  const BYTE byFill = m_attr.FillStyle();
  const bool bPenOnly = m_attr.Kind() == VECT_KIND_ARC || byFill == VECT_FILL_NONE;
  if (bPenOnly || !m_bShaded) {
    const HPEN hPen = CreateLinePen(m_attr.LineStyle(), m_attr.LineWidth(), line);
    const HBRUSH hBrush = bPenOnly ? nullptr : CreateFillBrush(byFill, fill);
    // If no pen was created, the stock null pen is selected, so the outline is left out instead of
    // being drawn with whatever pen the context held.
    CGdiObject* pOldPen =
        pDC->SelectObject(CGdiObject::FromHandle(hPen != nullptr ? hPen : ::GetStockObject(NULL_PEN)));
    CGdiObject* pOldBrush = hBrush != nullptr ? pDC->SelectObject(CGdiObject::FromHandle(hBrush)) : nullptr;
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    DrawArc(pDC, bounds, points[2].x, points[2].y, points[3].x, points[3].y);
    pDC->SetBkMode(nOldMode);
    // The old objects go back into the context before the created ones are deleted, since GDI does
    // not delete a selected object properly.
    if (pOldBrush != nullptr) pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
    if (hBrush != nullptr) ::DeleteObject(hBrush);
    if (hPen != nullptr) ::DeleteObject(hPen);
    return;
  }
  WORD wHue = 0, wLum = 0, wSat = 0;
  RGBtoHLS(fill, wHue, wLum, wSat);
  bounds.NormalizeRect();
  // Shading draws nested arcs from the edge inward. A box of 100 by 60 gives 30 steps; running
  // from luminance 60 to 180, each adds 4. VECT_SHADE_COLORS caps the number of rings, and a box
  // without extent draws none.
  const int nHalf = std::min(bounds.Width(), bounds.Height()) / 2;
  const int nRings = std::min(nHalf, VECT_SHADE_COLORS);
  const double dStep = nHalf != 0 ? (m_nPeakLum - m_nStartLum) / static_cast<double>(nHalf) : 0.0;
  double dLum = m_nStartLum;
  for (int i = 0; i < nRings; ++i) {
    // A pen two pixels wide overlaps the next ring, which is one pixel further in, so no gaps show
    // between them.
    CPen pen(PS_SOLID, 2, HLStoRGB(wHue, static_cast<WORD>(dLum), wSat));
    CPen* pOld = pDC->SelectObject(&pen);
    CRect ring = bounds;
    ring.DeflateRect(i, i);
    DrawArc(pDC, ring, points[2].x, points[2].y, points[3].x, points[3].y);
    pDC->SelectObject(pOld);
    dLum = dLum + dStep >= 240.0 ? 240.0 : dLum + dStep;
  }
}
