// The static shapes drawn by their own geometry: the rounded rectangle (CEleRndRect), the
// straight line between two points (CEleLinie), the elliptic arc (CEleArc), and the shapes of a
// point list: the filled polygon (CElePoly), the open line (CElePolyLine) and the shaded pipe
// (CElePipeline).
#pragma once

#include <vector>

#include "vynor/Dynele32/EleVect.h"

class CEleRndRect : public CEleVect {
  DECLARE_SERIAL(CEleRndRect)

 public:
  // The vector-shape record, a tag and the corner size, stored as it is.
  void Serialize(CArchive& ar) override;
  void Draw(CDC* pDC, BOOL bAlone) override;

  // Width and height of the ellipse that rounds each corner, in pixels.
  CPoint m_cornerSize{0, 0};
};

class CEleLinie : public CEleVect {
  DECLARE_SERIAL(CEleLinie)

 public:
  // The vector-shape record, a tag and the end points, in global coordinates while the
  // document's mapping is active.
  void Serialize(CArchive& ar) override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  void Zoom(int nOffsetX, int nOffsetY, double dFactorX, double dFactorY) override;
  void GetOriginPoint(CPoint& point) override;
  BOOL DrawFrame(CDC* pDC, CRect rect) override { return m_dwFrameMode == 0 ? FALSE : CEleObj::DrawFrame(pDC, rect); }

  // The line's shape rectangle: spanned by the end points, at least one pixel each way.
  CRect GetShapeRect() const;

  CPoint m_startPoint{0, 0};
  CPoint m_endPoint{0, 0};
};

class CElePoly : public CEleVect {
  DECLARE_SERIAL(CElePoly)

 public:
  // The vector-shape record, a tag of sub-version 2, the count and capacity as words, the
  // points (global while the document's mapping is active), and from 6500/2 a reserved word.
  // A count beyond the capacity gets room for the count; both are written back as read.
  void Serialize(CArchive& ar) override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  void Zoom(int nOffsetX, int nOffsetY, double dFactorX, double dFactorY) override;
  // Five times the line width, at least 5.
  int GetDrawMargin() override;

  // The points as painted: through the containing symbol's transformation.
  std::vector<POINT> GetPaintPoints();
  INT_PTR GetRoom() const { return static_cast<INT_PTR>(m_points.capacity()); }

  LONG m_nPointCount = 0;
  LONG m_nPointCapacity = 0;
  std::vector<POINT> m_points;
  DWORD m_dwPolyReserved = 0;
};

class CElePolyLine : public CElePoly {
  DECLARE_SERIAL(CElePolyLine)

 public:
  void Draw(CDC* pDC, BOOL bAlone) override;
};

class CElePipeline : public CElePoly {
  DECLARE_SERIAL(CElePipeline)

 public:
  void Draw(CDC* pDC, BOOL bAlone) override;
};

// Shape kinds of the arc: the pen alone, and points in a space of their own.
inline constexpr BYTE VECT_KIND_ARC = 108;
inline constexpr BYTE VECT_FILL_NONE = 7;

class CEleArc : public CEleVect {
  DECLARE_SERIAL(CEleArc)

 public:
  // The vector-shape record, a tag of sub-version 2, the arc data (four 16-bit points and 12
  // stored bytes) and the points widened to 32 bits, in global coordinates while the
  // document's mapping is active; the wide points are read from 6010/2 on.
  void Serialize(CArchive& ar) override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  void Zoom(int nOffsetX, int nOffsetY, double dFactorX, double dFactorY) override;

  // The painted points: the bounding rectangle's corners (lower left, upper right), the start
  // and the end point; false when a kind-131 arc's reference points span nothing.
  bool GetPaintPoints(POINT (&points)[4]);

  // Lower-left corner, upper-right corner, start point, end point.
  POINT m_points[4] = {};
  BYTE m_arcReserved[12] = {};
};
