// The block reads of the hardware cycle: due values merged into requests, the protocol's
// block read, retries, answers in parts, and the distribution of an answer to its values.
#include <algorithm>

#include "DrvKit32/DrvLog.h"
#include "DrvKit32/KDAObject.h"
#include "DrvKit32/TreiberObj.h"

namespace {

DWORD KeyOf(void* key) { return static_cast<DWORD>(reinterpret_cast<uintptr_t>(key)); }

bool IsUsable(WS& value) {
  return value.GetSetAktiv() && !(value.GetStatus() & (DrvBit(DRV_BIT_OFF) | DrvBit(DRV_BIT_ALT_VAL)));
}

// The keys of a node's children in ascending order.
std::vector<DWORD> SortedKeys(CDrvNode& node) {
  node.Children().SortKeys();
  std::vector<DWORD> keys;
  LONG lPos = node.Children().FirstKeyPosition();
  while (lPos >= 0) {
    DWORD dwKey = 0;
    node.Children().ReadKeyAt(lPos, dwKey);
    keys.push_back(dwKey);
  }
  return keys;
}

}  // namespace

std::vector<WS*> CTreiberObj::BlockValues(CDrvNode* pBlock) {
  std::vector<WS*> values;
  for (const auto& typeEntry : pBlock->Children().Snapshot())
    static_cast<CDrvNode*>(typeEntry.second)->AppendValues(values);
  return values;
}

void CTreiberObj::ReadArea(DWORD dwAreaKey, CDrvArea* pArea, DWORD dwStationKey, CDrvStation* pStation) {
  if (m_bSimulation || m_bStopped) return;
  CDrvNode* pFirst = pArea->FirstChild();
  if (pFirst == nullptr) {
    UpdatePass();
    ProcessPokes();
    return;
  }
  if (pFirst->GetKind() == DRV_NODE_BLOCK)
    ReadBlocks(dwAreaKey, pArea, dwStationKey, pStation, pArea, 0);
  else if (pFirst->GetKind() == DRV_NODE_SUBAREA)
    ReadSubAreas(dwAreaKey, pArea, dwStationKey, pStation);
}

void CTreiberObj::ReadSubAreas(DWORD dwAreaKey, CDrvArea* pArea, DWORD dwStationKey, CDrvStation* pStation) {
  if (m_bSimulation || m_bStopped) return;
  for (DWORD dwKey : SortedKeys(*pArea)) {
    if (!pStation->IsUsable()) return;
    CDrvNode* pNode = pArea->Child(dwKey);
    if (pNode && pNode->GetKind() == DRV_NODE_SUBAREA)
      ReadBlocks(dwAreaKey, pArea, dwStationKey, pStation, pNode, dwKey);
  }
}

DWORD CTreiberObj::BlockLength(CDrvArea* pArea, CDrvNode* pBlock) {
  DWORD dwLength = 0;
  // The main thread switches channels off under this lock.
  CSingleLock lock(&ChannelSection(), TRUE);
  for (WS* pValue : BlockValues(pBlock)) {
    double dNow = 0.0;
    if (!IsUsable(*pValue) || !IsUpdateDue(pValue, dNow)) continue;
    pValue->SetBegUpdate(dNow);
    dwLength = std::max(dwLength, RoundUpToBlock(*pArea, *pValue, std::max<DWORD>(pValue->dwGetArrSize(), 1)));
  }
  return dwLength;
}

void CTreiberObj::ReadBlocks(DWORD dwAreaKey, CDrvArea* pArea, DWORD dwStationKey, CDrvStation* pStation,
                             CDrvNode* pParent, DWORD dwSubAreaKey) {
  if (m_bSimulation || m_bStopped) return;
  const DWORD dwAlign = std::max<DWORD>(pArea->GetAlignment(), 1);
  const DWORD dwSpan = dwAlign * std::max<DWORD>(pArea->GetBlockSize() & 0xFFFF, 1);
  const CString& strName = pStation->GetName();
  bool bOpen = false;
  DWORD dwStart = 0;  // first block of the open request
  DWORD r0 = 0;       // its first byte
  DWORD r1 = 0;       // its end
  DWORD dwCovered = 0;  // end of the last request issued
  bool bAnyIssued = false;

  // Issues the open request; false when the station became unusable.
  auto issueWhole = [&] {
    ProcessPokes();
    if (!pStation->IsUsable()) return false;
    bOpen = false;
    bAnyIssued = true;
    dwCovered = r1;
    return ExecuteRequest(pStation, dwStationKey, dwAreaKey, dwStart, r1 - r0, dwSubAreaKey, 0, strName) != FALSE;
  };
  // Issues one value larger than a request in parts 1, 2, ... and the last part 0xFFFF.
  auto issueParts = [&] {
    ProcessPokes();
    if (!pStation->IsUsable()) return false;
    bOpen = false;
    bAnyIssued = true;
    dwCovered = r1;
    DWORD dwPart = 0;
    DWORD dwFrom = r0;
    DWORD dwBlock = dwStart;
    for (;;) {
      DWORD dwTo = dwFrom + dwSpan;
      if (dwTo < r1) {
        ++dwPart;
      } else {
        dwTo = r1;
        dwPart = CDrvRequest::kLastPart;
      }
      if (!ExecuteRequest(pStation, dwStationKey, dwAreaKey, dwBlock, dwTo - dwFrom, dwSubAreaKey, dwPart, strName))
        return false;
      if (dwTo >= r1) return true;
      dwBlock = dwTo / dwAlign;
      dwFrom = dwTo;
    }
  };

  for (DWORD dwKey : SortedKeys(*pParent)) {
    CDrvNode* pBlock = pParent->Child(dwKey);
    if (pBlock == nullptr || pBlock->GetKind() != DRV_NODE_BLOCK) continue;
    const DWORD dwLength = BlockLength(pArea, pBlock);
    if (dwLength == 0) continue;
    const DWORD dwBegin = dwKey * dwAlign;
    const DWORD dwEnd = dwBegin + dwLength;
    // A block that would take the open request beyond its span starts the next one.
    if (bOpen && std::max(r1, dwEnd) - r0 > dwSpan && !issueWhole()) return;
    if (bOpen) {
      r1 = std::max(r1, dwEnd);
      continue;
    }
    // Blocks whose bytes the previous request held already are not read again.
    if (bAnyIssued && dwEnd <= dwCovered) continue;
    bOpen = true;
    dwStart = dwKey;
    r0 = dwBegin;
    r1 = dwEnd;
    if (r1 - r0 > dwSpan && !issueParts()) return;
  }
  if (bOpen) issueWhole();
}

BOOL CTreiberObj::ExecuteRequest(CDrvStation* pStation, DWORD dwStationKey, DWORD dwAreaKey, DWORD dwStart,
                                 DWORD dwLength, DWORD dwSubAreaKey, DWORD dwPart, const CString& strName) {
  if (dwLength == 0) return TRUE;
  auto* pRequest = new CDrvRequest;
  pRequest->m_dwObjType = dwAreaKey;
  pRequest->m_strStation = strName;
  pRequest->m_dwPart = dwPart;
  pRequest->m_dwStationKey = dwStationKey;
  pRequest->m_dwSubAreaKey = dwSubAreaKey;
  pRequest->m_dwStart = dwStart;
  pRequest->m_dwLength = dwLength;
  int nResult = DRV_IO_NONE;
  for (;;) {
    nResult = RunBlockRead(pRequest);
    if (nResult == DRV_IO_NONE) {
      pStation->m_dwRetryDeadline = 0;
      pStation->m_wRetryCount = 0;
      break;
    }
    if (!pStation->IsUsable() && nResult != DRV_IO_DONE) {
      pStation->m_dwRetryDeadline = 0;
      pStation->m_wRetryCount = 0;
      delete pRequest;
      return FALSE;
    }
    if (!RetryRequest(pStation, nResult)) break;
  }
  // An answered request belongs to OnReadAnswer.
  if (nResult != DRV_IO_DONE) delete pRequest;
  return pStation->IsUsable();
}

BOOL CTreiberObj::RetryRequest(CDrvStation* pStation, int nResult) {
  auto giveUp = [&] {
    pStation->m_dwState = static_cast<DWORD>(nResult);
    pStation->m_dwRetryDeadline = 0;
    pStation->m_wRetryCount = 0;
    return FALSE;
  };
  if (nResult == DRV_IO_DONE || pStation->m_dwRetryLimit == 0) {
    pStation->m_dwState = static_cast<DWORD>(nResult);
    return FALSE;
  }
  if (pStation->m_dwRetryWindow != 0) {
    if (pStation->m_dwRetryDeadline == 0) {
      const DWORD dwDeadline = GetTickCount() + pStation->m_dwRetryWindow;
      pStation->m_dwRetryDeadline = dwDeadline == 0 ? 1 : dwDeadline;
    } else if (static_cast<LONG>(GetTickCount() - pStation->m_dwRetryDeadline) >= 0 ||
               pStation->m_wRetryCount >= pStation->m_dwRetryLimit) {
      // Retries stop once the window has passed or the limit is reached.
      return giveUp();
    }
  } else if (pStation->m_wRetryCount >= pStation->m_dwRetryLimit) {
    return giveUp();
  }
  ++pStation->m_wRetryCount;
  Sleep(1);
  return TRUE;
}

int CTreiberObj::RunBlockRead(CDrvRequest* pRequest) {
  BlockReadCallback pfnRead = GetBlockReadCallback(static_cast<WORD>(pRequest->m_dwObjType));
  if (pfnRead == nullptr) return DRV_IO_NONE;
  // The request as asked, before the protocol fills it in.
  CDrvErrorInfo info = CDrvErrorInfo::FromRequest(0, *pRequest);
  const int nResult = CallProtocol([&] { return pfnRead(pRequest); }, m_Stat.Reads(), 7, true);
  if (nResult != DRV_IO_DONE) {
    info.lCode = GetErrorState();
    SetLastErrorInfo(info);
  }
  return nResult;
}

void CTreiberObj::OnReadAnswer(CDrvRequest* pRequest) {
  CDrvStation* pStation = FindStation(pRequest->m_dwStationKey);
  if (m_bSimulation || m_bStopped || pStation == nullptr) {
    delete pRequest;
    return;
  }
  if (pRequest->m_dwResult != DRV_IO_DONE) {
    pStation->m_dwState = pRequest->m_dwResult;
    delete pRequest;
    return;
  }
  CDrvRequest* pCompleted = AssembleParts(pStation, pRequest);
  const BOOL bDistributed = DistributeAnswer(pRequest);
  if (pCompleted == nullptr) return;
  if (bDistributed)
    DistributeAnswer(pCompleted);
  else
    delete pCompleted;
}

CDrvRequest* CTreiberObj::AssembleParts(CDrvStation* pStation, CDrvRequest* pRequest) {
  const DWORD dwPart = pRequest->m_dwPart;
  if (dwPart == 0) return nullptr;
  if (dwPart == 1) {
    delete pStation->m_pPending;
    pStation->m_pPending = pRequest;
    return nullptr;
  }
  CDrvRequest* pPending = pStation->m_pPending;
  if (pPending == nullptr) return nullptr;
  if (dwPart != pPending->m_dwPart + 1 && dwPart != CDrvRequest::kLastPart) {
    delete pPending;
    pStation->m_pPending = nullptr;
    return nullptr;
  }
  pPending->m_dwPart = dwPart;
  const auto nHeld = static_cast<UINT>(pRequest->m_Data.GetLength());
  if (nHeld == 0) return nullptr;  // a part without data completes nothing
  const UINT nTake = std::min<UINT>(nHeld, pRequest->m_dwLength);
  std::vector<BYTE> bytes(nTake);
  pRequest->m_Data.SeekToBegin();
  pRequest->m_Data.Read(bytes.data(), nTake);
  pPending->m_Data.SeekToEnd();
  pPending->m_Data.Write(bytes.data(), nTake);
  pPending->m_dwLength += nTake;
  if (dwPart != CDrvRequest::kLastPart) return nullptr;
  pPending->m_dwResult = DRV_IO_DONE;
  pPending->m_dwPart = 0;
  pStation->m_pPending = nullptr;
  return pPending;
}

BOOL CTreiberObj::DistributeAnswer(CDrvRequest* pRequest) {
  // A first part is the station's; any other request is deleted here.
  std::unique_ptr<CDrvRequest> owned(pRequest->m_dwPart == 1 ? nullptr : pRequest);
  CDrvArea* pArea = FindArea(pRequest->m_dwStationKey, pRequest->m_dwObjType);
  CDrvStation* pStation = FindStation(pRequest->m_dwStationKey);
  if (pArea == nullptr || pStation == nullptr || !pStation->IsUsable()) return FALSE;
  if (pRequest->m_dwResult != DRV_IO_DONE) {
    pStation->m_dwState = pRequest->m_dwResult;
    return FALSE;
  }
  CDrvNode* pFirst = pArea->FirstChild();
  CDrvNode* pParent = nullptr;
  if (pFirst && pFirst->GetKind() == DRV_NODE_BLOCK)
    pParent = pArea;
  else if (pFirst && pFirst->GetKind() == DRV_NODE_SUBAREA)
    pParent = pArea->Child(pRequest->m_dwSubAreaKey);
  if (pParent == nullptr) return FALSE;
  dos_Zeit_ftime(&m_LastAnswer);
  const DWORD dwAlign = std::max<DWORD>(pArea->GetAlignment(), 1);
  const DWORD dwBase = pRequest->m_dwStart * dwAlign;
  if ((pArea->GetBlockSize() & 0xFFFF) == 1 && pRequest->m_dwLength == dwAlign) {
    CDrvNode* pBlock = pParent->Child(pRequest->m_dwStart);
    if (pBlock && pBlock->GetKind() == DRV_NODE_BLOCK) ExtractBlock(pArea, pStation, pRequest, pBlock, dwBase);
  } else {
    for (const auto& [key, node] : pParent->Children().Snapshot()) {
      auto* pBlock = static_cast<CDrvNode*>(node);
      const DWORD dwOffset = KeyOf(key) * dwAlign;
      if (pBlock->GetKind() == DRV_NODE_BLOCK && dwOffset >= dwBase && dwOffset < dwBase + pRequest->m_dwLength)
        ExtractBlock(pArea, pStation, pRequest, pBlock, dwOffset);
    }
  }
  UpdatePass();
  return TRUE;
}

void CTreiberObj::ExtractBlock(CDrvArea* pArea, CDrvStation* pStation, CDrvRequest* pRequest, CDrvNode* pBlock,
                               DWORD dwOffset) {
  const DWORD dwAlign = std::max<DWORD>(pArea->GetAlignment(), 1);
  const DWORD dwEnd = pRequest->m_dwStart * dwAlign + pRequest->m_dwLength;
  for (WS* pValue : BlockValues(pBlock)) {
    CSingleLock lock(&ChannelSection(), TRUE);
    if (!IsUsable(*pValue)) continue;
    const DWORD dwCount = std::max<DWORD>(pValue->dwGetArrSize(), 1);
    if (dwOffset + RoundUpToBlock(*pArea, *pValue, dwCount) > dwEnd) continue;
    if (dwCount < 2) {
      ExtractValue(pArea, pStation, pRequest, pValue);
      lock.Unlock();
      NotifyKda(pArea, pRequest, pValue);
      continue;
    }
    if (!pValue->bIsArray()) pValue->bCreateArray();
    CAddressInfo* pAddress = pValue->GetAddressInfo();
    const DWORD dwOwnOffset = pAddress->GetOffset();
    for (DWORD i = 0; i < dwCount; ++i) {
      pAddress->SetOffset(dwOwnOffset + RoundUpToBlock(*pArea, *pValue, i) / dwAlign);
      pValue->SetArrIndex(i);
      ExtractValue(pArea, pStation, pRequest, pValue);
    }
    pAddress->SetOffset(dwOwnOffset);
    pValue->SetArrIndex(0);
    if (pValue->bGetArrSenden()) {
      pValue->SetArrSenden(FALSE);
      MarkChanged(pValue);
    }
  }
}

void CTreiberObj::NotifyKda(CDrvArea* pArea, CDrvRequest* pRequest, WS* pValue) {
  auto* pKda = dynamic_cast<CKDAObject*>(pValue->GetKDAObject());
  if (pKda == nullptr) return;
  const size_t nPlace =
      static_cast<size_t>(pValue->GetMerkerWort() - pRequest->m_dwStart) * std::max<DWORD>(pArea->GetAlignment(), 1);
  std::vector<BYTE> data(static_cast<size_t>(pRequest->m_Data.GetLength()));
  if (nPlace >= data.size()) return;
  const ULONGLONG position = pRequest->m_Data.GetPosition();
  pRequest->m_Data.SeekToBegin();
  pRequest->m_Data.Read(data.data(), static_cast<UINT>(data.size()));
  pRequest->m_Data.Seek(static_cast<LONGLONG>(position), CFile::begin);
  CSingleLock lock(&ChannelSection(), TRUE);
  if (pKda->Step(data.data() + nPlace, data.size() - nPlace)) RequestUpdate();
}

void CTreiberObj::ExtractValue(CDrvArea* pArea, CDrvStation* pStation, CDrvRequest* pRequest, WS* pValue) {
  ExtractCallback pfnExtract = GetExtractCallback(static_cast<WORD>(pRequest->m_dwObjType));
  if (pfnExtract == nullptr) {
    SetCommError(3);
    return;
  }
  pfnExtract(pArea, pStation, pRequest, pValue);
}
