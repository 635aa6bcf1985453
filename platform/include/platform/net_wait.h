// A thread's wait on a socket and event objects at once, with no watcher thread between them:
// the waiting thread polls the socket itself.
#pragma once

#include "platform/net.h"

namespace vyn {

// Waits until one of the objects is set (taken as WaitForMultipleObjects takes it), the socket
// is readable (bytes, the partner's end or a failure) or, with bWritable, can take bytes, or
// the time passed: WAIT_OBJECT_0 + i for object i, WAIT_OBJECT_0 + nCount for the socket,
// WAIT_TIMEOUT, or WAIT_FAILED with the last error set. A set object takes precedence; nothing
// is taken from the socket.
DWORD WaitForSocketAndObjects(SOCKET s, bool bWritable, DWORD nCount, const HANDLE* lpHandles, DWORD dwMilliseconds);

}  // namespace vyn
