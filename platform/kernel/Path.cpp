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

std::string CurrentDirectory() {
  std::vector<char> buffer(512);
  while (!getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

// The components of a Linux path with "." and ".." resolved (".." at "/" stays at "/").
std::vector<std::string> LinuxComponents(const std::string& path) {
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < path.size();) {
    const std::size_t next = std::min(path.find('/', i), path.size());
    const std::string part = path.substr(i, next - i);
    i = next + 1;
    if (part.empty() || part == ".") continue;
    if (part != "..")
      parts.push_back(part);
    else if (!parts.empty())
      parts.pop_back();
  }
  return parts;
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string JoinAll(const std::string& base, const std::vector<std::string>& parts) {
  std::string result = base;
  for (const std::string& part : parts) result = Join(result, part);
  return result;
}

// A folder given on the Linux side, absolute and resolved lexically.
std::string Absolute(const std::string& folder) {
  const std::string path = !folder.empty() && folder[0] == '/' ? folder : CurrentDirectory() + "/" + folder;
  return JoinAll("/", LinuxComponents(path));
}

// A path's components, split at "" and "/".
std::vector<std::u16string_view> Components(std::u16string_view path) {
  std::vector<std::u16string_view> parts;
  for (std::size_t i = 0; i < path.size();) {
    std::size_t end = i;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    if (end > i) parts.push_back(path.substr(i, end - i));
    i = end + 1;
  }
  return parts;
}

bool SameName(const std::string& a, const std::string& b) {
  return _wcsicmp(Utf8ToUtf16(a).c_str(), Utf8ToUtf16(b).c_str()) == 0;
}

// Whether the components are those of the root (names compared without case).
bool IsRoot(const std::vector<std::string>& kept, const std::vector<std::string>& root) {
  if (kept.size() != root.size()) return false;
  for (std::size_t i = 0; i < root.size(); ++i)
    if (!SameName(kept[i], root[i])) return false;
  return true;
}

// Resolves "." and ".." lexically onto the components kept. Once the path is inside the
// root (a device path from the start, a Linux path when it reaches the root), a ".." that
// would leave the root fails the path.
bool Resolve(const std::vector<std::u16string_view>& parts, std::vector<std::string>& kept,
             const std::vector<std::string>& root, bool inside) {
  if (!inside) inside = IsRoot(kept, root);
  for (std::u16string_view part : parts) {
    if (part == u".") continue;
    if (part != u"..") {
      kept.push_back(Utf16ToUtf8(part));
      if (!inside) inside = IsRoot(kept, root);
    } else if (inside && kept.size() <= root.size()) {
      return false;
    } else if (!kept.empty()) {
      kept.pop_back();
    }
  }
  return true;
}

// Whether the path starts with a drive ("C:").
bool HasDrive(std::u16string_view path) {
  return path.size() >= 2 && path[1] == u':' &&
         ((path[0] >= u'a' && path[0] <= u'z') || (path[0] >= u'A' && path[0] <= u'Z'));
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

// The Linux path with its deepest existing part resolved through its links; empty when that
// part is a dangling link.
std::string ResolveLinks(const std::string& mapped) {
  std::string existing = mapped;
  std::vector<std::string> below;
  while (!Exists(existing)) {
    const std::size_t slash = existing.rfind('/');
    below.push_back(existing.substr(slash + 1));
    existing = slash == 0 ? std::string("/") : existing.substr(0, slash);
  }
  char* real = realpath(existing.c_str(), nullptr);
  if (!real) return {};
  std::string result = real;
  std::free(real);
  return JoinAll(result, std::vector<std::string>(below.rbegin(), below.rend()));
}

bool IsLinuxPathWithin(const std::string& path, const std::string& folder, bool orEqual) {
  if (path.empty() || folder.empty()) return false;
  const std::vector<std::string> target = LinuxComponents(path);
  const std::vector<std::string> base = LinuxComponents(folder);
  if (target.size() < base.size() || (!orEqual && target.size() == base.size())) return false;
  return IsRoot(std::vector<std::string>(target.begin(), target.begin() + base.size()), base);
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
  const bool drive = HasDrive(path);
  if (drive) path.remove_prefix(2);
  const std::vector<std::string> root = LinuxComponents(DeviceRoot());
  const std::vector<std::u16string_view> given = Components(path);

  // A device path (any path but a Linux absolute one) starts at the root and stays below it;
  // so does a Linux path from where it reaches the root. Any other Linux path is taken as it is.
  const bool device = drive || path.empty() || path[0] != u'/';
  std::vector<std::string> parts = device ? root : std::vector<std::string>();
  if (!Resolve(given, parts, root, device)) return {};
  const bool inRoot = parts.size() >= root.size() &&
                      IsRoot(std::vector<std::string>(parts.begin(), parts.begin() + root.size()), root);
  const std::size_t floor = inRoot ? root.size() : 0;

  // Match each component below the root against what exists; below a missing one nothing
  // can exist.
  std::string result = floor == 0 ? std::string("/") : JoinAll("/", root);
  bool parentExists = true;
  for (std::size_t i = floor; i < parts.size(); ++i) {
    const std::string& name = parts[i];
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

std::string RealMappedPath(std::u16string_view path) {
  const std::string mapped = MapPath(path);
  return mapped.empty() ? std::string() : ResolveLinks(mapped);
}

bool IsMappedPathWithin(std::u16string_view path, std::u16string_view folder, bool orEqual) {
  return IsLinuxPathWithin(RealMappedPath(path), RealMappedPath(folder), orEqual);
}

bool IsInDeviceRoot(std::u16string_view path) {
  return IsLinuxPathWithin(RealMappedPath(path), ResolveLinks(DeviceRoot()), true);
}

}  // namespace vyn
