#include "vynor/Fahrplan/ModUhrzeit.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"

namespace {
constexpr WORD kBreakSubVersion = 5;
constexpr WORD kBreakOldSubVersion = 3;
// From this sub-version on the record holds the equipment-group links.
constexpr WORD kGroupsSubVersion = 4;
}  // namespace

IMPLEMENT_SERIAL(CMODUhrzeit, QV_VBABaseCmdTarget, VERSIONABLE_SCHEMA | 0)

CMODUhrzeit::CMODUhrzeit() = default;

CMODUhrzeit::CMODUhrzeit(CProjekt* pProjekt) : CFPUhrzeitBase(pProjekt) {}

void CMODUhrzeit::Serialize(CArchive& ar) {
  CFPUhrzeitBase::Serialize(ar);
  QV_CVersion version(kBreakSubVersion, QV_CSerialize::ProjektVersion(ar));
  if (ar.IsStoring()) {
    const bool bTagged = version.IstVersion(QV_VERSION_CURRENT, kBreakSubVersion);
    ar << (bTagged ? kBreakSubVersion : kBreakOldSubVersion);
    if (bTagged) version.Serialize(ar);
    ar << m_end << m_strRemark << m_strName;
    if (version.IstVersion(QV_VERSION_CURRENT, kGroupsSubVersion)) m_groups.Serialize(ar);
    return;
  }
  TakeProjektFrom(ar);
  WORD wLocal = 0;
  ar >> wLocal;
  if (wLocal < kBreakSubVersion) {
    version.SetVersion(QV_VERSION_CURRENT, wLocal);
  } else {
    version.Serialize(ar);
  }
  if (wLocal < 2) {
    DWORD dwEndSeconds = 0;
    ar >> m_strName >> dwEndSeconds;
    m_end = CLTime(static_cast<LONGLONG>(dwEndSeconds), -1);
  } else {
    ar >> m_end;
  }
  ar >> m_strRemark;
  if (wLocal >= 3) ar >> m_strName;
  if (version.IstVersion(QV_VERSION_CURRENT, kGroupsSubVersion)) {
    m_groups.DeleteAll();
    m_groups.Serialize(ar);
  }
}

void CMODUhrzeit::Assign(const CMODUhrzeit& other) {
  if (&other == this) return;
  m_pProjekt = other.m_pProjekt;
  Time = other.Time;
  m_strName = other.m_strName;
  m_strRemark = other.m_strRemark;
  Id = other.Id;
  Level = other.Level;
  m_end = other.m_end;
  m_pOwner = other.m_pOwner;
  Guid = other.Guid;
  m_groups.CopyFrom(other.m_groups);
}

BOOL CMODUhrzeit::SetName(const CString& strName) {
  if (strName == m_strName) return FALSE;
  m_strName = strName;
  return TRUE;
}
