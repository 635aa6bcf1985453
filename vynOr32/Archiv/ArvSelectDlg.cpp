#include "vynor/Archiv/ArvSelectDlg.h"

#include "platform/ui.h"
#include "vynor/Archiv/ArchivTexts.h"
#include "vynor/Projekt/ProjektRT.h"

CArvSelectDlg::CArvSelectDlg(CProjektRT* pProjekt, DWORD dwFlags, QV_CArchiv* pPreselected, CWnd* pParentWnd)
    : CVynDlg(pProjekt, IDD_ARV_SELECT, pParentWnd), m_pProjektRT(pProjekt), m_dwFlags(dwFlags),
      m_pPreselected(pPreselected) {}

void CArvSelectDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ARV_SELECT_TREE, m_tree);
  DDX_Check(pDX, IDC_ARV_SELECT_OPTION_1, m_bOption1);
  DDX_Check(pDX, IDC_ARV_SELECT_OPTION_2, m_bOption2);
  DDX_Check(pDX, IDC_ARV_SELECT_OPTION_3, m_bOption3);
  DDX_Check(pDX, IDC_ARV_SELECT_OPTION_4, m_bOption4);
}

BOOL CArvSelectDlg::OnInitDialog() {
  CVynDlg::OnInitDialog();
  CString strCaption;
  strCaption.LoadString(IDS_ARCHIV_SELECTION);
  SetWindowText(strCaption);
  m_tree.FillTree(m_pProjektRT, m_dwFlags, m_pPreselected);
  for (UINT nId = IDC_ARV_SELECT_OPTION_1; nId <= IDC_ARV_SELECT_OPTION_4; ++nId)
    if (CWnd* pOption = GetDlgItem(nId)) pOption->ShowWindow(SW_HIDE);
  UpdateData(FALSE);
  m_tree.SetFocus();
  return FALSE;
}

void CArvSelectDlg::OnOK() {
  m_result.RemoveAll();
  const CArvTreeItemData* pData = m_tree.GetData(m_tree.GetSelectedItem());
  if (pData != nullptr && pData->m_wKind == CArvTreeItemData::kArchive) m_result.AddTail(pData->m_pObject);
  CVynDlg::OnOK();
}
