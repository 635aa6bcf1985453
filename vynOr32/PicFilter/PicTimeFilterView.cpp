/*
 * Holds the screen's own copy of a time filter and moves periods between it, other time filters
 * and alarm or event list filters. SetFilter turns what the base class declines into a time filter
 * and hands it to SetFilterObject. GetFilterInto writes out only the period, and only after
 * TakeOverPeriod has succeeded.
 */
#include "vynor/PicFilter/PicTimeFilterView.h"

#include "vynor/PicFilter/PicAmlCelFilter.h"

CPicTimeFilterView::~CPicTimeFilterView() { m_pFilter.reset(); }

CBildView* CreateTimeFilterScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  return CreateFilterScreen<CPicTimeFilterView>(pFrame, header, pProjekt, pFunction);
}

LRESULT CPicTimeFilterView::SetFilterObject(CBildFilter* pFilter, BOOL bDirect) {
  const auto* pTime = dynamic_cast<const CPicTimeFilter*>(pFilter);
  if (pTime == nullptr) return 0;
  CDeleteBool deleted(&m_deleteWatch, this);
  // The view needs its own copy because pFilter may be a local, as it is when SetFilter calls.
  auto pCopy = std::make_unique<CPicTimeFilter>();
  pCopy->Assign(pTime);
  m_pFilter = std::move(pCopy);
  if (bDirect || FillFromSource()) {
    // Filling can delete this view, so no member may be touched before the watch is tested.
    if (deleted) return 1;
    FillFromZeitFilter();
  }
  if (!deleted) UpdateButtons();
  return 1;
}

BOOL CPicTimeFilterView::SetFilter(CObject* pFilter) {
  if (CPicFilterView::SetFilter(pFilter)) return TRUE;
  const auto* pTime = dynamic_cast<const CPicTimeFilter*>(pFilter);
  const auto* pList = dynamic_cast<const CPicAmlCelFilter*>(pFilter);
  if (pTime == nullptr && pList == nullptr) return FALSE;
  CPicTimeFilter copy;
  // Starting from the current filter keeps its related screens; only the period is replaced.
  if (m_pFilter != nullptr) copy.Assign(m_pFilter.get());
  copy.GetZeitFilter() = pTime != nullptr ? pTime->GetZeitFilter() : pList->GetTimeFilter();
  SetFilterObject(&copy, TRUE);
  return TRUE;
}

BOOL CPicTimeFilterView::GetFilterInto(CObject* pFilter) {
  if (auto* pTime = dynamic_cast<CPicTimeFilter*>(pFilter)) {
    if (!TakeOverPeriod()) return FALSE;
    pTime->GetZeitFilter() = m_pFilter->GetZeitFilter();
    return TRUE;
  }
  if (auto* pList = dynamic_cast<CPicAmlCelFilter*>(pFilter)) {
    if (!TakeOverPeriod()) return FALSE;
    return pList->TakeOverTimeFilter(m_pFilter->GetZeitFilter()) ? TRUE : FALSE;
  }
  return CPicFilterView::GetFilterInto(pFilter);
}
