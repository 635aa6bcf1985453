// CFile on the kernel's file handles.
#include <algorithm>

#include "platform/afx_exception.h"
#include "platform/afx_file.h"
#include "platform/kernel_fileapi.h"

// Reads, writes and manages files through one kernel handle per object. Open translates the mode
// bits into CreateFileW arguments and, on success, stores the handle, the name and the duty to
// close; the transfer and position methods then work on that handle and throw a CFileException on
// failure. Close reports a failed close, while Abort and the destructor stay silent. The static
// methods work on a path, and the status methods convert between FILETIME and CTime.
IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

namespace {

// The low two bits hold one access value, not separate flags. A pattern that matches none of the
// three modes gives 0, which Open treats as an invalid parameter.
DWORD DesiredAccess(UINT nOpenFlags) {
  switch (nOpenFlags & 3) {
    case CFile::modeRead:
      return GENERIC_READ;
    case CFile::modeWrite:
      return GENERIC_WRITE;
    case CFile::modeReadWrite:
      return GENERIC_READ | GENERIC_WRITE;
    default:
      return 0;
  }
}

// The CFile flags name what others are denied, the Windows flags what they are allowed, so the
// meaning is inverted: shareDenyWrite becomes FILE_SHARE_READ. The masked bits form one value and
// are compared as a whole.
DWORD ShareMode(UINT nOpenFlags) {
  switch (nOpenFlags & 0x70) {
    case CFile::shareDenyWrite:
      return FILE_SHARE_READ;
    case CFile::shareDenyRead:
      return FILE_SHARE_WRITE;
    case CFile::shareDenyNone:
      return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default:  // compatibility and exclusive
      return 0;
  }
}

DWORD CreationDisposition(UINT nOpenFlags) {
  if (!(nOpenFlags & CFile::modeCreate)) return OPEN_EXISTING;
  // modeNoTruncate counts only together with modeCreate. modeCreate alone empties an existing
  // file; with modeNoTruncate an existing file keeps its content and a missing one is created.
  return nOpenFlags & CFile::modeNoTruncate ? OPEN_ALWAYS : CREATE_ALWAYS;
}

// The last component of a path, either separator counting.
int NameStart(const CString& path) {
  // Returns the index just after the last separator: 7 for C:\dir\a.txt and 2 for C:a.txt. Without
  // a separator it is 0, and for a path that ends in one it is the length, which makes GetFileName
  // empty.
  for (int i = path.GetLength(); i > 0; --i)
    if (path[i - 1] == u'\\' || path[i - 1] == u'/' || path[i - 1] == u':') return i;
  return 0;
}

}  // namespace

CFile::CFile() : m_hFile(hFileNull) {}

// No name is known for a handle from outside, so GetStatus leaves the attributes at 0 and error
// texts carry no file name until SetFilePath supplies one.
CFile::CFile(HANDLE hFile) : m_hFile(hFile) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull) {
  CFileException e;
  // The local e only carries the details out of Open; a new heap exception is thrown, because
  // handlers catch a pointer that must outlive this scope.
  if (!Open(lpszFileName, nOpenFlags, &e)) AfxThrowFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

CFile::~CFile() {
  // Uses Abort because Close can throw, and an exception leaving a destructor ends the program. A
  // handle without m_bCloseOnDelete stays open for its owner.
  if (m_hFile != hFileNull && m_bCloseOnDelete) Abort();
}

void CFile::ThrowLastError() const {
  // Must be read before any other system call can change it, so this method has to be called
  // directly after the failure.
  const DWORD error = GetLastError();
  // A zero code is replaced because ThrowOsError would simply return for it.
  CFileException::ThrowOsError(static_cast<LONG>(error ? error : ERROR_GEN_FAILURE), m_strFileName);
  AfxThrowFileException(CFileException::genericException, -1, m_strFileName);
}

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  // An earlier file is given up before the new one is tried, so the object is left closed when
  // this open fails.
  if (m_hFile != hFileNull) Abort();
  const CString name = lpszFileName ? lpszFileName : u"";
  HANDLE h = INVALID_HANDLE_VALUE;
  if (const DWORD access = DesiredAccess(nOpenFlags)) {
    h = CreateFileW(name, access, ShareMode(nOpenFlags), nullptr, CreationDisposition(nOpenFlags),
                    FILE_ATTRIBUTE_NORMAL, nullptr);
  } else {
    // Lets the bad mode use the same failure path as CreateFileW; OsErrorToException does not list
    // this code, so the cause becomes genericException.
    SetLastError(ERROR_INVALID_PARAMETER);
  }
  if (h == INVALID_HANDLE_VALUE) {
    if (pError) {
      // Read first, since the string assignment below could change the thread's last error.
      pError->m_lOsError = static_cast<LONG>(GetLastError());
      pError->m_cause = CFileException::OsErrorToException(pError->m_lOsError);
      pError->m_strFileName = name;
    }
    return FALSE;
  }
  m_hFile = h;
  m_bCloseOnDelete = TRUE;
  m_strFileName = name;
  return TRUE;
}

CString CFile::GetFilePath() const { return m_strFileName; }

CString CFile::GetFileName() const { return m_strFileName.Mid(NameStart(m_strFileName)); }

CString CFile::GetFileTitle() const {
  const CString name = GetFileName();
  const int dot = name.ReverseFind(u'.');
  // Only a dot after the first character starts an extension: archive.tar.gz gives archive.tar,
  // while .profile stays whole.
  return dot > 0 ? name.Left(dot) : name;
}

// Changes only the stored name, not the file on disk. That name is used in exceptions and by
// GetStatus to look up attributes.
void CFile::SetFilePath(LPCTSTR lpszNewName) { m_strFileName = lpszNewName ? lpszNewName : u""; }

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  if (!MoveFileW(lpszOldName, lpszNewName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName) {
  if (!DeleteFileW(lpszFileName)) CFileException::ThrowOsError(static_cast<LONG>(GetLastError()), lpszFileName);
}

ULONGLONG CFile::GetPosition() const {
  LARGE_INTEGER zero, position;
  zero.QuadPart = 0;
  // Moving by zero from the current position changes nothing and returns the 64-bit position.
  if (!SetFilePointerEx(m_hFile, zero, &position, FILE_CURRENT)) ThrowLastError();
  return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  LARGE_INTEGER distance, position;
  distance.QuadPart = lOff;
  // nFrom is passed on unchanged as the Windows move method. It is unsigned, so this one
  // comparison rejects everything beyond end.
  if (nFrom > end) AfxThrowInvalidArgException();
  if (!SetFilePointerEx(m_hFile, distance, &position, nFrom)) ThrowLastError();
  return static_cast<ULONGLONG>(position.QuadPart);
}

ULONGLONG CFile::SeekToEnd() { return Seek(0, end); }

void CFile::SeekToBegin() { Seek(0, begin); }

ULONGLONG CFile::GetLength() const {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(m_hFile, &size)) ThrowLastError();
  return static_cast<ULONGLONG>(size.QuadPart);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  // SetEndOfFile cuts or extends the file at the current position, so the seek must come first;
  // afterwards the position is at the new end.
  Seek(static_cast<LONGLONG>(dwNewLen), begin);
  if (!SetEndOfFile(m_hFile)) ThrowLastError();
}

// The result can be smaller than nCount near the end of a file, and 0 for a nonzero request at the
// end, so callers must check the count; only a failed call throws.
UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (nCount == 0) return 0;
  DWORD read = 0;
  if (!ReadFile(m_hFile, lpBuf, nCount, &read, nullptr)) ThrowLastError();
  return read;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  if (nCount == 0) return;
  DWORD written = 0;
  if (!WriteFile(m_hFile, lpBuf, nCount, &written, nullptr)) ThrowLastError();
  // The call itself succeeded, so the last error says nothing about a short write; the disk-full
  // cause and code are supplied here.
  if (written != nCount) AfxThrowFileException(CFileException::diskFull, ERROR_DISK_FULL, m_strFileName);
}

void CFile::Flush() {
  if (m_hFile == hFileNull) return;
  if (!FlushFileBuffers(m_hFile)) ThrowLastError();
}

void CFile::Close() {
  if (m_hFile == hFileNull) return;
  const BOOL closed = CloseHandle(m_hFile);
  // Error and name are saved before the members are reset, since the string operations could
  // change the one and Empty clears the other.
  const DWORD error = GetLastError();
  const CString name = m_strFileName;
  // Resetting before the possible throw leaves the object closed even on failure, so the
  // destructor does not close the same handle again.
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
  if (!closed) CFileException::ThrowOsError(static_cast<LONG>(error ? error : ERROR_INVALID_HANDLE), name);
}

void CFile::Abort() {
  if (m_hFile != hFileNull) CloseHandle(m_hFile);
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_strFileName.Empty();
}

// Returns 0 and leaves both output pointers untouched: this class offers no direct access to a
// buffer.
UINT CFile::GetBufferPtr(UINT, UINT, void**, void**) { return 0; }

namespace {

// FILETIME counts 100 ns from 1601, CTime seconds from 1970 (both UTC).
constexpr LONGLONG kFileTimeUnitsPerSecond = 10000000;
// The span is 134774 days of 86400 seconds.
constexpr LONGLONG kSecondsFrom1601To1970 = 11644473600LL;

CTime TimeFromFileTime(const FILETIME& ft) {
  // The high half is widened to 64 bits before the shift; shifting a 32-bit value by 32 would be
  // undefined.
  const LONGLONG units = static_cast<LONGLONG>(static_cast<ULONGLONG>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime);
  // A zero FILETIME stands for no recorded time and becomes an empty CTime instead of a date in
  // 1601.
  if (units == 0) return CTime();
  // The division drops fractions of a second: 116444736010000000 units are 11644473601 seconds,
  // which gives 1.
  return CTime(units / kFileTimeUnitsPerSecond - kSecondsFrom1601To1970);
}

FILETIME FileTimeFromTime(const CTime& time) {
  const ULONGLONG units = static_cast<ULONGLONG>((time.GetTime() + kSecondsFrom1601To1970) * kFileTimeUnitsPerSecond);
  return FILETIME{static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
}

// Plain files give 0, because FILE_ATTRIBUTE_NORMAL is removed, and flags above the low byte are
// lost in the cast. SetStatus compares in this form.
BYTE AttributeByte(DWORD attributes) {
  return attributes == INVALID_FILE_ATTRIBUTES ? 0 : static_cast<BYTE>(attributes & ~FILE_ATTRIBUTE_NORMAL);
}

void SetFullName(CFileStatus& rStatus, const CString& name) {
  const int n = std::min(name.GetLength(), MAX_PATH - 1);
  for (int i = 0; i < n; ++i) rStatus.m_szFullName[i] = name[i];
  rStatus.m_szFullName[n] = 0;
}

void SetTimes(CFileStatus& rStatus, const FILETIME& created, const FILETIME& accessed, const FILETIME& written) {
  rStatus.m_ctime = TimeFromFileTime(created);
  rStatus.m_atime = TimeFromFileTime(accessed);
  rStatus.m_mtime = TimeFromFileTime(written);
}

}  // namespace

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
  // Clearing first means that a failed query leaves no values from an earlier use.
  rStatus = CFileStatus();
  SetFullName(rStatus, m_strFileName);
  // A closed object still succeeds, with only the name filled in.
  if (m_hFile == hFileNull) return TRUE;
  FILETIME created, accessed, written;
  LARGE_INTEGER size;
  if (!GetFileTime(m_hFile, &created, &accessed, &written) || !GetFileSizeEx(m_hFile, &size)) return FALSE;
  rStatus.m_size = static_cast<ULONGLONG>(size.QuadPart);
  rStatus.m_attribute = m_strFileName.IsEmpty() ? 0 : AttributeByte(GetFileAttributesW(m_strFileName));
  SetTimes(rStatus, created, accessed, written);
  return TRUE;
}

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
  rStatus = CFileStatus();
  SetFullName(rStatus, lpszFileName ? lpszFileName : u"");
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!lpszFileName || !GetFileAttributesExW(lpszFileName, GetFileExInfoStandard, &data)) return FALSE;
  rStatus.m_size = static_cast<ULONGLONG>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  rStatus.m_attribute = AttributeByte(data.dwFileAttributes);
  SetTimes(rStatus, data.ftCreationTime, data.ftLastAccessTime, data.ftLastWriteTime);
  return TRUE;
}

void CFile::SetStatus(LPCTSTR lpszFileName, const CFileStatus& status) {
  // Reads the error at once and replaces 0, so that ThrowOsError throws and SetStatus does not go
  // on after a failure.
  const auto fail = [lpszFileName] {
    const DWORD error = GetLastError();
    CFileException::ThrowOsError(static_cast<LONG>(error ? error : ERROR_GEN_FAILURE), lpszFileName);
  };
  const DWORD current = GetFileAttributesW(lpszFileName);
  if (current == INVALID_FILE_ATTRIBUTES) fail();
  // The reverse of AttributeByte: an attribute byte of 0 means a plain file, which Windows
  // expresses as FILE_ATTRIBUTE_NORMAL.
  const DWORD wanted = status.m_attribute ? status.m_attribute : FILE_ATTRIBUTE_NORMAL;
  const bool changeAttributes = AttributeByte(current) != status.m_attribute;
  // A read-only file loses the flag before its times are set; one that becomes read-only gets it after.
  if (changeAttributes && (current & FILE_ATTRIBUTE_READONLY) && !SetFileAttributesW(lpszFileName, wanted)) fail();

  // The modification time decides for all three: when it is 0, the creation and access times are
  // not written either.
  if (status.m_mtime.GetTime() != 0) {
    const FILETIME written = FileTimeFromTime(status.m_mtime);
    FILETIME accessed = {}, created = {};
    if (status.m_atime.GetTime() != 0) accessed = FileTimeFromTime(status.m_atime);
    if (status.m_ctime.GetTime() != 0) created = FileTimeFromTime(status.m_ctime);
    HANDLE h = CreateFileW(lpszFileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) fail();
    // A null pointer tells SetFileTime to leave that time as it is.
    const BOOL set = SetFileTime(h, status.m_ctime.GetTime() ? &created : nullptr,
                                 status.m_atime.GetTime() ? &accessed : nullptr, &written);
    // Saved because CloseHandle may change the last error.
    const DWORD error = GetLastError();
    CloseHandle(h);
    if (!set) CFileException::ThrowOsError(static_cast<LONG>(error), lpszFileName);
  }

  if (changeAttributes && !(current & FILE_ATTRIBUTE_READONLY) && !SetFileAttributesW(lpszFileName, wanted)) fail();
}
