// Inside the menus: the entries that a topology-search item (type 16) and a command item
// (type 7) stand for, appended each time an owner-drawn menu is built, for the element the
// menu was opened for.
#pragma once

#include "platform/framework.h"

class CMyMenu;
class CVariableRT;
class CVynMenu;
class CVynMenuItemBase;

// The first variable of the menu's action object; null without either.
CVariableRT* ContextObject(const CVynMenu* pMenu);
void AppendTopologyEntries(CMyMenu& menu, CVariableRT* pContext, CVynMenuItemBase& configured, UINT nFlags,
                           UINT& nPosition);
void AppendCommandEntries(CMyMenu& menu, CVariableRT* pContext, CVynMenuItemBase& configured, UINT nFlags,
                          UINT& nPosition);
