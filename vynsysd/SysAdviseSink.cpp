/*
 * Carries objects between partners as messages, each made of a four-byte kind and the serialized
 * object. Handlers derived from QV_CSysCliSrv register one kind each; an incoming message is
 * looked up by its kind, turned back into an object and given to the handler's server or client
 * method, depending on the sink's mode. Handlers have to be registered before the transport opens
 * and must live until the sink is destroyed.
 */
#include "vynsysd/SysAdviseSink.h"

#include "qvtools/QV_Host.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"

namespace {

constexpr UINT kMessageGrowBytes = 1024;
constexpr WORD kSendProjektVersion = 6500;

int CallServer(QV_CSysCliSrv* pHandler, CObject* pObject, BOOL& bDelete, QV_CTcpIpConnection* pConnection) {
  return pHandler->OnServer(pObject, bDelete, pConnection);
}

int CallClient(QV_CSysCliSrv* pHandler, CObject* pObject, BOOL& bDelete, QV_CTcpIpConnection* pConnection) {
  return pHandler->OnClient(pObject, bDelete, pConnection);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// QV_CSysAdviseSink

QV_CSysAdviseSink::QV_CSysAdviseSink(int nMode, const CString& strInit, const Setup& setup) : m_nMode(nMode) {
  m_pTransport.reset(CreateTransport(nMode, strInit));
  // Runs with the transport created but not open, so handlers and limits are in place before the
  // first message. It runs without a transport too, so the callback has to check GetTransport for
  // null.
  if (setup) setup(*this);
  if (m_pTransport == nullptr) return;
  m_pTransport->SetCallback(this, &QV_CSysAdviseSink::OnTransportMessage);
  m_pTransport->Open();
}

QV_CSysAdviseSink::~QV_CSysAdviseSink() {
  if (m_pTransport == nullptr) return;
  // Closed while still receiving: what partners sent before the close reaches its handler.
  m_pTransport->Close();
  m_pTransport->SetCallback(nullptr, nullptr);
  m_pTransport.reset();
}

BOOL QV_CSysAdviseSink::Register(QV_SysHandlerEntry* pEntry) {
  // Owns the entry from here on, so a refused one is deleted. The first handler of a kind stays; a
  // second one gets FALSE.
  std::unique_ptr<QV_SysHandlerEntry> pOwned(pEntry);
  if (pOwned == nullptr || m_mapKinds.count(pOwned->dwKind) != 0) return FALSE;
  const DWORD dwKind = pOwned->dwKind;
  m_mapKinds[dwKind] = std::move(pOwned);
  return TRUE;
}

QV_SysHandlerEntry* QV_CSysAdviseSink::Lookup(DWORD dwKind) const {
  const auto it = m_mapKinds.find(dwKind);
  return it == m_mapKinds.end() ? nullptr : it->second.get();
}

BOOL QV_CSysAdviseSink::SendToServer(DWORD dwKind, CObject* pObject) { return SendTo(u"S", dwKind, pObject); }

BOOL QV_CSysAdviseSink::SendToClients(DWORD dwKind, CObject* pObject) { return SendTo(u"C", dwKind, pObject); }

BOOL QV_CSysAdviseSink::SendToClient(const CString& strDestination, DWORD dwKind, CObject* pObject) {
  return SendTo(strDestination, dwKind, pObject);
}

BOOL QV_CSysAdviseSink::SendTo(const CString& strDestination, DWORD dwKind, CObject* pObject) {
  if (m_pTransport == nullptr) return FALSE;
  auto pMessage = std::make_unique<CMemFile>(kMessageGrowBytes);
  // Low byte first, whatever the machine: 0x01020304 goes out as 04 03 02 01, and
  // OnTransportMessage puts it together the same way.
  const BYTE kind[4] = {static_cast<BYTE>(dwKind), static_cast<BYTE>(dwKind >> 8), static_cast<BYTE>(dwKind >> 16),
                        static_cast<BYTE>(dwKind >> 24)};
  pMessage->Write(kind, sizeof kind);
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, kSendProjektVersion);
  if (!c_funktionSerializeObjectInFile(pMessage.get(), pObject, &context)) return FALSE;
  // The message is given up to the transport here; on the earlier return it is still owned and
  // freed.
  return m_pTransport->Send(strDestination, pMessage.release());
}

int QV_CSysAdviseSink::OnTransportMessage(void* pSink, CMemFile* pMessage, QV_CTcpIpConnection* pConnection) {
  auto* pThis = static_cast<QV_CSysAdviseSink*>(pSink);
  BYTE kind[4];
  // A message too short for its kind, of an unregistered kind or without a readable object is
  // dropped with 0, before a handler sees it.
  if (pMessage->Read(kind, sizeof kind) < sizeof kind) return 0;
  const DWORD dwKind = static_cast<DWORD>(kind[0]) | (static_cast<DWORD>(kind[1]) << 8) |
                       (static_cast<DWORD>(kind[2]) << 16) | (static_cast<DWORD>(kind[3]) << 24);
  const QV_SysHandlerEntry* pEntry = pThis->Lookup(dwKind);
  if (pEntry == nullptr) return 0;
  std::unique_ptr<CObject> pObject(c_funktionSerializeReceivedInObject(pMessage, nullptr, pEntry->pObjectClass));
  if (pObject == nullptr) return 0;
  const QV_SysHandlerFunc pfn = pThis->m_nMode == modeServer ? pEntry->pfnServer : pEntry->pfnClient;
  // The object is deleted after the call unless the handler sets this to FALSE and so takes it
  // over.
  BOOL bDelete = TRUE;
  const int nResult = pfn != nullptr ? pfn(pEntry->pHandler, pObject.get(), bDelete, pConnection) : 0;
  if (!bDelete) pObject.release();  // the handler keeps it
  return nResult;
}

// ---------------------------------------------------------------------------------------
// QV_CSysCliSrv

QV_CSysCliSrv::QV_CSysCliSrv(QV_CSysAdviseSink* pOwner, DWORD dwKind, const CRuntimeClass* pObjectClass)
    : m_pOwner(pOwner), m_strName(c_toolsGetHostname(nullptr, FALSE)) {
  // Without an owner the handler exists but receives nothing. Registration happens before the
  // derived class is constructed, one more reason why the transport may open only after setup.
  if (m_pOwner == nullptr) return;
  auto* pEntry = new QV_SysHandlerEntry;
  pEntry->dwKind = dwKind;
  pEntry->pObjectClass = pObjectClass;
  pEntry->pHandler = this;
  // Plain functions stand in the entry and call the virtual methods, so the override of the
  // derived handler runs.
  pEntry->pfnServer = &CallServer;
  pEntry->pfnClient = &CallClient;
  m_pOwner->Register(pEntry);
}

int QV_CSysCliSrv::OnServer(CObject*, BOOL&, QV_CTcpIpConnection*) { return 0; }

int QV_CSysCliSrv::OnClient(CObject*, BOOL&, QV_CTcpIpConnection*) { return 0; }
