#include "qvtools/DrvPrimObj.h"

IMPLEMENT_SERIAL(CDrvPrimObj, CObject, 0)

namespace {
constexpr WORD kSchema = 5;
constexpr DWORD kTextAlignment = 65535;
}  // namespace

CDrvPrimObj::CDrvPrimObj(WORD wObjType, BYTE byDatatyp, WORD wStatus, WORD wAccess, bool bViewNet, bool bViewDb,
                         bool bViewOfs, bool bViewBit, WORD wCount, LPCTSTR pszObjName, LPCTSTR pszDataName)
    : m_wObjType(wObjType),
      m_wStatus(wStatus),
      m_wAccess(wAccess),
      m_wCount(wCount),
      m_byDatatyp(byDatatyp),
      m_bViewNet(bViewNet),
      m_bViewDb(bViewDb),
      m_bViewOfs(bViewOfs),
      m_bViewBit(bViewBit),
      m_strObjName(pszObjName),
      m_strDataName(pszDataName) {}

CDrvPrimObj::CDrvPrimObj(WORD wObjType, BYTE byDatatyp, DWORD dwAlignment, DWORD dwBlockSize, WORD wStatus,
                         WORD wAccess, bool bViewNet, bool bViewDb, bool bViewOfs, bool bViewBit, WORD wCount,
                         LPCTSTR pszObjName, LPCTSTR pszDataName)
    : CDrvPrimObj(wObjType, byDatatyp, wStatus, wAccess, bViewNet, bViewDb, bViewOfs, bViewBit, wCount, pszObjName,
                  pszDataName) {
  SetAlignment(dwAlignment);
  SetBlockSize(dwBlockSize);
}

CDrvPrimObj::CDrvPrimObj(const CDrvPrimObj& source) : CObject() { Assign(&source); }

CDrvPrimObj& CDrvPrimObj::operator=(const CDrvPrimObj& source) {
  Assign(&source);
  return *this;
}

void CDrvPrimObj::Assign(const CDrvPrimObj* pSource) {
  if (pSource == nullptr || pSource == this) return;
  m_strPrimName = pSource->m_strPrimName;
  m_wObjType = pSource->m_wObjType;
  m_wStatus = pSource->m_wStatus;
  m_wAccess = pSource->m_wAccess;
  m_wCount = pSource->m_wCount;
  m_byDatatyp = pSource->m_byDatatyp;
  m_bViewNet = pSource->m_bViewNet;
  m_bViewDb = pSource->m_bViewDb;
  m_bViewOfs = pSource->m_bViewOfs;
  m_bViewBit = pSource->m_bViewBit;
  m_dwAlignment = pSource->m_dwAlignment;
  m_dwBlockSize = pSource->m_dwBlockSize;
  m_strObjName = pSource->m_strObjName;
  m_strDataName = pSource->m_strDataName;
}

bool CDrvPrimObj::operator==(const CDrvPrimObj& other) const {
  return m_strPrimName == other.m_strPrimName && m_wObjType == other.m_wObjType && m_wStatus == other.m_wStatus &&
         m_wAccess == other.m_wAccess && m_wCount == other.m_wCount && m_byDatatyp == other.m_byDatatyp &&
         m_bViewNet == other.m_bViewNet && m_bViewDb == other.m_bViewDb && m_bViewOfs == other.m_bViewOfs &&
         m_bViewBit == other.m_bViewBit && m_dwAlignment == other.m_dwAlignment &&
         m_dwBlockSize == other.m_dwBlockSize && m_strObjName == other.m_strObjName &&
         m_strDataName == other.m_strDataName;
}

bool CDrvPrimObj::ValidCompile(CCompileErrorList&) { return true; }

void CDrvPrimObj::Info(CString& strInfo) const {
  strInfo.AppendFormat(_T("name:%s objname:%s obj:%hu dataname:%s data:%hu align:%u block:%u"),
                       static_cast<LPCTSTR>(m_strPrimName), static_cast<LPCTSTR>(m_strObjName), m_wObjType,
                       static_cast<LPCTSTR>(m_strDataName), static_cast<WORD>(m_byDatatyp), m_dwAlignment,
                       m_dwBlockSize);
}

DWORD CDrvPrimObj::GetAligmentInBit(BYTE byDatatyp) {
  switch (byDatatyp) {
    case 1: case 2: case 23: return 16;
    case 3: case 4: case 5: case 7: case 11: case 17: case 18: case 19: case 24: return 32;
    case 6: case 20: case 25: case 26: case 27: return 64;
    case 8: return 1;
    case 9: case 10: case 22: return 8;
    case 12: case 21: return kTextAlignment;
    default: return 0;
  }
}

DWORD CDrvPrimObj::GetDataSizeInBit(BYTE byDatatyp, DWORD dwCount) {
  switch (byDatatyp) {
    case 12: return dwCount * 8;
    case 21: return dwCount * 16;
    default: return GetAligmentInBit(byDatatyp);
  }
}

void CDrvPrimObj::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kSchema << m_strPrimName << m_wObjType << m_wStatus << m_wAccess << m_wCount << m_byDatatyp << m_bViewNet
       << m_bViewDb << m_bViewOfs << m_bViewBit << m_dwAlignment << m_dwBlockSize << m_strObjName << m_strDataName;
    return;
  }
  WORD wSchema;
  ar >> wSchema >> m_strPrimName >> m_wObjType >> m_wStatus >> m_wAccess >> m_wCount >> m_byDatatyp;
  if (wSchema < 4) {
    CString strDropped;
    ar >> strDropped >> strDropped;
  }
  if (wSchema < 2) {
    WORD wDropped;
    ar >> wDropped;
  }
  if (wSchema >= 4) {
    BYTE abView[4];
    ar >> abView[0] >> abView[1] >> abView[2] >> abView[3];
    m_bViewNet = abView[0] != 0;
    m_bViewDb = abView[1] != 0;
    m_bViewOfs = abView[2] != 0;
    m_bViewBit = abView[3] != 0;
    ar >> m_dwAlignment >> m_dwBlockSize;
  }
  if (wSchema >= 5) ar >> m_strObjName >> m_strDataName;
}
