// The user list's data, lookups and rights checks, and its file "password.cmp".
#include "vynor/Users/UserListe.h"

#include "../Screens/ModuleFile.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_NetTimeout.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_Version.h"
#include "vynor/App/Vynor.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektReload.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"
#include "vynor/Users/UserDialogs.h"
#include "vynor/Users/UserListeNet.h"
#include "vynor/Users/UsersTexts.h"

namespace {

constexpr WORD kListSubVersion = 4;
// The least bytes of a stored object: its class or object tag.
constexpr ULONGLONG kMinObjectSize = 2;
constexpr int kLevelLimit = 128;
constexpr int kLevelOfLargeAction = 31;
constexpr UINT WM_USERS_LOADED = WM_USER + 235;
constexpr WORD kSysVarRefused = 60;

template <class T>
void SerializeObjects(CArchive& ar, std::vector<std::unique_ptr<T, CReleaseCmdTarget>>& objects) {
  if (ar.IsStoring()) {
    ar.WriteCount(objects.size());
    for (const auto& pObject : objects) ar.WriteObject(pObject.get());
    return;
  }
  const DWORD_PTR nCount = ar.ReadCount();
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * kMinObjectSize);
  for (DWORD_PTR i = 0; i < nCount; ++i) {
    std::unique_ptr<CObject> pObject(ar.ReadOwnedObject(nullptr));
    if (auto* pTyped = dynamic_cast<T*>(pObject.get())) {
      pObject.release();
      objects.emplace_back(pTyped);
    }
  }
}

CUserPtr BuiltInUser(CProjekt* pProjekt, LPCWSTR pszName, LPCWSTR pszId, const CUserRightsMasks& rights,
                                   BOOL bAdmin, LPCWSTR pszPasswordKey) {
  CUserData data;
  data.m_strName = pszName;
  data.m_strIdentification = pszId;
  data.m_rights = rights;
  auto pUser = NewUser(pProjekt, data, TRUE);
  pUser->SetAdmin(bAdmin);
  // The deployment's password, from the global settings only; without one the user cannot log
  // in with a password at all (an empty setting would be no password).
  const CString password = CVynor::GetIniString(u"PASSWORD", pszPasswordKey, u"");
  if (!password.IsEmpty()) pUser->SetPassword(password, FALSE);
  pUser->BuildEffectiveRights();
  return pUser;
}

}  // namespace

void SerializeUserObjects(CArchive& ar, std::vector<CUserPtr>& users) { SerializeObjects(ar, users); }

// ---- CUserListeContent ----

void CUserListeContent::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    int nHighest = 0;
    for (int nKind : {USER_ACTION_ACK_STATUSLINE, USER_ACTION_ACK_LIST, USER_ACTION_ACK_FUNCTION})
      nHighest = std::max(nHighest, GetActionLevel(nKind));
    if (nHighest > 0) SetActionLevel(USER_ACTION_ACK_OLD, nHighest);
  }
  SerializeObjects(ar, users);
  SerializeObjects(ar, actionLevels);
  QV_CVersion version(kListSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << byLocked;
    SerializeObjects(ar, groups);
    return;
  }
  if (!version.IstVersion(6220, 3)) {
    const int nLevel = GetActionLevel(USER_ACTION_ACK_OLD);
    for (int nKind : {USER_ACTION_ACK_STATUSLINE, USER_ACTION_ACK_LIST, USER_ACTION_ACK_FUNCTION})
      SetActionLevel(nKind, nLevel);
  }
  if (version.IstVersion(0, 2)) ar >> byLocked;
  if (version.IstVersion(6500, 4)) SerializeObjects(ar, groups);
}

int CUserListeContent::GetActionLevel(int nKind) const {
  for (const auto& pEntry : actionLevels) {
    if (pEntry->GetData().m_wLegacy2 != nKind) continue;
    const int nLevel = pEntry->GetData().m_wLegacy1;
    return nLevel >= kLevelLimit ? kLevelOfLargeAction : nLevel;
  }
  return 0;
}

void CUserListeContent::SetActionLevel(int nKind, int nLevel) {
  if (nLevel < 0 || nLevel >= kLevelLimit) return;
  for (const auto& pEntry : actionLevels) {
    if (pEntry->GetData().m_wLegacy2 != nKind) continue;
    pEntry->GetData().m_wLegacy1 = static_cast<WORD>(nLevel);
    return;
  }
  CUserData data;
  data.m_wLegacy1 = static_cast<WORD>(nLevel);
  data.m_wLegacy2 = static_cast<WORD>(nKind);
  actionLevels.push_back(NewUser(nullptr, data, TRUE));
}

// ---- CUserListe ----

CUserListe::CUserListe(CProjekt* pProjekt) : CDateiCompile(pProjekt, u"password.cmp") {
  m_builtIn.push_back(BuiltInUser(pProjekt, u"SYSTEM", u"0000", {1, 0, 0, 0}, FALSE, u"SYSTEM_PASSWORD"));
  m_builtIn.push_back(BuiltInUser(pProjekt, u"MASTER", u"9999", {~0u, ~0u, ~0u, ~0u}, TRUE, u"MASTER_PASSWORD"));
  m_pLoggedUser = NewUser(*FindUser(u"0000", FALSE));
  m_pTempUser = NewUser(pProjekt);
  InitAutomation(0, nullptr);
  m_nValidDaysAtStart = ProfileInt(u"PWVALIDDAYS", 0);
  ResetTries(nullptr);
}

CUserListe::~CUserListe() = default;

CProjektRT* CUserListe::RunningProject() const { return dynamic_cast<CProjektRT*>(GetProjekt()); }

CUserListe* CUserListe::GlobalListe() const {
  CProjekt* pGlobal = CProjektListe::Get().GetGlobalProjekt();
  if (pGlobal == nullptr || pGlobal == GetProjekt()) return nullptr;
  CUserListe* pListe = pGlobal->GetUserListe();
  return pListe != this ? pListe : nullptr;
}

int CUserListe::ProfileInt(LPCWSTR pszKey, int nDefault) const {
  CProjekt* pProjekt = GetProjekt();
  return pProjekt != nullptr ? pProjekt->GetProfileInt(u"PASSWORD", pszKey, nDefault, FALSE) : 0;
}

CUser* CUserListe::FindBuiltInUser(const CString& identification, BOOL bGlobal) const {
  if (identification.IsEmpty()) return nullptr;
  for (const auto& pUser : m_builtIn)
    if (pUser->GetIdentification() == identification) return pUser.get();
  CUserListe* pGlobal = bGlobal ? GlobalListe() : nullptr;
  return pGlobal != nullptr ? pGlobal->FindBuiltInUser(identification, FALSE) : nullptr;
}

CUser* CUserListe::FindListedUser(const CString& identification, BOOL bGlobal) const {
  if (identification.IsEmpty()) return nullptr;
  for (const auto& pUser : m_content.users)
    if (pUser->GetIdentification() == identification) return pUser->IsActive() ? pUser.get() : nullptr;
  CUserListe* pGlobal = bGlobal ? GlobalListe() : nullptr;
  return pGlobal != nullptr ? pGlobal->FindUser(identification, FALSE) : nullptr;
}

CUser* CUserListe::FindUser(const CString& identification, BOOL bGlobal) const {
  if (identification.IsEmpty()) return nullptr;
  if (CUser* pUser = FindBuiltInUser(identification, bGlobal)) return pUser;
  return FindListedUser(identification, bGlobal);
}

BOOL CUserListe::FindUserEx(const CString& identification, BOOL bGlobal, BOOL) const {
  for (const auto* pList : {&m_builtIn, &m_content.users})
    for (const auto& pUser : *pList)
      if (pUser->GetIdentification() == identification) return TRUE;
  CUserListe* pGlobal = bGlobal ? GlobalListe() : nullptr;
  return pGlobal != nullptr && pGlobal->FindUserEx(identification, FALSE);
}

CUserGroup* CUserListe::FindUserGroup(const CString& name) const {
  for (const auto& pGroup : m_content.groups)
    if (pGroup->GetName() == name) return pGroup.get();
  return nullptr;
}

BOOL CUserListe::LookupUserName(const CString& identification, CString& name) {
  if (const auto found = m_nameCache.find(identification); found != m_nameCache.end()) {
    name = found->second;
    return TRUE;
  }
  const CUser* pUser = FindUser(identification, TRUE);
  if (pUser == nullptr) return FALSE;
  name = pUser->GetName();
  m_nameCache[identification] = name;
  return TRUE;
}

// ---- checks ----

BOOL CUserListe::IsAllowedByMask(const CUserRightsMasks& masks, int nLevel) {
  if (nLevel < 0 || nLevel >= kLevelLimit) return FALSE;
  return (masks[static_cast<size_t>(nLevel / 32)] >> (nLevel % 32)) & 1u;
}

int CUserListe::IsLogTemp() const { return ProfileInt(u"LOGTEMP", 1); }

int CUserListe::GetDisReaktion() const { return ProfileInt(u"DISREAKTION", 0); }

void CUserListe::Report(UINT nText, UINT nIcon) const {
  CProjekt* pProjekt = GetProjekt();
  const int nBoxes = pProjekt != nullptr ? pProjekt->GetProfileInt(u"SYSTEMTREIBER", u"WISCHER_BOXEN", 1, FALSE) : 1;
  if (nBoxes != 0)
    QV_MessageBox(pProjekt, nText, nIcon);
  else
    MessageBeep(MB_ICONEXCLAMATION);
}

void CUserListe::PulseRefused() {
  CProjektRT* pProjekt = RunningProject();
  if (pProjekt != nullptr && pProjekt->GetSysMath() != nullptr) pProjekt->GetSysMath()->SystemWischer(kSysVarRefused, false);
}

int CUserListe::GetActionLevel(int nKind) const {
  const std::lock_guard lock(m_rightsLock);
  return m_content.GetActionLevel(nKind);
}

void CUserListe::SetActionLevel(int nKind, int nLevel) {
  const std::lock_guard lock(m_rightsLock);
  m_content.SetActionLevel(nKind, nLevel);
}

BOOL CUserListe::IsLocked() const {
  const std::lock_guard lock(m_rightsLock);
  return m_content.byLocked != 0;
}

BOOL CUserListe::CheckAuthorization(WORD wLevel, BOOL bReport, BOOL bMaskTest, const CUserRightsMasks& need) {
  if (wLevel == 0 && !bMaskTest) return TRUE;
  if (IsLocked()) {
    if (bReport) Report(IDS_USER_SYSTEM_IS_LOCKED, MB_ICONEXCLAMATION);
    return FALSE;
  }
  if (LoggedUserHasRight(wLevel, bMaskTest, need)) return TRUE;
  if (bReport) Report(IDS_USER_NOT_ENTITLED, MB_ICONEXCLAMATION);
  return FALSE;
}

BOOL CUserListe::LoggedUserHasRight(WORD wLevel, BOOL bMaskTest, const CUserRightsMasks& need) const {
  std::lock_guard<std::mutex> lock(m_rightsLock);
  return m_pLoggedUser->HasRight(wLevel, bMaskTest, need);
}

BOOL CUserListe::CheckActionAuthorization(int nKind, BOOL bReport, BOOL bMaskTest, const CUserRightsMasks& need) {
  if (nKind < 0 || nKind >= USER_ACTION_KINDS) return FALSE;
  const int nLevel = GetActionLevel(nKind);
  if (!bReport && IsLocked()) return FALSE;
  return CheckAuthorization(static_cast<WORD>(nLevel), bReport, bMaskTest, need);
}

BOOL CUserListe::Authorize(CWnd* pParent, WORD wLevel, BOOL bSignature, CString& comment, BOOL bMaskTest,
                           const CUserRightsMasks& need) {
  ClearTemporaryLogin();
  const BOOL bQuiet = IsLogTemp() != 0;
  if (CheckAuthorization(wLevel, !bQuiet, bMaskTest, need)) {
    if (!bSignature) return TRUE;
    if (!RequestSignature(wLevel, comment, bMaskTest, need)) return FALSE;
    m_signatureComment = comment;
    return TRUE;
  }
  if (!bQuiet) {
    PulseRefused();
    if (!IsLocked()) return FALSE;
  }
  EnsureCurrent();
  CUser* pUser = CUserDialogs::Get().RunLogin(*this, pParent, CUserDialogs::kTemporary);
  if (pUser == nullptr) return FALSE;
  if (!m_pTempUser->HasRight(wLevel, bMaskTest, need)) {
    PulseRefused();
    Report(IDS_USER_NOT_ENTITLED, MB_ICONEXCLAMATION);
    return FALSE;
  }
  ChangeActiveUser([this] { m_bTempLogin = TRUE; });
  ReportUserEvent(4, nullptr, nullptr, nullptr, nullptr);
  if (!bSignature) return TRUE;
  SignatureComment(pParent, comment);
  ReportUserEvent(19, m_pTempUser.get(), nullptr, nullptr, comment);
  m_signatureComment = comment;
  return TRUE;
}

BOOL CUserListe::CheckLockCode(const CString& identification, const CString& lockCode) {
  CProjekt* pProjekt = GetProjekt();
  const CUser* pUser = FindUser(identification, TRUE);
  if (pUser == nullptr) {
    QV_MessageBox(pProjekt, IDS_USER_INVALID_ID, MB_ICONSTOP);
    return FALSE;
  }
  if (pUser->IsLocked()) {
    CString text;
    text.LoadString(IDS_USER_LOCKED);
    text.Replace(u"%1", pUser->GetIdentification());
    text.Replace(u"%2", pUser->GetName());
    QV_MessageBox(pProjekt, text, MB_ICONSTOP);
    return FALSE;
  }
  if (pUser->GetLockCode() != lockCode) {
    QV_MessageBox(pProjekt, IDS_USER_WRONG_LOCK_CODE, MB_ICONSTOP);
    return FALSE;
  }
  return TRUE;
}

// ---- storage ----

void CUserListe::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    StoreContent(ar);
    return;
  }
  CUserListeContent read;
  read.byLocked = m_content.byLocked;
  read.Serialize(ar);
  TakeContent(std::move(read));
  m_bLoaded = TRUE;
}

// The store brings the old acknowledgement level up to date first.
void CUserListe::StoreContent(CArchive& ar) {
  const std::lock_guard lock(m_rightsLock);
  m_content.Serialize(ar);
}

void CUserListe::TakeContent(CUserListeContent&& content) {
  const std::lock_guard lock(m_rightsLock);
  m_content = std::move(content);
}

void CUserListe::ClearAll() {
  {
    const std::lock_guard lock(m_rightsLock);
    m_content.users.clear();
    m_content.actionLevels.clear();
    m_content.groups.clear();
  }
  m_bLoaded = FALSE;
}

BOOL CUserListe::ReadFile(LPCWSTR pszFile, const std::function<void(CArchive&)>& read) {
  const CString own = GetFileName();
  SetFileName(pszFile);
  const BOOL bRead = SerializeModuleFile(*this, FALSE, pszFile, [] {}, read);
  SetFileName(own);
  return bRead;
}

BOOL CUserListe::LoadStore(BOOL bStore) {
  if (bStore)
    return SerializeModuleFile(*this, TRUE, u"password.cmp", [] {}, [this](CArchive& ar) { StoreContent(ar); });
  // Read into a new content and take it only when the whole file was read: a failed load
  // leaves the list as it was, so that the next save cannot write a half list over the file.
  CUserListeContent read;
  read.byLocked = m_content.byLocked;
  if (!ReadFile(u"password.cmp", [&read](CArchive& ar) { read.Serialize(ar); })) return FALSE;
  TakeContent(std::move(read));
  m_bLoaded = TRUE;
  MergeRuntimeFile();
  if (CWnd* pMainWnd = AfxGetMainWnd())
    pMainWnd->SendMessage(WM_USERS_LOADED, 0, reinterpret_cast<LPARAM>(GetProjekt()));
  return TRUE;
}

BOOL CUserListe::MergeRuntimeFile() {
  std::vector<CUserPtr> read;
  if (!ReadFile(u"passwordrt.cmp", [&read](CArchive& ar) { SerializeUserObjects(ar, read); })) return FALSE;
  for (auto& pUser : read) {
    auto& users = m_content.users;
    const auto same = std::find_if(users.begin(), users.end(), [&](const CUserPtr& pListed) {
      return pListed->GetIdentification() == pUser->GetIdentification();
    });
    if (same != users.end()) users.erase(same);
    users.push_back(std::move(pUser));
  }
  CString path;
  {
    const CString own = GetFileName();
    SetFileName(u"passwordrt.cmp");
    path = GetFilePath(DATEI_COMPILE_SYSTEM_DIR, TRUE);
    SetFileName(own);
  }
  if (LoadStore(TRUE)) DeleteFile(path);
  return TRUE;
}

BOOL CUserListe::LoadOrRequest() {
  m_nAutoLogoff = ProfileInt(u"CANAUTOLOGOFF", 0);
  m_nLogoffMinutes = ProfileInt(u"LOGOFF", 5);
  CProjektRT* pProjekt = RunningProject();
  if (pProjekt != nullptr && pProjekt->IsNetClientSide() && pProjekt->IsNetStateReady()) {
    if (m_dwRequestDeadline != 0) return FALSE;
    CDeleteBool deleted(&m_deleteWatch, this);
    const BOOL bAnswered = RequestFromServer(*pProjekt);
    if (deleted) return FALSE;
    m_dwRequestDeadline = 0;
    if (bAnswered) return m_dwAnswer;
  }
  return LoadStore(FALSE);
}

// Pumps the window messages, through which the answer arrives, until it is there or the
// network module time-out has passed; FALSE without an answer (also when the application ends
// or the list goes meanwhile).
BOOL CUserListe::RequestFromServer(CProjektRT& projekt) {
  m_dwAnswer = 0;
  QV_CUserListeAnfordern request(&projekt, c_toolsGetHostname(nullptr, FALSE));
  projekt.SendeAnServer(NETMODULE_PROJEKT, &request, 1, TRUE, 0);
  const auto now = [] { return static_cast<DWORD>(CTime::GetCurrentTime().GetTime()); };
  const DWORD dwTimeout = std::max<DWORD>(static_cast<DWORD>(c_toolsNetModulTimeout()), 5000);
  CDeleteBool deleted(&m_deleteWatch, this);
  m_dwRequestDeadline = now() + dwTimeout / 1000;
  while (m_dwAnswer == 0 && now() < m_dwRequestDeadline) {
    if (!c_qvtoolsMultitasking(0, 0)) return FALSE;
    if (deleted) return FALSE;
    Sleep(100);
  }
  return m_dwAnswer != 0;
}

BOOL CUserListe::EnsureCurrent() { return RunningProject() != nullptr ? LoadOrRequest() : TRUE; }

BOOL CUserListe::SaveAndDistribute() {
  CProjektRT* pProjekt = RunningProject();
  if (pProjekt == nullptr) return FALSE;
  if (pProjekt->IsNetClientSide()) {
    QV_CUserListeSchreiben message(pProjekt, this);
    pProjekt->SendeAnServer(NETMODULE_PROJEKT, &message, 1, TRUE, 0);
    return TRUE;
  }
  const BOOL bSaved = LoadStore(TRUE);
  if (pProjekt->IsServer() && pProjekt->IsRedundant()) {
    QV_CUserListeSchreiben message(pProjekt, this);
    pProjekt->SendeAnPartner(NETMODULE_PROJEKT, &message, 1, 0);
  }
  return bSaved;
}

BOOL CUserListe::Save() { return RunningProject() != nullptr ? SaveAndDistribute() : TRUE; }

void CUserListe::RememberActiveUser(CObList& savedState) const {
  if (const CUser* pUser = GetActiveUser()) savedState.AddTail(new CUser(*pUser));
}

namespace {

// The logged-in user stays logged in only with the record he logged in with: a user whose record
// changed (his rights, his password, a lock) or went logs in again himself.
class CUserRecheck : public CReloadStep {
 public:
  CUserRecheck(CUserListe& liste, const CUser& remembered) : m_liste(liste), m_pRemembered(new CUser(remembered)) {}
  BOOL Execute() override {
    if (m_liste.GetLoggedUser().GetIdentification() == m_pRemembered->GetIdentification() &&
        m_liste.IsUserRecordChanged(*m_pRemembered))
      m_liste.Logoff();
    return TRUE;
  }

 private:
  CUserListe& m_liste;
  CUserPtr m_pRemembered;
};

}  // namespace

void CUserListe::QueueUserRecheck(CReloadContext& context) {
  // The built-in users are not in the file.
  const CUser* pListed = FindListedUser(m_pLoggedUser->GetIdentification(), FALSE);
  if (pListed != nullptr) context.AddStep(new CUserRecheck(*this, *pListed));
}

// The counters the runtime keeps (password tries left, time of the last password change) do not
// count as a change.
BOOL CUserListe::IsUserRecordChanged(const CUser& remembered) const {
  const CUser* pListed = FindListedUser(remembered.GetIdentification(), FALSE);
  if (pListed == nullptr || pListed->IsDifferent(remembered)) return TRUE;
  return pListed->GetPasswordBytes() != remembered.GetPasswordBytes() ||
         pListed->IsDeleted() != remembered.IsDeleted() ||
         pListed->IsPasswordExpired() != remembered.IsPasswordExpired() || !pListed->HasSameGroups(remembered.GetGroups());
}

BOOL CUserListe::RemoveUser(const CString& identification, BOOL bSave) {
  auto& users = m_content.users;
  const auto found = std::find_if(users.begin(), users.end(),
                                  [&](const CUserPtr& p) { return p->GetIdentification() == identification; });
  if (found == users.end()) return FALSE;
  CUserPtr pRemoved = std::move(*found);
  users.erase(found);
  if (bSave) Save();
  return TRUE;
}

BOOL CUserListe::RemoveUserGroup(const CString& name, BOOL bSave) {
  auto& groups = m_content.groups;
  const auto found =
      std::find_if(groups.begin(), groups.end(), [&](const CUserGroupPtr& p) { return p->GetName() == name; });
  if (found == groups.end()) return FALSE;
  CUserGroupPtr pRemoved = std::move(*found);
  groups.erase(found);
  if (bSave) Save();
  return TRUE;
}
