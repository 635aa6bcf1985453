#include "vynor/Netz/TokenDlg.h"

#include <memory>

#include "platform/ui.h"
#include "vynor/Listen/ListenTexts.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Netz/NetzTexts.h"
#include "vynor/Netz/Token.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"

namespace {

constexpr UINT_PTR kTimer = 1;
constexpr int kColumns = 3;

QV_CTokenDlg* g_pDialog = nullptr;

CString LoadText(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

}  // namespace

// ---- a request ----

QV_CTokenRequest::QV_CTokenRequest(CProjektRT* pProjekt, const CString& requester)
    : m_pProjekt(pProjekt),
      m_strRequester(requester),
      m_dwAsked(QV_CToken::Now()),
      m_dwTimeout(static_cast<DWORD>(pProjekt->GetProfileInt(u"TOKEN", u"QUESTION_TIMEOUT", 60, FALSE))) {}

void QV_CTokenRequest::Answer(DWORD dwAnswer) const {
  QV_CToken* pToken = m_pProjekt->GetToken();
  if (pToken == nullptr) return;
  QV_CTokenAntwort answer(m_pProjekt, m_strRequester, dwAnswer);
  CSysMathGlobal* pSysMath = m_pProjekt->GetSysMath();
  if (m_pProjekt->IsServer() && pToken->IsHolder()) {
    answer.Execute(m_pProjekt);
    if (pSysMath) pSysMath->LiefereWerte();
    return;
  }
  if (dwAnswer) {
    pToken->SetToken(CString());
    if (pSysMath) pSysMath->LiefereWerte();
  }
  m_pProjekt->SendeAnServer(NETMODULE_PROJEKT, &answer, 1, TRUE, 0);
}

BOOL QV_CTokenRequest::IsSame(const CProjektRT* pProjekt, LPCWSTR pszRequester) const {
  return pProjekt == m_pProjekt && (pszRequester == nullptr || m_strRequester == pszRequester);
}

DWORD QV_CTokenRequest::UpdateTimeLeft(CListCtrl& list, int nRow) const {
  const DWORD dwElapsed = QV_CToken::Now() - m_dwAsked;
  const DWORD dwLeft = dwElapsed < m_dwTimeout ? m_dwTimeout - dwElapsed : 0;
  list.SetItemText(nRow, 2, CTimeSpan(dwLeft).Format(u"%H:%M:%S"));
  return dwLeft;
}

// ---- the dialog ----

BEGIN_MESSAGE_MAP(QV_CTokenDlg, CVynDlg)
  ON_WM_TIMER()
END_MESSAGE_MAP()

QV_CTokenDlg::QV_CTokenDlg() : CVynDlg(nullptr, IDD_TOKEN_QUESTION, nullptr) {}

QV_CTokenDlg::~QV_CTokenDlg() {
  if (g_pDialog == this) g_pDialog = nullptr;
}

QV_CTokenDlg* QV_CTokenDlg::GetOpen() { return g_pDialog; }

void QV_CTokenDlg::ForgetProjekt(const CProjektRT* pProjekt) {
  if (g_pDialog == nullptr) return;
  CListCtrl& list = g_pDialog->m_list;
  for (int nRow = list.GetItemCount() - 1; nRow >= 0; --nRow) {
    if (!g_pDialog->RequestAt(nRow)->IsSame(pProjekt, nullptr)) continue;
    delete g_pDialog->RequestAt(nRow);
    list.DeleteItem(nRow);
  }
  if (list.GetItemCount() == 0) g_pDialog->DestroyWindow();
}

BOOL QV_CTokenDlg::Ask(CProjektRT* pProjekt, const CString& requester) {
  if (g_pDialog == nullptr) {
    auto* pDialog = new QV_CTokenDlg;
    pDialog->m_hPreviousFocus = CWnd::GetFocus() ? CWnd::GetFocus()->GetSafeHwnd() : nullptr;
    if (!pDialog->Create(IDD_TOKEN_QUESTION, nullptr)) {
      delete pDialog;
      return FALSE;
    }
    g_pDialog = pDialog;
    pDialog->ShowWindow(SW_SHOW);
  }
  return g_pDialog->AddRequest(pProjekt, requester);
}

BOOL QV_CTokenDlg::OnInitDialog() {
  CVynDlg::OnInitDialog();
  m_list.SubclassDlgItem(IDC_TOKEN_QUESTIONS, this);
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CRect client;
  m_list.GetClientRect(&client);
  const UINT columns[kColumns] = {IDS_SPALTE_PROJEKT, IDS_NETZ_TOKEN_REQUESTER, IDS_NETZ_TOKEN_TIME_LEFT};
  for (int i = 0; i < kColumns; ++i) m_list.InsertColumn(i, LoadText(columns[i]), LVCFMT_LEFT, client.Width() / kColumns);
  SetTimer(kTimer, 1000, nullptr);
  return TRUE;
}

QV_CTokenRequest* QV_CTokenDlg::RequestAt(int nRow) const {
  return reinterpret_cast<QV_CTokenRequest*>(m_list.GetItemData(nRow));
}

BOOL QV_CTokenDlg::AddRequest(CProjektRT* pProjekt, const CString& requester) {
  for (int nRow = 0; nRow < m_list.GetItemCount(); ++nRow) {
    const QV_CTokenRequest* pRequest = RequestAt(nRow);
    if (pRequest->IsSame(pProjekt, requester)) return FALSE;
    if (pRequest->IsSame(pProjekt, nullptr)) {
      QV_CTokenRequest(pProjekt, requester).Answer(0);
      return FALSE;
    }
  }
  auto* pRequest = new QV_CTokenRequest(pProjekt, requester);
  const int nRow = m_list.InsertItem(0, pProjekt->GetName() ? pProjekt->GetName() : u"");
  m_list.SetItemData(nRow, reinterpret_cast<DWORD_PTR>(pRequest));
  m_list.SetItemText(nRow, 1, requester);
  pRequest->UpdateTimeLeft(m_list, nRow);
  if (m_list.GetItemCount() == 1) m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  return TRUE;
}

void QV_CTokenDlg::AnswerRow(int nRow, DWORD dwAnswer) {
  std::unique_ptr<QV_CTokenRequest> pRequest(RequestAt(nRow));
  m_list.DeleteItem(nRow);
  pRequest->Answer(dwAnswer);
}

void QV_CTokenDlg::AnswerSelected(DWORD dwAnswer) {
  const int nRow = m_list.GetNextItem(-1, LVNI_SELECTED);
  if (nRow < 0) {
    MessageBeep(0);
    return;
  }
  AnswerRow(nRow, dwAnswer);
  AfterAnswer();
}

void QV_CTokenDlg::AfterAnswer() {
  if (m_list.GetItemCount() == 0) {
    DestroyWindow();
    return;
  }
  m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void QV_CTokenDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kTimer) return;
  for (int nRow = m_list.GetItemCount() - 1; nRow >= 0; --nRow)
    if (RequestAt(nRow)->UpdateTimeLeft(m_list, nRow) == 0) AnswerRow(nRow, 1);
  if (m_list.GetItemCount() == 0) DestroyWindow();
}

void QV_CTokenDlg::PostNcDestroy() {
  for (int nRow = 0; nRow < m_list.GetItemCount(); ++nRow) delete RequestAt(nRow);
  const HWND hPrevious = m_hPreviousFocus;
  delete this;
  if (hPrevious && ::IsWindow(hPrevious)) ::SetFocus(hPrevious);
}
