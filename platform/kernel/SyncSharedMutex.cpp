// Named mutexes shared between processes: a robust pthread mutex in a shared segment.
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

#include "SharedSegment.h"
#include "SyncObjects.h"

namespace vyn {

namespace {

pthread_mutex_t* MutexIn(const SharedSegment& segment) { return static_cast<pthread_mutex_t*>(segment.Bytes()); }

void MakeMutex(void* bytes) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(static_cast<pthread_mutex_t*>(bytes), &attributes);
  pthread_mutexattr_destroy(&attributes);
}

timespec DeadlineAfter(DWORD milliseconds) {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += milliseconds / 1000;
  deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000;
  if (deadline.tv_nsec >= 1000000000) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000;
  }
  return deadline;
}

}  // namespace

std::shared_ptr<SharedMutexObject> SharedMutexObject::Open(const std::u16string& name, bool create,
                                                           bool initialOwner, bool& existed) {
  // A new mutex is owned by its creator from the start: it is taken before the segment can be seen.
  auto segment = SharedSegment::Open("mutex", name, create ? sizeof(pthread_mutex_t) : 0, [&](void* bytes) {
    MakeMutex(bytes);
    if (initialOwner) pthread_mutex_lock(static_cast<pthread_mutex_t*>(bytes));
  }, existed);
  if (!segment) return nullptr;
  if (segment->Size() < sizeof(pthread_mutex_t)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return std::make_shared<SharedMutexObject>(std::move(segment));
}

SharedMutexObject::SharedMutexObject(std::shared_ptr<SharedSegment> segment) : segment_(std::move(segment)) {}

// A thread of this process that still holds the mutex links to it from its list of held robust
// mutexes, which the C library walks when that thread takes or gives back another one: the
// mutex's page then stays mapped.
SharedMutexObject::~SharedMutexObject() {
  const int owner = MutexIn(*segment_)->__data.__owner & 0x3FFFFFFF;
  if (owner != 0 && access(("/proc/self/task/" + std::to_string(owner)).c_str(), F_OK) == 0) segment_->KeepMapped();
}

DWORD SharedMutexObject::Wait(DWORD milliseconds) {
  pthread_mutex_t* mutex = MutexIn(*segment_);
  int result = 0;
  if (milliseconds == 0) {
    result = pthread_mutex_trylock(mutex);
  } else if (milliseconds == INFINITE) {
    result = pthread_mutex_lock(mutex);
  } else {
    const timespec deadline = DeadlineAfter(milliseconds);
    result = pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline);
  }
  switch (result) {
    case 0:
      return WAIT_OBJECT_0;
    case EOWNERDEAD:  // its holder ended while holding it: ours now, and usable again
      pthread_mutex_consistent(mutex);
      return WAIT_ABANDONED;
    case EBUSY:
    case ETIMEDOUT:
      return WAIT_TIMEOUT;
    default:
      SetLastError(vyn_ErrnoToWin32(result));
      return WAIT_FAILED;
  }
}

bool SharedMutexObject::Release() {
  if (pthread_mutex_unlock(MutexIn(*segment_)) != 0) {
    SetLastError(ERROR_NOT_OWNER);
    return false;
  }
  return true;
}

}  // namespace vyn
