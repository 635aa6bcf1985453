/*
 * Turns value changes of a trigger and two direction inputs into a fault direction that stays
 * shown until it is acknowledged. OnValue keeps the inputs, marks an indication pending when the
 * trigger rises, and settles the direction once a counting input comes in; CheckTimeout settles it
 * as both directions if none does in time. Acknowledge clears the direction at once, or leaves
 * that to OnValue while the trigger is still set.
 */
#include "vynor/Energy/ALCFault.h"

BOOL CALCFaultLinks::Concerns(const CProjektVariable& link) const {
  return link.IsEmpty() || link.IsEqual(trigger) || link.IsEqual(forward) || link.IsEqual(reverse);
}

BOOL CALCFaultIndication::OnValue(const CALCFaultLinks& links, const CALCFaultRules& rules,
                                  const CProjektVariable& v, BOOL b, DWORD dwTime, DWORD dwTick, BOOL bSuppressed) {
  const BOOL bWasTriggered = m_bTrigger;
  BOOL bCounts = FALSE;
  if (!links.trigger.IsEmpty() && v.IsEqual(links.trigger)) {
    m_bTrigger = b ? TRUE : FALSE;
    bCounts |= rules.bTriggerCounts && b;
  }
  if (!links.forward.IsEmpty() && v.IsEqual(links.forward)) {
    m_bForwardInput = b ? TRUE : FALSE;
    bCounts |= rules.bInputsCount && b;
  }
  if (!links.reverse.IsEmpty() && v.IsEqual(links.reverse)) {
    m_bReverseInput = b ? TRUE : FALSE;
    bCounts |= rules.bInputsCount && b;
  }
  // Without a trigger of its own the indicator triggers on either direction input.
  if (links.trigger.IsEmpty()) m_bTrigger = m_bForwardInput || m_bReverseInput;
  if (m_bTrigger && !bWasTriggered && !bSuppressed) {
    // A filtered rise still moves m_dwLastRise, so with the filter on and a quiet time before,
    // rises at 10, 12 and 14 mark only the first one pending.
    if (!rules.bFilterRises || dwTime > m_dwLastRise + 2) {
      m_bPending = TRUE;
      m_dwPendingTick = dwTick;
    }
    m_dwLastRise = dwTime;
  }
  BOOL bChanged = FALSE;
  if (bCounts && m_bPending) {
    m_bPending = FALSE;
    TakeDirection(rules);
    bChanged = TRUE;
  }
  if (m_bAckPending && !m_bTrigger) {
    m_bAckPending = FALSE;
    SetDirection(FALSE, FALSE, FALSE);
    bChanged = TRUE;
  }
  return bChanged;
}

// Both inputs or neither (as without direction links) say nothing of the direction.
void CALCFaultIndication::TakeDirection(const CALCFaultRules& rules) {
  if (m_bForwardInput && m_bReverseInput) {
    // Without this rule, both inputs together leave the earlier direction standing.
    if (rules.bBothUndetermined) SetDirection(FALSE, FALSE, TRUE);
  } else if (!m_bForwardInput && !m_bReverseInput) {
    SetDirection(TRUE, TRUE, FALSE);
  } else {
    SetDirection(m_bForwardInput, m_bReverseInput, FALSE);
  }
}

void CALCFaultIndication::SetDirection(BOOL bForward, BOOL bReverse, BOOL bUndetermined) {
  m_bForward = bForward ? TRUE : FALSE;
  m_bReverse = bReverse ? TRUE : FALSE;
  m_bUndetermined = bUndetermined ? TRUE : FALSE;
}

BOOL CALCFaultIndication::CheckTimeout(DWORD dwTick) {
  // The unsigned subtraction stays right when the tick counter wraps past zero.
  if (!m_bPending || dwTick - m_dwPendingTick < kTimeoutMs) return FALSE;
  m_bPending = FALSE;
  SetDirection(TRUE, TRUE, FALSE);
  return TRUE;
}

BOOL CALCFaultIndication::Acknowledge() {
  if (!HasDirection()) return FALSE;
  if (m_bTrigger) {
    // The result is FALSE because the display has not changed yet; OnValue clears it once the
    // trigger drops.
    m_bAckPending = TRUE;
    return FALSE;
  }
  SetDirection(FALSE, FALSE, FALSE);
  return TRUE;
}

DWORD CALCFaultIndication::GetDisplayValue() const {
  return (m_bForward ? 1u : 0u) | (m_bReverse ? 2u : 0u) | (m_bUndetermined ? 4u : 0u);
}
