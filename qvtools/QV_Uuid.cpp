#include "qvtools/QV_Uuid.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>

#include "platform/guid.h"
#include "platform/kernel_threads.h"
#include "platform/kernel_time.h"
#include "platform/objbase.h"
#include "platform/text.h"
#include "platform/wstring.h"

namespace {

constexpr RPC_STATUS kPlatformFailed = 5;
constexpr std::size_t kTextLength = 36;

// The pseudo-random numbers of the creation, one generator per thread.
DWORD Random() {
  thread_local std::mt19937 generator{std::random_device{}()};
  return static_cast<DWORD>(generator());
}

void PutWord(BYTE* bytes, DWORD value) {
  bytes[0] = static_cast<BYTE>(value);
  bytes[1] = static_cast<BYTE>(value >> 8);
}

bool IsNil(const UUID& uuid) {
  const UUID nil{};
  return std::memcmp(&uuid, &nil, sizeof uuid) == 0;
}

}  // namespace

extern "C" RPC_STATUS UuidCreate(UUID* uuid) {
  if (!uuid) return RPC_S_INVALID_ARG;
  SYSTEMTIME now;
  GetSystemTime(&now);
  FILETIME fileTime;
  if (!SystemTimeToFileTime(&now, &fileTime)) return kPlatformFailed;
  uuid->Data1 = fileTime.dwLowDateTime;
  uuid->Data2 = static_cast<WORD>(fileTime.dwHighDateTime);
  uuid->Data3 = static_cast<WORD>(((fileTime.dwHighDateTime >> 16) & 0xFFF0u) | 2u);
  PutWord(uuid->Data4, Random() + 1);
  PutWord(uuid->Data4 + 2, GetTickCount() * Random());
  PutWord(uuid->Data4 + 4, Random());
  PutWord(uuid->Data4 + 6, Random());
  return RPC_S_OK;
}

extern "C" RPC_STATUS UuidCreateNil(UUID* uuid) {
  if (!uuid) return RPC_S_INVALID_ARG;
  *uuid = UUID{};
  return RPC_S_OK;
}

extern "C" int UuidIsNil(UUID* uuid, RPC_STATUS* status) {
  *status = uuid ? RPC_S_OK : RPC_S_INVALID_ARG;
  return uuid && IsNil(*uuid) ? 1 : 0;
}

extern "C" int UuidEqual(UUID* a, UUID* b, RPC_STATUS* status) {
  *status = a && b ? RPC_S_OK : RPC_S_INVALID_ARG;
  return a && b && a->Data1 == b->Data1 && a->Data2 == b->Data2 && a->Data3 == b->Data3 &&
                 std::equal(a->Data4, a->Data4 + 8, b->Data4)
             ? 1
             : 0;
}

extern "C" RPC_STATUS UuidToString(UUID* uuid, RPC_WSTR* text) {
  LPOLESTR braced = nullptr;
  if (!uuid || FAILED(StringFromCLSID(*uuid, &braced))) return kPlatformFailed;
  auto* result = static_cast<WCHAR*>(CoTaskMemAlloc((kTextLength + 1) * sizeof(WCHAR)));
  std::copy_n(braced + 1, kTextLength, result);
  result[kTextLength] = 0;
  CoTaskMemFree(braced);
  _wcslwr(result);
  *text = result;
  return RPC_S_OK;
}

extern "C" RPC_STATUS UuidFromString(RPC_WSTR text, UUID* uuid) {
  if (!uuid) return RPC_S_INVALID_ARG;
  const std::u16string braced = u"{" + std::u16string(vyn::WideView(text)) + u"}";
  return CLSIDFromString(braced.c_str(), uuid);
}

extern "C" RPC_STATUS RpcStringFree(RPC_WSTR* text) {
  CoTaskMemFree(*text);
  return RPC_S_OK;
}
