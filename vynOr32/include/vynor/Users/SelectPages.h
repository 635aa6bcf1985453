// The pages that move authorization levels (CAuthLevelSelectPage) and user groups
// (CUserGroupSelectPage) between an available and a selected list. At run time a user hands on
// only the levels and groups the active user holds himself; level 0 always stays assigned.
#pragma once

#include <deque>

#include "platform/afx_listctrl.h"
#include "platform/framework.h"
#include "vynor/MainFrame/vynOrSheet.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Users/User.h"

inline constexpr int USER_LEVEL_COUNT = 128;

// Level n is bit n mod 32 of mask n div 32; levels outside 0 to 127 are never set.
BOOL TestRightBit(const CUserRightsMasks& masks, int nLevel);
// Sets or clears the level's bit and answers the changed mask; 0, and no change, outside 0 to 127.
DWORD SetRightBit(CUserRightsMasks& masks, int nLevel);
DWORD ClearRightBit(CUserRightsMasks& masks, int nLevel);
// No user has no level; outside the runtime every user has every level.
BOOL UserHasLevel(const CUser* pUser, int nLevel);

class CAuthLevelSelectPage : public CvynOrPage {
 public:
  explicit CAuthLevelSelectPage(CProjekt* pProjekt);

  void SetMasks(const CUserRightsMasks& masks) { m_masks = masks; }
  const CUserRightsMasks& GetMasks() const { return m_masks; }

  BOOL OnInitDialog() override;
  void MoveToSelected();
  void MoveToAvailable();

 protected:
  void OnItemChanged(NMHDR*, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void Insert(CListCtrl& list, int nLevel);
  void UpdateButtons();

  CProjektPtr m_Projekt;
  CUserRightsMasks m_masks{0, 0, 0, 0};
  CListCtrl m_available;
  CListCtrl m_selected;
};

class CUserGroupSelectPage : public CvynOrPage {
 public:
  // The page starts with a copy of the groups (none without a list).
  CUserGroupSelectPage(CProjekt* pProjekt, const CStringList* pGroups);

  // After the sheet: the names of the selected rows, deleted groups included.
  const CStringList& GetGroups() const { return m_groups; }

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void MoveToSelected();
  void MoveToAvailable();

 protected:
  void OnItemChanged(NMHDR*, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  // Offers the group unless a viewer is no member of it; a group of the page's list is selected.
  void Offer(const CString& name, const CUser* pViewer);
  void Insert(CListCtrl& list, const CString& text, const CString& name);
  void UpdateButtons();
  static CString DeletedText(const CString& name);

  CProjektPtr m_Projekt;
  CStringList m_groups{10};
  std::deque<CString> m_names;
  CListCtrl m_available;
  CListCtrl m_selected;
};
