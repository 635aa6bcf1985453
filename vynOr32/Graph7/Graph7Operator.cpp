// States, scores, missing-condition texts and symbols of the condition tree.
#include "vynor/Graph7/Graph7Operator.h"

#include "vynor/Graph7/Graph7Filter.h"
#include "vynor/Graph7/Graph7InstanceDB.h"

IMPLEMENT_DYNAMIC(CInput, CObject)
IMPLEMENT_DYNAMIC(COperator, CInput)

namespace {

constexpr UINT kTextAnd = 8249;

}  // namespace

LONG CInput::GetState() const {
  if (m_pFilter == nullptr || m_wByte == 0) return kUndetermined;
  const CGraph7InstanceDB* pImage = m_pFilter->GetInstanceDB();
  if (!pImage->HasData()) return kUndetermined;
  const BOOL bSet = pImage->TestBit(m_wByte, m_wBit);
  return (bSet != FALSE) != (m_bNegated != FALSE) ? kFulfilled : kNotFulfilled;
}

float CInput::GetScore() const { return static_cast<float>(GetState()); }

CString& CInput::GetMissingText(CString& strText) const {
  strText.Empty();
  if (GetState() != kNotFulfilled) return strText;
  if (m_strSymbol.IsEmpty())
    strText = m_strAddress;
  else
    strText.Format(u"'%s' (%s)", static_cast<LPCTSTR>(m_strSymbol), static_cast<LPCTSTR>(m_strAddress));
  return strText;
}

void CInput::CollectSymbols(CMapStringToString& symbols) const {
  if (!m_strSymbol.IsEmpty()) symbols.SetAt(m_strAddress, m_strSymbol);
}

std::unique_ptr<CInput> COperator::RemoveLast() {
  if (m_operands.empty()) return nullptr;
  std::unique_ptr<CInput> pLast = std::move(m_operands.back());
  m_operands.pop_back();
  return pLast;
}

void COperator::MoveOperandsTo(COperator& other) {
  for (auto& pOperand : m_operands) other.m_operands.push_back(std::move(pOperand));
  m_operands.clear();
}

CInput* COperator::GetAt(INT_PTR nIndex) const {
  if (nIndex < 0 || nIndex >= GetCount()) return nullptr;
  return m_operands[static_cast<std::size_t>(nIndex)].get();
}

LONG COperator::GetState() const {
  if (m_nKind == kComparison) return CInput::GetState();
  LONG nResult = m_nKind == kOr ? kNotFulfilled : kFulfilled;
  for (const auto& pOperand : m_operands) {
    const LONG nState = pOperand->GetState();
    if (nState == kUndetermined) continue;
    nResult = m_nKind == kOr ? (nResult | nState) : (nResult & nState);
  }
  return nResult;
}

float COperator::GetScore() const {
  if (GetState() == kFulfilled) return 1.0f;
  if (m_nKind != kAnd) return 0.0f;
  LONG nFulfilled = 0;
  for (const auto& pOperand : m_operands)
    if (pOperand->GetState() == kFulfilled) ++nFulfilled;
  return static_cast<float>(nFulfilled) / static_cast<float>(m_operands.size());
}

CString& COperator::GetMissingText(CString& strText) const {
  strText.Empty();
  if (GetState() == kFulfilled || m_nKind == kComparison) return strText;
  if (m_nKind == kOr) {
    // The branch closest to being fulfilled; the first of equals.
    const CInput* pBest = nullptr;
    float fBest = -1.0f;
    for (const auto& pOperand : m_operands) {
      const float fScore = pOperand->GetScore();
      if (fScore > fBest) {
        fBest = fScore;
        pBest = pOperand.get();
      }
    }
    if (pBest != nullptr) pBest->GetMissingText(strText);
    return strText;
  }
  CString strAnd;
  strAnd.LoadString(kTextAnd);
  CString strPart;
  for (const auto& pOperand : m_operands) {
    if (pOperand->GetState() != kNotFulfilled) continue;
    if (!strText.IsEmpty()) strText += u" " + strAnd + u" ";
    strText += pOperand->GetMissingText(strPart);
  }
  return strText;
}

void COperator::CollectSymbols(CMapStringToString& symbols) const {
  for (const auto& pOperand : m_operands) pOperand->CollectSymbols(symbols);
}
