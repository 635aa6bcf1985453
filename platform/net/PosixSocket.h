// The C library's sockets in plain types, for the Winsock functions of platform/net.h, whose
// names and structures the C library's headers would clash with. Only this layer's sources
// use it. Every function that fails leaves a Winsock error code (WSAE*) with SetLastError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vyn::posixnet {

// An IPv4 socket address: port and address in network byte order.
struct Inet4Address {
  std::uint16_t portNet = 0;
  std::uint32_t addrNet = 0;
};

// The socket options that the Winsock functions map; the value of each is an int, the time-outs
// in milliseconds, the linger time in seconds (0 for off when read).
enum class SocketOption {
  Debug,
  AcceptConn,
  ReuseAddr,
  KeepAlive,
  DontRoute,
  Broadcast,
  Linger,
  OobInline,
  SndBuf,
  RcvBuf,
  SndTimeo,
  RcvTimeo,
  Error,  // the pending error as a Winsock code; reading it clears it
  Type,
  NoDelay,
};

// The results answer the descriptor, a byte count or 0 on success, -1 on failure.
int Socket(bool bStream);
int Close(int fd);  // wakes calls blocked on the socket in other threads
int Shutdown(int fd, int how);
int Bind(int fd, const Inet4Address& address);
int Listen(int fd, int backlog);
int Accept(int fd, Inet4Address* pPeer);
int Connect(int fd, const Inet4Address& address);
int Send(int fd, const void* pData, int nLength, int flags);
int Recv(int fd, void* pBuffer, int nSize, int flags);
// The pieces in their order in one call; at most kMaxSlices of them.
struct Slice {
  const void* pData = nullptr;
  std::size_t nLength = 0;
};
inline constexpr int kMaxSlices = 64;
long long SendGathered(int fd, const Slice* pSlices, int nCount, int flags);
int SendTo(int fd, const void* pData, int nLength, int flags, const Inet4Address& to);
int RecvFrom(int fd, void* pBuffer, int nSize, int flags, Inet4Address* pFrom);
int LocalAddress(int fd, Inet4Address* pAddress);
int PeerAddress(int fd, Inet4Address* pAddress);
int SetNonBlocking(int fd, bool bOn);
int ReadableBytes(int fd, std::uint32_t* pCount);
int SetOption(int fd, SocketOption option, int value, int lingerOn = 0);
int GetOption(int fd, SocketOption option, int* pValue);

struct PollItem {
  int fd = -1;
  bool bRead = false, bWrite = false, bExcept = false;
  bool bReadReady = false, bWriteReady = false, bExceptReady = false;
};
// Waits until one item is ready or the time-out (milliseconds, -1 without limit) passed; the
// number of items that became ready.
int Poll(std::vector<PollItem>& items, int nTimeoutMs);

// The official name and the IPv4 addresses of a host; false when it does not resolve.
bool ResolveIPv4(const char* pszName, std::string* pOfficial, std::vector<std::uint32_t>* pAddresses);
// The name of the host at the address (network order); false when none is known.
bool ReverseIPv4(std::uint32_t addrNet, std::string* pName);
bool LocalHostName(std::string* pName);
// Dotted IPv4 text (also the shorter forms a.b.c, a.b and a, and hexadecimal or octal parts).
bool ParseIPv4(const char* pszText, std::uint32_t* pAddrNet);
std::string FormatIPv4(std::uint32_t addrNet);

}  // namespace vyn::posixnet
