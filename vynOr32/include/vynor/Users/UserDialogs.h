// The dialogs the user list and its users open: the login dialog (ordinary, temporary,
// signature), the signature comment, the password change, the sheets that assign levels and
// groups, and the administration sheets. The default answers every dialog as cancelled; the
// runtime installs its dialogs (UserDialogsRT.h), a test its own.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_Replaceable.h"
#include "vynor/Users/User.h"

class CUserListe;
class CWnd;

// What the sheet of a new user enters; the level page starts with level 0.
struct CNewUserEntries {
  CString name, identification, password, lockCode;
  BOOL bAdmin = FALSE;
  BOOL bActive = TRUE;
  BOOL bLocked = FALSE;
  LONG nLoginRTP = 0;
  CUserRightsMasks rights{1, 0, 0, 0};
  CStringList groups;
};

// What the sheet of a new user group enters.
struct CNewUserGroupEntries {
  CString name;
  CUserRightsMasks rights{1, 0, 0, 0};
};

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
  // The password change of the user (sheet "Change password"); TRUE with OK, the new password
  // then in newPassword.
  virtual BOOL ChangePassword(CUserListe&, CWnd* /*pParent*/, CUser&, CString& /*newPassword*/) { return FALSE; }
  // The user record's own password dialog (text 21072), which sets a password without the rule
  // that it must differ from the current one; TRUE with OK, the password then in newPassword.
  virtual BOOL SetPassword(CUserListe&, CWnd* /*pParent*/, CUser&, CString& /*newPassword*/) { return FALSE; }
  // The level sheet under the caption's text id, preset with the masks; TRUE with OK, the masks
  // then hold the page's four masks.
  virtual BOOL SelectLevels(CUserListe&, CWnd* /*pParent*/, UINT /*nCaption*/, CUserRightsMasks& /*masks*/) {
    return FALSE;
  }
  // The user group sheet, preset with the group names; TRUE with OK, the names then the page's.
  virtual BOOL SelectGroups(CUserListe&, CWnd* /*pParent*/, CStringList& /*groups*/) { return FALSE; }
  // The administration sheet with the user list and the group list pages; TRUE with OK.
  virtual BOOL Administer(CUserListe&, CWnd* /*pParent*/) { return FALSE; }
  // The sheets of a new user and of a new group; TRUE with OK, the entries then hold the pages'.
  virtual BOOL CreateUser(CUserListe&, CWnd* /*pParent*/, CNewUserEntries&) { return FALSE; }
  virtual BOOL CreateUserGroup(CUserListe&, CWnd* /*pParent*/, CNewUserGroupEntries&) { return FALSE; }
};
