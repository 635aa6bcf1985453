#include "vynor/Listen/QV_ZeitFilter.h"

#include "qvtools/QV_Version.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/PicFilter/PicTimeFilter.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Prop/PropEntryTime.h"

IMPLEMENT_SERIAL(QV_CZeitFilter, CObject, 0)

CPropStatic QV_CZeitFilter::m_cStatic(u"QV_CZeitFilter");

namespace {

constexpr WORD kSubVersion = 1;
constexpr DWORD kEntryFlags = 6;

}  // namespace

void QV_CZeitFilter::Serialize(CArchive& ar) {
  QV_CVersion version(kSubVersion, 0);
  version.SerializeDW(ar);
  if (ar.IsStoring()) {
    ar << m_dwARVTime1 << m_dwARVTime2 << m_wOptions << m_wBoxType << m_wTimeFormat << m_wAddLen << m_dwLength
       << m_dwOffset;
    m_ChargenFilter.Serialize(ar);
    ar << m_strResString;
    for (DWORD dwReserve : m_dwReserve) ar << dwReserve;
    return;
  }
  ar >> m_dwARVTime1 >> m_dwARVTime2 >> m_wOptions >> m_wBoxType >> m_wTimeFormat >> m_wAddLen >> m_dwLength >>
      m_dwOffset;
  m_ChargenFilter.Serialize(ar);
  ar >> m_strResString;
  for (DWORD& dwReserve : m_dwReserve) ar >> dwReserve;
}

void QV_CZeitFilter::Assign(const QV_CZeitFilter* pOther) {
  if (pOther == nullptr || pOther == this) return;
  CPropBase::Assign(pOther);
  m_dwARVTime1 = pOther->m_dwARVTime1;
  m_dwARVTime2 = pOther->m_dwARVTime2;
  m_wOptions = pOther->m_wOptions;
  m_wBoxType = pOther->m_wBoxType;
  m_wTimeFormat = pOther->m_wTimeFormat;
  m_wAddLen = pOther->m_wAddLen;
  m_dwLength = pOther->m_dwLength;
  m_dwOffset = pOther->m_dwOffset;
  m_ChargenFilter.Assign(&pOther->m_ChargenFilter);
  m_strResString = pOther->m_strResString;
  for (int i = 0; i < 3; ++i) m_dwReserve[i] = pOther->m_dwReserve[i];
}

bool QV_CZeitFilter::TakeFromListFilter(const QV_CAmlCelFilter& filter) {
  Assign(&filter.GetTimeFilter());
  return true;
}

bool QV_CZeitFilter::TakeFromTimeScreen(const CPicTimeFilter& screen) {
  Assign(&screen.GetZeitFilter());
  return true;
}

void QV_CZeitFilter::GetChargeFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
  if (nIndex < 0)
    dwCount = 1;
  else
    pHolder = &m_ChargenFilter;
}

void QV_CZeitFilter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef QV_CZeitFilter F;
  const DWORD dwGroup = PROP_NO_GROUP;
  pInfo->AddEntry(new CPropEntryZT_DATETIME(&F::GetMemberProp<DWORD, &F::m_dwARVTime1>,
                                            &F::SetMemberProp<DWORD, &F::m_dwARVTime1>, u"ARVTime1", 23462, dwGroup,
                                            kEntryFlags));
  pInfo->AddEntry(new CPropEntryZT_DATETIME(&F::GetMemberProp<DWORD, &F::m_dwARVTime2>,
                                            &F::SetMemberProp<DWORD, &F::m_dwARVTime2>, u"ARVTime2", 23463, dwGroup,
                                            kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_UI2(&F::GetMemberProp<WORD, &F::m_wOptions>, &F::SetMemberProp<WORD, &F::m_wOptions>,
                                       u"Options", 23464, dwGroup, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_UI2(&F::GetMemberProp<WORD, &F::m_wBoxType>, &F::SetMemberProp<WORD, &F::m_wBoxType>,
                                       u"BoxType", 23465, dwGroup, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_UI2(&F::GetMemberProp<WORD, &F::m_wTimeFormat>,
                                       &F::SetMemberProp<WORD, &F::m_wTimeFormat>, u"TimeFormat", 23466, dwGroup,
                                       kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_UI2(&F::GetMemberProp<WORD, &F::m_wAddLen>, &F::SetMemberProp<WORD, &F::m_wAddLen>,
                                       u"AddLen", 23467, dwGroup, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_UI4(&F::GetMemberProp<DWORD, &F::m_dwLength>,
                                       &F::SetMemberProp<DWORD, &F::m_dwLength>, u"Length", 23468, dwGroup,
                                       kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_UI4(&F::GetMemberProp<DWORD, &F::m_dwOffset>,
                                       &F::SetMemberProp<DWORD, &F::m_dwOffset>, u"Offset", 23469, dwGroup,
                                       kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strResString>,
                                        &F::SetMemberProp<CString, &F::m_strResString>, u"ResString", 23470, dwGroup,
                                        kEntryFlags));
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&F::GetChargeFilterNode, nullptr, u"ChargeFilter", 23864, dwGroup,
                                          kEntryFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}
