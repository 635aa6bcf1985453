/*
 * Keeps an ordered list of owned states, finds the one a variable's value falls into and reports
 * whether that state has changed. A state id packs two indices, the state in the low word and its
 * sub-state in the high word, and NextStateId walks both levels. Evaluate and EvaluateStatus leave
 * the search to FindState and keep the current state and last value in a CVarMatrixState, outside
 * the matrix. Loading replaces the states and ends in AfterLoad, which rebuilds the summary flags.
 * MergeFrom carries runtime data over to new definitions, state by state.
 */
#include "vynor/ReaMa/Matrix.h"

#include <cstdlib>
#include <cstring>

#include "platform/framework.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "qvtools/W.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_DYNAMIC(CMatrix, QV_VBABaseCmdTarget)

namespace {

constexpr int kRecordBlock = 4;
constexpr int kTextBlock = 256;
constexpr int kReportChange = 8;
constexpr WORD kMatrixSubVersion = 1;
// The least bytes of a stored state: its class or object tag.
constexpr ULONGLONG kMinStateSize = 2;

// The id 0x00020003 names sub-state 2 of state 3. The cast to DWORD comes before the shift in
// SubStateIndex so that a negative id brings in zeros and not sign bits.
WORD StateIndex(LONG nStateId) { return static_cast<WORD>(static_cast<DWORD>(nStateId) & 0xFFFF); }
WORD SubStateIndex(LONG nStateId) { return static_cast<WORD>(static_cast<DWORD>(nStateId) >> 16); }
LONG MakeStateId(WORD wIndex, WORD wSub) { return static_cast<LONG>(static_cast<DWORD>(wSub) << 16 | wIndex); }

// Inserts a class into the ascending list of nCount entries (room for nMax), keeping it
// free of duplicates; a full list drops its last entry. The new count.
int InsertClass(WORD* pClasses, int nCount, int nMax, WORD wClass) {
  // The first entry not below wClass decides both tests: if it is equal, the class is already
  // listed, and a position of nMax means the class sorts behind a full list.
  int nAt = 0;
  while (nAt < nCount && pClasses[nAt] < wClass) ++nAt;
  if (nAt < nCount && pClasses[nAt] == wClass) return nCount;
  if (nAt >= nMax) return nCount;
  // On a full list one entry fewer is moved, so the last one is overwritten and nothing lands
  // beyond nMax. Inserting 3 into 2, 5, 9 with nMax 3 moves just the 5 and gives 2, 3, 5.
  const int nMoved = (nCount < nMax ? nCount : nMax - 1) - nAt;
  std::memmove(pClasses + nAt + 1, pClasses + nAt, static_cast<std::size_t>(nMoved) * sizeof(WORD));
  pClasses[nAt] = wClass;
  return nCount < nMax ? nCount + 1 : nCount;
}

}  // namespace

CMatrix::CMatrix() { InitAutomation(0, nullptr); }

CMatrix::CMatrix(CProjekt* pProjekt, CVariableRT* pVariable) : m_variableLink(pProjekt, pVariable) {
  InitAutomation(0, nullptr);
}

CMatrix::~CMatrix() { DeleteStates(); }

// Gives GetState something to refer to when an id has no state. It is one static object shared by
// all matrices, so a change to it would show up in each of them.
CZustand& CMatrix::GetEmptyState() {
  static CZustand empty(nullptr, TRUE);
  return empty;
}

CZustand* CMatrix::GetStateAt(int nIndex) const {
  return nIndex >= 0 && nIndex < GetStateCount() ? m_states[static_cast<std::size_t>(nIndex)].get() : nullptr;
}

CZustand& CMatrix::GetState(LONG nStateId) const {
  CZustand* pState = nStateId != MATRIX_STATE_NONE ? GetStateAt(StateIndex(nStateId)) : nullptr;
  return pState != nullptr ? *pState->GetSubState(SubStateIndex(nStateId)) : GetEmptyState();
}

// Starts from MATRIX_STATE_NONE and returns to it at the end, so the same variable can drive
// another pass. The sub-states of a state come before the next state: once state 1 has no further
// sub-state, the id goes on to 0x00000002.
BOOL CMatrix::NextStateId(LONG& nStateId) const {
  if (nStateId == MATRIX_STATE_NONE) {
    nStateId = 0;
  } else {
    WORD wIndex = StateIndex(nStateId);
    WORD wSub = SubStateIndex(nStateId);
    if (wIndex < GetStateCount() && !GetStateAt(wIndex)->NextSubState(wSub)) {
      ++wIndex;
      wSub = 0;
    }
    nStateId = MakeStateId(wIndex, wSub);
  }
  if (StateIndex(nStateId) < GetStateCount()) return TRUE;
  nStateId = MATRIX_STATE_NONE;
  return FALSE;
}

void CMatrix::AddState(CZustand* pState) {
  pState->SetOwner(this);
  m_states.emplace_back(pState);
}

// The slot gives up the state before transform runs, so transform owns it and must return it or
// dispose of it. The result must not be null, because its owner is set at once, but it may be a
// different object.
void CMatrix::TransformStateAt(int nIndex, const std::function<CZustand*(CZustand*)>& transform) {
  if (GetStateAt(nIndex) == nullptr) return;
  auto& slot = m_states[static_cast<std::size_t>(nIndex)];
  CZustand* pResult = transform(slot.release());
  pResult->SetOwner(this);
  slot.reset(pResult);
}

void CMatrix::DeleteStates() {
  while (!m_states.empty()) m_states.pop_back();
}

// Later states move down by one, so an id kept elsewhere may name another state afterwards.
void CMatrix::DeleteStateAt(int nIndex) {
  if (GetStateAt(nIndex) != nullptr) m_states.erase(m_states.begin() + nIndex);
}

// The caller owns the returned block and must release it with std::free; null with a count of 0
// means memory ran out. Capacity grows by four records: five filled records need room for eight
// and are cut back to five at the end.
MATRIX_STATE_RECORD* CMatrix::GetStateArray(int& nCount) const {
  nCount = 0;
  int nCapacity = kRecordBlock;
  auto* pRecords = static_cast<MATRIX_STATE_RECORD*>(std::calloc(static_cast<std::size_t>(nCapacity), sizeof(MATRIX_STATE_RECORD)));
  for (LONG nId = MATRIX_STATE_NONE; pRecords != nullptr && NextStateId(nId);) {
    if (nCount == nCapacity) {
      nCapacity += kRecordBlock;
      void* pGrown = std::realloc(pRecords, static_cast<std::size_t>(nCapacity) * sizeof(MATRIX_STATE_RECORD));
      // A failed realloc leaves the old block allocated, so it has to be freed before its pointer
      // is overwritten.
      if (pGrown == nullptr) std::free(pRecords);
      pRecords = static_cast<MATRIX_STATE_RECORD*>(pGrown);
      if (pRecords == nullptr) break;
    }
    MATRIX_STATE_RECORD& record = pRecords[nCount];
    record = MATRIX_STATE_RECORD{};
    // The count advances only if the state filled its record; otherwise the next state reuses the
    // slot.
    if (GetState(nId).FillStateRecord(record)) ++nCount;
  }
  if (pRecords == nullptr) {
    nCount = 0;
    return nullptr;
  }
  // A count of 0 is left out because realloc to size 0 may free the block. If shrinking fails, the
  // larger block is still valid and is returned.
  if (nCount > 0 && nCount < nCapacity) {
    void* pShrunk = std::realloc(pRecords, static_cast<std::size_t>(nCount) * sizeof(MATRIX_STATE_RECORD));
    if (pShrunk != nullptr) pRecords = static_cast<MATRIX_STATE_RECORD*>(pShrunk);
  }
  return pRecords;
}

int CMatrix::GetAlarmClasses(int nMax, WORD* pClasses) const {
  if (nMax < 1 || pClasses == nullptr) return 0;
  int nCount = 0;
  for (LONG nId = MATRIX_STATE_NONE; NextStateId(nId);) {
    const CZustand& state = GetState(nId);
    if (state.HasStatus(ZUSTAND_ALARM) && state.GetClassIndex() != 0)
      nCount = InsertClass(pClasses, nCount, nMax, state.GetClassIndex());
  }
  // The closing 0 is written only if there is room, so with a full array the caller has to go by
  // the count. Classes 5, 2, 5 with nMax 3 give 2, 5, 0 and the result 2.
  if (nCount < nMax) pClasses[nCount] = 0;
  return nCount;
}

void CMatrix::Assign(const CMatrix& other) {
  // Without this test DeleteStates would empty the source before it is cloned.
  if (&other == this) return;
  m_variableLink = other.m_variableLink;
  m_dwSummary = other.m_dwSummary;
  DeleteStates();
  for (const auto& pState : other.m_states) AddState(pState->Clone());
}

void CMatrix::Serialize(CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  if (pContext != nullptr && pContext->GetProjekt() != nullptr) m_variableLink.SetProjekt(pContext->GetProjekt());
  CProjekt* pProjekt = m_variableLink.IsMitProjekt() ? m_variableLink.GetProjekt() : nullptr;
  QV_CVersion version(kMatrixSubVersion, pProjekt != nullptr ? pProjekt->GetVersion() : 0);
  version.Serialize(ar);
  m_variableLink.Serialize(ar);
  SerializeStates(ar);
}

void CMatrix::SerializeStates(CArchive& ar) {
  const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  if (pContext != nullptr && pContext->GetProjekt() != nullptr) m_variableLink.SetProjekt(pContext->GetProjekt());
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(m_states.size());
    for (const auto& pState : m_states) ar.WriteObject(pState.get());
    return;
  }
  DeleteStates();
  LONG nCount = 0;
  ar >> nCount;
  if (nCount < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  // The count is checked against the archive before memory is reserved for it: a count of 1000
  // calls for at least 2000 bytes.
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * kMinStateSize);
  m_states.reserve(static_cast<std::size_t>(nCount));
  for (LONG i = 0; i < nCount; ++i) {
    // pObject owns the object until its type is known, so the exception for a foreign class also
    // frees it. After the cast it lets go and the list takes over.
    std::unique_ptr<CObject> pObject(ar.ReadOwnedObject(nullptr));
    auto* pState = dynamic_cast<CZustand*>(pObject.get());
    if (pState == nullptr) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    pObject.release();
    AddState(pState);
    pState->SetVariableLink(m_variableLink);
  }
  AfterLoad();
}

// TRUE means the layouts differ: this matrix is unchanged and other has received its runtime data
// for the indices both have. Otherwise this matrix takes over other's definitions, and its own
// runtime data, saved in pCopy beforehand, is put back.
BOOL CMatrix::MergeFrom(CMatrix& other) {
  if (!IsCompatible(other)) {
    other.AssignStates(*this);
    return TRUE;
  }
  ModuleObjectPtr<CMatrix> pCopy(static_cast<CMatrix*>(GetRuntimeClass()->CreateObject()));
  if (pCopy == nullptr) return FALSE;
  pCopy->Assign(*this);
  Assign(other);
  AssignStates(*pCopy);
  return FALSE;
}

void CMatrix::AssignStates(const CMatrix& other) {
  const int nCount = GetStateCount() < other.GetStateCount() ? GetStateCount() : other.GetStateCount();
  for (int i = 0; i < nCount; ++i) GetStateAt(i)->AssignRuntime(*other.GetStateAt(i));
}

BOOL CMatrix::GetStateText(LONG nStateId, CVariableRT*, const W*, char16_t* pszBuffer, int nSize) {
  if (!HasState(nStateId)) {
    if (pszBuffer != nullptr && nSize > 0) pszBuffer[0] = u'\0';
    return FALSE;
  }
  SafeWcsCopy(pszBuffer, GetState(nStateId).GetText().GetString(), nSize);
  return TRUE;
}

BOOL CMatrix::GetStateTextString(LONG nStateId, CVariableRT* pVariable, const W* pValue, CString& text) {
  BOOL bResult = FALSE;
  for (int nSize = kTextBlock;; nSize += kTextBlock) {
    std::vector<char16_t> buffer(static_cast<std::size_t>(nSize), u'\0');
    bResult = GetStateText(nStateId, pVariable, pValue, buffer.data(), nSize);
    text = buffer.data();
    // A text that fills the buffer may have been cut, so it is fetched again with 256 more places.
    // A text of exactly 255 characters therefore costs a second call with 512.
    if (text.GetLength() != nSize - 1) break;
  }
  return bResult;
}

BOOL CMatrix::IsVariableText(LONG nStateId) const {
  if (!HasState(nStateId)) return FALSE;
  const CString& text = GetState(nStateId).GetText();
  return !text.IsEmpty() && text[0] == u'$';
}

BOOL CMatrix::IsCompatible(const CMatrix& other) const {
  if (GetStateCount() != other.GetStateCount()) return FALSE;
  for (int i = 0; i < GetStateCount(); ++i) {
    const CZustand& mine = *GetStateAt(i);
    const CZustand& theirs = *other.GetStateAt(i);
    if (mine.GetRuntimeClass() != theirs.GetRuntimeClass() || !mine.IsCompatible(theirs)) return FALSE;
  }
  return TRUE;
}

int CMatrix::Evaluate(CVarMatrixState& holder, const W& value, int, DWORD* pdwSeconds, WORD* pwMilliseconds) {
  // A poke acknowledgement is not cached either, so the next real value is still compared with the
  // one before it.
  if (value.IsPokeAck() || holder.GetVariable() == nullptr) return 0;
  if (IsReady()) {
    // Working copies let FindState write the time even if the caller passed null. If the matrix is
    // not ready, the current state stays as it is, yet the value is cached below.
    DWORD dwSeconds = pdwSeconds != nullptr ? *pdwSeconds : 0;
    WORD wMilliseconds = pwMilliseconds != nullptr ? *pwMilliseconds : 0;
    holder.SetCurrentState(FindState(*holder.GetVariable(), value, holder.GetCurrentState(), &dwSeconds, &wMilliseconds));
    if (pdwSeconds != nullptr) *pdwSeconds = dwSeconds;
    if (pwMilliseconds != nullptr) *pwMilliseconds = wMilliseconds;
  }
  const int nResult = holder.GetCurrentState() != holder.GetPreviousState() ? kReportChange : 0;
  holder.CacheValue(value);
  return nResult;
}

int CMatrix::EvaluateStatus(CVarMatrixState& holder, const W& value) {
  if (holder.GetVariable() == nullptr) return 0;
  holder.SetCurrentStatusState(FindState(*holder.GetVariable(), value, holder.GetCurrentStatusState(), nullptr, nullptr));
  const int nResult = holder.GetCurrentStatusState() != holder.GetPreviousStatusState() ? kReportChange : 0;
  holder.CacheStatusValue(value);
  return nResult;
}

void CMatrix::AfterLoad() {
  DWORD dwSummary = 0;
  DWORD dwAll = 0xFFFFFFFF;
  BOOL bBlinkWithoutAlarm = FALSE;
  for (LONG nId = MATRIX_STATE_NONE; NextStateId(nId);) {
    const DWORD dwStatus = GetState(nId).GetStatus();
    dwSummary |= dwStatus;
    dwAll &= dwStatus;
    if ((dwStatus & ZUSTAND_BLINK) && !(dwStatus & ZUSTAND_ALARM)) bBlinkWithoutAlarm = TRUE;
  }
  // ZUSTAND_NOT_ON_SERVER is kept only if every state has it, unlike the other status bits, for
  // which one state is enough. ZUSTAND_MAX is never taken from the states: it is set anew when
  // some state blinks without being an alarm.
  dwSummary = (dwSummary & ~(ZUSTAND_NOT_ON_SERVER | ZUSTAND_MAX)) | (dwAll & ZUSTAND_NOT_ON_SERVER);
  if (bBlinkWithoutAlarm) dwSummary |= ZUSTAND_MAX;
  m_dwSummary = dwSummary;
}

CZustand* CMatrix::GetGroupState(int nGroup, int nState) const {
  // The range is tested before narrowing to WORD, since 65536 would otherwise turn into 0 and find
  // the wrong state.
  if (nGroup < 0 || nGroup > 0xFFFF || nState < 0 || nState > 0xFFFF) return nullptr;
  const LONG nId = MakeStateId(static_cast<WORD>(nGroup), static_cast<WORD>(nState));
  return HasState(nId) ? &GetState(nId) : nullptr;
}

void CMatrix::FormatStateText(DWORD dwKey, CVariableRT&, double, CString& text) const {
  text = GetState(static_cast<LONG>(dwKey)).GetText();
}

char16_t* SafeWcsCopy(char16_t* pszDest, const char16_t* pszSource, int nSize) {
  // With a bad argument nothing is written, not even a terminator. Otherwise at most nSize - 1
  // characters are copied: size 4 turns "abcdef" into "abc".
  if (nSize < 1 || pszDest == nullptr || pszSource == nullptr) return nullptr;
  int i = 0;
  for (; i < nSize - 1 && pszSource[i] != u'\0'; ++i) pszDest[i] = pszSource[i];
  pszDest[i] = u'\0';
  return pszDest;
}
