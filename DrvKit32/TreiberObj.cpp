#include "DrvKit32/TreiberObj.h"

#include <algorithm>

#include "DrvKit32/DrvKitApp.h"
#include "DrvKit32/DrvLog.h"
#include "DrvKit32/KDAObject.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"

IMPLEMENT_DYNAMIC(CTreiberObj, CKanalObj)

namespace {

constexpr DWORD kStartWait = 30000;

}  // namespace

CTreiberObj::CTreiberObj() {
  m_HardwareThread.SetThreadName(u"UpdateHardware");
  dos_Zeit_ftime(&m_LastAnswer);
}

CTreiberObj::~CTreiberObj() {
  EndThreads();
  for (const auto& entry : m_Root.Snapshot()) delete static_cast<CDrvStation*>(entry.second);
  m_Root.RemoveAll();
}

void CTreiberObj::EndThreads() {
  m_bTerminated = TRUE;
  m_HardwareThread.EndThreadAnsweringSends(INFINITE);
  CKanalObj::EndThreads();
}

BOOL CTreiberObj::Init(CDrvInit* pCmd) {
  RegisterCallbacks();
  return CKanalObj::Init(pCmd);
}

double CTreiberObj::GetUpdateClock() { return static_cast<double>(GetTickCount64()); }

WriteCallback CTreiberObj::GetWriteCallback(WORD wType) {
  if (wType == 11 && (m_pCfg == nullptr || !m_pCfg->m_GenOutputWriteable)) return nullptr;
  return reinterpret_cast<WriteCallback>(m_Write.Find(Key(wType)));
}

void CTreiberObj::CheckPrimObjects() {
  for (const auto& [key, callback] : m_Resolve.Snapshot()) {
    const auto wType = static_cast<WORD>(reinterpret_cast<uintptr_t>(key));
    const std::vector<CDrvPrimObj> objects = PrimObjects();
    auto first = std::find_if(objects.begin(), objects.end(), [&](const CDrvPrimObj& o) { return o.GetObjType() == wType; });
    if (first == objects.end()) continue;
    CAddressInfo empty;
    std::unique_ptr<CAddressInfo> clone(CloneAddressInfo(&empty));
    WS probe(first->GetDatatyp(), 0, clone.get(), wType, 1);
    CDrvNodePath path;
    if (!reinterpret_cast<ResolveCallback>(callback)(&path, &probe) || path.GetCount() < 2) continue;
    const auto* pArea = dynamic_cast<const CDrvArea*>(path.GetNode(1));
    if (pArea == nullptr) continue;
    CSingleLock lock(&m_csPrimObjs, TRUE);
    for (auto& entry : m_PrimObjs) {
      CDrvPrimObj& obj = *entry.second;
      if (obj.GetObjType() != wType) continue;
      if (obj.GetAlignment() == 0xFFFFFFFF) obj.SetAlignment(pArea->GetAlignment());
      if (obj.GetBlockSize() == 0xFFFFFFFF) obj.SetBlockSize(static_cast<WORD>(pArea->GetBlockSize()));
    }
  }
  for (const CDrvPrimObj& obj : PrimObjects()) {
    const bool bAlignment = obj.GetAlignment() == 0 || obj.GetAlignment() == 0xFFFFFFFF;
    const bool bBlock = obj.GetBlockSize() == 0 || obj.GetBlockSize() == 0xFFFFFFFF;
    if (!bAlignment && !bBlock) continue;
    CString text;
    text.Format(u"Prim-Object %s has a wrong alignment (%u) or blocksize (%u)! Prim-Object removed.",
                obj.GetPrimName().GetString(), obj.GetAlignment(), obj.GetBlockSize());
    LogDriverError(__LINE__, text);
    RemovePrimObj(obj.GetKey());
  }
}

void CTreiberObj::StopDriver() {
  CSingleLock lock(&m_csStop, TRUE);
  CKanalObj::StopDriver();
}

// The hardware thread.

void CTreiberObj::StartHardware() {
  m_bStartFlag = TRUE;
  if (!m_HardwareThread.BeginThread(&UpdateHardware, FALSE, this)) {
    m_bStartFlag = FALSE;
    return;
  }
  const ULONGLONG ullLimit = std::max<DWORD>(m_dwTOImageAlign, kStartWait);
  const ULONGLONG ullStart = GetTickCount64();
  while (m_bStartFlag && GetTickCount64() - ullStart < ullLimit) Sleep(10);
}

void CTreiberObj::StopHardware() { m_HardwareThread.EndThread(INFINITE); }

UINT CTreiberObj::UpdateHardware(LPVOID pParam) {
  auto* pThread = static_cast<QV_CThread*>(pParam);
  if (pThread == nullptr) return 255;
  auto* pThis = static_cast<CTreiberObj*>(pThread->m_pUserParam);
  try {
    pThis->HardwareLoop(*pThread);
  } catch (CException* e) {
    pThis->ReportDriverException(e, u"UpdateHardware");
    e->Delete();
  }
  return 0;
}

void CTreiberObj::HardwareLoop(QV_CThread& thread) {
  if (m_pCfg)
    Connect(m_pCfg, m_lRT);
  else
    LogDriverError(__LINE__, u"[SYSTEM ERROR] No configuration available");
  m_bStartFlag = FALSE;
  Sleep(1);
  WaitForValueImage(&thread);
  const double dCycle = m_bGlobalUpdate ? m_dwGlobalUpdateTime : GetFastestUpdateTime();
  while (thread.GetThreadAutoDelete()) {
    if (!m_csCycle.Lock(100)) continue;
    const double dDeadline = GetUpdateClock() + dCycle;
    if (m_bUpdateRequest) {
      m_bRefreshAll = TRUE;
      m_bUpdateRequest = FALSE;
    }
    UpdateCycle();
    m_bRefreshAll = FALSE;
    m_csCycle.Unlock();
    if (m_bSimulation || m_bStopped) {
      Sleep(1);
    } else {
      while (!m_bUpdateRequest) {
        thread.WaitEvent(1);
        CDrvKitApp::PumpDriverMessages();
        if (dDeadline < GetUpdateClock() || m_bTerminated || !thread.GetThreadAutoDelete()) break;
        if (!m_csCycle.Lock(100)) continue;
        const bool bPokes = !PokeList().IsEmpty();
        if (bPokes) ProcessPokes();
        m_csCycle.Unlock();
        if (bPokes) break;
      }
    }
    ExpireSelections();
  }
  Disconnect();
}

void CTreiberObj::UpdateCycle() {
  for (int i = 0; i < 4; ++i) {
    if (m_dBeginUpdate[i] != 0.0) m_dLastUpdate[i] = m_dBeginUpdate[i];
    m_dBeginUpdate[i] = 0.0;
  }
  if (m_bSimulation || m_bStopped) {
    UpdateStatusVariables();
    return;
  }
  dos_Zeit_ftime(&m_CycleTime);
  const DWORD dwStart = GetTickCount();
  for (const auto& [key, node] : m_Root.Snapshot()) {
    auto* pStation = static_cast<CDrvStation*>(node);
    if (pStation->GetKind() != DRV_NODE_STATION) continue;
    const auto dwKey = static_cast<DWORD>(reinterpret_cast<uintptr_t>(key));
    TakeStationState(dwKey, pStation->m_dwState);
    if (pStation->m_dwState == DRV_STATION_OFF) {
      MarkStationValues(dwKey, DRV_BIT_OFF, TRUE);
      continue;
    }
    if (pStation->m_dwState == DRV_STATION_ON) {
      MarkStationValues(dwKey, DRV_BIT_OFF, FALSE);
      pStation->m_dwState = 0;
    }
    ProcessPokes();
    for (const auto& [areaKey, areaNode] : pStation->Children().Snapshot()) {
      auto* pArea = static_cast<CDrvArea*>(areaNode);
      if (pArea->GetKind() != DRV_NODE_AREA) continue;
      if (pStation->m_dwState == DRV_STATION_FAILED) {
        if (static_cast<LONG>(GetTickCount() - pStation->m_dwTimer) < 0) {
          MarkStationValues(dwKey, DRV_BIT_INVALID, TRUE);
          break;
        }
        pStation->m_dwState = DRV_STATION_RETRY;
        pStation->m_dwTimer = 0;
      }
      ReadArea(static_cast<DWORD>(reinterpret_cast<uintptr_t>(areaKey)), pArea, dwKey, pStation);
      if (m_bSimulation || m_bStopped) {
        UpdateStatusVariables();
        return;
      }
      if (pStation->m_dwState == DRV_STATION_FAILED) {
        pStation->m_dwTimer = GetTickCount() + pStation->GetReconnectTime();
        MarkStationValues(dwKey, DRV_BIT_INVALID, TRUE);
      }
      ProcessPokes();
    }
  }
  const DWORD dwElapsed = GetTickCount() - dwStart;
  m_Stat.dwCycleMax = std::max(m_Stat.dwCycleMax, dwElapsed);
  if (dwElapsed != 0 && (m_Stat.dwCycleMin == 0 || dwElapsed < m_Stat.dwCycleMin)) m_Stat.dwCycleMin = dwElapsed;
  for (int i = m_byPrioCount - 1; i >= 0; --i) m_dLastUpdate[i] += dwElapsed;
  UpdateStatusVariables();
  UpdatePass();
  ProcessPokes();
  UpdatePass();
}

void CTreiberObj::MarkStationValues(DWORD dwStationKey, int nBit, BOOL bSet) {
  _timeb now{};
  dos_Zeit_ftime(&now);
  bool bChanged = false;
  {
    CSingleLock channels(&ChannelSection(), TRUE);
    CSingleLock lock(&m_csStationValues, TRUE);
    for (WS* pValue : m_StationValues[dwStationKey]) {
      if (!pValue->GetSetAktiv()) continue;
      ULONGLONG status = pValue->GetStatus() & ~(DrvBit(DRV_BIT_GI) | DrvBit(DRV_BIT_SPONT) | DrvBit(DRV_BIT_INVALID));
      if (bSet)
        status |= DrvBit(nBit);
      else
        status &= ~DrvBit(nBit);
      if (status == pValue->GetStatus() && !pValue->bGetArrSenden()) continue;
      pValue->SetStatus(status);
      pValue->SetDrvTime(now);
      pValue->SetArrSenden(FALSE);
      MarkChanged(pValue);
      bChanged = true;
    }
  }
  if (bChanged) UpdatePass();
}

void CTreiberObj::SetStationActive(DWORD dwStationKey, BOOL bActive) {
  if (CDrvStation* pStation = FindStation(dwStationKey)) {
    if (bActive && pStation->m_dwState == DRV_STATION_OFF) pStation->m_dwState = DRV_STATION_ON;
    if (!bActive) pStation->m_dwState = DRV_STATION_OFF;
    return;
  }
  CSingleLock lock(&m_csPendingStates, TRUE);
  m_PendingStates[dwStationKey] = bActive ? DRV_STATION_ON : DRV_STATION_OFF;
}

void CTreiberObj::TakeStationState(DWORD dwStationKey, DWORD& dwState) {
  CSingleLock lock(&m_csPendingStates, TRUE);
  auto it = m_PendingStates.find(dwStationKey);
  if (it == m_PendingStates.end()) return;
  dwState = it->second;
  m_PendingStates.erase(it);
}

void CTreiberObj::ExecDrvCmd(CDrvCmd* pCmd) {
  if (pCmd->GetDrvCmd() != CDrvCmd::DRVCMD_NET) {
    CKanalObj::ExecDrvCmd(pCmd);
    return;
  }
  CDrvCmd::CDrvCmdNet net;
  net.SetData(pCmd->GetData(), pCmd->GetLenData());
  for (INT_PTR i = 0; i < net.m_arrNet.GetSize(); ++i) SetStationActive(net.m_arrNet[i], net.m_bNet != 0);
}

BOOL CTreiberObj::IsUpdateDue(WS* pValue, double& dNow) {
  dNow = GetUpdateClock();
  if (m_bRefreshAll || m_bGlobalUpdate) return TRUE;
  const int nClass = std::min<int>(pValue->GetSetPrioritaet(), m_byPrioCount - 1);
  return dNow >= pValue->dfGetLastUpdate() + m_dPrioUpdateTime[nClass];
}

DWORD CTreiberObj::RoundUpToBlock(const CDrvArea& area, const WS& value, DWORD dwFactor) const {
  // A value block is read as far as its phase needs.
  const auto* pKda = dynamic_cast<const CKDAObject*>(value.GetKDAObject());
  const DWORD dwSize = pKda ? pKda->ReadSize() : ValueSize(value);
  const DWORD dwAlign = std::max<DWORD>(area.GetAlignment(), 1);
  return (dwSize + dwAlign - 1) / dwAlign * dwAlign * dwFactor;
}

DWORD CTreiberObj::RoundUpToBlock(const CDrvArea& area, WORD wType, DWORD dwCount) const {
  const DWORD dwSize = ValueSize(wType, 0);
  const DWORD dwAlign = std::max<DWORD>(area.GetAlignment(), 1);
  return (dwSize + dwAlign - 1) / dwAlign * dwAlign * dwCount;
}

void CTreiberObj::SetCommError(BYTE byCode) {
  m_byCommError = byCode;
  m_ullCommErrorTime = static_cast<ULONGLONG>(time(nullptr));
}

// The request tree.

CDrvStation* CTreiberObj::FindStation(DWORD dwStationKey) {
  return static_cast<CDrvStation*>(m_Root.Find(Key(dwStationKey)));
}

CDrvArea* CTreiberObj::FindArea(DWORD dwStationKey, DWORD dwObjType) {
  CDrvStation* pStation = FindStation(dwStationKey);
  if (pStation == nullptr) return nullptr;
  CDrvNode* pNode = pStation->Child(dwObjType);
  return pNode && pNode->GetKind() == DRV_NODE_AREA ? static_cast<CDrvArea*>(pNode) : nullptr;
}

// The framework's own levels, the area of the value's kind at level 1 and the data type and
// value levels at the end, carry no node: AdviseInTree makes one only where the tree lacks the
// level, with the area's alignment and block size given here.
BOOL CTreiberObj::ResolvePathHeld(CDrvNodePath& path, WS* pValue, DWORD& dwAlignment, DWORD& dwBlockSize) {
  if (pValue->GetAddressInfo() == nullptr) return FALSE;
  path.Reset();
  // A project's values come kind by kind: the lookups of the last kind mostly serve the next.
  const DWORD dwPrimKey = CDrvPrimObj::GetKey(static_cast<BYTE>(pValue->GetDataType()), pValue->GetPrimType());
  ResolvedKind& kind = m_LastKind;
  if (kind.nChanges != m_nCatalogueChanges.load() || kind.dwPrimKey != dwPrimKey) {
    const int nChanges = m_nCatalogueChanges.load();
    kind = ResolvedKind{dwPrimKey, -1, GetResolveCallback(pValue->GetPrimType()), FindPrimObj(dwPrimKey)};
    if (kind.pfnResolve != nullptr && kind.pObj != nullptr) kind.nChanges = nChanges;
  }
  if (kind.pfnResolve == nullptr || !kind.pfnResolve(&path, pValue) || path.GetCount() < 2) return FALSE;
  const CDrvPrimObj* pObj = kind.pObj;
  if (pObj == nullptr) return FALSE;
  dwAlignment = pObj->GetAlignment();
  dwBlockSize = pObj->GetBlockSize();
  path.SetLevel(1, pObj->GetObjType(), nullptr);
  path.Append(pValue->GetDataType(), nullptr);
  path.Append(0, nullptr);
  return TRUE;
}

BOOL CTreiberObj::AdviseInTree(WS* pValue, BOOL bInsert) {
  if (pValue->GetAdviseCnt() != 0) {
    pValue->GetSetAktiv() = 1;
    pValue->SetLastUpdate(0.0);
    RequestUpdate();
  }
  if (!bInsert) return TRUE;
  CSingleLock tree(&m_csTree, TRUE);
  CDrvNodePath& path = m_Path;
  DWORD dwAlignment = 0, dwBlockSize = 0;
  if (!ResolvePathHeld(path, pValue, dwAlignment, dwBlockSize)) return FALSE;
  m_PathStations.clear();
  bool bInserted = false;
  CMapPtrToPtrSync* pLevel = &m_Root;
  CDrvNode* pType = nullptr;
  // The path's last level is the value's own place: the set of values of the level before.
  const int nTypeLevel = path.GetCount() - 2;
  for (int n = 0; n <= nTypeLevel; ++n) {
    void* key = Key(path.GetKey(n));
    auto* pNode = CachedNode(n, path.GetKey(n));
    const bool bCached = pNode != nullptr;
    if (pNode == nullptr) pNode = static_cast<CDrvNode*>(pLevel->FindHeld(key));
    if (pNode == nullptr) {
      if (n == 1)
        pNode = new CDrvArea(dwAlignment, dwBlockSize);
      else if (n == nTypeLevel)
        pNode = new CDrvValueSet;
      else
        pNode = path.TakeNode(n);
      if (pNode == nullptr) return FailPathHeld(pValue);
      CSingleLock lock(&pLevel->Section(), TRUE);
      pLevel->SetAtHeld(key, pNode);
      bInserted = true;
    }
    if (!bCached) CacheNode(n, path.GetKey(n), pNode);
    if (pNode->GetKind() == DRV_NODE_STATION) m_PathStations.push_back(path.GetKey(n));
    if (n < nTypeLevel)
      pLevel = &pNode->Children();
    else
      pType = pNode;
  }
  if (pType == nullptr) return FailPathHeld(pValue);
  if (pType->AddValue(pValue)) bInserted = true;
  // A value new in its place is new under its stations too; one that was there is registered
  // with them already.
  if (bInserted)
    for (DWORD dwStationKey : m_PathStations) RegisterStationValue(dwStationKey, pValue, false);
  return bInserted ? FALSE : TRUE;
}

BOOL CTreiberObj::FailPathHeld(WS* pValue) {
  // A path that cannot be built still carries its stations' states.
  for (DWORD dwStationKey : m_PathStations) RegisterStationValue(dwStationKey, pValue, true);
  return FALSE;
}

CDrvNode* CTreiberObj::CachedNode(int nLevel, DWORD dwKey) const {
  const auto nSize = static_cast<int>(m_LastPath.size());
  return nLevel < nSize && m_LastPath[nLevel].first == dwKey ? m_LastPath[nLevel].second : nullptr;
}

void CTreiberObj::CacheNode(int nLevel, DWORD dwKey, CDrvNode* pNode) {
  // The levels below stay valid only under the same node.
  if (CachedNode(nLevel, dwKey) == pNode) return;
  m_LastPath.resize(static_cast<size_t>(nLevel));
  m_LastPath.emplace_back(dwKey, pNode);
}

void CTreiberObj::RegisterStationValue(DWORD dwStationKey, WS* pValue, bool bCheck) {
  CSingleLock lock(&m_csStationValues, TRUE);
  std::vector<WS*>& values = MapSlot(m_StationValues, dwStationKey);
  if (bCheck && std::find(values.begin(), values.end(), pValue) != values.end()) return;
  values.push_back(pValue);
}

void CTreiberObj::UnadviseInTree(WS* pValue) {
  const bool bUsable = pValue->GetSetAktiv() &&
                       !(pValue->GetStatus() & (DrvBit(DRV_BIT_OFF) | DrvBit(DRV_BIT_ALT_VAL)));
  pValue->GetSetAktiv() = 0;
  if (!m_bSimulation && bUsable) pValue->SetTimeSek(0);
}

BOOL CTreiberObj::ActivateChannel(WS* pValue) { return AdviseInTree(pValue, TRUE); }

BOOL CTreiberObj::DeactivateChannel(WS* pValue) {
  if (UnadviseStatusVariable(pValue)) return TRUE;
  UnadviseInTree(pValue);
  return TRUE;
}

// 1-of-N selections.

CObject* CTreiberObj::ReceiveRequest(DWORD dwReqCmd, QV_CMemFile& data) {
  data.SeekToBegin();
  QV_CSerialize context(nullptr, QV_CSerialize::NilUuid, m_wProjektVersion);
  std::unique_ptr<CObject> request(c_funktionSerializeFileInObject(&data, &context));
  if (dwReqCmd == CDrvCmdReq::REQ_3) {
    auto* pSelect = dynamic_cast<CDSelect_1_N*>(request.get());
    if (pSelect == nullptr) return nullptr;
    request.release();
    return SelectObject(pSelect);
  }
  return nullptr;
}

CDSelect_1_N* CTreiberObj::SelectObject(CDSelect_1_N* pRecord) {
  // The table's change goes to the clients after its lock is released.
  std::unique_ptr<CDSelect_1_N> pAnswer = UpdateSelections(pRecord);
  if (pAnswer) SendAnswer(pAnswer.release());
  return pRecord;
}

std::unique_ptr<CDSelect_1_N> CTreiberObj::UpdateSelections(CDSelect_1_N* pRecord) {
  enum : DWORD { SELECT = 0, REFRESH = 1, RELEASE = 2, REFUSED = 3, ACCEPTED = 4 };
  CSingleLock lock(&m_csSelections, TRUE);
  const DWORD dwChannel = pRecord->GetKanalNummer();
  auto refuse = [&] {
    pRecord->SetSelectState(REFUSED);
    pRecord->SetSelectNr(0);
    return nullptr;
  };
  auto entry = m_Selections.find(dwChannel);
  switch (pRecord->GetSelectState()) {
    case SELECT:
      if (dwChannel == 0 || entry != m_Selections.end()) return refuse();
      m_dwTicket = m_dwTicket == 0xFFFFFFFF ? 1 : m_dwTicket + 1;
      pRecord->SetSelectNr(m_dwTicket);
      pRecord->SetExpiry(GetTickCount() + pRecord->GetTimeout());
      pRecord->SetSelectState(ACCEPTED);
      m_Selections[dwChannel] = std::make_unique<CDSelect_1_N>(*pRecord);
      return std::make_unique<CDSelect_1_N>(*pRecord);
    case REFRESH:
      if (entry == m_Selections.end() || entry->second->GetSelectNr() != pRecord->GetSelectNr()) return refuse();
      entry->second->SetExpiry(GetTickCount() + pRecord->GetTimeout());
      pRecord->SetExpiry(entry->second->GetExpiry());
      pRecord->SetSelectState(ACCEPTED);
      return nullptr;
    case RELEASE: {
      if (entry == m_Selections.end() || entry->second->GetSelectNr() != pRecord->GetSelectNr()) return refuse();
      std::unique_ptr<CDSelect_1_N> pReleased = std::move(entry->second);
      m_Selections.erase(entry);
      pRecord->SetSelectNr(0);
      pRecord->SetSelectState(ACCEPTED);
      pReleased->SetStatus(0);
      return pReleased;
    }
    default:
      return refuse();
  }
}

void CTreiberObj::ExpireSelections() {
  if (!m_lRT) return;
  std::vector<std::unique_ptr<CDSelect_1_N>> expired;
  {
    CSingleLock lock(&m_csSelections, TRUE);
    const DWORD dwNow = GetTickCount();
    for (auto it = m_Selections.begin(); it != m_Selections.end();) {
      // Deadlines compare by signed difference: a deadline beyond the wrap of the tick count
      // is still ahead.
      if (static_cast<LONG>(dwNow - it->second->GetExpiry()) > 0) {
        expired.push_back(std::move(it->second));
        it = m_Selections.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& pSelect : expired) {
    pSelect->SetStatus(0);
    SendAnswer(pSelect.release());
  }
}
