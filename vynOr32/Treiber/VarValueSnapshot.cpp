// The value snapshot of a reload: taken before the merge, written back after the lists.
#include "vynor/Treiber/VarValueSnapshot.h"

#include <utility>

#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

bool IsStampEarlier(const W& a, const W& b) {
  if (a.GetTimeSek() != b.GetTimeSek()) return a.GetTimeSek() < b.GetTimeSek();
  return a.GetTimeMilliSek() < b.GetTimeMilliSek();
}

CVarValueSnapshot::CVarValueSnapshot(CVarVerw& verw, SL* pReAdvise) : m_verw(verw), m_pReAdvise(pReAdvise) {
  POSITION pos = nullptr;
  for (CVariableRT* pVariable = verw.GetFirstVariableRT(pos); pVariable != nullptr;
       pVariable = verw.GetNextVariableRT(pos)) {
    if (pVariable->HasValue()) m_entries.push_back(Take(*pVariable));
  }
}

CVarValueSnapshot::Entry CVarValueSnapshot::Take(CVariableRT& variable) {
  Entry entry;
  entry.value = variable.GetStoredValue();
  entry.dwId = variable.GetId();
  entry.userValue = std::as_const(variable).GetUserValue();
  if (const CVarMatrixState* pState = variable.GetMatrixState()) {
    entry.bHasState = true;
    entry.states[0] = pState->GetCurrentState();
    entry.states[1] = pState->GetPreviousState();
    entry.states[2] = pState->GetReportedState();
    entry.dwFlags = (variable.GetRemaBlink() ? FLAG_REMA_BLINK : 0) | (variable.IsOptionBit5() ? FLAG_BLINK_ACK : 0) |
                    (variable.IsBlinking() ? FLAG_BLINKING : 0);
  }
  return entry;
}

// A value that came while the lists reloaded is newer than the one taken and stays; a variable
// that lost its value, or holds an older one, gets the one taken back.
BOOL CVarValueSnapshot::Execute() {
  for (const Entry& entry : m_entries) {
    CVariableRT* pVariable = m_verw.FindVariableRT(entry.dwId);
    if (pVariable != nullptr && IsStampEarlier(pVariable->GetStoredValue(), entry.value)) Restore(entry, *pVariable);
  }
  return TRUE;
}

void CVarValueSnapshot::Restore(const Entry& entry, CVariableRT& variable) {
  variable.SetValueW(&entry.value);
  variable.SetUserValue(entry.userValue);
  variable.GetWert()->SetTelegrNr(0);
  // A state the variable did not have when it was taken is left as it is now.
  if (CVarMatrixState* pState = variable.GetMatrixState(); pState != nullptr && entry.bHasState) {
    pState->RestoreEvaluation(entry.states[0], entry.states[1], entry.states[2]);
    variable.SetRemaBlink((entry.dwFlags & FLAG_REMA_BLINK) != 0);
    variable.SetBlinkAckFlag((entry.dwFlags & FLAG_BLINK_ACK) != 0);
    variable.SetBlinking((entry.dwFlags & FLAG_BLINKING) != 0);
  }
  if (m_pReAdvise == nullptr) return;
  auto* pValue = new WS;
  pValue->Assign(&variable.GetStoredValue());
  pValue->GetSetKanalNummer() = entry.dwId;
  m_pReAdvise->AddTail(pValue);
}
