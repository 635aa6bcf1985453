// The legend of an extended-trend screen: a list in place of the screen's legend element with
// one owner-drawn row per drawn curve (name, shown switch, axis switch, variable), in the
// curve's colour on the diagram's background.
#pragma once

#include "platform/afx_listctrl.h"
#include "platform/framework.h"

class CDiagram;
class CEleObj;
class CKurve;
class CProjekt;

class CKurvenListCtrl : public CListCtrl {
 public:
  static constexpr UINT kControlId = 10002;

  CKurvenListCtrl(CProjekt* pProjekt, CEleObj* pElement) : m_pProjekt(pProjekt), m_pElement(pElement) {}
  CKurvenListCtrl(const CKurvenListCtrl&) = delete;
  CKurvenListCtrl& operator=(const CKurvenListCtrl&) = delete;

  // The element's window style (a report list when there is no element) with owner-drawn rows
  // of fixed height, one selected row, one column as wide as the rectangle, no header, full-row
  // selection; the list paints no background of its own (the erase message fills it).
  BOOL Create(const RECT& rect, CWnd* pParent, UINT nId = kControlId);
  // One row for every curve that is not a template, inserted at the top in list order (so the
  // rows run in reverse); the first row selected. The background is the diagram's.
  void FillCurves(CDiagram& diagram);
  // The curve of the selected row; -1 / null without a selection.
  int GetSelectedRow() const;
  CKurve* GetCurve(int nRow) const;

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  // Rows as high as the element's project font and 3 pixels; the list's own height without one.
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  // The cells of a row: name, shown switch, axis switch, variable.
  static constexpr int kCellEdges[] = {0, 225, 243, 280};

 protected:
  // The whole client area in the background colour; the base's erase when no brush is made.
  LRESULT OnEraseBackground(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CProjekt* m_pProjekt;
  CEleObj* m_pElement;
  DWORD m_dwBackground = 0xFFFFFF;
};
