// Starting, opening, ending and querying processes.
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "ProcessObject.h"
#include "platform/kernel_paths.h"
#include "platform/text.h"
#include "platform/wstring.h"

extern char** environ;

namespace vyn {

std::u16string ProgramNameOnThisSystem(std::u16string_view name) {
  if (name.size() > 4 && _wcsicmp(std::u16string(name.substr(name.size() - 4)).c_str(), u".exe") == 0)
    name.remove_suffix(4);
  return std::u16string(name);
}

namespace {

bool IsProgramFile(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The name as given, then without a final ".exe".
std::vector<std::u16string> NameForms(std::u16string_view name) {
  std::vector<std::u16string> forms{std::u16string(name)};
  std::u16string bare = ProgramNameOnThisSystem(name);
  if (bare.size() != name.size()) forms.push_back(std::move(bare));
  return forms;
}

std::string FindProgram(std::u16string_view name) {
  const bool hasFolder = name.find_first_of(u"\\/") != std::u16string_view::npos;
  for (const std::u16string& form : NameForms(name)) {
    if (hasFolder) {
      std::string path = MapPath(form);
      if (IsProgramFile(path)) return path;
      continue;
    }
    const std::string file = Utf16ToUtf8(form);
    std::vector<std::string> folders{ProgramFolder()};
    const char* searchPath = std::getenv("PATH");
    for (std::string rest = searchPath ? searchPath : ""; !rest.empty();) {
      const size_t colon = rest.find(':');
      folders.push_back(rest.substr(0, colon));
      rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    for (const std::string& folder : folders)
      if (!folder.empty() && IsProgramFile(folder + "/" + file)) return folder + "/" + file;
  }
  return {};
}

// Starts the program with its arguments; its pid, or -1 with the last error set.
pid_t Spawn(const std::string& program, const std::vector<std::u16string>& arguments, const std::string& folder,
            bool detached) {
  std::vector<std::string> utf8;
  for (const std::u16string& argument : arguments) utf8.push_back(Utf16ToUtf8(argument));
  std::vector<char*> argv;
  for (std::string& argument : utf8) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  // A detached program has no console: its standard input and output go nowhere, so that it
  // holds no terminal or pipe of this program open while it runs on.
  if (detached)
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
      posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  // The new program starts with no signal blocked and every signal at its default.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t signals;
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&attributes, &signals);
  sigfillset(&signals);
  posix_spawnattr_setsigdefault(&attributes, &signals);
  posix_spawnattr_setflags(&attributes, static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                                           (detached ? POSIX_SPAWN_SETSID : 0)));

  pid_t pid = -1;
  const int error = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) {
    SetLastError(vyn_ErrnoToWin32(error));
    return -1;
  }
  return pid;
}

// A process object for a new child; null (the child ended and reaped) when it cannot be watched.
std::shared_ptr<ProcessObject> AdoptChild(pid_t pid) {
  const int pidfd = OpenPidFd(pid);
  if (pidfd < 0) {
    SetLastError(vyn_ErrnoToWin32(errno));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return nullptr;
  }
  auto process = std::make_shared<ProcessObject>(pid, pidfd, true);
  WatchProcess(process);
  return process;
}

bool IsCurrentProcess(HANDLE handle) { return handle == GetCurrentProcess(); }

}  // namespace

}  // namespace vyn

BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL, DWORD dwCreationFlags, LPVOID lpEnvironment, LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW,
                    LPPROCESS_INFORMATION lpProcessInformation) {
  if (!lpProcessInformation || (!lpApplicationName && !lpCommandLine)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if ((dwCreationFlags & CREATE_SUSPENDED) || lpEnvironment) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  std::vector<std::u16string> arguments = vyn::SplitCommandLine(vyn::WideView(lpCommandLine));
  const std::u16string_view name = lpApplicationName ? vyn::WideView(lpApplicationName)
                                   : arguments.empty() ? std::u16string_view()
                                                       : std::u16string_view(arguments.front());
  if (arguments.empty()) arguments.emplace_back(name);
  const std::string program = name.empty() ? std::string() : vyn::FindProgram(name);
  if (program.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::string folder;
  if (lpCurrentDirectory) {
    folder = vyn::MapPath(vyn::WideView(lpCurrentDirectory));
    struct stat info;
    if (folder.empty() || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      SetLastError(ERROR_DIRECTORY);
      return FALSE;
    }
  }
  const pid_t pid = vyn::Spawn(program, arguments, folder, (dwCreationFlags & DETACHED_PROCESS) != 0);
  if (pid < 0) return FALSE;
  auto process = vyn::AdoptChild(pid);
  if (!process) return FALSE;
  HANDLE hProcess = vyn::AllocHandle(process);
  HANDLE hThread = hProcess ? vyn::AllocHandle(process) : nullptr;
  if (!hThread) {
    if (hProcess) vyn::FreeHandle(hProcess);
    process->Kill(1);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  *lpProcessInformation = {hProcess, hThread, static_cast<DWORD>(pid), static_cast<DWORD>(pid)};
  return TRUE;
}

HANDLE OpenProcess(DWORD dwDesiredAccess, BOOL, DWORD dwProcessId) {
  const pid_t pid = static_cast<pid_t>(dwProcessId);
  if (pid <= 0 || (kill(pid, 0) != 0 && errno == ESRCH)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool mayControl = kill(pid, 0) == 0;
  if (!mayControl && (dwDesiredAccess & ~(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  std::shared_ptr<vyn::ProcessObject> process = vyn::FindWatchedProcess(pid);
  if (!process) {
    const int pidfd = vyn::OpenPidFd(pid);
    if (pidfd < 0) {
      SetLastError(errno == ESRCH ? ERROR_INVALID_PARAMETER : vyn_ErrnoToWin32(errno));
      return nullptr;
    }
    process = std::make_shared<vyn::ProcessObject>(pid, pidfd, false);
    vyn::WatchProcess(process);
  }
  HANDLE handle = vyn::AllocHandle(process);
  if (!handle) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return handle;
}

BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
  if (vyn::IsCurrentProcess(hProcess)) _exit(static_cast<int>(uExitCode));
  auto process = vyn::LookupHandleAs<vyn::ProcessObject>(hProcess);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return process->Kill(uExitCode) ? TRUE : FALSE;
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  if (!lpExitCode) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (vyn::IsCurrentProcess(hProcess)) {
    *lpExitCode = STILL_ACTIVE;
    return TRUE;
  }
  auto process = vyn::LookupHandleAs<vyn::ProcessObject>(hProcess);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return process->ExitCode(lpExitCode) ? TRUE : FALSE;
}

DWORD GetProcessId(HANDLE hProcess) {
  if (vyn::IsCurrentProcess(hProcess)) return GetCurrentProcessId();
  auto process = vyn::LookupHandleAs<vyn::ProcessObject>(hProcess);
  if (!process) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return static_cast<DWORD>(process->Pid());
}
