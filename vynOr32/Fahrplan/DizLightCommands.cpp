// The week table's dialog commands: special-date schedules and switching points.
#include <memory>

#include "vynor/Fahrplan/DizLight.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FahrplanWnd.h"
#include "vynor/Fahrplan/FpmSerie.h"
#include "vynor/Fahrplan/Zeitraum.h"

namespace {

// Every data-type class but binary variables and strings.
constexpr DWORD kNumericPointTypes = ~DWORD{0x44};

}  // namespace

void CDizLightTable::OnSpecialSchedule() {
  if (m_pFahrplan == nullptr) return;
  CScreenCloseGuard guard(this);
  auto pSpecial = std::make_unique<CFahrplan>(m_pFahrplan->GetProjekt(), m_pFahrplan->GetFullName());
  CSonderFahrplanDlg dialog(this, m_pFahrplan, pSpecial.get(), FALSE);
  if (dialog.DoModal() == IDOK) {
    CLTime first(dialog.Start);
    CLTime last(dialog.End);
    first.SetToMidnight();
    last.SetToMidnight();
    pSpecial->SetName(SpecialScheduleName(first, last), FALSE);
    if (m_pFahrplan->AddSubSchedule(pSpecial.get())) {
      pSpecial.release();
      MarkGroupChanged();
    }
  }
  Rebuild();
  Invalidate();
}

void CDizLightTable::CollectSelectedSchedules(CObList& schedules) const {
  const int nLast = m_selection.GetMaxRow() < 0 ? m_selection.GetMinRow() : m_selection.GetMaxRow();
  for (int nRow = m_selection.GetMinRow(); nRow >= 1 && nRow <= nLast; ++nRow) {
    if (CFahrplan* pDay = GetRowSchedule(nRow)) schedules.AddTail(pDay);
  }
}

void CDizLightTable::CreateSwitchingPoints(BOOL bOnOff) {
  CLTime start;
  if (m_pFahrplan == nullptr || !GetColumnTime(m_selection.GetMinCol(), start)) return;
  CLTime end = start;
  const int nLastCol = m_selection.GetMaxCol();
  if (bOnOff && nLastCol != -1 && nLastCol != m_selection.GetMinCol()) GetColumnTime(nLastCol, end);
  CScreenCloseGuard guard(this);
  CObList days;
  CollectSelectedSchedules(days);
  CZeitraumDlg dialog(this, m_pFahrplan, &days, bOnOff ? CSchaltpunktListeDlg::kBinaryTypes : kNumericPointTypes);
  dialog.SetStartTime(start.GetCTime());
  dialog.SetEndTime(end.GetCTime());
  if (dialog.DoModal() != IDOK || dialog.GetAddedObjects().IsEmpty()) return;
  const CLTime from(dialog.GetStartTime());
  const CLTime till = bOnOff ? CLTime(dialog.GetEndTime()) : from;
  for (POSITION pos = days.GetHeadPosition(); pos != nullptr;) {
    static_cast<CFahrplan*>(days.GetNext(pos))->CreateSwitchingPoints(from, till, dialog.GetAddedObjects());
  }
  Rebuild();
  MarkGroupChanged();
  Invalidate();
}
