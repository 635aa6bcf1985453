// The layout entity: keeps its children in one row (orientation 0) or one column (1), with a
// margin on every side, sizes itself around them and draws them. It owns the children that
// belong to no store.
#pragma once

#include <vector>

#include "vynor/Graph7/DiagramEntity.h"

class CDiagramEntityLayouter : public CDiagramEntity {
  DECLARE_DYNAMIC(CDiagramEntityLayouter)

 public:
  enum Orientation : LONG { kHorizontal = 0, kVertical = 1 };

  explicit CDiagramEntityLayouter(LONG nOrientation = kVertical);
  ~CDiagramEntityLayouter() override;

  BOOL ReadFromText(const CString& strLine) override;
  CString WriteText() override;
  // Fits every child, places them one after the other, and with bResize sizes itself.
  void FitToContent(BOOL bResize) override;
  void Draw(CDC* pDC, CRect rect) override;
  void OnChildDetached(CDiagramEntity* pChild) override;
  void AttachChild(CDiagramEntity* pChild, BOOL bRelayout) override;
  CDiagramEntity* GetChildEntity() const override;
  CDiagramEntity* FindChildByTitle(const CString& strTitle) const override;
  void SetZoom(double dZoom) override;
  BOOL GetTooltipAt(CPoint point, CString& strTooltip) const override;

  void SetMargin(LONG nMargin) { m_nMargin = nMargin; }
  LONG GetMargin() const { return m_nMargin; }
  LONG GetOrientation() const { return m_nOrientation; }
  INT_PTR GetChildCount() const { return static_cast<INT_PTR>(m_children.size()); }
  CDiagramEntity* GetChild(INT_PTR nIndex) const { return m_children.at(static_cast<std::size_t>(nIndex)); }

  static CDiagramEntity* CreateFromText(const CString& strLine);

 private:
  LONG m_nOrientation;
  std::vector<CDiagramEntity*> m_children;
  LONG m_nMargin = 0;
  CSize m_spacing{0, 0};
};
