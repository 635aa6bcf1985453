// UUID functions: creation from the time and random numbers, the nil UUID, comparison and
// the 36-character text form. Status results: RPC_S_OK, RPC_S_INVALID_ARG for a null
// pointer, ERROR_ACCESS_DENIED (5) when a platform function fails.
#pragma once

#include "platform/types.h"

typedef GUID UUID;
typedef LONG RPC_STATUS;
typedef WCHAR* RPC_WSTR;

#define RPC_S_OK 0
#define RPC_S_INVALID_ARG 87

extern "C" {

// Data1..Data3 from the current file time (Data3's lowest four bits set to 2), Data4 from
// random numbers and the tick count; no network address.
RPC_STATUS UuidCreate(UUID* uuid);
RPC_STATUS UuidCreateNil(UUID* uuid);
// 1 when all bytes are zero; a null UUID gives 0 with status RPC_S_INVALID_ARG.
int UuidIsNil(UUID* uuid, RPC_STATUS* status);
int UuidEqual(UUID* a, UUID* b, RPC_STATUS* status);
// 36 lower-case characters without braces, in task memory freed with RpcStringFree.
RPC_STATUS UuidToString(UUID* uuid, RPC_WSTR* text);
// The text form without braces; the result of the class identifier conversion.
RPC_STATUS UuidFromString(RPC_WSTR text, UUID* uuid);
// Frees a text of UuidToString; the pointer itself is left as it is.
RPC_STATUS RpcStringFree(RPC_WSTR* text);
}
