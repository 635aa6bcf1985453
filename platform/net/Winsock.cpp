// The Winsock functions on the C library's sockets (reached through PosixSocket.h, which
// keeps the C library's declarations out of this source).
#include <atomic>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "../kernel/SyncDescriptorWait.h"
#include "PosixSocket.h"
#include "SocketEvents.h"
#include "platform/net.h"
#include "platform/net_wait.h"
#include "platform/winerror.h"

namespace vyn {

int WinsockFdIsSet(SOCKET s, const WinsockFdSet* pSet) {
  for (u_int i = 0; i < pSet->fd_count; ++i)
    if (pSet->fd_array[i] == s) return 1;
  return 0;
}

void WinsockFdAdd(SOCKET s, WinsockFdSet* pSet) {
  // A socket already in the set, or one that finds FD_SETSIZE entries in use, is dropped without
  // an error.
  if (WinsockFdIsSet(s, pSet) == 0 && pSet->fd_count < FD_SETSIZE) pSet->fd_array[pSet->fd_count++] = s;
}

void WinsockFdRemove(SOCKET s, WinsockFdSet* pSet) {
  for (u_int i = 0; i < pSet->fd_count; ++i)
    if (pSet->fd_array[i] == s) {
      // The last entry fills the gap, so the order is not kept: removing 5 from {5, 7, 9} leaves
      // {9, 7}.
      pSet->fd_array[i] = pSet->fd_array[--pSet->fd_count];
      return;
    }
}

}  // namespace vyn

namespace {

namespace px = vyn::posixnet;

// Startups nest: each successful WSAStartup adds one and each successful WSACleanup takes one
// away.
std::atomic<int> g_nStartups{0};

// Returns SOCKET_ERROR so that a caller can set the code and leave in one statement; functions
// with another result type use the comma operator to replace the value.
int Fail(int wsaError) {
  WSASetLastError(wsaError);
  return SOCKET_ERROR;
}

// Sockets are made and used only between WSAStartup and the last WSACleanup.
bool Started() {
  if (g_nStartups.load() > 0) return true;
  WSASetLastError(WSANOTINITIALISED);
  return false;
}

// The descriptor behind a socket handle; -1 (with WSAENOTSOCK) for one that cannot be.
int Fd(SOCKET s) {
  // Only the range is tested here, which makes the narrowing cast lossless. Whether the number is
  // an open socket shows when the descriptor is used.
  if (s == INVALID_SOCKET || s > static_cast<SOCKET>(INT_MAX)) {
    WSASetLastError(WSAENOTSOCK);
    return -1;
  }
  return static_cast<int>(s);
}

// Reads an IPv4 socket address given by the caller.
bool ReadAddress(const sockaddr* pName, int nLength, px::Inet4Address* pAddress) {
  if (pName == nullptr || nLength < static_cast<int>(sizeof(sockaddr_in))) {
    WSASetLastError(WSAEFAULT);
    return false;
  }
  const auto* pIn = reinterpret_cast<const sockaddr_in*>(pName);
  if (pIn->sin_family != AF_INET) {
    WSASetLastError(WSAEAFNOSUPPORT);
    return false;
  }
  // Both structures hold network byte order, so port and address are copied without swapping.
  pAddress->portNet = pIn->sin_port;
  pAddress->addrNet = pIn->sin_addr.S_un.S_addr;
  return true;
}

// Hands an IPv4 socket address to the caller's buffer, when one is given.
bool WriteAddress(const px::Inet4Address& address, sockaddr* pName, int* pLength) {
  // Both pointers null means that the caller does not want the address, which counts as success.
  // Just one of them null is an error.
  if (pName == nullptr && pLength == nullptr) return true;
  if (pName == nullptr || pLength == nullptr || *pLength < static_cast<int>(sizeof(sockaddr_in))) {
    WSASetLastError(WSAEFAULT);
    return false;
  }
  // Built in a zeroed local and copied whole, so the padding bytes reach the caller as zeros and
  // the buffer needs no particular alignment.
  sockaddr_in in{};
  in.sin_family = AF_INET;
  in.sin_port = address.portNet;
  in.sin_addr.S_un.S_addr = address.addrNet;
  std::memcpy(pName, &in, sizeof in);
  *pLength = sizeof in;
  return true;
}

struct OptionEntry {
  int level, name;
  px::SocketOption option;
};
// Maps a Winsock level and name pair to the option of the socket layer. A pair that is not listed
// fails in FindOption, for setting and reading alike.
constexpr OptionEntry kOptions[] = {
    {SOL_SOCKET, SO_DEBUG, px::SocketOption::Debug},         {SOL_SOCKET, SO_ACCEPTCONN, px::SocketOption::AcceptConn},
    {SOL_SOCKET, SO_REUSEADDR, px::SocketOption::ReuseAddr}, {SOL_SOCKET, SO_KEEPALIVE, px::SocketOption::KeepAlive},
    {SOL_SOCKET, SO_DONTROUTE, px::SocketOption::DontRoute}, {SOL_SOCKET, SO_BROADCAST, px::SocketOption::Broadcast},
    {SOL_SOCKET, SO_LINGER, px::SocketOption::Linger},       {SOL_SOCKET, SO_OOBINLINE, px::SocketOption::OobInline},
    {SOL_SOCKET, SO_SNDBUF, px::SocketOption::SndBuf},       {SOL_SOCKET, SO_RCVBUF, px::SocketOption::RcvBuf},
    {SOL_SOCKET, SO_SNDTIMEO, px::SocketOption::SndTimeo},   {SOL_SOCKET, SO_RCVTIMEO, px::SocketOption::RcvTimeo},
    {SOL_SOCKET, SO_ERROR, px::SocketOption::Error},         {SOL_SOCKET, SO_TYPE, px::SocketOption::Type},
    {IPPROTO_TCP, TCP_NODELAY, px::SocketOption::NoDelay},
};

// Level and name must both match, because option numbers repeat between levels: SO_DEBUG and
// TCP_NODELAY are both 1.
const OptionEntry* FindOption(int level, int name) {
  for (const OptionEntry& e : kOptions)
    if (e.level == level && e.name == name) return &e;
  WSASetLastError(WSAENOPROTOOPT);
  return nullptr;
}

// The per-thread host entry handed out by gethostbyname and gethostbyaddr.
struct HostEntryStore {
  hostent entry{};
  std::string name;
  std::vector<ULONG> addresses;
  std::vector<char*> addressList;
  char* noAliases[1] = {nullptr};

  // Copies the name and addresses into the store and points the entry at those copies, so the
  // caller's arguments may go away afterwards. The next Fill on the same thread overwrites the
  // earlier result.
  hostent* Fill(const std::string& official, const std::vector<ULONG>& addrs) {
    name = official;
    addresses = addrs;
    addressList.clear();
    // Takes pointers into the addresses vector, so that vector must be complete before this loop
    // and must not change after it.
    for (ULONG& a : addresses) addressList.push_back(reinterpret_cast<char*>(&a));
    // Callers walk the list up to this null pointer; no count is handed out.
    addressList.push_back(nullptr);
    entry.h_name = name.data();
    entry.h_aliases = noAliases;
    entry.h_addrtype = AF_INET;
    entry.h_length = 4;
    entry.h_addr_list = addressList.data();
    return &entry;
  }
};

HostEntryStore& ThreadHostEntry() {
  // One store for each thread keeps lookups in different threads from overwriting each other's
  // result. Both lookup functions share it within a thread.
  thread_local HostEntryStore store;
  return store;
}

}  // namespace

int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
  const BYTE major = LOBYTE(wVersionRequested), minor = HIBYTE(wVersionRequested);
  // The low byte is the major version and the high byte the minor, so 0x0101 asks for 1.1, the
  // lowest accepted. Errors are returned directly instead of through the last error, and a failed
  // call does not count as a startup.
  if (major < 1 || (major == 1 && minor < 1)) return WSAVERNOTSUPPORTED;
  if (lpWSAData == nullptr) return WSAEFAULT;
  std::memset(lpWSAData, 0, sizeof *lpWSAData);
  // A request up to 2.2 is granted as it stands and a higher one is lowered to 2.2: 0x0202 stays
  // 2.2, while 0x0302 (2.3) and 0x0003 (3.0) both become 2.2.
  lpWSAData->wVersion = major >= 2 ? MAKEWORD(2, minor > 2 || major > 2 ? 2 : minor) : wVersionRequested;
  lpWSAData->wHighVersion = MAKEWORD(2, 2);
  std::strcpy(lpWSAData->szDescription, "Sockets over the system's TCP/IP");
  std::strcpy(lpWSAData->szSystemStatus, "Running");
  lpWSAData->iMaxSockets = 0;  // no fixed limit
  lpWSAData->iMaxUdpDg = 0;
  ++g_nStartups;
  return 0;
}

int WSACleanup() {
  int n = g_nStartups.load();
  // Decrements only from a positive count, so surplus or concurrent cleanups cannot take it below
  // zero. A failed exchange reloads n, and the test runs again on the fresh value.
  while (n > 0 && !g_nStartups.compare_exchange_weak(n, n - 1)) {
  }
  if (n <= 0) return Fail(WSANOTINITIALISED);
  return 0;
}

// Shares the thread's last-error slot with GetLastError, which is how codes set by the socket
// layer arrive here. Another SetLastError on the thread replaces the code, so read it directly
// after the failing call.
int WSAGetLastError() { return static_cast<int>(GetLastError()); }
void WSASetLastError(int iError) { SetLastError(static_cast<DWORD>(iError)); }

SOCKET socket(int af, int type, int protocol) {
  if (!Started()) return INVALID_SOCKET;
  if (af != AF_INET) return Fail(WSAEAFNOSUPPORT), INVALID_SOCKET;
  if (type != SOCK_STREAM && type != SOCK_DGRAM) return Fail(WSAESOCKTNOSUPPORT), INVALID_SOCKET;
  const int expected = type == SOCK_STREAM ? IPPROTO_TCP : IPPROTO_UDP;
  // Protocol 0 picks the usual one for the type; otherwise it must be TCP for a stream and UDP for
  // a datagram socket.
  if (protocol != 0 && protocol != expected) return Fail(WSAEPROTONOSUPPORT), INVALID_SOCKET;
  const int fd = px::Socket(type == SOCK_STREAM);
  return fd < 0 ? INVALID_SOCKET : static_cast<SOCKET>(fd);
}

int closesocket(SOCKET s) {
  const int fd = Started() ? Fd(s) : -1;
  // Must come before the close: the system may give the freed descriptor number to a new socket at
  // once, and forgetting it later could drop that socket's selection.
  if (fd >= 0) vyn::socketevents::Forget(fd);
  return fd < 0 || px::Close(fd) < 0 ? SOCKET_ERROR : 0;
}

int WSAEventSelect(SOCKET s, HANDLE hEventObject, LONG lNetworkEvents) {
  // The pattern of most functions here: Started or Fd sets the error code and yields -1, so the
  // caller returns without setting another.
  const int fd = Started() ? Fd(s) : -1;
  if (fd < 0) return SOCKET_ERROR;
  if (lNetworkEvents != 0 && hEventObject == nullptr) return Fail(WSAEINVAL);
  // Selecting events also switches the socket to non-blocking mode. A mask of 0 stops the watching
  // but leaves that mode on.
  if (lNetworkEvents != 0 && px::SetNonBlocking(fd, true) < 0) return SOCKET_ERROR;
  vyn::socketevents::Select(fd, hEventObject, lNetworkEvents);
  return 0;
}

int WSAEnumNetworkEvents(SOCKET s, HANDLE hEventObject, LPWSANETWORKEVENTS lpNetworkEvents) {
  const int fd = Started() ? Fd(s) : -1;
  if (fd < 0) return SOCKET_ERROR;
  if (lpNetworkEvents == nullptr) return Fail(WSAEFAULT);
  std::memset(lpNetworkEvents, 0, sizeof *lpNetworkEvents);
  // Taking clears the recorded bits and resets the given event object in one step under the
  // watcher's lock. Apart from the event bits, the structure stays zeroed.
  lpNetworkEvents->lNetworkEvents = vyn::socketevents::Take(fd, hEventObject);
  return 0;
}

DWORD vyn::WaitForSocketAndObjects(SOCKET s, bool bWritable, DWORD nCount, const HANDLE* lpHandles,
                                   DWORD dwMilliseconds) {
  const int fd = Started() ? Fd(s) : -1;
  if (fd < 0) return WAIT_FAILED;
  const DWORD dwResult = WaitForObjectsOrDescriptor(nCount, lpHandles, fd, bWritable, dwMilliseconds);
  // The socket counts as one more object behind the handles: with two handles, WAIT_OBJECT_0 and
  // WAIT_OBJECT_0 + 1 are theirs and WAIT_OBJECT_0 + 2 means the socket is ready.
  return dwResult == kDescriptorReady ? WAIT_OBJECT_0 + nCount : dwResult;
}

int shutdown(SOCKET s, int how) {
  const int fd = Started() ? Fd(s) : -1;
  // The descriptor test comes first, so an invalid handle never reaches the socket layer and keeps
  // the error code it was given.
  return fd < 0 || px::Shutdown(fd, how) < 0 ? SOCKET_ERROR : 0;
}

int bind(SOCKET s, const sockaddr* name, int namelen) {
  px::Inet4Address address;
  const int fd = Started() ? Fd(s) : -1;
  if (fd < 0 || !ReadAddress(name, namelen, &address)) return SOCKET_ERROR;
  return px::Bind(fd, address) < 0 ? SOCKET_ERROR : 0;
}

int listen(SOCKET s, int backlog) {
  const int fd = Started() ? Fd(s) : -1;
  return fd < 0 || px::Listen(fd, backlog) < 0 ? SOCKET_ERROR : 0;
}

SOCKET accept(SOCKET s, sockaddr* addr, int* addrlen) {
  const int fd = Started() ? Fd(s) : -1;
  if (fd < 0) return INVALID_SOCKET;
  // Checked before accepting, since a connection taken from the queue could not be put back if its
  // address had nowhere to go. After this test the WriteAddress below cannot fail.
  if ((addr == nullptr) != (addrlen == nullptr) ||
      (addrlen != nullptr && *addrlen < static_cast<int>(sizeof(sockaddr_in))))
    return Fail(WSAEFAULT), INVALID_SOCKET;
  px::Inet4Address peer;
  const int nfd = px::Accept(fd, &peer);
  // Done after the accept, whether it succeeded or not, so the watcher does not report the
  // connection just taken; others still waiting raise a new event.
  vyn::socketevents::Reenable(fd, vyn::socketevents::kAccept);
  if (nfd < 0) return INVALID_SOCKET;
  WriteAddress(peer, addr, addrlen);
  return static_cast<SOCKET>(nfd);
}

int connect(SOCKET s, const sockaddr* name, int namelen) {
  px::Inet4Address address;
  const int fd = Started() ? Fd(s) : -1;
  if (fd < 0 || !ReadAddress(name, namelen, &address)) return SOCKET_ERROR;
  return px::Connect(fd, address) < 0 ? SOCKET_ERROR : 0;
}

int send(SOCKET s, const char* buf, int len, int flags) {
  const int fd = Started() ? Fd(s) : -1;
  if (fd < 0) return SOCKET_ERROR;
  if (len < 0 || (buf == nullptr && len > 0)) return Fail(WSAEFAULT);
  const int n = px::Send(fd, buf, len, flags);
  // Only a send that would block makes the write event due again, since then the program has to
  // wait for buffer space. After a successful send it can simply go on sending.
  if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) vyn::socketevents::Reenable(fd, vyn::socketevents::kWrite);
  return n < 0 ? SOCKET_ERROR : n;
}

int WSASend(SOCKET s, LPWSABUF lpBuffers, DWORD dwBufferCount, LPDWORD lpNumberOfBytesSent, DWORD dwFlags,
            LPWSAOVERLAPPED lpOverlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine) {
  const int fd = Started() ? Fd(s) : -1;
  if (fd < 0) return SOCKET_ERROR;
  // Only the blocking or non-blocking form is offered; a request for overlapped completion is
  // refused before any data goes out.
  if (lpOverlapped != nullptr || lpCompletionRoutine != nullptr) return Fail(WSAEOPNOTSUPP);
  if (lpNumberOfBytesSent == nullptr || (lpBuffers == nullptr && dwBufferCount > 0)) return Fail(WSAEFAULT);
  // Guards the fixed slices array below: 64 buffers are accepted, 65 fail with WSAENOBUFS.
  if (dwBufferCount > static_cast<DWORD>(px::kMaxSlices)) return Fail(WSAENOBUFS);
  px::Slice slices[px::kMaxSlices];
  for (DWORD i = 0; i < dwBufferCount; ++i) {
    // An empty buffer may have a null pointer. All the buffers are checked before the send, so a
    // bad one means that nothing was sent.
    if (lpBuffers[i].buf == nullptr && lpBuffers[i].len > 0) return Fail(WSAEFAULT);
    slices[i] = px::Slice{lpBuffers[i].buf, lpBuffers[i].len};
  }
  const long long n = px::SendGathered(fd, slices, static_cast<int>(dwBufferCount), static_cast<int>(dwFlags));
  if (n < 0) {
    if (WSAGetLastError() == WSAEWOULDBLOCK) vyn::socketevents::Reenable(fd, vyn::socketevents::kWrite);
    return SOCKET_ERROR;
  }
  *lpNumberOfBytesSent = static_cast<DWORD>(n);
  return 0;
}

int recv(SOCKET s, char* buf, int len, int flags) {
  const int fd = Started() ? Fd(s) : -1;
  if (fd < 0) return SOCKET_ERROR;
  if (len < 0 || (buf == nullptr && len > 0)) return Fail(WSAEFAULT);
  const int n = px::Recv(fd, buf, len, flags);
  // Runs after the bytes were taken and also after a failure, so the read event is raised again
  // only for data that is still there or arrives later.
  vyn::socketevents::Reenable(fd, vyn::socketevents::kRead);
  return n < 0 ? SOCKET_ERROR : n;
}

int sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int tolen) {
  px::Inet4Address address;
  const int fd = Started() ? Fd(s) : -1;
  if (fd < 0) return SOCKET_ERROR;
  if (len < 0 || (buf == nullptr && len > 0)) return Fail(WSAEFAULT);
  // Unlike the optional address of recvfrom, the destination is required: a null pointer fails
  // with WSAEFAULT.
  if (!ReadAddress(to, tolen, &address)) return SOCKET_ERROR;
  const int n = px::SendTo(fd, buf, len, flags, address);
  if (n < 0 && WSAGetLastError() == WSAEWOULDBLOCK) vyn::socketevents::Reenable(fd, vyn::socketevents::kWrite);
  return n < 0 ? SOCKET_ERROR : n;
}

int recvfrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromlen) {
  const int fd = Started() ? Fd(s) : -1;
  if (fd < 0) return SOCKET_ERROR;
  if (len < 0 || (buf == nullptr && len > 0)) return Fail(WSAEFAULT);
  // The address buffer is checked before receiving, because a datagram read from the socket would
  // be lost if the call failed afterwards.
  if ((from == nullptr) != (fromlen == nullptr) ||
      (fromlen != nullptr && *fromlen < static_cast<int>(sizeof(sockaddr_in))))
    return Fail(WSAEFAULT);
  px::Inet4Address peer;
  const int n = px::RecvFrom(fd, buf, len, flags, &peer);
  vyn::socketevents::Reenable(fd, vyn::socketevents::kRead);
  if (n < 0) return SOCKET_ERROR;
  WriteAddress(peer, from, fromlen);
  return n;
}

// Merges the three sets into one poll list, waits, then rewrites each given set to hold just its
// ready sockets. When it fails, the sets are left as they were.
int select(int /*nfds*/, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout) {
  if (!Started()) return SOCKET_ERROR;
  fd_set* sets[3] = {readfds, writefds, exceptfds};
  std::vector<px::PollItem> items;
  // Gives one item for each descriptor, so a socket in several sets is polled once with its flags
  // combined. The reference holds only until the next new item, as the vector may move its
  // elements.
  auto itemOf = [&items](int fd) -> px::PollItem& {
    for (px::PollItem& item : items)
      if (item.fd == fd) return item;
    items.push_back(px::PollItem{});
    items.back().fd = fd;
    return items.back();
  };
  for (int k = 0; k < 3; ++k) {
    if (sets[k] == nullptr) continue;
    for (u_int i = 0; i < sets[k]->fd_count; ++i) {
      const int fd = Fd(sets[k]->fd_array[i]);
      if (fd < 0) return SOCKET_ERROR;
      px::PollItem& item = itemOf(fd);
      (k == 0 ? item.bRead : k == 1 ? item.bWrite : item.bExcept) = true;
    }
  }
  // With no socket in any set there is nothing to wait for, so the call fails instead of serving
  // as a sleep.
  if (items.empty()) return Fail(WSAEINVAL);
  int nTimeoutMs = -1;
  if (timeout != nullptr) {
    if (timeout->tv_sec < 0 || timeout->tv_usec < 0) return Fail(WSAEINVAL);
    // Microseconds are rounded up, so a wait of 1 microsecond becomes 1 ms and not an immediate
    // return; 1 s and 500 microseconds give 1001 ms. A longer wait than an int can hold is cut to
    // INT_MAX.
    const long long ms = static_cast<long long>(timeout->tv_sec) * 1000 + (timeout->tv_usec + 999) / 1000;
    nTimeoutMs = ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
  }
  const int nReady = px::Poll(items, nTimeoutMs);
  if (nReady < 0) return SOCKET_ERROR;
  for (int k = 0; k < 3; ++k) {
    if (sets[k] == nullptr) continue;
    // The ready sockets are collected apart, because the loop still reads the caller's set.
    fd_set kept;
    FD_ZERO(&kept);
    for (u_int i = 0; i < sets[k]->fd_count; ++i) {
      // Each socket passed Fd in the first loop and has its item, so the plain cast suffices and
      // the list does not grow here.
      const px::PollItem& item = itemOf(static_cast<int>(sets[k]->fd_array[i]));
      if (k == 0 ? item.bReadReady : k == 1 ? item.bWriteReady : item.bExceptReady)
        FD_SET(sets[k]->fd_array[i], &kept);
    }
    *sets[k] = kept;
  }
  return nReady;
}

int ioctlsocket(SOCKET s, LONG cmd, ULONG* argp) {
  const int fd = Started() ? Fd(s) : -1;
  if (fd < 0) return SOCKET_ERROR;
  if (argp == nullptr) return Fail(WSAEFAULT);
  // Any nonzero argument turns non-blocking mode on, and 0 turns it off.
  if (cmd == FIONBIO) return px::SetNonBlocking(fd, *argp != 0) < 0 ? SOCKET_ERROR : 0;
  if (cmd == FIONREAD) {
    std::uint32_t n = 0;
    if (px::ReadableBytes(fd, &n) < 0) return SOCKET_ERROR;
    *argp = n;
    return 0;
  }
  return Fail(WSAEINVAL);
}

int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen) {
  const int fd = Started() ? Fd(s) : -1;
  if (fd < 0) return SOCKET_ERROR;
  const OptionEntry* pOption = FindOption(level, optname);
  if (pOption == nullptr) return SOCKET_ERROR;
  if (pOption->option == px::SocketOption::Linger) {
    if (optval == nullptr || optlen < static_cast<int>(sizeof(linger))) return Fail(WSAEFAULT);
    linger l;
    std::memcpy(&l, optval, sizeof l);
    // The seconds travel as the value and the on/off switch as the extra argument, since the
    // option needs both.
    return px::SetOption(fd, pOption->option, l.l_linger, l.l_onoff) < 0 ? SOCKET_ERROR : 0;
  }
  // A BOOL or an int (a DWORD of milliseconds for the time-outs); a single byte counts as a
  // flag, as Winsock accepts it for the boolean options.
  if (optval == nullptr || optlen < 1) return Fail(WSAEFAULT);
  // With 4-byte ints, a length of 1 to 3 reads only the first byte, unsigned: 0xFF gives 255, not
  // -1.
  int value = 0;
  if (optlen >= static_cast<int>(sizeof(int)))
    std::memcpy(&value, optval, sizeof value);
  else
    value = static_cast<unsigned char>(optval[0]);
  return px::SetOption(fd, pOption->option, value) < 0 ? SOCKET_ERROR : 0;
}

int getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen) {
  const int fd = Started() ? Fd(s) : -1;
  if (fd < 0) return SOCKET_ERROR;
  const OptionEntry* pOption = FindOption(level, optname);
  if (pOption == nullptr) return SOCKET_ERROR;
  const bool bLinger = pOption->option == px::SocketOption::Linger;
  const int nNeeded = bLinger ? static_cast<int>(sizeof(linger)) : static_cast<int>(sizeof(int));
  if (optval == nullptr || optlen == nullptr || *optlen < nNeeded) return Fail(WSAEFAULT);
  int value = 0;
  if (px::GetOption(fd, pOption->option, &value) < 0) return SOCKET_ERROR;
  if (bLinger) {
    // The value read is the linger time, with 0 for off, so the switch is derived from it: 5 gives
    // {1, 5} and 0 gives {0, 0}.
    const linger l{static_cast<u_short>(value != 0 ? 1 : 0), static_cast<u_short>(value)};
    std::memcpy(optval, &l, sizeof l);
  } else {
    std::memcpy(optval, &value, sizeof value);
  }
  *optlen = nNeeded;
  return 0;
}

int getsockname(SOCKET s, sockaddr* name, int* namelen) {
  const int fd = Started() ? Fd(s) : -1;
  if (fd < 0) return SOCKET_ERROR;
  // Tested here because WriteAddress takes two null pointers as success, while in this call the
  // address is the whole result.
  if (name == nullptr || namelen == nullptr) return Fail(WSAEFAULT);
  px::Inet4Address address;
  if (px::LocalAddress(fd, &address) < 0 || !WriteAddress(address, name, namelen)) return SOCKET_ERROR;
  return 0;
}

int getpeername(SOCKET s, sockaddr* name, int* namelen) {
  const int fd = Started() ? Fd(s) : -1;
  if (fd < 0) return SOCKET_ERROR;
  if (name == nullptr || namelen == nullptr) return Fail(WSAEFAULT);
  px::Inet4Address address;
  if (px::PeerAddress(fd, &address) < 0 || !WriteAddress(address, name, namelen)) return SOCKET_ERROR;
  return 0;
}

hostent* gethostbyname(const char* name) {
  if (!Started()) return nullptr;
  std::string local;
  if (name == nullptr || *name == '\0') {
    if (!px::LocalHostName(&local)) return nullptr;
    // Points into local, which is declared outside this block so that it outlives the lookup.
    name = local.c_str();
  }
  std::string official;
  std::vector<std::uint32_t> addresses;
  if (!px::ResolveIPv4(name, &official, &addresses)) return nullptr;
  return ThreadHostEntry().Fill(official, std::vector<ULONG>(addresses.begin(), addresses.end()));
}

hostent* gethostbyaddr(const char* addr, int len, int type) {
  if (!Started()) return nullptr;
  // Only the first four bytes are used, so a longer length is accepted. The copy below avoids
  // relying on the alignment of the caller's bytes.
  if (addr == nullptr || len < 4) return Fail(WSAEFAULT), nullptr;
  if (type != AF_INET) return Fail(WSAEAFNOSUPPORT), nullptr;
  ULONG addrNet;
  std::memcpy(&addrNet, addr, sizeof addrNet);
  std::string name;
  if (!px::ReverseIPv4(addrNet, &name)) return nullptr;
  // The address list holds just the address that was asked for; only the name comes from the
  // lookup.
  return ThreadHostEntry().Fill(name, {addrNet});
}

int gethostname(char* name, int namelen) {
  if (!Started()) return SOCKET_ERROR;
  std::string local;
  if (name == nullptr || namelen <= 0) return Fail(WSAEFAULT);
  if (!px::LocalHostName(&local)) return SOCKET_ERROR;
  // The terminating zero needs room too: a name of 4 characters fits a buffer of 5 but not of 4.
  // Nothing is written when it does not fit.
  if (static_cast<int>(local.size()) >= namelen) return Fail(WSAEFAULT);
  std::memcpy(name, local.c_str(), local.size() + 1);
  return 0;
}

ULONG inet_addr(const char* cp) {
  std::uint32_t addrNet = 0;
  return px::ParseIPv4(cp, &addrNet) ? addrNet : INADDR_NONE;
}

char* inet_ntoa(in_addr in) {
  thread_local char text[16];
  const std::string dotted = px::FormatIPv4(in.S_un.S_addr);
  std::memcpy(text, dotted.c_str(), dotted.size() + 1);
  return text;
}
