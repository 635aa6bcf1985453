// The user group pages of the user administration: CUserGroupListPage lists the project's groups
// and creates, changes and deletes them (its events wait for the administration sheet's OK);
// CUserGroupPage edits one group's name.
#pragma once

#include "platform/afx_listctrl.h"
#include "platform/framework.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Users/PendingUserEvents.h"

class CUser;
class CUserGroup;
class CUserListe;

class CUserGroupPage : public CvynOrPage {
 public:
  // pGroup null: a group being created.
  CUserGroupPage(CProjekt* pProjekt, CUserListe* pListe, CUserGroup* pGroup);

  const CString& GetName() const { return m_strName; }

  BOOL OnInitDialog() override;
  // Refuses an empty name, one holding "@" and another group's name.
  BOOL OnKillActive() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CProjektPtr m_Projekt;
  CString m_strName;
  CUserListe* m_pListe;
  CUserGroup* m_pGroup;
};

class CUserGroupListPage : public CvynOrPage {
 public:
  CUserGroupListPage(CProjekt* pProjekt, CUserListe& liste);

  BOOL OnInitDialog() override;
  // The sheet's OK posts the collected events in order; its cancel drops them.
  void OnOK() override;
  void OnCancel() override;

  void Fill();
  void OnNew();
  void OnChange();
  void OnDelete();
  INT_PTR GetPendingCount() const { return m_events.GetCount(); }

 protected:
  void OnItemChanged(NMHDR*, LRESULT* pResult);
  // A double click on a group changes it.
  void OnDoubleClick(NMHDR*, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  // The active user when he is an administrator; else the refusal is shown and null answered.
  CUser* Administrator();
  CUserGroup* SelectedGroup() const;

  CProjektPtr m_Projekt;
  CUserListe& m_liste;
  CListCtrl m_list;
  CPendingUserEvents m_events;
};
