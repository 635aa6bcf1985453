// The transport layer: the base of the transports that move messages (memory files whose
// whole content is the body) between the transport service and its partners, and the
// function that makes the transport an init string names.
#pragma once

#include "platform/framework.h"

class QV_CTcpIpConnection;

// Called on the worker thread of the connection that received an application message, with
// the message positioned at its start; the message is freed when the call returns. The
// connection is null on a transport without connections.
typedef int (*QV_TransportReceiver)(void* pUserData, CMemFile* pMessage, QV_CTcpIpConnection* pConnection);

class QV_CTransportCliServ {
 public:
  enum { modeClient = 0, modeServer = 1 };

  QV_CTransportCliServ(int nMode, const CString& strInit);
  virtual ~QV_CTransportCliServ() = default;
  QV_CTransportCliServ(const QV_CTransportCliServ&) = delete;
  QV_CTransportCliServ& operator=(const QV_CTransportCliServ&) = delete;

  virtual BOOL Open();
  virtual BOOL Close();
  // Takes the message in every outcome.
  virtual BOOL Send(const CString& strDestination, CMemFile* pMessage);

  // Sets the receiver; nulls detach it. A call in progress finishes with the old receiver.
  void SetCallback(void* pUserData, QV_TransportReceiver pfnReceiver);

  int GetMode() const { return m_nMode; }
  BOOL IsServer() const { return m_nMode == modeServer; }
  const CString& GetInitString() const { return m_strInit; }
  // The word that opens this side's log texts: "SysSrv" on the server, "SysCli" on a client.
  LPCTSTR LogSide() const { return LogSide(m_nMode); }
  static LPCTSTR LogSide(int nMode) { return nMode == modeServer ? u"SysSrv" : u"SysCli"; }

 protected:
  // Hands a received application message to the receiver; without one it is dropped.
  void Deliver(CMemFile* pMessage, QV_CTcpIpConnection* pConnection);

 private:
  int m_nMode;
  CString m_strInit;
  CCriticalSection m_csReceiver;  // held only to read or change the receiver
  void* m_pUserData = nullptr;
  QV_TransportReceiver m_pfnReceiver = nullptr;
};

// Makes the serial transport; the service registers it, the diagnosis client has none.
typedef QV_CTransportCliServ* (*QV_SerialTransportFactory)(int nMode, const CString& strInit);
void RegisterSerialTransport(QV_SerialTransportFactory pfnFactory);

// Logs the init string; a QV_CTransportTcpIp when it contains "TCP/IP", else the registered
// serial transport when it contains "COM", otherwise null. The caller owns the transport.
QV_CTransportCliServ* CreateTransport(int nMode, const CString& strInit);
