/*
 * Loads and saves a project's compiled files, each with a header of version, stamp and save
 * counter in front of its content. CompileDatei leads the way: OpenArchive opens the file and
 * handles the header, PreCompile, SerializeDatei and PostCompile deal with the content, and Finish
 * completes the archive. A save writes a temporary file that takes the target's place only once it
 * is complete, so a failed save leaves the old file as it was. IsFileChanged reads just the header
 * on disk and compares it with the values in memory.
 */
#include "vynor/Projekt/DateiCompile.h"

#include <errno.h>
#include <stdio.h>

#include <atomic>
#include <exception>

#include "platform/kernel_fileapi.h"
#include "platform/kernel_paths.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektTexts.h"

namespace {

constexpr int kArchiveBufferSize = 4096;
// A whole module file is read in large steps: a variable list of many megabytes costs few reads.
constexpr int kLoadBufferSize = 64 * 1024;
constexpr char16_t kLogSource[] = u"projektinfo";
// Appended to the full path, so the temporary file lies in the target's directory and the rename
// stays within one file system.
constexpr char16_t kTempSuffix[] = u".tmp";
// Files of version 1 are of the versions before 5.50: projects 5212 to 5499 load them.
constexpr DWORD kOldFileVersion = 1;
constexpr WORD kOldFileProjectFirst = 5212;
constexpr WORD kOldFileProjectLast = 5499;
constexpr WORD kVersion550 = 5500;

// The message about a file of version 1 in a project of 5.50 shows once per process.
std::atomic<bool> g_bShowVersion550Message{true};

// A project may have no name yet; a null name becomes an empty text for the messages.
CString ProjektName(const CProjekt* pProjekt) {
  return pProjekt->GetName() != nullptr ? CString(pProjekt->GetName()) : CString();
}

}  // namespace

CString DateiCompileVersionText(DWORD dwVersion) {
  CString text;
  text.Format(u"%i.%.2i SP%i", static_cast<int>(dwVersion / 1000), static_cast<int>(dwVersion % 1000 / 10),
              static_cast<int>(dwVersion % 10));
  return text;
}

// ---- CDateiCompileArchive ----------------------------------------------------------------------

CDateiCompileArchive::CDateiCompileArchive(CFile* pFile, UINT nMode, int nBufSize, void* lpBuf)
    : CArchive(pFile, nMode, nBufSize, lpBuf),
      m_nUncaught(std::uncaught_exceptions()),
      m_handledAtStart(std::current_exception()) {}

// Ends an archive on which Finish was not called. Loads have no temporary file and return at once.
// For a save, the exception state is compared with that at construction, so an archive made while
// another exception was already under way is not mistaken for a failed one.
CDateiCompileArchive::~CDateiCompileArchive() {
  if (m_bFinished || m_strTempFile.IsEmpty()) return;
  // A failure under way: the archive goes while an exception unwinds, or from a handler.
  if (std::uncaught_exceptions() > m_nUncaught || std::current_exception() != m_handledAtStart) {
    Discard(GetFile());
    return;
  }
  // An exception must not leave a destructor, so a failure ends here unseen. Whoever needs to know
  // the outcome calls Finish directly.
  try {
    Finish();
  } catch (CException* e) {
    e->Delete();
  }
}

// A temporary name that is not empty turns on the replacing of the target; without one, Finish
// merely closes the archive.
void CDateiCompileArchive::SetSafeSave(LPCWSTR pszTarget, LPCWSTR pszTempFile) {
  m_strTarget = pszTarget;
  m_strTempFile = pszTempFile;
}

void CDateiCompileArchive::Finish() {
  if (m_bFinished) return;
  // Set before the work, so that after an exception from below the destructor does not try to
  // finish a second time.
  m_bFinished = true;
  if (m_strTempFile.IsEmpty()) {
    Close();
    return;
  }
  // The temporary file is complete on disk and closed before it takes the target's place.
  CFile* pFile = GetFile();
  // The order matters: closing the archive moves its buffer into the file, and only then can the
  // file be flushed and closed. The file pointer was fetched before, because CArchive::Close lets
  // go of the file.
  try {
    Close();
    pFile->Flush();
    pFile->Close();
  } catch (CException*) {
    Discard(pFile);
    throw;
  }
  const std::string from = vyn::MapPath(m_strTempFile.View());
  const std::string to = vyn::MapPath(m_strTarget.View());
  // On POSIX systems rename replaces an existing target in one step, so a reader finds either the
  // whole old file or the whole new one.
  if (::rename(from.c_str(), to.c_str()) != 0) {
    // Saved first, because deleting the temporary file in Discard can overwrite errno. The file
    // itself is closed by now, hence the null pointer.
    const LONG lError = errno;
    Discard(nullptr);
    AfxThrowFileException(CFileException::genericException, lError, m_strTarget);
  }
}

// Gives up a save. Aborting the archive drops its buffer, and aborting the file closes it without
// an exception; the temporary file is deleted after that. It must not throw, since the destructor
// and the handlers call it.
void CDateiCompileArchive::Discard(CFile* pFile) noexcept {
  m_bFinished = true;
  Abort();
  if (pFile != nullptr) pFile->Abort();
  DeleteFileW(m_strTempFile);
}

// The member is cleared first, so a second call does nothing and the archive is deleted exactly
// once, on success as on failure. The exception goes on to the caller.
void CFileAutoPtr::Finish() {
  CDateiCompileArchive* pArchive = m_pArchive;
  m_pArchive = nullptr;
  if (pArchive == nullptr) return;
  try {
    pArchive->Finish();
  } catch (CException*) {
    delete pArchive;
    throw;
  }
  delete pArchive;
}

// ---- CDateiCompileBasis ------------------------------------------------------------------------

CDateiCompileBasis::CDateiCompileBasis() = default;

CDateiCompileBasis::CDateiCompileBasis(CProjekt* pProjekt, LPCWSTR pszFile)
    : m_projekt(pProjekt), m_strFile(pszFile), m_dwVersion(pProjekt != nullptr ? pProjekt->GetVersion() : 1) {}

CDateiCompileBasis::CDateiCompileBasis(const CDateiCompileBasis& other) { Assign(other); }

BOOL CDateiCompileBasis::SerializeDatei(CArchive&) { return FALSE; }

void CDateiCompileBasis::ClearDatei() {}

// FALSE makes CompileDatei skip the content: just the header is read or written, and the call
// still counts as successful.
BOOL CDateiCompileBasis::PreCompile(BOOL) { return FALSE; }

BOOL CDateiCompileBasis::PostCompile(BOOL) { return FALSE; }

void CDateiCompileBasis::Assign(const CDateiCompileBasis& other) {
  if (&other == this) return;
  m_projekt = other.m_projekt;
  m_strFile = other.m_strFile;
  CopyStamp(other);
  m_dwModified = other.m_dwModified;
  m_reserved = other.m_reserved;
}

void CDateiCompileBasis::CollectText(CString&) {}

CDateiCompileBasis& CDateiCompileBasis::operator=(const CDateiCompileBasis& other) {
  Assign(other);
  return *this;
}

CString CDateiCompileBasis::GetFilePath(LPCWSTR pszSubDir, BOOL bRT) const {
  CString dir;
  if (bRT)
    GetProjekt()->MakeFilePathRT(dir, pszSubDir, nullptr);
  else
    GetProjekt()->MakeFilePathNoRT(dir, pszSubDir, nullptr);
  return QV_FileSystem::AppendWildcard(dir, m_strFile);
}

// Returns an archive that stands just behind the header and belongs to the caller, or null if
// there is no project, the directory or file can't be opened, the header fails or the version is
// refused. pFile must outlive the archive.
CDateiCompileArchive* CDateiCompileBasis::OpenArchive(CFile* pFile, QV_CSerialize* pContext, BOOL bStore,
                                                      LPCWSTR pszSubDir, BOOL bRT, BOOL bHeaderOnly) {
  CProjekt* pProjekt = GetProjekt();
  if (pProjekt == nullptr) return nullptr;
  // Has to come before the file is opened for writing, as it reads the old target. It calls this
  // method again for loading, so the nesting ends after one step.
  if (bStore) ReadStampOfTarget(pContext, pszSubDir, bRT);

  const CString path = GetFilePath(pszSubDir, bRT);
  const CString dir = QV_FileSystem::GetPath(path, TRUE);
  if (!QV_FileSystem::DirectoryExists(dir)) {
    QV_FileSystem::MakePath(dir);
    if (!QV_FileSystem::DirectoryExists(dir)) return nullptr;
  }
  // A save writes beside the target, which the finished archive replaces.
  const CString openPath = bStore ? path + kTempSuffix : path;
  const UINT nFlags = bStore ? CFile::modeCreate | CFile::modeWrite : CFile::modeRead | CFile::shareDenyNone;
  if (!pFile->Open(openPath, nFlags)) return nullptr;

  auto* pArchive = new CDateiCompileArchive(pFile, bStore ? CArchive::store : CArchive::load,
                                            bStore || bHeaderOnly ? kArchiveBufferSize : kLoadBufferSize);
  pArchive->m_pDocument = pContext;
  if (bStore) {
    pArchive->SetSafeSave(path, openPath);
    pArchive->SetStoreParams(2053, 128);
  } else {
    pArchive->SetLoadParams(1024);
  }
  try {
    SerializeHeader(*pArchive);
    // Only loads are checked; a save writes the project's own version.
    if (!bStore && !AcceptsVersion(pProjekt)) {
      delete pArchive;
      return nullptr;
    }
  } catch (CException* e) {
    e->Delete();
    // Deleted inside the handler on purpose: the destructor sees the exception being handled and
    // discards the temporary file instead of putting it in the target's place.
    delete pArchive;
    return nullptr;
  }
  return pArchive;
}

// Reads the header of the file that a save replaces, so that the save counter goes on from it.
void CDateiCompileBasis::ReadStampOfTarget(QV_CSerialize* pContext, LPCWSTR pszSubDir, BOOL bRT) {
  // Reading the old header overwrites version and stamp as well. Both are set again below, so of
  // the three words only the save counter carries over. If the target can't be read, the counter
  // in memory goes on.
  const DWORD dwStamp = m_dwStamp;
  {
    CFile file;
    delete OpenArchive(&file, pContext, FALSE, pszSubDir, bRT, TRUE);
  }
  m_dwVersion = GetProjekt()->GetVersion();
  m_dwStamp = dwStamp;
}

// Accepts the project's own version, and version 1 for projects 5212 to 5499 inclusive. A file of
// version 1 thus loads in project 5400 but not in 5500, and a file of 5501 is refused in project
// 5502 with a message naming both.
BOOL CDateiCompileBasis::AcceptsVersion(CProjekt* pProjekt) const {
  const WORD wProjekt = pProjekt->GetVersion();
  if (m_dwVersion == wProjekt) return TRUE;
  if (m_dwVersion == kOldFileVersion && wProjekt >= kOldFileProjectFirst && wProjekt <= kOldFileProjectLast)
    return TRUE;
  CString text;
  if (m_dwVersion == kOldFileVersion && wProjekt == kVersion550) {
    // The exchange reads and clears the switch in one step, so even with several threads only one
    // shows the message.
    if (g_bShowVersion550Message.exchange(false)) {
      text.Format(IDS_PROJEKT_VERSION_NOT_LOADABLE, ProjektName(pProjekt), 5, 50, 0);
      QV_MessageBox(pProjekt, text, MB_OK);
    }
    return FALSE;
  }
  // Version 1 is no readable number, so the text names the first project version that loads such
  // files as the limit: "< 5.21 SP2".
  const CString fileVersion = m_dwVersion == kOldFileVersion
                                  ? u"< " + DateiCompileVersionText(kOldFileProjectFirst)
                                  : DateiCompileVersionText(m_dwVersion);
  text.Format(IDS_DATEI_VERSION_DIFFERS, m_strFile, fileVersion, DateiCompileVersionText(wProjekt));
  QV_MessageBox(pProjekt, ProjektName(pProjekt) + u"\r\n" + text, MB_OK);
  return FALSE;
}

BOOL CDateiCompileBasis::CompileDatei(BOOL bStore, LPCWSTR pszSubDir, BOOL bRT) {
  CProjekt* pProjekt = GetProjekt();
  if (pProjekt == nullptr) {
    qv_ErrorLog(kLogSource, __LINE__, u"CDateiCompileBasis::CompileDatei: Ungültiger Projekt-Pointer");
    return FALSE;
  }
  try {
    // A missing file is an ordinary case for a load: the object is emptied and nothing is logged.
    if (!bStore && !QV_FileSystem::FileExists(GetFilePath(pszSubDir, bRT))) {
      ClearDatei();
      return FALSE;
    }
    QV_CSerialize context(pProjekt, pProjekt->GetGuid(), pProjekt->GetVersion());
    // Declared before the archive, so it is destroyed after it; the archive may still need the
    // file while it goes.
    CFile file;
    CFileAutoPtr archive(OpenArchive(&file, &context, bStore, pszSubDir, bRT));
    if (archive.Get() == nullptr) {
      ClearDatei();
      return FALSE;
    }
    if (PreCompile(bStore)) {
      // The results of these two calls are not used. Only an exception stops the run and makes it
      // fail.
      SerializeDatei(*archive.Get());
      PostCompile(bStore);
    }
    m_dwModified = 0;
    // Called within the try block so that a failed close or rename is logged and returns FALSE;
    // the archive's destructor would swallow it.
    archive.Finish();
    return TRUE;
  } catch (CException* e) {
    // The text is fetched before Delete, which may free the exception.
    WCHAR szMessage[256] = {};
    e->GetErrorMessage(szMessage, 256);
    e->Delete();
    CString text;
    text.Format(u"Fehler beim %s der compilierten Datei %s. Fehler: %s", bStore ? u"Speichern" : u"Laden", m_strFile,
                szMessage);
    qv_ErrorLog(kLogSource, __LINE__, text);
    return FALSE;
  }
}

BOOL CDateiCompileBasis::IsFileChanged(LPCWSTR pszSubDir) {
  if (GetProjekt() == nullptr) return FALSE;
  CFile file;
  if (!file.Open(GetFilePath(pszSubDir, FALSE), CFile::modeRead | CFile::shareDenyNone)) return FALSE;
  // A separate object takes the header, so the values in memory stay as they are for the
  // comparison. The version check of OpenArchive is not involved, so no message box appears.
  CDateiCompileBasis onDisk(GetProjekt(), m_strFile);
  try {
    CDateiCompileArchive ar(&file, CArchive::load, kArchiveBufferSize);
    onDisk.SerializeHeader(ar);
  } catch (CException* e) {
    // A file shorter than its header is being written: the reload asks again later.
    e->Delete();
    return FALSE;
  }
  return StampDiffers(onDisk);
}

void CDateiCompileBasis::CopyStamp(const CDateiCompileBasis& other) {
  m_dwVersion = other.m_dwVersion;
  m_dwStamp = other.m_dwStamp;
  m_dwSaveCounter = other.m_dwSaveCounter;
}

// The counter tells two saves apart even when version and stamp are the same.
BOOL CDateiCompileBasis::StampDiffers(const CDateiCompileBasis& other) const {
  return m_dwVersion != other.m_dwVersion || m_dwStamp != other.m_dwStamp || m_dwSaveCounter != other.m_dwSaveCounter;
}

void CDateiCompileBasis::SerializeHeader(CDateiCompileArchive& ar) {
  if (ar.IsStoring()) {
    // Raised before it is written: if the replaced file held 7, the new one holds 8, and
    // IsFileChanged sees the difference in other objects that still hold 7.
    ++m_dwSaveCounter;
    ar << m_dwVersion << m_dwStamp << m_dwSaveCounter << static_cast<LONG>(0);
    ar.Write(m_reserved.data(), DATEI_COMPILE_RESERVED_SIZE);
    return;
  }
  // The whole header or nothing: a short file changes none of the words.
  ar.RequireBytes(DATEI_COMPILE_HEADER_SIZE);
  LONG lFlag = 0;
  ar >> m_dwVersion >> m_dwStamp >> m_dwSaveCounter >> lFlag;
  ar.Read(m_reserved.data(), DATEI_COMPILE_RESERVED_SIZE);
  // Saves write 0 here; exactly 1 sets the flag, and other values count as not set.
  ar.SetHeaderFlag(lFlag == 1);
}

// ---- CDateiCompile -----------------------------------------------------------------------------

CDateiCompile::CDateiCompile(CProjekt* pProjekt, LPCWSTR pszFile, int, BYTE byFlag)
    : CDateiCompileBasis(pProjekt, pszFile), m_byFlag(byFlag) {}

void CDateiCompile::Assign(const CDateiCompileBasis& other) {
  CDateiCompileBasis::Assign(other);
  // Another kind of source has no such flag; the object then keeps its own and takes over just the
  // base part.
  if (const auto* pOther = dynamic_cast<const CDateiCompile*>(&other)) m_byFlag = pOther->m_byFlag;
}
