// The run-time dialog "File operations": edits a file operation's parameters (what is copied,
// moved or deleted, where to, the age filter and the options) and checks them before it takes
// them over.
#pragma once

#include <array>
#include <memory>

#include "vynor/App/VynDlg.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/vynFunctions/DateiOperationParameter.h"
#include "vynor/vynFunctions/DateiOperationTexts.h"

class CDateiOperationDlg : public CVynDlg {
 public:
  // Works on a copy of the record's fields (the defaults without one).
  CDateiOperationDlg(CProjekt* pProjekt, CDateiOperationParameter* pParameter, CWnd* pParentWnd);

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // Checks the values in order; the first that fails keeps the dialog open on its control.
  void OnOK() override;
  // Shows, hides and enables the controls for the mode, the path modes and the age filter.
  void OnUpdateControls();
  void OnBrowseSource();
  void OnBrowseDestination();
  DECLARE_MESSAGE_MAP()

 private:
  // Beeps, shows the text and puts the focus on the control; FALSE for the caller to stop.
  BOOL Refuse(UINT nText, int nFocus);
  // The record with the dialog's values, for the full paths.
  CDateiOperationParameter Values() const;
  // A path chosen in the device's file dialog; FALSE when it is cancelled.
  BOOL Browse(BOOL bOpen, CString& strPath);

  CDateiOperationParameter* m_pParameter;
  bool m_bControlsFilled = false;
  int m_nModus = 0;
  int m_nSrcPathModus = 0;
  int m_nDstPathModus = 0;
  CString m_strSource;
  CString m_strDestination;
  BOOL m_bRecursive = FALSE;
  BOOL m_bIsTimeCond = FALSE;
  BOOL m_bIsYounger = FALSE;
  BOOL m_bIsOlder = FALSE;
  BOOL m_bIsOverwrite = FALSE;
  BOOL m_bIsErrorMsg = FALSE;
  BOOL m_bIsFilterRT = FALSE;
  int m_nDays = 0;
  int m_nHours = 0;
  int m_nOlderDays = 0;
  int m_nOlderHours = 0;
  // Source and destination on the text keyboard, the four ages on the numeric one.
  std::array<std::unique_ptr<CEditKbd>, 6> m_edits;
};
