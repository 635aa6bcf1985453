#include "vynor/Listen/StatusTextFilter.h"

#include "qvtools/QV_Version.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_SERIAL(CStatusFilter, CObject, 0)
IMPLEMENT_SERIAL(CTextFilter, CObject, 0)

CPropStatic CStatusFilter::m_cStatic(u"CStatusFilter");
CPropStatic CTextFilter::m_cStatic(u"CTextFilter");

namespace {

constexpr WORD kSubVersion = 1;
constexpr DWORD kEntryFlags = 6;

// Both records start with the tag of the current version in its 32-bit form.
void SerializeTag(CArchive& ar) {
  QV_CVersion version(kSubVersion, 0);
  version.SerializeDW(ar);
}

bool IsWordBoundary(const CString& strText, int nIndex) {
  return nIndex < 0 || nIndex >= strText.GetLength() || strText[nIndex] == u' ';
}

}  // namespace

// ---- CStatusFilter ----

bool CStatusFilter::Match(ULONGLONG ullStatus) const {
  return (ullStatus & m_ullStatusMask) == (m_ullStatus & m_ullStatusMask);
}

void CStatusFilter::Serialize(CArchive& ar) {
  SerializeTag(ar);
  if (ar.IsStoring()) {
    ar << m_ullStatus << m_ullStatusMask;
  } else {
    ar >> m_ullStatus >> m_ullStatusMask;
  }
}

void CStatusFilter::Assign(const CStatusFilter* pOther) {
  if (pOther == nullptr || pOther == this) return;
  CPropBase::Assign(pOther);
  m_ullStatus = pOther->m_ullStatus;
  m_ullStatusMask = pOther->m_ullStatusMask;
}

void CStatusFilter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef CStatusFilter F;
  pInfo->AddEntry(new CPropEntryVT_UI8(&F::GetWordProp<&F::m_ullStatus>, &F::SetWordProp<&F::m_ullStatus>,
                                       u"Status", 25069, PROP_NO_GROUP, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_UI8(&F::GetWordProp<&F::m_ullStatusMask>, &F::SetWordProp<&F::m_ullStatusMask>,
                                       u"StatusMask", 25070, PROP_NO_GROUP, kEntryFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CTextFilter ----

bool CTextFilter::Match(const CString& strText) const {
  if (m_byIsFilterActive == 0) return true;
  CString strTextCopy = strText;
  CString strExpression = m_strExpression;
  if (m_byIsMatchCase == 0) {
    strTextCopy.MakeUpper();
    strExpression.MakeUpper();
  }
  if (m_dwCondition == kWholeText) return strTextCopy == strExpression;

  // Words are cut at each space; consecutive spaces give empty words, a trailing space none.
  bool bFound = false;
  for (int nStart = 0;;) {
    const int nSpace = strExpression.Find(u' ', nStart);
    if (nSpace < 0 && nStart >= strExpression.GetLength()) break;
    const int nEnd = nSpace < 0 ? strExpression.GetLength() : nSpace;
    bFound = FindsWord(strTextCopy, strExpression.Mid(nStart, nEnd - nStart));
    if (m_dwCondition == kAnyWord && bFound) return true;
    if (m_dwCondition == kAllWords && !bFound) return false;
    if (nSpace < 0) break;
    nStart = nSpace + 1;
  }
  return bFound;
}

bool CTextFilter::FindsWord(const CString& strText, const CString& strWord) const {
  const int nAt = strText.Find(strWord);
  if (nAt < 0) return false;
  if (m_byIsSubFind != 0) return true;
  return IsWordBoundary(strText, nAt - 1) && IsWordBoundary(strText, nAt + strWord.GetLength());
}

void CTextFilter::Serialize(CArchive& ar) {
  SerializeTag(ar);
  if (ar.IsStoring()) {
    ar << m_dwCondition << m_byIsFilterActive << m_byIsMatchCase << m_byIsSubFind << m_strExpression;
  } else {
    ar >> m_dwCondition >> m_byIsFilterActive >> m_byIsMatchCase >> m_byIsSubFind >> m_strExpression;
  }
}

void CTextFilter::Assign(const CTextFilter* pOther) {
  if (pOther == nullptr || pOther == this) return;
  CPropBase::Assign(pOther);
  m_dwCondition = pOther->m_dwCondition;
  m_byIsFilterActive = pOther->m_byIsFilterActive;
  m_byIsMatchCase = pOther->m_byIsMatchCase;
  m_byIsSubFind = pOther->m_byIsSubFind;
  m_strExpression = pOther->m_strExpression;
}

void CTextFilter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef CTextFilter F;
  pInfo->AddEntry(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_byIsFilterActive>,
                                        &F::SetFlagProp<&F::m_byIsFilterActive>, u"IsFilterActive", 23929,
                                        PROP_NO_GROUP, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_byIsMatchCase>, &F::SetFlagProp<&F::m_byIsMatchCase>,
                                        u"IsMatchCase", 23930, PROP_NO_GROUP, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_byIsSubFind>, &F::SetFlagProp<&F::m_byIsSubFind>,
                                        u"IsSubFind", 23931, PROP_NO_GROUP, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_UI2(&F::GetConditionProp, &F::SetConditionProp, u"Condition", 23932,
                                       PROP_NO_GROUP, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetExpressionProp, &F::SetExpressionProp, u"Expression", 23933,
                                        PROP_NO_GROUP, kEntryFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}
