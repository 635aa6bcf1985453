// Carrying out a chosen menu entry: the window that shows a project menu hands the command with
// the entry's item number to ExecuteMenuCommand, which checks the operating token, the
// interlocking and the user's rights (with signature) and runs the item's action.
#pragma once

#include "platform/framework.h"

class CVynMenu;
class CWnd;

// Which action types take a rights check, allow a signature and need the operating token.
BOOL MenuTypeNeedsRights(SHORT nType);
BOOL MenuTypeAllowsSignature(SHORT nType);
BOOL MenuTypeNeedsToken(SHORT nType);

// The text written to a string variable for a set value: rounded half up, at least six digits.
CString MenuSetValueText(double dValue);

// TRUE when the command was consumed. Only in the runtime application, and never while the
// application suppresses actions.
BOOL ExecuteMenuCommand(CVynMenu* pMenu, UINT nItemId, CWnd* pWnd, SHORT nParam);
