// The overview's step and transition entities: a step is a rounded box with its number and
// name, a transition a bar across its link with its number (or a jump mark, or the end mark);
// each draws the lines to the entities that follow it. The successors belong to the store.
#pragma once

#include "vynor/Graph7/DiagramEntity.h"

class CDiagramEntityStep : public CDiagramEntityFramedBox {
  DECLARE_DYNAMIC(CDiagramEntityStep)

 public:
  CDiagramEntityStep();

  void Draw(CDC* pDC, CRect rect) override;

  void AddSuccessor(CDiagramEntity* pEntity) { m_successors.AddTail(pEntity); }
  const CList<CObject*, CObject*>& GetSuccessors() const { return m_successors; }
  DWORD GetStepNumber() const { return m_dwStepNumber; }
  void SetStepNumber(DWORD dwNumber) { m_dwStepNumber = dwNumber; }

  static CDiagramEntity* CreateFromText(const CString& strLine);

 private:
  DWORD m_dwStepNumber = 0;
  CList<CObject*, CObject*> m_successors{10};
};

class CDiagramEntityTransition : public CDiagramEntity {
  DECLARE_DYNAMIC(CDiagramEntityTransition)

 public:
  CDiagramEntityTransition();

  BOOL ReadFromText(const CString& strLine) override;
  CString WriteText() override;
  void FitToContent(BOOL bResize) override;
  void Draw(CDC* pDC, CRect rect) override;
  // Measures the title and the number label (the number is set first).
  void SetTitle(const CString& strTitle) override;

  void AddSuccessor(CDiagramEntity* pEntity) { m_successors.AddTail(pEntity); }
  const CList<CObject*, CObject*>& GetSuccessors() const { return m_successors; }
  LONG GetTransitionNumber() const { return m_nTransitionNumber; }
  void SetTransitionNumber(LONG nNumber) { m_nTransitionNumber = nNumber; }
  DWORD GetJumpTarget() const { return m_dwJumpTarget; }
  void SetJumpTarget(DWORD dwStep) { m_dwJumpTarget = dwStep; }
  BOOL IsEnd() const { return m_bEnd; }
  void SetEnd(BOOL bEnd) { m_bEnd = bEnd; }
  DWORD GetLayoutMark() const { return m_dwLayoutMark; }
  void SetLayoutMark(DWORD dwMark) { m_dwLayoutMark = dwMark; }
  void SetLineColor(COLORREF color) { m_lineColor = color; }

  static CDiagramEntity* CreateFromText(const CString& strLine);

 private:
  COLORREF m_fillColor = RGB(255, 255, 255);
  COLORREF m_lineColor = 0;
  CSize m_titleSize{0, 0};
  CSize m_labelSize{0, 0};
  LONG m_nTransitionNumber = 0;
  DWORD m_dwJumpTarget = 0;
  BOOL m_bEnd = FALSE;
  CList<CObject*, CObject*> m_successors{10};
  DWORD m_dwLayoutMark = 0;
};
