// The stream on an archive.
#include "platform/com_stream_archive.h"

#include "StreamObject.h"
#include "platform/afx_exception.h"

// Presents an MFC archive as a forward-only IStream: reads work while it loads, writes while it
// stores. The archive does the transfer, and m_position counts the bytes passed so that Seek and
// Stat can report them. Archive exceptions are caught in Read, Write and Commit and turned into
// storage error codes, since a COM caller expects an HRESULT. Operations that need random access,
// such as resizing, locking or cloning, are refused.
STDMETHODIMP CArchiveStream::QueryInterface(REFIID riid, void** ppvObject) {
  if (ppvObject == nullptr) return E_POINTER;
  *ppvObject = nullptr;
  if (riid != IID_IUnknown && riid != IID_ISequentialStream && riid != IID_IStream) return E_NOINTERFACE;
  *ppvObject = static_cast<IStream*>(this);
  AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) CArchiveStream::AddRef() { return ++m_refs; }
// Reaching zero deletes nothing: whoever created the object ends its life and must keep it until
// the last reference is gone.
STDMETHODIMP_(ULONG) CArchiveStream::Release() { return --m_refs; }

STDMETHODIMP CArchiveStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  if (pcbRead != nullptr) *pcbRead = 0;
  if (pv == nullptr) return STG_E_INVALIDPOINTER;
  if (!m_pArchive->IsLoading()) return STG_E_ACCESSDENIED;
  try {
    // The archive may deliver fewer bytes than asked, so the position and the count follow its
    // return value.
    const UINT read = m_pArchive->Read(pv, cb);
    m_position += read;
    if (pcbRead != nullptr) *pcbRead = read;
    return S_OK;
  } catch (CException* e) {
    // An MFC exception caught by pointer is released through its own Delete.
    e->Delete();
    return STG_E_READFAULT;
  }
}

STDMETHODIMP CArchiveStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
  if (pcbWritten != nullptr) *pcbWritten = 0;
  if (pv == nullptr) return STG_E_INVALIDPOINTER;
  if (!m_pArchive->IsStoring()) return STG_E_ACCESSDENIED;
  try {
    m_pArchive->Write(pv, cb);
    // The archive's Write returns no count; coming back without an exception means that all cb
    // bytes were taken.
    m_position += cb;
    if (pcbWritten != nullptr) *pcbWritten = cb;
    return S_OK;
  } catch (CException* e) {
    e->Delete();
    return STG_E_WRITEFAULT;
  }
}

STDMETHODIMP CArchiveStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) {
  // A move of 0 from the current position, the usual way to ask where a stream stands, is the one
  // form accepted.
  if (dwOrigin != STREAM_SEEK_CUR || dlibMove.QuadPart != 0) return STG_E_INVALIDFUNCTION;
  if (plibNewPosition != nullptr) plibNewPosition->QuadPart = m_position;
  return S_OK;
}

STDMETHODIMP CArchiveStream::SetSize(ULARGE_INTEGER) { return STG_E_INVALIDFUNCTION; }

STDMETHODIMP CArchiveStream::CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                                    ULARGE_INTEGER* pcbWritten) {
  // Copies through this object's Read, so a storing archive fails with STG_E_ACCESSDENIED unless
  // cb is 0.
  return vyn::stg::CopyStreamBytes(this, pstm, cb, pcbRead, pcbWritten);
}

STDMETHODIMP CArchiveStream::Commit(DWORD) {
  // A loading archive has nothing to flush.
  if (!m_pArchive->IsStoring()) return S_OK;
  try {
    m_pArchive->Flush();
    return S_OK;
  } catch (CException* e) {
    e->Delete();
    return STG_E_WRITEFAULT;
  }
}

STDMETHODIMP CArchiveStream::Revert() { return S_OK; }
STDMETHODIMP CArchiveStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }
STDMETHODIMP CArchiveStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) { return STG_E_INVALIDFUNCTION; }

STDMETHODIMP CArchiveStream::Stat(STATSTG* pstatstg, DWORD grfStatFlag) {
  // A default element is a stream without a name, so FillStat allocates nothing; the size it sets
  // is replaced below.
  vyn::stg::Element unnamed;
  const DWORD mode = m_pArchive->IsLoading() ? STGM_READ : STGM_WRITE;
  const HRESULT hr = vyn::stg::FillStat(unnamed, {}, mode, grfStatFlag, pstatstg);
  if (FAILED(hr)) return hr;
  // What this stream has passed, and for a loading archive what it could still read.
  pstatstg->cbSize.QuadPart = m_position + (m_pArchive->IsLoading() ? m_pArchive->GetBytesLeft() : 0);
  return S_OK;
}

STDMETHODIMP CArchiveStream::Clone(IStream** ppstm) {
  if (ppstm != nullptr) *ppstm = nullptr;
  return STG_E_INVALIDFUNCTION;
}
