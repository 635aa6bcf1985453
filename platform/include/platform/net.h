// Winsock-shaped sockets: the socket functions, types and constants of the Windows socket
// interface (version 1.1 and the few later additions the system uses), with its semantics:
// SOCKET is an unsigned handle value, failures answer SOCKET_ERROR or INVALID_SOCKET and leave
// a WSAE* code for WSAGetLastError, sockets are made only between WSAStartup and the last
// WSACleanup, and no call raises a signal. Only IPv4 (AF_INET) is offered.
//
// How this lives beside the C library: several names here (socket, bind, send, recv, connect,
// accept, struct sockaddr, struct in_addr, hostent, AF_INET...) are also the C library's, with
// other types and values. The two never meet in one translation unit: a source that uses this
// header must not include <sys/socket.h>, <netinet/in.h>, <arpa/inet.h> or <netdb.h> (this
// header stops the build when one came first; one included later clashes at once). The
// platform's implementation calls the C library from a source of its own that does not see
// this header, so each of these functions is a C++ function that links to no C library
// symbol. The C library's select() and fd_set arrive with every standard header; the Winsock
// fd_set is therefore a type of its own (vyn::WinsockFdSet, named fd_set here by a macro), and
// select() on it is an overload that the C library's cannot take.
#pragma once

#if defined(_SYS_SOCKET_H) || defined(_NETINET_IN_H) || defined(_ARPA_INET_H) || defined(_NETDB_H)
#error "platform/net.h stands in for the C library's socket headers; include only one of them in a source"
#endif

#include <sys/select.h>  // the C library's fd_set, select and struct timeval come first
#include <sys/time.h>
#include <sys/types.h>  // u_char, u_short, u_int

#include "platform/types.h"
#include "platform/winsock_errors.h"

typedef UINT_PTR SOCKET;
#define INVALID_SOCKET (static_cast<SOCKET>(~static_cast<SOCKET>(0)))
#define SOCKET_ERROR (-1)

// u_char, u_short and u_int are the C library's (same widths). Its u_long is 64 bits here, so
// the functions below use ULONG where Winsock has u_long.

#define WINSOCK_VERSION MAKEWORD(2, 2)
#define WSADESCRIPTION_LEN 256
#define WSASYS_STATUS_LEN 128

struct WSAData {
  WORD wVersion;
  WORD wHighVersion;
  char szDescription[WSADESCRIPTION_LEN + 1];
  char szSystemStatus[WSASYS_STATUS_LEN + 1];
  unsigned short iMaxSockets;
  unsigned short iMaxUdpDg;
  char* lpVendorInfo;
};
typedef WSAData WSADATA;
typedef WSADATA* LPWSADATA;

// Address families, socket types, protocols.
#define AF_UNSPEC 0
#define AF_INET 2
#define PF_UNSPEC AF_UNSPEC
#define PF_INET AF_INET
#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define IPPROTO_IP 0
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17

#define INADDR_ANY static_cast<ULONG>(0x00000000)
#define INADDR_LOOPBACK 0x7f000001
#define INADDR_BROADCAST static_cast<ULONG>(0xffffffff)
#define INADDR_NONE 0xffffffff

// A listen backlog of the system's largest size.
#define SOMAXCONN 0x7fffffff

// Socket options (level SOL_SOCKET, and TCP_NODELAY at level IPPROTO_TCP).
#define SOL_SOCKET 0xffff
#define SO_DEBUG 0x0001
#define SO_ACCEPTCONN 0x0002
#define SO_REUSEADDR 0x0004
#define SO_KEEPALIVE 0x0008
#define SO_DONTROUTE 0x0010
#define SO_BROADCAST 0x0020
#define SO_LINGER 0x0080
#define SO_OOBINLINE 0x0100
#define SO_SNDBUF 0x1001
#define SO_RCVBUF 0x1002
#define SO_SNDTIMEO 0x1005
#define SO_RCVTIMEO 0x1006
#define SO_ERROR 0x1007
#define SO_TYPE 0x1008
#define TCP_NODELAY 0x0001

// send/recv flags and shutdown directions.
#define MSG_OOB 0x1
#define MSG_PEEK 0x2
#define MSG_DONTROUTE 0x4
#define SD_RECEIVE 0x00
#define SD_SEND 0x01
#define SD_BOTH 0x02

// ioctlsocket commands.
#define FIONREAD static_cast<LONG>(0x4004667F)
#define FIONBIO static_cast<LONG>(0x8004667E)

struct in_addr {
  union {
    struct {
      u_char s_b1, s_b2, s_b3, s_b4;
    } S_un_b;
    struct {
      u_short s_w1, s_w2;
    } S_un_w;
    ULONG S_addr;
  } S_un;
};
#define s_addr S_un.S_addr
typedef in_addr IN_ADDR;
typedef in_addr* PIN_ADDR;
typedef in_addr* LPIN_ADDR;

struct sockaddr {
  u_short sa_family;
  char sa_data[14];
};
typedef sockaddr SOCKADDR;
typedef sockaddr* PSOCKADDR;
typedef sockaddr* LPSOCKADDR;

// 16 bytes: family (host order), port and address (network order), 8 zero bytes.
struct sockaddr_in {
  short sin_family;
  u_short sin_port;
  in_addr sin_addr;
  char sin_zero[8];
};
typedef sockaddr_in SOCKADDR_IN;
typedef sockaddr_in* PSOCKADDR_IN;
typedef sockaddr_in* LPSOCKADDR_IN;

struct hostent {
  char* h_name;
  char** h_aliases;
  short h_addrtype;
  short h_length;
  char** h_addr_list;
};
#define h_addr h_addr_list[0]
typedef hostent HOSTENT;
typedef hostent* PHOSTENT;
typedef hostent* LPHOSTENT;

struct linger {
  u_short l_onoff;
  u_short l_linger;
};
typedef linger LINGER;

typedef struct timeval TIMEVAL;

// Winsock's socket set: a count and the sockets, at most FD_SETSIZE of them.
#undef FD_SETSIZE
#define FD_SETSIZE 64
namespace vyn {
struct WinsockFdSet {
  u_int fd_count;
  SOCKET fd_array[FD_SETSIZE];
};
int WinsockFdIsSet(SOCKET s, const WinsockFdSet* pSet);
void WinsockFdAdd(SOCKET s, WinsockFdSet* pSet);
void WinsockFdRemove(SOCKET s, WinsockFdSet* pSet);
}  // namespace vyn
#define fd_set vyn::WinsockFdSet
#undef FD_ZERO
#undef FD_SET
#undef FD_CLR
#undef FD_ISSET
#define FD_ZERO(set) (static_cast<void>((set)->fd_count = 0))
#define FD_SET(s, set) vyn::WinsockFdAdd((s), (set))
#define FD_CLR(s, set) vyn::WinsockFdRemove((s), (set))
#define FD_ISSET(s, set) vyn::WinsockFdIsSet((s), (set))

// Start-up and error state.
int WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
int WSACleanup();
int WSAGetLastError();
void WSASetLastError(int iError);

// Sockets.
SOCKET socket(int af, int type, int protocol);
int closesocket(SOCKET s);
int shutdown(SOCKET s, int how);
int bind(SOCKET s, const sockaddr* name, int namelen);
int listen(SOCKET s, int backlog);
// Fails with WSAEINTR when the listening socket is closed by another thread meanwhile.
SOCKET accept(SOCKET s, sockaddr* addr, int* addrlen);
// On a non-blocking socket a connection that cannot complete at once fails with
// WSAEWOULDBLOCK; select then reports it writable (connected) or in the exception set (failed).
int connect(SOCKET s, const sockaddr* name, int namelen);
int send(SOCKET s, const char* buf, int len, int flags);
// 0 when the partner closed the connection.
int recv(SOCKET s, char* buf, int len, int flags);
int sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int tolen);
int recvfrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromlen);
// nfds is ignored. A null time-out waits without limit; all sets empty fails with WSAEINVAL.
int select(int nfds, fd_set* readfds, fd_set* writefds, fd_set* exceptfds, const timeval* timeout);
int ioctlsocket(SOCKET s, LONG cmd, ULONG* argp);
int setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen);
int getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen);
int getsockname(SOCKET s, sockaddr* name, int* namelen);
int getpeername(SOCKET s, sockaddr* name, int* namelen);

// Network events of a socket on an event object (Winsock 2). WSAEventSelect makes the socket
// non-blocking; a mask of 0 ends the association. The event is set when an event of the mask
// occurs (FD_CLOSE also when the partner closed), and an event once reported is reported
// again only after WSAEnumNetworkEvents, which takes the events and resets the event object.
#define FD_READ 0x01
#define FD_WRITE 0x02
#define FD_OOB 0x04
#define FD_ACCEPT 0x08
#define FD_CONNECT 0x10
#define FD_CLOSE 0x20
#define FD_MAX_EVENTS 10
struct WSANETWORKEVENTS {
  LONG lNetworkEvents;
  int iErrorCode[FD_MAX_EVENTS];
};
typedef WSANETWORKEVENTS* LPWSANETWORKEVENTS;
int WSAEventSelect(SOCKET s, HANDLE hEventObject, LONG lNetworkEvents);
int WSAEnumNetworkEvents(SOCKET s, HANDLE hEventObject, LPWSANETWORKEVENTS lpNetworkEvents);

// A gathered send (Winsock 2): the buffers go out in their order as one run of bytes, in one
// call. Overlapped sends are not offered: a non-null lpOverlapped or lpCompletionRoutine fails
// with WSAEOPNOTSUPP, and more than 64 buffers with WSAENOBUFS. 0 with *lpNumberOfBytesSent
// set (on a non-blocking socket possibly fewer bytes than the buffers hold), or SOCKET_ERROR.
struct WSABUF {
  ULONG len;
  char* buf;
};
typedef WSABUF* LPWSABUF;
struct WSAOVERLAPPED;
typedef WSAOVERLAPPED* LPWSAOVERLAPPED;
typedef void (*LPWSAOVERLAPPED_COMPLETION_ROUTINE)(DWORD dwError, DWORD cbTransferred, LPWSAOVERLAPPED lpOverlapped,
                                                   DWORD dwFlags);
int WSASend(SOCKET s, LPWSABUF lpBuffers, DWORD dwBufferCount, LPDWORD lpNumberOfBytesSent, DWORD dwFlags,
            LPWSAOVERLAPPED lpOverlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine);

// Names and addresses. The host entries live in per-thread storage until the thread's next
// call of the same function.
hostent* gethostbyname(const char* name);
hostent* gethostbyaddr(const char* addr, int len, int type);
int gethostname(char* name, int namelen);
// The address in network order; INADDR_NONE for a text that is no IPv4 address.
ULONG inet_addr(const char* cp);
// Dotted text in per-thread storage.
char* inet_ntoa(in_addr in);

inline u_short htons(u_short v) { return static_cast<u_short>((v >> 8) | (v << 8)); }
inline u_short ntohs(u_short v) { return htons(v); }
inline ULONG htonl(ULONG v) {
  return ((v & 0xffu) << 24) | ((v & 0xff00u) << 8) | ((v >> 8) & 0xff00u) | (v >> 24);
}
inline ULONG ntohl(ULONG v) { return htonl(v); }
