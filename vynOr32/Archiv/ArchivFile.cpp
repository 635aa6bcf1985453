/*
 * Handles an archive as a pair on disk, the value file .ARX and, if its header says so, the string
 * file .ARS. CArchivFile opens, closes, deletes and renames the pair and completes saves and
 * period ends that were interrupted between two renames. CArchivWriteFile keeps the pair of a
 * running archive open and appends records, creating it when needed. Methods take the lock of the
 * pair and call each other while holding it, so it has to be recursive. A redundant server also
 * reports deletions, closings and renamings to its partner.
 */
#include "vynor/Archiv/ArchivFile.h"

#include "../Projekt/ProjektPaths.h"
#include "ArchivLog.h"
#include "platform/kernel.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivFileHeader.h"
#include "vynor/Archiv/ArchivNet.h"
#include "vynor/Archiv/ArchivRecord.h"
#include "vynor/Archiv/ArchivString.h"
#include "vynor/Archiv/QV_Archiv.h"
#include "vynor/Archiv/QV_ArvNet.h"
#include "vynor/Archiv/QV_VarArv.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/RemanentFile.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

// Added to each open, so that others may read and write the file at the same time.
constexpr UINT kShareDenyNone = 0x40;

// The write bit (1) becomes read-write (2).
UINT ReadWriteMode(UINT nMode) { return (nMode & CFile::modeWrite) != 0 ? (nMode & ~CFile::modeWrite) | CFile::modeReadWrite : nMode; }

}  // namespace

// Both names become upper case, and .ARX is added only if missing. The folder comes from the name
// or else from the project, and ends with a backslash because paths are formed by plain joining.
CArchivFile::CArchivFile(CProjektRT* pProjekt, BOOL bBackup, const CString& strName, BOOL bKeepFolders)
    : m_pProjekt(pProjekt) {
  if (!strName.IsEmpty()) {
    m_strValueName = QV_FileSystem::GetBaseFileName(strName);
    m_strStringName = m_strValueName;
    m_strFolder = QV_FileSystem::GetPath(strName, 1);
    m_strValueName.MakeUpper();
    if (m_strValueName.Find(u".ARX") < 0) m_strValueName += u".ARX";
    m_strStringName += u".ARS";
    m_strStringName.MakeUpper();
  }
  if (m_strFolder.IsEmpty() && m_pProjekt != nullptr) {
    CString strFolder;
    CProjektRT::GetDataPath(m_pProjekt, bBackup, strFolder, bKeepFolders);
    m_strFolder = strFolder;
  }
  if (!m_strFolder.IsEmpty() && m_strFolder[m_strFolder.GetLength() - 1] != u'\\') m_strFolder += u"\\";
}

CArchivFile::~CArchivFile() { Close(); }

BOOL CArchivFile::HasOpenStringFile() const {
  return m_pStringFile != nullptr && m_pStringFile->m_hFile != CFile::hFileNull;
}

BOOL CArchivFile::IsAccessRefused() const { return m_pProjekt != nullptr && m_pProjekt->GetConfiguredStandby() != 0; }

BOOL CArchivFile::OpenValueFile(LPCTSTR pszName, UINT nMode, CFileException* pError) {
  // A configured standby gets FALSE without an entry in pError, so callers cannot tell the refusal
  // from there.
  if (IsAccessRefused()) return FALSE;
  const CString strPath = m_strFolder + (pszName != nullptr ? CString(pszName) : m_strValueName);
  return QV_CFile::Open(strPath, nMode | kShareDenyNone, pError);
}

BOOL CArchivFile::OpenStringFile(LPCTSTR pszName, UINT nMode, CFileException* pError) {
  if (IsAccessRefused()) return FALSE;
  // The object stays after Close, so a pointer alone does not mean that the string file is open;
  // HasOpenStringFile tests the handle.
  if (m_pStringFile == nullptr) m_pStringFile = std::make_unique<QV_CFile>();
  const CString strPath = m_strFolder + (pszName != nullptr ? CString(pszName) : m_strStringName);
  return m_pStringFile->Open(strPath, nMode | kShareDenyNone, pError);
}

// Opens both files or neither. The header of the value file decides whether a string file is
// required.
BOOL CArchivFile::Open(LPCTSTR pszValueName, LPCTSTR pszStringName, UINT nMode, CFileException* pError) {
  CSingleLock lock(&m_lock, TRUE);
  // Only for the pair's own name, and before opening, because the value file may be replaced by
  // the waiting one.
  if (pszValueName == nullptr) FinishInterruptedSave();
  // The header is read even when the caller only wants to write, so write access becomes
  // read-write.
  const UINT nOpenMode = ReadWriteMode(nMode);
  if (!OpenValueFile(pszValueName, nOpenMode, pError)) return FALSE;
  CArchivFileHeader header;
  if (!header.ReadFromFile(*this)) {
    Close();
    return FALSE;
  }
  if (header.HasStringFile() && !OpenStringFile(pszStringName, nOpenMode, pError)) {
    Close();
    return FALSE;
  }
  SeekToBegin();
  return TRUE;
}

void CArchivFile::Close() {
  CSingleLock lock(&m_lock, TRUE);
  if (m_hFile != CFile::hFileNull) QV_CFile::Close();
  if (HasOpenStringFile()) m_pStringFile->Close();
}

// Each file is tried by itself and errors are swallowed, so TRUE does not prove that the files are
// gone.
BOOL CArchivFile::Delete() {
  CSingleLock lock(&m_lock, TRUE);
  const auto remove = [](const CString& strPath) {
    try {
      if (QV_FileSystem::FileExists(strPath)) QV_CFile::Remove(strPath);
    } catch (CException* e) {
      e->Delete();
    }
  };
  try {
    Close();
  } catch (CException* e) {
    e->Delete();
  }
  remove(GetValueFilePath());
  // A waiting value file left behind could be moved into place by FinishInterruptedSave at the
  // next Open.
  remove(GetWaitingValueFilePath());
  if (!m_strStringName.IsEmpty()) remove(GetStringFilePath());
  // The standby deletes its pair of the same name in its data folder: a pair elsewhere (the
  // backup folder) is not its to delete.
  if (archiv_net::IsRedundantServer(m_pProjekt) && IsInDataFolder()) {
    QV_CArchivLoeschenSB message(m_pProjekt, m_strValueName, !m_strStringName.IsEmpty());
    archiv_net::Send({archiv_net::Message::ArchivLoeschenSB, m_pProjekt, nullptr, m_strValueName, 0, &message});
  }
  return TRUE;
}

BOOL CArchivFile::CloseAndNotify() {
  CSingleLock lock(&m_lock, TRUE);
  if (!IsOpen()) return TRUE;
  const BOOL bStrings = m_pStringFile != nullptr;
  try {
    Close();
  } catch (CException* e) {
    e->Delete();
  }
  if (archiv_net::IsRedundantServer(m_pProjekt)) {
    QV_CDateiStatusArchiv message(m_pProjekt, m_strValueName, bStrings ? m_strStringName : CString());
    archiv_net::Send({archiv_net::Message::DateiStatusArchiv, m_pProjekt, nullptr, m_strValueName, 0, &message});
  }
  return TRUE;
}

// Two folders are the same if each lies within the other.
BOOL CArchivFile::IsInDataFolder() const {
  CString strDataFolder;
  if (m_pProjekt == nullptr) return FALSE;
  CProjektRT::GetDataPath(m_pProjekt, FALSE, strDataFolder, TRUE);
  return IsPathWithin(m_strFolder, strDataFolder, true) && IsPathWithin(strDataFolder, m_strFolder, true);
}

// 0 also stands for a file that could not be read.
DWORD CArchivFile::GetStartTime() {
  DWORD dwStart = 0;
  DWORD dwEnd = 0;
  return GetTimes(dwStart, dwEnd, nullptr) ? dwStart : 0;
}

DWORD CArchivFile::GetEndTime() {
  DWORD dwStart = 0;
  DWORD dwEnd = 0;
  return GetTimes(dwStart, dwEnd, nullptr) ? dwEnd : 0;
}

BOOL CArchivFile::GetTimes(DWORD& dwStart, DWORD& dwEnd, CString* pBatchText) {
  CSingleLock lock(&m_lock, TRUE);
  if (!OpenValueFile(nullptr, CFile::modeRead)) return FALSE;
  CArchivFileHeader header;
  const BOOL bRead = header.ReadFromFile(*this);
  // Closed before the result is looked at, so that a failed read leaves no handle open.
  Close();
  if (!bRead) return FALSE;
  dwStart = header.GetStartTime();
  dwEnd = header.GetEndTime();
  if (pBatchText != nullptr) *pBatchText = header.GetBatchText();
  return TRUE;
}

void CArchivFile::GetClosedFileName(DWORD dwEndTime, CString& strName) const {
  BuildClosedArchivFileName(m_strValueName, dwEndTime, strName);
  strName += u".ARX";
}

void CArchivFile::GetClosedFilePath(DWORD dwEndTime, CString& strPath) const {
  CString strName;
  GetClosedFileName(dwEndTime, strName);
  strPath = m_strFolder + strName;
}

// Closes a period: the headers get the new name and the end time first, then the files are closed
// and renamed. FinishInterruptedPeriodEnd relies on the string header already holding the closed
// name.
BOOL CArchivFile::FinishFile(DWORD dwEndTime) {
  CSingleLock lock(&m_lock, TRUE);
  const CString strOldValue = GetValueFilePath();
  const CString strOldString = GetStringFilePath();
  CString strNewName;
  BuildClosedArchivFileName(m_strValueName, dwEndTime, strNewName);
  if (m_hFile == CFile::hFileNull && !Open(nullptr, nullptr, CFile::modeReadWrite)) return FALSE;
  CArchivFileHeader header;
  if (!header.ReadFromFile(*this)) {
    Close();
    return FALSE;
  }
  // Has to be noted before Close, after which the string file no longer counts as open.
  const BOOL bStrings = HasOpenStringFile();
  if (bStrings) {
    CArchivStringHeader stringHeader;
    if (stringHeader.Read(*m_pStringFile)) {
      stringHeader.SetName(strNewName);
      stringHeader.Write(*m_pStringFile);
    }
  }
  header.SetName(strNewName);
  header.SetEndTime(dwEndTime);
  const BOOL bWritten = header.WriteToFile(*this);
  Close();
  if (!bWritten) return FALSE;
  const CString strNewValue = m_strFolder + strNewName + u".ARX";
  const CString strNewString = m_strFolder + strNewName + u".ARS";
  // An existing closed file is never overwritten; the open pair then keeps its old names.
  if (QV_FileSystem::FileExists(strNewValue) || (bStrings && QV_FileSystem::FileExists(strNewString))) return FALSE;
  // A stop between the two renames leaves the string file at its open name, its header naming
  // the closed pair: the next start moves it there (FinishInterruptedPeriodEnd).
  try {
    QV_CFile::Rename(strOldValue, strNewValue);
    if (bStrings) {
      RemanentStep("archive value file closed");
      QV_CFile::Rename(strOldString, strNewString);
    }
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  if (archiv_net::IsRedundantServer(m_pProjekt)) {
    QV_CUmbenennenSB message(m_pProjekt, GetArchivName(), dwEndTime, strNewName, bStrings);
    archiv_net::Send({archiv_net::Message::UmbenennenSB, m_pProjekt, nullptr, strNewName, dwEndTime, &message});
  }
  return TRUE;
}

// TRUE also means that there was nothing to do; FALSE comes only from a failed move.
BOOL CArchivFile::FinishInterruptedSave() {
  CSingleLock lock(&m_lock, TRUE);
  const CString strWaiting = GetWaitingValueFilePath();
  // A save still writing, or one stopped before its string file was renamed in, has its string
  // file waiting too; a value file without a string file replaces its own in one step.
  if (!QV_FileSystem::FileExists(strWaiting) || QV_FileSystem::FileExists(GetStringFilePath() + u"_tmp")) return TRUE;
  CArchivFileHeader header;
  QV_CFile file;
  if (!file.Open(strWaiting, CFile::modeRead | kShareDenyNone)) return TRUE;
  const BOOL bPair = header.ReadFromFile(file) && header.HasStringFile();
  file.Close();
  if (!bPair) return TRUE;
  // Replaces the old value file in one step and returns only after the move has reached the disk.
  return MoveFileEx(strWaiting, GetValueFilePath(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

// Acts only if a string file stands without its value file and its header names a closed pair that
// lacks just the string file. Header name X with X.ARX present and X.ARS missing renames the file
// to X.ARS.
BOOL CArchivFile::FinishInterruptedPeriodEnd() {
  CSingleLock lock(&m_lock, TRUE);
  const CString strString = GetStringFilePath();
  if (m_strStringName.IsEmpty() || QV_FileSystem::FileExists(GetValueFilePath()) ||
      !QV_FileSystem::FileExists(strString))
    return TRUE;
  CArchivStringHeader header;
  QV_CFile file;
  if (!file.Open(strString, CFile::modeRead | kShareDenyNone)) return TRUE;
  const BOOL bRead = header.Read(file);
  file.Close();
  const CString strClosed = header.GetName();
  // A header still naming the archive itself belongs to no interrupted period end.
  if (!bRead || strClosed.IsEmpty() || strClosed.CompareNoCase(CArchivFile::GetArchivName()) == 0) return TRUE;
  const CString strClosedString = m_strFolder + strClosed + u".ARS";
  if (!QV_FileSystem::FileExists(m_strFolder + strClosed + u".ARX") || QV_FileSystem::FileExists(strClosedString))
    return TRUE;
  try {
    QV_CFile::Rename(strString, strClosedString);
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
  qv_ErrorLog(u"Archiv\\ARCHFILE", __LINE__, CString(u"Interrupted period end finished: ") + strClosedString);
  return TRUE;
}

// --- The open file pair of a running archive ---

CArchivWriteFile::CArchivWriteFile(CProjektRT* pProjekt, QV_CArchiv& archiv)
    : CArchivFile(pProjekt, FALSE, archiv.m_strShortName, archiv.HasStringVariables()), m_archiv(archiv) {
  // The default of -1 switches the status lock off.
  if (pProjekt != nullptr) m_nStatusLockBit = pProjekt->GetProfileInt(u"ARCHIV", u"STATUSSPERRBIT", -1, FALSE);
}

CString CArchivWriteFile::GetArchivName() const { return m_archiv.m_strShortName; }

// Shifting a 64-bit value by 64 or more is undefined, hence the range test. With bit 3, status 8
// is locked and status 7 is not.
BOOL CArchivWriteFile::IsStatusLocked(ULONGLONG nStatus) const {
  return m_nStatusLockBit >= 0 && m_nStatusLockBit < 64 && ((nStatus >> m_nStatusLockBit) & 1) != 0;
}

// Puts the variable's present value into the record. Without a variable the value stays and only
// the status changes.
void CArchivWriteFile::Substitute(CArchivRecord& record, CVariableRT* pVariable) {
  if (pVariable != nullptr) {
    if (pVariable->IsStringValue()) {
      CString strText;
      pVariable->GetValueText(strText, 0);
      record.SetText(strText);
    } else {
      double dValue = 0.0;
      pVariable->GetValue(dValue, 0);
      record.SetValue(dValue);
    }
  }
  record.SetStatus(CArchivRecord::kStatusSubstitute);
}

void CArchivWriteFile::CutBackTo(ULONGLONG nLength) {
  // A record written in part is cut off again, so that the next one does not follow it.
  try {
    if (IsOpen()) SetLength(nLength);
  } catch (CException* e) {
    e->Delete();
  }
}

void CArchivWriteFile::Close() {
  CSingleLock lock(&GetLock(), TRUE);
  // The file may be longer or another one when it is opened again, so the next WriteRecord must
  // look for the end anew.
  m_bAtEnd = FALSE;
  CArchivFile::Close();
}

// The lock is held during the whole work, so no record can reopen the pair meanwhile. The work
// must not wait for a thread that needs this lock.
void CArchivWriteFile::WhileHeld(const std::function<void()>& work) {
  CSingleLock lock(&GetLock(), TRUE);
  Close();
  work();
}

BOOL CArchivWriteFile::CreateNewArchivFile() {
  CArchDat data(GetProjekt(), 0);
  return data.InitFromArchive(m_archiv) && data.WriteArchivFile(GetValueFilePath()) == 0;
}

void CArchivWriteFile::MoveDamagedPair() {
  CString strStem;
  BuildArchivFileStem(static_cast<DWORD>(CTime::GetCurrentTime().GetTime()), strStem);
  const CString strBase = GetFolder() + GetValueFileName().Left(2) + strStem;
  const CString strValueTarget = strBase + u".BKX";
  const CString strStringTarget = strBase + u".BKS";
  // With a name already taken nothing is moved; OpenOrCreate then finds the value file in place
  // and gives up.
  if (QV_FileSystem::FileExists(strValueTarget) || QV_FileSystem::FileExists(strStringTarget)) return;
  try {
    // The value file goes last: if the string file cannot be moved, it stays and keeps
    // OpenOrCreate from creating a new pair.
    if (QV_FileSystem::FileExists(GetStringFilePath())) QV_CFile::Rename(GetStringFilePath(), strStringTarget);
    QV_CFile::Rename(GetValueFilePath(), strValueTarget);
  } catch (CException* e) {
    e->Delete();
    return;
  }
  qv_ErrorLog(u"Archiv\\ARCHFILE", __LINE__, CString(u"Damaged archive file moved to ") + strValueTarget);
}

BOOL CArchivWriteFile::OpenOrCreate() {
  if (Open(nullptr, nullptr, CFile::modeWrite)) return TRUE;
  // Without this test a refused standby would take its intact pair for damaged and move it aside.
  if (IsAccessRefused()) return FALSE;
  // A pair that exists but cannot be opened is kept aside, never overwritten by a new one.
  if (QV_FileSystem::FileExists(GetValueFilePath())) {
    MoveDamagedPair();
    if (QV_FileSystem::FileExists(GetValueFilePath())) return FALSE;
  }
  // Before creating, because a string file left by the last period end still stands under the open
  // name and would be in the way of the new one.
  if (!FinishInterruptedPeriodEnd()) return FALSE;
  return CreateNewArchivFile() && Open(nullptr, nullptr, CFile::modeWrite);
}

// FALSE means only that the pair could not be opened. A failed write is logged and still returns
// TRUE, as does an archive that is not running.
BOOL CArchivWriteFile::WriteRecord(QV_CVarArv& variable, WORD nIndex, BOOL bSubstitute) {
  if (!m_archiv.IsRunning()) return TRUE;
  CArchivRecord& record = variable.m_Record;
  if (bSubstitute || IsStatusLocked(record.GetStatus())) Substitute(record, variable.GetVariable());
  CProjektRT* pProjekt = GetProjekt();
  const BYTE nTrailer = pProjekt != nullptr && pProjekt->IsNetServer() && !pProjekt->IsNetStateFlagSet() ? 1 : 0;
  CSingleLock lock(&GetLock(), TRUE);
  BOOL bWritten = FALSE;
  BOOL bAppending = FALSE;
  try {
    if (!IsOpen() && !OpenOrCreate()) return FALSE;
    // The end is looked up once per opening and then counted on in m_nEnd, which saves a seek for
    // each record.
    if (!m_bAtEnd) {
      m_nEnd = SeekToEnd();
      m_bAtEnd = TRUE;
    }
    // Set only when m_nEnd is valid: an exception while opening or seeking must not cut the file
    // to an outdated length.
    bAppending = TRUE;
    bWritten = record.Write(nTrailer, nIndex, *this, HasOpenStringFile() ? GetStringFile() : nullptr, TRUE);
    // Grows by the record size, plus one byte if a trailer is written, so that m_nEnd stays the
    // end of the last whole record.
    if (bWritten) m_nEnd += CArchivRecord::kRecordSize + (nTrailer != 0 ? 1 : 0);
  } catch (CException* e) {
    e->Delete();
    m_bAtEnd = FALSE;
    if (bAppending) CutBackTo(m_nEnd);
  }
  if (!bWritten) {
    CString strVariable;
    if (CVariableRT* pVariable = variable.GetVariable()) strVariable = pVariable->GetName();
    archiv_log::Record(pProjekt, u"Write record to archive failed", GetValueFileName(), &strVariable,
                       "Archiv\\ARCHFILE", __LINE__);
  }
  return TRUE;
}
