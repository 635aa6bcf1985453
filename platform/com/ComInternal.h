// Shared inside the COM runtime: class registry values and the apartment test.
#pragma once

#include <string>

#include "platform/types.h"

namespace vyn {

// The default text of HKEY_CLASSES_ROOT\<subKey>; false when the key or a text value is missing.
bool ReadClassesValue(const std::u16string& subKey, std::u16string& text);
// Creates HKEY_CLASSES_ROOT\<subKey> and sets its value of that name (null: the default) to
// the text; the registry's error code, ERROR_SUCCESS on success.
LONG WriteClassesValue(const std::u16string& subKey, LPCWSTR valueName, const std::u16string& text);
// Deletes HKEY_CLASSES_ROOT\<subKey> with its subkeys; a missing key is no error.
LONG DeleteClassesKey(const std::u16string& subKey);

// True while the calling thread is in the apartment.
bool InApartment();

}  // namespace vyn
