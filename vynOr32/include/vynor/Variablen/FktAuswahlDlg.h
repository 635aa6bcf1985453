// CFktAuswahlDlg: the modal pick list of a project's functions. The chosen functions are
// appended to a caller-owned list.
#pragma once

#include "platform/framework.h"
#include "vynor/Variablen/SelectionDlg.h"

class CFktListe;

class CFktAuswahlDlg : public CSelectionDlg {
 public:
  CFktAuswahlDlg(CWnd* pParentWnd, CProjekt* pProjekt, CPtrList* pResult);

 protected:
  // Lists the functions by their display texts; the title is "List of defined functions".
  BOOL OnInitDialog() override;
  // Appends the selected functions, last line first; without a selection the dialog stays.
  void OnOK() override;

 private:
  CFktListe* m_pFunktionen;
  CPtrList* m_pResult;
};
