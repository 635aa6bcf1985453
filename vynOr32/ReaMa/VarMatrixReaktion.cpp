// The reactions of CVarMatrixState: what a variable does when its value moves it from one
// state of its matrix into another.
#include <ctime>

#include "qvtools/QV_Host.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/DelayedStates.h"
#include "vynor/ReaMa/GrenzWert.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktListe.h"

namespace {

// The matrix result bits of an evaluation.
constexpr int kDurchreichen = 0x2;
// Skips the entering: with kDurchreichen no pass-through is carried out, and with kMelden the
// state is taken over as the reported one without EnterState.
constexpr int kErneutMelden = 0x4;
// The current state is to become the reported one, at once or after its delay.
constexpr int kMelden = 0x8;
// Status bits of a value whose blinking a server decided.
constexpr ULONGLONG kStatusBlinkByState = 1ull << 31;
constexpr ULONGLONG kStatusBlinkAck = 1ull << 28;

// Gives null for a missing variable, a missing project or one that is not a runtime project; the
// callers rely on that single check.
CProjektRT* ProjektRTOf(const CVariableRT* pVariable) {
  return pVariable != nullptr ? dynamic_cast<CProjektRT*>(pVariable->GetProjekt()) : nullptr;
}

// The node evaluates for itself: without network, as server, or (once the network tells it)
// as a client keeping its own data.
BOOL IsNetExecutor(CProjektRT* pProjekt) { return pProjekt != nullptr && pProjekt->IsServerOrAlone(); }

// The project depends on a server for its data.
BOOL IsNetClient(CProjektRT* pProjekt) { return pProjekt->IsClient() || pProjekt->IsStandbyServer(); }

// A node that does not evaluate for itself would process alarms as a redundant data server
// with the connection's redundancy flag; that flag is clear when the connection is made and
// nothing sets it.
BOOL VerarbeitetAlarme(CProjektRT* pProjekt) { return IsNetExecutor(pProjekt); }

// A missing project, module or list ends in null, which callers take as nothing to report to.
CEintragListe* AlarmListe(CProjektRT* pProjekt) {
  CDlgAlarm* pModul = pProjekt != nullptr ? pProjekt->GetAlarm() : nullptr;
  return pModul != nullptr ? dynamic_cast<CEintragListe*>(pModul->GetListe()) : nullptr;
}

CEintragListeAllg* EreignisListe(CProjektRT* pProjekt) {
  CDlgCel* pModul = pProjekt != nullptr ? pProjekt->GetEvents() : nullptr;
  return pModul != nullptr ? pModul->GetListe() : nullptr;
}

}  // namespace

// The status evaluation finds no state and takes the value; the matrix is ready, so the first
// value evaluation ends unless a delayed state of the holder waits (an earlier matrix's).
void CVarMatrixState::EndFirstEvaluationsWithoutStates(const W& value) {
  if (m_bStatusFirst) {
    m_nStatusPrevious = m_nStatusCurrent;
    if (m_pVariable != nullptr) {
      m_nStatusCurrent = MATRIX_STATE_NONE;
      // The reported state is reset only if a state was held before.
      if (m_nStatusPrevious != MATRIX_STATE_NONE) m_nStatusReported = MATRIX_STATE_NONE;
      CacheStatusValue(value);
    }
    m_bStatusFirst = false;
  }
  if (m_bFirst && !CDelayedStateList::Get().HasEntry(this)) m_bFirst = false;
}

// Runs a new value through the matrix and carries out what follows. A state to be passed through
// is entered and left first, then the final state is reported at once or queued with its delay.
// The flags for the first evaluation and the pending function are cleared last, because the
// reactions still read them.
int CVarMatrixState::EvaluateValue(const W& value, BOOL bLocal, int nFlag) {
  if (m_bStatusFirst && m_pMatrix != nullptr) {
    m_nStatusPrevious = m_nStatusCurrent;
    // This catch-up takes the status state over silently; ReportStatusState is called from
    // OnStatus alone. It repeats with each value until the matrix is ready.
    if (m_pMatrix->EvaluateStatus(*this, value) & kMelden) m_nStatusReported = m_nStatusCurrent;
    if (m_pMatrix->IsReady()) m_bStatusFirst = false;
  }
  // The matrix may date the change later than the value (a variable limit's own time stamp);
  // without a time of its own the value's counts, and 0 seconds are read as 1.
  DWORD dwSeconds = value.GetTimeSek();
  WORD wMilliseconds = value.GetTimeMilliSek();
  // Run after each evaluation, since both may change the time. Seconds and milliseconds are
  // replaced together so that they stay from one source: with 0 from the matrix and a value at
  // 1000 s and 250 ms, the change is dated 1000 s and 250 ms.
  auto dated = [&] {
    if (dwSeconds == 0) {
      dwSeconds = value.GetTimeSek();
      wMilliseconds = value.GetTimeMilliSek();
    }
    if (dwSeconds == 0) dwSeconds = 1;
  };
  int nResult = Evaluate(value, nFlag, &dwSeconds, &wMilliseconds);
  dated();
  if (m_pMatrix != nullptr && (nResult & kDurchreichen)) {
    if (!(nResult & kErneutMelden)) PassThrough(dwSeconds, wMilliseconds, bLocal);
    // The second result replaces the first, so from here on only the bits of the second evaluation
    // count.
    nResult = m_pMatrix->EvaluateValueAgain(*this, value, m_nCurrent, &dwSeconds, &wMilliseconds);
    dated();
  }
  CDelayedStateList& delayed = CDelayedStateList::Get();
  if (m_pMatrix != nullptr && (nResult & kMelden)) {
    const BOOL bMitProjekt = m_pVariable != nullptr && m_pVariable->GetProjekt() != nullptr;
    const BOOL bGewechselt = m_nPrevious != m_nCurrent;
    // A delayed state that is left before its time must not be entered later. Going from 1 to a
    // delayed 2 and on to 3 in time drops the entry for 2; state 1 is still the reported one, so
    // it is the one ChangeState leaves.
    if (bGewechselt && bMitProjekt && m_pMatrix->GetState(m_nPrevious).GetDelayTime() != 0)
      delayed.Drop(this, m_nPrevious);
    if (!bMitProjekt || m_pMatrix->GetState(m_nCurrent).GetDelayTime() == 0) {
      ChangeState(m_nCurrent, (nResult & kErneutMelden) != 0, dwSeconds, wMilliseconds, bLocal);
    } else if (bGewechselt) {
      // Nothing is entered yet and the old state stays reported. The early return also leaves
      // m_bFirst and m_bPending as they are, for EnterDelayedState to clear. If the state was
      // already current, no second entry is added and its waiting time does not start again.
      delayed.Add(this, m_nCurrent, dwSeconds, wMilliseconds);
      return nResult;
    }
    m_bPending = false;
  }
  if (m_bFirst && m_pMatrix != nullptr && m_pMatrix->IsReady() && !delayed.HasEntry(this)) m_bFirst = false;
  // Still pending means that no state was reported above, so the function of the current state has
  // to be run on its own. The flag is cleared afterwards because ExecuteStateFunction checks it.
  if (m_bPending && m_nCurrent != MATRIX_STATE_NONE) {
    ExecuteStateFunction(m_nCurrent);
    m_bPending = false;
  }
  return nResult;
}

// Enters and leaves the current state with the same time. It counts as the reported state just for
// that while; the earlier one is put back so that the next ChangeState leaves the right state.
void CVarMatrixState::PassThrough(DWORD dwSeconds, WORD wMilliseconds, BOOL bLocal) {
  const LONG nReported = m_nReported;
  m_nReported = m_nCurrent;
  EnterState(m_nCurrent, dwSeconds, wMilliseconds, bLocal);
  LeaveState(m_nCurrent, dwSeconds, wMilliseconds);
  m_nReported = nReported;
}

int CVarMatrixState::OnStatus(const W& value) {
  if (m_pMatrix == nullptr) return 0;
  m_nStatusPrevious = m_nStatusCurrent;
  int nResult = m_pMatrix->EvaluateStatus(*this, value);
  if (nResult & kDurchreichen) {
    // The counterpart of PassThrough for the status: the state is reported once, then the earlier
    // reported state is restored before the second evaluation.
    if (!(nResult & kErneutMelden)) {
      const LONG nReported = m_nStatusReported;
      m_nStatusReported = m_nStatusCurrent;
      ReportStatusState(m_nStatusCurrent);
      m_nStatusReported = nReported;
    }
    nResult = m_pMatrix->EvaluateStatusAgain(*this, value, m_nStatusCurrent);
  }
  if (nResult & kMelden) {
    m_nStatusReported = m_nStatusCurrent;
    if (!(nResult & kErneutMelden)) ReportStatusState(m_nStatusReported);
  }
  // Cleared whether or not the matrix is ready, unlike in EvaluateValue.
  m_bStatusFirst = false;
  return nResult;
}

// TRUE also covers the cases with nothing to report: no matrix, a fallback state or no event list.
// FALSE means that there is no runtime project or that this node does not report.
BOOL CVarMatrixState::ReportStatusState(LONG nStateId) {
  if (m_pMatrix == nullptr || m_pMatrix->GetState(nStateId).HasStatus(ZUSTAND_FALLBACK)) return TRUE;
  CProjektRT* pProjekt = ProjektRTOf(m_pVariable);
  // A standby server takes part here, although VerarbeitetAlarme leaves it out unless it evaluates
  // for itself.
  if (pProjekt == nullptr || (!IsNetExecutor(pProjekt) && !pProjekt->IsStandbyServer())) return FALSE;
  CDlgCel* pEreignisse = pProjekt->GetEvents();
  if (pEreignisse == nullptr || pEreignisse->GetListe() == nullptr) return TRUE;
  return pEreignisse->MeldeStatusZustand(m_pVariable, m_pMatrix->GetState(nStateId), nStateId);
}

void CVarMatrixState::ChangeState(LONG nStateId, BOOL bNoEnter, DWORD dwSeconds, WORD wMilliseconds, BOOL bLocal) {
  // During the first evaluation no state has been entered that could be left. Otherwise the old
  // state must be left before m_nReported is overwritten, and this happens even when the new one
  // is not entered.
  if (!m_bFirst) LeaveState(m_nReported, dwSeconds, wMilliseconds);
  m_nReported = nStateId;
  if (!bNoEnter) EnterState(nStateId, dwSeconds, wMilliseconds, bLocal);
}

// Completes the change that EvaluateValue put off. The flags are cleared after ChangeState because
// leaving, entering and the state function depend on them.
void CVarMatrixState::EnterDelayedState(LONG nStateId, DWORD dwSeconds, WORD wMilliseconds) {
  ChangeState(nStateId, FALSE, dwSeconds, wMilliseconds, FALSE);
  m_bPending = false;
  m_bFirst = false;
  if (m_pVariable != nullptr) m_pVariable->NotifyConnectedObjects();
}

void CVarMatrixState::LeaveState(LONG nStateId, DWORD dwSeconds, WORD wMilliseconds) {
  if (m_pMatrix == nullptr || !m_pMatrix->GetState(nStateId).HasStatus(ZUSTAND_ALARM)) return;
  CProjektRT* pProjekt = ProjektRTOf(m_pVariable);
  if (!VerarbeitetAlarme(pProjekt)) return;
  // A held alarm has no entry in the list, so it is withdrawn from the held ones instead of being
  // reported as gone.
  if (m_bHeld) {
    // The alarm was never raised.
    m_bHeld = false;
    CHeldAlarms::Get().Release(this);
    return;
  }
  if (CEintragListe* pListe = AlarmListe(pProjekt))
    pListe->MeldeGeht(m_pVariable, static_cast<DWORD>(nStateId), dwSeconds, wMilliseconds);
}

// Alarm and event need a node that processes alarms; the function and the blinking are reached on
// the others too and decide for themselves.
void CVarMatrixState::EnterState(LONG nStateId, DWORD dwSeconds, WORD wMilliseconds, BOOL bLocal) {
  if (m_pMatrix == nullptr) return;
  const CZustand& state = m_pMatrix->GetState(nStateId);
  CProjektRT* pProjekt = ProjektRTOf(m_pVariable);
  const BOOL bVerarbeitet = VerarbeitetAlarme(pProjekt);
  if (bVerarbeitet) {
    // 2 raises the alarm now. 1 holds it back until RaiseHeldAlarm raises it or LeaveState
    // withdraws it. Any other value raises none.
    switch (GetAlarmFilter(state, pProjekt)) {
      case 2:
        RaiseAlarm(nStateId, dwSeconds, wMilliseconds);
        break;
      case 1:
        m_bHeld = true;
        CHeldAlarms::Get().Hold(this, nStateId);
        break;
      default:
        break;
    }
  }
  CEintragListeAllg* pEreignisse = EreignisListe(pProjekt);
  // bVerarbeitet implies a project, so pProjekt can be used here. In the first evaluation the
  // event is written only if the project asks for first entries.
  if (state.HasStatus(ZUSTAND_CEL) && bVerarbeitet && pEreignisse != nullptr && (!m_bFirst || pProjekt->IsBtbFirstEntry()))
    pEreignisse->Melde(m_pVariable, static_cast<DWORD>(nStateId), dwSeconds, wMilliseconds);
  ExecuteStateFunction(nStateId);
  SetzeBlinken(state, pProjekt, bLocal);
}

void CVarMatrixState::RaiseAlarm(LONG nStateId, DWORD dwSeconds, WORD wMilliseconds) {
  CProjektRT* pProjekt = ProjektRTOf(m_pVariable);
  CEintragListe* pListe = AlarmListe(pProjekt);
  if (pListe == nullptr) return;
  pListe->Melde(m_pVariable, static_cast<DWORD>(nStateId), dwSeconds, wMilliseconds);
  // A list was found, so there is a project. With its net flag set, an alarm from the first
  // evaluation is acknowledged at once, under the current time and this host's name.
  if (!m_bFirst || !pProjekt->IsNetFlagSet()) return;
  if (CAlarm* pAlarm = pListe->FindeAlarm(m_pVariable, static_cast<DWORD>(nStateId)))
    pListe->Quittiere(pAlarm, static_cast<DWORD>(std::time(nullptr)), u"", c_toolsGetHostname(nullptr, FALSE));
}

void CVarMatrixState::ExecuteStateFunction(LONG nStateId) {
  if (m_pMatrix == nullptr) return;
  const CZustand& state = m_pMatrix->GetState(nStateId);
  CProjektRT* pProjekt = ProjektRTOf(m_pVariable);
  if (!state.HasStatus(ZUSTAND_FUNCTION) || state.HasStatus(ZUSTAND_FUNCTION_BY_ALARM) || pProjekt == nullptr ||
      !pProjekt->IsFunctionsEnabled())
    return;
  // A function due from the first evaluation or still pending runs only if the project wants such
  // reactions.
  if ((m_bFirst || m_bPending) && !pProjekt->IsAlarmReaction()) return;
  // With a network, one of three grounds is enough: the variable's run flag 7, a server whose
  // state is not marked ZUSTAND_NOT_ON_SERVER, or a dependent node whose state is marked
  // ZUSTAND_ON_CLIENTS. The variable cannot be null here, since pProjekt came from it.
  if (pProjekt->HasNetwork() && !m_pVariable->GetRunFlag7() &&
      !(pProjekt->IsServer() && !state.HasStatus(ZUSTAND_NOT_ON_SERVER)) &&
      !(IsNetClient(pProjekt) && state.HasStatus(ZUSTAND_ON_CLIENTS)))
    return;
  // The function is run in the project it is linked to, which need not be the variable's own;
  // without a link nothing happens.
  CProjekt* pZiel = state.GetFunction().GetLinkedProjekt();
  if (pZiel != nullptr) FktAusfuehren(pZiel->GetFktListe(), state.GetFunction().GetFktNr());
}

// A node that depends on a server takes the blinking the server decided from the value's
// status, unless it evaluates the variable itself.
void CVarMatrixState::SetzeBlinken(const CZustand& state, CProjektRT* pProjekt, BOOL bLocal) {
  if (m_pVariable == nullptr) return;
  if (pProjekt != nullptr && IsNetClient(pProjekt) && !bLocal) {
    const ULONGLONG qwStatus = m_lastValue.GetStatus();
    m_pVariable->SetRemaBlink((qwStatus & kStatusBlinkByState) != 0);
    m_pVariable->SetBlinkAckFlag((qwStatus & kStatusBlinkAck) != 0);
    // Option bit 5 keeps the variable blinking even if the server's status says otherwise.
    const BOOL bBlinkt = m_pVariable->GetRemaBlink() || m_pVariable->IsOptionBit5();
    m_pVariable->SetBlinking(bBlinkt);
    if (!bBlinkt) m_pVariable->NotifyConnectedObjects();
    return;
  }
  if (!state.HasStatus(ZUSTAND_BLINK)) {
    m_pVariable->SetRemaBlink(FALSE);
    // Connected objects are told only when the blinking really stops, not each time a state
    // without blinking is entered.
    if (!m_pVariable->IsOptionBit5() && m_pVariable->IsBlinking()) {
      m_pVariable->SetBlinking(FALSE);
      m_pVariable->NotifyConnectedObjects();
    }
    return;
  }
  CDlgAlarm* pAlarm = pProjekt != nullptr ? pProjekt->GetAlarm() : nullptr;
  // For an alarm state with this module option, the acknowledge flag is set in place of the
  // matrix's own blink flag; the variable blinks in both cases.
  const BOOL bQuitStopptBlinken = state.HasStatus(ZUSTAND_ALARM) && pAlarm != nullptr && pAlarm->m_bOption7;
  m_pVariable->SetBlinking(TRUE);
  m_pVariable->SetRemaBlink(!bQuitStopptBlinken);
  if (bQuitStopptBlinken) m_pVariable->SetBlinkAckFlag(TRUE);
}

// Raises the alarm that EnterState held back. The flag is cleared so that a later LeaveState
// reports the alarm as gone instead of withdrawing it. The time is passed as 0, and the
// acknowledgement in RaiseAlarm is not reached this way.
void CVarMatrixState::RaiseHeldAlarm(LONG nStateId) {
  m_bHeld = false;
  if (CEintragListe* pListe = AlarmListe(ProjektRTOf(m_pVariable)))
    pListe->Melde(m_pVariable, static_cast<DWORD>(nStateId), 0, 0);
}
