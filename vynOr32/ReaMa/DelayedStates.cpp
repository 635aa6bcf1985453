/*
 * Keeps two waiting lists for matrix states: states whose delay is still running, and alarms
 * blocked while their group or class is switched off. Check compares start time and delay and
 * hands a due state back to its holder; RaiseHeldAlarms asks GetAlarmFilter again and raises what
 * now passes. Both lists store and dereference bare holder pointers, so a holder must leave them
 * through DropHolder and Release before it is destroyed.
 */
#include "vynor/ReaMa/DelayedStates.h"

#include <algorithm>

#include "vynor/Alarme/Bereich.h"
#include "vynor/Alarme/Dienste.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Gruppe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

CProjekt* ProjektOf(const CVarMatrixState& holder) {
  return holder.GetVariable() != nullptr ? holder.GetVariable()->GetProjekt() : nullptr;
}

// A missing list or an unknown number counts as not switched off, so such an alarm passes the
// filter.
BOOL IstAus(const CGruppenListe* pListe, WORD wNummer) {
  CGruppe* pGruppe = nullptr;
  return pListe != nullptr && LookupWordKey(*pListe, wNummer, pGruppe) && pGruppe != nullptr && pGruppe->m_bAus;
}

}  // namespace

// Gives 0 when the state is no alarm or the project has no alarm list, 1 when its group or class
// is switched off, 2 when the alarm may be raised.
int GetAlarmFilter(const CZustand& state, CProjekt* pProjekt) {
  auto* pProjektRT = dynamic_cast<CProjektRT*>(pProjekt);
  if (!state.HasStatus(ZUSTAND_ALARM) || pProjektRT == nullptr || pProjektRT->GetAlarm() == nullptr ||
      pProjektRT->GetAlarm()->GetListe() == nullptr)
    return 0;
  if (IstAus(pProjekt->GetAlarmGroups(), state.GetGroupIndex())) return 1;
  return IstAus(pProjekt->GetAlarmClasses(), state.GetClassIndex()) ? 1 : 2;
}

// ---- CDelayedStateList ----

void CDelayedStateList::Add(CVarMatrixState* pHolder, LONG nStateId, DWORD dwSeconds, WORD wMilliseconds) {
  // A repeated request keeps the first start time, so it does not prolong the delay.
  for (const CEntry& entry : m_entries) {
    if (entry.pHolder == pHolder && entry.nStateId == nStateId) return;
  }
  m_entries.push_back(CEntry{pHolder, nStateId, dwSeconds, wMilliseconds});
}

void CDelayedStateList::Drop(CVarMatrixState* pHolder, LONG nStateId) {
  std::erase_if(m_entries, [&](const CEntry& e) { return e.pHolder == pHolder && e.nStateId == nStateId; });
}

void CDelayedStateList::DropHolder(const CVarMatrixState* pHolder) {
  std::erase_if(m_entries, [&](const CEntry& e) { return e.pHolder == pHolder; });
}

// Entering a state may add or drop entries, so each due entry leaves the list before it is
// entered.
void CDelayedStateList::Check(CProjekt* pProjekt, DWORD dwNow) {
  for (size_t i = 0; i < m_entries.size();) {
    // A copy, because the erase below would invalidate a reference. With start 100 and delay 10
    // the entry is due from 110 on.
    const CEntry entry = m_entries[i];
    CMatrix* pMatrix = entry.pHolder->GetMatrix();
    const DWORD dwDelay = pMatrix != nullptr ? pMatrix->GetState(entry.nStateId).GetDelayTime() : 0;
    // Elapsed time against the delay: a sum of start and delay could wrap; a start still
    // ahead of now is not due.
    const bool bDue = dwNow >= entry.dwSeconds && dwNow - entry.dwSeconds >= dwDelay;
    if (ProjektOf(*entry.pHolder) != pProjekt || !bDue) {
      ++i;
      continue;
    }
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
    entry.pHolder->EnterDelayedState(entry.nStateId, entry.dwSeconds, entry.wMilliseconds);
    // The call may have changed the list, so the index no longer counts and the scan starts over.
    i = 0;
  }
}

// ---- CHeldAlarms ----

CHeldAlarms& CHeldAlarms::Get() {
  static CHeldAlarms held;
  return held;
}

void CHeldAlarms::Hold(CVarMatrixState* pHolder, LONG nStateId) {
  // A holder has at most one held alarm; a newer state replaces the older one.
  Release(pHolder);
  m_held.emplace_back(pHolder, nStateId);
}

void CHeldAlarms::Release(const CVarMatrixState* pHolder) {
  std::erase_if(m_held, [&](const auto& held) { return held.first == pHolder; });
}

BOOL CHeldAlarms::IsHeld(const CVarMatrixState* pHolder) const {
  return std::any_of(m_held.begin(), m_held.end(), [&](const auto& held) { return held.first == pHolder; });
}

void CHeldAlarms::RaiseHeldAlarms(CProjekt* pProjekt) {
  auto* pProjektRT = dynamic_cast<CProjektRT*>(pProjekt);
  if (pProjektRT == nullptr || pProjektRT->GetAlarm() == nullptr || pProjektRT->GetAlarm()->GetListe() == nullptr)
    return;
  // Collected first, since Release changes m_held and would break the loop over it. Releasing
  // before raising keeps a new Hold made during the call.
  std::vector<std::pair<CVarMatrixState*, LONG>> frei;
  for (const auto& [pHolder, nStateId] : m_held) {
    CMatrix* pMatrix = pHolder->GetMatrix();
    if (ProjektOf(*pHolder) == pProjekt && pMatrix != nullptr &&
        GetAlarmFilter(pMatrix->GetState(nStateId), pProjekt) == 2)
      frei.emplace_back(pHolder, nStateId);
  }
  for (const auto& [pHolder, nStateId] : frei) {
    Release(pHolder);
    pHolder->RaiseHeldAlarm(nStateId);
  }
}
