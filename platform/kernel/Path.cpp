#include "platform/kernel_paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/text.h"
#include "platform/wstring.h"

namespace vyn {
namespace {

std::mutex g_rootLock;
std::string g_rootOverride;

bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }

std::string WithoutFinalSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string CurrentDirectory() {
  std::vector<char> buffer(512);
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

std::string Absolute(const std::string& folder) {
  if (!folder.empty() && folder[0] == '/') return WithoutFinalSlash(folder);
  return WithoutFinalSlash(CurrentDirectory() + "/" + folder);
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of folder whose name equals name case-insensitively; the first in byte order
// when several do, so that the choice does not depend on the directory's order.
std::string MatchEntry(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return {};
  const std::u16string wanted = Utf8ToUtf16(name);
  std::string best;
  while (const dirent* entry = readdir(dir)) {
    const std::string candidate = entry->d_name;
    if (_wcsicmp(Utf8ToUtf16(candidate).c_str(), wanted.c_str()) != 0) continue;
    if (best.empty() || candidate < best) best = candidate;
  }
  closedir(dir);
  return best;
}

}  // namespace

std::string ProgramPath() {
  std::vector<char> buffer(512);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

std::string ProgramFolder() {
  const std::string path = ProgramPath();
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return CurrentDirectory();
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string DeviceRoot() {
  {
    std::lock_guard<std::mutex> guard(g_rootLock);
    if (!g_rootOverride.empty()) return g_rootOverride;
  }
  const char* env = std::getenv("VYN_DEVICE_ROOT");
  if (env && *env) return Absolute(env);
  return ProgramFolder();
}

void SetDeviceRoot(const std::string& linuxFolder) {
  std::string root = linuxFolder.empty() ? std::string() : Absolute(linuxFolder);
  std::lock_guard<std::mutex> guard(g_rootLock);
  g_rootOverride = std::move(root);
}

std::string MapPath(std::u16string_view path) {
  if (path.empty()) return {};
  const bool device = path[0] == u'\\';
  std::string base = device ? DeviceRoot() : "/";

  // Components below base, with "." and ".." resolved.
  std::vector<std::u16string_view> parts;
  std::vector<std::string> cwdParts;
  if (!device && path[0] != u'/') {
    const std::string cwd = CurrentDirectory();
    for (std::size_t i = 1; i < cwd.size();) {
      const std::size_t next = std::min(cwd.find('/', i), cwd.size());
      if (next > i) cwdParts.push_back(cwd.substr(i, next - i));
      i = next + 1;
    }
  }
  std::size_t keptCwd = cwdParts.size();
  for (std::size_t i = 0; i < path.size();) {
    std::size_t end = i;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    const std::u16string_view part = path.substr(i, end - i);
    i = end + 1;
    if (part.empty() || part == u".") continue;
    if (part != u"..") {
      parts.push_back(part);
    } else if (!parts.empty()) {
      parts.pop_back();
    } else if (keptCwd > 0) {
      --keptCwd;
    } else if (device) {
      return {};
    }
  }
  cwdParts.resize(keptCwd);
  for (const std::string& part : cwdParts) base = Join(base, part);

  // Match each component against what exists; below a missing one nothing can exist.
  std::string result = base;
  bool parentExists = true;
  for (std::u16string_view part : parts) {
    const std::string name = Utf16ToUtf8(part);
    std::string next = Join(result, name);
    if (parentExists && !Exists(next)) {
      const std::string match = MatchEntry(result, name);
      if (match.empty())
        parentExists = false;
      else
        next = Join(result, match);
    }
    result = std::move(next);
  }
  return result;
}

}  // namespace vyn
