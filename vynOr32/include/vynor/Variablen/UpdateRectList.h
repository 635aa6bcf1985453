// CUpdateRectList: the rectangles of a screen that must be repainted. Overlapping rectangles
// are merged as they are added; beyond the configured number (RECT_ANZ in section RT of
// VYNOR6.INI, default 50, 0 for no limit) everything is merged into one rectangle, into which
// every later rectangle goes while the list is not empty. The list has no lock of its own: the
// screen document's lock guards it.
#pragma once

#include "platform/afx_gdi.h"
#include "platform/framework.h"

class CUpdateRectList : public CPtrList {
 public:
  // The maximum from the settings.
  CUpdateRectList();
  explicit CUpdateRectList(UINT nMaximum) : CPtrList(10), m_nMaximum(nMaximum) {}
  CUpdateRectList(const CUpdateRectList&) = delete;
  CUpdateRectList& operator=(const CUpdateRectList&) = delete;
  ~CUpdateRectList() override;

  // Adds the normalised rectangle; the number of rectangles afterwards.
  INT_PTR AddRect(const RECT& rect);
  // The head rectangle, taken out; the caller deletes it. Null when the list is empty.
  CRect* RemoveHeadRect() { return IsEmpty() ? nullptr : static_cast<CRect*>(RemoveHead()); }
  CRect* GetHeadRect() const { return IsEmpty() ? nullptr : static_cast<CRect*>(GetHead()); }

  BOOL IsMerged() const { return m_bMerged; }
  // After draining: rectangles are added separately again.
  void ResetMerged() { m_bMerged = FALSE; }
  UINT GetMaximum() const { return m_nMaximum; }

 private:
  // Unites and deletes every rectangle into the given one.
  void MergeAllInto(CRect& rect);
  // Removes the first rectangle that intersects the given one and unites it into it.
  bool MergeFirstIntersecting(CRect& rect);

  BOOL m_bMerged = FALSE;
  UINT m_nMaximum;
};
