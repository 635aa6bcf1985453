// The language libraries: the file of a kind of library in the configured language, and the
// number of that language.
#pragma once

#include "platform/framework.h"

// Loads the library of the kind (0 "Z", 1 "E", 2 "R": the runtime's, 3 "P") in the language of
// [DEFAULT] LANGUAGE; null for a kind above 3, a language word that names a path, or a library
// that is not there.
HINSTANCE LoadLanguageLibrary(int nKind);
// 0..8 for the language words of the table; any other word gives 1 (English).
DWORD GetLanguageNumber();
