#include "NGBeckhoffDrvCfg.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_SERIAL(CNGBeckhoffDrvCfg, CDrvCfg, 0)
IMPLEMENT_SERIAL(CAdsdrv2AddressInfo, CAddressInfo, 0)

namespace {

constexpr WORD kSchema = 1;
constexpr UINT kOldRecordSize = 1312;

DWORD ReadDword(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

}  // namespace

CNGBeckhoffDrvCfg::CNGBeckhoffDrvCfg(const CNGBeckhoffDrvCfg& source) : CDrvCfg(source) { Assign(source); }

CNGBeckhoffDrvCfg& CNGBeckhoffDrvCfg::operator=(const CNGBeckhoffDrvCfg& source) {
  if (this != &source) Assign(source);
  return *this;
}

void CNGBeckhoffDrvCfg::Assign(const CDrvCfg& source) {
  CDrvCfg::Assign(source);
  const auto* pSource = dynamic_cast<const CNGBeckhoffDrvCfg*>(&source);
  if (pSource == nullptr || pSource == this) return;
  m_dwLayoutMark = pSource->m_dwLayoutMark;
  m_dwAmsPort = pSource->m_dwAmsPort;
  m_lTimeout = pSource->m_lTimeout;
  m_lTagNrAsName = pSource->m_lTagNrAsName;
  m_lReserved = pSource->m_lReserved;
}

void CNGBeckhoffDrvCfg::Serialize(CArchive& ar) {
  const bool bTagName = CDrvCfgVer::ArchiveHolds(ar, NGBECKHOFF_DATE_TAGNAME);
  if (ar.IsStoring()) {
    ar << kSchema << m_dwLayoutMark << m_dwAmsPort << m_lTimeout << m_lReserved;
    if (bTagName) ar << m_lTagNrAsName;
  } else {
    WORD wSchema = 0;
    ar >> wSchema >> m_dwLayoutMark >> m_dwAmsPort >> m_lTimeout >> m_lReserved;
    if (bTagName) ar >> m_lTagNrAsName;
  }
  CDrvCfg::Serialize(ar);
}

void CNGBeckhoffDrvCfg::SerializeOld(CArchive& ar) {
  if (ar.IsStoring()) return;
  BYTE record[kOldRecordSize] = {};
  ar.Read(record, kOldRecordSize);
  NEWINITSTRUCT block;
  std::memcpy(block.bytes, record, sizeof block.bytes);
  AssignOldStruct(block);
  m_dwAmsPort = ReadDword(record + 784);
  m_lTimeout = static_cast<LONG>(ReadDword(record + 788));
  m_lTagNrAsName = 0;
  m_lReserved = static_cast<LONG>(ReadDword(record + 792));
}

void CNGBeckhoffDrvCfg::ApplyDefaultsIfUnset() {
  if (m_dwLayoutMark == NGBECKHOFF_LAYOUT_MARK) return;
  m_dwLayoutMark = NGBECKHOFF_LAYOUT_MARK;
  m_dwAmsPort = NGBECKHOFF_DEFAULT_PORT;
  m_lTimeout = NGBECKHOFF_DEFAULT_TIMEOUT;
  m_lReserved = 0;
  m_lTagNrAsName = 0;
}

CAdsdrv2AddressInfo::CAdsdrv2AddressInfo(const CAdsdrv2AddressInfo& source)
    : CAddressInfo(source), m_dwIndexGroup(source.m_dwIndexGroup), m_dwSizeInBits(source.m_dwSizeInBits) {}

CAdsdrv2AddressInfo& CAdsdrv2AddressInfo::operator=(const CAdsdrv2AddressInfo& source) {
  if (this != &source) Assign(&source);
  return *this;
}

void CAdsdrv2AddressInfo::Assign(const CAddressInfo* pSource) {
  CAddressInfo::Assign(pSource);
  const auto* pOwn = dynamic_cast<const CAdsdrv2AddressInfo*>(pSource);
  if (pOwn == nullptr || pOwn == this) return;
  m_dwIndexGroup = pOwn->m_dwIndexGroup;
  m_dwSizeInBits = pOwn->m_dwSizeInBits;
}

bool CAdsdrv2AddressInfo::IsEqual(const CAddressInfo* pOther) const {
  const auto* pOwn = dynamic_cast<const CAdsdrv2AddressInfo*>(pOther);
  return pOwn != nullptr && pOwn->m_dwIndexGroup == m_dwIndexGroup && pOwn->m_dwSizeInBits == m_dwSizeInBits &&
         CAddressInfo::IsEqual(pOther);
}

void CAdsdrv2AddressInfo::Load(CArchive& ar) {
  DWORD dwUnused = 0;
  ar >> dwUnused >> m_dwSizeInBits >> m_dwIndexGroup;
}

DWORD CAdsdrv2AddressInfo::GetByteSize() const { return std::max<DWORD>(m_dwSizeInBits / 8, 1); }

const CAdsdrv2AddressInfo& CAdsdrv2AddressInfo::Of(const CAddressInfo* pAddress) {
  static const CAdsdrv2AddressInfo kNone;
  const auto* pOwn = dynamic_cast<const CAdsdrv2AddressInfo*>(pAddress);
  return pOwn ? *pOwn : kNone;
}
