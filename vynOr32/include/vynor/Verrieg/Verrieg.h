// An interlocking: a general one (IsGeneral) is addressed by its id and name, and its conditions
// belong to its first action; a command group belongs to one variable and names the commands
// that may be given to it, the response variable, the watchdog kind, the desired direction and
// the command picture. Its record lies in "verriegel.cmp".
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "platform/framework.h"
#include "qvtools/DeleteWatch.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/Variablen/VarWertArray.h"
#include "vynor/Verrieg/BefPara.h"
#include "vynor/Verrieg/VerriegClient.h"

class CScreenSubstitution;
class CVerbindung;
class CVerriegVerw;
class CVariableRT;

// The diagnosis module of the command processing and its level of the interlockings' log.
inline constexpr BYTE VERRIEG_LOG_MODULE = 26;
inline constexpr BYTE VERRIEG_LOG_ALL = 0x80;

// Watchdog kinds.
enum : BYTE { VERRIEG_WATCH_NONE = 0, VERRIEG_WATCH_COT = 1, VERRIEG_WATCH_RESPONSE = 2 };

class CVerrieg : public CObject {
  DECLARE_SERIAL(CVerrieg)

 public:
  CVerrieg() = default;
  CVerrieg(CProjekt* pProjekt, BOOL bGeneral);
  CVerrieg(const CVerrieg& other) : CObject() { Assign(other); }
  CVerrieg& operator=(const CVerrieg&) = delete;
  // Lets every client go (see ReleaseClients), deletes its value writers, then disconnects.
  ~CVerrieg() override;

  // The record: a sub-version word (7 from 6210, else 4), the version tag from 6210, then the
  // fields in file order behind their gates. Records of sub-version 4 and less count as 6204.
  void Serialize(CArchive& ar) override;
  // Takes over the other's configuration; clients and state stay.
  void Assign(const CVerrieg& other);

  void SetProjekt(CProjekt* pProjekt);
  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  // TRUE and taken when the name differs from the current one.
  BOOL SetName(const CString& name);
  const CString& GetName() const { return m_strName; }
  DWORD GetId() const { return m_dwId; }
  void SetId(DWORD dwId) { m_dwId = dwId; }
  BOOL IsGeneral() const { return m_bGeneral; }
  CVerriegVerw* GetList() const { return m_pList; }
  void SetList(CVerriegVerw* pList) { m_pList = pList; }

  // The masks of every snapshot cleared, then set again from the conditions' formulas.
  void PrepareSnapshots();
  CVarWertArray& GetSnapshots() { return m_snapshots; }

  INT_PTR GetActionCount() const { return static_cast<INT_PTR>(m_actions.size()); }
  CBefPara* GetAction(INT_PTR n) const { return m_actions[static_cast<size_t>(n)].get(); }
  // A new action for the project, owned by this interlocking, at the end.
  CBefPara* AddAction();
  INT_PTR GetVariableCount() const { return static_cast<INT_PTR>(m_variables.size()); }
  CVerVar* GetVariable(INT_PTR n) const { return m_variables[static_cast<size_t>(n)].get(); }
  // A new interlocking variable for the project and one empty snapshot for it.
  CVerVar* AddVariable();

  // The first action of the variable that fits the command kind and value; null when none.
  CBefPara* FindAction(CVariableRT* pVariable, int nKind, ULONGLONG ullValue) const;
  CBefPara* FindActionFor(CVariableRT* pVariable, BYTE byType, ULONGLONG ullValue, BOOL bFlag) const;
  CBefPara* FindActionById(WORD wButtonId) const;
  // The text id of the first conflict of action n with an earlier one of the same variable; 0
  // when there is none.
  UINT CheckActionConflict(INT_PTR n) const;
  // The variable the response link resolves to; null when it does not.
  CVariableRT* GetResponseVariable() const;
  // A screen's substitution rules on this interlocking (a screen document's own copy): each
  // interlocking variable and the value variable whose link resolves takes a different
  // replacement that exists; at run time the variable's snapshot takes it too, and a new value
  // variable gets its value writer where one may write it. TRUE when a variable changed.
  BOOL RemapVariables(CScreenSubstitution& rules);

  // ---- run time ----
  // Joins the client (unless listed; null joins nobody) and makes the connection when there is
  // none. The first client advises the variables (and the action's command variable), starts
  // the connection and sets the wait deadline (3 s, or the action's longer time-out). A client
  // given is told the state at once.
  void AddClient(CVerriegClient* pClient, CBefPara* pAction);
  // The last client's leave stops the connection, clears the snapshots' valid flags and
  // returns the state to 2.
  void RemoveClient(CVerriegClient* pClient);
  // Every client is let go and loses its pointer: those of a general interlocking get state 0
  // told, those of a command group get OnValues (null). The list is empty afterwards.
  void ReleaseClients();
  INT_PTR GetClientCount() const;
  // The connection's callback: the variable's snapshots take its value and status; a general
  // interlocking re-evaluates and tells a changed state, a command group passes the variable
  // on. Always TRUE.
  BOOL OnValues(CVariableRT* pVariable);
  // The first non-zero result of the first action's conditions, in order; 0 when none.
  DWORD Evaluate();
  // The first condition of the action not skipped (skip[number] != 0) that is fulfilled; null
  // when none. A missing value is waited for until the deadline: then -1, as at the end of the
  // message loop; a formula that fails gives -2. The result is in nResult (condition: 1).
  CVerBed* EvaluateAction(CBefPara* pAction, const std::vector<BYTE>& skip, int& nResult);
  // Waits (pumping messages) until the response snapshot is valid or the deadline passed;
  // TRUE when it shows the value and its status has no bit 18.
  BOOL WaitForResponseValue(double dValue);
  // TRUE without deadline or when it has come (and is cleared); signed tick difference.
  BOOL IsWaitOver();
  // Adds the action's command variable (command groups) and every needed snapshot's variable
  // to the connection.
  void AdviseVariables(CBefPara* pAction);
  // Stops and deletes the connection; the snapshots lose their values.
  void Disconnect();
  // A connection for the variables of a changed configuration, started when clients wait.
  void Reconnect();
  DWORD GetState() const;
  // A value writer for the value variable, kept and deleted with the interlocking.
  CVerriegValueWriter* AddValueWriter();

  // Replaceable message pump of the waits (tests); null restores c_qvtoolsMultitasking.
  using PumpFn = BOOL (*)();
  static void SetMessagePump(PumpFn pfn);

  // "prj:%s name:%s id:%u allg:%s rm:%s pv:%s pic:%s act:%u var:%u frm:%u".
  void Dump(CString& text) const;
  // The interlocking, its actions and its variables into the diagnosis log (module 26, level
  // 0x80) under the heading, one record each; nothing when that level is off.
  void LogCommands(const CString& heading) const;

  CString m_strResponseText;
  CProjektVariable m_response;
  BYTE m_bDesiredDirection = 0;
  BYTE m_byWatchdog = VERRIEG_WATCH_NONE;
  BYTE m_bModal = 0;
  BYTE m_bResponseTitle = 0;
  CString m_strPicture;
  CProjektVariable m_valueVariable;
  CSystemModelGroupLinkList m_groups;

 private:
  void LoadActions(CArchive& ar);
  void LoadVariables(CArchive& ar, BOOL bRuntime);

  CProjektPtr m_projekt;
  DWORD m_dwId = 0;
  CString m_strName;
  std::vector<std::unique_ptr<CBefPara>> m_actions;
  std::vector<std::unique_ptr<CVerVar>> m_variables;
  CVerriegVerw* m_pList = nullptr;
  BYTE m_bGeneral = 0;
  CVarWertArray m_snapshots;

  DWORD EvaluateLocked(CVerBed& condition);
  CVerbindung* Connection() const;
  void MakeConnection();
  void NotifyState();

  mutable std::recursive_mutex m_lock;
  std::vector<CVerriegClient*> m_clients;
  std::vector<std::unique_ptr<CVerriegValueWriter>> m_writers;
  CVerbindung* m_pConnection = nullptr;
  std::unique_ptr<CDeleteBool> m_pConnectionGone;
  DWORD m_dwState = 2;
  DWORD m_dwWaitDeadline = 0;
};

// Whether the process runs as run time (application kind 2): only then are links resolved into
// snapshots and command groups given to their variables.
BOOL IsVerriegRuntime();
