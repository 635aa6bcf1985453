// The choice of the online printing switch: whether it switches online printing on, off or
// over.
#pragma once

#include "vynor/App/VynDlg.h"
#include "vynor/vynFunctions/FunktionTexts.h"

class COnlineDruckDlg : public CVynDlg {
 public:
  // The action as the function stores it: 1 on, 2 off, any other value switches over.
  COnlineDruckDlg(CProjekt* pProjekt, BYTE byAction, CWnd* pParentWnd);

  // 1, 2 or 0 after OK.
  BYTE GetAction() const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // The focus on the current choice: a focused automatic radio button is chosen.
  BOOL OnInitDialog() override;

 private:
  // The selected button: 0 on, 1 off, 2 switch over.
  int m_nChoice;
};
