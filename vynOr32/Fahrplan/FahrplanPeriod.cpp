// The switching points that the period dialog's rows make in a schedule.
#include <memory>

#include "vynor/Fahrplan/FPObjekt.h"
#include "vynor/Fahrplan/FPUhrzeit.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/VariableBase.h"

namespace {

constexpr BYTE kBinaryDataType = 8;

// A row without a variable, or whose variable has no data type, counts as not binary.
bool IsBinary(const CFPZeile& row) {
  const CVariableBase* pVariable = row.GetVariable();
  return pVariable != nullptr && pVariable->GetDataTyp() != nullptr && pVariable->GetDataTyp()->GetDataType() == kBinaryDataType;
}

// A switching time at the time of day of the moment.
std::unique_ptr<CFPUhrzeit> TimeOfDay(CProjekt* pProjekt, const CLTime& moment) {
  return std::make_unique<CFPUhrzeit>(pProjekt, 0, CLTime(moment.GetDayTime(), -1));
}

}  // namespace

// The row is matched by its variable link or its function number; without a match a copy of it
// becomes a new line.
CFPZeile* CFahrplan::LineFor(const CFPZeile& row) {
  CFPZeile* pLine = nullptr;
  if (const auto* pVariableRow = dynamic_cast<const CFPZeileVar*>(&row)) {
    pLine = FindVariableLine(pVariableRow->GetLink());
  } else if (const auto* pFunctionRow = dynamic_cast<const CFPZeileFkt*>(&row)) {
    pLine = FindLine(CFPZeile::kFunction, pFunctionRow->GetFktNr());
  }
  if (pLine != nullptr) return pLine;
  std::unique_ptr<CFPZeile> pCopy(CFPZeilenListe::NewCopy(row));
  // pCopy owns the line until AddLine accepts it, so a refused copy is freed here and the caller
  // gets null.
  if (pCopy == nullptr || !AddLine(pCopy.get())) return nullptr;
  return pCopy.release();
}

void CFahrplan::CreatePeriodValue(const CFPUhrzeit& time, const CFPZeile& row, CFPZeile& line) {
  const bool bPair = time.PartnerGuid != GUID_NULL;
  const bool bEnd = time.PairEnd != 0;
  // In a pair a function row gets one value: at the start when StartSelector is not 0, at the end
  // when it is 0.
  if (bPair && row.IsFunktion() && (row.StartSelector != 0) == bEnd) return;
  // A variable that is not binary gets its value at the start of the pair and none at the end.
  if (bPair && bEnd && !row.IsFunktion() && !IsBinary(row)) return;
  CFPObjekt* pValue = CreateValue(time, line);
  if (pValue == nullptr) return;
  // A binary variable is switched to 1 at the start and to 0 at the end; without a pair the row's
  // default value is taken.
  const double dValue = bPair && IsBinary(row) ? (bEnd ? 0.0 : 1.0) : row.GetDefaultValue();
  pValue->SetRawValue(QV_CVariant(dValue));
}

BOOL CFahrplan::CreateSwitchingPoints(const CLTime& start, const CLTime& end, const CPtrList& rows) {
  if (rows.IsEmpty()) return FALSE;
  CFpmDataLockScope treeLock;
  std::unique_ptr<CFPUhrzeit> pStart = TimeOfDay(m_pProjekt, start);
  std::unique_ptr<CFPUhrzeit> pEnd;
  // Dates play no part: 08:00 to 08:00 of the next day gives one time without a partner.
  if (end.GetDayTime() != start.GetDayTime()) {
    pEnd = TimeOfDay(m_pProjekt, end);
    pStart->PartnerGuid = pEnd->Guid;
    pEnd->PartnerGuid = pStart->Guid;
    pEnd->PairEnd = 1;
    // Tested before the start is added, so an occupied end time leaves the schedule unchanged.
    if (m_pTimes->FindByTime(pEnd->Time) != nullptr) return FALSE;
  }
  if (!AddTime(pStart.get())) return FALSE;
  CFPUhrzeit* pStartTime = pStart.release();
  CFPUhrzeit* pEndTime = nullptr;
  if (pEnd != nullptr) {
    if (!AddTime(pEnd.get())) {
      // The start is already in the schedule and names a partner that was refused, so it is taken
      // out again.
      DeleteTime(pStartTime->Id);
      return FALSE;
    }
    pEndTime = pEnd.release();
  }
  for (POSITION pos = rows.GetHeadPosition(); pos != nullptr;) {
    const auto& row = *static_cast<const CFPZeile*>(rows.GetNext(pos));
    CFPZeile* pLine = LineFor(row);
    // A row without a line is passed over, and the result is still TRUE.
    if (pLine == nullptr) continue;
    CreatePeriodValue(*pStartTime, row, *pLine);
    if (pEndTime != nullptr) CreatePeriodValue(*pEndTime, row, *pLine);
  }
  return TRUE;
}
