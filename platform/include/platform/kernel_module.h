// Libraries: the device's loading functions over dlopen.
//
// - LoadLibrary("NAME.DLL") looks, case-insensitively, for "NAME.so", then "libNAME.so", then
//   the name as given; a final ".dll" (any case) is what is replaced, any other name keeps its
//   form. A name without a folder is searched beside the program (the folder of
//   /proc/self/exe); a name with a folder is searched there (mapped by vyn::MapPath).
// - An HMODULE is a kernel handle, not the dlopen pointer. Loading the same file again gives
//   the same HMODULE and counts a reference; FreeLibrary unloads with the last one. The null
//   module and GetModuleHandle(nullptr) stand for the program itself.
// - GetProcAddress finds only the module's own exports (not those of libraries it uses), by
//   name; ordinals do not exist here and give ERROR_PROC_NOT_FOUND.
// - Errors: no such file ERROR_MOD_NOT_FOUND; a file that is not a shared object
//   ERROR_BAD_EXE_FORMAT; a shared object that cannot be loaded (a missing dependency or
//   symbol) ERROR_MOD_NOT_FOUND. LoadLibraryEx's flags do not change how a library loads.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"
#include "platform/winerror.h"

typedef INT_PTR (*FARPROC)();

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001u
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002u
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008u

namespace vyn {

// The Linux path of the library a LoadLibrary name stands for; empty when there is none.
std::string FindLibrary(std::u16string_view name);

// A library's entry, in place of the device's DllMain: a static object of the library that
// registers itself while the library loads. Once LoadLibrary has loaded the library, it calls
// OnAttach with the library's handle (outside its lock, on the loading thread); FreeLibrary
// calls OnDetach before it unloads the library. A library that another library or the program
// links with (not loaded by LoadLibrary) is never attached.
class LibraryEntry {
 public:
  LibraryEntry();
  virtual ~LibraryEntry();
  LibraryEntry(const LibraryEntry&) = delete;
  LibraryEntry& operator=(const LibraryEntry&) = delete;

  virtual void OnAttach(HMODULE module) = 0;
  virtual void OnDetach() = 0;
  // The library's handle while it is attached, else null.
  HMODULE Module() const { return m_module; }

 private:
  friend struct LibraryEntries;
  HMODULE m_module = nullptr;
};

}  // namespace vyn

HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
// hFile must be null.
HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
BOOL FreeLibrary(HMODULE hLibModule);
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// A module that is loaded already, without counting a reference.
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
// The module's real Linux path. A short buffer receives nSize - 1 characters and the
// terminator; the result is then nSize with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);

#define LoadLibrary LoadLibraryW
#define LoadLibraryEx LoadLibraryExW
#define GetModuleHandle GetModuleHandleW
#define GetModuleFileName GetModuleFileNameW
