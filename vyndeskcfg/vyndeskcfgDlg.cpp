#include "vyndeskcfg/vyndeskcfgDlg.h"

#include "platform/kernel.h"
#include "platform/ui.h"
#include "qvtools/QV_Progress.h"
#include "vyndeskcfg/vyndeskcfgIds.h"

namespace {

constexpr int kProgressEnd = 1900;
constexpr int kProgressStep = kProgressEnd / 4;

}  // namespace

BEGIN_MESSAGE_MAP(CvyndeskcfgDlg, CDialog)
  ON_BN_CLICKED(IDC_LOG_TO_FILE, OnLogToFile)
END_MESSAGE_MAP()

CvyndeskcfgDlg::CvyndeskcfgDlg(CWnd* pParent) : CDialog(IDD_VYNDESKCFG_DIALOG, pParent) {
  m_hOem = LoadLibraryW(u"OEM.DLL");
  m_hIcon = AfxGetApp() != nullptr ? AfxGetApp()->LoadIcon(IDI_OEM) : nullptr;
  if (m_hIcon == nullptr && AfxGetApp() != nullptr) m_hIcon = AfxGetApp()->LoadIcon(IDI_VYNDESKCFG);
  CString strOem, strTitle;
  strOem.LoadString(IDS_OEM_TITLE);
  strTitle.LoadString(IDS_TITLE);
  m_strTitle = strOem.IsEmpty() ? strTitle : strOem + u" " + strTitle;
  m_editPassword.SetWarningCaption(m_strTitle);
  m_editViewOnly.SetWarningCaption(m_strTitle);
  m_editPassword.SetPartner(&m_editViewOnly);
  m_editViewOnly.SetPartner(&m_editPassword);
}

CvyndeskcfgDlg::~CvyndeskcfgDlg() {
  if (m_hOem != nullptr) FreeLibrary(m_hOem);
}

void CvyndeskcfgDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnOk);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDC_ENABLE_SERVICE, m_chkService);
  DDX_Control(pDX, IDC_ENABLE_HTTP, m_chkHttp);
  DDX_Control(pDX, IDC_LOG_TO_FILE, m_chkLogToFile);
  DDX_Control(pDX, IDC_LOG_DETAILED, m_chkDetailed);
  DDX_Control(pDX, IDC_BLOCK_INPUT, m_chkBlockInput);
  DDX_Control(pDX, IDC_PASSWORD, m_editPassword);
  DDX_Control(pDX, IDC_PASSWORD_VIEWONLY, m_editViewOnly);
  DDX_Control(pDX, ID_HELP_BUTTON, m_btnHelp);
}

BOOL CvyndeskcfgDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_btnHelp.EnableWindow(FALSE);
  SetWindowText(m_strTitle);
  m_settings.Load();
  m_editPassword.LimitText(CDeskSrvSettings::kPasswordBytes);
  m_editViewOnly.LimitText(CDeskSrvSettings::kPasswordBytes);
  m_chkService.SetCheck(BST_UNCHECKED);
  m_chkService.EnableWindow(FALSE);
  m_chkLogToFile.SetCheck(m_settings.m_nDebugMode == 2 ? BST_CHECKED : BST_UNCHECKED);
  m_chkDetailed.SetCheck(m_settings.m_nDebugLevel == 10 ? BST_CHECKED : BST_UNCHECKED);
  m_chkDetailed.EnableWindow(m_chkLogToFile.GetCheck() == BST_CHECKED);
  m_chkHttp.SetCheck(m_settings.m_nEnableHTTPDaemon != 0 ? BST_CHECKED : BST_UNCHECKED);
  m_chkHttp.EnableWindow(TRUE);
  m_chkBlockInput.SetCheck(m_settings.m_nInputsEnabled == 0 ? BST_CHECKED : BST_UNCHECKED);
  m_editPassword.SetWindowText(CString(CDeskSrvSettings::kPlaceholder));
  m_editViewOnly.SetWindowText(CString(CDeskSrvSettings::kPlaceholder));
  return TRUE;
}

void CvyndeskcfgDlg::OnLogToFile() { m_chkDetailed.EnableWindow(m_chkLogToFile.GetCheck() == BST_CHECKED); }

void CvyndeskcfgDlg::DisableAllControls() {
  for (CWnd* pControl = GetWindow(GW_CHILD); pControl != nullptr; pControl = pControl->GetWindow(GW_HWNDNEXT))
    pControl->EnableWindow(FALSE);
}

void CvyndeskcfgDlg::OnOK() {
  DisableAllControls();
  CProgress progress(true, IDS_TITLE, IDS_SAVING, 0, kProgressEnd);
  m_settings.m_nDebugMode = m_chkLogToFile.GetCheck() == BST_CHECKED ? 2 : 0;
  m_settings.m_nDebugLevel = m_chkDetailed.GetCheck() == BST_CHECKED ? 10 : 2;
  m_settings.m_nEnableHTTPDaemon = m_chkHttp.GetCheck() == BST_CHECKED ? 1 : 0;
  m_settings.m_nInputsEnabled = m_chkBlockInput.GetCheck() == BST_CHECKED ? 0 : 1;
  progress.SetPos(kProgressStep);
  CString strText;
  m_editPassword.GetWindowText(strText);
  m_settings.SetPrimaryPassword(strText);
  strText.Empty();
  m_editViewOnly.GetWindowText(strText);
  m_settings.SetViewOnlyPassword(strText);
  strText.Empty();
  progress.SetPos(2 * kProgressStep);
  m_settings.Save();
  progress.SetPos(kProgressEnd);
  Sleep(kClosePauseMs);
  EndDialog(IDOK);
}
