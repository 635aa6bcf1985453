/*
 * Keeps measuring units on three levels: a manager lists primary units, and a primary unit lists
 * the secondary units that convert it by factor, offset and decimal shift. Records are written and
 * read from the manager downwards, with a version tag ahead of the data on each level. The
 * property entries expose the same data, and adding through them uses the same Add methods as
 * other callers. A primary unit also points at its current secondary unit, an element of its own
 * list, so that pointer has to be cleared before the element goes. Renaming runs through the
 * owner, which is why lists are adopted after copying and loading.
 */
#include "vynor/Variablen/Units.h"

#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_ObjectFile.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Variablen/VariablenTexts.h"
#include "VariablenSerialize.h"

IMPLEMENT_SERIAL(CSecondaryUnit, CObject, 0)
IMPLEMENT_SERIAL(CPrimaryUnit, CObject, 0)
IMPLEMENT_DYNAMIC(CUnitMgr, QV_VBABaseCmdTarget)

namespace {

constexpr WORD kSecondarySubVersion = 1;
// The 2 belongs to the check IstVersion(6500, 2) in CPrimaryUnit::Serialize, which decides whether
// m_groups is part of the record.
constexpr WORD kPrimarySubVersion = 2;
constexpr WORD kManagerSubVersion = 1;

// The display texts of the unit properties; the language library holds none under them.
constexpr DWORD kGroupGeneral = 25325;
constexpr DWORD kTextName = 25326;
constexpr DWORD kTextFactor = 25327;
constexpr DWORD kTextOffset = 25328;
constexpr DWORD kTextDecShift = 25329;
constexpr DWORD kTextUnits = 25330;
constexpr LONG kNameLength = 50;

// Hands the same entry back, so the call can be nested inside AddEntry.
CPropEntryBase* NameEntry(CPropEntryBase* pEntry) {
  pEntry->SetMaxLength(kNameLength);
  return pEntry;
}

// Loading takes the project of the archive's context; the tag carries the project's version.
template <class UNIT>
QV_CVersion SerializeTag(CArchive& ar, UNIT& unit, WORD wSubVersion) {
  // The project must be set before the tag is built, because VersionOf reads it from the unit.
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

// The order of the exchanges is the record's layout for both directions, so a change here makes
// existing records unreadable unless the tag is checked.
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
  // The pointer leads into m_units and would dangle once the list is cleared.
  m_pCurrent = nullptr;
  m_units.Clear();
  for (POSITION pos = other.m_units.GetHeadPosition(); pos != nullptr;)
    m_units.AddTail(new CSecondaryUnit(*other.m_units.GetNext(pos)));
  // Ties the copies to this primary unit, because SetNameProp later renames through m_pOwner.
  m_units.Adopt(this);
  // The other's pointer leads into the other's list, so the selection is carried over by name: if
  // "km" is current there, the copy named "km" becomes current here.
  if (other.m_pCurrent != nullptr) SetCurrentSecondaryUnit(other.m_pCurrent->GetName());
  m_groups.CopyFrom(other.m_groups);
  SetModified(true);
}

CSecondaryUnit* CPrimaryUnit::AddSecondaryUnit() {
  CSecondaryUnit* pUnit = m_units.Add(GetProjekt(), this, IDS_UNIT_CONVERSION_NAME);
  SetModified(true);
  return pUnit;
}

// Returns FALSE and leaves the modified mark alone when the list removes nothing.
BOOL CPrimaryUnit::RemoveSecondaryUnit(const CString& name) {
  // The selection has to go before the unit does; afterwards its name could no longer be read
  // through m_pCurrent.
  if (m_pCurrent != nullptr && m_pCurrent->GetName() == name) m_pCurrent = nullptr;
  if (!m_units.Remove(name)) return FALSE;
  SetModified(true);
  return TRUE;
}

// An empty name deselects without a search; any other name replaces the selection with the result
// of Find. The modified mark stays as it is, and the selection is not part of the record.
CSecondaryUnit* CPrimaryUnit::SetCurrentSecondaryUnit(const CString& name) {
  m_pCurrent = name.IsEmpty() ? nullptr : m_units.Find(name);
  return m_pCurrent;
}

void CPrimaryUnit::Serialize(CArchive& ar) {
  const QV_CVersion version = SerializeTag(ar, *this, kPrimarySubVersion);
  if (!ar.IsStoring()) {
    // Loading replaces the content, so units from before must not stay beside those read from the
    // archive.
    m_units.Clear();
    m_pCurrent = nullptr;
  }
  variablen::Exchange(ar, m_strName);
  m_units.Serialize(ar);
  // Adopt's count is kept for CUnitMgr::Serialize, which adds it to its own total.
  if (!ar.IsStoring()) m_nSkippedEntries = m_units.Adopt(this);
  // The groups stand at the end of the record, so one without them simply ends after the units.
  if (version.IstVersion(6500, 2)) m_groups.Serialize(ar);
}

void CUnitMgr::CopyFrom(const CUnitMgr& other) {
  if (&other == this) return;
  m_projekt = other.m_projekt;
  m_units.Clear();
  // The units are duplicated, not shared, so the two managers can change theirs independently.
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

// Pairs the two lists by position and stops at the end of the shorter one. With primaries "m",
// "kg" and the single secondary "km", "m" gets "km" and "kg" stays deselected. A primary name that
// is not found is passed over.
void CUnitMgr::SelectSecondaryUnits(const CStringList& primaryNames, const CStringList& secondaryNames) {
  // Clears all selections first, so units that are not named end up without one.
  for (POSITION pos = m_units.GetHeadPosition(); pos != nullptr;) m_units.GetNext(pos)->SetCurrentSecondaryUnit(u"");
  POSITION posPrimary = primaryNames.GetHeadPosition(), posSecondary = secondaryNames.GetHeadPosition();
  while (posPrimary != nullptr && posSecondary != nullptr) {
    const CString& primary = primaryNames.GetNext(posPrimary);
    const CString& secondary = secondaryNames.GetNext(posSecondary);
    if (CPrimaryUnit* pUnit = m_units.Find(primary)) pUnit->SetCurrentSecondaryUnit(secondary);
  }
}

// Fills two lists of equal length in which the same position forms a pair, the form
// SelectSecondaryUnits takes. Units without a selection are left out, and selecting again from
// these lists leaves them deselected.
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
    // Needed ahead of the version below, which is taken from this project.
    m_projekt.SetProjekt(variablen::ContextProjekt(ar));
    m_units.Clear();
  }
  QV_CVersion version(kManagerSubVersion, variablen::VersionOf(GetProjekt()));
  version.Serialize(ar);
  m_units.Serialize(ar);
  if (ar.IsStoring()) return;
  // Starts the total with the manager's own list; the loop adds what the primary units counted.
  // One entry skipped here and two inside a primary unit give 3.
  m_nSkippedEntries = m_units.Adopt(this);
  for (POSITION pos = m_units.GetHeadPosition(); pos != nullptr;)
    m_nSkippedEntries += m_units.GetNext(pos)->GetSkippedEntries();
}

CPropStatic CSecondaryUnit::m_cStatic(u"CSecondaryUnit");
CPropStatic CPrimaryUnit::m_cStatic(u"CPrimaryUnit");
CPropStatic CUnitMgr::m_cStatic(u"CUnitMgr");

// The group node comes first and the entries after it name kGroupGeneral as their group;
// CompleteEntries closes the table once all are added.
void CSecondaryUnit::InitPropEntries(CPropStatic* pInfo, int) {
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(u"GRP_General", kGroupGeneral, PROP_NO_GROUP, 1));
  pInfo->AddEntry(NameEntry(new CPropEntryVT_BSTR(&CSecondaryUnit::GetNameProp, &CSecondaryUnit::SetNameProp, u"Name",
                                                  kTextName, kGroupGeneral, 0x1f)));
  pInfo->AddEntry(new CPropEntryVT_R8(&CSecondaryUnit::GetFactorProp, &CSecondaryUnit::SetFactorProp, u"Factor",
                                      kTextFactor, kGroupGeneral, 0x1f));
  pInfo->AddEntry(new CPropEntryVT_R8(&CSecondaryUnit::GetOffsetProp, &CSecondaryUnit::SetOffsetProp, u"Offset",
                                      kTextOffset, kGroupGeneral, 0x1f));
  pInfo->AddEntry(new CPropEntryVT_I2(&CSecondaryUnit::GetDecShiftProp, &CSecondaryUnit::SetDecShiftProp,
                                      u"DecShift", kTextDecShift, kGroupGeneral, 0x1f));
  pInfo->CompleteEntries();
}

// The unit does not write m_strName itself: the owner looks it up by its old name and decides
// whether the new one is accepted. Without an owner, or with an empty name, the change is refused.
tagPropError CSecondaryUnit::SetNameProp(const CString& name, int) {
  if (name.IsEmpty() || m_pOwner == nullptr) return PROP_OUTOFLIMITS;
  return m_pOwner->RenameSecondaryUnit(m_strName, name) ? PROP_OK : PROP_OUTOFLIMITS;
}

void CPrimaryUnit::InitPropEntries(CPropStatic* pInfo, int) {
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(u"GRP_General", kGroupGeneral, PROP_NO_GROUP, 1));
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&CPrimaryUnit::GetUnitsNode, &CPrimaryUnit::SetUnitsNode, u"Units",
                                          kTextUnits, kGroupGeneral, 6));
  pInfo->AddEntry(NameEntry(new CPropEntryVT_BSTR(&CPrimaryUnit::GetNameProp, &CPrimaryUnit::SetNameProp, u"Name",
                                                  kTextName, kGroupGeneral, 0x1f)));
  pInfo->AddEntry(new CPropEntryZT_AKZ(&CPrimaryUnit::GetSystemModelGroup, &CPrimaryUnit::SetSystemModelGroup,
                                       u"SystemModelGroup", PROPID_SYSTEMMODELGROUP, kGroupGeneral, 0xf));
  pInfo->CompleteEntries();
}

tagPropError CPrimaryUnit::SetNameProp(const CString& name, int) {
  if (name.IsEmpty() || m_pOwner == nullptr) return PROP_OUTOFLIMITS;
  return m_pOwner->RenamePrimaryUnit(m_strName, name) ? PROP_OK : PROP_OUTOFLIMITS;
}

void CPrimaryUnit::GetUnitsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam*) {
  m_units.GetNode(nIndex, dwCount, pChild);
}

// Creates a child for the caller to fill. In the RAW state index 0 starts a new list: indices 0, 1
// and 2 clear the old units once and leave three new ones. In other states the call just appends,
// and beyond the test for 0 the index has no influence.
tagPropError CPrimaryUnit::SetUnitsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild) {
  if (GetPropState() == CPropStateGuard::RAW && nIndex == 0) {
    // As in CopyFrom, the selection is dropped before the units it may point to.
    m_pCurrent = nullptr;
    m_units.Clear();
  }
  pChild = AddSecondaryUnit();
  dwCount = 0;
  return PROP_OK;
}

void CPrimaryUnit::GetSystemModelGroup(QV_CMemFile& file, CPropParam* pParam, int&) {
  // The parameter is optional; when given, the property is enabled only while a global project
  // exists.
  if (pParam != nullptr) pParam->SetEnabled(CProjektListe::Get().GetGlobalProjekt() != nullptr);
  WriteLinkBlock(file, &m_groups, GetProjekt());
}

tagPropError CPrimaryUnit::SetSystemModelGroup(QV_CMemFile& file, int) {
  // Emptied first, so that the block replaces the links instead of adding to them.
  m_groups.DeleteAll();
  ReadLinkBlock(file, &m_groups, GetProjekt());
  return PROP_OK;
}

void CUnitMgr::InitPropEntries(CPropStatic* pInfo, int) {
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&CUnitMgr::GetUnitsNode, &CUnitMgr::SetUnitsNode, u"Units", kTextUnits,
                                          PROP_NO_GROUP, 6));
  pInfo->CompleteEntries();
}

void CUnitMgr::GetUnitsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam*) {
  m_units.GetNode(nIndex, dwCount, pChild);
}

tagPropError CUnitMgr::SetUnitsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild) {
  // No selection needs resetting here, because the current pointers live in the primary units that
  // are cleared along with the list.
  if (GetPropState() == CPropStateGuard::RAW && nIndex == 0) m_units.Clear();
  pChild = AddPrimaryUnit();
  dwCount = 0;
  return PROP_OK;
}
