// The diagnosis commands that a client and the diagnosis service exchange. Each travels as
// one transport message of data kind 2 holding the object with its class reference; after
// the class reference come the derived class's schema word 1, its fields in the order noted
// at each class, and the schema word 1 of CLogCmd. Integers little-endian, bools one byte,
// strings in the archive's string form.
#pragma once

#include <memory>

#include "diagclient/LogParam.h"
#include "diagclient/LogRec.h"
#include "platform/framework.h"
#include "qvtools/QV_Array.h"
#include "qvtools/QV_List.h"
#include "qvtools/QV_ObList.h"

class CLogTransportClient;

// Data kind of the diagnosis channel in transport messages.
inline constexpr DWORD kLogDataKind = 2;

using CLogRecList = QV_CList<CLogRec*, CLogRec*, CLogRec>;
using CCliInfoArray = QV_CArray<CCliInfo*, CCliInfo*, CCliInfo>;

class CLogCmd : public CObject {
  DECLARE_SERIAL(CLogCmd)

 public:
  CLogCmd() = default;
  ~CLogCmd() override = default;

  // Copies every field of a command of the same class; the base has none.
  virtual void Assign(const CLogCmd* pSource);
  // Runs when the command arrives at a client, delivered by pClient. bDelete is true on
  // entry; a command that hands itself on clears it.
  virtual void Execute(CLogTransportClient* pClient, bool& bDelete);
  // True when this command is the answer to the pending request pRequest of a sink, so that
  // an answer is never taken for another request. The base: the same class.
  virtual bool IsAnswerTo(const CLogCmd& request) const;

  // The transport's diagnosis channel: runs Execute of a received object (anything else is
  // dropped) and deletes it unless the command kept itself.
  static void Deliver(CLogTransportClient* pClient, CObject* pObject);

  void Serialize(CArchive& ar) override;

 protected:
  // Reads or writes the schema word of a class.
  static void SerializeSchema(CArchive& ar);
  // Hands an arrived answer to the sink that asked; bDelete tells whether it was refused.
  void DeliverAnswer(DWORD dwRequesterSinkID, bool& bDelete);
  // Sends this command back through the delivering client.
  void SendBack(CLogTransportClient* pClient) const;
};

// Announces a client (sent when connected and when the name changes).
// Wire form: client name, process id, sink id.
class CLogCliConnect : public CLogCmd {
  DECLARE_SERIAL(CLogCliConnect)

 public:
  CLogCliConnect() = default;
  CLogCliConnect(const CString& strClientName, DWORD dwProcID, DWORD dwSinkID)
      : m_strClientName(strClientName), m_dwProcID(dwProcID), m_dwSinkID(dwSinkID) {}
  CLogCliConnect(const CLogCliConnect& source) : CLogCmd() { Assign(&source); }
  void Assign(const CLogCmd* pSource) override;
  void Serialize(CArchive& ar) override;

  CString m_strClientName;
  DWORD m_dwProcID = 0;
  DWORD m_dwSinkID = 0;
};

// A sink leaves. Wire form: sink id, process id.
class CLogCliEnd : public CLogCmd {
  DECLARE_SERIAL(CLogCliEnd)

 public:
  CLogCliEnd() = default;
  CLogCliEnd(DWORD dwProcID, DWORD dwSinkID) : m_dwProcID(dwProcID), m_dwSinkID(dwSinkID) {}
  CLogCliEnd(const CLogCliEnd& source) : CLogCmd() { Assign(&source); }
  void Assign(const CLogCmd* pSource) override;
  void Serialize(CArchive& ar) override;

  DWORD m_dwProcID = 0;
  DWORD m_dwSinkID = 0;
};

// A batch of records. Wire form: the owning list block with item class CLogRec.
class CLogDaten : public CLogCmd {
  DECLARE_SERIAL(CLogDaten)

 public:
  explicit CLogDaten(int nBlockSize = 10) : m_listRecs(true, nBlockSize, RUNTIME_CLASS(CLogRec)) {}
  CLogDaten(const CLogDaten& source) : CLogDaten() { Assign(&source); }
  void Assign(const CLogCmd* pSource) override;
  void Serialize(CArchive& ar) override;

  CLogRecList m_listRecs;
};

// Subscribes a sink to online records, or ends that. Wire form: on, sink id, process id.
class CLogOnlinelog : public CLogCmd {
  DECLARE_SERIAL(CLogOnlinelog)

 public:
  CLogOnlinelog() = default;
  CLogOnlinelog(bool bOn, DWORD dwSinkID, DWORD dwProcID) : m_bOn(bOn), m_dwSinkID(dwSinkID), m_dwProcID(dwProcID) {}
  CLogOnlinelog(const CLogOnlinelog& source) : CLogCmd() { Assign(&source); }
  void Assign(const CLogCmd* pSource) override;
  void Serialize(CArchive& ar) override;

  bool m_bOn = false;
  DWORD m_dwSinkID = 0;
  DWORD m_dwProcID = 0;
};

// One online record for a subscribed sink (from the service).
// Wire form: DWORD presence (not 0: a record follows), the record, sink id.
class CLogNewOnlineData : public CLogCmd {
  DECLARE_SERIAL(CLogNewOnlineData)

 public:
  CLogNewOnlineData() = default;
  CLogNewOnlineData(const CLogNewOnlineData& source) : CLogCmd() { Assign(&source); }
  ~CLogNewOnlineData() override { delete m_pRec; }
  void Assign(const CLogCmd* pSource) override;
  void Execute(CLogTransportClient* pClient, bool& bDelete) override;
  void Serialize(CArchive& ar) override;

  CLogRec* m_pRec = nullptr;  // owned
  DWORD m_dwSinkID = 0;
};

// A client's parameters asked for or set, and the answer.
// Wire form: second text, first text, m_bGet, m_bAnswer, requester sink id, target sink id,
// the parameters.
class CLogCliParam : public CLogCmd {
  DECLARE_SERIAL(CLogCliParam)

 public:
  CLogCliParam() = default;
  CLogCliParam(const CLogCliParam& source) : CLogCmd() { Assign(&source); }
  void Assign(const CLogCmd* pSource) override;
  void Execute(CLogTransportClient* pClient, bool& bDelete) override;
  bool IsAnswerTo(const CLogCmd& request) const override;
  void Serialize(CArchive& ar) override;

  CString m_strText1;
  CString m_strText2;
  CCliParam m_param;
  bool m_bGet = false;
  bool m_bAnswer = false;
  DWORD m_dwTargetSinkID = 0;
  DWORD m_dwRequesterSinkID = 0;
};

// The clients known to the service. Wire form: requester sink id, the owning array block
// with item class CCliInfo.
class CLogGetCliList : public CLogCmd {
  DECLARE_SERIAL(CLogGetCliList)

 public:
  CLogGetCliList() = default;
  CLogGetCliList(const CLogGetCliList& source) : CLogCmd() { Assign(&source); }
  void Assign(const CLogCmd* pSource) override;
  void Execute(CLogTransportClient* pClient, bool& bDelete) override;
  void Serialize(CArchive& ar) override;

  CCliInfoArray m_arrClients{true, RUNTIME_CLASS(CCliInfo)};
  DWORD m_dwRequesterSinkID = 0;
};

// A client's module names asked for, and the answer.
// Wire form: answer flag, first text, second text, requester sink id, target sink id, the
// count of names (archive count form) and each name.
class CLogModulNames : public CLogCmd {
  DECLARE_SERIAL(CLogModulNames)

 public:
  CLogModulNames() = default;
  CLogModulNames(const CLogModulNames& source) : CLogCmd() { Assign(&source); }
  void Assign(const CLogCmd* pSource) override;
  void Execute(CLogTransportClient* pClient, bool& bDelete) override;
  bool IsAnswerTo(const CLogCmd& request) const override;
  void Serialize(CArchive& ar) override;

  CString m_strText1;
  CString m_strText2;
  CStringArray m_arrNames;
  bool m_bAnswer = false;
  DWORD m_dwRequesterSinkID = 0;
  DWORD m_dwTargetSinkID = 0;
};

// The log files at the service. Wire form: success, requester sink id, the object list in
// its own stored form.
class CLogGetFileInfo : public CLogCmd {
  DECLARE_SERIAL(CLogGetFileInfo)

 public:
  CLogGetFileInfo() = default;
  CLogGetFileInfo(const CLogGetFileInfo& source) : CLogCmd() { Assign(&source); }
  void Assign(const CLogCmd* pSource) override;
  void Execute(CLogTransportClient* pClient, bool& bDelete) override;
  void Serialize(CArchive& ar) override;

  QV_CObList m_listFiles;
  bool m_bSuccess = false;
  DWORD m_dwRequesterSinkID = 0;
};

// One log file of the service asked for, and the answer with its contents. The service
// gives out files of its log folder only. The contents travel as the tools library's file
// entry (QV_CBackupFile) in its own stored form; that class belongs to the tools library,
// which links this one, so the command makes its entry by class name: every program that
// links the tools library has it, and where it is missing the command cannot be stored or
// read (CArchiveException badClass). Wire form: file name, success, requester sink id, the
// file entry.
class CLogGetFile : public CLogCmd {
  DECLARE_SERIAL(CLogGetFile)

 public:
  CLogGetFile();
  CLogGetFile(const CLogGetFile& source) : CLogGetFile() { Assign(&source); }
  ~CLogGetFile() override;
  void Assign(const CLogCmd* pSource) override;
  void Execute(CLogTransportClient* pClient, bool& bDelete) override;
  void Serialize(CArchive& ar) override;

  static constexpr char kFileEntryClass[] = "QV_CBackupFile";

  // The file entry (a QV_CBackupFile), or null where its class is not in the process.
  CObject* GetFileEntry() const { return m_pFile.get(); }

  CString m_strFileName;
  bool m_bSuccess = false;
  DWORD m_dwRequesterSinkID = 0;

 private:
  std::unique_ptr<CObject> m_pFile;
};

// The service's parameters asked for or set. Wire form: get, requester sink id, the parameters.
class CLogSrvParam : public CLogCmd {
  DECLARE_SERIAL(CLogSrvParam)

 public:
  CLogSrvParam() = default;
  CLogSrvParam(const CLogSrvParam& source) : CLogCmd() { Assign(&source); }
  void Assign(const CLogCmd* pSource) override;
  void Execute(CLogTransportClient* pClient, bool& bDelete) override;
  void Serialize(CArchive& ar) override;

  bool m_bGet = false;
  CSrvParam m_param;
  DWORD m_dwRequesterSinkID = 0;
};

// Registration record of the library's serialisable classes in a host program.
struct CLogExtRegistration {
  const CRuntimeClass* const* pClasses;
  int nClasses;
};

extern "C" {
// The library's classes are in the process's class registry from the moment it is loaded;
// each call hands out one more registration record listing them (owned by the caller), or
// null when memory is short.
CLogExtRegistration* InitLogExtDLL();
}
