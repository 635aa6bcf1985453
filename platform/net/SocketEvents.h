// The watcher behind WSAEventSelect: one thread of the process polls the sockets that have an
// event object, records which network events occurred and sets the socket's event. An event
// once recorded is not watched again until WSAEnumNetworkEvents has taken it, a read, accept
// or write event not until the next recv, accept or blocked send either. Only this layer's sources use it.
#pragma once

#include "platform/handles.h"
#include "platform/types.h"

namespace vyn::socketevents {

// The Winsock FD_* bits.
inline constexpr LONG kRead = 0x01, kWrite = 0x02, kAccept = 0x08, kClose = 0x20;

// Watches the descriptor for the events of the mask (replacing an earlier selection), or
// stops watching it for mask 0. What was recorded before is dropped.
void Select(int fd, HANDLE hEvent, LONG lMask);
// The events recorded since the last call; resets the event object (when given) and watches
// the descriptor again, for a taken read, accept or write event once Reenable says so.
LONG Take(int fd, HANDLE hEvent);
// A recv (kRead), an accept (kAccept) or a send that would block (kWrite) on the descriptor:
// its taken event is watched again.
void Reenable(int fd, LONG lBits);
// The descriptor is being closed.
void Forget(int fd);

}  // namespace vyn::socketevents
