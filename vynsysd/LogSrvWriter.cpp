// The log writer of the log server: the writer thread, its passes over the record queue,
// the log files and their rotation, the image and the disk check.
#include <algorithm>
#include <string>
#include <vector>

#include "vynsysd/LogSrv.h"
#include "diagclient/LogSink.h"
#include "platform/kernel.h"
#include "qvtools/QV_BackupFile.h"
#include "qvtools/QV_FileSearchRecord.h"
#include "qvtools/QV_FileSystem.h"

namespace {

// Records of this kind feed the image alone: WriterPass neither writes a line for them nor sends
// them online.
constexpr LOGREC_KINDOF kKindState = static_cast<LOGREC_KINDOF>('D');
constexpr LOGREC_KINDOF kKindImage = static_cast<LOGREC_KINDOF>('A');
constexpr char16_t kLogFilePattern[] = u"LOG*.TXT";
constexpr ULONGLONG kMegabyte = 1048576;
constexpr UINT kOpenFlags = CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary;

// Folds ordinary threads into one key, so a source has at most three records in the image: module
// names, field names and the rest.
DWORD ImageThreadKey(const CLogRec& rec) {
  const DWORD dwThread = rec.GetThreadID();
  return dwThread == CLogRec::kThreadModulNames || dwThread == CLogRec::kThreadFieldNames ? dwThread
                                                                                         : CLogSrv::kImageThreadOther;
}

// The name of a file without its folder.
CString FileNameOf(const CString& strPath) {
  // ReverseFind gives -1 when nothing is found, so a name without a folder starts at 0 and is
  // returned whole.
  return strPath.Mid(std::max(strPath.ReverseFind(u'\\'), strPath.ReverseFind(u'/')) + 1);
}

LONGLONG NowSeconds() {
  FILETIME ft{};
  GetSystemTimeAsFileTime(&ft);
  const ULONGLONG q = static_cast<ULONGLONG>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime;
  // FILETIME counts steps of 100 ns from 1601; this is the count at the start of 1970, and
  // 10000000 steps make a second.
  constexpr ULONGLONG kEpoch1970 = 116444736000000000ULL;
  return static_cast<LONGLONG>((q - kEpoch1970) / 10000000ULL);
}

}  // namespace

// 5 March 2024, 07:08:09 UTC gives LOG240305070809.TXT. Two calls within one second give the same
// name, which StartFile and OpenNewFile have to allow for.
CString CLogSrv::MakeLogFileName(const SYSTEMTIME& utc) {
  CString strName;
  strName.Format(u"LOG%02u%02u%02u%02u%02u%02u.TXT", static_cast<UINT>(utc.wYear % 100), static_cast<UINT>(utc.wMonth),
                 static_cast<UINT>(utc.wDay), static_cast<UINT>(utc.wHour), static_cast<UINT>(utc.wMinute),
                 static_cast<UINT>(utc.wSecond));
  return strName;
}

// --- Writer thread ---

UINT CLogSrv::WriterProc(LPVOID pThread) {
  static_cast<CLogSrv*>(static_cast<QV_CThread*>(pThread)->m_pUserParam)->WriterLoop();
  return 0;
}

// Runs a pass at each wake-up or timeout, and one more after the loop so that records still queued
// at the end are taken too.
void CLogSrv::WriterLoop() {
  DWORD dwNext = 0;
  while (m_writer.GetThreadAutoDelete()) {
    DWORD dwUpdate = 0;
    DWORD dwCheck = 0;
    {
      CSingleLock lock(&m_csParam, TRUE);
      dwUpdate = m_param.m_dwLogUpdateTime;
      dwCheck = m_param.m_dwCheckDiskTime;
    }
    m_writer.WaitEvent(dwUpdate);
    // Reset before the pass, not after it: an event set while the pass runs stays set and ends the
    // next wait at once.
    m_writer.ResetEvent();
    if (!m_writer.GetThreadAutoDelete()) break;
    const DWORD dwNow = GetTickCount();
    // The signed difference survives the wrap of the tick count: with dwNext 5 and dwNow
    // 0xFFFFFFFB it is 10, so the check is not yet due.
    if (static_cast<LONG>(dwNext - dwNow) <= 0 && !m_bDiskCheckRunning) {
      dwNext = dwNow + dwCheck * 1000;
      StartDiskCheck();
    }
    WriterPass();
  }
  WriterPass();
}

void CLogSrv::StartDiskCheck() {
  m_diskCheck.EndThread(INFINITE);  // the previous run has ended; this only releases it
  // Set before the thread begins; set afterwards, it could overwrite the thread's own clearing and
  // block later checks.
  m_bDiskCheckRunning = true;
  m_diskCheck.m_pUserParam = this;
  if (!m_diskCheck.BeginThread(&CLogSrv::DiskCheckProc, TRUE, this)) m_bDiskCheckRunning = false;
}

UINT CLogSrv::DiskCheckProc(LPVOID pThread) {
  auto* pSrv = static_cast<CLogSrv*>(static_cast<QV_CThread*>(pThread)->m_pUserParam);
  pSrv->CheckDisk();
  pSrv->m_bDiskCheckRunning = false;
  return 0;
}

// --- Queue access of the writer ---

std::unique_ptr<CLogRec> CLogSrv::TakeHead() {
  CSingleLock lock(&m_csQueue, TRUE);
  if (m_queue.empty()) return nullptr;
  std::unique_ptr<CLogRec> pRec = std::move(m_queue.front());
  m_queue.pop_front();
  return pRec;
}

// Undoes TakeHead after a failed step; putting the record in front keeps the log in queue order.
void CLogSrv::PutBackHead(std::unique_ptr<CLogRec> pRec) {
  CSingleLock lock(&m_csQueue, TRUE);
  m_queue.push_front(std::move(pRec));
}


// --- Writer pass ---

BOOL CLogSrv::WriterPass() {
  // The file is opened at the first record that needs a line and closed by its destructor, so no
  // file stays open between passes. Lines gather in m_strPassLines and go out together in
  // FlushLines, earlier only when the file changes.
  CFile file;
  bool bOpen = false;
  BOOL ok = TRUE;
  DWORD dwImageCnt = 0;
  DWORD dwMaxSize = 0;
  {
    CSingleLock lock(&m_csParam, TRUE);
    dwImageCnt = m_param.m_dwImageCnt;
    dwMaxSize = m_param.m_dwMaxLogFileSize;
  }
  bool bFull = false;  // the open file reached its size: the next record starts a new one
  try {
    while (ok) {
      std::unique_ptr<CLogRec> pRec = TakeHead();
      if (pRec == nullptr) break;
      // A state-only record never makes the writer open a file.
      const bool bState = pRec->GetKindOf() == kKindState;
      // Comes before the image check, because a new file begins with the image and sets the
      // counter to 0, which keeps a second image from following at once.
      if (!bState && (!bOpen || bFull)) ok = StartFile(file, bOpen, bFull);
      // Repeats the image after every dwImageCnt lines; 0 turns this off. A full file gets no
      // further image.
      if (ok && bOpen && !bFull && dwImageCnt != 0 && m_dwRecsSinceImage >= dwImageCnt) ok = QueueImage();
      if (!ok || (!bState && !AppendLine(*pRec))) {
        PutBackHead(std::move(pRec));  // it is written by a later pass
        ok = FALSE;
        break;
      }
      // Follows AppendLine, so a record that is put back has not been sent yet and does not go out
      // twice.
      if (!bState) SendOnline(*pRec);
      // Comes last, so an image queued for this record shows the state before it. State-only
      // records take effect here.
      UpdateImage(*pRec);
      if (bOpen && !bFull && m_qwFileLength >= dwMaxSize) {
        bFull = true;
        CSingleLock lock(&m_csParam, TRUE);
        // bFull holds for this pass only; the empty name makes the next pass start a new file as
        // well.
        m_strLogFile.Empty();
      }
    }
    // Also reached after a failed record, so the lines accepted before it are still written.
    if (bOpen) FlushLines(file);
  } catch (CException* e) {
    e->Delete();  // the lines that did not go out wait for the next pass
    return FALSE;
  }
  return ok;
}

// Bytes count towards the file length when they are buffered, so the size check in WriterPass sees
// lines that are not written yet.
BOOL CLogSrv::AppendLine(const CLogRec& rec) {
  try {
    const std::size_t nBefore = m_strPassLines.size();
    m_strPassLines += rec.GetLogLine();
    m_qwFileLength += m_strPassLines.size() - nBefore;
    ++m_dwRecsSinceImage;
    return TRUE;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}

// Called when a line is due and no file is open or the open one is full. An empty current name
// leads to a new file, any other name continues the file of an earlier pass.
BOOL CLogSrv::StartFile(CFile& file, bool& bOpen, bool& bFull) {
  if (bFull) {
    bFull = false;
    // Within the second of its name a full file is also the next new one: it goes on, and
    // since it began with the image it does not repeat it (at most one image per file).
    const CString strName = NewLogFileName();
    if (strName == file.GetFilePath()) {
      CSingleLock lock(&m_csParam, TRUE);
      // WriterPass emptied the name when the file became full. The length is left alone, so the
      // next line marks the file full again and the name is tried anew until the second has
      // passed.
      m_strLogFile = strName;
      return TRUE;
    }
    // The waiting lines were counted for the old file and must leave before it closes, or they
    // would land in the next one.
    FlushLines(file);
    file.Close();
    bOpen = false;
  }
  const CString strName = GetCurrentLogFile();
  const BOOL ok = strName.IsEmpty() ? OpenNewFile(file) : ReopenFile(file, strName);
  bOpen = ok != FALSE;
  if (bOpen) StartLength(file);
  return ok;
}

CString CLogSrv::NewLogFileName() const {
  SYSTEMTIME utc{};
  GetSystemTime(&utc);
  return GetLogDir() + u"\\" + MakeLogFileName(utc);
}

void CLogSrv::FlushLines(CFile& file) {
  if (m_strPassLines.empty()) return;
  file.Write(m_strPassLines.data(), static_cast<UINT>(m_strPassLines.size()));
  // Reached only when Write did not throw; otherwise the lines stay buffered for a later pass.
  m_strPassLines.clear();
}

BOOL CLogSrv::OpenNewFile(CFile& file) {
  m_dwRecsSinceImage = 0;
  const CString strDir = GetLogDir();
  const CString strName = NewLogFileName();
  {
    CSingleLock lock(&m_csParam, TRUE);
    // Published before the file exists: a disk check that finds the new file in its listing can
    // then also recognise it as the current one.
    m_strLogFile = strName;
  }
  // Without modeNoTruncate, a file already created in the same second would lose its content; this
  // way it is continued at its end.
  constexpr UINT kFlags = kOpenFlags | CFile::modeCreate | CFile::modeNoTruncate;
  if (!file.Open(strName, kFlags)) {
    // The first attempt also fails when the folder is missing, so the folder is made and the open
    // tried once more.
    QV_FileSystem::MakePath(strDir);
    if (!file.Open(strName, kFlags)) {
      CSingleLock lock(&m_csParam, TRUE);
      m_strLogFile.Empty();
      return FALSE;
    }
  }
  file.SeekToEnd();
  return StartWithImage();
}

BOOL CLogSrv::ReopenFile(CFile& file, const CString& strName) {
  // Opened without modeCreate to tell a file that is still there from one that is gone. Only the
  // latter is created again under its old name, and it then starts with the image like any new
  // file.
  if (!file.Open(strName, kOpenFlags)) {
    QV_FileSystem::MakePath(GetLogDir());
    if (!file.Open(strName, kOpenFlags | CFile::modeCreate | CFile::modeNoTruncate)) return FALSE;
    if (!StartWithImage()) return FALSE;
  }
  file.SeekToEnd();
  return TRUE;
}

BOOL CLogSrv::AppendImage(std::string& lines) {
  try {
    CSingleLock lock(&m_csImage, TRUE);
    // The text is kept between calls and rebuilt only after UpdateImage or EraseImageSource has
    // changed the image.
    if (!m_bImageLinesValid) {
      m_strImageLines.clear();
      for (const auto& [dwAdr, sources] : m_image)
        for (const auto& [qwSource, threads] : sources)
          for (const auto& [dwKey, pRec] : threads) m_strImageLines += pRec->GetLogLine();
      // Set after the last line, so an exception halfway leaves the text invalid and the next call
      // rebuilds it.
      m_bImageLinesValid = true;
    }
    lines += m_strImageLines;
    m_dwRecsSinceImage = 0;
    return TRUE;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}

BOOL CLogSrv::StartWithImage() {
  std::string image;
  if (!AppendImage(image)) return FALSE;
  // Goes in front of lines left over from an earlier pass, so the file opens with the image.
  // Building it in a separate string leaves those lines untouched on failure.
  m_strPassLines.insert(0, image);
  return TRUE;
}

// Puts the image between the waiting lines, and its bytes count towards the file size like those
// of records.
BOOL CLogSrv::QueueImage() {
  const std::size_t nBefore = m_strPassLines.size();
  const BOOL ok = AppendImage(m_strPassLines);
  m_qwFileLength += m_strPassLines.size() - nBefore;
  return ok;
}

// --- Image ---

void CLogSrv::UpdateImage(const CLogRec& rec) {
  // The image keeps the latest value of each incremental field, by address, source and thread key,
  // so a new log file can begin with the known state.
  const DWORD dwKey = ImageThreadKey(rec);
  ULONGLONG qwBound = 0;
  {
    CSingleLock lock(&m_csParam, TRUE);
    // Half the file size at most, so a file that begins with the image still has room for records:
    // 1000000 bytes allow an image of 500000.
    qwBound = m_param.m_dwMaxLogFileSize / 2;
  }
  bool bChanged = false;
  CSingleLock lock(&m_csImage, TRUE);
  const CLogFieldArray& fields = rec.GetArrFields();
  for (INT_PTR i = 0; i < fields.GetSize(); ++i) {
    const CLogField* pField = fields[i];
    if (pField == nullptr || !pField->IsInc()) continue;
    m_bImageLinesValid = false;
    bChanged = true;
    // Looked up again for each field, because EraseImageSource below may have destroyed the
    // entries an earlier field used.
    auto& sources = m_image[rec.GetIpAdr()];
    auto& threads = sources[rec.GetLogSinkID()];
    std::unique_ptr<CLogRec>& pImage = threads[dwKey];
    if (pImage == nullptr) {
      // Ordinary log records are stored under the image kind, others keep their own. The date is
      // set here only, so it remains that of the record that created the entry.
      pImage = std::make_unique<CLogRec>(rec.GetIpAdr(), rec.GetLogSinkID(), rec.GetModul(), rec.GetLevel(),
                                         rec.GetKindOf() == LOGREC_LOG ? kKindImage : rec.GetKindOf());
      pImage->SetThreadID(dwKey);
      pImage->SetDatum(rec.GetDatum());
    }
    // Removing the old value first keeps each field ID single; an empty string then simply leaves
    // the field out.
    pImage->DeleteField(pField->GetID());
    if (pField->IsString() && pField->GetStringLength() == 0) {
      if (pField->GetID() != LOGFIELD_SINKNAME) continue;
      EraseImageSource(rec.GetIpAdr(), rec.GetLogSinkID());
      // BoundImage would create the erased source again through operator[]. A later incremental
      // field of the same record sets the flag anew.
      bChanged = false;
      continue;
    }
    pImage->AddField(new CLogField(*pField));
  }
  if (bChanged) BoundImage(rec.GetIpAdr(), rec.GetLogSinkID(), qwBound);
}

// Measures one source again and drops whole sources, in order of first appearance, until the image
// fits. With a bound of 100, A at 60 and B growing from 30 to 50 give 110, so A goes and 50
// remain. The caller holds m_csImage.
void CLogSrv::BoundImage(DWORD dwAdr, ULONGLONG qwSource, ULONGLONG qwBound) {
  const auto key = std::make_pair(dwAdr, qwSource);
  ULONGLONG qwBytes = 0;
  for (const auto& [dwKey, pRec] : m_image[dwAdr][qwSource]) qwBytes += pRec->GetLogLine().size();
  const auto known = m_imageSourceBytes.find(key);
  if (known == m_imageSourceBytes.end()) {
    m_imageOrder.push_back(key);
    m_imageSourceBytes[key] = qwBytes;
  } else {
    m_qwImageBytes -= known->second;
    known->second = qwBytes;
  }
  m_qwImageBytes += qwBytes;
  while (m_qwImageBytes > qwBound && !m_imageOrder.empty()) {
    // Copied, since the erase removes this very element from the list; that removal also brings
    // the loop to its end.
    const auto [dwOldAdr, qwOldSource] = m_imageOrder.front();
    EraseImageSource(dwOldAdr, qwOldSource);
  }
}

// Keeps the byte total, the order list and the image in step; the caller holds m_csImage. A source
// can be in the image without a known size, when its first record also ends it, so the two parts
// look it up separately.
void CLogSrv::EraseImageSource(DWORD dwAdr, ULONGLONG qwSource) {
  const auto key = std::make_pair(dwAdr, qwSource);
  const auto known = m_imageSourceBytes.find(key);
  if (known != m_imageSourceBytes.end()) {
    m_qwImageBytes -= known->second;
    m_imageSourceBytes.erase(known);
    std::erase(m_imageOrder, key);
  }
  const auto sources = m_image.find(dwAdr);
  if (sources == m_image.end()) return;
  sources->second.erase(qwSource);
  if (sources->second.empty()) m_image.erase(sources);
  m_bImageLinesValid = false;
}

ULONGLONG CLogSrv::GetImageBytes() const {
  CSingleLock lock(&m_csImage, TRUE);
  return m_qwImageBytes;
}

int CLogSrv::GetImageCount() const {
  CSingleLock lock(&m_csImage, TRUE);
  int n = 0;
  for (const auto& [dwAdr, sources] : m_image)
    for (const auto& [qwSource, threads] : sources) n += static_cast<int>(threads.size());
  return n;
}

// --- Log file list and disk check ---

BOOL CLogSrv::GetLogFileList(QV_CObList& listFiles) const {
  // FALSE means that the folder is missing; an existing folder without log files gives TRUE and
  // adds nothing.
  const CString strDir = GetLogDir();
  if (!QV_FileSystem::DirectoryExists(strDir)) return FALSE;
  CLstFileStatus statuses;
  QV_FileSystem().GetFileList(statuses, strDir, kLogFilePattern, 0, false);
  for (POSITION pos = statuses.GetHeadPosition(); pos != nullptr;) {
    auto* pStatus = static_cast<CFileStatus*>(statuses.GetNext(pos));
    auto pEntry = std::make_unique<QV_CBackupFile>();
    if (pEntry->BackupFile(pStatus->m_szFullName, nullptr, 0, QV_CBackupFile::kindNone, nullptr, pStatus))
      listFiles.AddTail(pEntry.release());
  }
  return TRUE;
}

// Deletes expired files first and then, if the limits are still exceeded, the oldest of the rest.
// It works on a copy of the parameters, so a change during the run counts from the next one.
void CLogSrv::CheckDisk() {
  CSrvParam param;
  GetSrvParam(param);
  CString strDir;
  param.GetLogDir(strDir);
  CLstFileStatus statuses;
  QV_FileSystem().GetFileList(statuses, strDir, kLogFilePattern, 0, false);
  const LONGLONG llCutoff = NowSeconds() - static_cast<LONGLONG>(param.m_dwLogLifeTime);
  struct Candidate {
    LONGLONG llCreated;
    ULONGLONG qwSize;
    CString strPath;
  };
  std::vector<Candidate> candidates;
  ULONGLONG qwTotal = 0;
  // Read after the listing, to match the order in OpenNewFile, which sets the name before it
  // creates the file.
  const CString strCurrent = FileNameOf(GetCurrentLogFile());
  for (POSITION pos = statuses.GetHeadPosition(); pos != nullptr && DiskCheckGoesOn();) {
    const auto* pStatus = static_cast<const CFileStatus*>(statuses.GetNext(pos));
    const LONGLONG llCreated = static_cast<LONGLONG>(pStatus->m_ctime.GetTime());
    // The file being written is never deleted, neither by age nor for space; it counts.
    if (!strCurrent.IsEmpty() && FileNameOf(pStatus->m_szFullName).CompareNoCase(strCurrent) == 0) {
      qwTotal += pStatus->m_size;
      continue;
    }
    if (llCreated <= llCutoff) {
      QV_FileSystem::DeleteFileW(pStatus->m_szFullName);
      continue;
    }
    qwTotal += pStatus->m_size;
    candidates.push_back({llCreated, pStatus->m_size, CString(pStatus->m_szFullName)});
  }
  // The free space of the log folder's volume; when it cannot be read only the used space
  // counts.
  ULARGE_INTEGER free{};
  const bool bFreeKnown = GetDiskFreeSpaceEx(strDir, &free, nullptr, nullptr) != FALSE;
  ULONGLONG qwFree = free.QuadPart;
  auto withinLimits = [&] {
    // Compares whole megabytes, rounded down: with a limit of 10, a total of 10.9 MB still fits.
    return qwTotal / kMegabyte <= param.m_dwMaxUsedDiskSpace &&
           (!bFreeKnown || qwFree / kMegabyte >= param.m_dwMinFreeDiskSpace);
  };
  // Below the minimum of used space nothing is deleted for space, even when the volume has too
  // little free.
  if (candidates.empty() || qwTotal / kMegabyte < param.m_dwMinUsedDiskSpace || withinLimits()) return;
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.llCreated < b.llCreated; });
  for (const Candidate& file : candidates) {
    if (!DiskCheckGoesOn() || withinLimits()) break;
    if (QV_FileSystem::DeleteFileW(file.strPath)) {
      // Running totals save a new query per file. At 12 MB with a limit of 10, deleting files of 1
      // and 1.5 MB gives 11 and then 9.5, and the loop stops.
      qwTotal -= file.qwSize;
      qwFree += file.qwSize;
    }
  }
}
