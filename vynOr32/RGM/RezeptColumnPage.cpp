/*
 * Edits the column order, titles, widths and row-number switch of a CRezeptFilter. The order
 * strings and the switch are copied into the page and written back by OnOK, while titles and
 * widths are handed to the entries as pointers into the filter, which must therefore outlive the
 * page.
 */
#include "vynor/RGM/RezeptColumnPage.h"

#include "vynor/Projekt/Projekt.h"
#include "vynor/RGM/RGM_TableTexts.h"
#include "vynor/RGM/RezeptFilter.h"

namespace {

// The list view's columns that the page changes: the width, and the style it does without.
constexpr int kWidthColumn = 2;
constexpr int kStyleColumn = 3;

}  // namespace

CRezeptColumnPage::CRezeptColumnPage(CProjekt* pProjekt, CRezeptFilter* pFilter)
    : CColumnPage(pProjekt, IDD_RGM_COLUMN_PAGE), m_pFilter(pFilter) {
  m_strListCode = pFilter->m_strColOrder;
  m_strFullOrder = pFilter->m_strColOrderAll;
  m_nShowRowNr = pFilter->m_byShowRowNr != 0 ? 1 : 0;
  for (int i = 0; i < CRezeptFilter::kColumnCount; ++i)
    AddEntry(CRezeptFilter::ColumnTitleId(i), &pFilter->m_strColText[i], &pFilter->m_nColWidth[i],
             CRezeptFilter::ColumnCode(i));
}

void CRezeptColumnPage::DoDataExchange(CDataExchange* pDX) {
  CColumnPage::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_RGM_SHOW_ROW_NUMBERS, m_nShowRowNr);
}

BOOL CRezeptColumnPage::OnInitDialog() {
  CColumnPage::OnInitDialog();
  CColumnListCtrl& list = GetColumnList();
  // Deleting column 3 leaves the index of the width column, 2, as it is.
  list.DeleteColumn(kStyleColumn);
  CString title;
  title.LoadString(IDS_RGM_COLUMN_WIDTH_PIXEL);
  if (CProjekt* pProjekt = m_projekt.GetProjekt()) title = pProjekt->Translate(title);
  LVCOLUMN column{};
  column.mask = LVCF_TEXT;
  column.pszText = title.GetBuffer();
  list.SetColumn(kWidthColumn, &column);
  // Ends the direct buffer access that LVCOLUMN's writable text pointer required.
  title.ReleaseBuffer();
  return TRUE;
}

void CRezeptColumnPage::OnOK() {
  CColumnPage::OnOK();
  m_pFilter->m_strColOrder = m_strListCode;
  m_pFilter->m_strColOrderAll = m_strFullOrder;
  // Any check state other than 1 is stored as 0.
  m_pFilter->m_byShowRowNr = m_nShowRowNr == 1 ? 1 : 0;
}
