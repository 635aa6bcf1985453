// The kernel object behind a process handle, and the table that watches the processes the
// layer has handles of.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <optional>

#include "platform/kernel_process.h"

namespace vyn {

// A descriptor of the process (through the system call: the C library's declaration of it
// cannot be linked from C++ here); -1 with errno set.
inline int OpenPidFd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

class ProcessObject : public CompletionObject {
 public:
  ProcessObject(pid_t pid, int pidfd, bool child);
  ~ProcessObject() override;

  pid_t Pid() const { return pid_; }
  bool IsChild() const { return child_; }
  int PidFd() const { return pidfd_; }

  // Sends SIGKILL; the first code given is the exit code reported for the process.
  // False with the last error set when the process cannot be ended.
  bool Kill(UINT exitCode);
  // STILL_ACTIVE while it runs; false with the last error set when the code is unknown.
  bool ExitCode(DWORD* exitCode) const;
  // Called when the process descriptor reports the end: reaps a child, records its code and
  // signals the handle. Does nothing while the process still runs.
  void CheckEnded();

 private:
  const pid_t pid_;
  const int pidfd_;
  const bool child_;
  mutable std::mutex lock_;
  std::optional<DWORD> exitCode_;  // known once ended (children, and processes killed here)
  std::optional<UINT> killCode_;
};

// Registers a process with the watcher. A child is kept alive by the watcher until it has been
// reaped; another process only while handles of it exist.
void WatchProcess(const std::shared_ptr<ProcessObject>& process);
// The running process object of that id that the layer already has, or null.
std::shared_ptr<ProcessObject> FindWatchedProcess(pid_t pid);
void UnwatchProcess(const ProcessObject& process);

}  // namespace vyn
