// The stored script tasks of a project: the list QV_CScriptTasklisteStore, which is the root
// object of "Project.pce", and its records QV_CScriptTaskStore, one per task. The script files
// and "Project.pce" lie in the project's script folder, which MakeScriptPath names.
//
// "Project.pce" (one archive, little-endian): the list as an object of its own class (0xFFFF,
// schema 0, the 24-character name), the list version (DWORD), the count in the archive's count
// form and each record as an object. A record: its version (DWORD, 2), Name, ScriptFile, then
// NoAutoStart, Type, Priority, SpareA, CycleTime, SpareB and SpareB a second time (seven DWORDs;
// the second SpareB is the one kept on reading), then from version 2 on Variables as an owning
// QV_CList of CProjektVariable.
#pragma once

#include <atomic>

#include "platform/framework.h"
#include "qvtools/QV_List.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Variablen/ProjektVariable.h"

class CProjekt;

// The kinds of a task (its Type).
enum : LONG { tpCycleTask = 0, tpCallTask = 1 };

using CScriptVariableList = QV_CList<CProjektVariable*, CProjektVariable*, CProjektVariable>;

class QV_CScriptTaskStore : public CObject {
  DECLARE_SERIAL(QV_CScriptTaskStore)

 public:
  explicit QV_CScriptTaskStore(CProjekt* pProjekt = nullptr);
  ~QV_CScriptTaskStore() override = default;
  QV_CScriptTaskStore(const QV_CScriptTaskStore&) = delete;
  QV_CScriptTaskStore& operator=(const QV_CScriptTaskStore&) = delete;

  // Empties Variables and gives every other field its default.
  void ResetTask();
  // Loading takes the project from the archive's serialization context.
  void Serialize(CArchive& ar) override;
  // Writes the script file from the template of its language when it does not exist; FALSE
  // without file name or project, or when the file cannot be created.
  virtual BOOL CreateScriptFile();

  CProjekt* GetProjekt() const { return m_pProjekt; }
  void SetProjekt(CProjekt* pProjekt) { m_pProjekt = pProjekt; }
  // The cycle time of a running task: a thread-mode task's "Script Thread" reads it every cycle
  // and its script may set it, while the main thread reads and sets it through automation.
  DWORD LoadCycleTime() { return std::atomic_ref<DWORD>(m_dwCycleTime).load(); }
  void StoreCycleTime(DWORD dwTime) { std::atomic_ref<DWORD>(m_dwCycleTime).store(dwTime); }

  CString m_strName;
  CString m_strScriptFile;
  DWORD m_dwNoAutoStart = 0;
  LONG m_nType = tpCycleTask;
  LONG m_nPriority = 0;
  DWORD m_dwSpareA = 100;
  // Read and written through LoadCycleTime and StoreCycleTime once the task runs.
  DWORD m_dwCycleTime = 200;
  DWORD m_dwSpareB = 0;
  CScriptVariableList m_variables{true, 10, RUNTIME_CLASS(CProjektVariable)};

 private:
  CProjekt* m_pProjekt;
};

class QV_CScriptTasklisteStore : public CObject {
  DECLARE_SERIAL(QV_CScriptTasklisteStore)

 public:
  QV_CScriptTasklisteStore();
  ~QV_CScriptTasklisteStore() override = default;

  // Loading first deletes the records held; storing clears the modified flag.
  void Serialize(CArchive& ar) override;

  DWORD GetVersion() const { return m_dwVersion; }
  BOOL IsModified() const { return m_bModified; }
  // The records in file order, owned by the list.
  QV_CObList& GetTasks() { return m_tasks; }
  // Takes the first record out of the list; the caller owns it. Null when empty.
  QV_CScriptTaskStore* TakeFirst();

 private:
  BOOL m_bModified = FALSE;
  DWORD m_dwVersion = 1;
  QV_CObList m_tasks{10};
};

// TRUE when the file's extension is exactly "js" or "JS": its language is JScript, every
// other file's VBScript.
BOOL IsJScriptFile(const CString& strFile);
// The project-relative path of a file in the script folder ("\vynor\system\pce\<name>"), or
// of "Project.pce" without a name.
CString MakeScriptPath(LPCTSTR pszName = nullptr);
// The full path of a project-relative path of the script folder.
CString MakeScriptFilePath(const CProjekt& projekt, const CString& strRelative);
// The text of a script file: UTF-16LE behind the bytes FF FE, else every byte one Latin-1
// character, up to the first zero character. A missing or empty file gives an empty text and
// TRUE.
BOOL GetScriptString(CProjekt* pProjekt, const CString& strRelative, CString& strText);
