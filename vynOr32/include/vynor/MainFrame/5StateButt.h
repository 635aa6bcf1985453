// C5StateButt: an owner-drawn check box of the runtime's dialogs whose box cycles through a range
// of states (by default 0 to 2: a dot, the digit 0, the digit 1), each shown as a small picture of
// the bitmap "IDB_5STATEBUT" (state s at image 2s, greyed at 2s + 1); a light red box marks
// objects edited together whose values differ.
#pragma once

#include "platform/afx_ctl.h"
#include "qvtools/QV_ImageList.h"
#include "vynor/MainFrame/MultiSelCtrl.h"

class C5StateButt : public CButton, public IMultiSelCtrl {
 public:
  C5StateButt();
  ~C5StateButt() override = default;

  // The range (a minimum below 0 counts as 0, a maximum below the minimum as the minimum) and,
  // unless -1, the state; the state is kept in the range.
  void SetRange(int nMin, int nMax, int nState);
  void SetCheck(int nState);
  int GetCheck() const { return m_nState; }
  int GetMin() const { return m_nMin; }
  int GetMax() const { return m_nMax; }
  bool IsEqual() override { return m_bEqual != 0; }
  void SetEqual(bool bEqual) override;
  // The image list that all these buttons share.
  virtual QV_CImageList* GetImageList();
  void InvalidateBox();

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

 protected:
  void PreSubclassWindow() override;
  // The next state (after the maximum the minimum); the parent hears the click too.
  BOOL OnClicked();
  // Tells the parent as a click would, without a state change.
  BOOL OnDoubleClicked();

 private:
  void DrawBox(CDC* pDC, UINT nItemState);

  int m_nState = 0;
  int m_nMin = 0;
  int m_nMax = 2;
  BOOL m_bEqual = TRUE;

  DECLARE_MESSAGE_MAP()
};
