// What the log transfer needs of the transport's client end towards the diagnosis service.
// The network transport implements it (CLogAdviseClient, LogAdviseClient.h); the transfer
// creates its client through the factory installed with CLogTransfer::SetTransportFactory,
// by default MakeTcpLogTransport. With an empty factory no transport exists: the transfer
// then keeps records queued (up to the queue limit) and sends nothing.
//
// A transport client delivers every received object of data kind 2 to CLogCmd::Deliver on
// its own threads, and calls CLogTransfer::ReConnectClients of the process's transfer when a
// connection succeeds after a failed attempt. Deleting the client ends its threads.
#pragma once

#include <functional>
#include <memory>

#include "platform/framework.h"

class CLogTransportClient {
 public:
  virtual ~CLogTransportClient() = default;

  // The connection to the service is up.
  virtual bool IsConnected() const = 0;
  // Writes the data kind and the object with its class reference into one message and hands
  // it to the transport; false when it could not be written or handed over.
  virtual bool Send(DWORD dwDataKind, const CObject* pObject) = 0;
  // Nothing waits in the transport's send queue.
  virtual bool IsSendQueueEmpty() const = 0;
};

// Makes the client end (client side) for an init string of the form
// "DEVICE=TCP/IP;PORT=<port>;TIMEOUT=<seconds>;HOST=<host>;"; null when it cannot.
using LogTransportFactory = std::function<std::unique_ptr<CLogTransportClient>(const CString& strInit)>;
