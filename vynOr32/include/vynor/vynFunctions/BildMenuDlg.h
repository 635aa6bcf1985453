// The menu function's dialog: which of the project's main menus it shows, hides or changes to,
// and whether it asks at run time. At run time only the menu is asked for, under the action's
// name.
#pragma once

#include "vynor/App/VynDlg.h"
#include "vynor/vynFunctions/FunktionTexts.h"

class CBildMenuDlg : public CVynDlg {
 public:
  CBildMenuDlg(CProjekt* pProjekt, CWnd* pParentWnd);

  CString m_strMenuName;
  int m_nAction = 0;
  BOOL m_bAsk = FALSE;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // "Hide menu" needs no menu and asks nothing.
  void OnActionChanged();
  DECLARE_MESSAGE_MAP()

 private:
  // Hides what the operator does not choose at run time and moves the menu into its place.
  void LayOutForRuntime();
};
