// The client side of the project file transfer: queued requests, the load thread that asks
// the server for its file list, deletes stale local files, compares and fetches the files that
// differ in batches, and the handlers that take the server's answers.
#include <memory>

#include "platform/ui.h"
#include "qvtools/QV_BackupFile.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_NetTimeout.h"
#include "qvtools/QV_Progress.h"
#include "qvtools/QV_SystemDaten.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Netz/NetAbgleichDaten.h"
#include "vynor/Netz/NetLog.h"
#include "vynor/Netz/NetProjectAdviseSink.h"
#include "vynor/Netz/NetSystem.h"
#include "vynor/Netz/NetzTexts.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

// Tested after a file has been added, so a batch can be larger: 100000 bytes are held back, and
// another 50000 send all 150000 together.
constexpr DWORD kBatchBytes = 131072;
constexpr DWORD kFetchTimeout = 30000;

CString Loaded(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

// A progress title from a text with the project, the module and a third text.
CString Title(UINT nId, LPCWSTR pszProjekt, LPCWSTR pszModule, LPCWSTR pszThird = u"") {
  CString text;
  text.Format(Loaded(nId).GetString(), pszProjekt, pszModule, pszThird);
  return text;
}

// The entries of a record's list as the check-list functions take them; the record keeps them.
class CEntryView {
 public:
  // Copies the pointers only. The list does not delete its elements, so the entries outlive the
  // view, which is made as a temporary for a single call.
  explicit CEntryView(QV_CObList& objects) {
    for (POSITION pos = objects.GetHeadPosition(); pos;) m_list.AddTail(objects.GetNext(pos));
  }
  operator CObList&() { return m_list; }

 private:
  CObList m_list;
};

bool IsDatabaseFile(const QV_CBackupFile& entry) {
  CString path = entry.GetSourcePath();
  path.MakeLower();
  return path.Find(u".mdb") >= 0;
}

}  // namespace

// Only queues the request. Nothing is sent until LoadFilesFromServer starts the thread, which
// takes over the whole queue.
void QV_CNetSystem::AddLoadFile(LPCWSTR pszPattern, LPCWSTR pszFolder, CRuntimeClass* pEntryClass) {
  const CString local = QV_FileSystem::GetAbsolutPath(m_pProjekt->GetPath(), pszFolder);
  m_pendingLoads.AddTail(new QV_CNetAbgleichDaten(pszFolder, local, pszPattern, pEntryClass));
}

// Without bWait, TRUE only means that the thread has started. With bWait the caller stays here and
// gets the result of the load itself. A second load is refused while one is running, and so is a
// load without a connection or on the server.
BOOL QV_CNetSystem::LoadFilesFromServer(DWORD dwModule, BOOL bWait, BOOL bProgress, BOOL bCancel) {
  QV_CNetProjectAdviseSink* pConnection = Connection();
  // A thread that has finished but was not yet ended would still count as running, so it is
  // cleared away first.
  if (m_fileLoad.IsThreadRun() && m_fileLoad.WaitForThreadExit(0)) m_fileLoad.EndThread(INFINITE);
  if (m_fileLoad.IsThreadRun() || pConnection == nullptr || pConnection->IsServer()) {
    if (m_fileLoad.IsThreadRun())
      NetLogF(LOG_WARNING, __LINE__, u"SysMod Fileload is already RUN Project:%s!", NetProjectName(m_pProjekt));
    if (pConnection && pConnection->IsServer())
      NetLogF(LOG_ERROR, __LINE__, u"SysMod Servermodul can not load files Project:%s!", NetProjectName(m_pProjekt));
    return FALSE;
  }
  // The thread reads these members, so they have to be set before it begins.
  m_dwRequestingModule = dwModule;
  m_dwLoadProgress = bProgress;
  m_dwLoadResult = TRUE;
  m_bLoadCancel = static_cast<BYTE>(bCancel);
  if (!m_fileLoad.BeginThread(FileLoadThread, TRUE, this)) {
    m_dwLoadResult = FALSE;
    return FALSE;
  }
  if (!bWait) return TRUE;
  // The supervision may end the load itself (the server went offline, a switch); then the
  // thread is gone and there is nothing left to wait for.
  while (m_fileLoad.IsThreadRun() && !m_fileLoad.WaitForThreadExit(10)) {
    // Giving up here ends only the waiting; the thread goes on.
    if (!c_qvtoolsMultitasking(0, 0)) return FALSE;
  }
  m_fileLoad.EndThread(INFINITE);
  // After a failed load a standby server gets time to come online again, yet the result stays
  // FALSE. With a timeout of 5000 the wait lasts up to 10 seconds, and the bar has 2 * 5000 / 100
  // = 100 steps of 100 ms.
  if (!m_dwLoadResult && pConnection->IsStandbyServer()) {
    CString title;
    title.Format(Loaded(IDS_NETZ_UPGRADING).GetString(), NetProjectName(m_pProjekt));
    CProgress progress(bProgress != FALSE, title, title, 0, static_cast<int>(2 * m_dwNetTimeout / 100));
    const DWORD dwStart = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 it
    // gives 512.
    while (!IsOnline() && GetTickCount() - dwStart < 2 * m_dwNetTimeout) {
      Sleep(100);
      if (!c_qvtoolsMultitasking(0, 0)) return FALSE;
      progress.Step();
    }
    return FALSE;
  }
  return m_dwLoadResult;
}

// The outcome travels through m_dwLoadResult, as the thread's own return value is always 0.
UINT QV_CNetSystem::FileLoadThread(LPVOID pParam) {
  auto* pThread = static_cast<QV_CThread*>(pParam);
  QV_CNetSystem* pThis = static_cast<QV_CNetSystem*>(pThread->m_pUserParam);
  pThis->m_dwLoadResult = pThis->LoadFiles(pThis->m_dwLoadProgress != 0, pThread, pThis->m_bLoadCancel != 0);
  return 0;
}

// A cleared auto-delete flag is taken as the order to stop. A cancelled progress counts only if
// the caller allowed cancelling.
BOOL QV_CNetSystem::IsLoadAbandoned(QV_CThread* pThread) const {
  return !pThread->GetThreadAutoDelete() || (m_bLoadCancel && CProgress::IsCancelled());
}

// Goes through the requests, not the answer: each one names the folder and pattern to clean up,
// and the server's list is passed along for comparison.
void QV_CNetSystem::DeleteStaleFiles(QV_CSystemDaten& request) {
  QV_CSystemDaten* pAnswer = m_pFileListAnswer;
  for (POSITION pos = request.m_objects.GetHeadPosition(); pos;) {
    auto* pWanted = dynamic_cast<QV_CNetAbgleichDaten*>(request.m_objects.GetNext(pos));
    if (pWanted == nullptr) continue;
    // A request for project files is cleaned up in the project's own folder with the pattern
    // *.ZPP, not with its own path and pattern.
    if (pWanted->m_strPattern.CompareNoCase(u"*.PROJEKT") == 0) {
      QV_CBackupFile::Loeschen(CEntryView(pAnswer->m_objects), m_pProjekt->GetPath(), u"*.ZPP", false);
    } else if (pWanted->m_pEntryClass == nullptr) {
      QV_CBackupFile::Loeschen(CEntryView(pAnswer->m_objects), pWanted->m_strLocalPath, pWanted->m_strPattern, false);
    } else {
      // The instance exists only to reach the DeleteFiles of the named class and is freed at once.
      // A class that is not a backup file is passed over.
      std::unique_ptr<CObject> pObject(pWanted->m_pEntryClass->CreateObject());
      if (auto* pEntry = dynamic_cast<QV_CBackupFile*>(pObject.get()))
        pEntry->DeleteFiles(CEntryView(pAnswer->m_objects), pWanted->m_strLocalPath, pWanted->m_strPattern, false);
    }
  }
}

// Runs on the load thread in fixed stages: wait for the server, ask for its list, delete stale
// files, compare, then fetch what differs. Giving up at any stage returns FALSE, and files fetched
// until then stay.
BOOL QV_CNetSystem::LoadFiles(BOOL bProgress, QV_CThread* pThread, BOOL bCancel) {
  QV_CNetProjectAdviseSink* pConnection = Connection();
  const LPCWSTR pszProjekt = NetProjectName(m_pProjekt);
  // The shared pointer keeps the module information alive for as long as this function uses it.
  const std::shared_ptr<const CNetModuleInfo> pModule =
      pConnection ? pConnection->ShareModule(m_dwRequestingModule) : nullptr;
  const CString module = pModule && !pModule->m_strName.IsEmpty() ? pModule->m_strName : Loaded(IDS_NETZ_MODULE_SYSTEM);
  const CString server = !GetServerHostName().IsEmpty() ? GetServerHostName()
                         : pConnection                 ? pConnection->GetServer1()
                                                       : CString();
  const DWORD dwModulTimeout = c_toolsNetModulTimeout();
  const CString connecting = Title(IDS_NETZ_CONNECTING, pszProjekt, module, server);
  CProgress progress(bProgress != FALSE, connecting, connecting, 0, static_cast<int>(dwModulTimeout / 100));
  if (bCancel) progress.ModifyStyle(QV_PROGRESS_CANCEL, true);

  // The requests are moved out of the queue, so after a failed load they have to be added again.
  QV_CSystemDaten request(1, m_dwNetTimeout);
  while (!m_pendingLoads.IsEmpty()) request.m_objects.AddTail(m_pendingLoads.RemoveHead());

  for (const DWORD dwStart = GetTickCount(); !IsOnline() && GetTickCount() - dwStart < dwModulTimeout;) {
    // Waits up to 100 ms first and then tests; the comma operator discards the result of the wait.
    if (pThread->WaitEvent(100), IsLoadAbandoned(pThread)) return FALSE;
    progress.Step();
  }
  if (!IsOnline() || !pThread->GetThreadAutoDelete()) {
    NetLogF(LOG_INFO, __LINE__, u"SysMod Server is Not Online Project:%s!", pszProjekt);
    if (bProgress) {
      progress.SetTitel(Title(IDS_NETZ_SERVER_NOT_ONLINE, pszProjekt, module, server));
      MessageBeep(MB_ICONEXCLAMATION);
      Sleep(1000);
    }
    return FALSE;
  }
  progress.SetTitel(Title(IDS_NETZ_FILE_ALIGNMENT, pszProjekt, module));
  progress.SetPos(0);
  // The old answer and the old signal are cleared before sending. Done afterwards, this could
  // throw away an answer that came quickly.
  delete m_pFileListAnswer.exchange(nullptr);
  pThread->ResetEvent();
  // A failed send is only logged; the loop below then runs until its timeout or until the
  // connection is lost.
  if (!SendSystemData(request, NETMODULE_SYSTEM_QUEUE, 2, FALSE))
    NetLogF(LOG_ERROR, __LINE__, u"SysMod Send Filelist Error Project:%s!", pszProjekt);
  progress.SetRange(0, static_cast<int>(dwModulTimeout / 100));
  for (const DWORD dwSent = GetTickCount();
       m_pFileListAnswer == nullptr && IsOnline() && GetTickCount() - dwSent < dwModulTimeout;) {
    if (pThread->WaitEvent(100), IsLoadAbandoned(pThread)) return FALSE;
    progress.Step();
  }
  if (m_pFileListAnswer == nullptr) {
    if (bProgress) {
      progress.SetTitel(Title(IDS_NETZ_NO_FILE_LIST, pszProjekt, module, server));
      MessageBeep(MB_ICONEXCLAMATION);
      Sleep(1000);
    }
    return FALSE;
  }
  if (pThread->WaitEvent(1000), IsLoadAbandoned(pThread)) return FALSE;
  progress.SetTitel(Title(IDS_NETZ_GETTING_FILES, pszProjekt, module, server));
  progress.SetPos(0);

  QV_CSystemDaten& answer = *m_pFileListAnswer;
  // Must come before the fetch loop, which takes entries out of the answer. Files moved out by
  // then would be missing from the list the deletion compares with.
  DeleteStaleFiles(request);
  QV_CBackupFile::CheckCheckList(CEntryView(answer.m_objects), m_pProjekt->GetVersion());
  if (pModule) {
    QV_CNetStatus compared(Status_SBDateiVergleichEnde);
    pModule->CallStatus(NETROLE_STANDBY, compared);
  }
  progress.SetRange(0, static_cast<int>(answer.m_objects.GetCount()));
  QV_CSystemDaten fetch(2, kFetchTimeout);
  DWORD dwBatchBytes = 0;
  int nPosition = 0;
  for (POSITION pos = answer.m_objects.GetHeadPosition(); pos;) {
    // GetNext moves pos on, so the entry's own position is kept for RemoveAt, and pos stays valid
    // after the removal.
    const POSITION current = pos;
    auto* pEntry = dynamic_cast<QV_CBackupFile*>(answer.m_objects.GetNext(pos));
    progress.SetPos(++nPosition);
    // Entries that are not marked as differing stay in the answer, and so do database files, even
    // if they differ.
    if (pEntry == nullptr || !pEntry->IsMody() || IsDatabaseFile(*pEntry)) continue;
    dwBatchBytes += pEntry->GetSize();
    NetLogF(LOG_INFO, __LINE__, u"Von Server: Datei %s anfordern Project:%s!", pEntry->GetSourcePath().GetString(),
            pszProjekt);
    // The entry moves from one list to the other, so only one of them holds it. FetchBatch frees
    // it, which is why its path is read for the title before that call.
    answer.m_objects.RemoveAt(current);
    fetch.m_objects.AddTail(pEntry);
    if (dwBatchBytes > kBatchBytes) {
      dwBatchBytes = 0;
      progress.SetTitel(Title(IDS_NETZ_RUNTIME_FILE, pszProjekt, module, QV_FileSystem::GetFileName(pEntry->GetSourcePath())));
      if (!FetchBatch(fetch, pThread)) return FALSE;
    }
    if (bCancel && CProgress::IsCancelled()) {
      CString text;
      text.Format(Loaded(IDS_NETZ_SYNC_CANCELLED).GetString(), pszProjekt);
      NetLog(LOG_WARNING, __LINE__, text.GetString());
      return FALSE;
    }
    if (!pThread->GetThreadAutoDelete() || !IsOnline()) {
      NetLogF(LOG_ERROR, __LINE__, u"SysMod Server Offline in Fileload Project:%s!", pszProjekt);
      return FALSE;
    }
  }
  // Fetches the rest that did not reach the batch limit.
  if (!fetch.m_objects.IsEmpty() && !FetchBatch(fetch, pThread)) return FALSE;
  progress.SetRange(0, 100);
  progress.SetPos(100);
  delete m_pFileListAnswer.exchange(nullptr);
  return TRUE;
}

// Sends one batch and blocks until its answer has been handled or the thread is told to end. TRUE
// is returned in both cases, so it does not prove that the files arrived.
BOOL QV_CNetSystem::FetchBatch(QV_CSystemDaten& request, QV_CThread* pThread) {
  ++request.m_dwRequestNumber;
  pThread->ResetEvent();
  if (!pThread->GetThreadAutoDelete()) {
    NetLogF(LOG_ERROR, __LINE__, u"SysMod Server Offline in Fileload Project:%s!", NetProjectName(m_pProjekt));
    return FALSE;
  }
  // Set before sending, or a quick answer would find no pending number and be ignored.
  m_dwPendingFetch = request.m_dwRequestNumber;
  SendSystemData(request, NETMODULE_SYSTEM, 2, FALSE);
  // Frees the entries just sent and leaves the list empty for the next batch.
  request.m_objects.Freigeben();
  // The answer's handler wakes the thread, and so does ending it.
  pThread->WaitEvent(INFINITE);
  // If ending the thread caused the wake-up, an answer that comes later is no longer accepted.
  m_dwPendingFetch = 0;
  return TRUE;
}

// Takes over the answer, which bDelete tells the caller, and deletes one that was still there. The
// pointer is stored before the event is set, so the woken thread finds it.
void QV_CNetSystem::Client_Dateiliste(QV_CSystemDaten* pAnswer, int& bDelete) {
  delete m_pFileListAnswer.exchange(pAnswer);
  bDelete = FALSE;
  m_fileLoad.SetEvent();
}

void QV_CNetSystem::Client_Datei(QV_CSystemDaten* pAnswer) {
  // Only the answer to the fetch the load waits for is taken, once.
  DWORD dwAnswered = pAnswer->m_dwRequestNumber;
  // Compares and clears in one step. With 5 pending, an answer numbered 5 is taken and leaves 0,
  // so a second 5 is ignored, as is a late 4. A failed exchange overwrites dwAnswered, which is
  // why it is a copy.
  if (dwAnswered == 0 || !m_dwPendingFetch.compare_exchange_strong(dwAnswered, 0)) {
    NetLogF(LOG_WARNING, __LINE__, u"SysMod Files from server ignored, no file load asked for them Project:%s!",
            NetProjectName(m_pProjekt));
    return;
  }
  // The result of each restore is not looked at, so one refused file does not hold up the others.
  for (POSITION pos = pAnswer->m_objects.GetHeadPosition(); pos;) {
    if (auto* pEntry = dynamic_cast<QV_CBackupFile*>(pAnswer->m_objects.GetNext(pos)))
      RestoreReceivedFile(m_pProjekt, pEntry);
  }
  // Set only after the whole batch has been handled, so the next request does not overlap with it.
  m_fileLoad.SetEvent();
}

// Both checks come before RestoreFile, so a refused entry is logged and not restored. The first
// asks the project about the target path, the second stops entries that would run code unless such
// actions are allowed.
BOOL QV_CNetSystem::RestoreReceivedFile(CProjektRT* pProjekt, QV_CBackupFile* pEntry) {
  const CString& target = pEntry->GetTargetPath();
  if (!pProjekt->IsServerTargetAllowed(target)) {
    NetLogF(LOG_ERROR, __LINE__, u"SysMod File from server refused, target not allowed: %s Project:%s",
            target.GetString(), NetProjectName(pProjekt));
    return FALSE;
  }
  if (pEntry->RunsCodeOnRestore() && !QV_CBackupFile::RestoreActionsAllowed()) {
    NetLogF(LOG_ERROR, __LINE__, u"SysMod File from server refused, it would run code (RESTORE_ACTIONS): %s Project:%s",
            target.GetString(), NetProjectName(pProjekt));
    return FALSE;
  }
  return pEntry->RestoreFile(nullptr);
}
