// The framework's exceptions and the AfxThrow functions.
#include <cstddef>

#include "platform/afx_exception.h"
#include "platform/wstring.h"

// Turns failures into thrown exception objects and gives those objects readable text. The AfxThrow
// functions throw pointers, either to new heap objects or to one shared memory exception, so a
// handler catches a pointer and finishes with Delete, which frees the object only if m_bAutoDelete
// is set. For files, OsErrorToException reduces a system code to a cause, and that cause later
// picks the message from a table. COleException::Process goes the other way and reduces a caught
// exception to an SCODE.
IMPLEMENT_DYNAMIC(CException, CObject)
IMPLEMENT_DYNAMIC(CSimpleException, CException)
IMPLEMENT_DYNAMIC(CMemoryException, CSimpleException)
IMPLEMENT_DYNAMIC(CNotSupportedException, CSimpleException)
IMPLEMENT_DYNAMIC(CInvalidArgException, CSimpleException)
IMPLEMENT_DYNAMIC(CUserException, CSimpleException)
IMPLEMENT_DYNAMIC(CResourceException, CSimpleException)
IMPLEMENT_DYNAMIC(CArchiveException, CException)
IMPLEMENT_DYNAMIC(CFileException, CException)
IMPLEMENT_DYNAMIC(COleException, CException)
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

namespace {

// Copies text into the caller's buffer, cut to fit with its terminator; TRUE when text is not empty.
BOOL CopyMessage(const char16_t* text, LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) {
  // Set before the early return below, so the caller reads a defined value even when it passes no
  // buffer.
  if (pnHelpContext) *pnHelpContext = 0;
  // Without room for a terminator nothing is written, but the result still tells whether there is
  // a text.
  if (!lpszError || nMaxError == 0) return text && *text;
  UINT n = 0;
  // The test on n + 1 keeps one element for the terminator: with nMaxError 4, "Out of memory." is
  // cut to "Out" and the zero goes to index 3. With nMaxError 1 only the terminator is written.
  for (; text && text[n] && n + 1 < nMaxError; ++n) lpszError[n] = text[n];
  lpszError[n] = 0;
  // The result depends on the source text alone, so a message that was cut still counts as
  // success.
  return text && *text;
}

// CauseMessage uses m_cause as the index, so the order here must follow the cause values of
// CArchiveException. Entry 1 also serves any cause outside the table.
const char16_t* const kArchiveMessages[] = {
    u"No error occurred.",
    u"An unknown error occurred while accessing the archive.",
    u"An attempt was made to write to an archive opened for loading.",
    u"The end of the archive was reached unexpectedly.",
    u"An attempt was made to read from an archive opened for storing.",
    u"The archive refers to an object or class that is not in it.",
    u"The archive holds an object of an unknown or unexpected class.",
    u"The archive holds an object of a class version that cannot be read.",
};

// Indexed by the cause values of CFileException, which OsErrorToException returns; a new cause
// needs its text at the matching position.
const char16_t* const kFileMessages[] = {
    u"No error occurred.",
    u"An unknown error occurred while accessing the file.",
    u"The file was not found.",
    u"The path is invalid.",
    u"Too many files are open.",
    u"Access to the file was denied.",
    u"An invalid file handle was used.",
    u"The current folder cannot be removed.",
    u"The folder is full.",
    u"The file pointer could not be moved.",
    u"A hardware error occurred while accessing the file.",
    u"A sharing violation occurred while accessing the file.",
    u"A locking violation occurred while accessing the file.",
    u"The disk is full.",
    u"The end of the file was reached unexpectedly.",
};

// The cause's text, followed by the file's name when there is one.
template <std::size_t N>
BOOL CauseMessage(const char16_t* const (&table)[N], int cause, const CString& fileName, LPTSTR lpszError,
                  UINT nMaxError, UINT* pnHelpContext) {
  // The cause is a plain int chosen by the thrower, so it is checked against the table size. With
  // the eight archive messages, 7 picks the last one, while 8 or -1 falls back to entry 1.
  CString text = cause >= 0 && static_cast<std::size_t>(cause) < N ? table[cause] : table[1];
  // For entry 2 of the file table and the name a.txt this gives "The file was not found. (a.txt)".
  if (!fileName.IsEmpty()) text += u" (" + fileName + u")";
  return CopyMessage(text, lpszError, nMaxError, pnHelpContext);
}

// The one memory exception, thrown without allocating.
CMemoryException g_memoryException(FALSE);

}  // namespace

// A handler can call this on any caught exception without knowing where it came from.
// g_memoryException is built with FALSE because it has static storage and must not reach delete.
// After the call the pointer must not be used.
void CException::Delete() {
  if (m_bAutoDelete) delete this;
}

// A class without its own override ends here: a given buffer receives an empty string, the help
// context becomes 0 and the result is FALSE.
BOOL CException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  return CopyMessage(nullptr, lpszError, nMaxError, pnHelpContext);
}

BOOL CMemoryException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  return CopyMessage(u"Out of memory.", lpszError, nMaxError, pnHelpContext);
}

BOOL CNotSupportedException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  return CopyMessage(u"The operation is not supported.", lpszError, nMaxError, pnHelpContext);
}

BOOL CInvalidArgException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  return CopyMessage(u"An invalid argument was given.", lpszError, nMaxError, pnHelpContext);
}

// A null name is stored as an empty one, which makes CauseMessage leave out the part in
// parentheses.
CArchiveException::CArchiveException(int cause, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_strFileName(lpszArchiveName ? lpszArchiveName : u"") {}

BOOL CArchiveException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  return CauseMessage(kArchiveMessages, m_cause, m_strFileName, lpszError, nMaxError, pnHelpContext);
}

// Keeps both the cause, which selects the message, and the raw system code, which tells apart
// errors that share a cause.
CFileException::CFileException(int cause, LONG lOsError, LPCTSTR lpszArchiveName)
    : m_cause(cause), m_lOsError(lOsError), m_strFileName(lpszArchiveName ? lpszArchiveName : u"") {}

BOOL CFileException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  return CauseMessage(kFileMessages, m_cause, m_strFileName, lpszError, nMaxError, pnHelpContext);
}

// Many system codes fall on one cause, so the mapping cannot be reversed; callers that need the
// exact error keep lOsError beside the result. A code that is not listed becomes genericException.
int CFileException::OsErrorToException(LONG lOsError) {
  switch (lOsError) {
    case NO_ERROR:
      return none;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_MOD_NOT_FOUND:
      return fileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return badPath;
    case ERROR_TOO_MANY_OPEN_FILES:
      return tooManyOpenFiles;
    // This cause covers more than missing permissions: a target that already exists, a folder that
    // is not empty and a move to another device are also reported as accessDenied.
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
    case ERROR_CANNOT_MAKE:
    case ERROR_DIR_NOT_EMPTY:
    case ERROR_NOT_SAME_DEVICE:
      return accessDenied;
    case ERROR_INVALID_HANDLE:
      return invalidFile;
    case ERROR_CURRENT_DIRECTORY:
      return removeCurrentDir;
    case ERROR_SEEK:
      return badSeek;
    case ERROR_NOT_READY:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_BAD_LENGTH:
      return hardIO;
    case ERROR_SHARING_VIOLATION:
      return sharingViolation;
    case ERROR_LOCK_VIOLATION:
      return lockViolation;
    // Windows has two codes for a full disk, and both must lead to the same cause.
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
      return diskFull;
    case ERROR_HANDLE_EOF:
      return endOfFile;
    default:
      return genericException;
  }
}

// Returns normally when the code is 0. A caller that must not continue after a failure therefore
// has to replace a zero code first, as CFile::ThrowLastError does.
void CFileException::ThrowOsError(LONG lOsError, LPCTSTR lpszFileName) {
  if (lOsError != 0) AfxThrowFileException(OsErrorToException(lOsError), lOsError, lpszFileName);
}

BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  return CopyMessage(u"An OLE operation failed.", lpszError, nMaxError, pnHelpContext);
}

COleDispatchException::COleDispatchException(LPCTSTR lpszDescription, UINT nHelpId, WORD wCode)
    : m_wCode(wCode), m_strDescription(lpszDescription != nullptr ? lpszDescription : u""), m_dwHelpContext(nHelpId) {}

BOOL COleDispatchException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  const BOOL bResult = CopyMessage(m_strDescription, lpszError, nMaxError, pnHelpContext);
  // Has to follow CopyMessage, which sets the help context to 0; in the other order the stored
  // value would be lost.
  if (pnHelpContext) *pnHelpContext = m_dwHelpContext;
  return bResult;
}

// The tests use IsKindOf, so classes derived from the named ones match too. A COleException passes
// on its own m_sc. Null and exceptions of other kinds give E_UNEXPECTED, which includes
// COleDispatchException because it derives directly from CException.
SCODE COleException::Process(const CException* pAnyException) {
  if (!pAnyException) return E_UNEXPECTED;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(COleException)))
    return static_cast<const COleException*>(pAnyException)->m_sc;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(CMemoryException))) return E_OUTOFMEMORY;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(CNotSupportedException))) return E_NOTIMPL;
  if (pAnyException->IsKindOf(RUNTIME_CLASS(CInvalidArgException))) return E_INVALIDARG;
  return E_UNEXPECTED;
}

// Throws the address of a static object, since a new allocation could fail again when memory has
// run out. Every such throw shares that object, so it must not carry details of a single failure.
void AfxThrowMemoryException() { throw &g_memoryException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AfxThrowUserException() { throw new CUserException; }
void AfxThrowResourceException() { throw new CResourceException; }

BOOL CResourceException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  // lstrcpynW counts the terminator in its limit, so at most nMaxError - 1 characters are copied
  // and the result is still terminated.
  if (lpszError && nMaxError > 0) lstrcpynW(lpszError, u"A system resource could not be made.", static_cast<int>(nMaxError));
  return TRUE;
}
void AfxThrowArchiveException(int cause, LPCTSTR lpszArchiveName) {
  throw new CArchiveException(cause, lpszArchiveName);
}
void AfxThrowFileException(int cause, LONG lOsError, LPCTSTR lpszFileName) {
  throw new CFileException(cause, lOsError, lpszFileName);
}
void AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpId) {
  // The constructor takes text, help id and code, while this function takes code, text and help
  // id; both numbers are integers, so swapped arguments could compile unnoticed.
  throw new COleDispatchException(lpszDescription, nHelpId, wCode);
}
void AfxThrowOleException(SCODE sc) {
  COleException* e = new COleException;
  // Must be set before the throw, because this is the value that Process returns to an OLE caller.
  e->m_sc = sc;
  throw e;
}
