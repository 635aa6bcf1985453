#include "vynor/Users/LoginView.h"

#include "vynor/Dynele32/EleFenst.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"
#include "vynor/Users/UserListe.h"

namespace {

constexpr LONG kTriesDefault = 3;
constexpr WORD kSysVarLoginRefused = 59;

LONG PasswordSetting(CProjekt* pProjekt, LPCWSTR pszKey) {
  return pProjekt != nullptr ? pProjekt->GetProfileInt(u"PASSWORD", pszKey, kTriesDefault, FALSE) : kTriesDefault;
}

}  // namespace

CBildView* CreateLoginScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  auto* pView = new CLoginView(pProjekt);
  if (pView->Create(pFrame, header, pFunction)) return pView;
  delete pView;
  return nullptr;
}

CLoginView::CLoginView(CProjekt* pProjekt)
    : CBildView(pProjekt),
      m_nUserTries(PasswordSetting(pProjekt, u"USERTRIES")),
      m_nPwTries(PasswordSetting(pProjekt, u"PWTRIES")) {}

// The edits go before the window does.
CLoginView::~CLoginView() {
  m_pIdentification.reset();
  m_pPassword.reset();
}

BOOL CLoginView::Create(CWnd* pFrame, const TemplateRecord& header, CFktBase* pFunction) {
  if (!CreateBild(pFrame, header, pFunction)) return FALSE;
  ShowActiveUser();
  CBildView::WindowProc(WM_BILD_USER_CHANGED, 0, 0);
  for (UINT nId : {LOGIN_ID_PASSWORD, LOGIN_ID_IDENTIFICATION})
    if (HWND hEdit = ::GetDlgItem(m_hWnd, static_cast<int>(nId))) ::SetWindowText(hEdit, u"");
  return TRUE;
}

void CLoginView::ShowActiveUser() {
  CUserListe* pListe = GetProjekt() != nullptr ? GetProjekt()->GetUserListe() : nullptr;
  HWND hName = m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, LOGIN_ID_USER_NAME) : nullptr;
  if (pListe != nullptr && hName != nullptr) ::SetWindowText(hName, pListe->GetActiveUserName());
}

CWnd* CLoginView::CreateElementWnd(DWORD, CEleObj* pElement, const CRect& rect) {
  auto* pWindow = dynamic_cast<CEleFenst*>(pElement);
  if (pWindow == nullptr) return nullptr;
  const DWORD dwId = pWindow->GetId();
  if (dwId != LOGIN_ID_IDENTIFICATION && dwId != LOGIN_ID_PASSWORD) return nullptr;
  std::unique_ptr<CVynorEdit> pEdit = CVynorEdit::CreateOverWindow(GetProjekt(), *pWindow, rect, this);
  if (pEdit == nullptr) return nullptr;
  std::unique_ptr<CVynorEdit>& slot = dwId == LOGIN_ID_IDENTIFICATION ? m_pIdentification : m_pPassword;
  slot = std::move(pEdit);
  return slot.get();
}

void CLoginView::Refused() {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt != nullptr && pProjekt->GetSysMath() != nullptr)
    pProjekt->GetSysMath()->SystemWischer(kSysVarLoginRefused, false);
  MessageBeep(MB_ICONHAND);
}

BOOL CLoginView::TryLogin() {
  HWND hIdentification = m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, LOGIN_ID_IDENTIFICATION) : nullptr;
  HWND hPassword = m_hWnd != nullptr ? ::GetDlgItem(m_hWnd, LOGIN_ID_PASSWORD) : nullptr;
  if (hIdentification == nullptr || hPassword == nullptr) {
    MessageBeep(MB_ICONHAND);
    return FALSE;
  }
  CString identification, password;
  CWnd::FromHandle(hIdentification)->GetWindowText(identification);
  CWnd::FromHandle(hPassword)->GetWindowText(password);
  if (identification.IsEmpty() || password.IsEmpty()) {
    Refused();
    return FALSE;
  }
  CUserListe* pListe = GetProjekt() != nullptr ? GetProjekt()->GetUserListe() : nullptr;
  return pListe != nullptr && pListe->Login(identification, password, TRUE, FALSE) == USER_LOGIN_OK;
}

BOOL CLoginView::OnLoginButton(UINT nId) {
  if (nId == LOGIN_ID_CLOSE) return TRUE;
  const BOOL bKeepAfterFailure = m_nUserTries > 0 && m_nPwTries > 0;
  if (!TryLogin()) return !bKeepAfterFailure;
  return nId == LOGIN_ID_LOGIN_CLOSE || m_nPwTries <= 0;
}

BOOL CLoginView::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nId = LOWORD(wParam);
  if (nId != LOGIN_ID_LOGIN_CLOSE && nId != LOGIN_ID_CLOSE && nId != LOGIN_ID_LOGIN_STAY)
    return CBildView::OnCommand(wParam, lParam);
  // Closing may come from inside this handler; the window goes only after it.
  CBildViewBusyGuard busy(*this);
  if (OnLoginButton(nId)) CloseFrame();
  return TRUE;
}

LRESULT CLoginView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LOGIN_VIEW_INTERNAL) return 0;
  if (message == WM_BILD_USER_CHANGED) ShowActiveUser();
  return CBildView::WindowProc(message, wParam, lParam);
}
