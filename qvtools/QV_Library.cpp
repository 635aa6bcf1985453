#include "qvtools/QV_Library.h"

#include <algorithm>
#include <string>

#include "platform/framework_threads.h"
#include "platform/kernel_module.h"
#include "platform/text.h"

namespace {

constexpr std::size_t kNameBuffer = 64;
constexpr std::size_t kShortName = 6;

}  // namespace

std::u16string vyn::ShippedLibraryName(LPCWSTR libraryName) {
  std::u16string name(vyn::WideView(libraryName).substr(0, kNameBuffer - 1));
  name.resize(std::min(name.find(u'.'), name.size()));
  if (name.size() > kShortName) name.resize(kShortName);
  return name + u"CE.DLL";
}

extern "C" HINSTANCE c_qvtoolsLoadLibrary(LPCWSTR libraryName) {
  return LoadLibraryW(vyn::ShippedLibraryName(libraryName).c_str());
}

extern "C" HINSTANCE c_qvtoolsGetModuleHandle(LPCWSTR libraryName) { return c_qvtoolsLoadLibrary(libraryName); }

extern "C" BOOL c_toolsRegDllSrv(LPCWSTR libraryPath) {
  const HMODULE library = LoadLibraryW(libraryPath);
  if (reinterpret_cast<ULONG_PTR>(library) < 32) return FALSE;
  typedef HRESULT (*RegisterServer)();
  const auto registerServer = 
      reinterpret_cast<RegisterServer>(reinterpret_cast<void (*)()>(GetProcAddress(library, "DllRegisterServer")));
  if (registerServer) registerServer();
  FreeLibrary(library);
  return registerServer ? TRUE : FALSE;
}

extern "C" HINSTANCE c_FunktionLangInst() {
  const auto* startup = dynamic_cast<const QV_CStartupInfo*>(AfxGetApp());
  return startup ? startup->GetLangInst() : nullptr;
}

extern "C" BOOL c_HelpLoadHilfe(HWND, LPCWSTR, UINT, ULONG_PTR) { return TRUE; }
