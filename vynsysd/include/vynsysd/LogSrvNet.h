// The log server on the message layer. CLogSrvLink is the handler of the diagnosis kind on
// an advise sink: it hands every received diagnosis command to the server's Execute with
// the server's view of the connection that carried it, sends the server's answers, and tells
// the server when the transport has closed a connection. CLogService is the running
// service: an advise sink in server mode on an init string, with the log server started on it
// and the system commands beside it; the transport's closed-connection hook serves both.
#pragma once

#include <map>
#include <memory>

#include "platform/framework.h"
#include "vynsysd/LogSrv.h"
#include "vynsysd/SysAdviseSink.h"
#include "vynsysd/SysCmdSrv.h"

class QV_CTcpIpConnection;

class CLogSrvLink : public QV_CSysCliSrv, public CLogSrvAdvise {
 public:
  // Registers for the diagnosis kind with the sink; call it while the sink sets up.
  explicit CLogSrvLink(QV_CSysAdviseSink& sink);
  ~CLogSrvLink() override;

  // Hands commands to the server from now on; call it before the transport opens.
  void RegisterLogServer(CLogSrv& server) override;
  // On a connection's end, after its worker ended: the server forgets it before it is freed.
  void ConnectionClosed(QV_CTcpIpConnection& connection);
  BOOL SendTo(const CString& strDestination, DWORD dwKind, const CObject* pObject) override;
  int OnServer(CObject* pObject, BOOL& bDelete, QV_CTcpIpConnection* pConnection) override;

 private:
  class Connection;
  Connection* Find(QV_CTcpIpConnection* pConnection);

  CLogSrv* m_pServer = nullptr;
  CCriticalSection m_csConnections;
  std::map<QV_CTcpIpConnection*, std::unique_ptr<Connection>> m_connections;
};

class CLogService {
 public:
  // Creates the advise sink in server mode on the init string, starts the server on it and
  // the system commands beside it (command 13 posts to the main window; none: dropped).
  CLogService(CLogSrv& server, const CString& strInit, HWND hMainWnd = nullptr);
  // Closes the transport (every connection ends), then stops the server.
  ~CLogService();
  CLogService(const CLogService&) = delete;
  CLogService& operator=(const CLogService&) = delete;

  QV_CSysAdviseSink& GetAdviseSink() const { return *m_pSink; }
  CSysCmdSrv& GetCmdSrv() const { return *m_pCmdSrv; }
  // The port the TCP transport listens on; 0 without one.
  WORD GetListenPort() const;

 private:
  CLogSrv& m_server;
  std::unique_ptr<CLogSrvLink> m_pLink;
  std::unique_ptr<CSysCmdSrv> m_pCmdSrv;
  std::unique_ptr<QV_CSysAdviseSink> m_pSink;
};
