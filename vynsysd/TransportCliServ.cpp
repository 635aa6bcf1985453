#include "vynsysd/TransportCliServ.h"

#include <atomic>

#include "qvtools/QV_ErrorLog.h"
#include "vynsysd/TransportTcpIp.h"

namespace {

std::atomic<QV_SerialTransportFactory> g_pfnSerialFactory{nullptr};

}  // namespace

QV_CTransportCliServ::QV_CTransportCliServ(int nMode, const CString& strInit) : m_nMode(nMode), m_strInit(strInit) {}

BOOL QV_CTransportCliServ::Open() { return FALSE; }

BOOL QV_CTransportCliServ::Close() { return FALSE; }

BOOL QV_CTransportCliServ::Send(const CString&, CMemFile* pMessage) {
  delete pMessage;
  return FALSE;
}

void QV_CTransportCliServ::SetCallback(void* pUserData, QV_TransportReceiver pfnReceiver) {
  CSingleLock lock(&m_csReceiver, TRUE);
  m_pUserData = pUserData;
  m_pfnReceiver = pfnReceiver;
}

void QV_CTransportCliServ::Deliver(CMemFile* pMessage, QV_CTcpIpConnection* pConnection) {
  void* pUserData;
  QV_TransportReceiver pfnReceiver;
  {
    CSingleLock lock(&m_csReceiver, TRUE);
    pUserData = m_pUserData;
    pfnReceiver = m_pfnReceiver;
  }
  if (pfnReceiver == nullptr) return;
  pMessage->SeekToBegin();
  pfnReceiver(pUserData, pMessage, pConnection);
}

QV_CTransportCliServ* CreateTransport(int nMode, const CString& strInit) {
  CString strText;
  strText.Format(u"%s Info InitString:'%s'", QV_CTransportCliServ::LogSide(nMode), strInit);
  c_toolsLogSysError(strText);
  if (strInit.Find(u"TCP/IP") >= 0) return new QV_CTransportTcpIp(nMode, strInit);
  const QV_SerialTransportFactory pfnSerial = g_pfnSerialFactory.load();
  if (strInit.Find(u"COM") >= 0 && pfnSerial != nullptr) return pfnSerial(nMode, strInit);
  return nullptr;
}

void RegisterSerialTransport(QV_SerialTransportFactory pfnFactory) { g_pfnSerialFactory.store(pfnFactory); }
