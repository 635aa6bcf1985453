// The next-generation TwinCAT driver's read path: symbol handles, the probe whether a station
// accepts sum reads, the read setup and the read cycle that fills the symbols' bytes.
#include <algorithm>
#include <cstring>
#include <vector>

#include "DrvKit32/KDAObject.h"
#include "NGBeckhoffObj.h"
#include "adscommon/AdsValue.h"
#include "qvtools/QV_String.h"

using vyn::ads::Get32;
using vyn::ads::Put32;

namespace {

// The controller's symbol names fit 103 characters and their zero.
constexpr int kNameBuffer = 104;

// Codes of a read that only concern the entries answered with them.
bool IsEntryFailure(LONG lCode) {
  // Zero counts too, so readBatch can use the answer as "go on with the station"; with other codes
  // ReadStation gives up the rest of the station.
  return lCode == 0 || lCode == ADSERR_INVALIDGRP || lCode == ADSERR_INVALIDOFFSET || lCode == ADSERR_SYMBOLNOTFOUND ||
         lCode == ADSERR_SYMBOLVERSIONINVALID;
}

// Such codes make StoreReadResults drop a valid handle. Two of them are entry failures as well, so
// the cycle goes on after them, while ADSERR_INVALIDSTATE as the result of an exchange also ends
// the station's cycle.
bool IsStaleHandle(LONG lCode) {
  return lCode == ADSERR_SYMBOLNOTFOUND || lCode == ADSERR_SYMBOLVERSIONINVALID || lCode == ADSERR_INVALIDSTATE;
}

// The request and the walk through the answer both take a value's length from here. The two must
// agree, or each later value of a sum read would be cut from the wrong place.
DWORD ByteSizeOf(const WS& value) { return CAdsdrv2AddressInfo::Of(value.GetAddressInfo()).GetByteSize(); }

// The controller's name of a variable: the text after the first underscore, else the whole.
CString StripNamePrefix(const CString& strName) {
  // Only the first underscore counts: "S1_MAIN.nCount" gives "MAIN.nCount", and "A_B_C" gives
  // "B_C".
  const int nUnderscore = strName.Find(u'_');
  return nUnderscore < 0 ? strName : strName.Mid(nUnderscore + 1);
}

// An entry takes exactly 12 bytes, so the caller's buffer needs 12 for each entry and the next one
// starts at p + 12.
void PutEntry(BYTE* p, const CAdsReadEntry& entry) {
  Put32(p, entry.dwGroup);
  Put32(p + 4, entry.dwOffset);
  Put32(p + 8, entry.dwLength);
}

}  // namespace

// A valid handle wins over the address: the group then says "value by handle" and the offset
// carries the handle itself. Without one, the address supplies both, and a null address gives
// offset 0.
void CNGBeckhoffObj::PlaceOf(const CPrivateSymbolInfo& symbol, const CAddressInfo* pAddress, DWORD& dwGroup,
                             DWORD& dwOffset) {
  if (symbol.m_bHandleValid) {
    dwGroup = ADSIGRP_SYM_VALBYHND;
    dwOffset = symbol.m_dwHandle;
    return;
  }
  dwGroup = CAdsdrv2AddressInfo::Of(pAddress).m_dwIndexGroup;
  dwOffset = pAddress ? pAddress->GetOffset() : 0;
}

// Zero means that the symbol now has a place, either through a stored handle or through the
// use-offset flag. After any other result both flags are as before, so a later read or write asks
// again.
LONG CNGBeckhoffObj::GetVarHandle(DWORD dwNetAddr, DWORD dwChannel, BOOL bKda) {
  CPrivateStationInfo* pStation = GetStation(dwNetAddr, bKda);
  CPrivateSymbolInfo* pSymbol = pStation ? pStation->FindSymbol(dwChannel) : nullptr;
  if (pSymbol == nullptr) return 1;
  // Channel data blocks are always read by index group and offset.
  if (pSymbol->m_bKda) {
    pSymbol->m_bUseOffset = 1;
    return 0;
  }
  CString strName;
  if (!GetVariableName(dwChannel, strName)) return 1;
  strName = StripNamePrefix(strName);
  // Checked before the conversion into the fixed buffer: a name of 103 characters passes, one of
  // 104 would leave no room for the zero and is refused.
  if (strName.GetLength() >= kNameBuffer) {
    ReportErrorByName(ADSERR_INVALIDSIZE, strName, FALSE);
    return ADSERR_INVALIDSIZE;
  }
  char szName[kNameBuffer] = {};
  c_funktionT2A(szName, strName.GetString());
  BYTE handle[4] = {};
  // The name is sent without its terminating zero, and the answer is the four bytes of the handle.
  const LONG lResult = AdsSyncReadWriteReq(&pStation->m_Addr, ADSIGRP_SYM_HNDBYNAME, 0, sizeof handle, handle,
                                           static_cast<ULONG>(strlen(szName)), szName);
  if (lResult == 0) {
    pSymbol->m_dwHandle = Get32(handle);
    pSymbol->m_bHandleValid = 1;
    return 0;
  }
  if (lResult == ADSERR_SRVNOTSUPP) {
    // No symbol service at this runtime system: the symbol is read by its address from now on.
    LogDriverRecord("GetVarHandle: USEOFFSET", __LINE__);
    pSymbol->m_bUseOffset = 1;
    return 0;
  }
  if (lResult == ADSERR_SYMBOLNOTFOUND) pSymbol->MarkNotFound(TRUE);
  ReportErrorByName(lResult, strName, FALSE);
  return lResult;
}

// Tries a sum read with this one value as its only entry and keeps the outcome at the station. The
// bytes read are thrown away, as the cycle reads the value again. The return value only tells
// whether the probe was sent; whether sum reads work stands in m_dwCombinedRead.
bool CNGBeckhoffObj::CanReadOptimized(WS* pValue) {
  const BOOL bKda = pValue->GetKDAObject() != nullptr;
  CPrivateStationInfo* pStation = GetStation(pValue->GetNetAdr(), bKda);
  CPrivateSymbolInfo* pSymbol = pStation ? pStation->FindSymbol(pValue->GetKanalNummer()) : nullptr;
  if (pSymbol == nullptr) return false;
  if (!pSymbol->m_bHandleValid && !pSymbol->m_bUseOffset) {
    const LONG lResult = GetVarHandle(pValue->GetNetAdr(), pValue->GetKanalNummer(), bKda);
    // An unknown symbol does not stop the probe, because PlaceOf then falls back on the address
    // and the question is about the station, not the variable. Other failures leave the state at
    // croDontKnow, so the next cycle probes again.
    if (lResult != 0 && lResult != ADSERR_SYMBOLNOTFOUND) {
      pStation->m_dwCombinedRead = croDontKnow;
      LogDriverRecord("CanReadOptimized: croDontKnow", __LINE__);
      return false;
    }
  }
  CAdsReadEntry entry;
  PlaceOf(*pSymbol, pValue->GetAddressInfo(), entry.dwGroup, entry.dwOffset);
  entry.dwLength = ByteSizeOf(*pValue);
  BYTE request[12];
  PutEntry(request, entry);
  // A sum read answers with a four-byte code per entry ahead of the data, so a 32-bit value needs
  // 8 bytes here.
  std::vector<BYTE> answer(entry.dwLength + 4, 0);
  // The index offset of a sum read is the number of its entries, here 1.
  const LONG lResult = AdsSyncReadWriteReq(&pStation->m_Addr, ADSIGRP_SUMUP_READ, 1, static_cast<ULONG>(answer.size()),
                                           answer.data(), sizeof request, request);
  if (lResult != 0) {
    pStation->m_dwCombinedRead = croNotPossible;
    LogDriverRecord("CanReadOptimized: croNotPossible", __LINE__);
  } else {
    pStation->m_dwCombinedRead = croPossible;
    LogDriverRecord("CanReadOptimized: croPossible", __LINE__);
  }
  return true;
}

// Sorts a value into the framework's tree by station, data type and block. Plain values and
// channel data blocks of one net address get separate station nodes, because they are cached in
// separate stations.
BOOL CNGBeckhoffObj::ReadSetupCallback(CDrvNodePath* pPath, WS* pValue) {
  CNGBeckhoffObj* pDriver = Driver();
  CSingleLock lock(&pDriver->m_csAds, TRUE);
  const bool bKda = pValue->GetKDAObject() != nullptr;
  const DWORD dwNetAddr = pValue->GetNetAdr();
  CString strName;
  strName.Format(u"Station%d", static_cast<int>(dwNetAddr));
  if (bKda) strName += u"[KDA]";
  // The KDA bit is cleared from the address first and then set by the kind of the value alone.
  // BlockRead takes the same bit from the request's station key to choose the station.
  pPath->Append((dwNetAddr & ~NGBECKHOFF_KDA_KEY) | (bKda ? NGBECKHOFF_KDA_KEY : 0), new CDrvStation(strName, 5000));
  pPath->Append(pValue->GetSetPrimType(), new CDrvArea(1, 0xFFFF));
  pPath->Append(pValue->GetMerkerWort(), new CDrvNode(DRV_NODE_BLOCK));
  return TRUE;
}

int CNGBeckhoffObj::BlockReadCallback(CDrvRequest* pRequest) { return Driver()->BlockRead(pRequest); }

// Reads all attached symbols of the station, not just the requested block. Plain values stay in
// their symbols until Deliver fetches them; only the channel data blocks are copied into the
// request's data.
int CNGBeckhoffObj::BlockRead(CDrvRequest* pRequest) {
  if (!EnsureOpen()) return DRV_IO_COMM_FAILED;
  // Waiting advises and unadvises are taken in first, so that the cycle works on the current set
  // of attached symbols.
  ProcessAdviseQueue();
  const BOOL bKda = (pRequest->m_dwStationKey & NGBECKHOFF_KDA_KEY) != 0;
  const DWORD dwNetAddr = pRequest->m_dwStationKey & ~NGBECKHOFF_KDA_KEY;
  if (dwNetAddr == ~NGBECKHOFF_KDA_KEY) return DRV_IO_COMM_FAILED;
  CPrivateStationInfo* pStation = GetStation(dwNetAddr, bKda);
  if (pStation == nullptr || !ReadStation(*pStation, dwNetAddr)) return DRV_IO_COMM_FAILED;
  for (const auto& [dwChannel, pSymbol] : pStation->Attached())
    if (pSymbol->m_bKda) PlaceBlock(pRequest, *pSymbol);
  // The framework hands the values out through the deliver callback.
  pRequest->m_dwResult = DRV_IO_DONE;
  OnReadAnswer(pRequest);
  return DRV_IO_DONE;
}

// Collects the attached symbols into batches and sends each batch through ExecuteRead. The table,
// the batch, nCount and dwSize describe the same waiting entries and have to change together.
// False means that the station's cycle was given up; a single symbol without a handle does not
// cause that.
bool CNGBeckhoffObj::ReadStation(CPrivateStationInfo& station, DWORD dwNetAddr) {
  int nMax = ADS_SUM_ENTRIES;
  int nCount = 0;
  DWORD dwSize = 0;
  bool bBatchCombined = false;
  std::vector<CPrivateSymbolInfo*> batch;
  CAdsReadEntry table[ADS_SUM_ENTRIES] = {};
  // ExecuteRead empties the batch and this resets the size and the count, so the next entry starts
  // at index 0 again. bBatchCombined is captured by reference and must still hold the kind of the
  // waiting entries when this runs.
  const auto readBatch = [&]() {
    const LONG lResult = ExecuteRead(station.m_Addr, batch, table, dwSize, bBatchCombined);
    dwSize = 0;
    nCount = 0;
    Sleep(2);
    return IsEntryFailure(lResult);
  };
  std::vector<CPrivateSymbolInfo*> symbols;
  // The loop below runs over copied pointers, so it does not depend on changes to the attached map
  // while handles are requested.
  for (const auto& [dwChannel, pSymbol] : station.Attached()) symbols.push_back(pSymbol);
  for (CPrivateSymbolInfo* pSymbol : symbols) {
    WS* pValue = pSymbol->m_pValue;
    // The first plain symbol settles the question for the station, and later ones find the state
    // known. Channel data blocks are never probed, since they are read singly anyway.
    if (!pSymbol->m_bKda && station.m_dwCombinedRead == croDontKnow) {
      CanReadOptimized(pValue);
      if (station.m_dwCombinedRead == croDontKnow) return false;
    }
    // Within one call the limit only falls. At 1 each symbol goes out alone as a plain read.
    if (station.m_dwCombinedRead == croNotPossible || pSymbol->m_bKda) nMax = 1;
    // A symbol whose handle cannot be had is left out of this cycle, and the others are still
    // read.
    if (!pSymbol->m_bHandleValid && !pSymbol->m_bUseOffset &&
        GetVarHandle(dwNetAddr, pValue->GetKanalNummer(), pSymbol->m_bKda) != 0)
      continue;
    // A batch holds entries of one kind: what was batched before a change of kind goes first.
    const bool bCombined = station.m_dwCombinedRead == croPossible && !pSymbol->m_bKda && nMax > 1;
    if (!batch.empty() && (bCombined != bBatchCombined || nCount >= nMax) && !readBatch()) return false;
    // Set only after the flush above, which has to send the waiting entries in their own form.
    bBatchCombined = bCombined;
    batch.push_back(pSymbol);
    dwSize = AddReadEntry(pValue, nCount, table, dwSize, bCombined);
    ++nCount;
    // The size is tested after the entry was added, so the limit closes a batch rather than
    // refusing an entry: the value that passes it still travels in that batch.
    if ((nCount >= nMax || dwSize > ADS_SUM_ANSWER_LIMIT) && !readBatch()) return false;
  }
  return batch.empty() || readBatch();
}

// Enters the value at its place in the table and returns the size of the answer to expect, which
// the caller keeps as the new dwSize.
DWORD CNGBeckhoffObj::AddReadEntry(WS* pValue, int nIndex, CAdsReadEntry* pTable, DWORD dwSize, bool bCombined) {
  CPrivateStationInfo* pStation = GetStation(pValue->GetNetAdr(), pValue->GetKDAObject() != nullptr);
  CPrivateSymbolInfo* pSymbol = pStation ? pStation->FindSymbol(pValue->GetKanalNummer()) : nullptr;
  if (pSymbol == nullptr) return 0;
  CAdsReadEntry entry;
  PlaceOf(*pSymbol, pValue->GetAddressInfo(), entry.dwGroup, entry.dwOffset);
  entry.dwLength = ByteSizeOf(*pValue);
  if (bCombined) {
    pTable[nIndex] = entry;
    // Each entry adds its data and its code: a 4-byte value takes the size from 0 to 8, and a
    // 2-byte value after it to 14, which is 8 bytes of codes and 6 of data.
    return dwSize + entry.dwLength + 4;
  }
  if (const auto* pKda = dynamic_cast<const CKDAObject*>(pValue->GetKDAObject()))
    entry.dwLength = std::max(pKda->ReadSize(), entry.dwLength);
  // A plain read has a single entry and no code in its answer, so the size replaces the old one
  // instead of adding to it. For a data block the length is the larger of its read size and the
  // value's own size: 200 and 4 give 200.
  pTable[0] = entry;
  return entry.dwLength;
}

// Sends one batch and stores the outcome in its symbols, even when the exchange failed, so that
// Deliver can mark the values invalid. The batch is empty afterwards in either case.
LONG CNGBeckhoffObj::ExecuteRead(const AmsAddr& addr, std::vector<CPrivateSymbolInfo*>& batch,
                                 const CAdsReadEntry* pTable, DWORD dwSize, bool bCombined) {
  // The ADS calls take a pointer to a changeable address, so they get a copy of the constant one.
  AmsAddr target = addr;
  std::vector<BYTE> answer(dwSize, 0);
  LONG lResult = 0;
  if (bCombined) {
    const size_t nCount = batch.size();
    std::vector<BYTE> request(12 * nCount);
    for (size_t i = 0; i < nCount; ++i) PutEntry(&request[12 * i], pTable[i]);
    // The codes start all set, so that entries the answer does not reach count as failed.
    std::memset(answer.data(), 0xFF, std::min<size_t>(4 * nCount, answer.size()));
    lResult = AdsSyncReadWriteReq(&target, ADSIGRP_SUMUP_READ, static_cast<ULONG>(nCount), dwSize, answer.data(),
                                  static_cast<ULONG>(request.size()), request.data());
    // The data starts behind all the codes, at byte 12 for three entries.
    StoreReadResults(batch, answer.data() + 4 * nCount, answer.data(), dwSize, true);
  } else {
    lResult = AdsSyncReadReq(&target, pTable[0].dwGroup, pTable[0].dwOffset, pTable[0].dwLength, answer.data());
    BYTE code[4];
    // The result of a plain read is put into the form of an entry's code, so that StoreReadResults
    // handles both kinds of read alike.
    Put32(code, static_cast<DWORD>(lResult));
    StoreReadResults(batch, answer.data(), code, dwSize, false);
  }
  batch.clear();
  return lResult;
}

// Walks codes and data in the order of the batch, which must be the order of the request. Bytes
// are stored whatever the code says; m_lLastResult tells Deliver whether they count.
void CNGBeckhoffObj::StoreReadResults(const std::vector<CPrivateSymbolInfo*>& batch, const BYTE* pValues,
                                      const BYTE* pCodes, DWORD dwSize, bool bCombined) {
  for (CPrivateSymbolInfo* pSymbol : batch) {
    pSymbol->m_lLastResult = static_cast<LONG>(Get32(pCodes));
    if (pSymbol->m_bKda) {
      // A block keeps the whole answer, which can be longer than its own value. It is done here,
      // as blocks are read by offset and have no handle to drop.
      pSymbol->m_BlockBuffer.assign(pValues, pValues + dwSize);
      continue;
    }
    // The controller's symbols changed: the next cycle asks for the handle again by name.
    if (IsStaleHandle(pSymbol->m_lLastResult) && pSymbol->m_bHandleValid) ReleaseHandle(*pSymbol);
    const DWORD dwBytes = ByteSizeOf(*pSymbol->m_pValue);
    pSymbol->m_RawValue.assign(dwBytes, 0);
    std::memcpy(pSymbol->m_RawValue.data(), pValues, dwBytes);
    // Only a sum read has further entries to step to; a plain read's batch holds one symbol.
    if (bCombined) {
      pCodes += 4;
      pValues += dwBytes;
    }
  }
}

void CNGBeckhoffObj::PlaceBlock(CDrvRequest* pRequest, const CPrivateSymbolInfo& symbol) {
  const WS& value = *symbol.m_pValue;
  // The marker word is compared before the subtraction, because the unsigned difference would wrap
  // round for a block that lies before the request's start.
  if (symbol.m_BlockBuffer.empty() || value.GetMerkerWort() < pRequest->m_dwStart) return;
  // A block at marker word 120 in a request that starts at 100 is written at position 20.
  const DWORD dwPlace = value.GetMerkerWort() - pRequest->m_dwStart;
  pRequest->m_Data.Seek(dwPlace, CFile::begin);
  pRequest->m_Data.Write(symbol.m_BlockBuffer.data(), static_cast<UINT>(symbol.m_BlockBuffer.size()));
  // Writing moved the file position, so it goes back to the start for whoever reads the data next.
  pRequest->m_Data.SeekToBegin();
}
