// The TCP/IP transport. The server listens (on loopback unless the init string's LISTEN
// names another address) and keeps one connection per partner, named by the partner's hello;
// the client keeps one connection to the server, says hello on every new socket and
// reconnects by itself after a loss. Every connection has one worker thread that does all
// its receiving and sending, so a receiver call of a connection never runs beside itself; it
// waits on its socket and on a wake-up socket that a queued message or a stop signals. The
// server serves a bounded number of connections and closes one that stays silent too long.
//
// Init string keys: PORT (default 1101), TIMEOUT in seconds (default 10), HOST (default
// "localhost", the client's server), LISTEN (default "127.0.0.1", the server's address; "0.0.0.0"
// for every address).
//
// Safety: no lock is held while a thread waits on the network or on another thread; a
// connect or a send waits at most the time-out; Send only queues and never waits. A server
// connection that goes away is handed to the listener, which ends its worker, tells the
// closed-connection hook and only then frees it, so a connection is never freed while a
// thread still works in it.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/framework.h"
#include "qvtools/QV_Thread.h"
#include "vynsysd/BlockingSocket.h"
#include "vynsysd/TcpIpChunks.h"
#include "vynsysd/TransportCliServ.h"

class QV_CTransportTcpIp;

class QV_CTcpIpConnection {
 public:
  QV_CTcpIpConnection(QV_CTransportTcpIp* pOwner, BOOL bListener);
  // Ends the worker (waiting for it), closes the socket, frees every queued message.
  ~QV_CTcpIpConnection();
  QV_CTcpIpConnection(const QV_CTcpIpConnection&) = delete;
  QV_CTcpIpConnection& operator=(const QV_CTcpIpConnection&) = delete;

  // The partner's name in capitals (server side, from its hello); empty before the hello and
  // on the client.
  CString GetName() const;
  // The listener's local address, the server's address (client), or the partner's address
  // (accepted connection).
  const CSocketAddress& GetAddress() const { return m_address; }
  QV_CTransportTcpIp* GetOwner() const { return m_pOwner; }
  BOOL IsListener() const { return m_bListener; }

  // Queues a message for sending, whatever the queue holds; the connection owns it from then
  // on. Never waits.
  void AppendToSendQueue(CMemFile* pMessage);
  int GetSendQueueCount() const;
  // Queues a message within the byte bound of the send queue. When it does not fit and the
  // caller is the connection's own worker (an answer to what it received) and may wait, the
  // queue is sent first; a queue that does not drain within the time-out breaks the
  // connection. Otherwise a message that does not fit is refused. FALSE when not queued.
  BOOL QueueBounded(std::unique_ptr<CMemFile> pMessage, BOOL bMayWait);
  // The socket is open (on the client: connected to the server).
  BOOL IsConnected() const { return m_bConnected.load(); }

 private:
  friend class QV_CTransportTcpIp;

  static UINT WorkerProc(LPVOID pParam);
  BOOL StartWorker();
  // Asks the worker to end and wakes it from a wait on the socket; returns at once.
  void RequestStop();
  // Asks the worker of a server connection to stop sending, tell the partner, and read and
  // deliver what the partner sent until it closes or the time-out passed; returns at once.
  void RequestDrain();
  void EndWorker();
  BOOL ShouldRun() const;

  // The wake-up socket: a datagram to itself ends the worker's wait on its socket when a
  // message is queued or the worker is asked to stop or drain.
  BOOL OpenWake();
  void Wake();
  // Waits until the partner sent something, a wake-up came, or a second passed.
  void WaitForWork();
  // Server side: nothing arrived for the idle bound.
  BOOL IsIdle() const;
  void RunListener();
  void RunConnection();
  void Drain();
  // Client: makes a socket and connects it; FALSE when this attempt failed.
  BOOL ConnectToServer();
  BOOL ReceiveStep();
  void SendStep();
  BOOL Process(const BYTE* pBlock, int nLength);
  void DeliverMessage(CMemFile& message);
  void ReceiveHello(CMemFile& message, DWORD dwKind);
  void QueueHello();
  void CloseConnection();
  void CloseSocket();
  void LogSocketError(LPCTSTR pszContext, CBlockingSocketException* pException);
  CMemFile* SendQueueHead() const;

  QV_CTransportTcpIp* m_pOwner;
  const BOOL m_bListener;
  mutable CCriticalSection m_csName;
  CString m_strName;
  mutable CCriticalSection m_csQueue;
  std::deque<std::unique_ptr<CMemFile>> m_queue;
  ULONGLONG m_qwQueuedBytes = 0;  // guarded by m_csQueue
  QV_CThread m_thread;
  CCriticalSection m_csSocket;  // held while the socket handle changes or is shut down from outside
  CBlockingSocket m_socket;
  CSocketAddress m_address;
  CBlockingSocket m_wake;  // made before the worker starts, closed after it ended
  CSocketAddress m_wakeAddress;
  DWORD m_dwLastHeard = 0;  // worker only: tick count of the last bytes received
  std::atomic<bool> m_bConnected{false};
  std::atomic<bool> m_bStop{false};
  std::atomic<bool> m_bDrain{false};
  BOOL m_bHelloSent = FALSE;
  BOOL m_bErrorText = TRUE;  // the next socket error may be logged
  BOOL m_bWasDown = FALSE;   // client: an attempt failed or the connection broke since the last connect
  BOOL m_bBroken = FALSE;    // the worker met a fault while delivering: the connection ends
  QV_CTcpIpChunkSender m_sender;
  QV_CTcpIpChunkReceiver m_receiver;
  std::unique_ptr<BYTE[]> m_pBlock;
};

class QV_CTransportTcpIp : public QV_CTransportCliServ {
 public:
  using ConnectionHook = std::function<void(QV_CTcpIpConnection& connection)>;

  // Reads PORT, TIMEOUT, HOST and LISTEN and starts Winsock; opens nothing.
  QV_CTransportTcpIp(int nMode, const CString& strInit);
  ~QV_CTransportTcpIp() override;

  // Server: binds, listens and starts accepting; client: resolves the server and starts the
  // connection's worker, which connects and reconnects. FALSE when that could not be done
  // (the reason is logged) or the transport is open already.
  BOOL Open() override;
  // Ends every connection and waits for their workers. The server first reads and delivers
  // what its partners sent before they saw it going (at most the time-out long), so that no
  // message already on its way is lost; a worker that has not ended 5 s after that (busy in a
  // handler) is abandoned, logged and never freed. Closing a closed transport does nothing.
  BOOL Close() override;
  // Client: queues the message to the server (the destination is not used). Server: "C" (any
  // case) queues a copy to every named client; another destination queues it to the client of
  // that name. Takes the message; FALSE when the transport is closed or no such client exists.
  BOOL Send(const CString& strDestination, CMemFile* pMessage) override;

  // Set before Open: the longest message a connection accepts (a longer one ends that
  // connection) and the bytes a server connection's send queue holds.
  void SetLimits(DWORD dwMaxMessageBytes, DWORD dwMaxQueueBytes);
  DWORD GetMaxMessageBytes() const { return m_dwMaxMessageBytes; }
  DWORD GetMaxQueueBytes() const { return m_dwMaxQueueBytes; }

  // Server side, set before Open: the connections served at once (the next is accepted and
  // closed at once) and the seconds a connection may stay silent before it is closed (0:
  // for ever). Defaults 64 and 300.
  void SetConnectionLimits(DWORD dwMaxConnections, DWORD dwIdleSeconds);
  // Server side, set before Open: called on the connection's worker when a partner's hello
  // put it into the client list, and when a connection of the server side has gone, after
  // its worker ended and before it is freed (never for the listener).
  void SetConnectionHooks(ConnectionHook onInserted, ConnectionHook onClosed);
  // Client side, set before Open: called on the worker when a connection succeeded after a
  // failed attempt or a loss.
  void SetReconnectHook(std::function<void()> onReconnected);

  // Client: connected to the server. Server: listening.
  BOOL IsConnected() const;
  // Client: nothing waits in the send queue.
  BOOL IsSendQueueEmpty() const;
  // The names of the connected, named clients (server).
  std::vector<CString> GetClientNames() const;

  USHORT GetPort() const { return m_ushPort; }
  DWORD GetTimeout() const { return m_dwTimeout; }
  const CString& GetHostName() const { return m_strHost; }
  // The address the server listens on, with the configured port or the one the system chose
  // for PORT=0; port 0 while it does not listen.
  CSocketAddress GetListenAddress() const;
  USHORT GetListenPort() const { return GetListenAddress().Port(); }

 private:
  friend class QV_CTcpIpConnection;

  BOOL OpenServer(QV_CTcpIpConnection& listener);
  BOOL OpenClient(QV_CTcpIpConnection& client);
  void LogSocketError(LPCTSTR pszContext, CBlockingSocketException* pException);
  // The accepted connections that are not retired.
  std::size_t CountConnections() const;
  // The listener accepted a connection: it joins the server's connections, its worker starts.
  void AdoptConnection(std::unique_ptr<QV_CTcpIpConnection> pConnection);
  // A partner said hello: the connection is listed under its name, replacing an older one.
  void InsertClient(QV_CTcpIpConnection* pConnection, const CString& strName);
  // A server connection closed on its own: it leaves the lists and waits for the reaper.
  void RetireConnection(QV_CTcpIpConnection* pConnection);
  // Under m_csMap: takes the connection out of the lists for the reaper; the name of the
  // client-list entry it removed (to be logged once the lock is released), or empty.
  CString RetireLocked(QV_CTcpIpConnection* pConnection);
  // The connection's worker did not end in time: it leaves the lists and is never freed.
  void Abandon(QV_CTcpIpConnection* pConnection);
  void LogDeleted(const CString& strName);
  // Ends, reports and frees every retired connection; called without locks.
  void ReapRetired();

  USHORT m_ushPort;
  DWORD m_dwTimeout;
  CString m_strHost;
  CString m_strListen;
  BOOL m_bWinsockStarted = FALSE;
  DWORD m_dwMaxMessageBytes = kTcpIpDefaultMaxMessageBytes;
  DWORD m_dwMaxQueueBytes = kTcpIpDefaultMaxQueueBytes;
  DWORD m_dwMaxConnections = kTcpIpDefaultMaxConnections;
  DWORD m_dwIdleSeconds = kTcpIpDefaultIdleSeconds;
  CSocketAddress m_listenAddress;  // guarded by m_csMain
  ConnectionHook m_onInserted, m_onClosed;
  std::function<void()> m_onReconnected;

  mutable CCriticalSection m_csMain;  // guards the pointer, not the connection's work
  std::unique_ptr<QV_CTcpIpConnection> m_pMain;
  CCriticalSection m_csOpen;  // one Open or Close at a time

  mutable CCriticalSection m_csMap;
  std::map<std::u16string, QV_CTcpIpConnection*> m_mapClients;     // by name, not owning
  std::vector<std::unique_ptr<QV_CTcpIpConnection>> m_connections;  // every live accepted one
  std::vector<std::unique_ptr<QV_CTcpIpConnection>> m_retired;      // waiting for the reaper
};
