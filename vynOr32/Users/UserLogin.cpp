// Login, logoff, temporary login, signatures, automatic logoff and the user events of the list.
#include "platform/com_olevariant.h"
#include "qvtools/QV_MessageBox.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Users/UserDialogs.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Users/UsersTexts.h"
#include "UserTextLoad.h"

namespace {

constexpr WORD kSysVarRights[4] = {34, 97, 98, 99};
constexpr WORD kSysVarName = 35;
constexpr WORD kSysVarIdentification = 100;
constexpr WORD kSysVarDaysLeft = 187;
constexpr LONG kNeverExpires = 2147483647;
constexpr LONGLONG kSecondsPerDay = 86400;
constexpr DISPID kEventUserChange = 1;
constexpr LPCWSTR kNobody = u"0000";

using users_detail::LoadText;

CString WithUser(UINT nId, const CUser& user) {
  CString text = LoadText(nId);
  text.Replace(u"%1", user.GetIdentification());
  text.Replace(u"%2", user.GetName());
  return text;
}

CString WithSuffix(UINT nId, LPCWSTR pszText) {
  CString text = LoadText(nId);
  if (pszText != nullptr && *pszText != 0) text += CString(u" - ") + pszText;
  return text;
}

CString Pair(UINT nFirst, UINT nSecond) { return LoadText(nFirst) + u" - " + LoadText(nSecond); }

CString GroupText(UINT nId, const CUserGroup* pGroup, LPCWSTR pszText) {
  const CString name = pGroup != nullptr ? pGroup->GetName() : LoadText(IDS_USER_GROUP_NONE);
  CString text = LoadText(nId);
  if (nId == IDS_USER_GROUP_RENAMED) {
    text.Replace(u"%1", pszText != nullptr ? pszText : u"");
    text.Replace(u"%2", name);
  } else {
    text.Replace(u"%1", name);
  }
  return text;
}

}  // namespace

int CUserListe::Login(const CString& identification, const CString& password, BOOL bVerifyPassword, BOOL bTemporary) {
  EnsureCurrent();
  CUser* pUser = FindUser(identification, TRUE);
  if (pUser == nullptr) {
    ReportUserEvent(FindUserEx(identification, TRUE) ? 23 : 13, nullptr, nullptr, nullptr, identification);
    Report(IDS_USER_INVALID_ID, MB_ICONEXCLAMATION);
    m_nIdTries = std::max<LONG>(m_nIdTries, 1) - 1;
    if (m_nIdTries != 0) return USER_LOGIN_UNKNOWN;
    ReportUserEvent(21, nullptr, nullptr, nullptr, nullptr);
    Logoff();
    SetLocked(TRUE);
    Report(IDS_USER_SYSTEM_LOCKED, MB_ICONEXCLAMATION);
    ReportUserEvent(9, nullptr, nullptr, nullptr, nullptr);
    SaveAndDistribute();
    return USER_LOGIN_UNKNOWN;
  }
  // The built-in administrator holds every right: he logs in only with his password.
  if (!bVerifyPassword && pUser == FindBuiltInUser(u"9999", TRUE)) {
    ReportUserEvent(14, pUser, nullptr, nullptr, nullptr);
    return USER_LOGIN_REFUSED;
  }
  if (IsLocked() && !pUser->IsAdmin()) {
    Report(IDS_USER_SYSTEM_IS_LOCKED, MB_ICONEXCLAMATION);
    return USER_LOGIN_REFUSED;
  }
  if (pUser->IsLocked()) {
    ReportUserEvent(24, pUser, nullptr, nullptr, nullptr);
    Report(IDS_USER_ACCOUNT_LOCKED, MB_ICONINFORMATION);
    return USER_LOGIN_REFUSED;
  }
  if (bVerifyPassword) {
    // A built-in user without a configured password cannot log in with one.
    const BOOL bNoPassword = pUser == FindBuiltInUser(identification, TRUE) && pUser->GetPassword().IsEmpty();
    if (bNoPassword || !pUser->CheckPassword(password)) {
      ReportUserEvent(14, pUser, nullptr, nullptr, nullptr);
      Report(IDS_USER_INVALID_PASSWORD, MB_ICONEXCLAMATION);
      const LONG nTries = std::max<LONG>(pUser->GetPasswordTries(), 1);
      if (nTries - 1 != 0) {
        pUser->LowerPasswordTries(nTries - 1);
        Save();
        return USER_LOGIN_WRONG_PASSWORD;
      }
      if (!pUser->IsAdmin()) {
        ReportUserEvent(22, pUser, nullptr, nullptr, nullptr);
        ReportUserEvent(8, pUser, nullptr, nullptr, nullptr);
        if (GetProjekt() == nullptr || GetProjekt()->GetProfileInt(u"SYSTEMTREIBER", u"WISCHER_BOXEN", 1, FALSE) != 0) {
          CString text;
          text.Format(LoadText(IDS_USER_LOCKED_NOTICE), static_cast<LPCWSTR>(pUser->GetIdentification()),
                      static_cast<LPCWSTR>(pUser->GetName()));
          QV_MessageBox(GetProjekt(), text, MB_ICONINFORMATION);
        }
        pUser->SetLocked(TRUE);
        if (GetActiveUserIdentification() == pUser->GetIdentification()) Logoff();
      }
      pUser->LowerPasswordTries(0);
      Save();
      return USER_LOGIN_REFUSED;
    }
  }
  DoLogin(pUser, bTemporary);
  if (pUser->IsAdmin() && IsLocked()) {
    SetLocked(FALSE);
    Report(IDS_USER_SYSTEM_UNLOCKED, MB_ICONINFORMATION);
    SaveAndDistribute();
    ReportUserEvent(11, pUser, nullptr, nullptr, nullptr);
  }
  if (!bVerifyPassword) return USER_LOGIN_OK;
  const int nValidDays = ProfileInt(u"PWVALIDDAYS", 0);
  if (nValidDays > 0 && pUser->GetLastPasswordChange() + nValidDays * kSecondsPerDay <= CTime::GetCurrentTime().GetTime()) {
    pUser->SetPasswordExpired(TRUE);
    SaveAndDistribute();
  }
  if (!pUser->IsPasswordExpired()) return USER_LOGIN_OK;
  QV_MessageBox(GetProjekt(), IDS_USER_PASSWORD_EXPIRED, MB_ICONEXCLAMATION);
  // The expired password of a temporary login is the temporary user's to change.
  if (bTemporary) {
    CString newPassword;
    if (!CUserDialogs::Get().ChangePassword(*this, AfxGetMainWnd(), *pUser, newPassword)) return USER_LOGIN_REFUSED;
    pUser->SetPassword(newPassword, TRUE);
    ChangeActiveUser([&] { m_pTempUser->Assign(*pUser); });
    ReportUserEvent(2, pUser, nullptr, nullptr, nullptr);
    Save();
    return USER_LOGIN_OK;
  }
  if (ChangePassword(AfxGetMainWnd(), nullptr)) return USER_LOGIN_OK;
  Logoff();
  return USER_LOGIN_REFUSED;
}

CString CUserListe::GetActiveUserName() const {
  std::lock_guard<std::mutex> lock(m_rightsLock);
  return GetActiveUser()->GetName();
}

CString CUserListe::GetActiveUserIdentification() const {
  std::lock_guard<std::mutex> lock(m_rightsLock);
  return GetActiveUser()->GetIdentification();
}

CUserRightsMasks CUserListe::GetActiveUserRights() const {
  std::lock_guard<std::mutex> lock(m_rightsLock);
  return GetActiveUser()->GetEffectiveRights();
}

void CUserListe::DoLogin(CUser* pUser, BOOL bTemporary) {
  m_nameCache.clear();
  if (pUser != nullptr) pUser->BuildEffectiveRights();
  if (bTemporary) {
    if (pUser != nullptr) ChangeActiveUser([&] { m_pTempUser->Assign(*pUser); });
    return;
  }
  const CString before = m_pLoggedUser->GetIdentification();
  if (pUser != nullptr) ChangeActiveUser([&] { m_pLoggedUser->Assign(*pUser); });
  if (m_pLoggedUser->GetIdentification() != before) {
    OnActiveUserChanged(FALSE);
    ReportUserEvent(1, nullptr, nullptr, nullptr, nullptr);
  }
  ResetTries(pUser);
}

void CUserListe::Logoff() {
  const CUser kept(*m_pLoggedUser);
  ChangeActiveUser([this] { m_pLoggedUser->Assign(*FindUser(kNobody, FALSE)); });
  if (m_pLoggedUser->GetIdentification() == kept.GetIdentification()) return;
  OnActiveUserChanged(TRUE);
  ReportUserEvent(18, &kept, nullptr, nullptr, nullptr);
}

void CUserListe::WriteUserVariables(BOOL bZeroRights) {
  CProjektRT* pProjekt = RunningProject();
  if (pProjekt == nullptr) return;
  const CUserRightsMasks rights = GetActiveUserRights();
  for (size_t i = 0; i < rights.size(); ++i) pProjekt->SystemWertSetzen(kSysVarRights[i], bZeroRights ? 0u : rights[i]);
  pProjekt->SystemWertSetzen(kSysVarDaysLeft, static_cast<DWORD>(GetPasswordDaysLeft()));
  pProjekt->SystemWertSetzen(kSysVarName, COleVariant(GetActiveUserName()));
  pProjekt->SystemWertSetzen(kSysVarIdentification, COleVariant(GetActiveUserIdentification()));
}

// The system variables, the runtime profile and the alarm lists' action rights follow the
// logged-in user.
void CUserListe::OnActiveUserChanged(BOOL bLoggedOff) {
  CProjektRT* pProjekt = RunningProject();
  if (pProjekt == nullptr) return;
  WriteUserVariables(bLoggedOff);
  pProjekt->LoadUserProfile(GetActiveUserIdentification());
  if (const auto pfnUpdate = GetProjektModules().application.pfnUpdateListActionRights) pfnUpdate(*pProjekt);
}

BOOL CUserListe::ChangePassword(CWnd* pParent, CUser*) {
  if (FindBuiltInUser(m_pLoggedUser->GetIdentification(), TRUE) != nullptr) return FALSE;
  CUser* pUser = FindUser(m_pLoggedUser->GetIdentification(), FALSE);
  if (pUser == nullptr) return FALSE;
  CString newPassword;
  if (!CUserDialogs::Get().ChangePassword(*this, pParent, *pUser, newPassword)) return FALSE;
  pUser->SetPassword(newPassword, TRUE);
  ChangeActiveUser([&] {
    m_pLoggedUser->Assign(*pUser);
    m_pLoggedUser->BuildEffectiveRights();
  });
  ReportUserEvent(2, nullptr, nullptr, nullptr, nullptr);
  CProjektRT* pProjekt = RunningProject();
  if (pProjekt == nullptr) return FALSE;
  pProjekt->SystemWertSetzen(kSysVarDaysLeft, static_cast<DWORD>(GetPasswordDaysLeft()));
  return SaveAndDistribute();
}

BOOL CUserListe::RequestSignature(WORD, CString& comment, BOOL, const CUserRightsMasks&) {
  const CUser* pActive = GetActiveUser();
  if (pActive == nullptr || pActive->GetIdentification() == kNobody) {
    QV_MessageBox(GetProjekt(), IDS_USER_NO_USER_FOR_SIGNATURE, MB_ICONINFORMATION);
    return FALSE;
  }
  CUser* pUser = CUserDialogs::Get().RunLogin(*this, AfxGetMainWnd(), CUserDialogs::kSignature);
  if (pUser == nullptr) return FALSE;
  SignatureComment(AfxGetMainWnd(), comment);
  ReportUserEvent(19, pUser, nullptr, nullptr, comment);
  return TRUE;
}

void CUserListe::SignatureComment(CWnd* pParent, CString& comment) {
  if (ProfileInt(u"EDITSIGNATURE", 0) == 0) return;
  CString translated = comment;
  if (CProjekt* pProjekt = GetProjekt()) pProjekt->Translate(comment, translated);
  CString edited = translated;
  if (CUserDialogs::Get().EditSignature(*this, pParent, edited) && edited != translated) comment = edited;
}

BOOL CUserListe::ShowLoginDialog(CWnd* pParent) {
  EnsureCurrent();
  return CUserDialogs::Get().RunLogin(*this, pParent, CUserDialogs::kOrdinary) != nullptr;
}

void CUserListe::CheckAutoLogoff(DWORD dwIdleMs) {
  if (m_nAutoLogoff != 1) return;
  const ULONGLONG qwLimit = static_cast<ULONGLONG>(static_cast<LONGLONG>(m_nLogoffMinutes)) * 60000u;
  if (m_nLogoffMinutes > 0 && dwIdleMs > qwLimit) Logoff();
}

LONG CUserListe::GetPasswordDaysLeft() const {
  CProjektRT* pProjekt = RunningProject();
  if (pProjekt == nullptr || m_pLoggedUser->GetIdentification() == kNobody) return kNeverExpires;
  const LONGLONG nValidDays = m_nValidDaysAtStart;
  if (nValidDays == 0) return kNeverExpires;
  const LONGLONG nSeconds =
      m_pLoggedUser->GetLastPasswordChange() + nValidDays * kSecondsPerDay - CTime::GetCurrentTime().GetTime();
  return static_cast<LONG>(nSeconds / kSecondsPerDay);
}

void CUserListe::ResetTries(CUser* pUser) {
  if (pUser != nullptr) pUser->InitPasswordTries();
  m_nIdTries = ProfileInt(u"USERTRIES", 3);
}

void CUserListe::SetLocked(BOOL bLocked) {
  {
    const std::lock_guard lock(m_rightsLock);
    m_content.byLocked = bLocked ? 1 : 0;
  }
  if (CProjektRT* pProjekt = RunningProject()) pProjekt->LoadUserProfile(GetActiveUserIdentification());
}

void CUserListe::ReportUserEvent(int nCode, const CUser* pUser, const CUserGroup* pGroup, CObList* pDeferred,
                                 LPCWSTR pszText) {
  const CUser& logged = *m_pLoggedUser;
  const CUser& given = pUser != nullptr ? *pUser : logged;
  BOOL bGivenUser = FALSE;
  CString text;
  switch (nCode) {
    case 1: text = WithUser(IDS_USER_LOGGED_IN, logged); break;
    case 2: text = WithUser(IDS_USER_PASSWORD_CHANGED, given); break;
    case 3: text = LoadText(IDS_USER_WRONG_PASSWORD_GIVEN); break;
    case 4: text = WithUser(IDS_USER_TEMP_LOGGED_IN, *m_pTempUser); break;
    case 5: text = WithUser(IDS_USER_CREATED, given); break;
    case 6:
      text.Format(LoadText(IDS_USER_NAME_CHANGED), static_cast<LPCWSTR>(given.GetIdentification()),
                  static_cast<LPCWSTR>(given.GetName()), pszText != nullptr ? pszText : u"",
                  static_cast<LPCWSTR>(given.GetName()));
      break;
    case 7: text = WithUser(IDS_USER_DELETED, given); break;
    case 8: text = WithUser(IDS_USER_LOCKED, given), bGivenUser = TRUE; break;
    case 9: text = LoadText(IDS_USER_SYSTEM_LOCKED), bGivenUser = TRUE; break;
    case 10: text = WithUser(IDS_USER_UNLOCKED, given); break;
    case 11: text = LoadText(IDS_USER_SYSTEM_UNLOCKED), bGivenUser = TRUE; break;
    case 12: text = LoadText(IDS_USER_ACTIONS_CHANGED); break;
    case 13: text = WithSuffix(IDS_USER_INVALID_ID, pszText), bGivenUser = TRUE; break;
    case 14: text = LoadText(IDS_USER_INVALID_PASSWORD), bGivenUser = TRUE; break;
    case 15: text = WithUser(IDS_USER_DEACTIVATED, given); break;
    case 16: text = WithUser(IDS_USER_ACTIVATED, given); break;
    case 17: text = WithUser(IDS_USER_RIGHTS_CHANGED, given); break;
    case 18: text = WithUser(IDS_USER_LOGGED_OUT, given); break;
    case 19: text = WithSuffix(IDS_USER_SIGNATURE, pszText), bGivenUser = TRUE; break;
    case 20: text = WithUser(given.IsAdmin() ? IDS_USER_ADMIN_ADDED : IDS_USER_ADMIN_REMOVED, given); break;
    case 21: text = Pair(IDS_USER_INVALID_ID, IDS_USER_TOO_MANY_ERRORS), bGivenUser = TRUE; break;
    case 22: text = Pair(IDS_USER_INVALID_PASSWORD, IDS_USER_TOO_MANY_ERRORS), bGivenUser = TRUE; break;
    case 23:
      text = LoadText(IDS_USER_INACTIVE_LOGIN);
      text.Replace(u"%1", pszText != nullptr ? pszText : u"");
      break;
    case 24: text = LoadText(IDS_USER_LOCKED_TRIED), bGivenUser = TRUE; break;
    case 25: text = WithUser(IDS_USER_LOCKED, given); break;
    case 28: text = WithUser(IDS_USER_RTP_CHANGED, given); break;
    case 29: text = GroupText(IDS_USER_GROUP_CREATED, pGroup, pszText), bGivenUser = TRUE; break;
    case 30: text = GroupText(IDS_USER_GROUP_RENAMED, pGroup, pszText), bGivenUser = TRUE; break;
    case 31: text = GroupText(IDS_USER_GROUP_LEVEL_CHANGED, pGroup, pszText), bGivenUser = TRUE; break;
    case 32: text = GroupText(IDS_USER_GROUP_DELETED, pGroup, pszText), bGivenUser = TRUE; break;
    case 33: text = WithUser(IDS_USER_GROUP_CHANGED, given); break;
    default: return;
  }
  if (nCode == 1 || nCode == 18) FireEvent(kEventUserChange, {});
  if (text.IsEmpty()) return;
  const CString user = (bGivenUser ? given : logged).GetIdentification();
  auto pEvent = std::make_unique<CCelSystem>(RunningProject(), text, nullptr, user);
  if (pDeferred != nullptr) {
    pDeferred->AddTail(pEvent.release());
    return;
  }
  pEvent->Post(FALSE, FALSE);
}
