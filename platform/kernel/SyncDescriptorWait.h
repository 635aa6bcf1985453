// A wait on kernel objects and a file descriptor at once, done by the waiting thread in one
// poll; for the layer's sockets.
#pragma once

#include "platform/kernel_sync.h"

namespace vyn {

// The result of WaitForObjectsOrDescriptor when the descriptor has news.
inline constexpr DWORD kDescriptorReady = 0x00000100u;

// Waits until one of the objects is set (taken as WaitForMultipleObjects takes one of them),
// the descriptor is readable (or at its end or failed) or, with bWritable, writable, or the
// time passed: WAIT_OBJECT_0 + i for object i, kDescriptorReady, WAIT_TIMEOUT, or WAIT_FAILED
// with the last error set. An object takes precedence over the descriptor.
DWORD WaitForObjectsOrDescriptor(DWORD nCount, const HANDLE* lpHandles, int fd, bool bWritable, DWORD dwMilliseconds);

}  // namespace vyn
