// Evaluation and stored form of bit formulas.
#include "vynor/Sy_Ma32/CombiFormel.h"

#include "vynor/Sy_Ma32/DblHelp.h"
#include "vynor/Variablen/VarWertArray.h"
#include "vynor/Variablen/VariableRT.h"

// The class schema stays 0; changes to the stored form are told apart by the version number that
// Serialize writes itself.
IMPLEMENT_SERIAL(CCombiFormel, CObject, 0)

namespace {

constexpr LONG kVersion = 2;
constexpr ULONGLONG kStatusInvalid = 0x40000;

// Codes of the first stored version and the comparisons they stand for.
struct CodeV1 {
  WORD wOld;
  WORD wNew;
};
constexpr CodeV1 kCodesV1[] = {{0x80, 0x801D}, {0x81, 0x802D}, {0x82, 0x801E}, {0x83, 0x802E}};

bool HasValue(const CVarWert& w) { return w.m_bChanged != 0; }

// Operand numbers count from 1 and 0 means no operand, so number n belongs to array index n - 1.
bool InRange(WORD wNumber, const CVarWertArray& werte) {
  return wNumber >= 1 && wNumber <= werte.GetSize();
}

}  // namespace

// The order and width of these fields are the stored form. Both branches must list them alike, or
// existing files would be read shifted. The result is stored too, because an element without
// operand keeps it as its value.
void SerializeElements(CArchive& ar, CCombiElement* pElements, INT_PTR nCount) {
  for (INT_PTR i = 0; i < nCount; ++i) {
    CCombiElement& e = pElements[i];
    if (ar.IsStoring()) {
      ar << e.m_wOperand << e.m_wDepth << e.m_lValue << e.m_wOperator << e.m_wCode << e.m_dwReserved
         << e.m_bNot << e.m_bResult << e.m_wReserved;
    } else {
      ar >> e.m_wOperand >> e.m_wDepth >> e.m_lValue >> e.m_wOperator >> e.m_wCode >> e.m_dwReserved >>
          e.m_bNot >> e.m_bResult >> e.m_wReserved;
    }
  }
}

void CCombiFormel::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kVersion;
    m_aElements.Serialize(ar);
    return;
  }
  LONG lVersion = 0;
  ar >> lVersion;
  m_aElements.Serialize(ar);
  // Only formulas older than version 2 need their codes replaced. The version is written ahead of
  // the elements, so it is known by the time they have been read.
  if (lVersion >= kVersion) return;
  for (INT_PTR i = 0; i < m_aElements.GetSize(); ++i) {
    WORD& wCode = m_aElements[i].m_wCode;
    for (const CodeV1& c : kCodesV1)
      if (wCode == c.wOld) {
        wCode = c.wNew;
        break;
      }
  }
}

// Works in two passes: each element first gets its own result, then the results are joined from
// left to right. The first element that leaves a state above EVAL_TRUE ends the evaluation with
// that state, before anything is joined. An empty formula is true.
DWORD CCombiFormel::Evaluate(CVarWertArray& werte) {
  const INT_PTR n = m_aElements.GetSize();
  if (n == 0) return EVAL_TRUE;
  m_dwState = EVAL_TRUE;
  for (INT_PTR i = 0; i < n; ++i) {
    EvalElement(m_aElements[i], werte);
    if (m_dwState > EVAL_TRUE) return m_dwState;
  }
  if (n == 1) return m_aElements[0].m_bResult;
  // left holds the result so far, b is the element to join and next the first one not yet used.
  // Combine moves b and next past whatever it consumed and leaves the joined result in b, which
  // then becomes left.
  INT_PTR left = 0;
  INT_PTR b = 1;
  INT_PTR next = 2;
  while (b < n) {
    Combine(left, b, next);
    left = b;
    b = next;
    ++next;
  }
  return m_aElements[left].m_bResult;
}

// Applies element a's operator to element b, after b has taken from the elements that bind
// tighter (deeper, or of a higher operator class at the same depth).
void CCombiFormel::Combine(INT_PTR a, INT_PTR& b, INT_PTR& next) {
  const INT_PTR n = m_aElements.GetSize();
  // Take A at depth 0 and B and C at depth 1. With a = A and b = B, B is less deep than nothing
  // before it, so b moves on to C and the recursive call joins B and C into C. Only then is A's
  // operator applied to that result.
  while (next < n) {
    const CCombiElement& ea = m_aElements[a];
    const CCombiElement& eb = m_aElements[b];
    if (ea.m_wDepth > eb.m_wDepth) break;
    // An equal operator class stops here as well, so operators of the same rank are applied from
    // left to right.
    if (ea.m_wDepth == eb.m_wDepth && (eb.m_wOperator >> 8) <= (ea.m_wOperator >> 8)) break;
    INT_PTR old = b;
    b = next;
    ++next;
    Combine(old, b, next);
  }
  const CCombiElement& ea = m_aElements[a];
  // The result goes into b because b's own operator is the one that links it to the following
  // element.
  BYTE& rb = m_aElements[b].m_bResult;
  // OP_NOT ignores the left result and inverts b. An unknown operator leaves b's result as it is.
  switch (ea.m_wOperator) {
    case CCombiElement::OP_AND: rb = (ea.m_bResult && rb) ? 1 : 0; break;
    case CCombiElement::OP_OR: rb = (ea.m_bResult || rb) ? 1 : 0; break;
    case CCombiElement::OP_XOR: rb = (ea.m_bResult != rb) ? 1 : 0; break;
    case CCombiElement::OP_NOT: rb = rb ? 0 : 1; break;
    default: break;
  }
}

// A missing value outranks an invalid one: if the first operand has no value, an invalid second
// operand does not change the state.
void CCombiFormel::CheckInput(const CVarWert& w) {
  if (!HasValue(w))
    m_dwState = EVAL_NO_VALUE;
  else if ((w.m_qwStatus & kStatusInvalid) != 0 && m_dwState != EVAL_NO_VALUE)
    m_dwState = EVAL_INVALID;
}

void CCombiFormel::EvalElement(CCombiElement& e, CVarWertArray& werte) {
  // Without an operand the stored m_bResult stands as a constant.
  if (e.m_wOperand == 0) return;
  const bool bSecond = e.HasSecondOperand();
  const WORD wSecond = static_cast<WORD>(e.m_lValue);
  // An operand beyond the snapshot array has no value at all.
  if (!InRange(e.m_wOperand, werte) || (bSecond && (e.m_lValue < 1 || !InRange(wSecond, werte)))) {
    e.m_bResult = 0;
    m_dwState = EVAL_NO_VALUE;
    return;
  }
  const CVarWert& a = werte.ElementAt(e.m_wOperand - 1);
  const CVarWert* pB = bSecond ? &werte.ElementAt(wSecond - 1) : nullptr;
  // The option is a property of the variable and not of its value, so it can be evaluated even
  // when no valid value has arrived.
  if (m_bInputCheck && e.m_wCode != CCombiElement::CODE_OPTION) {
    CheckInput(a);
    if (pB != nullptr) CheckInput(*pB);
  }
  bool bTrue = false;
  // A code below 32 picks one bit of the value: for 5.0, code 2 is true and code 1 false. Codes
  // from CODE_STATUSBIT on pick one of the 64 status bits in the same way.
  if (e.IsVergleich())
    bTrue = VergleichValue(e, a, pB);
  else if (e.m_wCode < 32)
    bTrue = (DoubleToDword(a.m_dValue) >> e.m_wCode) & 1;
  else if (e.m_wCode >= CCombiElement::CODE_STATUSBIT && e.m_wCode < CCombiElement::CODE_STATUSBIT + 64)
    bTrue = (a.m_qwStatus >> (e.m_wCode - CCombiElement::CODE_STATUSBIT)) & 1;
  else if (e.m_wCode == CCombiElement::CODE_OPTION)
    bTrue = a.m_pVar != nullptr && a.m_pVar->IsOptionBit5();  // an entry without variable has none
  if (e.m_bNot) bTrue = !bTrue;
  e.m_bResult = bTrue ? 1 : 0;
}

bool CCombiFormel::VergleichValue(const CCombiElement& e, const CVarWert& a, const CVarWert* pB) {
  const WORD wOp = e.Vergleich();
  const bool bStatus1 = e.FirstKind() == CCombiElement::KIND_STATUS;
  const WORD wKind2 = e.SecondKind();
  // These two test bits, not truth values: 6 AND 3 leaves 2 and is true, 4 AND 3 leaves 0 and is
  // false. The constant is widened without sign, so -1 covers just the lower 32 bits.
  if (wOp == CCombiElement::CMP_AND || wOp == CCombiElement::CMP_OR) {
    const ULONGLONG x = bStatus1 ? a.m_qwStatus : DoubleToUlonglong(a.m_dValue);
    ULONGLONG y = static_cast<DWORD>(e.m_lValue);
    if (pB != nullptr) y = wKind2 == CCombiElement::KIND_STATUS ? pB->m_qwStatus : DoubleToUlonglong(pB->m_dValue);
    return wOp == CCombiElement::CMP_AND ? (x & y) != 0 : (x | y) != 0;
  }
  const double x = bStatus1 ? static_cast<double>(static_cast<LONGLONG>(a.m_qwStatus)) : a.m_dValue;
  // Against a status the constant counts as unsigned, so -1 becomes 4294967295; against a value it
  // stays -1. A second operand replaces the constant.
  double y = bStatus1 ? static_cast<double>(static_cast<DWORD>(e.m_lValue)) : static_cast<double>(e.m_lValue);
  if (pB != nullptr)
    y = wKind2 == CCombiElement::KIND_STATUS ? static_cast<double>(static_cast<LONGLONG>(pB->m_qwStatus))
                                             : pB->m_dValue;
  switch (wOp) {
    case CCombiElement::CMP_LT: return IsDblLess(x, y);
    case CCombiElement::CMP_LE: return IsDblLessEqual(x, y);
    case CCombiElement::CMP_GT: return IsDblGreater(x, y);
    case CCombiElement::CMP_GE: return IsDblGreaterEqual(x, y);
    case CCombiElement::CMP_EQ: return IsDblEqual(x, y);
    case CCombiElement::CMP_NE: return !IsDblEqual(x, y);
    default: return false;
  }
}

// Marks the bits of each operand that the formula reads. The masks are only added to, never
// cleared here, so several formulas can collect into the same array. A test of value bit 3, for
// instance, adds 8.
void CCombiFormel::CollectMasks(CVarWertArray& werte) const {
  for (INT_PTR i = 0; i < m_aElements.GetSize(); ++i) {
    const CCombiElement& e = m_aElements[i];
    if (e.m_wOperand == 0 || !InRange(e.m_wOperand, werte)) continue;
    CVarWert& a = werte.ElementAt(e.m_wOperand - 1);
    if (!e.IsVergleich()) {
      if (e.m_wCode < 32)
        a.m_dwValueMask |= 1u << e.m_wCode;
      else if (e.m_wCode >= CCombiElement::CODE_STATUSBIT && e.m_wCode < CCombiElement::CODE_STATUSBIT + 64)
        a.m_qwStatusMask |= 1ull << (e.m_wCode - CCombiElement::CODE_STATUSBIT);
      else if (e.m_wCode == CCombiElement::CODE_OPTION)
        a.m_dwFlags |= 1;
      continue;
    }
    const bool bStatus1 = e.FirstKind() == CCombiElement::KIND_STATUS;
    // With a second operand no constant narrows the bits down, so both sides are marked
    // completely, each in its value or status mask.
    if (e.HasSecondOperand()) {
      const WORD wSecond = static_cast<WORD>(e.m_lValue);
      if (e.m_lValue < 1 || !InRange(wSecond, werte)) continue;
      CVarWert& b = werte.ElementAt(wSecond - 1);
      if (bStatus1)
        a.m_qwStatusMask = ~0ull;
      else
        a.m_dwValueMask = ~0u;
      if (e.SecondKind() == CCombiElement::KIND_STATUS)
        b.m_qwStatusMask = ~0ull;
      else
        b.m_dwValueMask = ~0u;
      continue;
    }
    const DWORD dwConst = static_cast<DWORD>(e.m_lValue);
    const WORD wOp = e.Vergleich();
    if (bStatus1) {
      if (wOp == CCombiElement::CMP_AND)
        a.m_qwStatusMask |= dwConst;
      else if (wOp == CCombiElement::CMP_OR)
        a.m_qwStatusMask |= static_cast<DWORD>(~dwConst);
      else
        a.m_qwStatusMask = ~0ull;
    } else {
      // For AND with 6 only bits 1 and 2 can affect the result. For OR the bits set in the
      // constant are 1 whatever the value, so the remaining ones are marked. An ordering or
      // equality depends on all bits.
      if (wOp == CCombiElement::CMP_AND)
        a.m_dwValueMask |= dwConst;
      else if (wOp == CCombiElement::CMP_OR)
        a.m_dwValueMask |= ~dwConst;
      else
        a.m_dwValueMask = ~0u;
    }
  }
}

BOOL CCombiFormel::IsEqual(const CCombiFormel& other) const {
  if (m_aElements.GetSize() != other.m_aElements.GetSize()) return FALSE;
  for (INT_PTR i = 0; i < m_aElements.GetSize(); ++i) {
    // Copies, because the upper byte of m_wReserved is masked out before comparing: 0x0105 and
    // 0x0005 count as equal, and neither formula is changed.
    CCombiElement a = m_aElements[i], b = other.m_aElements[i];
    a.m_wReserved &= 0xFF;
    b.m_wReserved &= 0xFF;
    if (!(a == b)) return FALSE;
  }
  return TRUE;
}

void CCombiFormel::RemoveVariable(int n) {
  // n is an index from 0 while operands count from 1. Removing index 2 turns operand 5 into 4 and
  // leaves 2 and 3 as they are.
  const LONG nRemoved = static_cast<LONG>(n) + 1;
  for (INT_PTR i = 0; i < m_aElements.GetSize(); ++i) {
    CCombiElement& e = m_aElements[i];
    if (e.m_wOperand > nRemoved) --e.m_wOperand;
    // m_lValue is shifted only when it names a second operand; as a constant it must keep its
    // value.
    if (e.HasSecondOperand() && e.m_lValue > nRemoved) --e.m_lValue;
  }
}

BOOL CCombiFormel::CheckVariableIndices(INT_PTR nVariables) const {
  for (INT_PTR i = 0; i < m_aElements.GetSize(); ++i) {
    const CCombiElement& e = m_aElements[i];
    // Only the upper bound is checked; operand 0 passes because it stands for an element without a
    // variable.
    if (e.m_wOperand > nVariables) return FALSE;
    if (e.HasSecondOperand() && e.m_lValue > nVariables) return FALSE;
  }
  return TRUE;
}
