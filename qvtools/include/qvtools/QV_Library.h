// Loading the system's libraries by their plain names, registering in-process servers, and
// what the running application answers about its language library and its help.
#pragma once

#include <string>

#include "platform/types.h"

// What the tools library asks of the running application object about its start-up. The
// runtime's application class implements it; its start-up record holds the instance handle
// of the language library that it loaded through c_qvtoolsLoadLibrary.
class QV_CStartupInfo {
 public:
  virtual ~QV_CStartupInfo() = default;
  // The language library's instance handle, as the start-up record holds it.
  virtual HINSTANCE GetLangInst() const = 0;
};

namespace vyn {

// The file name under which a library of the system ships: its plain name up to the first ".",
// cut to six characters, followed by "CE.DLL".
std::u16string ShippedLibraryName(LPCWSTR libraryName);

}  // namespace vyn

extern "C" {

// Loads a library of the system by its plain name, which ships under its first six
// characters (up to the first ".") followed by "CE.DLL": LANGUAGE loads LANGUACE.DLL.
// Returns the loader's handle, null when it fails.
HINSTANCE c_qvtoolsLoadLibrary(LPCWSTR libraryName);
// The same loading, counting a further use also of a library that is loaded already.
HINSTANCE c_qvtoolsGetModuleHandle(LPCWSTR libraryName);
// Loads the library and calls its DllRegisterServer; TRUE when the library has that export.
BOOL c_toolsRegDllSrv(LPCWSTR libraryPath);
// The language library of the running application: null when there is no application object
// or it keeps no start-up record (QV_CStartupInfo).
HINSTANCE c_FunktionLangInst();
// There is no help system to load: does nothing and returns TRUE.
BOOL c_HelpLoadHilfe(HWND window, LPCWSTR helpFile, UINT command, ULONG_PTR data);
}
