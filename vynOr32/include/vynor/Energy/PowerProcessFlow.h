// CPowerProcessFlow: the sequence of one command on a switching object, shared by the
// command-input screen and the command menu: the screen's filter names the response variable
// and the command asked for; the flow finds the command group and its action, watches the
// response and command variables, reserves the object at its driver, builds the interlocking
// check and executes it. Ownership of the reservation and of a running select before operate
// moves filter -> flow -> check (or the next screen's filter); a check still running when the
// flow goes receives both.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "vynor/Bilder/UsageCounter.h"

class CBefPara;
class CDeleteBool;
class CLockEngine;
class CLogRec;
class CPowerFilter;
class CPowerMDIReload;
class CProjekt;
class CProjektVariable;
class CSelectBeforeOperate;
class CVarSelection;
class CVariableRT;
class CVerbindung;
class CVerrieg;
class CVerriegCheck;

class CPowerProcessFlow {
 public:
  explicit CPowerProcessFlow(CProjekt* pProjekt);
  CPowerProcessFlow(const CPowerProcessFlow&) = delete;
  CPowerProcessFlow& operator=(const CPowerProcessFlow&) = delete;
  // Hands a running check the reservation and the select before operate, then disposes of
  // what is left.
  virtual ~CPowerProcessFlow();

  // A new value of a watched variable, for the flow's select before operate.
  virtual void OnNewValue(CVariableRT* pVariable);

  // The screen's start: the filter, then the flow's own connection ("<address>_PwrCmd").
  void Init(CPowerFilter* pFilter);
  // A copy of the filter (null: none) takes over its reservation and select before operate;
  // the command group and the action asked for are looked up anew.
  void SetFilter(CPowerFilter* pFilter);
  void SetAction(CBefPara* pAction);
  CBefPara* GetAction() const { return m_pAction; }
  // Adds the response variable and, for commands and set values, the command variable to the
  // connection and advises them.
  void AdviseVariables();

  // Reserves the object (the response variable of a command group); TRUE when it is held.
  BOOL Select();
  BOOL IsSelected();
  // The value of a set value or manual correction with a direct value, as the command
  // variable's raw value; 0 for the others. FALSE without a usable command variable.
  BOOL GetCommandValue(double& dValue);
  // A new check of the action with the value, or with the status bits for a status input;
  // evaluated once. FALSE while the flow is busy or without filter.
  BOOL CreateCheck(double dValue, ULONGLONG ullStatusValue, ULONGLONG ullStatusMask, LPCWSTR pszText);
  // Executes the check when the object is reserved and the flow is not busy.
  BOOL Execute();
  // Unlocks the check's interlocking and checks again; TRUE while it is still interlocked.
  BOOL UnlockAndCheck();
  BOOL IsInterlocked() const;
  void DestroyCheck();
  CVarSelection* TakeSelection();
  CSelectBeforeOperate* TakeSelectBeforeOperate();
  void HandOver();

  CVariableRT* GetResponseVariable();
  CVerrieg* GetCommandGroup();
  CVariableRT* GetCommandVariable();
  CProjekt* GetProjekt() const { return m_pProjekt; }
  CVerbindung* GetConnection() const { return m_pConnection; }
  CVerriegCheck* GetCheck() const { return m_pCheck; }

  // What the command-input screen asks.
  CPowerFilter* GetFilter() const { return m_pFilter.get(); }
  DWORD GetScreenMode() const;
  void SetScreenMode(DWORD dwMode);
  BOOL IsScreenMode(DWORD dwMode) const;
  void SetCommandTarget(const CProjektVariable& command, DWORD dwType, ULONGLONG ullValue);
  CPowerMDIReload* TakeReloadRecord();
  BOOL HasCheck() const { return m_pCheck != nullptr; }
  DWORD GetCheckState() const;
  BOOL HasCheckState() const { return GetCheckState() != 0; }
  void GetCheckStateText(CString& text, CProjekt* pProjekt) const;
  BOOL CanUnlock() const;
  BOOL Recheck();
  BOOL IsBusy() const { return m_Busy.IsUsed(); }
  BOOL IsResponseWatchRunning() const;
  BOOL IsResponseValid();
  BOOL IsResponseBit8();
  BOOL IsResponseUndisturbed();
  BOOL IsResponseVariableLocked();
  CLockEngine* GetLockEngine();
  BOOL IsLockMapReady();
  BOOL IsTwoLevel() const;

  // The engineering-error records of module 26 (level 1): the response variable does not
  // exist, its command group does not, the action's command variable does not.
  void LogNoResponseVariable();
  void LogNoInterlocking();
  void LogNoCommandVariable();

 protected:
  // Hooks that add fields to the engineering-error records.
  virtual void AddNoInterlockingFields(CLogRec&) {}
  virtual void AddNoResponseVariableFields(CLogRec&) {}
  virtual void AddNoCommandVariableFields(CLogRec&) {}

 private:
  static void OnConnectionValue(DWORD_PTR dwContext, CVariableRT* pVariable);
  void ClearCaches();
  void ReleaseSelection();
  void LogEngineeringError(UINT nTextId, const CProjektVariable& link, void (CPowerProcessFlow::*pfnHook)(CLogRec&),
                           BOOL bGroupName);
  DWORD CheckFlags();

  CVerriegCheck* m_pCheck = nullptr;
  CBefPara* m_pAction = nullptr;
  CVerbindung* m_pConnection = nullptr;
  std::unique_ptr<CDeleteBool> m_pConnectionGone;
  CVariableRT* m_pResponseVar = nullptr;
  CVariableRT* m_pCommandVar = nullptr;
  CVerrieg* m_pCommandGroup = nullptr;
  std::unique_ptr<CPowerFilter> m_pFilter;
  CProjekt* m_pProjekt = nullptr;
  CVarSelection* m_pSelection = nullptr;
  std::unique_ptr<CSelectBeforeOperate> m_pSBO;
  CUsageCounter m_Busy;
};

// The flow of one command chosen in the command menu.
class CPwrMenuFlow : public CPowerProcessFlow {
 public:
  using CPowerProcessFlow::CPowerProcessFlow;
  ~CPwrMenuFlow() override = default;
};

// Owns a select before operate until the command-input screen takes it.
class CSelectBeforeOperateHolder {
 public:
  explicit CSelectBeforeOperateHolder(CSelectBeforeOperate* pSBO);
  CSelectBeforeOperateHolder(const CSelectBeforeOperateHolder&) = delete;
  CSelectBeforeOperateHolder& operator=(const CSelectBeforeOperateHolder&) = delete;
  virtual ~CSelectBeforeOperateHolder();

  CSelectBeforeOperate* Detach();
  CSelectBeforeOperate* Get() const { return m_pSBO.get(); }

 private:
  std::unique_ptr<CSelectBeforeOperate> m_pSBO;
};
