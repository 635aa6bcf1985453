#include "vynor/Rezeptur/RezeptListCtrl.h"

#include <memory>

#include "platform/ui.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_NumberParse.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Rezeptur/RezeptView.h"
#include "vynor/Rezeptur/RezepturTexts.h"
#include "vynor/Rezeptur/RezepturVerw.h"
#include "vynor/Variablen/VarAuswahlDlg.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_DYNCREATE(CRezeptListCtrl, CListCtrl)

namespace {

constexpr char16_t kColumnSection[] = u"RECIPE_COLUMNS";
constexpr int kDefaultColumnWidth = 90;
// Every kind of variable the selection offers except strings.
constexpr DWORD kVariableMask = 0xFFFFFFBF;
constexpr DWORD kEditKbdStyle = 1;
// The list without a column configuration: name, set value, unit.
constexpr int kNameColumn = 0, kValueColumn = 1, kUnitColumn = 2;
constexpr UINT WM_REZEPT_EDIT_END = WM_USER + 1;

CString ColumnKey(int nColumn) {
  CString key;
  key.Format(u"RECIPE_COLUMN_%d", nColumn);
  return key;
}

}  // namespace

CString TranslateRecipeText(CProjekt* pProjekt, const CString& text) {
  return pProjekt != nullptr ? pProjekt->Translate(text) : text;
}

BEGIN_MESSAGE_MAP(CRezeptListCtrl, CListCtrl)
  ON_MESSAGE(WM_HSCROLL, OnScroll)
  ON_MESSAGE(WM_VSCROLL, OnScroll)
END_MESSAGE_MAP()

CString CRezeptListCtrl::FormatSetValue(const CVariableRT& variable, double dValue) {
  CString text;
  variable.FormatNumber(text, dValue);
  return text;
}

CEdit* CRezeptListCtrl::CreateEdit(DWORD dwStyle, const CRect& rect, const CString& text, UINT nId) {
  auto pEdit = std::make_unique<CEdit>();
  if (!pEdit->Create(dwStyle | WS_CHILD, rect, this, nId)) return nullptr;
  pEdit->SendMessage(WM_SETFONT, static_cast<WPARAM>(SendMessage(WM_GETFONT)), FALSE);
  pEdit->ShowWindow(SW_SHOW);
  pEdit->SetWindowText(text);
  return pEdit.release();
}

void CRezeptListCtrl::GetVariables(CPtrList& variables) {
  if (m_pRezeptur == nullptr) return;
  for (POSITION pos = m_pRezeptur->GetFirstValuePosition(); pos != nullptr;)
    variables.AddTail(m_pRezeptur->GetNextValue(pos)->GetVariable());
}

void CRezeptListCtrl::SetVariables(const CPtrList& variables) {
  if (m_pRezeptur == nullptr) return;
  for (POSITION pos = variables.GetHeadPosition(); pos != nullptr;) {
    auto* pVariable = static_cast<CVariableRT*>(variables.GetNext(pos));
    if (pVariable == nullptr || ContainsVariable(pVariable)) continue;
    auto pValue = std::make_unique<CRezeptSW>(GetProjekt(), pVariable);
    if (m_pRezeptur->AddValue(pValue.get(), TRUE)) pValue.release();
  }
  CPtrList unlisted;
  for (POSITION pos = m_pRezeptur->GetFirstValuePosition(); pos != nullptr;) {
    CVariableRT* pVariable = m_pRezeptur->GetNextValue(pos)->GetVariable();
    if (pVariable != nullptr && variables.Find(pVariable) == nullptr) unlisted.AddTail(pVariable);
  }
  for (POSITION pos = unlisted.GetHeadPosition(); pos != nullptr;)
    m_pRezeptur->DeleteValueOfVariable(static_cast<CVariableRT*>(unlisted.GetNext(pos)), TRUE);
  m_pRezeptur->OrderValuesAs(variables);
}

BOOL CRezeptListCtrl::ContainsVariable(const CVariableRT* pVariable) const {
  return m_pRezeptur != nullptr && m_pRezeptur->FindValue(pVariable) != nullptr;
}

void CRezeptListCtrl::LoadColumnWidths() {
  CHeaderCtrl* pHeader = m_hWnd != nullptr ? GetHeaderCtrl() : nullptr;
  CProjekt* pProjekt = GetProjekt();
  if (m_pRezeptur == nullptr || pHeader == nullptr || pProjekt == nullptr) return;
  for (int nColumn = 0; nColumn < pHeader->GetItemCount(); ++nColumn) {
    const int nWidth = pProjekt->GetProfileInt(kColumnSection, ColumnKey(nColumn), kDefaultColumnWidth, FALSE);
    if (nWidth != 0) SetColumnWidth(nColumn, nWidth);
  }
}

void CRezeptListCtrl::SaveColumnWidths() {
  CHeaderCtrl* pHeader = m_hWnd != nullptr ? GetHeaderCtrl() : nullptr;
  CProjekt* pProjekt = GetProjekt();
  if (m_pRezeptur == nullptr || pHeader == nullptr || pProjekt == nullptr) return;
  for (int nColumn = 0; nColumn < pHeader->GetItemCount(); ++nColumn) {
    const int nWidth = GetColumnWidth(nColumn);
    if (nWidth == 0) continue;
    const CString key = ColumnKey(nColumn);
    if (pProjekt->GetProfileInt(kColumnSection, key, kDefaultColumnWidth, FALSE) != nWidth)
      pProjekt->WriteProfileInt(kColumnSection, key, nWidth, FALSE);
  }
}

void CRezeptListCtrl::SetRecipe(CRezeptur* pRezeptur) {
  m_pRezeptur = pRezeptur;
  if (pRezeptur != nullptr) m_projekt.SetProjekt(pRezeptur->GetProjekt());
  if (m_pView != nullptr) {
    m_pView->InsertColumns();
    m_pView->SetRecipe(pRezeptur);
  }
}

BOOL CRezeptListCtrl::AttachView(CRezeptView* pView) {
  if (pView == nullptr) return FALSE;
  DetachView();
  m_pView = pView;
  pView->AttachList(this);
  return TRUE;
}

void CRezeptListCtrl::DetachView() {
  if (m_pView != nullptr) m_pView->StoreColumnWidths();
  m_pView = nullptr;
}

BOOL CRezeptListCtrl::IsViewColumnShown(SHORT nColumn) const {
  return m_pView != nullptr && m_pView->IsColumnShown(nColumn);
}

int CRezeptListCtrl::ValueColumn() const {
  if (m_pView == nullptr) return kValueColumn;
  if (!IsViewColumnShown(REZEPT_COLUMN_VALUE)) return -1;
  int nColumn = REZEPT_COLUMN_VALUE;
  for (SHORT nBefore : {REZEPT_COLUMN_IDENTIFICATION, REZEPT_COLUMN_VARIABLE})
    if (!IsViewColumnShown(nBefore)) --nColumn;
  return nColumn;
}

BOOL CRezeptListCtrl::Fill() {
  if (m_pRezeptur == nullptr || m_hWnd == nullptr) return FALSE;
  if (m_pView != nullptr) return m_pView->Fill();
  DeleteAllItems();
  CProjekt* pProjekt = GetProjekt();
  int nRow = 0;
  for (POSITION pos = m_pRezeptur->GetFirstValuePosition(); pos != nullptr;) {
    CRezeptSW* pValue = m_pRezeptur->GetNextValue(pos);
    const CVariableRT* pVariable = pValue->GetVariable();
    if (pVariable == nullptr) continue;
    InsertItem(nRow, u"");
    SetItemText(nRow, kNameColumn, TranslateRecipeText(pProjekt, pVariable->GetName()));
    SetItemText(nRow, kValueColumn, FormatSetValue(*pVariable, pValue->GetSetValue()));
    SetItemText(nRow, kUnitColumn, TranslateRecipeText(pProjekt, pVariable->GetUnitText()));
    SetItemData(nRow, reinterpret_cast<DWORD_PTR>(pValue));
    ++nRow;
  }
  if (nRow > 0) SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  return TRUE;
}

BOOL CRezeptListCtrl::IsRecipeAuthorized() {
  return m_pRezeptur == nullptr || m_pRezeptur->IsAuthorized(TRUE, this);
}

int CRezeptListCtrl::FirstSelected() const { return GetNextItem(-1, LVNI_SELECTED); }

void CRezeptListCtrl::SelectRow(int nRow) {
  SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  SetFocus();
}

BOOL CRezeptListCtrl::AddVariables() {
  if (m_pRezeptur == nullptr || !IsRecipeAuthorized()) return FALSE;
  CPtrList variables;
  GetVariables(variables);
  const INT_PTR nBefore = variables.GetCount();
  CVarAuswahlDlg dlg(this, m_pRezeptur->GetProjekt(), &variables, kVariableMask);
  if (dlg.DoModal() != IDOK || variables.GetCount() == nBefore) return FALSE;
  SetVariables(variables);
  Fill();
  return TRUE;
}

BOOL CRezeptListCtrl::ReleaseVariable() {
  if (m_pRezeptur == nullptr || !IsRecipeAuthorized()) return FALSE;
  BOOL bResult = TRUE;
  for (int nRow = GetNextItem(-1, LVNI_SELECTED); nRow >= 0;) {
    auto* pValue = reinterpret_cast<CRezeptSW*>(GetItemData(nRow));
    const BOOL bRemoved = pValue != nullptr && m_pRezeptur->DeleteValueOfVariable(pValue->GetVariable(), TRUE);
    if (!bRemoved || !DeleteItem(nRow)) bResult = FALSE;
    // After a deletion the next row has moved up into this place.
    nRow = GetNextItem(bRemoved ? nRow - 1 : nRow, LVNI_SELECTED);
  }
  SelectPrevious();
  return bResult;
}

BOOL CRezeptListCtrl::EditValue() {
  if (!IsRecipeAuthorized()) return FALSE;
  const int nRow = FirstSelected();
  if (nRow < 0) return FALSE;
  auto* pValue = reinterpret_cast<CRezeptSW*>(GetItemData(nRow));
  const CVariableRT* pVariable = pValue != nullptr ? pValue->GetVariable() : nullptr;
  if (pVariable == nullptr) return FALSE;

  const int nColumn = ValueColumn();
  if (nColumn < 0) return FALSE;
  CRect cell;
  GetSubItemRect(nRow, nColumn, LVIR_LABEL, cell);
  CRect left = cell, right = cell;
  left.OffsetRect(-cell.Width(), 0);
  right.OffsetRect(cell.Width(), 0);
  std::unique_ptr<CEdit> pMin(
      CreateEdit(WS_DISABLED | WS_BORDER, left, FormatSetValue(*pVariable, pVariable->GetRangeMin()), IDC_REZEPT_MIN));
  std::unique_ptr<CEdit> pMax(
      CreateEdit(WS_DISABLED | WS_BORDER, right, FormatSetValue(*pVariable, pVariable->GetRangeMax()), IDC_REZEPT_MAX));
  auto* pEdit = new CRezeptSWEdit(GetProjekt(), pValue, pMin.release(), pMax.release());
  pEdit->SetKbdStyle(kEditKbdStyle);
  if (!pEdit->Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, cell, this, IDC_REZEPT_CHANGE_VALUE)) {
    delete pEdit;
    return FALSE;
  }
  pEdit->SendMessage(WM_SETFONT, static_cast<WPARAM>(SendMessage(WM_GETFONT)), FALSE);
  pEdit->ShowWindow(SW_SHOW);
  pEdit->SetWindowText(FormatSetValue(*pVariable, pValue->GetSetValue()));
  pEdit->SetFocus();
  pEdit->SetSel(0, -1);
  return TRUE;
}

BOOL CRezeptListCtrl::UpdateItem(CRezeptSW* pValue) {
  if (pValue == nullptr) return FALSE;
  for (int nRow = GetItemCount() - 1; nRow >= 0; --nRow) {
    if (reinterpret_cast<CRezeptSW*>(GetItemData(nRow)) != pValue) continue;
    const CVariableRT* pVariable = pValue->GetVariable();
    if (pVariable == nullptr) continue;
    const int nColumn = ValueColumn();
    if (nColumn >= 0) SetItemText(nRow, nColumn, FormatSetValue(*pVariable, pValue->GetSetValue()));
    return TRUE;
  }
  return FALSE;
}

void CRezeptListCtrl::SelectNext() {
  const int nSelected = FirstSelected();
  const int nTarget = nSelected < 0 ? 0 : nSelected + 1;
  if (nTarget < GetItemCount()) SelectRow(nTarget);
  else SetFocus();
}

void CRezeptListCtrl::SelectPrevious() {
  const int nSelected = FirstSelected();
  SelectRow(nSelected < 1 ? 0 : nSelected - 1);
}

LRESULT CRezeptListCtrl::OnScroll(WPARAM, LPARAM) {
  SetFocus();
  return Default();
}

// ---- CRezeptSWEdit ----

BEGIN_MESSAGE_MAP(CRezeptSWEdit, CEditKbd)
  ON_MESSAGE(WM_GETDLGCODE, OnGetDlgCode)
  ON_WM_KEYDOWN()
  ON_WM_KILLFOCUS()
  ON_MESSAGE(WM_REZEPT_EDIT_END, OnEndEdit)
END_MESSAGE_MAP()

CRezeptSWEdit::CRezeptSWEdit(CProjekt* pProjekt, CRezeptSW* pValue, CEdit* pMin, CEdit* pMax)
    : CEditKbd(pProjekt, 0), m_pValue(pValue), m_pMin(pMin), m_pMax(pMax) {}

CRezeptSWEdit::~CRezeptSWEdit() {
  for (CEdit* pBox : {m_pMin, m_pMax}) {
    if (pBox == nullptr) continue;
    if (pBox->m_hWnd != nullptr) pBox->DestroyWindow();
    delete pBox;
  }
}

LRESULT CRezeptSWEdit::OnGetDlgCode(WPARAM, LPARAM) { return Default() | DLGC_WANTALLKEYS; }

void CRezeptSWEdit::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_RETURN || nChar == VK_ESCAPE) {
    m_bCancelled = nChar == VK_ESCAPE;
    if (CWnd* pParent = GetParent()) pParent->SetFocus();
    return;
  }
  CEditKbd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CRezeptSWEdit::RefuseValue() {
  MessageBeep(MB_OK);
  QV_MessageBox(GetProjekt(), IDS_RECIPE_OUT_OF_RANGE, MB_OK);
}

void CRezeptSWEdit::Commit(const CString& input) {
  if (m_pValue == nullptr) return;
  CString text = input;
  text.Trim();
  if (text.IsEmpty()) return RefuseValue();
  CVariableRT* pVariable = m_pValue->GetVariable();
  if (pVariable == nullptr) return;
  // Only a whole number counts: a text that is no number, or one with characters left over, is
  // refused like a number outside the range.
  TCHAR* pEnd = nullptr;
  const double dTyped = QV_strtod(text.GetString(), &pEnd);
  if (pEnd == text.GetString() || (pEnd != nullptr && *pEnd != 0)) return RefuseValue();
  const double dValue = pVariable->FromSecondaryUnit(dTyped);
  if (dValue < pVariable->GetRangeMin() || dValue > pVariable->GetRangeMax()) return RefuseValue();
  const double dRaw = pVariable->ValueToRaw(dValue);
  if (dRaw == m_pValue->GetRawValue()) return;
  const double dOld = m_pValue->GetSetValue();
  m_pValue->SetRawValue(dRaw);
  CRezeptur* pRezeptur = m_pValue->GetRezeptur();
  if (CRezepturVerw* pVerw = pRezeptur != nullptr ? pRezeptur->GetVerw() : nullptr) {
    pVerw->OnValueChanged(m_pValue, dOld);
    pVerw->CDateiCompile::SetModified(1);
  }
}

void CRezeptSWEdit::OnKillFocus(CWnd* pNewWnd) {
  CEditKbd::OnKillFocus();
  CEdit::OnKillFocus(pNewWnd);
  if (!m_bCancelled) {
    CString text;
    GetWindowText(text);
    Commit(text);
  }
  if (auto* pList = dynamic_cast<CRezeptListCtrl*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))))
    if (pList->m_hWnd != nullptr) pList->UpdateItem(m_pValue);
  // The window goes once the message that moved the focus is done; the object with it.
  ShowWindow(SW_HIDE);
  PostMessage(WM_REZEPT_EDIT_END);
}

LRESULT CRezeptSWEdit::OnEndEdit(WPARAM, LPARAM) {
  DestroyWindow();
  return 0;
}

void CRezeptSWEdit::PostNcDestroy() { delete this; }
