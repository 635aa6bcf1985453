// The resource directory of each module (type, name, language to bytes) and the resource
// handles handed out for it.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/kernel_locale.h"
#include "platform/kernel_module.h"
#include "platform/ui_resource.h"
#include "platform/wstring.h"

namespace vyn {
namespace {

constexpr ULONG_PTR kFirstHandle = 0x10000;
constexpr ULONG_PTR kHandleEnd = 0x100000;

struct ModuleDirectory {
  const BYTE* image = nullptr;
  std::size_t size = 0;
  std::vector<ResourceEntry> entries;  // empty for a damaged image
  // The entries of each ordinal type and ordinal name, in file order: most lookups name both by
  // number (strings, dialogs, bitmaps), and a module holds thousands of entries.
  std::unordered_map<DWORD, std::vector<std::size_t>> byOrdinals;
  std::unordered_set<WORD> ordinalTypes;
};

DWORD OrdinalsKey(WORD type, WORD name) { return (static_cast<DWORD>(type) << 16) | name; }

void IndexOrdinals(ModuleDirectory& directory) {
  for (std::size_t i = 0; i < directory.entries.size(); ++i) {
    const ResourceEntry& entry = directory.entries[i];
    if (!entry.type.isOrdinal) continue;
    directory.ordinalTypes.insert(entry.type.ordinal);
    if (entry.name.isOrdinal) directory.byOrdinals[OrdinalsKey(entry.type.ordinal, entry.name.ordinal)].push_back(i);
  }
}

// A resource handed out: its module, the image it was found in, and its entry.
struct ResourceRecord {
  HMODULE module;
  const BYTE* image;
  std::size_t index;
};

struct Registry {
  std::mutex lock;
  std::map<HMODULE, std::shared_ptr<const ModuleDirectory>> directories;
  std::vector<ResourceRecord> records;  // handle number = kFirstHandle + 2 * index (+ 1 for data)
  std::map<std::pair<HMODULE, std::size_t>, std::size_t> recordOf;
};

Registry& registry() {
  static Registry* r = new Registry;  // never destroyed: modules may look up resources late
  return *r;
}

HMODULE Normalize(HMODULE module) { return module ? module : GetModuleHandleW(nullptr); }

// The image the module exports now; empty when it has none or is not loaded.
std::pair<const BYTE*, std::size_t> CurrentImage(HMODULE module) {
  // Through the generic function type, which any function pointer converts to without a warning.
  auto image = reinterpret_cast<ResourceImageFunction>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "VynResourceImage")));
  if (!image) return {nullptr, 0};
  unsigned int size = 0;
  const unsigned char* bytes = image(&size);
  return {bytes, size};
}

std::shared_ptr<const ModuleDirectory> DirectoryOf(HMODULE module) {
  const auto [image, size] = CurrentImage(module);
  if (!image) return nullptr;
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto& known = r.directories[module];
  if (!known || known->image != image || known->size != size) {
    auto directory = std::make_shared<ModuleDirectory>();
    directory->image = image;
    directory->size = size;
    ParseResourceImage(image, size, directory->entries);
    IndexOrdinals(*directory);
    known = std::move(directory);
  }
  return known;
}

bool Matches(const ResourceId& id, LPCWSTR wanted) {
  if (IS_INTRESOURCE(wanted))
    return id.isOrdinal && id.ordinal == static_cast<WORD>(reinterpret_cast<ULONG_PTR>(wanted));
  if (wanted[0] == u'#') {
    char16_t* end = nullptr;
    const ULONG ordinal = wcstoul(wanted + 1, &end, 10);
    return id.isOrdinal && *end == 0 && end != wanted + 1 && id.ordinal == ordinal;
  }
  return !id.isOrdinal && _wcsicmp(id.text.c_str(), wanted) == 0;
}

// The entry of the first language in the order of preference that the candidates have, else
// the first candidate when any language will do.
std::optional<std::size_t> Choose(const ModuleDirectory& directory, const std::vector<std::size_t>& candidates,
                                  const std::vector<LANGID>& preference, bool anyLanguage) {
  for (LANGID language : preference)
    for (std::size_t index : candidates)
      if (directory.entries[index].languageId == language) return index;
  if (anyLanguage && !candidates.empty()) return candidates.front();
  return std::nullopt;
}

HRSRC HandleFor(HMODULE module, const BYTE* image, std::size_t index) {
  Registry& r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  auto [known, added] = r.recordOf.try_emplace({module, index}, r.records.size());
  if (added) {
    if (kFirstHandle + 2 * r.records.size() >= kHandleEnd) {
      r.recordOf.erase(known);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    r.records.push_back({module, image, index});
  } else {
    r.records[known->second].image = image;
  }
  return reinterpret_cast<HRSRC>(kFirstHandle + 2 * known->second);
}

// A resource found in a module's directory.
struct Located {
  HMODULE module;
  std::shared_ptr<const ModuleDirectory> directory;
  std::size_t index;
};

std::optional<Located> Locate(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, std::optional<WORD> language) {
  if (!lpType || !lpName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return std::nullopt;
  }
  const HMODULE module = Normalize(hModule);
  auto directory = DirectoryOf(module);
  if (!directory) {
    SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return std::nullopt;
  }
  bool typeFound = false;
  std::vector<std::size_t> scanned;
  const std::vector<std::size_t>* candidates = &scanned;
  if (IS_INTRESOURCE(lpType) && IS_INTRESOURCE(lpName)) {
    const WORD type = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(lpType));
    typeFound = directory->ordinalTypes.count(type) != 0;
    auto found = directory->byOrdinals.find(OrdinalsKey(type, static_cast<WORD>(reinterpret_cast<ULONG_PTR>(lpName))));
    if (found != directory->byOrdinals.end()) candidates = &found->second;
  } else {
    for (std::size_t i = 0; i < directory->entries.size(); ++i) {
      const ResourceEntry& entry = directory->entries[i];
      if (!Matches(entry.type, lpType)) continue;
      typeFound = true;
      if (Matches(entry.name, lpName)) scanned.push_back(i);
    }
  }
  std::optional<std::size_t> chosen;
  if (language && *language != MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)) {
    chosen = Choose(*directory, *candidates, {*language, MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL)}, false);
  } else {
    const LANGID user = GetUserDefaultLangID();
    chosen = Choose(*directory, *candidates,
                    {MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), user, MAKELANGID(PRIMARYLANGID(user), SUBLANG_NEUTRAL),
                     GetSystemDefaultLangID(), MAKELANGID(0x09, SUBLANG_DEFAULT)},
                    true);
  }
  if (!chosen) {
    SetLastError(!typeFound            ? ERROR_RESOURCE_TYPE_NOT_FOUND
                 : candidates->empty() ? ERROR_RESOURCE_NAME_NOT_FOUND
                                       : ERROR_RESOURCE_LANG_NOT_FOUND);
    return std::nullopt;
  }
  return Located{module, std::move(directory), *chosen};
}

HRSRC Find(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, std::optional<WORD> language) {
  auto located = Locate(hModule, lpType, lpName, language);
  return located ? HandleFor(located->module, located->directory->image, located->index) : nullptr;
}

// The entry behind a resource or data handle, while its module still has that image.
std::optional<ResourceEntry> EntryOf(const void* handle, bool data) {
  const ULONG_PTR value = reinterpret_cast<ULONG_PTR>(handle);
  if (value < kFirstHandle || value >= kHandleEnd) return std::nullopt;
  if (((value - kFirstHandle) & 1) != (data ? 1u : 0u)) return std::nullopt;
  ResourceRecord record;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    const std::size_t index = (value - kFirstHandle) / 2;
    if (index >= r.records.size()) return std::nullopt;
    record = r.records[index];
  }
  auto directory = DirectoryOf(record.module);
  if (!directory || directory->image != record.image || record.index >= directory->entries.size()) return std::nullopt;
  return directory->entries[record.index];
}

// The resource handle names its module, so the module argument of the calls is not needed.
std::optional<ResourceEntry> CheckedEntry(const void* handle, bool data) {
  auto entry = EntryOf(handle, data);
  if (!entry) SetLastError(ERROR_INVALID_HANDLE);
  return entry;
}

}  // namespace

bool FindResourceData(HMODULE module, LPCWSTR name, LPCWSTR type, const BYTE*& data, DWORD& size) {
  auto located = Locate(module, type, name, std::nullopt);
  if (!located) return false;
  const ResourceEntry& entry = located->directory->entries[located->index];
  data = entry.data;
  size = entry.size;
  return true;
}

}  // namespace vyn

HRSRC FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
  return vyn::Find(hModule, lpType, lpName, std::nullopt);
}

HRSRC FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD wLanguage) {
  return vyn::Find(hModule, lpType, lpName, wLanguage);
}

HGLOBAL LoadResource(HMODULE, HRSRC hResInfo) {
  if (!vyn::CheckedEntry(hResInfo, false)) return nullptr;
  return reinterpret_cast<HGLOBAL>(reinterpret_cast<ULONG_PTR>(hResInfo) + 1);
}

DWORD SizeofResource(HMODULE, HRSRC hResInfo) {
  auto entry = vyn::CheckedEntry(hResInfo, false);
  return entry ? entry->size : 0;
}

LPVOID LockResource(HGLOBAL hResData) {
  auto entry = vyn::CheckedEntry(hResData, true);
  return entry ? const_cast<BYTE*>(entry->data) : nullptr;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }
