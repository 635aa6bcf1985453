/*
 * Evaluates matrices whose states combine value bits, status bits and edges, and composes a
 * display text from several parts. Each evaluation works on a copy of the value: MapBits first
 * moves configured bits into its status, then IsSwitchedOff may suppress the change, and only then
 * is a state sought. The mapped copy is also what the holder caches, so the next comparison for
 * edges sees mapped bits on both sides. The first evaluation has no earlier value and leaves out
 * states with an edge. The analog kind shares the mapping, the suppression and the text but
 * searches by numeric limits, without edges or sub-states.
 */
#include "vynor/ReaMa/ReaMaMulti.h"

#include <cstring>

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_ValueText.h"
#include "qvtools/QV_Version.h"
#include "qvtools/W.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Sy_Ma32/DblHelp.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(QV_MultiRemaKettZustand, CObject, 0)
IMPLEMENT_SERIAL(CReaMaMultiBin, CReaMa, VERSIONABLE_SCHEMA | 7)
IMPLEMENT_SERIAL(CReaMaMultiAna, CReaMaMultiBin, VERSIONABLE_SCHEMA | 7)

namespace {

constexpr WORD kChainRecordVersion = 1;
// A chain record holds at least its version, its patterns and an empty text.
constexpr ULONGLONG kMinChainRecordSize = 2 + 4 + 4 + 8 + 8 + 1;
constexpr WORD kMultiSubVersion = 1;
constexpr WORD kMultiFromVersion = 5600;
// Record schemas from which the old-new options and the chain states are stored; older records
// hold blocks of this size in the chain states' place.
constexpr UINT kOldNewSchema = 3;
// Each of these fields is read only from its schema on. Schema 4, for example, holds the first
// option but not the second, and old blocks in place of the chain states.
constexpr UINT kOldNewValueSchema = 5;
constexpr UINT kChainSchema = 7;
constexpr UINT kOldChainBlockSize = 168;
// The number of part lengths stored and copied.
constexpr int kStoredLengths = 6;

// Legacy records: the type word, the configuration's WORD array.
constexpr DWORD kRecordConfiguration = 5;
constexpr DWORD kRecordIgnored = 6;
constexpr DWORD kRecordChain = 7;
// The words start at byte 44, so word n lies at 44 + 2 * n; word 65, the first of the layout, is
// at byte 174.
constexpr std::size_t kRecordWords = 44;

// Status bits: a spontaneous value; a value that needs confirming.
constexpr ULONGLONG kStatusSpont = 1ull << 17;
constexpr ULONGLONG kStatusNConf = 1ull << 38;

constexpr int kReportChange = 8;
// Flags added to the report: 2 marks a state that depends on an edge, 4 a main state that was not
// newly entered.
constexpr int kFollowUp = 2;
constexpr int kNoEnter = 4;

WORD LowHalf(LONG nStateId) { return static_cast<WORD>(static_cast<DWORD>(nStateId) & 0xFFFF); }
WORD HighHalf(LONG nStateId) { return static_cast<WORD>(static_cast<DWORD>(nStateId) >> 16); }

template <class T>
T At(const BYTE* pRecord, std::size_t nOffset) {
  // Copying the bytes avoids a misaligned read, since the record is a plain byte array.
  T value;
  std::memcpy(&value, pRecord + nOffset, sizeof value);
  return value;
}

BYTE RecordWord(const BYTE* pRecord, std::size_t nWord) {
  return static_cast<BYTE>(At<WORD>(pRecord, kRecordWords + 2 * nWord) & 0xFF);
}

// The text cut or padded with blanks to exactly nLength characters.
CString Fit(CString text, int nLength) {
  if (text.GetLength() > nLength) return text.Left(nLength);
  while (text.GetLength() < nLength) text += u' ';
  return text;
}

UINT StoredSchemaOf(const CReaMa& matrix) {
  // A schema of -1 means none is known, and the record is then read in the current layout.
  const UINT nSchema = matrix.GetStoredSchema();
  return nSchema == static_cast<UINT>(-1) ? kChainSchema : nSchema;
}

}  // namespace

// QV_MultiRemaKettZustand

void QV_MultiRemaKettZustand::Assign(const QV_MultiRemaKettZustand* pOther) {
  if (pOther == nullptr || pOther == this) return;
  m_dwChainValue = pOther->m_dwChainValue;
  m_dwChainValueMask = pOther->m_dwChainValueMask;
  m_ullChainState = pOther->m_ullChainState;
  m_ullChainStateMask = pOther->m_ullChainStateMask;
  m_strChainText = pOther->m_strChainText;
}

void QV_MultiRemaKettZustand::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kChainRecordVersion << m_dwChainValue << m_dwChainValueMask << m_ullChainState << m_ullChainStateMask
       << m_strChainText;
    return;
  }
  WORD wVersion = 0;
  ar >> wVersion >> m_dwChainValue >> m_dwChainValueMask >> m_ullChainState >> m_ullChainStateMask >> m_strChainText;
}

BOOL QV_MultiRemaKettZustand::Matches(ULONGLONG ullStatus, DWORD dwValue) const {
  // XOR leaves the differing bits and the mask keeps those that count. Pattern 6 with mask 4
  // accepts the value 5, because the two differ only in bits 0 and 1. A mask of 0 accepts
  // everything.
  return ((ullStatus ^ m_ullChainState) & m_ullChainStateMask) == 0 &&
         ((dwValue ^ m_dwChainValue) & m_dwChainValueMask) == 0;
}

QV_MultiRemaKettZustand& CMultiRemaKettListe::GetAt(int nIndex) {
  if (nIndex < 0 || nIndex >= GetCount()) AfxThrowInvalidArgException();
  return m_states[static_cast<std::size_t>(nIndex)];
}

void CMultiRemaKettListe::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteCount(m_states.size());
    for (QV_MultiRemaKettZustand& state : m_states) state.Serialize(ar);
    return;
  }
  const DWORD_PTR nCount = ar.ReadCount();
  // The count is checked against the smallest possible records before the list is allocated for
  // it.
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * kMinChainRecordSize);
  m_states.assign(nCount, QV_MultiRemaKettZustand());
  for (QV_MultiRemaKettZustand& state : m_states) state.Serialize(ar);
}

// Joins the texts of all matching chain states in list order. A length of 0 means neither limit
// nor padding. With length 5, "AB" and "CDEF" give "ABCDE", and "AB" alone is padded with three
// blanks.
CString BuildChainText(const CMultiRemaKettListe& list, ULONGLONG ullStatus, DWORD dwValue, int nLength) {
  CString text;
  for (const QV_MultiRemaKettZustand& state : list.States()) {
    if (nLength != 0 && text.GetLength() >= nLength) break;
    if (state.Matches(ullStatus, dwValue)) text += state.m_strChainText;
  }
  return nLength != 0 ? Fit(text, nLength) : text;
}

// CReaMaMultiBin

void CReaMaMultiBin::SetDefaults() {
  // With a count of 0 MapBits does nothing, so the two bit tables need no reset.
  m_byBitCount = 0;
  m_layout = {};
  // The first layout byte is the number of parts; the bytes after it name the kind of each part in
  // display order.
  m_layout[0] = 1;
  m_lengths = {};
  m_lengths[0] = MULTI_MAX_PART_LENGTH;
  m_lengths[1] = 10;
  m_dwSwitchedOff = m_dwSwitchedOffStatus = m_dwSwitchedOffMask = 0;
  // 511 selects status bits 0 to 8, whose changes still get through IsSwitchedOff.
  m_dwSwitchedOffIgnore = 511;
  m_dwNoOldNewCompare = m_dwNoOldNewCompareValue = 0;
  m_chain.RemoveAll();
}

void CReaMaMultiBin::Assign(const CMatrix& other) {
  if (&other == this) return;
  CReaMa::Assign(other);
  const auto* pOther = dynamic_cast<const CReaMaMultiBin*>(&other);
  // A source of another class has no configuration to copy, and keeping the old one would mix two
  // matrices.
  if (pOther == nullptr) {
    SetDefaults();
    return;
  }
  m_byBitCount = pOther->m_byBitCount;
  m_valueBits = pOther->m_valueBits;
  m_statusBits = pOther->m_statusBits;
  m_layout = pOther->m_layout;
  for (int k = 0; k < kStoredLengths; ++k) m_lengths[k] = pOther->m_lengths[k];
  m_dwSwitchedOff = pOther->m_dwSwitchedOff;
  m_dwSwitchedOffStatus = pOther->m_dwSwitchedOffStatus;
  m_dwSwitchedOffMask = pOther->m_dwSwitchedOffMask;
  m_dwSwitchedOffIgnore = pOther->m_dwSwitchedOffIgnore;
  m_dwNoOldNewCompare = pOther->m_dwNoOldNewCompare;
  m_dwNoOldNewCompareValue = pOther->m_dwNoOldNewCompareValue;
  m_chain = pOther->m_chain;
}

void CReaMaMultiBin::Serialize(CArchive& ar) {
  CReaMa::Serialize(ar);
  QV_CVersion version(kMultiSubVersion, kMultiFromVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_byBitCount;
    for (int i = 0; i < m_byBitCount && i < MULTI_MAX_BITS; ++i) ar << m_valueBits[i] << m_statusBits[i];
    ar.Write(m_layout.data(), static_cast<UINT>(m_layout.size()));
    ar.Write(m_lengths.data(), kStoredLengths);
    ar << m_dwSwitchedOff << m_dwSwitchedOffStatus << m_dwSwitchedOffMask << m_dwSwitchedOffIgnore
       << m_dwNoOldNewCompare << m_dwNoOldNewCompareValue;
    m_chain.Serialize(ar);
    return;
  }
  ar >> m_byBitCount;
  // The count must be refused before the loop, which would otherwise write beyond the bit tables.
  if (m_byBitCount > MULTI_MAX_BITS) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
  for (int i = 0; i < m_byBitCount; ++i) ar >> m_valueBits[i] >> m_statusBits[i];
  for (BYTE& by : m_layout) ar >> by;
  for (int k = 0; k < kStoredLengths; ++k) ar >> m_lengths[k];
  ar >> m_dwSwitchedOff >> m_dwSwitchedOffStatus >> m_dwSwitchedOffMask >> m_dwSwitchedOffIgnore;
  const UINT nSchema = StoredSchemaOf(*this);
  // Cleared first, because an older record supplies neither option and the object may hold values
  // from before.
  m_dwNoOldNewCompare = m_dwNoOldNewCompareValue = 0;
  if (nSchema >= kOldNewSchema) ar >> m_dwNoOldNewCompare;
  if (nSchema >= kOldNewValueSchema) ar >> m_dwNoOldNewCompareValue;
  m_chain.RemoveAll();
  if (nSchema >= kChainSchema) {
    m_chain.Serialize(ar);
    return;
  }
  LONG nBlocks = 0;
  ar >> nBlocks;
  if (nBlocks < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  // Old blocks are read only to move past them, so that whatever follows in the archive is found
  // at the right place. Three blocks take up 504 bytes.
  const ULONGLONG nSkip = static_cast<ULONGLONG>(nBlocks) * kOldChainBlockSize;
  ar.RequireBytes(nSkip);
  BYTE block[kOldChainBlockSize];
  for (LONG i = 0; i < nBlocks; ++i) ar.Read(block, kOldChainBlockSize);
}

// The first DWORD of the record chooses its meaning: 5 sets the configuration, 6 is skipped and 7
// adds a chain state. Any other type is an ordinary state or sub-state for the base class.
void CReaMaMultiBin::AddStateFromRecord(const BYTE* pRecord) {
  switch (At<DWORD>(pRecord, 0)) {
    case kRecordConfiguration: {
      m_byBitCount = RecordWord(pRecord, 0);
      // A count beyond the tables switches the mapping off altogether instead of using part of it.
      if (m_byBitCount > MULTI_MAX_BITS) m_byBitCount = 0;
      for (int i = 0; i < MULTI_MAX_BITS; ++i) {
        m_valueBits[i] = RecordWord(pRecord, 1 + i);
        m_statusBits[i] = RecordWord(pRecord, 33 + i);
      }
      for (int k = 0; k < 7; ++k) m_layout[k] = RecordWord(pRecord, 65 + k);
      for (int k = 0; k < kStoredLengths; ++k) m_lengths[k] = RecordWord(pRecord, 71 + k);
      // The number of parts and the lengths are limited here because GetStateText uses them as
      // loop bound and field widths.
      if (m_layout[0] > MULTI_MAX_PARTS) m_layout[0] = MULTI_MAX_PARTS;
      for (int k = 0; k < kStoredLengths; ++k)
        if (m_lengths[k] > MULTI_MAX_PART_LENGTH) m_lengths[k] = MULTI_MAX_PART_LENGTH;
      // Three options share one DWORD. A value of 5 sets bits 0 and 2, which turns the suppression
      // on and the repeated value report off, and leaves the status report on.
      const DWORD dwOptions = At<DWORD>(pRecord, 4);
      m_dwSwitchedOff = dwOptions & 1;
      m_dwNoOldNewCompare = (dwOptions >> 1) & 1;
      m_dwNoOldNewCompareValue = (dwOptions >> 2) & 1;
      m_dwSwitchedOffStatus = At<DWORD>(pRecord, 28);
      m_dwSwitchedOffMask = At<DWORD>(pRecord, 32);
      m_dwSwitchedOffIgnore = At<DWORD>(pRecord, 20);
      return;
    }
    case kRecordIgnored: return;
    case kRecordChain: {
      QV_MultiRemaKettZustand chain;
      chain.m_dwChainValue = At<DWORD>(pRecord, 20);
      chain.m_dwChainValueMask = At<DWORD>(pRecord, 24);
      // The record has 32 bits for each status pattern, so the upper half of the status is never
      // tested for such a chain state.
      chain.m_ullChainState = At<DWORD>(pRecord, 28);
      chain.m_ullChainStateMask = At<DWORD>(pRecord, 32);
      // A text that uses all 80 places has no terminator, so the loop limit ends it.
      for (std::size_t i = 0; i < 80; ++i) {
        const auto c = static_cast<char16_t>(At<WORD>(pRecord, kRecordWords + 2 * i));
        if (c == u'\0') break;
        chain.m_strChainText += c;
      }
      m_chain.Add(chain);
      return;
    }
    default: CReaMa::AddStateFromRecord(pRecord);
  }
}

// Each entry copies one source bit to a status bit. In the code, bits 0 to 4 give the source
// position, 0x20 takes it from the status instead of the value, and 0x40 inverts it. Code 0x43
// with target 5 and value 8 reads value bit 3, which is set, and so clears status bit 5. Entries
// run in order, and a later one sees status bits changed by an earlier one.
void CReaMaMultiBin::MapBits(W& value) const {
  ULONGLONG ullStatus = value.GetStatus();
  const DWORD dwValue = ValueAsUnsigned(value);
  for (int i = 0; i < m_byBitCount && i < MULTI_MAX_BITS; ++i) {
    const BYTE byCode = m_valueBits[i];
    const BYTE byTarget = m_statusBits[i];
    // The status has 64 bits, and shifting by more than 63 would be undefined.
    if (byTarget > 63) continue;
    const int nSource = byCode & 31;
    const bool bSource = (byCode & 0x20) ? ((ullStatus >> nSource) & 1) != 0 : ((dwValue >> nSource) & 1) != 0;
    const bool bInvert = (byCode & 0x40) != 0;
    if (bSource != bInvert)
      ullStatus |= 1ull << byTarget;
    else
      ullStatus &= ~(1ull << byTarget);
  }
  value.SetStatus(ullStatus);
}

// Applies while both the new and the previous status show the switched-off pattern. TRUE means
// that nothing relevant changed and the evaluation can stop. If bits in m_dwSwitchedOffIgnore did
// change, value is rewritten so that those bits alone differ in the low status, and the evaluation
// goes on.
BOOL CReaMaMultiBin::IsSwitchedOff(W& value, const W& previous) const {
  if (m_dwSwitchedOff == 0) return FALSE;
  const auto s = static_cast<DWORD>(value.GetStatus());
  const auto p = static_cast<DWORD>(previous.GetStatus());
  const DWORD dwPattern = m_dwSwitchedOffStatus & m_dwSwitchedOffMask;
  if ((s & m_dwSwitchedOffMask) != dwPattern || (p & m_dwSwitchedOffMask) != dwPattern) return FALSE;
  // Despite the name, changes in these bits are the ones that count. With 511, going from 0x401 to
  // 0xC01 is suppressed although bit 11 changed.
  if ((s & m_dwSwitchedOffIgnore) == (p & m_dwSwitchedOffIgnore)) return TRUE;
  value.SetWert(previous.COleVariantToDouble(0));
  // Going from 0x401 to 0xC02 with 511 gives 0x402: the low nine bits are new and the rest is old,
  // so bit 11 stays clear.
  value.SetStatusLo((p & ~m_dwSwitchedOffIgnore) | (s & m_dwSwitchedOffIgnore));
  return FALSE;
}

// Level conditions come first, then edges. Every bit of an edge mask must have changed since the
// previous value; the required direction follows from the level condition. With edge bit 0, going
// from 2 to 3 fits, while a repeated 3 does not.
BOOL CReaMaMultiBin::Matches(const CReaZustand& state, ULONGLONG ullStatus, DWORD dwValue, const W* pPrevious) const {
  if (!state.MatchesStatus(ullStatus) || !state.MatchesValue(dwValue)) return FALSE;
  if (pPrevious == nullptr) return TRUE;
  const ULONGLONG ullChanged = ullStatus ^ pPrevious->GetStatus();
  const DWORD dwChanged = dwValue ^ ValueAsUnsigned(*pPrevious);
  return (ullChanged & state.StatusEdge()) == state.StatusEdge() &&
         (dwChanged & state.m_dwReaWertFlanke) == state.m_dwReaWertFlanke;
}

// Takes the first main state that fits and then its first fitting sub-state; if no sub-state fits,
// the main state itself is the result. Sub-state 2 of state 3 is returned as 0x00020003. A
// sub-state is never reached if its main state does not fit.
LONG CReaMaMultiBin::Search(const W& value, const W* pPrevious) const {
  const ULONGLONG ullStatus = value.GetStatus();
  const DWORD dwValue = ValueAsUnsigned(value);
  for (int i = 1; i < GetStateCount(); ++i) {
    auto* pState = dynamic_cast<CReaZustand*>(GetStateAt(i));
    // Without a previous value an edge cannot be shown, and Matches would not test it, so such
    // states have to be passed over here.
    if (pState == nullptr || (pPrevious == nullptr && pState->HasEdgeCondition())) continue;
    if (!Matches(*pState, ullStatus, dwValue, pPrevious)) continue;
    for (int k = 1; k < pState->GetSubStateCount(); ++k) {
      auto* pSub = dynamic_cast<CReaZustand*>(pState->GetSubState(static_cast<WORD>(k)));
      if (pSub == nullptr || (pPrevious == nullptr && pSub->HasEdgeCondition())) continue;
      if (Matches(*pSub, ullStatus, dwValue, pPrevious)) return static_cast<LONG>(static_cast<DWORD>(k) << 16 | i);
    }
    return i;
  }
  return GetReaMaDefaultIndex();
}

LONG CReaMaMultiBin::FindState(CVariableRT&, const W& value, LONG, DWORD* pdwSeconds, WORD* pwMilliseconds) {
  StoreValueTime(value, pdwSeconds, pwMilliseconds);
  return Search(value, nullptr);
}

LONG CReaMaMultiBin::FindEdgeState(CVariableRT&, const W& value, const W& previous, DWORD* pdwSeconds,
                                   WORD* pwMilliseconds) {
  StoreValueTime(value, pdwSeconds, pwMilliseconds);
  return Search(value, &previous);
}

// Going from 0x00010003 to 3 leaves a sub-state for its own main state, which gives 8 + 4 = 12
// because state 3 was already active. If state 3 has an edge, 2 is added and the result is 14.
int CReaMaMultiBin::ChangeResult(LONG nPrevious, LONG nNew) const {
  int nResult = kReportChange;
  if (HasEdge(nNew)) nResult |= kFollowUp;
  if (LowHalf(nPrevious) == LowHalf(nNew) && HighHalf(nNew) == 0) nResult |= kNoEnter;
  return nResult;
}

// Rates the search without edges that follows an earlier result, nPassed. The same state again
// reports nothing. With previous state 2 and passed state 5, a new state 2 gives 12, as it was
// active before, while a new state 7 gives 8.
int CReaMaMultiBin::AgainResult(LONG nPrevious, LONG nNew, LONG nPassed) {
  if (nNew == nPassed) return 0;
  if (HighHalf(nNew) != 0) return kReportChange;
  if (LowHalf(nNew) != LowHalf(nPrevious) && LowHalf(nNew) != LowHalf(nPassed)) return kReportChange;
  return kReportChange | kNoEnter;
}

int CReaMaMultiBin::Evaluate(CVarMatrixState& holder, const W& value, int, DWORD* pdwSeconds, WORD* pwMilliseconds) {
  CVariableRT* pVariable = holder.GetVariable();
  if (pVariable == nullptr) return 0;
  W mapped(value);
  MapBits(mapped);
  // This return skips the cache too, so later values are still compared with the last one that was
  // evaluated.
  if (IsSwitchedOff(mapped, holder.GetLastValue())) return 0;
  const LONG nState = holder.IsFirstEvaluation()
                          ? FindState(*pVariable, mapped, holder.GetCurrentState(), pdwSeconds, pwMilliseconds)
                          : FindEdgeState(*pVariable, mapped, holder.GetLastValue(), pdwSeconds, pwMilliseconds);
  holder.SetCurrentState(nState);
  int nResult = 0;
  if (nState != holder.GetPreviousState()) {
    nResult = ChangeResult(holder.GetPreviousState(), nState);
  } else if (m_dwNoOldNewCompareValue == 0 && (mapped.GetStatus() & kStatusSpont)) {
    nResult = kReportChange;
  } else if ((mapped.GetStatus() & kStatusNConf) && (StateById(nState).WantedStatus() & kStatusNConf) &&
             (StateById(nState).StatusMask() & kStatusNConf)) {
    nResult = kReportChange;
  }
  // Puts the mapped status bits into the variable's own value, so that code reading the variable
  // sees them as well.
  pVariable->GetWert()->SetStatus(mapped.GetStatus());
  holder.CacheValue(mapped);
  return nResult;
}

// Searches without edges, so a state that held only because of one gives way to the state that
// fits permanently. The value is not cached here, and the suppression is not applied again.
int CReaMaMultiBin::EvaluateValueAgain(CVarMatrixState& holder, const W& value, LONG nStateId, DWORD* pdwSeconds,
                                       WORD* pwMilliseconds) {
  CVariableRT* pVariable = holder.GetVariable();
  if (pVariable == nullptr) return 0;
  W mapped(value);
  MapBits(mapped);
  const LONG nState = FindState(*pVariable, mapped, holder.GetCurrentState(), pdwSeconds, pwMilliseconds);
  holder.SetCurrentState(nState);
  return AgainResult(holder.GetPreviousState(), nState, nStateId);
}

int CReaMaMultiBin::EvaluateStatus(CVarMatrixState& holder, const W& value) {
  CVariableRT* pVariable = holder.GetVariable();
  if (pVariable == nullptr) return 0;
  W mapped(value);
  MapBits(mapped);
  // A suppressed status gives -1, which a caller can tell from 0, an evaluation with nothing to
  // report.
  if (IsSwitchedOff(mapped, holder.GetLastStatusValue())) return -1;
  const LONG nState = holder.IsFirstStatusEvaluation()
                          ? FindState(*pVariable, mapped, holder.GetCurrentStatusState(), nullptr, nullptr)
                          : FindEdgeState(*pVariable, mapped, holder.GetLastStatusValue(), nullptr, nullptr);
  holder.SetCurrentStatusState(nState);
  holder.CacheStatusValue(mapped);
  if (nState != holder.GetPreviousStatusState()) return ChangeResult(holder.GetPreviousStatusState(), nState);
  return m_dwNoOldNewCompare == 0 && (mapped.GetStatus() & kStatusSpont) ? kReportChange : 0;
}

int CReaMaMultiBin::EvaluateStatusAgain(CVarMatrixState& holder, const W& value, LONG nStateId) {
  CVariableRT* pVariable = holder.GetVariable();
  if (pVariable == nullptr) return 0;
  W mapped(value);
  MapBits(mapped);
  const LONG nState = FindState(*pVariable, mapped, holder.GetCurrentStatusState(), nullptr, nullptr);
  holder.SetCurrentStatusState(nState);
  return AgainResult(holder.GetPreviousStatusState(), nState, nStateId);
}

// The base class fills the buffer with the plain state text first. That stays the result if
// variable or value is missing, or if the layout is just the state text; otherwise the composed
// text overwrites it.
BOOL CReaMaMultiBin::GetStateText(LONG nStateId, CVariableRT* pVariable, const W* pValue, char16_t* pszBuffer,
                                  int nSize) {
  const BOOL bResult = CReaMa::GetStateText(nStateId, pVariable, pValue, pszBuffer, nSize);
  if (!bResult || pVariable == nullptr || pValue == nullptr) return bResult;
  if (m_layout[0] == 1 && m_layout[1] == MULTI_PART_STATE_TEXT) return bResult;
  CString stateText = GetState(nStateId).GetText();
  if (CProjekt* pProjekt = pVariable->GetProjekt(); pProjekt != nullptr) stateText = pProjekt->Translate(stateText);
  CString text;
  // The layout comes unchecked from an archive, so the number of parts is limited again before it
  // is used as an index.
  const int nParts = m_layout[0] < MULTI_MAX_PARTS ? m_layout[0] : MULTI_MAX_PARTS;
  for (int k = 1; k <= nParts; ++k) {
    switch (m_layout[k]) {
      // Lengths are looked up by the kind of part, not by its position. A length of 0 leaves this
      // part empty, whereas for the chain part it means unlimited.
      case MULTI_PART_STATE_TEXT: text += Fit(stateText, m_lengths[MULTI_PART_STATE_TEXT]); break;
      case MULTI_PART_VALUE: {
        const int nDecimals = pVariable->GetDecimals();
        // The buffer is sized for the variable's number of decimals before the number is formatted
        // into it.
        std::vector<TCHAR> number(QV_FlotostrChars(nDecimals), u'\0');
        FunktionFlotostr(MeasuredValue(*pVariable, *pValue), number.data(), nDecimals);
        text += Fit(CString(number.data()) + u" " + pVariable->GetUnitText(), m_lengths[MULTI_PART_VALUE]);
        break;
      }
      case MULTI_PART_CHAIN:
        // The chain is matched against the status of pValue as passed in; MapBits is not applied
        // here.
        text += BuildChainText(m_chain, pValue->GetStatus(), ValueAsUnsigned(*pValue), m_lengths[MULTI_PART_CHAIN]);
        break;
      default: break;
    }
  }
  SafeWcsCopy(pszBuffer, text.GetString(), nSize);
  return bResult;
}

// CReaMaMultiAna

LONG CReaMaMultiAna::FindState(CVariableRT& variable, const W& value, LONG nCurrent, DWORD* pdwSeconds,
                               WORD* pwMilliseconds) {
  return FindNumberState(*this, variable, value, nCurrent, pdwSeconds, pwMilliseconds);
}

// Follows the same path as the binary kind but always searches by limits, with the current state
// for the hysteresis. Within the same state it reports a moved number if the state asks for all
// values, or else a spontaneous value. The result is plain 8, without the extra flags.
int CReaMaMultiAna::Evaluate(CVarMatrixState& holder, const W& value, int, DWORD* pdwSeconds, WORD* pwMilliseconds) {
  CVariableRT* pVariable = holder.GetVariable();
  if (pVariable == nullptr) return 0;
  W mapped(value);
  MapBits(mapped);
  if (IsSwitchedOff(mapped, holder.GetLastValue())) return 0;
  const LONG nState = FindState(*pVariable, mapped, holder.GetCurrentState(), pdwSeconds, pwMilliseconds);
  holder.SetCurrentState(nState);
  int nResult = 0;
  if (nState != holder.GetPreviousState()) {
    nResult = kReportChange;
  } else if (StateById(nState).ReportsAllValues() &&
             !IsDblEqual(MeasuredValue(*pVariable, holder.GetLastValue()), MeasuredValue(*pVariable, mapped))) {
    nResult = kReportChange;
  } else if (m_dwNoOldNewCompareValue == 0 && (mapped.GetStatus() & kStatusSpont)) {
    nResult = kReportChange;
  }
  pVariable->GetWert()->SetStatus(mapped.GetStatus());
  holder.CacheValue(mapped);
  return nResult;
}

int CReaMaMultiAna::EvaluateStatus(CVarMatrixState& holder, const W& value) {
  CVariableRT* pVariable = holder.GetVariable();
  if (pVariable == nullptr) return 0;
  W mapped(value);
  MapBits(mapped);
  if (IsSwitchedOff(mapped, holder.GetLastStatusValue())) return -1;
  const LONG nState = FindState(*pVariable, mapped, holder.GetCurrentStatusState(), nullptr, nullptr);
  holder.SetCurrentStatusState(nState);
  // Both numbers are taken before CacheStatusValue is given the new value; afterwards there would
  // be no difference left to find.
  const double x = MeasuredValue(*pVariable, holder.GetLastStatusValue());
  const double y = MeasuredValue(*pVariable, mapped);
  holder.CacheStatusValue(mapped);
  if (nState != holder.GetPreviousStatusState()) return kReportChange;
  if (StateById(nState).ReportsAllValues() && x != y) return kReportChange;
  return m_dwNoOldNewCompare == 0 && (mapped.GetStatus() & kStatusSpont) ? kReportChange : 0;
}

void CReaMaMultiAna::AfterLoad() {
  CMatrix::AfterLoad();
  // The limits need the same ordering as in CReaMaAna, because both kinds search with
  // FindNumberState.
  OrderRanges(*this);
}
