// CCheckListCtrl: a single-column list view without header whose items carry check boxes,
// drawn by the control itself in the colours of the window element that owns it (the system's
// window colours without owner). Its owner fills the items and reads their check states through
// the list view's own operations.
#pragma once

#include "platform/afx_gdi.h"
#include "platform/afx_listctrl.h"

class CEleFenst;

class CCheckListCtrl : public CListCtrl {
 public:
  explicit CCheckListCtrl(CEleFenst* pOwner = nullptr) : m_pOwner(pOwner) {}

  // The list view in the owner's window style (a visible bordered child without owner), one
  // column as wide as the rectangle, the header hidden, check boxes and full-row selection.
  BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);
  // Makes the list view measure its items again, after a font change.
  void UpdateItemHeight();
  // The font's height plus 4 pixels.
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
  // The item on its background with its framed check box and its text.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  // Fills the clip box with the button face while disabled, else with the background colour.
  BOOL OnEraseBkgnd(CDC* pDC);

  // The colours of an item that is not selected.
  COLORREF GetItemTextColor();
  COLORREF GetItemBackColor();

 protected:
  void PreSubclassWindow() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

 private:
  // The styles that every check list has, beside the owner-drawn one.
  static constexpr DWORD kListStyle = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SORTASCENDING | LVS_NOCOLUMNHEADER;
  static constexpr DWORD kExtendedStyle = LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT;

  CEleFenst* m_pOwner = nullptr;
};
