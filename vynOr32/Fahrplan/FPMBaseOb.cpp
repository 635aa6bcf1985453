#include "vynor/Fahrplan/FPMBaseOb.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Uuid.h"

IMPLEMENT_SERIAL(CFPMBaseOb, QV_VBABaseCmdTarget, 0)

CFPMBaseOb::CFPMBaseOb() = default;

CFPMBaseOb::CFPMBaseOb(CProjekt* pProjekt) : m_pProjekt(pProjekt), m_rights(pProjekt) { RenewGuid(); }

CFPMBaseOb::CFPMBaseOb(const CFPMBaseOb& other)
    : QV_VBABaseCmdTarget(), m_pProjekt(other.m_pProjekt), m_rights(other.m_pProjekt) {
  Assign(other);
}

void CFPMBaseOb::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<WORD>(3) << m_strName << m_dwId << static_cast<DWORD>(m_bModified);
    m_rights.Serialize(ar);
    return;
  }
  WORD wVersion = 0;
  ar >> wVersion >> m_strName >> m_dwId;
  if (wVersion >= 2) ar >> m_bModified;
  if (wVersion >= 3) m_rights.Serialize(ar);
}

BOOL CFPMBaseOb::SetName(const CString& strName) {
  m_strName = strName;
  return TRUE;
}

BOOL CFPMBaseOb::MoveTo(const CString&, const CString&, BOOL) { return FALSE; }

BOOL CFPMBaseOb::SetParentName(const CString&) { return TRUE; }

void CFPMBaseOb::Assign(const CFPMBaseOb& other) {
  if (&other == this) return;
  m_pProjekt = other.m_pProjekt;
  m_strName = other.m_strName;
  m_lDerivedValue = other.m_lDerivedValue;
  m_bModified = other.m_bModified;
  m_dwId = other.m_dwId;
  m_bSpare = other.m_bSpare;
  m_guid = other.m_guid;
  m_rights = other.m_rights;
}

void CFPMBaseOb::TakeProjektFrom(const CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  m_pProjekt = pContext != nullptr ? pContext->GetProjekt() : nullptr;
  m_rights.SetProjekt(m_pProjekt);
}

void CFPMBaseOb::ReadGuid(CArchive& ar) {
  GUID guid;
  if (ar.Read(&guid, sizeof guid) != sizeof guid) AfxThrowArchiveException(CArchiveException::endOfFile);
  m_guid = guid;
}

void CFPMBaseOb::RenewGuid() { UuidCreate(&m_guid); }

CString CFPMBaseOb::GetGuidText() const {
  GUID guid = m_guid;
  RPC_WSTR pszGuid = nullptr;
  CString strGuid;
  if (UuidToString(&guid, &pszGuid) == RPC_S_OK) {
    strGuid = pszGuid;
    RpcStringFree(&pszGuid);
  }
  return strGuid;
}

BOOL CFPMBaseOb::MatchName(const CString& strPattern, const CString& strName) {
  if (strPattern == _T("*") || strPattern == strName) return TRUE;
  const int nLength = strPattern.GetLength();
  if (strPattern.Find(_T('?')) >= 0 && nLength == strName.GetLength()) {
    for (int i = 0; i < nLength; ++i) {
      if (strPattern[i] != _T('?') && strPattern[i] != strName[i]) return FALSE;
    }
    return TRUE;
  }
  const int nStar = strPattern.Find(_T('*'));
  if (nStar < 0) return FALSE;
  const int nRest = nLength - 1;
  if (nStar == 0) return strName.GetLength() >= nRest && strName.Right(nRest) == strPattern.Mid(1);
  if (nStar == nLength - 1) return strName.GetLength() >= nRest && strName.Left(nRest) == strPattern.Left(nRest);
  return FALSE;
}
