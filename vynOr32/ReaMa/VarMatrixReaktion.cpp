// The reactions of CVarMatrixState: what a variable does when its value moves it from one
// state of its matrix into another.
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/DelayedStates.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// The matrix result bits of a value evaluation.
constexpr int kErneutMelden = 0x4;
constexpr int kMelden = 0x8;

CProjektRT* ProjektRTOf(const CVariableRT* pVariable) {
  return pVariable != nullptr ? dynamic_cast<CProjektRT*>(pVariable->GetProjekt()) : nullptr;
}

// Without network the project processes its alarms itself, as the server does.
BOOL VerarbeitetAlarme(CProjektRT* pProjekt) { return pProjekt != nullptr && pProjekt->IsServerOrAlone(); }

CEintragListe* AlarmListe(CProjektRT* pProjekt) {
  CDlgAlarm* pModul = pProjekt != nullptr ? pProjekt->GetAlarm() : nullptr;
  return pModul != nullptr ? dynamic_cast<CEintragListe*>(pModul->GetListe()) : nullptr;
}

CEintragListeAllg* EreignisListe(CProjektRT* pProjekt) {
  CDlgCel* pModul = pProjekt != nullptr ? pProjekt->GetEvents() : nullptr;
  return pModul != nullptr ? pModul->GetListe() : nullptr;
}

}  // namespace

int CVarMatrixState::OnValue(const W& value, BOOL bLocal, int nFlag) {
  const int nResult = Evaluate(value, nFlag);
  const DWORD dwSeconds = value.GetTimeSek() != 0 ? value.GetTimeSek() : 1;
  const WORD wMilliseconds = value.GetTimeMilliSek();
  CDelayedStateList& delayed = CDelayedStateList::Get();
  if (m_pMatrix != nullptr && (nResult & kMelden)) {
    const BOOL bMitProjekt = m_pVariable != nullptr && m_pVariable->GetProjekt() != nullptr;
    const BOOL bGewechselt = m_nPrevious != m_nCurrent;
    if (bGewechselt && bMitProjekt && m_pMatrix->GetState(m_nPrevious).GetDelayTime() != 0)
      delayed.Drop(this, m_nPrevious);
    if (!bMitProjekt || m_pMatrix->GetState(m_nCurrent).GetDelayTime() == 0) {
      ChangeState(m_nCurrent, (nResult & kErneutMelden) != 0, dwSeconds, wMilliseconds, bLocal);
    } else if (bGewechselt) {
      delayed.Add(this, m_nCurrent, dwSeconds, wMilliseconds);
      return nResult;
    }
    m_bPending = FALSE;
  }
  if (m_bFirst && m_pMatrix != nullptr && m_pMatrix->IsReady() && !delayed.HasEntry(this)) m_bFirst = FALSE;
  // State functions run with the function issue's run flags; until then a pending run ends.
  m_bPending = FALSE;
  return nResult;
}

void CVarMatrixState::ChangeState(LONG nStateId, BOOL bNoEnter, DWORD dwSeconds, WORD wMilliseconds, BOOL bLocal) {
  if (!m_bFirst) LeaveState(m_nReported, dwSeconds, wMilliseconds);
  m_nReported = nStateId;
  if (!bNoEnter) EnterState(nStateId, dwSeconds, wMilliseconds, bLocal);
}

void CVarMatrixState::EnterDelayedState(LONG nStateId, DWORD dwSeconds, WORD wMilliseconds) {
  ChangeState(nStateId, FALSE, dwSeconds, wMilliseconds, FALSE);
  m_bPending = FALSE;
  m_bFirst = FALSE;
  if (m_pVariable != nullptr) m_pVariable->NotifyConnectedObjects();
}

void CVarMatrixState::LeaveState(LONG nStateId, DWORD dwSeconds, WORD wMilliseconds) {
  if (m_pMatrix == nullptr || !m_pMatrix->GetState(nStateId).HasStatus(ZUSTAND_ALARM)) return;
  CProjektRT* pProjekt = ProjektRTOf(m_pVariable);
  if (!VerarbeitetAlarme(pProjekt)) return;
  if (m_bHeld) {
    // The alarm was never raised.
    m_bHeld = FALSE;
    CHeldAlarms::Get().Release(this);
    return;
  }
  if (CEintragListe* pListe = AlarmListe(pProjekt))
    pListe->MeldeGeht(m_pVariable, static_cast<DWORD>(nStateId), dwSeconds, wMilliseconds);
}

void CVarMatrixState::EnterState(LONG nStateId, DWORD dwSeconds, WORD wMilliseconds, BOOL) {
  if (m_pMatrix == nullptr) return;
  const CZustand& state = m_pMatrix->GetState(nStateId);
  CProjektRT* pProjekt = ProjektRTOf(m_pVariable);
  const BOOL bVerarbeitet = VerarbeitetAlarme(pProjekt);
  if (bVerarbeitet) {
    switch (GetAlarmFilter(state, pProjekt)) {
      case 2:
        if (CEintragListe* pListe = AlarmListe(pProjekt))
          pListe->Melde(m_pVariable, static_cast<DWORD>(nStateId), dwSeconds, wMilliseconds);
        break;
      case 1:
        m_bHeld = TRUE;
        CHeldAlarms::Get().Hold(this, nStateId);
        break;
      default:
        break;
    }
  }
  CEintragListeAllg* pEreignisse = EreignisListe(pProjekt);
  if (state.HasStatus(ZUSTAND_CEL) && bVerarbeitet && pEreignisse != nullptr && (!m_bFirst || pProjekt->IsBtbFirstEntry()))
    pEreignisse->Melde(m_pVariable, static_cast<DWORD>(nStateId), dwSeconds, wMilliseconds);
  SetzeBlinken(state, pProjekt);
}

// Without network this node decides the blinking itself.
void CVarMatrixState::SetzeBlinken(const CZustand& state, CProjektRT* pProjekt) {
  if (m_pVariable == nullptr) return;
  if (!state.HasStatus(ZUSTAND_BLINK)) {
    m_pVariable->SetRemaBlink(FALSE);
    if (!m_pVariable->IsOptionBit5() && m_pVariable->IsBlinking()) {
      m_pVariable->SetBlinking(FALSE);
      m_pVariable->NotifyConnectedObjects();
    }
    return;
  }
  CDlgAlarm* pAlarm = pProjekt != nullptr ? pProjekt->GetAlarm() : nullptr;
  const BOOL bQuitStopptBlinken = state.HasStatus(ZUSTAND_ALARM) && pAlarm != nullptr && pAlarm->m_bOption7;
  m_pVariable->SetBlinking(TRUE);
  m_pVariable->SetRemaBlink(!bQuitStopptBlinken);
  if (bQuitStopptBlinken) m_pVariable->SetBlinkAckFlag(TRUE);
}

void CVarMatrixState::RaiseHeldAlarm(LONG nStateId) {
  m_bHeld = FALSE;
  if (CEintragListe* pListe = AlarmListe(ProjektRTOf(m_pVariable)))
    pListe->Melde(m_pVariable, static_cast<DWORD>(nStateId), 0, 0);
}
