// The runtime's type library "vynOr" 1.0 (locale 1033): 35 enumerations, 143 dispatch
// interfaces (124 object interfaces, IGlobal dual, and 19 event interfaces) and 125 classes.
// Macros, scripts and automation clients bind to its names and DISPIDs; the runtime program
// exports it, so LoadTypeLib of the program file answers it.
#pragma once

#include "platform/com_dispatch.h"
#include "vynor/RiDira32/VynorIids.h"

const vyn::TypeLibDesc& VynorTypeLibrary();

// The library's identifier and version, under which it is registered; TRUE.
BOOL VynorTypeLibraryId(GUID* pLibId, WORD* pwMajor, WORD* pwMinor);
