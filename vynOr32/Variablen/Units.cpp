#include "vynor/Variablen/Units.h"

#include "qvtools/QV_Version.h"
#include "vynor/Variablen/VariablenTexts.h"
#include "VariablenSerialize.h"

IMPLEMENT_SERIAL(CSecondaryUnit, CObject, 0)
IMPLEMENT_SERIAL(CPrimaryUnit, CObject, 0)
IMPLEMENT_DYNAMIC(CUnitMgr, CObject)

namespace {

constexpr WORD kSecondarySubVersion = 1;
constexpr WORD kPrimarySubVersion = 2;
constexpr WORD kManagerSubVersion = 1;

// Loading takes the project of the archive's context; the tag carries the project's version.
template <class UNIT>
QV_CVersion SerializeTag(CArchive& ar, UNIT& unit, WORD wSubVersion) {
  if (!ar.IsStoring()) unit.SetProjekt(variablen::ContextProjekt(ar));
  QV_CVersion version(wSubVersion, variablen::VersionOf(unit.GetProjekt()));
  version.Serialize(ar);
  return version;
}

}  // namespace

void CSecondaryUnit::CopyFrom(const CSecondaryUnit& other) {
  if (&other == this) return;
  m_projekt = other.m_projekt;
  m_pOwner = other.m_pOwner;
  m_strName = other.m_strName;
  m_dFactor = other.m_dFactor;
  m_dOffset = other.m_dOffset;
  m_nDecShift = other.m_nDecShift;
  SetModified(true);
}

void CSecondaryUnit::Serialize(CArchive& ar) {
  SerializeTag(ar, *this, kSecondarySubVersion);
  variablen::Exchange(ar, m_strName);
  variablen::Exchange(ar, m_dFactor);
  variablen::Exchange(ar, m_dOffset);
  variablen::Exchange(ar, m_nDecShift);
}

void CPrimaryUnit::CopyFrom(const CPrimaryUnit& other) {
  if (&other == this) return;
  m_projekt = other.m_projekt;
  m_pOwner = other.m_pOwner;
  m_strName = other.m_strName;
  m_pCurrent = nullptr;
  m_units.Clear();
  for (POSITION pos = other.m_units.GetHeadPosition(); pos != nullptr;)
    m_units.AddTail(new CSecondaryUnit(*other.m_units.GetNext(pos)));
  m_units.Adopt(this);
  if (other.m_pCurrent != nullptr) SetCurrentSecondaryUnit(other.m_pCurrent->GetName());
  m_groups.CopyFrom(other.m_groups);
  SetModified(true);
}

CSecondaryUnit* CPrimaryUnit::AddSecondaryUnit() {
  CSecondaryUnit* pUnit = m_units.Add(GetProjekt(), this, IDS_UNIT_CONVERSION_NAME);
  SetModified(true);
  return pUnit;
}

BOOL CPrimaryUnit::RemoveSecondaryUnit(const CString& name) {
  if (m_pCurrent != nullptr && m_pCurrent->GetName() == name) m_pCurrent = nullptr;
  if (!m_units.Remove(name)) return FALSE;
  SetModified(true);
  return TRUE;
}

CSecondaryUnit* CPrimaryUnit::SetCurrentSecondaryUnit(const CString& name) {
  m_pCurrent = name.IsEmpty() ? nullptr : m_units.Find(name);
  return m_pCurrent;
}

void CPrimaryUnit::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeTag(ar, *this, kPrimarySubVersion);
  if (!ar.IsStoring()) {
    m_units.Clear();
    m_pCurrent = nullptr;
  }
  variablen::Exchange(ar, m_strName);
  m_units.Serialize(ar);
  if (!ar.IsStoring()) m_units.Adopt(this);
  if (version.IstVersion(6500, 2)) m_groups.Serialize(ar);
}

void CUnitMgr::CopyFrom(const CUnitMgr& other) {
  if (&other == this) return;
  m_projekt = other.m_projekt;
  m_units.Clear();
  for (POSITION pos = other.m_units.GetHeadPosition(); pos != nullptr;)
    m_units.AddTail(new CPrimaryUnit(*other.m_units.GetNext(pos)));
  m_units.Adopt(this);
}

CPrimaryUnit* CUnitMgr::AddPrimaryUnit() {
  CPrimaryUnit* pUnit = m_units.Add(GetProjekt(), this, IDS_UNIT_BASE_NAME);
  SetModified(true);
  return pUnit;
}

BOOL CUnitMgr::RemovePrimaryUnit(const CString& name) {
  if (!m_units.Remove(name)) return FALSE;
  SetModified(true);
  return TRUE;
}

void CUnitMgr::SelectSecondaryUnits(const CStringList& primaryNames, const CStringList& secondaryNames) {
  for (POSITION pos = m_units.GetHeadPosition(); pos != nullptr;) m_units.GetNext(pos)->SetCurrentSecondaryUnit(u"");
  POSITION posPrimary = primaryNames.GetHeadPosition(), posSecondary = secondaryNames.GetHeadPosition();
  while (posPrimary != nullptr && posSecondary != nullptr) {
    const CString& primary = primaryNames.GetNext(posPrimary);
    const CString& secondary = secondaryNames.GetNext(posSecondary);
    if (CPrimaryUnit* pUnit = m_units.Find(primary)) pUnit->SetCurrentSecondaryUnit(secondary);
  }
}

void CUnitMgr::GetSelectedSecondaryUnits(CStringList& primaryNames, CStringList& secondaryNames) const {
  primaryNames.RemoveAll();
  secondaryNames.RemoveAll();
  for (POSITION pos = m_units.GetHeadPosition(); pos != nullptr;) {
    const CPrimaryUnit* pUnit = m_units.GetNext(pos);
    if (pUnit->GetCurrentSecondaryUnit() == nullptr) continue;
    primaryNames.AddTail(pUnit->GetName());
    secondaryNames.AddTail(pUnit->GetCurrentSecondaryUnit()->GetName());
  }
}

void CUnitMgr::Serialize(CArchive& ar) {
  if (!ar.IsStoring()) {
    m_projekt.SetProjekt(variablen::ContextProjekt(ar));
    m_units.Clear();
  }
  QV_CVersion version(kManagerSubVersion, variablen::VersionOf(GetProjekt()));
  version.Serialize(ar);
  m_units.Serialize(ar);
  if (!ar.IsStoring()) m_units.Adopt(this);
}
