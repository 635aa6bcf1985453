// CLoginDlg: the modal dialog in which an operator types an identification and a password; it
// logs the user in through the user list (ordinarily, temporarily for one action, or as the
// signature of the active user) and keeps itself open after a refused identification or a wrong
// password. The user list counts the tries, locks and reports.
#pragma once

#include "platform/framework.h"
#include "vynor/App/VynDlg.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/Projekt/ProjektBase.h"

class CUser;
class CUserListe;

// Where the login dialog stands, as fractions of the screen: [Befehlsgabe] Position of the
// settings file ("left,right,top,bottom"); a missing or empty item keeps its default 0, 1, 0.8, 1.
struct CLoginPlacement {
  float fLeft = 0.0f;
  float fRight = 1.0f;
  float fTop = 0.8f;
  float fBottom = 1.0f;
};
CLoginPlacement ReadLoginPlacement(LPCTSTR pszIniFile);

class CLoginDlg : public CVynDlg {
  DECLARE_DYNAMIC(CLoginDlg)

 public:
  // In sign mode the identification is the active user's, hidden from the operator.
  CLoginDlg(CProjekt* pProjekt, CUserListe& liste, BOOL bTemporary, CWnd* pParentWnd, BOOL bSignMode);

  // The user the dialog logged in; null when it was cancelled or the login was refused.
  CUser* GetUser() const { return m_pUser; }
  const CString& GetIdentification() const { return m_strIdentification; }

  BOOL OnInitDialog() override;

 protected:
  void OnOK() override;
  // The dialogs' system-command filter answers first.
  LRESULT OnSysCommand(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void PulseLoginRefused();

  CProjektPtr m_Projekt;
  CEditKbd m_editIdentification;
  CEditKbd m_editPassword;
  BOOL m_bSignMode;
  CString m_strIdentification;
  CUser* m_pUser = nullptr;
  CUserListe& m_liste;
  BOOL m_bTemporary;
};
