#include "vynor/vynFunctions/ScriptAuswahlDlg.h"

#include "vynor/Projekt/Projekt.h"
#include "vynor/vynFunctions/Script.h"

namespace {

constexpr int kEditingButtons[] = {IDC_SCRIPT_SELECT_HELP, IDC_SCRIPT_SELECT_CHANGE, IDC_SCRIPT_SELECT_DELETE,
                                   IDC_SCRIPT_SELECT_EDIT, IDC_SCRIPT_SELECT_NEW};

}  // namespace

CScriptAuswahlDlg::CScriptAuswahlDlg(CProjekt* pProjekt, const CString& strScript, CWnd* pParentWnd)
    : CVynDlg(pProjekt, IDD_SCRIPT_SELECT, pParentWnd), m_strScript(strScript) {}

void CScriptAuswahlDlg::DoDataExchange(CDataExchange* pDX) {
  CVynDlg::DoDataExchange(pDX);
  DDX_LBString(pDX, IDC_SCRIPT_SELECT_LIST, m_strScript);
}

BOOL CScriptAuswahlDlg::OnInitDialog() {
  CWnd* pList = GetDlgItem(IDC_SCRIPT_SELECT_LIST);
  pList->SendMessage(LB_RESETCONTENT);
  pList->SendMessage(WM_SETREDRAW, FALSE);
  const CScriptList* pScripts = m_pProjekt != nullptr ? m_pProjekt->GetScriptList() : nullptr;
  for (POSITION pos = pScripts != nullptr ? pScripts->GetStartPosition() : nullptr; pos != nullptr;) {
    const CString& name = pScripts->GetNextScript(pos)->GetName();
    pList->SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.GetString()));
    if (m_strScript.IsEmpty()) m_strScript = name;
  }
  pList->SendMessage(WM_SETREDRAW, TRUE);
  const BOOL bResult = CVynDlg::OnInitDialog();
  for (int nId : kEditingButtons)
    if (CWnd* pButton = GetDlgItem(nId)) pButton->ShowWindow(SW_HIDE);
  return bResult;
}
