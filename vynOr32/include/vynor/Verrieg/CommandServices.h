// What the project menus use of the command processing and of the interlockings: the command
// group linked to a variable with its response variable and its commands, whether the command
// processing is busy, whether a variable is locked, running the command a menu entry stands
// for, and the observer that follows an interlocking's state. The command processing module
// installs its service with Set; until then no variable has a command group, nothing is busy or
// locked, no command runs and an observer keeps its first state 2 (the interlocking is unknown).
#pragma once

#include <functional>

#include "platform/framework.h"
#include "qvtools/QV_Replaceable.h"

class CEleDyn;
class CProjekt;
class CVariableRT;
class CVynMenuItemBase;

// One command of a command group.
class CMenuCommand {
 public:
  virtual ~CMenuCommand() = default;
  // The variable the command acts on.
  virtual CVariableRT* GetVariable() const = 0;
  // The command kind (1 to 14) for the command and the variable.
  virtual int GetKind(CVariableRT* pVariable) const = 0;
  // The entry text for that kind; FALSE when none can be determined.
  virtual BOOL GetMenuText(int nKind, CString& text) const = 0;
  // The predefined command name of its kind and action ("ID_CMD_EBEF_ON", ...).
  virtual CString GetIdentifierText() const = 0;
  virtual CString GetText() const = 0;
  virtual WORD GetLevel() const = 0;
  virtual BYTE GetAction() const = 0;
};

// The command group linked to a variable.
class CMenuCommandGroup {
 public:
  virtual ~CMenuCommandGroup() = default;
  virtual CString GetName() const = 0;
  virtual CProjekt* GetProjekt() const = 0;
  // Null when the response variable does not exist.
  virtual CVariableRT* GetResponseVariable() const = 0;
  // The response variable's display name, also when it does not exist.
  virtual CString GetResponseVariableName() const = 0;
  virtual INT_PTR GetCommandCount() const = 0;
  virtual CMenuCommand* GetCommand(INT_PTR nIndex) const = 0;
  // The command for a kind and action; null when none.
  virtual CMenuCommand* FindGroupCommand(int nKind, int nAction) const = 0;
};

// Follows one interlocking of a project while it is attached; the state starts at 2.
class CInterlockObserver {
 public:
  virtual ~CInterlockObserver() = default;
  int GetState() const { return m_nState; }
  // The interlocking reports a new state (1: it blocks).
  void SetState(int nState) {
    m_nState = nState;
    OnState(nState);
  }

 protected:
  virtual void OnState(int /*nState*/) {}

 private:
  int m_nState = 2;
};

// The 27 predefined command names, in their fixed order.
inline constexpr int PREDEFINED_COMMAND_COUNT = 27;
inline constexpr LPCWSTR kPredefinedCommands[PREDEFINED_COMMAND_COUNT] = {
    u"ID_CMD_EBEF_ON",  u"ID_CMD_EBEF_OFF",  u"ID_CMD_EBEF_NONE", u"ID_CMD_DBEF_ON",   u"ID_CMD_DBEF_OFF",
    u"ID_CMD_DBEF_NONE", u"ID_CMD_SVALUE",   u"ID_CMD_SVALUE_DIR", u"ID_CMD_STATE",    u"ID_CMD_STATE_ON",
    u"ID_CMD_STATE_OFF", u"ID_CMD_REPL_NONE", u"ID_CMD_REPL_ON",  u"ID_CMD_REPL_OFF",  u"ID_CMD_REPL_DEF",
    u"ID_CMD_REPL_DIFF", u"ID_CMD_UPD_NONE", u"ID_CMD_UPD_ON",    u"ID_CMD_UPD_OFF",   u"ID_CMD_UPD_DIFF",
    u"ID_CMD_UPD_DEF",  u"ID_CMD_UPD_DIR",   u"ID_CMD_BLOCK",     u"ID_CMD_UNLOCK",    u"ID_CMD_LOCK",
    u"ID_CMD_REV_OFF",  u"ID_CMD_REV_ON"};
// The name at the index (0 to 26); null outside.
inline LPCWSTR GetPredefinedCommand(int nIndex) {
  return nIndex >= 0 && nIndex < PREDEFINED_COMMAND_COUNT ? kPredefinedCommands[nIndex] : nullptr;
}
// Whether the name is one of the 27 predefined command names (spelling only).
inline BOOL IsPredefinedCommandSpelling(const CString& name) {
  for (LPCWSTR pszName : kPredefinedCommands)
    if (name == pszName) return TRUE;
  return FALSE;
}

class CCommandServices : public QV_Replaceable<CCommandServices> {
 public:
  virtual ~CCommandServices() = default;

  // Null when the variable has no command group.
  virtual CMenuCommandGroup* GetCommandGroup(CVariableRT* /*pVariable*/) { return nullptr; }
  // TRUE for a predefined command name, with its kind and action. The names are fixed; their
  // kinds and actions are the command processing's, so without it no name has any.
  virtual BOOL IsPredefinedCommandName(const CString& /*name*/, int& /*nKind*/, int& /*nAction*/) { return FALSE; }
  virtual BOOL IsCommandProcessingBusy() { return FALSE; }
  // A null variable counts as locked; without a lock engine nothing else is.
  virtual BOOL IsVariableLocked(CVariableRT* pVariable) { return pVariable == nullptr; }
  // Runs the command a generated command entry (or a configured command item) stands for; the
  // element is the one the menu was opened on (the command-input screen opens over it).
  virtual void ProcessVariableCommand(CVariableRT* /*pVariable*/, CVynMenuItemBase* /*pItem*/, CEleDyn* /*pElement*/) {}
  // Attaches the observer to the project's interlocking of that number; FALSE when none.
  virtual BOOL AttachInterlockObserver(CProjekt* /*pProjekt*/, DWORD /*dwInterlocking*/,
                                       CInterlockObserver* /*pObserver*/) {
    return FALSE;
  }
  virtual void DetachInterlockObserver(CInterlockObserver* /*pObserver*/) {}
  // Calls the function with the number and name of every interlocking of the project that may
  // be chosen for an entry; without the interlocking module there is none.
  virtual void ForEachSelectableInterlocking(CProjekt* /*pProjekt*/,
                                             const std::function<void(DWORD, const CString&)>& /*take*/) {}
};
