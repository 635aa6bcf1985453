/*
 * Gives a project its name, folder, settings file and GUID, and builds the paths of its files.
 * Init derives project.ini from the folder, and the GUID is then read from it, or created and
 * written there. Settings are looked up in project.ini first and in the global file second, unless
 * the caller asks for the global one directly. CheckVersion takes the version number from the same
 * settings. The public GUID accessors share m_guidLock and hand out copies.
 */
#include "vynor/Projekt/ProjektBase.h"

#include <vector>

#include "platform/ui_dialog.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_Profile.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektTexts.h"

IMPLEMENT_DYNAMIC(CProjektBase, CObject)

namespace {

constexpr char16_t kGlobalIniFile[] = u"VYNOR6.INI";
constexpr char16_t kSystemDir[] = u"\\vynor\\system";
constexpr char16_t kVersionSection[] = u"VERSION";
constexpr DWORD kProfileBufferSize = 4096;

CString ReadProfileText(LPCWSTR pszFile, LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszDefault) {
  std::vector<WCHAR> buffer(kProfileBufferSize);
  QV_GetPrivateProfileString(pszSection, pszKey, pszDefault, buffer.data(), kProfileBufferSize, pszFile);
  return CString(buffer.data());
}

// A drive path ("C:...") or a network path ("\\server...").
bool IsRootedName(const CString& name) {
  return name.GetLength() > 2 && (name[1] == u':' || (name[0] == u'\\' && name[1] == u'\\'));
}

// A device path "\Folder\..." whose first folder exists.
bool IsExistingDevicePath(const CString& name) {
  if (name.IsEmpty() || name[0] != u'\\') return false;
  const int next = name.Find(u'\\', 1);
  // The separator must be at index 2 or later so that the first folder has a name. In "\Storage
  // Card\Data" it is at 13 and "\Storage Card" is tested, while a network path has it at 1 and is
  // left to IsRootedName.
  return next >= 2 && QV_FileSystem::DirectoryExists(name.Left(next));
}

bool CanOpenForReading(const CString& path) {
  CFile file;
  return file.Open(path, CFile::modeRead | CFile::shareDenyNone) != FALSE;
}

}  // namespace

CProjektBase::CProjektBase(LPCWSTR pszName, LPCWSTR pszPath) { Init(pszName, pszPath); }

void CProjektBase::Init(LPCWSTR pszName, LPCWSTR pszPath) {
  m_strPath.Empty();
  m_strName.Empty();
  m_strIniFile.Empty();
  m_guid.Clear();
  if (pszPath != nullptr) {
    m_strPath = pszPath;
    // The stored path ends with a backslash, which other code relies on when it appends a file
    // name directly.
    if (!m_strPath.IsEmpty() && m_strPath[m_strPath.GetLength() - 1] != u'\\') m_strPath += u'\\';
  }
  if (pszName != nullptr) m_strName = pszName;
  // Without both a name and a path there is no settings file and the GUID stays nil.
  if (m_strName.IsEmpty() || m_strPath.IsEmpty()) return;
  // The settings file must be set before InitGuid, which reads from it and may write to it.
  MakeFilePath(m_strIniFile, kSystemDir, u"project.ini");
  InitGuid();
}

// The GUID of project.ini, or a new one written there.
void CProjektBase::InitGuid() {
  CString text;
  GetProfileString(text, kVersionSection, u"GUID", u"", FALSE);
  m_guid.SetFromString(text);
  // SetFromString clears the text for a missing as well as an unreadable entry, so one test covers
  // both and a damaged GUID is replaced.
  if (!m_guid.GetText().IsEmpty()) return;
  if (m_guid.CreateNew())
    WriteProfileString(kVersionSection, u"GUID", m_guid.GetText(), FALSE);
  else
    m_guid.Clear();
}

CString CProjektBase::GetGuidString() const {
  const std::lock_guard lock(m_guidLock);
  // The copy is made while the lock is held, so the caller does not see a text that SetGuidText is
  // just replacing.
  return m_guid.GetText();
}

GUID CProjektBase::GetGuid() const {
  const std::lock_guard lock(m_guidLock);
  return m_guid.GetGuid();
}

CGuid CProjektBase::GetGuidHolder() const {
  const std::lock_guard lock(m_guidLock);
  return m_guid;
}

void CProjektBase::SetGuidText(LPCWSTR pszText) {
  const std::lock_guard lock(m_guidLock);
  m_guid.SetFromString(pszText);
}

// An empty path is reported as null, so callers must test for it. The pointer leads into the
// member and lasts only until the path changes.
LPCWSTR CProjektBase::GetPath() const { return m_strPath.IsEmpty() ? nullptr : m_strPath.GetString(); }

LPCWSTR CProjektBase::GetName() const { return m_strName.IsEmpty() ? nullptr : m_strName.GetString(); }

CString CProjektBase::GetIniFile(BOOL bGlobal) const { return bGlobal ? CString(kGlobalIniFile) : m_strIniFile; }

// Chooses the base in order of precedence: a complete file path is used as it is, a rooted sub
// folder replaces the project's base, and otherwise the sub folder goes below the project folder
// itself or below its RT\FILES. A null sub folder or file adds nothing.
void CProjektBase::BuildFilePath(CString& result, BOOL bProjectDir, LPCWSTR pszSubDir, LPCWSTR pszFile) const {
  const CString file = pszFile != nullptr ? pszFile : u"";
  const CString subDir = pszSubDir != nullptr ? pszSubDir : u"";
  if (IsExistingDevicePath(file) || IsRootedName(file)) {
    result = file;
    return;
  }
  CString base;
  if (IsRootedName(subDir)) {
    base = subDir;
  } else {
    base = bProjectDir ? m_strPath : QV_FileSystem::AppendWildcard(GetRTBasePath(), u"RT\\FILES");
    if (pszSubDir != nullptr) base = QV_FileSystem::AppendWildcard(base, subDir);
  }
  if (pszFile != nullptr) base = QV_FileSystem::AppendWildcard(base, file);
  result = base;
}

void CProjektBase::MakeFilePath(CString& result, LPCWSTR pszSubDir, LPCWSTR pszFile) const {
  BuildFilePath(result, FALSE, pszSubDir, pszFile);
}

void CProjektBase::MakeFilePathNoRT(CString& result, LPCWSTR pszSubDir, LPCWSTR pszFile) const {
  BuildFilePath(result, FALSE, pszSubDir, pszFile);
}

CString& CProjektBase::MakeFilePathRT(CString& result, LPCWSTR pszSubDir, LPCWSTR pszFile) const {
  MakeFilePathNoRT(result, pszSubDir, pszFile);
  return result;
}

void CProjektBase::MakeProjectDirPath(CString& result, LPCWSTR pszSubDir, LPCWSTR pszFile) const {
  BuildFilePath(result, TRUE, pszSubDir, pszFile);
}

// TRUE means that result holds a path to use, not that the file exists: without a global project
// the local path is returned even if it could not be opened. With a global project, its copy is
// tried only when bGlobal is set.
BOOL CProjektBase::FindProjectFile(LPCWSTR pszSubDir, LPCWSTR pszFile, CString& result, BOOL bGlobal) const {
  result.Empty();
  CString path;
  MakeFilePath(path, pszSubDir, pszFile);
  if (CanOpenForReading(path)) {
    result = path;
    return TRUE;
  }
  const CProjekt* pGlobal = CProjektListe::Get().GetGlobalProjekt();
  if (pGlobal == nullptr) {
    result = path;
    return TRUE;
  }
  if (!bGlobal) return FALSE;
  pGlobal->MakeFilePath(path, pszSubDir, pszFile);
  if (!CanOpenForReading(path)) return FALSE;
  result = path;
  return TRUE;
}

// Returns FALSE only for a version that cannot be loaded. A missing settings file or version entry
// passes and leaves m_wVersion unchanged, as a refusal does. bOut is FALSE on all paths.
BOOL CProjektBase::CheckVersion(BOOL bMessage, BOOL& bOut) {
  bOut = FALSE;
  if (!QV_FileSystem::FileExists(m_strIniFile)) return TRUE;
  if (GetProfileInt(kVersionSection, u"VERSION1", -1, FALSE) == -1) return TRUE;
  const INT nMajor = GetProfileInt(kVersionSection, u"VERSION1", 3, FALSE);
  const INT nMinor = GetProfileInt(kVersionSection, u"VERSION2", 52, FALSE);
  const INT nServicePack = GetProfileInt(kVersionSection, u"SP", 3, FALSE);
  // The parts are compared one by one because the sum alone can mislead: 5.200 would give 7000.
  // 6.50 with service pack 0 is not later, 6.50 with service pack 1 is.
  const bool bLater = nMajor > 6 || (nMajor == 6 && (nMinor > 50 || (nMinor == 50 && nServicePack > 0)));
  // In 64 bits, so that no setting wraps into an accepted 16-bit version.
  const LONGLONG llVersion = static_cast<LONGLONG>(nMajor) * 1000 + static_cast<LONGLONG>(nMinor) * 10 + nServicePack;
  if (!bLater && llVersion >= 0 && llVersion <= PROJEKT_VERSION_MAX) {
    m_wVersion = static_cast<WORD>(llVersion);
    return TRUE;
  }
  if (bMessage) {
    MessageBeep(MB_ICONINFORMATION);
    CString text;
    text.Format(IDS_PROJEKT_VERSION_NOT_LOADABLE, m_strName, nMajor, nMinor, nServicePack);
    QV_MessageBox(nullptr, text, MB_OK | MB_ICONINFORMATION);
  }
  return FALSE;
}

CString CProjektBase::GetRTBasePath() const { return m_strPath; }

void CProjektBase::GetProfileString(CString& result, LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszDefault,
                                    BOOL bGlobal) const {
  result = ReadProfileText(GetIniFile(bGlobal), pszSection, pszKey, pszDefault);
  // The global file is asked only if the first result is empty. Callers that want this fallback
  // must therefore pass an empty default, since a default returned by the first read ends the
  // search.
  if (result.IsEmpty() && !bGlobal) result = ReadProfileText(kGlobalIniFile, pszSection, pszKey, pszDefault);
}

INT CProjektBase::GetProfileInt(LPCWSTR pszSection, LPCWSTR pszKey, INT nDefault, BOOL bGlobal) const {
  // The entry is first read as text with an empty default, because the number alone cannot show
  // whether the key is missing or happens to equal nDefault.
  if (!bGlobal && !ReadProfileText(m_strIniFile, pszSection, pszKey, u"").IsEmpty())
    return QV_GetPrivateProfileInt(pszSection, pszKey, nDefault, m_strIniFile);
  return QV_GetPrivateProfileInt(pszSection, pszKey, nDefault, kGlobalIniFile);
}

BOOL CProjektBase::WriteProfileString(LPCWSTR pszSection, LPCWSTR pszKey, LPCWSTR pszValue, BOOL bGlobal) {
  // With bGlobal FALSE the value goes to project.ini even if it was read from the global file, and
  // from then on it hides the global entry.
  return QV_WritePrivateProfileString(pszSection, pszKey, pszValue, GetIniFile(bGlobal));
}

BOOL CProjektBase::WriteProfileInt(LPCWSTR pszSection, LPCWSTR pszKey, INT nValue, BOOL bGlobal) {
  CString value;
  value.Format(u"%d", nValue);
  return WriteProfileString(pszSection, pszKey, value, bGlobal);
}
