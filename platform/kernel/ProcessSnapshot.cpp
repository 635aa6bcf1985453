// Tool-help snapshots of the process list and of a process's modules, read from /proc.
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/kernel_process.h"
#include "platform/text.h"

namespace vyn {

namespace {

class SnapshotObject : public KernelObject {
 public:
  std::vector<PROCESSENTRY32W> processes;
  std::vector<MODULEENTRY32W> modules;

  template <class Entry>
  BOOL Walk(const std::vector<Entry>& entries, size_t& next, bool first, Entry* entry) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!entry || entry->dwSize < sizeof(Entry)) {
      SetLastError(ERROR_BAD_LENGTH);
      return FALSE;
    }
    if (first) next = 0;
    if (next >= entries.size()) {
      SetLastError(ERROR_NO_MORE_FILES);
      return FALSE;
    }
    *entry = entries[next++];
    return TRUE;
  }
  size_t nextProcess = 0;
  size_t nextModule = 0;

 private:
  std::mutex lock_;
};

template <size_t N>
void CopyName(WCHAR (&target)[N], const std::string& utf8) {
  const std::u16string text = Utf8ToUtf16(utf8);
  const size_t count = std::min(text.size(), N - 1);
  std::copy_n(text.begin(), count, target);
  target[count] = 0;
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The program's path; empty when it cannot be read (another user's process).
std::string ExePath(const std::string& procFolder) {
  char buffer[4096];
  const ssize_t length = readlink((procFolder + "/exe").c_str(), buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  std::string path(buffer, static_cast<size_t>(length));
  const std::string deleted = " (deleted)";
  if (path.size() > deleted.size() && path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
    path.resize(path.size() - deleted.size());
  return path;
}

// The device's priority classes for a nice value.
LONG PriorityClassBase(long long nice) {
  if (nice < -10) return 13;
  if (nice < 0) return 10;
  if (nice == 0) return 8;
  if (nice <= 10) return 6;
  return 4;
}

// One process from /proc/<pid>/stat; false when it has gone meanwhile.
bool ReadProcess(pid_t pid, PROCESSENTRY32W& entry) {
  const std::string folder = "/proc/" + std::to_string(pid);
  std::ifstream file(folder + "/stat");
  std::string stat;
  if (!std::getline(file, stat)) return false;
  const size_t open = stat.find('('), close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return false;
  std::istringstream fields(stat.substr(close + 1));
  // Fields from the state (3rd) on: ppid is the 4th, nice the 19th, the thread count the 20th.
  std::vector<std::string> values;
  for (std::string value; fields >> value && values.size() < 18;) values.push_back(value);
  if (values.size() < 18) return false;
  entry = {};
  entry.dwSize = sizeof entry;
  entry.th32ProcessID = static_cast<DWORD>(pid);
  entry.th32ParentProcessID = static_cast<DWORD>(std::strtoul(values[1].c_str(), nullptr, 10));
  entry.pcPriClassBase = PriorityClassBase(std::strtoll(values[16].c_str(), nullptr, 10));
  entry.cntThreads = static_cast<DWORD>(std::strtoul(values[17].c_str(), nullptr, 10));
  const std::string exe = ExePath(folder);
  CopyName(entry.szExeFile, exe.empty() ? stat.substr(open + 1, close - open - 1) : BaseName(exe));
  return true;
}

// The VYN_INSTANCE that the process started with; empty without one or when its environment
// cannot be read (another user's process).
std::string InstanceOf(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
  constexpr std::string_view kKey = "VYN_INSTANCE=";
  for (std::string entry; std::getline(file, entry, '\0');) {
    if (entry.compare(0, kKey.size(), kKey) == 0) return entry.substr(kKey.size());
  }
  return {};
}

bool ReadProcesses(std::vector<PROCESSENTRY32W>& processes) {
  DIR* proc = opendir("/proc");
  if (!proc) {
    SetLastError(vyn_ErrnoToWin32(errno));
    return false;
  }
  std::vector<pid_t> pids;
  while (const dirent* item = readdir(proc)) {
    char* end = nullptr;
    const long long pid = std::strtoll(item->d_name, &end, 10);
    if (end != item->d_name && *end == 0 && pid > 0) pids.push_back(static_cast<pid_t>(pid));
  }
  closedir(proc);
  std::sort(pids.begin(), pids.end());
  for (pid_t pid : pids) {
    PROCESSENTRY32W entry;
    if (IsOfThisInstance(static_cast<DWORD>(pid)) && ReadProcess(pid, entry)) processes.push_back(entry);
  }
  return true;
}

struct Mapping {
  uintptr_t begin = ~uintptr_t{0};
  uintptr_t end = 0;
  bool executable = false;
  size_t order = 0;
};

// The program and the shared objects mapped into the process: every mapped file with an
// executable part, the program first, then in address order.
bool ReadModules(pid_t pid, std::vector<MODULEENTRY32W>& modules) {
  const std::string folder = "/proc/" + std::to_string(pid);
  std::ifstream maps(folder + "/maps");
  if (!maps) {
    SetLastError(kill(pid, 0) != 0 && errno == ESRCH ? ERROR_INVALID_PARAMETER : ERROR_ACCESS_DENIED);
    return false;
  }
  std::map<std::string, Mapping> files;
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    std::string range, permissions, offset, device, inode, path;
    fields >> range >> permissions >> offset >> device >> inode;
    std::getline(fields >> std::ws, path);
    if (path.empty() || path[0] != '/' || inode == "0") continue;
    Mapping& mapping = files[path];
    if (mapping.end == 0) mapping.order = files.size();
    const size_t dash = range.find('-');
    mapping.begin = std::min<uintptr_t>(mapping.begin, std::strtoull(range.c_str(), nullptr, 16));
    mapping.end = std::max<uintptr_t>(mapping.end, std::strtoull(range.c_str() + dash + 1, nullptr, 16));
    mapping.executable |= permissions.size() > 2 && permissions[2] == 'x';
  }
  const std::string exe = ExePath(folder);
  std::vector<std::pair<size_t, std::string>> order;
  for (const auto& [path, mapping] : files)
    if (mapping.executable) order.emplace_back(path == exe ? 0 : mapping.order, path);
  std::sort(order.begin(), order.end());
  for (const auto& [rank, path] : order) {
    const Mapping& mapping = files[path];
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof entry;
    entry.th32ModuleID = 1;
    entry.th32ProcessID = static_cast<DWORD>(pid);
    entry.GlblcntUsage = entry.ProccntUsage = 1;
    entry.modBaseAddr = reinterpret_cast<BYTE*>(mapping.begin);
    entry.modBaseSize = static_cast<DWORD>(mapping.end - mapping.begin);
    CopyName(entry.szModule, BaseName(path));
    CopyName(entry.szExePath, path);
    modules.push_back(entry);
  }
  return true;
}

}  // namespace

// This process's own instance is the one its environment names now (a test may set it after
// the start); another process's is the one it started with.
bool IsOfThisInstance(DWORD processId) {
  const pid_t pid = static_cast<pid_t>(processId);
  if (pid == getpid()) return true;
  const char* own = std::getenv("VYN_INSTANCE");
  return InstanceOf(pid) == (own ? own : "");
}

namespace {

std::shared_ptr<SnapshotObject> LookupSnapshot(HANDLE handle) {
  auto snapshot = LookupHandleAs<SnapshotObject>(handle);
  if (!snapshot) SetLastError(ERROR_INVALID_HANDLE);
  return snapshot;
}

}  // namespace

}  // namespace vyn

HANDLE CreateToolhelp32Snapshot(DWORD dwFlags, DWORD th32ProcessID) {
  constexpr DWORD kAvailable = TH32CS_SNAPPROCESS | TH32CS_SNAPMODULE;
  if ((dwFlags & ~kAvailable) || !(dwFlags & kAvailable)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return INVALID_HANDLE_VALUE;
  }
  auto snapshot = std::make_shared<vyn::SnapshotObject>();
  if ((dwFlags & TH32CS_SNAPPROCESS) && !vyn::ReadProcesses(snapshot->processes)) return INVALID_HANDLE_VALUE;
  const pid_t pid = th32ProcessID ? static_cast<pid_t>(th32ProcessID) : getpid();
  if ((dwFlags & TH32CS_SNAPMODULE) && !vyn::ReadModules(pid, snapshot->modules)) return INVALID_HANDLE_VALUE;
  HANDLE handle = vyn::AllocHandle(snapshot);
  if (!handle) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return INVALID_HANDLE_VALUE;
  }
  return handle;
}

BOOL CloseToolhelp32Snapshot(HANDLE hSnapshot) { return CloseHandle(hSnapshot); }

BOOL Process32FirstW(HANDLE hSnapshot, LPPROCESSENTRY32W lppe) {
  auto snapshot = vyn::LookupSnapshot(hSnapshot);
  return snapshot ? snapshot->Walk(snapshot->processes, snapshot->nextProcess, true, lppe) : FALSE;
}

BOOL Process32NextW(HANDLE hSnapshot, LPPROCESSENTRY32W lppe) {
  auto snapshot = vyn::LookupSnapshot(hSnapshot);
  return snapshot ? snapshot->Walk(snapshot->processes, snapshot->nextProcess, false, lppe) : FALSE;
}

BOOL Module32FirstW(HANDLE hSnapshot, LPMODULEENTRY32W lpme) {
  auto snapshot = vyn::LookupSnapshot(hSnapshot);
  return snapshot ? snapshot->Walk(snapshot->modules, snapshot->nextModule, true, lpme) : FALSE;
}

BOOL Module32NextW(HANDLE hSnapshot, LPMODULEENTRY32W lpme) {
  auto snapshot = vyn::LookupSnapshot(hSnapshot);
  return snapshot ? snapshot->Walk(snapshot->modules, snapshot->nextModule, false, lpme) : FALSE;
}
