/*
 * Turns the two button clicks into MoveSelection calls on a short-lived CSelectionList, true for
 * up and false for down.
 */
#include "vynor/Variablen/SelectionDlg.h"

#include "SelectionList.h"

BEGIN_MESSAGE_MAP(CSelectionDlg, CVynDlg)
  ON_BN_CLICKED(IDC_SELECTION_UP, OnUp)
  ON_BN_CLICKED(IDC_SELECTION_DOWN, OnDown)
END_MESSAGE_MAP()

void CSelectionDlg::OnUp() {
  CSelectionList list(*this);
  if (list.Exists()) list.MoveSelection(true);
}

void CSelectionDlg::OnDown() {
  CSelectionList list(*this);
  if (list.Exists()) list.MoveSelection(false);
}
