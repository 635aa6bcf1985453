// CFpmDuplicateDlg: how a schedule is duplicated in the scheduler tree (alone or with its
// children, whether the substitute dialog opens, whether the question waits for the Ctrl key).
// It opens with the storage's copy options and stores the answers there on OK.
#pragma once

#include "vynor/App/VynDlg.h"

class CFpmDuplicateDlg : public CVynDlg {
 public:
  CFpmDuplicateDlg(CWnd* pParent, CProjekt* pProjekt, BOOL bChildrenAllowed, BOOL bSubstituteAllowed);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // 0 the current schedule only, 1 with its children.
  int CopyMode = 0;
  BOOL OpenSubstitute = TRUE;
  BOOL OnlyWithCtrl = FALSE;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CProjekt* m_pProjekt;
  BOOL m_bChildrenAllowed;
  BOOL m_bSubstituteAllowed;
};
