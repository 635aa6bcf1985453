// CTipListBox: a list box that shows the item under the pointer whole in a tip window laid
// over it, when the item needs more room than the list box gives it. The tip follows the
// pointer, the selection and changes of the content, and goes on focus loss and clicks.
#pragma once

#include "platform/afx_ctl.h"
#include "platform/afx_wnd.h"

class CTipListBox;

// The tip window: the owner's text of one item on the tip colours.
class CListItemTip : public CWnd {
 public:
  BOOL Create(CTipListBox* pOwner);
  // Shows the item top-most at the rectangle (screen coordinates) without activating it.
  void Show(const CRect& rect, int nItem);
  void Hide() { ShowWindow(SW_HIDE); }
  int GetItem() const { return m_nItem; }

 protected:
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  int m_nItem = -1;
  CTipListBox* m_pOwner = nullptr;
};

class CTipListBox : public CListBox {
 public:
  static constexpr int kNoItem = -1;

  // The rectangle (client coordinates) that the item needs; here its item rectangle, so only
  // a derived list box that answers a larger one shows tips.
  virtual void GetItemNeededRect(int nItem, CRect& rect);
  const CListItemTip& GetTip() const { return m_tip; }
  // Shows, moves or hides the tip for the item (kNoItem hides it).
  void UpdateTip(int nItem);

  BOOL PreTranslateMessage(MSG* pMsg) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnKillFocus(CWnd* pNewWnd);
  void OnDestroy();
  void OnSelChange();
  DECLARE_MESSAGE_MAP()

 private:
  // The first item whose rectangle holds the point of the client area, or kNoItem.
  int ItemAt(CPoint point) const;
  void HideTip();

  CPoint m_ptLastMouse{0, 0};
  BOOL m_bCaptured = FALSE;
  CListItemTip m_tip;
};
