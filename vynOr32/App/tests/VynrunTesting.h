// The runtime program run from the outside by the application's tests: program folders of its
// own, the program in a process group that the test ends, its windows, and waiting for a state.
// The programs and the tests meet through a message folder of their own.
#pragma once

#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel_paths.h"
#include "platform/ui.h"

namespace vynrun_test {

namespace fs = std::filesystem;

inline std::string MakeTempFolder(const char* pszName) {
  std::string pattern = (fs::temp_directory_path() / pszName).string() + "-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Before the first window: this program and its children find each other's windows here.
struct MessageFolder {
  MessageFolder() : path(MakeTempFolder("vyn-vynrun-ipc")) { setenv("XDG_RUNTIME_DIR", path.c_str(), 1); }
  ~MessageFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  std::string path;
};
inline const MessageFolder g_messageFolder;

// A program folder: the build's programs and libraries as hard links, its own VYNOR6.INI. The
// log server is left out, so that the runtime does not start one that would outlive the test,
// and so is the file named by pszLeftOut when given.
class ProgramFolder {
 public:
  ProgramFolder(const fs::path& folder, const std::string& settings, const char* pszLeftOut = nullptr)
      : m_folder(folder) {
    fs::create_directories(folder);
    const fs::path build = fs::path(vyn::ProgramFolder()).parent_path();
    for (const fs::directory_entry& entry : fs::directory_iterator(build)) {
      const fs::path name = entry.path().filename();
      if (entry.is_regular_file() && name != "VYNOR6.INI" && name != "vynsysd" && (!pszLeftOut || name != pszLeftOut))
        fs::create_hard_link(entry.path(), folder / name);
    }
    std::ofstream(folder / "VYNOR6.INI", std::ios::binary) << settings;
  }
  fs::path operator/(const char* pszFile) const { return m_folder / pszFile; }

 private:
  fs::path m_folder;
};

// A program in a process group of its own, so that the test ends it with every process it started.
class Child {
 public:
  // With an error file, the program's standard error goes there; with a message folder, the
  // program finds windows there instead of in the test's.
  explicit Child(const std::vector<std::string>& args, const std::string& errorFile = "",
                 const std::string& messageFolder = "") {
    m_pid = fork();
    if (m_pid > 0) setpgid(m_pid, m_pid);
    if (m_pid == 0) {
      setpgid(0, 0);
      setenv("VYN_DISPLAY", "headless", 1);
      if (!messageFolder.empty()) setenv("XDG_RUNTIME_DIR", messageFolder.c_str(), 1);
      if (!errorFile.empty() && !freopen(errorFile.c_str(), "w", stderr)) _exit(126);
      std::vector<char*> argv;
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Child() {
    if (m_pid <= 0) return;
    kill(-m_pid, SIGKILL);
    if (!m_bReaped) waitpid(m_pid, nullptr, 0);
  }
  pid_t Pid() const { return m_pid; }
  bool Ended() const { return m_bReaped; }
  // The exit code, or -1 when the program did not end within the time or ended by a signal.
  int Wait(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    m_bReaped = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t m_pid = -1;
  bool m_bReaped = false;
};

struct Search {
  DWORD dwProcess;
  const char16_t* pszClass;
  HWND hFound;
};

inline BOOL CALLBACK FindWindowOfClass(HWND hWnd, LPARAM lParam) {
  auto* pSearch = reinterpret_cast<Search*>(lParam);
  char16_t szClass[32] = {};
  DWORD dwProcess = 0;
  GetWindowThreadProcessId(hWnd, &dwProcess);
  if (dwProcess != pSearch->dwProcess || !GetClassName(hWnd, szClass, 32)) return TRUE;
  if (std::u16string(szClass) != pSearch->pszClass) return TRUE;
  pSearch->hFound = hWnd;
  return FALSE;
}

// A top-level window of the process with the class, or null.
inline HWND FindWindowOf(pid_t pid, const char16_t* pszClass) {
  Search search{static_cast<DWORD>(pid), pszClass, nullptr};
  EnumWindows(&FindWindowOfClass, reinterpret_cast<LPARAM>(&search));
  return search.hFound;
}

// The child's main window once it has a current project (message 1264 answers non-zero).
inline HWND WaitForRunningProject(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    HWND hFound = FindWindowOf(pid, u"vynOrRT");
    DWORD_PTR project = 0;
    if (hFound && SendMessageTimeout(hFound, WM_USER + 240, 0, 0, SMTO_NORMAL, 5000, &project) && project != 0)
      return hFound;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return nullptr;
}

inline bool Eventually(const std::function<bool()>& condition, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

}  // namespace vynrun_test
