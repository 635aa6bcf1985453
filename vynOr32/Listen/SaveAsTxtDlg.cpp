#include "vynor/Listen/SaveAsTxtDlg.h"

#include "../Projekt/ProjektPaths.h"

#include "platform/ui.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_MessageBox.h"
#include "vynor/App/WindowPlacement.h"
#include "vynor/Listen/AmlCelExport.h"
#include "vynor/Listen/FilterPageTexts.h"

// ---- CSaveAsTxtDlg ----

BEGIN_MESSAGE_MAP(CSaveAsTxtDlg, CVynDlg)
  ON_EN_CHANGE(IDC_SAVE_TXT_BASE, OnChangeFileName)
END_MESSAGE_MAP()

CSaveAsTxtDlg::CSaveAsTxtDlg(CWnd* pOwner, CProjekt* pProjekt)
    : CVynDlg(pProjekt, IDD_SAVE_TXT, pOwner), m_pOwner(pOwner), m_pProjekt(pProjekt) {}

BOOL CSaveAsTxtDlg::OnInitDialog() {
  if (HWND hHelp = ::GetDlgItem(m_hWnd, IDC_SAVE_TXT_HELP)) ::ShowWindow(hHelp, SW_HIDE);
  if (m_strFolder.IsEmpty() || m_strProposed.IsEmpty()) {
    EndDialog(0);
    return TRUE;
  }
  const int nDot = m_strProposed.Find(u'.');
  m_strBaseName = nDot >= 0 ? m_strProposed.Left(nDot) : m_strProposed;
  m_strFullPath = m_strFolder + m_strBaseName + u".TXT";
  CVynDlg::OnInitDialog();
  if (m_pOwner != nullptr && m_pOwner->m_hWnd != nullptr) {
    RECT rect{};
    m_pOwner->GetWindowRect(&rect);
    MoveWindowNearPoint(this, POINT{rect.left, rect.top});
  }
  return TRUE;
}

void CSaveAsTxtDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SAVE_TXT_BASE, m_strBaseName);
  DDX_Text(pDX, IDC_SAVE_TXT_PATH, m_strFullPath);
}

void CSaveAsTxtDlg::OnChangeFileName() {
  UpdateData(TRUE);
  m_strFullPath = m_strFolder + m_strBaseName + u".TXT";
  if (HWND hPath = ::GetDlgItem(m_hWnd, IDC_SAVE_TXT_PATH)) ::SetWindowText(hPath, m_strFullPath);
}

void CSaveAsTxtDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  m_strFullPath = m_strFolder + m_strBaseName + u".TXT";
  if (!IsPlainNamePart(m_strBaseName)) {
    qv_ErrorLog(u"savetxt", __LINE__, u"the file name names another folder: " + m_strBaseName);
    return;
  }
  if (GetFileAttributes(m_strFullPath) != INVALID_FILE_ATTRIBUTES) {
    CString strFormat, strText;
    strFormat.LoadString(IDS_SAVE_TXT_EXISTS);
    strText.Format(strFormat, m_strBaseName.GetString());
    if (QV_MessageBox(m_pProjekt, strText, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  }
  EndDialog(IDOK);
}

// ---- CListenFilterPage ----

CListenFilterPage::CListenFilterPage(CProjekt* pProjekt, CListenFilter* pFilter)
    : CvynOrPage(IDD_LISTEN_FILTER_PAGE, pProjekt, UINT{0}), m_projekt(pProjekt), m_pFilter(pFilter) {
  if (pFilter == nullptr) return;
  m_strFileName = pFilter->m_strFileName;
  m_bReadOnly = pFilter->m_byIsReadOnly != 0;
}

void CListenFilterPage::DoDataExchange(CDataExchange* pDX) {
  CvynOrPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_LISTEN_FILTER_FILE, m_strFileName);
  DDX_Check(pDX, IDC_LISTEN_FILTER_READ_ONLY, m_bReadOnly);
}

void CListenFilterPage::OnOK() {
  if (m_pFilter != nullptr) {
    m_pFilter->m_strFileName = m_strFileName;
    m_pFilter->m_byIsReadOnly = m_bReadOnly != 0 ? 1 : 0;
  }
  CvynOrPage::OnOK();
}
