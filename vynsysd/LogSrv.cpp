#include "vynsysd/LogSrv.h"

#include "DiagHost.h"
#include "diagclient/LogSink.h"
#include "platform/kernel.h"
#include "qvtools/QV_Host.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"

IMPLEMENT_SERIAL(CLogClientData, CObject, 0)

std::atomic<CLogSrv*> CLogSrv::m_pLogSrv{nullptr};

namespace {

constexpr WORD kSchema = 1;
constexpr DWORD kLoopback = 0x7F000001u;
constexpr WORD kProjectVersion = 6500;
constexpr UINT kOnlineGrowBytes = 4096;
constexpr BYTE kAttrInc = CLogField::attrInc;
// The log folder when none is given: inside the device root.
constexpr char16_t kDefaultLogDir[] = u"\\LOG";

// Module names the server announces, by module number.
constexpr const char16_t* kModulNames[] = {u"General", u"Net", u"Proxy", u"Db", u"SysSrv", u"Driver", u"Log", u""};

}  // namespace

void CLogClientData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kSchema << m_strProcessName << m_dwProcID << m_dwSinkID << m_strClientName;
  } else {
    WORD wSchema = 0;
    ar >> wSchema >> m_strProcessName >> m_dwProcID >> m_dwSinkID >> m_strClientName;
  }
}

CLogSrv::CLogSrv() {
  CLogSrv* pNone = nullptr;
  if (!m_pLogSrv.compare_exchange_strong(pNone, this)) AfxThrowNotSupportedException();
  m_dwOwnProcID = GetCurrentProcessId();
  m_writer.SetThreadName(u"LogWriter");
  m_diskCheck.SetThreadName(u"LogDiskCheck");
  qv_SetErrorLogServer(this);
}

CLogSrv::~CLogSrv() {
  Stop();
  qv_SetErrorLogServer(nullptr);
  m_pLogSrv = nullptr;
}

BOOL CLogSrv::Start(CLogSrvAdvise* pAdvise) {
  if (m_pAdvise != nullptr) return TRUE;
  m_pAdvise = pAdvise;
  m_strComputerName = c_toolsGetComputername();
  const DWORD dwAdr = vyn::DiagResolveIPv4(m_strComputerName);
  m_dwOwnIpAdr = dwAdr != 0 ? dwAdr : kLoopback;
  if (pAdvise != nullptr) pAdvise->RegisterLogServer(*this);
  if (!m_writer.IsThreadRun()) {
    CString strDir;
    {
      CSingleLock lock(&m_csParam, TRUE);
      m_param.ReadINI();
      m_param.GetLogDir(strDir);
      // The stored folder may have been written by hand or by an older service: it passes
      // the confinement a partner's folder passes.
      if (!IsAllowedLogDir(strDir)) {
        CString strText;
        strText.Format(u"SysSrv Log directory '%s' of the settings refused", strDir.GetString());
        c_toolsLogSysError(strText);
        strDir = kDefaultLogDir;
        m_param.SetLogDir(strDir);
      }
    }
    CreateDirectory(strDir, nullptr);
    m_writer.m_pUserParam = this;
    m_writer.BeginThread(&CLogSrv::WriterProc, TRUE, this);
    WriteStartRecords();
  }
  return TRUE;
}

BOOL CLogSrv::Stop() {
  if (m_pAdvise != nullptr) WriteStopRecord();
  m_writer.EndThread(INFINITE);
  m_diskCheck.EndThread(INFINITE);
  {
    CSingleLock lock(&m_csOnline, TRUE);
    m_online.clear();
  }
  {
    CSingleLock lock(&m_csClients, TRUE);
    m_clients.clear();
  }
  m_pAdvise = nullptr;
  return TRUE;
}

void CLogSrv::AddDirect(CLogRec*& pRec) {
  if (pRec == nullptr) return;
  std::unique_ptr<CLogRec> pOwned(pRec);
  pRec = nullptr;
  DWORD dwMax = 0;
  {
    CSingleLock lock(&m_csParam, TRUE);
    dwMax = m_param.m_dwMaxBufferedRecs;
  }
  CSingleLock lock(&m_csQueue, TRUE);
  m_queue.push_back(std::move(pOwned));
  while (m_queue.size() > dwMax) m_queue.pop_front();
}

bool CLogSrv::IsLevel(BYTE byModul, BYTE byLevel) const {
  CSingleLock lock(&m_csParam, TRUE);
  return (m_param.m_byModulLevel[byModul % kLogModules] & byLevel) != 0;
}

int CLogSrv::GetQueueCount() const {
  CSingleLock lock(&m_csQueue, TRUE);
  return static_cast<int>(m_queue.size());
}

// --- Own records ---

CLogRec* CLogSrv::NewOwnRecord(BYTE byModul, BYTE byLevel, LOGREC_KINDOF kind) const {
  return CLogRec::CreateLogRec(m_dwOwnIpAdr, GetOwnSourceID(), byModul, byLevel, kind);
}

void CLogSrv::WriteStartRecords() {
  if (!IsLevel(kModulSysSrv, LOG_ALL)) return;
  // The program carries no version resource: the four parts of its product version are 0.
  const WORD wMajor = 0, wMinor = 0, wBuild = 0, wSP = 0;
  constexpr BYTE kAttrVersion = CLogField::attrInc | CLogField::attrDecimal;
  CLogRec* pStart = NewOwnRecord(kModulSysSrv, LOG_ALL, LOGREC_LOG);
  if (pStart != nullptr) {
    pStart->AddField(new CLogField(WORD{LOGFIELD_SINKNAME}, m_strComputerName, kAttrInc));
    pStart->AddField(new CLogField(WORD{LOGFIELD_VERSION_MAJOR}, wMajor, kAttrVersion));
    pStart->AddField(new CLogField(WORD{LOGFIELD_VERSION_MINOR}, wMinor, kAttrVersion));
    pStart->AddField(new CLogField(WORD{LOGFIELD_VERSION_SP}, wSP, kAttrVersion));
    pStart->AddField(new CLogField(WORD{LOGFIELD_VERSION_BUILD}, wBuild, kAttrVersion));
    AddDirect(pStart);
  }
  CLogRec* pNames = NewOwnRecord(kModulSysSrv, LOG_ALL, LOGREC_MODULNAMES);
  if (pNames != nullptr) {
    pNames->SetThreadID(CLogRec::kThreadModulNames);
    for (WORD i = 0; i < std::size(kModulNames); ++i)
      if (kModulNames[i][0] != 0) pNames->AddField(new CLogField(static_cast<WORD>(i + 1), kModulNames[i], kAttrInc));
    AddDirect(pNames);
  }
  CLogRec* pFunctions = NewOwnRecord(kModulSysSrv, LOG_ALL, LOGREC_MODULNAMES);
  if (pFunctions != nullptr) {
    pFunctions->SetThreadID(CLogRec::kThreadFieldNames);
    pFunctions->AddField(new CLogField(WORD{1024}, "GetSetSrvParam", kAttrInc));
    AddDirect(pFunctions);
  }
}

void CLogSrv::WriteStopRecord() {
  if (!IsLevel(kModulSysSrv, LOG_ALL)) return;
  CLogRec* pRec = NewOwnRecord(kModulSysSrv, LOG_ALL, LOGREC_LOG);
  if (pRec == nullptr) return;
  pRec->AddField(new CLogField(WORD{LOGFIELD_SINKNAME}, m_strComputerName, BYTE{0}));
  pRec->AddField(new CLogField(WORD{LOGFIELD_TEXT}, "Logserver stopped.", BYTE{0}));
  AddDirect(pRec);
}

// --- Parameters ---

void CLogSrv::GetSrvParam(CSrvParam& param) const {
  CSingleLock lock(&m_csParam, TRUE);
  param = m_param;
}

void CLogSrv::SetSrvParam(const CSrvParam& param) {
  {
    CSingleLock lock(&m_csParam, TRUE);
    m_param = param;
    CString strDir;
    m_param.GetLogDir(strDir);
    if (strDir.IsEmpty()) m_param.SetLogDir(kDefaultLogDir);
    m_strLogFile.Empty();
  }
  m_writer.SetEvent();
}

CString CLogSrv::GetLogDir() const {
  CSingleLock lock(&m_csParam, TRUE);
  CString strDir;
  m_param.GetLogDir(strDir);
  return strDir;
}

CString CLogSrv::GetCurrentLogFile() const {
  CSingleLock lock(&m_csParam, TRUE);
  return m_strLogFile;
}

// --- Client registry ---

void CLogSrv::AddClient(CLogSrvConnection* pConnection, std::unique_ptr<CLogClientData> pData) {
  const DWORD dwAdr = pConnection->GetPartnerAddress();
  const SinkKey key{pData->m_dwProcID, pData->m_dwSinkID};
  bool bKnown = false;
  {
    CSingleLock lock(&m_csClients, TRUE);
    auto it = m_clients.find(dwAdr);
    bKnown = it != m_clients.end() && it->second.count(key) != 0;
  }
  if (bKnown) RemoveClient(pConnection, key.first, key.second);
  CSingleLock lock(&m_csClients, TRUE);
  m_clients[dwAdr][key] = std::move(pData);
}

bool CLogSrv::RemoveClient(CLogSrvConnection* pConnection, DWORD dwProcID, DWORD dwSinkID) {
  const DWORD dwAdr = pConnection->GetPartnerAddress();
  bool bRemoved = false;
  {
    CSingleLock lock(&m_csClients, TRUE);
    auto it = m_clients.find(dwAdr);
    if (it != m_clients.end()) {
      bRemoved = it->second.erase(SinkKey{dwProcID, dwSinkID}) != 0;
      if (it->second.empty()) m_clients.erase(it);
    }
  }
  // The end record takes the sink out of the image; it is never written to a file.
  CLogRec* pEnd = CLogRec::CreateLogRec(dwAdr, static_cast<ULONGLONG>(dwProcID) << 32 | dwSinkID, BYTE{0}, LOG_ALL,
                                        static_cast<LOGREC_KINDOF>('D'));
  if (pEnd != nullptr) {
    pEnd->AddField(new CLogField(WORD{LOGFIELD_SINKNAME}, "", kAttrInc));
    AddDirect(pEnd);
  }
  return bRemoved;
}

void CLogSrv::ConnectionClosed(CLogSrvConnection* pConnection) {
  const DWORD dwAdr = pConnection->GetPartnerAddress();
  const CString strName = pConnection->GetName();
  auto collect = [&] {
    std::vector<SinkKey> keys;
    CSingleLock lock(&m_csClients, TRUE);
    auto it = m_clients.find(dwAdr);
    if (it != m_clients.end())
      for (const auto& [key, pData] : it->second)
        if (pData->m_strClientName == strName) keys.push_back(key);
    return keys;
  };
  // Every subscription made on the connection ends with it, whatever sink it names: a
  // subscription without a registration, or one whose sink another connection registered
  // since, would otherwise keep pointing at the freed connection.
  RemoveOnlineConnection(pConnection);
  for (const SinkKey& key : collect()) RemoveClient(pConnection, key.first, key.second);
}

void CLogSrv::GetClientList(CCliInfoArray& arrClients) const {
  arrClients.RemoveAll();
  CSingleLock lock(&m_csClients, TRUE);
  for (const auto& [dwAdr, sinks] : m_clients)
    for (const auto& [key, pData] : sinks)
      arrClients.Add(new CCliInfo(pData->m_strProcessName, pData->m_strClientName, pData->m_dwProcID, pData->m_dwSinkID));
}

// --- Online log ---

bool CLogSrv::SendToSubscriber(CLogSrvConnection* pConnection, const CLogRec& rec, DWORD dwSinkID) {
  CLogNewOnlineData cmd;
  cmd.m_pRec = new CLogRec(rec);
  cmd.m_dwSinkID = dwSinkID;
  auto pMessage = std::make_unique<CMemFile>(kOnlineGrowBytes);
  const DWORD dwKind = kLogDataKind;
  pMessage->Write(&dwKind, sizeof dwKind);
  QV_CSerialize context(nullptr, GUID_NULL, kProjectVersion);
  if (!c_funktionSerializeObjectInFile(pMessage.get(), &cmd, &context)) return false;
  return pConnection->QueueMessage(pMessage.release()) != FALSE;
}

void CLogSrv::AddOnlineClient(CLogSrvConnection* pConnection, DWORD dwProcID, DWORD dwSinkID) {
  CSingleLock lock(&m_csOnline, TRUE);
  // The image goes first, through the send queue's bound: when it does not fit, the request
  // is refused as any answer that does not fit.
  if (!SendImage(pConnection, dwSinkID)) {
    CString strText;
    strText.Format(u"SysSrv Onlinelog of %s refused: its send queue is full", pConnection->GetName().GetString());
    c_toolsLogSysError(strText);
    return;
  }
  m_online[pConnection->GetPartnerAddress()][SinkKey{dwProcID, dwSinkID}] = pConnection;
}

bool CLogSrv::SendImage(CLogSrvConnection* pConnection, DWORD dwSinkID) {
  CSingleLock lock(&m_csImage, TRUE);
  for (const auto& [dwAdr, sources] : m_image)
    for (const auto& [qwSource, threads] : sources)
      for (const auto& [dwKey, pRec] : threads)
        if (!SendToSubscriber(pConnection, *pRec, dwSinkID)) return false;
  return true;
}

void CLogSrv::RemoveOnlineClient(CLogSrvConnection* pConnection, DWORD dwProcID, DWORD dwSinkID) {
  CSingleLock lock(&m_csOnline, TRUE);
  auto it = m_online.find(pConnection->GetPartnerAddress());
  if (it == m_online.end()) return;
  it->second.erase(SinkKey{dwProcID, dwSinkID});
  if (it->second.empty()) m_online.erase(it);
}

void CLogSrv::RemoveOnlineConnection(const CLogSrvConnection* pConnection) {
  CSingleLock lock(&m_csOnline, TRUE);
  for (auto it = m_online.begin(); it != m_online.end();) {
    std::erase_if(it->second, [pConnection](const auto& entry) { return entry.second == pConnection; });
    it = it->second.empty() ? m_online.erase(it) : std::next(it);
  }
}

int CLogSrv::GetOnlineCount() const {
  CSingleLock lock(&m_csOnline, TRUE);
  int n = 0;
  for (const auto& [dwAdr, subscribers] : m_online) n += static_cast<int>(subscribers.size());
  return n;
}

void CLogSrv::SendOnline(const CLogRec& rec) {
  {
    CSingleLock lock(&m_csOnline, TRUE);
    if (m_online.empty()) return;
  }
  DWORD dwMax = 0;
  {
    CSingleLock lock(&m_csParam, TRUE);
    dwMax = m_param.m_dwMaxBufferedRecs;
  }
  CSingleLock lock(&m_csOnline, TRUE);
  for (const auto& [dwAdr, subscribers] : m_online)
    for (const auto& [key, pConnection] : subscribers)
      if (static_cast<DWORD>(pConnection->GetSendQueueCount()) < dwMax) SendToSubscriber(pConnection, rec, key.second);
}
