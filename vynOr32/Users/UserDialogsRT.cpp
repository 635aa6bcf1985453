#include "vynor/Users/UserDialogsRT.h"

#include "vynor/Users/EditSignatureDlg.h"
#include "vynor/Users/LoginDlg.h"
#include "vynor/Users/PasswordPage.h"
#include "vynor/Users/UserListe.h"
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

BOOL CUserDialogsRT::ChangePassword(CUserListe& liste, CWnd* pParent, CUser& user, CString& newPassword) {
  CUserSheet sheet(liste.GetProjekt(), IDS_USER_CHANGE_PASSWORD, pParent);
  CPasswordPage page(liste.GetProjekt(), CPasswordPage::kChangePassword, &user);
  sheet.AddPage(&page);
  if (sheet.DoModal() != IDOK) return FALSE;
  newPassword = page.GetNewPassword();
  return TRUE;
}
