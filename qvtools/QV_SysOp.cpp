#include "qvtools/QV_SysOp.h"

#include "qvtools/QV_Serialize.h"

IMPLEMENT_SERIAL(CAdminFunctionClient, CObject, 0)
IMPLEMENT_SERIAL(CAF_SetSystemTime, CAdminFunctionClient, 0)
IMPLEMENT_SERIAL(CAF_QueryServerStatus, CAdminFunctionClient, 0)
IMPLEMENT_SERIAL(CAF_ManageService, CAdminFunctionClient, 0)

void CAdminFunctionClient::Serialize(CArchive&) {}

bool CAdminFunctionClient::Execute(bool) {
  DoExecute();
  return true;
}

void CAdminFunctionClient::Assign(const CAdminFunctionClient*) {}

void CAdminFunctionClient::DoExecute() {}

namespace vyn {

QV_CVersion SerializeTag(CArchive& ar, WORD wSubVersion) {
  QV_CVersion version(wSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  return version;
}

void SerializeRaw(CArchive& ar, BYTE* pBytes, UINT nCount) {
  if (ar.IsStoring()) {
    ar.Write(pBytes, nCount);
  } else if (ar.Read(pBytes, nCount) != nCount) {
    AfxThrowArchiveException(CArchiveException::endOfFile);
  }
}

void SerializeField(CArchive& ar, CString& text) { vyn::SerializeValue(ar, text); }
void SerializeField(CArchive& ar, DWORD& value) { vyn::SerializeValue(ar, value); }
void SerializeField(CArchive& ar, LONG& value) { vyn::SerializeValue(ar, value); }

void SerializeField(CArchive& ar, bool& value) {
  BYTE byte = value ? 1 : 0;
  vyn::SerializeValue(ar, byte);
  value = byte != 0;
}

}  // namespace vyn

// --- CAF_SetSystemTime

CAF_SetSystemTime& CAF_SetSystemTime::operator=(const CAF_SetSystemTime& other) {
  Assign(&other);
  return *this;
}

void CAF_SetSystemTime::Assign(const CAdminFunctionClient* pSource) {
  const auto* pOther = dynamic_cast<const CAF_SetSystemTime*>(pSource);
  if (!pOther || pOther == this) return;
  m_time = pOther->m_time;
  m_bResult = pOther->m_bResult;
}

BOOL CAF_SetSystemTime::SetSystemTime(const SYSTEMTIME* pTime) {
  m_time = pTime ? *pTime : SYSTEMTIME{};
  Execute(false);
  return m_bResult;
}

void CAF_SetSystemTime::DoExecute() { m_bResult = ::SetSystemTime(&m_time); }

void CAF_SetSystemTime::Serialize(CArchive& ar) {
  vyn::SerializeTag(ar, 1);
  WORD* fields[] = {&m_time.wYear,   &m_time.wMonth,  &m_time.wDayOfWeek, &m_time.wDay,
                    &m_time.wHour,   &m_time.wMinute, &m_time.wSecond,    &m_time.wMilliseconds};
  for (WORD* pField : fields) {
    if (ar.IsStoring())
      ar << *pField;
    else
      ar >> *pField;
  }
  vyn::SerializeField(ar, m_bResult);
}

// --- CAF_QueryServerStatus

CAF_QueryServerStatus& CAF_QueryServerStatus::operator=(const CAF_QueryServerStatus& other) {
  Assign(&other);
  return *this;
}

void CAF_QueryServerStatus::Assign(const CAdminFunctionClient* pSource) {
  if (const auto* pOther = dynamic_cast<const CAF_QueryServerStatus*>(pSource)) m_bStatus = pOther->m_bStatus;
}

BOOL CAF_QueryServerStatus::QueryServerStatus(_VYNADMINSRV_STATUS* pStatus) {
  const DWORD dwStart = GetTickCount();
  Execute(false);
  if (pStatus) pStatus->dwElapsedMs = GetTickCount() - dwStart;
  return m_bStatus;
}

void CAF_QueryServerStatus::Serialize(CArchive& ar) {
  vyn::SerializeTag(ar, 1);
  vyn::SerializeField(ar, m_bStatus);
}

// --- CAF_ManageService

CAF_ManageService& CAF_ManageService::operator=(const CAF_ManageService& other) {
  Assign(&other);
  return *this;
}

void CAF_ManageService::Assign(const CAdminFunctionClient* pSource) {
  const auto* pOther = dynamic_cast<const CAF_ManageService*>(pSource);
  if (!pOther || pOther == this) return;
  m_strServiceName = pOther->m_strServiceName;
  m_mode = pOther->m_mode;
  m_bResult = pOther->m_bResult;
}

BOOL CAF_ManageService::ManageService(const CString& strServiceName, msMode mode) {
  m_strServiceName = strServiceName;
  m_mode = mode;
  Execute(false);
  return m_bResult;
}

void CAF_ManageService::DoExecute() {
  if (m_mode == msStart)
    DoExecuteStart();
  else if (m_mode == msStop)
    DoExecuteStop();
}

void CAF_ManageService::Serialize(CArchive& ar) {
  vyn::SerializeTag(ar, 1);
  vyn::SerializeField(ar, m_strServiceName);
  DWORD mode = m_mode;
  vyn::SerializeField(ar, mode);
  m_mode = static_cast<msMode>(mode);
  vyn::SerializeField(ar, m_bResult);
}
