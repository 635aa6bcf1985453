// The link between one user of the network service and the service object NetSrv: it
// creates the object and registers itself as its sink, keeps a transmit queue towards the
// service and a receive queue from it, each with its worker, and runs the blocking service
// calls (advise, unadvise, server switch) on short-lived threads with a time-out, so that a
// hanging service holds no caller for longer than that time-out.
#pragma once

#include <memory>

#include "platform/com_cmdtarget.h"
#include "platform/framework.h"
#include "qvtools/INetSrv.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_MsgQ.h"
#include "qvtools/QV_Thread.h"

class QV_CNetSendeBuffer;

// Link failures (SetStatus).
inline constexpr DWORD NETLINK_CONNECT_FAILED = 4096;
inline constexpr DWORD NETLINK_TRANSMIT_OVERFLOW = 4097;
inline constexpr DWORD NETLINK_RECEIVE_OVERFLOW = 4098;
inline constexpr DWORD NETLINK_DISCONNECT_FAILED = 4099;

class QV_CNetAdviseSink : public CCmdTarget {
 public:
  // Reads [NETZ] QUESIZE and TIMEOUT of VYNOR6.INI and sets up the queues without a project.
  QV_CNetAdviseSink();
  // Stops both workers, then disconnects.
  ~QV_CNetAdviseSink() override;
  QV_CNetAdviseSink(const QV_CNetAdviseSink&) = delete;
  QV_CNetAdviseSink& operator=(const QV_CNetAdviseSink&) = delete;

  // A time-out of 0 waits without limit. A later call replaces the settings.
  void InitQueues(LPCWSTR pszProjekt, LPCWSTR pszServer1, LPCWSTR pszServer2, DWORD dwQueSize, DWORD dwTimeout);

  // TRUE when a service is held, else ConnectServer.
  virtual BOOL Connect();
  virtual void Disconnect();
  // Queues an envelope that takes the body over; FALSE (status 4097, logged) when the queue
  // is full, which deletes the body. While the queue's worker runs with nothing queued and
  // TransmitsDirectly holds, the envelope is transmitted at once on the caller's thread, and
  // queued only when that did not take it; FALSE (logged) when the service refused it there
  // (a value write whose way to its destination is known down).
  virtual BOOL QueueSend(const VARIANT* pQuelle, const VARIANT* pProjekt, const VARIANT* pZiel, DWORD dwModulTyp,
                         QV_CMemFile* pData, BYTE byPrio);
  // QueueSend for an envelope made by the caller, which the link takes over (also when it
  // answers FALSE): the variants are not copied once more.
  BOOL QueueEnvelope(std::unique_ptr<QV_CNetSendeBuffer> pEnvelope);
  virtual BOOL IsConnected() const { return m_pNetSrv != nullptr; }
  // Whether TransmitEnvelope may run on a caller's thread now: with a service held, as its
  // SendeDaten does not block (it routes at once or queues).
  virtual BOOL TransmitsDirectly() const { return IsConnected(); }
  // The node-server flag passed when advising.
  virtual BYTE GetKnotenServer() const { return 0; }
  // Asks the service to switch the project's server; text in: the request, out: the active
  // server. FALSE without a service, while a switch runs, or on time-out (text left empty).
  virtual BOOL SwitchServerWait(CString& text);
  // A received message, on the receive queue's worker; takes the body over. The base drops it.
  virtual void EmpfangsDaten(const VARIANT* pQuelle, const VARIANT* pProjekt, const VARIANT* pZiel, DWORD dwModulTyp,
                             QV_CMemFile* pData, BYTE byPrio);
  // A received envelope, on the thread that EmpfangsDaten would run on; the base hands its
  // fields and body to EmpfangsDaten. The envelope is deleted when this returns.
  virtual void EmpfangsEnvelope(QV_CNetSendeBuffer& envelope);
  // Whether a received message of the type may go to EmpfangsDaten on the thread that received
  // it, while the receive queue is idle (QV_CMsgQ::DeliverOrAddTail): only where EmpfangsDaten
  // passes the message on without blocking.
  virtual BOOL ReceivesDirectly(DWORD /*dwModulTyp*/) const { return FALSE; }
  // The transmit worker's step: TRUE when the envelope is done with.
  virtual BOOL TransmitEnvelope(QV_CNetSendeBuffer* pEnvelope);
  virtual CString GetServer1() const { return m_strServer1; }
  virtual CString GetServer2() const { return m_strServer2; }
  virtual CString GetHostName() const { return m_strHostName; }
  // TRUE when this was the process's last link (the disconnect then closes the service).
  virtual BOOL ReleaseConnection() { return FALSE; }
  virtual BOOL AddConnection() { return FALSE; }

  BOOL ConnectServer();
  void SetStatus(DWORD dwCode, LPCWSTR pszText);
  DWORD GetStatusCode() const { return m_dwStatusCode; }
  const CString& GetStatusText() const { return m_strStatusText; }
  const CString& GetProjektName() const { return m_strProjekt; }
  DWORD GetTimeout() const { return m_dwTimeout; }
  BOOL IsTransmitQueueEmpty() { return m_transmitQueue.IsMsgQEmpty(); }

  // The sink's SendeDaten: copies the body, queues it for the receive worker, always S_OK.
  HRESULT OnSendeDaten(const VARIANT* pQuelle, const VARIANT* pProjekt, const VARIANT* pZiel, ULONG dwType,
                       const VARIANT* pData, BYTE byPrio);

 protected:
  // Ends both queue workers; what they still hold is deleted.
  void StopQueues();
  // Hands a received envelope to EmpfangsDaten, on the receive worker or (ReceivesDirectly,
  // with the queue idle) on the calling thread; a full queue deletes it and answers FALSE.
  BOOL QueueReceived(QV_CNetSendeBuffer* pEnvelope);

  BYTE m_byAdviseKind = 0;
  CString m_strServer1;
  CString m_strServer2;
  CString m_strProjekt;
  CString m_strComputerName;
  CString m_strHostName;

 private:
  static int TransmitCallback(LPVOID pContext, CObject* pMessage);
  static int ReceiveCallback(LPVOID pContext, CObject* pMessage);
  static UINT ConnectThread(LPVOID pThread);
  static UINT DisconnectThread(LPVOID pThread);
  static UINT SwitchThread(LPVOID pThread);
  BOOL CreateAndAdvise(INetSrv*& pService, DWORD& dwCookie);
  // Starts the thread and waits for it up to the time-out; TRUE when it ended in time.
  BOOL RunAndWait(QV_CThread& thread, QV_CThread::ThreadProc pfnProc);
  DWORD WaitLimit() const { return m_dwTimeout ? m_dwTimeout : INFINITE; }
  void LogLinkFailure(LPCWSTR pszFormat);

  QV_CThread m_connectThread;
  QV_CThread m_disconnectThread;
  QV_CThread m_switchThread;
  CString m_strSwitchText;
  QV_CMsgQ m_transmitQueue;
  QV_CMsgQ m_receiveQueue;
  DWORD m_dwTimeout = 30000;
  CString m_strStatusText;
  DWORD m_dwStatusCode = 0;
  INetSrv* m_pNetSrv = nullptr;
  DWORD m_dwCookie = 0;

 protected:
  DECLARE_INTERFACE_MAP()
  BEGIN_INTERFACE_PART(Sink, INetSrv)
  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override;
  STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
  STDMETHOD(GetIDsOfNames)(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
  STDMETHOD(Invoke)(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                    VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
  STDMETHOD(SendeDaten)(VARIANT* pvQuellComputer, VARIANT* pvProjektname, VARIANT* pvComputername, ULONG dwType,
                        VARIANT* bvData, UCHAR cPrio) override;
  STDMETHOD(AdviseProjekt)(VARIANT*, VARIANT*, VARIANT*, VARIANT*, UCHAR, IUnknown*, ULONG*, UCHAR) override;
  STDMETHOD(UnadviseProjekt)(ULONG) override;
  STDMETHOD(ServerClose)() override;
  STDMETHOD(SwitchServer)(VARIANT*, VARIANT*) override;
  END_INTERFACE_PART(Sink)
};
