// The static shapes drawn by their own geometry: the rounded rectangle (CEleRndRect) and the
// straight line between two points (CEleLinie).
#pragma once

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
