// The run-time side of an interlocking: its clients, its value connection, the snapshots that
// the connection fills, and the evaluation of its conditions against them.
#include <algorithm>

#include "qvtools/DeleteWatch.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegClient.h"

namespace {

constexpr DWORD kFirstWait = 3000;
// Bit tested in a snapshot's status; a response value that carries it is not accepted.
constexpr ULONGLONG kStatusInvalid = 0x40000;

BOOL DefaultPump() { return c_qvtoolsMultitasking(0, 0); }
CVerrieg::PumpFn g_pfnPump = &DefaultPump;

void OnConnectionValue(DWORD_PTR dwContext, CVariableRT* pVariable) {
  // The context is the interlocking's own address, passed as this in MakeConnection.
  if (pVariable != nullptr) reinterpret_cast<CVerrieg*>(dwContext)->OnValues(pVariable);
}

// Negative numbers, zero and NaN (the only value unequal to itself) give 0, because casting them
// directly could be undefined. Fractions are cut off: 3.9 becomes 3.
ULONGLONG AsUnsigned(double d) { return d <= 0.0 || d != d ? 0 : static_cast<ULONGLONG>(d); }

}  // namespace

void CVerrieg::SetMessagePump(PumpFn pfn) { g_pfnPump = pfn != nullptr ? pfn : &DefaultPump; }

CVerrieg::~CVerrieg() {
  // Clients are released first so that they forget this object. The writers are clients too, and
  // their destructors would otherwise call RemoveClient in the middle of m_writers.clear().
  ReleaseClients();
  m_writers.clear();
  Disconnect();
}

CVerbindung* CVerrieg::Connection() const {
  // The pointer counts only while the delete watch says the connection still exists. Go through
  // this method before using m_pConnection, since the project's list may have deleted the object.
  return m_pConnection != nullptr && m_pConnectionGone && !*m_pConnectionGone ? m_pConnection : nullptr;
}

DWORD CVerrieg::GetState() const {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return m_dwState;
}

INT_PTR CVerrieg::GetClientCount() const {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return static_cast<INT_PTR>(m_clients.size());
}

void CVerrieg::AddClient(CVerriegClient* pClient, CBefPara* pAction) {
  std::unique_lock<std::recursive_mutex> guard(m_lock);
  // A client that is already listed is left alone and gets no second report.
  if (pClient != nullptr && std::find(m_clients.begin(), m_clients.end(), pClient) != m_clients.end()) return;
  if (pClient != nullptr) m_clients.push_back(pClient);
  MakeConnection();
  if (m_clients.size() == 1) {
    AdviseVariables(pAction);
    CVerbindung* pConnection = Connection();
    // The lock is released before Advise, because values arriving through OnValues take the same
    // lock.
    guard.unlock();
    if (pConnection != nullptr) pConnection->Advise(nullptr, TRUE);
    DWORD dwWait = kFirstWait;
    // The wait is the action's timeout in seconds, but at least 3000 ms: a timeout of 2 gives
    // 3000, a timeout of 10 gives 10000.
    if (pAction != nullptr) dwWait = std::max<DWORD>(kFirstWait, pAction->m_dwTimeout * 1000);
    const DWORD dwDeadline = GetTickCount() + dwWait;
    // Zero marks "no wait running" in IsWaitOver, so a sum that wraps to exactly 0 is stored as 1.
    m_dwWaitDeadline = dwDeadline != 0 ? dwDeadline : 1;
  } else {
    guard.unlock();
  }
  // The first report is made without the lock held; GetState takes it only to copy the state.
  if (pClient != nullptr) {
    *pClient->GetStateWord() = GetState();
    pClient->OnState(pClient->GetState(), pClient->GetStateWord());
  }
}

void CVerrieg::MakeConnection() {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (Connection() != nullptr || pProjekt == nullptr || pProjekt->GetVerbindungsListe() == nullptr) return;
  m_pConnection = CVerbindung::CreateVerbindung(pProjekt->GetVerbindungsListe(), VERB_KIND_GENERAL, nullptr,
                                                reinterpret_cast<DWORD_PTR>(this), &OnConnectionValue, nullptr);
  // The project's connection list deletes its connections when it goes, which may be first.
  m_pConnectionGone = std::make_unique<CDeleteBool>(
      m_pConnection != nullptr ? &m_pConnection->GetDeleteWatch() : nullptr, m_pConnection);
}

void CVerrieg::Reconnect() {
  Disconnect();
  std::unique_lock<std::recursive_mutex> guard(m_lock);
  // Without clients nothing is connected; the next AddClient does it.
  if (m_clients.empty()) return;
  MakeConnection();
  AdviseVariables(nullptr);
  CVerbindung* pConnection = Connection();
  guard.unlock();
  if (pConnection != nullptr) pConnection->Advise(nullptr, TRUE);
}

void CVerrieg::RemoveClient(CVerriegClient* pClient) {
  std::unique_lock<std::recursive_mutex> guard(m_lock);
  auto found = std::find(m_clients.begin(), m_clients.end(), pClient);
  if (found == m_clients.end()) return;
  m_clients.erase(found);
  if (!m_clients.empty()) return;
  CVerbindung* pConnection = Connection();
  // The pointer is cleared before unlocking, so a client that joins during UnAdvise builds its own
  // connection instead of using the one being shut down.
  m_pConnection = nullptr;
  guard.unlock();
  if (pConnection != nullptr) pConnection->UnAdvise(nullptr, TRUE);
  guard.lock();
  // A connection made in the meantime replaces the old one, which is deleted. Otherwise the old
  // one is put back for the next client, and the snapshots are marked as not received so that
  // stale values are not evaluated.
  if (m_pConnection != nullptr) {
    delete pConnection;
  } else {
    m_pConnection = pConnection;
    m_snapshots.ClearChanged();
  }
  m_dwState = VERRIEG_STATE_UNKNOWN;
}

void CVerrieg::ReleaseClients() {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  // The list is emptied before any callback, so a client that calls RemoveClient from its callback
  // is not found and the loop is undisturbed.
  const std::vector<CVerriegClient*> clients = std::move(m_clients);
  m_clients.clear();
  for (CVerriegClient* pClient : clients) {
    // A released client forgets the interlocking, which may go right after.
    pClient->SetVerrieg(nullptr);
    if (IsGeneral()) {
      *pClient->GetStateWord() = 0;
      pClient->OnState(m_dwState, pClient->GetStateWord());
    } else {
      pClient->OnValues(nullptr);
    }
  }
}

CVerriegValueWriter* CVerrieg::AddValueWriter() {
  m_writers.push_back(std::make_unique<CVerriegValueWriter>());
  // Init attaches the writer, so its OnState runs with the current state before this method
  // returns. The writer belongs to m_writers; callers must not delete it.
  m_writers.back()->Init(&m_valueVariable, this);
  return m_writers.back().get();
}

void CVerrieg::AdviseVariables(CBefPara* pAction) {
  CVerbindung* pConnection = Connection();
  if (pConnection == nullptr) return;
  if (!IsGeneral() && pAction != nullptr) {
    if (CVariableRT* pCommand = pAction->GetCommandVariable()) pConnection->AddVariable(pCommand);
  }
  for (INT_PTR n = 0; n < m_snapshots.GetSize(); ++n) {
    CVarWert& e = m_snapshots.ElementAt(n);
    // Entries pair with the variables by index and an entry beyond them stands for the response
    // variable: with 3 variables, entries 0 to 2 are variables and entry 3 is the response. A
    // variable once resolved is kept.
    if (e.m_pVar == nullptr)
      e.m_pVar = n < GetVariableCount() ? dynamic_cast<CVariableRT*>(GetVariable(n)->m_link.GetVariable())
                                        : GetResponseVariable();
    if (m_snapshots.IsEntryInUse(n) && e.m_pVar != nullptr) pConnection->AddVariable(e.m_pVar);
  }
}

void CVerrieg::Disconnect() {
  CVerbindung* pConnection = Connection();
  if (pConnection == nullptr) {
    m_pConnection = nullptr;
    return;
  }
  // UnAdvise comes before the lock, so an OnValues call waiting for the lock can still finish.
  pConnection->UnAdvise(nullptr, TRUE);
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_snapshots.ClearChanged();
  m_pConnection = nullptr;
  m_pConnectionGone.reset();
  delete pConnection;
}

BOOL CVerrieg::OnValues(CVariableRT* pVariable) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_snapshots.UpdateVariable(pVariable);
  if (IsGeneral()) {
    const DWORD dwState = Evaluate();
    // Clients of a general interlocking hear only of changes, while those of a command group get
    // every value.
    if (dwState != m_dwState) {
      m_dwState = dwState;
      NotifyState();
    }
  } else {
    for (CVerriegClient* pClient : std::vector<CVerriegClient*>(m_clients)) pClient->OnValues(pVariable);
  }
  return TRUE;
}

void CVerrieg::NotifyState() {
  // Loops over a copy, because a callback may add or remove clients and so invalidate iterators of
  // m_clients.
  for (CVerriegClient* pClient : std::vector<CVerriegClient*>(m_clients)) {
    *pClient->GetStateWord() = m_dwState;
    pClient->OnState(m_dwState, pClient->GetStateWord());
  }
}

DWORD CVerrieg::EvaluateLocked(CVerBed& condition) {
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  return condition.GetFormula().Evaluate(m_snapshots);
}

DWORD CVerrieg::Evaluate() {
  if (m_actions.empty()) return 0;
  const CBefPara& first = *m_actions.front();
  // Only the first action counts for a general interlocking. Its conditions are tried in order and
  // the first non-zero result becomes the state.
  for (INT_PTR n = 0; n < first.GetConditionCount(); ++n)
    if (const DWORD dwResult = EvaluateLocked(*first.GetCondition(n))) return dwResult;
  return 0;
}

// Finds the first condition that blocks an action. nResult is 1 with the condition returned, 0
// when none holds, -1 when a value is still missing or the pump stopped, and -2 when a condition
// evaluates to invalid. Only 1 comes with a non-null pointer, so callers must look at nResult to
// tell free from undecided.
CVerBed* CVerrieg::EvaluateAction(CBefPara* pAction, const std::vector<BYTE>& skip, int& nResult) {
  nResult = 0;
  if (pAction == nullptr) return nullptr;
  for (INT_PTR n = 0; n < pAction->GetConditionCount(); ++n) {
    CVerBed* pCondition = pAction->GetCondition(n);
    const auto nNumber = static_cast<size_t>(pCondition->m_nNumber);
    // The vector is indexed by the condition's number, not its position; numbers past its end are
    // evaluated.
    if (nNumber < skip.size() && skip[nNumber] != 0) continue;
    DWORD dwResult = EvaluateLocked(*pCondition);
    // Pumping between tries lets missing values arrive, and the lock is free meanwhile. All
    // conditions share one deadline, so a second one gets only the time the first has left.
    while (dwResult == CCombiFormel::EVAL_NO_VALUE && !IsWaitOver()) {
      if (!g_pfnPump()) {
        nResult = -1;
        return nullptr;
      }
      dwResult = EvaluateLocked(*pCondition);
    }
    if (dwResult == CCombiFormel::EVAL_NO_VALUE) {
      nResult = -1;
      return nullptr;
    }
    if (dwResult == CCombiFormel::EVAL_INVALID) {
      nResult = -2;
      return nullptr;
    }
    if (dwResult != 0) {
      nResult = 1;
      return pCondition;
    }
  }
  return nullptr;
}

BOOL CVerrieg::IsWaitOver() {
  if (m_dwWaitDeadline == 0) return TRUE;
  // The signed difference survives the wrap of the tick counter: deadline 0x100 at tick 0xFFFFFF00
  // leaves 0x200, or 512 ms.
  if (static_cast<LONG>(m_dwWaitDeadline - GetTickCount()) > 0) return FALSE;
  m_dwWaitDeadline = 0;
  return TRUE;
}

BOOL CVerrieg::WaitForResponseValue(double dValue) {
  if (m_snapshots.GetSize() == 0) return FALSE;
  auto valid = [this] {
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_snapshots.ElementAt(m_snapshots.GetSize() - 1).m_bChanged != 0;
  };
  // The wait ends with the first response value received, whether or not it is the expected one. A
  // pump that returns FALSE ends it with TRUE before any comparison.
  while (!IsWaitOver() && !valid())
    if (!g_pfnPump()) return TRUE;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  const CVarWert& e = m_snapshots.ElementAt(m_snapshots.GetSize() - 1);
  // Both values are compared as whole numbers, so 5.2 matches 5.7, and a missing value fails.
  return e.m_bChanged != 0 && AsUnsigned(e.m_dValue) == AsUnsigned(dValue) && (e.m_qwStatus & kStatusInvalid) == 0;
}
