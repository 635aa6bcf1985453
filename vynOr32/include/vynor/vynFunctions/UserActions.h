// The operator's right to a predefined action (screen back, choosing a screen at run time...).
// Until the project's user administration is loaded, an action passes while the project keeps
// no user file (password.cmp); with one it is refused, never granted unchecked, and the refusal
// is logged once per action kind.
#pragma once

#include "platform/framework.h"

class CProjekt;

enum : int { USER_ACTION_SCREEN_BACK = 3, USER_ACTION_SCREEN_SELECT = 4 };

BOOL CheckUserAction(CProjekt* pProjekt, int nActionKind);
