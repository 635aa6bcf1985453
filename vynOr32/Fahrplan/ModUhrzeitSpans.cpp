#include "vynor/Fahrplan/ModUhrzeitSpans.h"

#include "vynor/Fahrplan/FahrplanTexts.h"
#include "vynor/Fahrplan/FPMStorage.h"

namespace fpm_spans {

DWORD NewObjectId(CProjekt* pProjekt) {
  CFpmBaseStorage* pStorage = FpmStorageOf(pProjekt);
  return pStorage != nullptr ? pStorage->NewObjectId() : 0;
}

BOOL CollectNames(const QV_VbaObList& list, CStringList& names) {
  CFpmDataLockScope treeLock;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    names.AddTail(static_cast<const CMODUhrzeit*>(list.GetNext(pos))->GetName());
  }
  return !names.IsEmpty();
}

BOOL IsNameFree(const QV_VbaObList& list, const CString& strName, DWORD dwId) {
  const CMODUhrzeit* pSpan = FindIf(list, [&](const CMODUhrzeit& span) { return span.GetName() == strName; });
  return pSpan == nullptr || pSpan->Id == dwId;
}

BOOL GetNext(const QV_VbaObList* pList, POSITION& pos, DWORD& dwId, CMODUhrzeit*& pSpan) {
  CFpmDataLockScope treeLock;
  if (pList == nullptr || pos == nullptr) {
    dwId = 0;
    pSpan = nullptr;
    return FALSE;
  }
  pSpan = static_cast<CMODUhrzeit*>(pList->GetNext(pos));
  dwId = pSpan->Id;
  return TRUE;
}

CString FirstFreeName(const QV_VbaObList& list, LPCWSTR pszPrefix) {
  CString strName;
  for (int n = 1;; ++n) {
    strName.Format(u"%s %d", pszPrefix, n);
    if (FindIf(list, [&](const CMODUhrzeit& span) { return span.GetName() == strName; }) == nullptr) return strName;
  }
}

BOOL CheckTime(const QV_VbaObList& list, LONGLONG time, DWORD dwId, BOOL bStart, CString& strMessage) {
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
    const auto* pSpan = static_cast<const CMODUhrzeit*>(list.GetNext(pos));
    const LONGLONG start = pSpan->GetStart().GetTime();
    const LONGLONG end = pSpan->GetEnd().GetTime();
    if (pSpan->Id == dwId) {
      if (bStart ? end <= time : time <= start) {
        strMessage.LoadString(IDS_FPM_END_BEFORE_START);
        return FALSE;
      }
    } else if (start <= time && time <= end) {
      strMessage.LoadString(IDS_FPM_TIME_IN_OTHER_SPAN);
      return FALSE;
    }
  }
  return TRUE;
}

CLTime ReferenceDayTime(DATE date) {
  CLTime time;
  return CLTime(DateToTime(date, time) ? time.GetDayTime() : 0, -1);
}

}  // namespace fpm_spans
