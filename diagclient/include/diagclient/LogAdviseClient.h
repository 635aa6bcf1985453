// The transport's client end towards the diagnosis service over TCP/IP: the message layer in
// client mode with the diagnosis channel for data kind 2. Received diagnosis objects go to
// CLogCmd::Deliver on the connection's worker thread; a connection that comes back after a
// failed attempt or a loss tells the process's log transfer (ReConnectClients) when it is
// connected. Deleting the client ends the connection and waits for its worker.
#pragma once

#include <memory>

#include "diagclient/LogTransport.h"
#include "vynsysd/SysAdviseSink.h"

class CLogAdviseClient : public CLogTransportClient {
 public:
  explicit CLogAdviseClient(const CString& strInit);
  ~CLogAdviseClient() override;

  bool IsConnected() const override;
  bool Send(DWORD dwDataKind, const CObject* pObject) override;
  bool IsSendQueueEmpty() const override;

  QV_CSysAdviseSink& GetAdviseSink() { return *m_pSink; }

 private:
  class Channel;
  QV_CTransportCliServ* Transport() const { return m_pSink->GetTransport(); }

  std::unique_ptr<Channel> m_pChannel;
  std::unique_ptr<QV_CSysAdviseSink> m_pSink;  // goes first, ending the worker that uses the channel
};

// The default transport factory of the log transfer.
std::unique_ptr<CLogTransportClient> MakeTcpLogTransport(const CString& strInit);
