// The condition entities of the detail diagram: an input is drawn as a ladder contact (style 0)
// or a right-aligned function-block input (style 1) in the colour of its state; an operator
// joins its operands as parallel branches (OR) or in series (AND, comparison) in ladder style,
// or as a box labelled ">=1", "&" or "Cmp" in function-block style. It owns the operands that
// belong to no store.
#pragma once

#include <vector>

#include "vynor/Graph7/DiagramEntity.h"

class CDiagramEntityInput : public CDiagramEntity {
  DECLARE_DYNAMIC(CDiagramEntityInput)

 public:
  enum Side : int { kLeft = 1, kRight = 2 };

  CDiagramEntityInput();

  BOOL ReadFromText(const CString& strLine) override;
  CString WriteText() override;
  void FitToContent(BOOL bResize) override;
  void Draw(CDC* pDC, CRect rect) override;
  void SetTitle(const CString& strTitle) override;

  // Where a line attaches, in stored coordinates: left (1) or right (2) side.
  virtual CPoint GetConnectionPoint(int nSide) const;
  virtual COLORREF EvaluateStateColor() { return ColorForState(); }

  void SetColors(COLORREF colorNotFulfilled, COLORREF colorFulfilled, COLORREF colorOther);
  void SetConditionState(LONG nState) { m_nState = nState; }
  LONG GetConditionState() const { return m_nState; }
  void SetNegated(BOOL bNegated) { m_byNegated = bNegated ? 1 : 0; }
  BOOL IsNegated() const { return m_byNegated != 0; }
  // Also fits the entity to its content.
  void SetDisplayStyle(SHORT nStyle);
  LONG GetDisplayStyle() const { return m_nDisplayStyle; }
  COLORREF ColorForState() const;

  static CDiagramEntity* CreateFromText(const CString& strLine);

 protected:
  // The ladder contact's band: 16 pixels high, ending 4 above the bottom.
  static CRect ContactBand(const CRect& rect) { return CRect(rect.left, rect.bottom - 20, rect.right, rect.bottom - 4); }
  void SetStateField(LONG nState) { m_nState = nState; }

 private:
  LONG m_nState = 2;
  BYTE m_byNegated = 0;
  CSize m_textSize{0, 0};
  LONG m_nDisplayStyle = 1;
  COLORREF m_colorNotFulfilled = RGB(255, 0, 0);
  COLORREF m_colorFulfilled = RGB(0, 255, 0);
  COLORREF m_colorOther = 0;
};

class CDiagramEntityOperator : public CDiagramEntityInput {
  DECLARE_DYNAMIC(CDiagramEntityOperator)

 public:
  enum Kind : LONG { kOr = 0, kAnd = 1, kComparison = 2 };

  explicit CDiagramEntityOperator(LONG nKind = kAnd);
  ~CDiagramEntityOperator() override;

  BOOL ReadFromText(const CString& strLine) override;
  CString WriteText() override;
  void FitToContent(BOOL bResize) override;
  void Draw(CDC* pDC, CRect rect) override;
  void OnChildDetached(CDiagramEntity* pChild) override;
  // Takes only condition entities.
  void AttachChild(CDiagramEntity* pChild, BOOL bRelayout) override;
  void SetZoom(double dZoom) override;
  BOOL GetTooltipAt(CPoint point, CString& strTooltip) const override;
  CPoint GetConnectionPoint(int nSide) const override;
  // The state from the operands (not for a comparison), and its colour.
  COLORREF EvaluateStateColor() override;

  LONG GetKind() const { return m_nKind; }
  INT_PTR GetOperandCount() const { return static_cast<INT_PTR>(m_operands.size()); }
  CDiagramEntityInput* GetOperand(INT_PTR nIndex) const { return m_operands.at(static_cast<std::size_t>(nIndex)); }

  static CDiagramEntity* CreateFromText(const CString& strLine);

 private:
  void DrawLadder(CDC* pDC, const CRect& rect);
  void DrawFunctionBlock(CDC* pDC, const CRect& rect);
  // An operand's connection point in device pixels.
  CPoint DevicePoint(const CDiagramEntityInput* pOperand, int nSide) const;

  LONG m_nKind;
  std::vector<CDiagramEntityInput*> m_operands;
};
