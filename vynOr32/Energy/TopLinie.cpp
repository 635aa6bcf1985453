/*
 * Stores polylines and draws them with GDI, in one colour or in two alternating ones, and adds a
 * variant with end bars and a symbol placed at a given distance along the line. Distances along a
 * segment are counted on its longer axis, by way of TopPointTowards. For the strand, GetBoundRect
 * saves the end points and CalcSymbol computes the bars and symbol points, which AddMargin and
 * Draw then rely on. The drawing helpers expect the right pen to be selected already; Draw puts
 * the old one back at the end.
 */
#include "vynor/Energy/TopLinie.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "qvtools/QV_DrawHelp.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"

namespace {

// The least a point takes in the record.
constexpr ULONGLONG kPointBytes = 8;

// Stops at nTo: from 10 towards 4, d = 4 gives 6 and d = 9 gives 4.
int Along(int nFrom, int nTo, int d) {
  const int nStep = nTo < nFrom ? nFrom - d : nFrom + d;
  return nTo < nFrom ? std::max(nStep, nTo) : std::min(nStep, nTo);
}

// The 16-bit tag in place of the version tag for projects before 6220, else the tag itself.
QV_CVersion SerializeTag(CArchive& ar, WORD wSubVersion, WORD wOldTag, int nProjectVersion) {
  QV_CVersion version(wSubVersion, static_cast<WORD>(nProjectVersion));
  if (ar.IsStoring() && nProjectVersion != 0 && nProjectVersion < TOPLINIE_TAG_VERSION) {
    // The version object takes the old tag too, so that the caller's IstVersion checks follow the
    // format being written.
    version = QV_CVersion(wOldTag, 0);
    version.SetVersion(0, wOldTag);
    ar << wOldTag;
    return version;
  }
  version.Serialize(ar);
  return version;
}

// The bar of half-width h across A → B at A: N1 and N2 = 2A - N1.
std::pair<CPoint, CPoint> BarAt(CPoint a, CPoint b, int h) {
  // The direction is turned by a right angle and scaled to h: A (0,0), B (10,0) and h = 3 give N1
  // (0,3) and N2 (0,-3). Coinciding points use length 1, which avoids a division by zero and makes
  // both ends equal A. Mirroring N1 keeps the bar centred on A after truncation.
  const double dx = b.x - a.x, dy = b.y - a.y;
  double dLength = std::sqrt(dx * dx + dy * dy);
  if (dLength < 1.0) dLength = 1.0;
  const CPoint n1(static_cast<int>(a.x - h * (b.y - a.y) / dLength), static_cast<int>(a.y - h * (a.x - b.x) / dLength));
  return {n1, CPoint(2 * a.x - n1.x, 2 * a.y - n1.y)};
}

// The measure TopPointTowards uses: (0,0) to (30,40) counts as 40, not 50.
int Dominant(CPoint a, CPoint b) { return std::max(std::abs(a.x - b.x), std::abs(a.y - b.y)); }

}  // namespace

// Moves d along the longer axis, no further than the target, and takes the other coordinate from
// the slope in whole numbers: d = 4 from (0,0) towards (10,5) gives (4,2). The divisor is the
// longer axis, which is 0 only when both points coincide; that case returns the starting point
// before dividing.
CPoint TopPointTowards(int d, CPoint from, CPoint to) {
  const int dx = std::abs(from.x - to.x), dy = std::abs(from.y - to.y);
  if (dx < dy) {
    const int y = Along(from.y, to.y, d);
    return {from.x + ((from.y - y) * (to.x - from.x)) / (from.y - to.y), y};
  }
  if (to.x == from.x) return from;
  const int x = Along(from.x, to.x, d);
  return {x, from.y - ((x - from.x) * (from.y - to.y)) / (to.x - from.x)};
}

int CTopLinie::TagVersionOf(CProjekt* pProjekt, CArchive& ar) {
  return pProjekt != nullptr ? pProjekt->GetVersion() : QV_CSerialize::ProjektVersion(ar);
}

void CTopLinie::Serialize(CArchive& ar, const QV_ViewWorld* pMapping, CProjekt* pProjekt) {
  const QV_CVersion version = SerializeTag(ar, TOPLINIE_SUBVERSION, TOPLINIE_OLD_TAG, TagVersionOf(pProjekt, ar));
  if (ar.IsStoring()) {
    // A copy is converted, so the points in use keep their client coordinates while the archive
    // gets global ones.
    std::vector<CPoint> points = m_points;
    if (pMapping != nullptr && !points.empty()) c_funktionToGlobal(pMapping, static_cast<int>(points.size()), points.data());
    ar << static_cast<LONG>(points.size());
    for (const CPoint& point : points) ar << static_cast<LONG>(point.x) << static_cast<LONG>(point.y);
  } else {
    LONG nCount = 0;
    ar >> nCount;
    if (nCount < 0) AfxThrowArchiveException(CArchiveException::badIndex);
    // Comes before the allocation, so that a damaged count can't claim memory for points the
    // archive does not hold; 1000 points need at least 8000 bytes.
    ar.RequireBytes(static_cast<ULONGLONG>(nCount) * kPointBytes);
    m_points.assign(static_cast<std::size_t>(nCount), CPoint(0, 0));
    for (CPoint& point : m_points) {
      LONG x = 0, y = 0;
      ar >> x >> y;
      point = CPoint(x, y);
    }
    if (pMapping != nullptr && !m_points.empty())
      c_funktionToClient(pMapping, static_cast<int>(m_points.size()), m_points.data());
  }
  vyn::SerializeValue(ar, m_dwWidth);
  vyn::SerializeValue(ar, m_nSpare1);
  vyn::SerializeValue(ar, m_dwDash);
  vyn::SerializeValue(ar, m_dwGap);
  vyn::SerializeValue(ar, m_dwAltWidth);
  // Fields that came with later sub-versions are read only where the record has them and get a
  // default otherwise. The order of the calls is the order in the record.
  if (version.IstVersion(0, 4)) {
    vyn::SerializeValue(ar, m_dwOutlineMargin);
  } else {
    m_dwOutlineMargin = 0;
  }
  vyn::SerializeValue(ar, m_nMode);
  vyn::SerializeValue(ar, m_nSide);
  if (version.IstVersion(0, 2)) {
    for (WORD& wId : m_symbolIds) vyn::SerializeValue(ar, wId);
    vyn::SerializeValue(ar, m_dwSymbolFlags);
  } else {
    m_symbolIds.fill(TOPLINIE_NO_SYMBOL_STORED);
    m_dwSymbolFlags = 0;
  }
  if (version.IstVersion(0, 3)) {
    vyn::SerializeValue(ar, m_dwKey);
  } else {
    m_dwKey = 0;
  }
  if (version.IstVersion(TOPLINIE_TAG_VERSION, 5)) {
    vyn::SerializeValue(ar, m_nSpare2);
  } else if (ar.IsLoading()) {
    m_nSpare2 = 0;
  }
}

// Expects the first colour's pen to be selected and leaves it selected. Each run's end is measured
// from the segment's start, so rounding doesn't add up. With dash 6, gap 4 and x going from 0 to
// 20, the runs end at 6, 10, 16 and 20.
void CTopLinie::DrawTwoColourSegment(CDC* pDC, CPoint from, CPoint to, CPen& second) {
  pDC->MoveTo(from);
  const int dx = std::abs(from.x - to.x), dy = std::abs(from.y - to.y);
  if (dx >= dy && from.x == to.x) return;
  // Without runs there is nothing to alternate: the segment is drawn in the first colour.
  if (m_dwDash == 0 && m_dwGap == 0) {
    // Two runs of 0 would also keep the loop below from ever reaching the end point.
    pDC->LineTo(to);
    return;
  }
  HGDIOBJ hOther = second.GetSafeHandle();
  bool bFirst = true;
  int nExchanges = 0;
  CPoint at = from;
  const bool bAlongY = dx < dy;
  while (bAlongY ? at.y != to.y : at.x != to.x) {
    const int nRun = static_cast<int>(bFirst ? m_dwDash : m_dwGap);
    at = TopPointTowards(nRun + (bAlongY ? std::abs(at.y - from.y) : std::abs(at.x - from.x)), from, to);
    pDC->LineTo(at);
    hOther = ::SelectObject(pDC->GetSafeHdc(), hOther);
    ++nExchanges;
    bFirst = !bFirst;
  }
  // After an odd number of exchanges, such as three for a segment ending at 16 in steps of 6 and
  // 4, the second pen is the selected one and is swapped out again.
  if (nExchanges % 2 != 0) ::SelectObject(pDC->GetSafeHdc(), hOther);
}

void CTopLinie::DrawPolyline(CDC* pDC, const std::vector<CPoint>& points, CPen& second) {
  if (m_colour1 == m_colour2) {
    pDC->Polyline(points.data(), static_cast<int>(points.size()));
    return;
  }
  for (std::size_t i = 0; i + 1 < points.size(); ++i) DrawTwoColourSegment(pDC, points[i], points[i + 1], second);
}

void CTopLinie::Draw(CDC* pDC) {
  if (m_points.empty()) return;
  CPen* pOld = pDC->GetCurrentPen();
  CPen outline;
  if (m_dwOutlineWidth != 0) {
    outline.CreatePen(PS_SOLID, static_cast<int>(m_dwOutlineWidth), m_outlineColour);
    pDC->SelectObject(&outline);
    pDC->Polyline(m_points.data(), static_cast<int>(m_points.size()));
  }
  CPen first(PS_SOLID, static_cast<int>(m_dwCurrentWidth), m_colour1);
  CPen second(PS_SOLID, static_cast<int>(m_dwCurrentWidth), m_colour2);
  pDC->SelectObject(&first);
  DrawPolyline(pDC, m_points, second);
  // The old pen must be back before the local pens are destroyed, as GDI can't delete a selected
  // object.
  pDC->SelectObject(pOld);
}

BOOL CTopLinie::GetBoundRect(CRect& rect) {
  if (m_points.empty()) return FALSE;
  rect = CRect(m_points[0], m_points[0]);
  for (const CPoint& point : m_points) {
    rect.left = std::min(rect.left, point.x);
    rect.top = std::min(rect.top, point.y);
    rect.right = std::max(rect.right, point.x);
    rect.bottom = std::max(rect.bottom, point.y);
  }
  return TRUE;
}

BOOL CTopLinie::AddMargin(CRect& rect) {
  // Takes the larger width, since a state can switch between the two without a new rectangle:
  // widths 4 and 6 with outline margin 2 give 3 + 1 + 4 = 8.
  const int nMargin = m_dwWidth == 0 ? 1
                                      : static_cast<int>(std::max(m_dwWidth, m_dwAltWidth) / 2 + 1 +
                                                         2 * m_dwOutlineMargin);
  rect.InflateRect(nMargin, nMargin);
  return TRUE;
}

// ---------------------------------------------------------------- the strand

void CTopStrang::Serialize(CArchive& ar, const QV_ViewWorld* pMapping, CProjekt* pProjekt) {
  CTopLinie::Serialize(ar, pMapping, pProjekt);
  SerializeTag(ar, TOPSTRANG_SUBVERSION, TOPSTRANG_OLD_TAG, TagVersionOf(pProjekt, ar));
  for (SHORT& nLength : m_startLengths) vyn::SerializeValue(ar, nLength);
  for (SHORT& nLength : m_endLengths) vyn::SerializeValue(ar, nLength);
  vyn::SerializeValue(ar, m_nSymbolPos);
  vyn::SerializeValue(ar, m_nSymbolLength);
  vyn::SerializeValue(ar, m_nBoxSize);
  vyn::SerializeValue(ar, m_nBlockFlag);
  // The block is in the record only when the flag is 0.
  if (m_nBlockFlag == 0) {
    if (ar.IsStoring()) {
      ar.Write(m_spareBlock.data(), TOPSTRANG_BLOCK);
    } else if (ar.Read(m_spareBlock.data(), TOPSTRANG_BLOCK) != TOPSTRANG_BLOCK) {
      AfxThrowArchiveException(CArchiveException::endOfFile);
    }
  } else if (ar.IsLoading()) {
    m_spareBlock.fill(0);
  }
}

// Also saves the end points, from which the strand's SetTopState later measures its shortened
// ends. It has to run while the points still have their full length, or shortened ends would be
// taken for the full ones.
BOOL CTopStrang::GetBoundRect(CRect& rect) {
  if (!m_points.empty()) {
    m_savedFirst = m_points.front();
    m_savedLast = m_points.back();
  }
  return CTopLinie::GetBoundRect(rect);
}

BOOL CTopStrang::AddMargin(CRect& rect) {
  // A strand of fewer than two points has no bars and no symbol.
  if (m_points.size() >= 2) {
    for (const CPoint& point : m_bars) {
      rect.left = std::min(rect.left, point.x);
      rect.top = std::min(rect.top, point.y);
      rect.right = std::max(rect.right, point.x);
      rect.bottom = std::max(rect.bottom, point.y);
    }
    rect.UnionRect(rect, m_symbolBox);
  }
  return CTopLinie::AddMargin(rect);
}

void CTopStrang::CalcSymbol(int h) {
  const int n = static_cast<int>(m_points.size());
  if (n < 2) return;
  int nRemaining = m_nSymbolPos;
  int s = 0;
  int nLength = 0;
  // Finds the segment the symbol's position falls in: with lengths 50 and 80, position 70 gives
  // segment 1 and 20 remaining. A position exactly on a corner stays in the earlier segment; one
  // beyond the line is set to the end of the last segment.
  while (s < n - 1) {
    nLength = Dominant(m_points[static_cast<std::size_t>(s)], m_points[static_cast<std::size_t>(s) + 1]);
    if (nRemaining <= nLength) break;
    nRemaining -= nLength;
    ++s;
  }
  if (s == n - 1) {
    s = n - 2;
    nRemaining = nLength;
  }
  m_nSymbolSegment = static_cast<SHORT>(s);
  const CPoint a = m_points[static_cast<std::size_t>(s)];
  const CPoint b = m_points[static_cast<std::size_t>(s) + 1];
  CPoint from = a, to = b;
  // The longest start and end lengths bound the room for the symbol, so that it keeps clear of the
  // ends whichever lengths a state selects. As the starting point moves forward, the remaining
  // distance shrinks by as much: position 30 with a longest start of 12 leaves 18. A position
  // inside the start length becomes 0.
  const int nMaxStart = *std::max_element(m_startLengths.begin(), m_startLengths.end());
  const int nMaxEnd = *std::max_element(m_endLengths.begin(), m_endLengths.end());
  if (s == n - 2) to = TopPointTowards(nMaxEnd, m_points.back(), m_points[static_cast<std::size_t>(n) - 2]);
  if (s == 0) {
    from = TopPointTowards(nMaxStart, m_points[0], m_points[1]);
    nRemaining -= nMaxStart;
  }
  nRemaining = std::max(nRemaining, 0);
  const CPoint sPoint = TopPointTowards(nRemaining, from, to);
  const CPoint s10 = TopPointTowards(nRemaining + 10, from, to);
  const CPoint e = TopPointTowards(nRemaining + m_nSymbolLength, from, to);
  const CPoint c = TopPointTowards(nRemaining + m_nSymbolLength / 2, from, to);
  m_symbolPoints = {sPoint, s10, sPoint, e};
  const auto [n1, n2] = BarAt(a, b, h);
  // Bars 0 to 3 are copies of the bar at a, shifted to the four symbol points; bar i takes entries
  // 2i and 2i + 1. Bars 4 and 5, set below, are the end bars.
  for (int i = 0; i < 4; ++i) {
    const CPoint offset = m_symbolPoints[static_cast<std::size_t>(i)] - a;
    m_bars[static_cast<std::size_t>(2 * i)] = n1 + offset;
    m_bars[static_cast<std::size_t>(2 * i) + 1] = n2 + offset;
  }
  const CPoint first = m_points[0], second = m_points[1];
  const auto [s1, s2] = BarAt(first, second, h);
  // Index 0 is the right length for both end bars, because SetTopState sets a terminal flag just
  // when the length index of that end is 0.
  const CPoint startOffset = TopPointTowards(m_startLengths[0], first, second) - first;
  m_bars[8] = s1 + startOffset;
  m_bars[9] = s2 + startOffset;
  const CPoint last = m_points.back(), beforeLast = m_points[static_cast<std::size_t>(n) - 2];
  const auto [e1, e2] = BarAt(last, beforeLast, h);
  const CPoint endOffset = TopPointTowards(m_endLengths[0], last, beforeLast) - last;
  m_bars[10] = e1 + endOffset;
  m_bars[11] = e2 + endOffset;
  m_symbolBox = CRect(c.x - m_nBoxSize / 2, c.y - m_nBoxSize / 2, c.x + m_nBoxSize / 2, c.y + m_nBoxSize / 2);
}

void CTopStrang::DrawBar(CDC* pDC, int nBar) {
  pDC->MoveTo(m_bars[static_cast<std::size_t>(2 * nBar)]);
  pDC->LineTo(m_bars[static_cast<std::size_t>(2 * nBar) + 1]);
}

void CTopStrang::DrawOutline(CDC* pDC) {
  if (m_dwLoadOutlineWidth == 0 && m_dwOutlineWidth == 0) return;
  CPen outline(PS_SOLID, static_cast<int>(m_dwOutlineWidth), m_outlineColour);
  CPen* pOld = pDC->SelectObject(&outline);
  if (m_nSymbolKind == 0) {
    pDC->Polyline(m_points.data(), static_cast<int>(m_points.size()));
  } else if (m_nSymbolKind == 1 || m_nSymbolKind == 2) {
    const std::size_t s = static_cast<std::size_t>(m_nSymbolSegment);
    if (s == 0)
      pDC->MoveTo(m_points[0]);
    else
      pDC->Polyline(m_points.data(), static_cast<int>(s) + 1);
    pDC->LineTo(m_symbolPoints[0]);
    if (s + 1 < m_points.size()) {
      CPen load(PS_SOLID, static_cast<int>(m_dwLoadOutlineWidth), m_outlineColour);
      pDC->SelectObject(&load);
      pDC->MoveTo(m_nSymbolKind == 1 ? m_symbolPoints[1] : m_symbolPoints[3]);
      for (std::size_t i = s + 1; i < m_points.size(); ++i) pDC->LineTo(m_points[i]);
      pDC->SelectObject(&outline);
    }
  }
  pDC->SelectObject(pOld);
}

void CTopStrang::DrawSymbolPart(CDC* pDC, CPen& line2, CPen& penA, CPen& penB) {
  const std::size_t s = static_cast<std::size_t>(m_nSymbolSegment);
  if (s == 0) {
    pDC->MoveTo(m_points[0]);
  } else {
    std::vector<CPoint> head(m_points.begin(), m_points.begin() + static_cast<std::ptrdiff_t>(s) + 1);
    DrawPolyline(pDC, head, line2);
    // GDI's Polyline doesn't move the current position, so it is set to the corner where the last
    // piece before the symbol starts.
    pDC->MoveTo(m_points[s]);
  }
  const CPoint current = pDC->GetCurrentPosition();
  if (m_colour1 == m_colour2)
    pDC->LineTo(m_symbolPoints[0]);
  else
    DrawTwoColourSegment(pDC, current, m_symbolPoints[0], line2);
  DrawBar(pDC, 0);
  DrawLoadSide(pDC, penA, penB);
}

// Kind 1 leaves a gap of 10 behind the symbol's start; kind 2 keeps the whole symbol length free
// and puts the character there.
void CTopStrang::DrawLoadSide(CDC* pDC, CPen& penA, CPen& penB) {
  pDC->SelectObject(&penA);
  const bool bGap = m_nSymbolKind == 1;
  DrawBar(pDC, bGap ? 1 : 3);
  const CPoint start = bGap ? m_symbolPoints[1] : m_symbolPoints[3];
  pDC->MoveTo(start);
  const std::size_t s = static_cast<std::size_t>(m_nSymbolSegment);
  if (s + 1 < m_points.size()) {
    if (m_loadA == m_loadB) {
      for (std::size_t i = s + 1; i < m_points.size(); ++i) pDC->LineTo(m_points[i]);
    } else {
      DrawTwoColourSegment(pDC, start, m_points[s + 1], penB);
      for (std::size_t i = s + 1; i + 1 < m_points.size(); ++i)
        DrawTwoColourSegment(pDC, m_points[i], m_points[i + 1], penB);
    }
  }
  if (m_nSymbolKind == 2) {
    HGDIOBJ hOldFont = m_hSymbolFont != nullptr ? ::SelectObject(pDC->GetSafeHdc(), m_hSymbolFont) : nullptr;
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->ExtTextOut(m_symbolBox.left, m_symbolBox.top, ETO_CLIPPED, m_symbolBox, CString(m_chSymbol), nullptr);
    pDC->SetBkMode(nOldMode);
    if (hOldFont != nullptr) ::SelectObject(pDC->GetSafeHdc(), hOldFont);
  }
  // The end bar is drawn in the load side's colour A: its pen stays selected for it.
  if ((m_wTerminalFlags & 2) != 0) DrawBar(pDC, 5);
}

void CTopStrang::Draw(CDC* pDC) {
  // CalcSymbol returns early for fewer than two points, so there would be no bars or symbol to
  // draw.
  if (m_points.size() < 2) return;
  CPen* pOld = pDC->GetCurrentPen();
  DrawOutline(pDC);
  CPen line1(PS_SOLID, static_cast<int>(m_dwCurrentWidth), m_colour1);
  CPen line2(PS_SOLID, static_cast<int>(m_dwCurrentWidth), m_colour2);
  CPen penA(PS_SOLID, static_cast<int>(m_dwCurrentWidth), m_loadA);
  CPen penB(PS_SOLID, static_cast<int>(m_dwCurrentWidth), m_loadB);
  pDC->SelectObject(&line1);
  if ((m_wTerminalFlags & 1) != 0) DrawBar(pDC, 4);
  if (m_nSymbolKind == 1 || m_nSymbolKind == 2) {
    DrawSymbolPart(pDC, line2, penA, penB);
  } else {
    // Kind 3 draws no line, just the end bars whose flags are set.
    if (m_nSymbolKind == 0) DrawPolyline(pDC, m_points, line2);
    if ((m_wTerminalFlags & 2) != 0) DrawBar(pDC, 5);
  }
  pDC->SelectObject(pOld);
}
