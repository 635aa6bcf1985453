/*
 * Asks how a schedule is to be duplicated and remembers the answers in the project's storage. The
 * constructor loads the last choices, DoDataExchange moves them to and from the controls, and OnOK
 * writes them back, so the next dialog starts with them. Cancelling leaves the storage as it was.
 */
#include "vynor/Fahrplan/FpmDuplicateDlg.h"

#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FpmPageTexts.h"

CFpmDuplicateDlg::CFpmDuplicateDlg(CWnd* pParent, CProjekt* pProjekt, BOOL bChildrenAllowed, BOOL bSubstituteAllowed)
    : CVynDlg(pProjekt, IDD_FPM_DUPLICATE, pParent),
      m_pProjekt(pProjekt),
      m_bChildrenAllowed(bChildrenAllowed),
      m_bSubstituteAllowed(bSubstituteAllowed) {
  if (const CFpmBaseStorage* pStorage = FpmStorageOf(pProjekt)) {
    CopyMode = pStorage->CopyWithChildren;
    OpenSubstitute = pStorage->CopyWithProfiles;
    OnlyWithCtrl = pStorage->ShowWithCtrl;
  }
}

void CFpmDuplicateDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_FPM_CHECK_1, OpenSubstitute);
  DDX_Check(pDX, IDC_FPM_CHECK_2, OnlyWithCtrl);
  DDX_Radio(pDX, IDC_FPM_ONLY_CURRENT, CopyMode);
}

BOOL CFpmDuplicateDlg::OnInitDialog() {
  CVynDlg::OnInitDialog();
  // EnableWindow needs the controls, which exist only after the base class call.
  if (!m_bChildrenAllowed) GetDlgItem(IDC_FPM_WITH_CHILDREN)->EnableWindow(FALSE);
  if (!m_bSubstituteAllowed) GetDlgItem(IDC_FPM_CHECK_1)->EnableWindow(FALSE);
  return TRUE;
}

void CFpmDuplicateDlg::OnOK() {
  // If the transfer from the controls fails, the dialog stays open and nothing is stored.
  if (!UpdateData(TRUE)) return;
  if (CFpmBaseStorage* pStorage = FpmStorageOf(m_pProjekt)) {
    pStorage->CopyWithChildren = CopyMode;
    pStorage->CopyWithProfiles = OpenSubstitute;
    pStorage->ShowWithCtrl = OnlyWithCtrl;
  }
  EndDialog(IDOK);
}
