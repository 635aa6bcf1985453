// CPasswordPage: the page on which a password is entered: the old one where it must be proven,
// the new one and its confirmation. It enforces the password rules (at most 20 characters, the
// project's minimum length, the confirmation, a new password that differs from the current one,
// the project's validation handlers) and never writes the password itself: the sheet that hosts
// it reads the new password after OK.
#pragma once

#include "platform/framework.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Projekt/ProjektBase.h"

class CUser;
class CUserListe;

inline constexpr int USER_PASSWORD_MAX_CHARS = 20;

// The project's minimum password length (MINPWLENGTH of PASSWORD, 6 without a project).
int MinPasswordLength(CProjekt* pProjekt);

class CPasswordPage : public CvynOrPage {
 public:
  enum Mode : BYTE { kSetPassword = 0, kChangePassword = 1 };

  // Without a user (one being created) no old password is asked; with one the new password and
  // its confirmation start as the current password, so that OK without typing keeps it.
  CPasswordPage(CProjekt* pProjekt, BYTE byMode, CUser* pUser);

  const CString& GetNewPassword() const { return m_strNew; }
  const CString& GetOldPassword() const { return m_strOld; }
  // Whether the new password or its confirmation was typed in.
  BOOL IsTyped() const { return m_byTyped != 0; }

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnPasswordTyped() { m_byTyped = 1; }
  DECLARE_MESSAGE_MAP()

 private:
  CUserListe* UserListe() const;
  // The active user is an administrator, and the page's user is another one.
  BOOL IsAdministratorForOther() const;
  // Shows the rule's message and answers FALSE.
  BOOL Refuse(const CString& text);

  CProjektPtr m_Projekt;
  CEditKbd m_editOld;
  CEditKbd m_editNew;
  CEditKbd m_editConfirm;
  CString m_strOld;
  CString m_strNew;
  CString m_strConfirm;
  BYTE m_byMode;
  CUser* m_pUser;
  BYTE m_byNoOldPassword = 0;
  BYTE m_byTyped = 0;
};
