// The dialogs the user list opens: the login dialog (ordinary, temporary, signature), the
// signature comment and the password change. They are not part of this build: the default
// answers every dialog as cancelled; the dialogs (or a test) install their own.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Replaceable.h"

class CUser;
class CUserListe;
class CWnd;

class CUserDialogs : public QV_Replaceable<CUserDialogs> {
 public:
  enum LoginMode { kOrdinary, kTemporary, kSignature };

  virtual ~CUserDialogs() = default;

  // Runs the login dialog; the dialog logs the typed user in through CUserListe::Login
  // (temporarily in the temporary and the signature mode). The user it logged in, or null when
  // it was cancelled.
  virtual CUser* RunLogin(CUserListe&, CWnd* /*pParent*/, LoginMode) { return nullptr; }
  // The signature comment; TRUE with OK, the comment then holds the text.
  virtual BOOL EditSignature(CUserListe&, CWnd* /*pParent*/, CString& /*comment*/) { return FALSE; }
  // The password change of the user; TRUE with OK, the new password then in newPassword.
  virtual BOOL ChangePassword(CUserListe&, CWnd* /*pParent*/, CUser&, CString& /*newPassword*/) { return FALSE; }
};
