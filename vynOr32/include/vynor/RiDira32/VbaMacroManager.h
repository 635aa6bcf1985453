// CVB_CDVbaMacroManager: the macro assignment table of one project, which maps a 32-bit key to
// the text "module.procedure" of a macro of the project's VBA code, with lookups and edits of
// the table and its exchange file (".VBE": a version, 1, then the table in the framework's map
// form). Reading a table brings the module names of older files up to date ("ModulElement" →
// "ModuleElement", "Scheduler." → "ModuleScheduler."). The project's automation object embeds
// one and writes it into its own record.
//
// CVB_CDWndThreadSwitch, which the manager owns, numbers requests and keeps their results for a
// hand-off to the user-interface thread; its window answers the tools library's thread-switch
// message with E_PENDING while a macro runs.
#pragma once

#include "platform/afx_wnd.h"
#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"

class CMvbMfcProjectBase;
class CVB_CDVbaMacroManager;

using CMacroTable = CMap<DWORD, DWORD, CString, LPCTSTR>;

class CVB_CDWndThreadSwitch : public CWnd {
  DECLARE_DYNAMIC(CVB_CDWndThreadSwitch)

 public:
  explicit CVB_CDWndThreadSwitch(CVB_CDVbaMacroManager* pOwner);
  ~CVB_CDWndThreadSwitch() override;
  CVB_CDWndThreadSwitch(const CVB_CDWndThreadSwitch&) = delete;
  CVB_CDWndThreadSwitch& operator=(const CVB_CDWndThreadSwitch&) = delete;

  // Any thread. Ids count from 1.
  DWORD AddRequest(DWORD dwRequest, DWORD dwResult);
  LRESULT RemoveRequest(DWORD dwId);
  LRESULT RemoveResult(DWORD dwId);
  BOOL HasResult(DWORD dwId, VARIANT var);

  CVB_CDVbaMacroManager* GetOwner() const { return m_pOwner; }

 protected:
  DECLARE_MESSAGE_MAP()
  // E_PENDING while the macro lock counter is held, else 0.
  LRESULT OnThreadSwitchRequest(WPARAM, LPARAM);

 private:
  CVB_CDVbaMacroManager* m_pOwner;
  CCriticalSection m_lock;
  CMap<DWORD, DWORD, DWORD, DWORD> m_requests{10};
  CMap<DWORD, DWORD, DWORD, DWORD> m_results{10};
  DWORD m_dwLastId = 0;
};

class CVB_CDVbaMacroManager : public CObject {
  DECLARE_SERIAL(CVB_CDVbaMacroManager)

 public:
  explicit CVB_CDVbaMacroManager(CProjekt* pProjekt = nullptr);
  ~CVB_CDVbaMacroManager() override = default;
  CVB_CDVbaMacroManager(const CVB_CDVbaMacroManager&) = delete;
  CVB_CDVbaMacroManager& operator=(const CVB_CDVbaMacroManager&) = delete;

  CProjekt* GetProjekt() const { return m_projekt.GetProjekt(); }
  const CMacroTable& GetTable() const { return m_table; }
  CVB_CDWndThreadSwitch& GetThreadSwitch() { return m_threadSwitch; }

  // The entry's text with bFull, else the text after its first "." (all of it without one);
  // empty for a key without entry.
  CString GetModuleName(DWORD dwKey, BOOL bFull) const;
  // Sets, in the target, the key of every entry whose text contains the filter (every entry
  // without one) to the text as GetModuleName gives it. TRUE.
  BOOL GetModuleNames(LPCTSTR pszFilter, CMacroTable& target, BOOL bFull) const;
  // Marks the project's macro project modified and removes the entry.
  void RemoveModule(DWORD dwKey);
  BOOL IsModuleKeyFree(DWORD dwKey) const;
  DWORD GetNewModuleKey() const { return static_cast<DWORD>(m_table.GetCount()) + 1; }
  // The key of the first entry whose text is the name; kNoKey without one.
  DWORD FindModuleKey(LPCTSTR pszName) const;
  static constexpr DWORD kNoKey = 0xFFFFFFFF;
  // Modules are not renamed through the table: FALSE.
  BOOL RenameModule(DWORD, LPCTSTR) { return FALSE; }

  // The table into a ".VBE" file the user chooses; FALSE when cancelled or not written.
  BOOL ExportModules();
  // The table from a ".VBE" file the user chooses; FALSE when cancelled or not read.
  BOOL ImportModules();
  // The export's and the import's file steps. A file that cannot be read whole leaves the
  // table as it was and answers FALSE; a file read marks the macro project modified and tells
  // the main window that the project's windows attach again.
  BOOL ExportToFile(const CString& strPath);
  BOOL ImportFromFile(const CString& strPath);

  // The version (1), the table, then FixModuleNames.
  void Serialize(CArchive& ar) override;
  // After loading: older module names of the entries take today's names.
  virtual void FixModuleNames(BOOL bStoring);

  // Renames a code module of the VBA engine project of the object (TRUE also when it has no
  // module of the old name); FALSE without object or engine project.
  static BOOL RenameVbaModule(CMvbMfcProjectBase* pObject, LPCTSTR pszOld, LPCTSTR pszNew);

 private:
  static void SerializeTable(CArchive& ar, CMacroTable& table);
  void MarkMacroProjectModified() const;
  // The user's choice of a ".VBE" file in the project's export folder; empty when cancelled.
  CString AskFile(BOOL bOpen) const;

  CProjektPtr m_projekt;
  CMacroTable m_table{10};
  CVB_CDWndThreadSwitch m_threadSwitch{this};
};
