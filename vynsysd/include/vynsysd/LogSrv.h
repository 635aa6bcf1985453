// The diagnosis log server of the service: it collects the records of every client in one
// queue, writes them from its writer thread into the log files of the log folder (one line
// per record, a fresh file when the current one reaches its size limit, each file opening
// with the image of the known clients), keeps the registry of the connected log sinks,
// pushes written records to sinks that asked for the online log, relays requests between
// clients, lists the log files, and keeps its parameters in section SYS_REMOTE of VYNOR6.INI.
//
// One server exists per process at a time; m_pLogSrv points to it. It reaches the network
// through two small interfaces: the connection a command came on (CLogSrvConnection) and
// the message layer that sends commands to partners by name (CLogSrvAdvise).
#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "diagclient/LogCmd.h"
#include "diagclient/LogParam.h"
#include "diagclient/LogRec.h"
#include "platform/framework.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Thread.h"

// One connection of the transport's server side, as the log server uses it.
class CLogSrvConnection {
 public:
  virtual ~CLogSrvConnection() = default;
  // The partner's name from its hello.
  virtual CString GetName() const = 0;
  // The partner's IPv4 address in host byte order.
  virtual DWORD GetPartnerAddress() const = 0;
  // How many messages wait in the connection's send queue.
  virtual int GetSendQueueCount() const = 0;
  // Appends one message (kind and object as the message layer writes them) to the send
  // queue within its byte bound, never waiting; the connection owns it from then on. FALSE
  // (and the message freed) when it does not fit.
  virtual BOOL QueueMessage(CMemFile* pMessage) = 0;
};

// The message layer the server was started on.
class CLogSrv;
class CLogSrvAdvise {
 public:
  virtual ~CLogSrvAdvise() = default;
  // Connects the server: received diagnosis commands go to its Execute from now on, and
  // connections that the transport closes to its ConnectionClosed.
  virtual void RegisterLogServer(CLogSrv& server) = 0;
  // Sends the object as a message of the kind to the partner of that name; FALSE when it
  // is not connected or the object could not be written.
  virtual BOOL SendTo(const CString& strDestination, DWORD dwKind, const CObject* pObject) = 0;
};

// One registered log sink.
class CLogClientData : public CObject {
  DECLARE_SERIAL(CLogClientData)

 public:
  CLogClientData() = default;
  CLogClientData(const CString& strProcessName, DWORD dwSinkID, DWORD dwProcID, const CString& strClientName)
      : m_strProcessName(strProcessName), m_dwSinkID(dwSinkID), m_dwProcID(dwProcID), m_strClientName(strClientName) {}

  // WORD schema 1, process name, process id, sink id, client name.
  void Serialize(CArchive& ar) override;

  CString m_strProcessName;
  DWORD m_dwSinkID = 0;
  DWORD m_dwProcID = 0;
  CString m_strClientName;  // the name of the connection that registered the sink
};

// The tools library's error-log records of this process go into the server's queue while
// the server exists.
class CLogSrv : public QV_ErrorLogServer {
 public:
  // Modules of the server's own records.
  static constexpr BYTE kModulSysSrv = 4;
  static constexpr BYTE kModulLog = 6;
  // Thread key of an image record that is neither a module-names nor a field-names record.
  static constexpr DWORD kImageThreadOther = 0x80000003u;

  // The server of the process, or null.
  static std::atomic<CLogSrv*> m_pLogSrv;

  // A second server while one exists throws CNotSupportedException.
  CLogSrv();
  ~CLogSrv() override;
  CLogSrv(const CLogSrv&) = delete;
  CLogSrv& operator=(const CLogSrv&) = delete;

  // Starts the server on the message layer: reads the parameters (a stored log folder that a
  // partner could not set becomes "\LOG" of the device root), creates the log folder,
  // starts the writer and writes the start records. TRUE (also when started already).
  BOOL Start(CLogSrvAdvise* pAdvise);
  // Writes the stop record, ends the threads (the writer writes what is queued), forgets
  // every client. TRUE.
  BOOL Stop();
  bool IsStarted() const { return m_pAdvise != nullptr; }

  // Takes the record over (the pointer becomes null) and queues it; beyond the queue cap
  // the oldest records are lost.
  void AddDirect(CLogRec*& pRec) override;
  // Whether the level mask of the module (modulo 32) has a bit of byLevel.
  bool IsLevel(BYTE byModul, BYTE byLevel) const override;

  // The server's execution of a received diagnosis command from the connection; the
  // command stays the caller's.
  BOOL Execute(CLogCmd* pCmd, CLogSrvConnection* pConnection);
  // The transport closed the connection: its subscriptions end, its sinks are unregistered.
  void ConnectionClosed(CLogSrvConnection* pConnection);

  void GetSrvParam(CSrvParam& param) const;
  // Takes the parameters (an empty log folder becomes "\LOG" of the device root); the next
  // record opens a new file.
  void SetSrvParam(const CSrvParam& param);
  void AddClient(CLogSrvConnection* pConnection, std::unique_ptr<CLogClientData> pData);
  bool RemoveClient(CLogSrvConnection* pConnection, DWORD dwProcID, DWORD dwSinkID);
  void AddOnlineClient(CLogSrvConnection* pConnection, DWORD dwProcID, DWORD dwSinkID);
  void RemoveOnlineClient(CLogSrvConnection* pConnection, DWORD dwProcID, DWORD dwSinkID);
  void GetClientList(CCliInfoArray& arrClients) const;
  // Appends one entry (a QV_CBackupFile without contents) per "LOG*.TXT" of the log folder;
  // FALSE when the folder cannot be listed.
  BOOL GetLogFileList(QV_CObList& listFiles) const;

  // Whether a requested name is a plain file name, so that the file lies in the log folder:
  // not empty, no folder separator, no drive, not "." or "..".
  static bool IsLogFolderName(const CString& strName);
  // Whether a client may make the folder the log folder: with links resolved it lies inside
  // the device root and is neither the program folder nor a folder above it, so that no file
  // request reaches the program's own files or anything outside the device.
  static bool IsAllowedLogDir(const CString& strDir);

  // One pass of the log writer: writes the queued records. It runs on the writer thread;
  // while the server is not started a caller may run it itself. FALSE when no log file
  // could be used.
  BOOL WriterPass();
  // One run of the disk check: deletes log files past their lifetime, then the oldest ones
  // while the files use too much space or leave too little free.
  void CheckDisk();

  int GetQueueCount() const;
  CString GetCurrentLogFile() const;
  // How many image records the image holds, and the bytes of their lines.
  int GetImageCount() const;
  ULONGLONG GetImageBytes() const;
  // How many online subscriptions exist.
  int GetOnlineCount() const;
  DWORD GetOwnIpAdr() const { return m_dwOwnIpAdr; }
  ULONGLONG GetOwnSourceID() const { return static_cast<ULONGLONG>(m_dwOwnProcID) << 32; }

  // "LOG" + the UTC time as YYMMDDhhmmss + ".TXT".
  static CString MakeLogFileName(const SYSTEMTIME& utc);

 private:
  using SinkKey = std::pair<DWORD, DWORD>;  // process id, sink id
  using ClientMap = std::map<DWORD, std::map<SinkKey, std::unique_ptr<CLogClientData>>>;
  using OnlineMap = std::map<DWORD, std::map<SinkKey, CLogSrvConnection*>>;
  using ImageMap = std::map<DWORD, std::map<ULONGLONG, std::map<DWORD, std::unique_ptr<CLogRec>>>>;

  // Own records.
  CLogRec* NewOwnRecord(BYTE byModul, BYTE byLevel, LOGREC_KINDOF kind) const override;
  void WriteStartRecords();
  void WriteStopRecord();
  // The trace record of a command, or null when module 6 does not trace.
  CLogRec* NewTrace(const CLogCmd& cmd, const CString* pConnectionName) const;
  void AddTrace(CLogRec* pTrace, WORD wID, const CString& strText);

  // Command executions.
  BOOL ExecCliConnect(CLogCliConnect& cmd, CLogSrvConnection* pConnection);
  BOOL ExecCliParam(CLogCliParam& cmd, CLogSrvConnection* pConnection);
  BOOL ExecCliEnd(CLogCliEnd& cmd, CLogSrvConnection* pConnection);
  BOOL ExecDaten(CLogDaten& cmd, CLogSrvConnection* pConnection);
  BOOL ExecOnlinelog(CLogOnlinelog& cmd, CLogSrvConnection* pConnection);
  BOOL ExecGetCliList(CLogGetCliList& cmd, CLogSrvConnection* pConnection);
  BOOL ExecModulNames(CLogModulNames& cmd, CLogSrvConnection* pConnection);
  BOOL ExecGetFileInfo(CLogGetFileInfo& cmd, CLogSrvConnection* pConnection);
  BOOL ExecGetFile(CLogGetFile& cmd, CLogSrvConnection* pConnection);
  BOOL ExecSrvParam(CLogSrvParam& cmd, CLogSrvConnection* pConnection);
  void Answer(const CLogCmd& cmd, CLogSrvConnection* pConnection);
  void Relay(const CLogCmd& cmd, const CString& strTarget);

  // Online log.
  void SendOnline(const CLogRec& rec);
  static bool SendToSubscriber(CLogSrvConnection* pConnection, const CLogRec& rec, DWORD dwSinkID);
  // FALSE when a copy did not fit into the connection's send queue.
  bool SendImage(CLogSrvConnection* pConnection, DWORD dwSinkID);
  // Ends every subscription made on the connection.
  void RemoveOnlineConnection(const CLogSrvConnection* pConnection);

  // Log files and image.
  static UINT WriterProc(LPVOID pThread);
  static UINT DiskCheckProc(LPVOID pThread);
  void WriterLoop();
  void StartDiskCheck();
  // The disk check runs on: not on its thread (called directly), or its thread is to run.
  bool DiskCheckGoesOn() const { return !m_diskCheck.IsThreadRun() || m_diskCheck.GetThreadAutoDelete(); }
  CString GetLogDir() const;
  // The record's line joins the lines of the pass; FALSE when it could not be formatted.
  BOOL AppendLine(const CLogRec& rec);
  // Opens the file for the record at the head of the queue: a new one when none is open or
  // the open one is full, else the current one again. Sets bOpen, clears bFull.
  BOOL StartFile(CFile& file, bool& bOpen, bool& bFull);
  // The log folder and "LOG" + the UTC time now + ".TXT".
  CString NewLogFileName() const;
  BOOL OpenNewFile(CFile& file);
  BOOL ReopenFile(CFile& file, const CString& strName);
  // Appends the image's lines; FALSE when they could not be formatted.
  BOOL AppendImage(std::string& lines);
  // A file begins with the image: it goes before the lines that wait.
  BOOL StartWithImage();
  // The image goes behind the lines that wait, counted in the open file's length.
  BOOL QueueImage();
  // Writes the lines of the pass that are not in the file yet; throws as CFile::Write.
  void FlushLines(CFile& file);
  // The file is open at its end: its length, with the lines still waiting, is counted from here.
  void StartLength(CFile& file) { m_qwFileLength = file.GetPosition() + m_strPassLines.size(); }
  void UpdateImage(const CLogRec& rec);
  // Under m_csImage: the source's lines are counted again; the oldest sources leave while
  // the image is larger than the bound.
  void BoundImage(DWORD dwAdr, ULONGLONG qwSource, ULONGLONG qwBound);
  void EraseImageSource(DWORD dwAdr, ULONGLONG qwSource);
  std::unique_ptr<CLogRec> TakeHead();
  void PutBackHead(std::unique_ptr<CLogRec> pRec);

  // Parameters and the current log file name (guarded by m_csParam).
  mutable CCriticalSection m_csParam;
  CSrvParam m_param;
  CString m_strLogFile;
  // Record queue.
  mutable CCriticalSection m_csQueue;
  std::deque<std::unique_ptr<CLogRec>> m_queue;
  // Writer and disk check.
  QV_CThread m_writer;
  QV_CThread m_diskCheck;
  std::atomic<bool> m_bDiskCheckRunning{false};
  DWORD m_dwRecsSinceImage = 0;  // writer thread only
  // Writer thread only: the lines of a pass, the images among them, go out in one write at
  // its end (or before a close); lines that could not be written wait for the next pass. The
  // length of the open file is kept here, the waiting lines included.
  std::string m_strPassLines;
  ULONGLONG m_qwFileLength = 0;
  // Image, bounded to half the log file size: its sources in the order they came, with the
  // bytes of their lines.
  mutable CCriticalSection m_csImage;
  ImageMap m_image;
  std::deque<std::pair<DWORD, ULONGLONG>> m_imageOrder;
  std::map<std::pair<DWORD, ULONGLONG>, ULONGLONG> m_imageSourceBytes;
  ULONGLONG m_qwImageBytes = 0;
  // The image's lines as last formatted; the image changes seldom, files begin often.
  std::string m_strImageLines;
  bool m_bImageLinesValid = false;
  // Registered sinks and online subscriptions.
  mutable CCriticalSection m_csClients;
  ClientMap m_clients;
  mutable CCriticalSection m_csOnline;
  OnlineMap m_online;
  // Identity of the server's own records.
  DWORD m_dwOwnIpAdr = 0x7F000001u;
  DWORD m_dwOwnProcID = 0;
  CString m_strComputerName;
  CLogSrvAdvise* m_pAdvise = nullptr;
};
