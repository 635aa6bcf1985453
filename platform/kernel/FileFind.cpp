// FindFirstFile, FindNextFile and FindClose over a Linux folder.
#include <dirent.h>

#include <cerrno>
#include <memory>
#include <string>
#include <string_view>

#include "FileSupport.h"
#include "platform/handles.h"
#include "platform/kernel_fileapi.h"
#include "platform/kernel_paths.h"
#include "platform/text.h"
#include "platform/wstring.h"

namespace {

// Runs folder searches behind handles. FindFirstFileW splits its argument at the last separator,
// maps the folder part to a Linux path, opens it and puts the stream and the pattern into a
// FindObject. It fetches the first match before allocating a handle, so a search that finds
// nothing returns none. FindNextFileW goes on from the position kept in that object, and FindClose
// frees the handle.
bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

// "*" matches any run of characters, "?" one character, everything else itself ignoring case.
bool MatchWildcard(std::u16string_view pattern, std::u16string_view name) {
  // On a mismatch the last '*' takes one more character and matching resumes behind it. For "*ab"
  // against "aab", 'b' fails on the second 'a', starN becomes 1, and "ab" then matches the rest.
  std::size_t p = 0, n = 0, starP = std::u16string_view::npos, starN = 0;
  while (n < name.size()) {
    // Tested before the literal comparison, so that a '*' in the name cannot use up the pattern's
    // star as an ordinary character.
    if (p < pattern.size() && pattern[p] == u'*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || towupper(pattern[p]) == towupper(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::u16string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

// A pattern ending in ".*" also matches names without that extension, so "*.*" matches all.
bool MatchPattern(std::u16string_view pattern, std::u16string_view name) {
  if (MatchWildcard(pattern, name)) return true;
  // "read.*" is tried again as "read". The length check keeps size() - 2 from wrapping.
  return pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*" &&
         MatchWildcard(pattern.substr(0, pattern.size() - 2), name);
}

class FindObject : public vyn::KernelObject {
 public:
  FindObject(DIR* dir, std::string folder, std::u16string pattern, bool reportDots)
      : m_dir(dir), m_folder(std::move(folder)), m_pattern(std::move(pattern)), m_dotsLeft(reportDots ? 2 : 0) {}
  ~FindObject() override { closedir(m_dir); }
  FindObject(const FindObject&) = delete;
  FindObject& operator=(const FindObject&) = delete;

  // The next matching entry; false at the end.
  bool Next(WIN32_FIND_DATAW& data) {
    for (;;) {
      std::string name;
      if (m_dotsLeft > 0) {
        // The test sees the count before the decrement: 2 gives ".", 1 gives "..", and at 0 the
        // folder itself is read.
        name = m_dotsLeft-- == 2 ? "." : "..";
      } else {
        const dirent* entry = readdir(m_dir);
        if (!entry) return false;
        name = entry->d_name;
        // The dots were either reported above or are not wanted for this folder, so the ones from
        // the stream are dropped.
        if (name == "." || name == "..") continue;
      }
      const std::u16string wide = vyn::Utf8ToUtf16(name);
      if (wide.size() >= MAX_PATH || !MatchPattern(m_pattern, wide)) continue;
      vyn::FileInfo info;
      // An entry that cannot be queried, perhaps deleted since readdir returned it, is passed over
      // without ending the search.
      if (!vyn::QueryPathInfo(m_folder == "/" ? "/" + name : m_folder + "/" + name, info)) continue;
      data.dwFileAttributes = info.attributes;
      data.ftCreationTime = info.creationTime;
      data.ftLastAccessTime = info.lastAccessTime;
      data.ftLastWriteTime = info.lastWriteTime;
      data.nFileSizeHigh = static_cast<DWORD>(info.size >> 32);
      data.nFileSizeLow = static_cast<DWORD>(info.size);
      data.dwOID = static_cast<DWORD>(info.inode);
      wide.copy(data.cFileName, wide.size());
      data.cFileName[wide.size()] = 0;
      return true;
    }
  }

 private:
  DIR* m_dir;
  std::string m_folder;
  std::u16string m_pattern;
  int m_dotsLeft;
};

}  // namespace

HANDLE FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
  if (!lpFileName || !lpFindFileData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  const std::u16string_view path = vyn::WideView(lpFileName);
  // Ends just past the last separator: "logs\*.txt" gives 5, so folder "logs\" and pattern
  // "*.txt". Without a separator it is 0 and the current folder is searched.
  std::size_t split = path.size();
  while (split > 0 && !IsSeparator(path[split - 1])) --split;
  const std::u16string pattern(path.substr(split));
  std::string folder;
  if (!vyn::MapPathArgument(split ? std::u16string(path.substr(0, split)).c_str() : u".", folder))
    return INVALID_HANDLE_VALUE;
  if (pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : vyn_ErrnoToWin32(errno));
    return INVALID_HANDLE_VALUE;
  }
  // Without dots an empty root ends in ERROR_FILE_NOT_FOUND, while an empty subfolder still
  // matches "*" through its dots.
  const bool reportDots = folder != "/" && folder != vyn::DeviceRoot();
  auto find = std::make_shared<FindObject>(dir, folder, pattern, reportDots);
  if (!find->Next(*lpFindFileData)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  HANDLE handle = vyn::AllocHandle(find);
  if (!handle) SetLastError(ERROR_TOO_MANY_OPEN_FILES);
  return handle ? handle : INVALID_HANDLE_VALUE;
}

BOOL FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
  auto find = vyn::LookupHandleAs<FindObject>(hFindFile);
  if (!find) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!lpFindFileData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (find->Next(*lpFindFileData)) return TRUE;
  SetLastError(ERROR_NO_MORE_FILES);
  return FALSE;
}

BOOL FindClose(HANDLE hFindFile) {
  // The typed lookup comes first, so that a handle of another kind is refused and not freed.
  if (!vyn::LookupHandleAs<FindObject>(hFindFile) || !vyn::FreeHandle(hFindFile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
