// QV_FileSystem: operations on single files and folders.
#include <cstring>
#include <memory>
#include <new>

#include "platform/afx_exception.h"
#include "platform/wstring.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_String.h"
#include "qvtools/QV_ToolsStrings.h"

namespace {

// FILETIME counts units of 100 nanoseconds from 1601; this is the count at the start of 1970,
// where the LONGLONG times begin.
constexpr LONGLONG kFileTime1970 = 116444736000000000LL;
constexpr LONGLONG kFileTimeUnitsPerSecond = 10000000LL;
constexpr BYTE kProtectionBits = CFile::readOnly | CFile::hidden | CFile::system;

CString WithoutFinalSeparator(LPCWSTR path) {
  CString text(path ? path : u"");
  if (!text.IsEmpty() && text[text.GetLength() - 1] == u'\\') text.Delete(text.GetLength() - 1);
  return text;
}

// A copy of the path with the umlauts repaired; the caller's text stays as it is.
CString WithCleanUmlauts(LPCWSTR path) {
  CString text(path ? path : u"");
  c_ReinUmlaut(text.GetBuffer());
  // The length is taken again from the terminating zero, as the call worked on the raw buffer.
  text.ReleaseBuffer();
  return text;
}

LONGLONG FileTimeValue(const FILETIME& ft) {
  return static_cast<LONGLONG>(static_cast<ULONGLONG>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime);
}

bool IsZero(const FILETIME& ft) { return ft.dwHighDateTime == 0 && ft.dwLowDateTime == 0; }

}  // namespace

// A folder counts as well, since the directory bit is not tested. A final "\" is not taken off,
// unlike in GetStatus.
int QV_FileSystem::FileExists(LPCWSTR path) {
  CFileStatus status;
  return CFile::GetStatus(path, status) ? TRUE : FALSE;
}

int QV_FileSystem::DirectoryExists(LPCWSTR path) {
  const DWORD attributes = GetFileAttributesW(WithoutFinalSeparator(path));
  // INVALID_FILE_ATTRIBUTES has all bits set and would pass the directory test, so it is ruled out
  // first.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? TRUE : FALSE;
}

int QV_FileSystem::GetStatus(LPCWSTR path, CFileStatus& status) {
  return CFile::GetStatus(WithoutFinalSeparator(path), status) ? TRUE : FALSE;
}

void QV_FileSystem::SetStatus(LPCWSTR path, const CFileStatus& status) { CFile::SetStatus(path, status); }

// On FALSE the output keeps its old value; the size and time getters follow the same rule.
int QV_FileSystem::GetFileAttribute(LPCWSTR path, BYTE& attribute) {
  CFileStatus status;
  if (!GetStatus(path, status)) return FALSE;
  attribute = status.m_attribute;
  return TRUE;
}

int QV_FileSystem::SetFileAttribute(LPCWSTR path, BYTE set, BYTE clear) {
  CFileStatus status;
  if (!GetStatus(path, status)) return FALSE;
  // Clearing comes first, so a bit in both masks ends up set. With attribute 0x21, set 0x02 and
  // clear 0x01 the result is 0x22.
  status.m_attribute = static_cast<BYTE>((status.m_attribute & ~clear) | set);
  status.m_mtime = CTime(0);  // no time is changed
  SetStatus(path, status);
  return TRUE;
}

int QV_FileSystem::GetFileSize(LPCWSTR path, ULONGLONG& size) {
  CFileStatus status;
  if (!GetStatus(path, status)) return FALSE;
  size = status.m_size;
  return TRUE;
}

int QV_FileSystem::GetFileCreateTime(LPCWSTR path, LONGLONG& time) {
  CFileStatus status;
  if (!GetStatus(path, status)) return FALSE;
  time = status.m_ctime.GetTime();
  return TRUE;
}

int QV_FileSystem::GetFileModifyTime(LPCWSTR path, LONGLONG& time) {
  CFileStatus status;
  if (!GetStatus(path, status)) return FALSE;
  time = status.m_mtime.GetTime();
  return TRUE;
}

int QV_FileSystem::GetFileAccessTime(LPCWSTR path, LONGLONG& time) {
  CFileStatus status;
  if (!GetStatus(path, status)) return FALSE;
  time = status.m_atime.GetTime();
  return TRUE;
}

LONGLONG QV_FileSystem::FileTime2Time(const FILETIME& fileTime) {
  const LONGLONG value = FileTimeValue(fileTime);
  // Times before 1970 become 0, which FileData2Status takes as missing. Fractions of a second are
  // dropped below, so a trip through Time2FileTime gives back whole seconds.
  if (value < kFileTime1970) return 0;
  return (value - kFileTime1970) / kFileTimeUnitsPerSecond;
}

FILETIME QV_FileSystem::Time2FileTime(LONGLONG time) {
  const ULONGLONG value = static_cast<ULONGLONG>(time * kFileTimeUnitsPerSecond + kFileTime1970);
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(value);
  ft.dwHighDateTime = static_cast<DWORD>(value >> 32);
  return ft;
}

// Times less than five seconds apart count as equal: for t2 = 100 that is 96 to 104.
bool QV_FileSystem::CompareFileTime(LONGLONG t1, LONGLONG t2) { return t2 - 5 < t1 && t1 < t2 + 5; }

int QV_FileSystem::CompareFileTime(LPCWSTR path, LONGLONG time) {
  LONGLONG modified = 0;
  // FALSE stands for a file without a readable status as well as for different times.
  if (!GetFileModifyTime(path, modified)) return FALSE;
  return CompareFileTime(modified, time) ? TRUE : FALSE;
}

int QV_FileSystem::CompareFileTime(LPCWSTR path1, LPCWSTR path2) {
  LONGLONG modified = 0;
  if (!GetFileModifyTime(path2, modified)) return FALSE;
  return CompareFileTime(path1, modified);
}

int QV_FileSystem::CloseFile(CFile& file) const {
  try {
    file.Close();
  } catch (CFileException* e) {
    // The exception is a heap object that its catcher must free.
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

int QV_FileSystem::CompareFiles(const CString& a, const CString& b, DWORD bufferSize) const {
  const std::unique_ptr<BYTE[]> bufferA(new (std::nothrow) BYTE[bufferSize ? bufferSize : 1]);
  const std::unique_ptr<BYTE[]> bufferB(new (std::nothrow) BYTE[bufferSize ? bufferSize : 1]);
  if (!bufferA || !bufferB || bufferSize == 0) return FALSE;

  CFile fileA, fileB;
  if (!fileA.Open(a, CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
  if (!fileB.Open(b, CFile::modeRead | CFile::shareDenyWrite)) {
    CloseFile(fileA);
    return FALSE;
  }
  bool equal = false;
  try {
    // Lengths are compared first, so contents are read only when they agree. With 25000 bytes and
    // a buffer of 10240, the passes read 10240, 10240 and 4520.
    ULONGLONG remaining = fileA.GetLength();
    equal = remaining == fileB.GetLength();
    while (equal && remaining > 0) {
      const UINT readA = fileA.Read(bufferA.get(), bufferSize);
      const UINT readB = fileB.Read(bufferB.get(), bufferSize);
      // A file shortened while it is compared ends the comparison as a difference.
      equal = readA == readB && readA > 0 && std::memcmp(bufferA.get(), bufferB.get(), readA) == 0;
      remaining -= readA;
    }
  } catch (CFileException* e) {
    e->Delete();
    equal = false;
  }
  CloseFile(fileA);
  CloseFile(fileB);
  return equal ? TRUE : FALSE;
}

int QV_FileSystem::CopyFileW(const CString& source, const CString& target, DWORD) {
  // Without the "::" the member would call itself. FALSE lets the copy overwrite an existing
  // target; the third parameter is not used.
  return ::CopyFileW(source, target, FALSE) ? TRUE : FALSE;
}

int QV_FileSystem::DuplicateFile(const CString& source, CString& target) {
  if (!FileExists(source)) return FALSE;
  CString format;
  if (!format.LoadString(IDS_QV_COPY_OF)) return FALSE;
  const CString folder = GetPath(source, TRUE);
  const CString name = GetFileName(source);
  // Tries names beside the source until one is free. target is written before the test, so after a
  // failure it may hold a name that was not created.
  for (int n = 1; n < 65534; ++n) {
    CString copyName;
    copyName.Format(format.GetString(), n, name);
    target = folder + copyName;
    // TRUE makes the copy fail rather than overwrite if the name gets taken after the test.
    if (!FileExists(target)) return ::CopyFileW(source, target, TRUE) ? TRUE : FALSE;
  }
  return FALSE;
}

int QV_FileSystem::RenameFile(LPCWSTR oldName, LPCWSTR newName) {
  // Equal names succeed without a look at the disk. Otherwise the old name must exist and the new
  // one must be free.
  if (wcscmp(oldName, newName) == 0) return TRUE;
  if (!FileExists(oldName) || FileExists(newName)) return FALSE;
  try {
    CFile::Rename(oldName, newName);
  } catch (CFileException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

int QV_FileSystem::RenameDirectory(const CString& oldName, const CString& newName) {
  if (oldName.Compare(newName) == 0) return TRUE;
  if (!DirectoryExists(oldName) || DirectoryExists(newName)) return FALSE;
  try {
    CFile::Rename(oldName, newName);
  } catch (CFileException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

// The plain delete is tried first. Only if it fails and the path exists are the read-only, hidden
// and system bits cleared for a second try, so a missing file gives FALSE.
int QV_FileSystem::DeleteFileW(LPCWSTR path) {
  try {
    CFile::Remove(path);
    return TRUE;
  } catch (CFileException* e) {
    e->Delete();
  }
  if (!FileExists(path)) return FALSE;
  try {
    CFileStatus status;
    if (!GetStatus(path, status)) return FALSE;
    status.m_attribute &= static_cast<BYTE>(~kProtectionBits);
    SetStatus(path, status);
    CFile::Remove(path);
  } catch (CFileException* e) {
    e->Delete();
    return FALSE;
  }
  return TRUE;
}

// Creates one level only: the parent must exist, and a folder that is already there gives FALSE.
int QV_FileSystem::MakeDirectory(LPCWSTR path) {
  CString folder = WithCleanUmlauts(path);
  folder = WithoutFinalSeparator(folder);
  SECURITY_ATTRIBUTES security = {12, nullptr, TRUE};
  return ::CreateDirectoryW(folder, &security) ? TRUE : FALSE;
}

int QV_FileSystem::MakePath(LPCWSTR path) {
  CString full = WithCleanUmlauts(path);
  if (full.IsEmpty()) return FALSE;
  const auto isSeparator = [](char16_t c) { return c == u'\\' || c == u'/'; };
  // The added separator makes the last level end like the others. For "\a\b" the levels are an
  // empty one, which is skipped, then "\a" and "\a\b".
  if (!isSeparator(full[full.GetLength() - 1])) full += u'\\';
  int result = TRUE;
  // The layer takes "/" for "\" as well: each level ends at either.
  for (int i = 0; i < full.GetLength(); ++i) {
    if (!isSeparator(full[i])) continue;
    const CString level = full.Left(i);
    if (level.IsEmpty() || level[level.GetLength() - 1] == u':') continue;
    // Each result replaces the one before, because existing parents give FALSE. The last level
    // decides, so a path that is already complete gives FALSE too.
    result = MakeDirectory(level);
  }
  return result;
}

// Fills in status and also changes findData, whose zero times are replaced. With a null folder,
// m_szFullName is left alone.
void QV_FileSystem::FileData2Status(LPCWSTR folder, WIN32_FIND_DATAW& findData, CFileStatus& status) {
  if (folder) {
    CString full(folder);
    if (full.IsEmpty() || full[full.GetLength() - 1] != u'\\') full += u'\\';
    full += findData.cFileName;
    // wcsncpy adds no zero when the text fills the whole count, so one place is kept for it.
    full = full.Left(MAX_PATH - 1);
    wcsncpy(status.m_szFullName, full, MAX_PATH);
  }
  // The order matters: the creation time falls back to the write time first, so that the access
  // time can then take it over.
  if (IsZero(findData.ftCreationTime)) findData.ftCreationTime = findData.ftLastWriteTime;
  if (IsZero(findData.ftLastAccessTime)) findData.ftLastAccessTime = findData.ftCreationTime;
  // The find data's times are universal, as the framework's time values are.
  status.m_mtime = CTime(FileTime2Time(findData.ftLastWriteTime));
  status.m_atime = CTime(FileTime2Time(findData.ftLastAccessTime));
  status.m_ctime = CTime(FileTime2Time(findData.ftCreationTime));
  status.m_attribute = static_cast<BYTE>(findData.dwFileAttributes & 0x7F);
  status.m_size = static_cast<ULONGLONG>(findData.nFileSizeHigh) << 32 | findData.nFileSizeLow;
  // A creation or access time before 1970 has become 0 by now and takes the write time instead.
  if (status.m_ctime.GetTime() == 0) status.m_ctime = status.m_mtime;
  if (status.m_atime.GetTime() == 0) status.m_atime = status.m_mtime;
}
