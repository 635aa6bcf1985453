// CArchiveStream: the framework's stream on an archive. It reads from a loading archive and
// writes into a storing archive at the archive's current position, so that an object saves
// itself through IPersistStream into the middle of an archive's data.
//
// It lives where it is declared (on the stack, beside the archive) and never deletes itself;
// its count of references is kept, and its owner must not let it go while one is held.
// Seek only tells the position (an offset of 0 from STREAM_SEEK_CUR, counted from the
// stream's construction); moving answers STG_E_INVALIDFUNCTION, as does changing the size,
// locking regions and cloning. Reading a storing archive or writing a loading one answers
// STG_E_ACCESSDENIED; a failure of the archive's file answers STG_E_READFAULT or
// STG_E_WRITEFAULT.
#pragma once

#include <atomic>

#include "platform/afx_archive.h"
#include "platform/objidl.h"

class CArchiveStream : public IStream {
 public:
  explicit CArchiveStream(CArchive* pArchive) : m_pArchive(pArchive) {}
  virtual ~CArchiveStream() = default;
  CArchiveStream(const CArchiveStream&) = delete;
  CArchiveStream& operator=(const CArchiveStream&) = delete;

  STDMETHODIMP QueryInterface(REFIID riid, void** ppvObject) override;
  STDMETHODIMP_(ULONG) AddRef() override;
  STDMETHODIMP_(ULONG) Release() override;

  STDMETHODIMP Read(void* pv, ULONG cb, ULONG* pcbRead) override;
  STDMETHODIMP Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
  STDMETHODIMP Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
  STDMETHODIMP SetSize(ULARGE_INTEGER libNewSize) override;
  STDMETHODIMP CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override;
  STDMETHODIMP Commit(DWORD grfCommitFlags) override;
  STDMETHODIMP Revert() override;
  STDMETHODIMP LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
  STDMETHODIMP UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
  STDMETHODIMP Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
  STDMETHODIMP Clone(IStream** ppstm) override;

  CArchive* GetArchive() const { return m_pArchive; }

 private:
  CArchive* m_pArchive;
  std::atomic<ULONG> m_refs{0};
  ULONGLONG m_position = 0;  // bytes read or written through this stream
};
