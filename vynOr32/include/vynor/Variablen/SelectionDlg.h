// CSelectionDlg: what the variable and the function pick dialogs share: the language library's
// template with its list box, and the arrow buttons that move a single selection on a panel
// without keyboard.
#pragma once

#include "platform/framework.h"
#include "vynor/App/VynDlg.h"

// The template of the pick dialogs, its list box and its arrow buttons.
inline constexpr UINT IDD_VARIABLE_SELECTION = 84;
inline constexpr UINT IDC_SELECTION_LIST = 1793;
inline constexpr UINT IDC_SELECTION_UP = 1302;
inline constexpr UINT IDC_SELECTION_DOWN = 1303;

class CSelectionDlg : public CVynDlg {
 public:
  CSelectionDlg(CProjekt* pProjekt, CWnd* pParentWnd) : CVynDlg(pProjekt, IDD_VARIABLE_SELECTION, pParentWnd) {}

 protected:
  void OnUp();
  void OnDown();

  DECLARE_MESSAGE_MAP()
};
