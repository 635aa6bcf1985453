// Helpers shared by the thread and synchronisation tests.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/kernel_threads.h"

namespace kthreads_test {

// Polls a condition for up to ten seconds; true once it holds.
inline bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Runs a callable on a thread of this layer and returns its handle.
template <class F>
HANDLE StartThread(F&& body, DWORD flags = 0, DWORD* id = nullptr) {
  auto* task = new std::function<DWORD()>(std::forward<F>(body));
  return CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        std::unique_ptr<std::function<DWORD()>> f(static_cast<std::function<DWORD()>*>(p));
        return (*f)();
      },
      task, flags, id);
}

// Waits for a thread to end and closes its handle; returns its exit code.
inline DWORD Join(HANDLE thread) {
  DWORD code = 0;
  if (WaitForSingleObject(thread, 10000) != WAIT_OBJECT_0) return 0xDEADDEAD;
  GetExitCodeThread(thread, &code);
  CloseHandle(thread);
  return code;
}

}  // namespace kthreads_test
