// The sheets of the user administration: the edit dialogs of the users' and groups' value-less
// properties, and the administration, new-user and new-group sheets of the list. A cancelled
// sheet changes nothing.
#include "vynor/Users/UserDialogs.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Users/UsersTexts.h"

// ---- the edit dialogs ----

tagPropError CUser::EditPassword(CPropBase*) {
  CUserListe* pListe = GetUserListe();
  CString newPassword;
  // The null test must come first, since the dialog gets the list by reference. Cancelling is no
  // error and returns PROP_OK as well.
  if (pListe == nullptr || !CUserDialogs::Get().SetPassword(*pListe, AfxGetMainWnd(), *this, newPassword))
    return PROP_OK;
  SetPassword(newPassword, TRUE);
  pListe->Save();
  return PROP_OK;
}

tagPropError CUser::EditLevels(CPropBase*) {
  CUserListe* pListe = GetUserListe();
  // The dialog works on this copy; the user's own rights change only after it was confirmed.
  CUserRightsMasks rights = GetRights();
  if (pListe == nullptr ||
      !CUserDialogs::Get().SelectLevels(*pListe, AfxGetMainWnd(), IDS_USER_SHEET_USER_LEVELS, rights))
    return PROP_OK;
  SetRights(rights);
  pListe->Save();
  return PROP_OK;
}

tagPropError CUser::EditGroups(CPropBase*) {
  CUserListe* pListe = GetUserListe();
  CStringList groups;
  // Appends the elements one by one, as a CStringList cannot be copied by assignment. The user's
  // list stays as it is until SetGroups.
  groups.AddTail(&m_groups);
  if (pListe == nullptr || !CUserDialogs::Get().SelectGroups(*pListe, AfxGetMainWnd(), groups)) return PROP_OK;
  SetGroups(groups);
  pListe->Save();
  return PROP_OK;
}

tagPropError CUserGroup::EditLevels(CPropBase*) {
  CUserListe* pListe = GetUserListe();
  CUserRightsMasks rights = m_rights;
  if (pListe == nullptr ||
      !CUserDialogs::Get().SelectLevels(*pListe, AfxGetMainWnd(), IDS_USER_SHEET_GROUP_LEVELS, rights))
    return PROP_OK;
  m_rights = rights;
  pListe->Save();
  return PROP_OK;
}

// ---- the list's sheets ----

void CUserListe::Administer(CWnd* pParent) {
  if (!EnsureCurrent() || !CUserDialogs::Get().Administer(*this, pParent)) return;
  // The sheet is handed the list itself, so names may have changed; cached ones are dropped before
  // saving.
  ClearNameCache();
  Save();
}

// Gives null when cancelled. The user is filled completely before AddUser, and one Save at the end
// covers all the fields.
CUser* CUserListe::CreateUserDialog(BOOL bSave, CWnd* pParent) {
  CNewUserEntries entries;
  if (!CUserDialogs::Get().CreateUser(*this, pParent, entries)) return nullptr;
  auto pUser = NewUser(GetProjekt());
  pUser->SetName(entries.name);
  pUser->SetIdentification(entries.identification);
  pUser->SetAdmin(entries.bAdmin);
  pUser->SetActive(entries.bActive);
  pUser->SetLocked(entries.bLocked);
  pUser->SetLockCode(entries.lockCode);
  pUser->SetLoginRTP(entries.nLoginRTP);
  pUser->SetPassword(entries.password, TRUE);
  pUser->SetRights(entries.rights);
  pUser->SetGroups(entries.groups);
  // Taken before the move, which leaves pUser empty. The returned pointer does not own the user.
  CUser* pAdded = pUser.get();
  AddUser(std::move(pUser));
  // With bSave FALSE the new user is in the list but not yet saved; that is left to the caller.
  if (bSave) Save();
  return pAdded;
}

// A name that is not empty skips the sheet: the group then gets that name and the rights a fresh
// CNewUserGroupEntries holds. Only an empty name opens the sheet, and only then can null come
// back.
CUserGroup* CUserListe::CreateUserGroupDialog(const CString& name, BOOL bSave, CWnd* pParent) {
  CNewUserGroupEntries entries;
  entries.name = name;
  if (name.IsEmpty() && !CUserDialogs::Get().CreateUserGroup(*this, pParent, entries)) return nullptr;
  auto pGroup = NewUserGroup(GetProjekt());
  pGroup->SetName(entries.name);
  // SetRights of a group takes one mask at a time, unlike a user's, so the index runs over the
  // whole set.
  for (int i = 0; i < static_cast<int>(entries.rights.size()); ++i)
    pGroup->SetRights(i, entries.rights[static_cast<size_t>(i)]);
  CUserGroup* pAdded = pGroup.get();
  AddUserGroup(std::move(pGroup));
  if (bSave) Save();
  return pAdded;
}
