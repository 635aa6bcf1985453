// Process objects over Linux process descriptors. One watcher thread waits on the descriptors
// of all process objects with epoll and signals an object when its process ends.
#include "ProcessObject.h"

#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <thread>

namespace vyn {

namespace {

struct WatchEntry {
  std::weak_ptr<ProcessObject> object;
  std::shared_ptr<ProcessObject> keepAlive;  // children, until reaped
};

class ProcessWatcher {
 public:
  // Lives until the process ends, so that the watcher thread never sees it go.
  static ProcessWatcher& Instance() {
    static ProcessWatcher* watcher = new ProcessWatcher();
    return *watcher;
  }

  void Add(const std::shared_ptr<ProcessObject>& process) {
    std::lock_guard<std::mutex> guard(lock_);
    entries_[process->Pid()] = {process, process->IsChild() ? process : nullptr};
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.u64 = static_cast<uint64_t>(process->Pid());
    epoll_ctl(epoll_, EPOLL_CTL_ADD, process->PidFd(), &event);
  }

  std::shared_ptr<ProcessObject> Find(pid_t pid) {
    std::lock_guard<std::mutex> guard(lock_);
    auto it = entries_.find(pid);
    return it == entries_.end() ? nullptr : it->second.object.lock();
  }

  void Remove(const ProcessObject& process) {
    std::lock_guard<std::mutex> guard(lock_);
    epoll_ctl(epoll_, EPOLL_CTL_DEL, process.PidFd(), nullptr);
    auto it = entries_.find(process.Pid());
    if (it != entries_.end() && it->second.object.expired()) entries_.erase(it);
  }

 private:
  ProcessWatcher() : epoll_(epoll_create1(EPOLL_CLOEXEC)) { std::thread([this] { Run(); }).detach(); }

  void Run() {
    epoll_event events[16];
    for (;;) {
      const int count = epoll_wait(epoll_, events, 16, -1);
      for (int i = 0; i < count; ++i) Ended(static_cast<pid_t>(events[i].data.u64));
    }
  }

  void Ended(pid_t pid) {
    std::shared_ptr<ProcessObject> process;
    {
      std::lock_guard<std::mutex> guard(lock_);
      auto it = entries_.find(pid);
      if (it == entries_.end()) return;
      process = it->second.object.lock();
      if (!process) return;
    }
    process->CheckEnded();
    if (!process->IsComplete()) return;
    std::lock_guard<std::mutex> guard(lock_);
    epoll_ctl(epoll_, EPOLL_CTL_DEL, process->PidFd(), nullptr);
    auto it = entries_.find(pid);
    if (it != entries_.end() && it->second.object.lock() == process) it->second.keepAlive.reset();
  }

  const int epoll_;
  std::mutex lock_;
  std::map<pid_t, WatchEntry> entries_;
};

DWORD CodeFromStatus(int status) {
  if (WIFEXITED(status)) return static_cast<DWORD>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return 128u + static_cast<DWORD>(WTERMSIG(status));
  return 0;
}

}  // namespace

ProcessObject::ProcessObject(pid_t pid, int pidfd, bool child) : pid_(pid), pidfd_(pidfd), child_(child) {}

ProcessObject::~ProcessObject() {
  UnwatchProcess(*this);
  close(pidfd_);
}

bool ProcessObject::Kill(UINT exitCode) {
  std::lock_guard<std::mutex> guard(lock_);
  if (exitCode_ || syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL, nullptr, 0) != 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  if (!killCode_) killCode_ = exitCode;
  return true;
}

bool ProcessObject::ExitCode(DWORD* exitCode) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (!IsComplete()) {
    *exitCode = STILL_ACTIVE;
    return true;
  }
  if (!exitCode_) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return false;
  }
  *exitCode = *exitCode_;
  return true;
}

void ProcessObject::CheckEnded() {
  pollfd ready{pidfd_, POLLIN, 0};
  if (poll(&ready, 1, 0) != 1) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    int status = 0;
    const bool reaped = child_ && waitpid(pid_, &status, WNOHANG) == pid_;
    if (killCode_)
      exitCode_ = *killCode_;
    else if (reaped)
      exitCode_ = CodeFromStatus(status);
  }
  Complete();
}

void WatchProcess(const std::shared_ptr<ProcessObject>& process) { ProcessWatcher::Instance().Add(process); }

std::shared_ptr<ProcessObject> FindWatchedProcess(pid_t pid) {
  auto process = ProcessWatcher::Instance().Find(pid);
  return process && !process->IsComplete() ? process : nullptr;
}

void UnwatchProcess(const ProcessObject& process) { ProcessWatcher::Instance().Remove(process); }

}  // namespace vyn
