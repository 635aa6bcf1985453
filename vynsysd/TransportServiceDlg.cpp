#include "vynsysd/TransportServiceDlg.h"

#include "platform/kernel.h"
#include "platform/ui.h"
#include "qvtools/QV_Profile.h"
#include "vynsysd/DeviceBrowserDlg.h"
#include "vynsysd/SysCmdTools.h"
#include "vynsysd/TransportServiceIds.h"

namespace {

constexpr const char16_t* kChoices[] = {u"DEVICE=SERIELL;PORT=COM1;", u"DEVICE=SERIELL;PORT=COM2;",
                                        u"DEVICE=SERIELL;PORT=COM3;", u"DEVICE=SERIELL;PORT=COM4;",
                                        u"DEVICE=TCP/IP;"};

bool IsWideScreen() { return GetSystemMetrics(SM_CXSCREEN) >= CTransportServiceDlg::kWideScreen; }

}  // namespace

BEGIN_MESSAGE_MAP(CTransportServiceDlg, CDialog)
  ON_BN_CLICKED(IDC_START, OnStart)
  ON_BN_CLICKED(IDC_STOP, OnStop)
  ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
  ON_MESSAGE(CSysCmdSrv::kUpdateRequestMessage, OnUpdateRequest)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CTransportServiceDlg::CTransportServiceDlg(CLogSrv& server, const CString& strIniFile, CWnd* pParent)
    : CDialog(IsWideScreen() ? IDD_TRANSPORTSERVICE_DIALOG : IDD_TRANSPORTSERVICE_SMALL, pParent),
      m_server(server),
      m_strIniFile(strIniFile) {
  char16_t szInit[kConfigChars + 1] = {};
  QV_GetPrivateProfileString(u"SYS_REMOTE", u"CONFIG", u"INI-Fehler", szInit, kConfigChars + 1, m_strIniFile);
  m_strInit = szInit;
}

CTransportServiceDlg::~CTransportServiceDlg() = default;

void CTransportServiceDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_INITSTRING, m_comboInit);
  DDX_Control(pDX, IDC_STOP, m_btnStop);
  DDX_Control(pDX, IDC_START, m_btnStart);
  DDX_CBString(pDX, IDC_INITSTRING, m_strInit);
}

BOOL CTransportServiceDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetRunningState(FALSE);
  m_comboInit.AddString(m_strInit);
  for (const char16_t* pszChoice : kChoices) m_comboInit.AddString(pszChoice);
  const BOOL bBrowse = QV_GetPrivateProfileInt(u"SYS_REMOTE", u"BROWSE", 0, m_strIniFile) != 0;
  if (!IsWideScreen() || !bBrowse) GetDlgItem(IDC_BROWSE)->ShowWindow(SW_HIDE);
  switch (QV_GetPrivateProfileInt(u"SYS_REMOTE", u"INIT", 2, m_strIniFile)) {
    case 0:
      m_bEnding = TRUE;
      CDialog::OnCancel();  // ends without saving anything
      break;
    case 1:
      OnStart();
      break;
    default:
      break;
  }
  return TRUE;
}

void CTransportServiceDlg::SetRunningState(BOOL bRunning) {
  m_btnStart.EnableWindow(!bRunning);
  m_btnStop.EnableWindow(bRunning);
  m_comboInit.EnableWindow(!bRunning);
  GetDlgItem(IDC_BROWSE)->EnableWindow(!bRunning);
}

void CTransportServiceDlg::OnStart() {
  if (IsRunning()) return;
  UpdateData(TRUE);
  SetRunningState(TRUE);
  m_pService = std::make_unique<CLogService>(m_server, m_strInit, m_hWnd);
}

void CTransportServiceDlg::OnStop() {
  if (!IsRunning()) return;
  m_pService.reset();
  SetRunningState(FALSE);
}

void CTransportServiceDlg::OnBrowse() {
  CDeviceBrowserDlg dlg(this);
  dlg.DoModal();
}

void CTransportServiceDlg::OnCancel() {
  m_bEnding = TRUE;
  OnStop();
  UpdateData(TRUE);
  QV_WritePrivateProfileString(u"SYS_REMOTE", u"CONFIG", m_strInit, m_strIniFile);
  CDialog::OnCancel();
}

LRESULT CTransportServiceDlg::OnUpdateRequest(WPARAM, LPARAM) {
  CString strFolder = GetProgramPaths();
  strFolder = strFolder.Left(strFolder.GetLength() - 1);
  StartProgram(strFolder + u"\\rtpatch.exe");
  return 0;
}

// The update tool sends WM_DESTROY to close the service; the window's own destruction comes
// here as well, once the dialog has ended.
void CTransportServiceDlg::OnDestroy() {
  OnStop();
  if (!m_bEnding) {
    m_bEnding = TRUE;
    EndDialog(IDCANCEL);
  }
  CDialog::OnDestroy();
}
