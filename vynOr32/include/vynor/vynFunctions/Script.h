// The project's scripts: a script (CScript) is a named list of links to project functions,
// run one after the other; the script list (CScriptList) holds a project's scripts by name
// and is read from "scripts.cmp"; CProjektScript names a script of the own or another loaded
// project.
//
// "scripts.cmp", after the compiled-file header: the count of scripts, per script its name and
// the script as an object, then the list's version tag (sub-version 1). A script: its version
// tag (sub-version 3), its name, the function links (before 6200.2 a count of function
// numbers of the own project, else a count of CProjektFunktion objects) and from 6500.3 its
// equipment-group links. A stored name longer than 32 characters is cut to 32; a later script
// whose cut name is taken is dropped with one log line.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Projekt/DateiCompile.h"
#include "vynor/Projekt/ProjektLinkBase.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CFktBase;
class CProjektFunktion;
class CScriptList;
struct FKT_QUEUE_ENTRY;

// The longest script name.
inline constexpr int SCRIPT_NAME_MAX = 32;

class CScript : public QV_VBABaseCmdTarget {
  DECLARE_SERIAL(CScript)

 public:
  explicit CScript(CProjekt* pProjekt = nullptr, LPCTSTR pszName = nullptr);
  ~CScript() override = default;
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  void Serialize(CArchive& ar) override;

  const CString& GetName() const { return m_strName; }
  // Cut to SCRIPT_NAME_MAX characters.
  void SetNameText(const CString& strName) { m_strName = strName.Left(SCRIPT_NAME_MAX); }
  CProjekt* GetProjekt() const { return m_pProjekt; }
  INT_PTR GetLinkCount() const { return m_links.GetCount(); }
  // The link takes the script over.
  void AppendLink(CProjektFunktion* pLink);
  // A link to the function (its project's GUID unless it is the own project); FALSE for none.
  BOOL AddFunction(CFktBase* pFunction);
  CProjektFunktion* GetLinkAt(INT_PTR nIndex) const;

  // Runs every function at once, in list order, through the queue of the project its link
  // names (the caller's when that project is not loaded). TRUE.
  BOOL ExecuteDirect(HWND hWnd, CProjekt* pCaller);
  // Puts every function at the head of one list of its project's queue (the list of the
  // highest priority among them), in list order, and runs the caller's queue. TRUE.
  BOOL ExecuteQueued(CProjekt* pCaller, const FKT_QUEUE_ENTRY* pTrigger);

 protected:
  DECLARE_DISPATCH_MAP()

  LPDISPATCH GetParent();
  LONG GetCount() { return static_cast<LONG>(m_links.GetCount()); }
  BOOL Add(LONG nFktNr);
  BOOL Remove(LONG nFktNr);
  LPDISPATCH Item(const VARIANT& index);
  BOOL Execute() { return FALSE; }

 private:
  CProjekt* m_pProjekt;
  CSystemModelGroupLinkList m_groups;
  QV_CObList m_links{10};
  CString m_strName;
};

class CScriptList : public QV_VBABaseCmdTarget, public CDateiCompile {
 public:
  explicit CScriptList(CProjekt* pProjekt);
  ~CScriptList() override;
  CScriptList(const CScriptList&) = delete;
  CScriptList& operator=(const CScriptList&) = delete;

  // Reads "scripts.cmp" (the runtime never writes it); FALSE when it cannot be opened or read.
  BOOL Compile(BOOL bStore) override;
  void Serialize(CArchive& ar) override;
  // Releases every script and empties the list.
  void RemoveAll();

  CScript* FindScript(LPCTSTR pszName) const;
  INT_PTR GetCount() const { return m_scripts.GetSize(); }
  CScript* GetAt(INT_PTR nIndex) const { return m_scripts[nIndex]; }
  // FALSE when a script of its name exists; else the list takes it over.
  BOOL AddScript(CScript* pScript);
  // A new script named "Script %d" with the first number not taken.
  CScript* NewScript();

 protected:
  DECLARE_DISPATCH_MAP()

  LPDISPATCH GetParent();
  LONG GetCountProp() { return static_cast<LONG>(m_scripts.GetSize()); }
  LPDISPATCH Item(const VARIANT& key);
  LPDISPATCH Create(LPCTSTR) { return nullptr; }
  BOOL Delete(LPCTSTR) { return FALSE; }

 private:
  CMap<CString, LPCTSTR, CScript*, CScript*> m_names{10};
  CArray<CScript*, CScript*> m_scripts;
};

class CProjektScript : public CProjektLinkBase {
  DECLARE_SERIAL(CProjektScript)

 public:
  explicit CProjektScript(CProjekt* pProjekt = nullptr, LPCTSTR pszName = nullptr);
  ~CProjektScript() override = default;

  // The link's record, a version tag (sub-version 1) and the script name.
  void Serialize(CArchive& ar) override;
  // The link's project prefix and the name, "%s#%s".
  BOOL GetLinkText(CString& text) const override;
  void CopyFrom(const CProjektLinkBase& other) override;
  BOOL IsEqual(const CProjektScript& other) const;
  // The script in its project's list, looked up anew; null when there is none.
  CScript* GetScript() const;

  const CString& GetName() const { return m_strName; }

 private:
  CString m_strName;
};
