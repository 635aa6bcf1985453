#include "qvtools/QV_BackupFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/afx_exception.h"
#include "platform/afx_file.h"
#include "platform/kernel_fileapi.h"
#include "platform/kernel_paths.h"
#include "platform/kernel_process.h"
#include "platform/kernel_threads.h"
#include "platform/text.h"
#include "platform/ui_gdiobj.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_File.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_LTime.h"
#include "qvtools/QV_Profile.h"
#include "qvtools/QV_String.h"
#include "qvtools/QV_SysOpRegistry.h"

IMPLEMENT_SERIAL(QV_CBackupFile, CObject, 0)

namespace {

constexpr BYTE kFileAttributeBits = CFile::readOnly | CFile::hidden | CFile::system | CFile::archive;

// The path with its first "%COMPUTERNAME%" replaced by this computer's name, the name that the
// run-time data folders are made with, so that a folder named so on the server is that of the
// server's data.
CString WithComputerName(const CString& path) {
  static constexpr char16_t kPlaceholder[] = u"%COMPUTERNAME%";
  const int at = path.Find(kPlaceholder);
  if (at < 0) return path;
  CString result = path.Left(at);
  result += c_toolsGetComputername();
  result += path.Mid(at + static_cast<int>(std::char_traits<char16_t>::length(kPlaceholder)));
  return result;
}

void RepairUmlauts(CString& text) {
  c_ReinUmlaut(text.GetBuffer());
  text.ReleaseBuffer();
}

CString Upper(const CString& text) {
  CString upper(text);
  upper.MakeUpper();
  return upper;
}

// A target that came from elsewhere stays below the receiver's folder only when it is a
// relative path to a file that never climbs.
bool IsContainedRelativePath(const CString& path) {
  if (path.IsEmpty() || path[0] == u'\\' || path[0] == u'/' || path.Find(u':') >= 0) return false;
  const char16_t last = path[path.GetLength() - 1];
  if (last == u'\\' || last == u'/') return false;
  int start = 0;
  for (int i = 0; i <= path.GetLength(); ++i) {
    if (i == path.GetLength() || path[i] == u'\\' || path[i] == u'/') {
      if (path.Mid(start, i - start) == u"..") return false;
      start = i + 1;
    }
  }
  return true;
}

bool IsLink(const CString& path) {
  const DWORD attributes = ::GetFileAttributesW(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// Whether a folder below `folder` on the way to the relative path, or its target, is a link:
// writing there could land outside the folder.
bool HasLinkOnTheWay(const CString& folder, const CString& relative) {
  CString path(folder);
  int start = 0;
  for (int i = 0; i <= relative.GetLength(); ++i) {
    if (i < relative.GetLength() && relative[i] != u'\\' && relative[i] != u'/') continue;
    path = QV_FileSystem::AppendWildcard(path, relative.Mid(start, i - start));
    if (IsLink(path)) return true;
    start = i + 1;
  }
  return false;
}

template <class Visit>
void ForEachEntry(CObList& list, const Visit& visit) {
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    CObject* object = list.GetNext(pos);
    if (object && object->IsKindOf(RUNTIME_CLASS(QV_CBackupFile))) visit(*static_cast<QV_CBackupFile*>(object));
  }
}

QV_CBackupFile* CreateEntry(CRuntimeClass* entryClass) {
  if (!entryClass) return new QV_CBackupFile;
  if (!entryClass->IsDerivedFrom(RUNTIME_CLASS(QV_CBackupFile))) return nullptr;
  return static_cast<QV_CBackupFile*>(entryClass->CreateObject());
}

// A folder walk descends at most this many folders below the one it was given.
constexpr int kMaxWalkDepth = 32;
// How deep the walk running on this thread is.
thread_local int t_nWalkDepth = 0;

struct WalkStep {
  WalkStep() { ++t_nWalkDepth; }
  ~WalkStep() { --t_nWalkDepth; }
  WalkStep(const WalkStep&) = delete;
  WalkStep& operator=(const WalkStep&) = delete;
};

// A symbolic link to a folder: a walk lists it as an entry and never descends into it, so
// that links that lead back up cannot make a walk without end.
bool IsLinkedFolder(DWORD dwAttributes) {
  return (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (dwAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

}  // namespace

QV_CBackupFile::QV_CBackupFile() { InitBackup(); }

void QV_CBackupFile::InitBackup() {
  m_strSource.Empty();
  m_strTarget.Empty();
  m_strExtra.Empty();
  m_strFormat = u"1";
  m_wKind = 0;
  m_dwSize = 0;
  m_bAttribute = 0;
  m_bModified = 0;
  free(m_Contents.Detach());
}

void QV_CBackupFile::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strSource << m_strTarget << m_strExtra << m_strFormat;
    ar << m_bModified << m_wKind;
    if (m_strFormat.IsEmpty())
      ar << static_cast<WORD>(m_dwSize);
    else
      ar << m_dwSize;
  } else {
    ar >> m_strSource >> m_strTarget >> m_strExtra >> m_strFormat;
    ar >> m_bModified >> m_wKind;
    if (m_strFormat.IsEmpty()) {
      WORD size = 0;
      ar >> size;
      m_dwSize = size;
    } else {
      ar >> m_dwSize;
    }
  }
  QV_OldCTimeSerialize(ar, m_ctime);
  QV_OldCTimeSerialize(ar, m_mtime);
  QV_OldCTimeSerialize(ar, m_atime);
  if (ar.IsStoring())
    ar << m_bAttribute;
  else
    ar >> m_bAttribute;
  m_Contents.Serialize(ar);
}

BOOL QV_CBackupFile::BackupFile(LPCWSTR source, LPCWSTR targetFolder, int loadContents, WORD kind, LPCWSTR extra,
                                CFileStatus* pStatus) {
  try {
    CFileStatus own;
    if (!pStatus) {
      if (!QV_FileSystem::GetStatus(WithComputerName(source), own)) return FALSE;
      pStatus = &own;
    }
    InitBackup();
    m_strSource = source;
    if (targetFolder) {
      CString folder(targetFolder);
      if (folder.IsEmpty() || folder[folder.GetLength() - 1] != u'\\') folder += u'\\';
      m_strTarget = folder + QV_FileSystem::GetFileName(m_strSource);
    }
    m_ctime = pStatus->m_ctime;
    m_mtime = pStatus->m_mtime;
    m_atime = pStatus->m_atime;
    m_bAttribute = pStatus->m_attribute;
    m_dwSize = static_cast<DWORD>(pStatus->m_size);
    m_wKind = kind;
    if (extra) m_strExtra = extra;
    if (loadContents) {
      QV_CFile file;
      if (!file.Open(pStatus->m_szFullName, CFile::modeRead)) return FALSE;
      const ULONGLONG length = file.GetLength();
      // The entry's size and its contents' archive form count in 32 bits.
      if (length > 0xFFFFFFFFull) return FALSE;
      m_dwSize = static_cast<DWORD>(length);
      std::vector<BYTE> chunk(64 * 1024);
      for (UINT got; (got = file.Read(chunk.data(), static_cast<UINT>(chunk.size()))) > 0;) m_Contents.Write(chunk.data(), got);
      m_Contents.SeekToBegin();
      file.Close();
    }
    return TRUE;
  } catch (CException* e) {
    qv_LogToolsException(*e, __LINE__);
    e->Delete();
    return FALSE;
  }
}

BOOL QV_CBackupFile::RestoreFile(LPCWSTR newTarget) {
  if (newTarget) m_strTarget = newTarget;
  const CString target = WithComputerName(m_strTarget);
  return WriteTo(target) && RunAction(ActionFor(target), target);
}

BOOL QV_CBackupFile::RestoreFileBelow(LPCWSTR targetFolder) {
  if (!targetFolder || !*targetFolder) return FALSE;
  const CString relative = WithComputerName(m_strTarget);
  if (!IsContainedRelativePath(relative) || HasLinkOnTheWay(targetFolder, relative)) return FALSE;
  const CString target = QV_FileSystem::AppendWildcard(targetFolder, relative);
  // Registering a component or starting a program runs code that came with the list: only
  // when this device allows it. Fonts are data and are always installed.
  if (RunsCodeOnRestore() && !RestoreActionsAllowed()) return FALSE;
  return WriteTo(target) && RunAction(ActionFor(target), target);
}

void QV_CBackupFile::RepairPathUmlauts() {
  RepairUmlauts(m_strSource);
  RepairUmlauts(m_strTarget);
}

bool QV_CBackupFile::RunsCodeOnRestore() const {
  const Action action = ActionFor(WithComputerName(m_strTarget));
  return action == Action::registerComponent || action == Action::startProgram;
}

BOOL QV_CBackupFile::WriteTo(const CString& target) {
  const CString folder = QV_FileSystem::GetPath(target, TRUE);
  if (!folder.IsEmpty() && !QV_FileSystem::DirectoryExists(folder)) QV_FileSystem::MakePath(folder);
  if (!folder.IsEmpty() && !QV_FileSystem::DirectoryExists(folder)) return FALSE;

  // The contents go to a file beside the target, which then replaces the target in one step.
  // Whatever has the temporary file's name goes first and the file is made new, so that
  // nothing is written through a link of that name.
  const CString temporary = target + u".~restore";
  ::DeleteFileW(temporary);
  const HANDLE hTemporary = ::CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (hTemporary == INVALID_HANDLE_VALUE) return FALSE;
  QV_CFile file(hTemporary);
  if (Upper(QV_FileSystem::GetExtension(target)) == u"ZPP")
    QV_FileSystem::DeleteFileW(folder + QV_FileSystem::GetBaseFileName(target) + u".BLD");

  const UINT length = static_cast<UINT>(m_Contents.GetLength());
  BYTE* contents = m_Contents.Detach();
  BOOL written = TRUE;
  try {
    if (length) file.Write(contents, length);
    file.Close();
  } catch (CFileException* e) {
    e->Delete();
    file.Abort();
    written = FALSE;
  }
  free(contents);
  if (written) {
    try {
      CFileStatus status;
      status.m_ctime = m_ctime;
      status.m_mtime = m_mtime;
      status.m_atime = m_atime;
      status.m_attribute = static_cast<BYTE>(m_bAttribute & kFileAttributeBits);
      QV_FileSystem::SetStatus(temporary, status);
    } catch (CFileException* e) {
      e->Delete();
      written = FALSE;
    }
  }
  if (written) written = std::rename(vyn::MapPath(temporary.GetString()).c_str(), vyn::MapPath(target.GetString()).c_str()) == 0;
  if (!written) {
    QV_FileSystem::SetFileAttribute(temporary, 0, CFile::readOnly);
    ::DeleteFileW(temporary);
    return FALSE;
  }

  return TRUE;
}

bool QV_CBackupFile::RestoreActionsAllowed() {
  return QV_GetPrivateProfileInt(u"BACKUP", u"RESTORE_ACTIONS", 0, u"VYNOR6.INI") == 1;
}

QV_CBackupFile::Action QV_CBackupFile::ActionFor(const CString& target) const {
  const CString upper = Upper(target);
  const auto names = [&upper](std::initializer_list<const char16_t*> extensions) {
    for (const char16_t* extension : extensions)
      if (upper.Find(extension) >= 0) return true;
    return false;
  };
  if (m_wKind == kindRegister && names({u".OCX", u".DLL"})) return Action::registerComponent;
  if (m_wKind == kindRegister && names({u".FON", u".FNT", u".TTF", u".FOT"})) return Action::installFont;
  if (m_wKind == kindStart && names({u".BAT", u".COM", u".EXE"})) return Action::startProgram;
  return Action::none;
}

BOOL QV_CBackupFile::RunAction(Action action, const CString& target) const {
  switch (action) {
    case Action::registerComponent:
      return CAF_RegSrv().RegSrv32(target);
    case Action::installFont:
      return AddFontResource(target) > 0;
    case Action::startProgram: {
      // A restored file is written without execute permission; a program to start gets it.
      // The program gets the extra text as its arguments; it runs without a shell. It is
      // named apart from the command line, so that a blank in its path splits nothing.
      std::error_code ignored;
      std::filesystem::permissions(vyn::MapPath(target.GetString()),
                                   std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec,
                                   std::filesystem::perm_options::add, ignored);
      CString command = u"\"" + target + u"\" " + m_strExtra;
      command.TrimRight(u' ');
      command = command.Left(MAX_PATH);
      STARTUPINFO startup{};
      startup.cb = sizeof(startup);
      PROCESS_INFORMATION process{};
      if (!CreateProcess(target, command.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                         &process))
        return FALSE;
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
      return TRUE;
    }
    case Action::none:
      break;
  }
  return TRUE;
}

void QV_CBackupFile::CheckMody(WORD projectVersion) {
  CFileStatus status;
  bool modified = true;
  if (QV_FileSystem::GetStatus(WithComputerName(m_strTarget), status)) {
    modified = !QV_FileSystem::CompareFileTime(status.m_mtime.GetTime(), m_mtime.GetTime());
    if (!modified && projectVersion >= 5500) modified = m_dwSize != static_cast<DWORD>(status.m_size);
  }
  SetMody(modified);
}

BOOL QV_CBackupFile::CheckCheckList(CObList& checkList, WORD projectVersion) {
  ForEachEntry(checkList, [projectVersion](QV_CBackupFile& entry) {
    if (entry.IsMody()) return;
    entry.RepairPathUmlauts();
    entry.CheckMody(projectVersion);
  });
  return TRUE;
}

void QV_CBackupFile::DeleteFiles(CMapStringToPtr& names) {
  for (POSITION pos = names.GetStartPosition(); pos;) {
    CString name;
    void* value = nullptr;
    names.GetNextAssoc(pos, name, value);
    if (QV_FileSystem::FileExists(name) && !QV_FileSystem::DirectoryExists(name)) QV_CFile::Remove(name);
  }
}

void QV_CBackupFile::DeleteFiles(CStringList& names, bool removeFolders) {
  for (POSITION pos = names.GetHeadPosition(); pos;) {
    const CString& name = names.GetNext(pos);
    if (!QV_FileSystem::FileExists(name)) continue;
    QV_FileSystem::DeleteFileW(name);
    if (removeFolders) {
      CString folder = QV_FileSystem::GetPath(name, TRUE);
      if (!folder.IsEmpty()) folder.Delete(folder.GetLength() - 1);
      if (!folder.IsEmpty()) ::RemoveDirectoryW(folder);
    }
  }
}

void QV_CBackupFile::DeleteFiles(CObList& checkList, LPCWSTR folder, LPCWSTR wildcard, bool recursive) {
  constexpr DWORD kFilesOnly = 0xA7;
  constexpr int kPauseEvery = 101;
  CStringList files;
  QV_FileSystem search;
  search.GetFileList(&files, WithComputerName(folder), wildcard, kFilesOnly, recursive);
  int comparisons = 0, entries = 0;
  ForEachEntry(checkList, [&](QV_CBackupFile& entry) {
    if (files.IsEmpty()) return;
    RepairUmlauts(entry.m_strTarget);
    const CString target = WithComputerName(entry.m_strTarget);
    for (POSITION pos = files.GetHeadPosition(); pos;) {
      const POSITION at = pos;
      const CString& name = files.GetNext(pos);
      if (++comparisons % kPauseEvery == 0) Sleep(10);
      if (name.CompareNoCase(target) == 0) {
        files.RemoveAt(at);
        break;
      }
    }
    if (++entries % kPauseEvery == 0) Sleep(10);
  });
  DeleteFiles(files, true);
}

void QV_CBackupFile::Loeschen(CObList& checkList, LPCWSTR folder, LPCWSTR wildcard, bool recursive) {
  QV_CBackupFile helper;
  helper.DeleteFiles(checkList, folder, wildcard, recursive);
}

BOOL QV_CBackupFile::InsertDirInCheckList(void*, LPCWSTR source, LPCWSTR targetFolder, CObList& checkList,
                                          int loadContents, WORD kind, LPCWSTR extra, LPCWSTR wildcard, void*,
                                          bool recursive, CRuntimeClass* entryClass) {
  CString from(source ? source : u"");
  CString to(targetFolder ? targetFolder : u"");
  if (!recursive) {
    if (from.GetLength() >= 2 && from.Right(2) == u"\\*") {
      recursive = true;
      from.Delete(from.GetLength() - 1);
    }
    if (to.GetLength() >= 2 && to.Right(2) == u"\\*") to.Delete(to.GetLength() - 1);
  }
  const LPCWSTR target = targetFolder ? to.GetString() : nullptr;

  CFileStatus status;
  if (!QV_FileSystem::GetStatus(WithComputerName(from), status)) return FALSE;
  if (!(status.m_attribute & CFile::directory)) {
    QV_CBackupFile* entry = CreateEntry(entryClass);
    if (!entry) return FALSE;
    entry->BackupFile(from, target, loadContents, kind, extra, &status);
    checkList.AddTail(entry);
    return TRUE;
  }

  const CString pattern = QV_FileSystem::AppendWildcard(WithComputerName(from), wildcard ? wildcard : u"*.*");
  const CString foundFolder = QV_FileSystem::GetPath(pattern, TRUE);
  QV_FileSystem search;
  try {
    bool found = search.GetDirectoryEntryBool(pattern, 0xFFFFFFFFu);
    if (!found) return FALSE;
    int count = 0;
    for (; found; found = search.GetDirectoryEntryBool(CString(), 0xFFFFFFFFu)) {
      WIN32_FIND_DATAW data = search.GetFindData();
      const bool bLinkedFolder = IsLinkedFolder(data.dwFileAttributes);
      if (!bLinkedFolder && (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | CFile::volume))) continue;
      const CString name(data.cFileName);
      if (name.GetLength() >= 4 && Upper(name.Right(4)) == u".BLD") continue;
      CFileStatus fileStatus;
      QV_FileSystem::FileData2Status(foundFolder, data, fileStatus);
      QV_CBackupFile* entry = CreateEntry(entryClass);
      if (!entry) return FALSE;
      entry->BackupFile(QV_FileSystem::AppendWildcard(from, name), target, bLinkedFolder ? 0 : loadContents, 0, nullptr,
                        &fileStatus);
      checkList.AddTail(entry);
      // Large folders leave room for the device's other threads.
      if (loadContents)
        Sleep(10);
      else if (++count % 101 == 0)
        Sleep(1);
    }
  } catch (CException* e) {
    qv_LogToolsException(*e, __LINE__);
    e->Delete();
    return FALSE;
  }

  if (recursive && t_nWalkDepth < kMaxWalkDepth) {
    const WalkStep step;
    QV_FileSystem subSearch;
    const std::unique_ptr<CStringList> subfolders(subSearch.GetSubdirList(WithComputerName(from), FALSE));
    for (POSITION pos = subfolders->GetHeadPosition(); pos;) {
      const CString& sub = subfolders->GetNext(pos);
      if (IsLinkedFolder(GetFileAttributesW(WithComputerName(QV_FileSystem::AppendWildcard(from, sub))))) continue;
      const CString subTarget = QV_FileSystem::AppendWildcard(to, sub);
      InsertDirInCheckList(nullptr, QV_FileSystem::AppendWildcard(from, sub), targetFolder ? subTarget.GetString() : nullptr,
                           checkList, loadContents, kind, extra, wildcard, nullptr, true, nullptr);
    }
  }
  return TRUE;
}

BOOL QV_CBackupFile::UpdateBilder(CObList* checkList) {
  if (!checkList || checkList->IsEmpty()) return FALSE;
  CObject* head = checkList->GetHead();
  if (!head || !head->IsKindOf(RUNTIME_CLASS(QV_CBackupFile))) return FALSE;
  const QV_CBackupFile& first = *static_cast<QV_CBackupFile*>(head);
  const BOOL isScreenList = first.m_wKind == kindScreens;
  const CString folder = QV_FileSystem::GetPath(Upper(WithComputerName(first.m_strTarget)), FALSE);

  CString listed;
  bool hasBlockScreens = false;
  ForEachEntry(*checkList, [&](QV_CBackupFile& entry) {
    const CString target = Upper(WithComputerName(entry.m_strTarget));
    if (target.Find(u".ZPP") >= 0) listed += target + u";";
    if (target.Find(u"RGM_FB\\") >= 0) hasBlockScreens = true;
  });

  QV_FileSystem search;
  const std::unique_ptr<CStringList> screens(search.GetFileList(folder + u"*.ZPP", 0));
  for (POSITION pos = screens->GetHeadPosition(); pos;) {
    const CString screen = Upper(screens->GetNext(pos));
    if (listed.Find(screen) >= 0) continue;
    QV_FileSystem::DeleteFileW(screen);
    QV_FileSystem::DeleteFileW(screen.Left(screen.GetLength() - 3) + u"BLD");
  }
  if (hasBlockScreens) Loeschen(*checkList, folder + u"RGM_FB\\", u"*.*", true);
  return isScreenList;
}
