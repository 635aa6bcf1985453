// The week table's dialog commands: special-date schedules and the selected rows' schedules.
#include <memory>

#include "vynor/Fahrplan/DizLight.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FahrplanWnd.h"
#include "vynor/Fahrplan/FpmSerie.h"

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
