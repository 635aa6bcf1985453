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
#include "vynor/Prop/PropBase.h"
#include "vynor/RiDira32/QV_VBABaseCmdTarget.h"

class CFktBase;
class CProjektFunktion;
class CScriptList;
class QV_CMemFile;
struct FKT_QUEUE_ENTRY;

// Positions of links in a script.
using CLinkPositions = CList<POSITION, POSITION>;

// The longest script name.
inline constexpr int SCRIPT_NAME_MAX = 32;

// A script is a property holder with the properties "Name", "Functions" (the functions' names,
// each followed by ";") and "SystemModelGroup"; its changes mark its project's script list.
class CScript : public QV_VBABaseCmdTarget, public CPropBase {
  DECLARE_SERIAL(CScript)

 public:
  explicit CScript(CProjekt* pProjekt = nullptr, LPCTSTR pszName = nullptr);
  ~CScript() override = default;
  CScript(const CScript&) = delete;
  CScript& operator=(const CScript&) = delete;

  void Serialize(CArchive& ar) override;

  // Takes the other's project and name, a copy of each of its links and new links to its
  // equipment groups.
  void Assign(const CScript& other);
  using CPropBase::Assign;
  // No argument passes the check of a script.
  BOOL Check(LPARAM) const { return FALSE; }
  // "\tName: <name>", then "\t\t\n" for each link to an existing function.
  void Describe(CString& strText) const;
  // "Scripts" or "Script".
  static CString GetClassText(BOOL bPlural);

  const CString& GetName() const { return m_strName; }
  // Cut to SCRIPT_NAME_MAX characters.
  void SetNameText(const CString& strName) { m_strName = strName.Left(SCRIPT_NAME_MAX); }
  // Renames the script in its project's list. A name of SCRIPT_NAME_MAX or more characters, or
  // one that another script has, is refused with a message box; the current name, a name
  // beginning with "@" in access state 1 and a project without a script list silently.
  BOOL SetName(const CString& strName);
  // Takes the script's name out of its project's list; FALSE when it is not there.
  BOOL RemoveFromList();
  CProjekt* GetProjekt() const { return m_pProjekt; }

  INT_PTR GetLinkCount() const { return m_links.GetCount(); }
  POSITION GetFirstLink() const { return m_links.GetHeadPosition(); }
  // The link at the position, which moves on; null for a null position.
  CProjektFunktion* GetNextLink(POSITION& pos) const;
  // The function of the link at the position, which moves on; null for a null position or a
  // link whose function does not exist.
  CFktBase* GetNextFkt(POSITION& pos) const;
  // The link takes the script over.
  void AppendLink(CProjektFunktion* pLink);
  // A link to the function (its project's GUID unless it is the own project); FALSE for none.
  BOOL AddFunction(CFktBase* pFunction);
  CProjektFunktion* GetLinkAt(INT_PTR nIndex) const;
  // The function of the link at the index; null out of range or for a function that does not
  // exist.
  CFktBase* GetFktAt(INT_PTR nIndex) const;
  // The function of the first link to function number dwFktNr; null when there is none.
  CFktBase* GetFktById(DWORD dwFktNr) const;
  // The first link equal to the given one (same class, GUID and number); null for none.
  POSITION FindLink(const CProjektFunktion& link) const;
  // Whether a link equal to the given one is there.
  BOOL ContainsLink(const CProjektFunktion& link) const { return FindLink(link) != nullptr; }
  // Removes and deletes the link at the position; FALSE without one.
  BOOL RemoveAt(POSITION pos);
  // Removes and deletes the first equal link; FALSE when there is none.
  BOOL RemoveLink(const CProjektFunktion& link);
  // Removes and deletes the first link equal to each of the given ones; the number removed.
  int RemoveLinks(const CList<CProjektFunktion*, CProjektFunktion*>& links);
  // Moves the links at the positions, in the positions' order, behind (bAfter) or in front of
  // the link at pos; the positions become those of the moved links. FALSE without pos.
  BOOL MoveLinks(POSITION pos, CLinkPositions& positions, BOOL bAfter);
  // Inserts copies of the links behind (bAfter) or in front of the link at pos, at the end for
  // no pos; their positions go into pNewPositions when given.
  BOOL InsertLinks(POSITION pos, const CList<CProjektFunktion*, CProjektFunktion*>& links, BOOL bAfter,
                   CLinkPositions* pNewPositions = nullptr);

  // Runs every function at once, in list order, through the queue of the project its link
  // names (the caller's when that project is not loaded). TRUE.
  BOOL ExecuteDirect(HWND hWnd, CProjekt* pCaller);
  // Puts every function at the head of one list of its project's queue (the list of the
  // highest priority among them), in list order, and runs the caller's queue. TRUE.
  BOOL ExecuteQueued(CProjekt* pCaller, const FKT_QUEUE_ENTRY* pTrigger);

  // The equipment-group links as their archived list in the file (enabled while the
  // application holds an equipment model), and back.
  void GetSystemModelGroup(QV_CMemFile& file, CPropParam* pParam, int& nArg);
  tagPropError SetSystemModelGroup(QV_CMemFile& file, int nFlag);

  // ---- property holder ----
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return m_pProjekt; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CScript"); }
  // A change marks the project's script list; the script keeps no mark of its own.
  void SetModified(bool bModified) override;
  static CPropStatic m_cStatic;

 protected:
  DECLARE_DISPATCH_MAP()

  void GetDeleteProp(CString& value, CPropParam*, int&);
  tagPropError SetIgnoredProp(const CString&, int) { return PROP_OK; }
  tagPropError OnDeleteProp(CPropBase*) { return PROP_OK; }
  // The name with the choice of the automatic scripts' names.
  void GetNameProp(CString& value, CPropParam* pParam, int&);
  tagPropError SetNameProp(const CString& value, int) { return SetName(value) ? PROP_OK : PROP_OUTOFLIMITS; }
  void GetFunctionsProp(CString& value, CPropParam*, int&);
  tagPropError SetFunctionsProp(const CString& value, int);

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

// The list is a property holder with the one property "NewScript".
class CScriptList : public QV_VBABaseCmdTarget, public CDateiCompile, public CPropBase {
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
  // Takes the other's project and a copy (CScript::Assign) of each of its scripts.
  void Assign(const CScriptList& other);
  using CPropBase::Assign;
  // TRUE when every script passes the check: only for an empty list.
  BOOL CheckAll(LPARAM lArg) const;
  // Each script describes itself into the text, in the map's order.
  void Describe(CString& strText) const;

  CScript* FindScript(LPCTSTR pszName) const;
  INT_PTR GetCount() const { return m_scripts.GetSize(); }
  CScript* GetAt(INT_PTR nIndex) const { return m_scripts[nIndex]; }
  // The scripts in the name map's order.
  POSITION GetStartPosition() const { return m_names.GetStartPosition(); }
  CScript* GetNextScript(POSITION& pos) const;
  // FALSE when a script of its name exists; else the list takes it over.
  BOOL AddScript(CScript* pScript);
  // A new script named "Script %d" with the first number not taken.
  CScript* NewScript();
  // Takes the name out of map and array; the script is not released. FALSE when the name is
  // not in both.
  BOOL RemoveScript(const CString& strName);
  // The script of the old name under the new; FALSE when the new name is taken or the old not
  // there. The array keeps its order.
  BOOL RenameScript(const CString& strOld, const CString& strNew);

  // ---- property holder ----
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return GetProjekt(); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CScriptList"); }
  static CPropStatic m_cStatic;

 protected:
  DECLARE_DISPATCH_MAP()

  void GetNewScriptProp(CString& value, CPropParam*, int&);
  tagPropError SetIgnoredProp(const CString&, int) { return PROP_OK; }
  tagPropError OnNewScriptProp(CPropBase*) { return PROP_CREATED; }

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
