#include "PosixSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "platform/winerror.h"
#include "platform/winsock_errors.h"

namespace vyn::posixnet {

namespace {

int WinsockError(int err) {
  switch (err) {
    case EINTR: return WSAEINTR;
    case EBADF: return WSAENOTSOCK;
    case EACCES:
    case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE:
    case ENFILE: return WSAEMFILE;
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEWOULDBLOCK;  // a non-blocking connect under way
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET:
    case EPIPE: return WSAECONNRESET;
    case ENOBUFS:
    case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: return WSAESHUTDOWN;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    default: return WSAEINVAL;
  }
}

// Leaves the Winsock code of errno and answers -1.
int Fail() {
  SetLastError(static_cast<DWORD>(WinsockError(errno)));
  return -1;
}

int FailWith(int wsaError) {
  SetLastError(static_cast<DWORD>(wsaError));
  return -1;
}

sockaddr_in ToSockaddr(const Inet4Address& address) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = address.portNet;
  sa.sin_addr.s_addr = address.addrNet;
  return sa;
}

Inet4Address FromSockaddr(const sockaddr_in& sa) { return Inet4Address{sa.sin_port, sa.sin_addr.s_addr}; }

// Retries a call interrupted by a signal: a Winsock call is never cut short that way.
template <class F>
auto Retry(F f) {
  for (;;) {
    auto rc = f();
    if (rc >= 0 || errno != EINTR) return rc;
  }
}

bool Native(SocketOption option, int* pLevel, int* pName) {
  struct Entry {
    SocketOption option;
    int level, name;
  };
  static constexpr Entry kEntries[] = {
      {SocketOption::Debug, SOL_SOCKET, SO_DEBUG},         {SocketOption::AcceptConn, SOL_SOCKET, SO_ACCEPTCONN},
      {SocketOption::ReuseAddr, SOL_SOCKET, SO_REUSEADDR}, {SocketOption::KeepAlive, SOL_SOCKET, SO_KEEPALIVE},
      {SocketOption::DontRoute, SOL_SOCKET, SO_DONTROUTE}, {SocketOption::Broadcast, SOL_SOCKET, SO_BROADCAST},
      {SocketOption::Linger, SOL_SOCKET, SO_LINGER},       {SocketOption::OobInline, SOL_SOCKET, SO_OOBINLINE},
      {SocketOption::SndBuf, SOL_SOCKET, SO_SNDBUF},       {SocketOption::RcvBuf, SOL_SOCKET, SO_RCVBUF},
      {SocketOption::SndTimeo, SOL_SOCKET, SO_SNDTIMEO},   {SocketOption::RcvTimeo, SOL_SOCKET, SO_RCVTIMEO},
      {SocketOption::Error, SOL_SOCKET, SO_ERROR},         {SocketOption::Type, SOL_SOCKET, SO_TYPE},
      {SocketOption::NoDelay, IPPROTO_TCP, TCP_NODELAY},
  };
  for (const Entry& e : kEntries)
    if (e.option == option) {
      *pLevel = e.level;
      *pName = e.name;
      return true;
    }
  return false;
}

bool IsListening(int fd) {
  int on = 0;
  socklen_t len = sizeof on;
  return ::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &on, &len) == 0 && on != 0;
}

}  // namespace

int Socket(bool bStream) {
  const int fd = ::socket(AF_INET, (bStream ? SOCK_STREAM : SOCK_DGRAM) | SOCK_CLOEXEC, 0);
  return fd < 0 ? Fail() : fd;
}

int Close(int fd) {
  // A thread blocked in accept or recv on this socket returns once it is shut down; closing
  // alone would leave it waiting.
  ::shutdown(fd, SHUT_RDWR);
  return ::close(fd) == 0 ? 0 : Fail();
}

int Shutdown(int fd, int how) {
  static constexpr int kHow[] = {SHUT_RD, SHUT_WR, SHUT_RDWR};
  if (how < 0 || how > 2) return FailWith(WSAEINVAL);
  return ::shutdown(fd, kHow[how]) == 0 ? 0 : Fail();
}

int Bind(int fd, const Inet4Address& address) {
  const sockaddr_in sa = ToSockaddr(address);
  return ::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0 ? 0 : Fail();
}

int Listen(int fd, int backlog) { return ::listen(fd, backlog) == 0 ? 0 : Fail(); }

int Accept(int fd, Inet4Address* pPeer) {
  if (!IsListening(fd)) return errno == EBADF || errno == ENOTSOCK ? Fail() : FailWith(WSAEINVAL);
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  const int nfd = Retry([&] { return ::accept4(fd, reinterpret_cast<sockaddr*>(&sa), &len, SOCK_CLOEXEC); });
  if (nfd < 0) {
    // The listening socket was shut down by closesocket in another thread.
    if (errno == EINVAL) return FailWith(WSAEINTR);
    return Fail();
  }
  if (pPeer != nullptr) *pPeer = FromSockaddr(sa);
  return nfd;
}

int Connect(int fd, const Inet4Address& address) {
  const sockaddr_in sa = ToSockaddr(address);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0) return 0;
  // Interrupted, the connection goes on being made, as a non-blocking one would.
  if (errno == EINTR) return FailWith(WSAEWOULDBLOCK);
  return Fail();
}

int Send(int fd, const void* pData, int nLength, int flags) {
  const ssize_t n = Retry([&] { return ::send(fd, pData, static_cast<size_t>(nLength), flags | MSG_NOSIGNAL); });
  return n < 0 ? Fail() : static_cast<int>(n);
}

long long SendGathered(int fd, const Slice* pSlices, int nCount, int flags) {
  if (nCount < 0 || nCount > kMaxSlices) return FailWith(WSAENOBUFS);
  iovec vectors[kMaxSlices];
  for (int i = 0; i < nCount; ++i) {
    vectors[i].iov_base = const_cast<void*>(pSlices[i].pData);
    vectors[i].iov_len = pSlices[i].nLength;
  }
  msghdr message{};
  message.msg_iov = vectors;
  message.msg_iovlen = static_cast<std::size_t>(nCount);
  const ssize_t n = Retry([&] { return ::sendmsg(fd, &message, flags | MSG_NOSIGNAL); });
  return n < 0 ? Fail() : static_cast<long long>(n);
}

int Recv(int fd, void* pBuffer, int nSize, int flags) {
  const ssize_t n = Retry([&] { return ::recv(fd, pBuffer, static_cast<size_t>(nSize), flags); });
  return n < 0 ? Fail() : static_cast<int>(n);
}

int SendTo(int fd, const void* pData, int nLength, int flags, const Inet4Address& to) {
  const sockaddr_in sa = ToSockaddr(to);
  const ssize_t n = Retry([&] {
    return ::sendto(fd, pData, static_cast<size_t>(nLength), flags | MSG_NOSIGNAL,
                    reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
  });
  return n < 0 ? Fail() : static_cast<int>(n);
}

int RecvFrom(int fd, void* pBuffer, int nSize, int flags, Inet4Address* pFrom) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  const ssize_t n = Retry(
      [&] { return ::recvfrom(fd, pBuffer, static_cast<size_t>(nSize), flags, reinterpret_cast<sockaddr*>(&sa), &len); });
  if (n < 0) return Fail();
  if (pFrom != nullptr) *pFrom = FromSockaddr(sa);
  return static_cast<int>(n);
}

int LocalAddress(int fd, Inet4Address* pAddress) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return Fail();
  *pAddress = FromSockaddr(sa);
  return 0;
}

int PeerAddress(int fd, Inet4Address* pAddress) {
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return Fail();
  *pAddress = FromSockaddr(sa);
  return 0;
}

int SetNonBlocking(int fd, bool bOn) {
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0) return Fail();
  return ::fcntl(fd, F_SETFL, bOn ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0 ? 0 : Fail();
}

int ReadableBytes(int fd, std::uint32_t* pCount) {
  int n = 0;
  if (::ioctl(fd, FIONREAD, &n) != 0) return Fail();
  *pCount = static_cast<std::uint32_t>(n);
  return 0;
}

int SetOption(int fd, SocketOption option, int value, int lingerOn) {
  int level, name;
  if (!Native(option, &level, &name)) return FailWith(WSAENOPROTOOPT);
  switch (option) {
    case SocketOption::Linger: {
      const ::linger l{lingerOn, value};
      return ::setsockopt(fd, level, name, &l, sizeof l) == 0 ? 0 : Fail();
    }
    case SocketOption::SndTimeo:
    case SocketOption::RcvTimeo: {
      const timeval tv{value / 1000, (value % 1000) * 1000};
      return ::setsockopt(fd, level, name, &tv, sizeof tv) == 0 ? 0 : Fail();
    }
    case SocketOption::AcceptConn:
    case SocketOption::Error:
    case SocketOption::Type:
      return FailWith(WSAENOPROTOOPT);  // read-only
    default:
      return ::setsockopt(fd, level, name, &value, sizeof value) == 0 ? 0 : Fail();
  }
}

int GetOption(int fd, SocketOption option, int* pValue) {
  int level, name;
  if (!Native(option, &level, &name)) return FailWith(WSAENOPROTOOPT);
  switch (option) {
    case SocketOption::Linger: {
      ::linger l{};
      socklen_t len = sizeof l;
      if (::getsockopt(fd, level, name, &l, &len) != 0) return Fail();
      *pValue = l.l_onoff != 0 ? l.l_linger : 0;
      return 0;
    }
    case SocketOption::SndTimeo:
    case SocketOption::RcvTimeo: {
      timeval tv{};
      socklen_t len = sizeof tv;
      if (::getsockopt(fd, level, name, &tv, &len) != 0) return Fail();
      *pValue = static_cast<int>(tv.tv_sec * 1000 + tv.tv_usec / 1000);
      return 0;
    }
    default: {
      int value = 0;
      socklen_t len = sizeof value;
      if (::getsockopt(fd, level, name, &value, &len) != 0) return Fail();
      if (option == SocketOption::Error && value != 0) value = WinsockError(value);
      *pValue = value;
      return 0;
    }
  }
}

int Poll(std::vector<PollItem>& items, int nTimeoutMs) {
  std::vector<pollfd> fds(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    fds[i].fd = items[i].fd;
    fds[i].events = static_cast<short>((items[i].bRead ? POLLIN : 0) | (items[i].bWrite ? POLLOUT : 0) |
                                       (items[i].bExcept ? POLLPRI : 0));
  }
  int rc;
  for (;;) {
    rc = ::poll(fds.data(), fds.size(), nTimeoutMs);
    if (rc >= 0 || errno != EINTR) break;
  }
  if (rc < 0) return Fail();
  int nReady = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const short re = fds[i].revents;
    if (re & POLLNVAL) return FailWith(WSAENOTSOCK);
    const bool bError = (re & POLLERR) != 0;
    PollItem& item = items[i];
    // A failed connect shows in the exception set, not as writable; a broken connection is
    // readable (recv then reports it).
    item.bReadReady = item.bRead && (re & (POLLIN | POLLHUP | POLLERR)) != 0;
    item.bWriteReady = item.bWrite && (re & POLLOUT) != 0 && !bError;
    item.bExceptReady = item.bExcept && ((re & POLLPRI) != 0 || bError);
    nReady += (item.bReadReady ? 1 : 0) + (item.bWriteReady ? 1 : 0) + (item.bExceptReady ? 1 : 0);
  }
  return nReady;
}

bool ResolveIPv4(const char* pszName, std::string* pOfficial, std::vector<std::uint32_t>* pAddresses) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* pResult = nullptr;
  const int rc = ::getaddrinfo(pszName, nullptr, &hints, &pResult);
  if (rc != 0 || pResult == nullptr) {
    FailWith(rc == EAI_AGAIN ? WSATRY_AGAIN : rc == EAI_FAIL ? WSANO_RECOVERY : WSAHOST_NOT_FOUND);
    return false;
  }
  *pOfficial = pResult->ai_canonname != nullptr ? pResult->ai_canonname : pszName;
  pAddresses->clear();
  for (const addrinfo* p = pResult; p != nullptr; p = p->ai_next) {
    const std::uint32_t a = reinterpret_cast<const sockaddr_in*>(p->ai_addr)->sin_addr.s_addr;
    bool bSeen = false;
    for (std::uint32_t seen : *pAddresses) bSeen = bSeen || seen == a;
    if (!bSeen) pAddresses->push_back(a);
  }
  ::freeaddrinfo(pResult);
  return true;
}

bool ReverseIPv4(std::uint32_t addrNet, std::string* pName) {
  const sockaddr_in sa = ToSockaddr(Inet4Address{0, addrNet});
  char host[NI_MAXHOST] = {};
  if (::getnameinfo(reinterpret_cast<const sockaddr*>(&sa), sizeof sa, host, sizeof host, nullptr, 0, NI_NAMEREQD) != 0) {
    FailWith(WSAHOST_NOT_FOUND);
    return false;
  }
  *pName = host;
  return true;
}

bool LocalHostName(std::string* pName) {
  char buffer[HOST_NAME_MAX + 1] = {};
  if (::gethostname(buffer, sizeof buffer - 1) != 0) {
    Fail();
    return false;
  }
  *pName = buffer;
  return true;
}

bool ParseIPv4(const char* pszText, std::uint32_t* pAddrNet) {
  in_addr a{};
  if (pszText == nullptr || ::inet_aton(pszText, &a) == 0) return false;
  *pAddrNet = a.s_addr;
  return true;
}

std::string FormatIPv4(std::uint32_t addrNet) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr a{};
  a.s_addr = addrNet;
  ::inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

}  // namespace vyn::posixnet
