// The observers of an interlocking. A client is told the state of a general interlocking
// (OnState) or every changed variable of a command group (OnValues); a value writer is the
// client that writes a general interlocking's state into its value variable.
#pragma once

#include "platform/framework.h"

class CProjekt;
class CProjektVariable;
class CVariableRT;
class CVerrieg;

// States as clients see them.
enum : DWORD {
  VERRIEG_STATE_FREE = 0,       // no condition is fulfilled, or no interlocking
  VERRIEG_STATE_LOCKED = 1,     // a condition is fulfilled
  VERRIEG_STATE_UNKNOWN = 2,    // not evaluated, or a value is missing
  VERRIEG_STATE_INVALID = 3,    // a condition failed to evaluate
};

class CVerriegClient {
 public:
  CVerriegClient() = default;
  CVerriegClient(const CVerriegClient&) = delete;
  CVerriegClient& operator=(const CVerriegClient&) = delete;
  // Detaches the client.
  virtual ~CVerriegClient();

  // Leaves the stored interlocking's client list; the pointer stays.
  virtual void Detach();
  virtual void OnValues(CVariableRT* /*pVariable*/) {}
  virtual void OnState(DWORD /*dwState*/, DWORD* /*pdwState*/) {}

  // Stores the interlocking and joins its clients; null gives state 0.
  void Attach(CVerrieg* pVerrieg);
  // The project's general interlocking of that id; id 0, no list or an unknown id give state 0.
  void AttachById(CProjekt* pProjekt, DWORD dwId);

  DWORD GetState() const { return m_dwState; }
  DWORD* GetStateWord() { return &m_dwState; }
  CVerrieg* GetVerrieg() const { return m_pVerrieg; }
  // Set by the interlocking when it lets its clients go.
  void SetVerrieg(CVerrieg* pVerrieg) { m_pVerrieg = pVerrieg; }

 private:
  void NoInterlocking();

  DWORD m_dwState = VERRIEG_STATE_UNKNOWN;
  CVerrieg* m_pVerrieg = nullptr;
};

// Writes the state of its general interlocking into the value variable.
class CVerriegValueWriter : public CVerriegClient {
 public:
  void Init(const CProjektVariable* pLink, CVerrieg* pVerrieg);
  void OnState(DWORD dwState, DWORD* pdwState) override;

 private:
  const CProjektVariable* m_pLink = nullptr;
};

// Whether a value writer may write the variable on this computer: its project serves values
// (network ready or data server) or the variable is written locally (run-time flag 7).
BOOL IsValueWriterTarget(CVariableRT& variable);
// One value record for the variable (its type, channel, address, primary type and priority)
// with the status mask, command, value and status, written through the project's connections.
BOOL WriteInterlockRecord(CVariableRT& variable, ULONGLONG ullMask, DWORD dwCommand, double dValue, ULONGLONG ullStatus);
