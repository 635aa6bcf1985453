// Item-id lists over the device's paths, special folders and the task allocator.
#include "ShellItemList.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/kernel_paths.h"
#include "platform/objbase.h"
#include "platform/text.h"
#include "platform/winerror.h"

namespace vyn {

namespace {

// Converts between item-id lists, folder levels and device paths, and builds the shell's list
// functions on that. A list is a run of entries, each a two-byte count followed by a name in
// UTF-16, ended by a zero count. PathLevels is the form in the middle: paths and lists are both
// turned into it and rebuilt from it. Lists come from the task allocator, so callers release them
// with ILFree or through SHGetMalloc. Counts are read byte by byte, low byte first, which works at
// odd addresses.
USHORT ReadCount(const BYTE* at) { return static_cast<USHORT>(at[0] | (at[1] << 8)); }

bool ValidLevel(const std::u16string& name) {
  if (name.empty() || name == u"." || name == u"..") return false;
  // The explicit length 3 keeps the NUL in the search set; without it the view would end there.
  return name.find_first_of(std::u16string_view(u"\\/\0", 3)) == std::u16string::npos;
}

}  // namespace

bool ListLevels(LPCITEMIDLIST list, PathLevels* out) {
  if (!list) return false;
  PathLevels levels;
  const BYTE* at = reinterpret_cast<const BYTE*>(list);
  for (USHORT cb = ReadCount(at); cb != 0; cb = ReadCount(at)) {
    // The count includes its own two bytes, so the shortest entry is 4, one character, and an odd
    // count would split a character.
    if (cb < 4 || cb % 2) return false;
    std::u16string name;
    for (USHORT i = 2; i < cb; i += 2) name.push_back(static_cast<char16_t>(at[i] | (at[i + 1] << 8)));
    if (!ValidLevel(name)) return false;
    levels.push_back(std::move(name));
    at += cb;
  }
  *out = std::move(levels);
  return true;
}

// The caller owns the block. {Windows} needs 18 bytes: an entry of 2 + 14 and the closing zero
// count. Empty levels give just that zero, the device root.
LPITEMIDLIST ListOfLevels(const PathLevels& levels) {
  std::size_t size = 2;
  for (const std::u16string& name : levels) size += 2 + 2 * name.size();
  auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(size));
  if (!bytes) return nullptr;
  BYTE* at = bytes;
  auto put = [&at](unsigned v) {
    *at++ = static_cast<BYTE>(v & 0xFF);
    *at++ = static_cast<BYTE>((v >> 8) & 0xFF);
  };
  for (const std::u16string& name : levels) {
    put(static_cast<unsigned>(2 + 2 * name.size()));
    for (char16_t c : name) put(c);
  }
  put(0);
  return reinterpret_cast<LPITEMIDLIST>(bytes);
}

bool LevelsOfPath(std::u16string_view path, PathLevels* out) {
  const std::string linux = MapPath(path);
  std::error_code error;
  if (linux.empty() || !std::filesystem::exists(linux, error)) return false;
  const std::filesystem::path root = std::filesystem::path(DeviceRoot()).lexically_normal();
  const std::filesystem::path relative = std::filesystem::path(linux).lexically_normal().lexically_relative(root);
  // After normalising, a leading ".." means the path lies outside the device root. A path such as
  // \Windows\..\Temp yields {Temp}.
  if (relative.empty() || *relative.begin() == "..") return false;
  PathLevels levels;
  // The root itself is relative to itself as ".", which is skipped and leaves empty levels.
  for (const std::filesystem::path& part : relative)
    if (part != "." && !part.empty()) levels.push_back(Utf8ToUtf16(part.string()));
  // Linux allows a backslash in a file name; such a name would read as two levels in a device
  // path, so it is refused.
  for (const std::u16string& name : levels)
    if (!ValidLevel(name)) return false;
  *out = std::move(levels);
  return true;
}

std::u16string DevicePathOf(const PathLevels& levels) {
  // The loop below would give an empty string for the root.
  if (levels.empty()) return u"\\";
  std::u16string path;
  for (const std::u16string& name : levels) path += u"\\" + name;
  return path;
}

std::u16string DisplayNameOf(const PathLevels& levels) { return levels.empty() ? u"My Device" : levels.back(); }

}  // namespace vyn

void ILFree(LPITEMIDLIST pidl) { CoTaskMemFree(pidl); }

LPITEMIDLIST ILCreateFromPathW(LPCWSTR pszPath) {
  vyn::PathLevels levels;
  if (!pszPath || !vyn::LevelsOfPath(pszPath, &levels)) return nullptr;
  return vyn::ListOfLevels(levels);
}

BOOL SHGetPathFromIDListW(LPCITEMIDLIST pidl, LPWSTR pszPath) {
  if (!pszPath) return FALSE;
  // The result is an empty string on later failures. The buffer must hold MAX_PATH characters,
  // terminator included.
  pszPath[0] = 0;
  vyn::PathLevels levels;
  if (!vyn::ListLevels(pidl, &levels)) return FALSE;
  const std::u16string path = vyn::DevicePathOf(levels);
  if (path.size() >= MAX_PATH) return FALSE;
  std::copy(path.begin(), path.end(), pszPath);
  pszPath[path.size()] = 0;
  return TRUE;
}

namespace {

struct SpecialFolder {
  int csidl;
  const char16_t* path;
};

// CSIDL_DESKTOP and CSIDL_DRIVES both lead to the device root.
constexpr SpecialFolder kSpecialFolders[] = {
    {CSIDL_DESKTOP, u"\\"},
    {CSIDL_DRIVES, u"\\"},
    {CSIDL_PERSONAL, u"\\My Documents"},
    {CSIDL_WINDOWS, u"\\Windows"},
    {CSIDL_PROGRAM_FILES, u"\\Program Files"},
    {CSIDL_APPDATA, u"\\Application Data"},
    {CSIDL_DESKTOPDIRECTORY, u"\\Windows\\Desktop"},
    {CSIDL_PROGRAMS, u"\\Windows\\Programs"},
    {CSIDL_STARTUP, u"\\Windows\\StartUp"},
    {CSIDL_FAVORITES, u"\\Windows\\Favorites"},
    {CSIDL_RECENT, u"\\Windows\\Recent"},
    {CSIDL_FONTS, u"\\Windows\\Fonts"},
};

}  // namespace

HRESULT SHGetSpecialFolderLocation(HWND, int nFolder, LPITEMIDLIST* ppidl) {
  if (!ppidl) return E_INVALIDARG;
  *ppidl = nullptr;
  for (const SpecialFolder& folder : kSpecialFolders) {
    if (folder.csidl != nFolder) continue;
    vyn::PathLevels levels;
    // A known id whose folder does not exist fails here, while an unknown id falls through to
    // E_INVALIDARG.
    if (!vyn::LevelsOfPath(folder.path, &levels)) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
    *ppidl = vyn::ListOfLevels(levels);
    return *ppidl ? S_OK : E_OUTOFMEMORY;
  }
  return E_INVALIDARG;
}

const IID IID_IMalloc = {0x00000002, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

// The task allocator: CoTaskMemAlloc's blocks. It lives as long as the process.
class TaskAllocator final : public IMalloc {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = (riid == IID_IUnknown || riid == IID_IMalloc) ? this : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
  }
  // The one allocator is a static object, so references are not counted and Release destroys
  // nothing.
  STDMETHODIMP_(ULONG) AddRef() override { return 1; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP_(void*) Alloc(SIZE_T cb) override { return CoTaskMemAlloc(cb); }
  STDMETHODIMP_(void*) Realloc(void* pv, SIZE_T cb) override { return CoTaskMemRealloc(pv, cb); }
  STDMETHODIMP_(void) Free(void* pv) override { CoTaskMemFree(pv); }
  STDMETHODIMP_(SIZE_T) GetSize(void* pv) override {
    // The usable size can be larger than the size asked for.
    return pv ? static_cast<SIZE_T>(malloc_usable_size(pv)) : static_cast<SIZE_T>(-1);
  }
  // -1 is IMalloc's answer for "cannot tell".
  STDMETHODIMP_(int) DidAlloc(void*) override { return -1; }
  STDMETHODIMP_(void) HeapMinimize() override {}
};

}  // namespace

HRESULT SHGetMalloc(LPMALLOC* ppMalloc) {
  if (!ppMalloc) return E_INVALIDARG;
  // Created on the first call and shared by all callers.
  static TaskAllocator allocator;
  *ppMalloc = &allocator;
  return S_OK;
}
