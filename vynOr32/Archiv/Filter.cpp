#include "vynor/Archiv/Filter.h"

#include <algorithm>

#include "StatusMasks.h"
#include "qvtools/QV_LTime.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"

IMPLEMENT_SERIAL(CFilter, CObject, VERSIONABLE_SCHEMA | 6)

namespace {

constexpr WORD kSubVersion = 8;
// The first schemas that hold a tag and doubles, the Name and the time-filter block, the
// run-time flag, the backup flag and the time filter's record.
constexpr UINT kSchemaTag = 6;
constexpr UINT kSchemaName = 2;
constexpr UINT kSchemaFilterRT = 3;
constexpr UINT kSchemaBackup = 4;
// The time filter's record follows for projects from this version on.
constexpr WORD kTimeFilterFromVersion = 5220;

// A 16-bit field stored as a 32-bit integer.
void SerializeInt(CArchive& ar, WORD& nField) {
  if (ar.IsStoring()) {
    ar << static_cast<INT>(nField);
    return;
  }
  INT nValue = 0;
  ar >> nValue;
  nField = static_cast<WORD>(nValue);
}

}  // namespace

CFilter::CFilter() : m_FromTime(CTime::GetCurrentTime()), m_ToTime(m_FromTime) {}

CStringList& CFilter::GetSelVars() {
  if (!m_pSelVars) m_pSelVars = std::make_unique<CStringList>();
  return *m_pSelVars;
}

void CFilter::Serialize(CArchive& ar) {
  const UINT nSchema = ar.IsStoring() ? kSchemaTag : ar.GetObjectSchema();
  QV_CVersion version(kSubVersion, QV_CSerialize::ProjektVersion(ar));
  const BOOL bTag = nSchema >= kSchemaTag;
  if (bTag) version.Serialize(ar);
  for (WORD* pField : {&m_nAllEntries, &m_nValue, &m_nStatus, &m_nVar}) SerializeInt(ar, *pField);
  WORD nUnused = 0;
  SerializeInt(ar, nUnused);
  SerializeInt(ar, m_nOpenEnd);
  SerializeInt(ar, m_nTime);
  if (ar.IsStoring())
    ar << m_strTitel;
  else
    ar >> m_strTitel;
  SerializeSelVars(ar);
  SerializeRange(ar, bTag);
  SerializeStates(ar);
  QV_OldCTimeSerialize(ar, m_FromTime);
  QV_OldCTimeSerialize(ar, m_ToTime);
  if (ar.IsStoring())
    ar << m_Period;
  else
    ar >> m_Period;
  SerializeInt(ar, m_nFormat);
  if (ar.IsLoading() && nSchema < kSchemaName) {
    if (nSchema == 1) ar >> m_strName;
    DeriveTimeBlock();
    return;
  }
  if (ar.IsStoring())
    ar << m_strName;
  else
    ar >> m_strName;
  SerializeTimeBlock(ar);
  if (nSchema >= kSchemaFilterRT) {
    if (ar.IsStoring())
      ar << m_nIsFilterRT;
    else
      ar >> m_nIsFilterRT;
  }
  if (nSchema >= kSchemaBackup) {
    if (ar.IsStoring())
      ar << m_nIsBackup;
    else
      ar >> m_nIsBackup;
    if (QV_CSerialize::ProjektVersion(ar) >= kTimeFilterFromVersion) m_TimeFilter.Serialize(ar);
  }
  if (bTag && version.IstVersion(6200, 8)) {
    if (ar.IsStoring())
      ar << m_strStrMask;
    else
      ar >> m_strStrMask;
  }
}

void CFilter::SerializeSelVars(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteObject(m_pSelVars.get());
    return;
  }
  m_pSelVars.reset();
  m_pSelVars.reset(static_cast<CStringList*>(ar.ReadOwnedObject(RUNTIME_CLASS(CStringList))));
}

void CFilter::SerializeRange(CArchive& ar, BOOL bDoubles) {
  if (bDoubles) {
    if (ar.IsStoring())
      ar << m_dMinValue << m_dMaxValue;
    else
      ar >> m_dMinValue >> m_dMaxValue;
    return;
  }
  // Records before schema 6 hold the range as integers (only ever read).
  INT nMin = 0;
  INT nMax = 0;
  ar >> nMin >> nMax;
  m_dMinValue = nMin;
  m_dMaxValue = nMax;
}

void CFilter::SerializeStates(CArchive& ar) {
  if (ar.IsStoring()) {
    const WORD nCount = std::min<WORD>(m_nSelStatCount, kStatusMasks);
    ar << static_cast<INT>(nCount);
    status_masks::Write(ar, nCount, m_SelStates);
    return;
  }
  INT nCount = 0;
  ar >> nCount;
  if (nCount < 0) AfxThrowArchiveException(CArchiveException::badIndex);
  m_nSelStatCount = status_masks::Read(ar, static_cast<DWORD>(nCount), m_SelStates);
}

void CFilter::SerializeTimeBlock(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_dwTimeBegin << m_dwTimeEnd << m_dwTimeValue3 << m_dwTimeValue4;
    ar << m_wTimeKind << m_wTimeSubKind << m_wTimeValue3 << m_wTimeValue4;
    return;
  }
  ar >> m_dwTimeBegin >> m_dwTimeEnd >> m_dwTimeValue3 >> m_dwTimeValue4;
  ar >> m_wTimeKind >> m_wTimeSubKind >> m_wTimeValue3 >> m_wTimeValue4;
}

void CFilter::DeriveTimeBlock() {
  if (m_nTime == 0) {
    m_wTimeKind = 0;
    m_wTimeSubKind = kTimeSubKindNone;
    return;
  }
  switch (m_nOpenEnd) {
    case kOldTimeRelative:
      m_dwTimeBegin = static_cast<DWORD>(m_Period.GetTotalSeconds());
      m_wTimeSubKind = 10;
      break;
    case kOldTimeAbsolute:
      m_dwTimeBegin = static_cast<DWORD>(m_FromTime.GetTime());
      m_dwTimeEnd = static_cast<DWORD>(m_ToTime.GetTime());
      m_wTimeSubKind = 12;
      break;
    case kOldTimeFromStart:
      m_dwTimeBegin = static_cast<DWORD>(m_FromTime.GetTime());
      m_wTimeSubKind = 14;
      break;
    default:
      return;
  }
  m_wTimeKind = 0;
  m_dwTimeValue4 = 0;
  m_wTimeValue4 = 0;
}
