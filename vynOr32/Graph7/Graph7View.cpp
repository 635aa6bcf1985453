// The step-chain screen: its elements, the filter it takes over, the value connection and the
// refresh of diagrams, list, texts and buttons.
#include "vynor/Graph7/Graph7View.h"

#include "platform/oleauto.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Graph7/DiagramEditWnd.h"
#include "vynor/Graph7/Graph7Chain.h"
#include "vynor/Graph7/Graph7Filter.h"
#include "vynor/Graph7/Graph7InstanceDB.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildDoc.h"
#include "vynor/Treiber/CliVerbindung.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// The three stages of WM_BILD_SET_FILTER, told apart by wParam. A filter arrives and is copied,
// then the view posts itself kConnect to set up the connection, and from then on each value
// notification is posted as kNewValue.
constexpr WPARAM kFilterArrived = 0;
constexpr WPARAM kConnect = 1;
constexpr WPARAM kNewValue = 2;
constexpr DWORD kDiagramStyle = WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL;
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL;
constexpr UINT kEnableMask = 2;
constexpr UINT kTextAddress = 8231;
constexpr UINT kTextSymbol = 8232;
// Differs from -1, which already stands for "no step selected".
constexpr LONG kNotListed = -2;

// The step whose operands a list last showed; shared by every step-chain screen.
LONG g_nLastListedStep = kNotListed;

}  // namespace

BEGIN_MESSAGE_MAP(CGraph7View, CBildView)
ON_MESSAGE(WM_BILD_SET_FILTER, OnFilterMessage)
ON_MESSAGE(WM_VERBINDUNG_NEW_VALUE, OnValueNotify)
ON_COMMAND(G7_ID_NEXT, OnNextStep)
ON_COMMAND(G7_ID_PREVIOUS, OnPrevStep)
ON_COMMAND(G7_ID_TOGGLE, OnToggleDisplay)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CGraph7View::CGraph7View(CProjekt* pProjekt) : CBildView(pProjekt) {}

CGraph7View::~CGraph7View() {
  m_pFilter.reset();
  // The windows are destroyed while their objects are still complete; from within the CWnd
  // destructor the overrides of CDiagramEditWnd would no longer be reached. A screen need not
  // contain both diagrams, hence the null check.
  for (CDiagramEditWnd* pWnd : {m_pDetail.get(), m_pOverview.get()})
    if (pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr) pWnd->DestroyWindow();
  m_pDetail.reset();
  m_pOverview.reset();
  m_pChain.reset();
  m_pList.reset();
}

CBildView* CGraph7View::Create(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  auto* pView = new CGraph7View(pProjekt);
  // The view may be destroyed while it is being created. The watch then reports it, and pView must
  // not be used any more.
  CDeleteBool deleted(&pView->m_deleteWatch, pView);
  const BOOL bCreated = pView->CreateBild(pFrame, header, pFunction);
  if (deleted) return nullptr;
  if (bCreated) {
    for (CWnd* pChild : {static_cast<CWnd*>(pView->m_pDetail.get()), static_cast<CWnd*>(pView->m_pOverview.get()),
                         static_cast<CWnd*>(pView->m_pList.get())}) {
      if (pChild == nullptr || pChild->GetSafeHwnd() == nullptr) continue;
      pChild->ShowWindow(SW_SHOW);
      pChild->UpdateWindow();
    }
  }
  return ShowCreatedView(pView, bCreated);
}

// On failure the window object is freed and the caller's member becomes null, which the display
// functions treat as a diagram that is not there.
std::unique_ptr<CDiagramEditWnd> CGraph7View::CreateDiagram(CEleObj* pElement, const CRect& rect) {
  auto pWnd = std::make_unique<CDiagramEditWnd>();
  if (!pWnd->Create(kDiagramStyle, rect, this, pElement->GetId(), nullptr)) return nullptr;
  return pWnd;
}

CWnd* CGraph7View::CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) {
  // The base comes first; only elements it creates no window for are matched with the ids of this
  // screen. The pointers returned below stay owned by the view.
  if (CWnd* pWnd = CBildView::CreateElementWnd(dwSetting, pElement, rect)) return pWnd;
  if (pElement == nullptr) return nullptr;
  switch (pElement->GetId()) {
    case G7_ID_DETAIL:
      m_pDetail = CreateDiagram(pElement, rect);
      return m_pDetail.get();
    case G7_ID_OVERVIEW:
      m_pOverview = CreateDiagram(pElement, rect);
      return m_pOverview.get();
    case G7_ID_SYMBOLS: {
      auto pList = std::make_unique<CListCtrl>();
      if (!pList->Create(kListStyle, rect, this, G7_ID_SYMBOLS)) return nullptr;
      pList->SetExtendedStyle(pList->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
      // The list has to be in the member before InitListColumns runs, since that works on m_pList.
      m_pList = std::move(pList);
      InitListColumns();
      return m_pList.get();
    }
    default:
      return nullptr;
  }
}

// This is the view's own copy. It is replaced when another filter arrives, so the pointer should
// not be kept.
CObject* CGraph7View::GetFilter() { return m_pFilter.get(); }

LRESULT CGraph7View::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_BILD_LANGUAGE && !vyn::IsMessageFromOtherProgram()) {
    InitListColumns();
    // Setting up the columns has emptied the list, so it must be filled again even though the
    // selected step is the same.
    UpdateSymbolList(TRUE);
    UpdateTexts();
  }
  return CBildView::WindowProc(message, wParam, lParam);
}

LRESULT CGraph7View::OnValueNotify(WPARAM, LPARAM) {
  // Posted instead of handled here, so that the notifying call returns at once and reading and
  // drawing run later from the message queue.
  PostMessage(WM_BILD_SET_FILTER, kNewValue, 0);
  return 0;
}

LRESULT CGraph7View::OnFilterMessage(WPARAM wParam, LPARAM lParam) {
  // A null filter is ignored here and the present one stays in use.
  if (wParam == kFilterArrived && lParam == 0) return 0;
  if (wParam == kConnect) {
    if (m_pFilter == nullptr) return 1;
    CBildDoc* pDoc = GetDoc();
    if (pDoc != nullptr) pDoc->m_bBusy = TRUE;
    // Connecting can end with this view destroyed. The check after it therefore comes before any
    // further use of members or the document.
    CDeleteBool deleted(&m_deleteWatch, this);
    const BOOL bConnected = Connect();
    if (deleted) return 0;
    if (pDoc != nullptr) pDoc->m_bBusy = FALSE;
    return bConnected ? 1 : 0;
  }
  if (wParam == kNewValue) {
    TakeNewValue();
    return 1;
  }
  TakeFilter(reinterpret_cast<CObject*>(lParam));
  return m_pFilter != nullptr ? 1 : 0;
}

void CGraph7View::TakeFilter(CObject* pObject) {
  // The chain holds a pointer to the filter, so it has to go first.
  m_pChain.reset();
  m_pFilter.reset();
  // The connection of the previous filter goes at once, so that it no longer notifies.
  if (!m_bConnecting) m_pConnection.reset();
  const auto* pFilter = dynamic_cast<const CGraph7Filter*>(pObject);
  if (pFilter == nullptr) return;
  // The view works on a copy, so the sender keeps its object and later changes here do not reach
  // it.
  m_pFilter = std::make_unique<CGraph7Filter>(*pFilter);
  m_pChain = std::make_unique<CGraph7Chain>(GetProjekt(), m_pFilter.get());
  // Connecting is put off until the current message is done. If the queue does not accept the
  // message, it is sent directly so that the view still connects.
  if (!PostMessage(WM_BILD_SET_FILTER, kConnect, 0)) SendMessage(WM_BILD_SET_FILTER, kConnect, 0);
}

void CGraph7View::TakeNewValue() {
  if (m_pChain == nullptr || m_pFilter == nullptr) return;
  auto* pVariable = dynamic_cast<CVariableRT*>(m_pFilter->m_comBlock.GetVariable());
  if (pVariable == nullptr) return;
  VARIANT whole;
  VariantInit(&whole);
  // This is the OLE convention for an optional argument that was left out.
  V_VT(&whole) = VT_ERROR;
  V_ERROR(&whole) = DISP_E_PARAMNOTFOUND;
  VARIANT value;
  VariantInit(&value);
  pVariable->GetValueVariant(value, whole);
  // SetData copies the bytes, so the variant can be cleared right afterwards.
  const BOOL bTaken = m_pFilter->GetInstanceDB()->SetData(value);
  VariantClear(&value);
  // With a refused value neither the chain nor the display is refreshed.
  if (!bTaken) return;
  // The chain must be brought up to date before the refresh, because the display functions take
  // their content from it.
  m_pChain->Update();
  RefreshAll();
}

// Returns TRUE even when the filter's block is not a runtime variable; the connection then exists
// but nothing is requested through it.
BOOL CGraph7View::Connect() {
  if (m_pFilter == nullptr) return FALSE;
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr) return FALSE;
  if (pProjekt->IsNetClientSide())
    m_pConnection = std::make_unique<CCliVerbindung>(pProjekt, 0, nullptr, GetSafeHwnd());
  else
    m_pConnection = std::make_unique<CVerbindung>(pProjekt, 0, nullptr, GetSafeHwnd());
  if (auto* pVariable = dynamic_cast<CVariableRT*>(m_pFilter->m_comBlock.GetVariable())) {
    m_pConnection->AddVariable(pVariable);
    // While this is set, TakeFilter and OnDestroy leave the connection alone, because Advise is
    // still running on it.
    m_bConnecting = TRUE;
    CDeleteBool deleted(&m_deleteWatch, this);
    m_pConnection->Advise(nullptr, TRUE);
    // The view is gone, so not even m_bConnecting may be written.
    if (deleted) return FALSE;
  }
  m_bConnecting = FALSE;
  return TRUE;
}

void CGraph7View::OnDestroy() {
  // The connection was given this window's handle for its notifications, so it is dropped as the
  // window goes.
  if (!m_bConnecting) m_pConnection.reset();
  CBildView::OnDestroy();
}

void CGraph7View::RefreshAll() {
  ShowOverview();
  ShowDetail();
  UpdateSymbolList(FALSE);
  UpdateTexts();
  UpdateButtons();
}

void CGraph7View::ShowOverview() {
  if (m_pChain == nullptr || m_pOverview == nullptr) return;
  // -1 asks for no particular step; the detail diagram below passes the selected one.
  m_pChain->Display(m_pOverview.get(), FALSE, -1);
  m_pOverview->Invalidate();
}

void CGraph7View::ShowDetail() {
  if (m_pChain == nullptr || m_pDetail == nullptr) return;
  m_pChain->Display(m_pDetail.get(), TRUE, m_nSelectedStep);
  m_pDetail->Invalidate();
}

void CGraph7View::UpdateTexts() {
  CBildDoc* pDoc = GetDoc();
  if (pDoc == nullptr) return;
  if (m_pChain == nullptr) {
    for (UINT nId : {G7_ID_BLOCK_NAME, G7_ID_STEP_NAME, G7_ID_STEP_NUMBER}) pDoc->SetElementText(nId, CString());
    return;
  }
  // Without a selection the texts follow the active step. If there is none either, the step name
  // and number stay as they were and only the block name is set.
  const LONG nStep = m_nSelectedStep != -1 ? m_nSelectedStep : m_pChain->FindActiveStep();
  if (nStep != -1) {
    CString strName;
    m_pChain->GetStepName(nStep, strName);
    CString strNumber;
    strNumber.Format(u"%d", nStep);
    pDoc->SetElementText(G7_ID_STEP_NAME, strName);
    pDoc->SetElementText(G7_ID_STEP_NUMBER, strNumber);
  }
  pDoc->SetElementText(G7_ID_BLOCK_NAME, m_pChain->GetName());
}

// Asks NextStep the same question as StepTo does, so a button is enabled exactly when pressing it
// would find a step.
void CGraph7View::UpdateButtons() {
  CBildDoc* pDoc = GetDoc();
  if (m_pChain == nullptr || pDoc == nullptr) return;
  pDoc->SetElementState(G7_ID_NEXT, kEnableMask, m_pChain->NextStep(m_nSelectedStep, TRUE) != -1);
  pDoc->SetElementState(G7_ID_PREVIOUS, kEnableMask, m_pChain->NextStep(m_nSelectedStep, FALSE) != -1);
}

void CGraph7View::UpdateSymbolList(BOOL bForce) {
  if (m_pList == nullptr || m_pList->GetSafeHwnd() == nullptr) return;
  // The list depends on the selected step, so a new value alone does not rebuild it; bForce is for
  // cases where the list itself was emptied.
  if (!bForce && g_nLastListedStep == m_nSelectedStep) return;
  // Drawing is held back while the rows are replaced and must be switched on again before leaving,
  // or the list would stay frozen.
  m_pList->SendMessage(WM_SETREDRAW, FALSE);
  m_pList->DeleteAllItems();
  if (m_pFilter != nullptr && m_pChain != nullptr) {
    CMapStringToString symbols(10);
    m_pChain->FillSymbolMap(symbols, m_nSelectedStep);
    CString strAddress;
    CString strSymbol;
    int nItem = 0;
    for (POSITION pos = symbols.GetStartPosition(); pos != nullptr; ++nItem) {
      // Moves pos on and sets it to null after the last pair. The map has no defined order, so
      // neither have the rows.
      symbols.GetNextAssoc(pos, strAddress, strSymbol);
      m_pList->InsertItem(nItem, strAddress);
      m_pList->SetItemText(nItem, 1, strSymbol);
    }
  }
  g_nLastListedStep = m_nSelectedStep;
  m_pList->SendMessage(WM_SETREDRAW, TRUE);
  // Done after filling, because a vertical scroll bar that appears or goes changes the client
  // width.
  SizeListColumns();
}

void CGraph7View::InitListColumns() {
  if (m_pList == nullptr) return;
  m_pList->DeleteAllItems();
  // Each deletion moves the next column to index 0, until the call fails because none is left.
  for (BOOL bDeleted = TRUE; bDeleted;) bDeleted = m_pList->DeleteColumn(0);
  CRect client;
  m_pList->GetClientRect(&client);
  // Rounded down so that both columns fit: a width of 100 gives 33 and 66.
  const int nThird = client.Width() / 3;
  const auto title = [this](UINT nId) {
    CString strText;
    strText.LoadString(nId);
    return GetProjekt() != nullptr ? GetProjekt()->Translate(strText) : strText;
  };
  m_pList->InsertColumn(0, title(kTextAddress), LVCFMT_LEFT, nThird);
  m_pList->InsertColumn(1, title(kTextSymbol), LVCFMT_LEFT, 2 * nThird);
}

// The list must exist; UpdateSymbolList has checked that before it calls this.
void CGraph7View::SizeListColumns() {
  CRect client;
  m_pList->GetClientRect(&client);
  const int nThird = client.Width() / 3;
  m_pList->SetColumnWidth(0, nThird);
  m_pList->SetColumnWidth(1, 2 * nThird);
}

void CGraph7View::StepTo(BOOL bForward) {
  if (m_pChain == nullptr) return;
  const LONG nStep = m_pChain->NextStep(m_nSelectedStep, bForward);
  // At the end of the chain the selection stays where it is.
  if (nStep == -1) return;
  m_nSelectedStep = nStep;
  // The overview is not redrawn, as it is displayed without regard to the selected step.
  ShowDetail();
  UpdateSymbolList(FALSE);
  UpdateButtons();
  UpdateTexts();
}

void CGraph7View::OnToggleDisplay() {
  if (m_pFilter == nullptr) return;
  // Changes the view's own filter copy, which the chain also points to, so both diagrams pick up
  // the new style when they are displayed again.
  m_pFilter->m_wDisplayFUP = m_pFilter->m_wDisplayFUP == 0 ? 1 : 0;
  ShowOverview();
  ShowDetail();
}
