// A partner of the log server that speaks the wire itself over a plain loopback socket: it
// frames bodies by hand, so that a test can send what no well-behaved client sends.
#pragma once

#include <string>

#include "platform/framework.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "vynsysd/BlockingSocket.h"

namespace vyn::test {

inline std::string LE32(DWORD v) {
  return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}

// Header (magic, 8, body length) and body.
inline std::string Frame(const std::string& body) {
  return LE32(0xF1F2F3F4u) + LE32(8) + LE32(static_cast<DWORD>(body.size())) + body;
}

// A hello with an 8-bit name; the server appends the port.
inline std::string HelloFrame(const std::string& name) { return Frame(LE32(0xA55A0003u) + name + '\0'); }

// A message of kind 2 holding the object as the message layer writes it.
inline std::string CommandFrame(CObject& object) {
  CMemFile file;
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, 6500);
  c_funktionSerializeObjectInFile(&file, &object, &context);
  std::string bytes(static_cast<std::size_t>(file.GetLength()), '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  return Frame(LE32(2) + bytes);
}

class RawPeer {
 public:
  // A receive buffer size given keeps the system from growing it.
  explicit RawPeer(WORD wPort, int nReceiveBuffer = 0) {
    m_socket.Create(SOCK_STREAM);
    if (nReceiveBuffer > 0)
      ::setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&nReceiveBuffer),
                   sizeof nReceiveBuffer);
    m_bConnected = m_socket.Connect(CSocketAddress("127.0.0.1", wPort), 10) != FALSE;
  }
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;

  bool Connected() const { return m_bConnected; }
  WORD LocalPort() {
    CSocketAddress local;
    m_socket.GetSockName(local);
    return local.Port();
  }
  bool Send(const std::string& bytes) {
    try {
      return m_socket.SendAll(bytes.data(), static_cast<int>(bytes.size()), 30) == static_cast<int>(bytes.size());
    } catch (CBlockingSocketException* e) {
      e->Delete();
      return false;
    }
  }
  // What arrives: the wait for the first bytes lasts at most dwFirstMs, the rest is read
  // until nothing more comes for dwQuietMs or the server closes.
  std::string Receive(DWORD dwFirstMs, DWORD dwQuietMs = 200) {
    std::string got;
    char buffer[65536];
    while (m_socket.IsReadable(got.empty() ? dwFirstMs : dwQuietMs)) {
      const int n = m_socket.Receive(buffer, sizeof buffer, 1);
      if (n <= 0) break;
      got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  // Reads and drops what arrives; true when the server closed the connection within the time.
  bool ClosedWithin(DWORD dwMs) {
    char buffer[65536];
    for (DWORD waited = 0; waited < dwMs; waited += 50)
      if (m_socket.IsReadable(50) && m_socket.Receive(buffer, sizeof buffer, 1) < 0) return true;
    return false;
  }
  void Close() { m_socket.Cleanup(); }

 private:
  CBlockingSocket m_socket;
  bool m_bConnected = false;
};

}  // namespace vyn::test
