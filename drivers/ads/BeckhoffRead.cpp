// The TwinCAT driver's callbacks: read setup, block read, value delivery and writes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "BeckhoffObj.h"
#include "adscommon/AdsValue.h"
#include "qvtools/QV_String.h"

using vyn::ads::Get32;
using vyn::ads::Put32;

// Files a value under station, area and node in the framework's request tree. The station key set
// here comes back as m_dwStationKey in BlockRead. A value with a KDA object is a block and gets a
// station of its own, even at the same AMS address.
BOOL CBeckhoffObj::ReadSetupCallback(CDrvNodePath* pPath, WS* pValue) {
  CBeckhoffObj* pDriver = Driver();
  CSingleLock lock(&pDriver->m_csConnection, TRUE);
  const BOOL bBlock = pValue->GetKDAObject() != nullptr;
  CBeckhoffSymbol* pSymbol = pDriver->FindSymbol(pValue->GetKanalNummer(), pValue->GetMerkerWort(), pValue->GetNetAdr());
  CString strName;
  DWORD dwStation = 0;
  // An unknown symbol is reported but still gets a path. m_dwNextStationKey starts at 1, so the
  // key 0 names no station.
  if (pSymbol == nullptr) {
    strName.Format(u"Station%d", 0);
    pDriver->ReportAdsError(u"DEFINE", 0, pValue->GetMerkerWort(), 0);
  } else {
    AmsAddr addr = pSymbol->m_Addr;
    strName = CAdsAddress::MakeStationKey(addr, bBlock);
    auto it = pDriver->m_Stations.find(strName);
    if (it != pDriver->m_Stations.end()) dwStation = it->second->m_dwKey;
  }
  pPath->Append(dwStation, new CDrvStation(strName, 5000));
  pPath->Append(pValue->GetPrimType(), new CDrvArea(1, 65535));
  pPath->Append(pValue->GetMerkerWort(), new CDrvNode(DRV_NODE_BLOCK));
  return TRUE;
}

int CBeckhoffObj::BlockReadCallback(CDrvRequest* pRequest) { return Driver()->BlockRead(pRequest); }

// Opens ADS if needed, reads the station, then hands out the values. An error of a single symbol
// does not fail the block; it stays in m_lResult and reaches the framework as an invalid value in
// Deliver.
int CBeckhoffObj::BlockRead(CDrvRequest* pRequest) {
  // Must come before ReadStation, which holds the station lock: the connection lock may not be
  // taken after it.
  if (!EnsureOpen()) return DRV_IO_COMM_FAILED;
  CBeckhoffStation* pStation = FindAdsStation(pRequest->m_dwStationKey);
  if (pStation == nullptr) return DRV_IO_COMM_FAILED;
  // A controller that cannot be reached fails the block: the framework marks its values
  // invalid and reads the station again after its reconnect time.
  if (!ReadStation(*pStation)) return DRV_IO_COMM_FAILED;
  // The values are handed out after the station lock, since the delivery takes the channel lock.
  pRequest->m_dwResult = DRV_IO_DONE;
  OnReadAnswer(pRequest);
  return DRV_IO_DONE;
}

// Any other code concerns one symbol and lets the station's remaining reads go on.
bool CBeckhoffObj::IsTransportFailure(LONG lCode) {
  return lCode == 0x07 || lCode == 0x0E || lCode == 0x745 || lCode == 0x274D;
}

bool CBeckhoffObj::ReadStation(CBeckhoffStation& station) {
  const bool bCombined = station.m_bSumRead && !station.m_bBlock;
  const size_t nMax = bCombined ? ADS_SUM_ENTRIES : 1;
  CSingleLock lock(&m_csStations, TRUE);
  std::vector<ReadEntry> batch;
  ULONG ulSize = 0;
  // A copy, because Remove changes the station's own list inside the loop.
  const std::vector<CBeckhoffSymbol*> symbols = station.m_Symbols;
  for (size_t i = 0; i < symbols.size(); ++i) {
    CBeckhoffSymbol* pSymbol = symbols[i];
    // The removal flagged earlier is carried out here, under the station lock. Clearing the flag
    // lets the symbol be added again later.
    if (pSymbol->m_bRemove) {
      pSymbol->m_bRemove = FALSE;
      station.Remove(pSymbol);
      continue;
    }
    // A symbol without a handle sits out this pass. NeedsHandle stays true, so the next pass asks
    // again.
    if (pSymbol->NeedsHandle() && GetSymbolHandle(*pSymbol) == 0) continue;
    // Simulated values go straight into the symbol, so the batch stays empty and the last line
    // returns true.
    if (m_bSimul) {
      SimRead(SimHandleOf(*pSymbol), pSymbol->m_Value.data(), pSymbol->m_dwLength);
      continue;
    }
    batch.push_back({pSymbol, pSymbol->m_dwIndexGroup, pSymbol->m_dwIndexOffset, pSymbol->m_dwLength});
    // In a sum read each entry also costs 4 answer bytes for its code: lengths 4 and 2 make 8 + 6
    // = 14. The limit is tested after adding, so the entry that crosses it still travels in this
    // batch.
    ulSize += pSymbol->m_dwLength + (bCombined ? 4 : 0);
    if (i + 1 == symbols.size() || batch.size() >= nMax || ulSize > ADS_SUM_ANSWER_LIMIT) {
      if (IsTransportFailure(ExecuteRead(station, batch, bCombined))) return false;
      ulSize = 0;
      Sleep(2);
    }
  }
  // Sends what is left when the last symbols of the list were skipped by a continue and the test
  // in the loop was not reached for them.
  return batch.empty() || !IsTransportFailure(ExecuteRead(station, batch, bCombined));
}

LONG CBeckhoffObj::ExecuteRead(const CBeckhoffStation& station, std::vector<ReadEntry>& batch, bool bCombined) {
  AmsAddr addr = station.m_Addr;
  LONG lResult = 0;
  if (bCombined) {
    const size_t nCount = batch.size();
    // Per entry 12 bytes: group, offset and length. The answer holds all codes first, then all
    // values in the same order.
    std::vector<BYTE> entries(12 * nCount);
    size_t nSize = 4 * nCount;
    for (size_t i = 0; i < nCount; ++i) {
      Put32(&entries[12 * i], batch[i].dwGroup);
      Put32(&entries[12 * i + 4], batch[i].dwOffset);
      Put32(&entries[12 * i + 8], batch[i].dwLength);
      nSize += batch[i].dwLength;
    }
    // The codes start all set, so that a request that fails as a whole fails every entry.
    std::vector<BYTE> answer(nSize, 0);
    std::memset(answer.data(), 0xFF, 4 * nCount);
    lResult = AdsSyncReadWriteReq(&addr, ADSIGRP_SUMUP_READ, static_cast<ULONG>(nCount), static_cast<ULONG>(nSize),
                                  answer.data(), static_cast<ULONG>(entries.size()), entries.data());
    // With two entries of 4 and 2 bytes the codes fill bytes 0 to 7, and the values start at 8 and
    // 12. The pointer moves by the requested length after a failed entry too.
    const BYTE* pValues = answer.data() + 4 * nCount;
    for (size_t i = 0; i < nCount; ++i) {
      StoreReadResult(*batch[i].pSymbol, static_cast<LONG>(Get32(&answer[4 * i])), pValues);
      pValues += batch[i].dwLength;
    }
  } else {
    // ReadStation sends one entry at a time here, so the returned code is that entry's.
    for (ReadEntry& entry : batch) {
      std::vector<BYTE> answer(entry.dwLength, 0);
      lResult = AdsSyncReadReq(&addr, entry.dwGroup, entry.dwOffset, entry.dwLength, answer.data());
      StoreReadResult(*entry.pSymbol, lResult, answer.data());
    }
  }
  // The caller fills the same vector again; entries left in it would be read twice.
  batch.clear();
  return lResult;
}

void CBeckhoffObj::StoreReadResult(CBeckhoffSymbol& symbol, LONG lCode, const BYTE* pBytes) {
  symbol.m_lResult = lCode;
  // Only a held handle is given up; a symbol read by its file address keeps it.
  if ((lCode == ADSERR_SYMBOLNOTFOUND || lCode == ADSERR_SYMBOLVERSIONINVALID) &&
      symbol.m_dwIndexGroup == ADSIGRP_SYM_VALBYHND) {
    // The controller's symbols changed: the next read asks for the handle again.
    DWORD dwHandle = symbol.m_dwIndexOffset;
    // Sent before ForgetHandle, which overwrites the offset that holds the handle.
    AdsSyncWriteReq(&symbol.m_Addr, ADSIGRP_SYM_RELEASEHND, 0, 4, &dwHandle);
    symbol.ForgetHandle();
  }
  // The bytes are taken over whatever the code; m_lResult alone decides in Deliver whether they
  // count as valid. Both buffers must hold m_dwLength bytes.
  std::memcpy(symbol.m_Value.data(), pBytes, symbol.m_dwLength);
}

void CBeckhoffObj::DeliverCallback(CDrvArea*, CDrvStation*, CDrvRequest*, WS* pValue) { Driver()->Deliver(pValue); }

void CBeckhoffObj::Deliver(WS* pValue) {
  CBeckhoffSymbol* pSymbol = FindSymbol(pValue->GetKanalNummer(), pValue->GetMerkerWort(), pValue->GetNetAdr());
  if (pSymbol == nullptr) return;
  // The symbol's last read decides: code 0 delivers a spontaneous value, any other an invalid one.
  const int nKind = pSymbol->m_lResult == 0 ? DRV_BIT_SPONT : DRV_BIT_INVALID;
  const vyn::ads::ReadValue raw(pValue->GetDataType(), pSymbol->m_Value.data(), pSymbol->m_dwLength,
                                pValue->GetBitNr());
  SetValueFromRaw(raw.Raw(), pValue, 0, 0, nKind, TRUE, FALSE, TRUE);
}

int CBeckhoffObj::WriteCallback(WP* pValue) { return Driver()->Write(pValue); }

LONG CBeckhoffObj::ReadByte(CBeckhoffSymbol& symbol, BYTE& byValue) {
  if (m_bSimul) return SimRead(SimHandleOf(symbol), &byValue, 1);
  return AdsSyncReadReq(&symbol.m_Addr, symbol.m_dwIndexGroup, symbol.m_dwIndexOffset, 1, &byValue);
}

int CBeckhoffObj::Write(WP* pValue) {
  // Held through the read and write of a bit, so two writes through this driver cannot undo each
  // other's bit in a shared byte.
  CSingleLock lock(&m_csConnection, TRUE);
  if (!EnsureOpen()) return DRV_IO_COMM_FAILED;
  vyn::ads::WriteBytes bytes;
  // A value that cannot be encoded ends as done, with nothing sent.
  if (!vyn::ads::EncodeWrite(*pValue, vyn::ads::WriteRule::TwinCat, bytes)) return DRV_IO_DONE;
  CBeckhoffSymbol* pSymbol = FindSymbol(pValue->GetKanalNummer(), pValue->GetMerkerWort(), pValue->GetNetAdr());
  if (pSymbol == nullptr) return DRV_IO_COMM_FAILED;
  if (pSymbol->NeedsHandle() && GetSymbolHandle(*pSymbol) == 0) return DRV_IO_COMM_FAILED;
  // ADS is addressed in bytes here, so a BOOL needs the old byte first; the new bit is merged into
  // it and the whole byte goes back. If that read fails, nothing is written.
  if (pValue->GetDataType() == QV_TYPE_BOOL) {
    BYTE byOld = 0;
    const LONG lCode = ReadByte(*pSymbol, byOld);
    if (lCode != 0) {
      ReportAdsError(u"WRITE", lCode, pValue->GetMerkerWort(), 0);
      return DRV_IO_COMM_FAILED;
    }
    bytes.data[0] = vyn::ads::ReplaceBit(byOld, pValue->GetBitNr(), bytes.data[0]);
  }
  const LONG lCode = m_bSimul ? SimWrite(SimHandleOf(*pSymbol), bytes.data, bytes.nSize)
                              : AdsSyncWriteReq(&pSymbol->m_Addr, pSymbol->m_dwIndexGroup, pSymbol->m_dwIndexOffset,
                                                bytes.nSize, bytes.data);
  if (lCode == 0) return DRV_IO_DONE;
  ReportAdsError(u"WRITE", lCode, pValue->GetMerkerWort(), 0);
  return DRV_IO_COMM_FAILED;
}
