// CEleSymb: a symbol groups the screen's elements whose symbol id is its symbol number, so that
// other elements move, zoom, rotate, recolour, show and hide them as one figure. The symbol
// draws nothing itself: its members draw as usual and ask it to transform their rectangles and
// points and for override colours. Symbols nest; transformations chain outwards.
#pragma once

#include <functional>

#include "vynor/Dynele32/EleVect.h"

// The class sub-version of the symbol's record.
inline constexpr WORD ELE_SYMB_SUBVERSION = 1;

class CEleSymb : public CEleVect {
  DECLARE_SERIAL(CEleSymb)

 public:
  CEleSymb() = default;
  // The members belong to the screen and stay.
  ~CEleSymb() override { m_members.RemoveAll(); }

  // The shape record, then the symbol's version tag.
  void Serialize(CArchive& ar) override;
  // Members repaint at once instead of deferred; the draw margin is cached.
  BOOL ConnectVariables() override;
  void Draw(CDC*, BOOL) override {}
  void Invalidate(BOOL bDeferred) override;
  void OnNewValue(CVariableRT* pVariable) override;
  void OnBlinkPhase() override;
  void OnRButtonDblClk(UINT nFlags, CPoint point) override;
  BOOL HasVariable(CVariableRT* pVariable) override;
  void OnBlink() override;
  void MarkSymbolDirty() override { m_bDriven = TRUE; }
  void SetSymbolColors(const COLORREF* pFill, const COLORREF* pLine, BOOL bShow) override;
  BOOL GetDynLineColor(COLORREF& color) override;
  BOOL GetDynFillColor(COLORREF& color) override;
  void SymbolMoveX(double dValue, int nOrigin) override;
  void SymbolMoveY(double dValue, int nOrigin) override;
  void SymbolZoomX(double dValue, int nOrigin) override;
  void SymbolZoomY(double dValue, int nOrigin) override;
  // The origins word: horizontal origin in the low byte, vertical in the high byte.
  void SymbolRotate(double dAngle, int nOrigins) override;
  void RefreshSymbol() override;
  int TransformRect(CRect& rect) override;
  int TransformPoints(POINT* pPoints, int nCount) override;
  // With bOwnOnly clear, the union with every member's rectangle.
  BOOL GetRect(CRect& rect, BOOL bOwnOnly, BOOL bB, BOOL bC) override;
  void OnVisibleChanged() override;
  void OnNotify(UINT nCode, LPARAM lFirst, LPARAM lSecond) override;
  CEleObj* FindBySymbolId(WORD wNumber) override;
  void FixEmptyRect() override;
  BOOL HasTransparentFrame() override { return TRUE; }
  int GetDrawMargin() override;
  COLORREF GetBackColor() override { return m_fillOverride; }
  BOOL IsVisible() override;

  virtual BOOL IsSymbolElement() { return TRUE; }
  // The origin of the rectangle with the members.
  virtual BOOL GetSymbolOrigin(CPoint& point);
  // The own rotation property's angle plus the parent symbol's.
  virtual LONG GetTotalRotation();

  // The elements of the screen that belong to the symbol; not owned.
  CEleList m_members{10};
  BYTE m_byOriginH = 1;
  BYTE m_byOriginV = 1;
  BOOL m_bLineOverride = FALSE;
  BOOL m_bFillOverride = FALSE;
  BOOL m_bMoveX = FALSE;
  BOOL m_bMoveY = FALSE;
  BOOL m_bZoomX = FALSE;
  BOOL m_bZoomY = FALSE;
  BOOL m_bRotation = FALSE;
  LONG m_nMoveX = 0;
  LONG m_nMoveY = 0;
  LONG m_nZoomX = 100;
  LONG m_nZoomY = 100;
  LONG m_nRotation = 0;
  COLORREF m_lineOverride = 0;
  COLORREF m_fillOverride = 0;
  BOOL m_bDriven = FALSE;
  BOOL m_bSetByDriver = FALSE;
  BOOL m_bDriverShows = TRUE;
  int m_nDrawMargin = 1;

 private:
  // One axis of the transformation.
  LONG TransformX(LONG x) const;
  LONG TransformY(LONG y) const;
  // The update locks of the elements that meet the area, down; the change; then up again for
  // the new area. The area is the rectangle transformed, or the rotation square.
  void Repaint(const std::function<void()>& change, int nGrowRight, int nGrowBottom, bool bRotationArea);
  // A move or zoom of one axis: stored, with the repaint of the old and the new area, unless
  // value and origin are those of the last call.
  void SetAxis(BOOL& bOn, LONG& nStored, BYTE& byOrigin, double dValue, int nOrigin, int nGrowRight, int nGrowBottom);
  CRect ChangeArea(int nGrowRight, int nGrowBottom, bool bRotationArea);
  // The square around the origin whose half side is the larger side times the root of 2.
  CRect RotationSquare(const CRect& rect);

 protected:
  void ForEachMember(const std::function<void(CEleObj&)>& visit);
};

// The symbol that a combined element embeds: it owns its members, stores them in its own
// record, connects and deletes them, and passes its parent's transformation through instead of
// transforming itself. Reading refuses a member that is not an element, or null, and keeps none.
class CEleSymbImCombi : public CEleSymb {
  DECLARE_SERIAL(CEleSymbImCombi)

 public:
  CEleSymbImCombi() = default;
  ~CEleSymbImCombi() override { DeleteMembers(); }

  // The shape record, a version word (1) and the members.
  void Serialize(CArchive& ar) override;
  // Zooms the rectangle and every member alike.
  void Zoom(int nOffsetX, int nOffsetY, double dFactorX, double dFactorY) override;
  // Members that fail are removed and deleted; then the symbol connects.
  BOOL ConnectVariables() override;
  void DrawDirect(CDC* pDC, BOOL bAlone) override;
  int TransformRect(CRect& rect) override;
  int TransformPoints(POINT* pPoints, int nCount) override;

 private:
  void DeleteMembers();
};
