// From a condition text to the network of operators and inputs.
#include "vynor/Graph7/Graph7Condition.h"

#include <utility>

#include "vynor/Graph7/Graph7Filter.h"
#include "vynor/Graph7/ZuliFile.h"

namespace {

constexpr LPCTSTR kBlanks = u" \t";

bool BeginsWith(const CString& strToken, LPCTSTR pszKeyword) { return strToken.Find(pszKeyword) == 0; }

// Whether the text is one bracketed part: its first "(" closes only at its end.
bool IsEnclosedInBrackets(const CString& strText) {
  const int nLength = strText.GetLength();
  if (nLength < 2 || strText[0] != u'(' || strText[nLength - 1] != u')') return false;
  int nDepth = 0;
  for (int i = 0; i < nLength; ++i) {
    if (strText[i] == u'(') ++nDepth;
    if (strText[i] == u')' && --nDepth == 0) return i == nLength - 1;
  }
  return false;
}

}  // namespace

CGraph7Condition::~CGraph7Condition() = default;

BOOL CGraph7Condition::PrepareText() {
  CString strText = m_strCondition;
  strText.Trim();
  if (IsEnclosedInBrackets(strText)) strText = strText.Mid(1, strText.GetLength() - 2);
  strText.Replace(u"(", u" ( ");
  strText.Replace(u")", u" ) ");

  CZuliFile* pZuli = m_pFilter != nullptr ? m_pFilter->GetZuliReader() : nullptr;
  CString strResult;
  int nPos = 0;
  for (int nOpen = strText.Find(u'"'); nOpen >= 0; nOpen = strText.Find(u'"', nPos)) {
    const int nClose = strText.Find(u'"', nOpen + 1);
    // An unmatched quote: the rest stays as it is.
    if (nClose < 0) break;
    strResult += strText.Mid(nPos, nOpen - nPos);
    CString strSymbol = strText.Mid(nOpen + 1, nClose - nOpen - 1);
    if (!strSymbol.IsEmpty()) {
      const CZuliEntry* pEntry = pZuli != nullptr ? pZuli->FindBySymbol(strSymbol) : nullptr;
      if (pEntry != nullptr) {
        strResult += pEntry->strAddress;
      } else {
        strSymbol.Replace(u' ', u'_');
        strResult += strSymbol;
      }
    }
    nPos = nClose + 1;
  }
  strResult += strText.Mid(nPos);
  m_strCondition = strResult;
  return !m_strCondition.IsEmpty();
}

CString CGraph7Condition::NextToken(int& nPos) const { return m_strCondition.Tokenize(kBlanks, nPos); }

int CGraph7Condition::BuildNetwork(WORD wByte, int nPos, COperator* pParent) {
  return BuildLevel(wByte, nPos, pParent, 0);
}

int CGraph7Condition::BuildLevel(WORD wByte, int nPos, COperator* pParent, int nDepth) {
  if (m_pFilter == nullptr) return 0;
  if (nPos == 0 && !PrepareText()) return 0;
  auto pLevel = std::make_unique<COperator>(m_pFilter);
  BOOL bNegate = FALSE;
  COperator* pComparison = nullptr;
  for (CString strToken = NextToken(nPos); !strToken.IsEmpty(); strToken = NextToken(nPos)) {
    if (strToken == u"(") {
      nPos = nDepth < kDeepestBracket ? BuildLevel(wByte, nPos, pLevel.get(), nDepth + 1) : SkipBracket(nPos);
    } else if (strToken == u")") {
      break;
    } else if (BeginsWith(strToken, u"AND")) {
      pLevel->m_nKind = COperator::kAnd;
    } else if (BeginsWith(strToken, u"OR")) {
      if (pLevel->GetCount() > 1 && pLevel->m_nKind != COperator::kOr) {
        auto pOr = std::make_unique<COperator>(m_pFilter);
        pOr->AddInput(pLevel.release());
        pLevel = std::move(pOr);
      }
      pLevel->m_nKind = COperator::kOr;
    } else if (BeginsWith(strToken, u"NOT")) {
      bNegate = TRUE;
    } else if (strToken.FindOneOf(u"<>=") >= 0) {
      pComparison = AddComparison(strToken, wByte, *pLevel);
    } else {
      AddOperand(strToken, wByte, *pLevel, pComparison, bNegate);
    }
  }
  CloseLevel(std::move(pLevel), pParent);
  return nPos;
}

COperator* CGraph7Condition::AddComparison(const CString& strToken, WORD wByte, COperator& level) {
  COperator* pComparison = &level;
  if (level.GetCount() > 1) {
    auto pNew = std::make_unique<COperator>(m_pFilter);
    if (std::unique_ptr<CInput> pLast = level.RemoveLast()) pNew->AddInput(pLast.release());
    pComparison = pNew.get();
    level.AddInput(pNew.release());
  }
  pComparison->m_nKind = COperator::kComparison;
  pComparison->m_strAddress = strToken;
  pComparison->m_wByte = wByte;
  if (CInput* pLast = pComparison->GetAt(pComparison->GetCount() - 1)) {
    // The comparison shows the state; its first operand has none of its own.
    pComparison->m_wBit = pLast->m_wBit;
    pLast->m_wByte = 0;
  } else {
    pComparison->m_wBit = m_wCriteria++;
  }
  return pComparison;
}

void CGraph7Condition::AddOperand(const CString& strToken, WORD wByte, COperator& level, COperator*& pComparison,
                                  BOOL& bNegate) {
  auto pInput = std::make_unique<CInput>(m_pFilter);
  pInput->m_strAddress = strToken;
  if (const CZuliEntry* pEntry = m_pFilter->GetZuliReader()->FindByAddress(strToken)) {
    pInput->m_strAddress = pEntry->strAddress;
    pInput->m_strSymbol = pEntry->strSymbol;
    pInput->m_strComment = pEntry->strComment;
  }
  pInput->m_bNegated = bNegate;
  bNegate = FALSE;
  if (pComparison != nullptr) {
    // The comparison's second operand: no criteria bit of its own.
    pComparison->AddInput(pInput.release());
    pComparison = nullptr;
    return;
  }
  pInput->m_wByte = wByte;
  pInput->m_wBit = m_wCriteria++;
  level.AddInput(pInput.release());
}

void CGraph7Condition::CloseLevel(std::unique_ptr<COperator> pLevel, COperator* pParent) {
  if (pParent == nullptr) {
    m_pRoot = std::move(pLevel);
    m_wCriteria = 0;
    return;
  }
  if (pLevel->GetCount() <= 1) {
    if (std::unique_ptr<CInput> pOnly = pLevel->RemoveLast()) pParent->AddInput(pOnly.release());
    return;
  }
  const bool bJoins = pLevel->m_nKind == pParent->m_nKind &&
                      (pLevel->m_nKind == COperator::kOr || pLevel->m_nKind == COperator::kAnd);
  if (!bJoins) {
    pParent->AddInput(pLevel.release());
    return;
  }
  pLevel->MoveOperandsTo(*pParent);
}

int CGraph7Condition::SkipBracket(int nPos) const {
  int nOpen = 1;
  while (nOpen > 0) {
    const CString strToken = NextToken(nPos);
    if (strToken.IsEmpty()) return -1;
    if (strToken == u"(") ++nOpen;
    if (strToken == u")") --nOpen;
  }
  return nPos;
}

CString& CGraph7Condition::GetMissingText(CString& strText) const {
  strText.Empty();
  if (m_pRoot != nullptr) m_pRoot->GetMissingText(strText);
  return strText;
}

void CGraph7Condition::CollectSymbols(CMapStringToString& symbols) const {
  if (m_pRoot != nullptr) m_pRoot->CollectSymbols(symbols);
}
