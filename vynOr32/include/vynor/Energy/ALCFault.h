// The fault indication of one edge for one kind of fault (ground fault or short circuit): the
// indicator's trigger and direction inputs, an evaluation pending between a rising trigger and
// its direction, the direction found and a pending acknowledgement.
#pragma once

#include "platform/framework.h"
#include "vynor/Variablen/ProjektVariable.h"

// The three input links of an indicator.
struct CALCFaultLinks {
  const CProjektVariable& trigger;
  const CProjektVariable& forward;
  const CProjektVariable& reverse;

  BOOL HasDirectionLinks() const { return !forward.IsEmpty() || !reverse.IsEmpty(); }
  BOOL IsComplete() const { return !trigger.IsEmpty() || HasDirectionLinks(); }
  // The link names one of the three (an empty link names them all).
  BOOL Concerns(const CProjektVariable& link) const;
};

// How one kind of indicator is evaluated.
struct CALCFaultRules {
  // A set trigger, or a set direction input, completes a pending evaluation.
  BOOL bTriggerCounts;
  BOOL bInputsCount;
  // A rising trigger within 2 s of the previous one starts no evaluation (ground faults).
  BOOL bFilterRises;
  // Both direction inputs set give an undetermined direction (ground faults); otherwise the
  // direction stays as it was.
  BOOL bBothUndetermined;
};

class CALCFaultIndication {
 public:
  // The time a pending evaluation waits for its direction before it takes both directions.
  static constexpr DWORD kTimeoutMs = 2000;

  // The new value b of link v (time stamp dwTime in seconds, tick count dwTick): TRUE when the
  // indication changed. bSuppressed keeps a rising trigger from starting an evaluation.
  BOOL OnValue(const CALCFaultLinks& links, const CALCFaultRules& rules, const CProjektVariable& v, BOOL b,
               DWORD dwTime, DWORD dwTick, BOOL bSuppressed);
  // A pending evaluation started kTimeoutMs or longer ago ends with both directions.
  BOOL CheckTimeout(DWORD dwTick);
  // A direction found is cleared at once while the trigger is clear, else when it clears; TRUE
  // when cleared now.
  BOOL Acknowledge();
  BOOL HasDirection() const { return m_bForward || m_bReverse || m_bUndetermined; }
  // The direction points from node 1 to node 2 (bForward) or back, and only that way.
  BOOL PointsOnly(BOOL bForward) const { return bForward ? m_bForward && !m_bReverse : m_bReverse && !m_bForward; }
  // Usable to bound a fault area: neither undetermined nor both ways.
  BOOL IsDetermined() const { return !m_bUndetermined && !(m_bForward && m_bReverse); }
  // The display value: 1 forward, 2 reverse, 4 undetermined.
  DWORD GetDisplayValue() const;

  BYTE m_bTrigger = FALSE;
  BYTE m_bForwardInput = FALSE;
  BYTE m_bReverseInput = FALSE;
  BYTE m_bPending = FALSE;
  BYTE m_bAckPending = FALSE;
  BYTE m_bForward = FALSE;
  BYTE m_bReverse = FALSE;
  BYTE m_bUndetermined = FALSE;
  DWORD m_dwLastRise = 0;
  DWORD m_dwPendingTick = 0;

 private:
  void TakeDirection(const CALCFaultRules& rules);
  void SetDirection(BOOL bForward, BOOL bReverse, BOOL bUndetermined);
};
