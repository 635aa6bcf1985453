// The user pages of the user administration: CUserListPage lists the users and creates,
// changes, deletes (or deactivates) them (its events wait for the administration sheet's OK);
// CUserPage edits one user's name, flags, lock code and runtime profile after login.
#pragma once

#include "platform/afx_listctrl.h"
#include "platform/framework.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Users/PendingUserEvents.h"

class CPasswordPage;
class CUser;
class CUserListe;

class CUserPage : public CvynOrPage {
 public:
  // pUser null: a user being created. pPasswordPage: the sheet's password page, or null.
  CUserPage(CProjekt* pProjekt, CUserListe* pListe, CUser* pUser, CPasswordPage* pPasswordPage);

  const CString& GetName() const { return m_strName; }
  const CString& GetIdentification() const { return m_strIdentification; }
  BOOL IsAdmin() const { return m_bAdmin; }
  BOOL IsActive() const { return m_bActive; }
  BOOL IsLocked() const { return m_bLocked; }
  const CString& GetLockCode() const { return m_strLockCode; }
  // 0 none, 1 "DEFAULT", 2 "LAST".
  int GetProfileIndex() const { return m_nProfile; }

  BOOL OnInitDialog() override;
  // Refuses a missing or blank identification or name and, for a new user, a taken identification.
  BOOL OnKillActive() override;
  // Refuses a password of the sheet that is too short or, for a new user, that the project's
  // validation refuses.
  BOOL OnApply() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  BOOL Refuse(UINT nText);
  BOOL RefusePassword(UINT nText, const CString& text);

  CProjektPtr m_Projekt;
  int m_nProfile = 0;
  BOOL m_bAdmin = FALSE;
  BOOL m_bActive = TRUE;
  BOOL m_bLocked = FALSE;
  CEditKbd m_editIdentification;
  CEditKbd m_editName;
  CEditKbd m_editLockCode;
  CString m_strIdentification;
  CString m_strName;
  CString m_strLockCode;
  CUserListe* m_pListe;
  CUser* m_pUser;
  CPasswordPage* m_pPasswordPage;
};

class CUserListPage : public CvynOrPage {
 public:
  CUserListPage(CProjekt* pProjekt, CUserListe& liste);

  BOOL OnInitDialog() override;
  // The sheet's OK posts the collected events in order; its cancel drops them.
  void OnOK() override;
  void OnCancel() override;

  void Fill();
  void OnNew();
  void OnChange();
  void OnDelete();
  void OnChangeFunctionAuthorization();
  INT_PTR GetPendingCount() const { return m_events.GetCount(); }

 protected:
  void OnItemChanged(NMHDR* pNotify, LRESULT* pResult);
  void OnDoubleClick(NMHDR*, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  // The user of the active identification; null when there is none.
  CUser* Actor() const;
  // The actor when he is an administrator; else the refusal is shown and null answered.
  CUser* Administrator();
  BOOL DeletesUsers() const;
  // Takes the administrator's entries of the "Change user" sheet into the user.
  void TakeUserEntries(CUser& user, const CUserPage& page);

  CProjektPtr m_Projekt;
  CUserListe& m_liste;
  CListCtrl m_list;
  CPendingUserEvents m_events;
};
