#include "vynor/Listen/QV_ChargenFilter.h"

#include "qvtools/QV_Version.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_SERIAL(QV_CChargenFilter, CObject, 0)

CPropStatic QV_CChargenFilter::m_cStatic(u"QV_CChargenFilter");

namespace {

constexpr WORD kSubVersion = 2;
constexpr DWORD kEntryFlags = 6;

// "*" matches every name, "*end" a name ending with "end", "begin*" one beginning with
// "begin", any other pattern only itself; all with case.
bool MatchesPattern(const CString& strPattern, const CString& strName) {
  const int nLength = strPattern.GetLength();
  if (strPattern == u"*") return true;
  if (strPattern[0] == u'*') return strName.Right(nLength - 1) == strPattern.Mid(1);
  if (strPattern[nLength - 1] == u'*') return strName.Left(nLength - 1) == strPattern.Left(nLength - 1);
  return strPattern == strName;
}

}  // namespace

bool QV_CChargenFilter::MatchArchive(const CString& strArchive) const {
  if (m_strArchive.IsEmpty() || m_strArchive[0] == u'*') return true;
  return m_strArchive.Find(strArchive) >= 0;
}

bool QV_CChargenFilter::MatchName(const CString& strName) const {
  if (m_strName.IsEmpty()) return true;
  int nPos = 0;
  for (CString strPattern = m_strName.Tokenize(u"|", nPos); nPos >= 0; strPattern = m_strName.Tokenize(u"|", nPos))
    if (MatchesPattern(strPattern, strName)) return true;
  return false;
}

bool QV_CChargenFilter::MatchTime(DWORD dwFrom, DWORD dwTo, DWORD dwStart, DWORD dwEnd, LONGLONG& llPeriodStart,
                                  LONGLONG& llPeriodEnd) const {
  const bool bOverlapsStart = dwStart < dwFrom && dwEnd > dwFrom;
  const bool bOverlapsEnd = dwEnd > dwTo && dwStart < dwTo;
  const bool bInside = dwStart >= dwFrom && dwStart < dwTo && dwEnd > dwFrom && dwEnd <= dwTo;
  switch (m_wTimeLimits) {
    case kInsideOnly:
      return bInside;
    case kEvery:
      return true;
    case kWidenBoth:
    case kWidenStart:
    case kWidenEnd: {
      const bool bWidensStart = bOverlapsStart && m_wTimeLimits != kWidenEnd;
      const bool bWidensEnd = bOverlapsEnd && m_wTimeLimits != kWidenStart;
      if (bWidensStart) llPeriodStart = dwStart;
      if (bWidensEnd) llPeriodEnd = dwEnd;
      return bWidensStart || bWidensEnd || bInside;
    }
    default:
      return false;
  }
}

void QV_CChargenFilter::Serialize(CArchive& ar) {
  QV_CVersion version(kSubVersion, 0);
  version.SerializeDW(ar);
  if (ar.IsStoring()) {
    ar << m_byFilterActive << m_strArchive << m_strName << m_byLastCharge << m_dwCount << m_wTimeLimits
       << m_strResString;
    for (DWORD dwReserve : m_dwReserve) ar << dwReserve;
    m_objects.Serialize(ar);
    return;
  }
  ar >> m_byFilterActive >> m_strArchive >> m_strName >> m_byLastCharge >> m_dwCount >> m_wTimeLimits >>
      m_strResString;
  for (DWORD& dwReserve : m_dwReserve) ar >> dwReserve;
  // Records of sub-version 1 end here, whatever project version their tag names.
  if (version.GetSubVersion() >= kSubVersion) {
    // The list's reading appends: a filter read twice holds only the second record's objects.
    m_objects.Freigeben();
    m_objects.Serialize(ar);
  }
}

void QV_CChargenFilter::Assign(const QV_CChargenFilter* pOther) {
  if (pOther == nullptr || pOther == this) return;
  m_byFilterActive = pOther->m_byFilterActive;
  m_strArchive = pOther->m_strArchive;
  m_strName = pOther->m_strName;
  m_byLastCharge = pOther->m_byLastCharge;
  m_dwCount = pOther->m_dwCount;
  m_wTimeLimits = pOther->m_wTimeLimits;
  m_strResString = pOther->m_strResString;
  for (int i = 0; i < 3; ++i) m_dwReserve[i] = pOther->m_dwReserve[i];
}

void QV_CChargenFilter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef QV_CChargenFilter F;
  pInfo->AddEntry(new CPropEntryVT_UI1(&F::GetMemberProp<BYTE, &F::m_byFilterActive>,
                                       &F::SetMemberProp<BYTE, &F::m_byFilterActive>, u"FilterActive", 23471,
                                       PROP_NO_GROUP, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strArchive>,
                                        &F::SetMemberProp<CString, &F::m_strArchive>, u"Archive", 23472,
                                        PROP_NO_GROUP, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strName>,
                                        &F::SetMemberProp<CString, &F::m_strName>, u"Name", 23473, PROP_NO_GROUP,
                                        kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_UI1(&F::GetMemberProp<BYTE, &F::m_byLastCharge>,
                                       &F::SetMemberProp<BYTE, &F::m_byLastCharge>, u"LastCharge", 23474,
                                       PROP_NO_GROUP, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_UI4(&F::GetMemberProp<DWORD, &F::m_dwCount>,
                                       &F::SetMemberProp<DWORD, &F::m_dwCount>, u"Count", 23475, PROP_NO_GROUP,
                                       kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_UI2(&F::GetMemberProp<WORD, &F::m_wTimeLimits>,
                                       &F::SetMemberProp<WORD, &F::m_wTimeLimits>, u"TimeLimits", 23476,
                                       PROP_NO_GROUP, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strResString>,
                                        &F::SetMemberProp<CString, &F::m_strResString>, u"ResString", 23477,
                                        PROP_NO_GROUP, kEntryFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}
