// The state list's rows: the columns, the criteria of the refresh, the texts of a row and the
// sorting.
#include <algorithm>

#include "platform/ui.h"
#include "qvtools/QV_String.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_ValueText.h"
#include "vynor/Energy/ZustandTexts.h"
#include "vynor/Energy/ZustandView.h"
#include "vynor/Listen/Bit64.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr UINT kOperable = 2;
constexpr int kBatch = 20;
// The list's width that the columns do not share.
constexpr int kWidthReserve = 12;
// The status column shows the short texts, at most this long.
constexpr int kShortBitText = 16;
constexpr UINT kHeaderTexts[ZUST_COL_COUNT] = {IDS_ZUST_COLUMN_TTA,    IDS_ZUST_COLUMN_IDENT,       IDS_ZUST_COLUMN_VALUE,
                                                IDS_ZUST_COLUMN_UNIT,   IDS_ZUST_COLUMN_STATUS,      IDS_ZUST_COLUMN_LIMIT_TEXT,
                                                IDS_ZUST_COLUMN_TIME};

// The state of the variable's reaction matrix that its current state key selects; null when
// it has none.
const CZustand* LimitState(const CVariableRT& variable) {
  const CVarMatrixState* pBinding = variable.GetMatrixState();
  const CMatrix* pMatrix = pBinding != nullptr ? pBinding->GetMatrix() : nullptr;
  return pMatrix != nullptr ? pMatrix->SelectState(static_cast<DWORD>(pBinding->GetCurrentState())) : nullptr;
}

// An alarm-group or alarm-class criterion: the listed indexes, or with none any index but 0.
bool InList(const std::vector<WORD>& list, WORD wIndex) {
  const std::size_t nCount = list.empty() ? 0 : std::min<std::size_t>(list[0], list.size() - 1);
  if (nCount == 0) return wIndex != 0;
  return std::find(list.begin() + 1, list.begin() + 1 + static_cast<long>(nCount), wIndex) !=
         list.begin() + 1 + static_cast<long>(nCount);
}

}  // namespace

CString CZustandView::StatusBitsText(ULONGLONG ullStatus, BOOL bTranslate) const {
  CString text;
  CProjekt* pProjekt = GetProjekt();
  if (pProjekt == nullptr) return text;
  for (UINT nBit = 0; nBit < 64; ++nBit) {
    if (!TestBit64(ullStatus, nBit)) continue;
    TCHAR szText[kShortBitText] = {};
    if (pProjekt->GetStatusBitText(szText, kShortBitText, static_cast<int>(nBit), FALSE) <= 0) continue;
    text += bTranslate ? pProjekt->Translate(szText) : CString(szText);
    text += u" ";
  }
  return text;
}

std::array<CString, ZUST_COL_COUNT> CZustandView::RowTexts(CVariableRT& variable, const W& value) const {
  std::array<CString, ZUST_COL_COUNT> texts;
  CProjekt* pProjekt = GetProjekt();
  texts[ZUST_COL_TTA] = pProjekt->Translate(variable.GetName());
  texts[ZUST_COL_IDENT] = pProjekt->Translate(variable.GetTagname());
  if (value.GetDataType() == 0) {
    for (int nKind : {ZUST_COL_VALUE, ZUST_COL_UNIT, ZUST_COL_STATUS_BITS, ZUST_COL_LIMIT_TEXT}) texts[nKind] = u"?";
    return texts;
  }
  double dValue = 0.0;
  variable.GetScaledValue(dValue, 0);
  TCHAR szValue[64] = {};
  FunktionFlotostr(dValue, szValue, variable.GetDecimals());
  texts[ZUST_COL_VALUE] = szValue;
  texts[ZUST_COL_UNIT] = pProjekt->Translate(variable.GetUnitText());
  texts[ZUST_COL_STATUS_BITS] = StatusBitsText(value.GetStatus(), TRUE);
  if (const CZustand* pState = LimitState(variable)) texts[ZUST_COL_LIMIT_TEXT] = pProjekt->Translate(pState->GetText());
  return texts;
}

void CZustandView::AddRow(CVariableRT& variable, const W& value) {
  if (m_pList == nullptr || m_nColumnCount == 0) return;
  const std::array<CString, ZUST_COL_COUNT> texts = RowTexts(variable, value);
  std::array<CString, ZUST_COL_COUNT> byColumn;
  for (int nKind = 0; nKind < ZUST_COL_COUNT; ++nKind) {
    const int nColumn = m_columnIndex[static_cast<std::size_t>(nKind)];
    if (nColumn >= 0 && nColumn < m_nColumnCount) byColumn[static_cast<std::size_t>(nColumn)] = texts[nKind];
  }
  const int nRow = m_pList->InsertItem(0, byColumn[0]);
  if (nRow < 0) return;
  for (int nColumn = 1; nColumn < m_nColumnCount; ++nColumn) m_pList->SetItemText(nRow, nColumn, byColumn[nColumn]);
  auto pItem = std::make_unique<CZustItem>();
  pItem->dwVariableId = variable.GetId();
  pItem->ullStatus = value.GetStatus();
  if (m_nSortColumn >= 0 && m_nSortColumn < m_nColumnCount) pItem->strSortText = byColumn[m_nSortColumn];
  m_pList->SetItemData(nRow, reinterpret_cast<DWORD_PTR>(pItem.get()));
  m_rows[pItem->dwVariableId] = pItem.get();
  m_items.push_back(std::move(pItem));
}

CZustItem* CZustandView::FindRow(DWORD dwVariableId) const {
  auto it = m_rows.find(dwVariableId);
  return it != m_rows.end() ? it->second : nullptr;
}

void CZustandView::RemoveRows() {
  if (m_pList != nullptr && m_pList->GetSafeHwnd() != nullptr) m_pList->DeleteAllItems();
  m_rows.clear();
  m_items.clear();
}

void CZustandView::RebuildColumns() {
  while (m_pList->DeleteColumn(0)) {
  }
  m_bRebuildColumns = FALSE;
  m_nColumnCount = 0;
  m_columnIndex.fill(-1);
  CRect client;
  m_pList->GetClientRect(&client);
  const int nWidth = client.Width() - kWidthReserve;
  int nTotal = 0;
  for (int nKind = 0; nKind < ZUST_COL_COUNT; ++nKind)
    nTotal += (m_pPara->m_shown[nKind] != 0 ? 1 : 0) * m_pPara->m_weight[nKind];
  CProjekt* pProjekt = GetProjekt();
  for (WORD wId : m_pPara->m_columnOrder) {
    const int nKind = ZustColumnOfId(wId);
    if (nKind < 0) continue;
    CString header;
    header.LoadString(kHeaderTexts[nKind]);
    header = pProjekt->Translate(u"@" + header);
    if (header.GetLength() > 0 && header[0] == u'@') header = header.Mid(1);
    const int nColumnWidth = nTotal != 0 ? nWidth * m_pPara->m_weight[nKind] / nTotal : 0;
    m_pList->InsertColumn(m_nColumnCount, header, LVCFMT_LEFT, nColumnWidth);
    m_columnIndex[static_cast<std::size_t>(nKind)] = m_nColumnCount++;
  }
}

BOOL CZustandView::TextMatches(const CString& strPattern, const CString& strText) const {
  if (m_pPara->m_nCaseSensitive != 0) return c_funktionCompString(strPattern, strText);
  CString pattern = strPattern, text = strText;
  pattern.MakeUpper();
  text.MakeUpper();
  return c_funktionCompString(pattern, text);
}

BOOL CZustandView::PassesAll(CVariableRT& variable, const W& value) const {
  const CZustPara& p = *m_pPara;
  const CZustand* pState = LimitState(variable);
  const BOOL bHasValue = variable.HasValue();
  if (p.m_nNameCriterion != 0 && !TextMatches(p.m_strNamePattern, variable.GetName())) return FALSE;
  if (p.m_nIdentCriterion != 0 && !TextMatches(p.m_strIdentPattern, variable.GetTagname())) return FALSE;
  if (p.m_nDriverCriterion != 0 && variable.GetTrbId() != p.m_dwDriverId) return FALSE;
  if (p.m_nAlarmGroupCriterion != 0 &&
      (!bHasValue || !InList(p.m_alarmGroups, pState != nullptr ? pState->GetAlarmGroup() : 0)))
    return FALSE;
  if (p.m_nAlarmClassCriterion != 0 &&
      (!bHasValue || !InList(p.m_alarmClasses, pState != nullptr ? pState->GetClassIndex() : 0)))
    return FALSE;
  if (p.m_nLimitTextCriterion != 0 &&
      (!bHasValue || !TextMatches(p.m_strLimitTextPattern, pState != nullptr ? pState->GetText() : CString())))
    return FALSE;
  if (p.m_nValueCriterion != 0) {
    double dValue = 0.0;
    variable.GetScaledValue(dValue, 0);
    if (dValue != p.m_dValue) return FALSE;
  }
  const ULONGLONG ullStatus = value.GetStatus();
  if (p.m_nStatusCriterion != 0 && p.m_ullStatusMask != 0 &&
      (ullStatus & p.m_ullStatusMask) != (p.m_ullStatusPattern & p.m_ullStatusMask))
    return FALSE;
  if (p.m_nExclStatusCriterion != 0 && p.m_ullExclMask != 0 &&
      (ullStatus & p.m_ullExclMask) == (p.m_ullExclPattern & p.m_ullExclMask))
    return FALSE;
  if (p.m_nTimeCriterion != 0) {
    if (value.GetTimeSek() == 0) return FALSE;
    const LONGLONG llAge = CTime::GetCurrentTime().GetTime() - static_cast<LONGLONG>(value.GetTimeSek());
    if (llAge >= 0 && static_cast<DWORD>(llAge) > static_cast<DWORD>(p.m_nMaxAge)) return FALSE;
  }
  return TRUE;
}

void CZustandView::Refresh() {
  if (m_pList == nullptr) return;
  CBildViewBusyGuard busy(*this);
  LockButtons({ZUST_ID_COUNT, ZUST_ID_CONFIGURE, ZUST_ID_NO_ACTION_1, ZUST_ID_NO_ACTION_2});
  RemoveRows();
  if (m_bRebuildColumns) RebuildColumns();
  // Limited before the rows take their sort texts from it, so that they sort by what they show.
  m_nSortColumn = std::max(0, std::min(m_nSortColumn, m_nColumnCount - 1));
  int nCount = 0;
  if (m_pPara->m_nExceptionalMode != 0) {
    const CString folder = GetProjekt() != nullptr ? CString(GetProjekt()->GetPath()) : CString();
    if (ZustReferenceStaysInFolder(m_pPara->m_strReferenceFile))
      ReadReferenceFile(folder + m_pPara->m_strReferenceFile);
    else
      ZustLogRefusedReference(m_pPara->m_strReferenceFile);
    // The rows stand in file order, unsorted; the count shows how many the file listed.
    nCount = m_pList->GetItemCount();
  } else {
    int nTested = 0;
    for (const auto& [pVariable, pValue] : m_values) {
      if (++nTested % kBatch == 0 && (!c_qvtoolsMultitasking(0, 0) || IsGoing())) return;
      if (!PassesAll(*pVariable, *pValue)) continue;
      AddRow(*pVariable, *pValue);
      ++nCount;
    }
    if (m_pList->GetItemCount() > 0) {
      SortRows();
      m_pList->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      m_pList->EnsureVisible(0, FALSE);
    }
  }
  for (UINT nId : {ZUST_ID_CONFIGURE, ZUST_ID_NO_ACTION_1, ZUST_ID_NO_ACTION_2}) SetState(nId, TRUE);
  if (CBildDoc* pDoc = GetDoc()) {
    CString text;
    text.Format(u"%d", nCount);
    pDoc->SetElementText(ZUST_ID_COUNT, text);
  }
  SetState(ZUST_ID_COUNT, TRUE);
}

int CALLBACK CZustandView::CompareRows(LPARAM lFirst, LPARAM lSecond, LPARAM) {
  const auto* pFirst = reinterpret_cast<const CZustItem*>(lFirst);
  const auto* pSecond = reinterpret_cast<const CZustItem*>(lSecond);
  if (pFirst == nullptr || pSecond == nullptr) return 0;
  const int nOrder = QV_CompareNoCase(pFirst->strSortText, pSecond->strSortText);
  return s_wSortDirection == ZUST_SORT_ASCENDING ? nOrder : -nOrder;
}

void CZustandView::SortRows() {
  m_pList->SortItems(&CompareRows, 0);
  if (m_sortHeader.GetSafeHwnd() != nullptr)
    m_sortHeader.SetSortBitmap(m_nSortColumn, s_wSortDirection == ZUST_SORT_ASCENDING);
}

void CZustandView::OnColumnClick(int nColumn) {
  if (m_pList == nullptr || nColumn < 0) return;
  if (nColumn != m_nSortColumn) {
    m_nSortColumn = nColumn;
    s_wSortDirection = ZUST_SORT_ASCENDING;
    for (int nRow = 0; nRow < m_pList->GetItemCount(); ++nRow)
      if (auto* pItem = reinterpret_cast<CZustItem*>(m_pList->GetItemData(nRow)))
        pItem->strSortText = m_pList->GetItemText(nRow, nColumn);
  } else {
    s_wSortDirection = s_wSortDirection == ZUST_SORT_ASCENDING ? ZUST_SORT_DESCENDING : ZUST_SORT_ASCENDING;
  }
  SortRows();
}
