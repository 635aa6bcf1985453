// What the script host asks of the application's scripting layer: whether script tasks are
// switched on, and the hooks that take its report lines. The runtime's own logs the error
// lines of the script host in the diagnosis log and drops states and cycle times; the
// application's start-up sets the switch from its settings. A test installs its own.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Replaceable.h"

class CProjekt;

class CScriptHost : public QV_Replaceable<CScriptHost> {
 public:
  virtual ~CScriptHost() = default;

  // Whether projects load their script tasks ("Project.pce").
  virtual BOOL IsScriptHostOn() { return m_bScriptHostOn; }
  void SetScriptHostOn(BOOL bOn) { m_bScriptHostOn = bOn; }
  // The window of script output; the runtime has none.
  virtual CWnd* HasScriptWindow() { return nullptr; }
  // Before a manager makes its task objects, when no script window is open.
  virtual void OnScriptsLoading(CProjekt*) {}
  // Every report line: states, errors, script error messages. Errors go to the log.
  virtual BOOL OnScriptMessage(CProjekt* pProjekt, const CString& strLine, BOOL bError);
  // The place of a script error.
  virtual BOOL OnScriptErrorLine(CProjekt*, const CString&, LONG) { return TRUE; }
  // Each state or error number of a task.
  virtual BOOL OnTaskReport(CProjekt*, const CString&, LONG) { return TRUE; }
  // A task's actual cycle time.
  virtual BOOL OnTaskCycle(CProjekt*, const CString&, DWORD) { return TRUE; }

 private:
  BOOL m_bScriptHostOn = TRUE;
};
