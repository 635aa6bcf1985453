// Helpers of the transport tests: raw loopback sockets that speak hand-laid bytes, frames
// laid out by hand, a collector of received messages and bounded waits on conditions.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/kernel.h"
#include "platform/net.h"
#include "vynsysd/TransportTcpIp.h"

namespace transport_testing {

using Bytes = std::vector<BYTE>;

inline Bytes Le32(DWORD v) {
  return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
}

inline Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Magic F4 F3 F2 F1, the value 8, the body length, then the body.
inline Bytes Frame(const Bytes& body) {
  return Cat({{0xF4, 0xF3, 0xF2, 0xF1, 0x08, 0x00, 0x00, 0x00}, Le32(static_cast<DWORD>(body.size())), body});
}

inline Bytes Narrow0(const std::string& text) {
  Bytes out(text.begin(), text.end());
  out.push_back(0);
  return out;
}

inline Bytes Wide0(const std::u16string& text) {
  Bytes out;
  for (char16_t ch : text) out.insert(out.end(), {static_cast<BYTE>(ch & 0xff), static_cast<BYTE>(ch >> 8)});
  out.insert(out.end(), {0, 0});
  return out;
}

// Waits (generously) until the condition holds; whether it did.
inline bool WaitUntil(const std::function<bool()>& condition, DWORD dwBoundMs = 20000) {
  const DWORD dwStart = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - dwStart > dwBoundMs) return false;
    Sleep(5);
  }
  return true;
}

class WinsockScope {
 public:
  WinsockScope() { EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &m_data), 0); }
  ~WinsockScope() { WSACleanup(); }

 private:
  WSADATA m_data{};
};

inline sockaddr_in Loopback(USHORT ushPort) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(ushPort);
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// A plain loopback stream socket of the test.
class RawSocket {
 public:
  RawSocket() : m_s(::socket(AF_INET, SOCK_STREAM, 0)) {}
  explicit RawSocket(SOCKET s) : m_s(s) {}
  ~RawSocket() { Close(); }
  RawSocket(const RawSocket&) = delete;
  RawSocket& operator=(const RawSocket&) = delete;

  bool Connect(USHORT ushPort) {
    const sockaddr_in a = Loopback(ushPort);
    return ::connect(m_s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
  }
  // Listens on a port the system picks; that port.
  USHORT Listen(int nBacklog = 5) {
    const sockaddr_in a = Loopback(0);
    EXPECT_EQ(::bind(m_s, reinterpret_cast<const sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(m_s, nBacklog), 0);
    return LocalPort();
  }
  USHORT LocalPort() const {
    sockaddr_in a{};
    int n = sizeof a;
    ::getsockname(m_s, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
  }
  bool Send(const Bytes& bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
      const int n = ::send(m_s, reinterpret_cast<const char*>(bytes.data() + at), static_cast<int>(bytes.size() - at), 0);
      if (n <= 0) return false;
      at += static_cast<std::size_t>(n);
    }
    return true;
  }
  // Reads exactly n bytes, each read waiting at most the bound; fewer when the partner closed
  // or nothing came.
  Bytes Receive(std::size_t n, int nBoundSecs = 20) {
    Bytes out;
    while (out.size() < n) {
      if (!Readable(nBoundSecs)) break;
      char buffer[65536];
      const int want = static_cast<int>(std::min<std::size_t>(sizeof buffer, n - out.size()));
      const int got = ::recv(m_s, buffer, want, 0);
      if (got <= 0) break;
      out.insert(out.end(), buffer, buffer + got);
    }
    return out;
  }
  bool Readable(int nSecs) {
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(m_s, &fds);
    timeval tv{};
    tv.tv_sec = nSecs;
    return ::select(0, &fds, nullptr, nullptr, &tv) > 0;
  }
  // Whether the partner closed the connection (recv answers 0 or fails) within the bound.
  bool ClosedByPartner(int nBoundSecs = 20) {
    for (;;) {
      if (!Readable(nBoundSecs)) return false;
      char buffer[4096];
      if (::recv(m_s, buffer, sizeof buffer, 0) <= 0) return true;
    }
  }
  SOCKET Accept(int nBoundSecs = 20) {
    if (!Readable(nBoundSecs)) return INVALID_SOCKET;
    return ::accept(m_s, nullptr, nullptr);
  }
  void Close() {
    if (m_s != INVALID_SOCKET) ::closesocket(m_s);
    m_s = INVALID_SOCKET;
  }
  SOCKET Get() const { return m_s; }

 private:
  SOCKET m_s;
};

// Collects what a transport's receiver gets: the bytes of each message and the name of the
// connection it came on.
class Received {
 public:
  struct Item {
    Bytes bytes;
    CString strConnection;
  };

  static int Receiver(void* pUser, CMemFile* pMessage, QV_CTcpIpConnection* pConnection) {
    auto* pThis = static_cast<Received*>(pUser);
    Item item;
    EXPECT_EQ(pMessage->GetPosition(), 0u);
    item.bytes.resize(static_cast<std::size_t>(pMessage->GetLength()));
    if (!item.bytes.empty()) pMessage->Read(item.bytes.data(), static_cast<UINT>(item.bytes.size()));
    if (pConnection != nullptr) item.strConnection = pConnection->GetName();
    std::lock_guard<std::mutex> lock(pThis->m_lock);
    pThis->m_items.push_back(std::move(item));
    return 0;
  }
  void Attach(QV_CTransportCliServ& transport) { transport.SetCallback(this, &Received::Receiver); }

  std::size_t Count() {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_items.size();
  }
  bool WaitFor(std::size_t n) {
    return WaitUntil([&] { return Count() >= n; });
  }
  Item At(std::size_t i) {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_items.at(i);
  }

 private:
  std::mutex m_lock;
  std::vector<Item> m_items;
};

// A message of the given bytes, for a transport's Send.
inline CMemFile* Message(const Bytes& bytes) {
  auto* pMessage = new CMemFile;
  if (!bytes.empty()) pMessage->Write(bytes.data(), static_cast<UINT>(bytes.size()));
  return pMessage;
}

inline bool HasName(const QV_CTransportTcpIp& transport, const CString& strName) {
  for (const CString& name : transport.GetClientNames())
    if (name == strName) return true;
  return false;
}

inline std::u16string U16(const CString& str) { return std::u16string(str.View()); }

}  // namespace transport_testing
