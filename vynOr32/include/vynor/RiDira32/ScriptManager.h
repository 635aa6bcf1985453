// QV_CScriptManager: the script host of one project and its "Tasks" collection ("ITasks").
// It reads the stored tasks of "Project.pce", makes one task object per record, starts and
// stops them, and tells whether the file or a task's script changed on disk. The project's
// automation object is its parent and the scripts' "thisProject".
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_BackupFile.h"
#include "vynor/RiDira32/QV_VBABaseCmdTargetEx.h"

class CProjekt;
class QV_CScriptTask;
class QV_CScriptTaskStore;
class QV_CScriptTasklisteStore;

// The members of "ITasks" by dispatch id.
enum : DISPID {
  DISPID_TASKS_PARENT = 1,
  DISPID_TASKS_COUNT = 2,
  DISPID_TASKS_CREATETASK = 3,
  DISPID_TASKS_DELETETASK = 4,
  DISPID_TASKS_ITEM = 5,
};

class QV_CScriptManager : public QV_VBABaseCmdTargetEx {
 public:
  // pParent: the project's automation object (not counted).
  QV_CScriptManager(CProjekt* pProjekt, CCmdTarget* pParent);
  ~QV_CScriptManager() override;
  QV_CScriptManager(const QV_CScriptManager&) = delete;
  QV_CScriptManager& operator=(const QV_CScriptManager&) = delete;

  // Reads "Project.pce" and makes the task objects (with a name only that task's), then
  // starts them (with bAutoStartOnly those whose NoAutoStart is 0). FALSE without a list.
  BOOL LoadTasks(LPCTSTR pszName, BOOL bAutoStartOnly);
  // Lets go of the tasks (with a name only of that one); without a name also of the list.
  BOOL UnloadTasks(LPCTSTR pszName);
  BOOL HasChanges();
  BOOL IsProjectFileChanged();
  BOOL ReloadChanged();
  QV_CScriptTask* FindTask(LPCTSTR pszName) const;
  BOOL UnloadTask(LPCTSTR pszName) { return UnloadTasks(pszName); }
  // Loads and starts the task whatever its NoAutoStart.
  BOOL ReloadTask(LPCTSTR pszName);
  // Parses the record's script without running it; the record stays with the caller.
  BOOL CheckScript(QV_CScriptTaskStore* pRecord);
  void ReportStates();
  void ReportErrors();
  void ReportCycleTimes();
  BOOL GetScriptString(const CString& strRelative, CString& strText) const;

  CProjekt* GetProjekt() const { return m_pProjekt; }
  CCmdTarget* GetParentObject() const { return m_pParent; }
  // The project's object goes before the manager.
  void DetachParent() { m_pParent = nullptr; }
  INT_PTR GetCount() const { return m_tasks.GetCount(); }

  HRESULT GetClassId(GUID* pClsid) override;

 protected:
  DECLARE_INTERFACE_MAP()
  DECLARE_DISPATCH_MAP()

  LPDISPATCH GetParent();
  LONG GetCountProp() { return static_cast<LONG>(m_tasks.GetCount()); }
  LPDISPATCH CreateTask(LPCTSTR) { return nullptr; }
  BOOL DeleteTask(LPCTSTR) { return FALSE; }
  LPDISPATCH Item(LPCTSTR pszName);

 private:
  QV_CScriptTasklisteStore* LoadProjectFile();
  // Takes the record's task into the map; an earlier task of the name is let go first.
  void AddTask(QV_CScriptTaskStore* pRecord);
  static void ReleaseTask(QV_CScriptTask* pTask);

  CProjekt* m_pProjekt;
  CCmdTarget* m_pParent;
  QV_CScriptTasklisteStore* m_pTaskList = nullptr;
  CMap<CString, LPCTSTR, QV_CScriptTask*, QV_CScriptTask*> m_tasks{10};
  QV_CBackupFile m_projectWatch;
};
