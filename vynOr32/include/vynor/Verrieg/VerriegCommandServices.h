// The interlocking module's part of the command services that the project menus use: the
// command group of a variable with its commands (the actions, named by the predefined command
// names of their types and directions and shown with their action texts), whether a variable
// is locked (the lock engine of its project), the observers of general interlockings, the
// interlockings that a menu entry may name, and the command of a menu entry with the busy state
// of the command menu.
#pragma once

#include <map>
#include <memory>

#include "vynor/Verrieg/CommandServices.h"

class CVerriegCommandServices : public CCommandServices {
 public:
  // Installs the application's service; Uninstall restores the defaults.
  static void Install();
  static void Uninstall();

  CVerriegCommandServices();
  CVerriegCommandServices(const CVerriegCommandServices&) = delete;
  CVerriegCommandServices& operator=(const CVerriegCommandServices&) = delete;
  ~CVerriegCommandServices() override;

  // The variable's command group as the menu sees it; valid until the next call.
  CMenuCommandGroup* GetCommandGroup(CVariableRT* pVariable) override;
  // A predefined command name gives the type (as kind) and the direction (as action) it names.
  BOOL IsPredefinedCommandName(const CString& name, int& nKind, int& nAction) override;
  BOOL IsVariableLocked(CVariableRT* pVariable) override;
  // A menu command is running.
  BOOL IsCommandProcessingBusy() override;
  void ProcessVariableCommand(CVariableRT* pVariable, CVynMenuItemBase* pItem, CEleDyn* pElement) override;
  // The observer follows the project's general interlocking of that id from its current state
  // on; an observer attached before leaves its earlier interlocking.
  BOOL AttachInterlockObserver(CProjekt* pProjekt, DWORD dwInterlocking, CInterlockObserver* pObserver) override;
  void DetachInterlockObserver(CInterlockObserver* pObserver) override;
  // The general interlockings of the project, in id order.
  void ForEachSelectableInterlocking(CProjekt* pProjekt,
                                     const std::function<void(DWORD, const CString&)>& take) override;

 private:
  class CObserverLink;
  class CGroupView;
  std::map<CInterlockObserver*, std::unique_ptr<CObserverLink>> m_links;
  std::unique_ptr<CGroupView> m_pGroup;
};
