// The serial transport: the transport layer's messages over a COM port, point to point, with
// no partner names and no hello. Both ends run the same line protocol. A message goes as data
// frames {10, length (2 bytes, little-endian, 1..1021), bytes} closed by an end-of-message
// frame {11, 0, 0}; an end-of-batch frame {12, 0, 0} passes the right to send to the partner.
// The receiver answers every frame with "OK". One worker per open line does both directions
// (half duplex): every 100 ms it reads what the partner sent, then sends what is queued.
//
// Init string keys: PORT (default "COM1"; the number after the first three characters),
// BAUDRATE (default 115200), TIMEOUT in seconds (default 10) for every acknowledgement and
// every frame read.
#pragma once

#include <atomic>
#include <deque>
#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_Thread.h"
#include "vynsysd/TcpIpChunks.h"
#include "vynsysd/TransportCliServ.h"

// One COM port with the line's control block and time-outs.
class QV_CComPort : public CObject {
 public:
  QV_CComPort(BYTE byPort, DWORD dwBaudRate);
  ~QV_CComPort() override;

  // Opens "COM<port + 1>:" and applies the settings; FALSE when the device cannot be opened
  // or refuses the control block (the handle is then closed again).
  virtual BOOL Open();
  virtual BOOL Close();
  // TRUE only when every byte was written.
  virtual BOOL Write(const BYTE* pData, DWORD dwLength);
  // The bytes read within the time-out (ms; 0: only what is waiting); 0 on failure.
  virtual DWORD Read(BYTE* pBuffer, DWORD dwLength, DWORD dwTimeout);
  // The bytes waiting in the receive queue.
  virtual DWORD InQueue();
  // Discards both directions and clears the error state.
  virtual BOOL Purge();

  BOOL IsOpen() const { return m_hPort != nullptr; }

 private:
  BOOL ApplySettings();

  HANDLE m_hPort = nullptr;
  BYTE m_byPort;
  DCB m_dcb{};
  COMMTIMEOUTS m_timeouts{};
};

class QV_CTransportSeriell;

// One open line: the port and the worker that runs the protocol on it.
class QV_CSerialLink {
 public:
  QV_CSerialLink(QV_CTransportSeriell* pOwner, std::unique_ptr<QV_CComPort> pPort);
  // Ends the worker (without limit), closes the port.
  ~QV_CSerialLink();
  QV_CSerialLink(const QV_CSerialLink&) = delete;
  QV_CSerialLink& operator=(const QV_CSerialLink&) = delete;

  // Starts the worker; FALSE when the port is not open.
  BOOL Start();
  // Asks the worker to end and waits up to the time-out; whether it has ended (or there was
  // none).
  BOOL EndWorker(DWORD dwTimeout);
  BOOL HasWorker() const { return m_thread.IsThreadRun(); }
  BOOL IsPortOpen() const { return m_pPort->IsOpen(); }
  // One receive step of the worker: reads and delivers what the partner sent; public so that
  // a fuzz target can drive the line's reader over a port of its own.
  void ReceiveStep();

 private:
  enum class State { nothingRead, data, endOfMessage, endOfBatch, broken };

  static UINT WorkerProc(LPVOID pThread);
  void Run();
  void SendStep();
  bool StopRequested() const;
  // Reads the frames of at most one message into the buffer. A message that grows beyond the
  // transport's bound sets bTooLong: its frames are still read and acknowledged, its bytes
  // dropped.
  State ReadFrames(CMemFile& buffer, BOOL bInside, bool& bTooLong);
  BOOL SendOne(CMemFile& message);
  BOOL WriteFrame(BYTE byType, const BYTE* pData, WORD wLength);
  BOOL WriteAck();
  BOOL ReadAck();
  // Waits the time-out; returns early when the worker is to stop.
  void Pause();

  QV_CTransportSeriell* m_pOwner;
  std::unique_ptr<QV_CComPort> m_pPort;
  QV_CThread m_thread;
  DWORD m_dwLastIdle = 0;  // tick count of the last end-of-batch handshake
  SHORT m_nOutstanding = 0;  // messages sent minus messages received
};

class QV_CTransportSeriell : public QV_CTransportCliServ {
 public:
  static constexpr DWORD kMaxFrameData = 1021;

  // Reads PORT, BAUDRATE and TIMEOUT (a null or empty init string keeps the defaults) and
  // opens the line. Its worker starts with Open, which the owner calls once the receiver is
  // set; what the partner sends before waits in the port, so that nothing is lost.
  QV_CTransportSeriell(int nMode, const CString& strInit);
  // Close, then frees every queued message.
  ~QV_CTransportSeriell() override;

  // Starts the worker on the line the constructor opened; a line that is not open, or one
  // that has run already, is replaced by a new one. When the port does not open, the device
  // beeps and the line has no worker (messages wait in the queue until the next Open). TRUE.
  BOOL Open() override;
  // Ends the worker and closes the port. A worker still busy (in the receiver) 5 s after the
  // time-out is abandoned with its line: logged and never freed. TRUE.
  BOOL Close() override;
  // Queues the message (the destination is not used). TRUE.
  BOOL Send(const CString& strDestination, CMemFile* pMessage) override;

  // The longest message the line accepts; a longer one is dropped, with one record saying so
  // (the TCP/IP transport's default unless set).
  void SetMaxMessageBytes(DWORD dwMaxMessageBytes) { m_dwMaxMessageBytes = dwMaxMessageBytes; }
  DWORD GetMaxMessageBytes() const { return m_dwMaxMessageBytes.load(); }
  // The constructor or the last Open opened the port.
  BOOL IsLineOpen() const { return m_pLink != nullptr && m_pLink->IsPortOpen(); }
  BYTE GetPortIndex() const { return m_byPort; }
  DWORD GetBaudRate() const { return m_dwBaudRate; }
  INT GetTimeout() const { return m_nTimeout; }
  BOOL HasWorker() const;
  int GetSendQueueCount() const;

  // Registers this transport with CreateTransport.
  static void Register();

 private:
  friend class QV_CSerialLink;

  // The head of the send queue (it stays queued), or null.
  CMemFile* QueueHead() const;
  void RemoveHead();
  void DeliverMessage(CMemFile* pMessage) { Deliver(pMessage, nullptr); }
  // A link on a port opened with the settings; no worker yet.
  std::unique_ptr<QV_CSerialLink> NewLink();

  std::unique_ptr<QV_CSerialLink> m_pLink;
  BYTE m_byPort = 0;
  DWORD m_dwBaudRate = 115200;
  INT m_nTimeout = 10000;
  std::atomic<DWORD> m_dwMaxMessageBytes{kTcpIpDefaultMaxMessageBytes};
  mutable CCriticalSection m_csQueue;
  std::deque<std::unique_ptr<CMemFile>> m_queue;
};
