// The storage's shift and break arithmetic over the time models of all live groups. Shift and
// break ends are reference-day times (an end after the midnight of a cycle that crosses it lies
// on the following reference day); a time asked about is taken as its time of day.
#include "vynor/Fahrplan/FPMStorage.h"

#include <algorithm>

#include "vynor/Fahrplan/FPUhrzeit.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Fahrplan/TimeModel.h"

namespace {

constexpr LONGLONG kDay = 86400;

LONGLONG Start(const CMODUhrzeit& span) { return span.GetStart().GetTime(); }
LONGLONG End(const CMODUhrzeit& span) { return span.GetEnd().GetTime(); }

// A time of day lies in a span also on the following reference day, where a span past
// midnight holds the morning.
bool Holds(const CMODUhrzeit& span, LONGLONG dayTime) {
  const auto inside = [&span](LONGLONG t) { return Start(span) <= t && t <= End(span); };
  return inside(dayTime) || inside(dayTime + kDay);
}

LONGLONG Overlap(LONGLONG from, LONGLONG till, LONGLONG start, LONGLONG end) {
  return std::max<LONGLONG>(0, std::min(till, end) - std::max(from, start));
}

}  // namespace

template <class Visit>
void CFpmBaseStorage::ForEachShiftOnDay(const CLTime& time, Visit visit) {
  if (!m_pTechGroups) return;
  const DATE date = TimeToDate(time);
  for (POSITION pos = m_pTechGroups->GetHeadPosition(); pos != nullptr;) {
    const CTechGroup* pGroup = m_pTechGroups->GetNextGroup(pos);
    for (POSITION modelPos = pGroup->GetFirstTimeModelPosition(); modelPos != nullptr;) {
      CTimeModel* pModel = nullptr;
      pGroup->GetNextTimeModel(modelPos, pModel);
      if (pModel == nullptr || pModel->GetShifts() == nullptr || pModel->IsOnDay(date) == CFahrplan::kLinkUnused) continue;
      int nNumber = 0;
      for (POSITION shiftPos = pModel->GetShifts()->GetHeadPosition(); shiftPos != nullptr;)
        visit(*pModel->GetShifts()->GetNextShift(shiftPos), ++nNumber);
    }
  }
}

void CFpmBaseStorage::FindShiftIndex(const CLTime& time, int& nIndex) {
  const LONGLONG dayTime = time.GetDayTime();
  ForEachShiftOnDay(time, [&](const CSchicht& shift, int nNumber) {
    if (Holds(shift, dayTime)) nIndex = nNumber;
  });
}

void CFpmBaseStorage::FindShiftAndBreaks(const CLTime& time, CFpmShiftSpan& span) {
  const LONGLONG dayTime = time.GetDayTime();
  ForEachShiftOnDay(time, [&](const CSchicht& shift, int nNumber) {
    if (Holds(shift, dayTime)) span.Index = nNumber;
    for (POSITION pos = shift.GetFirstBreakPosition(); pos != nullptr;)
      SubtractBreak(*shift.GetBreaks()->GetNextBreak(pos), time, span.End, span);
  });
}

void CFpmBaseStorage::SubtractBreak(const CMODUhrzeit& pause, const CLTime& a, const CLTime& b, CFpmShiftSpan& span) {
  const LONGLONG from = a.GetDayTime();
  LONGLONG till = b.GetDayTime();
  if (till < from) till += kDay;  // the span goes past midnight
  if (Start(pause) <= from && till <= End(pause)) {
    span.Duration = 0;
    return;
  }
  // The break as given and, for a break past midnight, a reference day earlier.
  const LONGLONG inside =
      Overlap(from, till, Start(pause), End(pause)) + Overlap(from, till, Start(pause) - kDay, End(pause) - kDay);
  span.Duration = static_cast<LONG>(std::max<LONGLONG>(0, span.Duration - inside));
}
