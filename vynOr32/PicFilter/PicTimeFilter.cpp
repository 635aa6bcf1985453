/*
 * Holds a filter made of related pictures and a time filter, and translates the time filter
 * between its stored form and a kind with two 64-bit times. Loading, saving and assigning carry
 * both parts along, and the property entries expose them as nodes. ReadZeitFilter() and
 * WriteZeitFilter() are counterparts: what the two stored times mean depends on the kind, so both
 * must treat a kind alike. The period editor uses this pair to fill its fields and to store them
 * again.
 */
#include "vynor/PicFilter/PicTimeFilter.h"

#include "platform/afx_time.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/PicFilter/PicFilterTexts.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNode.h"

IMPLEMENT_SERIAL(CPicTimeFilter, CBildFilter, 0)

CPropStatic CPicTimeFilter::m_cStatic(u"CPicTimeFilter");

namespace {

constexpr WORD kSubVersion = 1;
constexpr DWORD kEntryFlags = 6;

LONGLONG Now() { return CTime::GetCurrentTime().GetTime(); }

}  // namespace

void CPicTimeFilter::Serialize(CArchive& ar) {
  // When loading, the project has to be set first, because the version below is built from it.
  if (ar.IsLoading()) {
    if (QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) SetProjekt(pContext->GetProjekt());
  }
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  // Version, related pictures, time filter: this order is the stored format and serves loading and
  // saving alike.
  version.Serialize(ar);
  m_RelPics.Serialize(ar);
  m_ZeitFilter.Serialize(ar);
}

void CPicTimeFilter::Assign(const CBildFilter* pOther) {
  const auto* pFilter = dynamic_cast<const CPicTimeFilter*>(pOther);
  // A filter of another type, a null pointer or the object itself changes nothing.
  if (pFilter == nullptr || pFilter == this) return;
  CBildFilter::Assign(pFilter);
  m_RelPics.Assign(&pFilter->m_RelPics);
  m_ZeitFilter = pFilter->m_ZeitFilter;
}

bool CPicTimeFilter::IsKind(WORD wKind) {
  for (WORD k : kKinds)
    if (k == wKind) return true;
  return false;
}

// An unknown kind counts as no filter.
WORD CPicTimeFilter::NormalizedKind(const QV_CZeitFilter& filter) {
  return IsKind(filter.m_wTimeFormat) ? filter.m_wTimeFormat : static_cast<WORD>(QV_CZeitFilter::kNone);
}

// 0 means that the kind has no text, and GetKindText() relies on it. A new kind needs a case here
// as well as an entry in kKinds.
UINT CPicTimeFilter::GetKindTextId(WORD wKind) {
  switch (wKind) {
    case QV_CZeitFilter::kNone: return IDS_ZF_KEIN;
    case QV_CZeitFilter::kAbsolute: return IDS_ZF_ABSOLUT;
    case QV_CZeitFilter::kRelative: return IDS_ZF_RELATIV;
    case QV_CZeitFilter::kDaily: return IDS_ZF_TAEGLICH;
    case QV_CZeitFilter::kMonthly: return IDS_ZF_MONATLICH;
    case QV_CZeitFilter::kYearly: return IDS_ZF_JAEHRLICH;
    default: return 0;
  }
}

bool CPicTimeFilter::GetKindText(WORD wKind, CString& strText) {
  const UINT nId = GetKindTextId(wKind);
  // strText keeps its content when the kind is unknown.
  if (nId == 0) return false;
  strText.LoadString(nId);
  return true;
}

void CPicTimeFilter::ReadZeitFilter(const QV_CZeitFilter& filter, WORD& wKind, LONGLONG& from, LONGLONG& to) {
  wKind = NormalizedKind(filter);
  switch (wKind) {
    case QV_CZeitFilter::kRelative:
      // The stored value is a length that ends now: 3600 gives a period that began an hour ago and
      // moves on with each read.
      to = Now();
      from = to - filter.m_dwARVTime1;
      break;
    case QV_CZeitFilter::kAbsolute:
      from = filter.m_dwARVTime1;
      to = filter.m_dwARVTime2;
      break;
    case QV_CZeitFilter::kDaily:
    case QV_CZeitFilter::kMonthly:
    case QV_CZeitFilter::kYearly:
      from = to = filter.m_dwARVTime1;
      break;
    default:
      // Without a period both ends are set to now, so the editor still has a real date to show.
      from = to = Now();
      break;
  }
}

bool CPicTimeFilter::WriteZeitFilter(QV_CZeitFilter& filter, WORD wKind, LONGLONG from, LONGLONG to) {
  filter.m_wTimeFormat = wKind;
  bool bKnown = true;
  switch (wKind) {
    case QV_CZeitFilter::kRelative:
      // Stores the length alone, so the current time used by the caller cancels out.
      filter.m_dwARVTime1 = static_cast<DWORD>(to - from);
      filter.m_dwARVTime2 = 0;
      break;
    case QV_CZeitFilter::kAbsolute:
      filter.m_dwARVTime1 = static_cast<DWORD>(from);
      filter.m_dwARVTime2 = static_cast<DWORD>(to);
      break;
    case QV_CZeitFilter::kDaily:
    case QV_CZeitFilter::kMonthly:
    case QV_CZeitFilter::kYearly:
      filter.m_dwARVTime1 = static_cast<DWORD>(from);
      filter.m_dwARVTime2 = 0;
      break;
    case QV_CZeitFilter::kNone:
      filter.m_dwARVTime1 = filter.m_dwARVTime2 = 0;
      break;
    default:
      // The times stay untouched, but the kind is already written and the fields below are still
      // cleared.
      bKnown = false;
      break;
  }
  filter.m_wOptions = 0;
  filter.m_wBoxType = 0;
  filter.m_dwLength = 0;
  filter.m_dwOffset = 0;
  return bKnown;
}

bool CPicTimeFilter::TransferZeitFilter(const QV_CZeitFilter& source, QV_CZeitFilter& destination) {
  WORD wKind;
  LONGLONG from, to;
  // Everything passes through local values, so source and destination may be the same object. A
  // relative length survives unchanged, since now - (now - 3600) is 3600 again.
  ReadZeitFilter(source, wKind, from, to);
  return WriteZeitFilter(destination, wKind, from, to);
}

void CPicTimeFilter::GetRelPicsNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
  // A negative index asks for the number of nodes, any other index for the node itself.
  if (nIndex < 0)
    dwCount = 1;
  else
    pHolder = &m_RelPics;
}

tagPropError CPicTimeFilter::SetRelPicsNode(LONG, DWORD& dwCount, CPropBase*& pHolder) {
  dwCount = 1;
  // Hands out the member itself, so what is written through the holder lands directly in this
  // filter.
  pHolder = &m_RelPics;
  return PROP_OK;
}

void CPicTimeFilter::GetTimeFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
  // Follows the same index convention as GetRelPicsNode().
  if (nIndex < 0)
    dwCount = 1;
  else
    pHolder = &m_ZeitFilter;
}

tagPropError CPicTimeFilter::SetTimeFilterNode(LONG, DWORD& dwCount, CPropBase*& pHolder) {
  dwCount = 1;
  pHolder = &m_ZeitFilter;
  return PROP_OK;
}

void CPicTimeFilter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  // The base entries come first, with flag 0 so that the list is not completed before this class
  // has added its own.
  CBildFilter::InitPropEntries(pInfo, 0);
  typedef CPicTimeFilter F;
  pInfo->AddEntry(
      new CPropEntryZT_KNOTEN(&F::GetRelPicsNode, &F::SetRelPicsNode, u"RelPics", 25342, PROP_NO_GROUP, kEntryFlags));
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&F::GetTimeFilterNode, &F::SetTimeFilterNode, u"TimeFilter", 25343,
                                          PROP_NO_GROUP, kEntryFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}
