// The list box of the pick dialogs, with the rules the two dialogs share. An object stands
// for the list box of a dialog while it lives.
#pragma once

#include <vector>

#include "platform/afx_ctl.h"

class CSelectionList : public CListBox {
 public:
  // The dialog's list box; Exists answers false when the template has none.
  explicit CSelectionList(CWnd& dialog);
  ~CSelectionList() override;
  CSelectionList(const CSelectionList&) = delete;
  CSelectionList& operator=(const CSelectionList&) = delete;

  bool Exists() const { return m_hWnd != nullptr; }
  // Moves a single selection one line up or down from the caret line (without one, from the
  // first line up or the last line down), drops every other selection and focuses the list.
  void MoveSelection(bool bUp);
  // The selected lines, last first.
  std::vector<int> SelectedLinesLastFirst() const;
};
