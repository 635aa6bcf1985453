// The archive selection of the revision screen: the archive to revise, picked in the archive
// tree, the sort order of the list and the filter name, written into the screen's filter.
#pragma once

#include "platform/afx_ctl.h"
#include "platform/framework.h"
#include "vynor/App/VynDlg.h"
#include "vynor/Archiv/ArvTreeCtrl.h"

class CProjektRT;
class QV_CArchEditFilter;

class CArvAuswahlDlg : public CVynDlg {
 public:
  CArvAuswahlDlg(CProjektRT* pProjekt, CWnd* pParentWnd = nullptr);

  CArvTreeCtrl& GetTree() { return m_tree; }

  // The filter being edited; the caller sets it before DoModal.
  QV_CArchEditFilter* m_pFilter = nullptr;
  CString m_strArchiv;
  CString m_strFilterName;
  int m_nFormat = 0;
  int m_bBackup = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnSelChanged(NMHDR* pNotify, LRESULT* pResult);
  void OnDblClk(NMHDR* pNotify, LRESULT* pResult);
  void OnFilter();
  DECLARE_MESSAGE_MAP()

 private:
  // The chosen archive's name into the filter, its value range widened to the ranges of the
  // archive's variables.
  void ApplySelection();

  CProjektRT* m_pProjektRT;
  CButton m_buttonFilter;
  CButton m_buttonOK;
  CArvTreeCtrl m_tree;
};
