// The server's file service: the file list a client asks for and the files it fetches, both
// answered only from the folders that the project serves; fetches on a thread of their own,
// each within one block of the network.
#include <memory>

#include "../Projekt/ProjektPaths.h"
#include "platform/kernel_paths.h"
#include "qvtools/QV_BackupFile.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_NetTimeout.h"
#include "qvtools/QV_SystemDaten.h"
#include "vynor/Netz/NetAbgleichDaten.h"
#include "vynor/Netz/NetLog.h"
#include "vynor/Netz/NetProjectAdviseSink.h"
#include "vynor/Netz/NetSystem.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

constexpr char16_t kProjectPattern[] = u"*.PROJEKT";
constexpr char16_t kSettingsFile[] = u"VYNOR6.INI";
// What an entry adds to an answer beside its file's bytes: its names and fields, generously.
constexpr ULONGLONG kEntryBytes = 1024;
// Fetches waiting for the fetch thread, at most: a client asks for one batch at a time.
constexpr size_t kFetchQueueLimit = 16;

// The transfer folder list; the list owns its entries.
struct CSyncList {
  CObList entries;
  ~CSyncList() {
    for (POSITION pos = entries.GetHeadPosition(); pos != nullptr;) delete entries.GetNext(pos);
  }
};

CString ProjectFolder(const CProjektRT* pProjekt) { return pProjekt->GetPath() ? pProjekt->GetPath() : u""; }

// The entries of the source's files, appended to the answer's list.
void AppendEntries(QV_CSystemDaten& answer, LPCWSTR pszSource, LPCWSTR pszTarget, BOOL bContents, WORD wOptions,
                   LPCWSTR pszFilter, LPCWSTR pszPattern, CRuntimeClass* pEntryClass) {
  CObList found;
  QV_CBackupFile::InsertDirInCheckList(nullptr, pszSource, pszTarget, found, bContents, wOptions, pszFilter, pszPattern,
                                       nullptr, false, pEntryClass);
  while (!found.IsEmpty()) answer.m_objects.AddTail(found.RemoveHead());
}

// The bytes the answer's entries take with their files' contents.
ULONGLONG AnswerBytes(QV_CSystemDaten& answer) {
  ULONGLONG ullBytes = 0;
  for (POSITION pos = answer.m_objects.GetHeadPosition(); pos != nullptr;)
    if (const auto* pEntry = dynamic_cast<const QV_CBackupFile*>(answer.m_objects.GetNext(pos)))
      ullBytes += pEntry->GetSize() + kEntryBytes;
  return ullBytes;
}

}  // namespace

BOOL QV_CNetSystem::IsServablePath(CProjektRT* pProjekt, LPCWSTR pszPath) {
  if (pProjekt == nullptr || pszPath == nullptr || *pszPath == 0) return FALSE;
  CString path(pszPath);
  // A recursive request names its folder with a final "\*".
  if (path.GetLength() > 1 && path.Right(2) == u"\\*") path = path.Left(path.GetLength() - 2);
  // The computer-name placeholder names a folder of this computer's run-time data.
  path.Replace(u"%COMPUTERNAME%", c_toolsGetComputername());
  const CString projectFolder = ProjectFolder(pProjekt);
  // A path from the device's root, with a drive or a Linux path stays as it is; any other lies
  // below the project folder. It is served where it really leads: inside the device root and
  // inside a served folder, links resolved.
  if (path.IsEmpty()) return FALSE;
  const bool bRooted = path[0] == u'\\' || path[0] == u'/' || (path.GetLength() > 1 && path[1] == u':');
  if (!bRooted) path = QV_FileSystem::AppendWildcard(projectFolder, path);
  if (!vyn::IsInDeviceRoot(path.GetString())) return FALSE;
  const auto within = [&path](const CString& folder) {
    return vyn::IsMappedPathWithin(path.GetString(), folder.GetString(), true);
  };
  if (within(projectFolder)) return TRUE;
  const CString& dataFolder = pProjekt->GetAlternateDataPath();
  if (!dataFolder.IsEmpty() && within(dataFolder)) return TRUE;
  CSyncList sync;
  pProjekt->BuildSyncList(sync.entries, FALSE, FALSE, nullptr, FALSE);
  for (POSITION pos = sync.entries.GetHeadPosition(); pos != nullptr;) {
    const auto* pEntry = dynamic_cast<const QV_CBackupFile*>(sync.entries.GetNext(pos));
    if (pEntry == nullptr) continue;
    CString source = pEntry->GetSourcePath();
    if (source.GetLength() > 1 && source.Right(2) == u"\\*") source = source.Left(source.GetLength() - 2);
    if (within(source)) return TRUE;
  }
  return FALSE;
}

void QV_CNetSystem::InsertFiles(QV_CSystemDaten& answer, LPCWSTR pszSource, LPCWSTR pszTarget, BOOL bContents,
                                WORD wOptions, LPCWSTR pszFilter, LPCWSTR pszPattern, CRuntimeClass* pEntryClass,
                                const CString& requester) {
  if (!IsServablePath(m_pProjekt, pszSource)) {
    NetLogF(LOG_ERROR, __LINE__, u"SysMod Client:%s Project:%s Request of %s refused: not a folder of the project!",
            requester.GetString(), NetProjectName(m_pProjekt), pszSource);
    return;
  }
  // The pattern names files of the folder only: no folder part, no way up.
  if (pszPattern != nullptr && !IsPlainNamePart(pszPattern)) {
    NetLogF(LOG_ERROR, __LINE__, u"SysMod Client:%s Project:%s Request of %s refused: %s is not a file name pattern!",
            requester.GetString(), NetProjectName(m_pProjekt), pszSource, pszPattern);
    return;
  }
  AppendEntries(answer, pszSource, pszTarget, bContents, wOptions, pszFilter, pszPattern, pEntryClass);
}

void QV_CNetSystem::Server_HoleDateiliste(QV_CSystemDaten* pRequest) {
  const CString& requester = pRequest->m_strSender;
  QV_CSystemDaten answer(1, m_dwNetTimeout);
  if (!pRequest->m_objects.IsEmpty() && dynamic_cast<QV_CNetAbgleichDaten*>(pRequest->m_objects.GetHead()) == nullptr) {
    NetLogF(LOG_ERROR, __LINE__, u"SysMod Client:%s Project:%s Request file list with illegal object %hs. Request ignored!",
            requester.GetString(), NetProjectName(m_pProjekt),
            pRequest->m_objects.GetHead() ? pRequest->m_objects.GetHead()->GetRuntimeClass()->m_lpszClassName : "null");
    return;
  }
  NetLogF(LOG_INFO, __LINE__, u"Start Client:%s holt Dateiliste Project:%s", requester.GetString(),
          NetProjectName(m_pProjekt));
  const CString dataServer = Connection() ? Connection()->GetDataServer() : CString();
  CString patterns;
  for (POSITION pos = pRequest->m_objects.GetHeadPosition(); pos != nullptr;) {
    auto* pWanted = dynamic_cast<QV_CNetAbgleichDaten*>(pRequest->m_objects.GetNext(pos));
    if (pWanted == nullptr) continue;
    if (pWanted->m_strPattern.CompareNoCase(kProjectPattern) == 0) {
      CSyncList sync;
      m_pProjekt->BuildSyncList(sync.entries, FALSE, FALSE, pWanted->m_strLocalPath, FALSE);
      for (POSITION at = sync.entries.GetHeadPosition(); at != nullptr;) {
        const auto* pFolder = dynamic_cast<const QV_CBackupFile*>(sync.entries.GetNext(at));
        if (pFolder == nullptr) continue;
        AppendEntries(answer, pFolder->GetSourcePath(), pFolder->GetTargetPath(), 0, pFolder->GetKind(),
                      pFolder->GetExtraText(), u"*.*", pWanted->m_pEntryClass);
      }
    } else if (!dataServer.IsEmpty() && requester.CompareNoCase(dataServer) == 0) {
      // The data server keeps its own run-time data: it gets only what the earlier objects gave.
      m_pProjekt->SendeDaten(requester, NETMODULE_SYSTEM, &answer, 2, FALSE, 0);
      return;
    } else {
      const CString folder = QV_FileSystem::GetAbsolutPath(ProjectFolder(m_pProjekt), pWanted->m_strFolder);
      InsertFiles(answer, folder, pWanted->m_strLocalPath, 0, 0, nullptr, pWanted->m_strPattern, pWanted->m_pEntryClass,
                  requester);
    }
    patterns += pWanted->m_strPattern + u";";
  }
  Sleep(10);
  if (!m_pProjekt->SendeDaten(requester, NETMODULE_SYSTEM, &answer, 2, FALSE, 0))
    NetLogF(LOG_ERROR, __LINE__, u"Ende Client:%s holt Dateiliste Error Project:%s Ext:%s", requester.GetString(),
            NetProjectName(m_pProjekt), patterns.GetString());
  else
    NetLogF(LOG_INFO, __LINE__, u"Ende Client:%s holt Dateiliste Project:%s! Ext:%s", requester.GetString(),
            NetProjectName(m_pProjekt), patterns.GetString());
}

void QV_CNetSystem::InsertFetched(QV_CSystemDaten& answer, QV_CSystemDaten& request, BOOL bContents,
                                  const CString& requester) {
  for (POSITION pos = request.m_objects.GetHeadPosition(); pos != nullptr;) {
    auto* pWanted = dynamic_cast<QV_CBackupFile*>(request.m_objects.GetNext(pos));
    if (pWanted == nullptr) continue;
    const CString folder = QV_FileSystem::GetPath(pWanted->GetTargetPath(), TRUE);
    if (bContents)
      NetLogF(LOG_INFO, __LINE__, u"Client:%s holt Datei %s Project:%s", requester.GetString(),
              pWanted->GetSourcePath().GetString(), NetProjectName(m_pProjekt));
    InsertFiles(answer, pWanted->GetSourcePath(), folder, bContents, pWanted->GetKind(), pWanted->GetExtraText(),
                u"*.*", pWanted->GetRuntimeClass(), requester);
  }
}

void QV_CNetSystem::Server_HoleDatei(QV_CSystemDaten* pRequest) {
  const CString& requester = pRequest->m_strSender;
  QV_CSystemDaten answer(2, m_dwNetTimeout);
  answer.m_dwRequestNumber = pRequest->m_dwRequestNumber;
  // The files are listed without their contents first: a fetch beyond one block of the
  // network is answered without files, so that the client's load goes on.
  InsertFetched(answer, *pRequest, FALSE, requester);
  const ULONGLONG ullBytes = AnswerBytes(answer);
  answer.m_objects.Freigeben();
  const DWORD dwMaxBlockSize = vyn::ReadMaxBlockSize(kSettingsFile);
  if (ullBytes <= dwMaxBlockSize)
    InsertFetched(answer, *pRequest, TRUE, requester);
  else
    NetLogF(LOG_ERROR, __LINE__, u"SysMod Client:%s Project:%s Fetch of %I64u bytes refused, a block holds %u!",
            requester.GetString(), NetProjectName(m_pProjekt), ullBytes, dwMaxBlockSize);
  if (!m_pProjekt->SendeDaten(requester, NETMODULE_SYSTEM, &answer, 2, FALSE, 0))
    NetLogF(LOG_ERROR, __LINE__, u"Client:%s hole Datei Error Project:%s", requester.GetString(),
            NetProjectName(m_pProjekt));
  else
    NetLogF(LOG_INFO, __LINE__, u"Client:%s holt Datei Project:%s", requester.GetString(), NetProjectName(m_pProjekt));
}

void QV_CNetSystem::QueueFetch(QV_CSystemDaten* pRequest, int& bDelete) {
  const std::lock_guard lock(m_fetchLock);
  if (m_bFetchesClosed) return;
  if (m_fetches.size() >= kFetchQueueLimit) {
    NetLogF(LOG_ERROR, __LINE__, u"SysMod Client:%s Project:%s Fetch dropped, %u fetches wait!",
            pRequest->m_strSender.GetString(), NetProjectName(m_pProjekt), static_cast<UINT>(m_fetches.size()));
    return;
  }
  m_fetches.emplace_back(pRequest);
  bDelete = FALSE;
  if (!m_fetchThread.IsThreadRun()) m_fetchThread.BeginThread(FetchThread, TRUE, this);
  m_fetchThread.SetEvent();
}

std::unique_ptr<QV_CSystemDaten> QV_CNetSystem::TakeFetch() {
  const std::lock_guard lock(m_fetchLock);
  if (m_fetches.empty()) return nullptr;
  std::unique_ptr<QV_CSystemDaten> pRequest = std::move(m_fetches.front());
  m_fetches.pop_front();
  return pRequest;
}

UINT QV_CNetSystem::FetchThread(LPVOID pParam) {
  auto* pThread = static_cast<QV_CThread*>(pParam);
  auto* pThis = static_cast<QV_CNetSystem*>(pThread->m_pUserParam);
  while (pThread->GetThreadAutoDelete()) {
    if (const std::unique_ptr<QV_CSystemDaten> pRequest = pThis->TakeFetch())
      pThis->Server_HoleDatei(pRequest.get());
    else
      pThread->WaitEvent(INFINITE);
  }
  return 0;
}
