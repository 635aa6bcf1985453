// Writing a recipe to the controller: the write values its values prepared, the projects'
// value lists, the wait for the acknowledgements and the system variables that tell the result.
#include <memory>

#include "qvtools/QV_Thread.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_Variant.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Projekt/ProjektRT.h"
#include "platform/afx_cmnctrl.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Treiber/Verbindung.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// The driver's acknowledgement of a write, and its success.
constexpr ULONGLONG kWriteAcknowledged = 1ull << 40;
// The result is valid only together with the acknowledgement bit. OnWriteAcknowledged therefore
// tests that one first.
constexpr ULONGLONG kWriteSucceeded = 1ull << 41;
constexpr DWORD kMsBase = 30000, kMsPerValue = 100;
// The system variables of the last recipe-group write, each twice.
constexpr DWORD kSysState[] = {89, 92}, kSysName[] = {90, 93}, kSysNumber[] = {91, 94}, kSysGroup[] = {95, 96};
// A synchronous write starts at 4 and changes with the answers. Without synchronisation the state
// is 1 from the start, as nothing is awaited.
constexpr LONG kWritten = 1, kRefused = 3, kWaiting = 4, kAbandoned = 5, kTimedOut = 6;
constexpr char16_t kConnectionName[] = u"RGM";

void SetSystem(CProjektRT* pProjekt, const DWORD (&numbers)[2], const VARIANT& value) {
  if (pProjekt == nullptr) return;
  for (DWORD dwNumber : numbers) pProjekt->SystemWertSetzenNetz(dwNumber, value);
}

// One reference for the duration of a write: a script or a network answer may release the
// recipe while the write pumps messages.
class CKeepAlive {
 public:
  // The reference is given back in the destructor, which covers every return of WriteRecipe.
  explicit CKeepAlive(CCmdTarget& object) : m_object(object) { m_object.ExternalAddRef(); }
  ~CKeepAlive() { m_object.ExternalRelease(); }
  CKeepAlive(const CKeepAlive&) = delete;
  CKeepAlive& operator=(const CKeepAlive&) = delete;

 private:
  CCmdTarget& m_object;
};

}  // namespace

std::unique_ptr<WP> CObRezept::NewWriteValue(const CVariableRT& variable) {
  auto pWrite = std::make_unique<WP>(variable.GetDataType(), variable.GetId(), &variable.GetAddressInfo(),
                                     variable.GetIdDriverTyp(), 0, 0, variable.GetUpdatePriority(), 1);
  // An array gets room for all its elements, because one write value serves the whole variable.
  if (variable.GetArraySizeOld() > 1) {
    pWrite->SetArrSize(variable.GetArraySizeOld());
    pWrite->bCreateArray();
  }
  return pWrite;
}

WP* CObRezept::WriteValueOf(CWriteSet& set, CVariableRT& variable, BOOL& bCreated, const _timeb& now) {
  // A variable has one write value per set. Two recipe values for elements of the same array fill
  // the same object, and only the first call reports bCreated.
  if (const auto it = set.byVariable.find(&variable); it != set.byVariable.end()) {
    bCreated = FALSE;
    return it->second;
  }
  bCreated = TRUE;
  WP* pWrite = NewWriteValue(variable).release();
  pWrite->SetDrvTime(now);
  // The pointer is kept in the map for finding it and in the project's list for sending it. Both
  // have to be maintained together, and the map does not delete it.
  set.byVariable[&variable] = pWrite;
  set.lists.ListOf(variable.GetProjekt()).AddTail(pWrite);
  return pWrite;
}

WP* CObRezept::GetWriteValue(CVariableRT& variable, BOOL& bCreated, const _timeb& now) {
  // With several elements of one array the bar moves once, since only the first request creates
  // the write value.
  WP* pWrite = WriteValueOf(m_primary, variable, bCreated, now);
  // A synchronous write steps when the value is acknowledged.
  if (bCreated && !m_bWriteSync) StepProgress();
  return pWrite;
}

void CObRezept::StepProgress() const {
  CObRezepturenBase* pCollection = m_pGroup != nullptr ? m_pGroup->GetParentCollection() : nullptr;
  if (CProgressCtrl* pBar = pCollection != nullptr ? pCollection->GetProgressBar() : nullptr) pBar->StepIt();
}

WP* CObRezept::GetSecondWriteValue(CVariableRT& variable, BOOL& bCreated, const _timeb& now) {
  // The second set is sent after the primary one, and WriteRecipe asks for no acknowledgement of
  // its values.
  return WriteValueOf(m_secondary, variable, bCreated, now);
}

void CObRezept::RemoveFrom(CWriteSet& set, CVariableRT& variable) {
  const auto it = set.byVariable.find(&variable);
  if (it == set.byVariable.end()) return;
  SL* pList = nullptr;
  // The pointer has to leave the list before it is deleted. Otherwise SendSet would pass on a dead
  // object and Clear would delete it again.
  if (set.lists.Lookup(variable.GetProjekt(), pList)) {
    if (POSITION pos = pList->Find(it->second)) pList->RemoveAt(pos);
  }
  delete it->second;
  set.byVariable.erase(it);
}

void CObRezept::RemoveWriteValue(CVariableRT& variable) { RemoveFrom(m_primary, variable); }

void CObRezept::RemoveSecondWriteValue(CVariableRT& variable) { RemoveFrom(m_secondary, variable); }

void CObRezept::Clear(CWriteSet& set) {
  // The map goes first because its pointers die with the lists, through which each write value is
  // deleted once.
  set.byVariable.clear();
  ForEachAssoc(set.lists, [](CProjekt*, SL* pList) {
    while (!pList->IsEmpty()) delete pList->RemoveHead();
  });
}

BOOL CObRezept::SendSet(CWriteSet& set) {
  BOOL bAll = TRUE;
  ForEachAssoc(set.lists, [&bAll](CProjekt* pProjekt, SL* pList) {
    if (pList->IsEmpty()) return;
    CVarVerw* pVerw = pProjekt != nullptr ? pProjekt->GetVarVerw() : nullptr;
    // A refused list does not stop the loop, so the other projects still get their values.
    if (pVerw == nullptr || !pVerw->WriteValueList(*pList)) bAll = FALSE;
  });
  return bAll;
}

BOOL CObRezept::WaitForAcknowledgements(LONG& nState) {
  // A configured timeout is taken as it is. With 0, 20 pending writes give 30000 + 20 * 100 =
  // 32000 ms.
  const DWORD dwLimit = m_dwWriteTimeout != 0 ? m_dwWriteTimeout
                                              : kMsBase + kMsPerValue * static_cast<DWORD>(GetPendingWriteCount());
  const DWORD dwStart = GetTickCount();
  // The count falls while messages are pumped, because OnWriteAcknowledged removes each answered
  // value from the primary set.
  while (GetPendingWriteCount() != 0 && GetTickCount() - dwStart < dwLimit) {
    // FALSE is returned only for this case, and WriteRecipe then clears up without publishing a
    // result.
    if (!c_qvtoolsMultitasking(0, 0)) {
      nState = kAbandoned;
      return FALSE;
    }
  }
  // A timeout returns TRUE, so the caller goes on and publishes the state. It replaces whatever
  // the answers had set before.
  if (GetPendingWriteCount() != 0) nState = kTimedOut;
  return TRUE;
}

void CObRezept::Publish(LONG nState, const CString& groupName) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  SetSystem(pProjekt, kSysName, QV_CVariant(m_strName));
  SetSystem(pProjekt, kSysGroup, QV_CVariant(groupName));
  SetSystem(pProjekt, kSysNumber, QV_CVariant(static_cast<int>(m_nNumber)));
  // The state is set last, so a reaction to its change finds name, group and number of the same
  // recipe already in place.
  SetSystem(pProjekt, kSysState, QV_CVariant(static_cast<int>(nState)));
}

void CObRezept::StampSent() {
  m_bModified = TRUE;
  m_timeSent = COleDateTime::GetCurrentTime();
  const CUserListe* pUsers = GetProjekt() != nullptr ? GetProjekt()->GetUserListe() : nullptr;
  m_strUserSent = pUsers != nullptr ? pUsers->GetActiveUserName() : CString();
}

BOOL CObRezept::WriteRecipe(LONG& nState, const CString& groupName) {
  // Messages are pumped during a write, so a second call can arrive before the first has finished.
  // It is refused.
  if (m_bWriting) return FALSE;
  // Declared before the connection, the guard is destroyed after it, so the recipe still exists
  // while the connection is taken down.
  CKeepAlive keepAlive(*this);
  m_bWriting = TRUE;
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  // The state is 0 while the write runs, so that the same result twice in a row still shows as a
  // change.
  SetSystem(pProjekt, kSysState, QV_CVariant(0));
  nState = m_bWriteSync ? kWaiting : kWritten;
  std::unique_ptr<CVerbindung> pConnection;
  BOOL bSent = TRUE;
  if (GetPendingWriteCount() != 0) {
    if (m_bWriteSync && pProjekt != nullptr && pProjekt->GetVerbindungsListe() != nullptr) {
      pConnection.reset(CVerbindung::CreateVerbindung(
          pProjekt->GetVerbindungsListe(), VERB_KIND_SETVALUE, kConnectionName, reinterpret_cast<DWORD_PTR>(this),
          [](DWORD_PTR dwRecipe, CVariableRT* pVariable) { OnWriteAcknowledged(dwRecipe, pVariable); }, nullptr));
    }
    if (pConnection) {
      // The callback reports through this pointer into the caller's variable. It has to be null
      // again before each return after this point.
      m_pWriteState = &nState;
      for (const auto& [pVariable, pWrite] : m_primary.byVariable) {
        pConnection->AddVariable(pVariable);
        // The status bit has to be in the write value before it is sent, as it marks the value for
        // acknowledgement.
        pWrite->SetStatus(pWrite->GetStatus() | kWriteAcknowledged);
      }
      // The connection is active before the values are sent, so an early answer is not missed.
      pConnection->Advise(nullptr, TRUE);
    }
    bSent = SendSet(m_primary);
  }
  // The call stands before bSent on purpose of order: the other way round, a refused primary set
  // would keep the second one from being sent.
  bSent = SendSet(m_secondary) && bSent;
  if (pConnection && !WaitForAcknowledgements(nState)) {
    m_pWriteState = nullptr;
    Clear(m_primary);
    Clear(m_secondary);
    m_bWriting = FALSE;
    return FALSE;
  }
  // A list that a driver refused is a failed write, whether or not acknowledgements were awaited.
  if (!bSent) nState = kRefused;
  Publish(nState, groupName);
  // Only a write whose lists were all accepted updates the user and time of sending.
  if (bSent) StampSent();
  m_pWriteState = nullptr;
  Clear(m_primary);
  Clear(m_secondary);
  m_bWriting = FALSE;
  return bSent;
}

BOOL CObRezept::OnWriteAcknowledged(DWORD_PTR dwRecipe, CVariableRT* pVariable) {
  auto* pRezept = reinterpret_cast<CObRezept*>(dwRecipe);
  if (pRezept == nullptr || pVariable == nullptr) return TRUE;
  const ULONGLONG ullStatus = pVariable->GetStoredValue().GetStatus();
  // Deliveries without the bit are ordinary value changes and leave the pending set alone.
  if ((ullStatus & kWriteAcknowledged) == 0) return TRUE;
  const auto it = pRezept->m_primary.byVariable.find(pVariable);
  if (it != pRezept->m_primary.byVariable.end()) {
    // This deletes the write value and lowers the pending count, which ends the wait after the
    // last answer.
    RemoveFrom(pRezept->m_primary, *pVariable);
    if (pRezept->m_bWriteSync) pRezept->StepProgress();
  }
  if (LONG* pState = pRezept->m_pWriteState) {
    // A refusal stays: answers of success, failure, success lead to the states 1, 3 and 3.
    if ((ullStatus & kWriteSucceeded) == 0) *pState = kRefused;
    if (*pState != kRefused) *pState = kWritten;
  }
  return TRUE;
}
