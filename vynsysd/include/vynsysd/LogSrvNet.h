// The log server on the message layer. CLogSrvLink is the handler of the diagnosis kind on
// an advise sink: it hands every received diagnosis command to the server's Execute with
// the server's view of the connection that carried it, sends the server's answers, and tells
// the server when the transport has closed a connection. CLogService is the running
// service: an advise sink in server mode on an init string, with the log server started on it.
#pragma once

#include <map>
#include <memory>

#include "platform/framework.h"
#include "vynsysd/LogSrv.h"
#include "vynsysd/SysAdviseSink.h"

class QV_CTcpIpConnection;

class CLogSrvLink : public QV_CSysCliSrv, public CLogSrvAdvise {
 public:
  // Registers for the diagnosis kind with the sink; call it while the sink sets up.
  explicit CLogSrvLink(QV_CSysAdviseSink& sink);
  ~CLogSrvLink() override;

  // Hands commands to the server from now on and hooks it to the transport's connection
  // ends; call it before the transport opens.
  void RegisterLogServer(CLogSrv& server) override;
  BOOL SendTo(const CString& strDestination, DWORD dwKind, const CObject* pObject) override;
  int OnServer(CObject* pObject, BOOL& bDelete, QV_CTcpIpConnection* pConnection) override;

 private:
  class Connection;
  Connection* Find(QV_CTcpIpConnection* pConnection);
  void Closed(QV_CTcpIpConnection& connection);

  CLogSrv* m_pServer = nullptr;
  CCriticalSection m_csConnections;
  std::map<QV_CTcpIpConnection*, std::unique_ptr<Connection>> m_connections;
};

class CLogService {
 public:
  // Creates the advise sink in server mode on the init string and starts the server on it.
  CLogService(CLogSrv& server, const CString& strInit);
  // Closes the transport (every connection ends), then stops the server.
  ~CLogService();
  CLogService(const CLogService&) = delete;
  CLogService& operator=(const CLogService&) = delete;

  QV_CSysAdviseSink& GetAdviseSink() const { return *m_pSink; }
  // The port the TCP transport listens on; 0 without one.
  WORD GetListenPort() const;

 private:
  CLogSrv& m_server;
  std::unique_ptr<CLogSrvLink> m_pLink;
  std::unique_ptr<QV_CSysAdviseSink> m_pSink;
};
