#include "vynor/Users/UserDialogsRT.h"

#include "vynor/Users/EditSignatureDlg.h"
#include "vynor/Users/GroupPages.h"
#include "vynor/Users/LoginDlg.h"
#include "vynor/Users/PasswordPage.h"
#include "vynor/Users/SelectPages.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Users/UserPages.h"
#include "vynor/Users/UserSheet.h"
#include "vynor/Users/UsersTexts.h"

IMPLEMENT_DYNAMIC(CUserSheet, CvynOrSheet)

void CUserDialogsRT::Install() {
  static CUserDialogsRT s_dialogs;
  CUserDialogs::Set(&s_dialogs);
}

void CUserDialogsRT::Uninstall() { CUserDialogs::Set(nullptr); }

CUser* CUserDialogsRT::RunLogin(CUserListe& liste, CWnd* pParent, LoginMode mode) {
  CLoginDlg dlg(liste.GetProjekt(), liste, mode != kOrdinary, pParent, mode == kSignature);
  dlg.DoModal();
  return dlg.GetUser();
}

BOOL CUserDialogsRT::EditSignature(CUserListe& liste, CWnd* pParent, CString& comment) {
  CEditSignatureDlg dlg(liste.GetProjekt(), comment, pParent);
  if (dlg.DoModal() != IDOK) return FALSE;
  comment = dlg.GetText();
  return TRUE;
}

namespace {

// The password sheet (text 21072) for the user in the page's mode.
BOOL RunPasswordSheet(CUserListe& liste, CWnd* pParent, CUser& user, BYTE byMode, CString& newPassword) {
  CUserSheet sheet(liste.GetProjekt(), IDS_USER_CHANGE_PASSWORD, pParent);
  CPasswordPage page(liste.GetProjekt(), byMode, &user);
  sheet.AddPage(&page);
  if (sheet.DoModal() != IDOK) return FALSE;
  newPassword = page.GetNewPassword();
  return TRUE;
}

}  // namespace

BOOL CUserDialogsRT::ChangePassword(CUserListe& liste, CWnd* pParent, CUser& user, CString& newPassword) {
  return RunPasswordSheet(liste, pParent, user, CPasswordPage::kChangePassword, newPassword);
}

BOOL CUserDialogsRT::SetPassword(CUserListe& liste, CWnd* pParent, CUser& user, CString& newPassword) {
  return RunPasswordSheet(liste, pParent, user, CPasswordPage::kSetPassword, newPassword);
}

BOOL CUserDialogsRT::SelectLevels(CUserListe& liste, CWnd* pParent, UINT nCaption, CUserRightsMasks& masks) {
  CUserSheet sheet(liste.GetProjekt(), nCaption, pParent);
  CAuthLevelSelectPage page(liste.GetProjekt());
  page.SetMasks(masks);
  sheet.AddPage(&page);
  if (sheet.DoModal() != IDOK) return FALSE;
  masks = page.GetMasks();
  return TRUE;
}

BOOL CUserDialogsRT::SelectGroups(CUserListe& liste, CWnd* pParent, CStringList& groups) {
  CUserSheet sheet(liste.GetProjekt(), IDS_USER_PROP_GROUPS, pParent);
  CUserGroupSelectPage page(liste.GetProjekt(), &groups);
  sheet.AddPage(&page);
  if (sheet.DoModal() != IDOK) return FALSE;
  groups.RemoveAll();
  groups.AddTail(const_cast<CStringList*>(&page.GetGroups()));
  return TRUE;
}

BOOL CUserDialogsRT::Administer(CUserListe& liste, CWnd* pParent) {
  CUserSheet sheet(liste.GetProjekt(), IDS_USER_ADMINISTRATION, pParent);
  CUserListPage userPage(liste.GetProjekt(), liste);
  CUserGroupListPage groupPage(liste.GetProjekt(), liste);
  sheet.AddPage(&userPage);
  sheet.AddPage(&groupPage);
  return sheet.DoModal() == IDOK;
}

BOOL CUserDialogsRT::CreateUser(CUserListe& liste, CWnd* pParent, CNewUserEntries& entries) {
  CProjekt* pProjekt = liste.GetProjekt();
  CUserSheet sheet(pProjekt, IDS_USER_CREATE_USER, pParent);
  CPasswordPage passwordPage(pProjekt, CPasswordPage::kSetPassword, nullptr);
  CUserPage userPage(pProjekt, &liste, nullptr, &passwordPage);
  CAuthLevelSelectPage levelPage(pProjekt);
  levelPage.SetMasks(entries.rights);
  CUserGroupSelectPage groupPage(pProjekt, &entries.groups);
  sheet.AddPage(&userPage);
  sheet.AddPage(&passwordPage);
  sheet.AddPage(&levelPage);
  sheet.AddPage(&groupPage);
  if (sheet.DoModal() != IDOK) return FALSE;
  entries.name = userPage.GetName();
  entries.identification = userPage.GetIdentification();
  entries.bAdmin = userPage.IsAdmin();
  entries.bActive = userPage.IsActive();
  entries.bLocked = userPage.IsLocked();
  entries.lockCode = userPage.GetLockCode();
  entries.nLoginRTP = std::max(userPage.GetProfileIndex(), 0);
  entries.password = passwordPage.GetNewPassword();
  entries.rights = levelPage.GetMasks();
  entries.groups.RemoveAll();
  entries.groups.AddTail(const_cast<CStringList*>(&groupPage.GetGroups()));
  return TRUE;
}

BOOL CUserDialogsRT::CreateUserGroup(CUserListe& liste, CWnd* pParent, CNewUserGroupEntries& entries) {
  CUserSheet sheet(liste.GetProjekt(), IDS_USER_CREATE_GROUP, pParent);
  CUserGroupPage namePage(liste.GetProjekt(), &liste, nullptr);
  CAuthLevelSelectPage levelPage(liste.GetProjekt());
  levelPage.SetMasks(entries.rights);
  sheet.AddPage(&namePage);
  sheet.AddPage(&levelPage);
  if (sheet.DoModal() != IDOK) return FALSE;
  entries.name = namePage.GetName();
  entries.rights = levelPage.GetMasks();
  return TRUE;
}
