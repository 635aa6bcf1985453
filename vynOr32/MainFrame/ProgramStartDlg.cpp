#include "vynor/MainFrame/ProgramStartDlg.h"

#include "vynor/MainFrame/ControlTexts.h"
#include "vynor/MainFrame/FileDlg.h"
#include "vynor/Projekt/ProjektListe.h"

BEGIN_MESSAGE_MAP(CProgramStartDlg, CVynDlg)
  ON_BN_CLICKED(IDC_PROGRAM_NAME_BROWSE, OnBrowseProgram)
  ON_BN_CLICKED(IDC_PROGRAM_PARAMETERS_BROWSE, OnBrowseParameters)
END_MESSAGE_MAP()

namespace {

// OFN_OVERWRITEPROMPT, OFN_HIDEREADONLY and OFN_NOCHANGEDIR; the program also with bit 20.
constexpr DWORD kParameterFlags = 0x0000000E;
constexpr DWORD kProgramFlags = 0x0010000E;
constexpr const char16_t* kProgramFilter =
    u"EXE Files (*.exe)|*.exe|PIF Files (*.pif)|*.pif|BAT Files (*.bat)|*.bat|COM Files (*.com)|*.com||";
constexpr const char16_t* kParameterFilter = u"(*.*)|*.*||";

}  // namespace

CProgramStartDlg::CProgramStartDlg(CProjekt* pProjekt, CWnd* pParentWnd)
    : CVynDlg(pProjekt, IDD_PROGRAM_START, pParentWnd), m_programmEdit(pProjekt, 0), m_parameterEdit(pProjekt, 0) {}

CString CProgramStartDlg::ParameterFolder(const CString& parameters) {
  const int nSlash = parameters.ReverseFind(u'\\');
  return nSlash < 0 ? CString() : parameters.Left(nSlash);
}

void CProgramStartDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_PROGRAM_NAME, m_programmEdit);
  DDX_Control(pDX, IDC_PROGRAM_PARAMETERS, m_parameterEdit);
  DDX_Text(pDX, IDC_PROGRAM_NAME, m_strProgramm);
  DDX_Text(pDX, IDC_PROGRAM_PARAMETERS, m_strParameter);
  DDX_Check(pDX, IDC_PROGRAM_SHOW_AT_RUNTIME, m_bShowAtRuntime);
}

BOOL CProgramStartDlg::OnInitDialog() {
  const BOOL bResult = CVynDlg::OnInitDialog();
  const int nShow =
      CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_CONFIGURATION ? SW_SHOW : SW_HIDE;
  for (int nId : {IDHELP, IDC_PROGRAM_SHOW_AT_RUNTIME})
    if (CWnd* pItem = GetDlgItem(nId)) pItem->ShowWindow(nShow);
  return bResult;
}

void CProgramStartDlg::OnBrowseProgram() {
  UpdateData(TRUE);
  CvynOrFileDialog dlg(m_pProjekt, TRUE, nullptr, m_strProgramm, kProgramFlags, kProgramFilter, this);
  if (dlg.DoModal() != IDOK) return;
  m_strProgramm = dlg.GetPathName();
  UpdateData(FALSE);
}

void CProgramStartDlg::OnBrowseParameters() {
  UpdateData(TRUE);
  const CString folder = ParameterFolder(m_strParameter);
  CvynOrFileDialog dlg(m_pProjekt, TRUE, nullptr, m_strParameter, kParameterFlags, kParameterFilter, this);
  if (!folder.IsEmpty()) dlg.m_ofn.lpstrInitialDir = folder.GetString();
  if (dlg.DoModal() != IDOK) return;
  m_strParameter = dlg.GetPathName();
  UpdateData(FALSE);
}
