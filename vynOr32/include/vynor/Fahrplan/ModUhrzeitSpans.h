// What a time model does with its shifts and a shift with its breaks: both are named spans
// (CMODUhrzeit) of reference-day times in an object list, walked, found, named and checked
// alike.
#pragma once

#include "platform/framework.h"
#include "platform/variant.h"
#include "vynor/Fahrplan/FpmSync.h"
#include "vynor/Fahrplan/ModUhrzeit.h"
#include "vynor/RiDira32/QV_VbaObList.h"

class CProjekt;

namespace fpm_spans {

// A new identifier from the project's storage; 0 without one.
DWORD NewObjectId(CProjekt* pProjekt);

inline CMODUhrzeit* SpanAt(const QV_VbaObList& list, POSITION pos) { return static_cast<CMODUhrzeit*>(list.GetAt(pos)); }

// The first span that passes the test, under the tree lock.
template <class Test>
CMODUhrzeit* FindIf(const QV_VbaObList& list, Test test) {
  CFpmDataLockScope treeLock;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr; list.GetNext(pos)) {
    if (test(*SpanAt(list, pos))) return SpanAt(list, pos);
  }
  return nullptr;
}

// Removes and deletes the first span that passes the test; FALSE when none does.
template <class Test>
BOOL DeleteIf(QV_VbaObList& list, Test test) {
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr; list.GetNext(pos)) {
    if (!test(*SpanAt(list, pos))) continue;
    CMODUhrzeit* pSpan = SpanAt(list, pos);
    list.RemoveAt(pos);
    delete pSpan;
    return TRUE;
  }
  return FALSE;
}

// Appends every span's name; TRUE when the names are not empty afterwards.
BOOL CollectNames(const QV_VbaObList& list, CStringList& names);
// TRUE when no span bears the name or the one that does has the identifier.
BOOL IsNameFree(const QV_VbaObList& list, const CString& strName, DWORD dwId);
// The span at the position with its identifier, the position advanced; FALSE (identifier 0,
// none) at the end or without a list.
BOOL GetNext(const QV_VbaObList* pList, POSITION& pos, DWORD& dwId, CMODUhrzeit*& pSpan);
// "<prefix> n" with the first n that no span bears.
CString FirstFreeName(const QV_VbaObList& list, LPCWSTR pszPrefix);
// The order check of a start (end) time against the span of the identifier, whose end must
// stay after it (start before it), and the overlap check against every other span, both ends
// inside; FALSE with the message.
BOOL CheckTime(const QV_VbaObList& list, LONGLONG time, DWORD dwId, BOOL bStart, CString& strMessage);
// The automation date's time of day as a reference-day time, daylight saving left open;
// midnight for a date that DateToTime refuses.
CLTime ReferenceDayTime(DATE date);
// A time of day of a message.
inline CString DayTimeText(const CLTime& time) { return time.Format(u"%H:%M:%S"); }

}  // namespace fpm_spans
