// The evacuation queue of the archive manager and its export thread: queued closed files are
// read whole; an unreadable pair is kept under its backup names and the operator is told.
#include <memory>

#include "platform/objbase.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivFile.h"
#include "vynor/Archiv/ArchivTexts.h"
#include "vynor/Archiv/ArchivVerw.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/MainFrame/MainFrm.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

void LogArchiv(int nLine, const CString& strText) { qv_ErrorLog(u"Archiv\\ARCHIV", nLine, strText); }

// The value file as .BKX and the string file as .BKS in their folder.
void MoveToBackupNames(CProjektRT* pProjekt, const CString& strFileName) {
  // Used only to form the two paths; the pair is not opened.
  const CArchivFile file(pProjekt, FALSE, strFileName, TRUE);
  const auto move = [](const CString& strPath, LPCWSTR pszFrom, LPCWSTR pszTo) {
    if (!QV_FileSystem::FileExists(strPath)) return;
    CString strTarget = strPath;
    // Replace is case-sensitive; it finds the ending because CArchivFile turns its file names into
    // upper case.
    strTarget.Replace(pszFrom, pszTo);
    QV_CFile::Rename(strPath, strTarget);
  };
  move(file.GetValueFilePath(), u".ARX", u".BKX");
  move(file.GetStringFilePath(), u".ARS", u".BKS");
}

}  // namespace

// Names and archives are two parallel lists, so both change under the one lock. The event is set
// after the lock is released, so that the woken thread need not wait for it.
void CArchivVerw::QueueEvacuation(const CString& strFileName, QV_CArchiv* pArchiv) {
  {
    CSingleLock lock(m_evacuationArchives, TRUE);
    m_evacuationNames.AddTail(strFileName);
    m_evacuationArchives.AddTail(pArchiv);
  }
  m_exportThread.SetEvent();
}

// Upper and lower case count as equal. A file being worked on is still found, since it leaves the
// queue only afterwards.
BOOL CArchivVerw::IsQueuedForEvacuation(const CString& strFileName) const {
  CSingleLock lock(m_evacuationArchives, TRUE);
  for (POSITION pos = m_evacuationNames.GetHeadPosition(); pos != nullptr;)
    if (m_evacuationNames.GetNext(pos).CompareNoCase(strFileName) == 0) return TRUE;
  return FALSE;
}

void CArchivVerw::WorkOffEvacuation() {
  while (!m_evacuationArchives.IsEmpty()) {
    QV_CArchiv* pArchiv = nullptr;
    CString strFileName;
    {
      CSingleLock lock(m_evacuationArchives, TRUE);
      pArchiv = static_cast<QV_CArchiv*>(m_evacuationArchives.GetHead());
      strFileName = m_evacuationNames.GetHead();
    }
    // Runs without the lock, so that others can queue files during a long read. They append at the
    // tail, so the head removed below is still this entry.
    EvacuateFile(strFileName, pArchiv);
    CSingleLock lock(m_evacuationArchives, TRUE);
    m_evacuationArchives.RemoveHead();
    m_evacuationNames.RemoveHead();
  }
}

// A null archive is only logged, and the queue then drops the entry.
void CArchivVerw::EvacuateFile(const CString& strFileName, QV_CArchiv* pArchiv) {
  if (pArchiv == nullptr) {
    CString strText;
    strText.Format(u"%s is not a valid archive for project %s. Cannot evacuate into SQL-database!",
                   strFileName.GetString(), m_pProjekt != nullptr ? m_pProjekt->GetName() : u"");
    LogArchiv(__LINE__, strText);
    return;
  }
  CArchDat data(m_pProjekt, 0);
  if (data.ReadArchivFile(strFileName) == CArchDat::kRead) {
    // Without a database transfer nothing has taken the data: the pair stays.
    return;
  }
  CString strFormat;
  strFormat.LoadString(IDS_ARCHIV_EVACUATION_UNREADABLE);
  CString strText;
  strText.Format(strFormat, strFileName.GetString());
  ReportEvacuationError(strText);
  LogArchiv(__LINE__, strText);
  // The exception must stop here: in ExportThread it would end the thread and leave the rest of
  // the queue undone.
  try {
    MoveToBackupNames(m_pProjekt, strFileName);
  } catch (CException* e) {
    e->Delete();
    LogArchiv(__LINE__, u"Cannot rename unreadable archive file!");
  }
}

// Looks up the archive pointers again by the first two characters of each name. A name without an
// archive gets null, which keeps both lists the same length and is logged by EvacuateFile.
void CArchivVerw::RebindEvacuationQueue() {
  CSingleLock lock(m_evacuationArchives, TRUE);
  m_evacuationArchives.RemoveAll();
  for (POSITION pos = m_evacuationNames.GetHeadPosition(); pos != nullptr;) {
    QV_CArchiv* pArchiv = nullptr;
    CSingleLock mapLock(&m_mapLock, TRUE);
    m_archive.Lookup(m_evacuationNames.GetNext(pos).Left(2), pArchiv);
    m_evacuationArchives.AddTail(pArchiv);
  }
}

void CArchivVerw::ReportEvacuationError(const CString& strText) {
  const LONGLONG now = CTime::GetCurrentTime().GetTime();
  if (now < 0) return;
  // Limits the messages to one per period. With the last at 10000 and a period of 600, an error at
  // 10500 is not posted, one at 10600 is.
  if (now < static_cast<LONGLONG>(static_cast<DWORD>(m_dwLastEvacuationNotice + m_dwEvacuationPeriod))) return;
  if (!QV_CGlobalLockCounter::IsAppTerminating())
    CMainFrame::PostPayload(WM_MAINFRM_SYSTEM_EVENT, reinterpret_cast<WPARAM>(m_pProjekt),
                            std::make_unique<CString>(strText));
  m_dwLastEvacuationNotice = static_cast<DWORD>(now);
}

// Runs until GetThreadAutoDelete turns false, sleeping until QueueEvacuation sets the event.
UINT CArchivVerw::ExportThread(LPVOID pParam) {
  auto* pThread = static_cast<QV_CThread*>(pParam);
  auto* pVerw = static_cast<CArchivVerw*>(pThread->m_pUserParam);
  if (FAILED(CoInitializeEx(nullptr, 0))) return 255;
  try {
    while (pThread->GetThreadAutoDelete()) {
      if (!pThread->WaitEvent(INFINITE)) continue;
      // Reset before the work, not after it: a file queued meanwhile sets the event again and is
      // not missed.
      pThread->ResetEvent();
      // Asked again because the wake-up may have been meant to end the thread.
      if (pThread->GetThreadAutoDelete()) pVerw->WorkOffEvacuation();
    }
  } catch (CException* e) {
    TCHAR szText[256] = {};
    e->GetErrorMessage(szText, 255);
    qv_ErrorLog(u"Archiv\\ARCHIV", __LINE__, CString(u"ExportThread():") + szText);
    // Each successful CoInitializeEx needs its counterpart, on this way out too.
    CoUninitialize();
    throw;
  }
  CoUninitialize();
  return 0;
}
