/*
 * A detached thread polls the selected descriptors together with an eventfd and turns the results
 * into recorded network event bits and a signalled event object. Select, Take and Reenable change
 * the shared entry map under the mutex and, where that alters what must be watched, write to the
 * eventfd so that the thread rebuilds its poll list. An entry's event goes from watched to
 * recorded, then through Take to reported; read, accept and write stay unwatched after that until
 * Reenable. The thread waits in poll without the mutex, so it looks each descriptor up again
 * afterwards.
 */
#include "SocketEvents.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/kernel_sync.h"

namespace vyn::socketevents {

namespace {

struct Entry {
  HANDLE hEvent = nullptr;
  LONG lMask = 0;
  LONG lRecorded = 0;
  // Events taken and not yet re-enabled: read by a recv, accept by an accept, write by a send
  // that would block. Winsock reports each once until then.
  LONG lTaken = 0;
};

class Watcher {
 public:
  Watcher() : m_wakeFd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) { std::thread([this] { Run(); }).detach(); }

  void Select(int fd, HANDLE hEvent, LONG lMask) {
    {
      const std::lock_guard lock(m_mutex);
      if (lMask == 0)
        m_entries.erase(fd);
      else
        m_entries[fd] = Entry{hEvent, lMask, 0};
    }
    // The thread may be waiting on a list built before this change; waking it makes the new
    // selection count at once.
    Wake();
  }

  LONG Take(int fd, HANDLE hEvent) {
    LONG lEvents = 0;
    {
      const std::lock_guard lock(m_mutex);
      auto it = m_entries.find(fd);
      if (it != m_entries.end()) {
        lEvents = it->second.lRecorded;
        it->second.lRecorded = 0;
        it->second.lTaken |= lEvents & (kRead | kAccept | kWrite);
      }
      // Resetting under the mutex that also covers SetEvent in Run keeps a newly recorded event
      // from losing its signal.
      if (hEvent) ResetEvent(hEvent);
    }
    if (lEvents) Wake();
    return lEvents;
  }

  void Reenable(int fd, LONG lBits) {
    bool bChanged = false;
    {
      const std::lock_guard lock(m_mutex);
      auto it = m_entries.find(fd);
      if (it != m_entries.end() && (it->second.lTaken & lBits) != 0) {
        it->second.lTaken &= ~lBits;
        bChanged = true;
      }
    }
    if (bChanged) Wake();
  }

 private:
  void Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(m_wakeFd, &one, sizeof one);
  }

  static short Interest(const Entry& e) {
    short events = 0;
    // POLLIN serves read, accept and close alike, so any one of them recorded, or a taken read or
    // accept, turns it off. Otherwise poll would return at once for data nobody has read yet.
    if ((e.lMask & (kRead | kAccept | kClose)) && !(e.lRecorded & (kRead | kAccept | kClose)) &&
        !(e.lTaken & (kRead | kAccept)))
      events |= POLLIN;
    if ((e.lMask & kWrite) && !(e.lRecorded & kWrite) && !(e.lTaken & kWrite)) events |= POLLOUT;
    return events;
  }

  static LONG Occurred(int fd, const Entry& e, short revents) {
    LONG lEvents = 0;
    if (revents & (POLLIN | POLLHUP | POLLERR)) {
      int nPending = 0;
      // Checked first because a listening socket is readable when a connection waits, which has no
      // byte count.
      if (e.lMask & kAccept)
        lEvents |= kAccept;
      else if (ioctl(fd, FIONREAD, &nPending) == 0 && nPending > 0)
        lEvents |= kRead;
      else
        lEvents |= kClose;  // readable without bytes: the partner closed, or the socket failed
    }
    if (revents & POLLOUT) lEvents |= kWrite;
    return lEvents & e.lMask;
  }

  void Run() {
    std::vector<pollfd> items;
    for (;;) {
      items.assign(1, pollfd{m_wakeFd, POLLIN, 0});
      {
        const std::lock_guard lock(m_mutex);
        for (const auto& [fd, entry] : m_entries)
          if (const short events = Interest(entry)) items.push_back(pollfd{fd, events, 0});
      }
      if (poll(items.data(), items.size(), -1) < 0) continue;
      if (items[0].revents) {
        // One read resets the eventfd's counter, however many wakes it gathered; without it the
        // next poll would return immediately.
        std::uint64_t count;
        [[maybe_unused]] const ssize_t n = read(m_wakeFd, &count, sizeof count);
      }
      const std::lock_guard lock(m_mutex);
      for (std::size_t i = 1; i < items.size(); ++i) {
        if (items[i].revents == 0 || (items[i].revents & POLLNVAL)) continue;
        auto it = m_entries.find(items[i].fd);
        // The selection may have been removed while poll waited without the mutex.
        if (it == m_entries.end()) continue;
        const LONG lEvents = Occurred(items[i].fd, it->second, items[i].revents);
        if (lEvents == 0) continue;
        it->second.lRecorded |= lEvents;
        SetEvent(it->second.hEvent);
      }
    }
  }

  const int m_wakeFd;
  std::mutex m_mutex;
  std::unordered_map<int, Entry> m_entries;
};

// Lets Reenable and Forget reach the watcher without creating it, so programs that never select
// events get no thread.
std::atomic<Watcher*> g_pWatcher{nullptr};

// Made on first use, never destroyed: its thread runs to the process's end.
Watcher& TheWatcher() {
  static Watcher* watcher = [] {
    auto* pNew = new Watcher;
    g_pWatcher = pNew;
    return pNew;
  }();
  return *watcher;
}

}  // namespace

void Select(int fd, HANDLE hEvent, LONG lMask) { TheWatcher().Select(fd, hEvent, lMask); }
LONG Take(int fd, HANDLE hEvent) { return TheWatcher().Take(fd, hEvent); }
void Reenable(int fd, LONG lBits) {
  if (Watcher* pWatcher = g_pWatcher.load()) pWatcher->Reenable(fd, lBits);
}
void Forget(int fd) {
  if (Watcher* pWatcher = g_pWatcher.load()) pWatcher->Select(fd, nullptr, 0);
}

}  // namespace vyn::socketevents
