/*
 * Turns the active limit values of a variable into sorted limit states and finds the one that a
 * value violates. The constructor builds the states, sorts minima before maxima and adds them in
 * that order; FindState relies on it, scanning minima from the front and maxima from the back. A
 * state compares with its threshold instead of its limit while it is the current one, which gives
 * hysteresis. Fixed limits are computed once at construction, whereas variable limits read their
 * limit variable at every check.
 */
#include "vynor/ReaMa/GrenzWert.h"

#include <utility>
#include <vector>

#include "qvtools/QV_Variant.h"
#include "qvtools/W.h"
#include "vynor/Variablen/VarGrenze.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_DYNCREATE(CGrenzZustand, CZustand)
IMPLEMENT_DYNCREATE(CVarGrenzZustand, CGrenzZustand)
IMPLEMENT_DYNCREATE(CGrenzWert, CMatrix)

namespace {

constexpr int kSetValueTextSize = 200;

// Goes by the class, not by ZUSTAND_VARIABLE_LIMIT: a variable limit without a usable link has the
// class but not the flag.
BOOL IsVariableLimit(const CZustand& state) { return state.IsKindOf(RUNTIME_CLASS(CVarGrenzZustand)); }

// The status flags that a limit value's settings give its state.
DWORD StatusOf(const CVarGrenze& limit, const CProjektFunktion& function, BOOL bHasLimitVariable) {
  DWORD dwStatus = 0;
  if (limit.GetAlarm()) {
    // The two flags below depend on an alarm being set, and the acknowledge setting is inverted:
    // the flag marks alarms that need no acknowledgement.
    dwStatus |= ZUSTAND_ALARM;
    if (!limit.GetAlarmAcknowledge()) dwStatus |= ZUSTAND_NO_ACKNOWLEDGE;
    if (limit.GetAlarmDelete()) dwStatus |= ZUSTAND_ALARM_DELETE;
  }
  if (limit.GetCel()) dwStatus |= ZUSTAND_CEL;
  if (limit.GetIsMax()) dwStatus |= ZUSTAND_MAX;
  if (limit.GetInvisible()) dwStatus |= ZUSTAND_INVISIBLE;
  if (limit.GetPrint()) dwStatus |= ZUSTAND_PRINT;
  if (limit.GetBlinking()) dwStatus |= ZUSTAND_BLINK;
  if (function.GetFktNr() != 0) dwStatus |= ZUSTAND_FUNCTION;
  if (limit.GetAML_Call()) dwStatus |= ZUSTAND_FUNCTION_BY_ALARM;
  if (bHasLimitVariable) dwStatus |= ZUSTAND_VARIABLE_LIMIT;
  return dwStatus;
}

// The limit state of one active limit value of the variable.
CGrenzZustand* MakeLimitState(CProjekt* pProjekt, CVariableRT& variable, const CVarGrenze& limit,
                              const CProjektVariable& matrixVariable) {
  CGrenzZustand* pState = nullptr;
  const CProjektVariable* pLimitVariable = limit.GetIsVariable() ? limit.GetVariable() : nullptr;
  const BOOL bHasLimitVariable = pLimitVariable != nullptr && !pLimitVariable->IsEmpty();
  if (limit.GetIsVariable()) {
    pState = new CVarGrenzZustand(pProjekt);
    // Here the threshold stays a distance, because the limit is not known yet; Check applies it to
    // the limit variable's value. A fixed limit stores the finished switching value instead.
    pState->SetThreshold(limit.GetThresholdValue());
    if (bHasLimitVariable) pState->SetLimitVariableLink(*pLimitVariable);
  } else {
    const double dLimit = limit.GetLimitValue();
    // The threshold lies on the inner side of the limit: a maximum of 100 with threshold 5 gives
    // 95, a minimum of 10 gives 15. Raw forms of both are stored too, so that Check can compare
    // raw values without converting.
    const double dThreshold = limit.GetIsMax() ? dLimit - limit.GetThresholdValue() : dLimit + limit.GetThresholdValue();
    pState = new CGrenzZustand(pProjekt);
    pState->SetLimitValue(dLimit);
    pState->SetThreshold(dThreshold);
    pState->SetRawThreshold(variable.ValueToRaw(dThreshold));
    pState->SetRawLimit(variable.ValueToRaw(dLimit));
  }
  CProjektFunktion function(pProjekt);
  // Function number 0 stands for no function; then neither the flag nor the function is set.
  limit.GetFunction(function);
  pState->SetStatus(StatusOf(limit, function, bHasLimitVariable));
  if (function.GetFktNr() != 0) pState->SetFunction(function);
  pState->SetVariableLink(matrixVariable);
  pState->SetColorValue(limit.GetColor());
  pState->SetGroupIndex(limit.GetGroup());
  pState->SetClassIndex(limit.GetClass());
  pState->SetDelayTime(limit.GetDelay());
  pState->SetText(limit.GetText());
  pState->SetUserProperty1(limit.GetUserProperty1());
  pState->SetUserProperty2(limit.GetUserProperty2());
  pState->SetHelpFile(limit.GetHelpFile());
  pState->SetHelpTopic(limit.GetHelpCapture());
  return pState;
}

// The order of two limit states: 1 when a goes after b. Variable minima come first, then
// fixed minima and fixed maxima by ascending limit, variable maxima last.
int CompareLimits(const CGrenzZustand& a, const CGrenzZustand& b) {
  const BOOL bVarA = IsVariableLimit(a);
  const BOOL bVarB = IsVariableLimit(b);
  // Two variable limits of the same kind have no fixed values to compare. Two maxima keep their
  // list order, while two minima give 1 either way round and end up reversed. As the scans start
  // from opposite ends, both kinds meet the limit listed last first.
  if ((bVarA || bVarB) && a.IsMax() == b.IsMax()) {
    if (a.IsMax()) return bVarA && !bVarB ? 1 : -1;
    return bVarA && !bVarB ? -1 : 1;
  }
  if (a.IsMax() != b.IsMax()) return a.IsMax() ? 1 : -1;
  return a.GetLimitValue() > b.GetLimitValue() ? 1 : -1;
}

// An insertion sort, because CompareLimits is no strict ordering: for two variable minima it puts
// either one after the other, which std::sort does not allow.
void SortLimits(std::vector<CGrenzZustand*>& states) {
  for (std::size_t i = 1; i < states.size(); ++i)
    for (std::size_t j = i; j > 0 && CompareLimits(*states[j - 1], *states[j]) == 1; --j)
      std::swap(states[j - 1], states[j]);
}

// A violated limit state with its distance from the value and the time of the change.
struct Violation {
  // MATRIX_STATE_NONE means nothing found. The zero times are then what the caller receives,
  // unless a current state supplies better ones.
  LONG nId = MATRIX_STATE_NONE;
  double dDistance = 0.0;
  DWORD dwSeconds = 0;
  WORD wMilliseconds = 0;
};

// Either pointer may be null when the caller does not need that part of the time.
void StoreTime(const Violation& found, DWORD* pdwSeconds, WORD* pwMilliseconds) {
  if (pdwSeconds != nullptr) *pdwSeconds = found.dwSeconds;
  if (pwMilliseconds != nullptr) *pwMilliseconds = found.wMilliseconds;
}

}  // namespace

// CGrenzZustand

BOOL CGrenzZustand::Check(CVariableRT& variable, double x, BOOL bCurrent, double& dLimit) {
  // The value x arrives converted if the variable uses range compare, otherwise raw, so the limit
  // is taken in the same unit. With limit 100 and threshold 95 a maximum is entered at 100 and
  // held down to 95. Raw bit values get no hysteresis and use the limit itself.
  if (HasStatus(ZUSTAND_VARIABLE_LIMIT)) return FALSE;
  if (variable.IsRangeCompare())
    dLimit = bCurrent ? m_dThreshold : m_dLimit;
  else
    dLimit = bCurrent && !W::IsBit(static_cast<WORD>(variable.GetDataType())) ? m_dRawThreshold : m_dRawLimit;
  return IsMax() ? x >= dLimit : x <= dLimit;
}

void CGrenzZustand::GetEventTime(const W& value, DWORD& dwSeconds, WORD& wMilliseconds) {
  dwSeconds = value.GetTimeSek();
  wMilliseconds = value.GetTimeMilliSek();
}

BOOL CGrenzZustand::FillStateRecord(MATRIX_STATE_RECORD& record) {
  record.dwStatus = GetStatus();
  record.dwColor = GetColorValue();
  record.dRawLimit = m_dRawLimit;
  record.pLimitVariable = nullptr;
  record.dLimit = m_dLimit;
  return TRUE;
}

// The limits are copied when the source is a limit state too; from another kind of state just the
// base part is taken over.
void CGrenzZustand::Assign(const CZustand& other) {
  CZustand::Assign(other);
  if (const auto* pLimit = dynamic_cast<const CGrenzZustand*>(&other)) {
    m_dRawLimit = pLimit->m_dRawLimit;
    m_dRawThreshold = pLimit->m_dRawThreshold;
    m_dLimit = pLimit->m_dLimit;
    m_dThreshold = pLimit->m_dThreshold;
  }
}

// CVarGrenzZustand

CVariableRT* CVarGrenzZustand::GetLimitVariable() {
  // Resolved on first use and then cached. While the link does not lead to a CVariableRT the
  // result is null and the next call tries again.
  if (m_pLimitVariable == nullptr && !m_limitLink.IsEmpty())
    m_pLimitVariable = dynamic_cast<CVariableRT*>(m_limitLink.GetVariable());
  return m_pLimitVariable;
}

void CVarGrenzZustand::SetLimitVariableLink(const CProjektVariable& link) {
  m_limitLink = link;
  // Drops the cached variable, otherwise GetLimitVariable would go on returning the one of the old
  // link.
  m_pLimitVariable = nullptr;
}

BOOL CVarGrenzZustand::FillStateRecord(MATRIX_STATE_RECORD& record) {
  record.dwStatus = GetStatus();
  record.dwColor = GetColorValue();
  record.pLimitVariable = GetLimitVariable();
  // This is the value stored by the last Check, including the threshold shift if the state was
  // current then.
  record.dLimit = GetLimitValue();
  return TRUE;
}

void CVarGrenzZustand::Assign(const CZustand& other) {
  CGrenzZustand::Assign(other);
  if (const auto* pLimit = dynamic_cast<const CVarGrenzZustand*>(&other)) {
    m_limitLink = pLimit->m_limitLink;
    m_pLimitVariable = pLimit->m_pLimitVariable;
  }
}

BOOL CVarGrenzZustand::Check(CVariableRT& variable, double x, BOOL bCurrent, double& dLimit) {
  CVariableRT* pLimitVariable = GetLimitVariable();
  // Without a value in the limit variable there is nothing to compare with, so the limit counts as
  // not violated.
  if (pLimitVariable == nullptr || !pLimitVariable->HasValue()) return FALSE;
  double dValue = c_funktionVariantToDouble(&pLimitVariable->GetStoredValue().GetWert());
  // With a limit variable at 80 and threshold 5 a maximum is entered at 80 and held down to 75.
  if (bCurrent) dValue = IsMax() ? dValue - GetThreshold() : dValue + GetThreshold();
  SetLimitValue(dValue);
  dLimit = dValue;
  // The limit is in converted units, so a raw x has to be converted before the comparison.
  if (!variable.IsRangeCompare()) x = variable.RawToValue(x);
  return IsMax() ? x >= dValue : x <= dValue;
}

void CVarGrenzZustand::GetEventTime(const W& value, DWORD& dwSeconds, WORD& wMilliseconds) {
  CGrenzZustand::GetEventTime(value, dwSeconds, wMilliseconds);
  const CVariableRT* pLimitVariable = GetLimitVariable();
  if (pLimitVariable == nullptr) return;
  const W& limitValue = pLimitVariable->GetStoredValue();
  const DWORD dwLimitSeconds = limitValue.GetTimeSek();
  const WORD wLimitMilliseconds = limitValue.GetTimeMilliSek();
  // A change of either variable can cause the violation, so the later time counts. For 100 s 200
  // ms and 100 s 350 ms the result is 350 ms.
  if (dwLimitSeconds > dwSeconds || (dwLimitSeconds == dwSeconds && wLimitMilliseconds > wMilliseconds)) {
    dwSeconds = dwLimitSeconds;
    wMilliseconds = wLimitMilliseconds;
  }
}

BOOL CVarGrenzZustand::IsReady() {
  const CVariableRT* pLimitVariable = GetLimitVariable();
  return pLimitVariable != nullptr && pLimitVariable->HasValue();
}

// CGrenzWert

CGrenzWert::CGrenzWert(CProjekt* pProjekt, CVariableRT* pVariable) : CMatrix(pProjekt, pVariable) {
  // The variable must not be null. Inactive limits get no state, and sorting has to come before
  // AddState, because the position becomes the state number that FindState returns.
  std::vector<CGrenzZustand*> states;
  const CVarGrenzeList& limits = std::as_const(*pVariable).GetLimitList();
  for (POSITION pos = limits.GetHeadPosition(); pos != nullptr;) {
    const CVarGrenze* pLimit = limits.GetNext(pos);
    if (pLimit != nullptr && pLimit->GetActive())
      states.push_back(MakeLimitState(pProjekt, *pVariable, *pLimit, GetVariableLink()));
  }
  SortLimits(states);
  for (CGrenzZustand* pState : states) AddState(pState);
  AfterLoad();
}

CGrenzWert* CGrenzWert::NewWithoutLimits() {
  auto* pMatrix = new CGrenzWert();
  pMatrix->KeepEmptyForGood();
  return pMatrix;
}

LONG CGrenzWert::FindState(CVariableRT& variable, const W& value, LONG nCurrent, DWORD* pdwSeconds,
                           WORD* pwMilliseconds) {
  // Without states no limit is violated and no state dates the change: the value need not be
  // read (the shared matrix of every variable without active limits).
  if (GetStateCount() == 0) {
    StoreTime(Violation{}, pdwSeconds, pwMilliseconds);
    return MATRIX_STATE_NONE;
  }
  double x = value.COleVariantToDouble(0);
  if (variable.IsRangeCompare()) x = variable.RawToValue(x);
  // Scans the states from nFirst in steps of nStep while they are of the kind (maximum or
  // not); the nearest violation, a variable limit winning only when strictly nearer. found
  // holds the nearest variable limit so far, so that no record is copied whole.
  auto scan = [&](int nFirst, int nStep, BOOL bMax, Violation& found) -> BOOL {
    found = Violation{};
    for (int i = nFirst; i >= 0 && i < GetStateCount(); i += nStep) {
      auto* pState = dynamic_cast<CGrenzZustand*>(GetStateAt(i));
      // The sorted order puts all minima before the maxima, so the first state of the other kind
      // ends the scan.
      if (pState == nullptr || pState->IsMax() != bMax) break;
      double dLimit = 0.0;
      if (!pState->Check(variable, x, i == nCurrent, dLimit)) continue;
      Violation hit{i, bMax ? x - dLimit : dLimit - x, 0, 0};
      pState->GetEventTime(value, hit.dwSeconds, hit.wMilliseconds);
      if (!IsVariableLimit(*pState)) {
        // The first violated fixed limit ends the scan, as the sorting puts the nearest one first:
        // with minima 10 and 20 a value of 5 meets 10 before 20. On equal distance it beats a
        // variable limit.
        if (found.nId == MATRIX_STATE_NONE || !(found.dDistance < hit.dDistance)) found = hit;
        return TRUE;
      }
      // On equal distance the state scanned later wins, which among variable limits is the one
      // listed earlier.
      if (found.nId == MATRIX_STATE_NONE || hit.dDistance <= found.dDistance) found = hit;
    }
    return found.nId != MATRIX_STATE_NONE;
  };
  Violation found;
  // Minima take precedence: once one is violated, the maxima are not scanned.
  if (scan(0, 1, FALSE, found) || scan(GetStateCount() - 1, -1, TRUE, found)) {
    StoreTime(found, pdwSeconds, pwMilliseconds);
    return found.nId;
  }
  // When no limit is violated, the state being left dates the change, so that a moved limit
  // variable can supply the time. Without a valid current state both times stay 0.
  if (auto* pCurrent = HasState(nCurrent) ? dynamic_cast<CGrenzZustand*>(&GetState(nCurrent)) : nullptr)
    pCurrent->GetEventTime(value, found.dwSeconds, found.wMilliseconds);
  StoreTime(found, pdwSeconds, pwMilliseconds);
  return MATRIX_STATE_NONE;
}

BOOL CGrenzWert::GetSetValue(CString& text, double& dValue, LONG nStateId) {
  auto* pState = HasState(nStateId) ? dynamic_cast<CGrenzZustand*>(&GetState(nStateId)) : nullptr;
  // A variable limit has no fixed value to offer. On FALSE text and dValue are left untouched.
  if (pState == nullptr || IsVariableLimit(*pState)) return FALSE;
  dValue = pState->GetRawLimit();
  char16_t buffer[kSetValueTextSize];
  GetStateText(nStateId, nullptr, nullptr, buffer, kSetValueTextSize);
  text = buffer;
  return TRUE;
}

// One variable limit without a value holds back the whole matrix, since Check would report it as
// not violated. A matrix without states is ready.
BOOL CGrenzWert::IsReady() {
  for (int i = 0; i < GetStateCount(); ++i) {
    auto* pState = dynamic_cast<CGrenzZustand*>(GetStateAt(i));
    if (pState != nullptr && !pState->IsReady()) return FALSE;
  }
  return TRUE;
}
