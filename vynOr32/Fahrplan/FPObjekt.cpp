#include "vynor/Fahrplan/FPObjekt.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Uuid.h"

IMPLEMENT_SERIAL(CFPObjekt, QV_VBABaseCmdTarget, 0)
IMPLEMENT_SERIAL(CFPObjektVar, CFPObjekt, 0)
IMPLEMENT_SERIAL(CFPObjektFkt, CFPObjekt, 0)

namespace {
constexpr WORD kVarRecordVersion = 2;
constexpr WORD kFktRecordVersion = 1;

void ReadGuid(CArchive& ar, GUID& guid) {
  if (ar.Read(&guid, sizeof guid) != sizeof guid) AfxThrowArchiveException(CArchiveException::endOfFile);
}
}  // namespace

CFPObjekt::CFPObjekt() : m_value(0.0) {}

// This program is the run-time side: a new value starts disabled.
CFPObjekt::CFPObjekt(CProjekt* pProjekt)
    : m_pProjekt(pProjekt), m_bEnabled(FALSE), m_dwUhrzeitId(0), m_dwIdPair(0), m_value(0.0), m_lType(0) {
  UuidCreate(&m_guid);
}

void CFPObjekt::SerializeCommon(CArchive& ar, WORD wVersion, WORD& wRead) {
  if (ar.IsStoring()) {
    ar << wVersion << m_bEnabled << m_dwUhrzeitId << m_dwZeilenId << m_value << m_lType << m_dwIdPair << m_lOption;
    return;
  }
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_pProjekt = pContext->GetProjekt();
  ar >> wRead >> m_bEnabled >> m_dwUhrzeitId >> m_dwZeilenId >> m_value >> m_lType;
  if (wRead >= 1) ar >> m_dwIdPair >> m_lOption;
}

void CFPObjekt::SerializeGuids(CArchive& ar, WORD wRead) {
  if (ar.IsStoring()) {
    ar.Write(&m_timeGuid, sizeof m_timeGuid);
    ar.Write(&m_lineGuid, sizeof m_lineGuid);
    ar.Write(&m_guid, sizeof m_guid);
    return;
  }
  if (wRead < 3) {
    UuidCreate(&m_guid);
    return;
  }
  ReadGuid(ar, m_timeGuid);
  ReadGuid(ar, m_lineGuid);
  ReadGuid(ar, m_guid);
}

void CFPObjekt::Serialize(CArchive& ar) {
  m_wRecordVersion = kRecordVersion;
  WORD wRead = kRecordVersion;
  SerializeCommon(ar, kRecordVersion, wRead);
  SerializeGuids(ar, wRead);
  if (!ar.IsStoring()) {
    m_macros.Freigeben();
    m_wRecordVersion = wRead;
  }
  m_macros.Serialize(ar);
}

void CFPObjektVar::Serialize(CArchive& ar) {
  WORD wRead = kVarRecordVersion;
  SerializeCommon(ar, kVarRecordVersion, wRead);
  if (!ar.IsStoring()) m_macros.Freigeben();
  m_macros.Serialize(ar);
}

void CFPObjektFkt::Serialize(CArchive& ar) {
  WORD wRead = kFktRecordVersion;
  SerializeCommon(ar, kFktRecordVersion, wRead);
  if (!ar.IsStoring()) m_macros.Freigeben();
  m_macros.Serialize(ar);
}

// The macro list holds objects of the automation layer's dynamic properties only, a class
// this runtime does not have: nothing of it is copied.
void CFPObjekt::Assign(const CFPObjekt& other) {
  if (&other == this) return;
  m_pProjekt = other.m_pProjekt;
  m_bEnabled = other.m_bEnabled;
  m_dwUhrzeitId = other.m_dwUhrzeitId;
  m_dwZeilenId = other.m_dwZeilenId;
  m_dwIdPair = other.m_dwIdPair;
  m_value = other.m_value;
  m_lType = other.m_lType;
  m_lOption = other.m_lOption;
  m_pFahrplan = other.m_pFahrplan;
  m_guid = other.m_guid;
  m_timeGuid = other.m_timeGuid;
  m_lineGuid = other.m_lineGuid;
}

void CFPObjekt::SetUhrzeitId(DWORD dwId) {
  m_dwUhrzeitId = dwId;
  m_dwIdPair = (m_dwIdPair & 0xFFFF0000u) | (dwId & 0xFFFFu);
}

BOOL CFPObjekt::SetEnabled(BOOL bEnabled) {
  const BOOL bChanged = bEnabled != m_bEnabled;
  m_bEnabled = bEnabled;
  return bChanged;
}

BOOL CFPObjekt::SetOption(LONG lOption) {
  const BOOL bChanged = lOption != m_lOption;
  m_lOption = lOption;
  return bChanged;
}

BOOL CFPObjekt::SetTyp(LONG lType) {
  m_lType = lType;
  return TRUE;
}

double CFPObjekt::GetValue() const {
  QV_CVariant number;
  if (FAILED(VariantChangeType(&number, &m_value, 0, VT_R8))) return 0.0;
  return number.dblVal;
}
