#include "vynsysd/BlockingSocket.h"

#include <cstring>

#include "platform/kernel.h"
#include "qvtools/QV_Host.h"

IMPLEMENT_DYNAMIC(CBlockingSocketException, CException)
IMPLEMENT_DYNAMIC(CBlockingSocket, CObject)

namespace {

constexpr int kBacklog = 5;
constexpr DWORD kReceivePauseMs = 1;

[[noreturn]] void Throw(LPCTSTR pszOperation) { throw new CBlockingSocketException(pszOperation); }

timeval Seconds(int nSecs) {
  timeval tv{};
  tv.tv_sec = nSecs < 0 ? 0 : nSecs;
  return tv;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// CSocketAddress

CSocketAddress::CSocketAddress() : sockaddr_in{} { sin_family = AF_INET; }

CSocketAddress::CSocketAddress(ULONG ulAddr, USHORT ushPort) : CSocketAddress() {
  sin_port = htons(ushPort);
  sin_addr.s_addr = htonl(ulAddr);
}

CSocketAddress::CSocketAddress(LPCSTR pszDotted, USHORT ushPort) : CSocketAddress() { Set(pszDotted, ushPort); }

CSocketAddress::CSocketAddress(const sockaddr_in& address) : sockaddr_in(address) {}

BOOL CSocketAddress::Set(LPCSTR pszDotted, USHORT ushPort) {
  ULONG ulAddr = INADDR_ANY;
  if (pszDotted != nullptr) {
    ulAddr = inet_addr(pszDotted);
    // The limited broadcast address is also inet_addr's failure value; only its own text gives it.
    if (ulAddr == INADDR_NONE && std::strcmp(pszDotted, "255.255.255.255") != 0) {
      WSASetLastError(WSAEINVAL);
      return FALSE;
    }
  }
  sin_port = htons(ushPort);
  sin_addr.s_addr = ulAddr;
  return TRUE;
}

CString CSocketAddress::DottedDecimal() const { return CString(inet_ntoa(sin_addr)); }

// ---------------------------------------------------------------------------------------
// CBlockingSocketException

CBlockingSocketException::CBlockingSocketException(LPCTSTR pszOperation)
    : m_strOperation(pszOperation), m_nError(WSAGetLastError()) {}

BOOL CBlockingSocketException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT*) const {
  if (lpszError == nullptr || nMaxError == 0) return FALSE;
  CString strMessage;
  if (m_nError != 0)
    strMessage.Format(u"%s error #%d", m_strOperation, m_nError);
  else
    strMessage.Format(u"%s error", m_strOperation);
  lstrcpyn(lpszError, strMessage, static_cast<int>(nMaxError));
  return TRUE;
}

// ---------------------------------------------------------------------------------------
// CBlockingSocket

CBlockingSocket::~CBlockingSocket() { Cleanup(); }

void CBlockingSocket::Create(int nType) {
  m_hSocket = ::socket(AF_INET, nType, 0);
  if (m_hSocket == INVALID_SOCKET) Throw(u"Create");
}

void CBlockingSocket::Bind(const CSocketAddress& address) {
  if (::bind(m_hSocket, address, sizeof(sockaddr_in)) == SOCKET_ERROR) Throw(u"Bind");
}

void CBlockingSocket::Listen() {
  if (::listen(m_hSocket, kBacklog) == SOCKET_ERROR) Throw(u"Listen");
}

BOOL CBlockingSocket::Accept(CBlockingSocket& sConnect, CSocketAddress& peer) {
  int nLength = sizeof(sockaddr_in);
  sConnect.m_hSocket = ::accept(m_hSocket, peer, &nLength);
  if (sConnect.m_hSocket != INVALID_SOCKET) return TRUE;
  if (WSAGetLastError() == WSAEINTR) return FALSE;
  Throw(u"Accept");
}

BOOL CBlockingSocket::Connect(const CSocketAddress& address, int nSecs) {
  SetNonBlocking();
  if (::connect(m_hSocket, address, sizeof(sockaddr_in)) == 0) return TRUE;
  if (WSAGetLastError() != WSAEWOULDBLOCK) return FALSE;
  fd_set writable, failed;
  FD_ZERO(&writable);
  FD_SET(m_hSocket, &writable);
  FD_ZERO(&failed);
  FD_SET(m_hSocket, &failed);
  const timeval tv = Seconds(nSecs);
  if (::select(0, nullptr, &writable, &failed, &tv) <= 0 || !FD_ISSET(m_hSocket, &writable)) return FALSE;
  int nError = 0;
  int nLength = sizeof nError;
  return ::getsockopt(m_hSocket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&nError), &nLength) == 0 &&
         nError == 0;
}

void CBlockingSocket::SetNonBlocking() {
  ULONG ulOn = 1;
  IOCtl(FIONBIO, &ulOn);
}

void CBlockingSocket::Close() {
  if (m_hSocket == INVALID_SOCKET) return;
  const SOCKET hSocket = m_hSocket;
  m_hSocket = INVALID_SOCKET;
  if (::closesocket(hSocket) == SOCKET_ERROR) Throw(u"Close");
}

void CBlockingSocket::Cleanup() {
  if (m_hSocket == INVALID_SOCKET) return;
  ::closesocket(m_hSocket);
  m_hSocket = INVALID_SOCKET;
}

void CBlockingSocket::ShutdownQuietly() {
  if (m_hSocket != INVALID_SOCKET) ::shutdown(m_hSocket, SD_BOTH);
}

void CBlockingSocket::ShutdownSend() {
  if (::shutdown(m_hSocket, SD_SEND) == SOCKET_ERROR) Throw(u"Shutdown");
}

BOOL CBlockingSocket::IsWritable(int nSecs) {
  fd_set fds;
  FD_ZERO(&fds);
  FD_SET(m_hSocket, &fds);
  const timeval tv = Seconds(nSecs);
  return ::select(0, nullptr, &fds, nullptr, &tv) > 0;
}

int CBlockingSocket::Send(const char* pch, int nSize, int nSecs) {
  if (!IsWritable(nSecs)) Throw(u"Send timeout");
  const int nSent = ::send(m_hSocket, pch, nSize, 0);
  if (nSent != SOCKET_ERROR) return nSent;
  if (WSAGetLastError() == WSAEWOULDBLOCK) return 0;  // the room went to nobody else; wait again
  Throw(u"Send");
}

int CBlockingSocket::SendAll(const char* pch, int nSize, int nSecs) {
  int nTotal = 0;
  while (nTotal < nSize) nTotal += Send(pch + nTotal, nSize - nTotal, nSecs);
  return nTotal;
}

BOOL CBlockingSocket::IsReadable(DWORD dwMilliseconds) {
  if (m_hSocket == INVALID_SOCKET) return FALSE;
  fd_set fds;
  FD_ZERO(&fds);
  FD_SET(m_hSocket, &fds);
  timeval tv{};
  tv.tv_sec = dwMilliseconds / 1000;
  tv.tv_usec = (dwMilliseconds % 1000) * 1000;
  const int n = ::select(0, &fds, nullptr, nullptr, &tv);
  if (n == SOCKET_ERROR) Throw(u"Receive timeout");
  return n > 0;
}

int CBlockingSocket::Receive(char* pch, int nSize, int nSecs) {
  if (!IsReadable(static_cast<DWORD>(nSecs < 0 ? 0 : nSecs) * 1000)) return 0;
  const int n = ::recv(m_hSocket, pch, nSize, 0);
  if (n == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) return 0;
  if (n == SOCKET_ERROR || n == 0) return -1;
  return n;
}

BOOL CBlockingSocket::ReceiveAll(char* pch, int nSize, int nSecs) {
  int nTotal = 0;
  while (nTotal < nSize) {
    const int n = Receive(pch + nTotal, nSize - nTotal, nSecs);
    if (n <= 0) return FALSE;
    nTotal += n;
    if (nTotal < nSize) Sleep(kReceivePauseMs);
  }
  return TRUE;
}

int CBlockingSocket::ReceiveDatagram(char* pch, int nSize, CSocketAddress& peer, int nSecs) {
  if (!IsReadable(static_cast<DWORD>(nSecs < 0 ? 0 : nSecs) * 1000)) Throw(u"Receive timeout");
  int nLength = sizeof(sockaddr_in);
  const int n = ::recvfrom(m_hSocket, pch, nSize, 0, peer, &nLength);
  if (n == SOCKET_ERROR) Throw(u"ReceiveDatagram");
  return n;
}

int CBlockingSocket::SendDatagram(const char* pch, int nSize, const CSocketAddress& peer, int nSecs) {
  if (!IsWritable(nSecs)) Throw(u"Send timeout");
  const int n = ::sendto(m_hSocket, pch, nSize, 0, peer, sizeof(sockaddr_in));
  if (n == SOCKET_ERROR) Throw(u"SendDatagram");
  return n;
}

void CBlockingSocket::GetPeerName(CSocketAddress& address) {
  int nLength = sizeof(sockaddr_in);
  if (::getpeername(m_hSocket, address, &nLength) == SOCKET_ERROR) Throw(u"GetPeerName");
}

void CBlockingSocket::GetSockName(CSocketAddress& address) {
  int nLength = sizeof(sockaddr_in);
  if (::getsockname(m_hSocket, address, &nLength) == SOCKET_ERROR) Throw(u"GetSockName");
}

void CBlockingSocket::IOCtl(LONG lCommand, ULONG* pArgument) {
  if (::ioctlsocket(m_hSocket, lCommand, pArgument) == SOCKET_ERROR) Throw(u"IOCtl");
}

CSocketAddress CBlockingSocket::GetHostByName(LPCSTR pszName, USHORT ushPort) {
  CSocketAddress address;
  address.sin_port = htons(ushPort);
  if (const hostent* pHost = ::gethostbyname(pszName); pHost != nullptr && pHost->h_addr_list[0] != nullptr) {
    std::memcpy(&address.sin_addr.s_addr, pHost->h_addr, sizeof address.sin_addr.s_addr);
    return address;
  }
  // A name the resolver does not know may still be this device's own.
  const CString strName(pszName);
  const CString& strOwn = c_toolsGetComputername();
  if (strName.CompareNoCase(strOwn) == 0 || strName.CompareNoCase(c_toolsGetHostname(strOwn, FALSE)) == 0) {
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
  }
  Throw(u"GetHostByName");
}

CString CBlockingSocket::GetHostByAddr(const CSocketAddress& address) {
  const hostent* pHost = ::gethostbyaddr(reinterpret_cast<const char*>(&address.sin_addr.s_addr), 4, AF_INET);
  if (pHost == nullptr) Throw(u"GetHostByAddr");
  return CString(pHost->h_name);
}
