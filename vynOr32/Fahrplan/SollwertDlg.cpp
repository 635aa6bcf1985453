#include "vynor/Fahrplan/SollwertDlg.h"

#include "FpmDialogHelpers.h"
#include "vynor/Fahrplan/ZeitenTexts.h"
#include "vynor/Variablen/VariableRT.h"

CFpmSollwertDlg::CFpmSollwertDlg(CWnd* pParentWnd, const CString& strCaption, CVariableRT* pVariable)
    : CVynDlg(pVariable != nullptr ? pVariable->GetProjekt() : nullptr, IDD_FPM_SET_VALUE, pParentWnd),
      m_strCaption(strCaption),
      m_pVariable(pVariable) {}

void CFpmSollwertDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  double dShown = pDX->m_bSaveAndValidate ? 0.0 : m_pVariable->ToSecondaryUnit(m_dValue);
  DDX_Text(pDX, IDC_FPM_SET_VALUE_EDIT, dShown);
  if (pDX->m_bSaveAndValidate) m_dValue = m_pVariable->FromSecondaryUnit(dShown);
  DDX_Text(pDX, IDC_FPM_SET_VALUE_MIN, m_strMinimum);
  DDX_Text(pDX, IDC_FPM_SET_VALUE_MAX, m_strMaximum);
}

BOOL CFpmSollwertDlg::OnInitDialog() {
  CVynDlg::OnInitDialog();
  fpm_dialogs::HideHelpAtRuntime(*this);
  CString strTitle;
  strTitle.LoadString(IDS_FPM_SETPOINT_INPUT);
  SetWindowText(strTitle + u": " + m_strCaption + u"-" + m_pVariable->GetName());
  m_dMinimum = m_pVariable->GetValueMin();
  m_dMaximum = m_pVariable->GetValueMax();
  m_pVariable->FormatValue(m_strMinimum, m_dMinimum);
  m_pVariable->FormatValue(m_strMaximum, m_dMaximum);
  UpdateData(FALSE);
  return TRUE;
}

void CFpmSollwertDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_dValue < m_dMinimum || m_dValue > m_dMaximum) return;
  EndDialog(IDOK);
}
