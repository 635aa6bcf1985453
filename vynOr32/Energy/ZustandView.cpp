// The state-list screen's window, its first fill, the subscription of its variables, the
// configuration and the commands of its elements; the rows are built in ZustandRefresh.cpp.
#include "vynor/Energy/ZustandView.h"

#include <algorithm>

#include "platform/ui.h"
#include "qvtools/QV_String.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Energy/ZustStatusDlg.h"
#include "vynor/Energy/ZustandTexts.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Treiber/CliVerbindung.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VarPar.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktBild.h"

namespace {

constexpr UINT kOperable = 2;
// Messages are let through after this many variables.
constexpr int kBatch = 20;
constexpr DWORD kWaitBase = 30000;
constexpr DWORD kWaitPerVariable = 100;
constexpr DWORD kListExStyle = LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP;
constexpr WORD kKeyControl = VK_CONTROL;
constexpr WORD kKeyA = 'A';

}  // namespace

CBildView* ZustandViewCreate(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  auto* pView = new CZustandView(pProjekt);
  return ShowCreatedView(pView, pView->Create(pFrame, header, pFunction));
}

CZustandView::CZustandView(CProjekt* pProjekt) : CBildView(pProjekt), m_pPara(std::make_unique<CZustPara>(pProjekt)) {
  m_columnIndex.fill(-1);
  s_wSortDirection = ZUST_SORT_ASCENDING;
}

CZustandView::~CZustandView() {
  RemoveRows();
  m_pPara.reset();
  ClearValues();
  if (m_pConnection != nullptr) m_pConnection->UnAdvise(nullptr, TRUE);
  m_pConnection.reset();
}

BOOL CZustandView::Create(CWnd* pFrame, const TemplateRecord& header, CFktBase* pFunction) {
  if (!CreateBild(pFrame, header, pFunction)) return FALSE;
  AttachList();
  return TRUE;
}

void CZustandView::AttachList() {
  HWND hList = ::GetDlgItem(GetSafeHwnd(), ZUST_ID_LIST);
  if (hList == nullptr) return;
  m_pList = std::make_unique<CListCtrl>();
  if (!m_pList->SubclassWindow(hList)) {
    m_pList.reset();
    return;
  }
  m_pList->SetExtendedStyle(m_pList->GetExtendedStyle() | kListExStyle);
  if (CHeaderCtrl* pHeader = m_pList->GetHeaderCtrl()) m_sortHeader.SubclassWindow(pHeader->GetSafeHwnd());
}

BOOL CZustandView::GetBildFkt(CFktBase* pFunction) {
  CBildView::GetBildFkt(pFunction);
  auto* pSwitch = dynamic_cast<CFktBild*>(pFunction);
  if (pSwitch != nullptr && pSwitch->CreateFilter(GetProjekt(), RUNTIME_CLASS(CZustPara)) && m_pPara != nullptr)
    pSwitch->GetFilter()->Assign(m_pPara.get());
  return TRUE;
}

// ---- the filter and the first fill ----

LRESULT CZustandView::OnSetFilter(WPARAM wParam, LPARAM lParam) {
  if (wParam == 1) return OnFillRequest();
  const auto* pGiven = dynamic_cast<const CZustPara*>(reinterpret_cast<CObject*>(lParam));
  if (pGiven == nullptr) {
    m_pPara = std::make_unique<CZustPara>(GetProjekt());
    return 0;
  }
  m_pPara = std::make_unique<CZustPara>(*pGiven);
  if (!PostMessage(WM_BILD_SET_FILTER, 1, 0)) SendMessage(WM_BILD_SET_FILTER, 1, 0);
  return 1;
}

LRESULT CZustandView::OnFillRequest() {
  if (m_pList == nullptr || GetProjekt() == nullptr) return 1;
  CBildViewBusyGuard busy(*this);
  if (!m_bFirstFill) {
    Refresh();
    return 1;
  }
  m_bFirstFill = FALSE;
  LockButtons({ZUST_ID_CONFIGURE, ZUST_ID_NO_ACTION_1, ZUST_ID_NO_ACTION_2, ZUST_ID_REFRESH});
  if (CBildDoc* pDoc = GetDoc()) pDoc->SetElementText(ZUST_ID_COUNT, CString());
  m_nValuesReceived = 0;
  if (!CollectVariables()) return 0;
  SetState(ZUST_ID_REFRESH, TRUE);
  if (!AdviseAndWait() || IsGoing()) return 0;
  for (UINT nId : {ZUST_ID_CONFIGURE, ZUST_ID_NO_ACTION_1, ZUST_ID_NO_ACTION_2}) SetState(nId, TRUE);
  if (m_pPara->m_nConfigureAtOpen == 0)
    Refresh();
  else
    Configure(TRUE);
  return 1;
}

BOOL CZustandView::CollectVariables() {
  CVarVerw* pVerw = GetProjekt()->GetVarVerw();
  if (pVerw == nullptr) return TRUE;
  int nCount = 0;
  POSITION pos = nullptr;
  for (CVariableRT* pVariable = pVerw->GetFirstVariableRT(pos); pVariable != nullptr;
       pVariable = pVerw->GetNextVariableRT(pos)) {
    if (++nCount % kBatch == 0 && (!c_qvtoolsMultitasking(0, 0) || IsGoing())) return FALSE;
    if (!pVariable->GetFlag(VARPAR_IS_KDA_ACTIV)) AddVariable(*pVariable);
  }
  return TRUE;
}

void CZustandView::CreateConnection() {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  const auto dwContext = reinterpret_cast<DWORD_PTR>(this);
  const BOOL bDataServer = pProjekt != nullptr && pProjekt->IsRedundantDataServer();
  const BOOL bClient = pProjekt != nullptr && pProjekt->IsNetClientSide();
  // A client reads at its server, unless it is the standby of a redundant data server; the
  // active data server also reads at its partner.
  const BOOL bLocalChoice = !bClient || (bDataServer && pProjekt->IsStandbyServer());
  if (!bLocalChoice)
    m_pConnection = std::make_unique<CCliVerbindung>(pProjekt, dwContext, &OnValueCallback, nullptr);
  else if (bDataServer && !pProjekt->IsDataServerStandby())
    m_pConnection = std::make_unique<CDsVerbindung>(pProjekt, dwContext, &OnValueCallback, nullptr);
  else
    m_pConnection = std::make_unique<CVerbindung>(pProjekt, dwContext, &OnValueCallback, nullptr);
}

BOOL CZustandView::AddVariable(CVariableRT& variable) {
  if (m_pConnection == nullptr) {
    ClearValues();
    CreateConnection();
  }
  const CZustPara& para = *m_pPara;
  if (para.m_nNameCriterion != 0 && !TextMatches(para.m_strNamePattern, variable.GetName())) return 0;
  if (para.m_nIdentCriterion != 0 && !TextMatches(para.m_strIdentPattern, variable.GetTagname())) return 0;
  if (para.m_nDriverCriterion != 0 && variable.GetTrbId() != para.m_dwDriverId) return 0;
  if (m_valueIndex.count(&variable) != 0) return 1;
  m_pConnection->AddVariable(&variable);
  auto pValue = std::make_unique<W>();
  pValue->SetDataType(0);
  m_valueIndex[&variable] = pValue.get();
  m_values.emplace_back(&variable, std::move(pValue));
  return 1;
}

void CZustandView::OnValueCallback(DWORD_PTR dwContext, CVariableRT* pVariable) {
  reinterpret_cast<CZustandView*>(dwContext)->OnValue(pVariable);
}

void CZustandView::OnValue(CVariableRT* pVariable) {
  auto it = m_valueIndex.find(pVariable);
  if (pVariable == nullptr || it == m_valueIndex.end()) return;
  if (it->second->GetDataType() == 0) ++m_nValuesReceived;
  *it->second = *pVariable->GetWert();
}

BOOL CZustandView::AdviseAndWait() {
  if (m_pConnection == nullptr) return FALSE;
  if (!m_pConnection->Advise(nullptr, TRUE)) {
    m_pConnection.reset();
    return FALSE;
  }
  const DWORD dwStart = GetTickCount();
  const DWORD dwLimit = kWaitBase + kWaitPerVariable * static_cast<DWORD>(m_values.size());
  while (static_cast<std::size_t>(m_nValuesReceived) < m_values.size() && GetTickCount() - dwStart < dwLimit) {
    Sleep(1);
    if (!c_qvtoolsMultitasking(0, 0) || IsGoing()) break;
  }
  return TRUE;
}

const W* CZustandView::FindValue(const CVariableRT* pVariable) const {
  auto it = m_valueIndex.find(pVariable);
  return it != m_valueIndex.end() ? it->second : nullptr;
}

void CZustandView::ClearValues() {
  m_valueIndex.clear();
  m_values.clear();
}

// ---- the configuration ----

BOOL CZustandView::RunConfiguration(CFktBild& function) {
  CvynOrSheet sheet(GetProjekt(), IDS_ZUST_CONFIGURATION, this);
  return function.GetFilter()->Input(&sheet, &function);
}

void CZustandView::Configure(BOOL bFirstFill) {
  if (m_pPara == nullptr) return;
  CBildViewBusyGuard busy(*this);
  CFktBild function(GetProjekt());
  if (!function.CreateFilter(GetProjekt(), m_pPara->GetRuntimeClass())) return;
  function.GetFilter()->Assign(m_pPara.get());
  const BOOL bOk = RunConfiguration(function);
  if (IsGoing() || !c_qvtoolsMultitasking(0, 0)) return;
  if (!bOk && !bFirstFill) return;
  m_pPara->Assign(function.GetFilter());
  LockButtons({ZUST_ID_CONFIGURE, ZUST_ID_NO_ACTION_1, ZUST_ID_NO_ACTION_2, ZUST_ID_REFRESH});
  RemoveRows();
  ClearValues();
  if (m_pConnection != nullptr) m_pConnection->UnAdvise(nullptr, TRUE);
  m_nValuesReceived = 0;
  CollectVariables();
  if (IsGoing()) return;
  SetState(ZUST_ID_REFRESH, TRUE);
  if (AdviseAndWait()) {
    m_bRebuildColumns = TRUE;
    SendMessage(WM_BILD_SET_FILTER, 1, 0);
  }
}

// ---- the status dialog ----

BOOL CZustandView::RunStatusDialog() {
  CZustStatusDlg dialog(GetProjekt(), *m_pList, *m_pPara);
  return dialog.DoModal() == IDOK;
}

void CZustandView::OnRightClick() {
  if (m_pList == nullptr || m_pList->GetSelectedCount() == 0) return;
  CBildViewBusyGuard busy(*this);
  if (!RunStatusDialog() || IsGoing()) return;
  const int nColumn = m_columnIndex[ZUST_COL_STATUS_BITS];
  if (nColumn < 0) return;
  for (int nRow = m_pList->GetNextItem(-1, LVNI_SELECTED); nRow >= 0; nRow = m_pList->GetNextItem(nRow, LVNI_SELECTED))
    if (const auto* pItem = reinterpret_cast<const CZustItem*>(m_pList->GetItemData(nRow)))
      m_pList->SetItemText(nRow, nColumn, StatusBitsText(pItem->ullStatus, FALSE));
}

// ---- commands, keys and navigation ----

void CZustandView::SetState(UINT nId, BOOL bOn) {
  if (CBildDoc* pDoc = GetDoc()) pDoc->SetElementState(nId, kOperable, bOn);
}

void CZustandView::LockButtons(std::initializer_list<UINT> ids) {
  for (UINT nId : ids) SetState(nId, FALSE);
}

BOOL CZustandView::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nId = LOWORD(wParam);
  switch (nId) {
    case ZUST_ID_CONFIGURE:
      Configure(FALSE);
      return TRUE;
    case ZUST_ID_REFRESH:
      Refresh();
      return TRUE;
    case ZUST_ID_CLOSE:
      CloseFrame();
      return TRUE;
    case ZUST_ID_NO_ACTION_1:
    case ZUST_ID_NO_ACTION_2:
      return TRUE;
    case ZUST_ID_ROW_UP:
    case ZUST_ID_ROW_DOWN:
    case ZUST_ID_PAGE_UP:
    case ZUST_ID_PAGE_DOWN:
      Navigate(nId);
      return TRUE;
    case ZUST_ID_COLUMN_RIGHT:
    case ZUST_ID_COLUMN_LEFT:
    case ZUST_ID_PAGE_RIGHT:
    case ZUST_ID_PAGE_LEFT: {
      const UINT codes[] = {SB_LINERIGHT, SB_LINELEFT, SB_PAGERIGHT, SB_PAGELEFT};
      if (m_pList != nullptr) m_pList->SendMessage(WM_HSCROLL, codes[nId - ZUST_ID_COLUMN_RIGHT], 0);
      return TRUE;
    }
    default:
      return CBildView::OnCommand(wParam, lParam);
  }
}

void CZustandView::Navigate(UINT nId) {
  if (m_pList == nullptr || m_pList->GetItemCount() == 0 || m_pList->GetSelectedCount() != 1) return;
  const int nRow = m_pList->GetNextItem(-1, LVNI_SELECTED);
  const int nPage = m_pList->GetCountPerPage() - 1;
  const int steps[] = {-1, 1, -nPage, nPage};
  const int nNew = std::clamp(nRow + steps[nId - ZUST_ID_ROW_UP], 0, m_pList->GetItemCount() - 1);
  if (nNew == nRow) return;
  m_pList->SetItemState(nRow, 0, LVIS_SELECTED | LVIS_FOCUSED);
  m_pList->SetItemState(nNew, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_pList->EnsureVisible(nNew, FALSE);
}

void CZustandView::OnListKeyDown(WORD wKey) {
  if (m_pList != nullptr && m_wLastKey == kKeyControl && wKey == kKeyA)
    for (int nRow = 0; nRow < m_pList->GetItemCount(); ++nRow) m_pList->SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
  m_wLastKey = wKey;
}

BOOL CZustandView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
  if (pHeader == nullptr || m_pList == nullptr || pHeader->hwndFrom != m_pList->GetSafeHwnd())
    return CBildView::OnNotify(wParam, lParam, pResult);
  switch (pHeader->code) {
    case NM_RCLICK:
      OnRightClick();
      break;
    case LVN_KEYDOWN:
      OnListKeyDown(reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey);
      break;
    case LVN_COLUMNCLICK:
      OnColumnClick(reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
      break;
    default:
      return CBildView::OnNotify(wParam, lParam, pResult);
  }
  *pResult = 0;
  return TRUE;
}

LRESULT CZustandView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // An address from another program means nothing here.
  if (message == WM_BILD_SET_FILTER) return vyn::IsMessageFromOtherProgram() ? 0 : OnSetFilter(wParam, lParam);
  if (message == WM_BILD_LANGUAGE && m_pList != nullptr) Refresh();
  return CBildView::WindowProc(message, wParam, lParam);
}
