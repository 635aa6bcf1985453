/*
 * Lets the user pick functions of a project and appends the picked ones to the caller's list. Each
 * line carries its function pointer as item data, so OnOK needs neither the text nor the line
 * order to find the function.
 */
#include "vynor/Variablen/FktAuswahlDlg.h"

#include "SelectionList.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/vynFunctions/FktListe.h"

namespace {

constexpr UINT IDS_FUNCTIONS_LIST = 1985;

}  // namespace

CFktAuswahlDlg::CFktAuswahlDlg(CWnd* pParentWnd, CProjekt* pProjekt, CPtrList* pResult)
    : CSelectionDlg(pProjekt, pParentWnd),
      m_pFunktionen(pProjekt != nullptr ? pProjekt->GetFktListe() : nullptr),
      m_pResult(pResult) {}

BOOL CFktAuswahlDlg::OnInitDialog() {
  CSelectionList list(*this);
  if (!list.Exists()) return FALSE;
  const INT_PTR nCount = m_pFunktionen != nullptr ? m_pFunktionen->GetSize() : 0;
  for (INT_PTR n = 0; n < nCount; ++n) {
    CFktBase* pFunction = m_pFunktionen->GetAt(n);
    if (pFunction == nullptr) continue;
    CString strLine;
    pFunction->GetDisplayText(strLine);
    list.SetItemDataPtr(list.AddString(strLine), pFunction);
  }
  CSelectionDlg::OnInitDialog();
  CString strTitle;
  if (!strTitle.LoadString(IDS_FUNCTIONS_LIST) || strTitle.IsEmpty()) strTitle = u"Functions list";
  SetWindowText(strTitle);
  return TRUE;
}

void CFktAuswahlDlg::OnOK() {
  CSelectionList list(*this);
  // Without a selection the dialog stays open and the result list is left untouched.
  if (!list.Exists() || list.GetSelCount() <= 0) return;
  for (int nLine : list.SelectedLinesLastFirst()) m_pResult->AddTail(list.GetItemDataPtr(nLine));
  CSelectionDlg::OnOK();
}
