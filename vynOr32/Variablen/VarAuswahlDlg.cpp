/*
 * Lets the user pick variables of a project from a list filtered by data type. Opening the dialog
 * writes one tabbed line per matching variable; OK takes the names back out of the selected lines
 * and looks the variables up again. The caller's result list receives plain pointers to them.
 */
#include "vynor/Variablen/VarAuswahlDlg.h"

#include "SelectionList.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Treiber/Trb.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableBase.h"

namespace {

// The columns of a line: name, tag name and driver, in dialog units.
int kTabStops[] = {3, 70, 140};

// Types without a mask bit give 0, so IsListed rejects them under any mask.
DWORD MaskBitOf(BYTE byDataType) {
  switch (byDataType) {
    case 1:
    case 2:
    case 23:
      return VARSEL_INT16;
    case 9:
    case 10:
      return VARSEL_INT8;
    case 8:
      return VARSEL_BIT;
    case 3:
    case 4:
    case 24:
      return VARSEL_INT32;
    case 5:
      return VARSEL_FLOAT;
    case 6:
    case 7:
      return VARSEL_DOUBLE;
    case 12:
      return VARSEL_STRING;
    case 25:
    case 26:
    case 27:
      return VARSEL_INT64;
    default:
      return 0;
  }
}

}  // namespace

CVarAuswahlDlg::CVarAuswahlDlg(CWnd* pParentWnd, CProjekt* pProjekt, CPtrList* pResult, DWORD dwTypeMask)
    : CSelectionDlg(pProjekt, pParentWnd),
      m_dwTypeMask(dwTypeMask),
      m_pVarVerw(pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr),
      m_pResult(pResult) {}

bool CVarAuswahlDlg::IsListed(BYTE byDataType, DWORD dwTypeMask) { return (MaskBitOf(byDataType) & dwTypeMask) != 0; }

// Relies on the line layout built in OnInitDialog: the leading tab is dropped and the text up to
// the next one is the name, so "\tPump\tP1\tDriver" gives "Pump".
CString CVarAuswahlDlg::ExtractVariableName(const CString& strLine) {
  const CString strRest = strLine.Mid(1);
  const int nTab = strRest.Find(u'\t');
  return nTab < 0 ? strRest : strRest.Left(nTab);
}

BOOL CVarAuswahlDlg::OnInitDialog() {
  CSelectionList list(*this);
  if (!list.Exists()) return FALSE;
  list.SetTabStops(3, kTabStops);
  POSITION pos = nullptr;
  for (CVariableBase* pVariable = m_pVarVerw != nullptr ? m_pVarVerw->GetFirstVariable(pos) : nullptr;
       pVariable != nullptr; pVariable = m_pVarVerw->GetNextVariable(pos)) {
    if (!IsListed(pVariable->GetDataType(), m_dwTypeMask)) continue;
    const CTrb* pTrb = m_pVarVerw->GetTrb(pVariable->GetTrbId());
    CString strLine;
    // The leading tab moves the name to the first tab stop, and ExtractVariableName counts on it.
    strLine.Format(u"\t%s\t%s\t%s", pVariable->GetName().GetString(), pVariable->GetTagname().GetString(),
                   pTrb != nullptr ? pTrb->GetName().GetString() : u"");
    list.AddString(strLine);
  }
  CSelectionDlg::OnInitDialog();
  return TRUE;
}

void CVarAuswahlDlg::OnOK() {
  CSelectionList list(*this);
  // Without a selection the dialog stays open, since the base class's OnOK is not reached.
  if (!list.Exists() || list.GetSelCount() <= 0) return;
  // The lines come last first, so the result list holds the variables in reverse order of display.
  for (int nLine : list.SelectedLinesLastFirst()) {
    CString strLine;
    list.GetText(nLine, strLine);
    CVariableBase* pVariable =
        m_pVarVerw != nullptr ? m_pVarVerw->FindVariable(ExtractVariableName(strLine), nullptr, TRUE) : nullptr;
    if (pVariable != nullptr) m_pResult->AddTail(pVariable);
  }
  CSelectionDlg::OnOK();
}
