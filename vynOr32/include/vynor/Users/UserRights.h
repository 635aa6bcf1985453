// What the screen elements ask of the user list: whether the active user may act at a password
// level (with or without the login dialog), and the project's PASSWORD settings LOGTEMP and
// DISREAKTION. The default asks the project's user list; a project without one passes level 0
// without signature demand and refuses every other level. A test installs its own.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Replaceable.h"

class CProjekt;
class CWnd;

class CUserRights : public QV_Replaceable<CUserRights> {
 public:
  virtual ~CUserRights() = default;

  // bReport: a refusal is shown to the operator.
  virtual BOOL CheckAuthorization(CProjekt* pProjekt, int nPasswordLevel, BOOL bReport);
  // May open the login dialog and ask for a signature comment.
  virtual BOOL Authorize(CProjekt* pProjekt, CWnd* pParent, int nPasswordLevel, BOOL bSignature, const CString& text);
  // The temporary login of the last Authorize ends.
  virtual void ClearTemporaryLogin(CProjekt* pProjekt);
  // PASSWORD LOGTEMP (default 1) and DISREAKTION (default 0).
  virtual int GetLogTemp(CProjekt* pProjekt);
  virtual int GetDisReaktion(CProjekt* pProjekt);
};
