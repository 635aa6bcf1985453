// The framework's file on a COM stream.
#include "platform/com_streamfile.h"

// Adapts an IStream to the CFile interface: reading, writing, positioning and sizing become stream
// calls, and a failed HRESULT becomes a thrown CFileException. The functions that open or create a
// stream report failure through their return value and an optional CFileException instead. The
// object owns one reference to its stream, taken over by Attach and given up by Abort or Detach.
// Without a stream, the operations that need one throw invalidFile.
IMPLEMENT_DYNAMIC(COleStreamFile, CFile)

COleStreamFile::COleStreamFile(IStream* lpStream) : m_lpStream(lpStream) {}

COleStreamFile::~COleStreamFile() { Abort(); }

// Takes over the caller's reference without an AddRef, after releasing the stream held before; a
// null lpStream leaves the file closed.
void COleStreamFile::Attach(IStream* lpStream) {
  Abort();
  m_lpStream = lpStream;
}

// Passes the reference to the caller, who must release it; the file is left closed and nameless.
IStream* COleStreamFile::Detach() {
  IStream* stream = m_lpStream;
  m_lpStream = nullptr;
  m_strFileName.Empty();
  return stream;
}

// Several codes share a cause: STG_E_REVERTED and STG_E_INVALIDHANDLE both give invalidFile. Codes
// not listed, success codes other than S_OK included, give genericException.
int COleStreamFile::CauseFromHResult(HRESULT hr) {
  switch (hr) {
    case S_OK: return CFileException::none;
    case STG_E_FILENOTFOUND: return CFileException::fileNotFound;
    case STG_E_PATHNOTFOUND:
    case STG_E_INVALIDNAME: return CFileException::badPath;
    case STG_E_TOOMANYOPENFILES: return CFileException::tooManyOpenFiles;
    case STG_E_ACCESSDENIED:
    case STG_E_DISKISWRITEPROTECTED: return CFileException::accessDenied;
    case STG_E_INVALIDHANDLE:
    case STG_E_REVERTED: return CFileException::invalidFile;
    case STG_E_SEEKERROR:
    case STG_E_INVALIDFUNCTION: return CFileException::badSeek;
    case STG_E_SHAREVIOLATION: return CFileException::sharingViolation;
    case STG_E_LOCKVIOLATION: return CFileException::lockViolation;
    case STG_E_MEDIUMFULL: return CFileException::diskFull;
    case STG_E_READFAULT:
    case STG_E_WRITEFAULT: return CFileException::hardIO;
    default: return CFileException::genericException;
  }
}

// Tests with FAILED, so S_FALSE and other success codes pass without a throw.
void COleStreamFile::Check(HRESULT hr) const {
  if (FAILED(hr)) AfxThrowFileException(CauseFromHResult(hr), hr, m_strFileName);
}

BOOL COleStreamFile::Opened(HRESULT hr, IStream* lpStream, LPCTSTR lpszStreamName, CFileException* pError) {
  // On failure the stream already attached, if any, stays in place.
  if (FAILED(hr)) {
    if (pError != nullptr) {
      pError->m_cause = CauseFromHResult(hr);
      pError->m_lOsError = hr;
      pError->m_strFileName = lpszStreamName;
    }
    return FALSE;
  }
  Attach(lpStream);
  // Attach empties the file name through Abort, so the name has to be set after it.
  m_strFileName = lpszStreamName;
  return TRUE;
}

BOOL COleStreamFile::OpenStream(IStorage* lpStorage, LPCTSTR lpszStreamName, DWORD nOpenFlags,
                                CFileException* pError) {
  IStream* stream = nullptr;
  const HRESULT hr = lpStorage->OpenStream(lpszStreamName, nullptr, nOpenFlags, 0, &stream);
  return Opened(hr, stream, lpszStreamName, pError);
}

BOOL COleStreamFile::CreateStream(IStorage* lpStorage, LPCTSTR lpszStreamName, DWORD nOpenFlags,
                                  CFileException* pError) {
  IStream* stream = nullptr;
  const HRESULT hr = lpStorage->CreateStream(lpszStreamName, nOpenFlags, 0, 0, &stream);
  return Opened(hr, stream, lpszStreamName, pError);
}

BOOL COleStreamFile::CreateMemoryStream(CFileException* pError) {
  IStream* stream = nullptr;
  const HRESULT hr = vyn::CreateMemoryStream(&stream);
  return Opened(hr, stream, u"", pError);
}

ULONGLONG COleStreamFile::GetPosition() const {
  LARGE_INTEGER none;
  none.QuadPart = 0;
  ULARGE_INTEGER position;
  position.QuadPart = 0;
  Check(m_lpStream != nullptr ? m_lpStream->Seek(none, STREAM_SEEK_CUR, &position) : STG_E_INVALIDHANDLE);
  return position.QuadPart;
}

ULONGLONG COleStreamFile::Seek(LONGLONG lOff, UINT nFrom) {
  LARGE_INTEGER move;
  move.QuadPart = lOff;
  ULARGE_INTEGER position;
  position.QuadPart = 0;
  // nFrom goes through unchanged because CFile's begin, current and end have the values of
  // STREAM_SEEK_SET, STREAM_SEEK_CUR and STREAM_SEEK_END.
  Check(m_lpStream != nullptr ? m_lpStream->Seek(move, nFrom, &position) : STG_E_INVALIDHANDLE);
  return position.QuadPart;
}

ULONGLONG COleStreamFile::GetLength() const {
  STATSTG stat{};
  // STATFLAG_NONAME keeps Stat from allocating a name that would have to be freed here.
  Check(m_lpStream != nullptr ? m_lpStream->Stat(&stat, STATFLAG_NONAME) : STG_E_INVALIDHANDLE);
  return stat.cbSize.QuadPart;
}

void COleStreamFile::SetLength(ULONGLONG dwNewLen) {
  ULARGE_INTEGER size;
  size.QuadPart = dwNewLen;
  Check(m_lpStream != nullptr ? m_lpStream->SetSize(size) : STG_E_INVALIDHANDLE);
}

UINT COleStreamFile::Read(void* lpBuf, UINT nCount) {
  ULONG read = 0;
  Check(m_lpStream != nullptr ? m_lpStream->Read(lpBuf, nCount, &read) : STG_E_INVALIDHANDLE);
  return read;
}

void COleStreamFile::Write(const void* lpBuf, UINT nCount) {
  ULONG written = 0;
  Check(m_lpStream != nullptr ? m_lpStream->Write(lpBuf, nCount, &written) : STG_E_INVALIDHANDLE);
  // A success that wrote fewer bytes than asked is thrown as diskFull.
  if (written != nCount) Check(STG_E_MEDIUMFULL);
}

void COleStreamFile::Flush() { Check(m_lpStream != nullptr ? m_lpStream->Commit(STGC_DEFAULT) : STG_E_INVALIDHANDLE); }

void COleStreamFile::Close() { Abort(); }

// Releases the stream without a Commit; a second call finds a null pointer and has nothing left to
// release.
void COleStreamFile::Abort() {
  if (m_lpStream != nullptr) m_lpStream->Release();
  m_lpStream = nullptr;
  m_strFileName.Empty();
}
