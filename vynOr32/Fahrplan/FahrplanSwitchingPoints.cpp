// The switching points that the scheduler's dialogs create for a period.
#include <memory>

#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FPUhrzeitListe.h"
#include "vynor/Fahrplan/FPZeile.h"
#include "vynor/Fahrplan/FpmSync.h"

namespace {

// Keeps the time of day and drops the date, so that times of different days compare equal when
// their clock times agree; the lookups and the new points both use this form.
CLTime OnReferenceDay(const CLTime& time) { return CLTime(time.GetDayTime(), -1); }

}  // namespace

// Refuses before it changes anything if a point already exists at either time. Equal times of day,
// such as 08:00 to 08:00 of the next day, give a single point without a partner.
BOOL CFahrplan::CreateSwitchingPoints(const CLTime& start, const CLTime& end, const CPtrList& rows) {
  CFpmBaseStorage* pStorage = Storage();
  if (pStorage == nullptr || rows.IsEmpty()) return FALSE;
  CFpmDataLockScope treeLock;
  const bool bPair = start.GetDayTime() != end.GetDayTime();
  if (m_pTimes->FindByTime(OnReferenceDay(start)) != nullptr) return FALSE;
  if (bPair && m_pTimes->FindByTime(OnReferenceDay(end)) != nullptr) return FALSE;

  CPtrList lines;
  for (POSITION pos = rows.GetHeadPosition(); pos != nullptr;) {
    const auto* pRow = static_cast<const CFPZeile*>(rows.GetNext(pos));
    // A known GUID reuses its line. Otherwise a copy is offered to AddLine, and if that refuses,
    // the line with the same link or function number serves instead.
    CFPZeile* pLine = FindLineByGuid(pRow->GetGuid());
    if (pLine == nullptr) {
      std::unique_ptr<CFPZeile> pCopy(CFPZeilenListe::NewCopy(*pRow));
      if (pCopy == nullptr) continue;
      if (AddLine(pCopy.get())) {
        // Ownership passes on only after AddLine accepted the copy; a refused copy is deleted with
        // pCopy.
        pLine = pCopy.release();
      } else if (const auto* pVariableRow = dynamic_cast<const CFPZeileVar*>(pRow)) {
        pLine = FindVariableLine(pVariableRow->GetLink());
      } else if (const auto* pFunctionRow = dynamic_cast<const CFPZeileFkt*>(pRow)) {
        pLine = FindLine(CFPZeile::kFunction, pFunctionRow->GetFktNr());
      }
    }
    if (pLine == nullptr) continue;
    pLine->SetDefaultValue(pRow->GetDefaultValue());
    pLine->StartSelector = pRow->StartSelector;
    // Two rows can lead to the same line, which must be listed once.
    if (lines.Find(pLine) == nullptr) lines.AddTail(pLine);
  }
  if (lines.IsEmpty()) return FALSE;

  auto* pStart = new CFPUhrzeit(m_pProjekt, 0, OnReferenceDay(start));
  CFPUhrzeit* pEnd = bPair ? new CFPUhrzeit(m_pProjekt, 0, OnReferenceDay(end)) : nullptr;
  if (pEnd != nullptr) {
    pEnd->PairEnd = 1;
    pStart->PartnerGuid = pEnd->Guid;
    pEnd->PartnerGuid = pStart->Guid;
  }
  AddTime(pStart);
  CPtrList added;
  CreateValuesForTime(pStart, lines, added, bPair);
  if (pEnd != nullptr) {
    AddTime(pEnd);
    CreateValuesForTime(pEnd, lines, added, TRUE);
  }
  return TRUE;
}
