// The program-start dialog: picks the program to start and its parameters, each typed or
// browsed for on the device. Starting the program is its caller's.
#pragma once

#include "vynor/App/VynDlg.h"
#include "vynor/MainFrame/EditKbd.h"

class CProgramStartDlg : public CVynDlg {
 public:
  CProgramStartDlg(CProjekt* pProjekt, CWnd* pParentWnd);

  CString m_strProgramm;
  CString m_strParameter;
  BOOL m_bShowAtRuntime = FALSE;

  // The folder part of the parameters (before the last "\"), empty without one.
  static CString ParameterFolder(const CString& parameters);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // Help and the show-at-runtime check only on the configuration side.
  BOOL OnInitDialog() override;
  void OnBrowseProgram();
  void OnBrowseParameters();
  DECLARE_MESSAGE_MAP()

 private:
  CEditKbd m_programmEdit;
  CEditKbd m_parameterEdit;
};
