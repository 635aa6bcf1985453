// The page "Archive filter" of the revision screen: the status bits and channels to select,
// the value range and text mask, all entries or deleting the selection, and whether the page
// is offered at run time. The channel and status selections go straight into the filter; the
// rest is left for the caller.
#pragma once

#include "platform/afx_ctl.h"
#include "platform/afx_listctrl.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/MainFrame/vynOrSheet.h"

class CProjekt;
class QV_CArchEditFilter;

class CArchivFilterPage : public CvynOrPage {
 public:
  CArchivFilterPage(CProjekt* pProjekt, QV_CArchEditFilter* pFilter);

  // The edited criteria into the filter: the value criterion with its range (or the range
  // offered while it is off), the mask, all entries, the run-time flag and the two derived
  // criteria.
  void TakeInto(QV_CArchEditFilter& filter) const;

  int m_bValue = 0;
  double m_dMin = 0.0;
  double m_dMax = 0.0;
  CString m_strMask;
  int m_bAllEntries = 0;
  int m_bDeleteSelection = 0;
  int m_bFilterRT = 0;
  // Derived when the page is accepted.
  BOOL m_bVarCriterion = FALSE;
  BOOL m_bStatusCriterion = FALSE;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnValue();
  void OnSelectionOrAll();
  DECLARE_MESSAGE_MAP()

 private:
  void FillStates();
  void FillChannels();
  void EnableControls();

  CProjekt* m_pProjekt;
  QV_CArchEditFilter* m_pFilter;
  CListBox m_states;
  CListCtrl m_channels;
  CEditKbd m_editMin;
  CEditKbd m_editMax;
  CEditKbd m_editMask;
};
