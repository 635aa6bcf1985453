// The uncontended enter and leave of a critical section, inline, for the paths that take one per
// value. A section that is free, or that the calling thread holds already, is entered here just
// as EnterCriticalSection enters it (one compare-exchange, or one more recursion); a leave that
// gives back the last enter of a section nobody waits for is done here as LeaveCriticalSection
// does it. Everything else (a section held by or waited for by another thread, a thread that never
// locked, a race lost) takes the out-of-line functions' road. Under ThreadSanitizer both always
// take it, so that the section stays announced as a mutex.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/kernel_sync.h"

namespace vyn {

namespace section_detail {
// The section word's mark of a thread that may sleep on it.
inline constexpr std::uint32_t kWaiters = 0x80000000u;
// The calling thread's lock id, 0 until the thread first enters a section through the
// out-of-line functions (which then give it one). Defined with them.
extern constinit thread_local std::uint32_t t_lockId __attribute__((tls_model("initial-exec")));
}  // namespace section_detail

inline void EnterSection(CRITICAL_SECTION& section) {
#if !defined(__SANITIZE_THREAD__)
  const std::uint32_t self = section_detail::t_lockId;
  std::uint32_t seen = section.state.load(std::memory_order_relaxed);
  if (self != 0) [[likely]] {
    // Only the holder writes its own id into the word, so a plain read tells a re-entry.
    if ((seen & ~section_detail::kWaiters) == self) {
      ++section.recursion;
      return;
    }
    if (seen == 0 &&
        section.state.compare_exchange_strong(seen, self, std::memory_order_acquire, std::memory_order_relaxed))
      [[likely]]
      return;
  }
#endif
  EnterCriticalSection(&section);
}

inline void LeaveSection(CRITICAL_SECTION& section) {
#if !defined(__SANITIZE_THREAD__)
  std::uint32_t self = section_detail::t_lockId;
  if (self != 0 && section.state.load(std::memory_order_relaxed) == self) [[likely]] {
    if (section.recursion != 0) {
      --section.recursion;
      return;
    }
    // The word still holds the own id alone: nobody to wake.
    if (section.state.compare_exchange_strong(self, 0, std::memory_order_release, std::memory_order_relaxed))
      [[likely]]
      return;
  }
#endif
  LeaveCriticalSection(&section);
}

}  // namespace vyn
