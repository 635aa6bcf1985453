// The bus-coupler driver's callbacks: read setup, block read, value delivery and writes.
#include <cstring>
#include <vector>

#include "BeckhoffBcObj.h"
#include "adscommon/AdsValue.h"

namespace {

// Milliseconds: a station whose read failed is left alone for 20 s before it is read again.
constexpr DWORD kStationReconnect = 20000;
constexpr DWORD kMemoryBlock = 1024;
constexpr DWORD kIoBlock = 512;

}  // namespace

// Files the value under three nested keys: station number, object type, offset. The node created
// at each level carries what the block read needs later: the station its name, the area its block
// size.
BOOL CBeckhoffBcObj::ReadSetupCallback(CDrvNodePath* pPath, WS* pValue) {
  const CString strName = Driver()->StationName(pValue->GetNetAdr());
  pPath->Append(pValue->GetNetAdr(), new CDrvStation(strName, kStationReconnect));
  const DWORD dwBlock = pValue->GetSetPrimType() == 8 ? kMemoryBlock : kIoBlock;
  pPath->Append(pValue->GetSetPrimType(), new CDrvArea(1, dwBlock));
  pPath->Append(pValue->GetMerkerWort(), new CDrvNode(DRV_NODE_BLOCK));
  return TRUE;
}

int CBeckhoffBcObj::BlockReadCallback(CDrvRequest* pRequest) { return Driver()->BlockRead(pRequest); }

// Reads one range in a single synchronous ADS call. Any error code drops the whole range, so no
// part of a failed read reaches Deliver.
int CBeckhoffBcObj::BlockRead(CDrvRequest* pRequest) {
  AmsAddr addr = MakeStationAddress(pRequest->m_strStation);
  if (!EnsureOpen()) return DRV_IO_COMM_FAILED;
  int nArea = -1;
  const CBeckhoffBcArea* pArea = AreaOf(pRequest->m_dwObjType, &nArea);
  if (pArea == nullptr) return DRV_IO_COMM_FAILED;
  std::vector<BYTE> buffer(pRequest->m_dwLength, 0);
  const LONG lCode = AdsSyncReadReq(&addr, pArea->dwGroup, pRequest->m_dwStart, pRequest->m_dwLength, buffer.data());
  if (lCode != 0) {
    ReportAdsError(u"READ ", lCode, pRequest->m_strStation, pRequest->m_dwStart, nArea);
    return DRV_IO_COMM_FAILED;
  }
  // Deliver takes byte 0 of m_Data for the byte at m_dwStart. Data and result must both be in
  // place before OnReadAnswer is handed the request.
  pRequest->m_Data.SeekToEnd();
  pRequest->m_Data.Write(buffer.data(), static_cast<UINT>(buffer.size()));
  pRequest->m_dwResult = DRV_IO_DONE;
  OnReadAnswer(pRequest);
  return DRV_IO_DONE;
}

void CBeckhoffBcObj::DeliverCallback(CDrvArea*, CDrvStation*, CDrvRequest* pRequest, WS* pValue) {
  Driver()->Deliver(pRequest, pValue);
}

void CBeckhoffBcObj::Deliver(CDrvRequest* pRequest, WS* pValue) {
  const auto nSize = static_cast<size_t>(pRequest->m_Data.GetLength());
  // The offsets are unsigned, so one below the range's start would wrap in the subtraction and has
  // to be turned away first. With start 4, offset 6 gives position 2.
  if (nSize == 0 || pValue->GetMerkerWort() < pRequest->m_dwStart) return;
  const size_t nPos = pValue->GetMerkerWort() - pRequest->m_dwStart;
  if (nPos >= nSize) return;
  // The data and a zero behind it, and room for the widest type, so that a value at the
  // block's end is never read past the bytes that came.
  std::vector<BYTE> data(nSize + sizeof(double) + 1, 0);
  pRequest->m_Data.SeekToBegin();
  pRequest->m_Data.Read(data.data(), static_cast<UINT>(nSize));
  const BYTE* pBytes = data.data() + nPos;
  const UINT nBit = pValue->GetBitNr();
  BYTE raw[sizeof(double)] = {};
  CString strText;
  const void* pRaw = raw;
  switch (pValue->GetDataType()) {
    case QV_TYPE_INT: case QV_TYPE_UINT: case QV_TYPE_DINT: case QV_TYPE_UDINT: case QV_TYPE_USINT:
    case QV_TYPE_SINT:
      // Copies eight bytes whatever the type's width. From the last data byte ten bytes remain in
      // the buffer, so the copy stays inside it, and bytes beyond the block read as 0.
      std::memcpy(raw, pBytes, sizeof raw);
      break;
    case QV_TYPE_REAL: {
      DWORD dwWord;
      std::memcpy(&dwWord, pBytes, 4);
      // The coupler keeps the two words of a float in swapped order: bytes 80 3F 00 00 load as
      // 0x00003F80 and become 0x3F800000, which is 1.0.
      dwWord = vyn::ads::SwapHalves(dwWord);
      std::memcpy(raw, &dwWord, 4);
      break;
    }
    case QV_TYPE_BOOL:
      raw[0] = static_cast<BYTE>((pBytes[0] >> std::min<UINT>(nBit, 7)) & 1);
      break;
    case QV_TYPE_STRING:
      // For a string the bit number holds its length, cut to the bytes left in the block. strText
      // lives outside the switch because pRaw points into it until SetValueFromRaw.
      strText = vyn::ads::TextOf(pBytes, std::min<size_t>(nBit, nSize - nPos));
      pRaw = strText.GetString();
      break;
    default:
      return;
  }
  SetValueFromRaw(pRaw, pValue, 0, 0, DRV_BIT_SPONT, TRUE, FALSE, TRUE);
}

int CBeckhoffBcObj::WriteCallback(WP* pValue) { return Driver()->Write(pValue); }

int CBeckhoffBcObj::Write(WP* pValue) {
  const CString strName = StationName(pValue->GetNetAdr());
  if (strName.IsEmpty()) return DRV_IO_COMM_FAILED;
  AmsAddr addr = MakeStationAddress(strName);
  if (!EnsureOpen()) return DRV_IO_COMM_FAILED;
  int nArea = -1;
  const CBeckhoffBcArea* pArea = AreaOf(pValue->GetPrimType(), &nArea);
  if (pArea == nullptr) return DRV_IO_COMM_FAILED;
  vyn::ads::WriteBytes bytes;
  // A type the coupler rule cannot encode counts as done, so it sends nothing and raises no error.
  if (!vyn::ads::EncodeWrite(*pValue, vyn::ads::WriteRule::Coupler, bytes)) return DRV_IO_DONE;
  DWORD dwGroup = pArea->dwGroup;
  DWORD dwOffset = pValue->GetMerkerWort();
  if (pValue->GetDataType() == QV_TYPE_BOOL) {
    // The bit group addresses every bit of the area by its own offset.
    dwGroup = pArea->dwBitGroup;
    // Byte 5, bit 3 becomes offset 5 * 8 + 3 = 43. The error report below still names the byte
    // offset.
    dwOffset = dwOffset * 8 + pValue->GetBitNr();
  }
  const LONG lCode = AdsSyncWriteReq(&addr, dwGroup, dwOffset, bytes.nSize, bytes.data);
  if (lCode == 0) return DRV_IO_DONE;
  ReportAdsError(u"WRITE", lCode, strName, pValue->GetMerkerWort(), nArea);
  return DRV_IO_COMM_FAILED;
}
