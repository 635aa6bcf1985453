#include "platform/kernel_module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/handles.h"
#include "platform/kernel_paths.h"
#include "platform/text.h"
#include "platform/wstring.h"

namespace vyn {
namespace {

class ModuleObject : public KernelObject {
 public:
  ModuleObject(void* library, std::string path, bool pinned)
      : m_library(library), m_path(std::move(path)), m_pinned(pinned) {}
  ~ModuleObject() override {
    if (!m_pinned) dlclose(m_library);
  }
  ModuleObject(const ModuleObject&) = delete;
  ModuleObject& operator=(const ModuleObject&) = delete;

  void* library() const { return m_library; }
  const std::string& path() const { return m_path; }
  bool pinned() const { return m_pinned; }
  int references{1};

  // The module's own export of that name, or null. A loaded library's exports do not change, so
  // each name is looked up once (resource and string lookups ask for the same export per call).
  void* Export(const char* name) {
    std::lock_guard<std::mutex> guard(m_exportsLock);
    auto known = m_exports.find(std::string_view(name));
    if (known == m_exports.end()) known = m_exports.emplace(name, LookUpExport(name)).first;
    return known->second;
  }

 private:
  void* LookUpExport(const char* name) const;

  void* m_library;
  std::string m_path;
  bool m_pinned;
  std::mutex m_exportsLock;
  // Looked up by the caller's text without copying it into a string first.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, void*, NameHash, std::equal_to<>> m_exports;
};

// Recursive: a library's constructors may load or look up libraries while it loads.
struct Modules {
  std::recursive_mutex lock;
  std::map<std::string, HMODULE> byPath;  // real path to handle
  HMODULE program = nullptr;
};

Modules& modules() {
  static Modules* m = new Modules;  // never destroyed: libraries may be freed late
  return *m;
}

HMODULE Register(Modules& m, void* library, const std::string& path, bool pinned) {
  HMODULE module = static_cast<HMODULE>(AllocHandle(std::make_shared<ModuleObject>(library, path, pinned)));
  if (module) m.byPath[path] = module;
  return module;
}

HMODULE ProgramModule(Modules& m) {
  if (!m.program) m.program = Register(m, dlopen(nullptr, RTLD_NOW), ProgramPath(), true);
  return m.program;
}

std::shared_ptr<ModuleObject> ModuleOf(HMODULE module) {
  Modules& m = modules();
  if (!module) {
    std::lock_guard<std::recursive_mutex> guard(m.lock);
    module = ProgramModule(m);
  }
  return LookupHandleAs<ModuleObject>(module);
}

std::string RealPath(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return path;
  std::string result = real;
  free(real);
  return result;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsSharedObject(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char magic[4] = {};
  const bool elf = read(fd, magic, 4) == 4 && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
  close(fd);
  return elf;
}

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// Whether the address lies in one of the loaded segments of the object. Unlike dladdr, which
// also finds the nearest symbol by walking the object's whole symbol table, this costs one pass
// over the loaded objects' headers.
bool LiesInObject(const void* address, const link_map& object) {
  struct Query {
    ElfW(Addr) address;
    const link_map* object;
    bool inside;
  } query{reinterpret_cast<ElfW(Addr)>(address), &object, false};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto& q = *static_cast<Query*>(data);
        const char* name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        const char* wanted = q.object->l_name != nullptr ? q.object->l_name : "";
        if (info->dlpi_addr != q.object->l_addr || std::strcmp(name, wanted) != 0) return 0;
        for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          const ElfW(Addr) start = info->dlpi_addr + segment.p_vaddr;
          if (segment.p_type == PT_LOAD && q.address >= start && q.address < start + segment.p_memsz) q.inside = true;
        }
        return 1;
      },
      &query);
  return query.inside;
}

// dlsym also searches the libraries the module uses; only the module's own exports count.
void* ModuleObject::LookUpExport(const char* name) const {
  void* symbol = dlsym(m_library, name);
  link_map* own = nullptr;
  if (!symbol || dlinfo(m_library, RTLD_DI_LINKMAP, &own) != 0 || !LiesInObject(symbol, *own)) return nullptr;
  return symbol;
}

}  // namespace

namespace {

// Where a library name's folder part ends (0 without a folder).
std::size_t FolderLength(std::u16string_view name) {
  std::size_t split = name.size();
  while (split > 0 && !IsSeparator(name[split - 1])) --split;
  return split;
}

// The file names that a library name stands for: NAME.so, libNAME.so, and the name itself.
std::vector<std::u16string> FileCandidates(const std::u16string& file) {
  std::u16string stem = file;
  if (stem.size() > 4 && _wcsicmp(stem.c_str() + stem.size() - 4, u".dll") == 0) stem.resize(stem.size() - 4);
  return {stem + u".so", u"lib" + stem + u".so", file};
}

// A module loaded from any folder whose file is one of the names a base name stands for.
HMODULE FindLoadedByBaseName(Modules& m, std::u16string_view name) {
  if (FolderLength(name) != 0 || name.empty()) return nullptr;
  const std::vector<std::u16string> candidates = FileCandidates(std::u16string(name));
  for (const auto& [path, module] : m.byPath) {
    const std::u16string file = Utf8ToUtf16(path.substr(path.rfind('/') + 1));
    for (const std::u16string& candidate : candidates) {
      if (_wcsicmp(file.c_str(), candidate.c_str()) == 0) return module;
    }
  }
  return nullptr;
}

}  // namespace

std::string FindLibrary(std::u16string_view name) {
  const std::size_t split = FolderLength(name);
  const std::u16string file(name.substr(split));
  if (file.empty()) return {};
  const std::u16string folder = split ? std::u16string(name.substr(0, split)) : Utf8ToUtf16(ProgramFolder()) + u"/";
  for (const std::u16string& candidate : FileCandidates(file)) {
    const std::string path = MapPath(folder + candidate);
    if (!path.empty() && IsRegularFile(path)) return RealPath(path);
  }
  return {};
}

// The library entries: those registered by a library that is loading (pending) and those
// attached to a loaded library.
struct LibraryEntries {
  std::mutex lock;
  std::vector<LibraryEntry*> pending;
  std::vector<LibraryEntry*> attached;

  static LibraryEntries& Get() {
    static LibraryEntries* entries = new LibraryEntries;  // never destroyed, as the modules
    return *entries;
  }
  // The pending entries, now attached to the module (their OnAttach is the caller's).
  std::vector<LibraryEntry*> TakePending(HMODULE module) {
    std::lock_guard<std::mutex> guard(lock);
    std::vector<LibraryEntry*> taken;
    taken.swap(pending);
    for (LibraryEntry* entry : taken) {
      entry->m_module = module;
      attached.push_back(entry);
    }
    return taken;
  }
  std::vector<LibraryEntry*> AttachedTo(HMODULE module) {
    std::lock_guard<std::mutex> guard(lock);
    std::vector<LibraryEntry*> found;
    for (LibraryEntry* entry : attached)
      if (entry->m_module == module) found.push_back(entry);
    return found;
  }
  void Remove(LibraryEntry* entry) {
    std::lock_guard<std::mutex> guard(lock);
    std::erase(pending, entry);
    std::erase(attached, entry);
  }
};

LibraryEntry::LibraryEntry() {
  LibraryEntries& entries = LibraryEntries::Get();
  std::lock_guard<std::mutex> guard(entries.lock);
  entries.pending.push_back(this);
}

LibraryEntry::~LibraryEntry() { LibraryEntries::Get().Remove(this); }

}  // namespace vyn

namespace {

// Loads the library (or counts a reference of a loaded one); new tells whether it was loaded now.
HMODULE LoadModule(const std::string& path, bool& loadedNow) {
  vyn::Modules& m = vyn::modules();
  std::lock_guard<std::recursive_mutex> guard(m.lock);
  auto known = m.byPath.find(path);
  if (known != m.byPath.end()) {
    if (auto module = vyn::LookupHandleAs<vyn::ModuleObject>(known->second)) {
      if (!module->pinned()) ++module->references;
      return known->second;
    }
  }
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    SetLastError(vyn::IsSharedObject(path) ? ERROR_MOD_NOT_FOUND : ERROR_BAD_EXE_FORMAT);
    return nullptr;
  }
  HMODULE module = vyn::Register(m, library, path, false);
  if (!module) {
    dlclose(library);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  loadedNow = true;
  return module;
}

}  // namespace

HMODULE LoadLibraryExW(LPCWSTR lpLibFileName, HANDLE hFile, DWORD) {
  if (!lpLibFileName || hFile) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const std::string path = vyn::FindLibrary(vyn::WideView(lpLibFileName));
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  bool loadedNow = false;
  HMODULE module = LoadModule(path, loadedNow);
  if (loadedNow)
    for (vyn::LibraryEntry* entry : vyn::LibraryEntries::Get().TakePending(module)) entry->OnAttach(module);
  return module;
}

HMODULE LoadLibraryW(LPCWSTR lpLibFileName) { return LoadLibraryExW(lpLibFileName, nullptr, 0); }

BOOL FreeLibrary(HMODULE hLibModule) {
  vyn::Modules& m = vyn::modules();
  std::shared_ptr<vyn::ModuleObject> module;  // unloaded outside the lock
  {
    std::lock_guard<std::recursive_mutex> guard(m.lock);
    module = vyn::LookupHandleAs<vyn::ModuleObject>(hLibModule);
    if (!module) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (module->pinned() || --module->references > 0) return TRUE;
    m.byPath.erase(module->path());
  }
  // The library still answers through its handle while its entries detach.
  for (vyn::LibraryEntry* entry : vyn::LibraryEntries::Get().AttachedTo(hLibModule)) entry->OnDetach();
  vyn::FreeHandle(hLibModule);
  return TRUE;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
  auto module = vyn::ModuleOf(hModule);
  if (!module) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  if (reinterpret_cast<ULONG_PTR>(lpProcName) < 0x10000) {  // an ordinal, or no name
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* symbol = module->Export(lpProcName);
  if (!symbol) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<FARPROC>(symbol);
}

HMODULE GetModuleHandleW(LPCWSTR lpModuleName) {
  vyn::Modules& m = vyn::modules();
  if (!lpModuleName) {
    std::lock_guard<std::recursive_mutex> guard(m.lock);
    return vyn::ProgramModule(m);
  }
  const std::string path = vyn::FindLibrary(vyn::WideView(lpModuleName));
  std::lock_guard<std::recursive_mutex> guard(m.lock);
  vyn::ProgramModule(m);
  if (!path.empty()) {
    auto known = m.byPath.find(path);
    if (known != m.byPath.end()) return known->second;
    // Loaded by the system (a library the program links with): known from now on.
    if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
      if (HMODULE module = vyn::Register(m, library, path, true)) return module;
      dlclose(library);
    }
  }
  // The platform knows a loaded module by its base name, whatever folder it came from.
  if (HMODULE module = vyn::FindLoadedByBaseName(m, vyn::WideView(lpModuleName))) return module;
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
  auto module = vyn::ModuleOf(hModule);
  if (!module) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
  }
  if (!lpFilename || nSize == 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const std::u16string path = vyn::Utf8ToUtf16(module->path());
  const std::size_t copied = std::min<std::size_t>(path.size(), nSize - 1);
  path.copy(lpFilename, copied);
  lpFilename[copied] = 0;
  if (copied < path.size()) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  return static_cast<DWORD>(copied);
}
