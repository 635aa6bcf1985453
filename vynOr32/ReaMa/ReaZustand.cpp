/*
 * Builds, copies and stores the states of a matrix, where a state is a set of conditions and may
 * carry further sub-states. A state is filled from a fixed-offset record or from an archive, whose
 * older layouts lack some of the values. Adding the first sub-state to a plain state swaps it for
 * a holder with the same conditions, and removing the last one through RemoveSubState swaps it
 * back, so callers have to go on with the pointer these calls return. The holder owns its
 * sub-states and numbers them from 1; number 0 means the holder itself.
 */
#include "vynor/ReaMa/ReaZustand.h"

#include <cstring>
#include <utility>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"

IMPLEMENT_SERIAL(CReaZustand, CZustand, VERSIONABLE_SCHEMA | 7)
IMPLEMENT_SERIAL(CReaUnterZustand, CReaZustand, VERSIONABLE_SCHEMA | 7)

namespace {

constexpr WORD kStateSubVersion = 4;
constexpr WORD kHolderSubVersion = 1;
// Record schemas from which a record carries its own tag, edges and counter, the extended
// status.
constexpr DWORD kTaggedSchema = 4;
constexpr DWORD kEdgeSchema = 2;
constexpr DWORD kExtendedSchema = 6;
// The layouts that carry the text value (and case) and the wildcard flag.
constexpr WORD kStringVersion = 6200;
constexpr WORD kStringSubVersion = 3;
constexpr WORD kWildcardSubVersion = 4;
constexpr WORD kHystereseSubVersion = 2;
// The least bytes of a stored sub-state: its class or object tag.
constexpr ULONGLONG kMinStateSize = 2;
constexpr UINT kLegacyTextChars = 80;

// Copies the bytes instead of casting the pointer, as a field may lie at an address that is not
// aligned for its type.
template <class T>
T At(const BYTE* pRecord, std::size_t nOffset) {
  T value;
  std::memcpy(&value, pRecord + nOffset, sizeof value);
  return value;
}

// The record schema in force: a record not read as an object is of the current layout.
DWORD StoredSchema(const CZustand& state) {
  const DWORD dwSchema = state.GetRecordSchema();
  return dwSchema == static_cast<DWORD>(-1) ? 7 : dwSchema;
}

}  // namespace

// The offsets are the record's layout, so they cannot follow a change of the members. The record
// must be at least 256 bytes long: the last field is the double at 248.
CReaZustand::CReaZustand(CProjekt* pProjekt, const BYTE* pRecord) : CZustand(pProjekt) {
  m_dwCheckArt = At<DWORD>(pRecord, 0);
  SetStatus(At<DWORD>(pRecord, 4));
  m_dReaAlarm = At<double>(pRecord, 8);
  m_dwReaWert = At<DWORD>(pRecord, 20);
  m_dwReaWertMaske = At<DWORD>(pRecord, 24);
  m_dwReaStatusStd = At<DWORD>(pRecord, 28);
  m_dwReaStatusMaskeStd = At<DWORD>(pRecord, 32);
  SetColorValue(At<DWORD>(pRecord, 36));
  SetGroupIndex(At<WORD>(pRecord, 40));
  SetClassIndex(At<WORD>(pRecord, 42));
  CString text;
  // The text may fill all 80 characters without a terminator: 44 + 2 * 80 = 204, where the
  // function number begins.
  for (UINT i = 0; i < kLegacyTextChars; ++i) {
    const auto c = static_cast<char16_t>(At<WORD>(pRecord, 44 + 2 * i));
    if (c == u'\0') break;
    text += c;
  }
  SetText(text);
  CProjektFunktion function(pProjekt);
  function.SetFktNr(At<DWORD>(pRecord, 204));
  SetFunction(function);
  m_dReaAlarmBis = At<double>(pRecord, 208);
  m_wAllValues = At<WORD>(pRecord, 216);
  m_dwReaWertFlanke = At<DWORD>(pRecord, 220);
  m_dwReaStatusFlankeStd = At<DWORD>(pRecord, 224);
  m_byCounter = At<BYTE>(pRecord, 230);
  m_dwReaStatusExt = At<DWORD>(pRecord, 232);
  m_dwReaStatusMaskeExt = At<DWORD>(pRecord, 236);
  m_dwReaStatusFlankeExt = At<DWORD>(pRecord, 240);
  m_dHysterese = At<double>(pRecord, 248);
}

// Copies the base part from whatever state comes in, but the conditions only if the source has
// them; otherwise the present ones stay. The link to a holder is dropped, because the copy does
// not sit in the source's holder.
void CReaZustand::Assign(const CZustand& other) {
  if (&other == this) return;
  CZustand::Assign(other);
  m_pHolder = nullptr;
  const auto* pOther = dynamic_cast<const CReaZustand*>(&other);
  if (pOther == nullptr) return;
  m_dwCheckArt = pOther->m_dwCheckArt;
  m_dReaAlarm = pOther->m_dReaAlarm;
  m_dReaAlarmBis = pOther->m_dReaAlarmBis;
  m_dHysterese = pOther->m_dHysterese;
  m_dwReaWert = pOther->m_dwReaWert;
  m_dwReaWertMaske = pOther->m_dwReaWertMaske;
  m_dwReaWertFlanke = pOther->m_dwReaWertFlanke;
  m_dwReaStatusStd = pOther->m_dwReaStatusStd;
  m_dwReaStatusExt = pOther->m_dwReaStatusExt;
  m_dwReaStatusMaskeStd = pOther->m_dwReaStatusMaskeStd;
  m_dwReaStatusMaskeExt = pOther->m_dwReaStatusMaskeExt;
  m_dwReaStatusFlankeStd = pOther->m_dwReaStatusFlankeStd;
  m_dwReaStatusFlankeExt = pOther->m_dwReaStatusFlankeExt;
  m_wAllValues = pOther->m_wAllValues;
  m_byCounter = pOther->m_byCounter;
  m_strReaStringValue = pOther->m_strReaStringValue;
  m_bCaseSensitive = pOther->m_bCaseSensitive;
  m_bWildcards = pOther->m_bWildcards;
}

void CReaZustand::Serialize(CArchive& ar) {
  CZustand::Serialize(ar);
  QV_CVersion version(kStateSubVersion, QV_CSerialize::ProjektVersion(ar));
  if (ar.IsStoring()) {
    version.Serialize(ar);
    ar << m_dwCheckArt << m_dReaAlarm << m_dwReaWert << m_dwReaWertMaske << m_dwReaStatusStd << m_dwReaStatusMaskeStd
       << m_dReaAlarmBis << m_wAllValues << m_dwReaWertFlanke << m_dwReaStatusFlankeStd << m_byCounter
       << m_dwReaStatusExt << m_dwReaStatusMaskeExt << m_dwReaStatusFlankeExt << m_dHysterese << m_strReaStringValue
       << static_cast<BYTE>(m_bCaseSensitive ? 1 : 0) << static_cast<BYTE>(m_bWildcards ? 1 : 0);
    return;
  }
  // Reading follows the order of the storing branch, and later additions hang on the schema or the
  // version. A new value therefore needs a check of its own, or older archives would be read out
  // of step.
  const DWORD dwSchema = StoredSchema(*this);
  if (dwSchema >= kTaggedSchema) version.Serialize(ar);
  ar >> m_dwCheckArt >> m_dReaAlarm >> m_dwReaWert >> m_dwReaWertMaske >> m_dwReaStatusStd >> m_dwReaStatusMaskeStd >>
      m_dReaAlarmBis >> m_wAllValues;
  // The object may already hold values, so whatever an older record does not carry is reset before
  // the check.
  m_dwReaWertFlanke = m_dwReaStatusFlankeStd = 0;
  m_byCounter = 0;
  if (dwSchema >= kEdgeSchema) ar >> m_dwReaWertFlanke >> m_dwReaStatusFlankeStd >> m_byCounter;
  m_dwReaStatusExt = m_dwReaStatusMaskeExt = m_dwReaStatusFlankeExt = 0;
  if (dwSchema >= kExtendedSchema) ar >> m_dwReaStatusExt >> m_dwReaStatusMaskeExt >> m_dwReaStatusFlankeExt;
  m_dHysterese = 0.0;
  if (version.GetVersion() > 0 || version.GetSubVersion() >= kHystereseSubVersion) ar >> m_dHysterese;
  m_strReaStringValue.Empty();
  BYTE byCase = 0;
  BYTE byWildcards = 0;
  if (version.IstVersion(kStringVersion, kStringSubVersion)) ar >> m_strReaStringValue >> byCase;
  if (version.IstVersion(kStringVersion, kWildcardSubVersion)) ar >> byWildcards;
  m_bCaseSensitive = byCase != 0;
  m_bWildcards = byWildcards != 0;
}

// The conditions are copied into the new holder before this state is released, so the returned
// pointer replaces this one.
CReaZustand* CReaZustand::AddSubState(CReaZustand* pSubState) {
  auto* pHolder = new CReaUnterZustand(*this);
  pHolder->AddSubState(pSubState);
  ReleaseModule();
  return pHolder;
}

void CReaZustand::DetachModule() {
  CZustand::DetachModule();
  m_pHolder = nullptr;
}

// CReaUnterZustand

CReaUnterZustand::~CReaUnterZustand() { DeleteSubStates(); }

void CReaUnterZustand::DetachModule() {
  DeleteSubStates();
  CReaZustand::DetachModule();
}

void CReaUnterZustand::DeleteSubStates() {
  while (!m_subStates.empty()) m_subStates.pop_back();
}

// The holder link is set on each access, as neither adding nor cloning sets it. A number past the
// end gives the shared empty state, so the result is not null.
CZustand* CReaUnterZustand::GetSubState(WORD wSubState) {
  if (wSubState == 0) return this;
  if (wSubState > m_subStates.size()) return &CMatrix::GetEmptyState();
  CReaZustand* pSubState = m_subStates[wSubState - 1u].get();
  pSubState->SetHolder(this);
  return pSubState;
}

// Start with 0: with two sub-states the calls give 1, 2 and then 0xFFFF with FALSE.
BOOL CReaUnterZustand::NextSubState(WORD& wSubState) const {
  if (wSubState < m_subStates.size()) {
    ++wSubState;
    return TRUE;
  }
  wSubState = 0xFFFF;
  return FALSE;
}

// nIndex counts from 1, and size + 1 appends. The list takes over the pointers; inserting X and Y
// at 2 into A, B gives A, X, Y, B.
void CReaUnterZustand::InsertSubStates(int nIndex, const std::vector<CReaZustand*>& states) {
  if (nIndex < 1 || static_cast<std::size_t>(nIndex) > m_subStates.size() + 1) AfxThrowInvalidArgException();
  auto at = m_subStates.begin() + (nIndex - 1);
  for (CReaZustand* pState : states) {
    pState->SetOwner(GetOwner());
    // The insertion may move the storage, so the position is taken anew from its result; the + 1
    // keeps the given order.
    at = m_subStates.emplace(at, pState) + 1;
  }
}

void CReaUnterZustand::Assign(const CZustand& other) {
  // Without this check DeleteSubStates would destroy the very list that is to be cloned.
  if (&other == this) return;
  CReaZustand::Assign(other);
  DeleteSubStates();
  const auto* pOther = dynamic_cast<const CReaUnterZustand*>(&other);
  if (pOther == nullptr) return;
  for (const auto& pSubState : pOther->m_subStates) m_subStates.emplace_back(static_cast<CReaZustand*>(pSubState->Clone()));
}

void CReaUnterZustand::Serialize(CArchive& ar) {
  CReaZustand::Serialize(ar);
  QV_CVersion version(kHolderSubVersion, QV_CSerialize::ProjektVersion(ar));
  if (ar.IsStoring()) {
    version.Serialize(ar);
    ar << static_cast<LONG>(m_subStates.size());
    for (const auto& pSubState : m_subStates) ar.WriteObject(pSubState.get());
    return;
  }
  if (StoredSchema(*this) >= kTaggedSchema) version.Serialize(ar);
  DeleteSubStates();
  LONG nCount = 0;
  ar >> nCount;
  if (nCount < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  // The announced count is held against the archive before the loop: 1000 sub-states need at least
  // 2000 bytes. Widening before the multiplication keeps the product from overflowing.
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * kMinStateSize);
  for (LONG i = 0; i < nCount; ++i) {
    std::unique_ptr<CObject> pObject(ar.ReadOwnedObject(nullptr));
    // The class must match exactly, so a holder is refused as a sub-state here. Until release()
    // the unique_ptr frees the object if the exception is thrown.
    if (pObject == nullptr || pObject->GetRuntimeClass() != RUNTIME_CLASS(CReaZustand))
      AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    auto* pSubState = static_cast<CReaZustand*>(pObject.release());
    pSubState->SetVariableLink(GetVariableLink());
    pSubState->SetOwner(GetOwner());
    m_subStates.emplace_back(pSubState);
  }
}

CReaZustand* CReaUnterZustand::AddSubState(CReaZustand* pSubState) {
  pSubState->SetOwner(GetOwner());
  m_subStates.emplace_back(pSubState);
  return this;
}

// The number is in the low 16 bits, so 0x00010002 means sub-state 2. An unknown number changes
// nothing and returns this holder.
CReaZustand* CReaUnterZustand::RemoveSubState(LONG nSubId) {
  const auto wSub = static_cast<WORD>(nSubId & 0xFFFF);
  if (wSub == 0 || wSub > m_subStates.size()) return this;
  m_subStates.erase(m_subStates.begin() + (wSub - 1));
  if (!m_subStates.empty()) return this;
  // With the list empty, a plain state takes over the conditions. They must be copied before
  // ReleaseModule, after which this holder is not used again.
  auto* pPlain = new CReaZustand;
  pPlain->Assign(*this);
  ReleaseModule();
  return pPlain;
}

void CReaUnterZustand::RemoveSubStateAt(LONG nSubId) {
  const auto wSub = static_cast<WORD>(nSubId & 0xFFFF);
  if (wSub == 0 || wSub > m_subStates.size()) return;
  // Ownership is given up before the slot goes, so the object outlives its removal, unlike in
  // RemoveSubState. A holder left empty also stays a holder.
  m_subStates[wSub - 1u].release();
  m_subStates.erase(m_subStates.begin() + (wSub - 1));
}

BOOL CReaUnterZustand::MoveSubStateAt(LONG nSubId, BOOL bUp) {
  const auto wSub = static_cast<WORD>(nSubId & 0xFFFF);
  if (wSub == 0 || wSub > m_subStates.size()) return FALSE;
  // The first cannot go up nor the last down. Otherwise neighbours swap: moving number 2 up
  // exchanges indices 1 and 0.
  if (bUp ? wSub == 1 : wSub == m_subStates.size()) return FALSE;
  const std::size_t nAt = wSub - 1u;
  std::swap(m_subStates[nAt], m_subStates[bUp ? nAt - 1 : nAt + 1]);
  return TRUE;
}
