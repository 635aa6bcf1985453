// Winsock-shaped sockets on loopback: start-up, addresses and byte order, stream and datagram
// sockets, select, options and the error codes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel.h"
#include "platform/net.h"
#include "platform/net_wait.h"

namespace {

// Runs the Winsock calls over loopback and compares results and error codes with what Windows
// programs expect. Most tests hold one Winsock object for the start-up and build on it a Listener,
// or a Pair of connected stream sockets; declaring the Winsock first means that a Pair closes its
// sockets before the clean-up. Ports are chosen by the system, so tests do not compete for fixed
// numbers. Bytes and closes arrive with a delay, so tests wait up to 20 seconds for expected news
// and only some 10 to 30 ms to show that nothing comes. Error codes are read right after the
// failing call, before another call can replace them.
class Winsock {
 public:
  Winsock() { EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &m_data), 0); }
  ~Winsock() { EXPECT_EQ(WSACleanup(), 0); }

 private:
  WSADATA m_data{};
};

// Takes the port in host order and stores port and address in network order. Port 0 in a bind asks
// the system for a free one. The zeroed start also clears the padding, which the layout test
// compares byte by byte.
sockaddr_in Loopback(USHORT ushPort) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(ushPort);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Two overloads: the const one for addresses passed in, as with bind or connect, the other for
// those a call fills, as with accept or getsockname.
const sockaddr* Sa(const sockaddr_in& a) { return reinterpret_cast<const sockaddr*>(&a); }
sockaddr* Sa(sockaddr_in& a) { return reinterpret_cast<sockaddr*>(&a); }

// Needs a socket that is already bound or connected. The length goes in as the room available and
// comes back as the size used, 16 for an IPv4 address.
USHORT LocalPort(SOCKET s) {
  sockaddr_in a{};
  int n = sizeof a;
  EXPECT_EQ(getsockname(s, Sa(a), &n), 0);
  EXPECT_EQ(n, 16);
  return ntohs(a.sin_port);
}

// A listening socket on 127.0.0.1 and a port the system picks.
SOCKET Listener(USHORT* pPort) {
  SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  EXPECT_NE(s, INVALID_SOCKET);
  const sockaddr_in a = Loopback(0);
  EXPECT_EQ(bind(s, Sa(a), sizeof a), 0);
  EXPECT_EQ(listen(s, SOMAXCONN), 0);
  *pPort = LocalPort(s);
  return s;
}

// A connected pair: the client's end and the accepted end.
struct Pair {
  // INVALID_SOCKET marks an end as not open. A test that closes one early must store this value,
  // or the destructor would close the same number a second time.
  SOCKET listener = INVALID_SOCKET, client = INVALID_SOCKET, server = INVALID_SOCKET;
  sockaddr_in peer{};
  USHORT port = 0;

  Pair() {
    listener = Listener(&port);
    client = socket(AF_INET, SOCK_STREAM, 0);
    const sockaddr_in a = Loopback(port);
    // One thread can play both sides, because the system completes the connection in the
    // listener's backlog before accept is called.
    EXPECT_EQ(connect(client, Sa(a), sizeof a), 0);
    int n = sizeof peer;
    server = accept(listener, Sa(peer), &n);
    EXPECT_NE(server, INVALID_SOCKET);
  }
  ~Pair() {
    for (SOCKET s : {client, server, listener})
      if (s != INVALID_SOCKET) closesocket(s);
  }
};

// Gives 1 when the socket is readable, 0 when the time runs out and SOCKET_ERROR on failure. The
// end of the stream counts as readable too.
int SelectRead(SOCKET s, long lMs) {
  fd_set fds;
  FD_ZERO(&fds);
  FD_SET(s, &fds);
  timeval tv{};
  tv.tv_sec = lMs / 1000;
  // The remainder becomes microseconds: 10 ms is 0 s and 10000 us, 20000 ms is 20 s and 0 us.
  tv.tv_usec = (lMs % 1000) * 1000;
  // Winsock ignores the first argument, since its sets list the sockets themselves.
  return select(0, &fds, nullptr, nullptr, &tv);
}

}  // namespace

// Uses no Winsock object, because it counts the start-ups itself. It relies on no other start-up
// being held in the process, or the NOTINITIALISED checks would not see a count of zero.
TEST(NetWinsock, StartupIsCountedAndRequired) {
  WSADATA data{};
  // A refused version must not count as a start-up; the socket call that follows proves it by
  // failing.
  EXPECT_EQ(WSAStartup(MAKEWORD(0, 9), &data), WSAVERNOTSUPPORTED);
  EXPECT_EQ(socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);

  ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
  // wVersion is what was agreed for this caller, and wHighVersion the best on offer, so a 1.1
  // request still reports 2.2 in the second field.
  EXPECT_EQ(data.wVersion, MAKEWORD(1, 1));
  EXPECT_EQ(data.wHighVersion, MAKEWORD(2, 2));
  ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
  EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
  EXPECT_EQ(WSACleanup(), 0);
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);  // one start-up is still held
  EXPECT_NE(s, INVALID_SOCKET);
  EXPECT_EQ(closesocket(s), 0);
  EXPECT_EQ(WSACleanup(), 0);
  // Two start-ups succeeded and two clean-ups used them up, so the third has nothing to release.
  EXPECT_EQ(WSACleanup(), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSANOTINITIALISED);
}

TEST(NetWinsock, AddressesAndByteOrder) {
  // The swapped values hold on a little-endian host, where the conversions reverse the bytes.
  EXPECT_EQ(htons(0x1234), 0x3412);
  EXPECT_EQ(ntohs(0x3412), 0x1234);
  EXPECT_EQ(htonl(0x11223344u), 0x44332211u);
  EXPECT_EQ(ntohl(0x44332211u), 0x11223344u);
  struct Case {
    const char* text;
    ULONG addrNet;  // as the bytes lie in memory: a.b.c.d is a | b<<8 | c<<16 | d<<24 here
  };
  const Case cases[] = {
      {"127.0.0.1", 0x0100007Fu}, {"192.168.1.20", 0x1401A8C0u}, {"0.0.0.0", 0u},
      {"10.1", 0x0100000Au},  // a.b: b fills the last three bytes
      {"300.1.1.1", INADDR_NONE}, {"x.y", INADDR_NONE}, {"", INADDR_NONE},
  };
  for (const Case& c : cases) EXPECT_EQ(inet_addr(c.text), c.addrNet) << c.text;
  in_addr a{};
  a.s_addr = inet_addr("192.168.1.20");
  EXPECT_STREQ(inet_ntoa(a), "192.168.1.20");
  EXPECT_EQ(a.S_un.S_un_b.s_b1, 192);
  EXPECT_EQ(a.S_un.S_un_b.s_b4, 20);

  // The IPv4 socket address: 16 bytes, family little-endian, port and address big-endian.
  sockaddr_in sa = Loopback(0x1F90);
  static_assert(sizeof(sockaddr_in) == 16 && sizeof(sockaddr) == 16);
  const BYTE expected[16] = {0x02, 0x00, 0x1F, 0x90, 0x7F, 0x00, 0x00, 0x01, 0, 0, 0, 0, 0, 0, 0, 0};
  // Port 0x1F90 has to appear as 1F 90 and the address as 7F 00 00 01. The last eight bytes are
  // padding and are compared too.
  EXPECT_EQ(std::memcmp(&sa, expected, 16), 0);
}

// The set is a counted list of socket values and not a bit map, so plain numbers that belong to no
// open socket serve here.
TEST(NetWinsock, SocketSetsHoldEachSocketOnce) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(5, &set);
  FD_SET(7, &set);
  FD_SET(5, &set);
  EXPECT_EQ(set.fd_count, 2u);
  EXPECT_TRUE(FD_ISSET(7, &set));
  FD_CLR(5, &set);
  EXPECT_FALSE(FD_ISSET(5, &set));
  EXPECT_TRUE(FD_ISSET(7, &set));
  for (SOCKET s = 100; s < 200; ++s) FD_SET(s, &set);
  // One socket is left and 100 more are offered, 101 in all; the set stops at FD_SETSIZE and drops
  // the rest without an error.
  EXPECT_EQ(set.fd_count, static_cast<u_int>(FD_SETSIZE));
}

TEST(NetWinsock, StreamSocketsExchangeAndReportTheirEnds) {
  Winsock winsock;
  Pair p;
  EXPECT_EQ(p.peer.sin_family, AF_INET);
  EXPECT_EQ(p.peer.sin_addr.s_addr, htonl(INADDR_LOOPBACK));
  // The address accept handed out has to be the client's own end, seen from the other side.
  EXPECT_EQ(ntohs(p.peer.sin_port), LocalPort(p.client));
  sockaddr_in other{};
  int n = sizeof other;
  ASSERT_EQ(getpeername(p.client, Sa(other), &n), 0);
  EXPECT_EQ(ntohs(other.sin_port), p.port);

  EXPECT_EQ(send(p.client, "hello", 5, 0), 5);
  // Waits for arrival first; asking for the pending count straight after the send could still find
  // 0.
  EXPECT_EQ(SelectRead(p.server, 20000), 1);
  ULONG ulPending = 0;
  EXPECT_EQ(ioctlsocket(p.server, FIONREAD, &ulPending), 0);
  EXPECT_EQ(ulPending, 5u);
  char buffer[16] = {};
  // A peek copies without taking, so the next recv still gets all five bytes and not the remaining
  // three.
  EXPECT_EQ(recv(p.server, buffer, 2, MSG_PEEK), 2);
  EXPECT_EQ(recv(p.server, buffer, sizeof buffer, 0), 5);
  EXPECT_EQ(std::string(buffer, 5), "hello");
  EXPECT_EQ(send(p.server, "ok", 2, 0), 2);
  EXPECT_EQ(SelectRead(p.client, 20000), 1);
  EXPECT_EQ(recv(p.client, buffer, sizeof buffer, 0), 2);

  // Nothing more: select times out, a non-blocking read would block.
  EXPECT_EQ(SelectRead(p.server, 10), 0);
  ULONG ulOn = 1;
  // Without this the recv below would wait for data that never comes.
  EXPECT_EQ(ioctlsocket(p.server, FIONBIO, &ulOn), 0);
  EXPECT_EQ(recv(p.server, buffer, sizeof buffer, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

  // The partner closes: readable, and recv answers 0.
  EXPECT_EQ(shutdown(p.client, SD_SEND), 0);
  EXPECT_EQ(SelectRead(p.server, 20000), 1);
  // The socket is still non-blocking, so 0 for the end of the stream is told apart from the
  // would-block error above.
  EXPECT_EQ(recv(p.server, buffer, sizeof buffer, 0), 0);
}

TEST(NetWinsock, AGatheredSendPutsItsBuffersOnTheStreamInOrder) {
  Winsock winsock;
  Pair p;
  char head[] = "head:", empty[] = "", tail[] = "tail";
  // The empty buffers add nothing, and a null pointer is accepted as long as its length is 0: 5 +
  // 0 + 4 + 0 = 9.
  WSABUF buffers[] = {{5, head}, {0, empty}, {4, tail}, {0, nullptr}};
  DWORD dwSent = 0;
  ASSERT_EQ(WSASend(p.client, buffers, 4, &dwSent, 0, nullptr, nullptr), 0);
  EXPECT_EQ(dwSent, 9u);
  std::string received;
  char buffer[16];
  // A stream keeps the order but not the borders of a send, so the nine bytes may come in pieces.
  // The loop ends at nine, at a timeout or at the end of the stream.
  while (received.size() < 9 && SelectRead(p.server, 20000) == 1) {
    const int n = recv(p.server, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    received.append(buffer, static_cast<size_t>(n));
  }
  EXPECT_EQ(received, "head:tail");

  // A non-blocking socket takes what fits; the count says how much, and a full one would block.
  ULONG ulOn = 1;
  ASSERT_EQ(ioctlsocket(p.client, FIONBIO, &ulOn), 0);
  std::vector<char> block(1 << 20, 'x');
  WSABUF big[] = {{static_cast<ULONG>(block.size()), block.data()}, {static_cast<ULONG>(block.size()), block.data()}};
  int rc = 0;
  DWORD dwTotal = 0;
  // Nobody reads on the other side, so the buffers fill up and the loop ends at the first error.
  // Even 1000 full sends of 2 MiB come to 2,097,152,000 bytes, which still fits the DWORD total.
  for (int i = 0; i < 1000 && rc == 0; ++i) {
    rc = WSASend(p.client, big, 2, &dwSent, 0, nullptr, nullptr);
    if (rc == 0) {
      // A call may take only part of its 2 MiB and still succeed, which is why the count and not
      // the request is added up.
      EXPECT_LE(dwSent, 2u * block.size());
      dwTotal += dwSent;
    }
  }
  EXPECT_EQ(rc, SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  EXPECT_GT(dwTotal, 0u);
}

TEST(NetWinsock, AGatheredSendRefusesWhatItCannotDo) {
  Winsock winsock;
  Pair p;
  char byte[] = "x";
  WSABUF one[] = {{1, byte}};
  DWORD dwSent = 0;
  // Only has to be non-null, as the call is expected to refuse it for being there at all.
  auto* pOverlapped = reinterpret_cast<LPWSAOVERLAPPED>(one);
  struct Fall {
    const char* name;
    SOCKET s;
    LPWSABUF pBuffers;
    DWORD dwCount;
    LPDWORD pSent;
    LPWSAOVERLAPPED pOverlapped;
    int nError;
  };
  std::vector<WSABUF> many(65, WSABUF{1, byte});
  // A length with no bytes behind it is a fault, unlike the null buffer of length 0 in the
  // previous test.
  WSABUF nullWithLength[] = {{3, nullptr}};
  // Each row departs from a valid call in one argument, so the expected code belongs to that
  // argument alone.
  const Fall faelle[] = {
      {"invalid socket", INVALID_SOCKET, one, 1, &dwSent, nullptr, WSAENOTSOCK},
      {"overlapped", p.client, one, 1, &dwSent, pOverlapped, WSAEOPNOTSUPP},
      {"no count", p.client, one, 1, nullptr, nullptr, WSAEFAULT},
      {"no buffers", p.client, nullptr, 1, &dwSent, nullptr, WSAEFAULT},
      {"a buffer without bytes", p.client, nullWithLength, 1, &dwSent, nullptr, WSAEFAULT},
      {"65 buffers", p.client, many.data(), 65, &dwSent, nullptr, WSAENOBUFS},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    EXPECT_EQ(WSASend(fall.s, fall.pBuffers, fall.dwCount, fall.pSent, 0, fall.pOverlapped, nullptr), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), fall.nError);
  }
  // Nothing of the refused sends reached the partner.
  EXPECT_EQ(SelectRead(p.server, 10), 0);
}

TEST(NetWinsock, WritingToAClosedPartnerFailsWithoutASignal) {
  Winsock winsock;
  Pair p;
  closesocket(p.server);
  p.server = INVALID_SOCKET;
  std::vector<char> block(65536, 'x');
  int rc = 0;
  // The first sends may still succeed, because the partner's reset takes time to come back. On a
  // POSIX system a write after that can raise SIGPIPE, which would end the whole test program
  // instead of returning an error.
  for (int i = 0; i < 100 && rc != SOCKET_ERROR; ++i) rc = send(p.client, block.data(), static_cast<int>(block.size()), 0);
  EXPECT_EQ(rc, SOCKET_ERROR);
  const int err = WSAGetLastError();
  // Either code is accepted, since which one appears depends on how the broken connection is
  // noticed.
  EXPECT_TRUE(err == WSAECONNRESET || err == WSAECONNABORTED) << err;
}

TEST(NetWinsock, FailuresGiveTheirWinsockCodes) {
  Winsock winsock;
  USHORT ushPort;
  SOCKET busy = Listener(&ushPort);
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in taken = Loopback(ushPort);
  sockaddr_in six{};
  six.sin_family = 23;
  char buffer[4];
  int optLength = sizeof(int);
  int value = 0;
  EXPECT_EQ(bind(s, Sa(taken), sizeof taken), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEADDRINUSE);
  // The same address with a length of 8 is less than the 16 bytes of an IPv4 address, so the
  // length is refused before the busy port matters.
  EXPECT_EQ(bind(s, Sa(taken), 8), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);
  EXPECT_EQ(connect(s, Sa(six), sizeof six), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEAFNOSUPPORT);
  EXPECT_EQ(recv(s, buffer, sizeof buffer, 0), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTCONN);
  // This socket never listened: its binds failed and listen was not called.
  EXPECT_EQ(accept(s, nullptr, nullptr), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSAEINVAL);
  EXPECT_EQ(closesocket(INVALID_SOCKET), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  EXPECT_EQ(getsockopt(s, SOL_SOCKET, 0x7777, reinterpret_cast<char*>(&value), &optLength), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAENOPROTOOPT);
  EXPECT_EQ(socket(AF_INET, 99, 0), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSAESOCKTNOSUPPORT);
  // Type and protocol are each valid, but a stream socket cannot use the datagram protocol.
  EXPECT_EQ(socket(AF_INET, SOCK_STREAM, IPPROTO_UDP), INVALID_SOCKET);
  EXPECT_EQ(WSAGetLastError(), WSAEPROTONOSUPPORT);

  // Nobody listens on a port whose listener closed: refused at once.
  closesocket(busy);
  const sockaddr_in gone = Loopback(ushPort);
  // A fresh socket, so that none of the failures above can influence the result.
  SOCKET c = socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_EQ(connect(c, Sa(gone), sizeof gone), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  closesocket(c);
  closesocket(s);
}

TEST(NetWinsock, NonBlockingConnectCompletesThroughSelect) {
  Winsock winsock;
  USHORT ushPort;
  SOCKET listener = Listener(&ushPort);
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  ULONG ulOn = 1;
  ASSERT_EQ(ioctlsocket(s, FIONBIO, &ulOn), 0);
  const sockaddr_in a = Loopback(ushPort);
  const int rc = connect(s, Sa(a), sizeof a);
  // On loopback the connection may be complete at once or still under way; both are right, and
  // only the error code of the second case is checked.
  if (rc == SOCKET_ERROR) {
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
  }
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_SET(s, &writable);
  FD_ZERO(&failed);
  FD_SET(s, &failed);
  const timeval tv{20, 0};
  // A count of 1 means that the socket is in one set only: writable for success, the exception set
  // for failure.
  EXPECT_EQ(select(0, nullptr, &writable, &failed, &tv), 1);
  EXPECT_TRUE(FD_ISSET(s, &writable));
  EXPECT_FALSE(FD_ISSET(s, &failed));
  int err = -1;
  int n = sizeof err;
  // SO_ERROR gives the outcome of the finished attempt. The -1 beforehand shows that the 0 was
  // really written.
  EXPECT_EQ(getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &n), 0);
  EXPECT_EQ(err, 0);
  closesocket(s);

  // To a closed port: the attempt ends in the exception set with the refusal as its error.
  closesocket(listener);
  s = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(ioctlsocket(s, FIONBIO, &ulOn), 0);
  // The refusal may also come straight from connect. Then the else branch checks its code, which
  // is still the last error because nothing ran in between.
  if (connect(s, Sa(a), sizeof a) == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
    // select has overwritten both sets with its results, so they are filled again before each
    // call.
    FD_ZERO(&writable);
    FD_SET(s, &writable);
    FD_ZERO(&failed);
    FD_SET(s, &failed);
    // Again exactly 1: the refused socket must be in the exception set and not be reported as
    // writable as well.
    EXPECT_EQ(select(0, nullptr, &writable, &failed, &tv), 1);
    EXPECT_TRUE(FD_ISSET(s, &failed));
    EXPECT_EQ(getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err), &n), 0);
    EXPECT_EQ(err, WSAECONNREFUSED);
  } else {
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
  }
  closesocket(s);
}

TEST(NetWinsock, AListenerWithTheSystemsBacklogHoldsManyConnectionsBeforeItsFirstAccept) {
  Winsock winsock;
  USHORT ushPort;
  SOCKET listener = Listener(&ushPort);
  const sockaddr_in a = Loopback(ushPort);
  std::vector<SOCKET> pending;
  for (int i = 0; i < 64; ++i) {
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    // Non-blocking, so that one connect held up by a full backlog could not stop the loop.
    ULONG ulOn = 1;
    ASSERT_EQ(ioctlsocket(s, FIONBIO, &ulOn), 0);
    // The result is left aside, as would-block is the usual answer; the select loop below decides
    // which connections were made.
    connect(s, Sa(a), sizeof a);
    pending.push_back(s);
  }
  // Every connection is made by the system, though none is accepted yet.
  std::vector<SOCKET> made;
  const DWORD dwStart = GetTickCount();
  // The limit covers all the connections together. The unsigned difference stays right even if the
  // tick count wraps.
  while (!pending.empty() && GetTickCount() - dwStart < 30000) {
    fd_set writable;
    FD_ZERO(&writable);
    // The set is rebuilt on every pass, because select overwrites it and the list shrinks as
    // connections complete.
    for (SOCKET s : pending) FD_SET(s, &writable);
    const timeval tv{1, 0};
    if (select(0, nullptr, &writable, nullptr, &tv) <= 0) continue;
    for (auto it = pending.begin(); it != pending.end();) {
      if (FD_ISSET(*it, &writable)) {
        made.push_back(*it);
        // erase returns the next element, so the iterator moves on by itself here and is stepped
        // only in the other branch.
        it = pending.erase(it);
      } else {
        ++it;
      }
    }
  }
  EXPECT_TRUE(pending.empty()) << pending.size() << " connections not made";
  for (SOCKET s : made) closesocket(s);
  for (SOCKET s : pending) closesocket(s);
  closesocket(listener);
}

TEST(NetWinsock, ClosingAListenerEndsAWaitingAccept) {
  Winsock winsock;
  USHORT ushPort;
  SOCKET listener = Listener(&ushPort);
  std::atomic<bool> bDone{false};
  // Starts at 0 and not at INVALID_SOCKET, so the check at the end proves that accept returned the
  // failure.
  SOCKET accepted = 0;
  int err = 0;
  std::thread waiter([&] {
    accepted = accept(listener, nullptr, nullptr);
    // The last error belongs to the thread, so it has to be read here and not in the main thread.
    err = WSAGetLastError();
    // Set last, so that both results are stored once the main thread sees it.
    bDone = true;
  });
  // Gives the thread time to be inside accept; the test is about ending a call that already waits.
  Sleep(100);
  closesocket(listener);
  const DWORD dwStart = GetTickCount();
  while (!bDone && GetTickCount() - dwStart < 20000) Sleep(5);
  ASSERT_TRUE(bDone);
  waiter.join();
  EXPECT_EQ(accepted, INVALID_SOCKET);
  EXPECT_EQ(err, WSAEINTR);
}

TEST(NetWinsock, OptionsRoundTrip) {
  Winsock winsock;
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  // Reads an integer option. Value starts at -1, so an option that was never written does not pass
  // for 0, and the returned length has to be that of a full int.
  auto get = [&](int level, int name) {
    int value = -1;
    int n = sizeof value;
    EXPECT_EQ(getsockopt(s, level, name, reinterpret_cast<char*>(&value), &n), 0);
    EXPECT_EQ(n, static_cast<int>(sizeof value));
    return value;
  };
  const BOOL bOn = TRUE;
  EXPECT_EQ(setsockopt(s, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&bOn), sizeof bOn), 0);
  // Switches are tested for non-zero only, since the value read back for "on" need not be 1.
  EXPECT_NE(get(SOL_SOCKET, SO_REUSEADDR), 0);
  EXPECT_EQ(setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&bOn), sizeof bOn), 0);
  EXPECT_NE(get(IPPROTO_TCP, TCP_NODELAY), 0);
  // Winsock gives this timeout as a DWORD in milliseconds, where POSIX uses a timeval. 1500 has a
  // fraction of a second in it, so a conversion to whole seconds would show.
  const DWORD dwMs = 1500;
  EXPECT_EQ(setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&dwMs), sizeof dwMs), 0);
  EXPECT_EQ(get(SOL_SOCKET, SO_RCVTIMEO), 1500);
  EXPECT_EQ(get(SOL_SOCKET, SO_TYPE), SOCK_STREAM);
  EXPECT_EQ(get(SOL_SOCKET, SO_ERROR), 0);
  // Linger on, with 7 seconds; two different values, so swapped fields would be noticed.
  const linger l{1, 7};
  EXPECT_EQ(setsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&l), sizeof l), 0);
  linger back{};
  int n = sizeof back;
  EXPECT_EQ(getsockopt(s, SOL_SOCKET, SO_LINGER, reinterpret_cast<char*>(&back), &n), 0);
  EXPECT_EQ(back.l_onoff, 1);
  EXPECT_EQ(back.l_linger, 7);
  closesocket(s);
}

TEST(NetWinsock, DatagramsGoBetweenTwoSockets) {
  Winsock winsock;
  SOCKET a = socket(AF_INET, SOCK_DGRAM, 0), b = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  // Both sockets bind with port 0, and each gets a free port of its own, which LocalPort then
  // reads.
  const sockaddr_in any = Loopback(0);
  ASSERT_EQ(bind(a, Sa(any), sizeof any), 0);
  ASSERT_EQ(bind(b, Sa(any), sizeof any), 0);
  const sockaddr_in toB = Loopback(LocalPort(b));
  EXPECT_EQ(sendto(a, "ping", 4, 0, Sa(toB), sizeof toB), 4);
  ASSERT_EQ(SelectRead(b, 20000), 1);
  char buffer[8] = {};
  sockaddr_in from{};
  int n = sizeof from;
  EXPECT_EQ(recvfrom(b, buffer, sizeof buffer, 0, Sa(from), &n), 4);
  EXPECT_EQ(std::string(buffer, 4), "ping");
  // The sender's address has to name the port the system gave to a, which is what a reply would be
  // sent to.
  EXPECT_EQ(ntohs(from.sin_port), LocalPort(a));
  closesocket(a);
  closesocket(b);
}

TEST(NetWinsock, HostNamesResolve) {
  Winsock winsock;
  char name[256] = {};
  ASSERT_EQ(gethostname(name, sizeof name), 0);
  EXPECT_GT(std::strlen(name), 0u);
  // One byte has room for the terminator only, and the name was just shown to have at least one
  // character.
  EXPECT_EQ(gethostname(name, 1), SOCKET_ERROR);
  EXPECT_EQ(WSAGetLastError(), WSAEFAULT);

  const hostent* pHost = gethostbyname("127.0.0.1");
  ASSERT_NE(pHost, nullptr);
  EXPECT_EQ(pHost->h_addrtype, AF_INET);
  EXPECT_EQ(pHost->h_length, 4);
  ULONG addr;
  // Copied out with memcpy, because the entry hands the address over as plain characters; it is
  // already in network order.
  std::memcpy(&addr, pHost->h_addr, 4);
  EXPECT_EQ(addr, htonl(INADDR_LOOPBACK));
  EXPECT_EQ(pHost->h_aliases[0], nullptr);

  pHost = gethostbyname("localhost");
  ASSERT_NE(pHost, nullptr);
  std::memcpy(&addr, pHost->h_addr_list[0], 4);
  // Only the first byte is checked, as a system may map this name to any address in 127.x.x.x.
  EXPECT_EQ(ntohl(addr) >> 24, 127u);

  // The .invalid ending is reserved and never resolves, so the failure does not depend on the
  // network.
  EXPECT_EQ(gethostbyname("no-such-host.invalid"), nullptr);
  EXPECT_EQ(WSAGetLastError(), WSAHOST_NOT_FOUND);
}

TEST(NetWinsock, AnEventObjectReportsBytesWritabilityAndThePartnersClose) {
  Winsock ws;
  Pair pair;
  // A manual-reset event stays set through the waits, so it is WSAEnumNetworkEvents below that has
  // to reset it.
  HANDLE hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  ASSERT_EQ(WSAEventSelect(pair.server, hEvent, FD_READ | FD_CLOSE), 0);
  EXPECT_EQ(WaitForSingleObject(hEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  char buffer[16];
  EXPECT_EQ(recv(pair.server, buffer, sizeof buffer, 0), SOCKET_ERROR);  // now non-blocking
  EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);

  ASSERT_EQ(send(pair.client, "abc", 3, 0), 3);
  ASSERT_EQ(WaitForSingleObject(hEvent, 20000), WAIT_OBJECT_0);
  WSANETWORKEVENTS events{};
  // Collects the recorded news and resets the event in one step. The wait after it times out even
  // though the three bytes are still unread.
  ASSERT_EQ(WSAEnumNetworkEvents(pair.server, hEvent, &events), 0);
  EXPECT_EQ(events.lNetworkEvents, FD_READ);
  EXPECT_EQ(WaitForSingleObject(hEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(recv(pair.server, buffer, sizeof buffer, 0), 3);

  // A new selection replaces the old one and reports what already holds. The bytes have been read
  // by now, so only writability comes back.
  ASSERT_EQ(WSAEventSelect(pair.server, hEvent, FD_READ | FD_WRITE | FD_CLOSE), 0);
  ASSERT_EQ(WaitForSingleObject(hEvent, 20000), WAIT_OBJECT_0);
  ASSERT_EQ(WSAEnumNetworkEvents(pair.server, hEvent, &events), 0);
  EXPECT_EQ(events.lNetworkEvents, FD_WRITE);
  // Drops FD_WRITE again, so that the next signal can come only from the close.
  ASSERT_EQ(WSAEventSelect(pair.server, hEvent, FD_READ | FD_CLOSE), 0);

  closesocket(pair.client);
  pair.client = INVALID_SOCKET;
  ASSERT_EQ(WaitForSingleObject(hEvent, 20000), WAIT_OBJECT_0);
  ASSERT_EQ(WSAEnumNetworkEvents(pair.server, hEvent, &events), 0);
  EXPECT_EQ(events.lNetworkEvents, FD_CLOSE);
  EXPECT_EQ(recv(pair.server, buffer, sizeof buffer, 0), 0);
  CloseHandle(hEvent);
}

TEST(NetWinsock, AWaitOnASocketAndObjectsEndsForTheFirstThatHasNews) {
  Winsock ws;
  Pair pair;
  ULONG ulOn = 1;
  ASSERT_EQ(ioctlsocket(pair.server, FIONBIO, &ulOn), 0);
  HANDLE hAuto = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE hManual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  const HANDLE handles[2] = {hAuto, hManual};
  // The objects take the indexes from 0 and the socket follows them, so with two handles it is 2.
  const DWORD kSocket = WAIT_OBJECT_0 + 2;

  // Nothing yet; a connected socket can take bytes at once.
  EXPECT_EQ(vyn::WaitForSocketAndObjects(pair.server, false, 2, handles, 30), static_cast<DWORD>(WAIT_TIMEOUT));
  // The second argument adds writability to the wait. The same idle socket timed out without it
  // just above.
  EXPECT_EQ(vyn::WaitForSocketAndObjects(pair.server, true, 2, handles, 20000), kSocket);

  // A set object comes first and is taken as a wait takes it: the auto-reset event is consumed.
  ASSERT_EQ(send(pair.client, "abc", 3, 0), 3);
  SetEvent(hAuto);
  // The socket may have bytes too at this point, yet the object has to win.
  EXPECT_EQ(vyn::WaitForSocketAndObjects(pair.server, false, 2, handles, 20000), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(hAuto, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  SetEvent(hManual);
  EXPECT_EQ(vyn::WaitForSocketAndObjects(pair.server, false, 2, handles, 20000), WAIT_OBJECT_0 + 1);
  // The wait leaves a manual-reset event set. It is reset by hand next, or it would end each later
  // wait before the socket could.
  EXPECT_EQ(WaitForSingleObject(hManual, 0), WAIT_OBJECT_0);
  ResetEvent(hManual);

  // The bytes stay until they are read; the wait takes nothing from the socket.
  EXPECT_EQ(vyn::WaitForSocketAndObjects(pair.server, false, 2, handles, 20000), kSocket);
  // Without handles the socket itself has index 0.
  EXPECT_EQ(vyn::WaitForSocketAndObjects(pair.server, false, 0, nullptr, 20000), WAIT_OBJECT_0);
  char buffer[16];
  EXPECT_EQ(recv(pair.server, buffer, sizeof buffer, 0), 3);
  EXPECT_EQ(vyn::WaitForSocketAndObjects(pair.server, false, 2, handles, 30), static_cast<DWORD>(WAIT_TIMEOUT));

  // The partner's end makes the socket readable.
  closesocket(pair.client);
  pair.client = INVALID_SOCKET;
  EXPECT_EQ(vyn::WaitForSocketAndObjects(pair.server, false, 2, handles, 20000), kSocket);
  EXPECT_EQ(recv(pair.server, buffer, sizeof buffer, 0), 0);
  CloseHandle(hAuto);
  CloseHandle(hManual);
}

TEST(NetWinsock, AnObjectSetByAnotherThreadEndsAWaitOnASocket) {
  Winsock ws;
  Pair pair;
  HANDLE hEvent = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  // The thread may set the event before or during the wait. The outcome is the same, because an
  // auto-reset event stays set until a wait takes it.
  std::thread setter([hEvent] { SetEvent(hEvent); });
  EXPECT_EQ(vyn::WaitForSocketAndObjects(pair.server, false, 1, &hEvent, 20000), WAIT_OBJECT_0);
  setter.join();
  // The wake-up was taken with the event: the thread's next wait is not woken by it.
  EXPECT_EQ(vyn::WaitForSocketAndObjects(pair.server, false, 1, &hEvent, 30), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(WaitForSingleObject(hEvent, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  CloseHandle(hEvent);
}

TEST(NetWinsock, AWaitOnAnInvalidSocketOrBadHandleFails) {
  Winsock ws;
  Pair pair;
  // A made-up value that stands for no open object.
  HANDLE hBad = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x7fff1234));
  EXPECT_EQ(vyn::WaitForSocketAndObjects(INVALID_SOCKET, false, 0, nullptr, 0), WAIT_FAILED);
  // The two failures report differently: a bad socket through WSAGetLastError, a bad handle
  // through GetLastError.
  EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
  EXPECT_EQ(vyn::WaitForSocketAndObjects(pair.server, false, 1, &hBad, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}
