// Process requests: start a program, end a process (politely by closing its windows, else by
// force), list the running processes.
#pragma once

#include "platform/framework.h"
#include "platform/kernel_process.h"
#include "qvtools/QV_List.h"
#include "qvtools/QV_SysOp.h"

class CProcessItem : public CObject {
  DECLARE_SERIAL(CProcessItem)

 public:
  CProcessItem() = default;
  CProcessItem(const CProcessItem& other) : CObject() { Assign(&other); }
  CProcessItem& operator=(const CProcessItem& other);
  ~CProcessItem() override = default;

  void Serialize(CArchive& ar) override;
  virtual void Assign(const CProcessItem* pSource);

  const CString& GetName() const { return m_strName; }
  const CString& GetPath() const { return m_strPath; }
  const CString& GetUser() const { return m_strUser; }
  DWORD GetProcessID() const { return m_dwProcessID; }
  DWORD GetParentProcessID() const { return m_dwParentProcessID; }
  DWORD GetThreads() const { return m_dwThreads; }
  LONG GetPriClassBase() const { return m_lPriClassBase; }
  void SetName(const CString& strName) { m_strName = strName; }
  void SetPath(const CString& strPath) { m_strPath = strPath; }
  void SetUser(const CString& strUser) { m_strUser = strUser; }
  void SetProcessID(DWORD dwProcessID) { m_dwProcessID = dwProcessID; }
  void SetParentProcessID(DWORD dwParentProcessID) { m_dwParentProcessID = dwParentProcessID; }
  void SetThreads(DWORD dwThreads) { m_dwThreads = dwThreads; }
  void SetPriClassBase(LONG lPriClassBase) { m_lPriClassBase = lPriClassBase; }

 private:
  CString m_strName;
  CString m_strPath;
  DWORD m_dwProcessID = 0;
  DWORD m_dwParentProcessID = 0;
  DWORD m_dwThreads = 0;
  LONG m_lPriClassBase = 0;
  CString m_strUser;  // not known on this system
};

// The argument type is the plain pointer: the list template adds new copies, which a
// reference argument cannot take.
using CProcessItemList = QV_CList<CProcessItem*, CProcessItem*, CProcessItem>;

class CAF_CreateProcess : public CAdminFunctionClient {
  DECLARE_SERIAL(CAF_CreateProcess)

 public:
  enum EResult : DWORD { eStarted = 0, eNotExecuted = 1, eNotStarted = 2, eTimeout = 3 };

  CAF_CreateProcess() = default;
  CAF_CreateProcess(const CAF_CreateProcess& other) : CAdminFunctionClient() { Assign(&other); }
  CAF_CreateProcess& operator=(const CAF_CreateProcess& other);
  ~CAF_CreateProcess() override = default;

  // Starts the command line (split into arguments and executed directly, never by a shell).
  // With wait, waits up to 20 s for the program to end; without, gives it one second.
  virtual EResult CreateProcessW(const CString& strCommandLine, const CString& strSecond, bool bWait);

  void Serialize(CArchive& ar) override;
  void Assign(const CAdminFunctionClient* pSource) override;
  EResult GetResult() const { return m_eResult; }

 protected:
  void DoExecute() override;
  virtual void OnTCPFailure() {}

 private:
  CString m_strCommandLine;
  CString m_strSecond;  // carried for an admin service; not used here
  bool m_bWait = false;
  EResult m_eResult = eStarted;
};

class CAF_TerminateProcess : public CAdminFunctionClient {
  DECLARE_SERIAL(CAF_TerminateProcess)

 public:
  CAF_TerminateProcess() = default;
  CAF_TerminateProcess(const CAF_TerminateProcess& other) : CAdminFunctionClient() { Assign(&other); }
  CAF_TerminateProcess& operator=(const CAF_TerminateProcess& other);
  ~CAF_TerminateProcess() override = default;

  // Ends the process: posts WM_CLOSE to its windows and waits up to the time-out; when it has
  // no windows or does not end so, terminates it with the exit code. True when it has ended;
  // a process that cannot be opened for termination (gone, or not this user's) gives false.
  virtual BOOL TerminateProcess(DWORD dwProcessID, UINT uExitCode, DWORD dwTimeout);
  void SetServiceName(const CString& strServiceName) { m_strServiceName = strServiceName; }

  void Serialize(CArchive& ar) override;
  void Assign(const CAdminFunctionClient* pSource) override;
  BOOL GetResult() const { return m_bResult; }

 protected:
  void DoExecute() override;
  virtual void OnTCPFailure() {}

 private:
  CString m_strServiceName;  // carried for an admin service; not used here
  BOOL m_bResult = FALSE;
  DWORD m_dwProcessID = 0;
  UINT m_uExitCode = 0;
};

class CAF_GetAllProcesses : public CAdminFunctionClient {
  DECLARE_SERIAL(CAF_GetAllProcesses)

 public:
  CAF_GetAllProcesses() = default;
  CAF_GetAllProcesses(const CAF_GetAllProcesses& other) : CAdminFunctionClient() { Assign(&other); }
  CAF_GetAllProcesses& operator=(const CAF_GetAllProcesses& other);
  ~CAF_GetAllProcesses() override = default;

  // Lists the processes into the caller's list (a copy that owns its items).
  virtual bool GetAllProcesses(CProcessItemList& list);
  // The first process of that program (compared without regard to case) other than the
  // calling one.
  virtual bool GetFirstProcess(const CString& strName, CProcessItem& item);

  void Serialize(CArchive& ar) override;
  void Assign(const CAdminFunctionClient* pSource) override;
  const CProcessItemList& GetList() const { return m_list; }
  bool GetResult() const { return m_bResult; }

 protected:
  void DoExecute() override;
  virtual void OnTCPFailure() {}
  // The process's first module whose name begins with the given one (without regard to case).
  bool GetProcessModule(DWORD dwProcessID, LPCWSTR pszModuleName, MODULEENTRY32W* pModule, DWORD dwSize);

 private:
  CProcessItemList m_list{true, 10};
  bool m_bResult = false;
};
