// GUIDs in the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" and as 16 stored bytes.
#pragma once

#include <string>

#include "platform/types.h"
#include "platform/winerror.h"

namespace vyn {

// Upper-case hex with braces, 38 characters.
std::u16string GuidToString(const GUID& guid);
// Accepts the registry form with or without braces, hex digits in either case.
bool GuidFromString(std::u16string_view text, GUID& guid);
// The stored form: Data1, Data2, Data3 little-endian, then Data4's eight bytes.
void GuidToBytes(const GUID& guid, BYTE bytes[16]);
GUID GuidFromBytes(const BYTE bytes[16]);
// A new random (version 4) GUID.
GUID NewGuid();

}  // namespace vyn

// The platform's functions for the same forms. cchMax counts the terminator (39 needed).
int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
HRESULT IIDFromString(LPCOLESTR lpsz, LPIID lpiid);
HRESULT CoCreateGuid(GUID* pguid);
