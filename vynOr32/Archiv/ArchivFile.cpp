#include "vynor/Archiv/ArchivFile.h"

#include "qvtools/QV_FileSystem.h"
#include "vynor/Archiv/ArchivFileHeader.h"
#include "vynor/Archiv/ArchivString.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

constexpr UINT kShareDenyNone = 0x40;

// The write bit (1) becomes read-write (2).
UINT ReadWriteMode(UINT nMode) { return (nMode & CFile::modeWrite) != 0 ? (nMode & ~CFile::modeWrite) | CFile::modeReadWrite : nMode; }

}  // namespace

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

BOOL CArchivFile::OpenValueFile(LPCTSTR pszName, UINT nMode, CFileException* pError) {
  const CString strPath = m_strFolder + (pszName != nullptr ? CString(pszName) : m_strValueName);
  return QV_CFile::Open(strPath, nMode | kShareDenyNone, pError);
}

BOOL CArchivFile::OpenStringFile(LPCTSTR pszName, UINT nMode, CFileException* pError) {
  if (m_pStringFile == nullptr) m_pStringFile = std::make_unique<QV_CFile>();
  const CString strPath = m_strFolder + (pszName != nullptr ? CString(pszName) : m_strStringName);
  return m_pStringFile->Open(strPath, nMode | kShareDenyNone, pError);
}

BOOL CArchivFile::Open(LPCTSTR pszValueName, LPCTSTR pszStringName, UINT nMode, CFileException* pError) {
  CSingleLock lock(&m_lock, TRUE);
  const UINT nOpenMode = ReadWriteMode(nMode);
  if (!OpenValueFile(pszValueName, nOpenMode, pError)) return FALSE;
  CArchivFileHeader header;
  if (!header.ReadFromFile(*this)) return FALSE;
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
  if (!m_strStringName.IsEmpty()) remove(GetStringFilePath());
  return TRUE;
}

BOOL CArchivFile::GetTimes(DWORD& dwStart, DWORD& dwEnd, CString* pBatchText) {
  CSingleLock lock(&m_lock, TRUE);
  if (!OpenValueFile(nullptr, CFile::modeRead)) return FALSE;
  CArchivFileHeader header;
  const BOOL bRead = header.ReadFromFile(*this);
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
  if (QV_FileSystem::FileExists(strNewValue) || (bStrings && QV_FileSystem::FileExists(strNewString))) return FALSE;
  try {
    QV_CFile::Rename(strOldValue, strNewValue);
    if (bStrings) QV_CFile::Rename(strOldString, strNewString);
  } catch (CException* e) {
    e->Delete();
  }
  return TRUE;
}
