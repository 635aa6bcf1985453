// The write path: queued values are written between the reads of the hardware cycle, by the
// protocol's block write or value by value.
#include <algorithm>

#include "DrvKit32/TreiberObj.h"

namespace {

bool WantsWrite(WP& value) { return (value.GetSetCommand() & DRV_POKE_VALUE) != 0; }

}  // namespace

void CTreiberObj::QueuePoke(WP* pValue, BOOL bOwned) {
  if (!pValue->bIsArray()) {
    CKanalObj::QueuePoke(pValue, bOwned);
    return;
  }
  std::unique_ptr<WP> owned(bOwned ? pValue : nullptr);
  SAFEARRAY* pArray = pValue->GetWert().parray;
  LONG lLower = 0;
  LONG lUpper = -1;
  if (pArray == nullptr || FAILED(SafeArrayGetLBound(pArray, 1, &lLower)) ||
      FAILED(SafeArrayGetUBound(pArray, 1, &lUpper)))
    return;
  CAddressInfo* pAddress = pValue->GetAddressInfo();
  CDrvArea* pArea = pAddress ? FindArea(pAddress->GetNetAddr(), pValue->GetPrimType()) : nullptr;
  if (pArea == nullptr) return;
  const DWORD dwOwnOffset = pAddress->GetOffset();
  const DWORD dwAlign = std::max<DWORD>(pArea->GetAlignment(), 1);
  for (LONG i = 0; i <= lUpper - lLower; ++i) {
    const VARIANT* pElement = pValue->GetArrayValue(i);
    if (pElement == nullptr || pElement->vt == VT_EMPTY || pElement->vt == VT_NULL) continue;
    std::unique_ptr<CAddressInfo> address(pAddress->GetDuplicate());
    address->SetOffset(RoundUpToBlock(*pArea, pValue->GetDataType(), static_cast<DWORD>(i)) / dwAlign + dwOwnOffset);
    auto* pSingle = new WP(pValue->GetVarName(), pValue->GetDataType(), pValue->GetKanalNummer(), address.get(),
                           pValue->GetPrimType(), pValue->GetStatusMaske(), pValue->GetSetCommand(),
                           pValue->bGetPrioritaet(), 1);
    pSingle->SetWert(pElement);
    CKanalObj::QueuePoke(pSingle, TRUE);
  }
}

void CTreiberObj::ProcessPokes() {
  PokeStatusVariables();
  CObListSync& pokes = PokeList();
  bool bWork = false;
  for (;;) {
    pokes.Lock();
    if (pokes.IsEmpty()) {
      pokes.Unlock();
      break;
    }
    bWork = true;
    const INT_PTR nBefore = pokes.GetCount();
    if (WriteBlock(&pokes) != DRV_IO_NONE) {
      const bool bProgress = pokes.GetCount() < nBefore;
      pokes.Unlock();
      WriteBlock(nullptr);
      // A block write that took nothing off the list would be offered the same list forever.
      if (!bProgress) break;
      continue;
    }
    std::unique_ptr<WP> head(static_cast<WP*>(pokes.RemoveHead()));
    pokes.Unlock();
    if (WantsWrite(*head) && WriteValue(head.get()) == DRV_IO_COMM_FAILED) {
      // The station does not answer: the other writes to it are dropped, each acknowledged
      // as failed when it asks for that.
      const auto wStation = static_cast<WORD>(head->GetNetAdr());
      std::vector<std::unique_ptr<WP>> dropped;
      {
        CSingleLock lock(&pokes.Section(), TRUE);
        POSITION pos = pokes.GetHeadPosition();
        while (pos) {
          const POSITION current = pos;
          auto* pOther = static_cast<WP*>(pokes.GetNext(pos));
          if (WantsWrite(*pOther) && static_cast<WORD>(pOther->GetNetAdr()) == wStation) {
            pokes.RemoveAt(current);
            dropped.emplace_back(pOther);
          }
        }
      }
      for (auto& pOther : dropped) {
        if (pOther->IsPokeAck()) AckPoke(pOther.get(), FALSE);
        ++m_Stat.dwWriteErrors;
      }
    }
    WriteBlock(nullptr);
  }
  if (bWork) m_bPokesProcessed = TRUE;
}

int CTreiberObj::WriteBlock(CObListSync* pPokes) {
  BlockWriteCallback pfnWrite = GetBlockWriteCallback();
  if (pfnWrite == nullptr) return DRV_IO_NONE;
  ClearErrorChanged();
  SetCommError(0);
  const DWORD dwStart = GetTickCount();
  const INT_PTR nQueued = pPokes ? pPokes->GetCount() : 0;
  const int nResult = pfnWrite(pPokes);
  if (nResult == DRV_IO_DONE) {
    const DWORD dwTime = GetTickCount() - dwStart;
    m_Stat.dwWriteMax = std::max(m_Stat.dwWriteMax, dwTime);
    if (m_Stat.dwWrites == 0 || dwTime < m_Stat.dwWriteMin) m_Stat.dwWriteMin = dwTime;
    ++m_Stat.dwWrites;
  } else if (nResult != DRV_IO_NONE) {
    if (GetCommError() != 0)
      SetErrorState(GetCommError());
    else if (!IsErrorChanged() && nQueued > 1)
      SetErrorState(5);
    ++m_Stat.dwWriteErrors;
  }
  return nResult;
}

int CTreiberObj::WriteValue(WP* pValue) {
  WriteCallback pfnWrite = GetWriteCallback(pValue->GetPrimType());
  if (pfnWrite == nullptr) {
    SetCommError(4);
    return DRV_IO_NONE;
  }
  ClearErrorChanged();
  SetCommError(0);
  const DWORD dwStart = GetTickCount();
  const int nResult = pfnWrite(pValue);
  if (nResult == DRV_IO_DONE) {
    const DWORD dwTime = GetTickCount() - dwStart;
    m_Stat.dwWriteMax = std::max(m_Stat.dwWriteMax, dwTime);
    if (m_Stat.dwWrites == 0 || dwTime < m_Stat.dwWriteMin) m_Stat.dwWriteMin = dwTime;
    ++m_Stat.dwWrites;
  } else {
    if (GetCommError() != 0)
      SetErrorState(GetCommError());
    else if (!IsErrorChanged())
      SetErrorState(6);
    ++m_Stat.dwWriteErrors;
  }
  if (pValue->IsPokeAck()) AckPoke(pValue, nResult == DRV_IO_DONE);
  return nResult;
}
