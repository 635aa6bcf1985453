/*
 * Carries log commands between this client and a server over an advise sink. The sink's callback
 * builds the channel, which hands incoming objects to CLogCmd::Deliver, while Send goes out
 * through the sink directly. On a TCP/IP transport, a reconnect hook also makes a connected log
 * transfer reconnect its clients.
 */
#include "diagclient/LogAdviseClient.h"

#include "diagclient/LogCmd.h"
#include "diagclient/LogTransfer.h"
#include "vynsysd/TransportTcpIp.h"

class CLogAdviseClient::Channel : public QV_CSysCliSrv {
 public:
  Channel(QV_CSysAdviseSink* pOwner, CLogAdviseClient* pClient) : QV_CSysCliSrv(pOwner, kLogDataKind, RUNTIME_CLASS(CLogCmd)), m_pClient(pClient) {}

  // Deliver takes the object: it keeps or frees it.
  int OnClient(CObject* pObject, BOOL& bDelete, QV_CTcpIpConnection*) override {
    bDelete = FALSE;
    CLogCmd::Deliver(m_pClient, pObject);
    return 1;
  }

 private:
  CLogAdviseClient* m_pClient;
};

namespace {

void TellTransferReconnected() {
  CLogTransfer::WithTransfer([](CLogTransfer& transfer) {
    if (transfer.IsConnected()) transfer.ReConnectClients();
  });
}

}  // namespace

CLogAdviseClient::CLogAdviseClient(const CString& strInit) {
  // The callback works on the sink it is passed, since m_pSink stays unassigned until make_unique
  // returns.
  m_pSink = std::make_unique<QV_CSysAdviseSink>(QV_CSysAdviseSink::modeClient, strInit, [this](QV_CSysAdviseSink& sink) {
    m_pChannel = std::make_unique<Channel>(&sink, this);
    if (auto* pTcpIp = dynamic_cast<QV_CTransportTcpIp*>(sink.GetTransport())) pTcpIp->SetReconnectHook(&TellTransferReconnected);
  });
}

// Destroys the sink while the other members, among them the channel built on it, still exist.
CLogAdviseClient::~CLogAdviseClient() { m_pSink.reset(); }

bool CLogAdviseClient::IsConnected() const {
  const auto* pTcpIp = dynamic_cast<const QV_CTransportTcpIp*>(Transport());
  return pTcpIp != nullptr && pTcpIp->IsConnected();
}

bool CLogAdviseClient::Send(DWORD dwDataKind, const CObject* pObject) {
  // Writing an object does not change it; the framework's Serialize is not const.
  return m_pSink->SendToServer(dwDataKind, const_cast<CObject*>(pObject)) != FALSE;
}

bool CLogAdviseClient::IsSendQueueEmpty() const {
  const auto* pTcpIp = dynamic_cast<const QV_CTransportTcpIp*>(Transport());
  // Without a TCP/IP transport the queue counts as empty, although IsConnected then reports false.
  return pTcpIp == nullptr || pTcpIp->IsSendQueueEmpty();
}

std::unique_ptr<CLogTransportClient> MakeTcpLogTransport(const CString& strInit) {
  return std::make_unique<CLogAdviseClient>(strInit);
}
