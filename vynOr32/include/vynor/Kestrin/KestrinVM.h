// CKestrinVM: one virtual machine of the soft-PLC runtime program, announced on the command
// channel. It opens the data-point memory and mutex that the program made, binds the data
// points the program asks for to variables of the running projects, copies their new values
// into the memory (queueing them while the memory is busy), writes the values the program
// writes back through the ordinary value-write path, tells the program the project's network
// role and reload state and watches the program's watchdog counter. Main thread only; the
// program's process shares the memory, and the machine's mutex guards every access to it.
// A data point names its variable by project and variable id, resolved at each use, so that a
// variables reload (new objects under the same ids) keeps the binding and a project that goes
// takes its bindings with it.
#pragma once

#include <compare>
#include <map>
#include <memory>
#include <set>

#include "platform/afx_object.h"
#include "platform/afx_string.h"
#include "platform/types.h"
#include "vynor/Kestrin/KestrinMemory.h"

class CDeleteBool;
class CMutex;
class CProjektRT;
class CVariableRT;
class CVerbindung;

class CKestrinVM : public CObject {
  DECLARE_DYNCREATE(CKestrinVM)

 public:
  CKestrinVM();
  // channel: the mapped command channel; pChannelMutex is kept for the channel's owner.
  CKestrinVM(DWORD dwCookie, CProjektRT* pProjekt, CKestrinChannel channel, CMutex* pChannelMutex,
             const CString& strKestrinName);
  CKestrinVM(const CKestrinVM&) = delete;
  CKestrinVM& operator=(const CKestrinVM&) = delete;
  ~CKestrinVM() override;

  // Opens the memory named on the channel and binds the data points it lists; clears the
  // channel's command word.
  void AdviseDataPoints();
  // Copies the variable's current value into the memory; false when it had to be queued.
  bool ExchangeDataPoint(CVariableRT* pVariable);
  // The connection's callback: the owner's ExchangeDataPoint.
  static void OnValueChanged(DWORD_PTR dwOwner, CVariableRT* pVariable);
  // Writes queued values until one cannot be written; true when none is left.
  bool FlushPending();
  // One pass of work; bFlag is set when work was done. True when the machine must go (also
  // once the program has cut its memory short).
  bool Poll(bool& bFlag);
  // The program's value entries (state 2), taken while the mutex is held; releases it.
  bool WriteBack();
  // State 4: drops every binding; true when the watchdog is not armed.
  bool UnadviseDataPoints();
  void UpdateStates();
  // True when the watchdog has expired in this call.
  bool CheckWatchdog();
  DWORD GetNetStateCode() const;
  // The project is going: the bindings to its variables and its queued values are dropped.
  void ForgetProjekt(CProjektRT* pGoing);

  DWORD GetCookie() const { return m_dwCookie; }
  CProjektRT* GetProjekt() const { return m_pProjekt; }
  const CString& GetKestrinName() const { return m_strKestrinName; }
  const CString& GetMemoryName() const { return m_strMemoryName; }
  BOOL HasMemory() const { return m_pMemoryView != nullptr; }
  BOOL IsWatchdogArmed() const { return m_dwWatchdogDeadline != 0; }
  // The number of bound data points and of queued variables.
  int GetBoundCount() const { return static_cast<int>(m_variablesById.size()); }
  int GetPendingCount() const;

 private:
  using NameTable = std::map<CString, CVariableRT*>;
  // A bound variable: its project and its id there.
  struct Binding {
    CProjektRT* pProjekt;
    DWORD dwVariableId;
    auto operator<=>(const Binding&) const = default;
  };
  static Binding BindingOf(CVariableRT& variable);
  // The variable, while its project runs and has it; none otherwise.
  static CVariableRT* Resolve(const Binding& binding);
  // The connection, unless its project's list has deleted it.
  CVerbindung* Connection() const;

  CKestrinRegion Region() const { return CKestrinRegion(m_pMemoryView, m_dwRegionSize); }
  // Waits for the machine's mutex; an abandoned mutex (its holder died) counts as taken, and
  // the half-written entries it may have left are dropped. A memory no longer whole is let go
  // (LoseMemory) and not locked.
  bool LockMemory(DWORD dwTimeout);
  void UnlockMemory();
  // False when the program cut the memory shorter than the machine opened it: its pages past
  // the new end would fault at the next access.
  bool IsMemoryWhole() const;
  // The program is taken for gone: the memory is closed, and the next pass ends the machine.
  void LoseMemory();
  void OpenMemory();
  void CloseMemory();
  void BindDataPoints();
  CVariableRT* FindDataPoint(const CString& strName, NameTable& ownTable,
                             std::map<CProjektRT*, NameTable>& otherTables) const;
  void AddPending(const Binding& binding);
  void RemovePending(const Binding& binding);
  void WriteValueField(BYTE* pField, CVariableRT& variable) const;
  class QV_CKestrinProject* FindSettings() const;

  CProjektRT* m_pProjekt = nullptr;
  DWORD m_dwRawFlag = 0;
  CKestrinChannel m_channel{nullptr};
  CMutex* m_pChannelMutex = nullptr;
  HANDLE m_hMemory = nullptr;
  BYTE* m_pMemoryView = nullptr;
  std::unique_ptr<CMutex> m_pMutex;
  DWORD m_dwRegionSize = 0;
  bool m_bMemoryLost = false;
  DWORD m_dwCookie = 0;
  // Made in the project's connection list, which deletes it when it goes first.
  CVerbindung* m_pConnection = nullptr;
  std::unique_ptr<CDeleteBool> m_pConnectionGone;
  std::map<CString, Binding> m_names;
  std::map<Binding, DWORD> m_idsByVariable;
  std::map<DWORD, Binding> m_variablesById;
  // By project, the numbers of its variables; a variable is queued once.
  std::map<CProjektRT*, std::set<DWORD>> m_pending;
  CString m_strKestrinName;
  CString m_strMemoryName;
  DWORD m_dwWatchdogDeadline = 0;
  DWORD m_dwLastWatchdog = 0;
};
