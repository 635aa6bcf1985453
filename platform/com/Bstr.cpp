// BSTR allocation: [DWORD byte length][text][null character (and a zero byte after an odd
// length)], plain malloc/free so that leaks show in the leak checker.
#include "platform/bstr.h"

#include <cstdlib>
#include <cstring>

#include "platform/text.h"

namespace {

constexpr std::size_t kPrefix = sizeof(DWORD);

// A BSTR of len bytes, filled from src when given, zero-filled otherwise. The null character
// behind them gets one byte more when len is odd, so that a scan by characters ends inside the
// block.
BSTR AllocBytes(const void* src, UINT len) {
  if (len > 0x7FFFFFF0u) return nullptr;
  const std::size_t nNull = sizeof(OLECHAR) + len % sizeof(OLECHAR);
  auto* block = static_cast<BYTE*>(std::malloc(kPrefix + len + nNull));
  if (!block) return nullptr;
  DWORD length = len;
  std::memcpy(block, &length, kPrefix);
  if (src)
    std::memcpy(block + kPrefix, src, len);
  else
    std::memset(block + kPrefix, 0, len);
  std::memset(block + kPrefix + len, 0, nNull);
  return reinterpret_cast<BSTR>(block + kPrefix);
}

BYTE* BlockOf(BSTR bstr) { return reinterpret_cast<BYTE*>(bstr) - kPrefix; }

}  // namespace

BSTR SysAllocString(const OLECHAR* psz) {
  if (!psz) return nullptr;
  return SysAllocStringLen(psz, static_cast<UINT>(vyn::WideLength(psz)));
}

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) {
  if (ui > 0x7FFFFFF0u / sizeof(OLECHAR)) return nullptr;
  return AllocBytes(strIn, ui * static_cast<UINT>(sizeof(OLECHAR)));
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) { return AllocBytes(psz, len); }

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
  if (!pbstr) return FALSE;
  BSTR fresh = SysAllocString(psz);
  if (psz && !fresh) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) {
  if (!pbstr) return FALSE;
  BSTR fresh = SysAllocStringLen(psz, len);
  if (!fresh) return FALSE;
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

void SysFreeString(BSTR bstrString) {
  if (bstrString) std::free(BlockOf(bstrString));
}

UINT SysStringByteLen(BSTR bstr) {
  if (!bstr) return 0;
  DWORD length;
  std::memcpy(&length, BlockOf(bstr), kPrefix);
  return length;
}

UINT SysStringLen(BSTR pbstr) { return SysStringByteLen(pbstr) / sizeof(OLECHAR); }
