#include "qvtools/AddressInfo.h"

#include <cstring>
#include <memory>
#include <typeinfo>

#include "qvtools/QV_ClassPool.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_RecordWriter.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"

IMPLEMENT_DYNCREATE(CAddressDump, QV_CMemFile)
IMPLEMENT_DYNCREATE(CAddressInfo, CObject)

CAddressDump::CAddressDump() : QV_CMemFile(16) {}

CAddressDump::CAddressDump(const CAddressDump& source) : QV_CMemFile(16) { Assign(&source); }

CAddressDump::CAddressDump(const QV_CMemFile& source) : QV_CMemFile(16) { Assign(&source); }

CAddressDump& CAddressDump::operator=(const CAddressDump& source) {
  Assign(&source);
  return *this;
}

namespace {

constexpr UINT kMemArchiveBuffer = 4096;

struct RawAddress {
  DWORD dwNetAddr;
  DWORD dwDb;
  DWORD dwOffset;
  WORD wBit;
};

bool IsDriverType(WORD wPrimType) {
  return wPrimType >= QV_PRIMTYPE_DRIVER_FIRST && wPrimType <= QV_PRIMTYPE_DRIVER_LAST;
}

DWORD SignExtended(WORD w) { return static_cast<DWORD>(static_cast<LONG>(static_cast<SHORT>(w))); }

RawAddress DecodeRaw(WORD wPrimType, const BYTE* p, bool bExtOffsetSigned) {
  const DWORD dw = static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
                   static_cast<DWORD>(p[3]) << 24;
  const WORD w = static_cast<WORD>(p[4] | p[5] << 8);
  RawAddress a{};
  a.wBit = static_cast<WORD>(dw >> 26);
  if (wPrimType == QV_PRIMTYPE_DATABLOCK) {
    a.dwNetAddr = SignExtended(w);
    a.dwDb = (dw >> 8) & 0x3FF;
    a.dwOffset = dw & 0xFF;
  } else if (wPrimType == QV_PRIMTYPE_EXT_DATABLOCK) {
    a.dwNetAddr = dw & 0x3FF;
    a.dwDb = (dw >> 10) & 0xFFFF;
    a.dwOffset = bExtOffsetSigned ? SignExtended(w) : w;
  } else {
    a.dwNetAddr = SignExtended(w);
    a.dwDb = 0;
    a.dwOffset = dw & 0x3FFFF;
  }
  return a;
}

void EncodeRaw(WORD wPrimType, const RawAddress& a, BYTE* p) {
  DWORD dw = static_cast<DWORD>(a.wBit & 0x3F) << 26;
  WORD w;
  if (wPrimType == QV_PRIMTYPE_DATABLOCK) {
    dw |= (a.dwOffset & 0xFF) | (a.dwDb & 0x3FF) << 8 | (a.dwNetAddr & 0xFF) << 18;
    w = static_cast<WORD>(a.dwNetAddr);
  } else if (wPrimType == QV_PRIMTYPE_EXT_DATABLOCK) {
    dw |= (a.dwNetAddr & 0x3FF) | (a.dwDb & 0xFFFF) << 10;
    w = static_cast<WORD>(a.dwOffset);
  } else {
    dw |= (a.dwOffset & 0x3FFFF) | (a.dwNetAddr & 0xFF) << 18;
    w = static_cast<WORD>(a.dwNetAddr);
  }
  for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(dw >> (8 * i));
  p[4] = static_cast<BYTE>(w);
  p[5] = static_cast<BYTE>(w >> 8);
}

}  // namespace

CAddressInfo::CAddressInfo(DWORD dwNetAddr, DWORD dwDb, DWORD dwOffset, WORD wBit, CAddressDump* pData)
    : m_dwNetAddr(dwNetAddr), m_dwDb(dwDb), m_dwOffset(dwOffset), m_wBit(wBit), m_pTrbDaten(pData) {}

CAddressInfo::CAddressInfo(WORD wPrimType, const void* pRaw) {
  const RawAddress a = DecodeRaw(wPrimType, static_cast<const BYTE*>(pRaw), false);
  m_dwNetAddr = a.dwNetAddr;
  m_dwDb = a.dwDb;
  m_dwOffset = a.dwOffset;
  m_wBit = a.wBit;
}

CAddressInfo::CAddressInfo(const CAddressInfo& source) : CObject() { CAddressInfo::Assign(&source); }

CAddressInfo& CAddressInfo::operator=(const CAddressInfo& source) {
  Assign(&source);
  return *this;
}

CAddressInfo::~CAddressInfo() { delete m_pTrbDaten; }

void* CAddressInfo::operator new(std::size_t nSize) { return QV_ClassPool::Of<CAddressInfo>().Allocate(nSize); }

void CAddressInfo::operator delete(void* p, std::size_t nSize) noexcept {
  QV_ClassPool::Of<CAddressInfo>().Free(p, nSize);
}

void CAddressInfo::Assign(const CAddressInfo* pSource) {
  if (pSource == nullptr || pSource == this) return;
  m_dwNetAddr = pSource->m_dwNetAddr;
  m_dwDb = pSource->m_dwDb;
  m_dwOffset = pSource->m_dwOffset;
  m_wBit = pSource->m_wBit;
  if (pSource->m_pTrbDaten == nullptr) {
    SetTrbDaten(nullptr);
    return;
  }
  if (m_pTrbDaten == nullptr) m_pTrbDaten = new CAddressDump;
  m_pTrbDaten->Assign(pSource->m_pTrbDaten);
}

CAddressInfo* CAddressInfo::GetDuplicate() const {
  std::unique_ptr<CObject> pObject(GetRuntimeClass()->CreateObject());
  CAddressInfo* pCopy = DYNAMIC_DOWNCAST(CAddressInfo, pObject.get());
  if (pCopy == nullptr) AfxThrowNotSupportedException();  // a class that cannot be created by name
  pObject.release();
  pCopy->Assign(this);
  return pCopy;
}

bool CAddressInfo::ValidCompile(CCompileErrorList&) { return true; }

void CAddressInfo::Info(CString&) const {}

bool CAddressInfo::StoreObj(QV_CSerialize* pContext, CObject* pObject, bool bDirect, bool bRewind) {
  if (m_pTrbDaten == nullptr) m_pTrbDaten = new CAddressDump;
  if (bRewind) m_pTrbDaten->SeekToBegin();
  return (bDirect ? c_funktionSerializeObjectInFileDirekt(m_pTrbDaten, pObject, pContext)
                  : c_funktionSerializeObjectInFile(m_pTrbDaten, pObject, pContext)) != FALSE;
}

bool CAddressInfo::LoadObj(QV_CSerialize* pContext, CObject* pObject, bool bRewind) {
  if (m_pTrbDaten == nullptr) return false;
  if (bRewind) m_pTrbDaten->SeekToBegin();
  return c_funktionSerializeFileInObjectDirekt(m_pTrbDaten, pObject, pContext) != FALSE;
}

CObject* CAddressInfo::LoadObj(QV_CSerialize* pContext, bool bRewind) {
  if (m_pTrbDaten == nullptr) return nullptr;
  if (bRewind) m_pTrbDaten->SeekToBegin();
  return c_funktionSerializeFileInObject(m_pTrbDaten, pContext);
}

void CAddressInfo::SetTrbDaten(CAddressDump* pData) {
  if (pData == m_pTrbDaten) return;
  delete m_pTrbDaten;
  m_pTrbDaten = pData;
}

void CAddressInfo::SetXXXInfo(WORD wPrimType, const void* pRaw) {
  const BYTE* p = static_cast<const BYTE*>(pRaw);
  const RawAddress a = DecodeRaw(wPrimType, p, true);
  SetNetAddr(a.dwNetAddr);
  SetDb(a.dwDb);
  SetOffset(a.dwOffset);
  SetBit(a.wBit);
  if (!IsDriverType(wPrimType)) return;
  auto pData = std::make_unique<CAddressDump>();
  pData->Write(p, 8);
  pData->SeekToBegin();
  SetTrbDaten(pData.release());
}

void CAddressInfo::GetXXXInfo(WORD wPrimType, void* pRaw) const {
  BYTE* p = static_cast<BYTE*>(pRaw);
  CAddressDump* pData = GetTrbDaten();
  if (IsDriverType(wPrimType) && pData != nullptr && pData->GetLength() == 8) {
    const ULONGLONG nPosition = pData->GetPosition();
    pData->SeekToBegin();
    pData->Read(p, 8);
    pData->Seek(static_cast<LONGLONG>(nPosition), CFile::begin);
    return;
  }
  EncodeRaw(wPrimType, RawAddress{GetNetAddr(), GetDb(), GetOffset(), GetBit()}, p);
}

void CAddressInfo::Load(CArchive&) {}

void CAddressInfo::Store(CArchive&) {}

void CAddressInfo::StoreMem(CAddressInfo* pSource) {
  if (pSource == nullptr) pSource = this;
  try {
    QV_CMemFile block;
    {
      CArchive ar(&block, CArchive::store, kMemArchiveBuffer);
      pSource->Store(ar);
      ar.Close();
    }
    if (block.GetLength() == 0) return;
    if (m_pTrbDaten == nullptr) m_pTrbDaten = new CAddressDump;
    m_pTrbDaten->Assign(&block);
  } catch (CException* e) {
    e->Delete();
  }
}

void CAddressInfo::LoadMem() {
  if (m_pTrbDaten == nullptr) return;
  try {
    m_pTrbDaten->SeekToBegin();
    CArchive ar(m_pTrbDaten, CArchive::load, kMemArchiveBuffer);
    Load(ar);
    ar.Close();
  } catch (CException* e) {
    e->Delete();
  }
}

bool CAddressInfo::operator==(const CAddressInfo& other) const {
  if (m_dwNetAddr != other.m_dwNetAddr || m_dwDb != other.m_dwDb || m_dwOffset != other.m_dwOffset ||
      m_wBit != other.m_wBit)
    return false;
  if (m_pTrbDaten == nullptr || other.m_pTrbDaten == nullptr) return m_pTrbDaten == other.m_pTrbDaten;
  return m_pTrbDaten->CompareBuffer(*other.m_pTrbDaten);
}

bool CAddressInfo::ReadPlainRecord(const BYTE*& p) {
  if (m_pTrbDaten != nullptr || typeid(*this) != typeid(CAddressInfo)) return false;
  const UINT nTagBytes = QV_CVersion::TagBytes(p);
  if (p[nTagBytes + kPlainFieldBytes] != 0) return false;
  TakePlainRecord(p, nTagBytes);
  return true;
}

void CAddressInfo::Serialize(CArchive& ar) {
  QV_CVersion version(1, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    QV_CRecordWriter<15> fields(ar);
    fields << m_dwNetAddr << m_dwDb << m_dwOffset << m_wBit << static_cast<BYTE>(m_pTrbDaten != nullptr ? 1 : 0);
    fields.Commit();
    if (m_pTrbDaten != nullptr) m_pTrbDaten->Serialize(ar);
    return;
  }
  BYTE byData;
  ar >> m_dwNetAddr >> m_dwDb >> m_dwOffset >> m_wBit >> byData;
  SetTrbDaten(nullptr);
  if (byData == 0) return;
  m_pTrbDaten = new CAddressDump;
  m_pTrbDaten->Serialize(ar);
}
