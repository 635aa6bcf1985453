// Registry access in one call each: every function opens and closes its own key handle.
#pragma once

#include "platform/kernel_registry.h"
#include "platform/types.h"

extern "C" {

// Reads a value into a new buffer (*data, released with c_PtrFree) of its size plus two zero
// bytes, and its type (*type). On failure *data is null and *type 0, or 1 when the value
// could not be queried, or 2 when no buffer was available; an empty value gives FALSE with its
// type in *type.
BOOL c_toolsReadRegistry(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD* type, BYTE** data);
// Sets a value in an existing key (the key is not created).
BOOL c_toolsWriteRegistry(HKEY root, LPCWSTR subKey, LPCWSTR valueName, DWORD type, const BYTE* data, DWORD size);
// Creates or opens the key and closes it again; disposition, when given, tells which.
BOOL c_toolsCreateKey(HKEY root, LPCWSTR subKey, LPWSTR className, DWORD options, REGSAM access,
                      LPSECURITY_ATTRIBUTES securityAttributes, DWORD* disposition);
// The key's information into the outputs that are given.
BOOL c_toolsInfoKey(HKEY root, LPCWSTR subKey, LPWSTR className, DWORD* classNameLength, DWORD* subKeyCount,
                    DWORD* maxSubKeyLength, DWORD* maxClassLength, DWORD* valueCount, DWORD* maxValueNameLength,
                    DWORD* maxValueLength, DWORD* securityDescriptorLength, FILETIME* lastWriteTime);
}
