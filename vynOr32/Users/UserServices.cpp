// The rights and lock-marker services of the screen elements, answered by the project's user
// list.
#include "vynor/Projekt/Projekt.h"
#include "vynor/Users/LockMarkers.h"
#include "vynor/Users/TempLogin.h"
#include "vynor/Users/UserListe.h"
#include "vynor/Users/UserRights.h"

namespace {

// Turns both a missing project and a project without a list into null, so the services below need
// one test. What null means differs from service to service.
CUserListe* ListOf(CProjekt* pProjekt) { return pProjekt != nullptr ? pProjekt->GetUserListe() : nullptr; }

}  // namespace

// Without a list there is no one to ask, and every action is allowed.
BOOL CheckProjectAction(CProjekt* pProjekt, int nKind, BOOL bReport) {
  CUserListe* pListe = ListOf(pProjekt);
  return pListe == nullptr || pListe->CheckActionAuthorization(nKind, bReport);
}

CString ActiveUserOf(CProjekt* pProjekt) {
  CUserListe* pListe = ListOf(pProjekt);
  return pListe != nullptr ? pListe->GetActiveUserIdentification() : CString(u"0000");
}

// Without a list only level 0 is granted, which is stricter than CheckProjectAction.
BOOL CUserRights::CheckAuthorization(CProjekt* pProjekt, int nPasswordLevel, BOOL bReport) {
  CUserListe* pListe = ListOf(pProjekt);
  if (pListe == nullptr) return nPasswordLevel == 0;
  // The range is tested before the cast, which would cut the level to 16 bits: 0x10001 would be
  // checked as level 1.
  return nPasswordLevel >= 0 && nPasswordLevel <= 0xFFFF &&
         pListe->CheckAuthorization(static_cast<WORD>(nPasswordLevel), bReport);
}

BOOL CUserRights::Authorize(CProjekt* pProjekt, CWnd* pParent, int nPasswordLevel, BOOL bSignature,
                            const CString& text) {
  CUserListe* pListe = ListOf(pProjekt);
  // No list means no user who could sign, so an action that needs a signature is refused even at
  // level 0.
  if (pListe == nullptr) return nPasswordLevel == 0 && !bSignature;
  if (nPasswordLevel < 0 || nPasswordLevel > 0xFFFF) return FALSE;
  // A local copy, so changes made to it end with this call. CurrentTempLogin gets the signing
  // user's comment from the list.
  CString comment = text;
  return pListe->Authorize(pParent, static_cast<WORD>(nPasswordLevel), bSignature, comment);
}

void CUserRights::ClearTemporaryLogin(CProjekt* pProjekt) {
  if (CUserListe* pListe = ListOf(pProjekt)) pListe->ClearTemporaryLogin();
}

// Gives null unless a temporary login exists; otherwise the caller owns the result.
std::unique_ptr<CTempLogin> CurrentTempLogin(CProjekt* pProjekt, const CString& text) {
  CUserListe* pListe = ListOf(pProjekt);
  if (pListe == nullptr || !pListe->IsTempLogin()) return nullptr;
  // The text of a signed action is the comment the signing user left.
  return std::make_unique<CTempLogin>(pListe->GetTempUser(), pListe->GetSignatureComment().value_or(text));
}

// Without a list the answer is 1, while GetDisReaktion below answers 0.
int CUserRights::GetLogTemp(CProjekt* pProjekt) {
  CUserListe* pListe = ListOf(pProjekt);
  return pListe != nullptr ? pListe->IsLogTemp() : 1;
}

int CUserRights::GetDisReaktion(CProjekt* pProjekt) {
  CUserListe* pListe = ListOf(pProjekt);
  return pListe != nullptr ? pListe->GetDisReaktion() : 0;
}

BOOL CLockMarkerSettings::IsShown(CProjekt* pProjekt) {
  // The list test comes first because a list proves that pProjekt is not null.
  return ListOf(pProjekt) != nullptr && pProjekt->GetLockDisplayState() != 0;
}

// Without a list every level may operate, even a negative one, unlike
// CUserRights::CheckAuthorization. The check itself runs with reporting off.
BOOL CLockMarkerSettings::MayOperate(CProjekt* pProjekt, int nPasswordLevel) {
  CUserListe* pListe = ListOf(pProjekt);
  if (pListe == nullptr) return TRUE;
  return nPasswordLevel >= 0 && nPasswordLevel <= 0xFFFF &&
         pListe->CheckAuthorization(static_cast<WORD>(nPasswordLevel), FALSE);
}

// This and the three getters below depend on the project alone and answer without a user list too.
CString CLockMarkerSettings::GetLockedPicture(CProjekt* pProjekt) {
  return pProjekt != nullptr ? pProjekt->GetLockBitmapLocking() : CString();
}

CString CLockMarkerSettings::GetRefusedPicture(CProjekt* pProjekt) {
  return pProjekt != nullptr ? pProjekt->GetLockBitmapUser() : CString();
}

DWORD CLockMarkerSettings::GetFillColor(CProjekt* pProjekt) {
  return pProjekt != nullptr ? static_cast<DWORD>(pProjekt->GetLockFillColor()) : 0;
}

DWORD CLockMarkerSettings::GetLineColor(CProjekt* pProjekt) {
  return pProjekt != nullptr ? static_cast<DWORD>(pProjekt->GetLockLineColor()) : 0;
}
