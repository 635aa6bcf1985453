#include "vynor/Fahrplan/FPResolvers.h"

#include <functional>

#include "FpmLog.h"
#include "vynor/Fahrplan/FPSwUhrzeit.h"
#include "vynor/Fahrplan/FPUserEvent.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FahrplanTexts.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/TechGroup.h"

namespace {

constexpr LONGLONG kDay = 86400;
constexpr LONGLONG kWiden = 86399;

// Which shift time a candidate takes.
enum class Edge { kStart, kEnd };

bool InWindow(const CResolveArgs& a, const CLTime& t) { return a.now <= t && a.from <= t && t <= a.till; }

void AddPoint(const CResolveArgs& a, const CLTime& t, CFPSwUhrzeitL& points, const CLTime* pEvent = nullptr) {
  if (!InWindow(a, t)) return;
  auto* pPoint = new CFPSwUhrzeit(*a.pTime, *a.pValue);
  pPoint->Time = t;
  if (pEvent != nullptr) pPoint->EvTime = *pEvent;
  points.Append(pPoint);
}

// The schedule's description followed by the switching time's.
CString Describe(const CResolveArgs& a) {
  CString strText = a.fahrplan.GetDiagText();
  a.pTime->GetInfoText(strText);
  return strText;
}

void WriteRecord(const CResolveArgs& a, BYTE byLevel, const CString& strText) {
  fpm_log::Write(a.fahrplan.GetProjekt(), byLevel, strText);
}

// The frame of every resolver: the time type, the parts and the release.
bool Released(const CResolveArgs& a, WORD wType) {
  if (a.pTime == nullptr || a.pValue == nullptr || a.pGroup == nullptr || a.pTime->GetType() != wType) return false;
  if ((a.wFlags & kResolveUnreleased) == 0 && (!a.fahrplan.Active || !a.pValue->IsEnabled())) {
    if (fpm_log::IsLevel(0x40)) {
      CString strText;
      strText.Format(fpm_log::Text(IDS_FPM_NOT_RELEASED), static_cast<LPCWSTR>(Describe(a)));
      WriteRecord(a, 0x40, strText);
    }
    return false;
  }
  return true;
}

// The probe (or trigger) day has no model, or none with a shift where the kind needs one.
void LogNoModel(const CResolveArgs& a, const CLTime& probe) {
  if (!fpm_log::IsLevel(0x40)) return;
  CString strText;
  strText.Format(fpm_log::Text(IDS_FPM_NO_MODEL), static_cast<LPCWSTR>(Describe(a)),
                 static_cast<LPCWSTR>(fpm_log::TimeText(probe)), static_cast<WORD>(probe.GetDST()));
  WriteRecord(a, 0x40, strText);
}

CTimeSpan Offset(const CResolveArgs& a) { return a.pTime->GetOffset(); }

// The midnight of the day on which the group's cycle holding the probe begins.
CLTime CycleMidnight(const CResolveArgs& a, const CLTime& probe) {
  CLTime midnight = a.pGroup->GetDayStart(probe);
  midnight.SetToMidnight();
  return midnight;
}

// A shift or break second count on the probe's cycle day, as wall clock.
CLTime OnCycleDay(const CResolveArgs& a, const CLTime& probe, const CLTime& x) {
  CLTime t = CycleMidnight(a, probe);
  t.AddSeconds(CTimeSpan(x.GetTime()), -1);
  return t;
}

CTimeModel* ModelOf(const CResolveArgs& a, const CLTime& probe) { return a.pGroup->GetModelForDay(probe); }
bool HasShift(const CTimeModel* pModel) { return pModel != nullptr && pModel->GetShifts() != nullptr && !pModel->GetShifts()->IsEmpty(); }

// Calls the visitor for the probes start, start + 1 day, … up to end.
void Probes(const CLTime& start, const CLTime& end, const std::function<void(const CLTime&)>& visit) {
  for (CLTime p = start; p <= end; p.AddDays(1, -1)) visit(p);
}

CLTime Later(const CLTime& a, const CLTime& b) { return a < b ? b : a; }

// Probes of the shift kinds: from the later of now and from, widened by a day less a second.
void ShiftProbes(const CResolveArgs& a, LONGLONG extraDays, const std::function<void(const CLTime&)>& visit) {
  Probes(Later(a.now, a.from) - (kWiden + extraDays * kDay), a.till + CTimeSpan(kWiden + extraDays * kDay), visit);
}

void EachShift(const CTimeModel* pModel, const std::function<void(const CSchicht&)>& visit) {
  for (POSITION pos = pModel->GetShifts()->GetHeadPosition(); pos != nullptr;) visit(*pModel->GetShifts()->GetNextShift(pos));
}

BOOL Result(const CFPSwUhrzeitL& points) { return !points.IsEmpty(); }

BOOL ResolveShiftEdge(const CResolveArgs& a, CFPSwUhrzeitL& points, Edge edge) {
  points.RemoveAllPoints();
  if (!Released(a, CFPUhrzeit::kRelative)) return FALSE;
  ShiftProbes(a, 0, [&](const CLTime& p) {
    const CTimeModel* pModel = ModelOf(a, p);
    if (pModel == nullptr) return LogNoModel(a, p);
    EachShift(pModel, [&](const CSchicht& shift) {
      AddPoint(a, OnCycleDay(a, p, edge == Edge::kStart ? shift.GetStart() : shift.GetEnd()) + Offset(a), points);
    });
  });
  return Result(points);
}

BOOL ResolveBreakEdge(const CResolveArgs& a, CFPSwUhrzeitL& points, Edge edge) {
  points.RemoveAllPoints();
  if (!Released(a, CFPUhrzeit::kRelative)) return FALSE;
  ShiftProbes(a, 0, [&](const CLTime& p) {
    const CTimeModel* pModel = ModelOf(a, p);
    if (pModel == nullptr) return LogNoModel(a, p);
    EachShift(pModel, [&](const CSchicht& shift) {
      if (shift.GetBreaks() == nullptr) return;
      for (POSITION pos = shift.GetBreaks()->GetHeadPosition(); pos != nullptr;) {
        const CMODUhrzeit* pBreak = shift.GetBreaks()->GetNextBreak(pos);
        AddPoint(a, OnCycleDay(a, p, edge == Edge::kStart ? pBreak->GetStart() : pBreak->GetEnd()) + Offset(a), points);
      }
    });
  });
  return Result(points);
}

// The first shift's start or the last shift's end of every probe day.
BOOL ResolveOuterShift(const CResolveArgs& a, CFPSwUhrzeitL& points, Edge edge) {
  points.RemoveAllPoints();
  if (!Released(a, CFPUhrzeit::kRelative)) return FALSE;
  ShiftProbes(a, 0, [&](const CLTime& p) {
    const CTimeModel* pModel = ModelOf(a, p);
    if (!HasShift(pModel)) return LogNoModel(a, p);
    CSchichtList& shifts = *pModel->GetShifts();
    const auto* pShift = static_cast<const CSchicht*>(edge == Edge::kStart ? shifts.GetHead() : shifts.GetAt(shifts.FindIndex(shifts.GetCount() - 1)));
    AddPoint(a, OnCycleDay(a, p, edge == Edge::kStart ? pShift->GetStart() : pShift->GetEnd()) + Offset(a), points);
  });
  return Result(points);
}

BOOL ResolveCycleStart(const CResolveArgs& a, CFPSwUhrzeitL& points) {
  points.RemoveAllPoints();
  if (!Released(a, CFPUhrzeit::kRelative)) return FALSE;
  CLTime start = a.from;
  start.SetToMidnight();
  const LONGLONG till = a.till.GetTime();
  const CLTime end(((till + kDay - 1) / kDay) * kDay, -1);
  Probes(start, end, [&](const CLTime& p) {
    if (!HasShift(ModelOf(a, p))) return LogNoModel(a, p);
    AddPoint(a, p + Offset(a), points);
  });
  return Result(points);
}

// Kinds 2 and 3: the group's day start on days with or without production.
BOOL ResolveCycleStartIf(const CResolveArgs& a, CFPSwUhrzeitL& points, bool bProduction) {
  points.RemoveAllPoints();
  if (!Released(a, CFPUhrzeit::kRelative)) return FALSE;
  Probes(a.from - kWiden, a.till + CTimeSpan(kWiden), [&](const CLTime& p) {
    const CTimeModel* pModel = ModelOf(a, p);
    if (pModel == nullptr) return LogNoModel(a, p);
    if (HasShift(pModel) == bProduction) AddPoint(a, a.pGroup->GetDayStart(p) + Offset(a), points);
  });
  return Result(points);
}

BOOL ResolveProductionStart(const CResolveArgs& a, CFPSwUhrzeitL& points) {
  points.RemoveAllPoints();
  if (!Released(a, CFPUhrzeit::kRelative)) return FALSE;
  const CLTime start = a.from - kWiden;
  CLTime before = start;
  before.AddDays(-1, -1);
  const CTimeModel* pPrevious = ModelOf(a, before);
  Probes(start, a.till + CTimeSpan(kWiden), [&](const CLTime& p) {
    const CTimeModel* pModel = ModelOf(a, p);
    if (!HasShift(pPrevious) && HasShift(pModel)) {
      AddPoint(a, OnCycleDay(a, p, static_cast<const CSchicht*>(pModel->GetShifts()->GetHead())->GetStart()) + Offset(a), points);
    }
    pPrevious = pModel;
  });
  return Result(points);
}

BOOL ResolveProductionEnd(const CResolveArgs& a, CFPSwUhrzeitL& points) {
  points.RemoveAllPoints();
  if (!Released(a, CFPUhrzeit::kRelative)) return FALSE;
  CLTime q = a.from - (kWiden + kDay);
  const CLTime end = a.till + CTimeSpan(kWiden + kDay);
  const CTimeModel* pQ = ModelOf(a, q);
  CLTime p = q;
  for (p.AddDays(1, -1); p <= end; p.AddDays(1, -1)) {
    const CTimeModel* pModel = ModelOf(a, p);
    if (HasShift(pQ) && !HasShift(pModel)) {
      CSchichtList& shifts = *pQ->GetShifts();
      const auto* pLast = static_cast<const CSchicht*>(shifts.GetAt(shifts.FindIndex(shifts.GetCount() - 1)));
      AddPoint(a, OnCycleDay(a, q, pLast->GetEnd()) + Offset(a), points);
    }
    q = p;
    pQ = pModel;
  }
  return Result(points);
}

BOOL ResolveShiftFreeStart(const CResolveArgs& a, CFPSwUhrzeitL& points) {
  points.RemoveAllPoints();
  if (!Released(a, CFPUhrzeit::kRelative)) return FALSE;
  CLTime lastEnd;
  bool bNoShiftSeen = true;
  ShiftProbes(a, 1, [&](const CLTime& p) {
    const CTimeModel* pModel = ModelOf(a, p);
    if (pModel == nullptr) {
      if (!bNoShiftSeen) AddPoint(a, lastEnd + Offset(a), points);
      bNoShiftSeen = true;
      return LogNoModel(a, p);
    }
    EachShift(pModel, [&](const CSchicht& shift) {
      const CLTime s = OnCycleDay(a, p, shift.GetStart());
      if (!bNoShiftSeen && (lastEnd - s).GetTotalSeconds() < -1) AddPoint(a, lastEnd + Offset(a), points);
      lastEnd = OnCycleDay(a, p, shift.GetEnd());
      bNoShiftSeen = false;
    });
  });
  return Result(points);
}

BOOL ResolveShiftFreeEnd(const CResolveArgs& a, CFPSwUhrzeitL& points) {
  points.RemoveAllPoints();
  if (!Released(a, CFPUhrzeit::kRelative)) return FALSE;
  CLTime lastEnd(0, -1);
  ShiftProbes(a, 1, [&](const CLTime& p) {
    const CTimeModel* pModel = ModelOf(a, p);
    if (pModel == nullptr) return LogNoModel(a, p);
    EachShift(pModel, [&](const CSchicht& shift) {
      const CLTime s = OnCycleDay(a, p, shift.GetStart());
      if ((lastEnd - s).GetTotalSeconds() < -1) AddPoint(a, s + Offset(a), points);
      lastEnd = OnCycleDay(a, p, shift.GetEnd());
    });
  });
  return Result(points);
}

BOOL ResolveUserEvent(const CResolveArgs& a, CFPSwUhrzeitL& points) {
  points.RemoveAllPoints();
  if (!Released(a, CFPUhrzeit::kRelative)) return FALSE;
  CFpmDataLockScope treeLock;
  CFpmBaseStorage* pStorage = FpmStorageOf(a.fahrplan.GetProjekt());
  CFPUserEvent* pEvent = pStorage != nullptr ? pStorage->GetUserEventById(a.pTime->GetUserEventId(), FALSE) : nullptr;
  if (pEvent == nullptr) {
    if (fpm_log::IsLevel(1)) {
      CString strTime;
      a.pTime->GetInfoText(strTime);
      WriteRecord(a, 1, strTime);
    }
    return FALSE;
  }
  CUserEvTriggerList triggers;
  if (pEvent->GetTriggers() != nullptr) triggers.CopyFrom(*pEvent->GetTriggers());
  for (POSITION pos = triggers.GetHeadPosition(); pos != nullptr;) {
    const CLTime trigger = *static_cast<CLTime*>(triggers.GetNext(pos));
    const CLTime t = trigger + Offset(a);
    if (!InWindow(a, t)) continue;
    if (!pEvent->NeedModel || HasShift(ModelOf(a, trigger))) {
      AddPoint(a, t, points, &trigger);
    } else {
      LogNoModel(a, trigger);
    }
  }
  triggers.DeleteAll();
  return Result(points);
}

// X without Y: the points of X at whose times Y has none.
template <ResolverFn X, ResolverFn Y>
BOOL ResolveWithout(const CResolveArgs& a, CFPSwUhrzeitL& points) {
  if (!X(a, points)) return FALSE;
  CFPSwUhrzeitL others;
  if (!Y(a, others)) return FALSE;
  for (POSITION pos = others.GetHeadPosition(); pos != nullptr;) {
    if (CFPSwUhrzeit* pSame = points.FindByTime(others.GetNextPoint(pos)->Time)) {
      points.RemovePoint(pSame);
      delete pSame;
    }
  }
  return Result(points);
}

BOOL ResolveCycleStartWithProduction(const CResolveArgs& a, CFPSwUhrzeitL& p) { return ResolveCycleStartIf(a, p, true); }
BOOL ResolveCycleStartWithoutProduction(const CResolveArgs& a, CFPSwUhrzeitL& p) { return ResolveCycleStartIf(a, p, false); }
BOOL ResolveShiftStart(const CResolveArgs& a, CFPSwUhrzeitL& p) { return ResolveShiftEdge(a, p, Edge::kStart); }
BOOL ResolveShiftEnd(const CResolveArgs& a, CFPSwUhrzeitL& p) { return ResolveShiftEdge(a, p, Edge::kEnd); }
BOOL ResolveBreakStart(const CResolveArgs& a, CFPSwUhrzeitL& p) { return ResolveBreakEdge(a, p, Edge::kStart); }
BOOL ResolveBreakEnd(const CResolveArgs& a, CFPSwUhrzeitL& p) { return ResolveBreakEdge(a, p, Edge::kEnd); }
BOOL ResolveFirstShiftStart(const CResolveArgs& a, CFPSwUhrzeitL& p) { return ResolveOuterShift(a, p, Edge::kStart); }
BOOL ResolveLastShiftEnd(const CResolveArgs& a, CFPSwUhrzeitL& p) { return ResolveOuterShift(a, p, Edge::kEnd); }

const ResolverFn kResolvers[] = {
    ResolveCycleStart,
    ResolveCycleStartWithProduction,
    ResolveCycleStartWithoutProduction,
    ResolveProductionStart,
    ResolveProductionEnd,
    ResolveShiftStart,
    ResolveShiftEnd,
    ResolveBreakStart,
    ResolveBreakEnd,
    ResolveUserEvent,
    ResolveFirstShiftStart,
    ResolveLastShiftEnd,
    ResolveShiftFreeStart,
    ResolveShiftFreeEnd,
    ResolveWithout<ResolveShiftFreeStart, ResolveProductionEnd>,
    ResolveWithout<ResolveShiftFreeEnd, ResolveProductionStart>,
    ResolveWithout<ResolveFirstShiftStart, ResolveProductionStart>,
    ResolveWithout<ResolveLastShiftEnd, ResolveProductionEnd>,
    ResolveWithout<ResolveShiftStart, ResolveProductionStart>,
    ResolveWithout<ResolveShiftEnd, ResolveProductionEnd>,
};

}  // namespace

BOOL ResolveAbsoluteTime(const CResolveArgs& a, CFPSwUhrzeitL& points) {
  points.RemoveAllPoints();
  if (!Released(a, CFPUhrzeit::kAbsolute)) return FALSE;
  CFpmDataLockScope treeLock;
  const LONGLONG dayTime = a.pTime->GetTime().GetDayTime();
  CLTime d = a.from;
  d.SetToMidnight();
  for (; d < a.till; d.AddDays(1, -1)) {
    if ((a.wFlags & kResolveSkipGap) != 0 && CLTime::IsIllegalHourWiSo(d.GetTime() + dayTime)) {
      if (fpm_log::IsLevel(0x40)) {
        CString strTime, strText;
        a.pTime->GetInfoText(strTime);
        strText.Format(fpm_log::Text(IDS_FPM_FORBIDDEN_TIME), static_cast<LPCWSTR>(strTime),
                       static_cast<LPCWSTR>(a.fahrplan.GetDiagText()), static_cast<int>(d.GetYear()),
                       static_cast<UINT>(d.GetTime() + dayTime));
        WriteRecord(a, 0x40, strText);
      }
      continue;
    }
    CLTime t = d;
    t.SetDayTime(dayTime, -1);
    if (!InWindow(a, t)) continue;
    if (a.fahrplan.IsOnDay(t)) {
      AddPoint(a, t, points);
    } else if (fpm_log::IsLevel(0x40)) {
      CString strTime, strText;
      a.pTime->GetInfoText(strTime);
      strText.Format(fpm_log::Text(IDS_FPM_DAY_NOT_LINKED), static_cast<LPCWSTR>(strTime),
                     static_cast<LPCWSTR>(a.fahrplan.GetDiagText()), static_cast<LPCWSTR>(fpm_log::TimeText(t)),
                     static_cast<WORD>(t.GetDST()));
      WriteRecord(a, 0x40, strText);
    }
  }
  return Result(points);
}

ResolverFn FindResolver(WORD wEventId) { return wEventId >= 1 && wEventId <= 20 ? kResolvers[wEventId - 1] : nullptr; }
