// States, scores, missing-condition texts and symbols of the condition tree.
#include "vynor/Graph7/Graph7Operator.h"

#include "vynor/Graph7/DiagramEntityInput.h"
#include "vynor/Graph7/Graph7Filter.h"
#include "vynor/Graph7/Graph7InstanceDB.h"

// Evaluates a tree of conditions against the instance block image and draws it as diagram
// entities. CInput is a leaf that reads one bit; COperator owns its operands and combines their
// results, so state, score, missing text, symbols and drawing all run down the tree by recursion.
// The leaves reach the image, the colours and the font through the filter, which they do not own.
// Nothing is cached here, so each call reflects the image as it is at that moment.
IMPLEMENT_DYNAMIC(CInput, CObject)
IMPLEMENT_DYNAMIC(COperator, CInput)

namespace {

constexpr UINT kTextAnd = 8249;

}  // namespace

LONG CInput::GetState() const {
  // Byte 0 marks an input without an address, so it is never looked up.
  if (m_pFilter == nullptr || m_wByte == 0) return kUndetermined;
  const CGraph7InstanceDB* pImage = m_pFilter->GetInstanceDB();
  if (!pImage->HasData()) return kUndetermined;
  const BOOL bSet = pImage->TestBit(m_wByte, m_wBit);
  // Negation swaps the result: a set bit fulfils a plain input but not a negated one. Comparing
  // with FALSE first makes both sides real truth values.
  return (bSet != FALSE) != (m_bNegated != FALSE) ? kFulfilled : kNotFulfilled;
}

float CInput::GetScore() const { return static_cast<float>(GetState()); }

CString& CInput::GetMissingText(CString& strText) const {
  strText.Empty();
  // Undetermined inputs give no text either; only a condition known to fail is reported as
  // missing.
  if (GetState() != kNotFulfilled) return strText;
  if (m_strSymbol.IsEmpty())
    strText = m_strAddress;
  else
    strText.Format(u"'%s' (%s)", static_cast<LPCTSTR>(m_strSymbol), static_cast<LPCTSTR>(m_strAddress));
  return strText;
}

// On success the parent has taken the entity. If it refuses, the entity is deleted here, so after
// false the caller must not touch it again. The filter has to be set, which both callers check
// first.
bool CInput::Attach(CDiagramEntityInput* pEntity, CDiagramEntity* pParent) const {
  pParent->AttachChild(pEntity, FALSE);
  if (pEntity->GetParentEntity() != pParent) {
    delete pEntity;
    return false;
  }
  if (const LOGFONT* pFont = m_pFilter->GetLogFont()) pEntity->SetFont(*pFont);
  pEntity->SetColors(m_pFilter->m_colorWait, m_pFilter->m_colorDone, m_pFilter->m_colorSymbol);
  return true;
}

void CInput::AddToDiagram(CDiagramEntity* pParent) const {
  if (pParent == nullptr || m_pFilter == nullptr) return;
  auto* pEntity = new CDiagramEntityInput;
  if (!Attach(pEntity, pParent)) return;
  pEntity->SetTitle(m_strAddress);
  // With both texts present the tooltip shows "symbol - comment", otherwise whichever of the two
  // there is.
  if (!m_strSymbol.IsEmpty() && !m_strComment.IsEmpty())
    pEntity->SetTooltip(m_strSymbol + u" - " + m_strComment);
  else
    pEntity->SetTooltip(m_strComment.IsEmpty() ? m_strSymbol : m_strComment);
  pEntity->SetNegated(m_bNegated);
  pEntity->SetConditionState(GetState());
  const auto* pOperator = dynamic_cast<const CDiagramEntityOperator*>(pParent);
  // Below an operator the input takes over that operator's style, which may differ from the
  // filter's setting.
  pEntity->SetDisplayStyle(static_cast<SHORT>(pOperator != nullptr ? pOperator->GetDisplayStyle()
                                                                   : m_pFilter->m_wDisplayFUP));
}

void CInput::CollectSymbols(CMapStringToString& symbols) const {
  // The address is the key, so an address used several times in the tree appears once.
  if (!m_strSymbol.IsEmpty()) symbols.SetAt(m_strAddress, m_strSymbol);
}

std::unique_ptr<CInput> COperator::RemoveLast() {
  if (m_operands.empty()) return nullptr;
  std::unique_ptr<CInput> pLast = std::move(m_operands.back());
  m_operands.pop_back();
  return pLast;
}

// The operands go to the end of the other operator in their order, and with them their ownership.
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
  // Starts from the neutral value: an OR without operands is not fulfilled, an AND without
  // operands is. Undetermined operands are skipped and leave the result as it is.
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
  // Only an AND grades its progress: with one of three operands fulfilled it scores about 0.33.
  if (m_nKind != kAnd) return 0.0f;
  LONG nFulfilled = 0;
  for (const auto& pOperand : m_operands)
    if (pOperand->GetState() == kFulfilled) ++nFulfilled;
  // The count cannot be zero here, since an AND without operands is fulfilled and has already
  // returned.
  return static_cast<float>(nFulfilled) / static_cast<float>(m_operands.size());
}

CString& COperator::GetMissingText(CString& strText) const {
  strText.Empty();
  if (GetState() == kFulfilled || m_nKind == kComparison) return strText;
  // For an OR one fulfilled branch is enough, so only the nearest is described: an AND with two of
  // three operands fulfilled is preferred to one with one of two.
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
    // Each operand empties strPart before it writes, so the buffer can be shared by all of them.
    strText += pOperand->GetMissingText(strPart);
  }
  return strText;
}

void COperator::AddToDiagram(CDiagramEntity* pParent) const {
  if (pParent == nullptr || GetFilter() == nullptr) return;
  auto* pEntity = new CDiagramEntityOperator(m_nKind);
  if (!Attach(pEntity, pParent)) return;
  pEntity->SetDisplayStyle(static_cast<SHORT>(GetFilter()->m_wDisplayFUP));
  if (m_nKind == kComparison) {
    pEntity->SetTitle(m_strAddress);
    pEntity->SetConditionState(GetState());
    // Replaces the style set above and must come before the operands are added, because inputs
    // read the style of their parent while they are being attached.
    pEntity->SetDisplayStyle(1);
  }
  for (const auto& pOperand : m_operands) pOperand->AddToDiagram(pEntity);
}

void COperator::CollectSymbols(CMapStringToString& symbols) const {
  for (const auto& pOperand : m_operands) pOperand->CollectSymbols(symbols);
}
