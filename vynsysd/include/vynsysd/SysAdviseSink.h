// The message layer on a transport: each message carries a 32-bit kind and one object in the
// framework's archive form. The advise sink owns the transport, keeps the handler of each
// kind, rebuilds received objects and hands them to their handler; handlers derive from
// QV_CSysCliSrv. Kinds in use: 0 system commands, 2 diagnosis commands.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "platform/framework.h"
#include "vynsysd/TransportCliServ.h"

class QV_CSysAdviseSink;
class QV_CSysCliSrv;

// A handler's operation for one side: (handler, object, delete flag, connection) → result.
// Clearing the delete flag keeps the object, which then belongs to the handler.
typedef int (*QV_SysHandlerFunc)(QV_CSysCliSrv* pHandler, CObject* pObject, BOOL& bDelete,
                                 QV_CTcpIpConnection* pConnection);

struct QV_SysHandlerEntry {
  DWORD dwKind = 0;
  // The class a message of the kind carries: only it or a class derived from it is built
  // from a message; null takes any class.
  const CRuntimeClass* pObjectClass = nullptr;
  QV_CSysCliSrv* pHandler = nullptr;
  QV_SysHandlerFunc pfnServer = nullptr;
  QV_SysHandlerFunc pfnClient = nullptr;
};

class QV_CSysAdviseSink {
 public:
  enum { modeClient = QV_CTransportCliServ::modeClient, modeServer = QV_CTransportCliServ::modeServer };
  using Setup = std::function<void(QV_CSysAdviseSink& sink)>;

  // Creates the transport the init string names, lets setup register the handlers (the
  // service's log server and system commands; the diagnosis client's channel) and set the
  // transport's hooks while it is not open yet, then, when there is a transport, receives
  // through it and opens it.
  QV_CSysAdviseSink(int nMode, const CString& strInit, const Setup& setup = {});
  // Closes the transport (handing over what still arrives), detaches from it, destroys it
  // (waiting for its workers), frees the entries (not the handlers).
  virtual ~QV_CSysAdviseSink();
  QV_CSysAdviseSink(const QV_CSysAdviseSink&) = delete;
  QV_CSysAdviseSink& operator=(const QV_CSysAdviseSink&) = delete;

  // Takes the entry: FALSE (and the entry freed) for a kind that has one already.
  BOOL Register(QV_SysHandlerEntry* pEntry);
  QV_SysHandlerEntry* Lookup(DWORD dwKind) const;

  // The object stays the caller's. FALSE without a transport, when the object cannot be
  // written, or when the transport refuses the message.
  BOOL SendToServer(DWORD dwKind, CObject* pObject);
  BOOL SendToClients(DWORD dwKind, CObject* pObject);
  BOOL SendToClient(const CString& strDestination, DWORD dwKind, CObject* pObject);

  // The transport's receiver. A message whose object holds a text with a NUL before its end
  // is refused whole: every text a partner sends reaches the path, section and key checks as
  // the file and settings calls see it.
  static int OnTransportMessage(void* pSink, CMemFile* pMessage, QV_CTcpIpConnection* pConnection);

  QV_CTransportCliServ* GetTransport() const { return m_pTransport.get(); }
  int GetMode() const { return m_nMode; }

 private:
  BOOL SendTo(const CString& strDestination, DWORD dwKind, CObject* pObject);

  std::map<DWORD, std::unique_ptr<QV_SysHandlerEntry>> m_mapKinds;  // written only while constructing
  std::unique_ptr<QV_CTransportCliServ> m_pTransport;
  int m_nMode;
};

// The base of the message handlers: registers itself for its kind with the owner.
class QV_CSysCliSrv {
 public:
  // pObjectClass: the class of the objects the kind carries (null: any).
  QV_CSysCliSrv(QV_CSysAdviseSink* pOwner, DWORD dwKind, const CRuntimeClass* pObjectClass = nullptr);
  // Does not unregister.
  virtual ~QV_CSysCliSrv() = default;
  QV_CSysCliSrv(const QV_CSysCliSrv&) = delete;
  QV_CSysCliSrv& operator=(const QV_CSysCliSrv&) = delete;

  // Both do nothing and answer 0 here.
  virtual int OnServer(CObject* pObject, BOOL& bDelete, QV_CTcpIpConnection* pConnection);
  virtual int OnClient(CObject* pObject, BOOL& bDelete, QV_CTcpIpConnection* pConnection);

  QV_CSysAdviseSink* GetOwner() const { return m_pOwner; }
  // This device's canonical name, the sender named in answers.
  const CString& GetName() const { return m_strName; }

 private:
  QV_CSysAdviseSink* m_pOwner;
  CString m_strName;
};
