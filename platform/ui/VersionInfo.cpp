// Version resources: read from a module's resources and queried block by block.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kernel_module.h"
#include "platform/kernel_paths.h"
#include "platform/text.h"
#include "platform/ui_resource.h"
#include "platform/winerror.h"
#include "platform/winver.h"
#include "platform/wstring.h"

namespace {

// One block of the tree: wLength, wValueLength, wType, the key, then the value and the
// children, each aligned to 4 bytes from the start of the block.
struct Block {
  std::u16string_view key;
  const BYTE* value = nullptr;
  UINT valueLength = 0;  // as stored: bytes for binary values, characters for texts
  const BYTE* children = nullptr;
  std::size_t childrenSize = 0;
  std::size_t size = 0;  // the block's length rounded up to 4
};

WORD ReadWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

std::size_t Align4(std::size_t offset) { return (offset + 3) & ~std::size_t{3}; }

bool ParseBlock(const BYTE* at, std::size_t available, Block& block) {
  if (available < 6) return false;
  const std::size_t length = ReadWord(at);
  const WORD valueLength = ReadWord(at + 2);
  const bool text = ReadWord(at + 4) == 1;
  if (length < 6 || length > available) return false;
  std::size_t offset = 6;
  const auto* key = reinterpret_cast<const char16_t*>(at + offset);
  std::size_t keyLength = 0;
  while (offset + 2 * keyLength + 2 <= length && key[keyLength]) ++keyLength;
  if (offset + 2 * keyLength + 2 > length) return false;
  block.key = std::u16string_view(key, keyLength);
  offset = Align4(offset + 2 * keyLength + 2);
  const std::size_t valueBytes = text ? 2u * valueLength : valueLength;
  if (offset + valueBytes > length) return false;
  block.value = at + offset;
  block.valueLength = valueLength;
  offset = Align4(offset + valueBytes);
  block.children = at + std::min(offset, length);
  block.childrenSize = offset < length ? length - offset : 0;
  block.size = Align4(length);
  return true;
}

// The child of a block with the key, case-insensitively.
bool FindChild(const Block& parent, std::u16string_view key, Block& found) {
  std::size_t offset = 0;
  while (offset < parent.childrenSize) {
    Block child;
    if (!ParseBlock(parent.children + offset, parent.childrenSize - offset, child)) return false;
    if (child.key.size() == key.size() && _wcsnicmp(child.key.data(), key.data(), key.size()) == 0) {
      found = child;
      return true;
    }
    offset += child.size;
  }
  return false;
}

// The file's version resource, copied; empty when it has none. The program's own file is
// read from its resources; a library is loaded for the read.
std::vector<BYTE> ReadVersionResource(LPCWSTR path) {
  if (!path || !*path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return {};
  }
  const std::string file = vyn::FindLibrary(vyn::WideView(path));
  if (file.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return {};
  }
  HMODULE module = nullptr;
  if (file != vyn::ProgramPath() && !(module = LoadLibraryW(path))) return {};
  std::vector<BYTE> data;
  if (HRSRC found = FindResourceW(module, MAKEINTRESOURCE(1), RT_VERSION)) {
    const auto* bytes = static_cast<const BYTE*>(LockResource(LoadResource(module, found)));
    if (bytes) data.assign(bytes, bytes + SizeofResource(module, found));
  } else {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
  }
  if (module) FreeLibrary(module);
  return data;
}

}  // namespace

DWORD GetFileVersionInfoSizeW(LPCWSTR lptstrFilename, LPDWORD lpdwHandle) {
  if (lpdwHandle) *lpdwHandle = 0;
  return static_cast<DWORD>(ReadVersionResource(lptstrFilename).size());
}

BOOL GetFileVersionInfoW(LPCWSTR lptstrFilename, DWORD, DWORD dwLen, LPVOID lpData) {
  if (!lpData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const std::vector<BYTE> data = ReadVersionResource(lptstrFilename);
  if (data.empty()) return FALSE;
  std::memcpy(lpData, data.data(), std::min<std::size_t>(dwLen, data.size()));
  return TRUE;
}

BOOL VerQueryValueW(LPCVOID pBlock, LPCWSTR lpSubBlock, LPVOID* lplpBuffer, PUINT puLen) {
  if (!pBlock || !lpSubBlock || !lplpBuffer) return FALSE;
  Block block;
  const auto* root = static_cast<const BYTE*>(pBlock);
  if (!ParseBlock(root, ReadWord(root), block)) return FALSE;
  std::u16string_view path = vyn::WideView(lpSubBlock);
  while (!path.empty()) {
    while (!path.empty() && path.front() == u'\\') path.remove_prefix(1);
    if (path.empty()) break;
    const std::size_t end = std::min(path.find(u'\\'), path.size());
    if (!FindChild(block, path.substr(0, end), block)) return FALSE;
    path.remove_prefix(end);
  }
  *lplpBuffer = const_cast<BYTE*>(block.value);
  if (puLen) *puLen = block.valueLength;
  return TRUE;
}
