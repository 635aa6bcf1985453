// The configuration dialog of a difference (math kind 133): the time unit, the number of units
// between two samples and the number of samples in the ring.
#pragma once

#include "platform/afx_ctl.h"
#include "vynor/App/VynDlg.h"

class CMathInfo;

class CDifferenzDlg : public CVynDlg {
 public:
  CDifferenzDlg(CProjekt* pProjekt, CMathInfo& info, CWnd* pParentWnd);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Both numbers must be from 1 on (the interval count at most 65535): a wrong one gets the
  // focus and a message, and the dialog stays open.
  void OnOK() override;

 private:
  // The edit's number when it is one from 1 to dwMax.
  bool LeseZahl(int nId, DWORD dwMax, DWORD& dwWert);

  CMathInfo& m_info;
  CComboBox m_einheit;
};
