// The dialog "Switch palette": the palette a palette switch makes current, chosen among the
// project's palettes and then the global project's that the project does not have.
#pragma once

#include "vynor/App/VynDlg.h"
#include "vynor/vynFunctions/FunktionTexts.h"

class CPaletteSwitchDlg : public CVynDlg {
 public:
  CPaletteSwitchDlg(CProjekt* pProjekt, const CString& strPaletteName, BOOL bIsDialogRT);

  CString m_strPaletteName;
  BOOL m_bIsDialogRT;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // Lists the palettes; at run time the check box is hidden.
  BOOL OnInitDialog() override;
};
