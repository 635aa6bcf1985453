#include "NGBeckhoffObj.h"

#include "RuntimeSystems.h"
#include "adscommon/AdsDriverObj.h"

IMPLEMENT_DYNAMIC(CNGBeckhoffObj, CTreiberObj)

namespace {

// The catalogue's data types, all of object type 8.
constexpr BYTE kDataTypes[] = {8, 9, 10, 2, 1, 23, 4, 3, 24, 6, 12, 5, 17, 19, 18, 20};

}  // namespace

CNGBeckhoffObj::~CNGBeckhoffObj() {
  EndThreads();
  CSingleLock lock(&m_csQueue, TRUE);
  m_AdviseQueue.Freigeben();
}

CNGBeckhoffObj* CNGBeckhoffObj::Driver() { return AdsDriverObj::Current<CNGBeckhoffObj>(); }

BOOL CNGBeckhoffObj::Init(CDrvInit* pCmd) {
  const BOOL bInit = CTreiberObj::Init(pCmd);
  AdsDriverObj::AddPrimObjs(*this, NGBECKHOFF_OBJTYPE, kDataTypes);
  return bInit;
}

void CNGBeckhoffObj::RegisterCallbacks() {
  CTreiberObj::RegisterCallbacks();
  AdsDriverObj::RegisterCallbacks(*this, NGBECKHOFF_OBJTYPE);
}

CAddressInfo* CNGBeckhoffObj::CloneAddressInfo(const CAddressInfo* pAddress) {
  if (pAddress == nullptr) return nullptr;
  auto* pOwn = new CAdsdrv2AddressInfo;
  pOwn->CAddressInfo::Assign(pAddress);
  pOwn->LoadMem();
  return pOwn;
}

void CNGBeckhoffObj::FillTrbInfo(CTrbInfo* pInfo) {
  CTreiberObj::FillTrbInfo(pInfo);
  pInfo->SetNeedVarByStart(true);
  pInfo->AddDBFile(GetSettingsFileName());
  pInfo->SetBrowse(true);
  if (const auto* pCfg = dynamic_cast<const CNGBeckhoffDrvCfg*>(GetConfiguration()))
    pInfo->SetTagNrAsName(pCfg->m_lTagNrAsName != 0);
}

CString CNGBeckhoffObj::GetSettingsFileName() const { return CNGRuntimeSystems::GetSettingsFileName(GetTopic()); }

void CNGBeckhoffObj::ApplyConfig(CDrvCfg* pCfg) {
  auto* pRecord = dynamic_cast<CNGBeckhoffDrvCfg*>(pCfg);
  if (pRecord == nullptr) return;
  pRecord->ApplyDefaultsIfUnset();
  m_dwAmsPort = pRecord->m_dwAmsPort;
  m_dwTimeout = static_cast<DWORD>(pRecord->m_lTimeout);
}

void CNGBeckhoffObj::Connect(CDrvCfg* pCfg, LONG lRT) {
  ApplyConfig(pCfg);
  m_bConnected = FALSE;
  AdsPortOpen();
  const LONG lResult = AdsGetLocalAddress(&m_LocalAddr);
  // Closed on both ways, so that the port's opens stay counted right.
  AdsPortClose();
  if (lResult != 0) return;
  m_LocalAddr.port = static_cast<USHORT>(m_dwAmsPort);
  if (lRT) m_bConnected = OpenAds();
}

bool CNGBeckhoffObj::OpenAds() {
  CSingleLock lock(&m_csAds, TRUE);
  AdsPortOpen();
  if (AdsGetLocalAddress(&m_LocalAddr) != 0) {
    AdsPortClose();
    return false;
  }
  m_LocalAddr.port = static_cast<USHORT>(m_dwAmsPort);
  AdsSyncSetTimeout(static_cast<LONG>(m_dwTimeout));
  if (LoadRuntimeSystems()) return true;
  AdsPortClose();
  return false;
}

bool CNGBeckhoffObj::EnsureOpen() {
  CSingleLock lock(&m_csAds, TRUE);
  if (!m_bConnected) m_bConnected = OpenAds();
  return m_bConnected;
}

bool CNGBeckhoffObj::LoadRuntimeSystems() {
  CString strPath;
  GetDataFilePath(strPath, GetSettingsFileName());
  for (const auto& [dwStation, addr] : CNGRuntimeSystems::Read(strPath)) {
    CPrivateStationInfo* pPlain = GetStation(dwStation, FALSE);
    CPrivateStationInfo* pKda = GetStation(dwStation, TRUE);
    if (pPlain == nullptr || pKda == nullptr) return false;
    pPlain->m_Addr = pKda->m_Addr = addr;
  }
  return true;
}

void CNGBeckhoffObj::Disconnect() {
  // The cycle lock keeps the read and write paths out while their stations go.
  CSingleLock cycle(&CycleLock(), TRUE);
  CSingleLock lock(&m_csAds, TRUE);
  if (m_bConnected) {
    ReleaseAllVarHandles();
    // The advised values come back with the next connection, which builds their symbols anew. A
    // value whose unadvise still waits in the queue has no advise left and stays away.
    for (auto* pMap : {&m_Stations, &m_KdaStations})
      for (auto& [dwNetAddr, pStation] : *pMap)
        for (auto& [dwChannel, pSymbol] : pStation->Attached())
          if (pSymbol->m_pValue->GetAdviseCnt() > 0) QueueRequest(TRUE, pSymbol->m_pValue);
    m_Stations.clear();
    m_KdaStations.clear();
    AdsPortClose();
  }
  m_bConnected = FALSE;
}

CPrivateStationInfo* CNGBeckhoffObj::GetStation(DWORD dwNetAddr, BOOL bKda) {
  std::unique_ptr<CPrivateStationInfo>& pStation = (bKda ? m_KdaStations : m_Stations)[dwNetAddr];
  if (!pStation) pStation = std::make_unique<CPrivateStationInfo>(bKda);
  return pStation.get();
}

BOOL CNGBeckhoffObj::ActivateChannel(WS* pValue) {
  // The framework counts the advise before it asks here: the first one makes the request. A
  // channel that a write made has no advise and gets no symbol.
  if (pValue->GetAdviseCnt() == 1) QueueRequest(TRUE, pValue);
  return CTreiberObj::ActivateChannel(pValue);
}

BOOL CNGBeckhoffObj::DeactivateChannel(WS* pValue) {
  const BOOL bResult = CTreiberObj::DeactivateChannel(pValue);
  if (pValue->GetAdviseCnt() == 0) QueueRequest(FALSE, pValue);
  return bResult;
}

void CNGBeckhoffObj::QueueRequest(BOOL bAdvise, WS* pValue) {
  CSingleLock lock(&m_csQueue, TRUE);
  m_AdviseQueue.AddTail(new CPrivateAdviseRequest(bAdvise, pValue));
}

size_t CNGBeckhoffObj::QueuedRequests() {
  CSingleLock lock(&m_csQueue, TRUE);
  return static_cast<size_t>(m_AdviseQueue.GetCount());
}

void CNGBeckhoffObj::ProcessAdviseQueue() {
  CSingleLock lock(&m_csQueue, TRUE);
  while (!m_AdviseQueue.IsEmpty()) {
    std::unique_ptr<CPrivateAdviseRequest> pRequest(static_cast<CPrivateAdviseRequest*>(m_AdviseQueue.RemoveHead()));
    lock.Unlock();
    ApplyRequest(*pRequest);
    lock.Lock();
  }
}

void CNGBeckhoffObj::ApplyRequest(const CPrivateAdviseRequest& request) {
  WS* pValue = request.m_pValue;
  CPrivateStationInfo* pStation = GetStation(pValue->GetNetAdr(), pValue->GetKDAObject() != nullptr);
  if (pStation == nullptr) return;
  CPrivateSymbolInfo* pSymbol = pStation->GetSymbol(pValue->GetKanalNummer());
  if (request.m_bAdvise) {
    pSymbol->Attach(pValue, pValue->GetSetKDAKanal() != 0);
    return;
  }
  pSymbol->Detach();
  pStation->RemoveAttached(pValue->GetKanalNummer());
  ReleaseVarHandle(pValue);
}

void CNGBeckhoffObj::ReleaseHandle(CPrivateSymbolInfo& symbol) {
  if (!symbol.m_bHandleValid) return;
  if (symbol.m_dwHandle != 0 && symbol.m_pStation != nullptr) {
    DWORD dwHandle = symbol.m_dwHandle;
    AdsSyncWriteReq(&symbol.m_pStation->m_Addr, ADSIGRP_SYM_RELEASEHND, 0, sizeof dwHandle, &dwHandle);
  }
  symbol.ForgetHandle();
}

void CNGBeckhoffObj::ReleaseVarHandle(WS* pValue) {
  CPrivateStationInfo* pStation = GetStation(pValue->GetNetAdr(), pValue->GetKDAObject() != nullptr);
  CPrivateSymbolInfo* pSymbol = pStation ? pStation->FindSymbol(pValue->GetKanalNummer()) : nullptr;
  if (pSymbol != nullptr && pSymbol->m_dwHandle != 0) ReleaseHandle(*pSymbol);
}

void CNGBeckhoffObj::ReleaseAllVarHandles() {
  for (auto* pMap : {&m_Stations, &m_KdaStations})
    for (auto& [dwNetAddr, pStation] : *pMap)
      for (auto& [dwChannel, pSymbol] : pStation->Symbols()) ReleaseHandle(*pSymbol);
}
