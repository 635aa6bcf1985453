#include "vynor/Netz/Token.h"

#include "platform/ui.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Variant.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Netz/NetzTexts.h"
#include "vynor/Netz/TokenDlg.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"

IMPLEMENT_SERIAL(QV_CNetTokenSetzen, QV_CNetSys, 0)
IMPLEMENT_SERIAL(QV_CNetTokenQuit, QV_CNetSys, 0)
IMPLEMENT_SERIAL(QV_CTokenInfoAnfordern, QV_CNetSys, 0)
IMPLEMENT_SERIAL(QV_CTokenInfoSchicken, QV_CNetSys, 0)
IMPLEMENT_SERIAL(QV_CTokenAbfrage, QV_CNetSys, 0)
IMPLEMENT_SERIAL(QV_CTokenAntwort, QV_CNetSys, 0)
IMPLEMENT_SERIAL(QV_CTokenAbsage, QV_CNetSys, 0)

namespace {

constexpr WORD kSysVarHolder = 73;
constexpr WORD kSysVarHolding = 74;
constexpr WORD kSysVarRefused = 75;
// The main window hears when this computer gains (1) or loses (0) the token.
constexpr UINT WM_TOKEN_CHANGED = 1265;
constexpr int kPriority = 1;

QV_CToken* TokenOf(CProjektRT* pProjekt) { return pProjekt ? pProjekt->GetToken() : nullptr; }

DWORD QuitTimeout(const CProjektRT* pProjekt) {
  return static_cast<DWORD>(pProjekt->GetProfileInt(u"TOKEN", u"QUIT_TIMEOUT", 60, FALSE));
}

void SerializeText(CArchive& ar, CString& text) {
  if (ar.IsStoring())
    ar << text;
  else
    ar >> text;
}

// The messages that the project of the archive receives.
void TakeArchiveProjekt(CArchive& ar, QV_CNetSys& message) {
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar); pContext && pContext->GetProjekt())
    message.SetProjekt(pContext->GetProjekt());
}

void SendToServer(CProjektRT* pProjekt, QV_CNetSys& message) {
  pProjekt->SendeAnServer(NETMODULE_PROJEKT, &message, kPriority, TRUE, 0);
}

void SendTo(CProjektRT* pProjekt, const CString& computer, QV_CNetSys& message) {
  pProjekt->SendeDaten(computer, NETMODULE_PROJEKT, &message, kPriority, TRUE, 0);
}

void EnterEvent(CProjektRT* pProjekt, UINT nTextId, const CString& computer) {
  CString text;
  text.LoadString(nTextId);
  CCelSystem(pProjekt, text.GetString(), nullptr, computer).Post(FALSE, FALSE);
}

}  // namespace

// ---- the token ----

QV_CToken::QV_CToken(CProjektRT* pProjekt) : m_pProjekt(pProjekt) {
  if (IsServer()) {
    StartThread(QuitThread, u"TokenQuit");
    return;
  }
  QV_CTokenInfoAnfordern ask(m_pProjekt);
  SendToServer(m_pProjekt, ask);
}

QV_CToken::~QV_CToken() {
  EndThread();
  QV_CTokenDlg::ForgetProjekt(m_pProjekt);
}

CString QV_CToken::OwnName() { return c_toolsGetHostname(nullptr, FALSE); }

DWORD QV_CToken::Now() { return static_cast<DWORD>(GetTickCount64() / 1000); }

BOOL QV_CToken::IsServer() const { return m_pProjekt->IsServer(); }

CString QV_CToken::GetHolder() const {
  CSingleLock lock(&m_lock, TRUE);
  return m_strHolder;
}

DWORD QV_CToken::GetAcknowledgementTime() const {
  CSingleLock lock(&m_lock, TRUE);
  return m_dwAcknowledged;
}

BOOL QV_CToken::IsHolder(LPCWSTR pszName) const {
  const CString name = pszName ? CString(pszName) : OwnName();
  CSingleLock lock(&m_lock, TRUE);
  return !m_strHolder.IsEmpty() && m_strHolder == name;
}

void QV_CToken::StartThread(QV_CThread::ThreadProc pfnProc, LPCWSTR pszName) {
  m_pThread = std::make_unique<QV_CTokenThread>();
  m_pThread->SetThreadName(pszName);
  m_pThread->BeginThread(pfnProc, TRUE, this);
}

void QV_CToken::EndThread() {
  if (!m_pThread) return;
  m_pThread->EndThread(INFINITE);
  m_pThread.reset();
}

BOOL QV_CToken::SetToken(const CString& name) {
  const CString me = OwnName();
  const BOOL bLoss = name.IsEmpty() && IsHolder(me);
  BOOL bGain = FALSE;
  if (!IsServer()) {
    {
      CSingleLock lock(&m_lock, TRUE);
      m_strHolder = name;
    }
    if (!name.IsEmpty() && name == me) {
      bGain = !bLoss;
      if (m_pThread) {
        qv_ErrorLog(u"Token.cpp", __LINE__, u"QV_CToken::SetToken() - Token-Thread ist still running!");
        EndThread();
      }
      StartThread(TokenThread, u"Token");
    } else if (name.IsEmpty() && m_pThread) {
      EndThread();
    }
  } else {
    if (name.IsEmpty()) {
      CSingleLock lock(&m_lock, TRUE);
      m_strHolder.Empty();
      m_dwAcknowledged = 0;
    } else {
      const CString holder = GetHolder();
      if (!holder.IsEmpty()) {
        QV_CTokenAbfrage question(m_pProjekt, name);
        if (holder == me)
          question.Execute(m_pProjekt);
        else
          SendTo(m_pProjekt, holder, question);
        return FALSE;
      }
      {
        CSingleLock lock(&m_lock, TRUE);
        m_strHolder = name;
        m_dwAcknowledged = Now();
      }
      bGain = name == me;
      EnterEvent(m_pProjekt, IDS_NETZ_TOKEN_NEW_COMPUTER, name);
    }
    QV_CNetTokenSetzen tell(m_pProjekt, name);
    m_pProjekt->SendeNachRolle(NETMODULE_PROJEKT, &tell, kPriority, 0);
    m_pProjekt->SystemWertSetzen(kSysVarHolder, QV_CVariant(name));
  }
  m_pProjekt->SystemWertSetzen(kSysVarHolding, IsHolder(me) ? 1u : 0u);
  if (bGain || bLoss) {
    if (CWnd* pMainWnd = AfxGetMainWnd())
      pMainWnd->SendMessage(WM_TOKEN_CHANGED, bGain ? 1 : 0, reinterpret_cast<LPARAM>(m_pProjekt));
  }
  return TRUE;
}

void QV_CToken::Acknowledge(const CString& name) {
  {
    CSingleLock lock(&m_lock, TRUE);
    if (!m_strHolder.IsEmpty() && m_strHolder == name) {
      m_dwAcknowledged = Now();
      return;
    }
  }
  QV_CNetTokenSetzen correction(m_pProjekt, GetHolder());
  SendTo(m_pProjekt, name, correction);
}

void QV_CToken::Release() {
  if (m_pThread) {
    const BOOL bRan = m_pThread->IsThreadRun();
    EndThread();
    if (bRan) Sleep(1000);
  }
  if (!IsServer() && IsHolder()) {
    QV_CNetTokenSetzen giveBack(m_pProjekt, CString());
    SendToServer(m_pProjekt, giveBack);
  }
}

void QV_CToken::FollowRole() {
  EndThread();
  if (IsServer()) {
    {
      CSingleLock lock(&m_lock, TRUE);
      m_dwAcknowledged = Now();
    }
    StartThread(QuitThread, u"TokenQuit");
  } else if (IsHolder()) {
    StartThread(TokenThread, u"Token");
  }
}

void QV_CToken::Request() {
  if (IsHolder()) return;
  QV_CNetTokenSetzen request(m_pProjekt, OwnName());
  if (IsServer())
    request.Execute(m_pProjekt);
  else
    SendToServer(m_pProjekt, request);
}

void QV_CToken::GiveBack() {
  if (!IsHolder()) {
    MessageBeep(0);
    return;
  }
  QV_CNetTokenSetzen giveBack(m_pProjekt, CString());
  if (IsServer())
    giveBack.Execute(m_pProjekt);
  else
    SendToServer(m_pProjekt, giveBack);
}

UINT QV_CToken::QuitThread(LPVOID pParam) {
  auto* pThread = static_cast<QV_CThread*>(pParam);
  auto* pThis = static_cast<QV_CToken*>(pThread->m_pUserParam);
  const DWORD dwQuitTimeout = QuitTimeout(pThis->m_pProjekt);
  const CString me = OwnName();
  while (pThread->GetThreadAutoDelete()) {
    pThread->WaitEvent(1000);
    pThread->ResetEvent();
    if (!pThread->GetThreadAutoDelete()) break;
    CString holder;
    DWORD dwAcknowledged;
    {
      CSingleLock lock(&pThis->m_lock, TRUE);
      holder = pThis->m_strHolder;
      dwAcknowledged = pThis->m_dwAcknowledged;
    }
    if (holder.IsEmpty() || holder == me || !IsOverdue(Now(), dwAcknowledged, dwQuitTimeout)) continue;
    EnterEvent(pThis->m_pProjekt, IDS_NETZ_TOKEN_ACK_FAILED, holder);
    QV_CNetTokenSetzen clear(pThis->m_pProjekt, CString());
    clear.Execute(pThis->m_pProjekt);
  }
  return 0;
}

UINT QV_CToken::TokenThread(LPVOID pParam) {
  auto* pThread = static_cast<QV_CThread*>(pParam);
  auto* pThis = static_cast<QV_CToken*>(pThread->m_pUserParam);
  const DWORD dwCycle = AcknowledgeCycleMs(QuitTimeout(pThis->m_pProjekt));
  QV_CNetTokenQuit quit(pThis->m_pProjekt, OwnName());
  while (pThread->GetThreadAutoDelete()) {
    SendToServer(pThis->m_pProjekt, quit);
    pThread->WaitEvent(dwCycle);
    pThread->ResetEvent();
  }
  return 0;
}

// ---- the manager ----

QV_CToken* QV_CTokenManager::Create(CProjektRT& projekt) {
  if (projekt.GetProfileInt(u"TOKEN", u"ACTIVE", 0, FALSE) == 0) return nullptr;
  return new QV_CToken(&projekt);
}

BOOL QV_CTokenManager::CheckToken(const QV_CToken* pToken, CWnd* pParent) {
  if (pToken == nullptr || pToken->IsHolder()) return TRUE;
  if (pParent) {
    MessageBeep(0);
    const CString holder = pToken->GetHolder();
    CString text;
    if (holder.IsEmpty()) {
      text.LoadString(IDS_NETZ_TOKEN_NOWHERE);
    } else {
      CString format;
      format.LoadString(IDS_NETZ_TOKEN_ON_COMPUTER);
      text.Format(format.GetString(), holder.GetString());
    }
    QV_MessageBox(pToken->GetProjekt(), text, MB_OK | MB_ICONEXCLAMATION);
  }
  return FALSE;
}

// ---- the messages ----

void QV_CNetTokenSetzen::Serialize(CArchive& ar) { SerializeText(ar, m_strHolder); }

BOOL QV_CNetTokenSetzen::Execute(CProjektRT* pProjekt) {
  QV_CToken* pToken = TokenOf(pProjekt);
  return pToken ? pToken->SetToken(m_strHolder) : FALSE;
}

void QV_CNetTokenQuit::Serialize(CArchive& ar) { SerializeText(ar, m_strComputer); }

BOOL QV_CNetTokenQuit::Execute(CProjektRT* pProjekt) {
  QV_CToken* pToken = TokenOf(pProjekt);
  if (pToken == nullptr) return FALSE;
  pToken->Acknowledge(m_strComputer);
  return TRUE;
}

QV_CTokenInfoAnfordern::QV_CTokenInfoAnfordern(CProjekt* pProjekt)
    : QV_CNetSys(pProjekt), m_strRequester(QV_CToken::OwnName()) {}

void QV_CTokenInfoAnfordern::Serialize(CArchive& ar) { SerializeText(ar, m_strRequester); }

BOOL QV_CTokenInfoAnfordern::Execute(CProjektRT* pProjekt) {
  QV_CToken* pToken = TokenOf(pProjekt);
  if (pToken == nullptr) return FALSE;
  QV_CTokenInfoSchicken info(pProjekt, pToken->GetHolder());
  SendTo(pProjekt, m_strRequester, info);
  return TRUE;
}

void QV_CTokenInfoSchicken::Serialize(CArchive& ar) {
  if (ar.IsLoading()) TakeArchiveProjekt(ar, *this);
  SerializeText(ar, m_strHolder);
}

BOOL QV_CTokenInfoSchicken::Execute(CProjektRT* pProjekt) {
  QV_CToken* pToken = TokenOf(pProjekt);
  return pToken ? pToken->SetToken(m_strHolder) : FALSE;
}

void QV_CTokenAbfrage::Serialize(CArchive& ar) {
  if (ar.IsLoading()) TakeArchiveProjekt(ar, *this);
  SerializeText(ar, m_strRequester);
}

BOOL QV_CTokenAbfrage::Execute(CProjektRT* pProjekt) {
  if (TokenOf(pProjekt) == nullptr) return FALSE;
  return QV_CTokenDlg::Ask(pProjekt, m_strRequester);
}

void QV_CTokenAntwort::Serialize(CArchive& ar) {
  if (ar.IsLoading()) TakeArchiveProjekt(ar, *this);
  SerializeText(ar, m_strRequester);
  if (ar.IsStoring())
    ar << m_dwAnswer;
  else
    ar >> m_dwAnswer;
}

BOOL QV_CTokenAntwort::Execute(CProjektRT* pProjekt) {
  QV_CToken* pToken = TokenOf(pProjekt);
  if (pToken == nullptr || !pProjekt->IsServer()) return FALSE;
  if (m_dwAnswer == 0) {
    QV_CTokenAbsage refusal(pProjekt);
    if (m_strRequester == QV_CToken::OwnName())
      refusal.Execute(pProjekt);
    else
      SendTo(pProjekt, m_strRequester, refusal);
    return TRUE;
  }
  pToken->SetToken(CString());
  pToken->SetToken(m_strRequester);
  return TRUE;
}

BOOL QV_CTokenAbsage::Execute(CProjektRT* pProjekt) {
  if (TokenOf(pProjekt) == nullptr) return FALSE;
  if (CSysMathGlobal* pSysMath = pProjekt->GetSysMath()) pSysMath->SystemWischer(kSysVarRefused, false);
  return TRUE;
}

// ---- the project's token slot ----

namespace {

void FillToken(CProjektModules& modules) {
  CTokenEntry& e = modules.token;
  e.pfnCreate = [](CProjektRT& projekt) { return QV_CTokenManager::Create(projekt); };
  e.pfnDelete = [](QV_CToken* pToken) { delete pToken; };
  e.pfnRelease = [](QV_CToken& token) { token.Release(); };
  e.pfnCheck = [](QV_CToken& token, DWORD dwAction) {
    return QV_CTokenManager::CheckToken(&token, dwAction ? AfxGetMainWnd() : nullptr);
  };
}

const CProjektModuleRegistrar kRegistrar(FillToken);

}  // namespace
