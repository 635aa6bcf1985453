// The dialog "Select script" of the select-script function: the project's scripts in a list,
// the chosen one's name handed out on OK.
#pragma once

#include "vynor/App/VynDlg.h"
#include "vynor/vynFunctions/FunktionTexts.h"

class CScriptAuswahlDlg : public CVynDlg {
 public:
  CScriptAuswahlDlg(CProjekt* pProjekt, const CString& strScript, CWnd* pParentWnd);

  // The chosen script; empty when the list was empty.
  const CString& GetScript() const { return m_strScript; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // Lists the scripts in the list's order and selects the current name, the first script when
  // there is none; the editing buttons are hidden at run time.
  BOOL OnInitDialog() override;

 private:
  CString m_strScript;
};
