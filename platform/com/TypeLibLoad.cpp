// Type libraries read from module files: the description a module exports.
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/com_dispatch.h"
#include "platform/kernel_module.h"
#include "platform/kernel_paths.h"
#include "platform/oaidl.h"
#include "platform/text.h"
#include "platform/wstring.h"

namespace {

// A counted reference to a loaded module; the type library frees it with its last Release.
class ModuleReference {
 public:
  explicit ModuleReference(HMODULE module) : m_module(module) {}
  ~ModuleReference() { FreeLibrary(m_module); }
  ModuleReference(const ModuleReference&) = delete;
  ModuleReference& operator=(const ModuleReference&) = delete;

 private:
  HMODULE m_module;
};

// The Linux path of the module file, found as LoadLibrary finds it, then without a final
// ".exe" (programs have no extension here); empty when there is none.
std::string FindModuleFile(std::u16string_view name) {
  std::string path = vyn::FindLibrary(name);
  constexpr std::u16string_view kProgramExtension = u".exe";
  if (path.empty() && name.size() > kProgramExtension.size() &&
      _wcsicmp(std::u16string(name.substr(name.size() - kProgramExtension.size())).c_str(),
               kProgramExtension.data()) == 0)
    path = vyn::FindLibrary(name.substr(0, name.size() - kProgramExtension.size()));
  return path;
}

}  // namespace

HRESULT LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib) {
  if (pptlib == nullptr) return E_INVALIDARG;
  *pptlib = nullptr;
  if (szFile == nullptr || *szFile == u'\0') return E_INVALIDARG;
  const std::string path = FindModuleFile(vyn::WideView(szFile));
  if (path.empty()) return STG_E_FILENOTFOUND;

  // The running program cannot be loaded a second time: its own module answers.
  HMODULE module = nullptr;
  std::shared_ptr<ModuleReference> reference;
  if (path == vyn::ProgramPath()) {
    module = GetModuleHandleW(nullptr);
  } else {
    module = LoadLibraryW(vyn::Utf8ToUtf16(path).c_str());
    if (module == nullptr) return TYPE_E_CANTLOADLIBRARY;
    reference = std::make_shared<ModuleReference>(module);
  }
  // Through the generic function type, which any function pointer converts to without a warning.
  const auto exported = reinterpret_cast<vyn::TypeLibraryFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "VynTypeLibrary")));
  const vyn::TypeLibDesc* desc = exported != nullptr ? exported() : nullptr;
  if (desc == nullptr) return TYPE_E_CANTLOADLIBRARY;
  return vyn::CreateTypeLib(*desc, pptlib, std::move(reference));
}
