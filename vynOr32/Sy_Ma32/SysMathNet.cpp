#include "vynor/Sy_Ma32/SysMathNet.h"

#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "qvtools/QV_Host.h"
#include "vynor/Netz/NetModule.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/FormelListe.h"
#include "vynor/Sy_Ma32/InternVarVerw.h"
#include "vynor/Sy_Ma32/SysMathGlobal.h"
#include "vynor/Sy_Ma32/SysVar.h"
#include "vynor/Sy_Ma32/SystemTreiber.h"

IMPLEMENT_SERIAL(QV_CSystemVarWert, CObject, 0)
IMPLEMENT_SERIAL(QV_CNetSyMa, CObject, 0)
IMPLEMENT_SERIAL(QV_CNetSy, CObject, 0)
IMPLEMENT_SERIAL(QV_CNetInitDatenAnfordern, QV_CNetSy, 0)
IMPLEMENT_SERIAL(QV_CNetInitDatenSchicken, CObject, 0)
IMPLEMENT_SERIAL(QV_CNetFormelAnfordernSB, QV_CNetSy, 0)
IMPLEMENT_SERIAL(QV_CNetFormelSchickenSB, CObject, 0)

namespace {

constexpr WORD kRecordSubVersion = 4;
constexpr WORD kSyMaSubVersion = 4;
constexpr WORD kFormelSubVersion = 1;
constexpr BYTE kPriority = 1;

QV_CVersion Tag(CArchive& ar, WORD wSubVersion) {
  QV_CVersion version(wSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  return version;
}

void ApplyIntern(CSysMathGlobal& global, const QV_CSystemVarWert& record) {
  const DWORD dwStatus = static_cast<DWORD>(record.m_ullStatus);
  global.GetInternVarVerw().SetzeWert(record.m_dwVarId, &record.m_value, &dwStatus);
}

}  // namespace

// ---- the value record ----

QV_CSystemVarWert::QV_CSystemVarWert(DWORD dwVarId, const QV_CVariant& value, ULONGLONG ullStatus, DWORD dwSeconds,
                                     WORD wMilliseconds)
    : m_dwVarId(dwVarId), m_value(value), m_ullStatus(ullStatus), m_dwSeconds(dwSeconds), m_wMilliseconds(wMilliseconds) {}

QV_CSystemVarWert::QV_CSystemVarWert(CSysVar& sysVar)
    : m_dwVarId(sysVar.GetVarId()),
      m_ullStatus(sysVar.GetStatus()),
      m_dwSeconds(sysVar.GetSeconds()),
      m_wMilliseconds(sysVar.GetMilliseconds()) {
  sysVar.GetValue(m_value);
}

QV_CSystemVarWert& QV_CSystemVarWert::operator=(const QV_CSystemVarWert& other) {
  m_dwVarId = other.m_dwVarId;
  m_value = other.m_value;
  m_ullStatus = other.m_ullStatus;
  m_dwSeconds = other.m_dwSeconds;
  m_wMilliseconds = other.m_wMilliseconds;
  return *this;
}

void QV_CSystemVarWert::Serialize(CArchive& ar) {
  const QV_CVersion version = Tag(ar, kRecordSubVersion);
  if (ar.IsStoring()) {
    ar << m_dwVarId << m_value << m_ullStatus << m_dwSeconds << m_wMilliseconds;
    return;
  }
  if (version.IstVersion(6200, 3)) {
    ar >> m_dwVarId;
  } else {
    WORD wId = 0;
    ar >> wId;
    m_dwVarId = wId;
  }
  ar >> m_value;
  if (version.IstVersion(6210, 4)) {
    ar >> m_ullStatus >> m_dwSeconds >> m_wMilliseconds;
  } else {
    DWORD dwStatus = 0;
    ar >> dwStatus;
    m_ullStatus = dwStatus;
  }
}

// ---- a single value ----

void QV_CNetSyMa::Serialize(CArchive& ar) {
  Tag(ar, kSyMaSubVersion);
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(m_bIntern ? 1 : 0);
  } else {
    BYTE byIntern = 0;
    ar >> byIntern;
    m_bIntern = byIntern != 0;
  }
  m_record.Serialize(ar);
}

BOOL QV_CNetSyMa::Execute(CSysMathGlobal& global) {
  if (m_bIntern) {
    ApplyIntern(global, m_record);
    return TRUE;
  }
  global.GetSystemTreiber().SetzeSystemVarWert(m_record);
  return TRUE;
}

// ---- the requests ----

QV_CNetSy::QV_CNetSy() : m_strHost(c_toolsGetHostname(nullptr, FALSE)) {}

void QV_CNetSy::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_wWord << m_strHost;
  else
    ar >> m_wWord >> m_strHost;
}

BOOL QV_CNetInitDatenAnfordern::Execute(CSysMathGlobal& global) {
  QV_CNetInitDatenSchicken answer(global);
  if (CProjektRT* pProjekt = global.GetProjektRT())
    pProjekt->SendeDaten(m_strHost, NETMODULE_SYSMATH, &answer, kPriority, TRUE, 0);
  return 1;
}

BOOL QV_CNetFormelAnfordernSB::Execute(CSysMathGlobal& global) {
  QV_CNetFormelSchickenSB answer(global);
  if (CProjektRT* pProjekt = global.GetProjektRT())
    pProjekt->SendeDaten(m_strHost, NETMODULE_SYSMATH, &answer, kPriority, TRUE, 0);
  return 1;
}

// ---- the initial values ----

QV_CNetInitDatenSchicken::QV_CNetInitDatenSchicken() {
  m_systemValues.SetElementClass(RUNTIME_CLASS(QV_CSystemVarWert));
  m_internValues.SetElementClass(RUNTIME_CLASS(QV_CSystemVarWert));
}

QV_CNetInitDatenSchicken::QV_CNetInitDatenSchicken(CSysMathGlobal& global) : QV_CNetInitDatenSchicken() {
  global.GetSystemTreiber().SammleWerte(m_systemValues);
  global.GetInternVarVerw().SammleWerte(m_internValues);
}

void QV_CNetInitDatenSchicken::Serialize(CArchive& ar) {
  m_systemValues.Serialize(ar);
  m_internValues.Serialize(ar);
}

BOOL QV_CNetInitDatenSchicken::Execute(CSysMathGlobal& global) {
  CProjektRT* pProjekt = global.GetProjektRT();
  if (pProjekt != nullptr && pProjekt->IsNetFlagSet()) return 1;
  for (POSITION pos = m_systemValues.GetHeadPosition(); pos != nullptr;)
    if (auto* pRecord = dynamic_cast<QV_CSystemVarWert*>(m_systemValues.GetNext(pos)))
      global.GetSystemTreiber().SetzeSystemVarWert(*pRecord);
  for (POSITION pos = m_internValues.GetHeadPosition(); pos != nullptr;)
    if (auto* pRecord = dynamic_cast<QV_CSystemVarWert*>(m_internValues.GetNext(pos))) ApplyIntern(global, *pRecord);
  return 1;
}

// ---- the formula state ----

QV_CNetFormelSchickenSB::QV_CNetFormelSchickenSB(CSysMathGlobal& global) {
  CFormelListe* pFormeln = global.GetMathe() != nullptr ? global.GetMathe()->GetFormelListe() : nullptr;
  CProjektRT* pProjekt = global.GetProjektRT();
  if (pFormeln == nullptr) return;
  QV_CSerialize context(pProjekt, pProjekt != nullptr ? pProjekt->GetGuid() : QV_CSerialize::NilUuid,
                        pProjekt != nullptr ? pProjekt->GetVersion() : 0);
  c_funktionSerializeObjectInFileDirekt(&m_file, pFormeln, &context);
}

void QV_CNetFormelSchickenSB::Serialize(CArchive& ar) {
  Tag(ar, kFormelSubVersion);
  m_file.Serialize(ar);
}

BOOL QV_CNetFormelSchickenSB::Execute(CSysMathGlobal& global) {
  CFormelListe* pFormeln = global.GetMathe() != nullptr ? global.GetMathe()->GetFormelListe() : nullptr;
  CProjektRT* pProjekt = global.GetProjektRT();
  if (pFormeln != nullptr && m_file.GetLength() > 0) {
    QV_CSerialize context(pProjekt, pProjekt != nullptr ? pProjekt->GetGuid() : QV_CSerialize::NilUuid,
                          pProjekt != nullptr ? pProjekt->GetVersion() : 0);
    pFormeln->LadenAusDatei(m_file, context);
  }
  global.SetSBTimeOut();
  return TRUE;
}
