// The load and the save of a screen module's compiled file, shared by the frame list and the
// symbol library.
#pragma once

#include <functional>

#include "vynor/Projekt/DateiCompile.h"

// Loads (bStore FALSE) or saves the module's file in "\vynor\system" through an archive that
// carries the project's serialization context. A file that cannot be opened changes nothing; a
// load empties the content once the file is open, and again when reading fails. Failures are
// reported with the text.
BOOL SerializeModuleFile(CDateiCompile& module, BOOL bStore, LPCWSTR pszReport, const std::function<void()>& empty,
                         const std::function<void(CArchive&)>& serialize);
