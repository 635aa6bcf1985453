// The user list's dialogs at run time: the login dialog, the signature comment, the password
// sheet, the sheets that assign levels and groups, the administration sheet and the sheets of a
// new user and a new user group. The application installs them at start and removes them at
// its end.
#pragma once

#include "vynor/Users/UserDialogs.h"

class CUserDialogsRT : public CUserDialogs {
 public:
  static void Install();
  static void Uninstall();

  CUser* RunLogin(CUserListe& liste, CWnd* pParent, LoginMode mode) override;
  BOOL EditSignature(CUserListe& liste, CWnd* pParent, CString& comment) override;
  BOOL ChangePassword(CUserListe& liste, CWnd* pParent, CUser& user, CString& newPassword) override;
  BOOL SetPassword(CUserListe& liste, CWnd* pParent, CUser& user, CString& newPassword) override;
  BOOL SelectLevels(CUserListe& liste, CWnd* pParent, UINT nCaption, CUserRightsMasks& masks) override;
  BOOL SelectGroups(CUserListe& liste, CWnd* pParent, CStringList& groups) override;
  BOOL Administer(CUserListe& liste, CWnd* pParent) override;
  BOOL CreateUser(CUserListe& liste, CWnd* pParent, CNewUserEntries& entries) override;
  BOOL CreateUserGroup(CUserListe& liste, CWnd* pParent, CNewUserGroupEntries& entries) override;
};
