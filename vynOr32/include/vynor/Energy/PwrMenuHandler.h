// The command menu: a command entry chosen in the context menu of a screen element runs its
// action through a command process flow of its own: the object is reserved (waiting up to the
// action's time-out), the interlocking check is built and, when nothing needs the operator,
// the command is executed at once; otherwise the command-input screen opens with the
// reservation and the select before operate handed over.
#pragma once

#include "platform/framework.h"

class CBefPara;
class CEleDyn;
class CPowerFilter;
class CPowerProcessFlow;
class CProjekt;
class CSelectBeforeOperateHolder;
class CUsageCounter;
class CVariableRT;
class CVerrieg;
class CVynMenuItemBase;

// Runs the command of a menu entry: the entry's action number holds the action's index in the
// command group of the variable. The element is the one the menu was opened on.
void ExecuteMenuCommand(CVariableRT* pVariable, CVynMenuItemBase* pItem, CEleDyn* pElement);
// Reserves the object and waits up to the action's time-out for the reservation.
BOOL SelectAndWait(CPowerProcessFlow& flow, const CBefPara& action);
// Opens the command-input screen of the action (its picture, else the command group's) over the
// element with the menu's filter, the flow's reservation and the holder's select before operate.
void OpenCommandScreen(CEleDyn* pElement, CProjekt* pProjekt, const CPowerFilter& filter, const CBefPara& action,
                       const CVerrieg& group, CPowerProcessFlow& flow, CSelectBeforeOperateHolder& holder);
void LogSelectFailed(CProjekt* pProjekt, const CVerrieg& group, const CBefPara& action);
void LogExecuteFailed(CProjekt* pProjekt, const CVerrieg& group, const CBefPara& action);
// In use while a menu command runs; the menu shows its command entries disabled meanwhile.
CUsageCounter& GetMenuCommandBusy();
