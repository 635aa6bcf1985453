#include "vynor/Rezeptur/RezeptView.h"

#include "qvtools/QV_Serialize.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Rezeptur/RezeptListCtrl.h"
#include "vynor/Rezeptur/Rezeptur.h"
#include "vynor/Rezeptur/RezepturTexts.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CRezeptView, QV_CModuleView, 0)

namespace {

constexpr char16_t kModuleName[] = u"Rezepte";
constexpr WORD kRecordVersion = 0;
constexpr SHORT kCentred = 2;
constexpr UINT kIdentificationTitle = 2226;

int FormatOf(SHORT nAlignment) {
  switch (nAlignment) {
    case 1: return LVCFMT_LEFT;
    case 2: return LVCFMT_CENTER;
    case 3: return LVCFMT_RIGHT;
    default: return nAlignment;
  }
}

}  // namespace

CRezeptView::CRezeptView(CProjekt* pProjekt) : QV_CModuleView(pProjekt) { SetName(kModuleName); }

CRezeptView::CRezeptView(const CRezeptView& other) : QV_CModuleView() {
  SetName(kModuleName);
  CopyFrom(other);
}

void CRezeptView::Serialize(CArchive& ar) {
  WORD wVersion = kRecordVersion;
  if (ar.IsStoring()) {
    ar << wVersion;
  } else {
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) SetProjekt(pContext->GetProjekt());
    ar >> wVersion;
  }
  SerializeView(ar);
}

int CRezeptView::CreateDefaultColumns() {
  if (!GetColumns().IsEmpty()) return FALSE;
  const struct {
    UINT nTitle;
    SHORT nWidth;
  } columns[] = {{IDS_RECIPE_COLUMN_VARIABLE, 190}, {kIdentificationTitle, 190}, {IDS_RECIPE_COLUMN_VALUE, 70},
                 {IDS_RECIPE_COLUMN_UNIT, 50}};
  // The titles as the library has them: "@Identification" is translated when it is shown.
  for (const auto& column : columns) {
    CString title;
    title.LoadString(column.nTitle);
    AddColumn(title, kCentred, column.nWidth, 0, SHORT{1});
  }
  return TRUE;
}

BOOL CRezeptView::DeleteColumns() {
  CHeaderCtrl* pHeader = m_pList != nullptr && m_pList->m_hWnd != nullptr ? m_pList->GetHeaderCtrl() : nullptr;
  if (pHeader == nullptr) return FALSE;
  for (int n = pHeader->GetItemCount(); n > 0; --n) m_pList->DeleteColumn(0);
  return TRUE;
}

BOOL CRezeptView::InsertColumns() {
  if (m_pList == nullptr) return FALSE;
  DeleteColumns();
  int nIndex = 0;
  for (POSITION pos = GetColumns().GetHeadPosition(); pos != nullptr;) {
    const QV_CViewColumn* pColumn = GetColumns().GetNext(pos);
    if (!pColumn->IsVisible()) continue;
    CString title;
    m_pList->InsertColumn(nIndex++, pColumn->GetColumnText(title), FormatOf(pColumn->GetAlignment()),
                          pColumn->GetWidth());
  }
  return TRUE;
}

BOOL CRezeptView::StoreColumnWidths() {
  CHeaderCtrl* pHeader = m_pList != nullptr && m_pList->m_hWnd != nullptr ? m_pList->GetHeaderCtrl() : nullptr;
  if (pHeader == nullptr) return FALSE;
  for (int nIndex = 0; nIndex < pHeader->GetItemCount(); ++nIndex) {
    char16_t szText[256] = {};
    LVCOLUMN column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = szText;
    column.cchTextMax = 255;
    if (!m_pList->GetColumn(nIndex, &column)) continue;
    QV_CViewColumn* pColumn = nullptr;
    if (FindColumnByText(szText, pColumn) && pColumn->IsVisible() && column.cx != 0)
      pColumn->SetWidth(static_cast<SHORT>(column.cx));
  }
  return TRUE;
}

BOOL CRezeptView::IsColumnShown(SHORT nId) {
  QV_CViewColumn* pColumn = nullptr;
  return FindColumnById(nId, pColumn) && pColumn->IsVisible();
}

BOOL CRezeptView::SetRecipe(CRezeptur* pRezeptur) {
  if (pRezeptur == nullptr) return FALSE;
  m_pRezeptur = pRezeptur;
  return TRUE;
}

BOOL CRezeptView::AttachList(CRezeptListCtrl* pList) {
  if (m_pList != nullptr) return FALSE;
  m_pList = pList;
  return TRUE;
}

BOOL CRezeptView::Fill() {
  if (m_pList == nullptr || m_pRezeptur == nullptr) return FALSE;
  m_pList->DeleteAllItems();
  CProjekt* pProjekt = GetProjekt();
  int nRow = 0;
  for (POSITION pos = m_pRezeptur->GetFirstValuePosition(); pos != nullptr;) {
    CRezeptSW* pValue = m_pRezeptur->GetNextValue(pos);
    const CVariableRT* pVariable = pValue->GetVariable();
    if (pVariable == nullptr) continue;
    m_pList->InsertItem(nRow, u"");
    const CString texts[] = {TranslateRecipeText(pProjekt, pValue->GetVariableText()),
                             TranslateRecipeText(pProjekt, pVariable->GetTagname()),
                             CRezeptListCtrl::FormatSetValue(*pVariable, pValue->GetSetValue()),
                             TranslateRecipeText(pProjekt, pVariable->GetUnitText())};
    int nColumn = 0;
    for (SHORT nId = REZEPT_COLUMN_VARIABLE; nId <= REZEPT_COLUMN_UNIT; ++nId)
      if (IsColumnShown(nId)) m_pList->SetItemText(nRow, nColumn++, texts[nId]);
    m_pList->SetItemData(nRow, reinterpret_cast<DWORD_PTR>(pValue));
    ++nRow;
  }
  m_pList->SelectPrevious();
  return TRUE;
}
