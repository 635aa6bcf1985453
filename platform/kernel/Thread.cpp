// Threads on POSIX threads. A thread created suspended gets its system thread only when it is
// resumed, so a thread that is never resumed costs nothing and leaves nothing behind.
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "SyncObjects.h"

namespace vyn {

namespace {

constexpr int kCeFirstStandard = 248;  // THREAD_PRIORITY_TIME_CRITICAL on the 0..255 scale

std::atomic<DWORD> g_nextThreadId{1};

// The calling thread's object. Its end is recorded when the thread's locals go, which covers
// threads this layer did not start; for the others it was recorded already.
struct CurrentThread {
  std::shared_ptr<ThreadObject> object;
  ~CurrentThread() {
    if (object) object->EndWithPendingCode();
  }
};
thread_local CurrentThread t_current;

}  // namespace

ThreadObject::ThreadObject(LPTHREAD_START_ROUTINE start, LPVOID parameter, SIZE_T stackSize, DWORD suspendCount)
    : id_(g_nextThreadId.fetch_add(1)),
      start_(start),
      parameter_(parameter),
      stackSize_(stackSize),
      suspendCount_(suspendCount),
      started_(start == nullptr) {}

ThreadObject::~ThreadObject() = default;

ThreadObject& ThreadObject::Current() {
  if (!t_current.object) t_current.object = std::make_shared<ThreadObject>(nullptr, nullptr, 0, 0);
  return *t_current.object;
}

std::shared_ptr<ThreadObject> ThreadObject::CurrentShared() {
  Current();
  return t_current.object;
}

bool ThreadObject::Start() {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  // The device's stack sizes are for 32-bit code: only a request above the system's default is
  // taken, so that a small request does not starve the larger frames of this system.
  size_t stack = 0;
  pthread_attr_getstacksize(&attributes, &stack);
  if (stackSize_ > stack) pthread_attr_setstacksize(&attributes, stackSize_);
  started_ = true;
  auto* self = new std::shared_ptr<ThreadObject>(shared_from_this());
  pthread_t thread;
  const int error = pthread_create(&thread, &attributes, &ThreadObject::Run, self);
  pthread_attr_destroy(&attributes);
  if (error == 0) return true;
  delete self;
  started_ = false;
  SetLastError(error == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : vyn_ErrnoToWin32(error));
  return false;
}

void* ThreadObject::Run(void* arg) {
  std::shared_ptr<ThreadObject> self = std::move(*static_cast<std::shared_ptr<ThreadObject>*>(arg));
  delete static_cast<std::shared_ptr<ThreadObject>*>(arg);
  t_current.object = self;
  // Records the end on return and also when ExitThread unwinds the thread.
  struct EndOnExit {
    ThreadObject& thread;
    ~EndOnExit() { thread.EndWithPendingCode(); }
  } endOnExit{*self};
  self->SetPendingExitCode(self->start_(self->parameter_));
  return nullptr;
}

DWORD ThreadObject::Resume() {
  std::lock_guard<std::mutex> guard(startLock_);
  if (suspendCount_ == 0) return 0;
  const DWORD previous = suspendCount_--;
  if (suspendCount_ == 0 && !started_ && !Start()) {
    suspendCount_ = previous;
    return static_cast<DWORD>(-1);
  }
  return previous;
}

DWORD ThreadObject::Suspend() {
  std::lock_guard<std::mutex> guard(startLock_);
  if (started_) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return static_cast<DWORD>(-1);
  }
  return suspendCount_++;
}

void ThreadObject::End(DWORD exitCode) {
  std::vector<std::shared_ptr<MutexObject>> abandoned;  // let go after the wait lock
  auto lock = LockWaits();
  if (IsCompleteLocked()) return;
  exitCode_.store(exitCode);
  abandoned.swap(owned_);
  for (auto& mutex : abandoned) mutex->Abandon();
  CompleteLocked();
}

namespace {

std::shared_ptr<ThreadObject> LookupThread(HANDLE handle) { return LookupObject<ThreadObject>(handle); }

}  // namespace

}  // namespace vyn

using vyn::ThreadObject;

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T dwStackSize, LPTHREAD_START_ROUTINE lpStartAddress,
                    LPVOID lpParameter, DWORD dwCreationFlags, LPDWORD lpThreadId) {
  if (!lpStartAddress) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool suspended = (dwCreationFlags & CREATE_SUSPENDED) != 0;
  auto thread = std::make_shared<ThreadObject>(lpStartAddress, lpParameter, dwStackSize, 1);
  HANDLE handle = vyn::AllocHandle(thread);
  if (!handle) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (!suspended && thread->Resume() == static_cast<DWORD>(-1)) {
    const DWORD error = GetLastError();
    vyn::FreeHandle(handle);
    SetLastError(error);
    return nullptr;
  }
  if (lpThreadId) *lpThreadId = thread->Id();
  return handle;
}

void ExitThread(DWORD dwExitCode) {
  ThreadObject::Current().SetPendingExitCode(dwExitCode);
  pthread_exit(nullptr);  // unwinds the thread's frames; its end is recorded on the way out
}

BOOL GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
  auto thread = vyn::LookupThread(hThread);
  if (!thread) return FALSE;
  *lpExitCode = thread->ExitCode();
  return TRUE;
}

DWORD ResumeThread(HANDLE hThread) {
  auto thread = vyn::LookupThread(hThread);
  return thread ? thread->Resume() : static_cast<DWORD>(-1);
}

DWORD SuspendThread(HANDLE hThread) {
  auto thread = vyn::LookupThread(hThread);
  return thread ? thread->Suspend() : static_cast<DWORD>(-1);
}

BOOL TerminateThread(HANDLE, DWORD) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}

DWORD GetCurrentThreadId() { return ThreadObject::Current().Id(); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
HANDLE GetCurrentThread() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)); }
HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)); }

BOOL CeSetThreadPriority(HANDLE hThread, int nPriority) {
  if (nPriority < 0 || nPriority > 255) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto thread = vyn::LookupThread(hThread);
  if (!thread) return FALSE;
  thread->SetCePriority(nPriority);
  return TRUE;
}

int CeGetThreadPriority(HANDLE hThread) {
  auto thread = vyn::LookupThread(hThread);
  return thread ? thread->CePriority() : THREAD_PRIORITY_ERROR_RETURN;
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
  if (nPriority < THREAD_PRIORITY_TIME_CRITICAL || nPriority > THREAD_PRIORITY_IDLE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return CeSetThreadPriority(hThread, vyn::kCeFirstStandard + nPriority);
}

// A priority set above the standard range through CeSetThreadPriority reads as time-critical.
int GetThreadPriority(HANDLE hThread) {
  const int ce = CeGetThreadPriority(hThread);
  if (ce == THREAD_PRIORITY_ERROR_RETURN) return ce;
  return std::max(ce - vyn::kCeFirstStandard, THREAD_PRIORITY_TIME_CRITICAL);
}

void Sleep(DWORD dwMilliseconds) {
  if (dwMilliseconds == 0) {
    sched_yield();
    return;
  }
  if (dwMilliseconds == INFINITE) {
    for (;;) pause();
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds));
}

DWORD SleepEx(DWORD dwMilliseconds, BOOL) {
  Sleep(dwMilliseconds);
  return 0;
}
