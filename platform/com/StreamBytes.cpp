// Offset reads and writes on byte buffers, shared by the streams and the byte arrays.
#include "StreamBytes.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vyn::stg {

// Copies bytes between a caller's buffer and a vector at a given offset. Reads stop at the end of
// the vector, while writes past it first grow it through ResizeBytes, which fills new bytes with
// zeros and holds the size to kMaxBytes. Locking and the stream position are left to the callers.
HRESULT ReadBytesAt(const std::vector<BYTE>& bytes, ULONGLONG offset, void* pv, ULONG cb, ULONG* pcbRead) {
  if (pcbRead != nullptr) *pcbRead = 0;
  if (pv == nullptr) return STG_E_INVALIDPOINTER;
  ULONG n = 0;
  if (offset < bytes.size()) n = static_cast<ULONG>(std::min<ULONGLONG>(cb, bytes.size() - offset));
  if (n != 0) std::memcpy(pv, bytes.data() + offset, n);
  if (pcbRead != nullptr) *pcbRead = n;
  return S_OK;
}

HRESULT ResizeBytes(std::vector<BYTE>& bytes, ULONGLONG size) {
  if (size > kMaxBytes) return STG_E_MEDIUMFULL;
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return STG_E_MEDIUMFULL;
  }
  return S_OK;
}

HRESULT WriteBytesAt(std::vector<BYTE>& bytes, ULONGLONG offset, const void* pv, ULONG cb, ULONG* pcbWritten) {
  if (pcbWritten != nullptr) *pcbWritten = 0;
  if (pv == nullptr) return STG_E_INVALIDPOINTER;
  if (cb == 0) return S_OK;
  // Subtracting from the limit, once offset is known to be within it, avoids an overflow in offset
  // + cb.
  if (offset > kMaxBytes || cb > kMaxBytes - offset) return STG_E_MEDIUMFULL;
  if (offset + cb > bytes.size()) {
    const HRESULT hr = ResizeBytes(bytes, offset + cb);
    if (FAILED(hr)) return hr;
  }
  std::memcpy(bytes.data() + offset, pv, cb);
  if (pcbWritten != nullptr) *pcbWritten = cb;
  return S_OK;
}

}  // namespace vyn::stg
