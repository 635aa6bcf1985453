// The interlocking check of one operator action on one variable (CVerriegCheck): it finds the
// variable's command group and the matching action, tests whether the requested state is
// already there, the action's conditions and the topology, tells the state with its text,
// unlocks on the operator's behalf and executes the action through the set-value write. A
// topological request or answer is a CTopVerCheck.
#pragma once

#include <memory>
#include <vector>

#include "platform/framework.h"
#include "vynor/Verrieg/VerriegClient.h"

class CBefPara;
class CDeleteBool;
class CProjekt;
class CSelectBeforeOperate;
class CVerbindung;
class CVerBed;
class CVariableRT;
struct _timeb;

// Result codes of the topological check.
enum : DWORD { TOPCHECK_FREE = 1, TOPCHECK_NOT_IN_TOPOLOGY = 13, TOPCHECK_UNLOCKABLE = 16, TOPCHECK_LOCKED = 17 };

class CUsageCounter;
class CVarSelection;

class CTopVerCheck : public CObject {
  DECLARE_SERIAL(CTopVerCheck)

 public:
  CTopVerCheck() = default;
  // Copies every member and the data block.
  CTopVerCheck(const CTopVerCheck& other);
  CTopVerCheck& operator=(const CTopVerCheck&) = delete;
  ~CTopVerCheck() override;

  // Element, direction, data, rule, result, data size and the data block. A size beyond the
  // bytes left is refused before allocating.
  void Serialize(CArchive& ar) override;
  // Frees the old block; takes a copy when both pointer and length are non-zero.
  void SetData(const BYTE* pData, DWORD dwSize);
  const BYTE* GetData(DWORD& dwSize) const {
    dwSize = m_dwDataSize;
    return m_pData;
  }

  DWORD m_dwElement = 0;
  DWORD m_dwDirection = 0;
  WORD m_wRule = 0;
  DWORD m_dwResult = TOPCHECK_LOCKED;
  DWORD m_dwData = 0;

 private:
  DWORD m_dwDataSize = 0;
  BYTE* m_pData = nullptr;
};

// Action codes of a check.
enum : DWORD {
  VCHECK_COMMAND = 1,
  VCHECK_SETVALUE = 2,
  VCHECK_MANUAL = 3,
  VCHECK_REPLACE = 4,
  VCHECK_RELEASE = 5,
  VCHECK_BLOCK = 6,
  VCHECK_UNBLOCK = 7,
  VCHECK_STATUS = 8,
  VCHECK_AV_DISPLAY = 9,
  VCHECK_AV_MODIFY = 10,
  VCHECK_AV_OFF = 11,
  VCHECK_NONE = 12,
  VCHECK_LOCK = 13,
  VCHECK_REVISION = 14,
  VCHECK_INVALID = 0xFFFFFFFF,
};

// Option bits of a check.
enum : DWORD {
  VCHECK_CALLER_RESETS = 0x01,
  VCHECK_NO_STATUS_BITS = 0x02,
  VCHECK_NO_WATCH = 0x04,
  VCHECK_LOCAL = 0x08,
  VCHECK_PULSE = 0x10,
  VCHECK_NO_EVENTS = 0x20,
  VCHECK_NO_NOTIFY = 0x40,
  VCHECK_NO_SBO = 0x80,
};

// The state of a check whose write failed.
inline constexpr DWORD VERRIEG_CHECK_WRITE_FAILED = 5;

// Bits of the response status of an executed check.
enum : DWORD {
  VCHECK_RI_IDLE = 0x0001,
  VCHECK_RI_WATCHING = 0x0002,
  VCHECK_RI_ENDED = 0x0004,
  VCHECK_RI_FAILED = 0x0008,
  VCHECK_RI_TIMEOUT = 0x0010,
  VCHECK_RI_NEGATIVE_CONFIRM = 0x0040,
  VCHECK_RI_NEGATIVE_TERMINATION = 0x0080,
  VCHECK_RI_CONFIRMED = 0x0200,
  VCHECK_RI_TERMINATED = 0x0400,
  VCHECK_RI_ACTIVATED = 0x0800,
  VCHECK_RI_POSITION = 0x1000,
};

// Status bits of the response variable while a command runs: its response is awaited, and the
// last command failed.
inline constexpr ULONGLONG VCHECK_STATUS_AWAITED = 0x400;
inline constexpr ULONGLONG VCHECK_STATUS_FAILED = 0x800;

class CVerriegCheck : public CVerriegClient {
 public:
  // The full form: a command value outside 0-3 that is not 5 counts as none (4); a time-out of
  // 0xFFFFFFFF s is none. The check takes over a select before operate that is given.
  CVerriegCheck(DWORD dwAction, CVariableRT* pVariable, double dTarget, int nCommand, DWORD dwFlags,
                CVariableRT* pResponse, DWORD dwTimeoutSeconds, LPCWSTR pszText,
                CSelectBeforeOperate* pSBO = nullptr);
  // The status-bit form (action 8).
  CVerriegCheck(DWORD dwAction, CVariableRT* pVariable, ULONGLONG ullMask, ULONGLONG ullValues, DWORD dwFlags);
  // The short form of the set-value input: kind 0-7 is the set-value mode.
  CVerriegCheck(WORD wKind, CVariableRT* pVariable, double dTarget, LPCWSTR pszText);
  CVerriegCheck(const CVerriegCheck&) = delete;
  CVerriegCheck& operator=(const CVerriegCheck&) = delete;
  // Leaves the command group, deletes the topological request and answer.
  ~CVerriegCheck() override;

  // TRUE when the action is blocked (any state but 1 afterwards). The locks of the command
  // group's response variable are tested each time. A check re-entered through a message pump of
  // another check's evaluation answers TRUE and changes nothing.
  BOOL Check();
  // The operator's unlocking of the current interlocking; the caller checks again.
  void Unlock();
  // 1-5: free, already there, unlockable, blocked, write failed.
  DWORD GetResult() const;
  BOOL CanUnlock() const;
  // Checks once more, and again after the response wait, which pumps messages, right before the
  // write; TRUE when the action was carried out. The result code is the
  // set-value write's, 7 when blocked, 2 when the action cannot be written.
  BOOL Execute(BYTE bWait, DWORD dwWaitTime, DWORD& dwResult);
  // Execute waiting for the driver's answer, then a trace record (the result code when it
  // failed).
  BOOL ExecuteAndLog();
  // Ends the check for its caller: the object is deleted once nothing of it runs any more
  // (never delete a check directly).
  void Destroy();
  // Ends a pulse command: at once, or (edge delay not over) by the timer. TRUE when written.
  BOOL Reset();

  // Select before operate of a command or set value on a variable that requires it (and whose
  // check does not leave it to the driver): TRUE when the station has selected the object, or
  // on a computer whose values come over the network, where nothing is exchanged.
  BOOL StartSelectBeforeOperate();
  // Deselects (waiting for the confirmation) and ends the exchange; FALSE without one.
  BOOL CancelSelectBeforeOperate();
  // A state 0 or 1 takes the exchange's failure: 28, 26, 27, 25 or 29.
  void TakeSelectBeforeOperateState();
  const CSelectBeforeOperate* GetSelectBeforeOperate() const { return m_pSBO.get(); }
  // Hands the select before operate to the caller.
  CSelectBeforeOperate* TakeSelectBeforeOperate() { return m_pSBO.release(); }
  // Replaces (and deletes) the one held.
  void SetSelectBeforeOperate(CSelectBeforeOperate* pSBO);
  // The check's response watch or pulse still runs.
  BOOL IsInRunningSet() const;
  // The driver selection of the command variable: the one held before is released, the check
  // releases the new one when it goes.
  void SetSelection(CVarSelection* pSelection);
  CVarSelection* GetSelection() const { return m_pSelection; }

  void SetTarget(double dTarget);
  void AddText(const CString& text) { m_arTexts.push_back(text); }
  // The qualifier of the command (QOC) that the check writes with it.
  void SetQOC(BYTE byQOC) { m_ucQOC = byQOC; }
  // Null: the command group is going away; the check ends invalid. Otherwise the response
  // watch takes the value.
  void OnValues(CVariableRT* pVariable) override;

  DWORD GetState() const { return m_dwILockState; }
  // The state's text: empty for 1 (never translated), the blocking condition's text for 20/21
  // ("???" without), the topological rule's text for 16/17 (none without line colouring), the
  // language text of a state that has one, else the text as given; translated by the project
  // (null: the variable's) when asked to.
  CString& GetStateText(CString& text, CProjekt* pProjekt = nullptr, BYTE bTranslate = FALSE) const;
  // The text of the check's own action and value in a text mode (see FormatActionText).
  CString& GetActionText(CString& text, DWORD dwMode) const;
  // The event-list entries of an execution (its extra texts, then the action with its value) or
  // of an unlocking ("No interlocking", the action and the state), at the given time; none with
  // option 0x20 or when the group's action blocks them.
  void PostEvent(DWORD dwSeconds, WORD wMilliseconds, BYTE bUnlocked);
  // The entry of a status-bit action: each bit of the mask with its long text and "ON"/"OFF".
  void PostStatusBitEvent(DWORD dwSeconds, WORD wMilliseconds);

  // The action's name and value: mode 0 the name, 1 the value text, 2 "name: value" (the name
  // alone without value text), 3 as 2 and 4 as 1 but without a number. The value shows as a
  // number of the variable (from the signal range), as a position (the matching limit text,
  // else "OFF", "ON", "INTER", "FAULTY", "NONE", "DIR"), as "OFF"/"ON" or not at all, by action
  // and position flag. Actions without name give the empty text.
  static CString& FormatActionText(CString& text, DWORD dwAction, CVariableRT* pVariable, double dValue,
                                   DWORD dwPosition, DWORD dwMode);
  // The text of a configured action: its direction as a position for the actions replace and
  // manual correction with a direction other than none, and for a direction-given set value.
  static CString& FormatParaText(CString& text, DWORD dwAction, const CBefPara* pPara, double dValue, DWORD dwMode,
                                 CVariableRT* pVariable = nullptr);
  // The action's text in mode 3 with its direction as value (a double command's as a plain
  // command value); TRUE when it is not empty.
  static BOOL GetParaText(CString& text, const CBefPara* pPara, DWORD dwAction, CVariableRT* pVariable = nullptr);
  // The text with "@" in front, unless it holds an "@" already.
  static CString& MarkTranslatable(CString& text, LPCWSTR pszText);
  // The action's name (empty for actions without one).
  static CString GetActionName(DWORD dwAction);
  DWORD GetAction() const { return m_dwAction; }
  CVariableRT* GetVariable() const { return m_pVariable; }
  CVerrieg* GetCommandGroup() const { return m_pcVerrieg; }
  CBefPara* GetCommandAction() const { return m_pcBefPara; }
  CVerBed* GetBlockingCondition() const { return m_pcVerBed; }
  DWORD GetFlags() const { return m_dwFlags; }
  DWORD GetResponseStatus() const { return m_dwRIStatus; }
  double GetTargetValue() const { return m_dTopRichtung; }
  BYTE GetCommandValue() const { return m_ucBefgabe; }
  const CTopVerCheck* GetTopRequest() const { return m_pTopRequest; }
  BOOL IsWatchRunning() const { return m_bWatchRunning; }

  // One record with the status mask and the values (command 0x80) for the variable, through
  // the project's value write; TRUE when the write was accepted.
  static BOOL WriteStatusBits(CVariableRT* pVariable, ULONGLONG ullMask, ULONGLONG ullValues);
  // TRUE while a check whose response watch or pulse runs acts on the variable.
  static BOOL IsCommandRunning(const CVariableRT* pVariable);
  // TRUE while any check's response watch runs or its pulse reset waits for its time.
  static BOOL IsDelayOrMonitoringActive();

  // The main frame's timer: ends the response watches whose time is over and writes the pulse
  // resets that are due, then deletes the checks whose callers destroyed them, unless a nested
  // message loop runs.
  static void TimerTick();
  // The number of destroyed checks that wait for their deletion.
  static size_t GetPendingDeleteCount();
  // In use while interlocking work runs: evaluations, writes and the timer passes.
  static CUsageCounter& GetInterlockingUsage();

 private:
  void Init(double dTarget, LPCWSTR pszText, ULONGLONG ullCommand, CVariableRT* pResponse);
  BOOL InitWithoutGroup(double dTarget, ULONGLONG ullCommand, CVariableRT* pResponse);
  BOOL InitWithGroup(double dTarget, ULONGLONG ullCommand, CVariableRT* pResponse);
  // State 24 without a usable lock engine, 23 for a locked response variable; TRUE when blocked.
  BOOL CheckLocks(CVariableRT* pResponse);
  BOOL CheckConditions();
  BOOL CheckTopology();
  BOOL IsFinalState() const;
  BOOL WriteValue(WORD wKind, CVariableRT* pTarget, double dValue, BYTE bWait, DWORD dwWaitTime, DWORD& dwResult,
                  BYTE byQoc);
  void LogRefusal(DWORD dwResult) const;
  void MarkResponseAwaited();
  BOOL ShowsTarget(const CVariableRT* pVariable) const;
  void TopologyRuleText(CString& text) const;
  BOOL ExecuteStatusBits(const _timeb& time, ULONGLONG ullValues, ULONGLONG ullMask);
  // 2 when a response watch starts (the check joins the running set), 4 when none is needed.
  DWORD StartResponseWatch();
  void WatchOwnConnection();
  // Stops a watch started for a command that was not sent.
  void AbandonWatch();
  // A value of the response variable or of the command variable; null: the time is over.
  void OnResponse(CVariableRT* pVariable);
  void FinishWatch(DWORD dwBits, BOOL bFailed);
  void EndResponseWatch();
  void DeleteOwnConnection();
  // TRUE when nothing of the check runs any more; a destroyed check then waits for deletion.
  BOOL Release();

  DWORD m_dwAction = VCHECK_INVALID;
  CVariableRT* m_pVariable = nullptr;
  CVariableRT* m_pcRMVar = nullptr;
  CVariableRT* m_pCheckTop = nullptr;
  DWORD m_dwFlags = 0;
  ULONGLONG m_ulStatusMaske = 0;
  ULONGLONG m_ulStatusWert = 0;
  BYTE m_ucBefgabe = 4;
  double m_dTopRichtung = -1.0;
  DWORD m_dwTimeout = 0xFFFFFFFF;
  CString m_strPokeText;
  std::vector<CString> m_arTexts;
  CVerrieg* m_pcVerrieg = nullptr;
  CBefPara* m_pcBefPara = nullptr;
  CVerBed* m_pcVerBed = nullptr;
  std::vector<BYTE> m_arUnlocked;
  BOOL m_bNoTopVerrieg = TRUE;
  CTopVerCheck* m_pTopRequest = nullptr;
  CTopVerCheck* m_pTopResult = nullptr;
  DWORD m_dwILockState = 0;
  DWORD m_dwRIStatus = 1;
  BYTE m_bNoStateCheck = 1;
  BYTE m_ucQOC = 100;
  DWORD m_dwEdgeDelay = 0;
  BYTE m_bFinished = 0;
  BYTE m_bPulseRunning = 0;
  BYTE m_bResetPending = 0;
  DWORD m_dwResetDeadline = 0;
  BYTE m_bDesiredOn = 0;
  BYTE m_bWatchRunning = 0;
  DWORD m_dwResponseDeadline = 0;
  // The value connection of a watch without command group; the project's list may delete it.
  CVerbindung* m_pConnection = nullptr;
  std::unique_ptr<CDeleteBool> m_pConnectionGone;
  std::unique_ptr<CSelectBeforeOperate> m_pSBO;
  CVarSelection* m_pSelection = nullptr;
};
