// The property descriptions of users and user groups and the setters' rules.
#include "qvtools/QV_MessageBox.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektTexts.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Users/UsersTexts.h"

namespace {

constexpr DWORD TOP = PROP_NO_GROUP;
constexpr LONG kLockCodeLength = 4;

// The setters that test their input do so only in this state. In another state the same value goes
// straight on to being stored, with no refusal and no message box.
BOOL IsChecking(const CPropBase& holder) { return holder.GetPropState() == CPropStateGuard::LIMITS; }

// An empty text gives TRUE, because the loop finds no character that speaks against it, so callers
// must deal with emptiness first. Only the space counts as a blank; a tab does not.
BOOL IsBlanksOnly(const CString& value) {
  for (int i = 0; i < value.GetLength(); ++i)
    if (value[i] != u' ') return FALSE;
  return TRUE;
}

// The tests of a name or an identification in the checking state: not empty, not blanks only
// (which the operator is told), not beginning with "@".
BOOL IsAcceptableName(CProjekt* pProjekt, const CString& value) {
  // This has to come before the blanks test, which would take an empty text for blanks and bring
  // up the box. It also guarantees that value[0] below exists.
  if (value.IsEmpty()) return FALSE;
  if (IsBlanksOnly(value)) {
    QV_MessageBox(pProjekt, IDS_USER_BLANKS_ONLY, MB_ICONEXCLAMATION);
    return FALSE;
  }
  // Only the first character matters: "@ops" is refused and "a@b" passes, whereas
  // CUserGroup::SetNameProp refuses the sign at every position. The refusal shows no box.
  return value[0] != u'@';
}

// Returns the entry it was given, so that the calls can be nested around add(). A zero option or
// maximum length means "leave the entry's own setting" and therefore cannot be used to set zero.
CPropEntryBase* Layout(CPropEntryBase* pEntry, LONG nWidth, DWORD dwOption = 0, LONG nMaxLength = 0) {
  pEntry->SetDisplayWidth(nWidth);
  if (dwOption != 0) pEntry->SetOptionWord(dwOption);
  if (nMaxLength != 0) pEntry->SetMaxLength(nMaxLength);
  return pEntry;
}

// The second key is the entry's dispatch id. CUser's description uses no number twice, and a new
// entry there must keep it so; the group's entries have none.
CPropEntryBase* Automation(CPropEntryBase* pEntry, LONG nDispId) {
  pEntry->SetSecondKey(nDispId);
  return pEntry;
}

// The class is deduced from the member pointer, so the edit methods of both CUser and CUserGroup
// fit. The entries wrapped here have a setter that takes no value, so a change comes in through
// the callback's dialog.
template <class C>
CPropEntryBase* EditedIn(CPropEntryBase* pEntry, tagPropError (C::*pEdit)(CPropBase*)) {
  pEntry->SetCallback(pEdit);
  return pEntry;
}

}  // namespace

CPropStatic CUser::m_cStatic(u"CUser");
CPropStatic CUserGroup::m_cStatic(u"CUserGroup");

// ---- CUser ----

void CUser::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  // The base entries go in first and with flag 0, not nFlag; completing is left to the last line
  // here, when this class's own entries are in too.
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CUser U;
  // Hands on what AddEntry returns, so Layout, Automation and EditedIn work on the entry after it
  // was added to the description.
  auto add = [pInfo](CPropEntryBase* pEntry) { return pInfo->AddEntry(pEntry); };
  constexpr DWORD GRP = IDS_USER_PROP_USER;

  add(new CPropEntryZT_KNOTEN(u"GRP_General", GRP, TOP, 0x001));
  // The flag's member is a template argument, so one getter and setter pair serves m_byActive,
  // m_byAdmin and m_byLocked.
  Automation(add(new CPropEntryVT_BOOL(&U::GetFlagProp<&U::m_byActive>, &U::SetFlagProp<&U::m_byActive>,
                                       u"UserActive", IDS_USER_PROP_ACTIVE, GRP, 0x117)),
             7);
  // Kept in a variable because it becomes the current entry at the end. It is the one entry here
  // with a maximum length.
  CPropEntryBase* pIdentification =
      Layout(add(new CPropEntryVT_BSTR(&U::GetIdentificationProp, &U::SetIdentificationProp, u"UserIdentification",
                                       IDS_USER_PROP_IDENTIFICATION, GRP, 0x115)),
             128, 0, USER_ID_MAX);
  Automation(Layout(add(new CPropEntryVT_BSTR(&U::GetNameProp, &U::SetNameProp, u"UserName", IDS_USER_PROP_NAME,
                                              GRP, 0x117)),
                    128, 4),
             3);
  // The getter passes out a style only and the setter takes no value; a new password typed by the
  // operator arrives through EditPassword.
  EditedIn(Layout(add(new CPropEntryZT_MEMFILE(&U::GetPasswordProp, &U::SetNoValueProp, u"UserPassword",
                                               IDS_USER_PROP_PASSWORD, GRP, 0x111)),
                  60),
           &U::EditPassword);
  EditedIn(Layout(add(new CPropEntryZT_MEMFILE(&U::GetNoValueProp, &U::SetNoValueProp, u"UserLevel",
                                               IDS_USER_PROP_LEVEL, GRP, 0x111)),
                  120, 2),
           &U::EditLevels);
  EditedIn(Layout(add(new CPropEntryZT_MEMFILE(&U::GetNoValueProp, &U::SetNoValueProp, u"UserGroups",
                                               IDS_USER_PROP_GROUPS, GRP, 0x111)),
                  120),
           &U::EditGroups);
  // UserGroups and UserPassword above carry no value that could be read or written, so these two
  // text entries carry the groups and the password instead.
  add(new CPropEntryVT_BSTR(&U::GetGroupsImExpoProp, &U::SetGroupsImExpoProp, u"UserGroupsImExpo",
                            IDS_USER_PROP_GROUPS_IMEXPO, GRP, 0x006));
  add(new CPropEntryVT_BSTR(&U::GetPasswordImExpoProp, &U::SetPasswordImExpoProp, u"UserPasswordImExpo",
                            IDS_USER_PROP_PASSWORD_IMEXPO, GRP, 0x004));
  Automation(Layout(add(new CPropEntryVT_BOOL(&U::GetFlagProp<&U::m_byAdmin>, &U::SetFlagProp<&U::m_byAdmin>,
                                              u"Admin", IDS_USER_PROP_ADMIN, GRP, 0x117)),
                    75),
             9);
  Automation(add(new CPropEntryVT_BOOL(&U::GetFlagProp<&U::m_byLocked>, &U::SetFlagProp<&U::m_byLocked>,
                                       u"UserLocked", IDS_USER_PROP_LOCKED, GRP, 0x117)),
             8);
  Layout(add(new CPropEntryVT_BSTR(&U::GetLockCodeProp, &U::SetLockCodeProp, u"LockCode", IDS_USER_PROP_LOCK_CODE,
                                   GRP, 0x117)),
         65);
  // Each of these four entries stands for one mask of the rights, chosen by the template index.
  // The UserLevel entry above edits the same masks together in one dialog.
  Automation(add(new CPropEntryVT_UI4(&U::GetLevelProp<0>, &U::SetLevelProp<0>, u"UserLevel0", IDS_USER_PROP_LEVEL0,
                                      GRP, 0x006)),
             4);
  Automation(add(new CPropEntryVT_UI4(&U::GetLevelProp<1>, &U::SetLevelProp<1>, u"UserLevel1", IDS_USER_PROP_LEVEL1,
                                      GRP, 0x006)),
             12);
  Automation(add(new CPropEntryVT_UI4(&U::GetLevelProp<2>, &U::SetLevelProp<2>, u"UserLevel2", IDS_USER_PROP_LEVEL2,
                                      GRP, 0x006)),
             13);
  Automation(add(new CPropEntryVT_UI4(&U::GetLevelProp<3>, &U::SetLevelProp<3>, u"UserLevel3", IDS_USER_PROP_LEVEL3,
                                      GRP, 0x006)),
             14);
  add(new CPropEntryVT_I4(&U::GetLoginRTPProp, &U::SetLoginRTPProp, u"LoginRTP", IDS_USER_PROP_LOGIN_RTP, GRP, 0x117));
  Layout(add(new CPropEntryZT_AKZ(&U::GetSystemModelGroupValue, &U::SetSystemModelGroupValue, u"SystemModelGroup",
                                  PROPID_SYSTEMMODELGROUP, GRP, 0x017)),
         250, 4);
  // Both steps need the finished description: the identification must have been added before it is
  // made current, and completing comes after the last entry.
  pInfo->SetCurrentEntry(pIdentification);
  if (nFlag != 0) pInfo->CompleteEntries();
}

// Without a list nothing is written, and a setter's change then lives in this object only. The
// setter still reports PROP_OK.
void CUser::SaveList() {
  if (CUserListe* pListe = GetUserListe()) pListe->Save();
}

// The byte is compared as a truth value: a stored 5 set to true counts as unchanged, stays 5 and
// causes no save. A real change stores exactly 1 or 0.
template <BYTE CUser::*FLAG>
tagPropError CUser::SetFlagProp(const bool& value, int) {
  if ((this->*FLAG != 0) == value) return PROP_OK;
  this->*FLAG = value ? 1 : 0;
  SaveList();
  return PROP_OK;
}

tagPropError CUser::SetIdentificationProp(const CString& value, int) {
  const BOOL bChecking = IsChecking(*this);
  if (bChecking && !IsAcceptableName(GetProjekt(), value)) return PROP_OUTOFLIMITS;
  // Must stand before the search for duplicates, which would otherwise find this very user and
  // refuse its own identification.
  if (value == GetIdentification()) return PROP_OK;
  CUserListe* pListe = GetUserListe();
  // Duplicates are looked for in the checking state only; in another state an identification
  // already in use is stored as it comes.
  if (bChecking && pListe != nullptr && pListe->FindUser(value, TRUE) != nullptr) {
    QV_MessageBox(GetProjekt(), IDS_USER_ID_IN_USE, MB_ICONEXCLAMATION);
    return PROP_OUTOFLIMITS;
  }
  SetIdentification(value);
  SaveList();
  return PROP_OK;
}

// Names need not be unique, so the list is not searched. The acceptance test runs before the
// comparison, so in the checking state an unacceptable name is refused even if it is the present
// one.
tagPropError CUser::SetNameProp(const CString& value, int) {
  if (IsChecking(*this) && !IsAcceptableName(GetProjekt(), value)) return PROP_OUTOFLIMITS;
  if (value == GetName()) return PROP_OK;
  SetName(value);
  SaveList();
  return PROP_OK;
}

// Writes nothing into the file, so the password cannot be read through this property; the caller
// learns only the style for showing the field.
void CUser::GetPasswordProp(QV_CMemFile&, CPropParam* pParam, int&) {
  constexpr DWORD kPasswordStyle = 0x400;
  if (pParam != nullptr) pParam->SetStyle(kPasswordStyle);
}

// Does not call SaveList, unlike SetNameProp, and neither does the password's counterpart below.
tagPropError CUser::SetGroupsImExpoProp(const CString& value, int) {
  SetGroupsImExpo(value);
  return PROP_OK;
}

// Every text is accepted; one that is not 88 hexadecimal digits leaves the password as it was.
tagPropError CUser::SetPasswordImExpoProp(const CString& value, int) {
  SetPasswordImExpo(value);
  return PROP_OK;
}

// In the checking state the length must be exactly four, so both an empty text and "12345" are
// refused with the box. There is no comparison with the old code: an accepted one is saved even if
// it is the same.
tagPropError CUser::SetLockCodeProp(const CString& value, int) {
  if (IsChecking(*this) && value.GetLength() != kLockCodeLength) {
    QV_MessageBox(GetProjekt(), IDS_USER_LOCK_CODE_DIGITS, MB_OK);
    return PROP_OUTOFLIMITS;
  }
  SetLockCode(value);
  SaveList();
  return PROP_OK;
}

// Changes one mask in a copy and puts the whole set back, so the others keep their values: {0x0F,
// 0, 0, 0} with mask 1 set to 2 becomes {0x0F, 2, 0, 0}. nMask is used as an index directly and
// must lie within the set.
tagPropError CUser::SetLevelMask(size_t nMask, DWORD value) {
  CUserRightsMasks rights = GetRights();
  if (rights[nMask] == value) return PROP_OK;
  rights[nMask] = value;
  SetRights(rights);
  SaveList();
  return PROP_OK;
}

// The runtime profile to load at login: none, "DEFAULT" or "LAST".
void CUser::GetLoginRTPProp(LONG& value, CPropParam* pParam, int&) {
  // Set before the null test, so that a caller who passes no parameter object still gets the
  // value.
  value = GetLoginRTP();
  if (pParam == nullptr) return;
  pParam->SetStyle(3);
  // The second argument is the number that is stored: choosing "LAST" gives SetLoginRTPProp a 2.
  pParam->AddChoiceById(IDS_USER_RTP_NONE, 0);
  pParam->AddChoice(u"DEFAULT", 1);
  pParam->AddChoice(u"LAST", 2);
}

tagPropError CUser::SetLoginRTPProp(const LONG& value, int) {
  SetLoginRTP(value);
  SaveList();
  return PROP_OK;
}

// Enabled, like every equipment-group property, only with the plant's equipment model.
void CUser::GetSystemModelGroupValue(QV_CMemFile& file, CPropParam* pParam, int&) {
  if (pParam != nullptr) pParam->SetEnabled(CProjektListe::Get().GetGlobalProjekt() != nullptr);
  // The links are written even when the property is disabled or no parameter object was passed.
  WriteLinkBlock(file, &m_anlagen, GetProjekt());
}

// The old links go first, so that those read replace them. A read that fails may leave some links
// behind, hence the second DeleteAll. After a failure the user has no links at all; the former
// ones are not restored.
tagPropError CUser::SetSystemModelGroupValue(QV_CMemFile& file, int) {
  m_anlagen.DeleteAll();
  if (ReadLinkBlock(file, &m_anlagen, GetProjekt())) return PROP_OK;
  m_anlagen.DeleteAll();
  return PROP_OUTOFLIMITS;
}

void CUser::GetTypeText(CString& strText, BOOL bSingular) const {
  strText.LoadString(bSingular ? IDS_USER_TYPE : IDS_USER_USER);
}

// ---- CUserGroup ----

void CUserGroup::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CUserGroup G;
  auto add = [pInfo](CPropEntryBase* pEntry) { return pInfo->AddEntry(pEntry); };
  constexpr DWORD GRP = IDS_USER_PROP_GROUP;
  // The masks stand under the users' heading id, as the group's description has always had it.
  constexpr DWORD GRP_MASKS = IDS_USER_PROP_USER;

  add(new CPropEntryZT_KNOTEN(u"GRP_General", GRP, TOP, 0x001));
  // Kept for SetCurrentEntry below, as the identification is for users.
  CPropEntryBase* pName = Layout(add(new CPropEntryVT_BSTR(&G::GetNameProp, &G::SetNameProp, u"UserGroupName",
                                                           IDS_USER_PROP_GROUP_NAME, GRP, 0x117)),
                                 128);
  EditedIn(Layout(add(new CPropEntryZT_MEMFILE(&G::GetNoValueProp, &G::SetNoValueProp, u"UserGroupLevel",
                                               IDS_USER_PROP_GROUP_LEVEL, GRP, 0x011)),
                  120),
           &G::EditLevels);
  add(new CPropEntryVT_UI4(&G::GetLevelProp<0>, &G::SetLevelProp<0>, u"UserGroupLevel0", IDS_USER_PROP_GROUP_LEVEL0,
                           GRP_MASKS, 0x006));
  add(new CPropEntryVT_UI4(&G::GetLevelProp<1>, &G::SetLevelProp<1>, u"UserGroupLevel1", IDS_USER_PROP_GROUP_LEVEL1,
                           GRP_MASKS, 0x006));
  add(new CPropEntryVT_UI4(&G::GetLevelProp<2>, &G::SetLevelProp<2>, u"UserGroupLevel2", IDS_USER_PROP_GROUP_LEVEL2,
                           GRP_MASKS, 0x006));
  add(new CPropEntryVT_UI4(&G::GetLevelProp<3>, &G::SetLevelProp<3>, u"UserGroupLevel3", IDS_USER_PROP_GROUP_LEVEL3,
                           GRP_MASKS, 0x006));
  pInfo->SetCurrentEntry(pName);
  if (nFlag != 0) pInfo->CompleteEntries();
}

void CUserGroup::SaveList() {
  if (CUserListe* pListe = GetUserListe()) pListe->Save();
}

// In the checking state a name that the list already holds is refused, this group's own
// included.
tagPropError CUserGroup::SetNameProp(const CString& value, int) {
  if (IsChecking(*this)) {
    // Refused without a box, unlike a name already in use. The sign is refused at every position,
    // so "a@b" fails here though it passes as a user's name.
    if (value.IsEmpty() || value.Find(u'@') >= 0) return PROP_OUTOFLIMITS;
    CUserListe* pListe = GetUserListe();
    if (pListe != nullptr && pListe->FindUserGroup(value) != nullptr) {
      CString format, text;
      format.LoadString(IDS_NAME_IN_USE);
      // The cast hands Format a plain character pointer, since a class object does not belong in a
      // variable argument list.
      text.Format(format, static_cast<LPCWSTR>(value));
      QV_MessageBox(GetProjekt(), text, MB_ICONINFORMATION);
      return PROP_OUTOFLIMITS;
    }
  }
  // Reached without any test outside the checking state, where even an empty name is stored.
  m_strName = value;
  SaveList();
  return PROP_OK;
}

// Writes into m_rights in place, so the other masks are not touched. An equal value returns early
// and spares the save.
template <int MASK>
tagPropError CUserGroup::SetLevelProp(const DWORD& value, int) {
  if (m_rights[MASK] == value) return PROP_OK;
  m_rights[MASK] = value;
  SaveList();
  return PROP_OK;
}
