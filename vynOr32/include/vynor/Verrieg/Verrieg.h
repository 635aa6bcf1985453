// An interlocking: a general one (IsGeneral) is addressed by its id and name, and its conditions
// belong to its first action; a command group belongs to one variable and names the commands
// that may be given to it, the response variable, the watchdog kind, the desired direction and
// the command picture. Its record lies in "verriegel.cmp".
#pragma once

#include <memory>
#include <vector>

#include "platform/framework.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/SystemModelGroupLink.h"
#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/Variablen/VarWertArray.h"
#include "vynor/Verrieg/BefPara.h"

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
  ~CVerrieg() override = default;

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
};

// Whether the process runs as run time (application kind 2): only then are links resolved into
// snapshots and command groups given to their variables.
BOOL IsVerriegRuntime();
