/*
 * Compares a value with the bit patterns, numeric limits or texts of the states and takes the
 * first one that fits, so the order of the states is their priority. The searches start at state
 * 1, because state 0, which the constructors create, has no condition tested; if nothing fits,
 * they return a process-wide default index. The binary, analog and string kinds each have their
 * own FindState, and the last two also report a changed value within the same state if that state
 * asks for it. Matrices are loaded through Serialize, which hands the oldest layout to LoadLegacy,
 * while AddStateFromRecord adds single raw records.
 */
#include "vynor/ReaMa/ReaMa.h"

#include <atomic>
#include <cstring>
#include <utility>
#include <vector>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_String.h"
#include "qvtools/QV_Version.h"
#include "qvtools/W.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/ReaMa/ReaMap.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Sy_Ma32/DblHelp.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_DYNAMIC(CReaMa, CMatrix)
IMPLEMENT_SERIAL(CReaMaBin, CReaMa, VERSIONABLE_SCHEMA | 7)
IMPLEMENT_SERIAL(CReaMaAna, CReaMa, VERSIONABLE_SCHEMA | 7)
IMPLEMENT_SERIAL(CReaMaString, CReaMa, VERSIONABLE_SCHEMA | 7)

namespace {

constexpr WORD kReaMaSubVersion = 2;
// The layout from which a matrix record carries its equipment groups.
constexpr WORD kGroupsVersion = 6500;
constexpr WORD kGroupsSubVersion = 2;
// Record schemas: 0 is the legacy form; above 3 the record carries its own tag.
constexpr UINT kLegacySchema = 0;
constexpr UINT kTaggedSchema = 3;
constexpr int kReportChange = 8;
constexpr int kSetValueTextSize = 200;
// Byte offset in a raw record of the WORD that tells a state of its own (0) from a sub-state of
// the last state (1).
constexpr std::size_t kMarkerOffset = 228;

// Relaxed access is enough, because the index stands alone and no other data is published with it.
std::atomic<LONG> g_nDefaultIndex{0};

WORD LowHalf(LONG nStateId) { return static_cast<WORD>(static_cast<DWORD>(nStateId) & 0xFFFF); }

CString ValueText(const W& value) {
  CString text;
  value.COleVariantToCString(text, 0);
  return text;
}

}  // namespace

LONG GetReaMaDefaultIndex() { return g_nDefaultIndex.load(std::memory_order_relaxed); }
// Only -1 is kept as it is; an argument of 5, for instance, stores 0. A failed search can thus
// never end in one of the conditional states.
void SetReaMaDefaultIndex(LONG nIndex) { g_nDefaultIndex.store(nIndex == -1 ? -1 : 0, std::memory_order_relaxed); }

void StoreValueTime(const W& value, DWORD* pdwSeconds, WORD* pwMilliseconds) {
  // The time is written as a pair or not at all, so a caller that passes just one pointer gets
  // nothing.
  if (pdwSeconds == nullptr || pwMilliseconds == nullptr) return;
  *pdwSeconds = value.GetTimeSek();
  *pwMilliseconds = value.GetTimeMilliSek();
}

double MeasuredValue(CVariableRT& variable, const W& value) { return variable.RawToValue(value.COleVariantToDouble(0)); }

LONG FindNumberState(const CMatrix& matrix, CVariableRT& variable, const W& value, LONG nCurrent, DWORD* pdwSeconds,
                     WORD* pwMilliseconds) {
  const double x = MeasuredValue(variable, value);
  StoreValueTime(value, pdwSeconds, pwMilliseconds);
  // The state whose index equals nCurrent is tested with its hysteresis and the others without. An
  // earlier state that fits still wins over the current one.
  for (int i = 1; i < matrix.GetStateCount(); ++i) {
    const auto* pState = dynamic_cast<const CReaZustand*>(matrix.GetStateAt(i));
    if (pState != nullptr && pState->MatchesStatus(value.GetStatus()) && MatchesNumber(*pState, x, i == nCurrent))
      return i;
  }
  return GetReaMaDefaultIndex();
}

DWORD ValueAsUnsigned(const W& value) { return DoubleToDword(value.COleVariantToDouble(0)); }

// MatchesNumber expects the lower limit of a range first. Limits 20 and 10 are swapped to 10 and
// 20, while 10 and 10 become a check for equality with 10. State 0 is left out, as the searches do
// not test it.
void OrderRanges(CMatrix& matrix) {
  for (int i = 1; i < matrix.GetStateCount(); ++i) {
    auto* pState = dynamic_cast<CReaZustand*>(matrix.GetStateAt(i));
    if (pState == nullptr || pState->m_dwCheckArt != REA_CHECK_RANGE) continue;
    if (pState->m_dReaAlarmBis < pState->m_dReaAlarm) std::swap(pState->m_dReaAlarm, pState->m_dReaAlarmBis);
    if (pState->m_dReaAlarmBis == pState->m_dReaAlarm) pState->m_dwCheckArt = REA_CHECK_EQUAL;
  }
}

BOOL MatchesNumber(const CReaZustand& state, double x, BOOL bCurrent) {
  const double a = state.m_dReaAlarm;
  const double b = state.m_dReaAlarmBis;
  // The hysteresis widens the current state's limits so that a value swinging around a limit does
  // not switch back and forth. With the check "above 50" and a hysteresis of 2, the state is
  // entered above 50 and fits until the value falls to 48.
  const double h = bCurrent ? state.m_dHysterese : 0.0;
  switch (state.m_dwCheckArt) {
    case REA_CHECK_ABOVE: return x > a - h;
    case REA_CHECK_BELOW: return x < a + h;
    case REA_CHECK_EQUAL: return bCurrent ? a - h <= x && x <= a + h : x == a;
    case REA_CHECK_RANGE: return a - h <= x && x <= b + h;
    // A state with another kind of check fits any number, so its status condition alone decides.
    default: return TRUE;
  }
}

// CReaMa

CReaMa::CReaMa() : CPropBase(this) {
  SetPropHolder(this);
  // This becomes state 0, which the searches skip and which a default index of 0 selects.
  AddState(new CReaZustand);
}

CReaMa::CReaMa(CProjekt* pProjekt) : CPropBase(this), m_projekt(pProjekt) {
  SetPropHolder(this);
  AddState(new CReaZustand(pProjekt));
}

// StateById returns this when an id leads to no CReaZustand. It is shared by all matrices and must
// not be changed through that reference.
CReaZustand& CReaMa::GetFallbackState() {
  static CReaZustand fallback(nullptr, TRUE);
  return fallback;
}

// A matrix without a project of its own works with the current project of the list.
CProjekt* CReaMa::GetProjekt() const {
  return m_projekt.IsMitProjekt() ? m_projekt.GetProjekt() : CProjektListe::Get().GetCurrentProjekt();
}

void CReaMa::DetachModule() {
  CMatrix::DetachModule();
  m_groups.DeleteAll();
  m_pManager = nullptr;
  m_projekt.SetProjekt(nullptr);
}

void CReaMa::SetModified(bool bModified) {
  CPropBase::SetModified(bModified);
  // Only setting the mark is passed on. Clearing it for one matrix says nothing about whatever
  // else the manager holds.
  if (bModified && m_pManager != nullptr) m_pManager->SetModified(TRUE);
}

void CReaMa::Serialize(CArchive& ar) {
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar); pContext != nullptr && ar.IsLoading())
    m_projekt.SetProjekt(pContext->GetProjekt());
  QV_CVersion version(kReaMaSubVersion, QV_CSerialize::ProjektVersion(ar));
  if (ar.IsLoading()) {
    m_nStoredSchema = ar.GetObjectSchema();
    // The legacy form has a layout of its own, name first and then raw records, so
    // CMatrix::Serialize must not touch it. No version tag is read here; the groups depend on the
    // version object as it was constructed.
    if (m_nStoredSchema == kLegacySchema) {
      LoadLegacy(ar);
      if (version.IstVersion(kGroupsVersion, kGroupsSubVersion)) m_groups.Serialize(ar);
      return;
    }
  }
  CMatrix::Serialize(ar);
  // Storing always writes the tag. Records up to schema 3 have none, and reading one there would
  // consume the start of the name.
  if (ar.IsStoring() || m_nStoredSchema > kTaggedSchema) version.Serialize(ar);
  if (ar.IsStoring())
    ar << m_strName;
  else
    ar >> m_strName;
  if (ar.IsLoading()) m_groups.DeleteAll();
  if (version.IstVersion(kGroupsVersion, kGroupsSubVersion)) m_groups.Serialize(ar);
}

void CReaMa::LoadLegacy(CArchive& ar) {
  ar >> m_strName;
  LONG nCount = 0;
  ar >> nCount;
  if (nCount < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * REA_LEGACY_RECORD_SIZE);
  // This also removes the state the constructor added. If it stayed, the first record would become
  // state 1 instead of state 0.
  DeleteStates();
  m_groups.DeleteAll();
  std::vector<BYTE> record(REA_LEGACY_RECORD_SIZE);
  for (LONG i = 0; i < nCount; ++i) {
    // The record size is fixed, so a short read means the archive ended in the middle of a state
    // and the load is given up.
    if (ar.Read(record.data(), REA_LEGACY_RECORD_SIZE) != REA_LEGACY_RECORD_SIZE)
      AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    auto* pState = new CReaZustand(m_projekt.GetProjekt(), record.data());
    AddState(pState);
    pState->SetVariableLink(GetVariableLink());
  }
  // LoadLegacy bypasses SerializeStates, which otherwise makes this call, so the summary flags
  // have to be rebuilt here.
  AfterLoad();
}

void CReaMa::Assign(const CMatrix& other) {
  if (&other == this) return;
  CMatrix::Assign(other);
  const auto* pOther = dynamic_cast<const CReaMa*>(&other);
  // From a matrix of another family only the part handled by CMatrix::Assign is taken; id, name
  // and project stay as they were.
  if (pOther == nullptr) return;
  m_dwId = pOther->m_dwId;
  m_strName = pOther->m_strName;
  m_projekt = pOther->m_projekt;
}

// Builds the state first and then decides by its marker who owns it: the list, the last state or
// nobody. A sub-state record must therefore follow the record of its state; a marker of 1 in an
// empty matrix, or one above 1, discards the record.
void CReaMa::AddStateFromRecord(const BYTE* pRecord) {
  WORD wMarker = 0;
  std::memcpy(&wMarker, pRecord + kMarkerOffset, sizeof wMarker);
  auto* pState = new CReaZustand(m_projekt.GetProjekt(), pRecord);
  pState->SetVariableLink(GetVariableLink());
  if (wMarker == 0) {
    AddState(pState);
  } else if (wMarker == 1 && GetStateCount() > 0) {
    // AddSubState may hand back a different object, so the slot has to take its result. If the
    // last state is not a CReaZustand, the new one is deleted and the last state goes back
    // unchanged.
    TransformStateAt(GetStateCount() - 1, [pState](CZustand* pLast) -> CZustand* {
      auto* pPlain = dynamic_cast<CReaZustand*>(pLast);
      if (pPlain != nullptr) return pPlain->AddSubState(pState);
      delete pState;
      return pLast;
    });
  } else {
    delete pState;
  }
}

// Looks up the state by the low word of the id and the sub-state by the high word. A missing state
// or one of another class ends in the fallback, so callers need no null test.
CReaZustand& CReaMa::StateById(LONG nStateId) const {
  CZustand* pState = GetStateAt(LowHalf(nStateId));
  if (pState == nullptr) return GetFallbackState();
  auto* pFound = dynamic_cast<CReaZustand*>(pState->GetSubState(static_cast<WORD>(static_cast<DWORD>(nStateId) >> 16)));
  return pFound != nullptr ? *pFound : GetFallbackState();
}

// A sub-state also counts as having an edge if its main state has one, since both must fit for the
// sub-state to be found.
BOOL CReaMa::HasEdge(LONG nStateId) const {
  if (nStateId == MATRIX_STATE_NONE) return FALSE;
  auto* pState = dynamic_cast<CReaZustand*>(GetStateAt(LowHalf(nStateId)));
  if (pState == nullptr) return FALSE;
  return pState->HasEdgeCondition() || StateById(nStateId).HasEdgeCondition();
}

// Stored counters are numbered from 1: a stored 3 gives index 2, and 0, meaning no counter, gives
// -1.
int CReaMa::GetCounterIndex(LONG nStateId) const { return static_cast<int>(StateById(nStateId).m_byCounter) - 1; }

// State 0 and states with an edge give no value to set, and then both outputs stay untouched.
// Otherwise dValue is set even if the result is FALSE for lack of a state text.
BOOL CReaMa::GetSetValue(CString& text, double& dValue, LONG nStateId) {
  if (nStateId == 0 || HasEdge(nStateId)) return FALSE;
  const CReaZustand& state = StateById(nStateId);
  // Bits outside the mask count as 0: value 0x12 with mask 0x0F gives 2.
  dValue = static_cast<double>(state.m_dwReaWert & state.m_dwReaWertMaske);
  char16_t buffer[kSetValueTextSize];
  const BOOL bText = GetStateText(nStateId, nullptr, nullptr, buffer, kSetValueTextSize);
  text = buffer;
  return bText;
}

namespace {

// The variable's current value with the number given; a text value stays as it is.
W ValueForTable(const CVariableRT& variable, double dValue, int nType) {
  W value(variable.GetStoredValue());
  if (nType != REAMA_TYPE_STRING) value.SetWert(dValue);
  return value;
}

}  // namespace

DWORD CReaMa::EvaluateStateKey(CVariableRT& variable, double dValue, DWORD dwPreviousKey) const {
  const W value = ValueForTable(variable, dValue, GetType());
  // Finding a state changes nothing in a shared matrix.
  auto& self = const_cast<CReaMa&>(*this);
  // The previous key goes in as the current state, so an analog matrix can apply its hysteresis
  // although no CVarMatrixState is involved.
  return static_cast<DWORD>(self.FindState(variable, value, static_cast<LONG>(dwPreviousKey), nullptr, nullptr));
}

void CReaMa::FormatStateText(DWORD dwKey, CVariableRT& variable, double dValue, CString& text) const {
  const W value = ValueForTable(variable, dValue, GetType());
  const_cast<CReaMa&>(*this).GetStateTextString(static_cast<LONG>(dwKey), &variable, &value, text);
}

BOOL CReaMa::RenameTo(const CString& name, BOOL bUpdateManager) {
  if (name == m_strName) return TRUE;
  if (bUpdateManager && m_pManager != nullptr) {
    if (m_pManager->GetByName(name) != nullptr) return FALSE;
    // The manager is told first, while m_strName still holds the old name it needs to find the
    // entry. A name already in use ends above with nothing changed.
    m_pManager->Rename(m_strName, name);
  }
  m_strName = name;
  return TRUE;
}

// CReaMaBin

LONG CReaMaBin::FindState(CVariableRT&, const W& value, LONG, DWORD* pdwSeconds, WORD* pwMilliseconds) {
  const DWORD dwValue = ValueAsUnsigned(value);
  // Only the low half of the value's status takes part: a state that asks for a high bit
  // never matches.
  const ULONGLONG ullStatus = value.GetStatus() & 0xFFFFFFFFull;
  StoreValueTime(value, pdwSeconds, pwMilliseconds);
  for (int i = 1; i < GetStateCount(); ++i) {
    const auto* pState = dynamic_cast<const CReaZustand*>(GetStateAt(i));
    if (pState != nullptr && pState->MatchesStatus(ullStatus) && pState->MatchesValue(dwValue)) return i;
  }
  return GetReaMaDefaultIndex();
}

// CReaMaAna

LONG CReaMaAna::FindState(CVariableRT& variable, const W& value, LONG nCurrent, DWORD* pdwSeconds,
                          WORD* pwMilliseconds) {
  return FindNumberState(*this, variable, value, nCurrent, pdwSeconds, pwMilliseconds);
}

// Unlike CMatrix::Evaluate, this reports a moved value even without a change of state, provided
// the state reports all values. The last value has to be compared before CacheValue is given the
// new one.
int CReaMaAna::Evaluate(CVarMatrixState& holder, const W& value, int, DWORD* pdwSeconds, WORD* pwMilliseconds) {
  CVariableRT* pVariable = holder.GetVariable();
  if (pVariable == nullptr) return 0;
  const LONG nState = FindState(*pVariable, value, holder.GetCurrentState(), pdwSeconds, pwMilliseconds);
  holder.SetCurrentState(nState);
  const double x = MeasuredValue(*pVariable, value);
  int nResult = 0;
  if (nState != holder.GetPreviousState() ||
      (StateById(nState).ReportsAllValues() && !IsDblEqual(MeasuredValue(*pVariable, holder.GetLastValue()), x)))
    nResult = kReportChange;
  holder.CacheValue(value);
  return nResult;
}

int CReaMaAna::EvaluateStatus(CVarMatrixState& holder, const W& value) {
  CVariableRT* pVariable = holder.GetVariable();
  if (pVariable == nullptr) return 0;
  const LONG nState = FindState(*pVariable, value, holder.GetCurrentStatusState(), nullptr, nullptr);
  holder.SetCurrentStatusState(nState);
  const double x = MeasuredValue(*pVariable, holder.GetLastStatusValue());
  const double y = MeasuredValue(*pVariable, value);
  int nResult = 0;
  // The status path compares the two numbers exactly, whereas Evaluate uses IsDblEqual.
  if (nState != holder.GetPreviousStatusState() || (StateById(nState).ReportsAllValues() && x != y))
    nResult = kReportChange;
  holder.CacheStatusValue(value);
  return nResult;
}

void CReaMaAna::AfterLoad() {
  CMatrix::AfterLoad();
  // Without this a range stored with its limits reversed would never fit.
  OrderRanges(*this);
}

// CReaMaString

int CReaMaString::CompareText(const CString& text, const CReaZustand& state) {
  // Wildcards count only in a check for equality. A pattern gives no order, so its result is 0 for
  // a match and -1 for anything else, while plain texts can also compare as greater.
  const BOOL bPattern = state.m_bWildcards && state.m_dwCheckArt == REA_CHECK_EQUAL;
  if (state.m_bCaseSensitive) {
    if (bPattern) return c_funktionCompString(state.m_strReaStringValue, text) ? 0 : -1;
    return text.Compare(state.m_strReaStringValue);
  }
  if (bPattern) {
    // The pattern comparison is given no case option, so both sides are converted to upper case on
    // copies and the state's own text is preserved.
    CString pattern = state.m_strReaStringValue;
    CString upper = text;
    pattern.MakeUpper();
    upper.MakeUpper();
    return c_funktionCompString(pattern, upper) ? 0 : -1;
  }
  return text.CompareNoCase(state.m_strReaStringValue);
}

LONG CReaMaString::FindState(CVariableRT&, const W& value, LONG, DWORD* pdwSeconds, WORD* pwMilliseconds) {
  const CString text = ValueText(value);
  StoreValueTime(value, pdwSeconds, pwMilliseconds);
  for (int i = 1; i < GetStateCount(); ++i) {
    const auto* pState = dynamic_cast<const CReaZustand*>(GetStateAt(i));
    if (pState == nullptr || !pState->MatchesStatus(value.GetStatus())) continue;
    switch (pState->m_dwCheckArt) {
      case REA_CHECK_ABOVE:
        if (CompareText(text, *pState) >= 1) return i;
        break;
      case REA_CHECK_BELOW:
        if (CompareText(text, *pState) < 0) return i;
        break;
      case REA_CHECK_EQUAL:
        if (CompareText(text, *pState) == 0) return i;
        break;
      // Any other kind of check fits every text once the status condition holds.
      default: return i;
    }
  }
  return GetReaMaDefaultIndex();
}

int CReaMaString::Evaluate(CVarMatrixState& holder, const W& value, int, DWORD* pdwSeconds, WORD* pwMilliseconds) {
  CVariableRT* pVariable = holder.GetVariable();
  if (pVariable == nullptr) return 0;
  const LONG nState = FindState(*pVariable, value, holder.GetCurrentState(), pdwSeconds, pwMilliseconds);
  holder.SetCurrentState(nState);
  int nResult = 0;
  if (nState != holder.GetPreviousState() ||
      (StateById(nState).ReportsAllValues() && ValueText(value) != ValueText(holder.GetLastValue())))
    nResult = kReportChange;
  holder.CacheValue(value);
  return nResult;
}

int CReaMaString::EvaluateStatus(CVarMatrixState& holder, const W& value) {
  CVariableRT* pVariable = holder.GetVariable();
  if (pVariable == nullptr) return 0;
  const LONG nState = FindState(*pVariable, value, holder.GetCurrentStatusState(), nullptr, nullptr);
  holder.SetCurrentStatusState(nState);
  int nResult = 0;
  if (nState != holder.GetPreviousStatusState() ||
      (StateById(nState).ReportsAllValues() && ValueText(value) != ValueText(holder.GetLastStatusValue())))
    nResult = kReportChange;
  holder.CacheStatusValue(value);
  return nResult;
}
