// The test client program (tests/data/logclient.cpp) started as a separate process, and the
// records it writes as the log files show them.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "diagclient/LogRec.h"
#include "platform/kernel.h"

extern char** environ;

namespace vyn::test {

inline constexpr BYTE kClientLevels[] = {LOG_ERROR, LOG_WARNING, LOG_NOTICE, LOG_INFO, LOG_DEBUG};

// Module and level of record i of the client.
inline BYTE ClientModul(int i) { return static_cast<BYTE>(1 + i % 2); }
inline BYTE ClientLevel(int i) { return kClientLevels[i % 5]; }

// The folder of the running test program, where the client program lies.
inline std::string ProgramFolder() {
  char buffer[PATH_MAX] = {};
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  std::string path(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  return path.substr(0, path.rfind('/'));
}

class LogClientProcess {
 public:
  struct Options {
    WORD wPort;
    std::string strName;
    int nRecords;
    int nPauseMs;
    BYTE byMask1;
    BYTE byMask2;
    int nQueueCap;
  };

  explicit LogClientProcess(const Options& o) : m_options(o) {
    const std::string program = ProgramFolder() + "/logclient";
    std::vector<std::string> args = {program,
                                     std::to_string(o.wPort),
                                     o.strName,
                                     std::to_string(o.nRecords),
                                     std::to_string(o.nPauseMs),
                                     std::to_string(o.byMask1),
                                     std::to_string(o.byMask2),
                                     std::to_string(o.nQueueCap)};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) m_pid = -1;
  }
  ~LogClientProcess() {
    if (m_pid > 0 && m_nExit == kRunning) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  LogClientProcess(const LogClientProcess&) = delete;
  LogClientProcess& operator=(const LogClientProcess&) = delete;

  bool Started() const { return m_pid > 0; }
  // Waits up to the time for the process to end; its exit code, or kRunning.
  int Wait(DWORD dwTimeoutMs) {
    for (DWORD waited = 0; m_nExit == kRunning && m_pid > 0; waited += 20) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_nExit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      if (waited >= dwTimeoutMs) break;
      Sleep(20);
    }
    return m_nExit;
  }
  // The record numbers the client's masks let through, in the order written.
  std::vector<int> Expected() const {
    std::vector<int> seq;
    for (int i = 0; i < m_options.nRecords; ++i) {
      const BYTE byMask = ClientModul(i) == 1 ? m_options.byMask1 : m_options.byMask2;
      if (byMask & ClientLevel(i)) seq.push_back(i);
    }
    return seq;
  }
  const Options& options() const { return m_options; }

  static constexpr int kRunning = -1;

 private:
  Options m_options;
  pid_t m_pid = -1;
  int m_nExit = kRunning;
};

}  // namespace vyn::test
