/*
 * Copies the driver's configuration record and moves it to and from an archive, in the present
 * form or out of the old fixed record. Both copy operations end in Assign, which hands any record
 * to the base class but takes the driver's own fields only from one of the same type. Storing and
 * loading must name the fields in the same order, ahead of the base part.
 */
#include "BeckhoffDrvCfg.h"

#include "adscommon/AdsValue.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_SERIAL(CBeckhoffDrvCfg, CDrvCfg, 0)

namespace {

constexpr WORD kVersion = 2;

DWORD ReadDword(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}

}  // namespace

CBeckhoffDrvCfg::CBeckhoffDrvCfg(const CBeckhoffDrvCfg& source) : CDrvCfg(source) { Assign(source); }

CBeckhoffDrvCfg& CBeckhoffDrvCfg::operator=(const CBeckhoffDrvCfg& source) {
  if (this != &source) Assign(source);
  return *this;
}

void CBeckhoffDrvCfg::Assign(const CDrvCfg& source) {
  CDrvCfg::Assign(source);
  const auto* pSource = dynamic_cast<const CBeckhoffDrvCfg*>(&source);
  if (pSource == nullptr || pSource == this) return;
  m_dwSettingsMark = pSource->m_dwSettingsMark;
  m_dwAmsPort = pSource->m_dwAmsPort;
  m_dwTimeout = pSource->m_dwTimeout;
  m_dwReserved = pSource->m_dwReserved;
  m_strSymbolFile = pSource->m_strSymbolFile;
  m_dwAccessMode = pSource->m_dwAccessMode;
  m_strTextFile = pSource->m_strTextFile;
}

void CBeckhoffDrvCfg::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kVersion << m_dwSettingsMark << m_dwAmsPort << m_dwTimeout << m_dwReserved << m_strSymbolFile
       << m_dwAccessMode << m_strTextFile;
  } else {
    // The version is read to keep the place in the archive; no field depends on its value.
    WORD wVersion = 0;
    ar >> wVersion >> m_dwSettingsMark >> m_dwAmsPort >> m_dwTimeout >> m_dwReserved >> m_strSymbolFile >>
        m_dwAccessMode >> m_strTextFile;
  }
  CDrvCfg::Serialize(ar);
}

void CBeckhoffDrvCfg::SerializeOld(CArchive& ar) {
  if (ar.IsStoring()) return;
  // Zeroed first, so that numbers past the end of a shorter record read as 0. The offsets are
  // fixed: the symbol file's name, for example, fills the 260 bytes from 796 to 1055.
  BYTE record[BECKHOFF_OLD_RECORD_SIZE] = {};
  ar.Read(record, BECKHOFF_OLD_RECORD_SIZE);
  NEWINITSTRUCT block;
  std::memcpy(block.bytes, record, sizeof block.bytes);
  AssignOldStruct(block);
  m_dwAmsPort = ReadDword(record + 784);
  m_dwTimeout = ReadDword(record + 788);
  m_dwReserved = ReadDword(record + 792);
  m_strSymbolFile = vyn::ads::TextOf(record + 796, 1056 - 796);
  m_strTextFile = vyn::ads::TextOf(record + 1056, 1068 - 1056);
  m_dwAccessMode = ReadDword(record + 1068);
}
