// What the screen elements ask of the user list: whether the active user may act at a password
// level (with or without the login dialog), and the project's PASSWORD settings LOGTEMP and
// DISREAKTION. The user list is not part of this build: the default passes level 0 without
// signature demand and refuses every other level; a user list (or a test) installs its own.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Replaceable.h"

class CProjekt;
class CWnd;

class CUserRights : public QV_Replaceable<CUserRights> {
 public:
  virtual ~CUserRights() = default;

  // bReport: a refusal is shown to the operator.
  virtual BOOL CheckAuthorization(CProjekt*, int nPasswordLevel, BOOL /*bReport*/) { return nPasswordLevel == 0; }
  // May open the login dialog and ask for a signature comment.
  virtual BOOL Authorize(CProjekt*, CWnd*, int nPasswordLevel, BOOL bSignature, const CString&) {
    return nPasswordLevel == 0 && !bSignature;
  }
  // The temporary login mark of the last Authorize is cleared.
  virtual void ClearTemporaryLogin() {}
  // PASSWORD LOGTEMP (default 1) and DISREAKTION (default 0).
  virtual int GetLogTemp(CProjekt*) { return 1; }
  virtual int GetDisReaktion(CProjekt*) { return 0; }
};
