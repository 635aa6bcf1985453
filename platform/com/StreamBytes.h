// Reading, writing and sizing a byte buffer at an offset, as streams and byte arrays do.
#pragma once

#include <vector>

#include "platform/objidl.h"

namespace vyn::stg {

// The largest stream or byte array: the compound file format counts sizes in 32 bits.
inline constexpr ULONGLONG kMaxBytes = 0xFFFFFFFFull;

// Copies what lies at offset (fewer than cb bytes at the end, none past it); S_OK.
HRESULT ReadBytesAt(const std::vector<BYTE>& bytes, ULONGLONG offset, void* pv, ULONG cb, ULONG* pcbRead);
// Writes cb bytes at offset, growing the buffer (zero-filled) as needed; STG_E_MEDIUMFULL
// past kMaxBytes or when memory runs out.
HRESULT WriteBytesAt(std::vector<BYTE>& bytes, ULONGLONG offset, const void* pv, ULONG cb, ULONG* pcbWritten);
// New length (zero-filled when it grows); STG_E_MEDIUMFULL as above.
HRESULT ResizeBytes(std::vector<BYTE>& bytes, ULONGLONG size);

}  // namespace vyn::stg
