// Byte arrays over memory.
#include <mutex>
#include <new>
#include <vector>

#include "platform/com_object.h"
#include "StorageTree.h"
#include "StreamBytes.h"

namespace vyn::stg {
namespace {

// Serves an ILockBytes out of a vector in memory, with the copying, writing and resizing left to
// shared byte helpers. One mutex guards the vector, so a read, write, resize or size query never
// meets another one half done. CreateMemoryLockBytes hands out a new, empty array.
class MemoryLockBytes : public ComObject<MemoryLockBytes, ILockBytes> {
 public:
  STDMETHODIMP ReadAt(ULARGE_INTEGER ulOffset, void* pv, ULONG cb, ULONG* pcbRead) override {
    std::lock_guard guard(m_lock);
    return ReadBytesAt(m_bytes, ulOffset.QuadPart, pv, cb, pcbRead);
  }
  STDMETHODIMP WriteAt(ULARGE_INTEGER ulOffset, const void* pv, ULONG cb, ULONG* pcbWritten) override {
    std::lock_guard guard(m_lock);
    return WriteBytesAt(m_bytes, ulOffset.QuadPart, pv, cb, pcbWritten);
  }
  // The vector is the only storage, so there is nothing to write back.
  STDMETHODIMP Flush() override { return S_OK; }
  STDMETHODIMP SetSize(ULARGE_INTEGER cb) override {
    std::lock_guard guard(m_lock);
    return ResizeBytes(m_bytes, cb.QuadPart);
  }
  STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  STDMETHODIMP Stat(STATSTG* pstatstg, DWORD grfStatFlag) override {
    std::lock_guard guard(m_lock);
    // A blank Element carries just the type into FillStat; the size comes from the vector
    // afterwards, and only when the call succeeded.
    Element unnamed;
    unnamed.type = STGTY_LOCKBYTES;
    const HRESULT hr = FillStat(unnamed, {}, STGM_READWRITE, grfStatFlag, pstatstg);
    if (SUCCEEDED(hr)) pstatstg->cbSize.QuadPart = m_bytes.size();
    return hr;
  }

 private:
  std::mutex m_lock;
  std::vector<BYTE> m_bytes;
};

}  // namespace
}  // namespace vyn::stg

namespace vyn {

HRESULT CreateMemoryLockBytes(ILockBytes** pplkbyt) {
  if (pplkbyt == nullptr) return E_POINTER;
  *pplkbyt = new (std::nothrow) stg::MemoryLockBytes;
  return *pplkbyt != nullptr ? S_OK : E_OUTOFMEMORY;
}

}  // namespace vyn
