#include "vynor/Users/RTProfileManager.h"

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSearchRecord.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Sy_Ma32/RemanentFile.h"
#include "vynor/Users/RTProfileDlg.h"
#include "vynor/Users/UserListe.h"

namespace {

constexpr char16_t kSystemUser[] = u"0000";
constexpr char16_t kLast[] = u"LAST";
constexpr char16_t kDefault[] = u"DEFAULT";
constexpr LONG kLoginRtpDefault = 1;
constexpr LONG kLoginRtpLast = 2;
constexpr DWORD kNormalFiles = 128;

// One folder or file name: not empty, not "." or "..", without separators, a drive colon or
// control characters. Names come from functions, variables and the network too.
bool IsPlainName(const CString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return false;
  for (int i = 0; i < name.GetLength(); ++i) {
    const char16_t ch = name[i];
    if (ch < 0x20 || ch == 0x7F || ch == u'\\' || ch == u'/' || ch == u':') return false;
  }
  return true;
}

// Walks the window and its descendants depth first and appends every screen window.
void CollectBelow(HWND hWnd, CPictureDataList& list) {
  for (HWND hChild = ::GetWindow(hWnd, GW_CHILD); hChild != nullptr; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
    if (auto* pView = dynamic_cast<CBildView*>(CWnd::FromHandlePermanent(hChild)))
      list.push_back(std::make_unique<CPictureData>(pView));
    CollectBelow(hChild, list);
  }
}

}  // namespace

CRTProfileManager::CRTProfileManager(CProjektRT* pProjekt) : m_pProjekt(pProjekt) {}

CRTProfileManager::~CRTProfileManager() {
  if (m_pDlg != nullptr && m_pDlg->m_hWnd != nullptr) m_pDlg->DestroyWindow();
}

void CRTProfileManager::ShowDialog() {
  if (m_pDlg == nullptr) {
    auto pDlg = std::make_unique<CRTProfileDlg>(m_pProjekt, *this);
    if (!pDlg->CreateTranslated(AfxGetMainWnd())) return;
    m_pDlg = std::move(pDlg);
  }
  m_pDlg->ShowWindow(SW_SHOW);
  m_pDlg->SetFocus();
}

void CRTProfileManager::RefreshDialog() {
  if (m_pDlg != nullptr && m_pDlg->m_hWnd != nullptr) m_pDlg->Refill(m_strActiveUser);
}

CString CRTProfileManager::RootFolder() const {
  CString root;
  if (m_pProjekt != nullptr) m_pProjekt->MakeFilePathNoRT(root, u"\\vynor\\system\\rt_profiles", nullptr);
  return root;
}

CString CRTProfileManager::ProfilePath(const CString& user, const CString& name) const {
  if (!IsPlainName(user) || !IsPlainName(name)) {
    qv_ErrorLog(u"RTProfileManager.cpp", __LINE__, u"Runtime profile: a user or profile name is not a plain name");
    return CString();
  }
  CString path;
  path.Format(u"%s\\%s\\%s.rtp", static_cast<LPCWSTR>(RootFolder()), static_cast<LPCWSTR>(user),
              static_cast<LPCWSTR>(name));
  return path;
}

void CRTProfileManager::NoteNotSent(LPCWSTR pszOperation) const {
  if (m_pProjekt == nullptr) return;
  if (m_pProjekt->LoadsFromServer() || (m_pProjekt->IsServer() && m_pProjekt->IsRedundant())) {
    CString text;
    text.Format(u"Runtime profile: %s not sent", pszOperation);
    c_toolsLogNetError(text);
  }
}

int CRTProfileManager::GetAccessLevel(const CString& user) const {
  if (user == kSystemUser) return RTP_LEVEL_SYSTEM;
  CUserListe* pListe = m_pProjekt != nullptr ? m_pProjekt->GetUserListe() : nullptr;
  // FindUser answers only active users.
  const CUser* pUser = pListe != nullptr ? pListe->FindUser(user, TRUE) : nullptr;
  if (pUser == nullptr) return RTP_LEVEL_NONE;
  return pUser->IsAdmin() ? RTP_LEVEL_ADMIN : RTP_LEVEL_USER;
}

void CRTProfileManager::CollectScreens(CPictureDataList& list) const {
  if (CWnd* pMainWnd = AfxGetMainWnd()) CollectBelow(pMainWnd->m_hWnd, list);
}

BOOL CRTProfileManager::ReadProfile(const CString& user, const CString& name, CPictureDataList& list) {
  const CString path = ProfilePath(user, name);
  if (path.IsEmpty() || m_pProjekt == nullptr) return FALSE;
  CPictureDataList read;
  const RemanentLoad result = LoadRemanentFile(path, [&](CArchive& ar) {
    QV_CSerialize context(&ar, m_pProjekt, m_pProjekt->GetGuid(), m_pProjekt->GetVersion());
    DWORD_PTR nCount = ar.ReadCount();
    // Each record takes at least its tag, its version and its rectangle.
    ar.RequireBytes(static_cast<ULONGLONG>(nCount) * 2);
    for (; nCount > 0; --nCount)
      read.emplace_back(static_cast<CPictureData*>(ar.ReadOwnedObject(RUNTIME_CLASS(CPictureData))));
  });
  if (result != RemanentLoad::kLoaded) return FALSE;
  for (auto& pRecord : read)
    if (pRecord != nullptr) list.push_back(std::move(pRecord));
  return TRUE;
}

BOOL CRTProfileManager::SaveProfile(const CString& user, const CString& name, CPictureDataList* pList, BOOL bLocal) {
  const CString path = ProfilePath(user, name);
  if (path.IsEmpty() || m_pProjekt == nullptr) return FALSE;
  CPictureDataList content;
  if (pList != nullptr)
    content = std::move(*pList), pList->clear();
  else
    CollectScreens(content);
  QV_FileSystem::MakePath(RootFolder() + u"\\" + user);
  const BOOL bSaved = SaveRemanentFile(path, [&](CArchive& ar) {
    QV_CSerialize context(&ar, m_pProjekt, m_pProjekt->GetGuid(), m_pProjekt->GetVersion());
    ar.WriteCount(content.size());
    for (const auto& pRecord : content) ar.WriteObject(pRecord.get());
  });
  if (!bLocal) NoteNotSent(u"save");
  return bSaved;
}

void CRTProfileManager::GetProfileUsers(const CString& user, CStringList& users, int& nLevel) {
  nLevel = GetAccessLevel(user);
  if (nLevel == RTP_LEVEL_NONE) return;
  QV_FileSystem files;
  CStringList folders;
  files.GetSubdirList(folders, RootFolder(), 0);
  for (POSITION pos = folders.GetHeadPosition(); pos != nullptr;) {
    const CString folder = folders.GetNext(pos);
    if (nLevel == RTP_LEVEL_ADMIN || folder == user || folder == kSystemUser) users.AddTail(folder);
  }
}

void CRTProfileManager::GetProfiles(const CString& user, CLstFileStatus& list) {
  if (!IsPlainName(user)) return;
  QV_FileSystem files;
  files.GetFileList(list, RootFolder() + u"\\" + user, u"*.rtp", kNormalFiles, false);
}

BOOL CRTProfileManager::RenameProfile(const CString& user, const CString& oldName, const CString& newName,
                                      BOOL bLocal) {
  const CString from = ProfilePath(user, oldName);
  const CString to = ProfilePath(user, newName);
  if (from.IsEmpty() || to.IsEmpty()) return FALSE;
  const BOOL bDone = QV_FileSystem::RenameFile(from, to);
  if (!bLocal) NoteNotSent(u"rename");
  return bDone;
}

BOOL CRTProfileManager::DeleteProfile(const CString& user, const CString& name, BOOL bLocal) {
  const CString path = ProfilePath(user, name);
  if (path.IsEmpty()) return FALSE;
  const BOOL bDone = QV_FileSystem::DeleteFileW(path);
  if (!bLocal) NoteNotSent(u"delete");
  return bDone;
}

BOOL CRTProfileManager::CopyProfileToSystem(const CString& user, const CString& name, const CString& newName,
                                            BOOL bLocal) {
  const CString from = ProfilePath(user, name);
  const CString to = ProfilePath(kSystemUser, newName);
  if (from.IsEmpty() || to.IsEmpty()) return FALSE;
  QV_FileSystem::MakePath(RootFolder() + u"\\" + kSystemUser);
  const BOOL bDone = QV_FileSystem::CopyFileW(from, to, 0);
  if (!bLocal) NoteNotSent(u"copy");
  return bDone;
}

BOOL CRTProfileManager::LoadProfile(const CString& user, const CString& name) {
  CPictureDataList read;
  if (!ReadProfile(user, name, read)) return FALSE;
  CWnd* pMainWnd = AfxGetMainWnd();
  if (pMainWnd == nullptr) return TRUE;
  CPictureDataList open;
  CollectScreens(open);
  for (const auto& pRecord : open) pRecord->CloseScreen(*pMainWnd);
  // The topmost screen was captured first: it opens last and lies on top.
  for (auto it = read.rbegin(); it != read.rend(); ++it) (*it)->OpenScreen(*pMainWnd);
  return TRUE;
}

void CRTProfileManager::OnUserChanged(LPCWSTR pszUser) {
  if (m_strActiveUser != kSystemUser) SaveProfile(m_strActiveUser, kLast, nullptr);
  m_strActiveUser = pszUser != nullptr ? pszUser : kSystemUser;
  CUserListe* pListe = m_pProjekt != nullptr ? m_pProjekt->GetUserListe() : nullptr;
  const CUser* pUser = pListe != nullptr ? pListe->FindUser(m_strActiveUser, TRUE) : nullptr;
  if (m_strActiveUser == kSystemUser)
    LoadProfile(kSystemUser, kDefault);
  else if (pUser != nullptr && pUser->GetLoginRTP() == kLoginRtpDefault)
    LoadProfile(m_strActiveUser, kDefault);
  else if (pUser != nullptr && pUser->GetLoginRTP() == kLoginRtpLast)
    LoadProfile(m_strActiveUser, kLast);
  RefreshDialog();
}
