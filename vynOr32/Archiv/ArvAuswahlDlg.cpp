#include "vynor/Archiv/ArvAuswahlDlg.h"

#include <algorithm>

#include "platform/ui.h"
#include "vynor/Archiv/ArchivFilterPage.h"
#include "vynor/Archiv/ArchivTexts.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_ArchEditFilter.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr UINT kSheetCaption = 2987;

}  // namespace

BEGIN_MESSAGE_MAP(CArvAuswahlDlg, CVynDlg)
  ON_NOTIFY(TVN_SELCHANGED, IDC_ARV_SELECT_TREE, OnSelChanged)
  ON_NOTIFY(NM_DBLCLK, IDC_ARV_SELECT_TREE, OnDblClk)
  ON_BN_CLICKED(IDC_ARV_AUSWAHL_FILTER, OnFilter)
  ON_BN_CLICKED(IDC_ARV_AUSWAHL_HELP, OnHelp)
END_MESSAGE_MAP()

CArvAuswahlDlg::CArvAuswahlDlg(CProjektRT* pProjekt, CWnd* pParentWnd)
    : CVynDlg(pProjekt, IDD_ARV_AUSWAHL, pParentWnd), m_pProjektRT(pProjekt) {}

void CArvAuswahlDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ARV_AUSWAHL_FILTER, m_buttonFilter);
  DDX_Control(pDX, IDOK, m_buttonOK);
  DDX_Radio(pDX, IDC_ARV_AUSWAHL_TIME, m_nFormat);
  DDX_Text(pDX, IDC_ARV_AUSWAHL_NAME, m_strFilterName);
  DDX_Check(pDX, IDC_ARV_AUSWAHL_BACKUP, m_bBackup);
  DDX_Control(pDX, IDC_ARV_SELECT_TREE, m_tree);
}

BOOL CArvAuswahlDlg::OnInitDialog() {
  CVynDlg::OnInitDialog();
  if (m_pFilter == nullptr) return TRUE;
  m_strFilterName = m_pFilter->m_strName;
  // At run time the name is shown only and there is no help.
  if (CWnd* pName = GetDlgItem(IDC_ARV_AUSWAHL_NAME)) pName->EnableWindow(FALSE);
  if (CWnd* pHelp = GetDlgItem(IDC_ARV_AUSWAHL_HELP)) pHelp->ShowWindow(SW_HIDE);
  m_nFormat = m_pFilter->m_nFormat;
  m_bBackup = m_pFilter->m_nIsBackup;
  QV_CArchiv* pArchiv = nullptr;
  const CArchivVerw* pVerw = m_pProjektRT != nullptr ? m_pProjektRT->GetArchivVerw() : nullptr;
  if (pVerw != nullptr) pVerw->LookupUnderLock(m_pFilter->m_strTitel, pArchiv);
  m_tree.FillTree(m_pProjektRT, CArvTreeCtrl::kArchiveSelection, pArchiv);
  UpdateData(FALSE);
  m_tree.SetFocus();
  if (CWnd* pBackup = GetDlgItem(IDC_ARV_AUSWAHL_BACKUP)) pBackup->ShowWindow(SW_HIDE);
  ApplySelection();
  return FALSE;
}

void CArvAuswahlDlg::ApplySelection() {
  const CArvTreeItemData* pData = m_tree.GetData(m_tree.GetSelectedItem());
  if (m_pFilter == nullptr || pData == nullptr || pData->m_wKind != CArvTreeItemData::kArchive) return;
  m_strArchiv = static_cast<const QV_CArchiv*>(pData->m_pObject)->m_strShortName;
  QV_CArchiv* pArchiv = nullptr;
  const CArchivVerw* pVerw = m_pProjektRT != nullptr ? m_pProjektRT->GetArchivVerw() : nullptr;
  if (pVerw != nullptr && pVerw->LookupUnderLock(m_strArchiv, pArchiv) && !pArchiv->IsEmpty()) {
    m_pFilter->m_strTitel = m_strArchiv;
    for (POSITION pos = pArchiv->GetHeadPosition(); pos != nullptr;) {
      const CVariableRT* pVariable = static_cast<QV_CVarArv*>(pArchiv->GetNext(pos))->GetVariable();
      if (pVariable == nullptr) continue;
      m_pFilter->m_dMinValue = std::min(m_pFilter->m_dMinValue, pVariable->GetRangeMin());
      m_pFilter->m_dMaxValue = std::max(m_pFilter->m_dMaxValue, pVariable->GetRangeMax());
    }
  }
  m_buttonOK.EnableWindow(TRUE);
  UpdateData(FALSE);
}

void CArvAuswahlDlg::OnSelChanged(NMHDR*, LRESULT* pResult) {
  ApplySelection();
  m_buttonFilter.EnableWindow(TRUE);
  m_buttonOK.EnableWindow(TRUE);
  *pResult = 0;
}

void CArvAuswahlDlg::OnDblClk(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  OnOK();
}

void CArvAuswahlDlg::OnFilter() {
  if (m_pFilter == nullptr) return;
  UpdateData(TRUE);
  CString strCaption;
  strCaption.LoadString(kSheetCaption);
  CvynOrSheet sheet(m_pProjektRT, strCaption, this);
  CArchivFilterPage page(m_pProjektRT, m_pFilter);
  sheet.AddPage(&page);
  if (sheet.DoModal() != IDOK) return;
  m_buttonOK.EnableWindow(TRUE);
  page.TakeInto(*m_pFilter);
}

void CArvAuswahlDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_pFilter != nullptr) {
    m_pFilter->m_nIsBackup = static_cast<WORD>(m_bBackup);
    m_pFilter->m_nFormat = static_cast<WORD>(m_nFormat);
    m_pFilter->m_strName = m_strFilterName;
  }
  EndDialog(IDOK);
}
