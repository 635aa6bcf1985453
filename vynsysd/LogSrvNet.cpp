/*
 * Connects the log server to the message transport: a received log command goes to the CLogSrv
 * together with a view of its connection, and log objects go back out by destination name.
 * CLogService builds the sink and, in the sink's setup callback, the log link and the system
 * command handler, so both are registered before the transport opens. One hook on closing
 * connections makes both handlers drop what they keep for that partner.
 */
#include "vynsysd/LogSrvNet.h"

#include "diagclient/LogParam.h"
#include "platform/net.h"
#include "qvtools/QV_Profile.h"
#include "vynsysd/SysCmdTools.h"
#include "vynsysd/TransportSeriell.h"
#include "vynsysd/TransportTcpIp.h"

namespace {

// A connection's bounds from section SYS_REMOTE of the settings.
DWORD ReadLimit(LPCWSTR pszKey, DWORD dwDefault) {
  return static_cast<DWORD>(QV_GetPrivateProfileInt(u"SYS_REMOTE", pszKey, static_cast<INT>(dwDefault), kLogIniFile));
}

}  // namespace

// The server's view of one TCP connection of the server side.
class CLogSrvLink::Connection : public CLogSrvConnection {
 public:
  explicit Connection(QV_CTcpIpConnection& connection) : m_connection(connection) {}
  CString GetName() const override { return m_connection.GetName(); }
  DWORD GetPartnerAddress() const override { return ntohl(m_connection.GetAddress().sin_addr.s_addr); }
  int GetSendQueueCount() const override { return m_connection.GetSendQueueCount(); }
  // Takes ownership of the raw pointer at once, so the caller must not touch the message
  // afterwards, whatever the result.
  BOOL QueueMessage(CMemFile* pMessage) override {
    return m_connection.QueueBounded(std::unique_ptr<CMemFile>(pMessage), FALSE);
  }

 private:
  QV_CTcpIpConnection& m_connection;
};

CLogSrvLink::CLogSrvLink(QV_CSysAdviseSink& sink) : QV_CSysCliSrv(&sink, kLogDataKind, RUNTIME_CLASS(CLogCmd)) {}

CLogSrvLink::~CLogSrvLink() = default;

void CLogSrvLink::RegisterLogServer(CLogSrv& server) {
  m_pServer = &server;
  const DWORD dwMaxMessageBytes = ReadLimit(u"LOGMaxMessageBytes", kTcpIpDefaultMaxMessageBytes);
  // A serial transport takes the message bound alone; the queue, connection and idle bounds below
  // apply to TCP.
  if (auto* pSerial = dynamic_cast<QV_CTransportSeriell*>(GetOwner()->GetTransport()))
    pSerial->SetMaxMessageBytes(dwMaxMessageBytes);
  auto* pTcp = dynamic_cast<QV_CTransportTcpIp*>(GetOwner()->GetTransport());
  if (pTcp == nullptr) return;
  pTcp->SetLimits(dwMaxMessageBytes, ReadLimit(u"LOGMaxSendQueueBytes", kTcpIpDefaultMaxQueueBytes));
  pTcp->SetConnectionLimits(ReadLimit(u"LOGMaxConnections", kTcpIpDefaultMaxConnections),
                            ReadLimit(u"LOGIdleSeconds", kTcpIpDefaultIdleSeconds));
}

BOOL CLogSrvLink::SendTo(const CString& strDestination, DWORD dwKind, const CObject* pObject) {
  return GetOwner()->SendToClient(strDestination, dwKind, const_cast<CObject*>(pObject));
}

CLogSrvLink::Connection* CLogSrvLink::Find(QV_CTcpIpConnection* pConnection) {
  CSingleLock lock(&m_csConnections, TRUE);
  // The map holds pointers, so a view handed out here keeps its address while other connections
  // are added, until ConnectionClosed removes it.
  std::unique_ptr<Connection>& pView = m_connections[pConnection];
  if (pView == nullptr) pView = std::make_unique<Connection>(*pConnection);
  return pView.get();
}

int CLogSrvLink::OnServer(CObject* pObject, BOOL&, QV_CTcpIpConnection* pConnection) {
  auto* pCmd = dynamic_cast<CLogCmd*>(pObject);
  if (m_pServer == nullptr || pCmd == nullptr || pConnection == nullptr) return 0;
  return m_pServer->Execute(pCmd, Find(pConnection)) ? 1 : 0;
}

void CLogSrvLink::ConnectionClosed(QV_CTcpIpConnection& connection) {
  // Holds the view beyond the locked block: the server is told with the lock free, and the view is
  // destroyed when this function returns.
  std::unique_ptr<Connection> pView;
  {
    CSingleLock lock(&m_csConnections, TRUE);
    auto it = m_connections.find(&connection);
    if (it == m_connections.end()) return;
    pView = std::move(it->second);
    m_connections.erase(it);
  }
  if (m_pServer != nullptr) m_pServer->ConnectionClosed(pView.get());
}

CLogService::CLogService(CLogSrv& server, const CString& strInit, HWND hMainWnd) : m_server(server) {
  // The callback runs inside the sink's constructor, when m_pSink is not yet assigned; it
  // therefore has to use its sink parameter.
  m_pSink = std::make_unique<QV_CSysAdviseSink>(QV_CSysAdviseSink::modeServer, strInit, [&](QV_CSysAdviseSink& sink) {
    m_pLink = std::make_unique<CLogSrvLink>(sink);
    m_pCmdSrv = std::make_unique<CSysCmdSrv>(sink, GetProgramPaths(), hMainWnd);
    m_server.Start(m_pLink.get());
    auto* pTcp = dynamic_cast<QV_CTransportTcpIp*>(sink.GetTransport());
    if (pTcp == nullptr) return;
    pTcp->SetConnectionHooks({}, [this](QV_CTcpIpConnection& connection) {
      m_pCmdSrv->ConnectionClosed(&connection);
      m_pLink->ConnectionClosed(connection);
    });
  });
}

CLogService::~CLogService() {
  // The sink goes first, because its closing transport still delivers messages to both handlers.
  // The link outlives Stop, since the server was started with a pointer to it.
  m_pSink.reset();
  m_server.Stop();
  m_pCmdSrv.reset();
  m_pLink.reset();
}

// Returns 0 when the transport is not TCP.
WORD CLogService::GetListenPort() const {
  auto* pTcp = dynamic_cast<QV_CTransportTcpIp*>(m_pSink->GetTransport());
  return pTcp != nullptr ? pTcp->GetListenPort() : 0;
}
