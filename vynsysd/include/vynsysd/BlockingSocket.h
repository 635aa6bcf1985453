// Sockets for the transport: an IPv4 socket address, a socket whose operations throw a
// CBlockingSocketException on failure, and that exception. The data operations wait with
// select for at most their time-out, so none of them blocks beyond it.
#pragma once

#include "platform/framework.h"
#include "platform/net.h"

// An IPv4 socket address as Winsock lays it out: family, port and address (network order).
class CSocketAddress : public sockaddr_in {
 public:
  // AF_INET, port 0, address 0 (any).
  CSocketAddress();
  // Address and port in host order.
  CSocketAddress(ULONG ulAddr, USHORT ushPort);
  // A dotted address text (null: any) and a port in host order; see Set.
  CSocketAddress(LPCSTR pszDotted, USHORT ushPort);
  explicit CSocketAddress(const sockaddr_in& address);

  // FALSE with WSAEINVAL, the address unchanged, for a text that is no dotted address.
  BOOL Set(LPCSTR pszDotted, USHORT ushPort);
  // The dotted text of the address.
  CString DottedDecimal() const;
  USHORT Port() const { return ntohs(sin_port); }
  ULONG IPAddr() const { return ntohl(sin_addr.s_addr); }

  operator sockaddr*() { return reinterpret_cast<sockaddr*>(static_cast<sockaddr_in*>(this)); }
  operator const sockaddr*() const { return reinterpret_cast<const sockaddr*>(static_cast<const sockaddr_in*>(this)); }
};

class CBlockingSocketException : public CException {
  DECLARE_DYNAMIC(CBlockingSocketException)

 public:
  // Takes the Winsock error of the failed operation now.
  explicit CBlockingSocketException(LPCTSTR pszOperation);

  // "<operation> error #<code>", or "<operation> error" without a code.
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
  int GetErrorCode() const { return m_nError; }
  const CString& GetOperation() const { return m_strOperation; }

 private:
  CString m_strOperation;
  int m_nError;
};

class CBlockingSocket : public CObject {
  DECLARE_DYNAMIC(CBlockingSocket)

 public:
  CBlockingSocket() = default;
  // Closes the socket quietly when it is open.
  ~CBlockingSocket() override;
  CBlockingSocket(const CBlockingSocket&) = delete;
  CBlockingSocket& operator=(const CBlockingSocket&) = delete;

  void Create(int nType = SOCK_STREAM);
  void Bind(const CSocketAddress& address);
  void Listen();
  // FALSE when the listening socket was closed meanwhile (WSAEINTR).
  BOOL Accept(CBlockingSocket& sConnect, CSocketAddress& peer);
  // Connects within the time-out; success, never throws. The socket is left non-blocking, so
  // that a data operation never waits longer than its own time-out.
  BOOL Connect(const CSocketAddress& address, int nSecs);
  void Close();
  void Cleanup();
  // Stops every operation on the socket and lets the partner know, without closing it; for
  // the owner to wake a thread that uses the socket before closing it.
  void ShutdownQuietly();
  // Ends sending (the partner reads the end of the data); receiving goes on.
  void ShutdownSend();

  int Send(const char* pch, int nSize, int nSecs);
  int SendAll(const char* pch, int nSize, int nSecs);
  BOOL IsReadable(DWORD dwMilliseconds);
  // The bytes read; 0 when nothing arrived in time; -1 when the partner closed or recv failed.
  int Receive(char* pch, int nSize, int nSecs);
  BOOL ReceiveAll(char* pch, int nSize, int nSecs);
  int ReceiveDatagram(char* pch, int nSize, CSocketAddress& peer, int nSecs);
  int SendDatagram(const char* pch, int nSize, const CSocketAddress& peer, int nSecs);
  void GetPeerName(CSocketAddress& address);
  void GetSockName(CSocketAddress& address);
  void IOCtl(LONG lCommand, ULONG* pArgument);
  void SetNonBlocking();

  static CSocketAddress GetHostByName(LPCSTR pszName, USHORT ushPort = 0);
  static CString GetHostByAddr(const CSocketAddress& address);

  SOCKET GetSocket() const { return m_hSocket; }
  BOOL IsOpen() const { return m_hSocket != INVALID_SOCKET; }
  operator SOCKET() const { return m_hSocket; }

 private:
  // Whether the socket becomes writable within the time-out.
  BOOL IsWritable(int nSecs);

  SOCKET m_hSocket = INVALID_SOCKET;
};
