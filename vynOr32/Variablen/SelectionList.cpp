/*
 * Works on a dialog's list box through a wrapper that holds its window handle between constructor
 * and destructor.
 */
#include "SelectionList.h"

#include "vynor/Variablen/SelectionDlg.h"

CSelectionList::CSelectionList(CWnd& dialog) {
  if (HWND hList = ::GetDlgItem(dialog.m_hWnd, IDC_SELECTION_LIST)) Attach(hList);
}

CSelectionList::~CSelectionList() {
  // The window belongs to the dialog; a CWnd destroyed while still attached would destroy it too.
  if (m_hWnd != nullptr) Detach();
}

void CSelectionList::MoveSelection(bool bUp) {
  const int nCount = GetCount();
  if (nCount <= 0) return;
  int nLine = GetCaretIndex();
  if (nLine < 0 || nLine >= nCount) nLine = bUp ? 0 : nCount - 1;
  if (bUp && nLine > 0) --nLine;
  if (!bUp && nLine < nCount - 1) ++nLine;
  // Index -1 addresses all lines, so this must come before the new line is selected.
  SetSel(-1, FALSE);
  SetSel(nLine, TRUE);
  SetCaretIndex(nLine, TRUE);
  SetFocus();
}

std::vector<int> CSelectionList::SelectedLinesLastFirst() const {
  const int nSelected = GetSelCount();
  if (nSelected <= 0) return {};
  std::vector<int> lines(static_cast<std::size_t>(nSelected));
  const int nGot = GetSelItems(nSelected, lines.data());
  lines.resize(static_cast<std::size_t>(nGot > 0 ? nGot : 0));
  return {lines.rbegin(), lines.rend()};
}
