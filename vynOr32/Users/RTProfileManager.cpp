/*
 * Keeps runtime profiles, stored lists of open screens in .rtp files with one folder per user, and
 * restores them on request or when the user changes. On a network client the file operations
 * become requests: AskServer sends one and pumps messages until TakeAnswer has copied the reply
 * into the caller's variables. Elsewhere the manager works on the files directly and passes
 * changes on to a redundant partner. The same methods serve the dialog and requests received over
 * the network, where bLocal forces the work to be done on this computer.
 */
#include "vynor/Users/RTProfileManager.h"

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSearchRecord.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_NetTimeout.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Screens/BildView.h"
#include "vynor/Sy_Ma32/RemanentFile.h"
#include "vynor/Users/RTProfileDlg.h"
#include "vynor/Users/RTProfileNet.h"
#include "vynor/Users/UserListe.h"

namespace {

constexpr char16_t kSystemUser[] = u"0000";
constexpr char16_t kLast[] = u"LAST";
constexpr char16_t kDefault[] = u"DEFAULT";
constexpr LONG kLoginRtpDefault = 1;
constexpr LONG kLoginRtpLast = 2;
constexpr DWORD kNormalFiles = 128;
constexpr WORD kFirstNetVersion = 6500;
constexpr int kPriority = 1;

// Walks the window and its descendants depth first and appends every screen window.
void CollectBelow(HWND hWnd, CPictureDataList& list) {
  // GetWindow starts at the top of the Z order and goes down, and LoadProfile depends on that
  // order. FromHandlePermanent gives null for windows without an existing MFC object, and the cast
  // then yields no view.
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
    // m_pDlg is set only after the window exists, so a failed creation is tried again on the next
    // call.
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

// User and name become path parts, and both may arrive in a network request, so anything but plain
// names is refused with an empty path, which callers must test. "0000" and "LAST" give
// 0000\LAST.rtp below the root folder.
CString CRTProfileManager::ProfilePath(const CString& user, const CString& name) const {
  if (!QV_FileSystem::IsPlainName(user) || !QV_FileSystem::IsPlainName(name)) {
    qv_ErrorLog(u"RTProfileManager.cpp", __LINE__, u"Runtime profile: a user or profile name is not a plain name");
    return CString();
  }
  CString path;
  path.Format(u"%s\\%s\\%s.rtp", static_cast<LPCWSTR>(RootFolder()), static_cast<LPCWSTR>(user),
              static_cast<LPCWSTR>(name));
  return path;
}

void CRTProfileManager::NoteNotSent(LPCWSTR pszOperation) const {
  CString text;
  text.Format(u"Runtime profile: %s not sent", pszOperation);
  c_toolsLogNetError(text);
}

BOOL CRTProfileManager::GoesToServer(BOOL bLocal) const {
  return !bLocal && m_pProjekt != nullptr && m_pProjekt->IsNetClientSide();
}

void CRTProfileManager::ResetWait() {
  m_byWaiting = 0;
  m_targets = Targets();
}

// Blocks the caller while messages keep running. One request at a time is allowed: a nested call
// made from the message loop finds m_byWaiting set and fails at once.
BOOL CRTProfileManager::AskServer(QV_CRTPRequest& request, const Targets& targets) {
  if (m_byWaiting != 0 || !m_pProjekt->IsNetStateReady() || m_pProjekt->GetVersion() < kFirstNetVersion)
    return FALSE;
  BOOL bResult = FALSE;
  m_byWaiting = 1;
  m_targets = targets;
  // This pointer and those in targets lead to variables of the waiting calls, so ResetWait must
  // clear them before this method returns.
  m_targets.pResult = &bResult;
  request.m_strSource = c_toolsGetHostname(nullptr, FALSE);
  // The manager can be deleted while messages are pumped; the watch lets the loop notice that
  // without reading a member.
  CDeleteBool deleted(&m_deleteWatch, this);
  if (!m_pProjekt->SendeAnServer(NETMODULE_PROJEKT, &request, kPriority, TRUE, 0)) {
    // No answer can come: the caller need not wait for the time-out.
    NoteNotSent(u"request");
    ResetWait();
    return FALSE;
  }
  // The answer arrives through the message loop, on this thread.
  const auto now = [] { return static_cast<DWORD>(CTime::GetCurrentTime().GetTime()); };
  // Converts the time-out to whole seconds to match now(): 30000 gives 30.
  const DWORD dwDeadline = now() + c_toolsNetModulTimeout() / 1000;
  // deleted is tested first, because m_byWaiting no longer exists once the manager is gone.
  while (!deleted && m_byWaiting != 0 && now() < dwDeadline) {
    if (!c_qvtoolsMultitasking(0, 0) || deleted) break;
    Sleep(100);
  }
  if (deleted) return FALSE;
  ResetWait();
  return bResult;
}

void CRTProfileManager::TakeAnswer(QV_CRTPAnswer& answer) {
  // Without a wait in progress there are no targets to fill, so the answer is dropped.
  if (m_byWaiting == 0) return;
  if (m_targets.pResult != nullptr) *m_targets.pResult = answer.m_bResult;
  if (m_targets.pLevel != nullptr) *m_targets.pLevel = answer.m_nLevel;
  if (m_targets.pUsers != nullptr) m_targets.pUsers->AddTail(&answer.m_users);
  answer.m_users.RemoveAll();
  // Each entry is taken out of the answer as it is handed over, so the two lists do not share a
  // pointer.
  if (m_targets.pFiles != nullptr)
    while (!answer.m_files.IsEmpty()) m_targets.pFiles->AddTail(answer.m_files.RemoveHead());
  if (m_targets.pProfile != nullptr)
    for (auto& pRecord : answer.m_profile) m_targets.pProfile->push_back(std::move(pRecord));
  answer.m_profile.clear();
  m_byWaiting = 0;
}

void CRTProfileManager::ForwardToPartner(QV_CRTPRequest& request) {
  if (!m_pProjekt->IsServer() || !m_pProjekt->IsRedundant()) return;
  // Makes GoesToServer false on the partner, so it changes its own files instead of asking the
  // server.
  request.m_bLocal = TRUE;
  if (!m_pProjekt->SendeAnPartner(NETMODULE_PROJEKT, &request, kPriority, 0)) NoteNotSent(u"forward");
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
  // Records collect here first, so a read that fails halfway leaves the caller's list as it was.
  CPictureDataList read;
  if (GoesToServer(FALSE)) {
    QV_CRTPRequest request(m_pProjekt, RTP_OP_READ, user, name);
    Targets targets;
    targets.pProfile = &read;
    if (!AskServer(request, targets)) return FALSE;
  } else {
    const RemanentLoad result = LoadRemanentFile(path, [&](CArchive& ar) {
      QV_CSerialize context(&ar, m_pProjekt, m_pProjekt->GetGuid(), m_pProjekt->GetVersion());
      SerializePictureDataList(ar, read);
    });
    if (result != RemanentLoad::kLoaded) return FALSE;
  }
  for (auto& pRecord : read) list.push_back(std::move(pRecord));
  return TRUE;
}

BOOL CRTProfileManager::WriteProfile(const CString& path, const CString& user, CPictureDataList& content) {
  QV_FileSystem::MakePath(RootFolder() + u"\\" + user);
  return SaveRemanentFile(path, [&](CArchive& ar) {
    QV_CSerialize context(&ar, m_pProjekt, m_pProjekt->GetGuid(), m_pProjekt->GetVersion());
    SerializePictureDataList(ar, content);
  });
}

BOOL CRTProfileManager::SaveProfile(const CString& user, const CString& name, CPictureDataList* pList, BOOL bLocal) {
  const CString path = ProfilePath(user, name);
  if (path.IsEmpty() || m_pProjekt == nullptr) return FALSE;
  QV_CRTPRequest request(m_pProjekt, RTP_OP_SAVE, user, name);
  // A list passed in is emptied even if saving fails later; null means the screens open now. The
  // content sits in the request because the same object may go to the server or the partner.
  if (pList != nullptr)
    request.m_content = std::move(*pList), pList->clear();
  else
    CollectScreens(request.m_content);
  if (GoesToServer(bLocal)) return AskServer(request, Targets());
  const BOOL bSaved = WriteProfile(path, user, request.m_content);
  // Forwarded whether or not the local write succeeded; the result reports the local write alone.
  ForwardToPartner(request);
  return bSaved;
}

void CRTProfileManager::GetProfileUsers(const CString& user, CStringList& users, int& nLevel) {
  if (GoesToServer(FALSE)) {
    // Preset so that a request that is refused or stays unanswered leaves no rights. The return
    // value is not used, as Execute sets no result for this operation.
    nLevel = RTP_LEVEL_NONE;
    QV_CRTPRequest request(m_pProjekt, RTP_OP_USERS, user);
    Targets targets;
    targets.pUsers = &users;
    targets.pLevel = &nLevel;
    AskServer(request, targets);
    return;
  }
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
  // The user becomes a folder name below without passing through ProfilePath, so the check is made
  // here.
  if (!QV_FileSystem::IsPlainName(user)) return;
  if (GoesToServer(FALSE)) {
    QV_CRTPRequest request(m_pProjekt, RTP_OP_PROFILES, user);
    Targets targets;
    targets.pFiles = &list;
    AskServer(request, targets);
    return;
  }
  QV_FileSystem files;
  files.GetFileList(list, RootFolder() + u"\\" + user, u"*.rtp", kNormalFiles, false);
}

BOOL CRTProfileManager::RenameProfile(const CString& user, const CString& oldName, const CString& newName,
                                      BOOL bLocal) {
  const CString from = ProfilePath(user, oldName);
  const CString to = ProfilePath(user, newName);
  // Both paths are checked even on a client, so a bad name is refused before a request goes out.
  if (from.IsEmpty() || to.IsEmpty()) return FALSE;
  QV_CRTPRequest request(m_pProjekt, RTP_OP_RENAME, user, oldName, newName);
  if (GoesToServer(bLocal)) return AskServer(request, Targets());
  const BOOL bDone = QV_FileSystem::RenameFile(from, to);
  ForwardToPartner(request);
  return bDone;
}

BOOL CRTProfileManager::DeleteProfile(const CString& user, const CString& name, BOOL bLocal) {
  const CString path = ProfilePath(user, name);
  if (path.IsEmpty()) return FALSE;
  QV_CRTPRequest request(m_pProjekt, RTP_OP_DELETE, user, name);
  if (GoesToServer(bLocal)) return AskServer(request, Targets());
  const BOOL bDone = QV_FileSystem::DeleteFileW(path);
  ForwardToPartner(request);
  return bDone;
}

BOOL CRTProfileManager::CopyProfileToSystem(const CString& user, const CString& name, const CString& newName,
                                            BOOL bLocal) {
  const CString from = ProfilePath(user, name);
  const CString to = ProfilePath(kSystemUser, newName);
  if (from.IsEmpty() || to.IsEmpty()) return FALSE;
  QV_CRTPRequest request(m_pProjekt, RTP_OP_COPY_TO_SYSTEM, user, name, newName);
  if (GoesToServer(bLocal)) return AskServer(request, Targets());
  QV_FileSystem::MakePath(RootFolder() + u"\\" + kSystemUser);
  const BOOL bDone = QV_FileSystem::CopyFileW(from, to, 0);
  ForwardToPartner(request);
  return bDone;
}

BOOL CRTProfileManager::LoadProfile(const CString& user, const CString& name) {
  CPictureDataList read;
  // Reading comes first: if it fails, the open screens stay as they are.
  if (!ReadProfile(user, name, read)) return FALSE;
  CWnd* pMainWnd = AfxGetMainWnd();
  if (pMainWnd == nullptr) return TRUE;
  CPictureDataList open;
  // The screens are listed before the first one closes, as closing during the walk would change
  // the window chain being followed.
  CollectScreens(open);
  for (const auto& pRecord : open) pRecord->CloseScreen(*pMainWnd);
  // The topmost screen was captured first: it opens last and lies on top.
  for (auto it = read.rbegin(); it != read.rend(); ++it) (*it)->OpenScreen(*pMainWnd);
  return TRUE;
}

void CRTProfileManager::OnUserChanged(LPCWSTR pszUser) {
  // Must precede the change of m_strActiveUser, as the screens still belong to the user who
  // leaves. The system user's screens are not saved.
  if (m_strActiveUser != kSystemUser) SaveProfile(m_strActiveUser, kLast, nullptr);
  m_strActiveUser = pszUser != nullptr ? pszUser : kSystemUser;
  CUserListe* pListe = m_pProjekt != nullptr ? m_pProjekt->GetUserListe() : nullptr;
  const CUser* pUser = pListe != nullptr ? pListe->FindUser(m_strActiveUser, TRUE) : nullptr;
  // For other users the login setting decides: 1 loads DEFAULT, 2 loads LAST, and any other value,
  // or an unknown user, leaves the screens as they are.
  if (m_strActiveUser == kSystemUser)
    LoadProfile(kSystemUser, kDefault);
  else if (pUser != nullptr && pUser->GetLoginRTP() == kLoginRtpDefault)
    LoadProfile(m_strActiveUser, kDefault);
  else if (pUser != nullptr && pUser->GetLoginRTP() == kLoginRtpLast)
    LoadProfile(m_strActiveUser, kLast);
  RefreshDialog();
}
