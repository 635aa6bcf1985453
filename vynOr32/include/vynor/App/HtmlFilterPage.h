// CHtmlFilterPage: the property page on which the operator edits an HTML screen's filter: the
// search and the navigation address (offered from the search engines and the recent
// addresses), how many recent addresses of each to keep, and whether the page is shown when
// the screen opens at run time.
#pragma once

#include "platform/afx_cmnctrl.h"
#include "platform/afx_list.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/MainFrame/vynOrSheet.h"

class CProjekt;
class QV_CHtmlFilter;

class CHtmlFilterPage : public CvynOrPage {
 public:
  // With a filter the page starts from its values, without one empty.
  CHtmlFilterPage(CProjekt* pProjekt, QV_CHtmlFilter* pFilter);

  CStringList m_engines{10};
  CStringList m_recentSearches{10};
  CStringList m_recentBrowses{10};

  CString m_strSearch;
  CString m_strBrowse;
  int m_nSearchCount = 0;
  int m_nBrowseCount = 0;
  int m_bInputRT = 0;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

 private:
  CSpinButtonCtrl m_spinBrowse;
  CSpinButtonCtrl m_spinSearch;
  CComboBoxKbd m_comboBrowse;
  CComboBoxKbd m_comboSearch;
  CEditKbd m_editSearch;
  CEditKbd m_editBrowse;
  QV_CHtmlFilter* m_pFilter;
};
