// The next-generation TwinCAT driver's values: the delivery of a symbol's bytes to its value
// and the writes of values to the controller.
#include <algorithm>

#include "NGBeckhoffObj.h"
#include "adscommon/AdsValue.h"

void CNGBeckhoffObj::DeliverCallback(CDrvArea*, CDrvStation*, CDrvRequest*, WS* pValue) { Driver()->Deliver(pValue); }

// Hands out what the last cycle stored in the symbol and sends no request itself, so ReadStation
// must have run before for fresh bytes.
void CNGBeckhoffObj::Deliver(WS* pValue) {
  const bool bBlock = pValue->GetKDAObject() != nullptr;
  CPrivateStationInfo* pStation = GetStation(pValue->GetNetAdr(), bBlock);
  const CPrivateSymbolInfo* pSymbol = pStation ? pStation->FindSymbol(pValue->GetKanalNummer()) : nullptr;
  if (pSymbol == nullptr) return;
  const _timeb time = GetCycleTime();
  // A channel data block's own value is the start of the block's bytes.
  const std::vector<BYTE>& bytes = pSymbol->m_bKda ? pSymbol->m_BlockBuffer : pSymbol->m_RawValue;
  // Nothing was stored for this symbol yet, so the value is set invalid without any raw data.
  if (bytes.empty()) {
    SetValueFromRaw(nullptr, pValue, 0, 0, DRV_BIT_INVALID, TRUE, FALSE, TRUE, &time);
    return;
  }
  int nKind = DRV_BIT_SPONT;
  // After a failed read the stored bytes are still passed on, but marked invalid, and the code is
  // reported with the value's marker word.
  if (pSymbol->m_lLastResult != 0) {
    nKind = DRV_BIT_INVALID;
    ReportErrorByOffset(pSymbol->m_lLastResult, pValue->GetMerkerWort(), FALSE);
  }
  // Never more than the bytes held: a value of 10 bytes with only 4 stored is read with length 4.
  const DWORD dwLength = std::min<DWORD>(CAdsdrv2AddressInfo::Of(pValue->GetAddressInfo()).GetByteSize(),
                                         static_cast<DWORD>(bytes.size()));
  const vyn::ads::ReadValue raw(pValue->GetDataType(), bytes.data(), dwLength, pValue->GetBitNr());
  SetValueFromRaw(raw.Raw(), pValue, 0, 0, nKind, TRUE, FALSE, TRUE, &time);
}

int CNGBeckhoffObj::WriteCallback(WP* pValue) { return Driver()->Write(pValue); }

// Encodes the value, finds the place of its symbol and writes there, by handle if there is one.
int CNGBeckhoffObj::Write(WP* pValue) {
  // Held to the end, so that the reading and writing back of a bit is not interrupted by another
  // holder of this lock.
  CSingleLock lock(&m_csAds, TRUE);
  if (!EnsureOpen()) return DRV_IO_COMM_FAILED;
  ProcessAdviseQueue();
  vyn::ads::WriteBytes bytes;
  // A value that cannot be encoded is not sent and counts as done, not as a communication failure.
  if (!vyn::ads::EncodeWrite(*pValue, vyn::ads::WriteRule::NextGen, bytes)) return DRV_IO_DONE;
  const DWORD dwNetAddr = pValue->GetNetAdr();
  const DWORD dwChannel = pValue->GetKanalNummer();
  CPrivateStationInfo* pStation = GetStation(dwNetAddr, FALSE);
  CPrivateStationInfo* pKdaStation = GetStation(dwNetAddr, TRUE);
  if (pStation == nullptr) return DRV_IO_COMM_FAILED;
  // The plain station is asked first and the one for data blocks only if the channel is missing
  // there.
  CPrivateSymbolInfo* pSymbol = pStation->FindSymbol(dwChannel);
  if (pSymbol == nullptr && pKdaStation != nullptr) pSymbol = pKdaStation->FindSymbol(dwChannel);
  // A value is written only after it was advised once.
  if (pSymbol == nullptr) return DRV_IO_COMM_FAILED;
  // The symbol's own kind is passed on, so that GetVarHandle looks in the station in which the
  // symbol was found.
  if (!pSymbol->m_bHandleValid && !pSymbol->m_bUseOffset && GetVarHandle(dwNetAddr, dwChannel, pSymbol->m_bKda) != 0)
    return DRV_IO_COMM_FAILED;
  // The advised value's address is the one that carries the variable's driver data.
  const CAddressInfo* pAddress = pSymbol->m_pValue ? pSymbol->m_pValue->GetAddressInfo() : pValue->GetAddressInfo();
  DWORD dwGroup = 0;
  DWORD dwOffset = 0;
  PlaceOf(*pSymbol, pAddress, dwGroup, dwOffset);
  AmsAddr addr = pStation->m_Addr;
  // The write covers whole bytes, so the current byte is read first and only the value's bit is
  // exchanged; otherwise the neighbouring bits would be overwritten. If that read fails, nothing
  // is written.
  if (pValue->GetDataType() == QV_TYPE_BOOL) {
    BYTE byOld = 0;
    const LONG lCode = AdsSyncReadReq(&addr, dwGroup, dwOffset, 1, &byOld);
    if (lCode != 0) {
      ReportErrorByOffset(lCode, pValue->GetMerkerWort(), TRUE);
      return DRV_IO_COMM_FAILED;
    }
    bytes.data[0] = vyn::ads::ReplaceBit(byOld, pValue->GetBitNr(), bytes.data[0]);
  }
  const LONG lCode = AdsSyncWriteReq(&addr, dwGroup, dwOffset, bytes.nSize, bytes.data);
  if (lCode == 0) return DRV_IO_DONE;
  ReportErrorByOffset(lCode, pValue->GetMerkerWort(), TRUE);
  return DRV_IO_COMM_FAILED;
}
